// A barcode reader's file of 10,000 records read and looked up among the articles: every record
// is cut by a separated profile, its code looked up by barcode, then by article code (half the
// records are barcodes, half article codes, one in a hundred unknown), as the load of an article
// file does before it enters each row. The archive holds the demo company's articles, or
// 100,000 more; each look-up is one statement on an index, so the two take about the same time
// and the statements per record stay fixed (checked: at most two). SQLite always; PostgreSQL too
// when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "common/Ambiente.h"
#include "detail/LetturaFile.h"
#include "suite/core/FileIni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace letturafilebench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int Record = 10000;

struct Archivio {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;
    QTemporaryDir cartella;
    QString file;
};

Archivio &archivio(Motore motore, int articoli)
{
    static std::map<std::pair<Motore, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, articoli}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("lettura"));
    GestDb &g = a->db;
    const QString &k = a->chiave;
    bench::dittaDemo(g, k, Oggi, a->menu);
    const QString testo = QStringLiteral("CAST(i AS VARCHAR(12))");
    if (articoli > 0) {
        Transazione t(g, k);
        g.Esegui(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode) ") +
                        bench::serie(motore, articoli,
                                     QStringLiteral("'B' || %1, 'Articolo ' || %1, '99' || %1").arg(testo)));
        t.conferma();
    }
    g.Esegui(k, motore == Motore::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    // Records of the demo articles: by barcode and by code in turn, now and then an unknown code.
    QStringList codici, barcode;
    QSqlQuery q = g.EseguiParametri(k, QStringLiteral("SELECT Articolo, BarCode FROM Articoli WHERE Articolo NOT LIKE 'B%' ORDER BY Articolo"), {});
    while (q.next()) {
        codici << q.value(0).toString();
        barcode << q.value(1).toString();
    }
    q.finish();
    QByteArray righe;
    for (int i = 0; i < Record; ++i) {
        const qsizetype n = i % codici.size();
        const QString codice = i % 100 == 99 ? QStringLiteral("SCONOSCIUTO") : (i % 2 ? codici.at(n) : barcode.at(n));
        righe += Cp1252::inByte(codice + QStringLiteral(";%1;1,50\r\n").arg(i % 9 + 1));
    }
    a->file = a->cartella.filePath(QStringLiteral("scarico.txt"));
    QFile f(a->file);
    f.open(QIODevice::WriteOnly);
    f.write(righe);
    return *a;
}

void BM_LetturaFile(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    bench::statoSuDitta(motore, a.db, a.chiave, a.menu, Oggi, a.zed);
    const Comune::DbDitta ditta{a.db, a.chiave, &a.menu};
    Dettaglio::ProfiloLettura p;
    p.fissoSep = QStringLiteral("S");
    p.separatore = QStringLiteral(";");
    p.codInizio = 1;
    p.qtaInizio = 2;
    p.impUniInizio = 3;
    for (auto _ : stato) {
        const qint64 istruzioni = GestDb::IstruzioniEseguite();
        const auto inizio = std::chrono::steady_clock::now();
        Dettaglio::FileLettore f;
        QString errore;
        f.apri(a.file, errore);
        int letti = 0, trovati = 0;
        while (const std::optional<QString> r = f.prossimo()) {
            const Dettaglio::RecordLettura rec = Dettaglio::TagliaRecord(p, *r);
            trovati += Dettaglio::CercaArticoloLetto(ditta, p, rec.codice).come != Dettaglio::Trovato::No;
            ++letti;
        }
        const auto fine = std::chrono::steady_clock::now();
        const double perRecord = static_cast<double>(GestDb::IstruzioniEseguite() - istruzioni) / letti;
        if (letti != Record || trovati != Record - Record / 100 || perRecord > 2)
            stato.SkipWithError("lettura incompleta");
        stato.counters["istruzioni_per_record"] = perRecord;
        stato.SetIterationTime(std::chrono::duration<double>(fine - inizio).count());
    }
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori())
        benchmark::RegisterBenchmark((std::string("BM_LetturaFile/") + nome).c_str(), BM_LetturaFile, m)
            ->Arg(0)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace letturafilebench
