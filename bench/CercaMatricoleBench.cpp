// "Cerca matricole per articolo" over an article with 1,000 and with 100,000 serials in its stock
// history: from the window's load to its first screen of free serials shown. Three serials in
// four are loaded and still in stock, the fourth loaded and sold since; one free serial in fifty
// is held by another invoice not yet posted, which the list leaves out. The first screen should
// take about as long whatever the history (100,000 within 1.5 times 1,000). Two more articles as a
// shop that has sold them for years has them: 100,000 serials loaded and sold before 1,000 still
// in stock (by the serials' order), and 1,000 in stock before 100,000 sold; the first screen within
// half a second either way.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "Misura.h"
#include "documents/CercaMatr.h"
#include "suite/core/GestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace cercamatricolebench {

namespace {

const QDate Oggi(2025, 3, 14);
const int Anno = Oggi.year();
const int Dimensioni[] = {1000, 100000};
constexpr int PerRiga = 100;  // serials per movement line

QString articolo(int n) { return QStringLiteral("BMC-%1").arg(n); }
qint32 altraFattura(int n) { return 930000 + n / 1000; }
constexpr int Vendute = 100000, Libere = 1000;
const QString VenduteAvanti = QStringLiteral("BMC-VENDUTE-PRIMA"), VenduteDopo = QStringLiteral("BMC-VENDUTE-DOPO");

using bench::Archivio;

// For each size n, article BMC-n: n serials loaded on lines of a hundred in 2024, every fourth
// sold on a movement of its own a day later; invoice altraFattura(n), not yet posted, sells every
// fiftieth of the others.
Archivio &archivio(Motore motore)
{
    return bench::archivioDemo(motore, QStringLiteral("cercamatr"), Oggi, [motore](Archivio &a) {
        const int modello = bench::primaFattura(a, Anno);
        const auto esegui = [&a](const QString &sql) { a.db.Esegui(a.chiave, sql); };
        Transazione t(a.db, a.chiave);
        for (const int n : Dimensioni) {
            const int righe = n / PerRiga, base = 800000 + n;
            const QString giorno = motore == Motore::SQLite ? QStringLiteral("date('2024-01-01', '+' || (i % 300) || ' days')")
                                                            : QStringLiteral("DATE '2024-01-01' + (i % 300)");
            const QString dopo = motore == Motore::SQLite ? QStringLiteral("date('2024-01-02', '+' || (i % 300) || ' days')")
                                                          : QStringLiteral("DATE '2024-01-02' + (i % 300)");
            esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('%1', 'Trapano')").arg(articolo(n)));
            // Line i loads serials BC<n>-<i*100+s>; movement base + righe + i sells the fourth of them.
            esegui(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) ") +
                            bench::serie(motore, righe, QStringLiteral("2024, %1 + i, %2").arg(base).arg(giorno)));
            esegui(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) ") +
                            bench::serie(motore, righe, QStringLiteral("2024, %1 + i, %2").arg(base + righe).arg(dopo)));
            esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) ") +
                            bench::serie(motore, 2 * righe, QStringLiteral("2024, %1 + i, 1, '%2'").arg(base).arg(articolo(n))));
            for (int s = 0; s < PerRiga; ++s) {
                const QString matricola = QStringLiteral("'BC%1-' || (i * %2 + %3)").arg(n).arg(PerRiga).arg(s);
                esegui(QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                                bench::serie(motore, righe, QStringLiteral("2024, %1 + i, 1, %2, 'C'").arg(base).arg(matricola)));
                if (s % 4 == 3)
                    esegui(QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                                    bench::serie(motore, righe,
                                                 QStringLiteral("2024, %1 + i, 1, %2, 'S'").arg(base + righe).arg(matricola)));
                if (s % 50 == 0)
                    esegui(QStringLiteral("INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                                    bench::serie(motore, righe,
                                                 QStringLiteral("%1, %2, 1, %3, 'S', lower(%3)").arg(Anno).arg(altraFattura(n)).arg(matricola)));
            }
            bench::copiaTestata(a, Anno, modello, altraFattura(n));
            esegui(QStringLiteral("UPDATE FatTest SET NumMovim = 0 WHERE Anno = %1 AND NumRif = %2").arg(Anno).arg(altraFattura(n)));
        }
        // Serials <prefisso><six digits> from `primo`, `quante` of them, of article `art`, loaded
        // on lines of a hundred from movement `numReg` on, each sold on a movement of its own a
        // day later when `vendute`.
        int numReg = 600000;
        const auto serieDi = [&](const QString &art, const QString &prefisso, int primo, int quante, bool vendute) {
            const int righe = quante / PerRiga;
            for (const bool vendita : {false, true}) {
                if (vendita && !vendute)
                    break;
                const QString giorno = motore == Motore::SQLite
                                           ? QStringLiteral("date('2024-01-0%1', '+' || (i % 300) || ' days')").arg(vendita ? 2 : 1)
                                           : QStringLiteral("DATE '2024-01-0%1' + (i % 300)").arg(vendita ? 2 : 1);
                esegui(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) ") +
                       bench::serie(motore, righe, QStringLiteral("2024, %1 + i, %2").arg(numReg).arg(giorno)));
                esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) ") +
                       bench::serie(motore, righe, QStringLiteral("2024, %1 + i, 1, '%2'").arg(numReg).arg(art)));
                for (int s = 0; s < PerRiga; ++s) {
                    const QString numero = QStringLiteral("%1 + (i - 1) * %2 + %3").arg(primo).arg(PerRiga).arg(s);
                    const QString matricola =
                        motore == Motore::SQLite ? QStringLiteral("'%1' || substr('000000' || (%2), -6)").arg(prefisso, numero)
                                                 : QStringLiteral("'%1' || lpad((%2)::text, 6, '0')").arg(prefisso, numero);
                    esegui(QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                           bench::serie(motore, righe, QStringLiteral("2024, %1 + i, 1, %2, '%3'")
                                                           .arg(numReg).arg(matricola, vendita ? QStringLiteral("S") : QStringLiteral("C"))));
                }
                numReg += righe;
            }
        };
        for (const QString &art : {VenduteAvanti, VenduteDopo})
            esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('%1', 'Trapano')").arg(art));
        serieDi(VenduteAvanti, QStringLiteral("VP"), 1, Vendute, true);
        serieDi(VenduteAvanti, QStringLiteral("VP"), Vendute + 1, Libere, false);
        serieDi(VenduteDopo, QStringLiteral("VD"), 1, Libere, false);
        serieDi(VenduteDopo, QStringLiteral("VD"), Libere + 1, Vendute, true);
        t.conferma();
    });
}

void BM_CercaMatricolePrimaSchermata(benchmark::State &stato, Motore motore, const QString &art)
{
    Archivio &a = archivio(motore);
    const bench::StatoArchivio statoArchivio(a, motore, Oggi);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        auto f = std::make_unique<frmCercaMatr>();
        f->oiAnnoIns = Anno;
        f->olNumRegIns = 1;
        f->osRigLiv = QStringLiteral("1");
        f->osTipOpe = QStringLiteral("S");
        f->osMatrGuastoNoScar = QStringLiteral("S");
        f->osArticolo = art;
        f->otDataMov = Oggi;
        f->osNomeTabMatr = QStringLiteral("FatMatr");
        bench::misura(stato, istruzioni, [&] {
            f->carica();
            f->show();
            QCoreApplication::processEvents();
        });
        if (f->oiLoadOk != 1 || f->elenco().empty()) {
            stato.SkipWithError("la ricerca non mostra matricole");
            break;
        }
        f->hide();
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bench::conta(stato, istruzioni);
}

const bool registrati = [] {
    const std::pair<std::string, QString> casi[] = {{"1000", articolo(1000)},
                                                    {"100000", articolo(100000)},
                                                    {"VenduteAvanti", VenduteAvanti},
                                                    {"VenduteDopo", VenduteDopo}};
    for (const auto &[m, nome] : bench::motori())
        for (const auto &[caso, art] : casi)
            benchmark::RegisterBenchmark((std::string("BM_CercaMatricolePrimaSchermata/") + nome + "/" + caso).c_str(),
                                         BM_CercaMatricolePrimaSchermata, m, art)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace cercamatricolebench
