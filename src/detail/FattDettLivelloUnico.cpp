// The single-level panel of a line: which presentation a row of a level article takes (no
// levels, one level pair typed on the line, or the level windows with the amount fields locked),
// the one level row behind the panel, and the default quantity of a panel row.
#include "detail/FattDett.h"

#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/Piani.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/LinPag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace FattDettInterno;

// Sorts the row into one of three presentations. A level article with at most one saved level row
// gets the panel and open amount fields; one with more rows gets the fields locked and no panel;
// an article without levels gets open fields and no panel. An article in error goes down the level
// branch too, where LivelloUnico refuses it, so it ends up locked.
void frmFattDett::DisabSeLivelli(bool pbFocus, bool pbModArt)
{
    // Filled level groups count only while gsGesTaglie is "S"; with any other value the row is
    // treated as one without levels, even if its article has groups.
    const bool conLivelli = uguale(stato().gsGesTaglie, u"S"_s) &&
                            (!Funzioni::Vuoto(osLivGruppo1) || !Funzioni::Vuoto(osLivGruppo2));
    const bool inErrore = InErrore(txt(20));
    // Read before the DisCampiLiv calls below, so that the focus moves to the quantity only when
    // the amount fields were closed on entry and not on every pass.
    const bool primaChiusi = !mbCampiImportoAbil;
    if (conLivelli || inErrore) {
        // With pbModArt false a level row keeps its panel and its fields as they stand; only the
        // visibility of label 20 is brought up to date.
        if (pbModArt) {
            if (LivelloUnico()) {
                picLivelli->show();
                DisCampiLiv(true);
                if (pbFocus && primaChiusi)
                    Funzioni::ImpFocus(txt(30));
            } else {
                // Quantity, prices and discounts come from a level window only.
                DisCampiLiv(false);
                NascondiPicLiv();
            }
        }
        if (label1.esiste(20))
            label1(20)->setVisible(!inErrore);
        return;
    }
    NascondiPicLiv();
    // NascondiPicLiv empties the two code boxes but not their descriptions, so both are cleared
    // here for an article that has no levels.
    for (int i : {21, 22}) {
        txt(i)->clear();
        lab(i)->clear();
    }
    if (label1.esiste(20))
        label1(20)->hide();
    DisCampiLiv(true);
    if (pbFocus && primaChiusi)
        Funzioni::ImpFocus(txt(30));
}

// More than a test: it also loads the panel. True means that boxes 21 and 22 hold the line's one
// pair, or wait blank for a first one. False means that the panel cannot serve this line, and
// DisabSeLivelli then locks the amount fields.
bool frmFattDett::LivelloUnico()
{
    const auto svuota = [&] {
        for (int i : {21, 22}) {
            txt(i)->clear();
            lab(i)->clear();
        }
    };
    if (InErrore(txt(20)) || contesto.oiPosPicLiv == 0) {
        svuota();
        msLiv1Prec.clear();
        msLiv2Prec.clear();
        return false;
    }
    try {
        bool stessoArticolo = false;
        // A new row has no saved article to compare with. On a saved row whose article has just
        // been changed the comparison fails, so the old article's levels are not loaded under the
        // new one.
        if (ogLinPag->Stato() != 2) {
            const QVariant v = ogLinPag->Recordset().LeggiCampoGrezzo(ogLinPag->NomeRecordset(), u"Articolo"_s);
            stessoArticolo = !v.isNull() && v.toString().compare(txt(20)->text(), Qt::CaseInsensitive) == 0;
        }
        svuota();
        if (stessoArticolo) {
            const StatoProgramma &s = stato();
            // Left joins keep a level row whose code has no entry in Livelli. With inner joins
            // such a row would drop out of the count below, and a line with two level rows could
            // pass for one with a single row.
            QSqlQuery q = s.gestDb->EseguiParametri(
                s.gsKeyDb,
                u"SELECT %1.Livello1, %1.Livello2, Livelli1.Descrizione AS DescrLiv1, Livelli2.Descrizione AS DescrLiv2 "
                "FROM %2 LEFT JOIN Livelli Livelli1 ON %1.Livello1 = Livelli1.Livello "
                "LEFT JOIN Livelli Livelli2 ON %1.Livello2 = Livelli2.Livello "
                "WHERE %1.Anno = ? AND %1.NumRif = ? AND %1.RigLiv = ?"_s.arg(s.gsTabLivApp,
                                                                             Piani::PerChiave(s.motore, s.gsTabLivApp)),
                {Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text()), Funzioni::ValLong(lab(15)->text())});
            int n = 0;
            QStringList riga;
            while (q.next()) {
                // The first row is kept in the order of the boxes, code then description for each
                // level, which is why columns 1 and 2 change places. Later rows are only counted.
                if (++n == 1)
                    riga = {q.value(0).toString(), q.value(2).toString(), q.value(1).toString(), q.value(3).toString()};
            }
            // Two or more level rows: the line's levels belong to a level window.
            if (n > 1)
                return false;
            if (n == 1) {
                txt(21)->setText(riga[0]);
                lab(21)->setText(riga[1]);
                txt(22)->setText(riga[2]);
                lab(22)->setText(riga[3]);
            }
        }
        QString articolo = txt(20)->text();
        int gruppi = 0;
        const Calcoli::DidascalieLivelli d = Calcoli::MostraDesLivelli(Comune::dittaCorrente(), articolo, gruppi);
        if (label1.esiste(21))
            label1(21)->setText(d.livello1);
        if (label1.esiste(22))
            label1(22)->setText(d.livello2);
        // Without a second group box 22 is hidden but still given LivelloVuoto, because SalDatiLiv
        // writes the box into Livello2 whether it can be seen or not.
        const bool secondo = !Funzioni::Vuoto(osLivGruppo2);
        if (!secondo)
            txt(22)->setText(LivelloVuoto);
        for (QWidget *w : {static_cast<QWidget *>(txt(22)), static_cast<QWidget *>(lab(22)),
                           static_cast<QWidget *>(comHlp(22))})
            w->setVisible(secondo);
        if (label1.esiste(22))
            label1(22)->setVisible(secondo);
        // Taken after LivelloVuoto has been set, so the remembered pair equals what the boxes hold
        // at the end of the load.
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
        return true;
    } catch (const std::exception &e) {
        // A failed read is reported and then handled like a line that the panel cannot serve: the
        // caller hides the panel and locks the amounts.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        msLiv1Prec.clear();
        msLiv2Prec.clear();
        return false;
    }
}

void frmFattDett::NascondiPicLiv()
{
    if (picLivelli)
        picLivelli->hide();
    // The background is reset along with the text, so a box that was coloured does not come back
    // coloured when the panel is next shown.
    for (int i : {21, 22}) {
        Funzioni::ImpColoreSfondo(txt(i), QColor::fromRgba(stato().colNormale));
        txt(i)->clear();
    }
}

// Writes the panel as the level row of the current line. The key is year, document and line,
// without the levels, so the UPDATE would put the same pair on every level row of the line: call
// it only for lines with one row at most.
void frmFattDett::SalDatiLiv()
{
    try {
        const StatoProgramma &s = stato();
        const QVariantList chiave{Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text()),
                                  Funzioni::ValLong(lab(15)->text())};
        // The ten values follow the column order of both statements below. INSERT names the key
        // columns first and takes chiave + valori; UPDATE has them in its WHERE and takes valori +
        // chiave. A new column needs its place in all three lists.
        const QVariantList valori{txt(21)->text(),
                                  txt(22)->text(),
                                  txt(140)->text(),
                                  Funzioni::ValDbl(txt(150)->text()),
                                  Funzioni::ValDbl(txt(30)->text()),
                                  Funzioni::ValDbl(txt(60)->text()),
                                  Funzioni::ValDbl(txt(70)->text()),
                                  txt(80)->text(),
                                  Funzioni::ValDbl(lab(290)->text()),
                                  Funzioni::ValDbl(lab(300)->text())};
        // The panel's row is the line's only level row: updated in place, or inserted the first
        // time; both in one transaction.
        Transazione tr(*s.gestDb, s.gsKeyDb);
        // Its result is not used, so it can stop the save only by throwing, which skips both the
        // write and the confirmation.
        VerificaBlocco();
        QSqlQuery q = s.gestDb->EseguiParametri(
            s.gsKeyDb, u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(s.gsTabLivApp), chiave);
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        // Ends the SELECT before the same connection is used for the write.
        q.finish();
        if (n == 0) {
            s.gestDb->EseguiParametri(s.gsKeyDb,
                                      u"INSERT INTO %1 (Anno, NumRif, RigLiv, Livello1, Livello2, UM, FatCon, Qta, ValUnitario, "
                                      "ValTotale, ScontoTot, ValLire, ValEuro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s
                                          .arg(s.gsTabLivApp),
                                      chiave + valori);
        } else {
            s.gestDb->EseguiParametri(s.gsKeyDb,
                                      u"UPDATE %1 SET Livello1 = ?, Livello2 = ?, UM = ?, FatCon = ?, Qta = ?, ValUnitario = ?, "
                                      "ValTotale = ?, ScontoTot = ?, ValLire = ?, ValEuro = ? "
                                      "WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(s.gsTabLivApp),
                                      valori + chiave);
        }
        tr.conferma();
        // The remembered pair moves on only once the transaction is confirmed; after a failure it
        // still describes the earlier state.
        msLiv1Prec = txt(21)->text();
        msLiv2Prec = txt(22)->text();
    } catch (const std::exception &e) {
        // The error ends here with a message. Nothing is returned or thrown, so a caller cannot
        // tell a failed save from a good one.
        frmMsgCom::MsgErrfrm(erroreDa(e), std::nullopt, std::nullopt, u"Attenzione livello non creato correttamente"_s);
    }
}

// Proposes a quantity once both levels are filled, and leaves one already entered alone. With
// "QtaDef" set to 6 the box gets 6; with the parameter blank it gets 1.
void frmFattDett::LivQtaDef()
{
    if (Funzioni::Vuoto(txt(21)->text()) || Funzioni::Vuoto(txt(22)->text()) || !Funzioni::Vuoto(txt(30)->text()))
        return;
    const QString qtaDef = Comune::ParPers(u"Fatture"_s, u"QtaDef"_s);
    txt(30)->setText(Funzioni::Vuoto(qtaDef) ? u"1"_s : qtaDef);
}
