// The direct SQLite reader: every kind of stored value read as the Qt path reads it (text,
// number, amount, date, bytes, Null), bound values of each kind, and the engine's failures thrown with
// the Qt path's numbers, at the statement or in the middle of the rows.
#include "suite/core/LettoreSqlite.h"

#include "support/DbProva.h"
#include "support/ErroreLanciato.h"

#include "suite/core/Connessione.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/Valuta.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lettoresqlitetest {
namespace {

namespace {

// ---------------------------------------------------------------------------------------------
// The engine decides whether the reader takes the connection.

class LettoreSqliteMotori : public prova::SuGestDb {};

// The switch set by consenti is static, so it outlives this test. The checks are EXPECT rather
// than ASSERT, so a failed one does not return early and consenti(true) is still reached.
// Otherwise the later tests would find the reader switched off.
TEST_P(LettoreSqliteMotori, PrendeSoloLaConnessioneSQLiteEQuandoEConsentito)
{
    const QSqlDatabase c = db.Database(k);
    EXPECT_EQ(LettoreSqlite::disponibile(c), motore() == Motore::SQLite);
    LettoreSqlite::consenti(false);
    EXPECT_FALSE(LettoreSqlite::disponibile(c)) << "spento, nessun chiamante lo usa";
    LettoreSqlite::consenti(true);
    EXPECT_EQ(LettoreSqlite::disponibile(c), motore() == Motore::SQLite);
}

INSTANTIATE_TEST_SUITE_P(Motori, LettoreSqliteMotori, prova::motori(), prova::nomeMotore);

// ---------------------------------------------------------------------------------------------
// SQLite: each stored value read through both paths.

class SuSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is first opened under a connection name of its own and closed. The temporary
        // handle dies at the end of that statement, so no copy is alive when removeDatabase drops
        // the name, as Qt requires.
        const QString sorgente = prova::nuovaSorgente(Motore::SQLite);
        Connessione::apri(QStringLiteral("lettore_sqlite_crea"), sorgente, true).close();
        QSqlDatabase::removeDatabase(QStringLiteral("lettore_sqlite_crea"));
        k = *db.ApriDb(sorgente);
        // A fatal failure in SetUp makes gtest skip the test body, so no test here runs on a
        // connection the reader would refuse.
        ASSERT_TRUE(LettoreSqlite::disponibile(db.Database(k)));
    }
    QSqlDatabase c() { return db.Database(k); }

    GestDb db;
    QString k;
};

struct Valore {
    const char *nome;
    const char *letterale;  // as written in the statement; a column without a declared type keeps its kind
};

// gtest finds this by argument lookup and shows the case's name in failure messages instead of a
// dump of the struct's bytes.
void PrintTo(const Valore &v, std::ostream *os) { *os << v.nome; }

class LettoreSqliteValori : public SuSqlite, public ::testing::WithParamInterface<Valore> {};

// No expected value is written by hand: the row is read through the Qt query first, and its
// QVariant is the yardstick for each accessor of the direct reader.
TEST_P(LettoreSqliteValori, SiLeggeComeLoLeggeIlDriverQt)
{
    db.Esegui(k, QStringLiteral("CREATE TABLE V (X)"));
    db.Esegui(k, QStringLiteral("INSERT INTO V (X) VALUES (%1)").arg(QString::fromUtf8(GetParam().letterale)));
    QSqlQuery q = db.EseguiParametri(k, QStringLiteral("SELECT X AS Valore FROM V"), {});
    ASSERT_TRUE(q.next());
    const QVariant qt = q.value(0);
    // Releases the Qt statement's cursor before the reader opens the same SELECT on the same
    // connection.
    q.finish();

    LettoreSqlite r(c(), QStringLiteral("SELECT X AS Valore FROM V"));
    // The alias is spelled Valore in the statement, so this also checks that column lookup ignores
    // case.
    const int i = r.colonna(u"VALORE");
    ASSERT_EQ(i, 0);
    ASSERT_TRUE(r.prossima());
    // The type is compared on its own because QVariant equality converts between numeric types: an
    // int 42 and a 64-bit 42 would pass the next check.
    EXPECT_EQ(r.valore(i).typeId(), qt.typeId());
    EXPECT_EQ(r.valore(i), qt);
    EXPECT_EQ(r.nullo(i), qt.isNull());
    // A null QString equals an empty one, so this line cannot tell Null from ''. The check on
    // nullo above does that.
    EXPECT_EQ(r.testo(i), qt.isNull() ? QString() : qt.toString());
    // As an amount: the same ten-thousandths, or the same refusal of what is no amount.
    const auto esito = [](auto &&importo) {
        // Result and refusal both become a string, so one comparison covers either outcome: 12.5
        // gives "125000", while an exception gives its message, which must then match too.
        try {
            return std::to_string(importo().grezzo());
        } catch (const std::exception &e) {
            return std::string("rifiutato: ") + e.what();
        }
    };
    // The expected amount follows two routes: a text is tried with daTestoC first and goes to
    // daVariant only if that yields nothing, while other kinds go straight to daVariant.
    EXPECT_EQ(esito([&] { return r.importo(i); }), esito([&] {
                  if (qt.typeId() == QMetaType::QString)
                      if (const auto c = Valuta::daTestoC(qt.toString()))
                          return *c;
                  return Valuta::daVariant(qt);
              }));
    EXPECT_EQ(r.data(i), Funzioni::ValData(qt));
    EXPECT_FALSE(r.prossima());
    EXPECT_FALSE(r.prossima()) << "past the end it stays there";
}

// Some values are picked to expose lost precision. -9007199254740993 is -(2^53 + 1), which a
// double cannot hold, so a detour through floating point would return ...992. 0.1 + 0.2 is not
// exactly 0.3, so its text depends on how many digits are written.
INSTANTIATE_TEST_SUITE_P(
    Tipi, LettoreSqliteValori,
    ::testing::Values(Valore{"IntegerPositivo", "42"}, Valore{"IntegerNegativoGrande", "-9007199254740993"},
                      Valore{"RealConDecimali", "12.5"}, Valore{"RealNonEsatto", "0.1 + 0.2"},
                      Valore{"TestoAccentato", "'àèì € ß'"}, Valore{"NumeroScrittoComeTesto", "'1234.5678'"},
                      Valore{"NumeroConEsponente", "'1.5e3'"}, Valore{"DataComeTesto", "'2024-03-15'"},
                      Valore{"TestoVuoto", "''"}, Valore{"Blob", "X'41C3A042'"}, Valore{"Null", "NULL"}),
    [](const ::testing::TestParamInfo<Valore> &i) { return std::string(i.param.nome); });

TEST_F(SuSqlite, IValoriLegatiSonoDiOgniTipoEInOrdine)
{
    // Values bind by position. SQLite keeps integers in up to 64 bits and has no boolean, so the
    // int16_t comes back as a qint64 and true comes back as 1.
    LettoreSqlite r(c(), QStringLiteral("SELECT ? AS Nullo, ? AS Intero, ? AS Doppio, ? AS Testo, ? AS Vero"),
                    {QVariant(), QVariant(int16_t(2024)), QVariant(2.75), QVariant(QStringLiteral("Però")), QVariant(true)});
    ASSERT_TRUE(r.prossima());
    EXPECT_TRUE(r.nullo(0));
    EXPECT_EQ(r.valore(1), QVariant(qint64(2024)));
    EXPECT_DOUBLE_EQ(r.numero(2), 2.75);
    EXPECT_EQ(r.testo(3), QStringLiteral("Però"));
    EXPECT_EQ(r.numero(4), 1);
    // An unknown column name is answered with -1, not with an exception.
    EXPECT_EQ(r.colonna(u"nessuna"), -1);
}

TEST_F(SuSqlite, DiceNomeETabellaDiOgniColonna)
{
    ASSERT_TRUE(LettoreSqlite::descriveTabelle(c())) << "the Qt driver's library carries the columns' metadata";
    db.Esegui(k, QStringLiteral("CREATE TABLE Righe (Codice TEXT, Qta REAL)"));
    // The closing semicolon and blanks must be accepted, unlike the second statement in
    // DueIstruzioniInUnTesto. Names and tables are read below without any call to prossima.
    LettoreSqlite r(c(), QStringLiteral("SELECT x.Codice, x.Qta * 2 AS Doppia, x.Qta AS Q FROM Righe x;  "));
    ASSERT_EQ(r.colonne(), 3);
    EXPECT_EQ(r.nomeColonna(0), "Codice");
    EXPECT_EQ(r.nomeColonna(1), "Doppia");
    EXPECT_EQ(r.nomeColonna(2), "Q");
    EXPECT_EQ(r.tabellaColonna(0), "Righe") << "the base table, not the alias";
    EXPECT_TRUE(r.tabellaColonna(1).isEmpty()) << "an expression has no table";
    EXPECT_EQ(r.tabellaColonna(2), "Righe");
    LettoreSqlite::consenti(false);
    EXPECT_FALSE(LettoreSqlite::descriveTabelle(c()));
    LettoreSqlite::consenti(true);
}

// Texts bound to a statement the connection keeps, run again with other texts and handed from
// one reader to another before it runs: each row holds exactly what was bound for it, and the
// kept statement serves the Qt path afterwards with values of its own.
struct TestoLegato {
    const char *nome;
    QString testo;  // a null text binds Null
};

void PrintTo(const TestoLegato &t, std::ostream *os) { *os << t.nome; }

class LettoreSqliteTesti : public SuSqlite, public ::testing::WithParamInterface<TestoLegato> {};

TEST_P(LettoreSqliteTesti, OgniRigaHaITestiLegatiPerLei)
{
    const QString &t = GetParam().testo;
    // In Qt 6 a QVariant holding a null QString is not itself null, so a null text is turned into
    // a typed null variant explicitly.
    const auto valore = [](const QString &x) { return x.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(x); };
    db.Esegui(k, QStringLiteral("CREATE TABLE Righe (N INTEGER, A TEXT, B TEXT)"));
    const QString ins = QStringLiteral("INSERT INTO Righe VALUES (?, ?, ?)");
    {
        // The optional lets the first reader be destroyed by hand, before the second one runs.
        std::optional<LettoreSqlite> primo;
        primo.emplace(c(), db.Preparata(k, ins), QVariantList{1, valore(t), QStringLiteral("b1")});
        // An INSERT yields no rows, so the first prossima executes it and returns false. Row 1 is
        // written here.
        EXPECT_FALSE(primo->prossima());
        primo->rilancia({2, QStringLiteral("a2"), valore(t)});
        // Moved before it runs: what it bound still reaches the engine.
        LettoreSqlite secondo(std::move(*primo));
        // Destroying the moved-from reader must not disturb the statement or the texts now held by
        // secondo, which writes row 2 on the next line.
        primo.reset();
        EXPECT_FALSE(secondo.prossima());
    }
    // Both readers are gone by now. The same SQL text runs through the Qt path and writes row 3,
    // where a leftover binding would show up as a wrong A or B.
    db.EseguiPreparata(k, ins, {3, QStringLiteral("qt"), valore(t)})->finish();
    QSqlQuery q = db.EseguiParametri(k, QStringLiteral("SELECT N, A, B, A IS NULL, B IS NULL FROM Righe ORDER BY N"), {});
    const QString b1 = QStringLiteral("b1"), a2 = QStringLiteral("a2"), qt = QStringLiteral("qt");
    // Expected A and B for rows 1 to 3. With the case Vuoto they are ("", "b1"), ("a2", "") and
    // ("qt", ""). Pointers refer to the original strings, so a null t is still null when isNull is
    // asked.
    const std::vector<std::pair<const QString *, const QString *>> attese{{&t, &b1}, {&a2, &t}, {&qt, &t}};
    for (const auto &[a, b] : attese) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(q.value(0).toInt());
        EXPECT_EQ(q.value(1).toString(), *a);
        EXPECT_EQ(q.value(2).toString(), *b);
        // The IS NULL columns are needed because toString gives an empty string for Null as well,
        // which the two comparisons above would let through.
        EXPECT_EQ(q.value(3).toBool(), a->isNull()) << "an empty text is stored as one, never as Null";
        EXPECT_EQ(q.value(4).toBool(), b->isNull());
    }
    EXPECT_FALSE(q.next());
}

// Vuoto is empty but not null, while Nullo is null. AccentoDopoMoltiAscii puts its only non-ASCII
// character after 200 plain ones, so a conversion that judged the text by its beginning would
// fail.
INSTANTIATE_TEST_SUITE_P(
    Testi, LettoreSqliteTesti,
    ::testing::Values(TestoLegato{"Ascii", QStringLiteral("T01")}, TestoLegato{"Vuoto", QStringLiteral("")},
                      TestoLegato{"Nullo", QString()}, TestoLegato{"Accentato", QStringLiteral("Però città €")},
                      TestoLegato{"AccentoDopoMoltiAscii", QString(200, u'x') + QStringLiteral("è")},
                      TestoLegato{"Lungo", QString(5000, u'z')}),
    [](const ::testing::TestParamInfo<TestoLegato> &i) { return std::string(i.param.nome); });

struct Guasto {
    const char *nome;
    const char *sql;
    QVariantList valori;
    bool allaLettura;  // the statement is accepted and fails while the rows are read
};

void PrintTo(const Guasto &g, std::ostream *os) { *os << g.nome; }

class LettoreSqliteGuasti : public SuSqlite, public ::testing::WithParamInterface<Guasto> {};

TEST_P(LettoreSqliteGuasti, SiLanciaComeUnErroreDelMotore)
{
    const Guasto &g = GetParam();
    std::unique_ptr<LettoreSqlite> r;
    const auto e = prova::errore([&] {
        // If the constructor throws, the assignment never happens and r stays null. That is how
        // the check on allaLettura below tells a refused statement from one failing in the loop.
        r = std::make_unique<LettoreSqlite>(c(), QString::fromUtf8(g.sql), g.valori);
        while (r->prossima()) {
        }
    });
    ASSERT_TRUE(e) << "a failure is never the end of the rows";
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
    EXPECT_EQ(r != nullptr, g.allaLettura);
    // The connection goes on serving.
    LettoreSqlite dopo(c(), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(dopo.prossima());
}

// With one value for two placeholders the reader must refuse, although SQLite itself would read
// the unbound one as NULL. In the last case the subtraction gives the smallest 64-bit integer,
// which has no positive counterpart, so abs overflows only when the row is computed.
INSTANTIATE_TEST_SUITE_P(
    Casi, LettoreSqliteGuasti,
    ::testing::Values(Guasto{"IstruzioneErrata", "SELEC 1", {}, false},
                      Guasto{"ColonnaInesistente", "SELECT Manca FROM sqlite_master", {}, false},
                      Guasto{"ValoriMenoDeiSegnaposti", "SELECT ?, ?", {QVariant(1)}, false},
                      Guasto{"ValoreDiTipoNonGestito", "SELECT ?", {QVariant(QDate(2024, 1, 1))}, false},
                      Guasto{"DueIstruzioniInUnTesto", "SELECT 1; SELECT 2", {}, false},
                      Guasto{"ErroreDuranteLaLettura", "SELECT abs(-9223372036854775807 - 1)", {}, true}),
    [](const ::testing::TestParamInfo<Guasto> &i) { return std::string(i.param.nome); });

}  // namespace

}  // namespace
}  // namespace lettoresqlitetest
