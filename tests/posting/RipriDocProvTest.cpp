// Deleting an invoice sets its source documents back, driven as a clerk deletes it from the
// header window ("Cancella", answers scripted) on each engine: delivery notes to be billed again,
// the billed order lines with their states and customer commitments, sources deleted meanwhile,
// sources in use by someone else, and a delete that fails after the restore leaving everything.
#include "header/ProvaTestata.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "header/api/CancellazioneTestata.h"
#include "posting/ServiziRipristino.h"
#include "suite/core/Domande.h"
#include "support/NomiCasi.h"
#include "support/OracoloGiacenze.h"

#include <QStringList>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace ripridocprovtest {
namespace {

// The tests compare whole message lists for equality, so this text has to match the window's
// character by character, the \r\n included. It is the first entry in the lists of the tests whose
// delete gets as far as the question.
const QString kConferma = u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s;
constexpr int kFattura = 1;  // the demo invoice deleted by every test

// P is either Motore alone or a tuple of Motore and a case, so one fixture serves the plain and
// the table-driven tests. A test calls provenienza() and lega() to tie the invoice to its sources,
// may add inUsoDa() or guasto(), then runs cancella() and reads the tables. The base class depends
// on P, hence the this-> in front of inherited members.
template <class P>
class Provenienza : public TestataDbCon<P> {
protected:
    void SetUp() override
    {
        TestataDbCon<P>::SetUp();
        // The common services report through the window's message box, as in the program.
        m_passi.emplace(&Ripristino::installaProvenienza);
        // State and grouping are cleared so that each test starts from the same header, whatever
        // the demo data holds. A test that needs a grouped invoice sets RagDDT again through
        // provenienza().
        this->esegui(u"UPDATE FatTest SET Stato = NULL, RagDDT = NULL WHERE Anno = ? AND NumRif = ?"_s,
                     {anno(), kFattura});
        // No line is drawn from anything until a test says so.
        this->esegui(u"UPDATE FatDett SET TipoProv = NULL, AnnoRifProv = 0, NumRifProv = 0, RigaRifProv = 0, "
                     "QtaProv = 0 WHERE Anno = ? AND NumRif = ?"_s,
                     {anno(), kFattura});
        // Level rows would carry quantities of their own, so they go here. OrdiniConTaglie inserts
        // the ones it needs.
        this->esegui(u"DELETE FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {anno(), kFattura});
        // The RigLiv values are read rather than assumed to be 1, 2 and so on. The ORDER BY makes
        // index 0 the lowest line, which is what lega() relies on.
        for (const QVariant &r : colonna(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? ORDER BY RigLiv"_s,
                                         {anno(), kFattura}))
            m_righe << r.toInt();
        giacenze.inizio(this->db, this->chiave);
    }
    void TearDown() override
    {
        // The steps undo SetUp in reverse: the stock check ends and the installed steps go before
        // the base fixture is torn down.
        giacenze.fine();
        m_passi.reset();
        TestataDbCon<P>::TearDown();
    }

    // The year follows the program's own date, and so do the rows the tests write. The messages in
    // kInUso spell out 2025, so those cases need this to return 2025.
    static int anno() { return TestataCore::oggi().year(); }

    // Returns the first column of each row in the order the query gives. Callers that compare a
    // list from before with one from after must give an ORDER BY, or equal data could compare as
    // different.
    QVariantList colonna(const QString &sql, const QVariantList &par = {})
    {
        QVariantList out;
        QSqlQuery q = this->db.EseguiParametri(this->chiave, sql, par);
        while (q.next())
            out << q.value(0);
        return out;
    }
    void provenienza(const QString &tipo, const QString &ragDdt = QString())
    {
        this->esegui(u"UPDATE FatTest SET Provenienza = ?, RagDDT = ? WHERE Anno = ? AND NumRif = ?"_s,
                     {tipo, ragDdt, anno(), kFattura});
    }
    // Line `indice` of the invoice drawn from line `riga` of source document `num`.
    void lega(int indice, const QString &tipo, int num, int riga, double qtaProv = 0)
    {
        // AnnoRifProv is the current year in each link, so a source from another year can't be set
        // up through this helper. m_righe.at() needs a valid index, which is why the tests assert
        // the size of m_righe before calling.
        this->esegui(u"UPDATE FatDett SET TipoProv = ?, AnnoRifProv = ?, NumRifProv = ?, RigaRifProv = ?, QtaProv = ? "
                     "WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                     {tipo, anno(), num, riga, qtaProv, anno(), kFattura, m_righe.at(indice)});
    }
    // The invoice shown in a new window and deleted with "Cancella"; the messages shown.
    QStringList cancella()
    {
        frmFattTest *w = this->apri(u"S"_s);
        // A failure to open comes back as a one-entry list. It can't equal an expected list, so
        // the caller's comparison fails and prints the reason.
        if (!w)
            return {u"finestra non aperta"_s};
        this->digita(*w, 20, QString::number(anno()));
        this->digita(*w, 10, QString::number(kFattura));
        this->premi(*w, u"Ricerca"_s);
        // The search must have brought the invoice up before "Cancella" is pressed. Otherwise the
        // test would fail later, on the tables, without saying why.
        if (w->ogComPag.StatoPagina() != 1)
            return {u"fattura non mostrata"_s};
        // What opening and searching may have shown is read and dropped here, so that the list
        // returned below holds the delete's own messages.
        this->messaggi();
        // The starting point of the stock check is taken again because tests edit ArticoliProg by
        // hand after SetUp. Without this, those edits would be put down to the delete.
        giacenze.inizio(this->db, this->chiave);
        this->premi(*w, u"Cancella"_s);
        return this->messaggi();
    }
    bool fatturaEsiste()
    {
        return this->valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), kFattura}).toInt() == 1;
    }
    // A NULL state reads as an empty string, so a comparison never has to deal with NULL.
    QString statoDdt(int num)
    {
        return this->valore(u"SELECT COALESCE(Stato, '') FROM DdtTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), num})
            .toString();
    }
    // Counts the lock rows of any user, so 0 means that neither the delete nor anyone else holds a
    // document. OriginiInUso counts by user instead, because there one row must stay.
    int blocchi() { return this->valore(u"SELECT COUNT(*) FROM LockGest"_s).toInt(); }
    // The demo's two delivery notes, both billed.
    void ddtFatturati() { this->esegui(u"UPDATE DdtTest SET Stato = 'F' WHERE Anno = ?"_s, {anno()}); }
    // Writes the lock row as another user's program would leave it. The kind goes into Gestione as
    // well as Tipo, and the year is the current one.
    void inUsoDa(const QString &tipo, int num)
    {
        this->esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES (?, ?, ?, 'BIANCHI', '0', ?)"_s,
                     {tipo, anno(), num, tipo});
    }
    // Every `operazione` on `tabella` fails from now on.
    void guasto(const QString &tabella, const QString &operazione)
    {
        // The two engines need different triggers. SQLite can raise the error in the trigger's
        // body, while PostgreSQL needs a function that the trigger calls.
        if (this->motore() == Motore::SQLite) {
            // The table name is used twice, in the trigger's name and as its target, and arg()
            // fills both places. RAISE(ABORT) undoes the failing statement but leaves the
            // transaction open, so undoing the earlier steps is left to the program.
            this->esegui(u"CREATE TRIGGER rotto_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'rotto'); END"_s.arg(tabella, operazione));
        } else {
            // OR REPLACE lets more than one trigger in a test share the function. The exception
            // makes PostgreSQL refuse further work in the transaction until it is rolled back.
            this->esegui(u"CREATE OR REPLACE FUNCTION rotto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rotto'; END $$ "
                         "LANGUAGE plpgsql"_s);
            // FOR EACH ROW makes the trigger fire when a row is really hit. A statement that finds
            // no row goes through without the error.
            this->esegui(u"CREATE TRIGGER rotto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION rotto_f()"_s.arg(tabella, operazione));
        }
        this->db.DimenticaSchema(this->chiave);
    }

    // RigLiv of the invoice's lines in ascending order. lega() takes an index into this list, not
    // a RigLiv.
    QList<int> m_righe;
    prova::ControlloGiacenze giacenze;  // setting the sources back keeps the stock totals equal to the posted lines

private:
    // Held in an optional so that it is built after the base SetUp and destroyed before the base
    // TearDown, instead of living as long as the fixture object.
    std::optional<provatestata::SoloPassiCancellazione> m_passi;
};

// ---- delivery notes ----

struct CasoDdt {
    // Both delivery notes start at "F". stato1 and stato2 are the states expected after the
    // delete, so "F" there means the note was left alone.
    const char *nome;
    const char *provenienza;  // of the invoice's header
    const char *ragDdt;
    // When true the lines carry source number 0, which leaves the FatAccum rows as the one way
    // from a line to its note.
    bool raggruppata;    // the lines reach their delivery notes through FatAccum
    int numDocSecondo;   // printed number of the second delivery note (0: none)
    const char *stato1, *stato2;
};
// The third case links a line to note 2, but with printed number 0 that note stays "F" while note
// 1 goes to "S". In the last case the lines are linked with type "D" and the header's provenance
// is empty, so neither note changes: the header decides.
const CasoDdt kDdt[] = {
    {"DueDdtTornanoDaFatturare", "D", "", false, 13, "S", "S"},
    {"UnaProvenienzaInMinuscoloValeLaStessa", "d", "", false, 13, "S", "S"},
    {"UnDdtSenzaNumeroNonSiTocca", "D", "", false, 0, "S", "F"},
    {"LaFatturaRaggruppataTrovaIDdtDaiCollegamenti", "D", "E", true, 13, "S", "S"},
    {"UnaFatturaDirettaNonToccaNulla", "", "", false, 13, "F", "F"},
};

using DdtRipristinati = Provenienza<std::tuple<Motore, CasoDdt>>;

TEST_P(DdtRipristinati, CancellandoLaFatturaIDdtTornanoDaFatturare)
{
    const CasoDdt &c = std::get<1>(GetParam());
    ASSERT_GE(m_righe.size(), 2);
    ddtFatturati();
    // Only note 2 gets its printed number from the case. Note 1 keeps the demo's, so it acts as
    // the control that is set back in each case with a provenance.
    esegui(u"UPDATE DdtTest SET NumDoc = ? WHERE Anno = ? AND NumRif = 2"_s, {c.numDocSecondo, anno()});
    provenienza(QString::fromLatin1(c.provenienza), QString::fromLatin1(c.ragDdt));
    for (int i = 0; i < 2; ++i) {
        // In the grouped case NumRifProv is 0, as no note has been named on the line. In the
        // others line i points to note i + 1, so index 0 goes to note 1.
        lega(i, u"D"_s, c.raggruppata ? 0 : i + 1, 1);
        if (c.raggruppata)
            esegui(u"INSERT INTO FatAccum (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet) "
                   "VALUES (?, ?, ?, ?, ?, 1)"_s,
                   {anno(), kFattura, m_righe.at(i), anno(), i + 1});
    }
    // Comparing the whole list also proves that no second question came up after the confirmation.
    EXPECT_EQ(cancella(), QStringList{kConferma});
    EXPECT_FALSE(fatturaEsiste());
    EXPECT_EQ(statoDdt(1), QString::fromLatin1(c.stato1));
    EXPECT_EQ(statoDdt(2), QString::fromLatin1(c.stato2));
    EXPECT_EQ(blocchi(), 0) << "the invoice's and the delivery notes' locks are gone";
}

// The suite runs each case on each engine that prova::motori() gives. The last argument builds the
// test names, and googletest takes only letters, digits and underscores there, so a new case needs
// a nome of that kind that no other case has.
INSTANTIATE_TEST_SUITE_P(Casi, DdtRipristinati, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDdt)),
                         prova::nomeMotoreCaso);

// ---- sources deleted meanwhile ----

struct CasoMancanti {
    // avviso is the first line of the question only. The test adds the "Continuo con la
    // cancellazione?" part, which is the same for each case.
    const char *nome;
    bool nessunaRigaDelTipo;  // the lines say "O" while the header says "D"
    int risposta;             // 1 "SI", 2 "NO"
    const char *avviso;
};
// The first two cases differ in the answer alone, so they show that "NO" keeps the invoice and
// "SI" deletes it. In the third, both notes still exist and only the type on the lines is wrong,
// yet the text says that all sources are gone.
const CasoMancanti kMancanti[] = {
    {"UnDdtCancellatoSiProsegueSenzaRipristinare", false, 1,
     "Attenzione, alcuni documenti di provenienza sono stati cancellati"},
    {"UnDdtCancellatoSiRinuncia", false, 2, "Attenzione, alcuni documenti di provenienza sono stati cancellati"},
    {"NessunaRigaDelTipoSiProsegue", true, 1, "Attenzione tutti i documenti di provenienza sono stati cancellati"},
};

using OriginiMancanti = Provenienza<std::tuple<Motore, CasoMancanti>>;

TEST_P(OriginiMancanti, AvvisaEChiedeSeProseguireSenzaToccareNulla)
{
    const CasoMancanti &c = std::get<1>(GetParam());
    ASSERT_GE(m_righe.size(), 2);
    ddtFatturati();
    provenienza(u"D"_s);
    // With type "O" under a header that says "D", no line matches the header's type. Note numbers
    // 1 and 2 stay as they are, so the type is the only difference.
    lega(0, c.nessunaRigaDelTipo ? u"O"_s : u"D"_s, 1, 1);
    lega(1, c.nessunaRigaDelTipo ? u"O"_s : u"D"_s, 2, 1);
    if (!c.nessunaRigaDelTipo)
        esegui(u"DELETE FROM DdtTest WHERE Anno = ? AND NumRif = 2"_s, {anno()});
    // The first answer is for the confirmation, the second for the warning. The numbers count the
    // buttons from 1, so 1 is "SI" and 2 is "NO".
    risposte = {1, c.risposta};
    EXPECT_EQ(cancella(), (QStringList{kConferma, QString::fromUtf8(c.avviso) + u"\r\nContinuo con la cancellazione?"_s}));
    EXPECT_EQ(Messaggi::mostrati().constLast().pulsanti, (QStringList{u"SI"_s, u"NO"_s}));
    EXPECT_EQ(Messaggi::mostrati().constLast().titolo, u"Attenzione!"_s);
    // Only "NO" keeps the invoice.
    EXPECT_EQ(fatturaEsiste(), c.risposta == 2);
    // This holds for "SI" as well: going on deletes the invoice but sets nothing back, not even
    // note 1, which is still there. One missing source switches the restore off for the others.
    EXPECT_EQ(statoDdt(1), u"F"_s) << "the surviving delivery note keeps its state";
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, OriginiMancanti, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kMancanti)),
                         prova::nomeMotoreCaso);

// ---- quotes ----

struct CasoPreventivo {
    // When esiste is false the quote's row is never written, so the invoice line points to a
    // number with nothing behind it.
    const char *nome;
    bool esiste;
    const char *avviso;  // the question after the confirmation (empty: none)
};
const CasoPreventivo kPreventivi[] = {
    {"UnPreventivoResta", true, ""},
    {"UnPreventivoCancellatoLoDice", false, "Attenzione, alcuni documenti di provenienza sono stati cancellati"},
};

using Preventivi = Provenienza<std::tuple<Motore, CasoPreventivo>>;

// A quote has no state to set back, so the test looks for the same row afterwards. It scripts no
// answers and still expects the delete to go through, so in the second case it relies on the
// harness answering the warning with its first button.
TEST_P(Preventivi, LaFatturaSiCancellaEIlPreventivoNonCambia)
{
    const CasoPreventivo &c = std::get<1>(GetParam());
    ASSERT_GE(m_righe.size(), 1);
    if (c.esiste)
        esegui(u"INSERT INTO PrevTest (Anno, NumRif, PreDoc, NumDoc) VALUES (?, 7, 'P', 3)"_s, {anno()});
    provenienza(u"P"_s);
    // The link names quote 7, the number used by the insert above. Only a header row is written,
    // so its presence alone decides whether the source counts as deleted.
    lega(0, u"P"_s, 7, 1);
    QStringList attesi{kConferma};
    if (*c.avviso)
        attesi << QString::fromUtf8(c.avviso) + u"\r\nContinuo con la cancellazione?"_s;
    EXPECT_EQ(cancella(), attesi);
    EXPECT_FALSE(fatturaEsiste());
    // NumDoc = 3 is part of the condition, so a quote that had been renumbered would count as
    // missing here.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM PrevTest WHERE Anno = ? AND NumRif = 7 AND NumDoc = 3"_s, {anno()}).toInt(),
              c.esiste ? 1 : 0);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, Preventivi, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kPreventivi)),
                         prova::nomeMotoreCaso);

// ---- order lines ----

struct CasoOrdine {
    const char *nome;
    // Delivered before the delete, out of 10 ordered. The quantity afterwards is this minus
    // qtaProv: 10 - 4 = 6 in the second case, and 3 - 5 = -2 in the last, which is kept as a
    // negative number and not cut to 0.
    double qtaEvasa;
    const char *stato;
    double qtaProv;
    double qtaEvasaDopo;
    // The state is empty when the delivered quantity gets back to 0 and "P" otherwise, the
    // negative case included. The header follows its single delivered line.
    const char *statoDopo, *testataDopo;
    double impegno;  // committed again, in each year from the order's on
};
// An order line of 10 units worth 100.
const CasoOrdine kOrdini[] = {
    {"EvasaPerInteroTornaAperta", 10, "E", 10, 0, "", "", 10},
    {"EvasaInParteRestaParzialeEImpegnaIlResiduo", 10, "E", 4, 6, "P", "P", 4},
    {"ParzialeImpegnaIlFatturato", 6, "P", 4, 2, "P", "P", 4},
    {"FatturatoOltreLEvasoRestaParziale", 3, "P", 5, -2, "P", "P", 5},
};

using OrdiniRipristinati = Provenienza<std::tuple<Motore, CasoOrdine>>;

// Puts one order line in a known state, ties the invoice line to it, deletes the invoice, then
// checks the line, the order's header and the commitment in two years.
TEST_P(OrdiniRipristinati, LaRigaTornaAlSuoEvasoEImpegnaDiNuovo)
{
    const CasoOrdine &c = std::get<1>(GetParam());
    ASSERT_GE(m_righe.size(), 1);
    // The line is found by article, so the test doesn't depend on its position in the demo order.
    const int riga = valore(u"SELECT RigLiv FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND Articolo = 'LUB-SPR'"_s,
                            {anno()}).toInt();
    // The order's other lines are cleared first. The header's state comes from its lines, so a
    // leftover "E" elsewhere would keep the header from ending empty in the first case.
    esegui(u"UPDATE OrdVenDett SET StatoRiga = NULL, QtaEvasa = 0 WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    esegui(u"UPDATE OrdVenLiv SET StatoRiga = NULL, QtaEvasa = 0 WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    // 10 units worth 100 make 10 each, which is the factor used for the committed value further
    // down.
    esegui(u"UPDATE OrdVenDett SET Qta = 10, ValEuro = 100, ValLire = 193627, QtaEvasa = ?, StatoRiga = ?, TipoRiga = 'A' "
           "WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
           {c.qtaEvasa, QString::fromLatin1(c.stato), anno(), riga});
    // The header starts at "E", a state that no case expects afterwards, so the value read later
    // must have been written by the restore.
    esegui(u"UPDATE OrdVenTest SET Stato = 'E', OrdAperto = 'N', PrezziIvati = 'N' WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    // There is no year in the condition, so the article's totals start from zero in each year and
    // the checks can compare plain amounts.
    esegui(u"UPDATE ArticoliProg SET QtaImpCli = 0, ValImpCli = 0, ValImpCliLire = 0 WHERE Articolo = 'LUB-SPR'"_s);
    // Next year's rows are copied from this year's with zero totals. Without them the loop at the
    // end would have nothing to read for anno() + 1, and a commitment carried forward couldn't be
    // seen.
    esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaImpCli, ValImpCli, ValImpCliLire) "
           "SELECT Anno + 1, Magazzino, Articolo, Livello1, Livello2, 0, 0, 0 FROM ArticoliProg "
           "WHERE Anno = ? AND Articolo = 'LUB-SPR'"_s,
           {anno()});
    provenienza(u"O"_s);
    lega(0, u"O"_s, 1, riga, c.qtaProv);

    EXPECT_EQ(cancella(), QStringList{kConferma});
    EXPECT_FALSE(fatturaEsiste());
    // For the second case this reads 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaEvasa FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
                            {anno(), riga}).toDouble(), c.qtaEvasaDopo);
    EXPECT_EQ(valore(u"SELECT COALESCE(StatoRiga, '') FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
                     {anno(), riga}).toString(), QString::fromLatin1(c.statoDopo));
    EXPECT_EQ(valore(u"SELECT COALESCE(Stato, '') FROM OrdVenTest WHERE Anno = ? AND NumRif = 1"_s, {anno()}).toString(),
              QString::fromLatin1(c.testataDopo));
    // The order's year and the one after must both receive the commitment. The trace names the
    // year when a check fails.
    for (int a : {anno(), anno() + 1}) {
        SCOPED_TRACE(a);
        EXPECT_DOUBLE_EQ(valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'LUB-SPR'"_s, {a}).toDouble(),
                         c.impegno);
        // The value goes with the quantity at 10 a unit: 4 units committed again are worth 40.
        EXPECT_DOUBLE_EQ(valore(u"SELECT ValImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'LUB-SPR'"_s, {a}).toDouble(),
                         c.impegno * 10);
    }
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, OrdiniRipristinati, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kOrdini)),
                         prova::nomeMotoreCaso);

using OrdiniConTaglie = Provenienza<Motore>;

// The order line has two sizes of 300, both delivered. The invoice took 300 of size 50 and 100 of
// size 56, so the sizes come back by different amounts and the line must end at their sum.
TEST_P(OrdiniConTaglie, LeRigheDeiLivelliTornanoIndietroELaRigaLeSegue)
{
    ASSERT_GE(m_righe.size(), 1);
    const int riga = valore(u"SELECT RigLiv FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND Articolo = 'PAN-LAV'"_s,
                            {anno()}).toInt();
    esegui(u"UPDATE OrdVenDett SET StatoRiga = NULL, QtaEvasa = 0 WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    esegui(u"UPDATE OrdVenDett SET QtaEvasa = 600, StatoRiga = 'E', TipoRiga = 'A' WHERE Anno = ? AND NumRif = 1 "
           "AND RigLiv = ?"_s,
           {anno(), riga});
    // The condition names no size, so both level rows get 300 ordered and 300 delivered, which
    // adds up to the 600 set on the line.
    esegui(u"UPDATE OrdVenLiv SET Qta = 300, QtaEvasa = 300, StatoRiga = 'E' WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
           {anno(), riga});
    esegui(u"UPDATE ArticoliProg SET QtaImpCli = 0, ValImpCli = 0, ValImpCliLire = 0 WHERE Articolo = 'PAN-LAV'"_s);
    provenienza(u"O"_s);
    // 400 is the sum of the two level quantities written below, 300 + 100. The line and its levels
    // have to agree, or the final totals wouldn't match.
    lega(0, u"O"_s, 1, riga, 400);
    // The invoice line took all of size 50 and 100 of size 56.
    esegui(u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, QtaProv) "
           "SELECT ?, ?, ?, Livello1, Livello2, CASE WHEN Livello1 = '50' THEN 300 ELSE 100 END FROM OrdVenLiv "
           "WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
           {anno(), kFattura, m_righe.at(0), anno(), riga});

    EXPECT_EQ(cancella(), QStringList{kConferma});
    // The column name goes into the SQL text because a bound parameter can't stand for a column.
    // The parameter named colonna hides the fixture's method of that name inside the lambda.
    const auto livello = [&](const char *colonna, const char *taglia) {
        return valore(u"SELECT %1 FROM OrdVenLiv WHERE Anno = ? AND NumRif = 1 AND RigLiv = ? AND Livello1 = ?"_s.arg(
                          QString::fromLatin1(colonna)),
                      {anno(), riga, QString::fromLatin1(taglia)});
    };
    // Size 50 goes from 300 to 0 and loses its state. Size 56 goes from 300 to 200 and becomes
    // "P".
    EXPECT_DOUBLE_EQ(livello("QtaEvasa", "50").toDouble(), 0);
    EXPECT_EQ(livello("COALESCE(StatoRiga, '')", "50").toString(), u""_s);
    EXPECT_DOUBLE_EQ(livello("QtaEvasa", "56").toDouble(), 200);
    EXPECT_EQ(livello("StatoRiga", "56").toString(), u"P"_s);
    // 600 - 400 = 200, the same as the levels' 0 + 200.
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaEvasa FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
                            {anno(), riga}).toDouble(), 200);
    EXPECT_EQ(valore(u"SELECT StatoRiga FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s, {anno(), riga})
                  .toString(), u"P"_s);
    // Both sizes were fulfilled: what is left of each is committed again.
    const auto impegno = [&](const char *taglia) {
        return valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'PAN-LAV' AND Livello1 = ?"_s,
                      {anno(), QString::fromLatin1(taglia)}).toDouble();
    };
    // Each size gets back what the invoice had taken from it, 300 and 100, not a share of the
    // line's 400.
    EXPECT_DOUBLE_EQ(impegno("50"), 300);
    EXPECT_DOUBLE_EQ(impegno("56"), 100);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, OrdiniConTaglie, prova::motori(), prova::nomeMotore);

// ---- kits: the components' commitments ----

struct CasoKit {
    const char *nome;
    // COMP-A has stock unit PZ, sale unit CF with factor 12 and purchase factor 100. A link in PZ
    // needs no conversion and gives 8, one in CF gives 8 × 12 = 96, and KG, which is neither unit,
    // gives 8 × 100 = 800.
    const char *umLegame;  // the unit of the kit's link to its component
    // The eight COMP-A then need 8 × 3 = 24 COMP-B, and the commitment goes to COMP-B alone.
    bool annidato;         // the component is a kit itself, of 3 COMP-B each
    const char *componente;
    double impegno;        // committed again on the component
};
// Four kits of the line are left to deliver, two components each: 8 in the component's unit.
const CasoKit kKit[] = {
    {"NellUnitaDiMagazzino", "PZ", false, "COMP-A", 8},
    {"NellUnitaDiVenditaConvertita", "CF", false, "COMP-A", 96},
    {"InAltraUnitaColFattoreDAcquisto", "KG", false, "COMP-A", 800},
    {"AttraversoUnKitAnnidato", "PZ", true, "COMP-B", 24},
};

// Adds to Provenienza the settings for kits, shared by the table-driven tests and by the one that
// runs per engine only.
template <class P>
class KitCon : public Provenienza<P> {
protected:
    // Bills of materials on, the sale causal discharging components: the kit line LUB-SPR of order
    // 1 wholly fulfilled (10 of 10); its RigLiv.
    int rigaKitEvasa()
    {
        this->menu.impostaVar(u"Ditta.InstDiBa"_s, u"S"_s);
        // The causal names itself as the one for the components, so no second causal has to be set
        // up.
        this->esegui(u"UPDATE MagCausali SET CarScar = 'S', MagCausaleDiBa = 'VEN', MagScaricoComp = NULL "
                     "WHERE MagCausale = 'VEN'"_s);
        const int riga = this->valore(u"SELECT RigLiv FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND "
                                      "Articolo = 'LUB-SPR'"_s,
                                      {this->anno()})
                             .toInt();
        // The line is wholly delivered, so the 4 units the invoice gives back are exactly what is
        // left to deliver.
        this->esegui(u"UPDATE OrdVenDett SET Qta = 10, QtaEvasa = 10, StatoRiga = 'E' WHERE Anno = ? AND NumRif = 1 "
                     "AND RigLiv = ?"_s,
                     {this->anno(), riga});
        return riga;
    }
};

using KitRipristinati = KitCon<std::tuple<Motore, CasoKit>>;

TEST_P(KitRipristinati, IComponentiTornanoImpegnatiPerIlResiduoDelKit)
{
    const CasoKit &c = std::get<1>(GetParam());
    ASSERT_GE(m_righe.size(), 1);
    const int riga = rigaKitEvasa();
    // Both components are created in each case. Only the links in ArtLegami decide which of them
    // the kit reaches.
    for (const char *comp : {"COMP-A", "COMP-B"}) {
        // The QByteArray makes this a comparison of text. Two const char pointers would be
        // compared by address.
        const bool kit = c.annidato && QByteArray(comp) == "COMP-A";
        esegui(u"INSERT INTO Articoli (Articolo, ArtUM, ArtUMVen, FatConVen, FatConAcq, DistBase, ArtMag) "
               "VALUES (?, 'PZ', 'CF', 12, 100, ?, 'S')"_s,
               {QString::fromLatin1(comp), kit ? 1 : 0});
        // '~ç~' in both level columns marks the row without levels. The commitment starts from 0,
        // so the final quantity is the restore's own.
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaImpCli) "
               "VALUES (?, '01', ?, '~ç~', '~ç~', 0)"_s,
               {anno(), QString::fromLatin1(comp)});
    }
    esegui(u"INSERT INTO ArtLegami (ArticoloPadre, ArticoloFiglio, UM, Qta) VALUES ('LUB-SPR', 'COMP-A', ?, 2)"_s,
           {QString::fromLatin1(c.umLegame)});
    if (c.annidato)
        esegui(u"INSERT INTO ArtLegami (ArticoloPadre, ArticoloFiglio, UM, Qta) VALUES ('COMP-A', 'COMP-B', 'PZ', 3)"_s);
    provenienza(u"O"_s);
    // 4 of the 10 kits are given back, and at two components a kit that makes the 8 from which the
    // case amounts are worked out.
    lega(0, u"O"_s, 1, riga, 4);

    EXPECT_EQ(cancella(), QStringList{kConferma});
    EXPECT_FALSE(fatturaEsiste());
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = ?"_s,
                            {anno(), QString::fromLatin1(c.componente)}).toDouble(),
                     c.impegno);
    if (c.annidato) {
        EXPECT_DOUBLE_EQ(valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'COMP-A'"_s, {anno()})
                             .toDouble(),
                         0)
            << "a kit inside a kit passes its share on";
    }
}

INSTANTIATE_TEST_SUITE_P(Casi, KitRipristinati, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kKit)),
                         prova::nomeMotoreCaso);

using KitConLivelli = KitCon<Motore>;

// With several rows for the same component, joining on the article alone would commit the 8 on
// each of the three. The total would then be 15 + 24 = 39 instead of 23.
TEST_P(KitConLivelli, UnComponenteConPiuLivelliVieneImpegnatoUnaSolaVolta)
{
    ASSERT_GE(m_righe.size(), 1);
    const int riga = rigaKitEvasa();
    // No conversion factors are given. The link is in PZ, the component's own unit, so none is
    // needed.
    esegui(u"INSERT INTO Articoli (Articolo, ArtUM, DistBase, ArtMag) VALUES ('COMP-A', 'PZ', 0, 'S')"_s);
    // The component's row without levels and two level rows, each already committed by 5.
    for (const auto &[l1, l2] : {std::pair{u"~ç~"_s, u"~ç~"_s}, {u"ROSSO"_s, u"~ç~"_s}, {u"BLU"_s, u"XL"_s}})
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaImpCli) "
               "VALUES (?, '01', 'COMP-A', ?, ?, 5)"_s,
               {anno(), l1, l2});
    esegui(u"INSERT INTO ArtLegami (ArticoloPadre, ArticoloFiglio, UM, Qta) VALUES ('LUB-SPR', 'COMP-A', 'PZ', 2)"_s);
    provenienza(u"O"_s);
    lega(0, u"O"_s, 1, riga, 4);

    EXPECT_EQ(cancella(), QStringList{kConferma});
    // Four kits of two components left to deliver: 8 more, once, on the row without levels.
    EXPECT_DOUBLE_EQ(valore(u"SELECT SUM(QtaImpCli) FROM ArticoliProg WHERE Anno = ? AND Articolo = 'COMP-A'"_s,
                            {anno()}).toDouble(),
                     15 + 8);
    // The sum above catches a double commitment, and this one catches a single commitment on the
    // wrong row. Just one of the three rows has '~ç~' as its first level.
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'COMP-A' "
                            "AND Livello1 = '~ç~'"_s,
                            {anno()}).toDouble(),
                     5 + 8);
}

INSTANTIATE_TEST_SUITE_P(Motori, KitConLivelli, prova::motori(), prova::nomeMotore);

using KitCiclico = Provenienza<Motore>;

// Following the links of a kit that contains itself would never end. The delete must notice that,
// name the article and leave the order, the commitments and the locks as they were.
TEST_P(KitCiclico, UnaDistintaCheContieneSeStessaFermaLaCancellazioneSenzaToccareNulla)
{
    ASSERT_GE(m_righe.size(), 1);
    menu.impostaVar(u"Ditta.InstDiBa"_s, u"S"_s);
    esegui(u"UPDATE MagCausali SET CarScar = 'S', MagCausaleDiBa = 'VEN' WHERE MagCausale = 'VEN'"_s);
    // The article must count as a kit, or its link to itself wouldn't be followed.
    esegui(u"UPDATE Articoli SET DistBase = 1 WHERE Articolo = 'LUB-SPR'"_s);
    const int riga = valore(u"SELECT RigLiv FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND Articolo = 'LUB-SPR'"_s,
                            {anno()}).toInt();
    esegui(u"UPDATE OrdVenDett SET Qta = 10, QtaEvasa = 10, StatoRiga = 'E' WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
           {anno(), riga});
    esegui(u"INSERT INTO ArtLegami (ArticoloPadre, ArticoloFiglio, UM, Qta) VALUES ('LUB-SPR', 'LUB-SPR', 'PZ', 1)"_s);
    // Kept as a QVariant and compared as one, so whatever the column held before, NULL included,
    // is what it must hold afterwards.
    const QVariant impegnoPrima =
        valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'LUB-SPR'"_s, {anno()});
    provenienza(u"O"_s);
    lega(0, u"O"_s, 1, riga, 4);

    const QStringList mostrati = cancella();
    // An assertion and not an expectation, because the next line reads the second entry and would
    // go past the end of a shorter list.
    ASSERT_EQ(mostrati.size(), 2) << mostrati.join(u" / "_s).toStdString();
    EXPECT_TRUE(mostrati.at(1).contains(u"LUB-SPR"_s)) << mostrati.at(1).toStdString();
    EXPECT_TRUE(fatturaEsiste());
    // The order line is still at 10, so the quantity wasn't taken back before the cycle was found,
    // or was rolled back.
    EXPECT_DOUBLE_EQ(valore(u"SELECT QtaEvasa FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 AND RigLiv = ?"_s,
                            {anno(), riga}).toDouble(), 10);
    EXPECT_EQ(valore(u"SELECT QtaImpCli FROM ArticoliProg WHERE Anno = ? AND Articolo = 'LUB-SPR'"_s, {anno()}),
              impegnoPrima);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, KitCiclico, prova::motori(), prova::nomeMotore);

// ---- sources in use ----

struct CasoInUso {
    // avviso and pulsanti describe the last message, because the cases don't show the same number
    // of messages.
    const char *nome;
    const char *provenienza;
    const char *tipoBlocco;  // the kind of the lock row another user holds
    const char *avviso;      // the last message shown
    const char *pulsanti;    // its buttons, '|' between them
};
// The texts are compared exactly, spacing included: the order's message has no space before "in
// uso", the delivery note's has one.
const CasoInUso kInUso[] = {
    {"OrdineInUso", "O", "O", "Ordine N.2025 1in uso da BIANCHI", "Riprova|Esci"},
    {"DdtInUso", "D", "D", "Documento di trasporto N.2025 1 in uso da BIANCHI", "Riprova|Esci"},
    // The invoice itself held: refused by the header before the question, as its save is.
    {"FatturaInUso", "D", "F",
     "la Fattura (anno: 2025 - Num.: 1) è in uso da:\r\nBIANCHI\r\nImpossibile effettuare variazioni\r\n"
     "Se nessuno lo sta usando sbloccare con l'utility: \r\nGestione Fatture Interrotte",
     "&Ok"},
};

using OriginiInUso = Provenienza<std::tuple<Motore, CasoInUso>>;

// Another user's lock row is in place before the delete starts. The test then checks that the
// sources haven't changed and that only this user's locks are gone.
TEST_P(OriginiInUso, LaCancellazioneSiFermaENullaCambia)
{
    const CasoInUso &c = std::get<1>(GetParam());
    const QString prov = QString::fromLatin1(c.provenienza);
    ASSERT_GE(m_righe.size(), 1);
    ddtFatturati();
    // Orders and delivery notes are both set as billed in each case, so the same checks serve
    // whichever source the case names.
    esegui(u"UPDATE OrdVenDett SET QtaEvasa = Qta, StatoRiga = 'E' WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    const QVariantList ordinePrima = colonna(u"SELECT QtaEvasa FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 ORDER BY RigLiv"_s,
                                             {anno()});
    provenienza(prov);
    lega(0, prov, 1, valore(u"SELECT MIN(RigLiv) FROM OrdVenDett WHERE Anno = ? AND NumRif = 1"_s, {anno()}).toInt(), 1);
    inUsoDa(QString::fromLatin1(c.tipoBlocco), QString::fromLatin1(c.tipoBlocco) == u"F"_s ? kFattura : 1);
    // For a locked source, 1 confirms the delete and 2 picks "Esci". Picking "Riprova" would meet
    // the same lock again, since nothing in this test removes it.
    risposte = {1, 2};
    const QStringList mostrati = cancella();
    ASSERT_FALSE(mostrati.isEmpty());
    EXPECT_EQ(mostrati.constLast(), QString::fromUtf8(c.avviso));
    EXPECT_EQ(Messaggi::mostrati().constLast().pulsanti, QString::fromLatin1(c.pulsanti).split(u'|'));
    EXPECT_TRUE(fatturaEsiste());
    EXPECT_EQ(statoDdt(1), u"F"_s);
    EXPECT_EQ(colonna(u"SELECT QtaEvasa FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 ORDER BY RigLiv"_s, {anno()}),
              ordinePrima);
    // The locks are counted by user. A plain count of 0 would be wrong here, since BIANCHI's row
    // has to survive.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest WHERE Utente <> 'BIANCHI'"_s).toInt(), 0)
        << "what the delete took is released";
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM LockGest WHERE Utente = 'BIANCHI'"_s).toInt(), 1)
        << "another user's lock is not ours to release";
}

INSTANTIATE_TEST_SUITE_P(Casi, OriginiInUso, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kInUso)),
                         prova::nomeMotoreCaso);

// ---- a delete that fails after the restore ----

struct CasoGuasto {
    const char *nome;
    const char *provenienza;
};
// One case for each kind of source that the restore writes to: delivery notes and order lines.
const CasoGuasto kGuasti[] = {{"DdtRestanoFatturati", "D"}, {"OrdiniRestanoEvasi", "O"}};

using GuastoDopoIlRipristino = Provenienza<std::tuple<Motore, CasoGuasto>>;

// By the time the header's deletion fails, the sources have been set back and the invoice's lines
// removed. The restore and the delete must therefore share one transaction, or the sources would
// stay open for billing next to an invoice that still exists.
TEST_P(GuastoDopoIlRipristino, TuttoTornaComePrimaEIBlocchiSonoTolti)
{
    const CasoGuasto &c = std::get<1>(GetParam());
    const QString prov = QString::fromLatin1(c.provenienza);
    ASSERT_GE(m_righe.size(), 1);
    ddtFatturati();
    esegui(u"UPDATE OrdVenDett SET QtaEvasa = Qta, StatoRiga = 'E' WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    // Quantity and state are read as one value, so a change in either shows. Concatenating a NULL
    // gives NULL, which can't happen here because the update above gave each line a state.
    const QVariantList ordinePrima = colonna(
        u"SELECT QtaEvasa || StatoRiga FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 ORDER BY RigLiv"_s, {anno()});
    // No filter on article or year: a commitment that ended up on any row would make the lists
    // differ.
    const QVariantList impegniPrima = colonna(u"SELECT QtaImpCli FROM ArticoliProg ORDER BY Anno, Magazzino, Articolo, "
                                              "Livello1, Livello2"_s);
    provenienza(prov);
    lega(0, prov, 1, valore(u"SELECT MIN(RigLiv) FROM OrdVenDett WHERE Anno = ? AND NumRif = 1"_s, {anno()}).toInt(), 1);
    // The invoice's header is the last row the delete removes.
    guasto(u"FatTest"_s, u"DELETE"_s);
    const QStringList mostrati = cancella();
    ASSERT_EQ(mostrati.size(), 2) << mostrati.join(u" / "_s).toStdString();
    // Only the start is compared, because the rest of the text comes from the database engine.
    EXPECT_TRUE(mostrati.at(1).startsWith(u"Errore("_s)) << mostrati.at(1).toStdString();
    EXPECT_TRUE(fatturaEsiste());
    EXPECT_EQ(statoDdt(1), u"F"_s);
    EXPECT_EQ(colonna(u"SELECT QtaEvasa || StatoRiga FROM OrdVenDett WHERE Anno = ? AND NumRif = 1 ORDER BY RigLiv"_s,
                      {anno()}),
              ordinePrima);
    EXPECT_EQ(colonna(u"SELECT QtaImpCli FROM ArticoliProg ORDER BY Anno, Magazzino, Articolo, Livello1, Livello2"_s),
              impegniPrima);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, GuastoDopoIlRipristino, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kGuasti)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace ripridocprovtest
}  // namespace provatestata
