// The line engine's before-hook for the write and the delete of rows: the row's dependants in
// the working tables (level rows, serial numbers, lot rows, e-invoice line data, the linked levy
// row) follow the row, and the running totals follow what is written or removed.
//
// The write's hook runs inside the engine's write transaction, the hook of each removed row
// inside the delete's: what they change of the dependants is committed or rolled back with the
// row. Neither asks anything. The delete's first hook runs before that transaction and is the
// only one that may refuse.
#include "detail/FattDett.h"
#include "detail/FattDettInterno.h"

#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QSqlQuery>
#include <QStringList>

using FattDettInterno::stessoTesto;
using FattDettInterno::vuoto;

QVariant frmFattDett::ValoreSalvato(const QString &colonna) const
{
    // The record source joins the lines with other tables: the row's own columns by the table's name.
    LinPag &linee = *ogLinPag;
    return linee.Recordset().LeggiCampoGrezzo(linee.NomeRecordset(), stato().gsTabDettApp + u'.' + colonna);
}

QString frmFattDett::TestoSalvato(const QString &colonna) const
{
    const QVariant v = ValoreSalvato(colonna);
    return v.isNull() ? QString() : v.toString();
}

void frmFattDett::CancellaDipendenti(qint32 rigLiv, bool lotti)
{
    const StatoProgramma &g = stato();
    UtilDocFattGest::TabelleApp t;
    t.liv = g.gsTabLivApp;
    t.matr = g.gsTabMatrApp;
    t.detFe = g.gsTabDettFeApp;
    if (lotti)
        t.rintr = g.gsTabRintrApp;
    // Names of the program's working tables: no check that would speak inside a transaction.
    UtilDocFattGest::CancRigheApp(Comune::dittaCorrente(), AnnoDoc(), NumRifDoc(), t, rigLiv, false);
}

void frmFattDett::PriScrivi()
{
    const bool esistente = ogLinPag->Stato() == 1;

    // 1. Another article: what belonged to the old one goes (its levels, serial numbers and the
    //    line's e-invoice data), in the write's transaction.
    if (esistente && !stessoTesto(TestoSalvato(QStringLiteral("Articolo")).trimmed(), txt(20)->text().trimmed()))
        CancellaDipendenti(Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigLiv"))), false);

    // 2. What the stored row counted in the totals, for the after-hook.
    mdValTotPrec = Valuta();
    mdQtaPrec = 0;
    if (esistente &&
        RigaContaNeiTotali(TestoSalvato(QStringLiteral("TipoRiga")), TestoSalvato(QStringLiteral("Omaggio")))) {
        mdValTotPrec = Funzioni::ValCur(ValoreSalvato(QStringLiteral("ValTotale")));
        mdQtaPrec = Funzioni::ValDbl(ValoreSalvato(QStringLiteral("Qta")));
    }

    // 3. The levy row of the article.
    if (mbSalvaDaLivelli && mbRAEEDaCreare) {
        // The level windows save the new row again before its levy row exists.
        mdQtaRAEE = Funzioni::ValDbl(txt(30)->text());
        return;
    }
    msArtRAEEDaCreare.clear();
    mdQtaRAEE = 0;
    mbRAEEDaCreare = false;
    mlRigLivRAEENuova = 0;
    if (!esistente) {
        if (!vuoto(msArtRAEE)) {
            mbRAEEDaCreare = true;
            mdQtaRAEE = Funzioni::ValDbl(txt(30)->text());
            mlRigLivArtRAEE = Funzioni::ValLong(lab(15)->text());
            mlRigLivRAEENuova = mlRigLivArtRAEE + 1;
            txt(215)->setText(QString::number(mlRigLivRAEENuova));
            msArtRAEEDaCreare = msArtRAEE;
        } else {
            // A pasted or copied row names no levy row of its own.
            txt(215)->clear();
        }
    } else if (!stessoTesto(msArtRAEE.trimmed(), msArtRAEEMostrato.trimmed())) {
        if (!vuoto(msArtRAEEMostrato)) {
            CancRigaRAEE(msArtRAEEMostrato);
            mbAggVisRAEE = true;
        }
        // The row names its new levy row once that is saved; until then, and without one, none.
        txt(215)->clear();
        if (!vuoto(msArtRAEE))
            miFaseRAEE = 1;
    } else if (!vuoto(msArtRAEE)) {
        AggRigaRAEE();
    }
}

int frmFattDett::PriCancella(QVariant &pvRit)
{
    miRigDetCanc = ogLinPag->NumSelezionate() > 1 ? 0 : Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigDet")));
    QString testo;
    const int codice = DettNonCanc(testo);
    if (codice != 0) {
        bool prosegui = false;
        if (!testo.isEmpty()) {
            prosegui = frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), QStringLiteral("Proseguire con la cancellazione")) == 2;
        } else if (codice == 1) {
            frmMsgCom::msg(QStringLiteral(
                "Riga riepilogativa: impossibile cancellare righe con articoli provenienti da altro documento"));
        } else if (codice == 2) {
            frmMsgCom::msg(QStringLiteral("Riga Proveniente da altro documento: Impossibile cancellare righe di articoli"));
        } else if (codice == 3) {
            frmMsgCom::msg(QStringLiteral("Documento stampato: Impossibile cancellare righe di articoli"));
        }
        if (!prosegui) {
            pvRit = QStringLiteral("1");
            return 1;
        }
    }
    AggSelRAEE();
    return 0;
}

void frmFattDett::PriCancRiga()
{
    // The row removed is the engine's current record, which is not the row on the page when
    // several rows go: everything is read from the record.
    const QString tipo = TestoSalvato(QStringLiteral("TipoRiga"));
    if (RigaContaNeiTotali(tipo, TestoSalvato(QStringLiteral("Omaggio"))))
        TotaliRigaCambiata(Funzioni::ValCur(ValoreSalvato(QStringLiteral("ValTotale"))),
                           Funzioni::ValDbl(ValoreSalvato(QStringLiteral("Qta"))), false, Valuta(), 0,
                           QStringLiteral("#,##^"));
    // Every dependant of the row goes with it, the lot rows included; the lots they named get the
    // state they have without them, in the delete's transaction.
    const qint32 rigLiv = Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigLiv")));
    if (auto &regole = Dettaglio::regoleLottiRiga(); regole && !vuoto(contesto.osLottoTipOpe))
        regole->CancellaLottiRiga(DocPerLotti(), rigLiv, [&] { CancellaDipendenti(rigLiv, true); });
    else
        CancellaDipendenti(rigLiv, true);
}

int frmFattDett::DettNonCanc(QString &psTesto)
{
    psTesto.clear();
    QList<int> righe = ogLinPag->RigheSelezionate();
    if (righe.size() <= 1)
        righe = {ogLinPag->RigaCorrente()};
    const bool provenienza = stessoTesto(contesto.osRiepilogativa, QStringLiteral("S")) || !vuoto(contesto.osProvenienza) ||
                             stessoTesto(contesto.osLottoTipOpe, QStringLiteral("C"));
    // Rows whose loaded lots later unloads draw on: asked about before they go.
    const auto &regole = Dettaglio::regoleLottiRiga();
    const bool verificaLotti = regole &&
                               (stessoTesto(contesto.osLottoTipOpe, QStringLiteral("I")) ||
                                stessoTesto(contesto.osLottoTipOpe, QStringLiteral("C"))) &&
                               (contesto.oiTracQtaVer == 1 || contesto.oiTracQtaVer == 3);
    const bool piuRighe = miRigDetCanc <= 0;
    int codice = 0;
    for (int r : righe) {
        if (r < 0 || r >= ogLinPag->NumRighe())
            continue;
        ogLinPag->PosizionaRiga(r);
        const QString tipo = TestoSalvato(QStringLiteral("TipoRiga"));
        const bool merce = stessoTesto(tipo, QStringLiteral("A")) || stessoTesto(tipo, QStringLiteral("M"));
        // A printed invoice keeps its goods rows, whatever kind of invoice it is.
        const bool stampata =
            !vuoto(contesto.osStato) && !stessoTesto(tipo, QStringLiteral("D")) && !stessoTesto(tipo, QStringLiteral("C"));
        if (provenienza) {
            if (merce && stessoTesto(TestoSalvato(QStringLiteral("Riepilogativa")), QStringLiteral("S")))
                codice = 1;
            else if (merce && (Funzioni::ValLong(ValoreSalvato(QStringLiteral("AnnoRifProv"))) != 0 ||
                               Funzioni::ValLong(ValoreSalvato(QStringLiteral("NumRifProv"))) != 0))
                codice = 2;
            else if (stampata)
                codice = 3;
            else if (verificaLotti && (piuRighe ? stessoTesto(tipo, QStringLiteral("A"))
                                                : !stessoTesto(msGestRintraccia, QStringLiteral("N")))) {
                psTesto = regole->VerCancLottiRiga(DocPerLotti(), Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigLiv"))));
                if (!psTesto.isEmpty())
                    codice = 1;
            }
        } else if (stampata) {
            codice = 3;
        }
        if (codice != 0)
            break;
    }
    ogLinPag->PosizionaRiga(ogLinPag->RigaCorrente());
    return codice;
}

void frmFattDett::AggSelRAEE()
{
    // The levy rows of the rows going: a row's RigLivRAEE names its levy row, which goes too
    // when it is a row of the levy article of the row's article.
    QList<int> righe = ogLinPag->RigheSelezionate();
    const bool una = righe.size() <= 1;
    if (una) {
        if (miRigDetCanc < 1 || vuoto(msArtRAEE))
            return;
        righe = {ogLinPag->RigaCorrente()};
    }
    QVariantList legati;
    for (int r : righe) {
        if (!ogLinPag->PosizionaRiga(r))
            continue;
        const qint32 rigLiv = Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigLivRAEE")));
        if (rigLiv > 0)
            legati << Funzioni::ValLong(ValoreSalvato(QStringLiteral("RigLiv")));
    }
    ogLinPag->PosizionaRiga(ogLinPag->RigaCorrente());
    if (legati.isEmpty())
        return;
    const StatoProgramma &g = stato();
    QStringList segnaposti;
    QVariantList par{AnnoDoc(), NumRifDoc()};
    for (const QVariant &v : legati) {
        segnaposti << QStringLiteral("?");
        par << v;
    }
    QSqlQuery q = g.gestDb->EseguiParametri(
        g.gsKeyDb,
        QStringLiteral("SELECT l.RigLiv FROM %1 CROSS JOIN %3 CROSS JOIN %4 WHERE l.Anno = a.Anno AND l.NumRif = a.NumRif"
                       " AND l.RigLiv = a.RigLivRAEE AND Articoli.Articolo = a.Articolo"
                       " AND a.Anno = ? AND a.NumRif = ? AND Articoli.ArtRAEE = l.Articolo AND a.RigLiv IN (%2)")
            .arg(Piani::PerChiave(g.motore, g.gsTabDettApp, QStringLiteral("a")), segnaposti.join(u','),
                 Piani::PerChiave(g.motore, QStringLiteral("Articoli")),
                 Piani::PerChiave(g.motore, g.gsTabDettApp, QStringLiteral("l"))),
        par);
    QList<qint32> levy;
    while (q.next())
        levy << Funzioni::ValLong(q.value(0));
    q.finish();
    if (levy.isEmpty())
        return;
    if (una)
        ogLinPag->AggiungiSelezione(ogLinPag->RigaCorrente());
    // Each levy row by its key: the rows in memory first, no walk of the whole invoice.
    for (qint32 rigLiv : levy) {
        const int r = ogLinPag->PosizioneChiave({AnnoDoc(), NumRifDoc(), rigLiv}, ogLinPag->RigaCorrente());
        if (r >= 0)
            ogLinPag->AggiungiSelezione(r);
    }
    miRigDetCanc = 0;
}

void frmFattDett::CancRigaRAEE(const QString &psArtRaee)
{
    const StatoProgramma &g = stato();
    g.gestDb->EseguiParametri(g.gsKeyDb,
                              QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND Articolo = ?")
                                  .arg(g.gsTabDettApp),
                              {AnnoDoc(), NumRifDoc(), Funzioni::ValLong(txt(215)->text()), psArtRaee},
                              GestDb::Savepoint);
    mbAggVisRAEE = true;
}

void frmFattDett::AggRigaRAEE()
{
    // The levy row follows the quantity of its article row: the same quantity at its own unit
    // value. Inside the write's transaction nothing is said; a missing levy row is told after it.
    const StatoProgramma &g = stato();
    const Dettaglio::DocMatricole doc{g.gsTabDettApp, g.gsTabMatrApp, AnnoDoc(), NumRifDoc(), g.gsTabMatr, {}};
    if (!Dettaglio::AggQtaRigaRAEE(Comune::dittaCorrente(), doc, Funzioni::ValLong(txt(215)->text()), msArtRAEE,
                                   Funzioni::ValDbl(txt(30)->text()), ValoriDocumento(), GestDb::Savepoint)) {
        msAvvisoDopoScrittura = QStringLiteral("Attenzione: record corrispondente per importo RAEE non aggiornato correttamente");
        return;
    }
    mbAggVisRAEE = true;
}

