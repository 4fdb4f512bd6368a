#include "suite/ui/FinestraBase.h"

#include "suite/core/Funzioni.h"
#include "suite/ui/Domande.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTextCursor>

namespace {

bool multiRigaConSelezioneParziale(QWidget *w)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        const QTextCursor c = p->textCursor();
        return c.selectedText().size() != p->toPlainText().size();
    }
    if (auto *t = qobject_cast<QTextEdit *>(w)) {
        const QTextCursor c = t->textCursor();
        return c.selectedText().size() != t->toPlainText().size();
    }
    return false;
}

// A grid, or the cell editor of one.
bool inGriglia(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

bool prendeFuoco(QWidget *w, const QWidget *finestra)
{
    return w && w != finestra && w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) &&
           w->isVisibleTo(finestra) && w->isEnabled() && w->isVisible();
}

}  // namespace

std::function<void()> &FinestraBase::tornaAlMenu()
{
    static std::function<void()> f;
    return f;
}

QString &FinestraBase::descrizioneDitta()
{
    static QString s;
    return s;
}

QString &FinestraBase::statoFinestra()
{
    static QString s;
    return s;
}

bool &FinestraBase::tastierinoVirgola()
{
    static bool b = false;
    return b;
}

FinestraBase::FinestraBase(QWidget *parent) : QWidget(parent) {}

FinestraBase::~FinestraBase()
{
    if (m_anteprimaTasti)
        qApp->removeEventFilter(this);
    fineFiglia();
}

void FinestraBase::carica()
{
    oiLoadOk = -1;
    Form_Load();
}

void FinestraBase::registraMotore(MotoreBase *m, TipoMotore tipo) { m_motori[tipo] = m; }

MotoreBase *FinestraBase::motore(TipoMotore tipo) const
{
    const auto it = m_motori.find(tipo);
    return it == m_motori.end() ? nullptr : it->second.data();
}

// ---- load steps ----

void FinestraBase::FormLoadPri(const OpzioniCaricamento &opz)
{
    // Title: the caption as designed, then the company.
    if (!descrizioneDitta().isEmpty() && !windowTitle().endsWith(QStringLiteral(" - ") + descrizioneDitta()))
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + descrizioneDitta());
    // Key preview: the window sees every key before its controls.
    if (!m_anteprimaTasti) {
        qApp->installEventFilter(this);
        m_anteprimaTasti = true;
    }
    if (opz.leggiRO)
        oiAbilRW = Funzioni::ParamComando(osParam, QStringLiteral("RO")).compare(QStringLiteral("/RO"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    if (opz.ridim) {
        // Fonts and sizes follow the screen through Qt's layouts: the factor is 1.
        for (const auto &[tipo, m] : m_motori)
            if (m)
                m->ScriviVar(QStringLiteral("RisVid"), 1.0);
    }
}

void FinestraBase::FormLoadDop(const OpzioniCaricamento &opz)
{
    if (statoFinestra().trimmed() == QStringLiteral("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (TipoMotore t : {TipoMotore::Pagina, TipoMotore::Linea})
        if (MotoreBase *m = motore(t))
            m->impostaAbilRW(oiAbilRW);
    if (opz.ridim) {
        for (const auto &[tipo, m] : m_motori)
            if (m)
                m->ScriviVar(QStringLiteral("RisVidFatta"), true);
    }
}

// ---- commands ----

QString FinestraBase::ButtonComando(const QString &psKey)
{
    Q_UNUSED(psKey);
    return {};
}

void FinestraBase::ChiudiFrm() { close(); }

void FinestraBase::MenuFrm()
{
    if (tornaAlMenu())
        tornaAlMenu()();
}

// ---- child windows ----

void FinestraBase::apriFiglia(FinestraBase *figlia, std::function<void()> dopo)
{
    if (!figlia)
        return;
    figlia->m_chiamante = this;
    figlia->m_dopo = std::move(dopo);
    figlia->m_richiamato = false;
    setEnabled(false);
}

void FinestraBase::fineFiglia()
{
    if (m_richiamato || !m_chiamante)
        return;
    m_richiamato = true;
    QPointer<FinestraBase> chiamante = m_chiamante;
    std::function<void()> dopo = std::move(m_dopo);
    m_dopo = nullptr;
    chiamante->setEnabled(true);
    if (dopo)
        dopo();
}

void FinestraBase::Form_Unload(int &cancel)
{
    if (oiLoadOk != 1)
        return;
    for (const auto &[tipo, m] : m_motori)
        if (m && !m->PuoChiudere()) {
            cancel = -1;
            return;
        }
}

void FinestraBase::closeEvent(QCloseEvent *e)
{
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel != 0) {
        e->ignore();
        return;
    }
    e->accept();
    fineFiglia();
}

// ---- focus colours ----

void FinestraBase::ImpColGotFocus(QWidget *box, bool forza)
{
    const auto &ctx = Funzioni::contesto();
    if (ctx.colFocus != ctx.colNormale) {
        const auto spegni = [&](QWidget *w) {
            if (w && w != box && Funzioni::ColoreSfondo(w) == ctx.colFocus)
                Funzioni::ImpColoreSfondo(w, ctx.colNormale);
        };
        for (int i : txt.indici())
            spegni(txt(i));
        for (int i : txtm.indici())
            spegni(txtm(i));
    }
    if (box && (forza || Funzioni::ColoreSfondo(box) != ctx.colErrore))
        Funzioni::ImpColoreSfondo(box, ctx.colFocus);
}

void FinestraBase::ImpColLostFocus(QWidget *box, bool forza)
{
    const auto &ctx = Funzioni::contesto();
    if (box && (forza || Funzioni::ColoreSfondo(box) != ctx.colErrore))
        Funzioni::ImpColoreSfondo(box, ctx.colNormale);
}

void FinestraBase::SelTestoAttivo()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->selectAll();
}

void FinestraBase::txt_GotFocus(int indice)
{
    if (txt.esiste(indice))
        ImpColGotFocus(txt(indice));
    else if (txtm.esiste(indice))
        ImpColGotFocus(txtm(indice));
}

void FinestraBase::txt_LostFocus(int indice)
{
    if (txt.esiste(indice))
        ImpColLostFocus(txt(indice));
    else if (txtm.esiste(indice))
        ImpColLostFocus(txtm(indice));
}

void FinestraBase::FrmTastoTxt(int indice, int tastoQt)
{
    QWidget *w = txt.esiste(indice) ? static_cast<QWidget *>(txt(indice)) : txtm(indice);
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    txt_KeyUp(indice, tastoQt, 0);
}

int FinestraBase::indiceTxt(const QObject *w) const
{
    const int i = txt.indiceDi(w);
    return i >= 0 ? i : txtm.indiceDi(w);
}

bool FinestraBase::SpostaFocusTab(int passo)
{
    QWidget *attuale = QApplication::focusWidget();
    if (!attuale || attuale->window() != this)
        return false;
    QWidget *w = attuale;
    for (int giri = 0; giri < 10000; ++giri) {
        w = passo >= 0 ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == attuale)
            return false;
        if (prendeFuoco(w, this)) {
            w->setFocus(passo >= 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// ---- keys ----

bool FinestraBase::FormKeyDownCom(QKeyEvent *e)
{
    if (tastoAiuto(e))
        return true;
    if (tastoMenu(e))
        return true;
    if (tastoCercaSostituisci(e))
        return true;
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (mod == Qt::NoModifier || mod == Qt::ShiftModifier)) {
        QWidget *attivo = QApplication::focusWidget();
        const bool resta = multiRigaConSelezioneParziale(attivo);
        m_invioInCampo = resta;
        if (!resta && !inGriglia(attivo)) {
            SpostaFocusTab(mod == Qt::ShiftModifier ? -1 : 1);
            m_invioInCampo = false;
            return true;
        }
    }
    return false;
}

bool FinestraBase::eseguiSeAttivo(Barra *b, const QString &chiave, bool ancheInvisibile)
{
    if (!b || chiave.isEmpty())
        return false;
    if (!(ancheInvisibile ? b->abilitato(chiave) : b->attivo(chiave)))
        return false;
    QAction *a = b->pulsante(chiave);
    ButtonComando(a->data().toString());
    return true;
}

bool FinestraBase::FormKeyDownTol(QKeyEvent *e, QString psComando, QString psTasto, bool ricercaDopoSalva)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    const int k = e->key();

    if (MotoreBase *pag = motore(TipoMotore::Pagina)) {
        Barra *b = pag->barra();
        if (mod == Qt::AltModifier && psComando.isEmpty()) {
            if (k == Qt::Key_PageUp)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_PageDown)
                psComando = QStringLiteral("Successivo");
            else if (k == Qt::Key_Home)
                psComando = QStringLiteral("Inizio");
            else if (k == Qt::Key_End)
                psComando = QStringLiteral("Fine");
            if (!psComando.isEmpty())
                return eseguiSeAttivo(b, psComando, true);
        }
        if (!psComando.isEmpty())
            return eseguiSeAttivo(b, psComando);
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = pag->TastoPremuto(k);
        if (!psTasto.isEmpty())
            return eseguiSeAttivo(b, psTasto);
        if (k == Qt::Key_F10 && mod == Qt::NoModifier) {
            if (pag->oiFlagOpe() == 0) {
                ButtonComando(QStringLiteral("Ricerca"));
            } else {
                const int s = pag->oiFlagOpe();
                if (b && b->attivo(QStringLiteral("Salva"))) {
                    ButtonComando(QStringLiteral("Salva"));
                    QCoreApplication::processEvents();
                }
                if ((s == 1 || (s == 2 && pag->oiFlagOpe() == 1)) && pag->VarDati(-1).isEmpty() && ricercaDopoSalva)
                    ButtonComando(QStringLiteral("Ricerca"));
            }
            return true;
        }
        return false;
    }

    if (MotoreBase *lis = motore(TipoMotore::Lista)) {
        if (mod == Qt::NoModifier && psComando.isEmpty()) {
            if (k == Qt::Key_Up)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_Down)
                psComando = QStringLiteral("Successiva");
        }
        if (!psComando.isEmpty()) {
            ButtonComando(psComando);
            return true;
        }
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = lis->TastoPremuto(k);
        return eseguiSeAttivo(lis->barra(), psTasto);
    }

    if (MotoreBase *gri = motore(TipoMotore::Griglia); gri && !motore(TipoMotore::Linea)) {
        // A window with only a grid engine: Alt + the letter of a button.
        if (!psComando.isEmpty())
            return eseguiSeAttivo(gri->barra(), psComando);
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = gri->TastoPremuto(k);
        return eseguiSeAttivo(gri->barra(), psTasto);
    }

    if (MotoreBase *lin = motore(TipoMotore::Linea)) {
        const bool dentro = multiRigaConSelezioneParziale(QApplication::focusWidget());
        if (mod == Qt::NoModifier && psComando.isEmpty() && !dentro) {
            if (k == Qt::Key_PageUp)
                psComando = QStringLiteral("PageUp");
            else if (k == Qt::Key_PageDown)
                psComando = QStringLiteral("PageDown");
            else if (k == Qt::Key_Up)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_Down)
                psComando = QStringLiteral("Successiva");
        }
        if (!psComando.isEmpty()) {
            ButtonComando(psComando);
            return true;
        }
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = lin->TastoPremuto(k);
        return eseguiSeAttivo(lin->barra(), psTasto);
    }
    return false;
}

bool FinestraBase::tastoGiu(QKeyEvent *e)
{
    if (FormKeyDownCom(e))
        return true;
    return FormKeyDownTol(e);
}

bool FinestraBase::gestisciTastoPremuto(QKeyEvent *e)
{
    if (tastoGiu(e))
        return true;
    // The character of the key (FormKeyPressCom): Enter is kept away from the controls unless
    // it must stay inside a multi-line box; the keypad's decimal point types a comma when the
    // program asks so.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_invioInCampo) {
        if (!inGriglia(QApplication::focusWidget()))
            return true;
    }
    if (tastierinoVirgola() && e->key() == Qt::Key_Period && (e->modifiers() & Qt::KeypadModifier) &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        if (QWidget *attivo = QApplication::focusWidget()) {
            QKeyEvent virgola(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
            QCoreApplication::sendEvent(attivo, &virgola);
            return true;
        }
    }
    return false;
}

bool FinestraBase::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || w->window() != this || !isEnabled())
        return QWidget::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::KeyPress: {
        // Only once per key: the event reaches the focused control first and its parents after.
        QWidget *fuoco = QApplication::focusWidget();
        if (w != (fuoco ? fuoco : static_cast<QWidget *>(this)))
            break;
        try {
            if (gestisciTastoPremuto(static_cast<QKeyEvent *>(ev)))
                return true;
        } catch (const std::exception &e) {
            // No exception leaves a window event: the command's failure is shown.
            Domande::avvisa(QStringLiteral("Errore(%1): %2").arg(Funzioni::NumErrore(e)).arg(QString::fromStdString(e.what())));
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        const int i = indiceTxt(obj);
        if (i >= 0)
            txt_GotFocus(i);
        break;
    }
    case QEvent::FocusOut: {
        const auto r = static_cast<QFocusEvent *>(ev)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason)
            break;
        const int i = indiceTxt(obj);
        if (i >= 0)
            txt_LostFocus(i);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(obj, ev);
}
