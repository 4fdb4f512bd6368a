// A clerk's program killed outright (SIGKILL) at random moments while it posts a movement again
// from its working copy, or while it restores a printed invoice to not printed. After each kill the
// company opens, the warehouse totals equal what the posted lines add up to, no movement header is
// left without its lines, and the lock rows say how far the run got: the movement's step tells
// where its lines are (the archive, the working copy, or part in each), the invoice's tells whether
// its one transaction went through. Running the operation again then completes it, with no line
// posted twice: the re-posting goes on from the step its lock row names; the restore runs again
// once the unlock utility has removed the locks of the program that died. Killed while the
// re-posting copies the movement into the working tables, the lots' balances stay those of the
// posted lines, whether the unlock utility then removes the lock or the run goes on.
//
// The kill moments are random delays within a whole run's measured length. The seed is printed;
// FATTURE_SEME_UCCISIONI replays a failure with the seed it printed.
#include "ProvaGiacenze.h"

#include "common/SbloccoDocumenti.h"
#include "documents/UtilLotto.h"
#include "shell/Impostazioni.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace ripresainterrottatest {
namespace {

constexpr int kUccisioni = 30;

uint32_t seme()
{
    bool ok = false;
    const uint32_t s = qEnvironmentVariable("FATTURE_SEME_UCCISIONI").toUInt(&ok);
    return ok ? s : 20261214u;
}

// What the runs of a clerk's program share: the whole run, timed, and the run killed.
class Uccisioni : public GiacenzeCon<Motore> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        Impostazioni::ImpParametri();  // as the clerk's program reads them at start
        causale(u"ORC"_s, {});         // a purchase into warehouse 02
        std::printf("seme delle uccisioni: %u\n", m_seme);
        RecordProperty("seme", static_cast<int>(m_seme));
    }

    // How long a whole run lasts, in microseconds: from the word to start, and from the moment
    // the clerk says `segno`.
    struct Durata {
        qint64 intera = 1, dalSegno = 1;
    };
    // A whole run of operation `modo` on document `numero`, after checking it ended well.
    Durata corsaIntera(const QString &modo, int numero, const QByteArray &segno)
    {
        auto p = impiegato(u"Rossi"_s, numero, modo);
        return finita(*p, segno);
    }
    // The shorter of two whole runs, `tra` putting the document back between them: the first
    // pays for what the engine warms up.
    Durata durata(const QString &modo, int numero, const QByteArray &segno, const std::function<void()> &tra)
    {
        const Durata prima = corsaIntera(modo, numero, segno);
        tra();
        const Durata seconda = corsaIntera(modo, numero, segno);
        return {std::min(prima.intera, seconda.intera), std::min(prima.dalSegno, seconda.dalSegno)};
    }
    // A clerk told to start and waited for to the end of its run.
    Durata finita(QProcess &p, const QByteArray &segno = {})
    {
        QElapsedTimer tempo;
        via(p);
        tempo.start();
        qint64 alSegno = 0;
        if (!segno.isEmpty() && finoAllaRiga(p, segno))
            alSegno = tempo.nsecsElapsed() / 1000;
        EXPECT_TRUE(p.waitForFinished(300000));
        const qint64 fine = tempo.nsecsElapsed() / 1000;
        const QByteArray uscita = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(uscita.contains("esito 0")) << uscita.toStdString();
        return {std::max<qint64>(fine, 1), std::max<qint64>(fine - alSegno, 1)};
    }
    // Two clerks started side by side: the one whose run is killed `dopo` microseconds after the
    // word to start, or after it says `segno` (no handler, no clean-up, the transaction under way
    // left as it is), and the one, ready, that runs the operation again afterwards.
    std::unique_ptr<QProcess> uccisaEPoi(const QString &modo, int numero, qint64 dopo, const QByteArray &segno)
    {
        auto uccisa = avviaImpiegato(u"Rossi"_s, numero, modo);
        auto poi = avviaImpiegato(u"Rossi"_s, numero, modo);
        pronto(*uccisa);
        pronto(*poi);
        via(*uccisa);
        if (!segno.isEmpty()) {
            EXPECT_TRUE(finoAllaRiga(*uccisa, segno)) << segno.toStdString();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(dopo));
        uccisa->kill();
        EXPECT_TRUE(uccisa->waitForFinished(30000));
        return poi;
    }
    // The moment of kill `i`: every other one from the start of the run, the others from the
    // moment the clerk says `segno`, each at random within the part of the run that follows.
    std::pair<qint64, QByteArray> momento(int i, const Durata &d, const QByteArray &segno)
    {
        if (i % 2 == 0)
            return {std::uniform_int_distribution<qint64>(0, d.intera)(caso), QByteArray()};
        return {std::uniform_int_distribution<qint64>(0, d.dalSegno)(caso), segno};
    }
    // Another connection opens the company and reads a row of it.
    void siApre(const QString &sql, const QVariantList &par)
    {
        GestDb altro;
        const Esito<QString> k = altro.ApriDb(sorgente);
        ASSERT_TRUE(k) << k.testo().toStdString();
        QSqlQuery q = altro.EseguiParametri(*k, sql, par);
        EXPECT_TRUE(q.next());
        q.finish();
        altro.ChiudiDb(*k);
    }
    QString statoBlocco(const char *tipo, int numero)
    {
        return valore(u"SELECT Stato FROM LockGest WHERE Tipo = ? AND Anno = ? AND NumReg = ?"_s,
                      {QString::fromLatin1(tipo), kAnno, numero})
            .toString()
            .trimmed();
    }
    double acquisti()
    {
        return valore(u"SELECT COALESCE(SUM(QtaAcquisti), 0) FROM ArticoliCosti WHERE Anno = ? AND Articolo = ?"_s,
                      {kAnno, kArt})
            .toDouble();
    }
    double caricato()
    {
        return valore(u"SELECT COALESCE(SUM(QtaCarico), 0) FROM ArticoliProg WHERE Anno = ? AND Magazzino = '02' AND "
                      "Articolo = ?"_s,
                      {kAnno, kArt})
            .toDouble();
    }
    // The quantity of the movements' archive lines that are posted.
    double quantitaPostata(const QList<int> &movimenti)
    {
        double q = 0;
        for (int m : movimenti)
            q += valore(u"SELECT COALESCE(SUM(QtaAggMag), 0) FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND "
                        "FlagStato = '0'"_s,
                        {kAnno, m})
                     .toDouble();
        return q;
    }
    // A serial number and a lot row on line 1 of the movement.
    void matricolaELotto(int numReg)
    {
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'M-1', 'C')"_s,
               {kAnno, numReg});
        esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
               "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, ?, 1, ?, '40', '01', '0001', 'L1', 1, 1, "
               "'C')"_s,
               {kAnno, numReg, kArt});
    }

    const uint32_t m_seme = seme();
    std::mt19937 caso{m_seme};
};

// ---- a movement posted again from its working copy ----

constexpr int kMov = 1301;
constexpr int kRighe = 20;
// Line n is n units: the whole movement 1 + 2 + ... + kRighe.
constexpr double kTutte = kRighe * (kRighe + 1) / 2.0;

class RipostaInterrotta : public Uccisioni {
protected:
    void SetUp() override
    {
        Uccisioni::SetUp();
        movimento(kMov, u"ORC"_s, kRighe, u"2"_s);
        matricolaELotto(kMov);
        ASSERT_EQ(posta(kMov), 0);
        fotografa();
    }

    // The lines (RigLiv) of a table of the movement, with their FlagStato.
    std::map<int, QString> righe(const QString &tabella)
    {
        std::map<int, QString> r;
        for (const QString &s : stati(tabella, kMov))
            r.emplace(s.section(u':', 0, 0).toInt(), s.section(u':', 1).trimmed());
        return r;
    }
    static bool tuttePostate(const std::map<int, QString> &r)
    {
        return std::all_of(r.begin(), r.end(), [](const auto &x) { return x.second == u"0"; });
    }
    // Where the lines, serials and lots are, against the step the lock row names.
    void comeDiceIlBlocco(const QString &passo)
    {
        const std::map<int, QString> archivio = righe(u"MovMagDett"_s), lavoro = righe(u"MovMagDettApp"_s);
        const qint64 matr = conta(u"MovMagMatr"_s, kMov), matrApp = conta(u"MovMagMatrApp"_s, kMov);
        const qint64 lotti = conta(u"MovMagRintraccia"_s, kMov), lottiApp = conta(u"MovMagRintracciaApp"_s, kMov);
        EXPECT_EQ(conta(u"MovMagTes"_s, kMov), 1);
        EXPECT_TRUE(tuttePostate(archivio));
        const auto intero = [](const std::map<int, QString> &r) {
            return static_cast<int>(r.size()) == kRighe && r.begin()->first == 1 && r.rbegin()->first == kRighe;
        };
        if (passo.isEmpty() || passo == u"0" || passo == u"9" || passo == u"1") {
            // The un-posting has not started: the archive is whole; "1" says the copy is whole too.
            EXPECT_TRUE(intero(archivio)) << archivio.size();
            EXPECT_EQ(matr, 1);
            EXPECT_EQ(lotti, 1);
            if (passo == u"1") {
                EXPECT_TRUE(intero(lavoro)) << lavoro.size();
                EXPECT_EQ(matrApp, 1);
                EXPECT_EQ(lottiApp, 1);
            }
            if (passo.isEmpty()) {
                EXPECT_TRUE(lavoro.empty()) << lavoro.size();
                EXPECT_EQ(matrApp + lottiApp, 0);
            }
        } else if (passo == u"2") {
            // Being un-posted and deleted: the working copy holds every line, serial and lot.
            EXPECT_TRUE(intero(lavoro)) << lavoro.size();
            EXPECT_EQ(matrApp, 1);
            EXPECT_EQ(lottiApp, 1);
        } else if (passo == u"3") {
            // Being posted back: each line in the archive or in the working copy, never both.
            std::map<int, QString> tutte = archivio;
            for (const auto &[rig, flag] : lavoro)
                EXPECT_TRUE(tutte.emplace(rig, flag).second) << "riga " << rig << " in archivio e in lavoro";
            EXPECT_TRUE(intero(tutte)) << tutte.size();
            EXPECT_EQ(std::max(matr, matrApp), 1);
            EXPECT_EQ(std::max(lotti, lottiApp), 1);
        } else {
            ADD_FAILURE() << "passo inatteso " << passo.toStdString();
        }
    }
};

TEST_P(RipostaInterrotta, UnaRipostaUccisaLasciaIlBloccoAlPassoGiustoERipresaFinisceSenzaDoppioni)
{
    // The first line un-posted: the copy is taken.
    const QByteArray segno = "riga 1";
    const Durata corsa = durata(u"riposta"_s, kMov, segno, [] {});
    ASSERT_FALSE(HasFailure());
    std::map<QString, int> passi;
    for (int i = 0; i < kUccisioni; ++i) {
        const auto [dopo, da] = momento(i, corsa, segno);
        SCOPED_TRACE(::testing::Message() << "uccisione " << i << " dopo " << dopo << " µs " << da.toStdString());
        const auto poi = uccisaEPoi(u"riposta"_s, kMov, dopo, da);
        ASSERT_FALSE(HasFailure());

        siApre(u"SELECT COUNT(*) FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
        const QString passo = statoBlocco("M", kMov);
        ++passi[passo];
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), quantitaPostata({kMov}));
        comeDiceIlBlocco(passo);

        // Run again, it goes on from the step left and completes the movement.
        finita(*poi);
        EXPECT_EQ(statoBlocco("M", kMov), QString());
        comeDiceIlBlocco(QString());
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), kTutte);
        EXPECT_DOUBLE_EQ(caricato(), kTutte);
        if (HasFailure())
            return;
    }
    QStringList visti;
    for (const auto &[passo, volte] : passi)
        visti << (passo.isEmpty() ? u"nessuno"_s : passo) + u": "_s + QString::number(volte);
    std::printf("passi lasciati (una corsa: %lld µs): %s\n", static_cast<long long>(corsa.intera),
                qPrintable(visti.join(u", ")));
    // The kills fell while the lines were being un-posted and posted back.
    EXPECT_GE(passi[u"2"_s], 1);
    EXPECT_GE(passi[u"3"_s], 1);
    EXPECT_GE(kUccisioni - passi[QString()], kUccisioni / 3);
}

INSTANTIATE_TEST_SUITE_P(Motori, RipostaInterrotta, prova::motori(), prova::nomeMotore);

// ---- the copy of a movement into the working tables ----

constexpr int kMovCopia = 1311;
constexpr int kUccisioniCopia = 16;

// Movement kMovCopia as RipostaInterrotta's, with a lot row of lot K3 on every line (line n: n
// units), killed while the re-posting copies it into the working tables.
class CopiaInterrotta : public Uccisioni {
protected:
    void SetUp() override
    {
        Uccisioni::SetUp();
        movimento(kMovCopia, u"ORC"_s, kRighe, u"2"_s);
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'M-1', 'C')"_s,
               {kAnno, kMovCopia});
        for (int n = 1; n <= kRighe; ++n)
            esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, "
                   "ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, ?, ?, ?, '40', '01', '0001', 'K3', 1, ?, "
                   "'C')"_s,
                   {kAnno, kMovCopia, n, kArt, n});
        ASSERT_EQ(posta(kMovCopia), 0);
        fotografa();
    }

    // How long the copy lasts in a whole run, in microseconds: from the clerk's word "copia" to
    // its first line un-posted. The longer of two runs, so that the kills cover the copy.
    qint64 durataCopia()
    {
        qint64 durata = 1;
        for (int i = 0; i < 2; ++i) {
            auto p = impiegato(u"Rossi"_s, kMovCopia, u"riposta"_s);
            QElapsedTimer tempo;
            via(*p);
            EXPECT_TRUE(finoAllaRiga(*p, "copia"));
            tempo.start();
            EXPECT_TRUE(finoAllaRiga(*p, "riga 1"));
            durata = std::max(durata, tempo.nsecsElapsed() / 1000);
            finita(*p);
        }
        return durata;
    }
    // The balance of lot K3 in warehouse 02, as a lot selection would offer it.
    double saldoK3()
    {
        return UtilLotto::CalcSaldoLotto(Comune::DbDitta{db, chiave, &menu}, u"02"_s,
                                         {kArt, u"40"_s, u"01"_s, u"0001"_s, u"K3"_s, 1}, {})
            .saldo();
    }
    // The lot rows of the archive lines that are posted.
    double lottiPostati()
    {
        return valore(u"SELECT COALESCE(SUM(MovMagRintraccia.Qta), 0) FROM MovMagRintraccia INNER JOIN MovMagDett ON "
                      "MovMagDett.Anno = MovMagRintraccia.Anno AND MovMagDett.NumReg = MovMagRintraccia.NumReg AND "
                      "MovMagDett.RigLiv = MovMagRintraccia.RigLiv WHERE MovMagRintraccia.Anno = ? AND "
                      "MovMagRintraccia.NumReg = ? AND MovMagDett.FlagStato = '0'"_s,
                      {kAnno, kMovCopia})
            .toDouble();
    }
    qint64 righeLavoro()
    {
        return conta(u"MovMagDettApp"_s, kMovCopia) + conta(u"MovMagMatrApp"_s, kMovCopia) +
               conta(u"MovMagRintracciaApp"_s, kMovCopia);
    }
    // The unlock utility, as the clerk runs it on the terminal of the program that died.
    void sblocca()
    {
        const std::vector<Comune::BloccoDocumento> elenco = Comune::ElencaBlocchi(db, chiave, u"POSTO1"_s);
        ASSERT_EQ(elenco.size(), 1u);
        EXPECT_EQ(elenco[0].situazione, Comune::SituazioneBlocco::Orfano) << elenco[0].nota.toStdString();
        EXPECT_EQ(Comune::RimuoviBlocchiOrfani(db, chiave, elenco), 1);
    }
};

TEST_P(CopiaInterrotta, UnaCopiaUccisaNonCambiaISaldiDeiLottiNeConLoSbloccoNeRipresa)
{
    const qint64 durata = durataCopia();
    ASSERT_FALSE(HasFailure());
    ASSERT_DOUBLE_EQ(saldoK3(), kTutte);
    std::map<QString, int> passi;
    for (int i = 0; i < kUccisioniCopia; ++i) {
        const qint64 dopo = std::uniform_int_distribution<qint64>(0, durata)(caso);
        SCOPED_TRACE(::testing::Message() << "uccisione " << i << " dopo " << dopo << " µs dalla copia");
        const auto poi = uccisaEPoi(u"riposta"_s, kMovCopia, dopo, "copia");
        ASSERT_FALSE(HasFailure());

        siApre(u"SELECT COUNT(*) FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMovCopia});
        const QString passo = statoBlocco("M", kMovCopia);
        ++passi[passo];
        EXPECT_TRUE(oracolo->coerente());
        // Before the un-posting the archive lines are all posted, and the lot's balance is what
        // their lot rows add up to; past it, the working copy holds them all.
        if (passo == u"0" || passo == u"9" || passo == u"1") {
            EXPECT_DOUBLE_EQ(lottiPostati(), kTutte);
        }
        EXPECT_DOUBLE_EQ(saldoK3(), kTutte) << "passo " << passo.toStdString();
        // The copy is one change: cut short, nothing of it is left.
        if (passo == u"0" || passo == u"9") {
            EXPECT_EQ(righeLavoro(), 0);
        }
        if (passo == u"1") {
            EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMovCopia), kRighe);
        }
        // Every other time a lock left before the un-posting is removed with the unlock utility:
        // the balances stay.
        if (i % 2 == 1 && (passo == u"0" || passo == u"9" || passo == u"1")) {
            sblocca();
            EXPECT_DOUBLE_EQ(saldoK3(), kTutte);
        }

        // Run again, it completes the re-posting.
        finita(*poi);
        EXPECT_EQ(statoBlocco("M", kMovCopia), QString());
        EXPECT_EQ(righeLavoro(), 0);
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(caricato(), kTutte);
        EXPECT_DOUBLE_EQ(saldoK3(), kTutte);
        if (HasFailure())
            return;
    }
    QStringList visti;
    for (const auto &[passo, volte] : passi)
        visti << (passo.isEmpty() ? u"nessuno"_s : passo) + u": "_s + QString::number(volte);
    std::printf("passi lasciati (la copia: %lld µs): %s\n", static_cast<long long>(durata), qPrintable(visti.join(u", ")));
    // Some kills fell while the copy was being made.
    EXPECT_GE(passi[u"9"_s], 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, CopiaInterrotta, prova::motori(), prova::nomeMotore);

// ---- a printed invoice restored to not printed ----

constexpr int kFattura = 2;
constexpr int kProvv = 9001;
const QList<int> kMovFattura{1401, 1402, 1403};  // sale, bill of materials, production
constexpr int kRigheFat = 10;

class RipristinoInterrotto : public Uccisioni {
protected:
    void SetUp() override
    {
        Uccisioni::SetUp();
        stampata();
        fotografa();
    }

    // Invoice 2025/2 printed as A/7, with its three movements posted (each with a serial and a lot)
    // and a commission header of agent 01 with two lines.
    void stampata()
    {
        for (int m : kMovFattura) {
            movimento(m, u"ORC"_s, kRigheFat, u"2"_s);
            matricolaELotto(m);
            ASSERT_EQ(posta(m), 0);
        }
        esegui(u"UPDATE FatTest SET Stato = 'S', PreDoc = 'A', NumDoc = 7, DataDoc = ?, Riepilogativa = 'N', "
               "TipoProvv = 'C', Agente1 = '01', TipoProvv2 = 'N', AnnoMovim = ?, NumMovim = ?, AnnoMovDiBa = ?, "
               "NumMovDiBa = ?, AnnoMovProd = ?, NumMovProd = ? WHERE Anno = ? AND NumRif = ?"_s,
               {QDate(2025, 1, 20), kAnno, kMovFattura[0], kAnno, kMovFattura[1], kAnno, kMovFattura[2], kAnno,
                kFattura});
        esegui(u"INSERT INTO FattProvTes (IdTest, Agente, GruppoCli, MastroCli, ContoCli, DataDoc, FattDocumento, "
               "PreDoc, NumDoc, Stato, StatoSubAge) SELECT ?, '01', GruppoCli, MastroCli, ContoCli, DataDoc, "
               "FattDocumento, PreDoc, NumDoc, 'N', 'N' FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
               {kProvv, kAnno, kFattura});
        for (int i = 0; i < 2; ++i)
            esegui(u"INSERT INTO FattProvDett (IdTest) VALUES (?)"_s, {kProvv});
    }

    QString statoFattura()
    {
        return valore(u"SELECT Stato FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura})
            .toString()
            .trimmed();
    }
    qint64 righeMovimenti(const QString &tabella)
    {
        qint64 n = 0;
        for (int m : kMovFattura)
            n += conta(tabella, m);
        return n;
    }
    int provvigioni()
    {
        return valore(u"SELECT (SELECT COUNT(*) FROM FattProvTes WHERE IdTest = ?) + (SELECT COUNT(*) FROM "
                      "FattProvDett WHERE IdTest = ?)"_s,
                      {kProvv, kProvv})
            .toInt();
    }
    // The invoice whole and printed, or wholly restored; its lock row agrees.
    void intattaORipristinata()
    {
        const QString stato = statoFattura(), passo = statoBlocco("F", kFattura);
        QStringList movimenti;
        for (int m : kMovFattura)
            if (const QString s = statoBlocco("M", m); !s.isEmpty())
                movimenti << s;
        EXPECT_EQ(righeMovimenti(u"MovMagDettApp"_s), 0);
        if (stato == u"S") {
            // Nothing of the restore's transaction stayed: the lock says at most "movements next".
            EXPECT_TRUE(passo.isEmpty() || passo == u"0" || passo == u"1") << passo.toStdString();
            EXPECT_TRUE(movimenti.isEmpty() || movimenti == QStringList(movimenti.size(), u"0"_s))
                << movimenti.join(u',').toStdString();
            EXPECT_EQ(righeMovimenti(u"MovMagTes"_s), 3);
            EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = ? AND NumReg IN (?, ?, ?) AND "
                             "FlagStato = '0'"_s,
                             {kAnno, kMovFattura[0], kMovFattura[1], kMovFattura[2]})
                          .toInt(),
                      3 * kRigheFat);
            EXPECT_EQ(righeMovimenti(u"MovMagMatr"_s), 3);
            EXPECT_EQ(righeMovimenti(u"MovMagRintraccia"_s), 3);
            EXPECT_EQ(provvigioni(), 3);
        } else if (stato.isEmpty()) {
            // Committed: the locks, if still there, are at the transaction's last steps.
            EXPECT_TRUE(passo.isEmpty() || passo == u"4") << passo.toStdString();
            EXPECT_TRUE(movimenti.isEmpty() || movimenti == QStringList(movimenti.size(), u"6"_s))
                << movimenti.join(u',').toStdString();
            for (const QString &t : {u"MovMagTes"_s, u"MovMagDett"_s, u"MovMagMatr"_s, u"MovMagRintraccia"_s})
                EXPECT_EQ(righeMovimenti(t), 0) << t.toStdString();
            EXPECT_EQ(provvigioni(), 0);
            EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ? AND NumMovim = 0 AND "
                             "NumMovDiBa = 0 AND NumMovProd = 0"_s,
                             {kAnno, kFattura})
                          .toInt(),
                      1);
        } else {
            ADD_FAILURE() << "stato della fattura inatteso " << stato.toStdString();
        }
    }
    // The unlock utility, as the clerk runs it on the terminal of the program that died: every
    // lock left is that program's and none holds lines only in a working copy, so all go.
    void sbloccaOrfani()
    {
        const std::vector<Comune::BloccoDocumento> elenco = Comune::ElencaBlocchi(db, chiave, u"POSTO1"_s);
        for (const Comune::BloccoDocumento &b : elenco)
            EXPECT_EQ(b.situazione, Comune::SituazioneBlocco::Orfano)
                << b.tipo.toStdString() << " " << b.numReg << ": " << b.nota.toStdString();
        EXPECT_EQ(Comune::RimuoviBlocchiOrfani(db, chiave, elenco), static_cast<int>(elenco.size()));
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest"_s).toInt(), 0);
    }
};

TEST_P(RipristinoInterrotto, UnRipristinoUccisoLasciaLaFatturaInteraORipristinataERifattoFinisce)
{
    // The invoice found: the selection is read.
    const QByteArray segno = "riga 2";
    const Durata corsa = durata(u"ripristino"_s, kFattura, segno, [this] { stampata(); });
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(statoFattura(), QString());
    int aMeta = 0, finite = 0;
    for (int i = 0; i < kUccisioni; ++i) {
        stampata();
        ASSERT_FALSE(HasFailure());
        const auto [dopo, da] = momento(i, corsa, segno);
        SCOPED_TRACE(::testing::Message() << "uccisione " << i << " dopo " << dopo << " µs " << da.toStdString());
        const auto poi = uccisaEPoi(u"ripristino"_s, kFattura, dopo, da);
        ASSERT_FALSE(HasFailure());

        siApre(u"SELECT Stato FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), quantitaPostata(kMovFattura));
        intattaORipristinata();
        if (!statoBlocco("F", kFattura).isEmpty())
            ++aMeta;
        if (statoFattura().isEmpty())
            ++finite;

        sbloccaOrfani();
        finita(*poi);
        EXPECT_EQ(statoFattura(), QString());
        intattaORipristinata();
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest"_s).toInt(), 0);
        EXPECT_TRUE(oracolo->coerente());
        EXPECT_DOUBLE_EQ(acquisti(), 0);
        EXPECT_DOUBLE_EQ(caricato(), 0);
        if (HasFailure())
            return;
    }
    std::printf("ripristini uccisi col blocco preso: %d, già confermati: %d su %d (una corsa: %lld µs)\n", aMeta,
                finite, kUccisioni, static_cast<long long>(corsa.intera));
    // A fair share of the kills fell with the lock taken and the restore under way. The moments
    // come from two timed runs: on a loaded machine (an instrumented build beside other tests) the
    // later runs may go faster than those, and more kills then fall after the commit; a quarter
    // is still a share that tests the half-done restore.
    EXPECT_GE(aMeta, kUccisioni / 4);
}

INSTANTIATE_TEST_SUITE_P(Motori, RipristinoInterrotto, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace ripresainterrottatest
}  // namespace provamov
