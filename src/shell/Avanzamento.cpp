#include "shell/Avanzamento.h"

#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace {

QString conta(int64_t n) { return QLocale(QLocale::Italian, QLocale::Italy).toString(static_cast<qlonglong>(n)); }

}  // namespace

Avanzamento &Avanzamento::globale()
{
    static Avanzamento a;
    return a;
}

void Avanzamento::ImpostaForm(QWidget *host) { m_host = host; }

void Avanzamento::Apri(int64_t totale, const QString &messaggio, const QString &titolo)
{
    apriSu(m_host.data(), totale, messaggio, titolo);
}

void Avanzamento::ApriSuForm(int64_t totale, const QString &messaggio, const QString &titolo)
{
    apriSu(nullptr, totale, messaggio, titolo);
}

void Avanzamento::apriSu(QWidget *host, int64_t totale, const QString &messaggio, const QString &titolo)
{
    m_totale = std::max<int64_t>(totale, 0);
    m_fatti = 0;
    m_messaggio = messaggio;
    frmInElab *w = nullptr;
    if (host) {
        // On a host the display is a child window of it, modal to it alone.
        if (m_finestra && m_finestra->parentWidget() == host)
            w = m_finestra;
        else {
            if (m_finestra && m_finestra != shell().gfrmInElab)
                delete m_finestra.data();
            w = new frmInElab(host);
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        w->setWindowModality(Qt::WindowModal);
    } else {
        w = qobject_cast<frmInElab *>(shell().gfrmInElab.data());
        if (!w) {
            w = new frmInElab;
            shell().gfrmInElab = w;
        }
        w->setWindowModality(Qt::ApplicationModal);
    }
    if (m_finestra && m_finestra != w)
        m_finestra->hide();
    m_finestra = w;
    if (!titolo.isEmpty())
        w->setWindowTitle(titolo);
    w->PicMsgElab->show();
    m_aperto = true;
    w->show();
    disegna();
}

void Avanzamento::Prepara(int64_t totale) { ImpostaTotale(totale, 0); }

void Avanzamento::ImpostaTotale(int64_t totale, int64_t fatti)
{
    m_totale = std::max<int64_t>(totale, 0);
    m_fatti = fatti;
    disegna();
}

void Avanzamento::Avanza(int64_t fatti, const QString &messaggio)
{
    m_fatti = fatti;
    if (!messaggio.isEmpty())
        m_messaggio = messaggio;
    disegna();
}

void Avanzamento::Messaggio(const QString &messaggio)
{
    m_messaggio = messaggio;
    disegna();
}

void Avanzamento::Chiudi()
{
    m_aperto = false;
    if (m_finestra) {
        m_finestra->hide();
        // A window made for a host goes with the run. frmInElab, which has no owner, goes at
        // once (it has no control of its own that could be running this): one kept for the next
        // run would outlive the program state that knows it.
        if (m_finestra != shell().gfrmInElab)
            m_finestra->deleteLater();
        else
            delete m_finestra.data();
    }
    m_finestra = nullptr;
}

bool Avanzamento::aperto() const { return m_aperto; }
QString Avanzamento::messaggio() const { return m_messaggio; }
int64_t Avanzamento::fatti() const { return m_fatti; }
int64_t Avanzamento::totale() const { return m_totale; }
frmInElab *Avanzamento::finestra() const { return m_aperto ? m_finestra.data() : nullptr; }

void Avanzamento::disegna()
{
    frmInElab *w = finestra();
    if (!w)
        return;
    w->LabMsgElab->setText(m_messaggio);
    w->MostraConteggio(conta(m_fatti), conta(m_totale), conta(std::max(m_fatti, m_totale)));
    // The bar counts in thousandths, so any total fits its int range.
    w->proDaFare->setRange(0, 1000);
    const int64_t passo = m_totale > 0 ? std::clamp<int64_t>(m_fatti * 1000 / m_totale, 0, 1000) : 0;
    w->proDaFare->setValue(static_cast<int>(passo));
    // Painted now: a run between two items gives the event loop no turn.
    w->repaint();
}
