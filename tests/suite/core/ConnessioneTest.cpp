#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "support/DbProva.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace connessionetest {
namespace {

namespace {

TEST(Connessione, MotoreDallaSorgente)
{
    EXPECT_EQ(Connessione::motoreDi(QStringLiteral("/dati/ditta.db")), Motore::SQLite);
    EXPECT_EQ(Connessione::motoreDi(QStringLiteral("C:\\dati\\host=.db")), Motore::SQLite);
    EXPECT_EQ(Connessione::motoreDi(QStringLiteral("host=srv dbname=ditta")), Motore::PostgreSQL);
    EXPECT_EQ(Connessione::motoreDi(QStringLiteral("postgresql://u@srv/ditta")), Motore::PostgreSQL);
}

TEST(Connessione, PasswordMaiMostrata)
{
    EXPECT_EQ(Connessione::senzaPassword(QStringLiteral("host=a password=segreta user=b")),
              QStringLiteral("host=a password=*** user=b"));
    EXPECT_EQ(Connessione::senzaPassword(QStringLiteral("host=a password='x y' user=b")),
              QStringLiteral("host=a password=*** user=b"));
    EXPECT_EQ(Connessione::senzaPassword(QStringLiteral("postgresql://mario:pw@srv/d")),
              QStringLiteral("postgresql://mario:***@srv/d"));
}

TEST(Connessione, FileMancanteRifiutato)
{
    try {
        Connessione::apri(prova::nuovoNomeConnessione(), QStringLiteral("/non/esiste/ditta.db"));
        FAIL() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ErroreMotore);
        EXPECT_TRUE(e.testo().contains(QStringLiteral("/non/esiste/ditta.db")));
    }
}

class ConnessioneSuMotori : public prova::SuMotori {};

TEST_P(ConnessioneSuMotori, ApreEScrive)
{
    QSqlDatabase db = apriDb();
    EXPECT_EQ(Connessione::motoreDi(db), motore());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ConnessioneSuMotori, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace connessionetest
