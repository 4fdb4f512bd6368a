/*
 * Keeps one finished SQLite demo company per process and gives each caller a copy of its file,
 * with an INI file written beside it. The model's path is held in a static, so the first caller
 * pays for the build and later ones only copy.
 */
#include "DittaProva.h"

#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "demo/NuovaDitta.h"
#include "suite/core/Connessione.h"
#include "suite/core/FileIni.h"
#include "support/AllaFine.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace prova {

namespace {

// The demo company's database, built on first use; every test copies it.
QString modello()
{
    static QString percorso;
    if (!percorso.isEmpty())
        return percorso;
    percorso = QDir(prova::cartellaDelProgramma()).filePath(u"modello.db"_s);
    const QString nome = u"prova_dittademo_modello"_s;
    {
        QSqlDatabase db = Connessione::apri(nome, percorso, true);
        Schema::crea(db);
        DittaDemo::crea(db, dataDittaDemo());
        // A copy must be the whole database: no journal beside the file.
        QSqlQuery q(db);
        q.exec(u"PRAGMA journal_mode=DELETE"_s);
        q.finish();
        db.close();
    }
    // Outside the block, because a connection may only be removed once the database and query
    // objects using it are gone.
    QSqlDatabase::removeDatabase(nome);
    return percorso;
}

}  // namespace

QDate dataDittaDemo() { return QDate(2025, 3, 14); }

QString preparaDittaDemo(const QString &cartella)
{
    QDir().mkpath(cartella);
    const QString db = QDir(cartella).filePath(u"ditta.db"_s);
    // QFile::copy never overwrites: the folder must not already hold a "ditta.db".
    QFile::copy(modello(), db);
    QFile ini(QDir(cartella).filePath(u"ditta.ini"_s));
    ini.open(QIODevice::WriteOnly);
    ini.write(Cp1252::inByte(DittaDemo::fileIni(cartella)));
    return db;
}

}  // namespace prova
