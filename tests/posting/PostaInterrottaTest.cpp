// A clerk's program killed outright (SIGKILL) at random moments while it posts a movement of 200
// lines, one line per transaction (at a random point of a random line): after each kill the company opens again, the warehouse totals
// and the article's costs equal what the posted lines add up to, every line is either posted or
// still to post, and running the same posting again completes the movement without posting any
// line twice.
#include "ProvaGiacenze.h"

#include "shell/Impostazioni.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace postainterrottatest {
namespace {

constexpr int kRighe = 200;
constexpr int kMov = 1101;
constexpr int kUccisioni = 30;
// Line n is n units: the whole movement 1 + 2 + ... + 200.
constexpr double kTutte = kRighe * (kRighe + 1) / 2.0;

class PostaInterrotta : public GiacenzeCon<Motore> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        Impostazioni::ImpParametri();  // as the clerk's program reads them at start
        causale(u"ORC"_s, {});         // a purchase into warehouse 02, moving the last cost
        movimento(kMov, u"ORC"_s, kRighe, u"2"_s);
        fotografa();
    }

    // The whole run of a clerk: its output, after checking that it posted every line.
    QByteArray corsaIntera()
    {
        auto p = impiegato(u"Rossi"_s, kMov);
        via(*p);
        EXPECT_TRUE(p->waitForFinished(300000));
        const QByteArray uscita = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_TRUE(uscita.contains("esito 0")) << uscita.toStdString();
        return uscita;
    }
    // The movement back to "to post", its article without totals, costs or supplier data.
    void daCapo()
    {
        esegui(u"UPDATE MovMagDett SET FlagStato = '2' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        for (const QString &t : {u"ArticoliProg"_s, u"ArticoliCosti"_s, u"ArticoliFor"_s})
            esegui(u"DELETE FROM %1 WHERE Articolo = ?"_s.arg(t), {kArt});
    }
    int righeIn(const char *flagStato)
    {
        return valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND FlagStato = ?"_s,
                      {kAnno, kMov, QString::fromLatin1(flagStato)})
            .toInt();
    }
    double quantitaPostata()
    {
        return valore(u"SELECT COALESCE(SUM(QtaAggMag), 0) FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND "
                      "FlagStato = '0'"_s,
                      {kAnno, kMov})
            .toDouble();
    }
    double acquisti()
    {
        return valore(u"SELECT COALESCE(SUM(QtaAcquisti), 0) FROM ArticoliCosti WHERE Anno = ? AND Articolo = ?"_s,
                      {kAnno, kArt})
            .toDouble();
    }
    // Reads what the clerk says until it starts line `n`; false when it ended first.
    static bool finoAllaRiga(QProcess &p, int n)
    {
        return GiacenzeCore::finoAllaRiga(p, "riga " + QByteArray::number(n));
    }
    // Another connection opens the company and reads the movement's lines.
    void siApre()
    {
        GestDb altro;
        const Esito<QString> k = altro.ApriDb(sorgente);
        ASSERT_TRUE(k) << k.testo().toStdString();
        QSqlQuery q = altro.EseguiParametri(*k, u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s,
                                            {kAnno, kMov});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), kRighe);
        q.finish();
        altro.ChiudiDb(*k);
    }
};

TEST_P(PostaInterrotta, UnaCorsaUccisaLasciaLeGiacenzeGiusteERifattaFinisceSenzaDoppioni)
{
    // A whole run first, to learn how long a line lasts.
    const QByteArray prima = corsaIntera();
    ASSERT_FALSE(HasFailure());
    const QList<QByteArray> t = prima.mid(prima.indexOf("tempi ")).trimmed().split(' ');
    const qint64 perRiga = std::max<qint64>((t.value(2).toLongLong() - t.value(1).toLongLong()) * 1000 / kRighe, 1);
    daCapo();

    std::mt19937 caso(20251214);
    std::uniform_int_distribution<int> riga(1, kRighe);
    std::uniform_int_distribution<qint64> dentroLaRiga(0, perRiga);  // microseconds
    int aMeta = 0;
    for (int i = 0; i < kUccisioni; ++i) {
        SCOPED_TRACE(i);
        auto p = impiegato(u"Rossi"_s, kMov);
        ASSERT_FALSE(HasFailure());
        via(*p);
        const int n = riga(caso);
        ASSERT_TRUE(finoAllaRiga(*p, n)) << "la corsa è finita prima della riga " << n;
        std::this_thread::sleep_for(std::chrono::microseconds(dentroLaRiga(caso)));
        p->kill();  // SIGKILL: no handler, no clean-up, the transaction under way left as it is
        ASSERT_TRUE(p->waitForFinished(30000));

        siApre();
        const int postate = righeIn("0");
        EXPECT_EQ(postate + righeIn("2"), kRighe);
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), quantitaPostata());
        if (postate > 0 && postate < kRighe)
            ++aMeta;

        corsaIntera();
        EXPECT_EQ(righeIn("0"), kRighe);
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), kTutte);
        EXPECT_DOUBLE_EQ(valore(u"SELECT QtaCarico FROM ArticoliProg WHERE Anno = ? AND Magazzino = '02' AND "
                                "Articolo = ?"_s,
                                {kAnno, kArt})
                             .toDouble(),
                         kTutte);
        if (HasFailure())
            return;
        daCapo();
    }
    std::printf("uccisioni a metà corsa: %d su %d (una riga: %lld µs)\n", aMeta, kUccisioni,
                static_cast<long long>(perRiga));
    // The kills fell while lines were being posted, not before the first or after the last.
    EXPECT_GE(aMeta, kUccisioni * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Motori, PostaInterrotta, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace postainterrottatest
}  // namespace provamov
