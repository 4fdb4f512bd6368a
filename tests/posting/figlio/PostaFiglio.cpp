// prova_posta <database> <user> <year> <number> [riposta | ripristino]: a program of the tests that
// plays a second clerk of the demo company (a SQLite file or a PostgreSQL connect string). It says
// "pronto" on standard output, waits for a line on standard input, then runs one operation:
//  - by default, posts the archive lines of movement <year>/<number> still to post (FlagStato
//    "2") as the program does, one line per transaction (so a run cut short is completed by
//    running it again);
//  - "riposta": posts movement <year>/<number> again, as a revaluation does on its own: its lock
//    taken, its rows copied to the working tables, its archive lines un-posted and deleted, the
//    working copy posted back. A lock row this user left behind is taken over and the run goes on
//    from the step the row names (past the clearing only the working rows left are posted);
//  - "ripristino": restores the printed invoice <year>/<number> to not printed.
// It then says "esito <n>" with the run's result (0: done; for the restore, the errors logged),
// "conflitti <n>" with how many times a line was tried again on locked or changed data (the clerk
// answers "Sì" when the run asks whether to go on trying), and "tempi <start> <end>" (milliseconds
// since the epoch) of the run. Any other question takes its last button; what the run shows goes
// to standard error. Before each line it says "riga <n>" (n from 1), and a re-posting says "copia"
// before it copies the movement into the working tables, so a test knows how far the run got.
#include "demo/DittaDemo.h"
#include "common/Blocchi.h"
#include "posting/Movimenti.h"
#include "posting/RipriFat.h"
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
    void mostra(const Sportello::Messaggio &m) override { std::fprintf(stderr, "%s\n", qPrintable(m.testo)); }
    void avvisaSistema(const Sportello::Messaggio &m) override { std::fprintf(stderr, "%s\n", qPrintable(m.testo)); }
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

// The default run: the archive lines still to post.
int posta(int16_t anno, int32_t numReg)
{
    GestRec rec;
    QString tes, righe;
    int16_t modo = Movimenti::ModoErrore::Mostra;
    const int esito = Movimenti::AggMov(anno, numReg, rec, QStringLiteral("D"), false, tes, righe, false,
                                        QStringLiteral("0"), modo, true);
    rec.ChiudiRec(righe);
    rec.ChiudiRec(tes);
    return esito;
}

// The movement posted again from a working copy of its own, resumed from the step of a lock row
// this user left behind. Its lock goes only once it is wholly posted again.
int riposta(int16_t anno, int32_t numReg)
{
    QString chiave, utente, gestione = QStringLiteral("M"), varie, stato;
    int modo = -1;
    const int preso = Comune::BloccaDoc(QStringLiteral("0"), QStringLiteral("M"), anno, numReg, modo, false, chiave,
                                        QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0,
                                        0, 1, &stato);
    if (preso != Comune::EsitoBlocco::Preso && preso != Comune::EsitoBlocco::GiaMio)
        return 100 + preso;
    stato = preso == Comune::EsitoBlocco::Preso ? QStringLiteral("0") : stato.trimmed();
    int esito = 0;
    if (stato == u"3") {
        esito = Movimenti::RiaggMov(anno, numReg, false, false, chiave, true);
    } else if (stato == u"2" || stato == u"B") {
        esito = Movimenti::RiaggMov(anno, numReg, false, stato == u"2", chiave, false);
    } else {
        // The archive is still whole: the copy is taken (again) from it.
        std::puts("copia");
        std::fflush(stdout);
        const bool copiato = Movimenti::CopiaMovInApp(
            anno, numReg, QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLiv"),
            QStringLiteral("MovMagLivApp"), QStringLiteral("MovMagMatr"), QStringLiteral("MovMagMatrApp"),
            QStringLiteral("MovMagRintraccia"), QStringLiteral("MovMagRintracciaApp"), 0, true, chiave);
        esito = copiato ? Movimenti::RiaggMov(anno, numReg, false, true, chiave, false) : 99;
    }
    if (esito == 0)
        Comune::SbloccaDoc(&chiave, true);
    return esito;
}

int ripristina(int16_t anno, int32_t numRif)
{
    Testata::FiltroRipristino filtro;
    filtro.anno = anno;
    filtro.numRifDa = filtro.numRifA = numRif;
    Ripristino::RipriFat run;
    run.RipriFatStampate(filtro);
    return run.numErrori();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString modo = a.value(5);
    if ((a.size() != 5 && a.size() != 6) || (a.size() == 6 && modo != u"riposta" && modo != u"ripristino")) {
        std::fputs("uso: prova_posta <database> <utente> <anno> <numero> [riposta | ripristino]\n", stderr);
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
    const auto anno = static_cast<int16_t>(a[3].toInt());
    const int32_t numero = a[4].toInt();
    const int esito = modo == u"riposta"      ? riposta(anno, numero)
                      : modo == u"ripristino" ? ripristina(anno, numero)
                                              : posta(anno, numero);
    std::printf("esito %d\nconflitti %d\ntempi %lld %lld\n", esito, impiegato.conflitti, static_cast<long long>(inizio),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
    return esito == 0 ? 0 : 1;
}
