// A movement posted and un-posted by the real engine, line step included: the warehouse totals
// of every warehouse it touches move by the line and come back exactly.
#include "ProvaMovimenti.h"

#include "posting/PassoRigaMov.h"
#include "support/OracoloGiacenze.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace provamov {
namespace movimentiinteritest {
namespace {

constexpr int kMov = 900;

// A causal of the case and the changes one line of 4 units worth 10 makes, per warehouse.
struct CasoInteri {
    const char *nome;
    // The first three go into the causal's CarScar, Prov and Dest, the last two into the movement
    // header's warehouses. A null warehouse means that side has none: the sale has only a source,
    // the purchase only a destination.
    const char16_t *carScar, *prov, *dest, *magProv, *magDest;
    // Warehouses missing from this map are not checked. The expected value follows from the
    // quantity: a column with 4 units must also move by 10, one with 0 must not move.
    std::map<QString, std::pair<double, double>> attesi;  // warehouse -> (load qty, unload qty)
};

const CasoInteri kCasi[] = {
    {"SaleUnloadsTheSourceWarehouse", u"S", u"M", u"C", u"01", nullptr, {{u"01"_s, {0, 4}}}},
    {"PurchaseLoadsTheDestinationWarehouse", u"C", u"F", u"M", nullptr, u"01", {{u"01"_s, {4, 0}}}},
    {"TransferUnloadsOneWarehouseAndLoadsTheOther", u"S", u"M", u"M", u"01", u"02",
     {{u"01"_s, {0, 4}}, {u"02"_s, {4, 0}}}},
};

using Param = std::tuple<Motore, CasoInteri>;

// Builds one causal, one header and one unposted line per case, so the engine reads its whole
// input from the database as it would for an ordinary movement.
class Interi : public MovimentiCon<Param> {
protected:
    void SetUp() override
    {
        MovimentiCon<Param>::SetUp();
        // Must follow the base SetUp, or an assignment made there would replace it.
        Movimenti::passoRiga() = {};  // the real line step
        const CasoInteri &c = std::get<1>(GetParam());
        // Inserts nothing when warehouse 02 already exists, so the transfer case has its second
        // warehouse either way.
        esegui(u"INSERT INTO Magazzini (Magazzino, Descrizione) SELECT '02', 'Deposito' WHERE NOT EXISTS "
               "(SELECT 1 FROM Magazzini WHERE Magazzino = '02')"_s);
        // Only CarScar, Prov and Dest vary between cases; the other flags stay fixed, so differing
        // results come from these three.
        esegui(u"INSERT INTO MagCausali (MagCausale, Descrizione, QualeImporto, TipoMov, CarScar, Segno, Prov, Dest, "
               "RipartSpese, QualeProgrQta, AggMedioCar, AggMedioPon, AggCostoUlt, ValorizzScarico, AcqVen) VALUES "
               "('PRI', 'Prova', 'N', 'N', ?, '+', ?, ?, 'N', '0', 'N', 'N', 'N', 'N', 'V')"_s,
               {QString::fromUtf16(c.carScar), QString::fromUtf16(c.prov), QString::fromUtf16(c.dest)});
        // Binds a missing warehouse as a typed SQL NULL, not as an empty string.
        const auto mag = [](const char16_t *m) { return m ? QVariant(QString::fromUtf16(m)) : QVariant(QMetaType(QMetaType::QString)); };
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, Moneta, Cambio, "
               "ImportoSpese, GruppoCliFor, MastroCliFor, ContoCliFor) VALUES (?, ?, 'PRI', '2025-03-14', ?, ?, 'Euro', "
               "1, 0, NULL, NULL, NULL)"_s,
               {kAnno, kMov, mag(c.magProv), mag(c.magDest)});
        // The amounts must agree with each other and with the test's expectations: 4 units at 2.5
        // make 10, and 10 euro at 1936.27 lire are 19362.7.
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, UM, ValUnitario, "
               "ValTotale, ValLire, ValEuro, FlagStato) VALUES (?, ?, 1, 1, 'TAS-8', 4, 4, 'CF', 2.5, 10, 19362.7, 10, "
               "'2')"_s,
               {kAnno, kMov});
        giacenze.inizio(db, chiave);
    }
    void TearDown() override
    {
        // Ended before the base TearDown, because it works on the connection handed to it in
        // SetUp.
        giacenze.fine();
        MovimentiCon<Param>::TearDown();
    }

    prova::ControlloGiacenze giacenze;  // the line to post, marked "2" until the run posts it

    // Load and unload quantity and value of the article in each warehouse.
    std::map<QString, std::vector<double>> totali()
    {
        // Keyed by warehouse alone, so it relies on one row per warehouse for the article; with
        // more, the last row read would win.
        std::map<QString, std::vector<double>> t;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT Magazzino, QtaCarico, QtaScarico, ValCarico, ValScarico FROM "
                                         "ArticoliProg WHERE Anno = ? AND Articolo = 'TAS-8'"_s,
                                         {kAnno});
        while (q.next())
            t[q.value(0).toString()] = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                        q.value(4).toDouble()};
        return t;
    }
};

TEST_P(Interi, PostingMovesTheWarehouseTotalsAndUnpostingPutsThemBack)
{
    const CasoInteri &c = std::get<1>(GetParam());
    auto prima = totali();
    // A warehouse the article has never moved in has no row yet. It counts as zeros, which also
    // keeps the later at() calls from throwing.
    for (const auto &[m, q] : c.attesi)
        if (!prima.count(m))
            prima[m] = {0, 0, 0, 0};

    GestRec rec;
    QString tes, righe;
    int16_t modo = Movimenti::ModoErrore::Ferma;
    ASSERT_EQ(Movimenti::AggMov(kAnno, kMov, rec, u"D"_s, false, tes, righe, false, u"0"_s, modo), 0);
    // Only the line recordset is closed here; the header key in tes is passed on to the un-posting
    // and closed after it.
    rec.ChiudiRec(righe);
    const auto dopo = totali();
    for (const auto &[m, q] : c.attesi) {
        // Stops the test before at() can throw on a warehouse that posting left without a row.
        ASSERT_TRUE(dopo.count(m)) << m.toStdString();
        const std::vector<double> &p = prima.at(m), &d = dopo.at(m);
        EXPECT_DOUBLE_EQ(d[0] - p[0], q.first) << m.toStdString();
        EXPECT_DOUBLE_EQ(d[1] - p[1], q.second) << m.toStdString();
        // For the sale, warehouse 01 gives differences 0, 4, 0 and 10: the load columns must stay
        // still while the unload ones move.
        EXPECT_DOUBLE_EQ(d[2] - p[2], q.first ? 10 : 0) << m.toStdString();
        EXPECT_DOUBLE_EQ(d[3] - p[3], q.second ? 10 : 0) << m.toStdString();
    }

    // The key still names the recordset just closed, so it is emptied before the next call
    // receives it.
    righe.clear();
    ASSERT_EQ(Movimenti::DisAggMov(kAnno, kMov, rec, righe, u"D"_s, false, tes, false, u"2"_s, modo), 0);
    rec.ChiudiRec(righe);
    rec.ChiudiRec(tes);
    const auto ritorno = totali();
    // Compared exactly, without tolerance. The row must still exist after un-posting, with zeros
    // if posting created it.
    for (const auto &[m, q] : c.attesi)
        EXPECT_EQ(ritorno.at(m), prima.at(m)) << m.toStdString();
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), QStringList{u"1:2"_s});
    EXPECT_TRUE(messaggi().isEmpty());
}

// Runs each case on each engine.
INSTANTIATE_TEST_SUITE_P(Motori, Interi, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace movimentiinteritest
}  // namespace provamov
