// Giving a printed number back to the VAT register on each engine: which counter, when it goes
// down and when not, numbers compared as numbers, the log lines, the give-back inside the
// caller's transaction, another user changing the counter meanwhile, and the counter held by
// another user.
#include "header/NumeroDoc.h"
#include "ProvaRigheDoc.h"

#include <QFile>
#include <QThread>
#include <thread>

namespace numerodoctest {
namespace {

using namespace NumeroDoc;

using prova::Risposte;
using prova_comune::Programma;

namespace {

// Each test runs on a fixture that seeds one register row, calls the code under test and reads
// both counters back from the table. GoogleTest builds a new fixture for each test, so the
// temporary folder, and with it the log, starts out empty.
class NumeroDocTest : public prova_righe::RigheDocProva {
protected:
    // Empties LibriIva before inserting, so the table holds exactly one row: year 2026, type V,
    // prefix A. Table-driven cases can call it again to reset the counters, and the SELECT on
    // DataUltDoc without a WHERE relies on that single row.
    void registro(int numDoc, int numDocNC)
    {
        esegui(QStringLiteral("DELETE FROM LibriIva"));
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC) "
                              "VALUES (2026, 'V', 'A', ?, '2026-03-31', ?)"),
               {numDoc, numDocNC});
    }
    int numDoc() { return valore(QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Pref = 'A'")).toInt(); }
    int numDocNC() { return valore(QStringLiteral("SELECT NumDocNC FROM LibriIva WHERE Pref = 'A'")).toInt(); }

    // The defaults match the row written by registro(): prefix A and a date in 2026. A test
    // therefore changes just the field it is about. The number stays text, as "1.234" and "15bis"
    // are inputs too.
    static DocDaRecuperare doc(const QString &numero, const QString &data = QStringLiteral("31/03/2026"))
    {
        DocDaRecuperare d;
        d.preDoc = QStringLiteral("A");
        d.numDoc = numero;
        d.dataDoc = data;
        d.tipoOpe = QStringLiteral("Cancellazione");
        d.anno = QStringLiteral("2026");
        d.numRif = QStringLiteral("40");
        return d;
    }
    LogCancNumDoc log() const
    {
        return LogCancNumDoc{true, cartella.path() + QStringLiteral("/log.txt"), QStringLiteral("ROSSI")};
    }
    // Reading consumes the log: the file is removed afterwards, so the next call sees just the
    // lines written since. The one-line-per-case check in the loop depends on this. A missing file
    // gives an empty list.
    QStringList righeLog() const
    {
        QFile f(cartella.path() + QStringLiteral("/log.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.remove();
        return r;
    }

    QTemporaryDir cartella;
};

struct CasoRecupero {
    const char *nome;
    int numDoc, numDocNC;         // the register before
    bool ncSepar;                 // "Ditta.NumNcSepar" is "S"
    const char *notaVar, *segno;  // the invoice's variation-note rule and sign
    const char *prefRegIva;
    const char *numero, *data, *pref;
    int numDocDopo, numDocNCDopo;
    const char *esito;  // the outcome text of the log line; nullptr: no line
};

// With separate numbering, a note numbered 7 lowers NumDocNC from 7 to 6 and leaves NumDoc at 15.
// Under rule "T" the sign decides: "-" counts as a note, "+" as an invoice.
// FatturaConNumerazioneSeparata sets both counters to 15, so a wrong choice of counter shows up.
// AnnoDelRegistroDallaData keeps anno at 2026 but dates the document in 2025, and the 2026 row
// must not move.
const CasoRecupero CasiRecupero[] = {
    {"UltimoNumeroRestituito", 15, 3, false, "", "+", "A", "15", "31/03/2026", "A", 14, 3, "Numeratore ripristinato"},
    {"NumeroNonUltimo", 15, 3, false, "", "+", "A", "12", "31/03/2026", "A", 15, 3, "Numeratore non modificato"},
    {"MigliaiaComeLeMostraLaCasella", 1234, 3, false, "", "+", "A", "1.234", "31/03/2026", "A", 1233, 3,
     "Numeratore ripristinato"},
    {"DaUnoAZero", 1, 3, false, "", "+", "A", "1", "31/03/2026", "A", 0, 3, "Numeratore ripristinato"},
    {"ZeroNonScendeSottoZero", 0, 3, false, "", "+", "A", "0", "31/03/2026", "A", 0, 3, "Numeratore non modificato"},
    {"NotaConNumerazioneSeparata", 15, 7, true, "S", "+", "A", "7", "31/03/2026", "A", 15, 6, "Numeratore ripristinato"},
    {"NotaPerSegnoConNumerazioneSeparata", 15, 7, true, "T", "-", "A", "7", "31/03/2026", "A", 15, 6,
     "Numeratore ripristinato"},
    {"FatturaConNumerazioneSeparata", 15, 15, true, "T", "+", "A", "15", "31/03/2026", "A", 14, 15,
     "Numeratore ripristinato"},
    {"NotaSenzaNumerazioneSeparata", 15, 7, false, "S", "+", "A", "15", "31/03/2026", "A", 14, 7, "Numeratore ripristinato"},
    {"AutofatturaNonToccaIlRegistro", 15, 3, false, "", "+", "§", "15", "31/03/2026", "A", 15, 3,
     "Autofattura cedente - numeratore non modificato"},
    {"SenzaNumeroEData", 15, 3, false, "", "+", "A", "", "", "A", 15, 3, nullptr},
    {"PrefissoSenzaRegistro", 15, 3, false, "", "+", "A", "15", "31/03/2026", "B", 15, 3, "Numeratore non modificato"},
    {"AnnoDelRegistroDallaData", 15, 3, false, "", "+", "A", "15", "31/12/2025", "A", 15, 3, "Numeratore non modificato"},
    {"NumeroCheNonENumero", 15, 3, false, "", "+", "A", "15bis", "31/03/2026", "A", 15, 3, "Numeratore non modificato"},
};

TEST_P(NumeroDocTest, IlNumeroTornaAlRegistroSoloSeNeEraLUltimo)
{
    for (const CasoRecupero &c : CasiRecupero) {
        SCOPED_TRACE(c.nome);
        registro(c.numDoc, c.numDocNC);
        // Written for each case, in both directions, because the setting would otherwise carry
        // over from the case before.
        a->menu.impostaVar(QStringLiteral("Ditta.NumNcSepar"), c.ncSepar ? QStringLiteral("S") : QStringLiteral("N"));
        DocDaRecuperare d = doc(QString::fromUtf8(c.numero), QString::fromUtf8(c.data));
        d.preDoc = QString::fromUtf8(c.pref);
        d.notaVar = QString::fromUtf8(c.notaVar);
        d.segnoDoc = QString::fromUtf8(c.segno);
        d.prefRegIva = QString::fromUtf8(c.prefRegIva);
        Risposte r;

        // True is expected even where the counter stays put: the result says the register could be
        // dealt with, not that the number went back.
        EXPECT_TRUE(RecuperaUltimo(ditta(), d, log()));

        EXPECT_EQ(numDoc(), c.numDocDopo);
        EXPECT_EQ(numDocNC(), c.numDocNCDopo);
        // Giving a number back lowers the counter alone; the date of the last document stays as it
        // was.
        EXPECT_EQ(valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva")).toDate(), QDate(2026, 3, 31));
        const QStringList righe = righeLog();
        if (!c.esito) {
            EXPECT_TRUE(righe.isEmpty());
        } else {
            // An ASSERT leaves the whole test, so the remaining cases are skipped; it guards the
            // access to righe[0] below.
            ASSERT_EQ(righe.size(), 1);
            EXPECT_TRUE(righe[0].contains(QStringLiteral("Anno: 2026")));
            EXPECT_TRUE(righe[0].contains(QStringLiteral(" Rif.:40")));
            // The first case expects "Doc.: A\15 del 31/03/2026 Cancellazione Numeratore
            // ripristinato ROSSI". The number appears as it was passed in, so "1.234" keeps its
            // separator.
            EXPECT_TRUE(righe[0].contains(QStringLiteral("Doc.: %1\\%2 del %3 Cancellazione %4 ROSSI")
                                              .arg(d.preDoc, d.numDoc, d.dataDoc, QString::fromUtf8(c.esito))))
                << righe[0].toStdString();
        }
        EXPECT_TRUE(r.mostrati.isEmpty());
    }
}

TEST_P(NumeroDocTest, ConIlLogSpentoNessunFileViene)
{
    registro(15, 3);
    LogCancNumDoc spento = log();
    spento.attivo = false;
    // Switching the log off must not affect the register: the counter still goes from 15 to 14.
    EXPECT_TRUE(RecuperaUltimo(ditta(), doc(QStringLiteral("15")), spento));
    EXPECT_EQ(numDoc(), 14);
    EXPECT_FALSE(QFile::exists(spento.file));
}

TEST_P(NumeroDocTest, IlLogDelProgrammaStaAccantoAlDatabaseDellaDitta)
{
    // A lower-case "s" must switch the log on as well.
    a->menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("LogCancNumDoc"), QStringLiteral("s"));
    a->menu.impostaVar(QStringLiteral("idazienda"), QStringLiteral("07"));
    stato().gsNomeDbAzie = cartella.path() + QStringLiteral("/ditta.db");
    const LogCancNumDoc l = LogCancNumDoc::delProgramma();
    EXPECT_TRUE(l.attivo);
    EXPECT_EQ(l.file, cartella.path() + QStringLiteral("/logCancNumDoc_07.txt"));
    EXPECT_EQ(l.utente, QStringLiteral("ROSSI"));
    a->menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("LogCancNumDoc"), QStringLiteral("N"));
    EXPECT_FALSE(LogCancNumDoc::delProgramma().attivo);
}

TEST_P(NumeroDocTest, DentroLaTransazioneDelChiamanteIlNumeroTornaSoloSeQuellaConferma)
{
    registro(15, 3);
    {
        // The block ends without conferma(), so the destructor of t undoes the update before the
        // counter is read again.
        Transazione t(a->db, a->chiave);
        EXPECT_EQ(RestituisciNumero(ditta(), doc(QStringLiteral("15"))), EsitoRecupero::Ripristinato);
        EXPECT_EQ(numDoc(), 14);
        // The save fails after the give-back: the rollback takes the number back as well.
    }
    EXPECT_EQ(numDoc(), 15);
    {
        Transazione t(a->db, a->chiave);
        EXPECT_EQ(RestituisciNumero(ditta(), doc(QStringLiteral("15"))), EsitoRecupero::Ripristinato);
        t.conferma();
    }
    EXPECT_EQ(numDoc(), 14);
}

TEST_P(NumeroDocTest, UnContatoreCambiatoNelFrattempoDaAltriNonVieneAbbassato)
{
    registro(15, 3);
    // Another user takes number 16 while this give-back of 15 waits for the row.
    Programma &b = secondo();
    // The open transaction keeps the changed row locked until ConfermaTrans, with NumDoc at 16 but
    // not yet visible to others.
    b.db.IniziaTrans(b.chiave);
    b.db.Esegui(b.chiave, QStringLiteral("UPDATE LibriIva SET NumDoc = 16"));

    const QString src = sorgente();
    std::optional<EsitoRecupero> esito;
    QString errore;
    // The give-back needs its own connection to act as a different user. Exceptions are caught
    // inside the thread, since one escaping it would end the process, and their text is kept for
    // the assertion.
    std::thread t([&] {
        GestDb db;
        const QString k = *db.ApriDb(src);
        try {
            Transazione tr(db, k);
            esito = RestituisciNumero(Comune::DbDitta{db, k, nullptr}, doc(QStringLiteral("15")));
            tr.conferma();
        } catch (const std::exception &e) {
            errore = QString::fromUtf8(e.what());
        }
        db.ChiudiDb(k);
    });
    // Gives the thread time to reach the locked row. If it starts later, it finds 16 already
    // confirmed and the expected outcome is the same.
    QThread::msleep(400);
    b.db.ConfermaTrans(b.chiave);
    // esito and errore are written by the thread without a lock, so they may be read only after
    // the join.
    t.join();

    ASSERT_TRUE(esito) << errore.toStdString();
    EXPECT_EQ(*esito, EsitoRecupero::NonModificato);
    EXPECT_EQ(numDoc(), 16);
}

// The register held by another user's open transaction, with short waits on this connection.
class NumeratoreInUsoTest : public NumeroDocTest {
protected:
    // The row must be seeded before the second user locks it, or the seeding itself would have to
    // wait. The update touches only the date, so NumDoc stays 15. Both engines then wait at most
    // 50 ms for a lock on this connection.
    void trattieni()
    {
        registro(15, 3);
        Programma &b = secondo();
        b.db.IniziaTrans(b.chiave);
        b.db.Esegui(b.chiave, QStringLiteral("UPDATE LibriIva SET DataUltDoc = '2026-04-01'"));
        esegui(motore() == Motore::SQLite ? QStringLiteral("PRAGMA busy_timeout = 50")
                                          : QStringLiteral("SET lock_timeout = '50ms'"));
    }
    // Rolls back rather than confirms, so the register returns to the state seeded by registro().
    void rilascia() { secondo().db.AnnullaTrans(secondo().chiave); }
};

TEST_P(NumeratoreInUsoTest, QuattroTentativiInSilenzioPoiLaDomandaENoLasciaIlRegistro)
{
    trattieni();
    prova_righe::RispostaConAzione chi;
    // Answers count from 1 in button order: 2 is "&No", 1 is "&Si".
    chi.risposta = 2;
    const bool fatto = RecuperaUltimo(ditta(), doc(QStringLiteral("15")), log());
    rilascia();
    EXPECT_FALSE(fatto);
    // Comparing the whole list also checks that the question comes up just once.
    EXPECT_EQ(chi.domande, QStringList{QStringLiteral("Tabella numeratore in uso: riprovo?")});
    EXPECT_EQ(chi.bottoni[0], (QStringList{QStringLiteral("&Si"), QStringLiteral("&No")}));
    EXPECT_EQ(numDoc(), 15);
    // Giving up still leaves one log line, with the error text in place of the usual outcome.
    const QStringList righe = righeLog();
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].contains(QStringLiteral("Errore nell'aggiornamento: Numeratore non modificato")));
}

TEST_P(NumeratoreInUsoTest, SiRiprovaQuandoIlRegistroSiLibera)
{
    trattieni();
    prova_righe::RispostaConAzione chi;
    chi.risposta = 1;
    // The lock has to go while the question is being answered, so that the retry after "&Si" finds
    // the row free.
    chi.azione = [this] { rilascia(); };
    EXPECT_TRUE(RecuperaUltimo(ditta(), doc(QStringLiteral("15")), log()));
    EXPECT_EQ(chi.domande.size(), 1);
    EXPECT_EQ(numDoc(), 14);
    // The failed first round must leave no line of its own; only the final outcome is logged.
    const QStringList righe = righeLog();
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].contains(QStringLiteral("Numeratore ripristinato")));
}

INSTANTIATE_TEST_SUITE_P(Motori, NumeroDocTest, prova::motori(), prova::nomeMotore);
// A derived fixture forms its own suite and needs its own instantiation to run on the engines; the
// tests of NumeroDocTest are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Motori, NumeratoreInUsoTest, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace numerodoctest
