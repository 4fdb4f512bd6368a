/*
 * Turns the requests of a run into windows and keeps no state of its own: questions and notices
 * become message boxes, a failed line fills a modal window, and progress calls go to one global
 * display. The host chosen for progress is therefore held there, and must be set before the
 * opening that is to use it.
 */
#include "postingui/ImpiegatoFinestre.h"

#include "common/ui/UtilitaUi.h"
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "shell/MsgCom.h"
#include "shell/Respiro.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

class Finestre final : public Sportello::Impiegato {
public:
    int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo) override
    {
        // Captions past the end become nullopt rather than blank: with two buttons, index 1 gives
        // the second and index 2 nothing.
        auto pulsante = [&](int i) {
            return pulsanti.size() > i ? std::optional<QString>(pulsanti.at(i)) : std::nullopt;
        };
        return frmMsgCom::msgCom(testo, pulsanti.value(0, u"&Ok"_s), pulsante(1), pulsante(2),
                                 titolo.isEmpty() ? std::nullopt : std::optional<QString>(titolo));
    }

    void mostra(const Sportello::Messaggio &messaggio) override { frmMsgCom::msg(messaggio.testo); }

    void avvisaSistema(const Sportello::Messaggio &messaggio) override
    {
        Messaggi::sistema(messaggio.testo, QMessageBox::Warning);
    }

    void mostraErrAggMov(const Sportello::DatiErrAggMov &d) override
    {
        frmErrAggMov w(QApplication::activeWindow());
        w.setWindowTitle(d.titolo);
        w.labErrore->setText(d.titolo);
        // Pairs each value with the index of its label; the texts are references into d, which
        // outlives the table.
        const struct {
            int indice;
            const QString &testo;
        } valori[] = {
            {10, d.numReg},      {20, d.dataReg},    {30, d.causale},      {40, d.magazzinoProv}, {50, d.magazzinoDest},
            {60, d.listino},     {70, d.moneta},     {80, d.cambio},       {90, d.articolo},      {100, d.qta},
            {110, d.valUnitario}, {120, d.valTotale}, {130, d.qtaAggMag},  {140, d.valLire},      {150, d.valEuro},
        };
        // An index without a label is skipped.
        for (const auto &v : valori)
            if (QLabel *l = w.Lab(v.indice))
                l->setText(v.testo);
        w.LabMsgErr->setText(d.errore);
        // Pushed over any override pointer already set, so the clerk sees an arrow; exec returns
        // when the window closes, and the restore pops just this one.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        w.exec();
        QApplication::restoreOverrideCursor();
    }

    void ospitaAvanzamento(bool finestraAttiva) override
    {
        // The active window is taken now, not when a display opens.
        Avanzamento::globale().ImpostaForm(finestraAttiva ? QApplication::activeWindow() : nullptr);
    }

    void apriAvanzamento(Sportello::SedeAvanzamento sede, int64_t totale, const QString &messaggio,
                         const QString &titolo) override
    {
        if (sede == Sportello::SedeAvanzamento::Elaborazione)
            Avanzamento::globale().ApriSuForm(totale, messaggio, titolo);
        else
            Avanzamento::globale().Apri(totale, messaggio, titolo);
    }

    void totaleAvanzamento(int64_t totale, int64_t fatti) override
    {
        Avanzamento::globale().ImpostaTotale(totale, fatti);
    }

    void avanza(int64_t fatti, const QString &messaggio) override { Avanzamento::globale().Avanza(fatti, messaggio); }

    void messaggioAvanzamento(const QString &messaggio) override { Avanzamento::globale().Messaggio(messaggio); }

    void chiudiAvanzamento() override { Avanzamento::globale().Chiudi(); }

    void clessidra(bool attiva) override { Comune::Clessidra(attiva); }

    void respira() override { Respiro::lascia(true); }
};

}  // namespace

Sportello::Impiegato &ImpiegatoFinestre()
{
    // Built at the first call and shared by later ones, so a pointer to it stays good after this
    // returns.
    static Finestre f;
    return f;
}
