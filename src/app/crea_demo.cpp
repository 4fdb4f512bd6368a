// crea_demo <cartella> [--postgresql "<stringa di connessione>"]: creates the demo company of a
// folder, once.
//
// The folder receives the common database "comune.db" (SQLite) and the company's INI file
// "ditta.ini"; the company database is the SQLite file "ditta.db" in the folder or, with
// --postgresql, the PostgreSQL database the connect string names ("host=… port=… dbname=…
// user=…", no password: libpq takes it from PGPASSWORD or the PostgreSQL password file), which
// the INI file then names. What is already there is left as it is (DittaDemo::creaInCartella).
// Exit status: 0 done, 1 refused or failed (the reason on the error channel), 2 wrong usage,
// 3 the server refused the login.
#include "common/AperturaDb.h"
#include "demo/NuovaDitta.h"
#include "suite/core/Errori.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit status of a login the server refused: the menu may ask the password and try again.
constexpr int UscitaLoginRifiutato = 3;

}  // namespace

int main(int argc, char **argv)
{
    // The routines of the base read the program's state (the engine SQL is written for).
    StatoProgramma statoProgramma;
    StatoProgramma::Installa installa(statoProgramma);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList argomenti = app.arguments().mid(1);
    QString cartella, connect;
    bool usoErrato = false;
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        if (argomenti.at(i) == u"--postgresql" && i + 1 < argomenti.size() && connect.isEmpty())
            connect = argomenti.at(++i);
        else if (cartella.isEmpty() && !argomenti.at(i).startsWith(u"--"_s))
            cartella = argomenti.at(i);
        else
            usoErrato = true;
    }
    if (usoErrato || cartella.isEmpty()) {
        err << "Uso: crea_demo <cartella> [--postgresql \"host=… port=… dbname=… user=…\"]\n";
        return 2;
    }
    try {
        const DittaDemo::EsitoCartella esito = DittaDemo::creaInCartella(cartella, connect, QDate::currentDate());
        out << esito.righe.join(u'\n') << "\n";
        return 0;
    } catch (const ErroreDb &e) {
        err << "Ditta dimostrativa non creata: " << e.testo() << "\n";
        return e.numero() == Comune::LoginRifiutato ? UscitaLoginRifiutato : 1;
    } catch (const std::exception &e) {
        err << "Ditta dimostrativa non creata: " << QString::fromStdString(e.what()) << "\n";
    }
    return 1;
}
