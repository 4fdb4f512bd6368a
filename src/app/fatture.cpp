// fatture: the invoicing program. Started by the suite's menu with "/M…", "/P<program> <entry>"
// and "/F<window>" (frmfatttest, frmfatttestacc, frmfatttestdett); it registers with the menu
// named by FATTURE_MENU and runs until the menu or the user closes it.
#include "detail/ServiziDett.h"
#include "documents/ServiziDocumenti.h"
#include "header/ServiziTestata.h"
#include "posting/ServiziRipristino.h"
#include "postingui/ImpiegatoFinestre.h"
#include "print/ServiziStampa.h"
#include "shell/Avvio.h"
#include "shell/Chiusura.h"
#include "shell/MsgCom.h"
#include "shell/StileProgramma.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/Domande.h"
#include "suite/core/TraduzioniQt.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The program's state for the whole run (it outlives the windows): start-up fills it, every
    // part reads it.
    StatoProgramma statoProgramma;
    StatoProgramma::Installa installa(statoProgramma);
    QApplication app(argc, argv);
    // Qt's own dialogs and buttons in Italian, before any window.
    TraduzioniQt::installa();
    // The toolkit's style, its pictures read without probing the image plugins.
    QApplication::setStyle(new StileProgramma);
    app.setApplicationName(QStringLiteral("Fatture"));
    app.setApplicationDisplayName(QStringLiteral("Fatture"));
    // The program ends through its close sequence, not when its last visible window goes.
    app.setQuitOnLastWindowClosed(false);
    Domande::imposta(&InterlocutoreMsgCom());
    // The invoice header windows the shell opens.
    Testata::installa();
    // The detail lines window the header opens.
    Dettaglio::installa();
    // The expenses, due dates and accrual windows, and the automatic expense rows.
    Documenti::installa();
    // List printing: every grid's "Stampa".
    Stampa::installa();
    // The reverse paths: source documents set back on delete, the accounting posting undone.
    Ripristino::installa();
    // The posting runs' questions, error windows and progress on screen.
    Sportello::imposta(&ImpiegatoFinestre());

    // Start-up runs from the event loop, step by step; it tells how it ended.
    bool avviato = false;
    Avvio::Main(app.arguments().mid(1).join(QLatin1Char(' ')), [&avviato](bool riuscito) { avviato = riuscito; });
    const int codice = app.exec();
    return avviato && Chiusura::terminato() ? codice : 1;
}
