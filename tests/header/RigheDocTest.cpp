// An invoice's rows on each engine: the working copy prepared and written back under the
// invoice's lock, each all or nothing; copies between tables with pairs that change columns or
// the key; deleting working rows; copying expenses into a new invoice; deleting a whole document
// with its due dates, header and printed number in one transaction.
#include "header/UtilDocFattGest.h"
#include "suite/core/GestDb.h"
#include "ProvaRigheDoc.h"

#include <map>

namespace righedoctest {
namespace {

using namespace UtilDocFattGest;

using prova::Risposte;
using prova_comune::Programma;

namespace {

void modificaCopia(const std::function<void(const QString &)> &esegui);

class RigheDocTest : public prova_righe::RigheDocProva {
protected:
    // Invoice 2026/1 copied under its lock and its copy changed; the stored and the working rows
    // as they stand then. Every write-back of the serials fails until the fault is dropped.
    struct CopiaGuasta {
        QString chiave;
        QStringList archivio, copia;
    };
    CopiaGuasta copiaConScritturaGuasta()
    {
        CopiaGuasta c;
        fattura(2026, 1);
        EXPECT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                                  c.chiave));
        modificaCopia([this](const QString &s) { esegui(s); });
        c.archivio = righeDoc(2026, 1, false);
        c.copia = righeDoc(2026, 1, true);
        // The serials are copied back after the lines and levels were deleted and copied.
        guasto(QStringLiteral("FatMatr"), QStringLiteral("INSERT"));
        return c;
    }
    // Invoice 2026/1 copied into the working tables under its lock: the key of the lock.
    QString copiaSottoBlocco()
    {
        QString chiave;
        EXPECT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                                  chiave));
        return chiave;
    }
    // Invoice 2026/1 copied, its working rows changed by `modifiche` (the copy then shows
    // `segno`), and saved, with invoice 2026/2 beside it: the archive holds the copy exactly,
    // the other invoice is as it was, the working rows are gone and nothing was shown.
    void salvaDopoModifiche(const QStringList &modifiche, const QString &segno)
    {
        fattura(2026, 1);
        fattura(2026, 2, QStringLiteral("B"));
        const QStringList altra = righeDoc(2026, 2, false);
        const QString chiave = copiaSottoBlocco();
        for (const QString &m : modifiche)
            esegui(m);
        const QStringList copia = righeDoc(2026, 1, true);
        ASSERT_TRUE(copia.join(u' ').contains(segno));
        Risposte r;

        ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true));

        EXPECT_EQ(righeDoc(2026, 1, false), copia);
        EXPECT_EQ(righeDoc(2026, 2, false), altra);
        EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 99, true));
        EXPECT_TRUE(r.mostrati.isEmpty());
    }
    // Invoice 2026/1 with 4,001 more serials on its first line (4,003 in all), their case mixed:
    // "m-00001", "M-00002", "m-00003"…
    void migliaiaDiMatricole()
    {
        fattura(2026, 1);
        esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4001) "
                              "INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, ChiaveMatr) SELECT 2026, 1, 1, "
                              "CASE WHEN i % 2 = 0 THEN 'M-' ELSE 'm-' END || SUBSTR(CAST(100000 + i AS TEXT), 2), "
                              "'m-' || SUBSTR(CAST(100000 + i AS TEXT), 2) FROM n"));
    }
    void togliGuasto()
    {
        esegui(QStringLiteral("DROP TRIGGER guasto_FatMatr") + (motore() == Motore::SQLite ? QString() : QStringLiteral(" ON FatMatr")));
        a->db.DimenticaSchema(a->chiave);
    }
};

const QString Trasferimento = QStringLiteral("nel trasferimento dati dall'archivio di appoggio");

// ---- the working copy ----

TEST_P(RigheDocTest, LaCopiaDiLavoroRiproduceLeRigheSostituisceQuelleVecchieEFinisceInStato7)
{
    fattura(2026, 1);
    fattura(2026, 2, QStringLiteral("B"));
    // A leftover of an interrupted session of invoice 1, and another invoice being edited.
    esegui(QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola) VALUES (2026, 1, 9, 'VECCHIA')"));
    fattura(2026, 3, QStringLiteral("C"), QStringLiteral("App"));
    const QStringList altraInLavoro = righeDoc(2026, 3, true);
    Risposte r;

    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                              chiave));

    EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 1, false));
    EXPECT_EQ(righeDi(QStringLiteral("FatMatrApp"), 2026, 1), 2);
    EXPECT_EQ(righeDoc(2026, 2, true), righeDoc(2026, 99, true)) << "only invoice 1 is copied";
    EXPECT_EQ(righeDoc(2026, 3, true), altraInLavoro);
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("7"));
    EXPECT_TRUE(blocchi->detiene(chiave));
    EXPECT_TRUE(r.mostrati.isEmpty());
}

TEST_P(RigheDocTest, UnaFatturaSenzaRigheDaUnaCopiaVuotaInStato7)
{
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (2026, 5)"));
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 5, QStringLiteral("F"),
                              chiave));
    EXPECT_EQ(righeDoc(2026, 5, true), righeDoc(2026, 5, false));
    EXPECT_EQ(righeDi(QStringLiteral("FatDettApp"), 2026, 5), 0);
    EXPECT_EQ(statoBlocco(2026, 5), QStringLiteral("7"));
}

TEST_P(RigheDocTest, UnaFatturaInUsoDaAltriNonVieneCopiata)
{
    fattura(2026, 1);
    bloccoDelSecondo(2026, 1);
    Risposte r;
    QString chiave;
    EXPECT_FALSE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                               chiave));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].contains(QStringLiteral("BIANCHI"))) << r.mostrati[0].toStdString();
    EXPECT_EQ(righeDi(QStringLiteral("FatDettApp"), 2026, 1), 0);
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("7")) << "the other user's row stays as it was";
}

TEST_P(RigheDocTest, UnaCopiaDiLavoroCheFallisceNonLasciaRigheNeBlocco)
{
    fattura(2026, 1);
    guasto(QStringLiteral("FatDetFeApp"), QStringLiteral("INSERT"));
    Risposte r;
    QString chiave;
    EXPECT_FALSE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                               chiave));
    // The lines and levels were copied before the failing table: undone with it.
    EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 99, true));
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("<nessuno>"));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore "))) << r.mostrati[0].toStdString();
    EXPECT_TRUE(r.mostrati[0].contains(Trasferimento));
    EXPECT_TRUE(r.mostrati[0].endsWith(QStringLiteral("\r\nVerificare il problema ed usare il programma di ripristino")));
}

// Thousands of serials: copied in blocks, each block the serials past the last one copied in the
// order of the key, which compares without regard to case, all in the copy's one transaction.
TEST_P(RigheDocTest, MigliaiaDiMatricoleSiCopianoABlocchiNellaStessaTransazione)
{
    migliaiaDiMatricole();
    Risposte r;
    std::vector<bool> inTransazione;  // between two blocks
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                              chiave, [&] { inTransazione.push_back(a->db.LivelloTrans(a->chiave) > 0); }));

    EXPECT_EQ(righeDi(QStringLiteral("FatMatrApp"), 2026, 1), 4003);
    EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 1, false));
    EXPECT_GE(inTransazione.size(), 2u) << "una sola istruzione per tutte le matricole";
    EXPECT_EQ(std::count(inTransazione.begin(), inTransazione.end(), false), 0);
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("7"));
    EXPECT_TRUE(r.mostrati.isEmpty());
}

// A failure between two blocks (what the window served meanwhile failed) undoes the blocks
// copied before it: no working row and no lock is left, and the failure is told.
TEST_P(RigheDocTest, UnGuastoTraDueBlocchiNonLasciaUnaCopiaAMeta)
{
    migliaiaDiMatricole();
    Risposte r;
    int blocco = 0;
    QString chiave;
    EXPECT_FALSE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                               chiave, [&] {
                                   if (++blocco == 2)
                                       throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("connessione persa"));
                               }));

    EXPECT_EQ(blocco, 2);
    EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 99, true));
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("<nessuno>"));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].contains(QStringLiteral("connessione persa"))) << r.mostrati[0].toStdString();
}

// The close of a line of thousands of serials, a thousand of the stored ones taken out and
// thousands added on another line, with a callback between blocks (the window answers there),
// while another desk's working copy stays in the working tables: between two calls no more than
// a block of the stored or the working serials is written, every call comes inside the one
// transaction, the invoice ends as the working copy was and the other copy is untouched.
TEST_P(RigheDocTest, LaChiusuraDiMigliaiaDiMatricoleScriveABlocchiTraUnaRispostaELAltra)
{
    constexpr int Nuove = 5000, Blocco = 2000;
    migliaiaDiMatricole();
    const QString chiave = copiaSottoBlocco();
    fattura(2026, 3, QStringLiteral("C"), QStringLiteral("App"));
    const QStringList altraCopia = righeDoc(2026, 3, true);
    esegui(QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1 AND ChiaveMatr BETWEEN 'm-00001' AND 'm-01000'"));
    esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, ChiaveMatr) SELECT 2026, 1, 2, "
                          "'N-' || SUBSTR(CAST(100000 + i AS TEXT), 2), 'n-' || SUBSTR(CAST(100000 + i AS TEXT), 2) FROM n"),
           {Nuove});
    const QStringList copia = righeDoc(2026, 1, true);
    const auto serie = [&](const QString &tabella) {
        return conta(QStringLiteral("SELECT count(*) FROM %1 WHERE Anno = 2026 AND NumRif = 1").arg(tabella));
    };
    struct Passo {
        bool inTransazione;
        int archivio, lavoro;
    };
    std::vector<Passo> passi{{true, serie(QStringLiteral("FatMatr")), serie(QStringLiteral("FatMatrApp"))}};
    ASSERT_EQ(passi.front().lavoro, 4003 - 1000 + Nuove);
    Risposte r;

    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true, {}, {}, [&] {
        passi.push_back({a->db.LivelloTrans(a->chiave) > 0, serie(QStringLiteral("FatMatr")), serie(QStringLiteral("FatMatrApp"))});
    }));
    passi.push_back({true, serie(QStringLiteral("FatMatr")), serie(QStringLiteral("FatMatrApp"))});

    EXPECT_EQ(righeDoc(2026, 1, false), copia);
    EXPECT_EQ(righeDoc(2026, 3, true), altraCopia);
    EXPECT_EQ(passi.back().lavoro, 0);
    EXPECT_TRUE(r.mostrati.isEmpty()) << r.mostrati.join(u'|').toStdString();
    for (size_t i = 1; i < passi.size(); ++i) {
        EXPECT_TRUE(passi[i].inTransazione) << i;
        EXPECT_LE(std::abs(passi[i].archivio - passi[i - 1].archivio), Blocco) << "serials stored between answers " << i;
        EXPECT_LE(std::abs(passi[i].lavoro - passi[i - 1].lavoro), Blocco) << "working serials emptied between answers " << i;
    }
}

// The working copy as the detail window leaves it: line 2 removed with its dependants, line 1
// changed, a serial added.
void modificaCopia(const std::function<void(const QString &)> &esegui)
{
    esegui(QStringLiteral("DELETE FROM FatDettApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"));
    esegui(QStringLiteral("DELETE FROM FatLivApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"));
    esegui(QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"));
    esegui(QStringLiteral("DELETE FROM FattRintracciaApp WHERE Anno = 2026 AND NumReg = 1 AND RigLiv = 2"));
    esegui(QStringLiteral("DELETE FROM FatDetFeApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"));
    esegui(QStringLiteral("UPDATE FatDettApp SET Qta = 7, Articolo = 'NUOVO' WHERE Anno = 2026 AND NumRif = 1"));
    esegui(QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola) VALUES (2026, 1, 1, 'AGGIUNTA')"));
}

TEST_P(RigheDocTest, ScrivereLaCopiaSostituisceLArchivioESvuotaMatricoleLottiEDatiFe)
{
    fattura(2026, 1);
    fattura(2026, 2, QStringLiteral("B"));
    const QStringList altra = righeDoc(2026, 2, false);
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                              chiave));
    modificaCopia([this](const QString &s) { esegui(s); });
    const QStringList copia = righeDoc(2026, 1, true);
    Risposte r;

    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));

    const QStringList archivio = righeDoc(2026, 1, false);
    EXPECT_EQ(archivio, copia);
    EXPECT_TRUE(archivio.join(u' ').contains(QStringLiteral("AGGIUNTA")));
    EXPECT_EQ(righeDi(QStringLiteral("FatDett"), 2026, 1), 1);
    // Lines and levels stay in the working copy for the detail window to empty.
    EXPECT_EQ(righeDi(QStringLiteral("FatDettApp"), 2026, 1), 1);
    EXPECT_EQ(righeDi(QStringLiteral("FatLivApp"), 2026, 1), 1);
    EXPECT_EQ(righeDi(QStringLiteral("FatMatrApp"), 2026, 1), 0);
    EXPECT_EQ(righeDi(QStringLiteral("FattRintracciaApp"), 2026, 1, QStringLiteral("NumReg")), 0);
    EXPECT_EQ(righeDi(QStringLiteral("FatDetFeApp"), 2026, 1), 0);
    EXPECT_EQ(righeDoc(2026, 2, false), altra);
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("8"));
    EXPECT_TRUE(r.mostrati.isEmpty());
}

// The line numbers are matched for the delivery-note links only when the invoice has some: the
// save of an invoice without links runs one statement fewer, and the links of one with them
// stay where they were when no line moved.
TEST_P(RigheDocTest, SenzaLegamiIlSalvataggioNonAbbinaINumeriDelleRighe)
{
    fattura(2026, 1);
    const QStringList legami = righe(QStringLiteral("FatAccum"), 2026, 1, QStringLiteral("FatAnno"), QStringLiteral("FatNumRif"));
    ASSERT_FALSE(legami.isEmpty());
    // Each save changes the lines to a quantity of its own, so that both write the same rows.
    const auto salva = [this](int qta) {
        QString chiave = copiaSottoBlocco();
        esegui(QStringLiteral("UPDATE FatDettApp SET Qta = %1 WHERE Anno = 2026 AND NumRif = 1").arg(qta));
        const QStringList copia = righeDoc(2026, 1, true);
        const qint64 prima = GestDb::IstruzioniEseguite();
        EXPECT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true));
        const qint64 istruzioni = GestDb::IstruzioniEseguite() - prima;
        EXPECT_EQ(righeDoc(2026, 1, false), copia);
        blocchi->SbloccaDoc(&chiave, true);
        return istruzioni;
    };
    const qint64 conLegami = salva(7);
    EXPECT_EQ(righe(QStringLiteral("FatAccum"), 2026, 1, QStringLiteral("FatAnno"), QStringLiteral("FatNumRif")), legami);
    esegui(QStringLiteral("DELETE FROM FatAccum WHERE FatAnno = 2026 AND FatNumRif = 1"));
    EXPECT_EQ(salva(8), conLegami - 1);
}

TEST_P(RigheDocTest, UnaCopiaSvuotataLasciaLArchivioSenzaRighe)
{
    fattura(2026, 1);
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 1, QStringLiteral("F"),
                              chiave));
    ASSERT_TRUE(CancRigheApp(ditta(), 2026, 1, TabelleApp::tutte(), std::nullopt, true));
    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_EQ(righeDoc(2026, 1, false), righeDoc(2026, 99, false));
}

TEST_P(RigheDocTest, LaCopiaScrittaDopoModificheMisteDaLArchivioUgualeAllaCopia)
{
    // Changes a letter-by-letter comparison alone tells apart: a change of case (in a plain
    // column and in a key column), an empty text in place of a text and of Null, Null in place
    // of a number; the two lines swapped; a line added; a serial gone; a lot and a line kept.
    salvaDopoModifiche(
        {QStringLiteral("UPDATE FatDettApp SET Articolo = 'a1', RigDet = 20 WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1"),
         QStringLiteral("UPDATE FatDettApp SET StatoRiga = '', RigDet = 10 WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"),
         QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, Articolo) VALUES (2026, 1, 3, 30, 'TERZA')"),
         QStringLiteral("INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) VALUES (2026, 1, 3, 'M', '~ç~', 4)"),
         QStringLiteral("UPDATE FatLivApp SET Qta = NULL WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"),
         QStringLiteral("UPDATE FatMatrApp SET Matricola = 'a-s2' WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"),
         QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1"),
         QStringLiteral("UPDATE FatDetFeApp SET FEContrCod = '' WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1")},
        QStringLiteral("matricola=a-s2"));
    // The link of the line once numbered 10 follows it to 20.
    EXPECT_EQ(conta(QStringLiteral("SELECT FatRigDet FROM FatAccum WHERE FatAnno = 2026 AND FatNumRif = 1")), 20);
}

// Each table changed in a way of its own: rows changed in place, rows gone, rows new, rows whose
// key changed only in case, and the mixes of them that leave the count of rows as it was.
TEST_P(RigheDocTest, OgniGenereDiModificaDiOgniTabellaArrivaInArchivio)
{
    salvaDopoModifiche(
        {// Lines: one changed and one added.
         QStringLiteral("UPDATE FatDettApp SET Qta = 8 WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"),
         QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, Articolo) VALUES (2026, 1, 3, 30, 'TERZA')"),
         // Levels: one gone and another in its place, as many rows as before.
         QStringLiteral("DELETE FROM FatLivApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 1"),
         QStringLiteral("INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) VALUES (2026, 1, 2, 'XL', '~ç~', 3)"),
         // Serials: one gone, nothing else.
         QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"),
         // Lots: a key that changes only in case, and an empty text in place of Null.
         QStringLiteral("UPDATE FattRintracciaApp SET Lotto = 'a-l1', TipOpe = '' WHERE Anno = 2026 AND NumReg = 1 AND RigLiv = 1"),
         // E-invoice lines: one new, nothing else.
         QStringLiteral("INSERT INTO FatDetFeApp (Anno, NumRif, RigLiv, FERifAmmin) VALUES (2026, 1, 3, 'A-FE3')")},
        QStringLiteral("lotto=a-l1"));
}

// Hundreds of rows changed, some gone and some new in one table: every one is written.
TEST_P(RigheDocTest, CentinaiaDiRigheCambiateArrivanoTutteInArchivio)
{
    fattura(2026, 1);
    esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                          "INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) "
                          "SELECT 2026, 1, 1, 'M' || CAST(i AS VARCHAR(10)), 'C' FROM n"));
    const QString chiave = copiaSottoBlocco();
    ASSERT_EQ(righeDi(QStringLiteral("FatMatrApp"), 2026, 1), 302);
    esegui(QStringLiteral("UPDATE FatMatrApp SET TipOpe = 'S' WHERE Anno = 2026 AND NumRif = 1 AND Matricola LIKE 'M%'"));
    esegui(QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = 2026 AND NumRif = 1 AND Matricola LIKE 'M1%'"));
    esegui(QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola) VALUES (2026, 1, 2, 'NUOVA')"));
    const QStringList copia = righeDoc(2026, 1, true);

    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true));

    EXPECT_EQ(righeDoc(2026, 1, false), copia);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM FatMatr WHERE Anno = 2026 AND NumRif = 1 AND TipOpe = 'S'")), 189);
}

TEST_P(RigheDocTest, UnaCopiaNonCambiataSiScriveSenzaToccareLeRigheInArchivio)
{
    fattura(2026, 1);
    const QStringList archivio = righeDoc(2026, 1, false);
    const QString chiave = copiaSottoBlocco();
    // Any delete or insert of a stored row fails from now on.
    guasto(QStringLiteral("FatDett"), QStringLiteral("DELETE"));
    guasto(QStringLiteral("FatLiv"), QStringLiteral("INSERT"));
    guasto(QStringLiteral("FatMatr"), QStringLiteral("DELETE"));
    guasto(QStringLiteral("FattRintraccia"), QStringLiteral("INSERT"));
    guasto(QStringLiteral("FatDetFe"), QStringLiteral("DELETE"));
    Risposte r;

    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_EQ(righeDoc(2026, 1, false), archivio);
    EXPECT_TRUE(r.mostrati.isEmpty());

    // One changed line must be written, and here it cannot be: nothing changes.
    esegui(QStringLiteral("UPDATE FatDettApp SET Qta = 9 WHERE Anno = 2026 AND NumRif = 1 AND RigLiv = 2"));
    const QStringList copia = righeDoc(2026, 1, true);
    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_EQ(righeDoc(2026, 1, false), archivio);
    EXPECT_EQ(righeDoc(2026, 1, true), copia);
    EXPECT_EQ(r.mostrati.size(), 1);
}

TEST_P(RigheDocTest, UnaScritturaCheFallisceLasciaArchivioECopiaComeErano)
{
    const auto [chiave, archivio, copia] = copiaConScritturaGuasta();
    Risposte r;

    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));

    EXPECT_EQ(righeDoc(2026, 1, false), archivio);
    EXPECT_EQ(righeDoc(2026, 1, true), copia);
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("7"));
    EXPECT_TRUE(blocchi->detiene(chiave)) << "the detail window stays open on its copy";
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].contains(Trasferimento)) << r.mostrati[0].toStdString();

    // Once the cause is gone the same copy is written.
    togliGuasto();
    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave));
    EXPECT_EQ(righeDoc(2026, 1, false)[0], copia[0]);
}

TEST_P(RigheDocTest, LaChiusuraDelDettaglioSvuotaLaCopiaNellaStessaScrittura)
{
    const auto [chiave, archivio, copia] = copiaConScritturaGuasta();
    Risposte r;
    // A failure keeps the whole working copy, lines and levels included, and the stored rows.
    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true));
    EXPECT_EQ(righeDoc(2026, 1, false), archivio);
    EXPECT_EQ(righeDoc(2026, 1, true), copia);
    EXPECT_EQ(righeDi(QStringLiteral("FatDettApp"), 2026, 1), 1);

    togliGuasto();
    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 1, chiave, true));
    EXPECT_EQ(righeDoc(2026, 1, false), copia);
    for (const TabellaRighe &t : tabelleRighe())
        EXPECT_EQ(righeDi(t.lavoro, 2026, 1, t.chiave == ChiaveNum::NumReg ? QStringLiteral("NumReg") : QStringLiteral("NumRif")), 0)
            << t.lavoro.toStdString();
    EXPECT_EQ(statoBlocco(2026, 1), QStringLiteral("8"));
}

// Other desks' working copies, of invoices before and after this one in the tables' order, stay
// whole through this one's close, which takes out its own working rows only; the last close
// leaves the working tables empty.
TEST_P(RigheDocTest, LaChiusuraSvuotaSoloLeRigheDiLavoroDellaSuaFattura)
{
    fattura(2026, 2);
    const std::pair<int, int> altre[] = {{2025, 9}, {2026, 1}, {2026, 3}, {2027, 1}};
    std::map<std::pair<int, int>, QStringList> copieAltrui;
    QString chiave;
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 2, QStringLiteral("F"), chiave));
    for (const auto &[anno, num] : altre) {
        fattura(anno, num, QStringLiteral("Z"), QStringLiteral("App"));
        copieAltrui[{anno, num}] = righeDoc(anno, num, true);
    }
    const QStringList copia = righeDoc(2026, 2, true);
    Risposte r;

    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 2, chiave, true));

    EXPECT_EQ(righeDoc(2026, 2, false), copia);
    EXPECT_EQ(righeDoc(2026, 2, true), righeDoc(2026, 99, true));
    for (const auto &[fattura, righe] : copieAltrui)
        EXPECT_EQ(righeDoc(fattura.first, fattura.second, true), righe) << fattura.first << '/' << fattura.second;

    // The other desks' copies gone, a close of this invoice alone empties the tables.
    blocchi->SbloccaDoc(&chiave, true);
    for (const TabellaRighe &t : tabelleRighe())
        esegui(QStringLiteral("DELETE FROM %1").arg(t.lavoro));
    ASSERT_TRUE(CopiaDocInApp(*blocchi, QStringLiteral("F"), QStringLiteral("la Fattura"), 2026, 2, QStringLiteral("F"), chiave));
    ASSERT_TRUE(SalvaDocDaApp(*blocchi, 2026, 2, chiave, true));
    for (const TabellaRighe &t : tabelleRighe())
        EXPECT_EQ(valore(QStringLiteral("SELECT count(*) FROM %1").arg(t.lavoro)).toInt(), 0) << t.lavoro.toStdString();
    EXPECT_EQ(righeDoc(2026, 2, false), copia);
    EXPECT_TRUE(r.mostrati.isEmpty()) << r.mostrati.join(u'|').toStdString();
}

TEST_P(RigheDocTest, SenzaIlBloccoDellaFatturaLaCopiaNonVieneScritta)
{
    fattura(2026, 1);
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    const QStringList archivio = righeDoc(2026, 1, false);
    Risposte r;
    EXPECT_FALSE(SalvaDocDaApp(*blocchi, 2026, 1, QStringLiteral("Blocco99")));
    EXPECT_EQ(righeDoc(2026, 1, false), archivio);
    EXPECT_EQ(r.mostrati.size(), 1);
}

// ---- copies between tables ----

TEST_P(RigheDocTest, LeCoppieCambianoOgniRigaCopiataELUltimaVince)
{
    fattura(2026, 1);
    const int n = CopiaRigheDoc(ditta(), 2026, 1, QStringLiteral("FatDett"), QStringLiteral("FatDettApp"), ChiaveNum::NumRif,
                                {{QStringLiteral("StatoRiga"), QString()},  // an empty text, not Null
                                 {QStringLiteral("QtaProv"), QVariant()},
                                 {QStringLiteral("Articolo"), QStringLiteral("PRIMA")},
                                 {QStringLiteral("articolo"), QStringLiteral("DOPO")}});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FatDettApp WHERE Articolo = 'DOPO' AND StatoRiga = '' "
                                   "AND QtaProv IS NULL AND Qta IS NOT NULL")),
              2);
}

TEST_P(RigheDocTest, UnaCopiaConNuovaChiaveSostituisceSoloLeRigheDellaNuovaFattura)
{
    fattura(2026, 1);
    // Invoice 1 is open in someone's detail window; invoice 2 has a stale working row.
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    esegui(QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, Articolo) VALUES (2027, 2, 8, 'VECCHIA')"));
    const QStringList inLavoro = righe(QStringLiteral("FatDettApp"), 2026, 1);

    const int n = CopiaRigheDoc(ditta(), 2026, 1, QStringLiteral("FatDett"), QStringLiteral("FatDettApp"), ChiaveNum::NumRif,
                                {{QStringLiteral("Anno"), 2027}, {QStringLiteral("NumRif"), QStringLiteral("2")}});

    EXPECT_EQ(n, 2);
    EXPECT_EQ(righe(QStringLiteral("FatDettApp"), 2026, 1), inLavoro);
    const QStringList nuove = righe(QStringLiteral("FatDettApp"), 2027, 2);
    ASSERT_EQ(nuove.size(), 2);
    EXPECT_TRUE(nuove[0].contains(QStringLiteral("articolo=A1"))) << nuove[0].toStdString();
    EXPECT_FALSE(nuove.join(u' ').contains(QStringLiteral("VECCHIA")));
}

TEST_P(RigheDocTest, UnaSorgenteVuotaNonToccaLaDestinazione)
{
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    const QStringList prima = righe(QStringLiteral("FatDettApp"), 2026, 1);
    EXPECT_EQ(CopiaRigheDoc(ditta(), 2026, 1, QStringLiteral("FatDett"), QStringLiteral("FatDettApp"), ChiaveNum::NumRif), 0);
    EXPECT_EQ(righe(QStringLiteral("FatDettApp"), 2026, 1), prima);
}

TEST_P(RigheDocTest, UnaCoppiaSuUnaColonnaCheNonCeRifiutaLaCopiaSenzaScrivere)
{
    fattura(2026, 1);
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    const QStringList prima = righe(QStringLiteral("FatDettApp"), 2026, 1);
    try {
        CopiaRigheDoc(ditta(), 2026, 1, QStringLiteral("FatDett"), QStringLiteral("FatDettApp"), ChiaveNum::NumRif,
                      {{QStringLiteral("NonEsiste"), 1}});
        FAIL() << "copy accepted";
    } catch (const ErroreCopiaRighe &) {
        FAIL() << "a wrong pair is not a failed transfer";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ErroreMotore);
        EXPECT_EQ(messaggioCopia(e).testo, Comune::Messaggi::testoErrore(e.numero(), e.testo()));
    }
    EXPECT_EQ(righe(QStringLiteral("FatDettApp"), 2026, 1), prima);
}

TEST_P(RigheDocTest, ICopiDelleSpeseSiAggiungonoAQuelleDellaNuovaFattura)
{
    fattura(2026, 1);
    esegui(QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2026, 1, 2, 'BOLLO')"));
    esegui(QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2026, 7, 5, 'GIA')"));
    EXPECT_EQ(DuplRigheDoc(ditta(), 2026, 1, 2026, 7, QStringLiteral("FatSpese"), QStringLiteral("FatSpese")), 2);
    const QStringList nuove = righe(QStringLiteral("FatSpese"), 2026, 7);
    ASSERT_EQ(nuove.size(), 3);
    EXPECT_TRUE(nuove.join(u' ').contains(QStringLiteral("spesa=GIA")));
    EXPECT_TRUE(nuove.join(u' ').contains(QStringLiteral("spesa=BOLLO")));
    EXPECT_TRUE(nuove.join(u' ').contains(QStringLiteral("importo=2.5")));
    EXPECT_EQ(righeDi(QStringLiteral("FatSpese"), 2026, 1), 2);
    EXPECT_EQ(DuplRigheDoc(ditta(), 2026, 4, 2026, 8, QStringLiteral("FatSpese"), QStringLiteral("FatSpese")), 0);
}

TEST_P(RigheDocTest, UnaCopiaDiSpeseCheFallisceNonScriveNullaEDiceDelTrasferimento)
{
    fattura(2026, 1);
    esegui(QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2026, 1, 2, 'BOLLO')"));
    // Row 1 of the new invoice is taken: the second copy meets the key.
    esegui(QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2026, 7, 2, 'GIA')"));
    try {
        DuplRigheDoc(ditta(), 2026, 1, 2026, 7, QStringLiteral("FatSpese"), QStringLiteral("FatSpese"));
        FAIL() << "copy accepted";
    } catch (const ErroreCopiaRighe &e) {
        EXPECT_EQ(e.numero(), NumErr::ChiaveDuplicata);
        EXPECT_TRUE(messaggioCopia(e).testo.startsWith(QStringLiteral("Errore 3022 ") + Trasferimento));
    }
    EXPECT_EQ(righeDi(QStringLiteral("FatSpese"), 2026, 7), 1);
}

// ---- deleting working rows ----

TEST_P(RigheDocTest, IlControlloDelNomeRifiutaUnaTabellaDArchivioPrimaDiCancellare)
{
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    fattura(2026, 1);
    const QStringList prima = righeDoc(2026, 1, true);
    TabelleApp t = TabelleApp::tutte();
    t.matr = QStringLiteral("FatMatr");
    Risposte r;
    EXPECT_FALSE(CancRigheApp(ditta(), 2026, 1, t, std::nullopt, true));
    EXPECT_EQ(r.mostrati, QStringList{QStringLiteral("Nome File non valido")});
    EXPECT_EQ(righeDoc(2026, 1, true), prima) << "not even the tables before it are emptied";
    EXPECT_EQ(righeDi(QStringLiteral("FatMatr"), 2026, 1), 2);
    // "FATLIVAPP" passes: the ending is compared without regard to case.
    t = TabelleApp{};
    t.liv = QStringLiteral("FATLIVAPP");
    EXPECT_TRUE(CancRigheApp(ditta(), 2026, 1, t, std::nullopt, true));
    EXPECT_EQ(righeDi(QStringLiteral("FatLivApp"), 2026, 1), 0);
}

TEST_P(RigheDocTest, ConLaRigaSiCancellanoSoloIDipendentiDiQuellaRigaMaTutteLeLinee)
{
    fattura(2026, 1, QStringLiteral("Z"), QStringLiteral("App"));
    fattura(2026, 2, QStringLiteral("Y"), QStringLiteral("App"));
    const QStringList altra = righeDoc(2026, 2, true);
    TabelleApp senzaLinee = TabelleApp::tutte();
    senzaLinee.dett.clear();
    ASSERT_TRUE(CancRigheApp(ditta(), 2026, 1, senzaLinee, 2, true));
    EXPECT_EQ(righeDi(QStringLiteral("FatDettApp"), 2026, 1), 2);
    for (const QString &t : {QStringLiteral("FatLivApp"), QStringLiteral("FatMatrApp"), QStringLiteral("FatDetFeApp")}) {
        const QStringList resto = righe(t, 2026, 1);
        ASSERT_EQ(resto.size(), 1) << t.toStdString();
        EXPECT_TRUE(resto[0].contains(QStringLiteral("rigliv=1"))) << resto[0].toStdString();
    }
    EXPECT_EQ(righeDi(QStringLiteral("FattRintracciaApp"), 2026, 1, QStringLiteral("NumReg")), 1);

    ASSERT_TRUE(CancRigheApp(ditta(), 2026, 1, TabelleApp::tutte(), 1, true));
    EXPECT_EQ(righeDoc(2026, 1, true), righeDoc(2026, 99, true)) << "the lines go whatever the line id";
    EXPECT_EQ(righeDoc(2026, 2, true), altra);
}

// ---- deleting a document ----

CancTestata testataDi(int num, const QString &dir = QString())
{
    CancTestata t;
    t.numero.preDoc = QString();
    t.numero.numDoc = QString::number(num);
    t.numero.dataDoc = QStringLiteral("31/03/2026");
    t.numero.tipoOpe = QStringLiteral("Cancellazione");
    t.numero.anno = QStringLiteral("2026");
    t.numero.numRif = QString::number(num);
    t.log.attivo = !dir.isEmpty();
    t.log.file = dir + QStringLiteral("/log.txt");
    t.log.utente = QStringLiteral("ROSSI");
    return t;
}

class CancDocFattTest : public prova_righe::RigheDocProva {
protected:
    // Everything stored of invoice (anno, num), its header and its delivery-note links included.
    QStringList documento(int anno, int num)
    {
        QStringList out = righeDoc(anno, num, false);
        for (const QString &t : {QStringLiteral("FatTest"), QStringLiteral("FatTestFe"), QStringLiteral("FatSpese"),
                                 QStringLiteral("FatScadenze")})
            out << t + u':' + righe(t, anno, num).join(u'|');
        out << QStringLiteral("FatAccum:") +
                   righe(QStringLiteral("FatAccum"), anno, num, QStringLiteral("FatAnno"), QStringLiteral("FatNumRif"))
                       .join(u'|');
        return out;
    }
    int contatore() { return valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = 2026")).toInt(); }
    void SetUp() override
    {
        RigheDocProva::SetUp();
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', 2)"));
        fattura(2026, 1, QStringLiteral("B"));
        fattura(2026, 2);
        vuoto = documento(2026, 99);
        altra = documento(2026, 1);
    }
    QStringList vuoto, altra;
};

TEST_P(CancDocFattTest, LaCancellazioneTogliePureScadenzeTestataERestituisceIlNumero)
{
    QTemporaryDir dir;
    QString chiave;
    Risposte r;
    EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, true, testataDi(2, dir.path())),
              EsitoCanc::Cancellato);
    EXPECT_EQ(documento(2026, 2), vuoto);
    EXPECT_EQ(righeDi(QStringLiteral("FatScadenze"), 2026, 2), 0);
    EXPECT_EQ(contatore(), 1);
    EXPECT_EQ(documento(2026, 1), altra);
    EXPECT_EQ(statoBlocco(2026, 2), QStringLiteral("6")) << "the caller releases it after the delete";
    EXPECT_TRUE(blocchi->detiene(chiave));
    QFile log(dir.path() + QStringLiteral("/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Cancellazione Numeratore ripristinato ROSSI")));
    EXPECT_TRUE(r.mostrati.isEmpty());
}

TEST_P(CancDocFattTest, SenzaTestataRestanoIntestazioneENumeroMaNonLeScadenze)
{
    QString chiave;
    EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, true), EsitoCanc::Cancellato);
    EXPECT_EQ(righeDoc(2026, 2, false), righeDoc(2026, 99, false));
    EXPECT_EQ(righeDi(QStringLiteral("FatScadenze"), 2026, 2), 0);
    EXPECT_TRUE(righe(QStringLiteral("FatAccum"), 2026, 2, QStringLiteral("FatAnno"), QStringLiteral("FatNumRif")).isEmpty());
    EXPECT_EQ(righeDi(QStringLiteral("FatTest"), 2026, 2), 1);
    EXPECT_EQ(contatore(), 2);
}

TEST_P(CancDocFattTest, SoloLeFattureToglionoILegamiAiDdt)
{
    QString chiave;
    EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("D"), 2026, 2, chiave, true), EsitoCanc::Cancellato);
    EXPECT_EQ(righe(QStringLiteral("FatAccum"), 2026, 2, QStringLiteral("FatAnno"), QStringLiteral("FatNumRif")).size(), 1);
    EXPECT_EQ(righeDi(QStringLiteral("FatSpese"), 2026, 2), 0);
}

struct CasoGuasto {
    const char *nome;
    const char *tabella;
};
// Tables whose delete fails, from the first tables of the order to the header row.
const CasoGuasto Guasti[] = {
    {"Livelli", "FatLiv"}, {"Spese", "FatSpese"}, {"Scadenze", "FatScadenze"}, {"LegamiDdt", "FatAccum"},
    {"Testata", "FatTest"},
};

TEST_P(CancDocFattTest, UnBloccoDiAltriNonCancellaNulla)
{
    bloccoDelSecondo(2026, 2);
    const QStringList prima = documento(2026, 2);
    Risposte r;
    QString chiave;
    EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, true, testataDi(2)), EsitoCanc::InUso);
    EXPECT_EQ(documento(2026, 2), prima);
    EXPECT_EQ(contatore(), 2);
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Il movimento (anno: 2026"))) << r.mostrati[0].toStdString();
}

TEST_P(CancDocFattTest, UnGuastoAMetaLasciaIlDocumentoIntero)
{
    for (const CasoGuasto &g : Guasti) {
        SCOPED_TRACE(g.nome);
        const QStringList prima = documento(2026, 2);
        guasto(QString::fromLatin1(g.tabella), QStringLiteral("DELETE"));
        Risposte r;
        QString chiave;
        EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, true, testataDi(2)), EsitoCanc::Fallito);
        EXPECT_EQ(documento(2026, 2), prima);
        EXPECT_EQ(contatore(), 2);
        EXPECT_EQ(statoBlocco(2026, 2), QStringLiteral("<nessuno>")) << "the lock taken for the delete goes too";
        ASSERT_EQ(r.mostrati.size(), 1);
        EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore("))) << r.mostrati[0].toStdString();
        esegui(QStringLiteral("DROP TRIGGER guasto_%1").arg(QString::fromLatin1(g.tabella)) +
               (motore() == Motore::SQLite ? QString() : QStringLiteral(" ON %1").arg(QString::fromLatin1(g.tabella))));
        a->db.DimenticaSchema(a->chiave);
    }
}

TEST_P(CancDocFattTest, ConIlBloccoGiaPresoUnGuastoRipristinaIlSuoStato)
{
    QString chiave;
    int modo = -1;
    QString utente, gestione = QStringLiteral("F"), varie;
    ASSERT_EQ(blocchi->BloccaDoc(QStringLiteral("R"), QStringLiteral("F"), 2026, 2, modo, true, chiave,
                                 QStringLiteral("la Fattura"), utente, gestione, varie),
              Comune::EsitoBlocco::Preso);
    guasto(QStringLiteral("FatSpese"), QStringLiteral("DELETE"));
    Risposte r;
    EXPECT_EQ(CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, false, testataDi(2)), EsitoCanc::Fallito);
    EXPECT_EQ(statoBlocco(2026, 2), QStringLiteral("R"));
    EXPECT_TRUE(blocchi->detiene(chiave)) << "a lock the caller held stays held";
    EXPECT_EQ(righeDi(QStringLiteral("FatDett"), 2026, 2), 2);
}

TEST_P(CancDocFattTest, IlNumeratoreInUsoSiChiedeDopoAverAnnullatoTutto)
{
    if (motore() == Motore::SQLite)
        GTEST_SKIP() << "SQLite holds the whole database for the deleting transaction: the counter row cannot be held apart";
    // Another user holds the register row in an open transaction.
    Programma &b = secondo();
    b.db.IniziaTrans(b.chiave);
    b.db.Esegui(b.chiave, QStringLiteral("UPDATE LibriIva SET DataUltDoc = '2026-04-01' WHERE Anno = 2026"));
    esegui(QStringLiteral("SET lock_timeout = '50ms'"));
    const QStringList prima = documento(2026, 2);
    QTemporaryDir dir;

    // While the question is on screen no transaction of this program is open and the invoice
    // is whole again.
    prova_righe::RispostaConAzione chi;
    chi.risposta = 2;  // "&No"
    int livello = -1, righeAllaDomanda = -1;
    chi.azione = [&] {
        livello = a->db.LivelloTrans(a->chiave);
        righeAllaDomanda = righeDi(QStringLiteral("FatDett"), 2026, 2);
    };
    QString chiave;
    const EsitoCanc esito = CancDocFatt(*blocchi, QStringLiteral("F"), 2026, 2, chiave, true, testataDi(2, dir.path()));
    b.db.AnnullaTrans(b.chiave);

    EXPECT_EQ(esito, EsitoCanc::Fallito);
    EXPECT_EQ(chi.domande, QStringList{QStringLiteral("Tabella numeratore in uso: riprovo?")});
    EXPECT_EQ(livello, 0);
    EXPECT_EQ(righeAllaDomanda, 2);
    EXPECT_EQ(documento(2026, 2), prima);
    EXPECT_EQ(contatore(), 2);
    QFile log(dir.path() + QStringLiteral("/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(
        QStringLiteral("Errore nell'aggiornamento: Numeratore non modificato")));
}

// ---- duplication question ----

TEST_P(RigheDocTest, LaDuplicazioneConfermataRicordaLaFatturaDiPartenza)
{
    Risposte r;
    r.coda = {1, 2};
    const std::optional<ChiaveFattura> si = ConfermaDupl(2026, 12);
    ASSERT_TRUE(si);
    EXPECT_EQ(si->anno, 2026);
    EXPECT_EQ(si->numRif, 12);
    EXPECT_FALSE(ConfermaDupl(2026, 12));
    EXPECT_EQ(r.mostrati, (QStringList{QStringLiteral("Confermi duplicazione della fattura"),
                                       QStringLiteral("Confermi duplicazione della fattura")}));
    EXPECT_EQ(r.bottoni[0], (QStringList{QStringLiteral("&Si"), QStringLiteral("&Annulla")}));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheDocTest, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, CancDocFattTest, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace righedoctest
