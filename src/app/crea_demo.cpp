// crea_demo <cartella>: creates the demo company in a folder, once.
//
// The folder receives the company database "ditta.db" (SQLite), the common database "comune.db"
// and the company's INI file "ditta.ini". Each database is built in a temporary file and renamed
// into place only when complete, so an interrupted run never leaves half a company behind; a
// folder that already holds the company is left as it is.
#include "common/DittaDemo.h"
#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/FileIni.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a SQLite database at `destinazione` through a temporary file beside it.
void creaDatabase(const QString &destinazione, const std::function<void(QSqlDatabase &)> &riempi)
{
    const QString provvisorio =
        destinazione + u".tmp-"_s + QString::number(QCoreApplication::applicationPid());
    auto pulisci = [&provvisorio] {
        for (const QString &coda : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(provvisorio + coda);
    };
    pulisci();
    const QString nome = u"crea_demo"_s;
    try {
        {
            QSqlDatabase db = Connessione::apri(nome, provvisorio, true);
            riempi(db);
            // Leave a single self-contained file: fold the write-ahead log back in.
            QSqlQuery q(db);
            q.exec(u"PRAGMA journal_mode=DELETE"_s);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        if (!QFile::rename(provvisorio, destinazione))
            throw std::runtime_error(u"impossibile rinominare %1 in %2"_s.arg(provvisorio, destinazione).toStdString());
    } catch (...) {
        if (QSqlDatabase::contains(nome))
            QSqlDatabase::removeDatabase(nome);
        pulisci();
        throw;
    }
}

// The INI file in Windows-1252 with CR LF line ends, written whole or not at all.
void scriviIni(const QString &percorso, const QString &testo)
{
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(Cp1252::inByte(testo)) < 0 || !f.commit())
        throw std::runtime_error(u"impossibile scrivere %1: %2"_s.arg(percorso, f.errorString()).toStdString());
}

}  // namespace

int main(int argc, char **argv)
{
    // The routines of the base read the program's state (the engine SQL is written for).
    StatoProgramma statoProgramma;
    StatoProgramma::Installa installa(statoProgramma);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 2) {
        err << "Uso: crea_demo <cartella>\n";
        return 2;
    }
    const QDir cartella(QFileInfo(argomenti.at(1)).absoluteFilePath());
    const QString ditta = cartella.filePath(u"ditta.db"_s);
    const QString comune = cartella.filePath(u"comune.db"_s);
    const QString ini = cartella.filePath(u"ditta.ini"_s);
    try {
        if (!cartella.exists() && !QDir().mkpath(cartella.path()))
            throw std::runtime_error(u"impossibile creare la cartella %1"_s.arg(cartella.path()).toStdString());
        const bool presente = QFileInfo::exists(ditta);
        if (!presente)
            creaDatabase(ditta, [](QSqlDatabase &db) {
                Schema::crea(db);
                DittaDemo::crea(db, QDate::currentDate());
            });
        if (!QFileInfo::exists(comune))
            creaDatabase(comune, [](QSqlDatabase &db) { Schema::creaComune(db); });
        if (!QFileInfo::exists(ini))
            scriviIni(ini, DittaDemo::fileIni(cartella.path()));
        out << (presente ? u"Ditta dimostrativa già presente in "_s : u"Ditta dimostrativa creata in "_s)
            << QDir::toNativeSeparators(cartella.path()) << "\n"
            << "  database della ditta: " << QDir::toNativeSeparators(ditta) << "\n"
            << "  database comune:      " << QDir::toNativeSeparators(comune) << "\n"
            << "  file INI:             " << QDir::toNativeSeparators(ini) << "\n";
        return 0;
    } catch (const ErroreDb &e) {
        err << "Ditta dimostrativa non creata: errore " << e.numero() << ": " << e.testo() << "\n";
    } catch (const std::exception &e) {
        err << "Ditta dimostrativa non creata: " << QString::fromStdString(e.what()) << "\n";
    }
    return 1;
}
