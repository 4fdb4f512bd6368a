// Two clerks post at the same moment, each from a process and a connection of its own, 500
// lines each of the same article into the same warehouse: every line is posted once, no update
// of the warehouse totals, the article's costs or its supplier data is lost, and the conflicts
// between them are retried.
#include "ProvaGiacenze.h"

#include "shell/Impostazioni.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace dueutentitest {
namespace {

constexpr int kRighe = 500;
constexpr int kMovimenti[] = {1001, 1002};

class DueUtenti : public GiacenzeCon<Motore> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        Impostazioni::ImpParametri();  // as the clerks' programs read them at start
        causale(u"ORC"_s, {});         // a purchase into warehouse 02, moving the last cost
        for (int numReg : kMovimenti)
            movimento(numReg, u"ORC"_s, kRighe, u"2"_s);
        fotografa();
    }
};

TEST_P(DueUtenti, PostingTheSameArticleAtOnceLosesNoUpdateAndRetriesTheConflicts)
{
    std::vector<std::unique_ptr<QProcess>> impiegati;
    impiegati.push_back(impiegato(u"Rossi"_s, kMovimenti[0]));
    impiegati.push_back(impiegato(u"Bianchi"_s, kMovimenti[1]));
    ASSERT_FALSE(HasFailure());
    for (auto &p : impiegati)
        via(*p);
    ASSERT_FALSE(HasFailure());
    int conflitti = 0;
    std::vector<std::pair<qint64, qint64>> tempi;
    for (auto &p : impiegati) {
        ASSERT_TRUE(p->waitForFinished(600000));
        const QByteArray uscita = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_TRUE(uscita.contains("esito 0")) << uscita.toStdString();
        const qsizetype i = uscita.indexOf("conflitti ");
        if (i >= 0)
            conflitti += uscita.mid(i + 10, uscita.indexOf('\n', i) - i - 10).trimmed().toInt();
        const QList<QByteArray> t = uscita.mid(uscita.indexOf("tempi ")).trimmed().split(' ');
        tempi.emplace_back(t.value(1).toLongLong(), t.value(2).toLongLong());
    }
    // The two runs overlapped: each started before the other ended.
    ASSERT_EQ(tempi.size(), 2u);
    EXPECT_LT(tempi[0].first, tempi[1].second);
    EXPECT_LT(tempi[1].first, tempi[0].second);
    std::printf("corse: %lld-%lld e %lld-%lld ms\n", static_cast<long long>(tempi[0].first - tempi[0].first),
                static_cast<long long>(tempi[0].second - tempi[0].first),
                static_cast<long long>(tempi[1].first - tempi[0].first),
                static_cast<long long>(tempi[1].second - tempi[0].first));
    RecordProperty("conflitti", conflitti);
    std::printf("conflitti ritentati: %d\n", conflitti);

    // Each clerk's lines: 1 + 2 + ... + 500 units.
    const double perUtente = kRighe * (kRighe + 1) / 2.0;
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = ? AND NumReg IN (1001, 1002) AND FlagStato = '0'"_s,
                     {kAnno})
                  .toInt(),
              2 * kRighe);
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaCarico FROM ArticoliProg WHERE Anno = ? AND Magazzino = '02' AND Articolo = ?"_s,
                            {kAnno, kArt})
                         .toDouble(),
                     2 * perUtente);
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaAcquisti FROM ArticoliCosti WHERE Anno = ? AND Articolo = ?"_s, {kAnno, kArt})
                         .toDouble(),
                     2 * perUtente);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM ArticoliFor WHERE Articolo = ?"_s, {kArt}).toInt(), 1);
    EXPECT_TRUE(oracolo->coerente());
}

INSTANTIATE_TEST_SUITE_P(Motori, DueUtenti, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace dueutentitest
}  // namespace provamov
