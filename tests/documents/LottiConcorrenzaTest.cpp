// Two clerks, one lot: on two connections of their own, two invoices confirm at the same moment
// the last 10 units of lot T1 that both selection lists offer. Whatever the timing, one line
// gets the lot and the other is told that it is no longer there; the lot is never overdrawn and
// no lot row is lost. On every engine.
#include "ProvaLotti.h"

#include "support/DittaMotori.h"

#include <atomic>
#include <barrier>
#include <thread>

namespace provatestata {
namespace lotticoncorrenzatest {
namespace {

constexpr int kProve = 200;

using DueImpiegati = TestataDb;

TEST_P(DueImpiegati, UltimeDieciUnitaAUnoSolo)
{
    // A database of their own, shared by the three connections of the test.
    const QString sorgente = prova::copiaDittaDemo(motore(), oggi());
    GestDb dbPrep;
    const QString kPrep = *dbPrep.ApriDb(sorgente);
    const Comune::DbDitta prep{dbPrep, kPrep, nullptr};
    const auto esegui = [&](const QString &sql, const QVariantList &v = {}) { dbPrep.EseguiParametri(kPrep, sql, v); };
    // The demo's own lots of the article out of the way.
    esegui(u"UPDATE Lotti SET Chiuso = 'F' WHERE Articolo = 'SIL-ACR'"_s);
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Chiuso)"
           " VALUES ('SIL-ACR', '40', '01', '0003', 'T1', 1, 'A')"_s);
    DocProva d(esegui);
    // 10 units of T1 in warehouse 01; invoices 90 and 91 being edited, one line each.
    d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C");
    d.fattura(90, "01").inModifica("FatDettApp", "NumRif", 90);
    d.fattura(91, "01").inModifica("FatDettApp", "NumRif", 91);
    // Each clerk's list offers the 10 and has them chosen.
    const UtilLotto::ListaSel liste[2] = {{u"anna"_s, u"LottiListaSelfa@T1#1"_s}, {u"bruno"_s, u"LottiListaSelfa@T2#2"_s}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(UtilLotto::PrepListaSelLotti(prep, liste[i], u"01"_s, u"SIL-ACR"_s, true, QDate(2025, 4, 1),
                                               {u"fa"_s, 2025, 90 + i, 1, QString()}),
                  1);
        UtilLotto::RipartQtaLotti(prep, liste[i], 10, u"D"_s);
    }

    std::barrier passo(3);
    std::atomic<int> esiti[2][3] = {};  // per clerk: written, short, failed
    const auto impiegato = [&](int i) {
        GestDb db;
        const QString k = *db.ApriDb(sorgente);
        const Comune::DbDitta ditta{db, k, nullptr};
        for (int p = 0; p < kProve; ++p) {
            passo.arrive_and_wait();  // the trial's rows are reset
            try {
                const auto e = UtilLotto::SalvaSelLotti(ditta, liste[i], u"SIL-ACR"_s, u"FattRintracciaApp"_s, u"fa"_s, 2025,
                                                        90 + i, 1, u"S"_s, {u"01"_s, {}}, false);
                ++esiti[i][e.esito == UtilLotto::EsitoSalvaSel::Scritto ? 0 : 1];
            } catch (const std::exception &) {
                ++esiti[i][2];
            }
            passo.arrive_and_wait();  // both are done
        }
        db.ChiudiDb(k);
    };
    std::thread a(impiegato, 0), b(impiegato, 1);
    int vinte = 0, sbagliate = 0;
    for (int p = 0; p < kProve; ++p) {
        esegui(u"DELETE FROM FattRintracciaApp"_s);
        esegui(u"UPDATE Lotti SET Chiuso = 'A' WHERE Lotto = 'T1'"_s);
        passo.arrive_and_wait();
        passo.arrive_and_wait();
        // Exactly one line holds the 10 units, and the lot is used up, never below zero.
        const int righe = prova::valore(dbPrep, kPrep, u"SELECT COUNT(*) FROM FattRintracciaApp"_s).toInt();
        const double qta = prova::valore(dbPrep, kPrep, u"SELECT SUM(Qta) FROM FattRintracciaApp"_s).toDouble();
        const double saldo = UtilLotto::CalcSaldoLotto(prep, u"01"_s, kLotto, {}).saldo();
        const QString chiuso = prova::valore(dbPrep, kPrep, u"SELECT Chiuso FROM Lotti WHERE Lotto = 'T1'"_s).toString();
        if (righe == 1 && qta == 10 && saldo == 0 && chiuso == u"C"_s)
            ++vinte;
        else
            ++sbagliate;
    }
    a.join();
    b.join();
    EXPECT_EQ(vinte, kProve);
    EXPECT_EQ(sbagliate, 0);
    // Every trial: one clerk wrote, the other was told of the shortfall; nothing failed.
    EXPECT_EQ(esiti[0][0] + esiti[1][0], kProve);
    EXPECT_EQ(esiti[0][1] + esiti[1][1], kProve);
    EXPECT_EQ(esiti[0][2] + esiti[1][2], 0);
    dbPrep.ChiudiDb(kPrep);
}

INSTANTIATE_TEST_SUITE_P(Lotti, DueImpiegati, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace lotticoncorrenzatest
}  // namespace provatestata
