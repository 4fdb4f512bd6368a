// A clerk's program killed outright (SIGKILL) while it loads a barcode reader's file into an
// invoice's detail window, or after the load has ended with the window still open: the lines are
// then only in the invoice's working copy, which the next opening drops. After each kill the
// reader's scans are still there, at the file's place or set aside beside it, and nothing reached
// the invoice; once the unlock utility has removed the dead program's lock, a clerk who loads the
// file again and closes the window gets every line of the file in the invoice exactly once, and
// the file is gone. So too when the kill falls after the lines were committed into the invoice
// and before the file set aside was deleted. Killed during the window's close, the invoice is
// either as it was or holds the file's lines with the totals of those lines, never the new lines
// under the old totals.
//
// Every other kill falls at a random moment of the load, the others at a random moment just
// after it has ended. The seed is printed; FATTURE_SEME_UCCISIONI replays a failure with it.
#include "figlio/RegoleColliFiglio.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/SbloccoDocumenti.h"
#include "detail/LetturaFile.h"
#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DittaMotori.h"
#include "support/PiedeProva.h"
#include "support/StatoProva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace letturauccisatest {
namespace {

constexpr int kUccisioni = 4;
constexpr int kAnno = 2025;

uint32_t seme()
{
    bool ok = false;
    const uint32_t s = qEnvironmentVariable("FATTURE_SEME_UCCISIONI").toUInt(&ok);
    return ok ? s : 20261215u;
}

// The reader's records: code in columns 1-13, quantity in 15-19; articles without levels, lots,
// serials or levies, so that the load runs alone.
const char16_t *const kArticoli[] = {u"VIT-M6-30", u"NAS-FFP2", u"MAN-FAI", u"POSA-H"};
constexpr int kRecord = 12;

class LetturaUccisa : public ::testing::TestWithParam<Motore> {
protected:
    prova::StatoProprio statoProprio;
    GestDb db;
    MenuClientFinto menu;
    QString chiave, sorgente;
    QTemporaryDir cartella;
    qint32 numRif = 0, maxPrima = 0;
    QByteArray scritto;
    QStringList attese;  // Articolo|Qta of the lines the file gives

    void SetUp() override
    {
        std::printf("seme delle uccisioni: %u\n", m_seme);
        RecordProperty("seme", static_cast<int>(m_seme));
        const Esito<QString> aperta = prova::apriDittaDemo(db, menu, GetParam(), QDate(kAnno, 3, 14), &sorgente);
        ASSERT_TRUE(aperta) << aperta.testo().toStdString();
        chiave = *aperta;
        ASSERT_TRUE(cartella.isValid());
        // An invoice still open to changes, with lines.
        numRif = valore(u"SELECT d.NumRif FROM FatDett d JOIN FatTest t ON t.Anno = d.Anno AND t.NumRif = d.NumRif "
                        "WHERE d.Anno = ? AND COALESCE(t.Stato, '') = '' GROUP BY d.NumRif ORDER BY COUNT(*) DESC, "
                        "d.NumRif LIMIT 1"_s,
                        {kAnno})
                     .toInt();
        ASSERT_GT(numRif, 0);
        maxPrima = valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
        FileIni ini(fileIni());
        const std::pair<QString, QString> chiavi[] = {
            {u"FileOrigine"_s, scarico()}, {u"FissoSep"_s, u"F"_s},  {u"CodInizio"_s, u"1"_s},
            {u"CodLung"_s, u"13"_s},       {u"QtaInizio"_s, u"15"_s}, {u"QtaLung"_s, u"5"_s},
            {u"CodArtSeqRic"_s, u"C"_s},   {u"CancFile"_s, u"S"_s}};
        for (const auto &[k, v] : chiavi)
            ASSERT_TRUE(ini.scrivi(u"LettArtDafile"_s, k, v)) << ini.errore().toStdString();
        QStringList righe;
        for (int i = 0; i < kRecord; ++i) {
            const QString articolo = QString::fromUtf16(kArticoli[i % 4]);
            righe << articolo.leftJustified(13) + u' ' + u"%1"_s.arg(i + 1, 5, 10, QChar(u'0'));
            attese << u"%1|%2"_s.arg(articolo).arg(i + 1);
        }
        scritto = (righe.join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
        scriviFile();
    }
    void TearDown() override
    {
        stato().gestDb = nullptr;
        stato().menu = nullptr;
        db.ChiudiDb(chiave);
    }

    QString fileIni() const { return cartella.filePath(u"fatture.ini"_s); }
    QString scarico() const { return cartella.filePath(u"scarico.txt"_s); }
    void scriviFile()
    {
        QFile f(scarico());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(scritto);
    }
    static QByteArray contenuto(const QString &percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QVariant valore(const QString &sql, const QVariantList &par = {}) { return prova::valore(db, chiave, sql, par); }
    // The invoice's lines after those it had, Articolo|Qta in their order.
    QStringList aggiunte()
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT Articolo, Qta FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv > ? ORDER BY RigLiv"_s,
            {kAnno, numRif, maxPrima});
        while (q.next())
            out << u"%1|%2"_s.arg(q.value(0).toString()).arg(q.value(1).toDouble());
        return out;
    }
    // The invoice as it was, the reader's file at its place.
    void daCapo()
    {
        prova::esegui(db, chiave, u"DELETE FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s,
                      {kAnno, numRif, maxPrima});
        scriviFile();
    }

    // A clerk's program on the invoice, ready: it has said "pronto". `modo` as the program takes it.
    std::unique_ptr<QProcess> impiegato(const QString &modo = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p->setProcessEnvironment(env);
        QStringList argomenti{sorgente, fileIni(), QString::number(kAnno), QString::number(numRif)};
        if (!modo.isEmpty())
            argomenti << modo;
        p->start(QStringLiteral(FATTURE_PROVA_LETTURA), argomenti);
        EXPECT_TRUE(p->waitForStarted(30000)) << p->errorString().toStdString();
        EXPECT_TRUE(finoAllaRiga(*p, "pronto")) << p->readAllStandardError().toStdString();
        return p;
    }
    static bool finoAllaRiga(QProcess &p, const QByteArray &riga)
    {
        for (;;) {
            while (p.canReadLine())
                if (p.readLine().trimmed() == riga)
                    return true;
            if (!p.waitForReadyRead(60000))
                return false;
        }
    }
    static void via(QProcess &p)
    {
        p.write("via\n");
        EXPECT_TRUE(p.waitForBytesWritten(30000));
    }
    // A clerk who loads the file and closes the window; how long the load took, in microseconds.
    qint64 caricaESalva()
    {
        auto p = impiegato(u"salva"_s);
        QElapsedTimer tempo;
        via(*p);
        tempo.start();
        EXPECT_TRUE(finoAllaRiga(*p, "caricato"));
        const qint64 carico = tempo.nsecsElapsed() / 1000;
        EXPECT_TRUE(p->waitForFinished(60000));
        const QByteArray uscita = p->readAllStandardOutput();
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString() << p->readAllStandardError().toStdString();
        EXPECT_TRUE(uscita.contains("esito 0")) << uscita.toStdString();
        return std::max<qint64>(carico, 1);
    }
    // The invoice holds the file's lines once and the file is gone, from its place and from beside it.
    void righeUnaVoltaEFileAndato()
    {
        EXPECT_EQ(aggiunte(), attese);
        EXPECT_FALSE(QFile::exists(scarico()));
        EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest"_s).toInt(), 0);
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatFileLetti"_s).toInt(), 0);
    }
    // The unlock utility, as the clerk runs it on the terminal of the program that died.
    void sbloccaOrfani()
    {
        const std::vector<Comune::BloccoDocumento> elenco = Comune::ElencaBlocchi(db, chiave, u"POSTO1"_s);
        for (const Comune::BloccoDocumento &b : elenco)
            EXPECT_EQ(b.situazione, Comune::SituazioneBlocco::Orfano)
                << b.tipo.toStdString() << " " << b.numReg << ": " << b.nota.toStdString();
        EXPECT_EQ(Comune::RimuoviBlocchiOrfani(db, chiave, elenco), static_cast<int>(elenco.size()));
    }

    // The header's totals of the invoice (goods, expenses, VAT, taxable, total, withholding base).
    QStringList totali()
    {
        QSqlQuery q = db.EseguiParametri(
            chiave,
            u"SELECT TotMerce, TotSpese, TotIva, TotImpon, TotDocum, ImponRitAcc, Peso, Colli FROM FatTest "
            "WHERE Anno = ? AND NumRif = ?"_s,
            {kAnno, numRif});
        QStringList t;
        if (q.next())
            for (int i = 0; i < 8; ++i)
                t << Valuta::daDouble(q.value(i).toDouble()).aTesto();
        return t;
    }
    // The same as the footer gives them from the invoice's stored rows.
    QStringList totaliDelPiede()
    {
        const Comune::DbDitta d{db, chiave, &menu};
        QStringList totali = prova::totaliDelleRighe(d, kAnno, numRif);
        // The weight and packages as the rules the killed program follows give them.
        const ColliPeso::Regole r = regolecollifiglio::regole();
        const auto numero = [](const QString &t) { return Valuta::daDouble(Funzioni::ValDbl(t)).aTesto(); };
        totali << numero(ColliPeso::Peso(d, u"FatDett"_s, kAnno, numRif, r))
               << numero(ColliPeso::TotColli(d, u"FatDett"_s, kAnno, numRif, r));
        return totali;
    }

    const uint32_t m_seme = seme();
    std::mt19937 caso{m_seme};
};

TEST_P(LetturaUccisa, DopoOgniUccisioneIlFileRestaERicaricatoDàLeRigheUnaVolta)
{
    const qint64 carico = caricaESalva();
    righeUnaVoltaEFileAndato();
    ASSERT_FALSE(HasFailure());
    int dopoIlCaricamento = 0;
    for (int i = 0; i < kUccisioni; ++i) {
        daCapo();
        const bool finito = i % 2 == 1;
        const qint64 dopo = std::uniform_int_distribution<qint64>(0, finito ? 30000 : carico)(caso);
        SCOPED_TRACE(::testing::Message() << "uccisione " << i << (finito ? " dopo il caricamento" : "") << " dopo "
                                          << dopo << " µs");
        auto p = impiegato();
        via(*p);
        if (finito) {
            ASSERT_TRUE(finoAllaRiga(*p, "caricato"));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(dopo));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(30000));

        // The scans are in one place, whole: the file's, or beside it once the load had ended.
        const QStringList daParte = Dettaglio::FileDaParte(scarico(), kAnno, numRif);
        const bool alSuoPosto = QFile::exists(scarico());
        EXPECT_EQ(int(alSuoPosto) + daParte.size(), 1) << daParte.join(u' ').toStdString();
        EXPECT_EQ(contenuto(alSuoPosto ? scarico() : daParte.value(0)), scritto);
        if (finito) {
            EXPECT_FALSE(alSuoPosto);
        }
        if (!alSuoPosto)
            ++dopoIlCaricamento;
        // Nothing reached the invoice.
        EXPECT_EQ(aggiunte(), QStringList{});

        sbloccaOrfani();
        caricaESalva();
        righeUnaVoltaEFileAndato();
        if (HasFailure())
            return;
    }
    std::printf("uccisioni col file messo da parte: %d su %d (un caricamento: %lld µs)\n", dopoIlCaricamento,
                kUccisioni, static_cast<long long>(carico));
    EXPECT_GE(dopoIlCaricamento, kUccisioni / 2);
}

// Killed once the lines are committed into the invoice, before the file set aside is deleted:
// the lines are in the invoice and the file beside its place. The next load on the invoice
// deletes the file instead of reading it again.
TEST_P(LetturaUccisa, UccisoTraIlSalvataggioELaCancellazioneIlFileNonSiRilegge)
{
    auto p = impiegato(u"ferma"_s);
    via(*p);
    ASSERT_TRUE(finoAllaRiga(*p, "salvato"));
    p->kill();
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(aggiunte(), attese);
    EXPECT_FALSE(QFile::exists(scarico()));
    const QStringList daParte = Dettaglio::FileDaParte(scarico(), kAnno, numRif);
    ASSERT_EQ(daParte.size(), 1);
    EXPECT_EQ(contenuto(daParte.front()), scritto);

    sbloccaOrfani();
    caricaESalva();
    righeUnaVoltaEFileAndato();
}

// Killed at a random moment of the window's close, which writes the loaded lines into the
// invoice: the invoice is either as it was, whole (none of the lines, its totals, weight and
// packages as they were), or it has every line of the file and the totals, weight and packages of
// those lines. Never the lines under the old totals, weight or packages.
TEST_P(LetturaUccisa, UccisoDuranteLaChiusuraLaFatturaEComEraOHaITotaliDelleSueRighe)
{
    // How long a close takes, from the end of the load to the program's end.
    qint64 chiusura = 0;
    {
        auto p = impiegato(u"salva"_s);
        via(*p);
        ASSERT_TRUE(finoAllaRiga(*p, "caricato"));
        QElapsedTimer tempo;
        tempo.start();
        ASSERT_TRUE(p->waitForFinished(60000));
        chiusura = std::max<qint64>(tempo.nsecsElapsed() / 1000, 1);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(aggiunte(), attese);
    EXPECT_EQ(totali(), totaliDelPiede());
    int scritte = 0;
    for (int i = 0; i < 2 * kUccisioni; ++i) {
        // A kill after the commit may leave the file set aside, recorded as read: gone too.
        for (const QString &f : Dettaglio::FileDaParte(scarico(), kAnno, numRif))
            QFile::remove(f);
        prova::esegui(db, chiave, u"DELETE FROM FatFileLetti"_s);
        daCapo();
        const QStringList totaliPrima = totali();
        const qint64 dopo = std::uniform_int_distribution<qint64>(0, chiusura)(caso);
        SCOPED_TRACE(::testing::Message() << "uccisione " << i << " dopo " << dopo << " µs dalla fine del caricamento");
        auto p = impiegato(u"salva"_s);
        via(*p);
        ASSERT_TRUE(finoAllaRiga(*p, "caricato"));
        std::this_thread::sleep_for(std::chrono::microseconds(dopo));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(30000));

        const QStringList righe = aggiunte();
        if (righe.isEmpty()) {
            EXPECT_EQ(totali(), totaliPrima);
        } else {
            EXPECT_EQ(righe, attese);
            EXPECT_EQ(totali(), totaliDelPiede());
            ++scritte;
        }
        sbloccaOrfani();
        if (HasFailure())
            return;
    }
    std::printf("uccisioni dopo la scrittura: %d su %d (una chiusura: %lld µs)\n", scritte,
                2 * kUccisioni, static_cast<long long>(chiusura));
}

INSTANTIATE_TEST_SUITE_P(Motori, LetturaUccisa, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace letturauccisatest
}  // namespace provaflussi
