// prova_lettura <database> <ini file> <year> <number> [salva|ferma]: a program of the tests that plays a
// clerk loading a barcode reader's file into an invoice of the demo company (a SQLite file or a
// PostgreSQL connect string). It prepares the invoice's working copy under its lock as the header
// does, opens the detail window on it (offscreen), says "pronto" on standard output and waits for
// a line on standard input; then it presses the window's "LetturaDaFile" button, whose profile is
// the section "LettArtDafile" of the INI file, and says "caricato" once the load has ended.
//  - by default it then waits, the window open, until it is killed;
//  - "salva": it closes the window, which writes the lines into the invoice, lets the invoice's
//    lock go, and says "esito 0" when the window said it wrote them back ("esito 1" otherwise);
//  - "ferma": it closes the window, and once the lines are committed into the invoice, just
//    before the file set aside is deleted, says "salvato" and waits there until it is killed.
// Every message the window shows answers its first button and goes to standard error.
#include "RegoleColliFiglio.h"
#include "common/Blocchi.h"
#include "demo/DittaDemo.h"
#include "detail/FattDett.h"
#include "detail/LetturaFile.h"
#include "header/SottoFinestre.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// The header as the detail window sees it: how the window said it ended.
class TestataFinta final : public FinestraBase, public Testata::Chiamante {
public:
    TestataFinta() { osFattAcc = u"N"_s; }
    bool richiamata = false, scritta = false;
};

// Lets the window's events run until `fatto`, or false after `ms`.
template <class F>
bool attendi(F fatto, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool fermo(frmFattDett &w) { return !w.timLinPag.isActive() && w.miStatoTim.empty(); }

void premi(frmFattDett &w, const QString &chiave)
{
    if (QAction *a = w.tolLinPag->pulsante(chiave); a && a->isEnabled())
        a->trigger();
    else
        std::fprintf(stderr, "pulsante %s non disponibile\n", qPrintable(chiave));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if ((a.size() != 5 && a.size() != 6) || (a.size() == 6 && a[5] != u"salva" && a[5] != u"ferma")) {
        std::fputs("uso: prova_lettura <database> <file ini> <anno> <numero> [salva|ferma]\n", stderr);
        return 2;
    }
    const bool salva = a.size() == 6;
    if (salva && a[5] == u"ferma")
        Dettaglio::cancellaFileLetto() = [](const QString &) {
            std::puts("salvato");
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
            return QString();
        };
    StatoProgramma stato;
    StatoProgramma::Installa installato(stato);
    GestDb db;
    const Esito<QString> chiave = db.ApriDb(a[1]);
    if (!chiave) {
        std::fprintf(stderr, "%s\n", qPrintable(chiave.testo()));
        return 1;
    }
    const int anno = a[3].toInt();
    const qint32 numRif = a[4].toInt();
    const QDate oggi(anno, 3, 14);
    MenuClientFinto menu;
    menu.impostaUtente(u"Rossi"_s);
    const auto variabili = DittaDemo::variabiliDitta(oggi);
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
    menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettArtDafile"_s), u"S"_s);
    stato.motore = db.Motore(*chiave);
    stato.gestDb = &db;
    stato.gsKeyDb = *chiave;
    stato.menu = &menu;
    stato.gtDataLavoro = QDateTime(oggi, QTime(0, 0));
    Impostazioni::ImpTabelle();
    stato.gsFileIni = a[2];
    stato.gsFileIniBase.clear();
    stato.gsParagLettArt = u"LettArtDafile"_s;
    stato.gsParagLettMatr = u"LettMatrDafile"_s;
    ZedOvoroDb zed;
    zed.Inizializza(nullptr, &menu, &db, *chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
    stato.zedOvoro = &zed;
    Domande::imposta(&InterlocutoreMsgCom());
    Messaggi::impostaRisponditore([](const MessaggioMostrato &m) {
        std::fprintf(stderr, "%s\n", qPrintable(m.testo));
        return 1;
    });

    // The working copy and the window, as the header prepares and opens them.
    QString chiaveLock;
    if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), u"F"_s, u"la Fattura"_s, anno, numRif, u"F"_s, chiaveLock))
        return 1;
    TestataFinta testata;
    Testata::ContestoDettaglio c;
    {
        QSqlQuery q = db.EseguiParametri(*chiave,
                                         u"SELECT DataRif, FattDocumento, PreDoc, NumDoc, DataDoc, GruppoCli, MastroCli, "
                                         "ContoCli, RifCli, Listino, Moneta, Cambio, Stato, Riepilogativa FROM FatTest "
                                         "WHERE Anno = ? AND NumRif = ?"_s,
                                         {anno, numRif});
        if (!q.next())
            return 1;
        const auto data = [&](int i) { return q.value(i).toDate().toString(u"dd/MM/yyyy"_s); };
        c.ofrmTest = &testata;
        c.osAnno = QString::number(anno);
        c.osNumRif = QString::number(numRif);
        c.osDataRif = data(0);
        c.osFattDocum = q.value(1).toString();
        c.osPreDoc = q.value(2).toString();
        c.osNumDoc = q.value(3).toString();
        c.osDataDoc = data(4);
        c.osIntest = q.value(5).toString() + q.value(6).toString() + q.value(7).toString();
        c.osRiferimClie = q.value(8).toString();
        c.osListino = q.value(9).toString();
        c.osMoneta = q.value(10).toString();
        c.osCambio = q.value(11).toString();
        c.osStato = q.value(12).toString();
        c.osRiepilogativa = q.value(13).toString();
        c.oRegoleColliPeso = regolecollifiglio::regole();
    }
    frmFattDett w;
    w.contesto = c;
    w.osRecLock = chiaveLock;
    const bool aperta = testata.apriFiglia(
        &w,
        [&] {
            testata.richiamata = true;
            testata.scritta = w.obAgg && w.obOk;
        },
        [&w] {
            if (!w.Carica())
                return false;
            w.Mostra();
            return true;
        });
    if (!aperta || !attendi([&w] { return QApplication::activeWindow() == &w; }, 5000) || !attendi([&] { return fermo(w); }, 10000))
        return 1;

    std::puts("pronto");
    std::fflush(stdout);
    std::string via;
    std::getline(std::cin, via);

    premi(w, u"LetturaDaFile"_s);
    if (!attendi([&] { return !w.mbLetturaInCorso && fermo(w); }, 60000))
        return 1;
    std::puts("caricato");
    std::fflush(stdout);
    if (!salva)
        return app.exec();

    premi(w, u"Chiudi"_s);
    attendi([&] { return testata.richiamata; }, 10000);
    // The header lets the invoice go once the window has called it back.
    Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    std::printf("esito %d\n", testata.scritta ? 0 : 1);
    std::fflush(stdout);
    return testata.scritta ? 0 : 1;
}
