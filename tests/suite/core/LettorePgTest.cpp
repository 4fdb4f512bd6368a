// The direct PostgreSQL reader: values of every kind the program stores read from the server's
// bytes exactly, bound values and literals, failures numbered as the Qt path numbers them, and the
// caller's open transaction seen as the Qt path sees it.
#include "suite/core/LettorePg.h"

#include "support/DbProva.h"
#include "support/ErroreLanciato.h"

#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/SondaIstruzioni.h"
#include "suite/core/Valuta.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

namespace lettorepgtest {
namespace {

namespace {

// ---------------------------------------------------------------------------------------------
// The engine decides whether the reader takes the connection.

class LettorePgMotori : public prova::SuGestDb {};

TEST_P(LettorePgMotori, PrendeSoloLaConnessionePostgreSQLEQuandoEConsentito)
{
    const QSqlDatabase c = db.Database(k);
    EXPECT_EQ(LettorePg::disponibile(c), motore() == Motore::PostgreSQL);
    LettorePg::consenti(false);
    EXPECT_FALSE(LettorePg::disponibile(c)) << "spento, nessun chiamante lo usa";
    LettorePg::consenti(true);
    EXPECT_EQ(LettorePg::disponibile(c), motore() == Motore::PostgreSQL);
}

// Reads sent with the beginning of a transaction: each answer serves the next opening of its
// statement with its values, once, and no more once dropped; every read counts once, whichever
// engine (SQLite reads when the set opens).
TEST_P(LettorePgMotori, LeLettureMandateConLInizioServonoUnaVoltaLeAperture)
{
    db.Esegui(k, QStringLiteral("CREATE TABLE Anticipo (Id INTEGER PRIMARY KEY, Testo VARCHAR(10))"));
    db.Esegui(k, QStringLiteral("INSERT INTO Anticipo (Id, Testo) VALUES (1, 'uno'), (2, 'due')"));
    const QString sql = QStringLiteral("SELECT Id, Testo FROM Anticipo WHERE Id = ?");
    GestRec rec;
    const auto apri = [&](int id) {
        const QString chiave = rec.ApriRec(db, k, QString(), sql, QVariantList{id});
        const QString testo = rec.LeggiCampoRec(chiave, QStringLiteral("Testo")).toString();
        rec.ChiudiRec(chiave);
        return testo;
    };

    const qint64 prima = GestDb::IstruzioniEseguite();
    rec.IniziaTransConLetture(db, k, {{sql, {1}}, {sql, {2}}});
    EXPECT_EQ(db.LivelloTrans(k), 1);
    const qint64 lettorePrima = LettorePg::istruzioni();
    EXPECT_EQ(apri(2), QStringLiteral("due"));
    EXPECT_EQ(apri(1), QStringLiteral("uno"));
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 2);
    if (motore() == Motore::PostgreSQL) {
        EXPECT_EQ(LettorePg::istruzioni(), lettorePrima) << "lette con l'inizio, nessuna richiesta ora";
    }
    EXPECT_EQ(apri(1), QStringLiteral("uno"));
    EXPECT_EQ(GestDb::IstruzioniEseguite() - prima, 3) << "una risposta serve una volta";
    db.ConfermaTrans(k);

    rec.IniziaTransConLetture(db, k, {{sql, {1}}});
    rec.DimenticaLetture();
    db.Esegui(k, QStringLiteral("UPDATE Anticipo SET Testo = 'uno bis' WHERE Id = 1"));
    EXPECT_EQ(apri(1), QStringLiteral("uno bis")) << "la risposta lasciata non serve piu";
    db.AnnullaTrans(k);
}

INSTANTIATE_TEST_SUITE_P(Motori, LettorePgMotori, prova::motori(), prova::nomeMotore);

// ---------------------------------------------------------------------------------------------
// PostgreSQL only: one database for the whole suite, a row per case.

class SuPostgreSQL {
public:
    static bool avvia()
    {
        if (qEnvironmentVariable("FATTURE_TEST_PG").isEmpty())
            return false;
        if (!db) {
            db = std::make_unique<GestDb>();
            sorgente = prova::nuovaSorgente(Motore::PostgreSQL, prova::Durata::Programma);
            chiave = *db->ApriDb(sorgente);
            db->Esegui(chiave, QStringLiteral("CREATE TABLE Valori (Id INTEGER PRIMARY KEY, Piccolo SMALLINT,"
                                              " Grande BIGINT, Importo NUMERIC(19,4), Doppio DOUBLE PRECISION,"
                                              " Testo citext, Giorno DATE, Momento TIMESTAMP)"));
        }
        return true;
    }
    // Closed while the SQL drivers are still there (a static left to the exit would close its
    // connection after them).
    static void chiudi() { db.reset(); }
    static inline std::unique_ptr<GestDb> db;
    static inline QString chiave;
    static inline QString sorgente;
};

// A fixture skipped when no test server is there.
template <class Base>
class SoloPostgreSQL : public Base {
protected:
    void SetUp() override
    {
        if (!SuPostgreSQL::avvia())
            GTEST_SKIP() << "PostgreSQL di prova non avviato";
    }

public:
    static void TearDownTestSuite() { SuPostgreSQL::chiudi(); }
};

// How a case reads its value, and what it must give.
enum class Lettura { Testo, Intero, Numero, Importo, Data };
struct CasoValore {
    const char *nome;
    const char *colonna;
    const char *letterale;  // as written in the INSERT
    Lettura lettura;
    QVariant atteso;        // Valuta as its raw ten-thousandths; an empty QVariant: nothing
};

void PrintTo(const CasoValore &c, std::ostream *os) { *os << c.nome; }

class ValoriLetti : public SoloPostgreSQL<::testing::TestWithParam<CasoValore>> {};

TEST_P(ValoriLetti, DaiByteDelServerSenzaPerdite)
{
    const CasoValore &c = GetParam();
    GestDb &g = *SuPostgreSQL::db;
    const QString &k = SuPostgreSQL::chiave;
    static int id = 0;
    ++id;
    g.Esegui(k, QStringLiteral("INSERT INTO Valori (Id, %1) VALUES (%2, %3)")
                    .arg(QString::fromLatin1(c.colonna))
                    .arg(id)
                    .arg(QString::fromUtf8(c.letterale)));
    LettorePg r(g.Database(k), QStringLiteral("SELECT %1 FROM Valori WHERE Id = ?").arg(QString::fromLatin1(c.colonna)),
                {id});
    ASSERT_EQ(r.righe(), 1);
    ASSERT_TRUE(r.prossima());
    const int i = r.colonna(QString::fromLatin1(c.colonna).toUpper());
    ASSERT_EQ(i, 0) << "il nome si trova senza badare alle maiuscole";
    EXPECT_EQ(r.nullo(i), std::strcmp(c.letterale, "NULL") == 0);
    switch (c.lettura) {
    case Lettura::Testo:
        EXPECT_EQ(r.testo(i), c.atteso.toString());
        break;
    case Lettura::Intero:
        if (c.atteso.isValid())
            EXPECT_EQ(r.intero(i), c.atteso.toLongLong());
        else
            EXPECT_FALSE(r.intero(i).has_value());
        break;
    case Lettura::Numero:
        EXPECT_EQ(r.numero(i), c.atteso.toDouble());
        break;
    case Lettura::Importo:
        EXPECT_EQ(r.importo(i), Valuta::daGrezzo(c.atteso.isValid() ? c.atteso.toLongLong() : 0));
        break;
    case Lettura::Data:
        EXPECT_EQ(r.data(i), c.atteso.toDate());
        break;
    }
    EXPECT_FALSE(r.prossima());
}

const CasoValore kValori[] = {
    {"Importo con quattro decimali al massimo della scala", "Importo", "123456789012345.6789", Lettura::Importo,
     QVariant(qlonglong(1234567890123456789LL))},
    {"Importo negativo di un decimillesimo", "Importo", "-0.0001", Lettura::Importo, QVariant(qlonglong(-1))},
    {"Importo intero", "Importo", "42", Lettura::Importo, QVariant(qlonglong(420000))},
    {"Importo nullo vale zero", "Importo", "NULL", Lettura::Importo, QVariant()},
    {"Doppio letto come importo al decimillesimo", "Doppio", "2.71828", Lettura::Importo, QVariant(qlonglong(27183))},
    {"Intero oltre la precisione di un doppio", "Grande", "9007199254740993", Lettura::Intero,
     QVariant(qlonglong(9007199254740993LL))},
    {"Smallint negativo", "Piccolo", "-32768", Lettura::Intero, QVariant(qlonglong(-32768))},
    {"Intero nullo non e un numero", "Grande", "NULL", Lettura::Intero, QVariant()},
    {"Doppio con decimali", "Doppio", "0.1", Lettura::Numero, QVariant(0.1)},
    {"Doppio piccolissimo in forma esponenziale", "Doppio", "1e-300", Lettura::Numero, QVariant(1e-300)},
    {"Doppio infinito", "Doppio", "'Infinity'", Lettura::Numero, QVariant(std::numeric_limits<double>::infinity())},
    {"Importo letto come numero", "Importo", "1234.5678", Lettura::Numero, QVariant(1234.5678)},
    {"Doppio nullo vale zero", "Doppio", "NULL", Lettura::Numero, QVariant(0.0)},
    {"Testo con accenti e simboli", "Testo", "'Perché così è ~§ç€'", Lettura::Testo,
     QVariant(QStringLiteral("Perché così è ~§ç€"))},
    {"Testo con spazi in coda", "Testo", "'AB  '", Lettura::Testo, QVariant(QStringLiteral("AB  "))},
    {"Testo nullo e vuoto", "Testo", "NULL", Lettura::Testo, QVariant()},
    {"Data di un anno bisestile", "Giorno", "'2024-02-29'", Lettura::Data, QVariant(QDate(2024, 2, 29))},
    {"Data di un momento", "Momento", "'2024-03-15 23:59:58.5'", Lettura::Data, QVariant(QDate(2024, 3, 15))},
    {"Data nulla non valida", "Giorno", "NULL", Lettura::Data, QVariant()},
};

INSTANTIATE_TEST_SUITE_P(Tipi, ValoriLetti, ::testing::ValuesIn(kValori), prova::nomeCaso);

// A column found by its name without regard to case, as Qt folds it: ASCII letters, letters
// outside ASCII, and a sign outside ASCII that folds onto an ASCII letter (the kelvin sign is k).
struct CasoNome {
    const char *nome;
    const char *cercato;  // UTF-8
    int atteso;           // position among the aliases below; -1: none
};

void PrintTo(const CasoNome &c, std::ostream *os) { *os << c.nome; }

class NomiColonne : public SoloPostgreSQL<::testing::TestWithParam<CasoNome>> {};

TEST_P(NomiColonne, TrovatiSenzaBadareAlleMaiuscole)
{
    const CasoNome &c = GetParam();
    GestDb &g = *SuPostgreSQL::db;
    LettorePg r(g.Database(SuPostgreSQL::chiave),
                QStringLiteral("SELECT 1 AS \"Sconto\", 2 AS \"Sconti\", 3 AS \"ScontoTot\", 4 AS \"Città\","
                               " 5 AS \"\u212Aelvin\", 6 AS \"ÀREA\""));
    EXPECT_EQ(r.colonna(QString::fromUtf8(c.cercato)), c.atteso);
}

const CasoNome kNomi[] = {
    {"Uguale", "Sconto", 0},
    {"TuttoMaiuscolo", "SCONTO", 0},
    {"TuttoMinuscolo", "sconto", 0},
    {"StessaLunghezzaUltimaLetteraDiversa", "SCONTI", 1},
    {"PiuLungo", "scontotot", 2},
    {"AccentoMaiuscolo", "CITTÀ", 3},
    {"AccentoMinuscoloNelNome", "àrea", 5},
    {"AsciiCheTrovaIlSegnoDelKelvin", "KELVIN", 4},
    {"AccentoDiverso", "CITTÁ", -1},
    {"SenzaAccento", "citta", -1},
    {"ConUnoSpazio", "sconto ", -1},
    {"Assente", "sconta", -1},
    {"Vuoto", "", -1},
};

INSTANTIATE_TEST_SUITE_P(Lettore, NomiColonne, ::testing::ValuesIn(kNomi),
                         [](const ::testing::TestParamInfo<CasoNome> &i) { return std::string(i.param.nome); });

class LettorePgTest : public SoloPostgreSQL<::testing::Test> {
protected:
    GestDb &g() { return *SuPostgreSQL::db; }
    const QString &k() { return SuPostgreSQL::chiave; }
    int conta(const QVariantList &valori, const QString &dove)
    {
        LettorePg r(g().Database(k()), QStringLiteral("SELECT COUNT(*) AS N FROM Valori WHERE ") + dove, valori);
        return r.prossima() ? static_cast<int>(r.intero(0).value_or(-1)) : -1;
    }
};

TEST_F(LettorePgTest, ValoriLegatiENonPunti_InterrogativiNeiLetterali)
{
    LettorePg r(g().Database(k()),
                QStringLiteral("SELECT '?' AS A, CAST(? AS TEXT) AS B, CAST(? AS DATE) AS C, \"?x\".y AS D"
                               " FROM (SELECT CAST(? AS INTEGER) AS y) AS \"?x\""),
                {QStringLiteral("D'Angelo è qui"), QDate(2024, 12, 31), 7});
    ASSERT_TRUE(r.prossima());
    EXPECT_EQ(r.testo(0), QStringLiteral("?"));
    EXPECT_EQ(r.testo(1), QStringLiteral("D'Angelo è qui"));
    EXPECT_EQ(r.data(2), QDate(2024, 12, 31));
    EXPECT_EQ(r.intero(3), 7);
    EXPECT_EQ(r.colonna(u"nessuna"), -1);

    LettorePg nullo(g().Database(k()), QStringLiteral("SELECT CAST(? AS TEXT) IS NULL AS N"), {QVariant()});
    ASSERT_TRUE(nullo.prossima());
    EXPECT_EQ(nullo.testo(0), QStringLiteral("t"));
}

TEST_F(LettorePgTest, LaStessaIstruzioneSuUnaNuovaSessioneVienePreparataDiNuovo)
{
    const QString sql = QStringLiteral("SELECT ? + 1 AS N");
    for (int volta = 0; volta < 2; ++volta) {
        GestDb altro;
        const QString chiave = *altro.ApriDb(prova::nuovaSorgente(Motore::PostgreSQL));
        for (int i = 0; i < 2; ++i) {
            LettorePg r(altro.Database(chiave), sql, {41});
            ASSERT_TRUE(r.prossima());
            EXPECT_EQ(r.intero(0), 42);
        }
        altro.ChiudiDb(chiave);
    }
}

TEST_F(LettorePgTest, VedeLeScrittureDellaTransazioneApertaDelChiamante)
{
    const QString dove = QStringLiteral("Id = ?");
    {
        Transazione t(g(), k());
        g().EseguiParametri(k(), QStringLiteral("INSERT INTO Valori (Id, Testo) VALUES (?, 'in corso')"), {-1}).finish();
        EXPECT_EQ(conta({-1}, dove), 1) << "la scrittura non ancora confermata si vede";
        // An error of the read inside the transaction is the caller's: it rolls back.
        EXPECT_TRUE(prova::errore([&] { LettorePg(g().Database(k()), QStringLiteral("SELECT NonCe FROM Valori")); }));
    }
    EXPECT_EQ(conta({-1}, dove), 0) << "annullata con la transazione";
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k())));
}

// A Qt forward-only query still receiving its rows holds the connection: the reader stays out
// and the Qt query goes on intact.
TEST_F(LettorePgTest, NonPrendeLaConnessioneMentreUnaLetturaQtRiceveLeRighe)
{
    for (int i = 0; i < 3; ++i)
        g().EseguiParametri(k(), QStringLiteral("INSERT INTO Valori (Id) VALUES (?)"), {1000 + i}).finish();
    QSqlQuery q(g().Database(k()));
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Id FROM Valori WHERE Id >= 1000 ORDER BY Id")));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(LettorePg::disponibile(g().Database(k())));
    EXPECT_TRUE(q.next()) << "la lettura Qt prosegue intatta";
    EXPECT_TRUE(q.next());
    EXPECT_FALSE(q.next());
    q.finish();
    // The driver leaves a forward-only answer's end unread: the next statement through the driver
    // reads it, and one that takes its whole answer at once leaves the connection free.
    QSqlQuery intera(g().Database(k()));
    intera.setForwardOnly(false);
    ASSERT_TRUE(intera.exec(QStringLiteral("SELECT 1")));
    intera.finish();
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k())));
}

// Each reader keeps its own answer: one read while another is half read, and later reads reusing
// the memory of bigger answers, give each their own rows.
TEST_F(LettorePgTest, OgniLettoreTieneLaPropriaRisposta)
{
    const QString serie = QStringLiteral("SELECT g AS N, repeat('x', g) AS T FROM generate_series(1, ?) AS g ORDER BY g");
    LettorePg grande(g().Database(k()), serie, {500});
    ASSERT_EQ(grande.righe(), 500);
    ASSERT_TRUE(grande.prossima());
    {
        LettorePg piccola(g().Database(k()), serie, {2});
        ASSERT_EQ(piccola.righe(), 2);
        ASSERT_TRUE(piccola.prossima());
        ASSERT_TRUE(piccola.prossima());
        EXPECT_EQ(piccola.testo(1), QStringLiteral("xx"));
        EXPECT_FALSE(piccola.prossima());
    }
    for (int n = 1; n <= 500; ++n) {
        ASSERT_EQ(grande.intero(0), n);
        ASSERT_EQ(grande.testo(1).size(), n);
        ASSERT_EQ(grande.prossima(), n < 500);
    }
    // No row: the columns are still known.
    LettorePg vuota(g().Database(k()), serie, {0});
    EXPECT_EQ(vuota.righe(), 0);
    EXPECT_EQ(vuota.colonna(u"t"), 1);
    EXPECT_FALSE(vuota.prossima());
}

struct CasoErrore {
    const char *nome;
    const char *sql;
    int numero;
};

void PrintTo(const CasoErrore &c, std::ostream *os) { *os << c.nome; }

class ErroriLettore : public SoloPostgreSQL<::testing::TestWithParam<CasoErrore>> {
protected:
    // The row -7, held by another session till the end of the case (for the lock case).
    void tieniRiga()
    {
        SuPostgreSQL::db->EseguiParametri(SuPostgreSQL::chiave,
                                          QStringLiteral("INSERT INTO Valori (Id) VALUES (?) ON CONFLICT DO NOTHING"),
                                          {-7})
            .finish();
        const QString ka = *m_altro.ApriDb(SuPostgreSQL::sorgente);
        m_tiene.emplace(m_altro, ka);
        m_altro.Esegui(ka, QStringLiteral("SELECT Id FROM Valori WHERE Id = -7 FOR UPDATE"));
    }
    // The row held, the case's statement and the error it raises read alone.
    std::pair<QString, std::optional<ErroreDb>> daSola()
    {
        tieniRiga();
        const QString sql = QString::fromUtf8(GetParam().sql);
        return {sql, prova::errore([&] { LettorePg(SuPostgreSQL::db->Database(SuPostgreSQL::chiave), sql, {-7}); })};
    }

    // The case's statement in a batch between a statement before it and one after it, read
    // `lettura`, its answer taken by `prendiFallita`: the answer before it reads (the connection
    // busy meanwhile when read on request), the failure is the very error the statement alone
    // throws, the statement after it did not run, and the connection is free again.
    void comeLetteDaSole(LottoPg::Lettura lettura, const std::function<void(LottoPg &)> &prendiFallita)
    {
        GestDb &g = *SuPostgreSQL::db;
        const QString &k = SuPostgreSQL::chiave;
        const auto [sql, dasola] = daSola();
        ASSERT_TRUE(dasola);

        const QString prima = QStringLiteral("SELECT Id FROM Valori WHERE Id = ?");
        const QString dopo = QStringLiteral("SELECT ? + 1 AS N");
        LottoPg lotto(g.Database(k), {{prima, {-7}}, {sql, {-7}}, {dopo, {1}}}, lettura);
        std::optional<LettorePg> r = lotto.prendi(0);
        ASSERT_TRUE(r && r->prossima());
        EXPECT_EQ(r->intero(0), -7);
        EXPECT_EQ(LettorePg::disponibile(g.Database(k)), lettura == LottoPg::Lettura::Subito)
            << "letto a richiesta, il resto del lotto e ancora da leggere";
        const auto nel = prova::errore([&] { prendiFallita(lotto); });
        ASSERT_TRUE(nel) << "l'errore si presenta alla sua risposta";
        EXPECT_EQ(nel->numero(), dasola->numero());
        EXPECT_EQ(nel->testo(), dasola->testo());
        EXPECT_TRUE(LettorePg::disponibile(g.Database(k))) << "la connessione resta utilizzabile";
        EXPECT_FALSE(lotto.prendi(2)) << "quella dopo non e stata eseguita";

        LettorePg ancora(g.Database(k), dopo, {1});
        ASSERT_TRUE(ancora.prossima());
        EXPECT_EQ(ancora.intero(0), 2);
    }

private:
    GestDb m_altro;
    std::optional<Transazione> m_tiene;  // declared after the connection: ended before it closes
};

TEST_P(ErroriLettore, NumeratiComeSullaViaQt)
{
    GestDb &g = *SuPostgreSQL::db;
    const QString &k = SuPostgreSQL::chiave;
    tieniRiga();
    const auto e = prova::errore([&] { LettorePg(g.Database(k), QString::fromUtf8(GetParam().sql), {-7}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), GetParam().numero) << e->testo().toStdString();
    EXPECT_FALSE(e->testo().isEmpty());
    EXPECT_TRUE(LettorePg::disponibile(g.Database(k))) << "la connessione resta utilizzabile";
}

const CasoErrore kErrori[] = {
    {"Sintassi", "SELEC Id FROM Valori WHERE Id = ?", NumErr::ErroreMotore},
    {"Colonna mancante", "SELECT NonCe FROM Valori WHERE Id = ?", NumErr::ErroreMotore},
    {"Valore legato del tipo sbagliato", "SELECT Id FROM Valori WHERE Giorno = ?", NumErr::ErroreMotore},
    {"Errore a meta delle righe", "SELECT 1 / (3 - g) AS N FROM generate_series(1, 5) AS g WHERE g <> ?",
     NumErr::ErroreMotore},
    {"Riga bloccata da un altro", "SELECT Id FROM Valori WHERE Id = ? FOR UPDATE NOWAIT", NumErr::RecordBloccato},
};

INSTANTIATE_TEST_SUITE_P(Errori, ErroriLettore, ::testing::ValuesIn(kErrori), prova::nomeCaso);

// ---------------------------------------------------------------------------------------------
// Statements sent together: each answer as the statement alone would give it.

// Every answer in its statement's order, an empty one included; each is handed over once; a
// statement new to the session is prepared in the batch and kept prepared.
TEST_F(LettorePgTest, IlLottoDaOgniRispostaNellOrdineDelleIstruzioni)
{
    const QString serie = QStringLiteral("SELECT g AS N FROM generate_series(1, ?) AS g ORDER BY g /* lotto */");
    const QString testo = QStringLiteral("SELECT CAST(? AS TEXT) || '!' AS T");
    const qint64 prima = LettorePg::istruzioni();
    LottoPg lotto(g().Database(k()), {{serie, {3}}, {serie, {0}}, {testo, {QStringLiteral("ciao")}}, {serie, {2}}});
    EXPECT_EQ(LettorePg::istruzioni() - prima, 4);
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k()))) << "nulla resta da leggere";
    ASSERT_EQ(lotto.quante(), 4);

    std::optional<LettorePg> tre = lotto.prendi(0);
    ASSERT_TRUE(tre);
    ASSERT_EQ(tre->righe(), 3);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(tre->prossima());
        EXPECT_EQ(tre->intero(0), n);
    }
    EXPECT_FALSE(tre->prossima());
    EXPECT_FALSE(lotto.prendi(0)) << "una risposta si prende una volta";

    std::optional<LettorePg> vuota = lotto.prendi(1);
    ASSERT_TRUE(vuota);
    EXPECT_EQ(vuota->righe(), 0);
    EXPECT_EQ(vuota->colonna(u"n"), 0) << "le colonne di una risposta senza righe si conoscono";
    EXPECT_FALSE(vuota->prossima());

    std::optional<LettorePg> t = lotto.prendi(2);
    ASSERT_TRUE(t && t->prossima());
    EXPECT_EQ(t->testo(0), QStringLiteral("ciao!"));
    std::optional<LettorePg> due = lotto.prendi(3);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->righe(), 2);

    // The statement prepared in the batch serves the reads after it.
    LettorePg dopo(g().Database(k()), serie, {1});
    EXPECT_EQ(dopo.righe(), 1);
}

// A failure in the middle of a batch: the statements before it answer, its own answer throws the
// very error the statement alone throws, the ones after it did not run, and the connection is free.
TEST_P(ErroriLettore, NelLottoComeLetteDaSole)
{
    comeLetteDaSole(LottoPg::Lettura::Subito, [](LottoPg &lotto) { lotto.prendi(1); });
}

// The same in a batch read on request, the failing answer taken row by row: its failure comes at
// the taking or at a row, and once it is thrown nothing is left pending on the connection.
TEST_P(ErroriLettore, NelLottoARichiestaPerRigheComeLetteDaSole)
{
    comeLetteDaSole(LottoPg::Lettura::ARichiesta, [](LottoPg &lotto) {
        std::optional<LettorePg> q = lotto.prendiPerRiga(1);
        while (q && q->prossima()) {
        }
    });
}

// Read on request: each answer as read at once, the one taken row by row in its order with its
// values; the connection is busy until the answers are read and free again right after, whether
// the rows are read to the end or the reader is dropped halfway.
TEST_F(LettorePgTest, IlLottoARichiestaDaLeRighePerRigaELiberaLaConnessione)
{
    const QString serie = QStringLiteral("SELECT g AS N, 'r' || g AS T FROM generate_series(1, ?) AS g ORDER BY g");
    const QString testo = QStringLiteral("SELECT CAST(? AS TEXT) || '!' AS T /* a richiesta */");
    for (const int lette : {1000, 2}) {
        SCOPED_TRACE(lette);
        LottoPg lotto(g().Database(k()), {{serie, {3}}, {serie, {1000}}, {testo, {QStringLiteral("ciao")}}},
                      LottoPg::Lettura::ARichiesta);
        std::optional<LettorePg> tre = lotto.prendi(0);
        ASSERT_TRUE(tre);
        EXPECT_EQ(tre->righe(), 3);
        EXPECT_FALSE(LettorePg::disponibile(g().Database(k())));
        {
            std::optional<LettorePg> mille = lotto.prendiPerRiga(1);
            ASSERT_TRUE(mille);
            EXPECT_EQ(mille->righe(), -1) << "le righe si contano leggendole";
            EXPECT_EQ(mille->colonna(u"t"), 1) << "le colonne si conoscono prima della prima riga";
            for (int n = 1; n <= lette; ++n) {
                ASSERT_TRUE(mille->prossima());
                ASSERT_EQ(mille->intero(0), n);
                ASSERT_EQ(mille->testo(1), QStringLiteral("r%1").arg(n));
            }
            if (lette == 1000) {
                EXPECT_FALSE(mille->prossima());
                EXPECT_TRUE(LettorePg::disponibile(g().Database(k()))) << "libera alla fine delle righe";
            }
        }
        EXPECT_TRUE(LettorePg::disponibile(g().Database(k())));
        std::optional<LettorePg> t = lotto.prendi(2);
        ASSERT_TRUE(t && t->prossima());
        EXPECT_EQ(t->testo(0), QStringLiteral("ciao!"));
        LettorePg dopo(g().Database(k()), serie, {1});
        EXPECT_EQ(dopo.righe(), 1);
    }
}

// Read on request, a short answer is there as soon as its statement has run: taking it does not
// wait for the statements after it (here one that takes most of a second).
TEST_F(LettorePgTest, IlLottoARichiestaDaUnaRispostaSenzaAttendereLeSeguenti)
{
    const auto inizio = std::chrono::steady_clock::now();
    const auto trascorsi = [&inizio] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inizio).count();
    };
    LottoPg lotto(g().Database(k()),
                  {{QStringLiteral("SELECT CAST(? AS INTEGER) + 1 AS N"), {41}},
                   {QStringLiteral("SELECT pg_sleep(?) IS NOT NULL AS Dormito"), {0.8}},
                   {QStringLiteral("SELECT 'fine' AS T"), {}}},
                  LottoPg::Lettura::ARichiesta);
    std::optional<LettorePg> prima = lotto.prendi(0);
    const auto primaMs = trascorsi();
    ASSERT_TRUE(prima && prima->prossima());
    EXPECT_EQ(prima->intero(0), 42);
    EXPECT_LT(primaMs, 400) << "la prima risposta non attende la seconda istruzione";
    std::optional<LettorePg> seconda = lotto.prendi(1);
    ASSERT_TRUE(seconda && seconda->prossima());
    EXPECT_GE(trascorsi(), 800);
    std::optional<LettorePg> ultima = lotto.prendi(2);
    ASSERT_TRUE(ultima && ultima->prossima());
    EXPECT_EQ(ultima->testo(0), QStringLiteral("fine"));
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k())));
}

// Inside the caller's transaction a failing batch leaves the transaction to the caller, who rolls
// it back: its writes are gone and the connection reads again.
TEST_F(LettorePgTest, UnLottoFallitoNellaTransazioneLasciaAnnullareIlChiamante)
{
    const QString dove = QStringLiteral("Id = ?");
    {
        Transazione t(g(), k());
        g().EseguiParametri(k(), QStringLiteral("INSERT INTO Valori (Id, Testo) VALUES (?, 'in corso')"), {-2}).finish();
        LottoPg lotto(g().Database(k()), {{QStringLiteral("SELECT COUNT(*) AS N FROM Valori WHERE Id = ?"), {-2}},
                                          {QStringLiteral("SELECT NonCe FROM Valori"), {}}});
        std::optional<LettorePg> n = lotto.prendi(0);
        ASSERT_TRUE(n && n->prossima());
        EXPECT_EQ(n->intero(0), 1) << "la scrittura non ancora confermata si vede";
        EXPECT_TRUE(prova::errore([&] { lotto.prendi(1); }));
    }
    EXPECT_EQ(conta({-2}, dove), 0) << "annullata con la transazione";
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k())));
}

// A statement refused before it goes out (the step run before each counted statement throws in
// its place): the ones before it answer, its answer is that refusal, the ones after it do not
// run, and the connection is out of the batch. A statement the batch does not count never meets
// the step.
TEST_F(LettorePgTest, UnaIstruzioneRifiutataPrimaDiPartireFermaIlLotto)
{
    const QString piu = QStringLiteral("SELECT ? + 1 AS N");
    int contate = 0;
    SondaIstruzioni::imposta([&] {
        if (++contate == 2)
            throw ErroreDb(NumErr::RecordBloccato, QStringLiteral("rifiutata"));
    });
    std::optional<LottoPg> lotto;
    lotto.emplace(g().Database(k()), std::vector<LottoPg::Istruzione>{
                                         {QStringLiteral("SELECT 0 AS N"), {}, std::nullopt, false},
                                         {piu, {1}},
                                         {piu, {2}},
                                         {piu, {3}}});
    SondaIstruzioni::imposta({});
    EXPECT_EQ(contate, 2);
    EXPECT_TRUE(LettorePg::disponibile(g().Database(k()))) << "nulla resta da leggere";
    for (int i : {0, 1}) {
        std::optional<LettorePg> r = lotto->prendi(i);
        ASSERT_TRUE(r && r->prossima());
        EXPECT_EQ(r->intero(0), i == 0 ? 0 : 2);
    }
    const auto e = prova::errore([&] { lotto->prendi(2); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::RecordBloccato);
    EXPECT_FALSE(lotto->prendi(3)) << "quella dopo non e partita";
    LettorePg dopo(g().Database(k()), piu, {41});
    ASSERT_TRUE(dopo.prossima());
    EXPECT_EQ(dopo.intero(0), 42);
}

// A failing read sent with the beginning of a transaction fails as it fails alone, with the
// transaction open for the caller to undo; undone, the connection reads again.
TEST_P(ErroriLettore, AllInizioDellaTransazioneComeLetteDaSole)
{
    GestDb &g = *SuPostgreSQL::db;
    const QString &k = SuPostgreSQL::chiave;
    const auto [sql, dasola] = daSola();
    ASSERT_TRUE(dasola);
    GestRec rec;
    const auto e = prova::errore([&] {
        rec.IniziaTransConLetture(g, k, {{QStringLiteral("SELECT Id FROM Valori WHERE Id = ?"), {-7}}, {sql, {-7}}});
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), dasola->numero()) << e->testo().toStdString();
    EXPECT_EQ(g.LivelloTrans(k), 1) << "la transazione e iniziata";
    g.AnnullaTrans(k);
    EXPECT_TRUE(LettorePg::disponibile(g.Database(k)));
    LettorePg n(g.Database(k), QStringLiteral("SELECT COUNT(*) AS N FROM Valori WHERE Id = ?"), {-7});
    ASSERT_TRUE(n.prossima());
    EXPECT_EQ(n.intero(0), 1);
}

// ---------------------------------------------------------------------------------------------
// Result sets read with bound values: through the reader, the very values, kinds and rows the
// driver gives for the statement with the values written into its text.

struct CasoInsieme {
    const char *nome;
    const char *sql;
    QVariantList valori;
    bool dalLettore;  // read by the reader (otherwise by the driver: values it does not convert)
};

void PrintTo(const CasoInsieme &c, std::ostream *os) { *os << c.nome; }

class InsiemiComeIlDriver : public SoloPostgreSQL<::testing::TestWithParam<CasoInsieme>> {
protected:
    void SetUp() override
    {
        SoloPostgreSQL::SetUp();
        if (IsSkipped())
            return;
        static bool scritte = false;
        if (scritte)
            return;
        scritte = true;
        SuPostgreSQL::db->Esegui(
            SuPostgreSQL::chiave,
            QStringLiteral("INSERT INTO Valori (Id, Piccolo, Grande, Importo, Doppio, Testo, Giorno, Momento) VALUES "
                           "(5001, 5, 9007199254740993, 1234.5678, 0.1, 'D''Angelo', '2024-02-29', "
                           "'2024-03-15 23:59:58.5'), (5002, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                           "(5003, -32768, -1, -0.0001, 1e-300, '', '2025-01-01', NULL)"));
    }

    // Every row of the set, column by column.
    static std::vector<std::vector<QVariant>> righe(GestRec &r, const QString &rs, const QStringList &colonne)
    {
        std::vector<std::vector<QVariant>> out;
        for (r.VaiPrimo(rs); !r.FineRec(rs); r.VaiSucc(rs)) {
            std::vector<QVariant> riga;
            for (const QString &c : colonne)
                riga.push_back(r.LeggiCampoGrezzo(rs, c));
            out.push_back(std::move(riga));
        }
        return out;
    }
};

TEST_P(InsiemiComeIlDriver, StessiValoriTipiERighe)
{
    const CasoInsieme &c = GetParam();
    GestDb &g = *SuPostgreSQL::db;
    const QString &k = SuPostgreSQL::chiave;
    const QString sql = QString::fromUtf8(c.sql);
    QStringList colonne;
    {
        QSqlQuery q(g.Database(k));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM (") + sqlConValori(g.Database(k), sql, c.valori)
                           + QStringLiteral(") AS x LIMIT 0")));
        for (int i = 0; i < q.record().count(); ++i)
            colonne << q.record().fieldName(i);
    }

    GestRec r;
    r.ApriRec(g, k, QString(), sql, c.valori, GestRec::Snapshot);
    // Opened again: the way the first opening found for the statement is kept.
    const qint64 prima = LettorePg::istruzioni();
    const QString lettore = r.ApriRec(g, k, QString(), sql, c.valori, GestRec::Snapshot);
    EXPECT_EQ(LettorePg::istruzioni() - prima, c.dalLettore ? 1 : 0);
    LettorePg::consenti(false);
    const QString driver = r.ApriRec(g, k, QString(), sql, c.valori, GestRec::Snapshot);
    LettorePg::consenti(true);

    const auto attese = righe(r, driver, colonne);
    const auto lette = righe(r, lettore, colonne);
    ASSERT_FALSE(attese.empty()) << "il caso legge almeno una riga";
    ASSERT_EQ(lette.size(), attese.size());
    for (size_t i = 0; i < attese.size(); ++i)
        for (qsizetype j = 0; j < colonne.size(); ++j) {
            const QVariant &a = attese[i][static_cast<size_t>(j)];
            const QVariant &l = lette[i][static_cast<size_t>(j)];
            SCOPED_TRACE(QStringLiteral("riga %1, colonna %2").arg(i).arg(colonne[j]).toStdString());
            EXPECT_EQ(l.typeId(), a.typeId());
            EXPECT_EQ(l.isNull(), a.isNull());
            EXPECT_EQ(l, a) << l.toString().toStdString() << " invece di " << a.toString().toStdString();
        }
    EXPECT_TRUE(r.DescrizioneComune(lettore, driver)) << "le colonne si descrivono allo stesso modo";
    // A column is found by its table's name as well.
    r.VaiPrimo(lettore);
    r.VaiPrimo(driver);
    EXPECT_EQ(r.LeggiCampoGrezzo(lettore, QStringLiteral("Valori.Id")), r.LeggiCampoGrezzo(driver, QStringLiteral("Valori.Id")));
}

const CasoInsieme kInsiemi[] = {
    {"Colonne di ogni tipo per chiave", "SELECT Id, Piccolo, Grande, Importo, Doppio, Testo, Giorno FROM Valori "
     "WHERE Id >= ? ORDER BY Id", {5001}, true},
    {"Numero con decimali confrontato con un intero", "SELECT Id, Importo FROM Valori WHERE Id BETWEEN 5000 AND ? "
     "ORDER BY Id", {5002.5}, true},
    {"Doppio senza decimali come intero", "SELECT Id FROM Valori WHERE Id = ?", {5003.0}, true},
    {"Intero oltre la precisione di un doppio", "SELECT Id, Grande FROM Valori WHERE Grande = ?",
     {qlonglong(9007199254740993LL)}, true},
    {"Testo con apostrofo senza badare alle maiuscole", "SELECT Id, Testo FROM Valori WHERE Testo = ?",
     {QStringLiteral("d'angelo")}, true},
    {"Data", "SELECT Id, Giorno FROM Valori WHERE Giorno = ?", {QDate(2024, 2, 29)}, true},
    {"Nullo", "SELECT Id, Testo FROM Valori WHERE Id >= 5000 AND Testo IS NOT DISTINCT FROM ?", {QVariant()}, true},
    {"Espressioni senza tabella", "SELECT Id * 2 AS Doppio2, Testo || ? AS T, Importo + ? AS Somma, "
     "COUNT(*) OVER () AS Quante FROM Valori WHERE Id >= ? ORDER BY Id", {QStringLiteral("!"), 1.5, 5001}, true},
    {"Momenti letti dal driver", "SELECT Id, Momento FROM Valori WHERE Id >= ? ORDER BY Id", {5001}, false},
};

INSTANTIATE_TEST_SUITE_P(Casi, InsiemiComeIlDriver, ::testing::ValuesIn(kInsiemi), prova::nomeCaso);

// A kept write whose returned rows its caller left unread does not keep the reader out: the
// connection ends that answer as the driver would before its next statement, and the transaction
// commits with the write in it.
TEST_F(LettorePgTest, UnaScritturaLasciataDaLeggereNonTieneFuoriIlLettore)
{
    g().EseguiParametri(k(), QStringLiteral("INSERT INTO Valori (Id, Testo) VALUES (?, 'prima')"), {6001}).finish();
    {
        Transazione t(g(), k());
        const QString sql = QStringLiteral("UPDATE Valori SET Testo = ? WHERE Id >= ? RETURNING Id, Testo");
        auto q = g().EseguiPreparata(k(), sql, {QStringLiteral("dopo"), 6001});
        ASSERT_TRUE(q->next());
        q.reset();  // dropped while its answer is still coming
        EXPECT_FALSE(LettorePg::disponibile(g().Database(k())));
        GestRec r;
        const qint64 prima = LettorePg::istruzioni();
        const QString rs = r.ApriRec(g(), k(), QString(), QStringLiteral("SELECT Testo FROM Valori WHERE Id = ?"),
                                     QVariantList{6001});
        EXPECT_EQ(LettorePg::istruzioni() - prima, 1) << "letta dal lettore";
        EXPECT_EQ(r.LeggiCampoRec(rs, QStringLiteral("Testo")).toString(), QStringLiteral("dopo"));
        t.conferma();
    }
    EXPECT_EQ(conta({6001, QStringLiteral("dopo")}, QStringLiteral("Id = ? AND Testo = ?")), 1);
}

// A transaction spoiled by a failed statement is not committed: its caller learns it, even when
// the failure came from a statement sent past the driver.
TEST_F(LettorePgTest, UnaTransazioneGuastaNonSiConferma)
{
    Transazione t(g(), k());
    g().EseguiParametri(k(), QStringLiteral("INSERT INTO Valori (Id, Testo) VALUES (?, 'perso')"), {6002}).finish();
    EXPECT_TRUE(prova::errore([&] { LettorePg(g().Database(k()), QStringLiteral("SELECT NonCe FROM Valori")); }));
    const auto e = prova::errore([&] { t.conferma(); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->testo().startsWith(QStringLiteral("Transazione annullata per un errore precedente")))
        << e->testo().toStdString();
    EXPECT_EQ(g().LivelloTrans(k()), 0);
    EXPECT_EQ(conta({6002}, QStringLiteral("Id = ?")), 0);
}

}  // namespace

}  // namespace
}  // namespace lettorepgtest
