// Row order of the invoice being edited: moves of blocks of rows, the renumbering, insertion in
// the middle, the cancel of an empty new row, and copy, cut and paste of rows.
//
// The display order (RigDet) is a gapless run 1 … n after every completed operation. A move
// parks the rows it moves above every number of the invoice (the offset) and brings them back
// shifted; an invoice therefore holds fewer rows than the smallest offset (10000), and a new
// row beyond the last allowed number is refused before anything moves. Each move and each
// paste is one transaction: a failure leaves the rows, their numbers and their marks as they
// were. Every statement is restricted to the invoice shown (its year and number) and is
// set-based: the number of statements does not grow with the rows.
#include "detail/FattDett.h"

#include "common/Ambiente.h"
#include "common/ui/UtilitaUi.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/LinPag.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;
using Comune::DbDitta;

namespace {

// Offsets of the moves: one row inserted or deleted, and the rows of a paste.
constexpr qint32 ScostoRiga = 10000;
constexpr qint32 ScostoIncolla = 20000;
// A copy's source row is marked with this plus the copy's identity while the paste runs.
constexpr qint32 MarcaCopia = 100000;

QString quota(const QString &nome) { return u'"' + nome + u'"'; }

std::shared_ptr<const TabellaSchema> schema(const DbDitta &d, const QString &tabella)
{
    auto t = d.db.Tabella(d.chiave, tabella.trimmed());
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore, u"Tabella inesistente: %1"_s.arg(tabella));
    return t;
}

// The table's own spelling of a column; a name the table lacks is refused (column names are
// written into the statements, so only the table's own may be).
QString colonna(const TabellaSchema &t, const QString &nome)
{
    const ColonnaSchema *c = t.colonna(nome.trimmed());
    if (!c)
        throw ErroreDb(NumErr::ErroreMotore, u"Campo inesistente: %1.%2"_s.arg(t.nome, nome));
    return quota(c->nome);
}

QVariant primoValore(const DbDitta &d, const QString &sql, const QVariantList &par)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, par);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

qint64 intero(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }

const QString &tabDett() { return stato().gsTabDettApp; }
const QString &tabLiv() { return stato().gsTabLivApp; }

}  // namespace

// ---- the invoice and its rows ----

frmFattDett::ChiaveDoc frmFattDett::chiaveDoc() const
{
    const auto testo = [this](int i, const QString &riserva) {
        return txt.esiste(i) && !txt(i)->text().trimmed().isEmpty() ? txt(i)->text() : riserva;
    };
    return {Funzioni::ValInt(testo(600, contesto.osAnno)), Funzioni::ValLong(testo(610, contesto.osNumRif))};
}

qint64 frmFattDett::contaRighe(const QString &filtro, const QVariantList &parFiltro) const
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, tabDett());
    const ChiaveDoc k = chiaveDoc();
    QVariantList par{k.anno, k.numero};
    par += parFiltro;
    return intero(primoValore(
        d, u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(quota(t->nome)) + filtro, par));
}

bool frmFattDett::PostoPerRighe(qint64 nuove)
{
    if (contaRighe() + nuove <= MaxRigheDoc)
        return true;
    frmMsgCom::msgCom(u"Il documento ha già il numero massimo di righe (%1): impossibile aggiungerne altre"_s
                          .arg(MaxRigheDoc),
                      u"&Ok"_s);
    return false;
}

// ---- moves ----

void frmFattDett::SpostaRighe(const QString &psCampo, const QString &psFile, int piNumRecIni, int piNumMuovi,
                              qint32 plSpostatmp, std::optional<int> pvCopiaTaglia)
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, psFile);
    const QString tab = quota(t->nome);
    const QString c = colonna(*t, psCampo);
    const ChiaveDoc k = chiaveDoc();
    Transazione tr(d.db, d.chiave);
    VerificaBlocco();
    // The offset must stay above every number of the invoice, before and after the move:
    // otherwise a parked row would meet a row that was never moved.
    const qint64 massimo = intero(primoValore(
        d, u"SELECT MAX(%1) FROM %2 WHERE Anno = ? AND NumRif = ?"_s.arg(c, tab), {k.anno, k.numero}));
    if (massimo >= plSpostatmp || massimo + std::max(piNumMuovi, 0) >= plSpostatmp)
        throw ErroreDb(NumErr::ErroreMotore,
                       u"Il documento ha troppe righe per spostarle (massimo %1)"_s.arg(MaxRigheDoc));
    QString sql = u"UPDATE %1 SET %2 = %2 + ? WHERE Anno = ? AND NumRif = ? AND %2 >= ?"_s.arg(tab, c);
    QVariantList par{plSpostatmp, k.anno, k.numero, piNumRecIni};
    if (pvCopiaTaglia) {
        // A row written without a mark counts as unmarked.
        sql += u" AND COALESCE(CopiaTaglia, 0) = ?"_s;
        par << *pvCopiaTaglia;
    }
    d.db.EseguiParametri(d.chiave, sql, par);
    if (piNumMuovi != 0)
        d.db.EseguiParametri(d.chiave,
                             u"UPDATE %1 SET %2 = %2 - ? + ? WHERE Anno = ? AND NumRif = ? AND %2 >= ?"_s.arg(tab, c),
                             {plSpostatmp, piNumMuovi, k.anno, k.numero, plSpostatmp});
    tr.conferma();
}

void frmFattDett::RenumRighe(GestRec &pgRecDat, const QString &psRecDat, const QString &psCampo, int piNumRecIni)
{
    // The program has one renumbering of the lines: 1, 2, 3 … in their present order. The
    // engine's rows are read again by the caller.
    Q_UNUSED(pgRecDat);
    Q_UNUSED(psRecDat);
    Q_UNUSED(psCampo);
    Q_UNUSED(piNumRecIni);
    const ChiaveDoc k = chiaveDoc();
    UtilDocFattGest::RinumeraRigDet(Comune::dittaCorrente(), k.anno, k.numero, tabDett());
}

void frmFattDett::CompletaInserisci(QString &psKey)
{
    if (mbInsInMezzo) {
        // The new row shows where it will be numbered: at miPosIns (RigDet is 1 … n).
        const int n = ogLinPag->NumRighe();
        ogLinPag->PosRiga = miPosIns > 0 ? std::clamp(miPosIns - 1, 0, n) : -1;
        ogLinPag->PosPrimaRiga = -1;
        if (dbgRiga && ogLinPag->PosRiga >= 0) {
            const int primaVisibile = dbgRiga->rowAt(0);
            if (primaVisibile >= 0 && ogLinPag->PosRiga >= primaVisibile)
                ogLinPag->PosPrimaRiga = primaVisibile;
        }
        ogLinPag->SenzaRidisegno = 1;
    }
    psKey = u"Nuovo"_s;
}

void frmFattDett::AnnullaIns(bool pbSempre)
{
    if (!pbSempre) {
        const QString tipo = txt(18)->text().trimmed().toUpper();
        if ((tipo != u"A"_s && tipo != u"M"_s) || !Funzioni::Vuoto(txt(20)->text()) || !Funzioni::Vuoto(txt(26)->text()))
            return;
    }
    const QVariant msgAnn = ogLinPag->LeggiVar(u"MsgAnn"_s);
    ogLinPag->ScriviVar(u"MsgAnn"_s, u"N"_s);
    try {
        ButtonComando(u"Annulla"_s);
    } catch (...) {
        ogLinPag->ScriviVar(u"MsgAnn"_s, msgAnn);
        throw;
    }
    ogLinPag->ScriviVar(u"MsgAnn"_s, msgAnn);
}

// ---- copy, cut and paste ----

bool frmFattDett::rifiutaCopiaIncolla(const QString &testoModifiche)
{
    if (!Funzioni::Vuoto(contesto.osStato)) {
        frmMsgCom::msgCom(u"Fattura stampata: Impossibile copiare/spostare"_s, u"&Ok"_s);
        return true;
    }
    if (ogLinPag->CampiVariatiPresenti()) {
        frmMsgCom::msgCom(testoModifiche, u"&Ok"_s);
        return true;
    }
    return false;
}

bool frmFattDett::AzzeraCopiaTaglia()
{
    try {
        azzeraMarche();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    finePrelievo();
    return true;
}

void frmFattDett::azzeraMarche()
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, tabDett());
    const ChiaveDoc k = chiaveDoc();
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE %1 SET CopiaTaglia = 0 WHERE Anno = ? AND NumRif = ? AND CopiaTaglia <> 0"_s.arg(
                             quota(t->nome)),
                         {k.anno, k.numero});
}

void frmFattDett::finePrelievo()
{
    miModoCopiaTaglia = 0;
    if (tolLinPag)
        tolLinPag->abilita(u"Incolla"_s, false);
}

QList<qint32> frmFattDett::righeScelte()
{
    // The selected rows, or the current one when at most one is selected; their identities
    // read from the engine's rows, whose position is given back afterwards.
    QList<int> pos = ogLinPag->RigheSelezionate();
    if (pos.size() <= 1)
        pos = {ogLinPag->RigaCorrente()};
    const QString campo = ogLinPag->Tabella() + u".RigLiv"_s;
    QList<qint32> out;
    for (int p : pos) {
        if (!ogLinPag->PosizionaRiga(p))
            continue;
        const QVariant v = ogLinPag->Recordset().LeggiCampoGrezzo(ogLinPag->NomeRecordset(), campo);
        if (!v.isNull())
            out << v.toInt();
    }
    ogLinPag->PosizionaRiga(ogLinPag->RigaCorrente());
    return out;
}

void frmFattDett::CopiaTagliaDett(int piCopiaTaglia)
{
    // Rows are marked and pasted from a stored row shown (the toolbar offers them only then).
    if (ogLinPag->Stato() != 1)
        return;
    if (rifiutaCopiaIncolla(u"Salvare i dati prima di incollare/tagliare"_s))
        return;
    const Comune::ClessidraAccesa clessidra;
    if (!AzzeraCopiaTaglia())
        return;
    const QList<qint32> righe = righeScelte();
    if (righe.isEmpty())
        return;
    try {
        const DbDitta d = Comune::dittaCorrente();
        const auto t = schema(d, tabDett());
        const ChiaveDoc k = chiaveDoc();
        QVariantList par{piCopiaTaglia, k.anno, k.numero};
        QStringList segni;
        for (qint32 r : righe) {
            segni << u"?"_s;
            par << r;
        }
        d.db.EseguiParametri(d.chiave,
                             u"UPDATE %1 SET CopiaTaglia = ? WHERE Anno = ? AND NumRif = ? AND RigLiv IN (%2)"_s.arg(
                                 quota(t->nome), segni.join(u", "_s)),
                             par);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    if (dbgRiga && dbgRiga->selectionModel())
        dbgRiga->selectionModel()->clearSelection();
    ogLinPag->RiMostra();
    miModoCopiaTaglia = piCopiaTaglia;
    if (tolLinPag)
        tolLinPag->abilita(u"Incolla"_s, true);
}

qint32 frmFattDett::FlaggatiPrimaDiPunt(qint32 plPrimaDaSpost, const QString &psCampo, const QString &psFile)
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, psFile);
    const ChiaveDoc k = chiaveDoc();
    return static_cast<qint32>(intero(primoValore(
        d,
        u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ? AND COALESCE(CopiaTaglia, 0) = ? AND %2 < ?"_s.arg(
            quota(t->nome), colonna(*t, psCampo)),
        {k.anno, k.numero, miModoCopiaTaglia, plPrimaDaSpost})));
}

void frmFattDett::IncollaDaTaglia(const QString &psCampo, const QString &psFile)
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, psFile);
    const QString c = colonna(*t, psCampo);
    const ChiaveDoc k = chiaveDoc();
    d.db.EseguiParametri(
        d.chiave,
        u"UPDATE %1 SET %2 = %2 + ? WHERE Anno = ? AND NumRif = ? AND COALESCE(CopiaTaglia, 0) = ?"_s.arg(
            quota(t->nome), c),
        {ScostoRiga, k.anno, k.numero, miModoCopiaTaglia});
}

int frmFattDett::IncollaDaCopia(const QString &psCampo, const QString &psFile)
{
    const DbDitta d = Comune::dittaCorrente();
    const auto t = schema(d, psFile);
    const auto tLiv = schema(d, tabLiv());
    const QString tab = quota(t->nome);
    const QString c = colonna(*t, psCampo);
    const ChiaveDoc k = chiaveDoc();

    // The copies take identities above every one in use (the lines' and their level rows').
    const qint64 base = std::max(
        intero(primoValore(d, u"SELECT MAX(RigLiv) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tab), {k.anno, k.numero})),
        intero(primoValore(d, u"SELECT MAX(RigLiv) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(quota(tLiv->nome)),
                           {k.anno, k.numero})));

    // Each copy: every column of its source, its identity next in the order of the sources,
    // its place 20000 above its source's, and its source's identity in its mark (so that the
    // level rows and the levy links find their copies).
    QStringList colonne, valori;
    for (const ColonnaSchema &col : t->colonne) {
        const QString q = quota(col.nome);
        colonne << q;
        if (col.nome.compare(u"RigLiv"_s, Qt::CaseInsensitive) == 0)
            valori << u"? + ROW_NUMBER() OVER (ORDER BY %1, RigLiv)"_s.arg(c);
        else if (q == c)
            valori << u"%1 + ?"_s.arg(c);
        else if (col.nome.compare(u"CopiaTaglia"_s, Qt::CaseInsensitive) == 0)
            valori << u"? + RigLiv"_s;
        else
            valori << q;
    }
    QVariantList par;
    for (const ColonnaSchema &col : t->colonne) {
        if (col.nome.compare(u"RigLiv"_s, Qt::CaseInsensitive) == 0)
            par << base;
        else if (quota(col.nome) == c)
            par << ScostoIncolla;
        else if (col.nome.compare(u"CopiaTaglia"_s, Qt::CaseInsensitive) == 0)
            par << MarcaCopia;
    }
    par << k.anno << k.numero << miModoCopiaTaglia;
    // Every read of the working rows by their key, whatever few rows the statistics claim.
    const Motore motore = d.db.Motore(d.chiave);
    d.db.EseguiParametri(d.chiave,
                         u"INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE Anno = ? AND NumRif = ? "
                         "AND COALESCE(CopiaTaglia, 0) = ?"_s.arg(tab, colonne.join(u", "_s), valori.join(u", "_s),
                                                                  Piani::PerChiave(motore, tab)),
                         par);

    // A copied article row names the copy of its levy row when that was copied too; a levy row
    // belongs to one article row only, so otherwise the copy has none.
    d.db.EseguiParametri(d.chiave,
                         u"UPDATE %2 SET RigLivRAEE = (SELECT c.RigLiv FROM %3 WHERE c.Anno = %1.Anno "
                         "AND c.NumRif = %1.NumRif AND c.CopiaTaglia = ? + %1.RigLivRAEE) "
                         "WHERE Anno = ? AND NumRif = ? AND CopiaTaglia > ? AND RigLivRAEE IS NOT NULL "
                         "AND RigLivRAEE <> 0"_s.arg(tab, Piani::PerChiave(motore, tab), Piani::PerChiave(motore, tab, u"c"_s)),
                         {MarcaCopia, k.anno, k.numero, MarcaCopia});

    // The level rows of each source line, again under its copy.
    QStringList colLiv, valLiv;
    for (const ColonnaSchema &col : tLiv->colonne) {
        colLiv << quota(col.nome);
        valLiv << (col.nome.compare(u"RigLiv"_s, Qt::CaseInsensitive) == 0 ? u"c.RigLiv"_s : u"l."_s + quota(col.nome));
    }
    // Each copied line, then its source's level rows by their key.
    d.db.EseguiParametri(d.chiave,
                         u"INSERT INTO %1 (%2) SELECT %3 FROM %4 CROSS JOIN %5 WHERE c.Anno = ? AND c.NumRif = ? "
                         "AND l.Anno = c.Anno AND l.NumRif = c.NumRif AND l.RigLiv = c.CopiaTaglia - ?"_s
                             .arg(quota(tLiv->nome), colLiv.join(u", "_s), valLiv.join(u", "_s),
                                  Piani::PerChiave(motore, tab, u"c"_s), Piani::PerChiave(motore, quota(tLiv->nome), u"l"_s)),
                         {k.anno, k.numero, MarcaCopia});
    // The copies carry no serial numbers, lots or e-invoice line data.
    return 0;
}

void frmFattDett::IncollaDett()
{
    if ((miModoCopiaTaglia != 1 && miModoCopiaTaglia != 2) || ogLinPag->Stato() != 1)
        return;
    if (rifiutaCopiaIncolla(u"Salvare i dati prima di incollare"_s))
        return;
    int p = Funzioni::ValInt(txt(10)->text());
    if (ogLinPag->RigaCorrente() + 1 == ogLinPag->NumRighe()) {
        if (frmMsgCom::msgCom(u"Ultima riga dei movimenti\r\nVuoi incollare sopra o sotto questa riga"_s, u"Sopra"_s,
                              u"Sotto"_s, std::nullopt, u"Incollare sopra o sotto"_s) == 2)
            ++p;
    }
    if (miModoCopiaTaglia == 1 && !PostoPerRighe(contaRighe(u" AND COALESCE(CopiaTaglia, 0) = 1"_s)))
        return;

    const Comune::ClessidraAccesa clessidra;
    const QScopedValueRollback<bool> fermo(mbNoCambioRiga, true);
    int t0 = p - 1;
    int rigaVista = 0;
    if (dbgRiga && dbgRiga->currentIndex().isValid())
        rigaVista = std::max(0, dbgRiga->currentIndex().row() - std::max(0, dbgRiga->rowAt(0)));
    bool fatto = false;
    try {
        const DbDitta d = Comune::dittaCorrente();
        Transazione tr(d.db, d.chiave);
        VerificaBlocco();
        if (miModoCopiaTaglia == 2)
            t0 = std::max(0, p - 1 - FlaggatiPrimaDiPunt(p, u"RigDet"_s, tabDett()));
        SpostaRighe(u"RigDet"_s, tabDett(), p, 0, ScostoIncolla, 0);
        if (miModoCopiaTaglia == 2)
            IncollaDaTaglia(u"RigDet"_s, tabDett());
        else
            IncollaDaCopia(u"RigDet"_s, tabDett());
        RenumRighe(ogLinPag->Recordset(), ogLinPag->NomeRecordset(), u"RigDet"_s, 1);
        azzeraMarche();
        tr.conferma();
        fatto = true;
    } catch (const std::exception &e) {
        // Rolled back: the rows, their numbers and their marks are as they were.
        MsgErrBox(erroreDa(e));
    }
    const bool copia = miModoCopiaTaglia == 1;
    if (fatto)
        finePrelievo();
    ogLinPag->Riposiziona(fatto ? t0 : -1, fatto ? std::max(0, t0 - rigaVista) : -1);
    // Copies add goods to the invoice (and identities in use): the totals are computed again.
    if (fatto && copia)
        CalcTotDocum();
}
