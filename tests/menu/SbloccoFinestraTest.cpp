// The menu stand-in's "Sblocco documenti" on each engine, as the clerk uses it: the locks listed
// with user, terminal, time, state and situation; the removal asked first, and then only the
// lock of the program that is gone.
#include "menu/FinestraSblocchi.h"
#include "support/DbProva.h"

#include "suite/core/GestDb.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class SbloccoFinestra : public prova::SuMotori {
protected:
    void SetUp() override
    {
        apriDbDitta();
        chiave = apriCon(db);
    }
    // The pid of a program that ran and was killed.
    static qint64 processoFinito()
    {
        QProcess p;
        p.start(u"sleep"_s, {u"60"_s});
        p.waitForStarted(10000);
        const qint64 pid = p.processId();
        p.kill();
        p.waitForFinished(10000);
        return pid;
    }
    void blocco(int numero, qint64 processo, const QString &stato)
    {
        prova::esegui(db, chiave,
                      u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Terminale, Processo) "
                      "VALUES ('F', 2026, ?, 'ROSSI', ?, ?, 'F', 'PC01', ?)"_s,
                      {numero, stato, QDateTime(QDate(2026, 3, 2), QTime(9, 30)), processo});
    }
    static QString cella(Menu::FinestraSblocchi &f, int r, int c)
    {
        const QTableWidgetItem *i = f.tabella()->item(r, c);
        return i ? i->text() : QString();
    }
    int righe() { return prova::valore(db, chiave, u"SELECT COUNT(*) FROM LockGest"_s).toInt(); }

    GestDb db;
    QString chiave;
};

TEST_P(SbloccoFinestra, ElencaIBlocchiEDopoLaConfermaRimuoveQuelloDelProgrammaFinito)
{
    const qint64 morto = processoFinito();
    blocco(1, morto, u"S"_s);
    blocco(2, QCoreApplication::applicationPid(), u"S"_s);
    blocco(3, morto, u"2"_s);
    Menu::FinestraSblocchi f(db, chiave, u"PC01"_s);
    QStringList domande;
    bool risposta = false;
    f.conferma = [&](const QString &d) {
        domande << d;
        return risposta;
    };
    f.show();
    ASSERT_EQ(f.tabella()->rowCount(), 3);
    EXPECT_EQ(cella(f, 0, 0), u"F 2026/1"_s);
    EXPECT_EQ(cella(f, 0, 1), u"ROSSI"_s);
    EXPECT_EQ(cella(f, 0, 2), u"PC01"_s);
    EXPECT_EQ(cella(f, 0, 3), u"02/03/2026 09:30:00"_s);
    EXPECT_EQ(cella(f, 0, 4), u"S"_s);
    EXPECT_EQ(cella(f, 0, 5), QString::number(morto));
    EXPECT_EQ(cella(f, 0, 6), u"Da rimuovere"_s);
    EXPECT_EQ(cella(f, 1, 6), u"In uso"_s);
    EXPECT_EQ(cella(f, 2, 6), u"Da recuperare"_s);
    EXPECT_TRUE(cella(f, 2, 7).contains(u"Gestione Fatture Interrotte"_s)) << cella(f, 2, 7).toStdString();
    ASSERT_TRUE(f.pulsanteRimuovi()->isEnabled());

    // The clerk answers no: nothing goes.
    QTest::mouseClick(f.pulsanteRimuovi(), Qt::LeftButton);
    ASSERT_EQ(domande.size(), 1);
    EXPECT_TRUE(domande[0].contains(u"1 blocchi"_s)) << domande[0].toStdString();
    EXPECT_EQ(righe(), 3);

    // Yes: only the lock of the program that is gone.
    risposta = true;
    QTest::mouseClick(f.pulsanteRimuovi(), Qt::LeftButton);
    EXPECT_EQ(righe(), 2);
    EXPECT_EQ(f.esito()->text(), u"Blocchi rimossi: 1"_s);
    ASSERT_EQ(f.tabella()->rowCount(), 2);
    EXPECT_EQ(cella(f, 0, 0), u"F 2026/2"_s);
    EXPECT_FALSE(f.pulsanteRimuovi()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, SbloccoFinestra, prova::motori(), prova::nomeMotore);

}  // namespace
