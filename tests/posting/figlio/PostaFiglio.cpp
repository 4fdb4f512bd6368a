// prova_posta <database> <user> <year> <number>: a program of the tests that plays a second
// clerk of the demo company (a SQLite file or a PostgreSQL connect string). It says "pronto" on
// standard output, waits for a line on standard input, then posts the archive lines of movement
// <year>/<number> still to post (FlagStato "2") as the program does, one line per transaction
// (so a run cut short is completed by running it again), and says "esito <n>" with the
// run's result (0: every line posted), "conflitti <n>" with how many times a line was tried
// again on locked or changed data (the clerk answers "Sì" when the run asks whether to go on
// trying), and "tempi <start> <end>" (milliseconds since the epoch) of
// the run. Any other question takes its last button. Before each line it says "riga <n>" (n from
// 1), so a test knows how far the run got.
#include "demo/DittaDemo.h"
#include "posting/Movimenti.h"
#include "posting/Sportello.h"
#include "shell/Impostazioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// A clerk without windows that counts the retries the run announces on its progress display.
class ImpiegatoConta final : public Sportello::Impiegato {
public:
    int conflitti = 0;

    int chiedi(const QString &testo, const QStringList &, const QString &) override
    {
        return testo.contains(QStringLiteral("RIPROVARE")) ? 1 : 0;
    }
    void mostra(const Sportello::Messaggio &) override {}
    void avvisaSistema(const Sportello::Messaggio &) override {}
    void mostraErrAggMov(const Sportello::DatiErrAggMov &) override {}
    void ospitaAvanzamento(bool) override {}
    void apriAvanzamento(Sportello::SedeAvanzamento, int64_t, const QString &, const QString &) override {}
    void totaleAvanzamento(int64_t, int64_t) override {}
    void avanza(int64_t fatti, const QString &) override
    {
        std::printf("riga %lld\n", static_cast<long long>(fatti));
        std::fflush(stdout);
    }
    void messaggioAvanzamento(const QString &messaggio) override
    {
        if (messaggio.contains(QStringLiteral("tentativo n.")))
            ++conflitti;
    }
    void chiudiAvanzamento() override {}
    void clessidra(bool) override {}
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) {
        std::fputs("uso: prova_posta <database> <utente> <anno> <numero>\n", stderr);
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
    const QDate oggi(a[3].toInt(), 3, 14);
    MenuClientFinto menu;
    menu.impostaUtente(a[2]);
    const auto variabili = DittaDemo::variabiliDitta(oggi);
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
    stato.motore = db.Motore(*chiave);
    stato.gestDb = &db;
    stato.gsKeyDb = *chiave;
    stato.menu = &menu;
    stato.gtDataLavoro = QDateTime(oggi, QTime(0, 0));
    Impostazioni::ImpParametri();  // the settings as the program reads them at start

    std::puts("pronto");
    std::fflush(stdout);
    std::string via;
    std::getline(std::cin, via);

    ImpiegatoConta impiegato;
    Sportello::imposta(&impiegato);
    const qint64 inizio = QDateTime::currentMSecsSinceEpoch();
    GestRec rec;
    QString tes, righe;
    int16_t modo = Movimenti::ModoErrore::Mostra;
    const int esito = Movimenti::AggMov(static_cast<int16_t>(a[3].toInt()), a[4].toInt(), rec, QStringLiteral("D"),
                                        false, tes, righe, false, QStringLiteral("0"), modo, true);
    rec.ChiudiRec(righe);
    rec.ChiudiRec(tes);
    std::printf("esito %d\nconflitti %d\ntempi %lld %lld\n", esito, impiegato.conflitti, static_cast<long long>(inizio),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
    return esito == 0 ? 0 : 1;
}
