#include "documents/UtilLotto.h"
#include "documents/UtilLottoInterno.h"

#include "common/UtilitaDb.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <algorithm>
#include <QStringList>
#include <QVariantList>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace UtilLotto {
namespace interno {

bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

int confrontaZero(double valore) { return Comune::ConfrValArrot(valore, 0.0, -8); }

}  // namespace interno
using interno::confrontaZero;
using interno::uguale;
namespace {

// The lot-key conditions on table `t`, bound in the order of `valoriChiave`.
QString condizioniChiave(const QString &t)
{
    return u" AND %1.Lotto = ? AND %1.NrProgLotto = ? AND %1.Articolo = ? AND %1.GruppoCliFor = ?"
           " AND %1.MastroCliFor = ? AND %1.ContoCliFor = ?"_s.arg(t);
}
void valoriChiave(QVariantList &v, const ChiaveLotto &l)
{
    v << l.lotto << l.nrProg << l.articolo << l.gruppo << l.mastro << l.conto;
}

// Whatever few rows the statistics claim: a lot-row table `t` read through its index on the lot
// (one lot's or one article's rows), and a table read through its key.
QString perLotto(const QString &t) { return Piani::PerIndice(stato().motore, t, t + u"_Lotto"_s); }
QString perChiave(const QString &t) { return Piani::PerChiave(stato().motore, t); }

// One source of a balance: a lot-row table joined to its document's header.
struct Fonte {
    QString codice;       // source code
    int tipoFile;         // 1-2 movements, 3-4 delivery notes, 5-6 invoices
    QString tabella;      // lot-row table
    QString testata;      // header table
    QString numTestata;   // header number column (the rows' NumReg)
    QString magProv, magDest;
    QString archivio;     // the kind whose own archive the caller may keep ("m", "d", "f")
    QString dettApp;      // lines' working table of the kind: on archive sources only
    bool fattura;
    bool movimento = false;  // stock movements: their working copy is made under a lock row
};

const std::array<Fonte, 6> &fonti()
{
    static const std::array<Fonte, 6> f{{
        {u"m"_s, 1, u"MovMagRintraccia"_s, u"MovMagTes"_s, u"NumReg"_s, u"MagazzinoProv"_s, u"MagazzinoDest"_s, u"m"_s,
         u"MovMagDettApp"_s, false, true},
        {u"ma"_s, 2, u"MovMagRintracciaApp"_s, u"MovMagTes"_s, u"NumReg"_s, u"MagazzinoProv"_s, u"MagazzinoDest"_s,
         u"m"_s, QString(), false, true},
        {u"d"_s, 3, u"DdtRintraccia"_s, u"DdtTest"_s, u"NumRif"_s, u"MagazzProv"_s, u"MagazzDest"_s, u"d"_s,
         u"DdtDettApp"_s, false},
        {u"da"_s, 4, u"DdtRintracciaApp"_s, u"DdtTest"_s, u"NumRif"_s, u"MagazzProv"_s, u"MagazzDest"_s, u"d"_s,
         QString(), false},
        {u"f"_s, 5, u"FattRintraccia"_s, u"FatTest"_s, u"NumRif"_s, u"MagazzProv"_s, QString(), u"f"_s,
         u"FatDettApp"_s, true},
        {u"fa"_s, 6, u"FattRintracciaApp"_s, u"FatTest"_s, u"NumRif"_s, u"MagazzProv"_s, QString(), u"f"_s, QString(),
         true},
    }};
    return f;
}

// The lot-key columns of table `t`, in the order of ChiaveLotto.
QString colonneChiave(const QString &t)
{
    return u"%1.Articolo, %1.GruppoCliFor, %1.MastroCliFor, %1.ContoCliFor, %1.Lotto, %1.NrProgLotto"_s.arg(t);
}

// Whether the movement of the rows of table `t` has a working copy that is not whole: its lock
// row stands at "9", the copy into the working tables begun and not completed (the copy and its
// "copy complete" state are written together, so a copy cut short, or one left half made by an
// older run, keeps "9"). Such a movement is not being edited: its archive rows count, its working
// rows do not.
QString copiaNonIntera(const QString &t)
{
    return u"EXISTS (SELECT 1 FROM LockGest WHERE LockGest.Tipo = 'M' AND LockGest.Anno = %1.Anno"
           " AND LockGest.NumReg = %1.NumReg AND TRIM(LockGest.Stato) = '9')"_s.arg(t);
}

// The part of the balance query of one source, its values appended to `v`: of one lot, or
// (`articolo` given) of every lot of that article, one result row per lot.
QString parteSaldo(const Fonte &f, const QString &magazzino, const ChiaveLotto &lotto, const Esclusione &escl,
                   QVariantList &v, const QString *articolo = nullptr)
{
    const QString &t = f.tabella, &h = f.testata;
    // The lot's rows through the lot's index, each with the side of the warehouse its document's
    // header gives it (1 out of it, 2 into it, 3 both; Null when the header is not in the
    // balance), the header looked up by its key for each row. A join would leave the planner
    // free to start from the headers, and one whose headers were analysed apart from their lot
    // rows (as autovacuum leaves them after a bulk load) reads every header of the warehouse.
    QString sql = u"SELECT %1 AS tipoFile"_s.arg(f.tipoFile);
    if (articolo)
        sql += u", "_s + colonneChiave(u"Righe"_s);
    sql += f.fattura ? u", SUM(Righe.Qta) AS QtaScarico, 0 AS QtaCarico"_s
                     : u", SUM(CASE WHEN Righe.TipOpe = 'S' OR (Righe.TipOpe = 'I' AND Righe.Lato IN (1, 3)) THEN Righe.Qta"
                       " ELSE 0 END) AS QtaScarico, SUM(CASE WHEN Righe.TipOpe = 'C' OR (Righe.TipOpe = 'I' AND Righe.Lato >= 2)"
                       " THEN Righe.Qta ELSE 0 END) AS QtaCarico"_s;
    sql += u" FROM (SELECT %1.TipOpe AS TipOpe, %1.Qta AS Qta"_s.arg(t);
    if (articolo)
        sql += u", "_s + colonneChiave(t);
    const QString testata = u"FROM %1 WHERE %2.Anno = %3.Anno AND %2.%4 = %3.NumReg"_s.arg(perChiave(h), h, t, f.numTestata);
    if (f.fattura) {
        sql += u", (SELECT 1 %1 AND %2.MagazzProv = ? AND %2.Stato IS NULL AND %2.Riepilogativa = 'N') AS Lato"_s.arg(testata, h);
        v << magazzino;
    } else {
        sql += u", (SELECT CASE WHEN %2.%3 = ? THEN 1 ELSE 0 END + CASE WHEN %2.%4 = ? THEN 2 ELSE 0 END %1%5) AS Lato"_s.arg(
            testata, h, f.magProv, f.magDest, h == u"DdtTest" ? u" AND DdtTest.Stato IS NULL"_s : QString());
        v << magazzino << magazzino;
    }
    sql += u" FROM "_s + perLotto(t);
    if (articolo) {
        sql += u" WHERE %1.Articolo = ?"_s.arg(t);
        v << *articolo;
    } else {
        sql += u" WHERE "_s + condizioniChiave(t).mid(5);  // less its leading " AND "
        valoriChiave(v, lotto);
    }
    if (f.fattura)
        sql += u" AND %1.TipOpe = 'S'"_s.arg(t);
    const bool documento = escl.anno > 0 && escl.numReg > 0;
    const bool archivio = !f.dettApp.isEmpty();
    // The caller's own rows: those of its source, and the working rows of a document whose
    // archive it keeps.
    const bool escludi = documento && (uguale(escl.fonte, f.codice) || (!archivio && uguale(escl.archivioProprio, f.archivio)));
    if (escludi) {
        sql += u" AND (%1.Anno <> ? OR %1.NumReg <> ?"_s.arg(t);
        v << escl.anno << escl.numReg;
        if (escl.rigLiv > 0) {
            sql += u" OR %1.RigLiv <> ?"_s.arg(t);
            v << escl.rigLiv;
        }
        sql += u")"_s;
    }
    if (archivio) {
        // A document being edited counts through its working copy, unless it is the caller's own.
        const QString numApp = f.numTestata;
        sql += u" AND (NOT EXISTS (SELECT 1 FROM %4 WHERE %1.Anno = %2.Anno AND %1.%3 = %2.NumReg"_s.arg(f.dettApp, t, numApp,
                                                                                                      perChiave(f.dettApp));
        if (documento && uguale(escl.archivioProprio, f.archivio)) {
            sql += u" AND (%1.Anno <> ? OR %1.%2 <> ?)"_s.arg(f.dettApp, numApp);
            v << escl.anno << escl.numReg;
        }
        sql += u")"_s;
        if (f.movimento)
            sql += u" OR "_s + copiaNonIntera(t);
        sql += u")"_s;
    } else if (f.movimento) {
        sql += u" AND NOT "_s + copiaNonIntera(t);
    }
    sql += u") Righe WHERE Righe.Lato > 0"_s;
    if (articolo)
        sql += u" GROUP BY "_s + colonneChiave(u"Righe"_s);
    return sql;
}

// One result row of a balance query into the balance, by its source kind.
void sommaSaldo(SaldoLotto &s, int tipo, double scarico, double carico)
{
    if (tipo <= 2) {
        s.scaricoMov += scarico;
        s.caricoMov += carico;
    } else if (tipo <= 4) {
        s.scaricoDdt += scarico;
        s.caricoDdt += carico;
    } else {
        s.scaricoFatt += scarico;
    }
}

}  // namespace

// The lot-row tables a document's lots are read from.
const QString &interno::tabellaLotti(const QString &tabella)
{
    for (const Fonte &f : fonti())
        if (uguale(f.tabella, tabella))
            return f.tabella;
    static const QStringList altre{u"MovProdRintraccia"_s};
    for (const QString &a : altre)
        if (uguale(a, tabella))
            return a;
    throw ErroreDb(NumErr::ErroreMotore, u"Tabella dei lotti sconosciuta: "_s + tabella);
}
using interno::tabellaLotti;

namespace {

// The warehouses the lot moved through: both sides of movements whose causal names a warehouse
// there, the unload side of delivery notes and their load side on internal moves.
QStringList magazziniLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto)
{
    QStringList parti;
    QVariantList v;
    for (const QString &t : {u"MovMagRintraccia"_s, u"MovMagRintracciaApp"_s})
        for (const auto &[col, lato] : {std::pair{u"MagazzinoProv"_s, u"Prov"_s}, std::pair{u"MagazzinoDest"_s, u"Dest"_s}}) {
            parti << u"SELECT MovMagTes.%1 AS Magazzino FROM %4 CROSS JOIN %5 CROSS JOIN MagCausali"
                     " WHERE MovMagTes.NumReg = %2.NumReg AND MovMagTes.Anno = %2.Anno"
                     " AND MovMagTes.MagCausale = MagCausali.MagCausale AND MagCausali.%3 = 'M'"_s.arg(col, t, lato, perLotto(t),
                                                                                                   perChiave(u"MovMagTes"_s)) +
                         condizioniChiave(t);
            valoriChiave(v, lotto);
        }
    for (const QString &t : {u"DdtRintraccia"_s, u"DdtRintracciaApp"_s})
        for (const auto &[col, interno] : {std::pair{u"MagazzProv"_s, false}, std::pair{u"MagazzDest"_s, true}}) {
            parti << u"SELECT DdtTest.%1 AS Magazzino FROM %3 CROSS JOIN %4 WHERE DdtTest.NumRif = %2.NumReg"
                     " AND DdtTest.Anno = %2.Anno"_s.arg(col, t, perLotto(t), perChiave(u"DdtTest"_s)) +
                         condizioniChiave(t) + (interno ? u" AND %1.TipOpe = 'I'"_s.arg(t) : QString());
            valoriChiave(v, lotto);
        }
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, parti.join(u" UNION "_s), v);
    QStringList magazzini;
    while (q.next()) {
        // A Null warehouse is a place like any other: its balance is that of the blank code.
        const QString m = q.value(0).toString();
        bool gia = false;
        for (const QString &x : magazzini)
            gia = gia || uguale(x, m);
        if (!gia)
            magazzini << m;
    }
    return magazzini;
}

}  // namespace

QString TestoQta(double qta)
{
    return Funzioni::CreaMaschera(qta, stato().calcoli.giNumDecQtaAz, QString(), false, u"#,##0"_s, u"^"_s);
}

LuoghiLotto CalcMagLotto(const QString &tipOpe, const QString &tipoA, const QString &tipoB, const QString &codiceA,
                         const QString &codiceB, MenuClient *menu)
{
    LuoghiLotto l;
    const auto proprietario = [&](const QString &tipo, const QString &codice) {
        if (uguale(tipo, u"F"_s)) {
            Funzioni::DividiConto(codice, l.gruppo, l.mastro, l.conto);
        } else if (uguale(tipo, u"N"_s) && menu) {
            l.gruppo = menu->LeggiVar(u"Mag.GruppoProd"_s, QString()).toString();
            l.mastro = menu->LeggiVar(u"Mag.MastroProd"_s, QString()).toString();
            l.conto = menu->LeggiVar(u"Mag.ContoProd"_s, QString()).toString();
        }
    };
    if (uguale(tipOpe, u"S"_s)) {
        l.magaScar = uguale(tipoA, u"M"_s) ? codiceA : codiceB;
    } else if (uguale(tipOpe, u"C"_s)) {
        if (uguale(tipoB, u"M"_s)) {
            l.magaCar = codiceB;
            proprietario(tipoA, codiceA);
        } else {
            l.magaCar = codiceA;
            proprietario(tipoB, codiceB);
        }
    } else {
        l.magaScar = codiceA;
        l.magaCar = codiceB;
    }
    return l;
}

SaldoLotto CalcSaldoLotto(const Comune::DbDitta &ditta, const QString &magazzino, const ChiaveLotto &lotto,
                          const Esclusione &escl)
{
    QStringList parti;
    QVariantList v;
    for (const Fonte &f : fonti())
        parti << parteSaldo(f, magazzino, lotto, escl, v);
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, parti.join(u" UNION ALL "_s), v);
    SaldoLotto s;
    while (q.next())
        sommaSaldo(s, q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble());
    return s;
}

QString interno::chiaveConfronto(const ChiaveLotto &l)
{
    QStringList parti;
    for (const QString *p : {&l.articolo, &l.gruppo, &l.mastro, &l.conto, &l.lotto})
        parti << p->trimmed().toUpper();
    parti << QString::number(l.nrProg);
    return parti.join(QChar(0x1f));
}

std::map<QString, SaldoLotto> interno::SaldiArticolo(const Comune::DbDitta &ditta, const QString &magazzino,
                                                     const QString &articolo, const Esclusione &escl)
{
    // One reading for all the article's lots: the article's lot rows through their index, each
    // movement header reached from its rows. A query per lot would pay its planning a hundred
    // times, and on a small archive the planner scans every header for each lot.
    QStringList parti;
    QVariantList v;
    for (const Fonte &f : fonti())
        parti << parteSaldo(f, magazzino, ChiaveLotto{}, escl, v, &articolo);
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, parti.join(u" UNION ALL "_s), v);
    std::map<QString, SaldoLotto> saldi;
    while (q.next()) {
        const ChiaveLotto l{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString(), static_cast<int16_t>(q.value(6).toInt())};
        sommaSaldo(saldi[chiaveConfronto(l)], q.value(0).toInt(), q.value(7).toDouble(), q.value(8).toDouble());
    }
    return saldi;
}

VerificaCanc VerCancLotto(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                          const ChiaveLotto &lotto, const Esclusione &escl)
{
    const bool caricoOScarico = uguale(tipOpe, u"C"_s) || uguale(tipOpe, u"S"_s);
    QString luogo = uguale(tipOpe, u"C"_s) ? luoghi.magaCar : luoghi.magaScar;
    double saldo = CalcSaldoLotto(ditta, luogo, lotto, escl).saldo();
    if (!caricoOScarico && confrontaZero(saldo) >= 0) {
        // An internal move: the unload side passes, the load side decides.
        luogo = luoghi.magaCar;
        saldo = CalcSaldoLotto(ditta, luogo, lotto, escl).saldo();
    }
    VerificaCanc r;
    if (confrontaZero(saldo) >= 0)
        return r;
    const double qta = Funzioni::Arrotonda(saldo, u"A"_s, 1, -stato().calcoli.giNumDecQtaAz);
    const QString etichetta = caricoOScarico ? u"disponibile dopo la cancellazione"_s
                                             : u"disponibile dopo la cancellazione per magazzino "_s + luogo;
    r.esito = 1;
    r.lotto = lotto;
    r.messaggio = u"Quantità caricata insufficiente per gli scarichi richiesti\r\n"_s + u"Articolo: "_s + lotto.articolo +
                  u" - Lotto: "_s + lotto.lotto + u"\r\n"_s + u"Quantità "_s + etichetta + u": "_s +
                  TestoQta(qta);
    return r;
}

std::vector<ChiaveLotto> LottiRiga(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg,
                                   int32_t rigLiv)
{
    // A document's rows by its key (the tables of the balance's sources; any other as it is).
    const QString &t = tabellaLotti(tabella);
    const bool fonte = std::any_of(fonti().cbegin(), fonti().cend(), [&](const Fonte &f) { return f.tabella == t; });
    QString sql = u"SELECT DISTINCT Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto FROM %1"
                  " WHERE Anno = ? AND NumReg = ?"_s.arg(fonte ? perChiave(t) : t);
    QVariantList v{anno, numReg};
    if (rigLiv > 0) {
        sql += u" AND RigLiv = ?"_s;
        v << rigLiv;
    }
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, v);
    std::vector<ChiaveLotto> lotti;
    while (q.next())
        lotti.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), static_cast<int16_t>(q.value(5).toInt())});
    return lotti;
}

VerificaCanc VerCancLottiRiga(const Comune::DbDitta &ditta, const QString &tipOpe, const QString &tabella,
                              int16_t anno, int32_t numReg, const LuoghiLotto &luoghi, const QString &fonte,
                              int32_t rigLiv)
{
    const Esclusione escl{fonte, anno, numReg, rigLiv, QString()};
    for (const ChiaveLotto &l : LottiRiga(ditta, tabella, anno, numReg, rigLiv)) {
        VerificaCanc r = VerCancLotto(ditta, tipOpe, luoghi, l, escl);
        if (r.esito > 0)
            return r;
    }
    return {};
}

OrigineLotto LeggiOrigineLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto)
{
    // The movement headers are reached from the movements' own lot rows (their NumReg is the
    // movement's), never from another document's lot rows, whose numbers name something else.
    QVariantList v;
    valoriChiave(v, lotto);
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT DISTINCT MovMagTes.Anno, MovMagTes.NumReg, MovMagTes.DataReg, MovMagTes.PreDoc, MovMagTes.NumDoc,"
        " MovMagTes.DataDoc FROM "_s + perLotto(u"MovMagRintraccia"_s) + u" CROSS JOIN "_s + perChiave(u"MovMagTes"_s) +
            u" WHERE MovMagTes.Anno = MovMagRintraccia.Anno"
            " AND MovMagTes.NumReg = MovMagRintraccia.NumReg AND MovMagRintraccia.TipOpe = 'C'"_s +
            condizioniChiave(u"MovMagRintraccia"_s) + u" ORDER BY MovMagTes.DataReg, MovMagTes.Anno, MovMagTes.NumReg"_s,
        v);
    OrigineLotto o;
    while (q.next()) {
        if (o.movimenti++ > 0)
            continue;
        o.numReg = q.value(1).toInt();
        o.dataReg = Funzioni::ValData(q.value(2));
        o.preDoc = q.value(3).toString();
        o.numDoc = q.value(4).isNull() ? QString() : q.value(4).toString();
        o.dataDoc = Funzioni::ValData(q.value(5));
    }
    return o;
}

void AggChiusoLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto, const QString &chiuso)
{
    ditta.db.EseguiParametri(ditta.chiave,
                             u"UPDATE "_s + perChiave(u"Lotti"_s) +
                                 u" SET Chiuso = ? WHERE Articolo = ? AND GruppoCliFor = ? AND MastroCliFor = ?"
                                 " AND ContoCliFor = ? AND Lotto = ? AND NrProgLotto = ? AND Chiuso <> 'F'"_s,
                             {chiuso, lotto.articolo, lotto.gruppo, lotto.mastro, lotto.conto, lotto.lotto, lotto.nrProg});
}

QString VerChiusuraLotto(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                         const ChiaveLotto &lotto, const Esclusione &escl, double qta)
{
    const bool carica = uguale(tipOpe, u"C"_s) || uguale(tipOpe, u"I"_s);
    const bool scarica = uguale(tipOpe, u"S"_s) || uguale(tipOpe, u"I"_s);
    // The current row's quantity at a place: added where it loads, taken where it unloads.
    const auto conRiga = [&](const QString &luogo, double saldo, bool &caricoVisto, bool &scaricoVisto) {
        if (carica && uguale(luoghi.magaCar, luogo)) {
            saldo += qta;
            caricoVisto = true;
        }
        if (scarica && uguale(luoghi.magaScar, luogo)) {
            saldo -= qta;
            scaricoVisto = true;
        }
        return saldo;
    };
    const QStringList magazzini = magazziniLotto(ditta, lotto);
    bool esaurito = !magazzini.isEmpty();
    bool caricoVisto = false, scaricoVisto = false;
    for (const QString &m : magazzini)
        if (confrontaZero(conRiga(m, CalcSaldoLotto(ditta, m, lotto, escl).saldo(), caricoVisto, scaricoVisto)) > 0)
            esaurito = false;
    // The row's own places the lot has not moved through yet.
    if (carica && !caricoVisto && !Funzioni::Vuoto(luoghi.magaCar)) {
        if (confrontaZero(CalcSaldoLotto(ditta, luoghi.magaCar, lotto, escl).saldo() + qta) > 0)
            esaurito = false;
    }
    if (scarica && !scaricoVisto && !Funzioni::Vuoto(luoghi.magaScar)) {
        if (confrontaZero(CalcSaldoLotto(ditta, luoghi.magaScar, lotto, escl).saldo() - qta) > 0)
            esaurito = false;
    }
    const QString chiuso = esaurito ? u"C"_s : u"A"_s;
    AggChiusoLotto(ditta, lotto, chiuso);
    return chiuso;
}

void VerChiusuraLotti(const Comune::DbDitta &ditta, const QString &tipOpe, const LuoghiLotto &luoghi,
                      const std::vector<ChiaveLotto> &lotti, const Esclusione &escl)
{
    for (const ChiaveLotto &l : lotti)
        VerChiusuraLotto(ditta, tipOpe, luoghi, l, escl, 0.0);
}

void VerChiusuraLottiRiga(const Comune::DbDitta &ditta, const QString &tipOpe, const QString &tabella, int16_t anno,
                          int32_t numReg, const LuoghiLotto &luoghi, const QString &fonte, int32_t rigLiv)
{
    VerChiusuraLotti(ditta, tipOpe, luoghi, LottiRiga(ditta, tabella, anno, numReg, rigLiv),
                     Esclusione{fonte, anno, numReg, rigLiv, QString()});
}

}  // namespace UtilLotto
