// The lots of one line as the clerk chooses them: the lots an edit changed, the selection list
// and its automatic allocation, the chosen lots written as the line's lot rows and read back,
// the quantity checks of a lot row, the lot master and the next free lot code.
#include "documents/UtilLotto.h"
#include "documents/UtilLottoInterno.h"

#include "common/Blocchi.h"
#include "common/UtilitaDb.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace UtilLotto {

using interno::confrontaZero;
using interno::tabellaLotti;
using interno::uguale;

namespace {

// Start of the IdProgramma under which a selection list is kept in AppoggioTemp. IdListaSel adds
// what tells one list from another.
const QString kPrefissoLista = u"LottiListaSel"_s;
// Written in Valoredata for a lot without a valid expiry date, so that sorting by expiry puts such
// lots after the dated ones. A null there would sort differently from one database engine to
// another.
const QDate kSenzaScadenza(9999, 12, 31);

// Tells whether two keys mean the same lot: the five codes compare trimmed and without regard to
// case, the progressive number exactly.
bool stessoLotto(const ChiaveLotto &a, const ChiaveLotto &b)
{
    return uguale(a.articolo, b.articolo) && uguale(a.gruppo, b.gruppo) && uguale(a.mastro, b.mastro) &&
           uguale(a.conto, b.conto) && uguale(a.lotto, b.lotto) && a.nrProg == b.nrProg;
}

// The key as one text, the same for every spelling of its codes: the order of the locks.
QString testoChiave(const ChiaveLotto &l)
{
    // The separator keeps neighbouring codes apart: without it "a1" + "2" and "a" + "12" would
    // give the same text. Article " Art1", account 2, 10, 55, lot "L7 " and number 0 become
    // "art1|2|10|55|l7|0".
    return QStringList{l.articolo.trimmed(), l.gruppo.trimmed(), l.mastro.trimmed(), l.conto.trimmed(),
                       l.lotto.trimmed(), QString::number(l.nrProg)}
        .join(u'|')
        .toLower();
}

// The account in one column of the list, for instance "2-10-55". LeggiListaSel splits it again,
// and RileggiSelLotti looks rows up by this same text, so both depend on its form.
QString contoLotto(const ChiaveLotto &l) { return l.gruppo + u'-' + l.mastro + u'-' + l.conto; }

// Reads six columns in a row starting from `da`. The query must select them in the order article,
// group, mastro, account, lot, progressive number, because they are taken by position and a
// swapped pair would go unnoticed.
ChiaveLotto chiaveDa(const QSqlQuery &q, int da)
{
    return {q.value(da).toString(),     q.value(da + 1).toString(), q.value(da + 2).toString(),
            q.value(da + 3).toString(), q.value(da + 4).toString(), static_cast<int16_t>(q.value(da + 5).toInt())};
}

// Adds the lot unless the vector already holds it under some spelling; the spelling that came
// first stays.
void aggiungiUnico(std::vector<ChiaveLotto> &lotti, const ChiaveLotto &l)
{
    for (const ChiaveLotto &x : lotti)
        if (stessoLotto(x, l))
            return;
    lotti.push_back(l);
}

// The lots of a document in one table with their total quantity.
std::vector<std::pair<ChiaveLotto, double>> sommaLotti(const Comune::DbDitta &ditta, const QString &tabella,
                                                       int16_t anno, int32_t numReg)
{
    // The rows are added up here and not by a GROUP BY, because lots are matched with stessoLotto:
    // rows of "ab1" and "AB1 " make one total, kept under the key met first.
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Qta FROM %1"
        " WHERE Anno = ? AND NumReg = ?"_s.arg(Piani::PerChiave(ditta.db.Motore(ditta.chiave), tabellaLotti(tabella))),
        {anno, numReg});
    std::vector<std::pair<ChiaveLotto, double>> somme;
    while (q.next()) {
        const ChiaveLotto l = chiaveDa(q, 0);
        const double qta = q.value(6).toDouble();
        auto it = std::find_if(somme.begin(), somme.end(), [&](const auto &e) { return stessoLotto(e.first, l); });
        if (it == somme.end())
            somme.emplace_back(l, qta);
        else
            it->second += qta;
    }
    return somme;
}

// Order "Q" puts the smallest available quantity first, then the nearest expiry. Anything else, an
// empty text included, goes by expiry, then production date, then quantity. The caller's text only
// picks between two fixed clauses and does not enter the SQL itself.
const char *ordineSql(const QString &ordine)
{
    // Lots without a production date go before dated ones of the same expiry; the row number
    // last, so that equal rows come always in the same order.
    return uguale(ordine, u"Q"_s)
               ? " ORDER BY AppoDouble0, Valoredata, AppoData0 IS NOT NULL, AppoData0, IdCampo"
               : " ORDER BY Valoredata, AppoData0 IS NOT NULL, AppoData0, AppoDouble0, IdCampo";
}

// An invalid date is bound as a null that still has the date type, so the column receives NULL.
QVariant dataOppureNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Maps a list row onto the general columns of AppoggioTemp: Valorestringa is the lot code,
// Valorenumero the chosen quantity, Valoredata the expiry, AppoDouble0 the available quantity,
// AppoInte0 the progressive number. LeggiListaSel reads the same mapping back, so the two must
// change together.
void inserisciRigaLista(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &idCampo, const RigaSel &r)
{
    ditta.db.EseguiParametri(
        ditta.chiave,
        u"INSERT INTO AppoggioTemp (Utente, IdProgramma, IdCampo, Valorestringa, Valorenumero, Valoredata, AppoStringa0,"
        " AppoStringa1, AppoStringa2, AppoStringa3, AppoStringa4, AppoInte0, AppoDouble0, AppoData0)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {lista.utente, lista.id, idCampo, r.lotto.lotto, r.scelta, r.scadenza.isValid() ? r.scadenza : kSenzaScadenza,
         r.lotto.articolo, contoLotto(r.lotto), r.ragForn, r.descrizione, r.chiusoAMano ? u"*"_s : QString(),
         r.lotto.nrProg, r.disponibile, dataOppureNull(r.produzione)});
}

}  // namespace

// ---- lots changed by an edit ----

bool RigaSenzaLotti(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg, int32_t rigLiv)
{
    // One row is enough to answer, so the query stops at the first and reads no quantity.
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave, u"SELECT 1 FROM %1 WHERE Anno = ? AND NumReg = ? AND RigLiv = ? LIMIT 1"_s.arg(tabellaLotti(tabella)),
        {anno, numReg, rigLiv});
    return !q.next();
}

// Compares the document's total per lot in the archive table with that in the working table, so a
// lot merely split over other rows does not count as changed. With A 5 and B 3 in the archive, and
// A 2 + 3 and C 1 in the working table, the result is B and C.
std::vector<ChiaveLotto> LottiVariati(const Comune::DbDitta &ditta, int16_t anno, int32_t numReg,
                                      const QString &tabArchivio, const QString &tabLavoro)
{
    auto archivio = sommaLotti(ditta, tabArchivio, anno, numReg);
    auto lavoro = sommaLotti(ditta, tabLavoro, anno, numReg);
    std::vector<ChiaveLotto> variati;
    for (const auto &[l, qta] : archivio) {
        auto it = std::find_if(lavoro.begin(), lavoro.end(), [&](const auto &e) { return stessoLotto(e.first, l); });
        if (it == lavoro.end()) {
            variati.push_back(l);
            continue;
        }
        // Compared at eight decimals, because totals added up in floating point may differ in the
        // last digits though the quantities are the same.
        if (Comune::ConfrValArrot(qta, it->second, -8) != 0)
            variati.push_back(l);
        // A matched lot leaves the working list, so what remains after the loop are the lots that
        // the edit added.
        lavoro.erase(it);
    }
    for (const auto &e : lavoro)
        variati.push_back(e.first);
    return variati;
}

void VerChiusuraLottiVar(const Comune::DbDitta &ditta, int16_t anno, int32_t numReg, const QString &tabArchivio,
                         const QString &tabLavoro, const QString &tipOpe, const LuoghiLotto &luoghi,
                         const QString &archivioProprio)
{
    // The changed lots have to be known before they can be locked, and the closure check has to
    // run under those locks. They last until the transaction ends, so the three steps share one.
    Transazione t(ditta.db, ditta.chiave);
    const std::vector<ChiaveLotto> lotti = LottiVariati(ditta, anno, numReg, tabArchivio, tabLavoro);
    BloccaLotti(ditta, lotti);
    VerChiusuraLotti(ditta, tipOpe, luoghi, lotti, Esclusione{QString(), anno, numReg, -1, archivioProprio});
    t.conferma();
}

// Makes clerks who work on the same lots wait for each other; on engines other than PostgreSQL it
// does nothing. It must be called inside an open transaction, since the locks end with it. Two
// different keys may hash to the same number, and then they merely wait for each other too.
void BloccaLotti(const Comune::DbDitta &ditta, std::vector<ChiaveLotto> lotti)
{
    if (ditta.db.Motore(ditta.chiave) != Motore::PostgreSQL)
        return;
    std::vector<QString> chiavi;
    for (const ChiaveLotto &l : lotti)
        chiavi.push_back(testoChiave(l));
    // Locks are taken in one common order. If one clerk locked A then B and another B then A, each
    // could hold what the other waits for.
    std::sort(chiavi.begin(), chiavi.end());
    // std::unique drops only neighbouring duplicates, so it relies on the sort just done.
    chiavi.erase(std::unique(chiavi.begin(), chiavi.end()), chiavi.end());
    // An advisory lock of the transaction serves lots with and without a master row alike.
    for (const QString &c : chiavi)
        ditta.db.EseguiParametri(ditta.chiave, u"SELECT pg_advisory_xact_lock(hashtext(?))"_s, {c});
}

// ---- the selection list ----

ListaSel IdListaSel(const Comune::DbDitta &ditta, const QString &fonte)
{
    ListaSel l;
    // Without a menu both user and terminal are empty, and the list is told apart by source and
    // process number alone.
    l.utente = ditta.menu ? ditta.menu->NomeUtente() : QString();
    const QString terminale = ditta.menu ? ditta.menu->NomeTerminale() : QString();
    // Source " Bolle " on terminal PC1 in process 4120 gives "LottiListaSelbolle@PC1#4120". The
    // process number separates two copies of the program running on one terminal, which would
    // otherwise overwrite each other's list.
    l.id = kPrefissoLista + fonte.trimmed().toLower() + u'@' + terminale + u'#' +
           QString::number(QCoreApplication::applicationPid());
    return l;
}

// Builds the list anew with the article's open lots that have a positive balance in `magaScar`,
// and returns how many rows it wrote. Zero means that there is nothing to choose from.
int PrepListaSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &magaScar,
                      const QString &articolo, bool visScad, const QDate &dataRif, const Esclusione &riga)
{
    Transazione t(ditta.db, ditta.chiave);
    // The former list of this user and program goes first; its rows and choices would otherwise
    // mix with the new ones, whose numbers start again from 1.
    ditta.db.EseguiParametri(ditta.chiave, u"DELETE FROM AppoggioTemp WHERE Utente = ? AND IdProgramma = ?"_s,
                             {lista.utente, lista.id});
    // The supplier's account must exist: a lot whose account is not in Pianoconti is not listed
    // here. RileggiSelLotti uses outer joins instead, so a lot already on the line is read back
    // even then.
    QString sql = u"SELECT Lotti.Articolo, Lotti.GruppoCliFor, Lotti.MastroCliFor, Lotti.ContoCliFor, Lotti.Lotto,"
                  " Lotti.NrProgLotto, Lotti.DataScadenza, Lotti.DataProduzione, Lotti.Descrizione,"
                  " Pianoconti.Descrizione AS RagSocForn FROM "_s +
                  // The article's lots, each with its supplier by the account's key.
                  Piani::PerIndice(ditta.db.Motore(ditta.chiave), u"Lotti"_s, u"Lotti_Articolo"_s) + u" CROSS JOIN "_s +
                  Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Pianoconti"_s) +
                  u" WHERE Pianoconti.Gruppo = Lotti.GruppoCliFor AND Pianoconti.Mastro = Lotti.MastroCliFor"
                  " AND Pianoconti.Conto = Lotti.ContoCliFor AND Lotti.Articolo = ? AND Lotti.Chiuso = 'A'"_s;
    QVariantList v{articolo};
    // Unless expired lots are wanted, a lot must expire on `dataRif` or later. One that expires on
    // that very day stays, and so does one without an expiry date.
    if (!visScad) {
        sql += u" AND (Lotti.DataScadenza IS NULL OR Lotti.DataScadenza >= ?)"_s;
        v << dataRif;
    }
    sql += u" ORDER BY Lotti.Lotto, Lotti.NrProgLotto, Lotti.GruppoCliFor, Lotti.MastroCliFor, Lotti.ContoCliFor"_s;
    std::vector<RigaSel> righe;
    {
        // The rows are read out in full and the query is closed with this block, before the
        // balances are read and the list is written.
        QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, v);
        while (q.next()) {
            RigaSel r;
            r.lotto = chiaveDa(q, 0);
            r.scadenza = Funzioni::ValData(q.value(6));
            r.produzione = Funzioni::ValData(q.value(7));
            r.descrizione = q.value(8).toString();
            r.ragForn = q.value(9).toString();
            righe.push_back(r);
        }
    }
    // One read gives the balances of the whole article, instead of one query per lot. `riga` goes
    // along as the exclusion, so that the line being edited does not weigh on its own
    // availability.
    const std::map<QString, SaldoLotto> saldi = interno::SaldiArticolo(ditta, magaScar, articolo, riga);
    int n = 0;
    for (RigaSel &r : righe) {
        const auto s = saldi.find(interno::chiaveConfronto(r.lotto));
        // A lot without movements is missing from the map and counts as zero, which the next test
        // then drops.
        r.disponibile = s == saldi.end() ? 0.0 : s->second.saldo();
        if (confrontaZero(r.disponibile) <= 0)
            continue;
        // The number grows only for rows that are written, so the ids run from 1 to n without gaps
        // and n is also the count returned.
        inserisciRigaLista(ditta, lista, QString::number(++n), r);
    }
    t.conferma();
    return n;
}

// Reads back what inserisciRigaLista wrote, in the order asked for. RipartQtaLotti hands out the
// quantity in this same order, so the sort decides which lots are used first.
std::vector<RigaSel> LeggiListaSel(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &ordine)
{
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT IdCampo, AppoStringa0, AppoStringa1, Valorestringa, AppoInte0, Valorenumero, AppoDouble0, Valoredata,"
        " AppoData0, AppoStringa2, AppoStringa3, AppoStringa4 FROM AppoggioTemp WHERE Utente = ? AND IdProgramma = ?"_s +
            QString::fromLatin1(ordineSql(ordine)),
        {lista.utente, lista.id});
    std::vector<RigaSel> righe;
    while (q.next()) {
        RigaSel r;
        r.idCampo = q.value(0).toString();
        r.lotto.articolo = q.value(1).toString();
        Funzioni::DividiConto(q.value(2).toString(), r.lotto.gruppo, r.lotto.mastro, r.lotto.conto);
        r.lotto.lotto = q.value(3).toString();
        r.lotto.nrProg = static_cast<int16_t>(q.value(4).toInt());
        r.scelta = q.value(5).toDouble();
        r.disponibile = q.value(6).toDouble();
        r.scadenza = Funzioni::ValData(q.value(7));
        r.produzione = Funzioni::ValData(q.value(8));
        r.ragForn = q.value(9).toString();
        r.descrizione = q.value(10).toString();
        r.chiusoAMano = q.value(11).toString().trimmed() == u"*"_s;
        righe.push_back(r);
    }
    return righe;
}

void ScriviSceltaSel(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &idCampo, double qta)
{
    QString sql = u"UPDATE AppoggioTemp SET Valorenumero = ? WHERE Utente = ? AND IdProgramma = ?"_s;
    QVariantList v{qta, lista.utente, lista.id};
    // An empty `idCampo` writes the quantity on the whole list, so a zero clears the choices in
    // one statement. The quantity is not compared with what is available; SalvaSelLotti does that
    // for unloads.
    if (!idCampo.isEmpty()) {
        sql += u" AND IdCampo = ?"_s;
        v << idCampo;
    }
    ditta.db.EseguiParametri(ditta.chiave, sql, v);
}

// Hands out `qta` over the lots in list order, taking each in full until the rest fits in one.
// With 10 to place and 4, 3 and 8 available, the choices are 4, 3 and 3. Rows after the one that
// uses up the quantity keep the choice they had. If the lots together hold less than `qta`, all
// are taken in full and the remainder is not reported.
void RipartQtaLotti(const Comune::DbDitta &ditta, const ListaSel &lista, double qta, const QString &ordine)
{
    Transazione t(ditta.db, ditta.chiave);
    double resto = qta;
    for (const RigaSel &r : LeggiListaSel(ditta, lista, ordine)) {
        if (confrontaZero(resto) <= 0)
            break;
        double presa;
        // When rest and available quantity are equal at eight decimals the other branch runs and
        // sets the rest to exactly 0, so no rounding residue is carried to the next lot.
        if (Comune::ConfrValArrot(resto, r.disponibile, -8) > 0) {
            presa = r.disponibile;
            resto -= r.disponibile;
        } else {
            presa = resto;
            resto = 0;
        }
        ScriviSceltaSel(ditta, lista, r.idCampo, presa);
    }
    t.conferma();
}

// Puts the lots already saved on a line back on the list as choices. Lots present on the list get
// their quantity, the others are added, so that the clerk sees the whole line even where a lot has
// since been closed or used up.
void RileggiSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &tabella, int16_t anno,
                     int32_t numReg, int32_t rigLiv)
{
    const QString t = tabellaLotti(tabella);
    Transazione tr(ditta.db, ditta.chiave);
    std::vector<RigaSel> righe;
    {
        // The outer joins keep a lot row even if its master or its supplier's account is missing;
        // dates and descriptions are then empty. %1 is the plain table name that qualifies the
        // columns, while %2 to %4 are the tables as PerChiave writes them for the engine.
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave,
            u"SELECT %1.Articolo, %1.GruppoCliFor, %1.MastroCliFor, %1.ContoCliFor, %1.Lotto, %1.NrProgLotto, %1.Qta,"
            " Lotti.DataScadenza, Lotti.DataProduzione, Lotti.Descrizione, Lotti.Chiuso, Pianoconti.Descrizione"
            " FROM %2 LEFT JOIN %3 ON Lotti.GruppoCliFor = %1.GruppoCliFor AND Lotti.MastroCliFor = %1.MastroCliFor"
            " AND Lotti.ContoCliFor = %1.ContoCliFor AND Lotti.Articolo = %1.Articolo AND Lotti.Lotto = %1.Lotto"
            " AND Lotti.NrProgLotto = %1.NrProgLotto LEFT JOIN %4 ON Pianoconti.Gruppo = %1.GruppoCliFor"
            " AND Pianoconti.Mastro = %1.MastroCliFor AND Pianoconti.Conto = %1.ContoCliFor"
            " WHERE %1.Anno = ? AND %1.NumReg = ? AND %1.RigLiv = ? ORDER BY %1.Lotto, %1.NrProgLotto"_s.arg(
                t, Piani::PerChiave(ditta.db.Motore(ditta.chiave), t), Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Lotti"_s),
                Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Pianoconti"_s)),
            {anno, numReg, rigLiv});
        while (q.next()) {
            RigaSel r;
            r.lotto = chiaveDa(q, 0);
            // The available quantity set here matters only if the lot must be added to the list.
            // For a lot already listed the update changes the choice alone and leaves the balance
            // computed by PrepListaSelLotti.
            r.scelta = r.disponibile = q.value(6).toDouble();
            r.scadenza = Funzioni::ValData(q.value(7));
            r.produzione = Funzioni::ValData(q.value(8));
            r.descrizione = q.value(9).toString();
            r.chiusoAMano = uguale(q.value(10).toString(), u"F"_s);
            r.ragForn = q.value(11).toString();
            righe.push_back(r);
        }
    }
    // Added rows are numbered downwards from 9999, away from the numbers that PrepListaSelLotti
    // gives upwards from 1.
    int aggiunte = 9999;
    for (const RigaSel &r : righe) {
        QSqlQuery u = ditta.db.EseguiParametri(
            ditta.chiave,
            u"UPDATE AppoggioTemp SET Valorenumero = ? WHERE Utente = ? AND IdProgramma = ? AND Valorestringa = ?"
            " AND AppoInte0 = ? AND AppoStringa0 = ? AND AppoStringa1 = ?"_s,
            {r.scelta, lista.utente, lista.id, r.lotto.lotto, r.lotto.nrProg, r.lotto.articolo, contoLotto(r.lotto)});
        // No row updated means that the lot is not on the list, for instance because it is closed,
        // expired or without balance.
        if (u.numRowsAffected() <= 0)
            inserisciRigaLista(ditta, lista, QString::number(aggiunte--), r);
    }
    tr.conferma();
}

// Replaces the line's lot rows with the choices on the list, all in one transaction: old rows out,
// new rows in, availability checked, closure of the lots checked. The result tells whether nothing
// was chosen or the lots do not suffice, with a message for the latter.
EsitoSalvaSel SalvaSelLotti(const Comune::DbDitta &ditta, const ListaSel &lista, const QString &articolo,
                            const QString &tabella, const QString &fonte, int16_t anno, int32_t numReg,
                            int32_t rigLiv, const QString &tipOpe, const LuoghiLotto &luoghi, bool consentiScoperto,
                            const QString &chiaveBlocco)
{
    const QString t = tabellaLotti(tabella);
    // Only the line's article: a list left by another line of this program never lands here.
    std::vector<RigaSel> scelte;
    for (RigaSel &r : LeggiListaSel(ditta, lista, QString()))
        if (confrontaZero(r.scelta) > 0 && uguale(r.lotto.articolo, articolo))
            scelte.push_back(std::move(r));
    EsitoSalvaSel esito;
    // This returns before anything is deleted, so an empty choice leaves the line's former lot
    // rows as they are.
    if (scelte.empty()) {
        esito.esito = EsitoSalvaSel::NienteScelto;
        return esito;
    }
    // Rows of this table are saved without the closure check at the end; locks and availability
    // apply to them as to the others.
    const bool produzione = uguale(t, u"MovProdRintraccia"_s);
    Transazione tr(ditta.db, ditta.chiave);
    Comune::blocchi().VerificaSeChiave(chiaveBlocco);
    // Must be read before the delete below, which removes the only trace of the lots that the line
    // gives back. With A and B on the line and B and C chosen, A, B and C are locked and checked.
    const std::vector<ChiaveLotto> vecchi = LottiRiga(ditta, t, anno, numReg, rigLiv);
    std::vector<ChiaveLotto> toccati = vecchi;
    for (const RigaSel &r : scelte)
        aggiungiUnico(toccati, r.lotto);
    // The locks come before any balance is read; otherwise another clerk could take the same
    // quantity between the check and the commit.
    BloccaLotti(ditta, toccati);
    ditta.db.EseguiParametri(ditta.chiave,
                             u"DELETE FROM %1 WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s.arg(
                                 Piani::PerChiave(ditta.db.Motore(ditta.chiave), t)),
                             {anno, numReg, rigLiv});
    const Esclusione riga{fonte, anno, numReg, rigLiv, QString()};
    // Everything but a load "C" counts as taking from the warehouse and is checked against the
    // balance.
    const bool scarica = !uguale(tipOpe, u"C"_s);
    const int decimali = stato().calcoli.giNumDecQtaAz;
    QStringList scoperti;
    for (const RigaSel &r : scelte) {
        // The balance once the line's old rows are gone, read under the lock: what other clerks
        // have committed meanwhile counts.
        if (scarica) {
            const double disponibile = CalcSaldoLotto(ditta, luoghi.magaScar, r.lotto, riga).saldo();
            // The loop goes on after a shortage, so that the message names all the lots that fall
            // short and not just the first. A negative balance is shown there as 0.
            if (Comune::ConfrValArrot(r.scelta, disponibile, -8) > 0)
                scoperti << u"Lotto %1: scelti %2, disponibili %3"_s.arg(
                    r.lotto.lotto, TestoQta(r.scelta),
                    TestoQta(std::max(0.0, Funzioni::Arrotonda(disponibile, u"A"_s, 1, -decimali))));
        }
        ditta.db.EseguiParametri(ditta.chiave,
                                 u"INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
                                 " Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(t),
                                 {anno, numReg, rigLiv, r.lotto.articolo, r.lotto.gruppo, r.lotto.mastro, r.lotto.conto,
                                  r.lotto.lotto, r.lotto.nrProg, r.scelta, tipOpe});
    }
    // The rollback also restores the old rows deleted above, so the line stays as it was. With
    // `consentiScoperto` the rows are saved despite the shortage and the result does not mention
    // it.
    if (!scoperti.isEmpty() && !consentiScoperto) {
        tr.annulla();
        esito.esito = EsitoSalvaSel::Scoperto;
        esito.messaggio = u"Quantità non disponibile per i lotti scelti:\r\n"_s + scoperti.join(u"\r\n"_s);
        return esito;
    }
    // Every lot the line gave back or takes: its rows are in place, so nothing is left out.
    if (!produzione)
        VerChiusuraLotti(ditta, tipOpe, luoghi, toccati, Esclusione{});
    tr.conferma();
    return esito;
}

// ---- quantity checks ----

double QtaLottiRiga(const Comune::DbDitta &ditta, const QString &tabella, int16_t anno, int32_t numReg, int32_t rigLiv)
{
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT SUM(Qta) FROM %1 WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s.arg(
            Piani::PerChiave(ditta.db.Motore(ditta.chiave), tabellaLotti(tabella))),
        {anno, numReg, rigLiv});
    // A SUM over no rows still returns one row, holding NULL, which reads as 0.
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// Checks whether a lot's loads still cover its unloads once the line has quantity `qta`, with
// `escl` keeping the line's stored quantity out of the totals. Unload: 10 loaded, 4 unloaded
// elsewhere and 8 asked give 12 against 10, so it is short and the right quantity is 6. Load: 10
// loaded elsewhere, 15 unloaded and 3 entered give 13 against 15, and the right quantity is 5.
ControlloQta ContrLottoQta(const Comune::DbDitta &ditta, const QString &lato, const LuoghiLotto &luoghi,
                           const ChiaveLotto &lotto, const Esclusione &escl, double qta)
{
    const bool carico = uguale(lato, u"C"_s);
    const SaldoLotto s = CalcSaldoLotto(ditta, carico ? luoghi.magaCar : luoghi.magaScar, lotto, escl);
    const double l = s.totCarico(), u = s.totScarico();
    ControlloQta c;
    const int decimali = stato().calcoli.giNumDecQtaAz;
    // A load must cover the unloads: what is missing is the unloads less the other loads.
    c.corto = carico ? Comune::ConfrValArrot(qta + l, u, -8) < 0 : Comune::ConfrValArrot(l, qta + u, -8) < 0;
    // When the quantities suffice, the right quantity and the message are not filled in.
    if (!c.corto)
        return c;
    c.qtaGiusta = Funzioni::Arrotonda(carico ? std::max(u - l, 0.0) : l - u, u"A"_s, 1, -decimali);
    c.messaggio = u"Quantità caricata insufficiente per gli scarichi richiesti\r\nQuantità "_s +
                  (carico ? u"da caricare"_s : u"disponibile"_s) + u": "_s + TestoQta(c.qtaGiusta);
    return c;
}

// Says which sides of a row ContrLottoQta has to check, as the letters it takes in `lato`: "S" for
// the unload and "C" for the load. An empty list means no check.
QStringList LatiDaControllare(int qtaVer, const QString &tipOpe, bool rigaNuova)
{
    const bool s = uguale(tipOpe, u"S"_s), c = uguale(tipOpe, u"C"_s), i = uguale(tipOpe, u"I"_s);
    // A new load adds to what the lot holds, so there is nothing to check; changing an existing
    // load can leave earlier unloads uncovered.
    if (rigaNuova && c)
        return {};
    // Level 1 checks every kind of row, 2 those that unload, 3 those that load, and other values
    // none. Kind "I" does both, so at level 2 or 3 it is active and has both sides checked, not
    // just the one that the level is about.
    const bool attivo = qtaVer == 1 || (qtaVer == 2 && (s || i)) || (qtaVer == 3 && (c || i));
    if (!attivo)
        return {};
    QStringList lati;
    if (s || i)
        lati << u"S"_s;
    if (c || i)
        lati << u"C"_s;
    return lati;
}

// ---- lot masters and codes ----

bool EsisteLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto)
{
    // Closed lots count as existing too, since Chiuso is not looked at.
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT 1 FROM "_s + Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Lotti"_s) +
            u" WHERE Articolo = ? AND GruppoCliFor = ? AND MastroCliFor = ? AND ContoCliFor = ?"
            " AND Lotto = ? AND NrProgLotto = ?"_s,
        {lotto.articolo, lotto.gruppo, lotto.mastro, lotto.conto, lotto.lotto, lotto.nrProg});
    return q.next();
}

bool SalvaLotto(const Comune::DbDitta &ditta, const ChiaveLotto &lotto, const DatiLotto &dati)
{
    // Asked before the write, because afterwards the lot exists in either case. For a lot already
    // there the statement below leaves the production date and Chiuso alone: saving does not
    // reopen a closed lot. ON CONFLICT needs a unique index on exactly these six key columns.
    const bool nuovo = !EsisteLotto(ditta, lotto);
    // One statement whatever another clerk did meanwhile: a lot inserted by him is updated here.
    ditta.db.EseguiParametri(
        ditta.chiave,
        u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
        " DataScadenza, Categoria, Trattamento, Confezione, Specie, DataProduzione, Chiuso)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')"
        " ON CONFLICT (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto) DO UPDATE SET"
        " Descrizione = excluded.Descrizione, DataScadenza = excluded.DataScadenza, Categoria = excluded.Categoria,"
        " Trattamento = excluded.Trattamento, Confezione = excluded.Confezione, Specie = excluded.Specie"_s,
        {lotto.articolo, lotto.gruppo, lotto.mastro, lotto.conto, lotto.lotto, lotto.nrProg, dati.descrizione,
         dataOppureNull(dati.scadenza), dati.categoria, dati.trattamento, dati.confezione, dati.specie,
         dataOppureNull(dati.produzione)});
    return nuovo;
}

std::vector<LottoFornitore> LottiFornitore(const Comune::DbDitta &ditta, const QString &gruppo, const QString &mastro,
                                           const QString &conto)
{
    // Lists the supplier's open lots over all articles, expired ones included, as the expiry is
    // returned but not filtered on.
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        u"SELECT Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, DataScadenza, Descrizione"
        " FROM "_s + Piani::PerIndice(ditta.db.Motore(ditta.chiave), u"Lotti"_s, u"Lotti_Fornitore"_s) +
            u" WHERE GruppoCliFor = ? AND MastroCliFor = ? AND ContoCliFor = ? AND Chiuso = 'A'"
            " ORDER BY Articolo, Lotto, NrProgLotto"_s,
        {gruppo, mastro, conto});
    std::vector<LottoFornitore> lotti;
    while (q.next())
        lotti.push_back({chiaveDa(q, 0), Funzioni::ValData(q.value(6)), q.value(7).toString()});
    return lotti;
}

// Makes the lot available under another article with the same supplier, lot code and progressive
// number. It returns false when there is no source lot to copy.
bool DuplicaLotto(const Comune::DbDitta &ditta, const ChiaveLotto &origine, const QString &articolo)
{
    Transazione t(ditta.db, ditta.chiave);
    const QVariantList copia{articolo, origine.gruppo, origine.mastro, origine.conto, origine.lotto, origine.nrProg};
    const QString chiave = u" WHERE Articolo = ? AND GruppoCliFor = ? AND MastroCliFor = ? AND ContoCliFor = ?"
                           " AND Lotto = ? AND NrProgLotto = ?"_s;
    // Every read of a lot by its key, whatever few lots the statistics claim.
    const QString lotti = Piani::PerChiave(ditta.db.Motore(ditta.chiave), u"Lotti"_s);
    // A lot that already exists under the new article is only reopened: its description, dates and
    // other data stay its own and are not overwritten from the source.
    if (EsisteLotto(ditta, {articolo, origine.gruppo, origine.mastro, origine.conto, origine.lotto, origine.nrProg})) {
        ditta.db.EseguiParametri(ditta.chiave, u"UPDATE "_s + lotti + u" SET Chiuso = 'A'"_s + chiave, copia);
        t.conferma();
        return true;
    }
    // The order follows the placeholders: the new article fills the first, in the SELECT list, and
    // the six values of the source key fill the WHERE. The copy starts open even if the source is
    // closed.
    QVariantList v{articolo};
    v << origine.articolo << origine.gruppo << origine.mastro << origine.conto << origine.lotto << origine.nrProg;
    QSqlQuery i = ditta.db.EseguiParametri(
        ditta.chiave,
        u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
        " DataScadenza, Categoria, Trattamento, Confezione, Specie, DataProduzione, Chiuso)"
        " SELECT ?, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione, DataScadenza, Categoria,"
        " Trattamento, Confezione, Specie, DataProduzione, 'A' FROM "_s +
            lotti + chiave,
        v);
    // Nothing inserted means that the source lot does not exist; the transaction is left without a
    // commit.
    if (i.numRowsAffected() <= 0)
        return false;
    t.conferma();
    return true;
}

// Proposes the code after the highest number used with this prefix among the supplier's lots,
// closed ones included. It reserves nothing: the code counts as taken only once a lot with it is
// saved.
QString ProssimoCodiceLotto(const Comune::DbDitta &ditta, const RegolaCodice &regola, const QString &prefisso,
                            const QString &articolo, const QString &gruppo, const QString &mastro,
                            const QString &conto)
{
    // A negative length means that the rule gives no automatic code, and the caller gets an empty
    // text.
    if (regola.lunghezza < 0)
        return {};
    const QString p = Funzioni::Vuoto(prefisso) ? regola.base.trimmed() : prefisso.trimmed();
    QString sql = u"SELECT Lotto FROM "_s + Piani::PerIndice(ditta.db.Motore(ditta.chiave), u"Lotti"_s, u"Lotti_Codice"_s) +
                  u" WHERE GruppoCliFor = ? AND MastroCliFor = ? AND ContoCliFor = ?"
                  " AND Lotto LIKE ? ESCAPE '\\'"_s;
    // The prefix is escaped so that a % or _ in it stands for itself and does not match other
    // codes.
    QVariantList v{gruppo, mastro, conto, Funzioni::EscapeLike(p) + u'%'};
    // With `perArticolo` each article has its own numbering; otherwise one series runs over all
    // the supplier's articles.
    if (regola.perArticolo) {
        sql += u" AND Articolo = ?"_s;
        v << articolo;
    }
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, v);
    // The numbers after the prefix compare as numbers: L10 comes after L9.
    qint64 massimo = 0;
    QStringList esistenti;
    while (q.next()) {
        const QString codice = q.value(0).toString().trimmed();
        // Noted before the filters below, so that a code which does not count for the highest
        // number is still not proposed again.
        esistenti << codice.toLower();
        const QString resto = codice.mid(p.size());
        // With a fixed length only endings of exactly that size count. For prefix L and length 3,
        // L007 counts while L12 does not, so the next code is L008.
        if (resto.isEmpty() || (regola.lunghezza > 0 && resto.size() != regola.lunghezza))
            continue;
        bool numero = std::all_of(resto.begin(), resto.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
        // Up to 18 digits always fit in a qint64, with room for the increment; longer endings are
        // passed over.
        if (!numero || resto.size() > 18)
            continue;
        massimo = std::max(massimo, resto.toLongLong());
    }
    // The number after the highest can still be taken when the length is fixed, because padding
    // widens a number but does not cut it. With length 2 and codes L99 and L100, the highest is
    // 99, as L100 is too long to count; 100 gives L100, which exists, and the loop moves on to
    // L101.
    for (qint64 n = massimo + 1;; ++n) {
        const QString numero = regola.lunghezza > 0 ? u"%1"_s.arg(n, regola.lunghezza, 10, QChar(u'0')) : QString::number(n);
        const QString codice = p + numero;
        if (!esistenti.contains(codice.toLower()))
            return codice;
    }
}

}  // namespace UtilLotto
