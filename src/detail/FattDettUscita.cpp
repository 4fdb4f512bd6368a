// Leaving a field of a detail row: the typed value checked, codes decoded, and the quantities,
// packages, prices, discounts and amount that follow from it recomputed.
#include "detail/FattDett.h"

#include "common/ui/Decodifica.h"
#include "detail/FattDettInterno.h"
#include "detail/RegoleCampi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {


const QString kNumeroNonValido = u"Campo numerico: valore non valido"_s;

// The supplier lot recorded for a line in the working lot table, when there is one.
struct LottoRiga {
    QString gruppo, mastro, conto, lotto;
    int nrProg = 0;
};

// Reads one lot of the row, or nothing when there is no working table or database. With a rigLiv
// of 0 or less the row filter is dropped and any lot of the document will do.
std::optional<LottoRiga> LeggiLottoRiga(int anno, qint32 numRif, qint32 rigLiv)
{
    const StatoProgramma &s = stato();
    if (s.gsTabRintrApp.isEmpty() || !s.gestDb)
        return std::nullopt;
    QString sql = u"SELECT GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto FROM "_s + s.gsTabRintrApp +
                  u" WHERE Anno = ? AND NumReg = ?"_s;
    QVariantList par{anno, numRif};
    if (rigLiv > 0) {
        sql += u" AND RigLiv = ?"_s;
        par << rigLiv;
    }
    // One record is enough for the message. There is no ordering, so which of several lots comes
    // back is not fixed.
    QSqlQuery q = s.gestDb->EseguiParametri(s.gsKeyDb, sql + u" LIMIT 1"_s, par);
    std::optional<LottoRiga> r;
    // The values are taken by position and must stay in the order of the SELECT list.
    if (q.next())
        r = LottoRiga{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toInt()};
    q.finish();
    return r;
}

}  // namespace

// Compares the text with what the field held on entry, takes the short way out if nothing changed,
// and otherwise runs the rules of that field. During mbInScarico, or without a control or an
// engine, only the base class handling runs.
void frmFattDett::txt_LostFocus(int indice)
{
    QWidget *campo = BoxCampo(indice);
    if (mbInScarico || !campo || !ogLinPag) {
        FinestraBase::txt_LostFocus(indice);
        return;
    }
    ImpColLostFocus(campo, false);
    const QString testo = TestoCampo(indice);
    // A field with no recorded entry value compares against an empty string, so any text in it
    // counts as changed.
    const QString entrata = msValEntrata.count(indice) ? msValEntrata.at(indice) : QString();
    const QString colonna = NomeCampo(indice);
    const auto maschera = [this](int i) { return ogLinPag->MascheraCampo(NomeCampo(i)); };
    const auto esciNumero = [&](int i) {
        // Boxes 800 to 820 are checked with the mask of their twin 540 lower (800 uses that of
        // 260) while the quantity comes from dimensions. Otherwise the engine checks the field,
        // and one without a column name passes.
        if (i >= 800 && i <= 820 && mbQtaDaDimen)
            return Funzioni::EsciCampo(txt(i), Funzioni::TipoCampo::Valuta, maschera(i - 540));
        return NomeCampo(i).isEmpty() || ogLinPag->UscitaCampo(NomeCampo(i), maschera(i));
    };

    // An unchanged field is only put back in its form, while the article is in order; the article
    // and the packages always run their rules.
    if (testo == entrata && !InErrore(txt(20)) && indice != 20 && indice != 40) {
        switch (indice) {
        case 30: case 60: case 70: case 180: case 190: case 260: case 270: case 280: case 800: case 810: case 820:
            esciNumero(indice);
            break;
        case 160: txt(160)->setText(Funzioni::Formatta(testo, u"Conto"_s)); break;
        default: break;
        }
        return;
    }

    // The destructor restores the previous field on every return. This matters because case 40
    // calls this routine again for field 30: the inner call sets 30 and hands 40 back.
    const int prima = std::exchange(miCampoInUscita, indice);
    struct Ripristina {
        int &campo;
        int valore;
        ~Ripristina() { campo = valore; }
    } ripristina{miCampoInUscita, prima};
    // Looser than the exact comparison above: "ab1" retyped as "AB1" gets past the early return
    // but does not count as a change.
    const bool cambiato = testo.compare(entrata, Qt::CaseInsensitive) != 0;

    switch (indice) {
    case 20: {
        // On a saved row with a lot the article cannot change: the clerk is told which lot holds
        // it and the old code comes back. A difference of case or outer spaces alone does not
        // trigger the lookup.
        if (ogLinPag->Stato() == 1 && testo.trimmed().compare(entrata.trimmed(), Qt::CaseInsensitive) != 0) {
            if (const auto l = LeggiLottoRiga(Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text()),
                                         Funzioni::ValLong(lab(15)->text()))) {
                frmMsgCom::msgCom(Dettaglio::TestoLottoRiga(l->gruppo, l->mastro, l->conto, l->lotto, l->nrProg), u"&Ok"_s);
                MostraMessaggio(u"Non cambiabile Articolo con lotto"_s);
                txt(20)->setText(entrata);
                return;
            }
        }
        if (miArtMostrato != 1 || InErrore(txt(20)) || (testo.trimmed().isEmpty() && !txt(26)->isEnabled() && isEnabled()) ||
            cambiato)
            MostraArticolo(true, mbInAiutoArt, cambiato);
        else if (!(ogLinPag->Stato() == 2 && picLivelli && picLivelli->isVisible()))
            // On a new row whose panel is open the same article leaves the panel as it is: the
            // level codes the clerk typed there before coming back to the article are kept.
            DisabSeLivelli(true, true);
        // Focus is moved only when it has landed on the description: to the first level code if
        // the panel is open, else to the quantity. The panel is tested after the article has been
        // shown.
        if (isActiveWindow() && cambiato && !vuoto(txt(20)->text()) && QApplication::focusWidget() == txt(26))
            Funzioni::ImpFocus(picLivelli && picLivelli->isVisible() ? txt(21) : txt(30));
        // The general message is held back when the one on display already begins with "Articolo",
        // so it is not overwritten.
        if (InErrore(txt(20)) && TestoMessaggio().left(8).compare(u"Articolo"_s, Qt::CaseInsensitive) != 0)
            MostraMessaggio(u"Codice Articolo non valido"_s);
        if (ogLinPag->Stato() == 2 && stato().giKeyRicFattura == 1 && contesto.obCodBarLostFocusSalva && !mbSalvaAutoFatto &&
            !Funzioni::Vuoto(QVariant(txt(60)->text()), Funzioni::TipoDato::Doppio) && !InErrore(txt(20))) {
            // Set before the command, so that leaving the article again during the save does not
            // start a second one.
            mbSalvaAutoFatto = true;
            ButtonComando(u"Salva"_s);
        }
        return;
    }
    case 21:
    case 22: {
        if (cambiato) {
            MostraDispGiac();
            // List price first, then the discounts, then the default quantity, and the amount
            // last, since it depends on all of them.
            CercaListino();
            ElaboraSconti(true, true, true, false);
            // Both codes typed on a line without quantity: the line takes the default one.
            LivQtaDef();
            CalcPrezzo(1);
        }
        // The level number is the index less 20: field 21 asks for level 1 and field 22 for level
        // 2, both within the article in field 20.
        const bool trovato = Comune::DecodCodiceTxt(u"Livello"_s, txt(indice), lab(indice),
                                                    {QVariant::fromValue<QWidget *>(txt(20)), indice - 20}) == -1;
        // A blank level code is not an error and keeps its colour.
        if (!trovato && !vuoto(txt(indice)->text()))
            Funzioni::ImpColoreSfondo(txt(indice), QColor::fromRgba(stato().colErrore));
        if (indice == 22 && InErrore(txt(22)))
            MostraMessaggio(u"Codice Livello non valido"_s);
        return;
    }
    case 26:
        if (!vuoto(txt(20)->text()))
            AbilDescArt(false);
        // Hidden first, so the label shows only when ArtDescrToApp accepts the description and the
        // row has an article code.
        if (label1.esiste(23))
            label1(23)->hide();
        if (ArtDescrToApp()) {
            txt(23)->setText(txt(26)->text());
            if (!vuoto(txt(20)->text()) && label1.esiste(23))
                label1(23)->show();
        } else {
            txt(23)->clear();
        }
        return;
    case 30:
    case 60:
    case 70: {
        if (cambiato && indice == 30)
            ScontoQtaDaQuantita();
        // Packages are worked out from the quantity only when none were entered, so a typed count
        // is never replaced here. Without pieces per package the field stays blank.
        if (cambiato && indice == 30 && vuoto(txt(40)->text()) && !mbQtaDaDimen) {
            const double pezzi = Funzioni::ValDbl(lab(50)->text());
            if (pezzi > 0)
                txt(40)->setText(Funzioni::Formatta(
                    Dettaglio::ColliDaQta(Funzioni::ValDbl(testo), pezzi, contesto.obColliDec), maschera(40)));
        }
        if (cambiato && indice == 30 && uguale(msSegnSottoScorta, u"S"_s) && !vuoto(txt(20)->text()) && !InErrore(txt(20)))
            MostraDispGiac();
        // An invalid number stops here, before any price is computed from it.
        if (!esciNumero(indice) || InErrore(campo)) {
            MostraMessaggio(kNumeroNonValido);
            return;
        }
        if (!cambiato)
            return;
        // CalcPrezzo gets 0 from the quantity, 1 from field 60 and 2 from field 70. A quantity of
        // zero leaves the price and amount alone.
        if (indice == 30) {
            if (Funzioni::ValDbl(txt(30)->text()) != 0)
                CalcPrezzo(0);
        } else {
            CalcPrezzo(indice == 60 ? 1 : 2);
        }
        return;
    }
    case 40: {
        if (!esciNumero(40) || InErrore(campo)) {
            MostraMessaggio(kNumeroNonValido);
            return;
        }
        // The quantity follows the packages only while it is still what the old count gave.
        const double pezzi = Funzioni::ValDbl(lab(50)->text());
        const double qta = Funzioni::ValDbl(txt(30)->text());
        // With 12 pieces per package and 2 packages before, the old count gives 24. If the
        // quantity is still 24, typing 3 makes it 36; if the clerk had put 25, it stays. The
        // product goes through the quantity's mask so that both sides are rounded alike.
        const double daColli = Funzioni::ValDbl(Funzioni::Formatta(pezzi * Funzioni::ValDbl(entrata), maschera(30)));
        if ((daColli == qta || qta == 0) && pezzi > 0 && !mbQtaDaDimen) {
            // The old quantity becomes the entry value of field 30, so the nested call below sees
            // a change and recomputes the price.
            msValEntrata[30] = txt(30)->text();
            txt(30)->setText(Funzioni::Formatta(pezzi * Funzioni::ValDbl(txt(40)->text()), maschera(30)));
            txt_LostFocus(30);
        }
        if (testo != entrata && mbQtaDaDimen)
            CalcQtaDaDimens();
        return;
    }
    case 80: MostraScontoTot(true, true); return;
    case 90: case 100: case 110: case 120: CalcScontoTot(true); return;
    case 130:
        if (cambiato || InErrore(campo))
            MostraIva();
        return;
    case 140: {
        MostraUM();
        if (InErrore(txt(140))) {
            MostraMessaggio(u"Codice Unità di Misura non valido"_s);
            return;
        }
        // The factor follows the unit only when the unit really changed, so a factor typed by hand
        // survives a change of case.
        if (testo.toUpper() != entrata.toUpper()) {
            msValEntrata[150] = txt(150)->text();
            txt(150)->setText(Dettaglio::FatConDaUM(
                testo, Dettaglio::UnitaArticolo{msArtUM, msArtUMAcq, msArtUMVen, msFatConAcq, msFatConVen}));
        }
        if (mbQtaDaDimen)
            CalcQtaDaDimens();
        return;
    }
    case 160:
        // The else branch is what removes the error colour once the account has been corrected.
        if (testo.contains(u'-'))
            SegnaErrore(txt(160), u"Non usare - nel campo conto"_s);
        else
            Funzioni::ImpColoreSfondo(txt(160), QColor::fromRgba(stato().colNormale));
        txt(160)->setText(Funzioni::Formatta(testo, u"Conto"_s));
        MostraCRicavi(true);
        return;
    case 165: MostraCentroDiCosto(); return;
    case 195: MostraBeneUsato(); return;
    case 830:
        Comune::DecodCodiceTxt(u"Contratti"_s, txt(830), lab(830));
        return;
    case 860: {
        QString messaggio;
        // A minimum date not written as dd/MM/yyyy gives an invalid QDate.
        const QDate minima = QDate::fromString(stato().gsDataMinima, u"dd/MM/yyyy"_s);
        if (Funzioni::VerDataTxt(txt(860), Funzioni::Reazione::Colore, QColor::fromRgba(stato().colNormale), &messaggio,
                                 minima) < 0 &&
            !messaggio.isEmpty())
            MostraMessaggio(messaggio);
        return;
    }
    case 180:
    case 190:
        if (!esciNumero(indice) || InErrore(campo))
            MostraMessaggio(kNumeroNonValido);
        return;
    case 260: case 270: case 280: case 800: case 810: case 820: {
        if (!esciNumero(indice) || InErrore(campo))
            MostraMessaggio(kNumeroNonValido);
        // The twins lie 540 apart: 260 and 800, 270 and 810, 280 and 820. The text is copied after
        // esciNumero has put it in form, and setText moves no focus, so the twin's own exit does
        // not run.
        const int gemello = indice > 799 ? indice - 540 : indice + 540;
        if (txt.esiste(gemello))
            txt(gemello)->setText(txt(indice)->text());
        // Runs once both twins agree, whichever of them the calculation reads.
        if (mbQtaDaDimen)
            CalcQtaDaDimens();
        return;
    }
    case 425:
    // Both boxes feed the same field 420, whichever panel the text was typed in.
    case 910: ScriviCampo(420, testo); return;
    default: return;
    }
}

void frmFattDett::MostraBeneUsato()
{
    Comune::DecodCodiceBox(u"BeniUsati"_s, u"BeneUsato"_s, txt(195), lab(195));
}
