// menu [cartella] [--postgresql "<connect string>"] [--comandi] [--server <nome>] [--fatture <eseguibile>]
//
// The stand-in of the suite's main menu for the invoicing program, on the company in `cartella`
// (default: "demo" in the working folder, or "demo-postgresql" with --postgresql). On first start
// in a folder without the company it creates the demo company there (with "crea_demo", beside
// this program): in the SQLite file "ditta.db", or with --postgresql in the PostgreSQL database
// the connect string names ("host=… port=… dbname=… user=…", never a password), which the
// folder's INI file then names; menus of other folders started with the same connect string work
// on the same company. A refused login is asked for (not with --comandi) and handed to
// "crea_demo" in its environment only. It keeps its state in "menu-stato.json" in the folder,
// listens for the programs on a local socket (FATTURE_MENU, else "fatture-menu"; --server names
// another) and launches "fatture" for the chosen kind of invoice. With --comandi it also reads
// command lines from standard input (see FinestraMenu.h).
#include "menu/FinestraMenu.h"
#include "menu/ServerMenu.h"
#include "menu/ImpostazioniPdfEmail.h"
#include "menu/StatoMenu.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/TraduzioniQt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// A menu driven by command lines has no one at the screen: the reason goes to the error channel.
bool perScript = false;

int errore(const QString &testo)
{
    std::fputs((testo + u'\n').toUtf8().constData(), stderr);
    if (!perScript)
        QMessageBox::critical(nullptr, u"Menu"_s, testo);
    return 1;
}

// Creates (or joins) the demo company of the folder through "crea_demo". A login the server
// refuses is asked for when someone can answer, and passed in the environment of that run only.
bool preparaDitta(const QString &cartella, const QString &connect, bool chiedi, QString *errore)
{
    const QString creaDemo = QDir(QCoreApplication::applicationDirPath()).filePath(u"crea_demo"_s);
    QStringList argomenti{cartella};
    if (!connect.isEmpty())
        argomenti << u"--postgresql"_s << connect;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (;;) {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(creaDemo, argomenti);
        const bool finito = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
        // What it reports goes to the error channel: standard output carries the command answers.
        std::fputs(p.readAllStandardOutput().constData(), stderr);
        // Its reason, on failure, is part of the menu's own message.
        const QString motivo = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (finito && p.exitCode() == 0)
            return true;
        // 3: the server refused the login.
        if (finito && p.exitCode() == 3 && chiedi) {
            bool ok = false;
            const QString password = QInputDialog::getText(
                nullptr, u"Accesso al database"_s, motivo + u"\n\nPassword"_s, QLineEdit::Password, QString(), &ok);
            if (ok) {
                ambiente.insert(u"PGPASSWORD"_s, password);
                continue;
            }
        }
        *errore = u"Impossibile preparare la ditta dimostrativa in %1"_s.arg(cartella) +
                  (motivo.isEmpty() ? QString() : u":\n"_s + motivo);
        return false;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // The routines of the base read the program's state.
    StatoProgramma statoProgramma;
    StatoProgramma::Installa installa(statoProgramma);
    QApplication app(argc, argv);
    // Qt's own dialogs and buttons (the password request) in Italian, before any window.
    TraduzioniQt::installa();
    app.setApplicationName(u"Menu"_s);
    QStringList argomenti = app.arguments().mid(1);
    bool comandi = false;
    QString server, fatture, postgresql;
    QString cartella;
    for (int i = 0; i < argomenti.size(); ++i) {
        const QString &a = argomenti.at(i);
        if (a == u"--comandi")
            comandi = true;
        else if (a == u"--postgresql" && i + 1 < argomenti.size())
            postgresql = argomenti.at(++i).trimmed();
        else if (a == u"--server" && i + 1 < argomenti.size())
            server = argomenti.at(++i);
        else if (a == u"--fatture" && i + 1 < argomenti.size())
            fatture = argomenti.at(++i);
        else
            cartella = a;
    }
    perScript = comandi;
    if (cartella.isEmpty())
        cartella = QDir::current().filePath(postgresql.isEmpty() ? u"demo"_s : u"demo-postgresql"_s);
    cartella = QFileInfo(cartella).absoluteFilePath();

    Menu::StatoMenu stato(cartella);
    QString messaggio;
    // A folder already bound to that server's company starts at once; any other case (new folder,
    // another server, a SQLite company) goes through crea_demo, which creates or refuses.
    if (!stato.dittaPresente() || (!postgresql.isEmpty() && postgresql != stato.connectDitta())) {
        if (!preparaDitta(cartella, postgresql, !comandi, &messaggio))
            return errore(messaggio);
    }
    if (!stato.apri(&messaggio))
        return errore(messaggio);
    // The PDF and e-mail settings are kept in the INI files: a start reads them from there.
    messaggio = Menu::PdfEmail::leggiIni(stato);
    if (messaggio.isEmpty())
        stato.salva(&messaggio);
    if (!messaggio.isEmpty())
        std::fputs(qPrintable(u"Parametri pdf/email non letti: "_s + messaggio + u"\n"_s), stderr);

    Menu::ServerMenu menu(stato);
    if (!fatture.isEmpty())
        menu.impostaEseguibile(fatture);
    if (!menu.avvia(server, &messaggio))
        return errore(messaggio);

    Menu::FinestraMenu finestra(menu);
    finestra.show();
    std::unique_ptr<Menu::ControlloRighe> controllo;
    if (comandi)
        controllo = std::make_unique<Menu::ControlloRighe>(menu, &finestra);
    return app.exec();
}
