// prova_blocco <database> <user> <terminal> <number>: a program of the tests that takes the lock
// of invoice 2026/<number> on the company database (a SQLite file or a PostgreSQL connect
// string) as the invoicing program takes it, says "preso" on standard output and waits to be
// killed, so that its lock stays behind as a crashed program's does.
#include "common/Blocchi.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) {
        std::fputs("uso: prova_blocco <database> <utente> <terminale> <numero>\n", stderr);
        return 2;
    }
    StatoProgramma stato;
    StatoProgramma::Installa installato(stato);
    GestDb db;
    const Esito<QString> chiave = db.ApriDb(a[1]);
    if (!chiave) {
        std::fprintf(stderr, "%s\n", qPrintable(chiave.testo()));
        return 1;
    }
    stato.gestDb = &db;
    stato.gsKeyDb = *chiave;
    stato.motore = db.Motore(*chiave);
    MenuClientFinto menu;
    menu.impostaUtente(a[2]);
    menu.impostaTerminale(a[3]);
    Comune::GestoreBlocchi blocchi(db, *chiave, &menu);
    QString chiaveLock, utente, gestione = QStringLiteral("F"), varie;
    int modo = -1;
    const int r = blocchi.BloccaDoc(QStringLiteral("S"), QStringLiteral("F"), 2026, a[4].toInt(), modo, false, chiaveLock,
                                    QStringLiteral("La fattura"), utente, gestione, varie);
    std::printf("%s\n", r == Comune::EsitoBlocco::Preso ? "preso" : "rifiutato");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
