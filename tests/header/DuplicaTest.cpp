// The duplication of an invoice from its header window, the defaults of a new header and the
// header totals, on the demo company of each engine.
#include "ProvaTestata.h"
#include "SottoFinestreFinte.h"

#include "calc/CalcPiedeFat.h"
#include "common/Ambiente.h"
#include "shell/Impostazioni.h"
#include "suite/ui/CampiLegati.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace duplicatest {
namespace {

// Key of an invoice: year and number within the year. A numRif of 0 means no invoice, so a default
// Fattura is both the "not found" result of the lookups and the "do not move it" value of
// `altrove`.
struct Fattura {
    int anno = 0;
    int numRif = 0;
};

// Runs once per database engine. The usual path through the helpers is apriSorgente, which
// prepares and shows an invoice, then duplica, which runs the first phase, then
// attendiSecondaFase, which lets the timer run the second. The database is read directly with
// conta, colonna and righe, so the checks do not depend on what the window believes it wrote.
class DuplicaP : public TestataDb {
protected:
    // The first invoice of the kind with level rows (moved, rows and all, to the key `altrove`
    // when given), with every kind of row a duplication meets: an expense, e-invoice line data,
    // a serial, and a line that came from a delivery note; printed.
    Fattura sorgente(const QString &tipo, Fattura altrove = {})
    {
        Fattura f;
        // The ordering makes the choice repeatable: the lowest key among the invoices of the kind
        // that have at least one level row. With no match `f` keeps numRif 0 and the method
        // returns before changing any data.
        QSqlQuery q = db.EseguiParametri(
            chiave,
            u"SELECT t.Anno, t.NumRif FROM FatTest t WHERE t.FattAccomp = ? AND EXISTS (SELECT 1 FROM FatLiv l "
            "WHERE l.Anno = t.Anno AND l.NumRif = t.NumRif) ORDER BY t.Anno, t.NumRif"_s,
            {tipo});
        if (q.next())
            f = {q.value(0).toInt(), q.value(1).toInt()};
        // The cursor is released before the statements below update the same tables.
        q.finish();
        if (f.numRif == 0)
            return f;
        if (altrove.numRif != 0) {
            for (const char *t : {"FatTest", "FatDett", "FatLiv", "FatMatr", "FatSpese", "FatTestFe", "FatDetFe",
                                  "FatScadenze"})
                esegui(u"UPDATE %1 SET Anno = ?, NumRif = ? WHERE Anno = ? AND NumRif = ?"_s.arg(QString::fromLatin1(t)),
                       {altrove.anno, altrove.numRif, f.anno, f.numRif});
            // This table names the invoice number NumReg, so it cannot share the loop above; conta
            // makes the same distinction.
            esegui(u"UPDATE FattRintraccia SET Anno = ?, NumReg = ? WHERE Anno = ? AND NumReg = ?"_s,
                   {altrove.anno, altrove.numRif, f.anno, f.numRif});
            f = altrove;
        }
        // Built after the possible move, so the statements below address the invoice under its
        // final key.
        const QVariantList k{f.anno, f.numRif};
        // Printed state, document number and date are given known values because the duplicate
        // must not inherit them: the second-phase test looks for NULL in NumDoc and DataDoc and an
        // empty Stato under the new key.
        esegui(u"UPDATE FatTest SET Stato = 'S', NumDoc = 77, DataDoc = ? WHERE Anno = ? AND NumRif = ?"_s,
               {QDate(f.anno, 2, 1), f.anno, f.numRif});
        // An expense is added only where the invoice has none, so any rows of its own remain and
        // the tests compare counts and sums with the source instead of fixed figures.
        if (conta(u"FatSpese"_s, f) == 0)
            esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 1, 'TRA', 12.5)"_s, k);
        // Deleting first leaves exactly one row whatever the demo data held. The tests rely on
        // this when they expect a count of 1 for the copied line data.
        esegui(u"DELETE FROM FatDetFe WHERE Anno = ? AND NumRif = ?"_s, k);
        esegui(u"INSERT INTO FatDetFe (Anno, NumRif, RigLiv) VALUES (?, ?, 1)"_s, k);
        if (conta(u"FatMatr"_s, f) == 0)
            esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, 'SN-1', 'S')"_s, k);
        // Marks the lines at level 1 as coming from delivery note row 1 of number 3 in the same
        // year. The copy has to lose each of these columns, and the tests count the copied lines
        // on which they are all blank.
        esegui(u"UPDATE FatDett SET TipoProv = 'D', FattDocumentoProv = 'DDT', AnnoRifProv = ?, NumRifProv = 3, "
               "RigaRifProv = 1, QtaProv = 2, StatoRiga = 'E' WHERE Anno = ? AND NumRif = ? AND RigLiv = 1"_s,
               {f.anno, f.anno, f.numRif});
        // Traces of an e-invoice already sent. They belong to the source's own transmission, and
        // the duplicate's FatTestFe row is expected to have them blank.
        esegui(u"UPDATE FatTestFe SET FEHubInvio = 'I', FEFileXML = 'x.xml', FEIdHub = 'HUB' "
               "WHERE Anno = ? AND NumRif = ?"_s, k);
        return f;
    }

    // The source invoice (see sorgente) shown in the window of its kind; nullptr when either
    // is missing.
    frmFattTest *apriSorgente(Fattura &f, Fattura altrove = {})
    {
        // `f` is an output: it receives the key actually used, which is `altrove` when the invoice
        // was moved. A missing source is reported with EXPECT because the ASSERT macros of
        // GoogleTest need a function returning void; callers stop on the nullptr instead.
        f = sorgente(u"S"_s, altrove);
        EXPECT_NE(f.numRif, 0) << "la ditta ha una fattura accompagnatoria con livelli";
        frmFattTest *w = f.numRif != 0 ? apri(u"S"_s) : nullptr;
        if (w)
            cerca(*w, f);
        // Page states met in these tests: 0 is a blank search header, 1 an invoice shown from the
        // archive, 2 a new invoice, 3 a copy on the page that is not yet written. Anything but 1
        // here means the search did not bring the invoice up.
        return w && w->ogComPag.StatoPagina() == 1 ? w : nullptr;
    }

    int conta(const QString &tabella, Fattura f, const QString &dove = u"1 = 1"_s)
    {
        // The prefix test covers both FattRintraccia and FattRintracciaApp, whose number column is
        // NumReg. `dove` goes into the statement as raw SQL after the key conditions, so it can be
        // any boolean expression; the default 1 = 1 adds no restriction.
        const QString num = tabella.startsWith(u"FattRintraccia"_s) ? u"NumReg"_s : u"NumRif"_s;
        return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND %2 = ? AND %3"_s.arg(tabella, num, dove),
                      {f.anno, f.numRif})
            .toInt();
    }
    QString colonna(const QString &col, Fattura f)
    {
        // `col` is pasted in as SQL, so an expression works as well as a column name, as with the
        // three joined customer columns. A NULL reads as an empty string.
        return valore(u"SELECT "_s + col + u" FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).toString();
    }
    // Every row of the invoice in the tables a duplication may touch.
    std::map<QString, int> righe(Fattura f)
    {
        // Holds counts, not contents. Two equal maps say that no table gained or lost rows; a
        // change inside a row needs a check of its own, such as the one on Stato. The App tables
        // are the working copies handed to the detail window.
        std::map<QString, int> r;
        for (const char *t : {"FatTest", "FatDett", "FatLiv", "FatMatr", "FattRintraccia", "FatSpese", "FatTestFe",
                              "FatDetFe", "FatDettApp", "FatLivApp", "FatMatrApp", "FattRintracciaApp", "FatDetFeApp"})
            r[QString::fromLatin1(t)] = conta(QString::fromLatin1(t), f);
        return r;
    }
    QString statoBlocco(Fattura f)
    {
        // A missing lock row becomes "<nessuno>", which cannot be confused with a row whose Stato
        // is empty.
        const QVariant v = valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s,
                                  {f.anno, f.numRif});
        return v.isValid() ? v.toString() : u"<nessuno>"_s;
    }

    void cerca(frmFattTest &w, Fattura f)
    {
        // Number first, then year, then the search button. This expects a page in search state:
        // where an invoice is already shown, the tests press "Ricerca" once beforehand to clear
        // it.
        digita(w, 10, QString::number(f.numRif));
        digita(w, 20, QString::number(f.anno));
        premi(w, u"Ricerca"_s);
    }
    // "Duplica" confirmed; the first phase puts the copy on the page.
    void duplica(frmFattTest &w)
    {
        // The answer has to be queued before the button is pressed, because the question is asked
        // during the press. 1 confirms; the cancelling test queues 2.
        risposte = {1};
        premi(w, u"Duplica"_s);
    }
    // The second phase, given by the window's timer.
    void attendiSecondaFase(frmFattTest &w) { QTRY_COMPARE_WITH_TIMEOUT(w.ogComPag.StatoPagina(), 1, 10000); }

    // Every insert into `tabella` fails from now on.
    void guasto(const QString &tabella)
    {
        // SQLite lets a trigger raise the error in its own body, while PostgreSQL needs a trigger
        // function. That function is shared by the tables and so is created with OR REPLACE; the
        // trigger carries the table's name and can be dropped alone. After the error PostgreSQL
        // refuses further statements until a rollback, whereas ABORT in SQLite undoes just the
        // failing statement, so the window's error path is exercised under both behaviours.
        if (motore() == Motore::SQLite) {
            esegui(u"CREATE TRIGGER guasto_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s.arg(tabella));
        } else {
            esegui(u"CREATE OR REPLACE FUNCTION guasto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$ "
                   "LANGUAGE plpgsql"_s);
            esegui(u"CREATE TRIGGER guasto_%1 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_f()"_s.arg(tabella));
        }
    }

    // Highest number of the year plus one: with 12 as the maximum it gives 13. A year without
    // invoices yields NULL, read as 0, hence 1. Call it before duplicating, since the new header
    // raises the maximum.
    int prossimo(int anno) { return valore(u"SELECT MAX(NumRif) FROM FatTest WHERE Anno = ?"_s, {anno}).toInt() + 1; }

    // The source invoice (see apriSorgente) duplicated through both phases: its rows as they
    // were before in `prima`, the duplicate's key in `n`; nullptr when the source is missing.
    frmFattTest *duplicaSorgente(Fattura &f, Fattura &n, std::map<QString, int> &prima)
    {
        frmFattTest *w = apriSorgente(f);
        if (!w)
            return nullptr;
        // Both values must be taken before the duplication: afterwards MAX(NumRif) would count the
        // new header and `n` would point one number too far. The year is 2025, the working year,
        // whatever the year of the source.
        prima = righe(f);
        n = {2025, prossimo(2025)};
        duplica(*w);
        attendiSecondaFase(*w);
        return w;
    }

    // A detail window stands by for the rest of the test: it counts the times it is opened.
    void conDettaglio()
    {
        // Repeated calls keep the factory already installed, and with it the last window it made.
        // The fault test depends on that, as it calls this for several cases in a row.
        if (!m_dettaglio)
            m_dettaglio.emplace(Testata::fabbricaDettaglio());
    }
    // Gives 0 both when no detail factory is installed and when no window has been made yet.
    int aperturaDettaglio() const { return m_dettaglio && m_dettaglio->ultima ? m_dettaglio->ultima->aperture : 0; }
    void TearDown() override
    {
        // The base teardown runs while the fake factory is still installed; the factory goes only
        // afterwards.
        TestataDb::TearDown();
        m_dettaglio.reset();
    }
    // Empty unless the test calls conDettaglio. This is what selects the route of the copied
    // lines: into the archive tables without a detail window, into the App working tables with
    // one.
    std::optional<FabbricaFinta<Testata::FinestraDettaglio, DettaglioFinto>> m_dettaglio;
};

// Examines the moment between the two phases. Control returns from duplica with the copy on the
// page and the timer still pending, so nothing here may let the event loop run before the last
// check, or the second phase could start and write the invoice.
TEST_P(DuplicaP, LaPrimaFaseMostraLaCopiaColNuovoNumeroELaDataDiLavoroSenzaScrivere)
{
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    const QString cliente = w->txt(80)->text();
    const QString descrCliente = w->lab(80)->text();
    const QString prefisso = w->txt(50)->text();
    const auto prima = righe(f);
    const int atteso = prossimo(2025);

    duplica(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    ASSERT_EQ(w->ogComPag.StatoPagina(), 3);
    EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
    EXPECT_EQ(w->txt(10)->text(), QString::number(atteso));
    EXPECT_EQ(w->txt(30)->text(), u"14/03/2025"_s);
    // Boxes that must come up blank on the copy; the index is printed on failure because the loop
    // shares one check.
    for (int i : {60, 70, 110, 126, 105, 300})
        EXPECT_TRUE(w->txt(i)->text().isEmpty()) << i;
    EXPECT_EQ(w->lab(195)->text(), u"0"_s);
    EXPECT_TRUE(w->lab(190)->text().isEmpty());
    EXPECT_EQ(w->txt(305)->text(), u"N"_s);
    EXPECT_TRUE(w->OptStatoInvEmail.at(2)->isChecked());
    EXPECT_TRUE(w->lab(110)->text().isEmpty());
    // The printed source is read-only; its copy is not.
    EXPECT_TRUE(w->PicMain->isEnabled());
    // What the copy keeps of the source: customer, its description, the prefix.
    EXPECT_EQ(w->txt(80)->text(), cliente);
    EXPECT_EQ(w->lab(80)->text(), descrCliente);
    EXPECT_EQ(w->txt(50)->text(), prefisso);
    // Number 999999 is used as an invoice that does not exist, so its map holds a zero for each
    // table. Equality with it says the first phase wrote no row under the number it shows.
    EXPECT_EQ(righe(Fattura{2025, atteso}), righe(Fattura{2025, 999999}));
    EXPECT_EQ(righe(f), prima);
    // The second phase has been scheduled but has not run yet.
    EXPECT_TRUE(w->TimDupl.isActive());
}

// With no detail window to review them, the copied lines go straight into the archive: the
// duplicate is a whole invoice, and nothing is left locked.
TEST_P(DuplicaP, SenzaFinestraDelDettaglioLaCopiaEUnaFatturaIntera)
{
    Fattura f, n;
    std::map<QString, int> prima;
    frmFattTest *w = duplicaSorgente(f, n, prima);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    EXPECT_EQ(w->txt(10)->text(), QString::number(n.numRif));
    // No transaction may remain open on the connection once the second phase has finished.
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    ASSERT_EQ(conta(u"FatTest"_s, n), 1);
    const auto dopo = righe(n);
    EXPECT_EQ(dopo.at(u"FatDett"_s), prima.at(u"FatDett"_s));
    EXPECT_EQ(dopo.at(u"FatLiv"_s), prima.at(u"FatLiv"_s));
    EXPECT_EQ(dopo.at(u"FatDetFe"_s), 1);
    EXPECT_EQ(dopo.at(u"FatSpese"_s), prima.at(u"FatSpese"_s));
    EXPECT_EQ(dopo.at(u"FatTestFe"_s), 1);
    // Serials and lots are not carried over although the source has a serial, and the working
    // tables must hold nothing for the new key once the lines are in the archive.
    for (const char *t : {"FatMatr", "FattRintraccia", "FatDettApp", "FatLivApp", "FatDetFeApp", "FatMatrApp",
                          "FattRintracciaApp"})
        EXPECT_EQ(dopo.at(QString::fromLatin1(t)), 0) << t;
    // COALESCE treats NULL and the empty string alike for the text columns. The count must equal
    // the full number of source lines, so a single line keeping any trace of the delivery note
    // makes it fall short.
    EXPECT_EQ(conta(u"FatDett"_s, n,
                    u"COALESCE(TipoProv, '') = '' AND COALESCE(FattDocumentoProv, '') = '' AND COALESCE(StatoRiga, '') = '' "
                    "AND AnnoRifProv IS NULL AND NumRifProv IS NULL AND RigaRifProv IS NULL AND QtaProv IS NULL"_s),
              prima.at(u"FatDett"_s));
    EXPECT_EQ(statoBlocco(n), u"<nessuno>"_s);
    // The lock has to be gone on both sides: no row in LockGest and no lock remembered by the
    // window.
    EXPECT_TRUE(w->osRecLock.isEmpty());
    EXPECT_EQ(righe(f), prima);
}

TEST_P(DuplicaP, LaSecondaFaseCopiaTestataRigheLivelliSpeseEDatiFeNellaNuovaFattura)
{
    // Installed before the window is opened and duplicated, so that the second phase finds a
    // detail window to hand the lines to.
    conDettaglio();
    Fattura f, n;
    std::map<QString, int> prima;
    frmFattTest *w = duplicaSorgente(f, n, prima);
    ASSERT_NE(w, nullptr);
    const QString improntaSorgente = colonna(u"IdCreazione"_s, f);
    ASSERT_FALSE(improntaSorgente.isEmpty()) << "la fattura della ditta dimostrativa ha la sua impronta";
    // The lines wait in the working copy for the detail window, opened once.
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    EXPECT_EQ(aperturaDettaglio(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(n.numRif));
    EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);

    // The header: a new unprinted invoice of the working date, the customer and prefix of the source.
    ASSERT_EQ(conta(u"FatTest"_s, n), 1);
    EXPECT_EQ(colonna(u"GruppoCli || MastroCli || ContoCli"_s, n), colonna(u"GruppoCli || MastroCli || ContoCli"_s, f));
    EXPECT_EQ(colonna(u"PreDoc"_s, n), colonna(u"PreDoc"_s, f));
    EXPECT_EQ(Funzioni::ValData(valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                                       {n.anno, n.numRif})),
              QDate(2025, 3, 14));
    EXPECT_EQ(conta(u"FatTest"_s, n, u"NumDoc IS NULL AND DataDoc IS NULL AND COALESCE(Stato, '') = ''"_s), 1);
    // A header of its own: a new creation stamp, never its source's.
    EXPECT_FALSE(colonna(u"IdCreazione"_s, n).isEmpty());
    EXPECT_NE(colonna(u"IdCreazione"_s, n), improntaSorgente);

    // Lines and level rows in the working copy, as direct lines; expenses and the e-invoice
    // header in the archive; serials and lots not copied.
    const auto dopo = righe(n);
    // Same row counts as the source, but in the working tables. The archive tables of lines and
    // levels stay at zero for this key until the detail window writes them back.
    EXPECT_EQ(dopo.at(u"FatDettApp"_s), prima.at(u"FatDett"_s));
    EXPECT_EQ(dopo.at(u"FatLivApp"_s), prima.at(u"FatLiv"_s));
    EXPECT_EQ(dopo.at(u"FatDetFeApp"_s), 1);
    EXPECT_EQ(dopo.at(u"FatSpese"_s), prima.at(u"FatSpese"_s));
    EXPECT_EQ(dopo.at(u"FatTestFe"_s), 1);
    for (const char *t : {"FatDett", "FatLiv", "FatMatr", "FattRintraccia", "FatDetFe", "FatMatrApp", "FattRintracciaApp"})
        EXPECT_EQ(dopo.at(QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(conta(u"FatDettApp"_s, n,
                    u"COALESCE(TipoProv, '') = '' AND COALESCE(FattDocumentoProv, '') = '' AND COALESCE(StatoRiga, '') = '' "
                    "AND AnnoRifProv IS NULL AND NumRifProv IS NULL AND RigaRifProv IS NULL AND QtaProv IS NULL"_s),
              prima.at(u"FatDett"_s));
    // The level rows also lose their state and source quantity, and RigLivOrig must be 0 on each
    // of them.
    EXPECT_EQ(conta(u"FatLivApp"_s, n, u"COALESCE(FlagStato, '') = '' AND QtaProv IS NULL AND RigLivOrig = 0"_s),
              prima.at(u"FatLiv"_s));
    EXPECT_EQ(conta(u"FatTestFe"_s, n,
                    u"COALESCE(FEHubInvio, '') = '' AND COALESCE(FEFileXML, '') = '' AND COALESCE(FEIdHub, '') = ''"_s),
              1);
    EXPECT_EQ(valore(u"SELECT SUM(Importo) FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {n.anno, n.numRif}).toDouble(),
              valore(u"SELECT SUM(Importo) FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).toDouble());
    // The duplicate is held for the detail window; the source is untouched.
    EXPECT_EQ(statoBlocco(n), u"P"_s);
    EXPECT_EQ(righe(f), prima);
    EXPECT_EQ(colonna(u"Stato"_s, f), u"S"_s);
}

// Duplicates an invoice, then duplicates the result, to show that the window holds one lock at a
// time and that the lock moves along with the invoice.
TEST_P(DuplicaP, LaFinestraTieneSoloIlBloccoDellUltimoDuplicato)
{
    conDettaglio();
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    const Fattura primo{2025, prossimo(2025)};
    duplica(*w);
    attendiSecondaFase(*w);
    ASSERT_EQ(statoBlocco(primo), u"P"_s);
    // The duplicate shown is duplicated in turn, once its detail window is closed (the header
    // stays on an invoice while a window works on it), its lines not yet written back.
    ASSERT_TRUE(m_dettaglio && m_dettaglio->ultima);
    m_dettaglio->ultima->chiudi(false, false);
    ASSERT_EQ(statoBlocco(primo), u"P"_s);
    // The first duplicate's header is already in FatTest, so this lies one past it: if `primo` was
    // 13, `secondo` is 14.
    const Fattura secondo{2025, prossimo(2025)};
    duplica(*w);
    attendiSecondaFase(*w);
    EXPECT_EQ(conta(u"FatTest"_s, secondo), 1);
    EXPECT_EQ(statoBlocco(secondo), u"P"_s);
    // Taking the second lock must release the first. The source was never left locked either.
    EXPECT_EQ(statoBlocco(primo), u"<nessuno>"_s);
    EXPECT_EQ(statoBlocco(f), u"<nessuno>"_s);
    // Closing the window lets it go.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(statoBlocco(secondo), u"<nessuno>"_s);
}

struct CasoGuasto {
    const char *tabella;    // every insert into it fails
    const char *messaggio;  // part of what the user is told
    bool dettaglio;         // a detail window takes the lines (they go to the working copy)
};
// The order matters: conDettaglio stays in force for the rest of the test, so the cases without a
// detail window have to come first. LockGest appears in both groups because the lock is taken on
// either route; there the text expected is the one raised by the trigger, while a failed copy is
// reported with the transfer message.
const CasoGuasto kGuasti[] = {
    {"FatDett", "nel trasferimento dati dall'archivio di appoggio", false},
    {"FatTestFe", "nel trasferimento dati dall'archivio di appoggio", false},
    {"FatDetFe", "nel trasferimento dati dall'archivio di appoggio", false},
    {"FatLiv", "nel trasferimento dati dall'archivio di appoggio", false},
    {"FatSpese", "nel trasferimento dati dall'archivio di appoggio", false},
    {"LockGest", "guasto", false},
    {"FatDettApp", "nel trasferimento dati dall'archivio di appoggio", true},
    {"FatDetFeApp", "nel trasferimento dati dall'archivio di appoggio", true},
    {"FatLivApp", "nel trasferimento dati dall'archivio di appoggio", true},
    {"LockGest", "guasto", true},
};

// Each case breaks one insert of the second phase and expects the whole duplication to be undone.
// The same window serves all the cases, so a case also shows that the window can be used again
// after the failure before it.
TEST_P(DuplicaP, UnGuastoInUnaCopiaNonLasciaNeTestataNeRigheNeBlocco)
{
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    const auto prima = righe(f);
    // Computed once for all the cases. It stays valid because a failed duplication leaves no
    // header behind, so the next attempt gets the same number.
    const Fattura n{2025, prossimo(2025)};
    const auto nuovaPrima = righe(n);
    const int testate = valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt();
    for (const CasoGuasto &c : kGuasti) {
        SCOPED_TRACE(std::string(c.tabella) + (c.dettaglio ? " con dettaglio" : ""));
        if (c.dettaglio)
            conDettaglio();
        const QString tabella = QString::fromLatin1(c.tabella);
        guasto(tabella);
        duplica(*w);
        attendiSecondaFase(*w);
        // Removed before the checks so that the next case meets only its own fault. PostgreSQL
        // requires the table after ON, a clause SQLite does not accept.
        esegui(u"DROP TRIGGER guasto_"_s + tabella + (motore() == Motore::SQLite ? QString() : u" ON "_s + tabella));
        const QStringList m = messaggi();
        // Exactly two messages: the confirmation question, then the error.
        ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
        EXPECT_TRUE(m.at(1).contains(QString::fromUtf8(c.messaggio))) << m.at(1).toStdString();
        // Nothing of the duplicate stays; the page is back on the source.
        EXPECT_EQ(righe(n), nuovaPrima);
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt(), testate);
        EXPECT_EQ(statoBlocco(n), u"<nessuno>"_s);
        // The rollback must close every level, and TransAutonoma must be true on the page
        // afterwards.
        EXPECT_EQ(db.LivelloTrans(chiave), 0);
        EXPECT_TRUE(w->ogComPag.TransAutonoma);
        EXPECT_EQ(righe(f), prima);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        EXPECT_EQ(w->txt(10)->text(), QString::number(f.numRif));
        EXPECT_EQ(w->txt(20)->text(), QString::number(f.anno));
    }
}

// Here the header itself cannot be inserted, so there is no new invoice to undo. Unlike the faults
// in the later copies, the page stays on the unsaved copy instead of returning to the source.
TEST_P(DuplicaP, UnaTestataCheNonSiScriveLasciaLaCopiaSullaPaginaSenzaTransazioneAperta)
{
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    const int testate = valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt();
    guasto(u"FatTest"_s);
    duplica(*w);
    // Waits for the timer to stop, not for page state 1, because the page stays in state 3 and
    // attendiSecondaFase would run into its timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!w->TimDupl.isActive(), 10000);
    // Every attempt refused: the user is told once the transaction is gone.
    const QStringList m = messaggi();
    EXPECT_TRUE(m.contains(u"Impossibile inserire i dati"_s)) << m.join(u'|').toStdString();
    EXPECT_EQ(w->ogComPag.StatoPagina(), 3);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    EXPECT_TRUE(w->ogComPag.TransAutonoma);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt(), testate);
    // No lock of any kind may be left, so the whole table is counted, not just one key.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest"_s).toInt(), 0);
}

TEST_P(DuplicaP, UnaFatturaDiUnAnnoPrecedentePrendeIlNumeroDellAnnoDiLavoro)
{
    // The earlier year's counter is well ahead of the working year's.
    Fattura f;
    // The source is moved to 2023/900, which makes 901 the number it would get if the counter of
    // the wrong year were used.
    frmFattTest *w = apriSorgente(f, Fattura{2023, 900});
    ASSERT_NE(w, nullptr);
    // Read after the move: had the source been the highest invoice of 2025, moving it away would
    // have lowered the maximum.
    const int atteso = prossimo(2025);

    duplica(*w);
    EXPECT_EQ(w->txt(10)->text(), QString::number(atteso));
    attendiSecondaFase(*w);
    EXPECT_EQ(conta(u"FatTest"_s, Fattura{2025, atteso}), 1);
    // 901 must not exist in 2025 unless it happens to be the right number for that year as well.
    EXPECT_EQ(conta(u"FatTest"_s, Fattura{2025, 901}), atteso == 901 ? 1 : 0);
}

TEST_P(DuplicaP, UnNumeroPresoNelFrattempoFaRiprovareColSeguente)
{
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    // The number shown in the first phase is only a proposal. If it is 13 and another user stores
    // 13 before the timer fires, the copy must end up as 14.
    const int atteso = prossimo(2025);
    duplica(*w);
    ASSERT_EQ(w->txt(10)->text(), QString::number(atteso));
    // Another user writes an invoice under that number before the copy is written.
    esegui(u"INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2025, ?, 'S')"_s, {atteso});
    attendiSecondaFase(*w);
    // The collision is settled without telling the user: the question is the only message.
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    EXPECT_EQ(w->txt(10)->text(), QString::number(atteso + 1));
    // The level rows follow the header to the number finally obtained; none may land under the
    // other user's invoice.
    EXPECT_EQ(conta(u"FatLiv"_s, Fattura{2025, atteso + 1}), conta(u"FatLiv"_s, f));
    EXPECT_EQ(conta(u"FatLiv"_s, Fattura{2025, atteso}), 0);
}

TEST_P(DuplicaP, AnnullaAllaDomandaNonDuplica)
{
    Fattura f;
    frmFattTest *w = apriSorgente(f);
    ASSERT_NE(w, nullptr);
    const int testate = valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt();
    risposte = {2};
    premi(*w, u"Duplica"_s);
    // Lets the event loop run briefly, so that a second phase started by mistake would have time
    // to show up in the checks below.
    QTest::qWait(20);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_FALSE(w->TimDupl.isActive());
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt(), testate);
}

// ---- new-record defaults ----

struct CasoNuovo {
    const char *nome;
    const char *tipo;
    bool inserimento;  // a new invoice ("0" typed) rather than search
    const char *numero;  // box 10 afterwards
    const char *prezziIvati;
};
// Box 210 is "S" only in the new invoice of kind D; box 10 is empty on a search header and "0" on
// a new invoice.
const CasoNuovo kNuovi[] = {
    {"ricerca diretta", "N", false, "", "N"},
    {"ricerca accompagnatoria", "S", false, "", "N"},
    {"nuova dettaglianti", "D", true, "0", "S"},
    {"nuova diretta", "N", true, "0", "N"},
};

TEST_P(DuplicaP, UnaTestataVuotaDopoUnaFatturaStampataRipartedaiValoriIniziali)
{
    for (const CasoNuovo &c : kNuovi) {
        SCOPED_TRACE(c.nome);
        const QString tipo = QString::fromLatin1(c.tipo);
        frmFattTest *w = apri(tipo);
        ASSERT_NE(w, nullptr);
        // The lowest year of the kind first, then the lowest number within that year. Taking both
        // minimums in one query could pair a year with a number belonging to another.
        const QVariant anno = valore(u"SELECT MIN(Anno) FROM FatTest WHERE FattAccomp = ?"_s, {tipo});
        const QVariant num = valore(u"SELECT MIN(NumRif) FROM FatTest WHERE FattAccomp = ? AND Anno = ?"_s, {tipo, anno});
        esegui(u"UPDATE FatTest SET Stato = 'S', NumDoc = 5, DataDoc = DataRif WHERE Anno = ? AND NumRif = ?"_s, {anno, num});
        cerca(*w, Fattura{anno.toInt(), num.toInt()});
        ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
        // Makes the later check meaningful: the printed invoice has disabled the page, so finding
        // it enabled afterwards proves that the reset happened.
        ASSERT_FALSE(w->PicMain->isEnabled());
        // What the decoding of the shown invoice left in the window.
        for (int i : {80, 81, 200, 220})
            w->lab(i)->setText(u"Rossi"_s);
        QPalette rosso = w->lab(80)->palette();
        rosso.setColor(QPalette::WindowText, Qt::red);
        w->lab(80)->setPalette(rosso);
        w->lab(1300)->show();
        w->msSegnoDoc = u"+"_s;

        // The first press leaves the shown invoice for a blank search header, which is the end of
        // the route for the search cases. Typing 0 as the number and searching again starts a new
        // invoice.
        premi(*w, u"Ricerca"_s);
        if (c.inserimento) {
            digita(*w, 10, u"0"_s);
            premi(*w, u"Ricerca"_s);
        }
        EXPECT_EQ(w->ogComPag.StatoPagina(), c.inserimento ? 2 : 0);
        EXPECT_EQ(w->txt(10)->text(), QString::fromLatin1(c.numero));
        EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
        EXPECT_EQ(w->txt(30)->text(), u"14/03/2025"_s);
        EXPECT_EQ(w->txt(5)->text(), tipo);
        EXPECT_EQ(w->txt(86)->text(), u"3"_s);
        EXPECT_EQ(w->txt(210)->text(), QString::fromLatin1(c.prezziIvati));
        const QString tipoIniziale = tipo == u"S"_s   ? u"Fat.DocFattAcc"_s
                                     : tipo == u"D"_s ? u"Fat.DocFattDett"_s
                                                      : u"Fat.DocFatt"_s;
        // The default document type depends on the kind of window and is read from the menu
        // variables, so the test follows whatever the company has configured.
        EXPECT_EQ(w->txt(40)->text(), menu.LeggiVar(tipoIniziale, QString()).toString());
        EXPECT_TRUE(w->PicMain->isEnabled());
        EXPECT_FALSE(w->ComVariaDicInt->isVisible());
        // Nothing of the shown invoice is left; a new invoice shows only what its defaults decode.
        for (int i : {80, 81, 110, 200, 220}) {
            EXPECT_NE(w->lab(i)->text(), u"Rossi"_s) << i;
            // On a new invoice labels 200 and 220 may be filled by decoding the default values, so
            // they only have to differ from the planted text. The lower ones must be empty in both
            // situations.
            if (!c.inserimento || i < 200) {
                EXPECT_TRUE(w->lab(i)->text().isEmpty()) << i;
            }
        }
        EXPECT_EQ(w->lab(80)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // isVisibleTo asks whether the label would show along with its window, so the answer does
        // not depend on the window being on screen.
        EXPECT_FALSE(w->lab(1300)->isVisibleTo(w));
        // A new invoice takes the sign of its default document type, when the type is one of the
        // window's kind; a blank search header has none.
        const QString segno =
            c.inserimento ? valore(u"SELECT Segno FROM FattDocumenti WHERE FattDocumento = ? AND ((? = 'D' AND Tipo = 'D') "
                                   "OR (? <> 'D' AND Tipo = 'F' AND FattAccomp = ?))"_s,
                                   {w->txt(40)->text(), tipo, tipo, tipo})
                                .toString()
                          : QString();
        // When the default type does not belong to the window's kind the query finds no row and
        // the expected sign is empty, which is also what a search header must have.
        EXPECT_EQ(w->msSegnoDoc, segno);
        EXPECT_TRUE(w->msBaseCliente.isEmpty());
        w->close();
    }
}

// ---- totals ----

class PiedeP : public DuplicaP {
protected:
    // The footer calculator's own figures for the invoice.
    std::unique_ptr<scCalcPiedeFat> calcolo(Fattura f)
    {
        // A separate calculator reads the archive tables of the invoice and gives the reference
        // figures for the window. The caller owns it and should check oiNumErrori before relying
        // on the totals.
        auto c = std::make_unique<scCalcPiedeFat>(Comune::dittaCorrente());
        c->osTabTesta = u"FatTest"_s;
        c->osTabDett = u"FatDett"_s;
        c->osTabLiv = u"FatLiv"_s;
        c->osTabSpese = u"FatSpese"_s;
        c->obErrNoDett = false;
        c->CalcPiedeFat(static_cast<int16_t>(f.anno), f.numRif, false, -1);
        return c;
    }
    Fattura conBollo()
    {
        Fattura f;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT t.Anno, t.NumRif FROM FatTest t JOIN FatTestFe e ON e.Anno = t.Anno AND e.NumRif = t.NumRif "
                    "WHERE t.FattAccomp = 'S' AND t.Bolli = 'S' AND e.FENumeroBollo = 'SI' ORDER BY t.Anno, t.NumRif"_s, {});
        if (q.next())
            f = {q.value(0).toInt(), q.value(1).toInt()};
        q.finish();
        // The print marks are cleared so the page can be edited and saved. When no invoice
        // matched, the key is 0/0, which callers reject by testing numRif.
        esegui(u"UPDATE FatTest SET Stato = NULL, NumDoc = NULL, DataDoc = NULL WHERE Anno = ? AND NumRif = ?"_s,
               {f.anno, f.numRif});
        return f;
    }
    double totale(frmFattTest &w, int indice, const char *colonna)
    {
        // The label text is turned back into a number through the field bound to the column, so
        // the parsing follows that field's own format. Text giving no value counts as 0.
        return Legame::valoriDaTesto(w.ogComPag.Campo(QString::fromLatin1(colonna)), w.lab(indice)->text()).value(0).toDouble();
    }
};

TEST_P(PiedeP, AggPiedeScriveITotaliDelCalcolatoreEDiceSeSonoCambiati)
{
    const Fattura f = conBollo();
    ASSERT_NE(f.numRif, 0) << "la ditta ha una fattura accompagnatoria con bolli";
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    const auto c = calcolo(f);
    ASSERT_EQ(c->oiNumErrori, 0) << c->osErrori.toStdString();
    // The stored totals of the demo are the footer's: nothing changes.
    EXPECT_FALSE(w->AggPiede(false));
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    // Stored totals gone stale: the run puts them right and asks for a save.
    esegui(u"UPDATE FatTest SET TotDocum = 1, TotIva = 0 WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif});
    // Leaves the shown invoice and loads it again, because the page still holds the totals from
    // before the direct update.
    premi(*w, u"Ricerca"_s);
    cerca(*w, f);
    ASSERT_DOUBLE_EQ(totale(*w, 170, "TotDocum"), 1.0);
    EXPECT_TRUE(w->AggPiede(false));
    const std::pair<int, const char *> campi[] = {{170, "TotDocum"}, {150, "TotImpon"}, {160, "TotIva"},
                                                  {140, "TotMerce"}, {130, "TotSpese"}};
    // Runs parallel to `campi`: entry i here is the figure expected in label and column i there,
    // so both lists must keep the same order.
    const Valuta attesi[] = {c->odTotFattura, c->odTotImponibile, c->odTotIva, c->odTotMerce, c->odTotSpese};
    for (size_t i = 0; i < std::size(campi); ++i)
        EXPECT_NEAR(totale(*w, campi[i].first, campi[i].second), attesi[i].aDouble(), 1e-6) << campi[i].second;
    EXPECT_DOUBLE_EQ(w->mdTotBolli, c->odTotBolli.aDouble());
    EXPECT_FALSE(w->ogComPag.CampiVariati().isEmpty());
    premi(*w, u"Salva"_s);
    EXPECT_NEAR(valore(u"SELECT TotDocum FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).toDouble(),
                c->odTotFattura.aDouble(), 1e-6);
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(PiedeP, SpegnereIBolliToglieIlBolloDaiDatiDellaFatturaElettronica)
{
    const Fattura f = conBollo();
    ASSERT_NE(f.numRif, 0);
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    w->TasPagine->setCurrentIndex(1);
    w->che(430)->click();
    // The click must reach box 430 before saving; AggPiede is called once the archive holds Bolli
    // = 'N'.
    ASSERT_EQ(w->txt(430)->text(), u"N"_s);
    premi(*w, u"Salva"_s);
    ASSERT_EQ(colonna(u"Bolli"_s, f), u"N"_s);
    w->AggPiede(false);
    EXPECT_DOUBLE_EQ(w->mdTotBolli, 0.0);
    // Read straight from the archive with no save after AggPiede: flag and amount of the stamp
    // duty must both be gone, the amount as NULL and not as 0.
    EXPECT_EQ(valore(u"SELECT COALESCE(FENumeroBollo, '') FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif})
                  .toString(),
              QString());
    EXPECT_TRUE(valore(u"SELECT FEImportoBollo FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).isNull());
    // Switched on again: the stamp duty is declared again.
    w->che(430)->click();
    premi(*w, u"Salva"_s);
    w->AggPiede(false);
    EXPECT_GT(w->mdTotBolli, 0.0);
    EXPECT_EQ(valore(u"SELECT FENumeroBollo FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).toString(),
              u"SI"_s);
    // The declared amount must agree with the stamp duty the footer has just calculated.
    EXPECT_NEAR(valore(u"SELECT FEImportoBollo FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {f.anno, f.numRif}).toDouble(),
                w->mdTotBolli, 1e-6);
}

TEST_P(PiedeP, UnaFatturaSenzaRigheHaTotaliAZeroSenzaErrori)
{
    const Fattura f = conBollo();
    ASSERT_NE(f.numRif, 0);
    // Only the rows go; the header keeps its earlier totals. That is why AggPiede has to report a
    // change below, and the zeros come from a calculation on no lines.
    for (const char *t : {"FatDett", "FatLiv", "FatSpese"})
        esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(QString::fromLatin1(t)), {f.anno, f.numRif});
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    EXPECT_TRUE(w->AggPiede(false));
    EXPECT_DOUBLE_EQ(totale(*w, 170, "TotDocum"), 0.0);
    EXPECT_DOUBLE_EQ(totale(*w, 140, "TotMerce"), 0.0);
    EXPECT_TRUE(messaggi().isEmpty());
}

struct CasoMostra {
    const char *nome;
    const char *tipo;
    int numRif;
    bool totaleInEuro;    // label 180 shown
    const char *ritenuta;  // label 278
};
// 2025/5 is in dollars at 1.085; 2025/2 bears a 4 % withholding tax on 557.
const CasoMostra kMostra[] = {
    {"in dollari", "N", 5, true, ""},
    {"con ritenuta", "N", 2, false, "22,28"},
    {"in euro senza ritenuta", "S", 1, false, ""},
};

// Checks that each optional figure appears only for the invoice it concerns. For 2025/2 the label
// must show 557 × 4 / 100 = 22.28, written "22,28"; where there is no withholding tax the label
// stays empty.
TEST_P(PiedeP, IlTotaleInEuroELaRitenutaSiMostranoSoloQuandoCiSono)
{
    for (const CasoMostra &c : kMostra) {
        SCOPED_TRACE(c.nome);
        frmFattTest *w = apri(QString::fromLatin1(c.tipo));
        ASSERT_NE(w, nullptr);
        cerca(*w, Fattura{2025, c.numRif});
        ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
        w->AggPiede(false);
        EXPECT_TRUE(messaggi().isEmpty());
        EXPECT_EQ(w->lab(180)->isVisibleTo(w), c.totaleInEuro);
        EXPECT_EQ(w->label1(180)->isVisibleTo(w), c.totaleInEuro);
        if (c.totaleInEuro) {
            // The rate is dollars for one euro, hence the division: a total of 108.50 dollars
            // would show as 100.00 euro.
            EXPECT_NEAR(Funzioni::ValDbl(w->lab(180)->text()),
                        Funzioni::Arrotonda(totale(*w, 170, "TotDocum") / 1.085, u"A"_s, 1, -2), 1e-9)
                << w->lab(180)->text().toStdString();
        }
        EXPECT_EQ(w->lab(278)->text(), QString::fromLatin1(c.ritenuta));
        w->close();
    }
}

TEST_P(PiedeP, SoloLaBaseDellaRitenutaConLAliquotaDigitataLasciaGliAltriTotali)
{
    esegui(u"UPDATE FatTest SET Stato = NULL, NumDoc = NULL, DataDoc = NULL WHERE Anno = 2025 AND NumRif = 2"_s);
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, Fattura{2025, 2});
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // A deliberately wrong total. A full recalculation would replace it, so finding it unchanged
    // after AggPiede(true) shows that this call leaves the other totals alone.
    w->lab(170)->setText(u"1,00"_s);
    w->TasPagine->setCurrentIndex(0);
    digita(*w, 275, u"10"_s);
    ASSERT_EQ(w->txt(275)->text(), u"10"_s);
    w->AggPiede(true);
    EXPECT_EQ(w->lab(170)->text(), u"1,00"_s);
    // The base is worked out again from the invoice, while the rate is the one just typed: 557 ×
    // 10 / 100 = 55.70.
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(278)->text()), 557.0);
    EXPECT_EQ(w->lab(278)->text(), u"55,70"_s);
    EXPECT_TRUE(messaggi().isEmpty());
}

// A fixture needs its own instantiation even if it derives from another. The duplication tests are
// registered for DuplicaP alone, so deriving PiedeP from it reuses the helpers without running
// those tests twice.
INSTANTIATE_TEST_SUITE_P(Motori, DuplicaP, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, PiedeP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace duplicatest
}  // namespace provatestata
