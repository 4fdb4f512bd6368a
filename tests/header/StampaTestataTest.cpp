// The invoice shown in the header handed to the suite's print program (printing, electronic
// invoice) and receipt program, and moved back from printed or posted by the restore routines:
// toolbar clicks, scripted answers, then the print queue, the menu's record and the window.
#include "ProvaTestata.h"
#include "SottoFinestreFinte.h"

#include "common/ui/UtilitaUi.h"
#include "header/api/RipristiniTestata.h"
#include "header/ServiziTestata.h"
#include "shell/StatoShell.h"
#include "support/Attesa.h"

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace stampatestatatest {
namespace {

using Fattura = std::pair<int, int>;  // year, reference number

// The restore routines, standing in for the restore part of the program: they record what the
// header handed them and move the invoice's state as the real ones would.
struct Registro {
    // One entry per RipriFatStampate call, so an empty list proves that a cancelled restore never
    // got that far.
    std::vector<Testata::FiltroRipristino> filtri;
    struct Proprieta {
        int anno;
        QString fattDoc, prefisso;
        long numRifDa, numRifA, numDocDa, numDocA;
        bool ripri;
    };
    // Filled at the start of each run, before anything can fail, so a run that throws is counted
    // here too.
    std::vector<Proprieta> decontab;
    // What the de-accounting run reports; a text thrown when `guasto`.
    QString errori;
    bool warning = false;
    // Empty means the run goes through; any other text makes LanciaDeContab throw before it
    // touches the database.
    QString guasto;
    int fabbricati = 0;
};

// The caller fills the inherited properties, calls LanciaDeContab and then reads osErrori and
// obWarning. The object keeps references to the fixture's Registro and GestDb, so it must not
// outlive the test.
class DeContabFinto : public Testata::scDeContabFat {
public:
    DeContabFinto(Registro &r, GestDb &db, QString chiave) : m_r(r), m_db(db), m_chiave(std::move(chiave)) {}
    void LanciaDeContab() override
    {
        // Recorded first: DecontabP expects exactly one entry even in the case where the run
        // throws.
        m_r.decontab.push_back({oiAnno, osFattDocFat, osPrefFat, olNumRifDa, olNumRifA, olNumDocDa, olNumDocA, obRipri});
        // Throwing before the UPDATE leaves the invoice at 'C', which is the final state the
        // "disco pieno" case expects.
        if (!m_r.guasto.isEmpty())
            throw std::runtime_error(m_r.guasto.toStdString());
        // A posted invoice goes back one step, from 'C' to 'S', not to blank. The row is chosen by
        // olNumRifDa alone; the end of the range is recorded but plays no part in the update.
        m_db.EseguiParametri(m_chiave, u"UPDATE FatTest SET Stato = 'S' WHERE Stato = 'C' AND Anno = ? AND NumRif = ?"_s,
                             {oiAnno, olNumRifDa})
            .finish();
        osErrori = m_r.errori;
        obWarning = m_r.warning;
    }

private:
    Registro &m_r;
    GestDb &m_db;
    QString m_chiave;
};

// Stands behind both restore commands: a printed invoice is restored directly here, a posted one
// through the object that nuovoDeContab hands out. Both write to the same Registro.
class RipristiniFinti : public Testata::Ripristini {
public:
    RipristiniFinti(Registro &r, GestDb &db, QString chiave) : m_r(r), m_db(db), m_chiave(std::move(chiave)) {}
    void RipriFatStampate(const Testata::FiltroRipristino &f) override
    {
        m_r.filtri.push_back(f);
        // Touches rows in state 'S' only, so a posted invoice inside the range keeps its 'C'.
        // BETWEEN includes both ends: a range from 4 to 4 restores just invoice 4. The blank state
        // is stored as NULL, not as an empty string.
        m_db.EseguiParametri(m_chiave,
                             u"UPDATE FatTest SET Stato = NULL WHERE Stato = 'S' AND Anno = ? AND NumRif BETWEEN ? AND ?"_s,
                             {f.anno, f.numRifDa, f.numRifA})
            .finish();
    }
    std::unique_ptr<Testata::scDeContabFat> nuovoDeContab() override
    {
        // A new object for each request. What it records lives in the shared Registro, so the
        // tests can still read it after the caller has dropped the object.
        return std::make_unique<DeContabFinto>(m_r, m_db, m_chiave);
    }

private:
    Registro &m_r;
    GestDb &m_db;
    QString m_chiave;
};

// The demo company as a clerk at desk "Rossi" finds it: the program started with switch P
// "Fatture FatAcc", a detail window standing by (it counts its openings), restore routines
// installed only when a test asks for them.
template <class P>
class StampaCon : public TestataDbCon<P> {
protected:
    using Base = TestataDbCon<P>;
    using Base::chiave;
    using Base::db;
    using Base::esegui;
    using Base::menu;
    using Base::valore;

    void SetUp() override
    {
        Base::SetUp();
        // The two parts of the switch come back joined: the tests expect "FattureFatAcc" in the
        // queue's Programma column and in StaFatProgramma.
        stato().gsOpzP = u"Fatture"_s;
        stato().gsOpzPResto = u"FatAcc"_s;
        // The settings file lies in a temporary folder of this fixture, so tests share no settings
        // and the folder goes away with the fixture.
        stato().gsFileIni = QDir(m_cartella.path()).filePath(u"ditta.ini"_s);
        // This name is the first field of every queue row the tests expect ("Rossi/...").
        menu.impostaUtente(u"Rossi"_s);
    }
    void TearDown() override
    {
        // The factory outlives the fixture and its lambda holds `this`. Left in place, it would
        // let a later test reach a destroyed registro, and RipristinoAssenteP relies on finding no
        // factory at all.
        Testata::fabbricaRipristini() = {};
        Base::TearDown();
    }

    void installaRipristini()
    {
        // To be called before the restore command is pressed. The lambda captures the fixture, so
        // TearDown has to remove it again.
        Testata::fabbricaRipristini() = [this] {
            ++registro.fabbricati;
            return std::make_unique<RipristiniFinti>(registro, db, chiave);
        };
    }

    // The first invoice of the kind, in that state (blank: not printed).
    Fattura fattura(const QString &tipo, const QString &statoDoc = QString())
    {
        // The order by year and number makes the choice repeatable: with invoices 2025/4 and
        // 2025/8 of the same kind, it is 2025/4 that comes back.
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Anno, NumRif FROM FatTest WHERE FattAccomp = ? ORDER BY Anno, NumRif"_s,
                                         {tipo});
        // Stays {0, 0} when the company has no invoice of the kind; mostraFattura takes the number
        // 0 as "none found".
        Fattura f{0, 0};
        if (q.next())
            f = {q.value(0).toInt(), q.value(1).toInt()};
        q.finish();
        // The state is written even when none is asked for, so a test doesn't depend on what the
        // demo data holds. A blank one goes in as a typed null, the same NULL that a restore
        // leaves.
        esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
               {statoDoc.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(statoDoc), f.first, f.second});
        return f;
    }
    // The invoice shown in a new window of its kind, for a change.
    frmFattTest *mostraFattura(const QString &tipo, Fattura f)
    {
        // This check doesn't stop the test. The function returns null instead, so each caller has
        // to assert on the window before using it.
        EXPECT_NE(f.second, 0) << "la ditta ha una fattura del tipo " << tipo.toStdString();
        frmFattTest *w = f.second != 0 ? this->apri(tipo) : nullptr;
        if (!w)
            return nullptr;
        cerca(*w, f);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << this->messaggi().join(u'|').toStdString();
        // Takes away whatever the search said, so that the next messaggi() in the test holds just
        // the messages of the command under test.
        this->messaggi();
        this->comandoFinito(*w);
        return w;
    }
    void cerca(frmFattTest &w, Fattura f)
    {
        // The pair holds the year first, the page the number first: for {2025, 4}, field 10 gets
        // "4" and field 20 gets "2025". The window must be in search state (StatoPagina 0) when
        // this is called.
        this->digita(w, 10, QString::number(f.second));
        this->digita(w, 20, QString::number(f.first));
        this->premi(w, u"Ricerca"_s);
    }

    // The print queue, one "Utente/Programma/Anno/NumReg/Comando" per row.
    QStringList coda()
    {
        // Sorted on the key columns, so the result can be compared as a list. Invoice 2025/4
        // queued by the clerk reads "Rossi/FattureFatAcc/2025/4/S".
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Utente, Programma, Anno, NumReg, Comando FROM DocDaElab "
                                                 "ORDER BY Utente, Programma, Anno, NumReg"_s, {});
        QStringList r;
        while (q.next())
            r << u"%1/%2/%3/%4/%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString(), q.value(4).toString());
        return r;
    }
    // The commands sent to all programs through the menu.
    QStringList comandiInviati() const
    {
        QStringList r;
        // Recipient and command joined, as in "Tutti:SelezioneDaFile". A missing argument gives an
        // empty part, not an error.
        for (const auto &c : menu.chiamate(u"InviaComando"_s))
            r << c.argomenti.value(0).toString() + u':' + c.argomenti.value(1).toString();
        return r;
    }
    // The start checks of the print program asked of the menu, once pending events have run.
    int controlliAvvio()
    {
        // The condition is never true, so this runs the event loop for the whole wait. The start
        // check comes after the command has returned; counting at once would miss it, and a count
        // of 0 would prove nothing.
        prova::attendi([] { return false; }, 50);
        int n = 0;
        // Each call adds 1 if it is "Partito" asked about "Stafat" and 0 otherwise, so other
        // functions run through the menu don't disturb the count.
        for (const auto &c : menu.chiamate(u"EseguiFunzione"_s))
            n += c.argomenti.value(0).toString() == u"Partito"_s && c.argomenti.value(2).toString() == u"Stafat"_s;
        return n;
    }
    QString statoFattura(Fattura f)
    {
        // A NULL state reads as an empty string, which compares equal to the blank state in the
        // case tables.
        return valore(u"SELECT Stato FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}).toString();
    }

    // A detail window stands by: the times it was opened.
    int aperturaDettaglio() const { return dettagli.ultima ? dettagli.ultima->aperture : 0; }
    FabbricaFinta<Testata::FinestraDettaglio, DettaglioFinto> dettagli{Testata::fabbricaDettaglio()};
    Registro registro;

private:
    QTemporaryDir m_cartella;
};

using StampaTestata = StampaCon<Motore>;

// ---- print and electronic invoice launched from the toolbar ----

struct CasoLancio {
    // Becomes part of the test's name through nomeMotoreCaso, so it has to be unique in its table
    // and made of characters GoogleTest accepts in names.
    const char *nome;
    const char *tipo;      // window kind
    const char *comando;   // toolbar key
    const char *statoDoc;  // the invoice's state
    // The secondary key expected in the shell. For "Stampa" it follows the window kind (S: SFaa,
    // D: SFad, N: SFat); for "FattElPa" it is ScCo whatever the kind.
    const char *chiaveSec;
    // 1 for an invoice not yet printed, 2 for one already printed or posted. The "c" row shows
    // that the state counts in lower case too.
    int tipoStampa;
};
// GoogleTest finds this by argument lookup and shows the case name in its output instead of the
// raw bytes of the struct. It must stay in the namespace of the type.
void PrintTo(const CasoLancio &c, std::ostream *os) { *os << c.nome; }
const CasoLancio kLanci[] = {
    {"StampaAccompagnatoriaNonStampata", "S", "Stampa", "", "SFaa", 1},
    {"StampaDettagliantiNonStampata", "D", "Stampa", "", "SFad", 1},
    {"StampaDirettaGiaStampataSiRistampa", "N", "Stampa", "S", "SFat", 2},
    {"StampaDirettaContabilizzataInMinuscolo", "N", "Stampa", "c", "SFat", 2},
    {"FatturaElettronicaDaDettagliantiVaAlConvertitore", "D", "FattElPa", "", "ScCo", 1},
    {"FatturaElettronicaDaAccompagnatoriaStampata", "S", "FattElPa", "S", "ScCo", 2},
};

class LancioStampaP : public StampaCon<std::tuple<Motore, CasoLancio>> {
protected:
    const CasoLancio &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(LancioStampaP, AccodaLaFatturaPassaIParametriEVaInRicerca)
{
    const CasoLancio &c = caso();
    const QString tipo = QString::fromLatin1(c.tipo);
    const Fattura f = fattura(tipo, QString::fromLatin1(c.statoDoc));
    frmFattTest *w = mostraFattura(tipo, f);
    ASSERT_NE(w, nullptr);
    // Showing the invoice may also have gone through the menu; from here on the record holds the
    // launch alone.
    menu.azzeraChiamate();

    premi(*w, QString::fromLatin1(c.comando));

    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(coda(), QStringList{u"Rossi/FattureFatAcc/%1/%2/S"_s.arg(f.first).arg(f.second)});
    EXPECT_EQ(menu.valCond(u"StaFatProgramma"_s), QVariant(u"FattureFatAcc"_s));
    const QVariant tipoStampa = menu.valCond(u"StaFatTipoStampa"_s);
    EXPECT_EQ(tipoStampa, QVariant(c.tipoStampa));
    // Checked apart from the value because QVariant compares numbers across types: an int 1 would
    // pass the line above, but not this one.
    EXPECT_EQ(tipoStampa.metaType().id(), QMetaType::Short);
    EXPECT_EQ(comandiInviati(), QStringList{u"Tutti:SelezioneDaFile"_s});
    EXPECT_EQ(shell().gsKeyPrgPrim, u"Stafat"_s);
    EXPECT_EQ(shell().gsKeyPrgSec, QString::fromLatin1(c.chiaveSec));
    // The header has let the invoice go; the print program's start is checked afterwards.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    // This call runs the pending events, so it comes after the checks on the state the click
    // itself left behind.
    EXPECT_EQ(controlliAvvio(), 1);
    // An invoice already stored goes to print without the detail window; compare the new invoice
    // below, where it opens once.
    EXPECT_EQ(aperturaDettaglio(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lanci, LancioStampaP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kLanci)),
                         prova::nomeMotoreCaso);

TEST_P(StampaTestata, UnaModificaSiSalvaPrimaDelLancio)
{
    const Fattura f = fattura(u"N"_s);
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    // Month and year change together because the save refuses one without the other. The month is
    // then read back from the database, which shows that the change was stored and not just sent
    // to print.
    scrivi(*w, 440, u"3"_s);
    scrivi(*w, 450, u"2025"_s);
    premi(*w, u"Stampa"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(valore(u"SELECT PeriodoIva FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}).toInt(), 3);
    EXPECT_EQ(coda(), QStringList{u"Rossi/FattureFatAcc/%1/%2/S"_s.arg(f.first).arg(f.second)});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
}

TEST_P(StampaTestata, UnaNuovaFatturaSiSalvaEApreIlDettaglioSenzaStampareLaVoltaDopoSiStampa)
{
    frmFattTest *w = nuova(u"S"_s);
    ASSERT_NE(w, nullptr);
    digita(*w, 40, u"FA"_s);
    // The customer is copied from a stored invoice, so the code surely exists in the data. The
    // field takes it as one text, group, master and account joined by hyphens.
    digita(*w, 80, valore(u"SELECT GruppoCli || '-' || MastroCli || '-' || ContoCli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s)
                       .toString());
    w->TasPagine->setCurrentIndex(1);
    digita(*w, 410, u"1"_s);
    digita(*w, 290, u"01"_s);
    // The toolbar's print button waits for a stored invoice; the command itself may come first.
    EXPECT_FALSE(w->tolComPag->abilitato(u"Stampa"_s));
    w->ButtonComando(u"Stampa"_s);
    // The first command stores the invoice and opens its detail once, but launches nothing. The
    // page stays in variation (state 1), ready for the second attempt.
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(aperturaDettaglio(), 1);
    // The clerk leaves the lines as they are.
    if (dettagli.ultima)
        dettagli.ultima->chiudi(false, true);
    // Closing the detail doesn't resume the print: the queue stays empty until the clerk gives the
    // command again.
    EXPECT_TRUE(coda().isEmpty());
    EXPECT_TRUE(comandiInviati().isEmpty());
    // The test typed no number, so it reads the one the page now shows and expects it in the queue
    // row.
    const QString numRif = w->txt(10)->text();
    comandoFinito(*w);

    premi(*w, u"Stampa"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(coda(), QStringList{u"Rossi/FattureFatAcc/2025/"_s + numRif + u"/S"_s});
    EXPECT_EQ(menu.valCond(u"StaFatTipoStampa"_s), QVariant(1));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
}

// A save refused, or no invoice shown at all: nothing is launched; only printing says so.
struct CasoNonSalvata {
    const char *nome;
    const char *comando;
    bool inRicerca;  // given with no invoice shown (else: a stored invoice with a refused change)
    // Null where the command gives up without a word of its own, as "FattElPa" does in both
    // situations.
    const char *avviso;
};
void PrintTo(const CasoNonSalvata &c, std::ostream *os) { *os << c.nome; }
const CasoNonSalvata kNonSalvate[] = {
    {"StampaConModificaRifiutata", "Stampa", false, "Salvataggio non riuscito: impossibile stampare"},
    {"FatturaElettronicaConModificaRifiutata", "FattElPa", false, nullptr},
    {"StampaSenzaFatturaMostrata", "Stampa", true, "Salvataggio non riuscito: impossibile stampare"},
    {"FatturaElettronicaSenzaFatturaMostrata", "FattElPa", true, nullptr},
};

class NonSalvataP : public StampaCon<std::tuple<Motore, CasoNonSalvata>> {};

TEST_P(NonSalvataP, NienteVaAlProgrammaDiStampa)
{
    const CasoNonSalvata &c = std::get<1>(GetParam());
    const Fattura f = fattura(u"N"_s);
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    QStringList attesi;
    if (c.inRicerca) {
        premi(*w, u"Ricerca"_s);
        ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
        messaggi();
        // Called directly, past the toolbar, so that the command itself is tested with no invoice
        // on the page.
        w->ButtonComando(QString::fromLatin1(c.comando));
    } else {
        // A VAT month without its year is refused by the save.
        scrivi(*w, 440, u"3"_s);
        // Month 3 stays while the year is emptied: half a pair, which the save refuses.
        scrivi(*w, 450, QString());
        premi(*w, QString::fromLatin1(c.comando));
        attesi << u"Il mese e anno iva devono essere compilati entrambi o nessuno"_s;
    }
    // The order matters in the comparison: first the reason given by the save, then the print's
    // own notice.
    if (c.avviso)
        attesi << QString::fromUtf8(c.avviso);
    EXPECT_EQ(messaggi(), attesi);
    EXPECT_TRUE(coda().isEmpty());
    EXPECT_TRUE(comandiInviati().isEmpty());
    EXPECT_TRUE(menu.chiamate(u"ScriviValCond"_s).empty());
    // After a refused save the invoice stays on the page with the clerk's change; without an
    // invoice the page stays in search.
    EXPECT_EQ(w->ogComPag.StatoPagina(), c.inRicerca ? 0 : 1);
    EXPECT_EQ(controlliAvvio(), 0);
}

INSTANTIATE_TEST_SUITE_P(Salvataggi, NonSalvataP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kNonSalvate)),
                         prova::nomeMotoreCaso);

TEST_P(StampaTestata, ColProgrammaDiStampaApertoNullaPartELaFatturaResta)
{
    const Fattura f = fattura(u"S"_s);
    frmFattTest *w = mostraFattura(u"S"_s, f);
    ASSERT_NE(w, nullptr);
    // Makes the menu answer that the print program is already running. The header has to find this
    // out before it queues anything or lets the invoice go, as the empty queue and the unchanged
    // page below show.
    menu.impostaPrgInEsecuzione(u"menuprginesec|Stafat~TuttiSec"_s, true);
    premi(*w, u"Stampa"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Programma di stampa già in esecuzione\r\nChiuderlo e poi rilanciare la stampa"_s});
    EXPECT_TRUE(coda().isEmpty());
    EXPECT_TRUE(comandiInviati().isEmpty());
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
    EXPECT_EQ(controlliAvvio(), 0);
}

TEST_P(StampaTestata, UnProgrammaDiStampaCheNonParteLoDiceAFatturaGiaLasciata)
{
    const Fattura f = fattura(u"N"_s);
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    // An answer of 2 to "Partito" makes the header report a failed start.
    menu.impostaRispostaFunzione(u"Partito"_s, 2);
    premi(*w, u"Stampa"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    // The row was queued before the start was checked, and the failed start doesn't take it back.
    EXPECT_EQ(coda().size(), 1);
    QStringList visti;
    // The notice comes from a later event, so the messages are collected at each turn until one
    // arrives or the wait of 3000 runs out. They pile up in `visti` because messaggi() is read
    // inside the condition itself.
    prova::attendi([&] {
        visti << messaggi();
        return !visti.isEmpty();
    }, 3000);
    EXPECT_EQ(visti, QStringList{u"Il programma di stampa non è partito correttamente"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
}

// "EsciDopoStampa" "S" closes only an accompanying-invoice window after the launch.
struct CasoUscita {
    const char *nome;
    const char *tipo;
    const char *esci;
    bool chiusa;
};
void PrintTo(const CasoUscita &c, std::ostream *os) { *os << c.nome; }
// The setting counts in either case of the letter, but only for window kind "S"; kinds "D" and "N"
// go back to search even with "S" set.
const CasoUscita kUscite[] = {
    {"AccompagnatoriaSiChiude", "S", "S", true},
    {"AccompagnatoriaInMinuscoloSiChiude", "S", "s", true},
    {"AccompagnatoriaSenzaImpostazioneVaInRicerca", "S", "", false},
    {"DettagliantiVaInRicerca", "D", "S", false},
    {"DirettaVaInRicerca", "N", "S", false},
};

class UscitaP : public StampaCon<std::tuple<Motore, CasoUscita>> {};

TEST_P(UscitaP, DopoIlLancio)
{
    const CasoUscita &c = std::get<1>(GetParam());
    menu.impostaParPers(u"Fatture"_s, u"EsciDopoStampa"_s, QString::fromLatin1(c.esci));
    const QString tipo = QString::fromLatin1(c.tipo);
    const Fattura f = fattura(tipo);
    // A window that closes may also be destroyed. QPointer then turns null, where a plain pointer
    // would dangle in the checks below.
    QPointer<frmFattTest> w = mostraFattura(tipo, f);
    ASSERT_FALSE(w.isNull());
    premi(*w, u"Stampa"_s);
    EXPECT_EQ(coda().size(), 1);
    // Gone and merely hidden both count as closed.
    EXPECT_EQ(!w.isNull() && w->isVisible(), !c.chiusa);
    // A closed window may no longer exist, so its page is looked at only when it was meant to stay
    // open.
    if (!c.chiusa) {
        EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    }
    // Once closed the window makes no start check.
    EXPECT_EQ(controlliAvvio(), c.chiusa ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Impostazioni, UscitaP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kUscite)),
                         prova::nomeMotoreCaso);

// ---- receipt ----

TEST_P(StampaTestata, LoScontrinoMandaLaFatturaMostrataPerUltimaNonQuellaScritta)
{
    frmFattTest *w = apri(u"D"_s);
    ASSERT_NE(w, nullptr);
    // No retail invoice shown yet: nothing to send.
    EXPECT_FALSE(w->tolComPag->abilitato(u"Scontrino"_s));
    const Fattura f = fattura(u"D"_s);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    comandoFinito(*w);
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    // A number that is typed but not searched: with invoice 4 shown last, the field says 104 and
    // the receipt must still go out for 4.
    digita(*w, 10, QString::number(f.second + 100));
    menu.azzeraChiamate();

    premi(*w, u"Scontrino"_s);

    EXPECT_TRUE(messaggi().isEmpty());
    const QVariant anno = menu.valCond(u"ScontrFDAnno"_s), numero = menu.valCond(u"ScontrFDNumRif"_s);
    EXPECT_EQ(anno, QVariant(f.first));
    // Year and number travel in different types, Short and Int. The value checks alone wouldn't
    // notice a change, since QVariant compares numbers across types.
    EXPECT_EQ(anno.metaType().id(), QMetaType::Short);
    EXPECT_EQ(numero, QVariant(f.second));
    EXPECT_EQ(numero.metaType().id(), QMetaType::Int);
    EXPECT_EQ(comandiInviati(), QStringList{u"Tutti:ScontrDaFattDett"_s});
    EXPECT_EQ(shell().gsKeyPrgPrim, u"Scontrin"_s);
    EXPECT_EQ(shell().gsKeyPrgSec, u"X"_s);
    // Nothing saved, queued or waited for.
    EXPECT_TRUE(coda().isEmpty());
    EXPECT_EQ(controlliAvvio(), 0);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
}

TEST_P(StampaTestata, UnMenuCheRifiutaLoScontrinoLoDiceENonInviaNulla)
{
    const Fattura f = fattura(u"D"_s);
    frmFattTest *w = mostraFattura(u"D"_s, f);
    ASSERT_NE(w, nullptr);
    // The values are handed over before the command is sent. When writing them fails, the error is
    // shown and no program is told to fetch a receipt.
    menu.impostaGuasto(u"ScriviValCond"_s, u"valore non scritto"_s);
    premi(*w, u"Scontrino"_s);
    EXPECT_EQ(messaggi(), QStringList{u"!(Scontrino) Errore n°440 :valore non scritto in: Impostazione anno e numero dello "
                                      "scontrino"_s});
    EXPECT_TRUE(comandiInviati().isEmpty());
}

// ---- restore commands ----

// Without the restore routines the commands say so and change nothing.
struct CasoNonDisponibile {
    const char *nome;
    const char *comando;
    const char *statoDoc;
    const char *avviso;
};
void PrintTo(const CasoNonDisponibile &c, std::ostream *os) { *os << c.nome; }
const CasoNonDisponibile kRipristiniAssenti[] = {
    {"RipristinoDaStampata", "Ripristino", "S", "L'annullamento della stampa non è disponibile"},
    {"RipristinoDaContabilizzata", "RipriCont", "C", "Il ripristino da contabilizzazione non è disponibile"},
};

class RipristinoAssenteP : public StampaCon<std::tuple<Motore, CasoNonDisponibile>> {};

TEST_P(RipristinoAssenteP, LoDiceENonCambiaNulla)
{
    const CasoNonDisponibile &c = std::get<1>(GetParam());
    const Fattura f = fattura(u"N"_s, QString::fromLatin1(c.statoDoc));
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    premi(*w, QString::fromLatin1(c.comando));
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(c.avviso)});
    EXPECT_EQ(statoFattura(f), QString::fromLatin1(c.statoDoc));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // The hourglass must be off on this way out too, not just after a restore that ran.
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(Assenti, RipristinoAssenteP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRipristiniAssenti)), prova::nomeMotoreCaso);

TEST_P(StampaTestata, RipristinoConfermatoPassaLaFatturaERimostraLoStatoVuoto)
{
    installaRipristini();
    const Fattura f = fattura(u"S"_s, u"S"_s);
    frmFattTest *w = mostraFattura(u"S"_s, f);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lab(110)->text(), u"Stampato"_s);
    // Read before the command, because the invoice is shown again afterwards; these are the values
    // the filter must carry.
    const QString tipoDoc = w->txt(40)->text(), prefisso = w->txt(50)->text();

    // No answer is scripted, and the question then counts as confirmed; the cancelled case below
    // scripts a 2.
    premi(*w, u"Ripristino"_s);

    EXPECT_EQ(messaggi(), QStringList{u"Confermi ripristino della fattura da stato stampato"_s});
    ASSERT_EQ(registro.filtri.size(), 1u);
    const Testata::FiltroRipristino &filtro = registro.filtri.front();
    EXPECT_EQ(filtro.anno, f.first);
    EXPECT_EQ(filtro.fattDocumento, tipoDoc);
    // Both ends of the range are the invoice shown, so the restore can't reach its neighbours. The
    // document numbers stay 0.
    EXPECT_EQ(filtro.numRifDa, f.second);
    EXPECT_EQ(filtro.numRifA, f.second);
    EXPECT_EQ(filtro.preDoc, prefisso);
    EXPECT_EQ(filtro.numDocDa, 0);
    EXPECT_EQ(filtro.numDocA, 0);
    // Shown again as the restore left it, in variation.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // State field and its description are both empty, which shows that the page was read again
    // from the database after the restore.
    EXPECT_TRUE(w->txt(110)->text().isEmpty());
    EXPECT_TRUE(w->lab(110)->text().isEmpty());
    EXPECT_FALSE(w->tolComPag->abilitato(u"Ripristino"_s));
    EXPECT_TRUE(w->ogComPag.AbilVariazione());
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

TEST_P(StampaTestata, RipristinoAnnullatoNonToccaNulla)
{
    installaRipristini();
    const Fattura f = fattura(u"S"_s, u"S"_s);
    frmFattTest *w = mostraFattura(u"S"_s, f);
    ASSERT_NE(w, nullptr);
    risposte = {2};
    premi(*w, u"Ripristino"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi ripristino della fattura da stato stampato"_s});
    EXPECT_TRUE(registro.filtri.empty());
    EXPECT_EQ(statoFattura(f), u"S"_s);
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

// The posting of the invoice, with one accounting due date as given.
struct CasoScadenza {
    const char *nome;
    // A due date blocks the de-accounting if any of the three is set: a payment registration, a
    // list number or a user holding it. The last row, with 0, 0 and null, is the one that lets the
    // question come up.
    int numRegPag;
    int numDist;
    const char *utente;
    bool bloccata;
};
void PrintTo(const CasoScadenza &c, std::ostream *os) { *os << c.nome; }
const CasoScadenza kScadenze[] = {
    {"ScadenzaPagata", 12, 0, nullptr, true},
    {"ScadenzaInDistinta", 0, 3, nullptr, true},
    {"ScadenzaInUsoDaUnUtente", 0, 0, "Bianchi", true},
    {"ScadenzaLibera", 0, 0, nullptr, false},
};

class ScadenzaContabileP : public StampaCon<std::tuple<Motore, CasoScadenza>> {};

TEST_P(ScadenzaContabileP, DecideSeSiChiedeLaDecontabilizzazione)
{
    const CasoScadenza &c = std::get<1>(GetParam());
    installaRipristini();
    const Fattura f = fattura(u"N"_s, u"C"_s);
    // The chain runs from the invoice to its posting (AnnoFat, NumRifFat) and from there to the
    // due date (2025, 900). The header must follow both links to find what blocks it.
    esegui(u"INSERT INTO MovPnTes (Anno, NumReg, AnnoFat, NumRifFat) VALUES (2025, 900, ?, ?)"_s, {f.first, f.second});
    esegui(u"INSERT INTO Scadenze (AnnoReg, NumReg, NumRegPag, NumDist, Utente) VALUES (2025, 900, ?, ?, ?)"_s,
           {c.numRegPag, c.numDist, c.utente ? QVariant(QString::fromLatin1(c.utente)) : QVariant(QMetaType(QMetaType::QString))});
    // A paid due date of another invoice's posting counts for nothing.
    esegui(u"INSERT INTO MovPnTes (Anno, NumReg, AnnoFat, NumRifFat) VALUES (2025, 901, ?, ?)"_s, {f.first, f.second + 1000});
    esegui(u"INSERT INTO Scadenze (AnnoReg, NumReg, NumRegPag, NumDist) VALUES (2025, 901, 5, 0)"_s);
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    // The question, where it is asked, gets a no. That is why no case starts a run and the invoice
    // stays posted in all of them.
    risposte = {2};
    premi(*w, u"RipriCont"_s);
    if (c.bloccata)
        EXPECT_EQ(messaggi(), QStringList{u"Ci sono delle scadenze che non si possono eliminare\r\n"
                                          "Impossibile decontabilizzare la fattura"_s});
    else
        EXPECT_EQ(messaggi(), QStringList{u"Confermi ripristino della fattura da stato contabilizzato"_s});
    EXPECT_TRUE(registro.decontab.empty());
    EXPECT_EQ(statoFattura(f), u"C"_s);
    EXPECT_EQ(w->lab(110)->text(), u"Contabilizzato"_s);
}

INSTANTIATE_TEST_SUITE_P(Scadenze, ScadenzaContabileP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kScadenze)),
                         prova::nomeMotoreCaso);

// A confirmed de-accounting run: what it reports, and the invoice shown again as it left it.
struct CasoDecontab {
    const char *nome;
    const char *errori;
    bool warning;
    const char *guasto;
    const char *avviso;  // after the question; none when the run reports nothing
    // The state in the database and on the page alike: "S" after a run that ends, with or without
    // warnings, and "C" after one that throws.
    const char *statoDopo;
};
void PrintTo(const CasoDecontab &c, std::ostream *os) { *os << c.nome; }
const CasoDecontab kDecontab[] = {
    {"RiuscitoSenzaAvvisi", "", false, nullptr, nullptr, "S"},
    {"ConMotiviLiMostraSopraLaRigaFinale", "Fattura 2025/5 bloccata", true, nullptr,
     "Fattura 2025/5 bloccata\r\nNel ripristino dalla contabilizzazione", "S"},
    {"UnGuastoDelLancioLoDiceERimostraLaFattura", "", false, "disco pieno",
     "!(RipriCont) Errore n°5 :disco pieno in: Ripristino dalla contabilizzazione", "C"},
};

class DecontabP : public StampaCon<std::tuple<Motore, CasoDecontab>> {};

TEST_P(DecontabP, RiportaERimostra)
{
    const CasoDecontab &c = std::get<1>(GetParam());
    installaRipristini();
    registro.errori = QString::fromUtf8(c.errori);
    registro.warning = c.warning;
    registro.guasto = c.guasto ? QString::fromUtf8(c.guasto) : QString();
    const Fattura f = fattura(u"N"_s, u"C"_s);
    frmFattTest *w = mostraFattura(u"N"_s, f);
    ASSERT_NE(w, nullptr);
    const QString tipoDoc = w->txt(40)->text();

    premi(*w, u"RipriCont"_s);

    // With no answer scripted the question is confirmed, so it comes first and the run's report,
    // if there is one, follows it.
    QStringList attesi{u"Confermi ripristino della fattura da stato contabilizzato"_s};
    if (c.avviso)
        attesi << QString::fromUtf8(c.avviso);
    EXPECT_EQ(messaggi(), attesi);
    ASSERT_EQ(registro.decontab.size(), 1u);
    const Registro::Proprieta &p = registro.decontab.front();
    EXPECT_EQ(p.anno, f.first);
    EXPECT_EQ(p.fattDoc, tipoDoc);
    EXPECT_EQ(p.numRifDa, f.second);
    EXPECT_EQ(p.numRifA, f.second);
    // The prefix and document numbers stay unset, and so does the restore-only switch.
    EXPECT_TRUE(p.prefisso.isEmpty());
    EXPECT_EQ(p.numDocDa, 0);
    EXPECT_EQ(p.numDocA, 0);
    // Both ends of the number range were set to the invoice shown; this switch must still have its
    // unset value when the run starts.
    EXPECT_FALSE(p.ripri);
    EXPECT_EQ(statoFattura(f), QString::fromLatin1(c.statoDopo));
    EXPECT_EQ(w->txt(110)->text(), QString::fromLatin1(c.statoDopo));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // Holds for the run that throws as well: the hourglass must not stay on after an error.
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(Decontabilizzazioni, DecontabP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDecontab)),
                         prova::nomeMotoreCaso);

// Runs each plain StampaTestata test once per database engine. The parameterised classes above
// have instantiations of their own, which pair every engine with every row of their table.
INSTANTIATE_TEST_SUITE_P(Motori, StampaTestata, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace stampatestatatest
}  // namespace provatestata
