// The header's read-only checks on each engine: a printed number within what its counter handed
// out and not carried by another invoice of the year (sales register, credit-note series,
// self-invoice counters), a warehouse change refused while the invoice has lot rows, and the
// journal entry of the invoice a variation note refers to.
#include "header/ControlliTestata.h"
#include "ProvaRigheDoc.h"
#include "suite/core/LibreriaPigra.h"

#include <QSqlDriver>
#include <sqlite3.h>
#include <tuple>

namespace controllitestatatest {
namespace {

using namespace ControlliTestata;

using prova::Risposte;
using prova_comune::Programma;

namespace {

// Shared seed for the tests below: three counters, two document kinds and five invoices, chosen so
// that a case in the tables can cross exactly one limit at a time.
class ControlliTestataTest : public prova_righe::RigheDocProva {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the inserts that follow run on the database it
        // prepares.
        RigheDocProva::SetUp();
        // One register row carries two counters: 15 of 31/03/2026 for the invoices and 4 of
        // 28/02/2026 for the credit notes. The second one counts only in the cases that set
        // ncSepar.
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC, DataUltDocNC) "
                              "VALUES (2026, 'V', 'A', 15, '2026-03-31', 4, '2026-02-28')"));
        // Prefix N has a number but no last date, so the refusal for N/11 must name "Numero: 10"
        // and leave the date line out.
        esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', 'N', 10)"));
        // A self-invoice counter belongs to an account: AFC00005 serves customer 01-02-00005,
        // while 01-02-00009 has no row and gives the "mai usato" cases.
        esegui(QStringLiteral("INSERT INTO Numeratori (Anno, Codice, Numero, Data) VALUES (2026, 'AFC00005', 5, '2026-03-01')"));
        esegui(QStringLiteral("INSERT INTO FattDocumenti (FattDocumento, Segno) VALUES ('FV', '+')"));
        esegui(QStringLiteral("INSERT INTO FattDocumenti (FattDocumento, Segno) VALUES ('NC', '-')"));
        // The year is fixed at 2026 for each invoice whatever its document date says, which is
        // what lets invoice 5 sit in 2026 with a date of 2025.
        const auto testata = [this](int num, const char *pre, int numDoc, QDate data, const char *doc, const char *conto) {
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, PreDoc, NumDoc, DataDoc, FattDocumento, ContoCli) "
                                  "VALUES (2026, ?, ?, ?, ?, ?, ?)"),
                   {num, QString::fromUtf8(pre), numDoc, data, QString::fromUtf8(doc), QString::fromUtf8(conto)});
        };
        testata(1, "A", 12, QDate(2026, 2, 10), "FV", "00001");
        testata(2, "A", 3, QDate(2026, 1, 15), "NC", "00001");
        testata(3, "", 4, QDate(2026, 2, 1), "AF", "00005");
        // A lower-case prefix on purpose: the case "A"/2 of a note that is not numbered apart must
        // still meet this invoice as its duplicate.
        testata(4, "a", 2, QDate(2026, 1, 20), "FV", "00001");
        // Same register year but a document date in 2025, so A/13 of 10/03/2026 is no duplicate:
        // the year compared is the one of the document date.
        testata(5, "A", 13, QDate(2025, 2, 10), "FV", "00001");
    }
};

// One printed number to check, with the answer given to the question and what must come out.
// Numbers and dates are texts, as the header boxes hold them.
struct CasoNumero {
    const char *nome;
    const char *preDoc, *numDoc, *dataDoc;
    // "§" in regIva sends the check to the self-invoice counter of the customer's account; the
    // rows with an empty one use the sales register.
    const char *regIva, *segno;
    bool ncSepar;
    const char *cliente;
    int numRif;            // the invoice checked (50: a new one)
    // 0 queues no answer at all, 1 stands for Conferma and 2 for Annulla, in the order of the
    // buttons expected below.
    int risposta;          // answer to the duplicate question
    bool nonVale;
    const char16_t *messaggio;  // what is shown (the first text); nullptr: nothing
};

// Both values of the counter are shown even when just one is passed: A/16 of 31/03 exceeds the
// number, A/14 of 01/04 exceeds the date, and the text is the same.
const char16_t *const Oltre15 = u"Attenzione: Dati successivi a quelli contenuti nel numeratore:\r\nNumero: 15\r\nData: 31/03/2026";
const char16_t *const Doppio = u"Attenzione: Esiste un altro documento con stesso prefisso, numero e anno documento";

// The limits are inclusive: A/15 of 31/03/2026 equals the counter and is accepted, while one more
// in number or in date is refused. Credit notes numbered apart are compared with notes only: A/2
// is free although invoice 4 has that number, A/3 collides with note 2, and A/5 passes their own
// counter of 4.
const CasoNumero CasiNumero[] = {
    {"NumeroEDataVuotiValgono", "A", "", "", "", "+", false, "01-02-00001", 50, 0, false, nullptr},
    {"UgualeAlNumeratoreVale", "A", "15", "31/03/2026", "", "+", false, "01-02-00001", 50, 0, false, nullptr},
    {"UnoOltreIlNumeratore", "A", "16", "31/03/2026", "", "+", false, "01-02-00001", 50, 0, true, Oltre15},
    {"DataOltreIlNumeratore", "A", "14", "01/04/2026", "", "+", false, "01-02-00001", 50, 0, true, Oltre15},
    {"NumeratoreSenzaDataNonLaNomina", "N", "11", "01/01/2026", "", "+", false, "01-02-00001", 50, 0, true,
     u"Attenzione: Dati successivi a quelli contenuti nel numeratore:\r\nNumero: 10"},
    {"SenzaNumeratore", "Z", "1", "01/01/2026", "", "+", false, "01-02-00001", 50, 0, true,
     u"Attenzione: Numeratore non ancora creato per questo prefisso e nell'anno di stampa richiesto"},
    {"DoppioConfermato", "A", "12", "10/02/2026", "", "+", false, "01-02-00001", 50, 1, false, Doppio},
    {"DoppioAnnullato", "A", "12", "10/02/2026", "", "+", false, "01-02-00001", 50, 2, true, Doppio},
    {"DoppioSenzaRispostaRifiuta", "a", "12", "10/02/2026", "", "+", false, "01-02-00001", 50, 0, true, Doppio},
    {"LaFatturaStessaNonEUnDoppio", "A", "12", "10/02/2026", "", "+", false, "01-02-00001", 1, 0, false, nullptr},
    {"AltroAnnoNonEUnDoppio", "A", "13", "10/03/2026", "", "+", false, "01-02-00001", 50, 0, false, nullptr},
    {"NotaSeparataNonDoppiaDiFattura", "A", "2", "10/02/2026", "", "-", true, "01-02-00001", 50, 0, false, nullptr},
    {"NotaSeparataOltreIlSuoNumeratore", "A", "5", "10/02/2026", "", "-", true, "01-02-00001", 50, 0, true,
     u"Attenzione: Dati successivi a quelli contenuti nel numeratore:\r\nNumero: 4\r\nData: 28/02/2026"},
    {"NotaSeparataDoppiaDiNota", "A", "3", "10/02/2026", "", "-", true, "01-02-00001", 50, 2, true, Doppio},
    {"NotaNonSeparataDoppiaDiFattura", "A", "2", "10/02/2026", "", "-", false, "01-02-00001", 50, 1, false, Doppio},
    {"AutofatturaMaiNumerataSoloUno", "", "1", "10/02/2026", "§", "+", false, "01-02-00009", 50, 0, false, nullptr},
    {"AutofatturaMaiNumerataRifiutaDue", "", "2", "10/02/2026", "§", "+", false, "01-02-00009", 50, 0, true,
     u"Attenzione: numeratore mai usato impossibile mettere numeri maggiori di 1"},
    {"AutofatturaOltreIlSuoNumeratore", "", "6", "01/02/2026", "§", "+", false, "01-02-00005", 50, 0, true,
     u"Attenzione: Dati successivi a quelli contenuti nel numeratore:\r\nNumero: 5\r\nData: 01/03/2026"},
    {"AutofatturaDoppiaDelloStessoConto", "", "4", "01/02/2026", "§", "+", false, "01-02-00005", 50, 2, true, Doppio},
};

TEST_P(ControlliTestataTest, IlNumeroStampatoValeEntroIlNumeratoreESenzaDoppi)
{
    // The cases share one database, which works because the check writes nothing; a case must not
    // rely on what an earlier one left.
    for (const CasoNumero &c : CasiNumero) {
        SCOPED_TRACE(c.nome);
        // Written in both directions on each round, otherwise an "S" would linger into the
        // following cases that expect notes and invoices in one series.
        a->menu.impostaVar(QStringLiteral("Ditta.NumNCSepar"), c.ncSepar ? QStringLiteral("S") : QStringLiteral("N"));
        NumeroStampato n;
        n.preDoc = QString::fromUtf8(c.preDoc);
        n.numDoc = QString::fromUtf8(c.numDoc);
        n.dataDoc = QString::fromUtf8(c.dataDoc);
        n.regIva = QString::fromUtf8(c.regIva);
        n.segnoDoc = QString::fromUtf8(c.segno);
        n.codiceCliente = QString::fromUtf8(c.cliente);
        n.anno = QStringLiteral("2026");
        n.numRif = QString::number(c.numRif);
        // Made anew for each case and before the call, so that the counts below concern this
        // case's boxes alone.
        Risposte r;
        if (c.risposta)
            r.coda = {c.risposta};

        // True means refused, the opposite sense of VerifCambioLotti further down.
        EXPECT_EQ(NonValeNumDoc(ditta(), n), c.nonVale);

        if (!c.messaggio) {
            EXPECT_TRUE(r.mostrati.isEmpty()) << r.mostrati.join(u'|').toStdString();
        } else {
            // Asserted rather than expected, since the lines below read the first element and
            // would run past an empty list.
            ASSERT_EQ(r.mostrati.size(), 1);
            EXPECT_EQ(r.mostrati[0], QString::fromUtf16(c.messaggio));
            // The duplicate is a question the clerk may override, hence Conferma and Annulla; the
            // refusals by the counter leave no choice and offer only Ok.
            const QStringList attesi = QString::fromUtf16(c.messaggio) == QString::fromUtf16(Doppio)
                                           ? QStringList{QStringLiteral("Conferma"), QStringLiteral("Annulla")}
                                           : QStringList{QStringLiteral("&Ok")};
            EXPECT_EQ(r.bottoni[0], attesi);
        }
    }
}

TEST_P(ControlliTestataTest, UnErroreNelControlloDelNumeroRifiuta)
{
    // Without this table the counter of prefix A cannot be read. The check must then refuse the
    // number and say so, not let it through because nothing was found.
    esegui(QStringLiteral("DROP TABLE LibriIva"));
    a->db.DimenticaSchema(a->chiave);
    NumeroStampato n;
    n.preDoc = QStringLiteral("A");
    n.numDoc = QStringLiteral("1");
    n.dataDoc = QStringLiteral("01/01/2026");
    Risposte r;
    EXPECT_TRUE(NonValeNumDoc(ditta(), n));
    ASSERT_EQ(r.mostrati.size(), 1);
    // Only the start of the message is compared, as the rest depends on the error each engine
    // reports.
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore("))) << r.mostrati[0].toStdString();
}

// The statements the connection runs, as SQLite traces them (the engine's own library, opened
// where the driver opened it).
struct FunzioniTraccia {
    static constexpr const char *Nome = "sqlite3";
    static constexpr const char *Versione = "0";
    // decltype takes the function's type from the header without using the function itself, so the
    // test needs no link to SQLite; the address is filled in by risolvi.
    decltype(&sqlite3_trace_v2) traccia;
    void risolvi(Risolutore &r) { r(traccia, "sqlite3_trace_v2"); }
};

// Tracing lasts as long as the object. SQLite keeps one trace callback per connection, so a second
// object on the same connection would replace the first.
class Istruzioni {
public:
    // The driver's handle is a QVariant holding a sqlite3 pointer, so data() points to that
    // pointer and is dereferenced once more. The cast is unchecked: the connection must be open
    // and be a SQLite one.
    explicit Istruzioni(const QSqlDatabase &db)
        : m_db(*static_cast<sqlite3 *const *>(db.driver()->handle().data())), m_f(*libreria<FunzioniTraccia>())
    {
        // SQLite is given this address as context and hands it back to annota, so the object must
        // stay where it is while tracing is on.
        m_f->traccia(m_db, SQLITE_TRACE_STMT, &Istruzioni::annota, this);
    }
    // A zero mask and a null callback switch tracing off. This runs before m_testi is destroyed,
    // so no statement can be noted into a dead list.
    ~Istruzioni() { m_f->traccia(m_db, 0, nullptr, nullptr); }
    // A copy would share the connection, and its destructor would stop the tracing of the
    // original.
    Istruzioni(const Istruzioni &) = delete;
    Istruzioni &operator=(const Istruzioni &) = delete;
    const QStringList &testi() const { return m_testi; }

private:
    // For a statement event the third argument is the prepared statement and the fourth its SQL
    // text, with the placeholders still unexpanded.
    static int annota(unsigned, void *io, void *, void *testo)
    {
        // The text belongs to SQLite and is copied into the list, so it can be read after the
        // statement has ended.
        static_cast<Istruzioni *>(io)->m_testi << QString::fromUtf8(static_cast<const char *>(testo));
        return 0;
    }
    // Borrowed from the Qt driver and not closed here; the connection has to outlive this object.
    sqlite3 *m_db;
    const FunzioniTraccia *m_f;
    QStringList m_testi;
};

// Statistics as a company may hold them: none (it was never analysed) or taken while it was
// young (every index claims two rows, each value nearly unique).
struct CasoStatistiche {
    const char *nome;
    bool dueRighe;
};
const CasoStatistiche CasiStatistiche[] = {{"Nessuna", false}, {"DueRighePerTabella", true}};

TEST_P(ControlliTestataTest, IlControlloDeiDoppiLeggeLeFattureDaUnIndiceQualunqueSianoLeStatistiche)
{
    if (GetParam() != Motore::SQLite)
        GTEST_SKIP() << "le statistiche lette dal pianificatore sono quelle di SQLite";
    // Run for its side effect: it creates sqlite_stat1, which the DELETE and INSERT below need.
    esegui(QStringLiteral("ANALYZE"));
    for (const CasoStatistiche &c : CasiStatistiche) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM sqlite_stat1"));
        // In a stat text the first number is the rows of the table and each following one the
        // average rows sharing the same leading columns. "2 1 1 ..." thus describes a two-row
        // table where one column already picks a single row, with room for nine columns.
        if (c.dueRighe)
            esegui(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '2 1 1 1 1 1 1 1 1 1' "
                                  "FROM sqlite_master WHERE type = 'index'"));
        // The planner works from statistics loaded in memory. This form reloads them from
        // sqlite_stat1 without measuring the tables again, so the rows just written take effect.
        esegui(QStringLiteral("ANALYZE sqlite_master"));
        QStringList controlli;
        {
            // The inner block ends the tracing before the EXPLAIN statements run; the texts wanted
            // are copied out before that.
            const Istruzioni istruzioni(a->db.Database(a->chiave));
            // A sales-register number and a self-invoice's, each free: no question.
            for (const auto &[regIva, cliente, numero] : {std::tuple{"", "01-02-00001", "14"}, std::tuple{"§", "01-02-00005", "3"}}) {
                // Both numbers lie within their counters (14 against 15, 3 against 5) and no
                // invoice carries them, so the check goes as far as reading the invoices and finds
                // none.
                NumeroStampato n;
                n.preDoc = QStringLiteral("A");
                n.numDoc = QString::fromUtf8(numero);
                n.dataDoc = QStringLiteral("01/02/2026");
                n.regIva = QString::fromUtf8(regIva);
                n.segnoDoc = QStringLiteral("+");
                n.codiceCliente = QString::fromUtf8(cliente);
                n.anno = QStringLiteral("2026");
                n.numRif = QStringLiteral("50");
                Risposte r;
                EXPECT_FALSE(NonValeNumDoc(ditta(), n));
                EXPECT_TRUE(r.mostrati.isEmpty()) << r.mostrati.join(u'|').toStdString();
            }
            for (const QString &t : istruzioni.testi())
                if (t.contains(QStringLiteral("FROM FatTest")))
                    controlli << t;
        }
        // One read of the invoices for each of the two numbers. Without this count the loop below
        // could pass by having nothing to examine.
        ASSERT_EQ(controlli.size(), 2) << controlli.join(u'\n').toStdString();
        for (QString sql : controlli) {
            // The traced text still has its placeholders, and the plan is asked for with no
            // parameters, so a literal takes their place.
            sql.replace(u'?', u'0');
            QSqlQuery piano = a->db.EseguiParametri(a->chiave, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {});
            while (piano.next()) {
                // The fourth column of EXPLAIN QUERY PLAN is the readable step. One that looks
                // rows up begins with SEARCH; SCAN means walking through the invoices.
                const QString passo = piano.value(3).toString();
                EXPECT_FALSE(passo.startsWith(QStringLiteral("SCAN FatTest"))) << passo.toStdString() << "\n" << sql.toStdString();
            }
        }
    }
}

struct CasoLotti {
    const char *nome;
    // Each "Base" value is what the invoice had before the change; the check compares it with the
    // new one beside it.
    const char *tipOpe, *causale, *causaleBase, *magazzino, *magazzinoBase;
    int numRif;  // invoice 7 has lot rows, 8 has none
    bool passa;
};

// The lots matter only when something really changed: "cau"/"m1" against "CAU"/"M1" differ by case
// alone and pass, a new warehouse or a new reason alone is refused, and an empty tipOpe passes
// even with both changed.
const CasoLotti CasiLotti[] = {
    {"CausaleSenzaLotti", "", "CAU2", "CAU", "M2", "M1", 7, true},
    {"SoloMaiuscoleDiverse", "C", "cau", "CAU", "m1", "M1", 7, true},
    {"MagazzinoCambiatoConLotti", "C", "CAU", "CAU", "M2", "M1", 7, false},
    {"CausaleCambiataConLotti", "S", "CAU2", "CAU", "M1", "M1", 7, false},
    {"MagazzinoCambiatoSenzaLotti", "C", "CAU", "CAU", "M2", "M1", 8, true},
    {"TornatoAlMagazzinoDiPrima", "I", "CAU", "CAU", "M1", "M1", 7, true},
};

TEST_P(ControlliTestataTest, IlMagazzinoNonCambiaSeLaFatturaHaLotti)
{
    fattura(2026, 7);
    for (const CasoLotti &c : CasiLotti) {
        SCOPED_TRACE(c.nome);
        // The members are filled by position and are all strings, so two values swapped here would
        // compile and silently test another case.
        CambioMagazzino m{QString::fromUtf8(c.tipOpe),    QString::fromUtf8(c.causale),
                          QString::fromUtf8(c.causaleBase), QString::fromUtf8(c.magazzino),
                          QString::fromUtf8(c.magazzinoBase), QStringLiteral("2026"),
                          QString::number(c.numRif)};
        Risposte r;
        EXPECT_EQ(VerifCambioLotti(ditta(), m), c.passa);
        // Comparing the whole list also proves that the refusal is told once.
        if (c.passa)
            EXPECT_TRUE(r.mostrati.isEmpty());
        else
            EXPECT_EQ(r.mostrati, QStringList{QStringLiteral("Impossibile cambiare magazzino o causale movimento di "
                                                             "magazzino in un ddt con registrazioni di tracciabilità")});
    }
}

TEST_P(ControlliTestataTest, UnErroreNelControlloDeiLottiRifiuta)
{
    // The warehouse differs (M2 against M1) under a reason that handles lots, so the check has to
    // read this table. When it cannot, the change is refused, as if lots existed.
    esegui(QStringLiteral("DROP TABLE FattRintraccia"));
    a->db.DimenticaSchema(a->chiave);
    Risposte r;
    EXPECT_FALSE(VerifCambioLotti(ditta(), CambioMagazzino{QStringLiteral("C"), QStringLiteral("CAU"), QStringLiteral("CAU"),
                                                           QStringLiteral("M2"), QStringLiteral("M1"), QStringLiteral("2026"),
                                                           QStringLiteral("1")}));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore(")));
}

struct CasoPartita {
    const char *nome;
    const char *preDoc, *numDoc, *dataDoc;
    // Written as group-master-account and split before the call.
    const char *conto;
    bool esiste;
};
// The journal holds A/7 of 15/01/2026 and, with no prefix, 8 of 20/01/2026, both on 01-02-00001,
// and A/9 of 25/01/2026 on a second line only.
const CasoPartita CasiPartita[] = {
    {"DocumentoSulConto", "A", "7", "15/01/2026", "01-02-00001", true},
    {"PrefissoInMinuscolo", "a", "7", "15/01/2026", "01-02-00001", true},
    {"AltroConto", "A", "7", "15/01/2026", "01-02-00002", false},
    {"AltraData", "A", "7", "16/01/2026", "01-02-00001", false},
    {"AltroNumero", "A", "17", "15/01/2026", "01-02-00001", false},
    {"PrefissoVuotoTrovaQuelloMancante", "", "8", "20/01/2026", "01-02-00001", true},
    {"SoloSuUnaRigaSuccessiva", "A", "9", "25/01/2026", "01-02-00001", false},
    {"SenzaNumero", "A", "", "15/01/2026", "01-02-00001", false},
    {"SenzaData", "A", "7", "", "01-02-00001", false},
};

TEST_P(ControlliTestataTest, LaPrimaNotaHaIlDocumentoSoloSullaPrimaRigaDelContoGiusto)
{
    // Each line goes on account 01-02-00001; only its registration, line number and document vary.
    const auto riga = [this](int numReg, int rigReg, const QVariant &pre, int numDoc, QDate data) {
        esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, ContoPartita, "
                              "PreDoc, NumDoc, DataDoc) VALUES (2026, ?, ?, '01', '02', '00001', ?, ?, ?)"),
               {numReg, rigReg, pre, numDoc, data});
    };
    riga(1, 1, QStringLiteral("A"), 7, QDate(2026, 1, 15));
    // A null string, not an empty one: the database stores NULL, and a document with an empty
    // prefix must still find it.
    riga(2, 1, QVariant(QMetaType(QMetaType::QString)), 8, QDate(2026, 1, 20));
    riga(3, 2, QStringLiteral("A"), 9, QDate(2026, 1, 25));
    for (const CasoPartita &c : CasiPartita) {
        SCOPED_TRACE(c.nome);
        // The last three members start empty and are filled by DividiConto, which splits
        // "01-02-00001" into "01", "02" and "00001".
        DocumentoPartita doc{QString::fromUtf8(c.preDoc), QString::fromUtf8(c.numDoc), QString::fromUtf8(c.dataDoc), {}, {}, {}};
        Funzioni::DividiConto(QString::fromUtf8(c.conto), doc.gruppo, doc.mastro, doc.conto);
        EXPECT_EQ(EsisteRegPartita(ditta(), doc), c.esiste);
    }
}

// Runs each test once per engine; the engine is the parameter GetParam returns, which the
// statistics test uses to skip itself.
INSTANTIATE_TEST_SUITE_P(Motori, ControlliTestataTest, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace controllitestatatest
