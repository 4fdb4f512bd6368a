/*
 * Exercises GestRec, which opens a query as a keyed set of rows and reads, edits, copies and
 * closes it, on the engines supplied by prova::motori(). ApriRec takes a GestDb and its connection
 * key k and returns the set's own key, which later calls use to name the set. A change follows one
 * order: ModificaRec, NuovoRec or CopiaRighe opens a pending row, ScriviCampoRec fills it,
 * AggiornaRec stores it. Failures arrive as thrown errors, caught by errore() and compared by
 * number. Many results are checked twice, in the set and by separate SQL on the same connection. A
 * second fixture near the end checks column headings, with a database of its own.
 */
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/SondaIstruzioni.h"
#include "suite/core/Valuta.h"
#include "support/DbProva.h"
#include "support/ErroreLanciato.h"

#include <QDate>
#include <QDateTime>
#include <QAbstractItemModel>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace gestrectest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

using prova::errore;

// Gives std::string so that a value compares directly with a plain literal and prints as text in a
// failure message.
std::string s(const QVariant &v) { return v.toString().toStdString(); }

// A small invoice: lines, their level rows, the VAT table and a working copy of the lines.
class GestRecTest : public prova::SuGestDb {
protected:
    // Runs before each test, so every test starts from the same rows and may change or delete them
    // freely. Counts asserted below, such as 3 lines and 2 VAT rates, refer to this starting
    // content.
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function. The wrapper makes
        // this one return as well, so that no CREATE TABLE is tried after a preparation that
        // failed.
        ASSERT_NO_FATAL_FAILURE(prova::SuGestDb::SetUp());
        const bool lite = motore() == Motore::SQLite;
        // Text type put in place of every %1 below. The tests rely on it comparing without regard
        // to case: 'd''angelo' finds D'Angelo, and a key written as 'f' collides with 'F'.
        const QString t = testoSenzaCaso();
        // FatDett and FatDettApp are made from this one column list, so a whole row can be copied
        // between them column by column. A single arg(t) fills all the %1 places. Note keeps a
        // declared size of 10, while the other texts have none; the length test depends on that
        // difference.
        const QString righe = QStringLiteral(
            "(Anno SMALLINT NOT NULL, NumRif INTEGER NOT NULL, RigLiv INTEGER NOT NULL, "
            "Articolo %1, Iva %1, ScontoTot %1, Qta NUMERIC(19,4), ValTotale NUMERIC(19,4), "
            "DataCons DATE, Note VARCHAR(10), PRIMARY KEY (Anno, NumRif, RigLiv))").arg(t);
        db.Esegui(k, QStringLiteral("CREATE TABLE FatDett ") + righe);
        db.Esegui(k, QStringLiteral("CREATE TABLE FatDettApp ") + righe);
        // The key is that of an invoice line plus Livello1, so one line may own several level
        // rows. A join from FatDett therefore repeats the line once for each of them.
        db.Esegui(k, QStringLiteral("CREATE TABLE FatLiv (Anno SMALLINT NOT NULL, NumRif INTEGER NOT NULL, "
                                   "RigLiv INTEGER NOT NULL, Livello1 %1 NOT NULL, ScontoTot %1, "
                                   "Qta NUMERIC(19,4), PRIMARY KEY (Anno, NumRif, RigLiv, Livello1))").arg(t));
        db.Esegui(k, QStringLiteral("CREATE TABLE TabIva (Iva %1 NOT NULL PRIMARY KEY, "
                                   "Aliquota NUMERIC(19,4), Descrizione %1)").arg(t));
        db.Esegui(k, QStringLiteral("CREATE TABLE LockGest (Tipo %1 NOT NULL, Anno SMALLINT NOT NULL, "
                                   "NumReg INTEGER NOT NULL, Utente %1, Stato %1, Ora TIMESTAMP, "
                                   "PRIMARY KEY (Tipo, Anno, NumReg))").arg(t));
        // The engine assigns Id when an INSERT leaves it out: an INTEGER PRIMARY KEY does so in
        // SQLite, a SERIAL column in PostgreSQL. The test that copies a row inside its own table
        // needs this.
        db.Esegui(k, QStringLiteral("CREATE TABLE FatScadenze (Id %1, Anno SMALLINT, NumRif INTEGER, "
                                   "DataScad DATE, Importo NUMERIC(19,4))")
                        .arg(lite ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("SERIAL PRIMARY KEY")));

        db.Esegui(k, QStringLiteral("INSERT INTO TabIva VALUES ('22', 22, 'Ordinaria'), ('10', 10, 'Ridotta')"));
        db.Esegui(k, QStringLiteral(
            "INSERT INTO FatDett VALUES "
            "(2026, 7, 1, 'ART1', '22', '10+5', 2, 12.3456, '2026-12-12', 'uno'), "
            "(2026, 7, 2, 'ART2', '10', NULL, 1.5, 100, NULL, ''), "
            "(2026, 7, 3, 'ART3', '22', '0', 3, 0.1, '2026-01-31', NULL)"));
        db.Esegui(k, QStringLiteral("INSERT INTO FatLiv VALUES (2026, 7, 1, 'XL', '50', 7), (2026, 7, 1, 'M', '40', 8)"));
    }

    // Reads the first column of the first row with a plain QSqlQuery, not through GestRec, so that
    // what a test expects of the database does not come from the code being tested. A failed
    // statement or an empty result gives a marker text instead of a value.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q(db.Database(k));
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<errore>");
        return q.value(0);
    }
    // The second argument is a whole clause, the word WHERE included, added after a blank. The
    // first may be more than a table name: the copy test passes a join with its aliases.
    int conta(const QString &tabella, const QString &dove = QString())
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + (dove.isEmpty() ? QString() : u' ' + dove)).toInt();
    }

    // gtest builds a new fixture object for each test, so no set survives from one test to the
    // next. As a member of the derived class it is destroyed before the base part of the fixture.
    GestRec r;
};

// Sets out the cursor's rules. An opened set stands on its first row; beyond the last row and
// before the first there is one place each, where FineRec or InizioRec is true and no record is
// current. An empty set reports both at once.
TEST_P(GestRecTest, NavigazioneSuUnInsiemeInMemoria)
{
    // Given an empty key, ApriRec makes one up and returns it. The caller has to keep it, since
    // the set can be named in no other way.
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT RigLiv FROM FatDett ORDER BY RigLiv"), GestRec::Snapshot);
    EXPECT_FALSE(rs.isEmpty());
    EXPECT_FALSE(r.SenzaRec(rs));
    // The count is complete straight after opening, with no need to walk to the last row first.
    EXPECT_EQ(r.NumRec(rs), 3);
    EXPECT_EQ(r.PosAss(rs), 0);
    EXPECT_FALSE(r.InizioRec(rs));
    // Two walks from the first row read the same rows.
    for (int giro = 0; giro < 2; ++giro) {
        // The rewind is what lets the second walk see anything: the first one leaves the cursor
        // beyond the last row, where FineRec is already true.
        r.VaiPrimo(rs);
        QList<qlonglong> visti;
        while (!r.FineRec(rs)) {
            visti << r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toLongLong();
            r.VaiSucc(rs);
        }
        EXPECT_EQ(visti, (QList<qlonglong>{1, 2, 3}));
    }
    r.VaiSucc(rs);  // beyond the end: still at the end, no error
    EXPECT_TRUE(r.FineRec(rs));
    r.VaiPrec(rs);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt(), 3);
    r.VaiUltimo(rs);
    EXPECT_EQ(r.PosAss(rs), 2);
    r.VaiPos(rs, 1);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt(), 2);
    r.VaiPrimo(rs);
    // A step back from the first row is no error either. It leaves the row, and a read there gives
    // the default for a missing value instead of throwing.
    r.VaiPrec(rs);
    EXPECT_TRUE(r.InizioRec(rs));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("RigLiv")), QVariant(QString())) << "nessun record corrente";
    // A position past the count ends beyond the last row: 99 in a set of 3 behaves like a walk to
    // the end.
    r.VaiPos(rs, 99);
    EXPECT_TRUE(r.FineRec(rs));

    // Opened without GestRec::Snapshot, so the set can be edited and the refusal from ModificaRec
    // below is due to the missing row, not to a read-only set.
    const QString vuoto = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = -1"));
    EXPECT_TRUE(r.SenzaRec(vuoto));
    EXPECT_TRUE(r.FineRec(vuoto));
    EXPECT_TRUE(r.InizioRec(vuoto));
    EXPECT_EQ(r.NumRec(vuoto), 0);
    r.VaiPrimo(vuoto);
    r.VaiUltimo(vuoto);
    EXPECT_EQ(r.LeggiCampoRec(vuoto, QStringLiteral("Articolo")), QVariant(QString()));
    // The type asked for decides the default: an empty text when none is given, 0.0 for Doppio.
    // LeggiCampoGrezzo applies no default and leaves the Null to be seen.
    EXPECT_EQ(r.LeggiCampoRec(vuoto, QStringLiteral("Qta"), Funzioni::TipoDato::Doppio).toDouble(), 0.0);
    EXPECT_TRUE(r.LeggiCampoGrezzo(vuoto, QStringLiteral("Articolo")).isNull());
    const auto e = errore([&] { r.ModificaRec(vuoto); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::NessunRecordCorrente);
}

// A bad statement throws from ApriRec itself, not at the first read. Asking about a key that was
// never opened throws too, so a mistyped key does not pass for an empty set.
TEST_P(GestRecTest, ErroreDellaQueryArrivaAlChiamante)
{
    const auto e = errore([&] { r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM NonCe")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
    EXPECT_TRUE(errore([&] { r.SenzaRec(QStringLiteral("MaiAperto")); }));
}

// The footer's query: lines joined with the VAT table and with their level rows.
// A read with bound values keeps its statement prepared and binds it again at the next opening:
// each opening reads its own values, two sets of the same text open at once keep theirs, and a
// wrong number of values is refused without spoiling the statement for the next opening.
TEST_P(GestRecTest, UnaLetturaConValoriSiRiapreConAltriValori)
{
    const QString sql = QStringLiteral("SELECT RigLiv, Articolo FROM FatDett WHERE Anno = ? AND RigLiv >= ? ORDER BY RigLiv");
    // Walks the whole set from its first row and leaves the cursor beyond the last. A field can be
    // read afterwards only once the cursor is moved back, as VaiPrimo(primo) does below.
    const auto righe = [&](const QString &rs) {
        QList<int> visti;
        for (r.VaiPrimo(rs); !r.FineRec(rs); r.VaiSucc(rs))
            visti << r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt();
        return visti;
    };

    const QString primo = r.ApriRec(db, k, QString(), sql, {2026, 2}, GestRec::Snapshot);
    const QString secondo = r.ApriRec(db, k, QString(), sql, {2026, 3}, GestRec::Snapshot);
    EXPECT_EQ(righe(primo), (QList<int>{2, 3}));
    EXPECT_EQ(righe(secondo), (QList<int>{3}));
    r.VaiPrimo(primo);
    EXPECT_EQ(s(r.LeggiCampoRec(primo, QStringLiteral("Articolo"))), "ART2");
    r.ChiudiRec(primo);
    r.ChiudiRec(secondo);

    const auto e = errore([&] { r.ApriRec(db, k, QString(), sql, {2026}, GestRec::Snapshot); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);

    const QString dopo = r.ApriRec(db, k, QString(), sql, {2026, 1}, GestRec::Snapshot);
    EXPECT_EQ(righe(dopo), (QList<int>{1, 2, 3}));
    const QString nessuna = r.ApriRec(db, k, QString(), sql, {2025, 1}, GestRec::Snapshot);
    EXPECT_TRUE(r.SenzaRec(nessuna));
}

// A field answers to its bare name, to table.name and to an alias, in any mix of upper and lower
// case. A name the set does not hold reads as the default, so a misspelt one gives no error.
TEST_P(GestRecTest, NomiQualificatiAmbiguiESenzaMaiuscole)
{
    // FatLiv.* comes first in the SELECT while FatDett comes first in the FROM. The two orders
    // would give different answers for a bare ScontoTot, '40' or '10+5', so the cases below can
    // tell which of them rules.
    const QString sql = QStringLiteral(
        "SELECT FatLiv.*, FatDett.*, FatDett.Iva || '-' || FatDett.Articolo AS Conto, TabIva.*, "
        "FatDett.Qta AS QtaRiga "
        "FROM ((FatDett LEFT JOIN TabIva ON FatDett.Iva = TabIva.Iva) "
        "LEFT JOIN FatLiv ON FatDett.RigLiv = FatLiv.RigLiv AND FatDett.NumRif = FatLiv.NumRif "
        "AND FatDett.Anno = FatLiv.Anno) "
        "WHERE FatDett.RigLiv = 1 ORDER BY FatLiv.Livello1");
    const QString rs = r.ApriRec(db, k, QString(), sql, GestRec::Snapshot);
    ASSERT_EQ(r.NumRec(rs), 2);  // level rows M, XL
    const struct {
        const char *nome;
        const char *atteso;
    } casi[] = {
        {"ScontoTot", "10+5"},         // both tables have it: the first table of FROM answers
        {"scontotot", "10+5"},
        {"FatDett.ScontoTot", "10+5"},
        {"FatLiv.ScontoTot", "40"},
        {"FATLIV.scontotot", "40"},
        {"Livello1", "M"},
        {"TabIva.Aliquota", "22"},
        {"tabiva.descrizione", "Ordinaria"},
        {"Conto", "22-ART1"},          // a computed alias
        {"QtaRiga", "2"},              // a renamed column
        {"FatDett.QtaRiga", "2"},
        {"Qta", "2"},                  // ambiguous again: the line's quantity
        {"FatLiv.Qta", "8"},
        {"FatDettApp.Qta", "2"},       // the working copy asked of the archive
        {"FatDettApp.Articolo", "ART1"},
        {"Abbuono", ""},               // not selected: the default, no failure
        {"TabIva.Abbuono", ""},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(r.LeggiCampoRec(rs, QString::fromLatin1(c.nome)).toString(), QString::fromLatin1(c.atteso)) << c.nome;
    }
    // LeggiCampoRec gives a field that was not selected the same empty text as a Null one.
    // EsisteCampoRec is the call that tells them apart.
    EXPECT_TRUE(r.EsisteCampoRec(rs, QStringLiteral("fatliv.livello1")));
    EXPECT_FALSE(r.EsisteCampoRec(rs, QStringLiteral("Abbuono")));
}

// A table renamed in the FROM answers both to its alias and to its real name. For a derived table
// the column is traced through the inner SELECT to the table it comes from.
TEST_P(GestRecTest, AliasDellaFromETabelleDerivate)
{
    const QString rs = r.ApriRec(db, k, QString(),
                                 QStringLiteral("SELECT d.Articolo, d.Qta AS Q, x.Tot FROM FatDett d JOIN "
                                                "(SELECT RigLiv, SUM(Qta) AS Tot FROM FatLiv GROUP BY RigLiv) x "
                                                "ON x.RigLiv = d.RigLiv"), GestRec::Snapshot);
    ASSERT_EQ(r.NumRec(rs), 1);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("d.Articolo")).toString(), QStringLiteral("ART1"));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("FatDett.Articolo")).toString(), QStringLiteral("ART1"));
    EXPECT_DOUBLE_EQ(r.LeggiCampoRec(rs, QStringLiteral("Q")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(r.LeggiCampoRec(rs, QStringLiteral("x.Tot"), Funzioni::TipoDato::Doppio).toDouble(), 15.0);

    // A column of a derived table answers to the name of its base table.
    const QString der = r.ApriRec(db, k, QString(),
                                  QStringLiteral("SELECT y.DataCons FROM (SELECT FatDett.DataCons FROM FatDett "
                                                 "WHERE RigLiv = 1) y"), GestRec::Snapshot);
    EXPECT_EQ(r.LeggiCampoRec(der, QStringLiteral("FatDett.DataCons")).toDate(), QDate(2026, 12, 12));
    EXPECT_EQ(r.LeggiCampoRec(der, QStringLiteral("y.DataCons")).toDate(), QDate(2026, 12, 12));
}

// LeggiCampoRec turns a Null into an ordinary value chosen by the type asked: an empty text for
// none or Testo, zero for the numeric types, 0.0 for Data as well, even on a date column. Without
// a type a Null date is an empty text, so the column's own type plays no part.
TEST_P(GestRecTest, NullSecondoIlCodiceDiTipo)
{
    const QString rs = r.ApriRec(db, k, QString(),
                                 QStringLiteral("SELECT ScontoTot, DataCons, Qta FROM FatDett WHERE RigLiv = 2"));
    const struct {
        const char *campo;
        std::optional<Funzioni::TipoDato> tipo;
        QVariant atteso;
    } casi[] = {
        {"ScontoTot", std::nullopt, QString()}, {"ScontoTot", Funzioni::TipoDato::Testo, QString()}, {"DataCons", std::nullopt, QString()},
        {"ScontoTot", Funzioni::TipoDato::Intero, 0},         {"ScontoTot", Funzioni::TipoDato::Lungo, 0},         {"ScontoTot", Funzioni::TipoDato::Singolo, 0.0},
        {"ScontoTot", Funzioni::TipoDato::Doppio, 0.0},       {"ScontoTot", Funzioni::TipoDato::Importo, 0.0},       {"DataCons", Funzioni::TipoDato::Data, 0.0},
        {"NonSelezionato", std::nullopt, QString()}, {"NonSelezionato", Funzioni::TipoDato::Doppio, 0.0},
    };
    for (const auto &c : casi) {
        const QVariant v = r.LeggiCampoRec(rs, QString::fromLatin1(c.campo), c.tipo);
        // The Null flag is asserted beside the value because a Null and an empty text print alike.
        // In the messages, code 0 stands for no type asked.
        EXPECT_FALSE(v.isNull()) << c.campo << " " << (c.tipo ? static_cast<int>(*c.tipo) : 0);
        EXPECT_EQ(v, c.atteso) << c.campo << " " << (c.tipo ? static_cast<int>(*c.tipo) : 0) << " -> " << s(v);
    }
    // The raw read is the way to recognise a Null once LeggiCampoRec has smoothed it over. The
    // quantity 1.5 on the same row shows that it does not call everything Null.
    EXPECT_TRUE(r.LeggiCampoGrezzo(rs, QStringLiteral("ScontoTot")).isNull());
    EXPECT_TRUE(r.LeggiCampoGrezzo(rs, QStringLiteral("DataCons")).isNull());
    EXPECT_FALSE(r.LeggiCampoGrezzo(rs, QStringLiteral("Qta")).isNull());

    // An aggregate over no rows adds as 0.
    const QString somma = r.ApriRec(db, k, QString(), QStringLiteral("SELECT SUM(Qta) AS TotQta FROM FatLiv WHERE Anno = 1"));
    // In SQL a SUM over no rows is one row holding Null, not an empty result. The same defaults
    // apply: 0.0 when a number is asked, an empty text when no type is.
    EXPECT_EQ(r.LeggiCampoRec(somma, QStringLiteral("TotQta"), Funzioni::TipoDato::Singolo), QVariant(0.0));
    EXPECT_EQ(r.LeggiCampoRec(somma, QStringLiteral("TotQta")), QVariant(QString()));
}

// Calling code must not notice which engine is in use, so the kinds are fixed: whole numbers as
// LongLong even from a SMALLINT, NUMERIC as double, DATE as QDate, TIMESTAMP as QDateTime. SQLite
// has no date storage of its own and keeps these values as text, so the conversion has to happen
// on the way out.
TEST_P(GestRecTest, ValoriConLoStessoTipoSuEntrambiIMotori)
{
    db.Esegui(k, QStringLiteral("INSERT INTO LockGest VALUES ('F', 2026, 7, 'mario', '0', '2026-12-12 10:30:15')"));
    const QString rs = r.ApriRec(db, k, QString(),
                                 QStringLiteral("SELECT FatDett.*, LockGest.Ora, (SELECT MAX(DataCons) FROM FatDett) AS Ultima "
                                                "FROM FatDett, LockGest WHERE RigLiv = 1"));
    const QVariant anno = r.LeggiCampoRec(rs, QStringLiteral("Anno"));
    EXPECT_EQ(anno.typeId(), QMetaType::LongLong);
    EXPECT_EQ(anno.toInt(), 2026);
    const QVariant importo = r.LeggiCampoRec(rs, QStringLiteral("ValTotale"));
    EXPECT_EQ(importo.typeId(), QMetaType::Double);
    // Valuta counts in ten-thousandths, so 12.3456 is the raw number 123456. Comparing through it
    // checks the amount to four decimals, free of the double's binary remainder.
    EXPECT_EQ(Valuta::daVariant(importo), Valuta::daGrezzo(123456));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("DataCons")), QVariant(QDate(2026, 12, 12)));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Ora")), QVariant(QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15))));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Ultima")), QVariant(QDate(2026, 12, 12))) << "un'espressione di date";
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Articolo")).typeId(), QMetaType::QString);
}

// Takes one set through an insertion, an edit and a deletion, and looks at both the set and the
// table after each. Text is converted to the column's type as it is written: "7" becomes a whole
// number, "1.234,56" becomes 1234.56 and "05/03/2026" is 5 March.
TEST_P(GestRecTest, NuovoModificaECancellaPerChiave)
{
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = 2026 ORDER BY RigLiv"));
    // Opens an empty pending row without moving the cursor. Until AggiornaRec, ScriviCampoRec and
    // LeggiCampoRec work on that row and the table knows nothing of it.
    r.NuovoRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Anno"), 2026);
    r.ScriviCampoRec(rs, QStringLiteral("NumRif"), QStringLiteral("7"));
    r.ScriviCampoRec(rs, QStringLiteral("RigLiv"), 4);
    r.ScriviCampoRec(rs, QStringLiteral("Articolo"), QStringLiteral("D'Angelo"));
    r.ScriviCampoRec(rs, QStringLiteral("Qta"), QStringLiteral("1.234,56"));
    r.ScriviCampoRec(rs, QStringLiteral("ValTotale"), 0.1 + 0.2);
    r.ScriviCampoRec(rs, QStringLiteral("DataCons"), QStringLiteral("05/03/2026"));
    r.ScriviCampoRec(rs, QStringLiteral("ScontoTot"), QString());  // empty text: Null
    // What was written reads back before it is stored.
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Articolo")).toString(), QStringLiteral("D'Angelo"));
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("DataCons")), QVariant(QDate(2026, 3, 5)));
    r.AggiornaRec(rs);
    EXPECT_EQ(r.PosAss(rs), 0) << "la riga corrente resta quella di prima";
    r.VaiUltimoMod(rs);
    EXPECT_EQ(r.NumRec(rs), 4);
    EXPECT_EQ(r.PosAss(rs), 3);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt(), 4);
    EXPECT_DOUBLE_EQ(r.LeggiCampoRec(rs, QStringLiteral("Qta")).toDouble(), 1234.56);
    // The doubled quote is SQL's way of writing one apostrophe. The lower-case name matches only
    // because Articolo compares without case, and ScontoTot IS NULL shows that the empty text was
    // stored as Null.
    EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE RigLiv = 4 AND ScontoTot IS NULL AND Articolo = 'd''angelo' "
                                                             "AND DataCons = '2026-03-05' AND Qta = 1234.56")),
              1);

    // Edit: by key, other columns untouched.
    r.VaiPos(rs, 1);
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Qta"), 9);
    r.ScriviCampoRec(rs, QStringLiteral("Note"), QString());
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Qta")).toInt(), 9);
    r.AggiornaRec(rs);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Qta")).toInt(), 9);
    EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE RigLiv = 2 AND Qta = 9 AND Note IS NULL AND ValTotale = 100")), 1);

    // Delete: the row leaves the set and the database.
    r.CancellaRec(rs);
    EXPECT_EQ(r.NumRec(rs), 3);
    EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE RigLiv = 2")), 0);
    // After a deletion the cursor stands where the row was, so one step forward reaches the row
    // that followed. No extra VaiPrec is needed.
    r.VaiSucc(rs);
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt(), 3) << "la riga che seguiva la cancellata";
}

TEST_P(GestRecTest, CancellareMentreSiScorre)
{
    for (int i = 4; i <= 9; ++i)
        db.Esegui(k, QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv) VALUES (2026, 7, %1)").arg(i));
    // Every even line goes while the walk goes on.
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett ORDER BY RigLiv"));
    QList<int> visti;
    while (!r.FineRec(rs)) {
        const int n = r.LeggiCampoRec(rs, QStringLiteral("RigLiv")).toInt();
        visti << n;
        if (n % 2 == 0)
            r.CancellaRec(rs);
        r.VaiSucc(rs);
    }
    EXPECT_EQ(visti, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(r.NumRec(rs), 5);
    EXPECT_EQ(conta(QStringLiteral("FatDett")), 5);

    // Delete, then the first row again, until nothing is left.
    r.VaiPrimo(rs);
    // SenzaRec asks whether the set has rows at all, wherever the cursor is. The VaiPrimo in the
    // loop gives the next CancellaRec a current row to work on.
    while (!r.SenzaRec(rs)) {
        r.CancellaRec(rs);
        r.VaiPrimo(rs);
    }
    EXPECT_EQ(conta(QStringLiteral("FatDett")), 0);
}

// One pending change may reach two tables: Note goes to FatDett by Anno, NumRif and RigLiv,
// Descrizione to TabIva by Iva. The query selects the key columns of both, which is how each row
// to be written is found.
TEST_P(GestRecTest, RegoleDiScrittura)
{
    // A column the query did not select, and a column of a joined table, by its table's key.
    const QString rs = r.ApriRec(db, k, QString(),
                                 QStringLiteral("SELECT FatDett.Anno, FatDett.NumRif, FatDett.RigLiv, TabIva.Iva, "
                                                "TabIva.Descrizione, FatDett.Qta * 2 AS Doppia "
                                                "FROM FatDett JOIN TabIva ON TabIva.Iva = FatDett.Iva WHERE RigLiv = 1"));
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Note"), QStringLiteral("scritta"));
    r.ScriviCampoRec(rs, QStringLiteral("TabIva.Descrizione"), QStringLiteral("Ordinaria 22"));
    r.AggiornaRec(rs);
    EXPECT_EQ(valore(QStringLiteral("SELECT Note FROM FatDett WHERE RigLiv = 1")).toString(), QStringLiteral("scritta"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM TabIva WHERE Iva = '22'")).toString(), QStringLiteral("Ordinaria 22"));
    // The set shows the new description with no reopening.
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Descrizione")).toString(), QStringLiteral("Ordinaria 22"));

    const struct {
        const char *campo;
        QVariant valore;
    } rifiutati[] = {
        {"Doppia", 5},                          // an expression
        {"Inesistente", 1},
        {"Anno", 40000},                        // beyond a 16-bit column
        {"Qta", QStringLiteral("dodici")},
        {"DataCons", QStringLiteral("31/02/2026")},
        {"Note", QStringLiteral("più di dieci caratteri")},
    };
    // The row is opened once for all six refused values. A refused ScriviCampoRec leaves the
    // pending change open, so the next write can follow without another ModificaRec.
    r.ModificaRec(rs);
    // The refusal comes from ScriviCampoRec, before anything is stored. For instance 40000 is
    // above 32767, the top of a SMALLINT, and 31 February is no date.
    for (const auto &c : rifiutati) {
        const auto e = errore([&] { r.ScriviCampoRec(rs, QString::fromLatin1(c.campo), c.valore); });
        ASSERT_TRUE(e) << c.campo;
        EXPECT_EQ(e->numero(), NumErr::ErroreMotore) << c.campo;
    }
    r.VaiPrimo(rs);  // moving drops the pending change
    const auto senza = errore([&] { r.AggiornaRec(rs); });
    ASSERT_TRUE(senza);
    EXPECT_EQ(senza->numero(), NumErr::ErroreMotore);

    // A snapshot is read-only.
    const QString sola = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett"), GestRec::Snapshot);
    // All three ways of starting a change are refused on the spot, so a snapshot never gets as far
    // as a pending row.
    EXPECT_TRUE(errore([&] { r.ModificaRec(sola); }));
    EXPECT_TRUE(errore([&] { r.NuovoRec(sola); }));
    EXPECT_TRUE(errore([&] { r.CancellaRec(sola); }));
}

// A text that does not repeat itself (so that no engine can store it compressed).
QString testoVario(int lunghezza)
{
    // The accented letters take two bytes each in UTF-8 and one QChar each here. A length limit
    // counted in bytes would therefore refuse texts that one counted in characters accepts.
    static const QString lettere = QStringLiteral("abcdefghijklmnopqrstuvwxyzàèéìòù0123456789 ");
    QString t;
    t.reserve(lunghezza);
    // The fixed start value makes the text the same at every run. The arithmetic on quint32 wraps
    // round, which is well defined for unsigned types, and the upper half of x picks the letter
    // because the low bits of such a generator repeat after a few steps.
    quint32 x = 12345;
    for (int i = 0; i < lunghezza; ++i) {
        x = x * 1103515245u + 12345u;
        t += lettere[static_cast<qsizetype>((x >> 16) % static_cast<quint32>(lettere.size()))];
    }
    return t;
}

// Three rules decide the limit: a declared size counts as it is, an indexed text without a size
// stops at 255, and a text with neither has no limit. The error names the field and the limit, and
// both engines must give the same wording.
TEST_P(GestRecTest, LunghezzaDeiTestiUgualeSuEntrambiIMotori)
{
    // An indexed text without a size, as an article's description is.
    db.Esegui(k, QStringLiteral("CREATE INDEX TabIva_Descrizione ON TabIva (Descrizione)"));
    struct Caso {
        const char *tabella, *campo;
        int lunghezza;
        int massimo;  // 0: accepted
    };
    const Caso casi[] = {
        {"TabIva", "Descrizione", 255, 0},   {"TabIva", "Descrizione", 256, 255},
        {"TabIva", "Descrizione", 20000, 255}, {"TabIva", "Iva", 256, 255},  // the key is indexed too
        {"FatDett", "Note", 10, 0},          {"FatDett", "Note", 11, 10},  // its own size
        {"FatDett", "ScontoTot", 20000, 0},  // no size, no index: no limit on either engine
    };
    for (const Caso &c : casi) {
        const QString tabella = QString::fromLatin1(c.tabella), campo = QString::fromLatin1(c.campo);
        // The order makes the row edited through the set the same one that valore() reads back.
        // Without ORDER BY an engine may return the rows in another sequence after an update.
        const QString ordine = tabella == u"TabIva" ? QStringLiteral("Iva") : QStringLiteral("RigLiv");
        const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabella, ordine));
        const QString testo = testoVario(c.lunghezza);
        r.ModificaRec(rs);
        // Writing and storing share one lambda, so the test accepts the refusal from either step.
        const auto e = errore([&] {
            r.ScriviCampoRec(rs, campo, testo);
            r.AggiornaRec(rs);
        });
        if (c.massimo > 0) {
            ASSERT_TRUE(e) << c.campo << " " << c.lunghezza;
            EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
            EXPECT_EQ(e->testo(), QStringLiteral("Il campo %1 è troppo lungo (massimo %2 caratteri)").arg(campo).arg(c.massimo));
        } else {
            // Reading the text of e is possible here because gtest evaluates the message only when
            // the expectation fails, which is when e holds an error.
            EXPECT_FALSE(e) << c.campo << " " << c.lunghezza << ": " << e->testo().toStdString();
            EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(campo, tabella, ordine)).toString(), testo)
                << c.campo << " " << c.lunghezza;
        }
        // Closing also drops the change that a refused write leaves pending, so each case opens
        // its own set with nothing carried over.
        r.ChiudiRec(rs);
    }
    EXPECT_EQ(conta(QStringLiteral("TabIva")), 2);
}

// A key text loses the blanks, tabs and line ends at its two ends but keeps those inside: " 7 b "
// is stored as "7 b". Otherwise " 4" and "4" would be two codes, and a lookup by "4" would miss
// the first. Descrizione is not part of the key and is stored as written.
TEST_P(GestRecTest, CodiciScrittiSenzaSpaziAgliEstremi)
{
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM TabIva"));
    struct Caso {
        const char *scritto, *conservato;
    };
    const Caso casi[] = {{" 4", "4"}, {"5 ", "5"}, {"\t6 \n", "6"}, {" 7 b ", "7 b"}};
    for (const Caso &c : casi) {
        r.NuovoRec(rs);
        r.ScriviCampoRec(rs, QStringLiteral("Iva"), QString::fromLatin1(c.scritto));
        r.ScriviCampoRec(rs, QStringLiteral("Descrizione"), QStringLiteral(" con spazi "));
        r.AggiornaRec(rs);
        r.VaiUltimoMod(rs);
        EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Iva")).toString(), QString::fromLatin1(c.conservato)) << c.scritto;
        // Found by the code as it is looked up; what is not a code keeps its blanks.
        EXPECT_EQ(valore(QStringLiteral("SELECT Descrizione FROM TabIva WHERE Iva = '%1'").arg(QString::fromLatin1(c.conservato)))
                      .toString(),
                  QStringLiteral(" con spazi "))
            << c.scritto;
    }
    // Editing a code writes it in the same form.
    r.VaiPrimo(rs);
    r.ModificaRec(rs);
    // The set has no ORDER BY, so the row changed may be either of the rates; the count looks only
    // for the new code.
    r.ScriviCampoRec(rs, QStringLiteral("Iva"), QStringLiteral(" 8 "));
    r.AggiornaRec(rs);
    EXPECT_EQ(conta(QStringLiteral("TabIva"), QStringLiteral("WHERE Iva = '8'")), 1);
    // A code of blanks alone is no code.
    r.NuovoRec(rs);
    // Trimmed, the three blanks leave an empty text, and an empty text is stored as Null, which a
    // key column does not take. ScriviCampoRec lets it pass and the refusal comes from
    // AggiornaRec.
    r.ScriviCampoRec(rs, QStringLiteral("Iva"), QStringLiteral("   "));
    EXPECT_TRUE(errore([&] { r.AggiornaRec(rs); }));
    // Two rates at the start and four added; the edit changed a code without adding a row, and the
    // row of blanks was not stored.
    EXPECT_EQ(conta(QStringLiteral("TabIva")), 6);
}

// After a failed statement PostgreSQL refuses every other command of the transaction until
// something is rolled back. The failed row therefore has to be undone by itself, or the UPDATE and
// the conferma() that follow could not succeed.
TEST_P(GestRecTest, ChiaveDuplicataLasciaUsabileLaTransazione)
{
    // The document lock: adding a row that another user holds meets the key.
    db.Esegui(k, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES ('F', 2026, 7, 'anna', '0')"));
    Transazione t(db, k);
    // One write comes before the failure and one after it. The final count of 2 shows that neither
    // was lost.
    db.Esegui(k, QStringLiteral("UPDATE FatDett SET Note = 'prima' WHERE RigLiv = 1"));
    // Here the caller chooses the key, and ApriRec returns it unchanged. The query looks for
    // number 8 and finds nothing, so the set is empty although the row written next has number 7.
    const QString rs = r.ApriRec(db, k, QStringLiteral("Standard"),
                                 QStringLiteral("SELECT * FROM LockGest WHERE Tipo = 'F' AND Anno = 2026 AND NumReg = 8"));
    EXPECT_EQ(rs, QStringLiteral("Standard"));
    r.NuovoRec(rs);
    // The lower-case letter still meets the row stored with 'F', because the key column compares
    // without case.
    r.ScriviCampoRec(rs, QStringLiteral("Tipo"), QStringLiteral("f"));
    r.ScriviCampoRec(rs, QStringLiteral("Anno"), 2026);
    r.ScriviCampoRec(rs, QStringLiteral("NumReg"), 7);
    r.ScriviCampoRec(rs, QStringLiteral("Ora"), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    const auto e = errore([&] { r.AggiornaRec(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ChiaveDuplicata) << e->testo().toStdString();
    // A row that the database refused is not added to the set.
    EXPECT_EQ(r.NumRec(rs), 0);
    // The same key opened again replaces the content, and the transaction goes on.
    r.ApriRec(db, k, QStringLiteral("Standard"),
              QStringLiteral("SELECT * FROM LockGest WHERE Tipo = 'F' AND Anno = 2026 AND NumReg = 7"));
    // The key held in rs is still good after the second opening and now gives the row of the user
    // who holds the lock.
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Utente")).toString(), QStringLiteral("anna"));
    db.Esegui(k, QStringLiteral("UPDATE FatDett SET Note = 'dopo' WHERE RigLiv = 3"));
    t.conferma();
    EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE Note IN ('prima', 'dopo')")), 2);
}

// A write is refused only if a column it changes no longer holds the value this set read. Two
// users may therefore edit different columns of one row without meeting, while the same column
// raises ModificatoDaAltri.
TEST_P(GestRecTest, ModificatoDaAltri3197)
{
    db.Esegui(k, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora) "
                               "VALUES ('F', 2026, 7, 'anna', '0', '2026-12-12 10:00:00')"));
    // A second GestDb with its own connection plays the other user; its statements commit
    // independently of db.
    GestDb g2;
    const QString k2 = apriCon(g2);
    ASSERT_FALSE(k2.isEmpty());
    const QString sql = QStringLiteral("SELECT * FROM LockGest WHERE Tipo = 'F'");

    // Someone else changed the column being written: the write is refused.
    QString rs = r.ApriRec(db, k, QString(), sql);
    // The other user's change falls between the opening and ModificaRec. It is still noticed, so
    // the comparison is made with the value read at opening, '0', and not with the value present
    // when the edit begins.
    g2.Esegui(k2, QStringLiteral("UPDATE LockGest SET Stato = '4'"));
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Stato"), QStringLiteral("B"));
    auto e = errore([&] { r.AggiornaRec(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ModificatoDaAltri);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest")).toString(), QStringLiteral("4"));
    // The set goes on showing the refused value. A caller that wants the database's value has to
    // open the set again, as the next step does.
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Stato")).toString(), QStringLiteral("B")) << "la modifica resta in sospeso";

    // Someone else changed another column: the write goes through and the row shows both.
    rs = r.ApriRec(db, k, rs, sql);
    // Reopened under the same key, the set holds '4' in Stato and the pending 'B' is gone. Only
    // Utente changes after that, so the comparison on Stato and Ora succeeds.
    g2.Esegui(k2, QStringLiteral("UPDATE LockGest SET Utente = 'bruno'"));
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Stato"), QStringLiteral("B"));
    r.ScriviCampoRec(rs, QStringLiteral("Ora"), QDateTime(QDate(2026, 12, 12), QTime(11, 0)));
    r.AggiornaRec(rs);
    // 'bruno' was never written through this set: AggiornaRec brings the stored row back with the
    // columns that others changed.
    EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Utente")).toString(), QStringLiteral("bruno"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest")).toString(), QStringLiteral("B"));

    // The row was deleted meanwhile.
    g2.Esegui(k2, QStringLiteral("DELETE FROM LockGest"));
    // The set still holds the row it read, so the edit can start. The missing row shows up only on
    // storing, with the same error number as a changed one.
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Stato"), QStringLiteral("8"));
    e = errore([&] { r.AggiornaRec(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ModificatoDaAltri);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);

    // Deleting a row already gone leaves the set all the same.
    r.CancellaRec(rs);
    EXPECT_TRUE(r.SenzaRec(rs));
}

// The write of a row with its optimistic check reads the row through its key's index even where
// the statistics claim the table holds two rows (a company analysed while young): a pass over the
// table there would cost as much as the table is long, at every write of a posting run.
TEST_P(GestRecTest, LaScritturaConIlControlloLeggeLaRigaPerChiaveConStatisticheVecchie)
{
    if (motore() != Motore::SQLite)
        GTEST_SKIP() << "sqlite_stat1 è di SQLite";
    // Run first because it creates sqlite_stat1, a reserved name that an ordinary CREATE TABLE may
    // not use. The figures it gathers are then replaced by invented ones.
    db.Esegui(k, QStringLiteral("ANALYZE"));
    db.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
    // The first number claims two rows in the index; the others give the average number of rows
    // for each longer part of the key. FatLiv's key has four columns, hence four ones.
    db.Esegui(k, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '2 1 1 1 1' "
                               "FROM sqlite_master WHERE type = 'index'"));
    // Analysing sqlite_master makes SQLite load the altered figures into the open connection
    // without recalculating them. DimenticaSchema then clears what GestDb remembers, so that the
    // write below starts afresh.
    db.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
    db.DimenticaSchema(k);
    QStringList scritture;
    // The probe receives the statements as they are run. Only the UPDATE is kept, since the text
    // GestRec builds for it is what gets explained further down.
    SondaIstruzioni::traccia([&](Motore, const QString &sql, const QVariantList &, const char *) {
        if (sql.startsWith(u"UPDATE"_s))
            scritture << sql;
    });
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatLiv WHERE Anno = 2026 AND NumRif = 7"));
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Qta"), 9);
    r.ScriviCampoRec(rs, QStringLiteral("ScontoTot"), QStringLiteral("5"));
    r.AggiornaRec(rs);
    // The callback refers to the local list scritture, so it is removed before an ASSERT can leave
    // the function and before a later test runs a statement.
    SondaIstruzioni::traccia({});
    ASSERT_EQ(scritture.size(), 1);
    QSqlQuery q(db.Database(k));
    ASSERT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + scritture.first()));
    // One value for each placeholder, because the driver refuses to run a prepared statement whose
    // number of values does not match.
    for (qsizetype i = 0; i < scritture.first().count(u'?'); ++i)
        q.addBindValue(QVariant());  // the plan does not depend on them
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList piano;
    // Column 3 of the plan is its description in words: SCAN means a pass over the whole table,
    // SEARCH a lookup by key or index.
    while (q.next())
        piano << q.value(3).toString();
    EXPECT_FALSE(piano.join(u'|').contains(u"SCAN FatLiv"_s)) << piano.join(u" | "_s).toStdString();
    // The set has no ORDER BY, so the row edited may be M or XL. Its own Livello1 is used to find
    // it again and check that the new quantity reached it.
    EXPECT_EQ(valore(QStringLiteral("SELECT Qta FROM FatLiv WHERE Livello1 = '") + r.LeggiCampoRec(rs, QStringLiteral("Livello1")).toString()
                     + u'\''),
              QVariant(9));
}

// A row locked by someone else is a different error from a row changed by someone else.
// RecordBloccato means that the same AggiornaRec may be tried again later, because the pending
// change is kept.
TEST_P(GestRecTest, RecordBloccatoDaAltri3260)
{
    db.Esegui(k, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Stato) VALUES ('F', 2026, 7, '0')"));
    GestDb g2;
    const QString k2 = apriCon(g2);
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM LockGest"));
    // The transaction stays open after the UPDATE, so its lock lasts until ConfermaTrans.
    g2.IniziaTrans(k2);
    g2.Esegui(k2, QStringLiteral("UPDATE LockGest SET Utente = 'altro'"));
    // The wait is cut to 50 ms. By default PostgreSQL waits for a lock without limit, and here the
    // holder runs on the same thread, so the test would never get to release it.
    db.Esegui(k, motore() == Motore::SQLite ? QStringLiteral("PRAGMA busy_timeout = 50")
                                           : QStringLiteral("SET lock_timeout = '50ms'"));
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Stato"), QStringLiteral("B"));
    const auto e = errore([&] { r.AggiornaRec(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::RecordBloccato) << e->testo().toStdString();
    g2.ConfermaTrans(k2);
    r.AggiornaRec(rs);  // the change was kept pending: it goes through now
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest")).toString(), QStringLiteral("B"));
}

// CopiaRighe opens a pending row in the target, filled from the current row of the source. The
// caller can still change fields, here NumRif to 70, and nothing is stored until AggiornaRec.
TEST_P(GestRecTest, CopiaRigheInUnaCopiaDiLavoro)
{
    const QString da = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = 2026 ORDER BY RigLiv"));
    // No line has the year -1: the set is opened empty, as a place to add rows to.
    const QString a = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp WHERE Anno = -1"));
    {
        Transazione t(db, k);
        while (!r.FineRec(da)) {
            ASSERT_NO_THROW(r.CopiaRighe(da, a));
            r.ScriviCampoRec(a, QStringLiteral("NumRif"), 70);  // the row stays open for more
            r.AggiornaRec(a);
            r.VaiSucc(da);
        }
        t.conferma();
    }
    EXPECT_EQ(r.NumRec(a), 3);
    // Every column came across as stored: Null stays Null, an empty text stays empty.
    EXPECT_EQ(conta(QStringLiteral("FatDettApp"), QStringLiteral("WHERE NumRif = 70")), 3);
    EXPECT_EQ(conta(QStringLiteral("FatDettApp a JOIN FatDett d ON d.RigLiv = a.RigLiv"),
                    QStringLiteral("WHERE a.Articolo = d.Articolo AND a.Qta = d.Qta AND a.ValTotale = d.ValTotale "
                                   "AND COALESCE(a.ScontoTot, '~') = COALESCE(d.ScontoTot, '~') "
                                   "AND COALESCE(a.Note, '~') = COALESCE(d.Note, '~') "
                                   "AND COALESCE(a.DataCons, '1900-01-01') = COALESCE(d.DataCons, '1900-01-01')")),
              3);

    // No current source row: the error, and no row left open in the target.
    EXPECT_EQ(errore([&] { r.CopiaRighe(da, a); })->numero(), NumErr::NessunRecordCorrente);
    EXPECT_EQ(errore([&] { r.AggiornaRec(a); })->numero(), NumErr::ErroreMotore);
    // Back into the archive under the same key: the duplicate is reported when written.
    const QString archivio = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = -1"));
    r.VaiPrimo(a);
    ASSERT_NO_THROW(r.CopiaRighe(a, archivio));
    // Setting the number back to 7 rebuilds the key 2026, 7, 1, which FatDett already has. The
    // copy itself succeeds; the key is met only in AggiornaRec.
    r.ScriviCampoRec(archivio, QStringLiteral("NumRif"), 7);
    EXPECT_EQ(errore([&] { r.AggiornaRec(archivio); })->numero(), NumErr::ChiaveDuplicata);
}

// When source and target are the same table, copying the Id would meet the key of the source row.
// The copy leaves the number to the engine and carries the other columns over.
TEST_P(GestRecTest, CopiaNellaStessaTabellaPrendeUnNuovoNumero)
{
    db.Esegui(k, QStringLiteral("INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo) VALUES (2026, 7, '2026-01-31', 50)"));
    const QString da = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatScadenze WHERE NumRif = 7"));
    const QString a = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatScadenze WHERE NumRif = -1"));
    const qlonglong primo = r.LeggiCampoRec(da, QStringLiteral("Id")).toLongLong();
    ASSERT_NO_THROW(r.CopiaRighe(da, a));
    r.ScriviCampoRec(a, QStringLiteral("NumRif"), 8);
    r.AggiornaRec(a);
    // The set must show the number the engine assigned, which the caller could not know
    // beforehand. It becomes readable after AggiornaRec, once the cursor is on the new row.
    r.VaiUltimoMod(a);
    EXPECT_NE(r.LeggiCampoRec(a, QStringLiteral("Id")).toLongLong(), primo);
    EXPECT_GT(r.LeggiCampoRec(a, QStringLiteral("Id")).toLongLong(), 0);
    EXPECT_EQ(r.LeggiCampoRec(a, QStringLiteral("DataScad")), QVariant(QDate(2026, 1, 31)));
    EXPECT_EQ(conta(QStringLiteral("FatScadenze")), 2);
}

// CopiaTabella stores every row of the source by itself, with no AggiornaRec from the caller, and
// keeps either all of them or none.
TEST_P(GestRecTest, CopiaTabellaTuttoONiente)
{
    const QString da = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett ORDER BY RigLiv"));
    const QString a = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp"));
    EXPECT_NO_THROW(r.CopiaTabella(da, a));
    EXPECT_EQ(conta(QStringLiteral("FatDettApp")), 3);
    EXPECT_EQ(r.NumRec(a), 3);

    // The last row of a second copy meets its key: the rows before it are not kept either, and
    // the target set is as it was.
    db.Esegui(k, QStringLiteral("DELETE FROM FatDettApp WHERE RigLiv < 3"));
    const QString a2 = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp"));
    EXPECT_EQ(errore([&] { r.CopiaTabella(da, a2); })->numero(), NumErr::ChiaveDuplicata);
    EXPECT_EQ(conta(QStringLiteral("FatDettApp")), 1);
    EXPECT_EQ(r.NumRec(a2), 1);
    EXPECT_EQ(r.PosAss(da), 0) << "la sorgente torna dov'era";
}

// A table followed by a trigger, as the stock serials are by their mirror: a row whose trigger
// fails is not kept, whether written on its own, in a caller's transaction that goes on, or in a
// copy of many rows.
TEST_P(GestRecTest, UnaRigaIlCuiTriggerFallisceNonRimane)
{
    // The key on RigLiv is what makes a trigger fail: a line whose number is already in Eco cannot
    // be echoed a second time.
    db.Esegui(k, QStringLiteral("CREATE TABLE Eco (RigLiv INTEGER NOT NULL PRIMARY KEY)"));
    if (motore() == Motore::SQLite) {
        db.Esegui(k, QStringLiteral("CREATE TRIGGER FatDettApp_Eco AFTER INSERT ON FatDettApp BEGIN "
                                    "INSERT INTO Eco (RigLiv) VALUES (NEW.RigLiv); END"));
    } else {
        // PostgreSQL triggers call a function, so two statements replace the single one for
        // SQLite. The value returned by an AFTER row trigger is ignored, hence RETURN NULL.
        db.Esegui(k, QStringLiteral("CREATE FUNCTION fatdettapp_eco() RETURNS trigger LANGUAGE plpgsql AS $c$ BEGIN "
                                    "INSERT INTO Eco (RigLiv) VALUES (NEW.RigLiv); RETURN NULL; END $c$"));
        db.Esegui(k, QStringLiteral("CREATE TRIGGER FatDettApp_Eco AFTER INSERT ON FatDettApp FOR EACH ROW "
                                    "EXECUTE FUNCTION fatdettapp_eco()"));
    }
    // Line 2's echo is there already: its trigger fails.
    db.Esegui(k, QStringLiteral("INSERT INTO Eco (RigLiv) VALUES (2)"));
    const QString da = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett ORDER BY RigLiv"));
    // Writes a whole row in one go, and an error can come out of the final AggiornaRec. NuovoRec
    // at the top starts a new pending row, so the helper can be used again on the same set after a
    // failure.
    const auto riga = [&](const QString &a, int rigLiv) {
        r.NuovoRec(a);
        r.ScriviCampoRec(a, QStringLiteral("Anno"), 2026);
        r.ScriviCampoRec(a, QStringLiteral("NumRif"), 9);
        r.ScriviCampoRec(a, QStringLiteral("RigLiv"), rigLiv);
        r.AggiornaRec(a);
    };

    // On its own.
    const QString a = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp"));
    // The duplicate belongs to Eco, not to FatDettApp, where the key is free. The error still
    // reaches the caller, and the row that set off the trigger is not stored.
    EXPECT_EQ(errore([&] { riga(a, 2); })->numero(), NumErr::ChiaveDuplicata);
    EXPECT_EQ(conta(QStringLiteral("FatDettApp")), 0);

    // In a transaction of the caller's, which writes another row after the failure and commits.
    const QString a2 = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp"));
    {
        Transazione t(db, k);
        EXPECT_EQ(errore([&] { riga(a2, 2); })->numero(), NumErr::ChiaveDuplicata);
        ASSERT_NO_THROW(riga(a2, 5));
        t.conferma();
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) || '/' || MIN(RigLiv) FROM FatDettApp")).toString(), QStringLiteral("1/5"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Eco WHERE RigLiv IN (2, 5)")).toInt(), 2);

    // In a copy: the rows before the failing one go too, and so do their echoes.
    const QString a3 = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDettApp WHERE RigLiv < 5"));
    EXPECT_EQ(errore([&] { r.CopiaTabella(da, a3); })->numero(), NumErr::ChiaveDuplicata);
    EXPECT_EQ(conta(QStringLiteral("FatDettApp")), 1);
    EXPECT_EQ(conta(QStringLiteral("Eco")), 2);
    EXPECT_EQ(r.NumRec(a3), 0);
}

// The model returned by RecordsetDao belongs to the set. It remains the same object when the key
// is opened again and is destroyed by ChiudiRec or with the GestRec. QPointer becomes null when
// its object dies, so the test can check this without touching freed memory.
TEST_P(GestRecTest, ChiusuraRiaperturaEModello)
{
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT Articolo, Anno, NumRif, RigLiv FROM FatDett ORDER BY RigLiv"));
    QPointer<QAbstractItemModel> m = r.RecordsetDao(rs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().toLower(), QStringLiteral("articolo"));
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("ART2"));
    r.VaiPos(rs, 1);
    r.CancellaRec(rs);
    // A deletion made through GestRec shows in the model at once, so a view attached to it needs
    // no reopening.
    EXPECT_EQ(m->rowCount(), 2);
    // The same key again: new content, the same model.
    EXPECT_EQ(r.ApriRec(db, k, rs, QStringLiteral("SELECT * FROM FatDett WHERE RigLiv = 3")), rs);
    EXPECT_EQ(r.RecordsetDao(rs), m.data());
    EXPECT_EQ(m->rowCount(), 1);

    // Closing drops a pending change and tolerates keys that are not there.
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, QStringLiteral("Articolo"), QStringLiteral("MAI"));
    r.ChiudiRec(rs);
    EXPECT_FALSE(r.Aperto(rs));
    EXPECT_FALSE(m) << "il modello se ne va con il result set";
    r.ChiudiRec(rs);
    r.ChiudiRec(QString());
    EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE Articolo = 'MAI'")), 0);

    // Destroying the manager closes every set it holds.
    QPointer<QAbstractItemModel> m2;
    {
        GestRec locale;
        const QString k2 = locale.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM TabIva"));
        m2 = locale.RecordsetDao(k2);
        ASSERT_TRUE(m2);
    }
    EXPECT_FALSE(m2);
}

// Reads three fields on each of 100000 rows. The point is the cost of finding a column by name,
// which must not grow with the number of rows.
TEST_P(GestRecTest, CentomilaRigheLettePerNomeSenzaCercare)
{
    db.Esegui(k, QStringLiteral("CREATE TABLE Grande (Id INTEGER NOT NULL PRIMARY KEY, Codice %1, Valore NUMERIC(19,4))")
                    .arg(motore() == Motore::SQLite ? QStringLiteral("TEXT") : QStringLiteral("citext")));
    db.Esegui(k, QStringLiteral("INSERT INTO Grande (Id, Codice, Valore) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                               "SELECT i, 'C' || i, i * 0.5 FROM n"));
    // RigheToccate gives the number of rows the last statement affected; it confirms the volume
    // before the reads are judged.
    EXPECT_EQ(db.RigheToccate(k), 100000);
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM Grande ORDER BY Id"), GestRec::Snapshot);
    ASSERT_EQ(r.NumRec(rs), 100000);
    // The sum of 1 to 100000 is 5000050000, more than 32 bits can hold, hence the 64-bit type.
    qlonglong somma = 0;
    Valuta totale;
    qint64 righe = 0;
    // Three spellings on purpose: a bare name, one qualified by its table and one in capitals.
    // They account for the three resolutions expected at the end.
    const QString id = QStringLiteral("Id"), codice = QStringLiteral("Grande.Codice"), val = QStringLiteral("VALORE");
    while (!r.FineRec(rs)) {
        somma += r.LeggiCampoRec(rs, id).toLongLong();
        totale += Valuta::daVariant(r.LeggiCampoRec(rs, val, Funzioni::TipoDato::Importo));
        // The shortest code is 'C1', two characters. A shorter text means a wrong read, and
        // leaving the loop makes the row count below fail.
        if (r.LeggiCampoRec(rs, codice).toString().size() < 2)
            break;
        ++righe;
        r.VaiSucc(rs);
    }
    EXPECT_EQ(righe, 100000);
    EXPECT_EQ(somma, 100000LL * 100001 / 2);
    // The values are i * 0.5, so they add up to 100000 * 100001 / 4 = 2500025000. The factor 10000
    // turns that into the ten-thousandths daGrezzo expects.
    EXPECT_EQ(totale, Valuta::daGrezzo(100000LL * 100001 / 4 * 10000));
    // Each spelling of a name was resolved once, not once per row.
    EXPECT_EQ(r.RisoluzioniNomi(rs), 3);
}

TEST_P(GestRecTest, DateScritteComeLeLeggeValData)
{
    // The record writer reads a typed date as the whole program does: two-digit years are
    // completed from the working date, "-" and "." separate as well as "/".
    struct DataLavoro {
        // The member is initialised before the constructor's body runs, so it saves the old
        // working date. The destructor puts it back even when an ASSERT ends the test early;
        // stato() outlives this test and others would otherwise see the changed date.
        QDateTime prima = stato().gtDataLavoro;
        DataLavoro() { stato().gtDataLavoro = QDateTime(QDate(2026, 12, 12), QTime(9, 0)); }
        ~DataLavoro() { stato().gtDataLavoro = prima; }
    } dataLavoro;
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE RigLiv = 1"));
    // The expected value comes from ValData itself, so the test pins the agreement between the two
    // readings, not one particular date. The last text has a time, which the DATE column does not
    // keep.
    const char *accettate[] = {"12/12/26", "1/3/27", "12-12-2026", "12.12.26", "2026-12-12", "05/03/2026 10:30"};
    for (const char *t : accettate) {
        const QString testo = QString::fromUtf8(t);
        ASSERT_TRUE(Funzioni::ValData(testo).isValid()) << t;
        r.ModificaRec(rs);
        r.ScriviCampoRec(rs, QStringLiteral("DataCons"), testo);
        EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("DataCons")), QVariant(Funzioni::ValData(testo))) << t;
        r.AggiornaRec(rs);
        EXPECT_EQ(conta(QStringLiteral("FatDett"), QStringLiteral("WHERE RigLiv = 1 AND DataCons = ")
                                                       + Funzioni::ValSql(Funzioni::ValData(testo), Funzioni::TipoDato::Data)),
                  1)
            << t;
    }
    // What ValData refuses the writer refuses too.
    for (const char *t : {"12/12", "31/02/26", "12/12/126", "oggi"}) {
        // Checks first that ValData does refuse the text; without this the case would say nothing
        // about the two agreeing.
        ASSERT_FALSE(Funzioni::ValData(QString::fromUtf8(t)).isValid()) << t;
        // A refused write leaves the row open, so from the second text on ModificaRec meets a row
        // already being edited, and accepts it.
        r.ModificaRec(rs);
        const auto e = errore([&] { r.ScriviCampoRec(rs, QStringLiteral("DataCons"), QString::fromUtf8(t)); });
        ASSERT_TRUE(e) << t;
        EXPECT_EQ(e->numero(), NumErr::ErroreMotore) << t;
    }
}

TEST_P(GestRecTest, UnaLetturaCheCambiaSoloIValoriNonRidescriveLeColonne)
{
    // PostgreSQL names a column's table through a description of the statement: a statement of
    // the same words with other values reuses the one made, any other is described anew. The
    // columns named alike in two tables must still answer to their own table.
    const QString due = QStringLiteral("SELECT FatDett.ScontoTot, FatLiv.ScontoTot FROM FatDett JOIN FatLiv ON "
                                       "FatDett.RigLiv = FatLiv.RigLiv AND FatDett.NumRif = FatLiv.NumRif WHERE ");
    // The same two columns in the opposite order. If the description of the first statement were
    // wrongly reused here, each ScontoTot would answer for the other table.
    const QString rovescio = QStringLiteral("SELECT FatLiv.ScontoTot, FatDett.ScontoTot FROM FatDett JOIN FatLiv ON "
                                            "FatDett.RigLiv = FatLiv.RigLiv AND FatDett.NumRif = FatLiv.NumRif WHERE ");
    // Each case opens `prima`, closes it, then opens `dopo` and counts the statements that the
    // second opening costs. The quotes doubled inside the codes check that the end of a literal is
    // recognised when two statements are compared.
    const struct {
        const char *caso;
        QString prima, dopo;
        bool stessaForma;
        const char *livello;  // FatLiv.ScontoTot of the row read by `dopo`
    } casi[] = {
        {"another level code", due + u"FatLiv.Livello1 = 'M'"_s, due + u"FatLiv.Livello1 = 'XL'"_s, true, "50"},
        {"codes with quotes in them", due + u"FatLiv.Livello1 IN ('M', 'X''L')"_s, due + u"FatLiv.Livello1 IN ('Z''Z', 'XL')"_s,
         true, "50"},
        {"another number", due + u"FatDett.Anno = 2026 AND FatLiv.Qta = 7"_s, due + u"FatDett.Anno = 2026 AND FatLiv.Qta = 8"_s,
         true, "40"},
        {"the same columns the other way round", due + u"FatLiv.Livello1 = 'XL'"_s, rovescio + u"FatLiv.Livello1 = 'M'"_s,
         false, "40"},
        {"another condition", due + u"FatLiv.Livello1 = 'XL'"_s, due + u"FatLiv.Qta = 8"_s, false, "40"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // Clears what earlier cases left behind, so that only `prima` can have prepared the
        // description `dopo` finds.
        db.DimenticaSchema(k);
        const QString a = r.ApriRec(db, k, QString(), c.prima, GestRec::Snapshot);
        // The set is closed before the second opening, so a description that is reused must
        // outlive the set it was made for.
        r.ChiudiRec(a);
        // The counter is static and keeps growing, so only the difference across one opening has a
        // meaning.
        const qint64 prima = GestDb::IstruzioniEseguite();
        const QString b = r.ApriRec(db, k, QString(), c.dopo, GestRec::Snapshot);
        // One statement is the query itself. The second is the description, needed only on
        // PostgreSQL and only when the shape is new; SQLite needs one in every case.
        EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, motore() == Motore::PostgreSQL && !c.stessaForma ? 2 : 1);
        ASSERT_EQ(r.NumRec(b), 1);
        EXPECT_EQ(r.LeggiCampoRec(b, u"FatLiv.ScontoTot"_s).toString(), QString::fromLatin1(c.livello));
        EXPECT_EQ(r.LeggiCampoRec(b, u"FatDett.ScontoTot"_s).toString(), u"10+5"_s);
        r.ChiudiRec(b);
    }
}

TEST_P(GestRecTest, UnaLetturaDellaStessaFormaScriveNellaSuaTabella)
{
    const QString rs = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = 2026 AND RigLiv = 1"));
    r.ChiudiRec(rs);
    const QString altra = r.ApriRec(db, k, QString(), QStringLiteral("SELECT * FROM FatDett WHERE Anno = 2026 AND RigLiv = 2"));
    ASSERT_EQ(r.NumRec(altra), 1);
    r.ModificaRec(altra);
    r.ScriviCampoRec(altra, u"Qta"_s, 6);
    r.AggiornaRec(altra);
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv = 2 AND Qta = 6"_s), 1);
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv <> 2 AND Qta = 6"_s), 0);
}

// The ALTER TABLE goes through GestDb::Esegui, and the next opening sees the new column with no
// call to DimenticaSchema. A change made outside GestDb does need that call, as a later test
// shows.
TEST_P(GestRecTest, UnaTabellaCambiataSiRidescriveConLeSueColonne)
{
    const QString sql = QStringLiteral("SELECT * FROM TabIva WHERE Iva = '22'");
    // Opened and closed at once, only so that a description of the old columns exists before the
    // table changes.
    r.ChiudiRec(r.ApriRec(db, k, QString(), sql, GestRec::Snapshot));
    db.Esegui(k, u"ALTER TABLE TabIva ADD COLUMN Nota VARCHAR(5)"_s);
    db.Esegui(k, u"UPDATE TabIva SET Nota = 'n'"_s);
    const QString rs = r.ApriRec(db, k, QString(), sql);
    EXPECT_EQ(r.LeggiCampoRec(rs, u"TabIva.Nota"_s).toString(), u"n"_s);
    EXPECT_EQ(r.LeggiCampoRec(rs, u"TabIva.Descrizione"_s).toString(), u"Ordinaria"_s);
    r.ModificaRec(rs);
    // Writing the new column shows that the writer too knows the changed table, not just the
    // reader.
    r.ScriviCampoRec(rs, u"Nota"_s, u"v"_s);
    r.AggiornaRec(rs);
    EXPECT_EQ(conta(u"TabIva"_s, u"WHERE Iva = '22' AND Nota = 'v'"_s), 1);
}

// Every value of every row of a set, by each of its column names and by a few qualified names,
// with the names themselves (the grid's headers).
struct Letto {
    QStringList nomi;
    // Stored row after row: first the values for all the names in nomi, then those for the
    // qualified names. A position in the list therefore gives back both the row and the name.
    std::vector<QVariant> valori;
};

Letto leggiTutto(GestRec &r, const QString &rs, const QStringList &qualificati)
{
    Letto l;
    // The model serves only for the names. The values are read through GestRec with
    // LeggiCampoGrezzo, which keeps a Null as Null, and the walk leaves the cursor beyond the last
    // row.
    QAbstractItemModel *m = r.RecordsetDao(rs);
    for (int c = 0; c < m->columnCount(); ++c)
        l.nomi << m->headerData(c, Qt::Horizontal).toString();
    for (r.VaiPrimo(rs); !r.FineRec(rs); r.VaiSucc(rs))
        for (const QString &n : l.nomi + qualificati)
            l.valori.push_back(r.LeggiCampoGrezzo(rs, n));
    return l;
}

// The direct reader on or off for one scope.
struct LettoreDiretto {
    // The old setting is read in the initialiser, before the body changes it. The destructor
    // restores that setting and does not simply turn the reader on, so one scope can be placed
    // inside another.
    explicit LettoreDiretto(bool si) : prima(LettoreSqlite::consentito()) { LettoreSqlite::consenti(si); }
    ~LettoreDiretto() { LettoreSqlite::consenti(prima); }
    bool prima;
};

// Reads one statement by both paths and compares each value by kind, Null flag and content, so the
// faster path cannot give a caller something different.
TEST_P(GestRecTest, LaLetturaDirettaDaGliStessiValoriDellaViaQt)
{
    // The awkward values gathered in one line: code '99' has no VAT row, so the LEFT JOIN fills
    // its columns with Null; there are also empty texts, a zero quantity and an amount with eleven
    // digits.
    db.Esegui(k, u"INSERT INTO FatDett VALUES (2026, 7, 4, '', '99', '', 0, 1234567.8912, '2026-02-28', 'x')"_s);
    // Besides plain columns it selects constants and expressions, for which SQLite declares no
    // type, so both paths must work out the kind from the value itself.
    const QString sql = QStringLiteral(
        "SELECT d.Anno, d.RigLiv, d.Articolo, d.ScontoTot, d.Note, d.DataCons, d.Qta, d.ValTotale, "
        "i.Aliquota, i.Descrizione AS DescIva, d.Qta * 2 AS Doppia, '' AS Vuoto, NULL AS Niente, "
        "'2026-03-04' AS Giorno, '2026-03-04 10:20:30' AS Momento, 1.5 AS Mezzo, 7 AS Sette "
        "FROM FatDett d LEFT JOIN TabIva i ON i.Iva = d.Iva ORDER BY d.RigLiv");
    const QStringList qualificati{u"d.Articolo"_s, u"FatDett.Note"_s, u"i.Descrizione"_s, u"FatDettApp.Qta"_s};
    const bool lite = motore() == Motore::SQLite;

    Letto diretta, viaQt;
    {
        const LettoreDiretto on(true);
        // Counts the statements run by the direct reader. The difference proves which path was
        // taken; without it the test could compare the Qt path with itself.
        const qint64 prima = LettoreSqlite::istruzioni();
        diretta = leggiTutto(r, r.ApriRec(db, k, u"diretta"_s, sql), qualificati);
        EXPECT_EQ(LettoreSqlite::istruzioni() - prima, lite ? 1 : 0) << "the rows come straight from the engine on SQLite";
    }
    db.DimenticaSchema(k);  // each path describes the columns itself
    {
        const LettoreDiretto off(false);
        const qint64 prima = LettoreSqlite::istruzioni();
        viaQt = leggiTutto(r, r.ApriRec(db, k, u"viaQt"_s, sql), qualificati);
        EXPECT_EQ(LettoreSqlite::istruzioni(), prima);
    }
    ASSERT_EQ(diretta.nomi, viaQt.nomi);
    ASSERT_EQ(diretta.valori.size(), viaQt.valori.size());
    // Four rows, each read by every name. The check also excludes two empty lists, which would
    // otherwise compare equal.
    ASSERT_EQ(diretta.valori.size(), static_cast<size_t>(4 * (diretta.nomi.size() + qualificati.size())));
    for (size_t i = 0; i < diretta.valori.size(); ++i) {
        const QVariant &a = diretta.valori[i];
        const QVariant &b = viaQt.valori[i];
        // Turns a position back into a name for the failure message. With 17 columns and 4
        // qualified names a row takes 21 places, so position 25 is row 1, name 4, which is Note.
        const QString nome = (diretta.nomi + qualificati).at(static_cast<qsizetype>(i % static_cast<size_t>(diretta.nomi.size() + qualificati.size())));
        SCOPED_TRACE(nome.toStdString() + " of row " + std::to_string(i / static_cast<size_t>(diretta.nomi.size() + qualificati.size())));
        EXPECT_EQ(a.typeId(), b.typeId());
        EXPECT_EQ(a.isNull(), b.isNull());
        EXPECT_EQ(a, b);
    }
    // Spot checks that the comparison is about the values that matter.
    r.VaiPos(u"diretta"_s, 1);
    EXPECT_TRUE(r.LeggiCampoGrezzo(u"diretta"_s, u"ScontoTot"_s).isNull()) << "Null stays Null";
    EXPECT_EQ(r.LeggiCampoGrezzo(u"diretta"_s, u"Note"_s), QVariant(QString())) << "an empty text stays a text";
    EXPECT_FALSE(r.LeggiCampoGrezzo(u"diretta"_s, u"Note"_s).isNull());
    if (lite) {  // an expression's date-shaped text is a date where the engine gives every expression as text
        EXPECT_EQ(r.LeggiCampoGrezzo(u"diretta"_s, u"Giorno"_s), QVariant(QDate(2026, 3, 4)));
    }
    r.VaiPos(u"diretta"_s, 3);
    EXPECT_EQ(Valuta::daVariant(r.LeggiCampoGrezzo(u"diretta"_s, u"ValTotale"_s)), Valuta::daTestoC(u"1234567.8912"_s));
    EXPECT_EQ(r.LeggiCampoGrezzo(u"diretta"_s, u"DataCons"_s), QVariant(QDate(2026, 2, 28)));
    EXPECT_EQ(r.LeggiCampoGrezzo(u"diretta"_s, u"Anno"_s).typeId(), QMetaType::LongLong);
}

// Statements that differ only in their literals share one description of the columns. Both sets
// are open together here, so the test would notice if the shared part held anything that belongs
// to the row of one of them.
TEST_P(GestRecTest, LeIstruzioniDiUnaFormaCondividonoLaDescrizioneEOgnunaLeggeLeSueRighe)
{
    const auto apri = [&](const QString &sql) { return r.ApriRec(db, k, QString(), sql); };
    const QString uno = apri(u"SELECT d.Anno, d.NumRif, d.RigLiv, d.Articolo AS Art, d.Note, i.Aliquota FROM FatDett d "
                             "LEFT JOIN TabIva i ON i.Iva = d.Iva WHERE d.RigLiv = 1 AND d.Articolo <> 'zz'"_s);
    const QString tre = apri(u"SELECT d.Anno, d.NumRif, d.RigLiv, d.Articolo AS Art, d.Note, i.Aliquota FROM FatDett d "
                             "LEFT JOIN TabIva i ON i.Iva = d.Iva WHERE d.RigLiv = 3 AND d.Articolo <> 'yy'"_s);
    const QString altra = apri(u"SELECT d.Articolo AS Art, d.Note FROM FatDett d WHERE d.RigLiv = 2"_s);
    // The first two differ only in the line number and the code compared; the third selects other
    // columns from one table and needs a description of its own.
    EXPECT_TRUE(r.DescrizioneComune(uno, tre));
    EXPECT_FALSE(r.DescrizioneComune(uno, altra));
    const auto leggi = [&](const QString &rs, const QString &campo) { return s(r.LeggiCampoRec(rs, campo)); };
    EXPECT_EQ(leggi(uno, u"Art"_s), "ART1");
    EXPECT_EQ(leggi(tre, u"Art"_s), "ART3");
    EXPECT_EQ(leggi(tre, u"d.Articolo"_s), "ART3") << "the column an alias renames";
    EXPECT_EQ(leggi(tre, u"FatDett.Articolo"_s), "ART3");
    EXPECT_EQ(leggi(tre, u"FatDettApp.Articolo"_s), "ART3") << "the working copy's name of an archive table";
    EXPECT_EQ(leggi(uno, u"d.Note"_s), "uno");
    EXPECT_EQ(r.LeggiCampoRec(tre, u"i.Aliquota"_s, Funzioni::TipoDato::Doppio).toDouble(), 22.0);
    // The shared description still writes each set's own row.
    r.ModificaRec(tre);
    r.ScriviCampoRec(tre, u"Note"_s, u"tre"_s);
    r.AggiornaRec(tre);
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv = 3 AND Note = 'tre'"_s), 1);
    // Counted again without the line number: a write that had also reached another line would give
    // more than 1.
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE Note = 'tre'"_s), 1);
}

// GestDb cannot notice a change made by a plain QSqlQuery on its connection. Whoever alters a
// table that way has to call DimenticaSchema before opening sets on it again.
TEST_P(GestRecTest, UnaColonnaAggiuntaFuoriDalGestoreSiVedeDopoDimenticaSchema)
{
    const QString sql = QStringLiteral("SELECT * FROM TabIva WHERE Iva = '10'");
    const QString prima = r.ApriRec(db, k, QString(), sql);
    EXPECT_FALSE(r.EsisteCampoRec(prima, u"Nota"_s));
    {
        QSqlQuery q(db.Database(k));
        ASSERT_TRUE(q.exec(u"ALTER TABLE TabIva ADD COLUMN Nota VARCHAR(5)"_s));
        ASSERT_TRUE(q.exec(u"UPDATE TabIva SET Nota = 'n'"_s));
    }
    db.DimenticaSchema(k);
    const QString dopo = r.ApriRec(db, k, QString(), sql);
    // The set opened earlier is still there with its old description, while the new one has its
    // own; forgetting the schema does not alter sets already open.
    EXPECT_FALSE(r.DescrizioneComune(prima, dopo));
    EXPECT_EQ(r.LeggiCampoRec(dopo, u"Nota"_s).toString(), u"n"_s);
    EXPECT_EQ(r.LeggiCampoRec(dopo, u"TabIva.Descrizione"_s).toString(), u"Ridotta"_s);
    // The new column is known to the catalogue read again: its size holds on both engines.
    r.ModificaRec(dopo);
    // The new column takes five characters and the text has eleven. The refusal leaves the row
    // open, so the shorter text is written below without another ModificaRec.
    const auto lunga = errore([&] { r.ScriviCampoRec(dopo, u"Nota"_s, u"lunghissima"_s); });
    ASSERT_TRUE(lunga);
    EXPECT_TRUE(lunga->testo().contains(u"troppo lungo"_s)) << lunga->what();
    r.ScriviCampoRec(dopo, u"Nota"_s, u"v"_s);
    r.AggiornaRec(dopo);
    EXPECT_EQ(conta(u"TabIva"_s, u"WHERE Iva = '10' AND Nota = 'v'"_s), 1);
}

// A write of one shape is built once and used again: rows whose key holds Null and rows whose key
// does not need statements of their own, and each row is found by its own key.
TEST_P(GestRecTest, UnaChiaveConNullELaStessaChiaveConUnValoreScrivonoOgnunaLaSuaRiga)
{
    // The table has only a UNIQUE constraint, and Variante may be Null. Since '=' matches no row
    // against Null, finding such a row takes IS NULL, hence a different statement from the one for
    // a row with a value.
    db.Esegui(k, u"CREATE TABLE Varianti (Codice %1 NOT NULL, Variante %1, Descrizione %1, UNIQUE (Codice, Variante))"_s
                     .arg(testoSenzaCaso()));
    db.Esegui(k, u"INSERT INTO Varianti VALUES ('A', NULL, 'nessuna'), ('A', 'x', 'ics'), ('B', NULL, 'bi')"_s);
    const QString rs = r.ApriRec(db, k, QString(),
                                 u"SELECT Codice, Variante, Descrizione FROM Varianti ORDER BY Codice, Descrizione"_s);
    // Twice round, so that the second round writes every row with the statements of the first.
    for (int giro = 1; giro <= 2; ++giro) {
        // The walk follows the order in which the rows were read. The new descriptions would sort
        // differently, but the open set does not rearrange itself.
        for (r.VaiPrimo(rs); !r.FineRec(rs); r.VaiSucc(rs)) {
            r.ModificaRec(rs);
            // The text identifies the row and the round: a Null Variante reads as an empty text,
            // so the row with 'A' and Null gets "A2" in the second round and the one with 'x' gets
            // "Ax2".
            r.ScriviCampoRec(rs, u"Descrizione"_s,
                             r.LeggiCampoRec(rs, u"Codice"_s).toString() + r.LeggiCampoRec(rs, u"Variante"_s).toString()
                                 + QString::number(giro));
            r.AggiornaRec(rs);
        }
    }
    EXPECT_EQ(conta(u"Varianti"_s, u"WHERE Codice = 'A' AND Variante IS NULL AND Descrizione = 'A2'"_s), 1);
    EXPECT_EQ(conta(u"Varianti"_s, u"WHERE Codice = 'A' AND Variante = 'x' AND Descrizione = 'Ax2'"_s), 1);
    EXPECT_EQ(conta(u"Varianti"_s, u"WHERE Codice = 'B' AND Variante IS NULL AND Descrizione = 'B2'"_s), 1);
    r.VaiPos(rs, 0);  // ("A", "x") sorts first by its description
    EXPECT_EQ(r.LeggiCampoRec(rs, u"Descrizione"_s).toString(), u"Ax2"_s);
}

// The row a write hands back to the set: the same values, of the same kinds, whether the engine
// is stepped directly or through the Qt driver, another user's change to a column not written
// included; a column selected twice and the columns of a joined table not written are left right.
TEST_P(GestRecTest, LaRigaRiscrittaHaGliStessiValoriPerLaViaDirettaEPerLaViaQt)
{
    const QString sql = u"SELECT d.Anno, d.NumRif, d.RigLiv, d.Articolo, d.Qta, d.Qta AS Quantita, d.ValTotale, "
                        "d.DataCons, d.Note, i.Aliquota, i.Descrizione FROM FatDett d LEFT JOIN TabIva i ON i.Iva = d.Iva "
                        "ORDER BY d.RigLiv"_s;
    GestDb g2;
    const QString k2 = apriCon(g2);
    ASSERT_FALSE(k2.isEmpty());
    // Index 0 holds the values of the direct path, index 1 those of the Qt path.
    std::vector<QVariant> letti[2];
    for (const bool diretta : {true, false}) {
        const LettoreDiretto via(diretta);
        const QString rs = r.ApriRec(db, k, QString(), sql);
        // Changes two columns after the set has read them and which the set does not write. They
        // cause no conflict, and they can appear in the set only if the stored row is brought
        // back.
        g2.Esegui(k2, u"UPDATE FatDett SET Note = 'altro', ValTotale = 7.25 WHERE RigLiv = 1"_s);
        r.ModificaRec(rs);
        // Two different quantities, so that the second round really changes the value the first
        // one left in the table.
        r.ScriviCampoRec(rs, u"Qta"_s, diretta ? 4.5 : 5.5);
        r.ScriviCampoRec(rs, u"DataCons"_s, QDate(2026, 4, 1));
        r.AggiornaRec(rs);
        for (const char *campo : {"Anno", "NumRif", "RigLiv", "Articolo", "Qta", "Quantita", "ValTotale", "DataCons",
                                  "Note", "Aliquota", "Descrizione"})
            letti[diretta ? 0 : 1].push_back(r.LeggiCampoGrezzo(rs, QString::fromLatin1(campo)));
        EXPECT_EQ(r.LeggiCampoGrezzo(rs, u"Quantita"_s).toDouble(), diretta ? 4.5 : 5.5) << "a column selected twice";
        EXPECT_EQ(r.LeggiCampoGrezzo(rs, u"Note"_s).toString(), u"altro"_s) << "another user's change shows";
        EXPECT_EQ(r.LeggiCampoGrezzo(rs, u"Descrizione"_s).toString(), u"Ordinaria"_s);
        r.ChiudiRec(rs);
        db.DimenticaSchema(k);  // each path describes the columns itself
    }
    ASSERT_EQ(letti[0].size(), letti[1].size());
    for (size_t i = 0; i < letti[0].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(letti[0][i].typeId(), letti[1][i].typeId());
        EXPECT_EQ(letti[0][i].isNull(), letti[1][i].isNull());
        // Places 4 and 5 in the list of names are Qta and Quantita. Their kinds and Null flags are
        // still compared; only the numbers are left out.
        if (i != 4 && i != 5) {  // the quantities written differ on purpose
            EXPECT_EQ(letti[0][i], letti[1][i]);
        }
    }
}

// A new row written through a set that holds no column of its table (only an expression) is
// stored, and the set learns it as it would any other.
TEST_P(GestRecTest, UnNuovoRecordInUnInsiemeSenzaColonneDellaSuaTabella)
{
    // The set holds one row with the constant 1. Its only column belongs to no table, so the
    // fields written below are qualified to say where they go.
    const QString rs = r.ApriRec(db, k, QString(), u"SELECT 1 AS Uno FROM TabIva WHERE Iva = '22'"_s);
    for (int n = 0; n < 2; ++n) {
        r.NuovoRec(rs);
        r.ScriviCampoRec(rs, u"TabIva.Iva"_s, n == 0 ? u"4"_s : u"5"_s);
        r.ScriviCampoRec(rs, u"TabIva.Aliquota"_s, n == 0 ? 4 : 5);
        r.AggiornaRec(rs);
    }
    // The row of the query and the two added ones, although the set's only column got no value
    // from either write.
    EXPECT_EQ(r.NumRec(rs), 3);
    EXPECT_EQ(conta(u"TabIva"_s, u"WHERE (Iva = '4' AND Aliquota = 4) OR (Iva = '5' AND Aliquota = 5)"_s), 2);
}

// A write that asks nothing back stores what AggiornaRec stores and is refused the same way when
// another user changed or deleted the row; the set's row then holds what was written.
TEST_P(GestRecTest, UnaScritturaSenzaRiletturaScriveERifiutaComeLeAltre)
{
    // A second connection again plays the other user, whose changes must stop this kind of write
    // just as they stop AggiornaRec.
    GestDb g2;
    const QString k2 = apriCon(g2);
    ASSERT_FALSE(k2.isEmpty());
    const QString rs = r.ApriRec(db, k, QString(), u"SELECT * FROM FatDett ORDER BY RigLiv"_s);
    g2.Esegui(k2, u"UPDATE FatDett SET Note = 'altro' WHERE RigLiv = 1"_s);
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, u"Qta"_s, 4.5);
    r.AggiornaRecSenzaRilettura(rs);
    // Note and ValTotale are in the condition to show that this write too sends only the column
    // changed: the other user's note and the old amount both stand.
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv = 1 AND Qta = 4.5 AND Note = 'altro' AND ValTotale = 12.3456"_s), 1);
    EXPECT_DOUBLE_EQ(r.LeggiCampoRec(rs, u"Qta"_s).toDouble(), 4.5);
    // The set goes on showing 'uno' while the table holds 'altro'. A caller that needs what others
    // changed has to use AggiornaRec or open the set again.
    EXPECT_EQ(r.LeggiCampoRec(rs, u"Note"_s).toString(), u"uno"_s) << "nothing is read back";

    // Changed by another user since: refused, the other's value kept.
    g2.Esegui(k2, u"UPDATE FatDett SET Qta = 9 WHERE RigLiv = 1"_s);
    // The value now compared is 4.5, which this set wrote itself. It differs from the 9 in the
    // table, so the check still works after a write that read nothing back.
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, u"Qta"_s, 5);
    auto e = errore([&] { r.AggiornaRecSenzaRilettura(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ModificatoDaAltri);
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv = 1 AND Qta = 9"_s), 1);

    // Deleted by another user since: refused too.
    r.VaiPos(rs, 1);
    g2.Esegui(k2, u"DELETE FROM FatDett WHERE RigLiv = 2"_s);
    r.ModificaRec(rs);
    r.ScriviCampoRec(rs, u"Note"_s, u"due"_s);
    e = errore([&] { r.AggiornaRecSenzaRilettura(rs); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ModificatoDaAltri);

    // A new row: stored, and in the set with Null where nothing was written.
    r.NuovoRec(rs);
    r.ScriviCampoRec(rs, u"Anno"_s, 2026);
    r.ScriviCampoRec(rs, u"NumRif"_s, 7);
    r.ScriviCampoRec(rs, u"RigLiv"_s, 9);
    r.ScriviCampoRec(rs, u"Articolo"_s, u"ART9"_s);
    r.AggiornaRecSenzaRilettura(rs);
    EXPECT_EQ(conta(u"FatDett"_s, u"WHERE RigLiv = 9 AND Articolo = 'ART9' AND Qta IS NULL"_s), 1);
    r.VaiUltimoMod(rs);
    EXPECT_EQ(r.LeggiCampoRec(rs, u"RigLiv"_s).toInt(), 9);
    EXPECT_TRUE(r.LeggiCampoGrezzo(rs, u"Qta"_s).isNull());
}

// A TEST_P body runs only through an instantiation such as this one: each test above runs once for
// every engine that prova::motori() lists.
INSTANTIATE_TEST_SUITE_P(Motori, GestRecTest, prova::motori(), prova::nomeMotore);

// ---- the names a result's columns are headed with ----

// A statement and the first headings of its result, as the statement writes their names.
struct CasoTestate {
    // gtest accepts only letters, digits and underscores in a test's name, so this phrase with its
    // blanks cannot be used as one unchanged.
    const char *nome;
    QString sql;
    // May be shorter than the result: only the leading columns are compared, which lets a case
    // with a star in it state just the first one.
    QStringList attese;
    QVariantList valori;  // bound to the statement's '?' when not empty
};

// Takes an engine and a case as one parameter. It builds its own small database for each pair,
// with two tables that both have a column named Articolo.
class TestateDelRisultato : public ::testing::TestWithParam<std::tuple<Motore, CasoTestate>> {
protected:
    void SetUp() override
    {
        const Motore m = std::get<0>(GetParam());
        // The database is made by a first connection, as the tests on one engine make theirs.
        const QString sorgente = prova::nuovaSorgente(m);
        m_connessione = prova::nuovoNomeConnessione();
        // Qt keeps the connection under its name, so it stays open after the object returned here
        // has gone. TearDown is what closes and removes it.
        ASSERT_TRUE(Connessione::apri(m_connessione, sorgente, true).isOpen());
        const Esito<QString> aperta = db.ApriDb(sorgente);
        // If the opening failed, the function returns here and k stays empty, which TearDown looks
        // at before closing.
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        k = *aperta;
        const QString t = m == Motore::SQLite ? u"TEXT COLLATE NOCASE"_s : u"citext"_s;
        db.Esegui(k, u"CREATE TABLE FatDettApp (Anno SMALLINT NOT NULL, NumRif INTEGER NOT NULL, RigDet INTEGER NOT NULL, "
                     "Articolo %1, ScontoTot %1, Qta NUMERIC(19,4), PRIMARY KEY (Anno, NumRif, RigDet))"_s.arg(t));
        db.Esegui(k, u"CREATE TABLE Articoli (Articolo %1 NOT NULL PRIMARY KEY, Descrizione %1)"_s.arg(t));
        db.Esegui(k, u"INSERT INTO Articoli VALUES ('ART1', 'Vite')"_s);
        db.Esegui(k, u"INSERT INTO FatDettApp VALUES (2026, 7, 1, 'ART1', '10+5', 2)"_s);
    }
    // gtest calls this even after a fatal failure in SetUp, so each step has to cope with
    // something that was never opened.
    void TearDown() override
    {
        if (!k.isEmpty())
            db.ChiudiDb(k);
        {
            // The block ends the life of d before removeDatabase, since Qt warns of a connection
            // still in use while a copy of it exists. The argument false asks for the connection
            // without opening it.
            QSqlDatabase d = QSqlDatabase::database(m_connessione, false);
            if (d.isValid())
                d.close();
        }
        QSqlDatabase::removeDatabase(m_connessione);
    }

    prova::StatoProprio statoProprio;
    QString m_connessione;
    GestDb db;
    QString k;
    // Declared after db and so destroyed before it: the sets are gone by the time the GestDb they
    // were opened on is destroyed.
    GestRec r;
};

// A heading repeats the name as the SELECT spells it, not as the table or the engine does.
// PostgreSQL folds unquoted names to lower case, so its own answer for ScontoTot would be
// scontotot.
TEST_P(TestateDelRisultato, OgniColonnaHaIlNomeComeLoScriveLaSelect)
{
    const CasoTestate &c = std::get<1>(GetParam());
    // The two forms of the call are both exercised: with values the statement is opened through
    // the overload that binds them, otherwise through the plain one.
    const QString rs = c.valori.isEmpty() ? r.ApriRec(db, k, QString(), c.sql) : r.ApriRec(db, k, QString(), c.sql, c.valori);
    const QAbstractItemModel *m = r.RecordsetDao(rs);
    // Fatal, because the loop below asks for as many headings as the case expects.
    ASSERT_GE(m->columnCount(), c.attese.size());
    QStringList testate;
    for (qsizetype i = 0; i < c.attese.size(); ++i)
        testate << m->headerData(static_cast<int>(i), Qt::Horizontal).toString();
    // Joined into one text so that a failure shows the whole row of headings, and a swapped pair
    // can be recognised at a glance.
    EXPECT_EQ(testate.join(u" | "_s).toStdString(), c.attese.join(u" | "_s).toStdString());
    // A column is still found by its name in any spelling.
    for (const QString &n : c.attese)
        EXPECT_NO_THROW(r.LeggiCampoRec(rs, n.toUpper())) << n.toStdString();
}

// Combine runs every case on every engine. The cases differ in what can spoil a heading: a table
// prefix, bound values, aliases, quotes, unusual capitals, one name from two tables, a star after
// a named column.
INSTANTIATE_TEST_SUITE_P(
    Testate, TestateDelRisultato,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoTestate{"columns of a table named with it",
                        u"SELECT FatDettApp.Anno, FatDettApp.Articolo, FatDettApp.ScontoTot FROM FatDettApp"_s,
                        {u"Anno"_s, u"Articolo"_s, u"ScontoTot"_s}},
            CasoTestate{"columns named alone", u"SELECT Anno, Articolo, ScontoTot FROM FatDettApp"_s,
                        {u"Anno"_s, u"Articolo"_s, u"ScontoTot"_s}},
            CasoTestate{"a read with bound values",
                        u"SELECT FatDettApp.Articolo, FatDettApp.ScontoTot FROM FatDettApp WHERE FatDettApp.Anno = ?"_s,
                        {u"Articolo"_s, u"ScontoTot"_s}, {2026}},
            CasoTestate{"aliases of columns and of expressions",
                        u"SELECT FatDettApp.Articolo AS CodArticolo, FatDettApp.Qta * 2 AS QtaDoppia, "
                        "COALESCE(Articoli.Descrizione, '') AS DescrArticolo FROM FatDettApp "
                        "LEFT JOIN Articoli ON Articoli.Articolo = FatDettApp.Articolo"_s,
                        {u"CodArticolo"_s, u"QtaDoppia"_s, u"DescrArticolo"_s}},
            CasoTestate{"a quoted alias", u"SELECT Articolo AS \"Codice Articolo\" FROM FatDettApp"_s,
                        {u"Codice Articolo"_s}},
            CasoTestate{"the statement's spelling rather than the table's",
                        u"SELECT ARTICOLO, scontotot FROM FatDettApp"_s, {u"ARTICOLO"_s, u"scontotot"_s}},
            CasoTestate{"two columns of one name each spelt its own way",
                        u"SELECT FatDettApp.Articolo, Articoli.ARTICOLO FROM FatDettApp "
                        "LEFT JOIN Articoli ON Articoli.Articolo = FatDettApp.Articolo"_s,
                        {u"Articolo"_s, u"ARTICOLO"_s}},
            CasoTestate{"a named column before a star",
                        u"SELECT Articoli.Descrizione AS DescrArticolo, FatDettApp.* FROM FatDettApp "
                        "LEFT JOIN Articoli ON Articoli.Articolo = FatDettApp.Articolo"_s,
                        {u"DescrArticolo"_s}})),
    prova::nomeMotoreCaso);

}  // namespace

}  // namespace
}  // namespace gestrectest
