// prova_banco <database> <user> <terminal> <year> <number> <dettaglio|salva|scadenze>: a program of
// the tests that plays a clerk's program on invoice <year>/<number> of the company (a SQLite file
// or a PostgreSQL connect string), signed in as <user> on <terminal>, and is killed by the test
// where the clerk's program may be killed with the invoice's lock row left behind:
//  - "dettaglio": the detail lines open, an edit under way. The working copy prepared under the
//    invoice's lock as the header prepares it (state "7"), then the first line's quantity changed
//    in it to 99, as the window writes a line;
//  - "salva": inside the header's save, which takes the invoice's lock to tell whether another
//    program holds it (state "S") before it writes;
//  - "scadenze": while the due dates' window opens, under the lock the header takes for it
//    (state "S").
// It says "pronto" on standard output once it is there, and waits to be killed.
#include "common/Blocchi.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7 || !QStringList{u"dettaglio"_s, u"salva"_s, u"scadenze"_s}.contains(a[6])) {
        std::fputs("uso: prova_banco <database> <utente> <terminale> <anno> <numero> <dettaglio|salva|scadenze>\n",
                   stderr);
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
    MenuClientFinto menu;
    menu.impostaUtente(a[2]);
    menu.impostaTerminale(a[3]);
    stato.motore = db.Motore(*chiave);
    stato.gestDb = &db;
    stato.gsKeyDb = *chiave;
    stato.menu = &menu;
    const int anno = a[4].toInt();
    const qint32 numero = a[5].toInt();

    QString chiaveLock;
    if (a[6] == u"dettaglio") {
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), u"F"_s, u"la Fattura"_s, anno, numero, u"F"_s, chiaveLock))
            return 1;
        db.EseguiParametri(*chiave,
                           u"UPDATE FatDettApp SET Qta = 99 WHERE Anno = ? AND NumRif = ? AND RigLiv = "
                           "(SELECT MIN(RigLiv) FROM FatDettApp WHERE Anno = ? AND NumRif = ?)"_s,
                           {anno, numero, anno, numero});
    } else {
        int modo = -1;
        QString utente, gestione = u"F"_s, varie;
        if (Comune::blocchi().BloccaDoc(u"S"_s, u"F"_s, anno, numero, modo, false, chiaveLock, u"la Fattura"_s, utente,
                                        gestione, varie) != Comune::EsitoBlocco::Preso)
            return 1;
    }
    std::puts("pronto");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
