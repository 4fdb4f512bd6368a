// The levy rows (RAEE) of article lines: an article that names a levy article gets, right below
// its line, a line of the levy article with the same quantity at the levy's price of the base
// list, filled through the row's own fields as if typed. The article line names its levy line
// by RigLivRAEE; a levy line that could not be made leaves no name behind.
#include "detail/FattDett.h"

#include "calc/CalcoliPrezzi.h"
#include "common/Ambiente.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QCheckBox>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using FattDettInterno::vuoto;

void frmFattDett::ScollegaRAEE(qint32 plRigLivArt)
{
    if (plRigLivArt > 0)
        ScriviLegameRAEE(plRigLivArt, QVariant());
}

void frmFattDett::CollegaRAEE(qint32 plRigLivArt, qint32 plRigLivRaee) { ScriviLegameRAEE(plRigLivArt, plRigLivRaee); }

void frmFattDett::ScriviLegameRAEE(qint32 plRigLivArt, const QVariant &rigLivRaee)
{
    // The link is a write of the working copy like a row's: only under this program's lock row.
    const StatoProgramma &g = stato();
    Transazione tr(*g.gestDb, g.gsKeyDb);
    VerificaBlocco();
    g.gestDb->EseguiParametri(g.gsKeyDb,
                              u"UPDATE %1 SET RigLivRAEE = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(g.gsTabDettApp),
                              {rigLivRaee, AnnoDoc(), NumRifDoc(), plRigLivArt});
    tr.conferma();
}

void frmFattDett::AbbandonaRAEE()
{
    const qint32 articolo = std::exchange(mlRigLivArtRAEE, 0);
    mbRAEEDaCreare = false;
    msArtRAEEDaCreare.clear();
    miFaseRAEE = 0;
    // Left as it is when the write is refused: the clerk is told why, and the row goes on.
    try {
        ScollegaRAEE(articolo);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

double frmFattDett::PrezzoDaListino(const QString &psQualeImporto, const QString &psListino, const QString &psListIvato)
{
    const bool livelli = ArticoloConLivelli();
    Calcoli::RichiestaPrezzo r;
    r.qualeImporto = psQualeImporto;
    r.tipoParte = contesto.osIntTipo;
    r.conto = txt.esiste(670) ? txt(670)->text() : contesto.osIntest;
    r.annoCosti = miAnnoMag;
    r.articolo = txt(20)->text();
    r.rigaIvata = contesto.osPrzIvato;
    r.dataRif = contesto.osDataRif;
    r.moneta = contesto.osMoneta;
    r.decimali = contesto.oiNumDecMonGes;
    r.fattoreConv = Funzioni::ValDbl(txt(150)->text());
    r.um = txt(140)->text();
    r.aliquotaIva = odPercIva;
    r.flagLivelli = livelli ? Funzioni::ValInt(osFlagLivLis) : -1;
    if (livelli) {
        r.livello1 = txt(21)->text();
        r.livello2 = txt(22)->text();
    }
    r.listino = psListino;
    r.listinoIvato = psListIvato;
    return Calcoli::CercaPrezzoArt(Comune::dittaCorrente(), r, osArtLisSconto, osArtLisModSconto).value_or(0);
}

void frmFattDett::CreaRigArtRAEE()
{
    const QString articolo = std::exchange(msArtRAEEDaCreare, QString());
    StatoProgramma &s = stato();
    // The levy article is a code, whatever the clerk's search mode.
    const int16_t ricerca = std::exchange(s.giKeyRicFattura, int16_t{0});
    struct Ridai {
        int16_t &dove;
        int16_t valore;
        ~Ridai() { dove = valore; }
    } ridai{s.giKeyRicFattura, ricerca};
    if (ogLinPag->Stato() != 2 || vuoto(articolo)) {
        AbbandonaRAEE();
        return;
    }
    try {
        // The levy article, then its quantity, as typed.
        msValEntrata[20] = TestoCampo(20);
        txt(20)->setText(articolo);
        txt_LostFocus(20);
        if (InErrore(txt(20))) {
            // The levy article is not in the master: the row stays open as far as it was filled.
            AbbandonaRAEE();
            return;
        }
        msValEntrata[30].clear();
        txt(30)->setText(Funzioni::Formatta(mdQtaRAEE, ogLinPag->MascheraCampo(NomeCampo(30))));
        txt_LostFocus(30);
        // No discount and no commission on a levy.
        che(75)->setChecked(false);
        for (int i : {75, 80, 90, 100, 110, 120, 180, 190})
            ScriviCampo(i, QString());
        lab(80)->clear();
        // The levy's price is the base list's, in the document's currency.
        const double prezzo = PrezzoDaListino(u"L"_s, contesto.osListBase, contesto.osListBaseIvato);
        msValEntrata[60].clear();
        txt(60)->setText(Funzioni::CreaMaschera(prezzo, contesto.oiNumDecMonGes, QString(), false, u"#,##0"_s, u"0"_s));
        txt_LostFocus(60);
        // A levy row of a new article row, or of an existing row whose levy article changed.
        const bool nuovaRiga = miFaseRAEE != 2;
        if (!nuovaRiga)
            miFaseRAEE = 3;
        const qint32 rigLivArt = mlRigLivArtRAEE;
        mbNoCambioRiga = true;
        const QString esito = ButtonComando(u"Salva"_s);
        mbNoCambioRiga = false;
        // The levy row's write cleared the pending state; a refused save keeps it, and the row
        // stays open for the clerk (leaving it drops the article row's link).
        if (!esito.isEmpty() || mbRAEEDaCreare)
            return;
        // The article row named the id after its own; the levy row took the next one free,
        // which differs when rows with higher ids were pasted meanwhile.
        if (nuovaRiga && rigLivArt > 0 && mlMaxRigLiv != rigLivArt + 1)
            CollegaRAEE(rigLivArt, mlMaxRigLiv);
    } catch (const std::exception &e) {
        mbNoCambioRiga = false;
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::InsVarRigaRAEE()
{
    try {
        miFaseRAEE = 2;
        mbRAEEDaCreare = true;
        mlRigLivArtRAEE = Funzioni::ValLong(lab(15)->text());
        mdQtaRAEE = Funzioni::ValDbl(txt(30)->text());
        mlRigLivRAEENuova = -1;
        msArtRAEEDaCreare = msArtRAEE;
        // The levy row opens right below its article row: appended after the last row, else
        // inserted at the next row's place.
        const int pos = ogLinPag->RigaCorrente();
        if (pos + 1 >= ogLinPag->NumRighe()) {
            mbInsRAEEInCorso = false;
            ButtonComando(u"Nuovo"_s);
        } else {
            mbInsRAEEInCorso = true;
            ogLinPag->Riposiziona(pos + 1);
            ButtonComando(u"Inserisci"_s);
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::DopoInsVarRigaRAEE()
{
    const qint32 rigLivArt = std::exchange(mlRigLivArtRAEE, 0);
    miFaseRAEE = 0;
    mbRAEEDaCreare = false;
    qint32 rigDetArt = -1;
    try {
        CollegaRAEE(rigLivArt, mlRigLivRAEENuova);
        const StatoProgramma &g = stato();
        QSqlQuery q = g.gestDb->EseguiParametri(
            g.gsKeyDb, u"SELECT RigDet FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(g.gsTabDettApp),
            {AnnoDoc(), NumRifDoc(), rigLivArt});
        if (q.next())
            rigDetArt = Funzioni::ValLong(q.value(0));
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    // The blank row that followed the levy row's save goes, and the article row is shown again
    // with its link, whatever failed above.
    try {
        if (ogLinPag->Stato() == 2)
            AnnullaIns(true);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    mbNoCambioRiga = false;
    try {
        AggVisRighe(rigDetArt);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::AggVisRighe(int plRipoRiga)
{
    const int rigDet = plRipoRiga == -1 ? Funzioni::ValInt(txt(10)->text()) : plRipoRiga;
    const int primaVisibile = dbgRiga ? dbgRiga->rowAt(0) : -1;
    // Rows are numbered 1 … n in their order: the row of RigDet r is the r-th.
    ogLinPag->Riposiziona(rigDet > 0 ? rigDet - 1 : -1, primaVisibile);
    ogLinPag->RiMostra();
    if (dbgRiga && dbgRiga->currentIndex().isValid())
        dbgRiga->scrollTo(dbgRiga->currentIndex());
}
