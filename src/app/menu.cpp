// menu [cartella] [--comandi] [--server <nome>] [--fatture <eseguibile>]
//
// The stand-in of the suite's main menu for the invoicing program, on the company in `cartella`
// (default: "demo" in the working folder). On first start in a folder without the company it
// creates the demo company there (with "crea_demo", beside this program). It keeps its state in
// "menu-stato.json" beside the company database, listens for the programs on a local socket
// (FATTURE_MENU, else "fatture-menu"; --server names another) and launches "fatture" for the
// chosen kind of invoice. With --comandi it also reads command lines from standard input (see
// FinestraMenu.h).
#include "menu/FinestraMenu.h"
#include "menu/ServerMenu.h"
#include "menu/ImpostazioniPdfEmail.h"
#include "menu/StatoMenu.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

int errore(const QString &testo)
{
    std::fputs((testo + u'\n').toUtf8().constData(), stderr);
    QMessageBox::critical(nullptr, u"Menu"_s, testo);
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    // The routines of the base read the program's state.
    StatoProgramma statoProgramma;
    StatoProgramma::Installa installa(statoProgramma);
    QApplication app(argc, argv);
    app.setApplicationName(u"Menu"_s);
    QStringList argomenti = app.arguments().mid(1);
    bool comandi = false;
    QString server, fatture;
    QString cartella;
    for (int i = 0; i < argomenti.size(); ++i) {
        const QString &a = argomenti.at(i);
        if (a == u"--comandi")
            comandi = true;
        else if (a == u"--server" && i + 1 < argomenti.size())
            server = argomenti.at(++i);
        else if (a == u"--fatture" && i + 1 < argomenti.size())
            fatture = argomenti.at(++i);
        else
            cartella = a;
    }
    if (cartella.isEmpty())
        cartella = QDir::current().filePath(u"demo"_s);
    cartella = QFileInfo(cartella).absoluteFilePath();

    Menu::StatoMenu stato(cartella);
    if (!QFileInfo::exists(stato.percorsoDb())) {
        const QString creaDemo = QDir(QCoreApplication::applicationDirPath()).filePath(u"crea_demo"_s);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(creaDemo, {cartella});
        const bool creata = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        // What it reports goes to the error channel: standard output carries the command answers.
        std::fputs(p.readAllStandardOutput().constData(), stderr);
        if (!creata)
            return errore(u"Impossibile creare la ditta dimostrativa in %1"_s.arg(cartella));
    }
    QString messaggio;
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
