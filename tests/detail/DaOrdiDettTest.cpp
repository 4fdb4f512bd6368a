// The articles to reorder as the detail window writes them: at the close that keeps the lines
// and by hand with Shift+F6, into each supplier's file, which another writer may be holding.
#include "ProvaDett.h"
#include "RicercaProva.h"

#include "calc/CalcoliMagazzino.h"
#include "common/Messaggi.h"
#include "detail/FileDaOrdi.h"
#include "suite/core/Servizi.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace daordidetttest {
namespace {

// The input boxes answered in turn; every question asked is kept.
class Immissioni : public Comune::Messaggi::Input {
public:
    // Makes this object the active input handler for as long as it lives. A test builds it just
    // before the key press and the destructor puts the earlier handler back, even when an
    // assertion leaves the test early.
    explicit Immissioni(std::deque<std::optional<QString>> risposte) : m_risposte(std::move(risposte))
    {
        m_prima = Comune::Messaggi::impostaInput(this);
    }
    ~Immissioni() override { Comune::Messaggi::impostaInput(m_prima); }
    std::optional<QString> chiediTesto(const QString &domanda, const QString &titolo, const QString &) override
    {
        // Recorded before the answers are looked at, so a question with no answer left still shows
        // up in the count. The text has the form "question | title", which kQta and kNota must
        // match.
        domande << domanda + u" | "_s + titolo;
        // Running out of answers gives the same result as an answer of std::nullopt, a cancelled
        // box. An empty string is a different answer: a box confirmed with nothing in it.
        if (m_risposte.empty())
            return std::nullopt;
        std::optional<QString> r = m_risposte.front();
        m_risposte.pop_front();
        return r;
    }
    QStringList domande;

private:
    std::deque<std::optional<QString>> m_risposte;
    Comune::Messaggi::Input *m_prima = nullptr;
};

const QString kQta = u"Quantità da ordinare | Memorizza Articoli da Ordinare"_s;
const QString kNota = u"Nota per articolo da ordinare | Memorizza Articoli da Ordinare"_s;

// P is the test parameter, either the engine alone or a tuple of engine and case, so one setup
// serves all the suites here. The base class depends on P, which is why its members are reached
// through this->.
template <class P>
class DaOrdiCon : public DettDbCon<P> {
protected:
    QTemporaryDir cartella;
    qint32 numRif = 0;
    // Counts calls to the replaced pause. It is declared before pausa, so it outlives the lambda
    // that increments it.
    int pause = 0;
    std::optional<Sostituisci<std::function<void()>>> pausa;

    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        ASSERT_TRUE(cartella.isValid());
        // Turns reorder files on for each test. ShiftF6Articolo overwrites this value in its body,
        // after SetUp and before the window opens.
        stato().gsDaOrdi = u"s"_s;
        stato().gsDirDaOrdi = cartella.path();
        // The replacement only counts, so waiting for a locked file takes no real time in the
        // tests.
        pausa.emplace(Dettaglio::pausaDaOrdi(), [this] { ++pause; });
        // The invoice's lines: screws (2), a box of twelve dowels, screws again (3), a text line.
        numRif = this->fatturaConRighe();
        this->esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif});
        this->esegui(u"DELETE FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif});
        // Every line first becomes a text line without an article, so only the three lines set by
        // riga below can lead to a reorder.
        this->esegui(u"UPDATE FatDett SET TipoRiga = 'D', Articolo = NULL, RigLivRAEE = NULL WHERE Anno = ? AND NumRif = ?"_s,
                     {DettCore::kAnno, numRif});
        // This is an update, so the line numbers must already exist in the invoice. fatCon is the
        // pack factor: quantity 1 with factor 12 takes 12 pieces from stock.
        const auto riga = [&](int rigDet, const QString &articolo, double qta, double fatCon) {
            this->esegui(u"UPDATE FatDett SET TipoRiga = 'A', Articolo = ?, Qta = ?, FatCon = ? WHERE Anno = ? AND NumRif = ? "
                         "AND RigDet = ?"_s,
                         {articolo, qta, fatCon, DettCore::kAnno, numRif, rigDet});
        };
        riga(1, u"VIT-M6-30"_s, 2, 1);
        riga(2, u"TAS-8"_s, 1, 12);
        riga(3, u"VIT-M6-30"_s, 3, 1);
        // The new line takes the highest RigDet plus one, so it comes after the article lines. The
        // grouped SELECT gives no row, and inserts nothing, if the invoice has no lines.
        this->esegui(u"INSERT INTO FatDett (Anno, NumRif, RigDet, RigLiv, TipoRiga, Descrizione) "
                     "SELECT Anno, NumRif, MAX(RigDet) + 1, MAX(RigLiv) + 1, 'D', 'Consegna al piano' FROM FatDett "
                     "WHERE Anno = ? AND NumRif = ? GROUP BY Anno, NumRif"_s,
                     {DettCore::kAnno, numRif});
        // The screws' supplier has a file of its own; the dowels' supplier has none.
        this->esegui(u"UPDATE Articoli SET GruppoForAb = '40', MastroForAb = '01', ContoForAb = '00077' "
                     "WHERE Articolo = 'VIT-M6-30'"_s);
        this->esegui(u"UPDATE Articoli SET GruppoForAb = NULL, MastroForAb = NULL, ContoForAb = NULL "
                     "WHERE Articolo = 'TAS-8'"_s);
        // The three account parts must equal those given to the screws above, since they link the
        // article to Ferramenta.txt. The table name starts with a digit and therefore needs
        // quotes.
        this->esegui(u"INSERT INTO \"0Qel_FileDaOrdi\" (GruppoFor, MastroFor, ContoFor, File) VALUES ('40', '01', '00077', "
                     "'Ferramenta.txt')"_s);
        // With no stock rows left, the article's own ScortaMinima applies until a test inserts a
        // minimum for the warehouse.
        this->esegui(u"DELETE FROM ArtScorte"_s);
    }

    // The invoice's warehouse as the header hands it over: the demo's first.
    frmFattDett *apri()
    {
        const QString magazzino = this->valore(u"SELECT MIN(Magazzino) FROM Magazzini"_s).toString();
        return DettCore::apri(numRif, [&](Testata::ContestoDettaglio &c) { c.osMagazzino = magazzino; });
    }
    // Reads stock with the window's own year and warehouse, so tests can set minimums relative to
    // it instead of relying on fixed demo quantities.
    double giacenza(frmFattDett &w, const QString &articolo)
    {
        return Calcoli::LeggiGiacenza(Comune::dittaCorrente(), articolo, w.miAnnoMag, w.contesto.osMagazzino, std::nullopt,
                                      std::nullopt)
            .giacenza;
    }
    // Gives an empty array both for a missing file and for an empty one. Tests that must tell the
    // two apart check fileScritti as well.
    QByteArray file(const QString &nome) const
    {
        QFile f(QDir(cartella.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList fileScritti() const { return QDir(cartella.path()).entryList(QDir::Files, QDir::Name); }
    // Sends the key to the focused widget if it belongs to this window, otherwise to the window
    // itself. Tests that depend on a certain field must set the focus first.
    static void tasto(frmFattDett &w, int k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : static_cast<QWidget *>(&w), static_cast<Qt::Key>(k), mod);
    }
};
using DaOrdi = DaOrdiCon<Motore>;

// At close a line holds the article padded to 20 characters and the description cut at 30, each
// followed by " - ", with no quantity or note. The cut explains the open bracket at the end of
// both descriptions.
const QByteArray kViti = "VIT-M6-30            - Viti TE M6x30 zincate (conf. 1 - \r\n";
const QByteArray kTasselli = "TAS-8                - Tasselli in nylon diam. 8 mm ( - \r\n";

TEST_P(DaOrdi, AllaChiusuraScriveLeRigheSottoScortaNelFileDelFornitore)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // Stock is read before the close, as the minimums below are built from it. If 100 screws are
    // on hand the minimum becomes 98: the line of 2 leaves 98 and is not written, the line of 3
    // leaves 97 and is.
    const double viti = giacenza(*w, u"VIT-M6-30"_s);
    const double tasselli = giacenza(*w, u"TAS-8"_s);
    // Screws: on hand − 2 equals the minimum (not below), on hand − 3 is one below: only the
    // second screw line is written. A row with levels never counts as the warehouse's minimum.
    esegui(u"UPDATE Articoli SET ScortaMinima = ? WHERE Articolo = 'VIT-M6-30'"_s, {viti - 2});
    // If this row counted, both screw lines would be below the minimum and Ferramenta.txt would
    // hold two lines instead of one.
    esegui(u"INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES ('VIT-M6-30', ?, 'L', 'XL', ?)"_s,
           {w->contesto.osMagazzino, viti + 1000});
    // Dowels: the box of twelve takes 12 off; the warehouse's own minimum (on hand − 11)
    // overrides the article's, far below.
    esegui(u"UPDATE Articoli SET ScortaMinima = -1000000 WHERE Articolo = 'TAS-8'"_s);
    // With 100 dowels on hand the minimum is 89. One box leaves 88, so the line is written;
    // without the factor of 12 it would leave 99 and no file would appear.
    esegui(u"INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES ('TAS-8', ?, '~ç~', '~ç~', ?)"_s,
           {w->contesto.osMagazzino, tasselli - 11});

    premi(*w, u"Chiudi"_s);

    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(fileScritti(), (QStringList{u"Altri.doc"_s, u"Ferramenta.txt"_s}));
    EXPECT_EQ(file(u"Ferramenta.txt"_s), kViti);
    EXPECT_EQ(file(u"Altri.doc"_s), kTasselli);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

TEST_P(DaOrdi, UscireSenzaSalvareNonScriveNulla)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // A minimum this high puts every article line below it, so an empty folder can only come from
    // the way the window was left.
    esegui(u"UPDATE Articoli SET ScortaMinima = 1000000"_s);
    risposte = {1};
    premi(*w, u"EsciNoSalva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s});
    EXPECT_EQ(fileScritti(), QStringList());
}

TEST_P(DaOrdi, UnaLetturaDeiFornitoriFallitaEDettaUnaVoltaESpegneIFileDaOrdinare)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    esegui(u"UPDATE Articoli SET ScortaMinima = 1000000"_s);
    // Dropped after the window is open, so the failure strikes while the lines are being written
    // at close.
    esegui(u"DROP TABLE \"0Qel_FileDaOrdi\""_s);

    premi(*w, u"Chiudi"_s);

    // Three article lines, one message; the lines still go back to the invoice.
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
    EXPECT_TRUE(m[0].startsWith(u"Errore("_s)) << m[0].toStdString();
    // The switch going off explains the single message: the first failed read disables reorder
    // files, and the remaining lines no longer try.
    EXPECT_EQ(stato().gsDaOrdi, u"n"_s);
    EXPECT_EQ(fileScritti(), QStringList());
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

TEST_P(DaOrdi, UnArticoloToltoDallAnagraficaVieneSaltatoEGliAltriSiScrivono)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    esegui(u"UPDATE Articoli SET ScortaMinima = 1000000"_s);
    // The open window still holds both screw lines, but their article is gone from the table. They
    // are skipped without a message and the dowels still reach Altri.doc.
    esegui(u"DELETE FROM Articoli WHERE Articolo = 'VIT-M6-30'"_s);

    premi(*w, u"Chiudi"_s);

    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(fileScritti(), QStringList{u"Altri.doc"_s});
    EXPECT_EQ(file(u"Altri.doc"_s), kTasselli);
}

// Shift+F6 on the first line, after the clerk changed its description.
struct CasoAMano {
    const char *nome;
    std::deque<std::optional<QString>> risposte;
    int domande;            // input boxes asked
    const char *contenuto;  // of Ferramenta.txt afterwards
};

class DaOrdiAMano : public DaOrdiCon<std::tuple<Motore, CasoAMano>> {};

TEST_P(DaOrdiAMano, ShiftF6ChiedeQuantitaENotaEScriveLaRigaComeLaMostraLaRiga)
{
    const CasoAMano &c = std::get<1>(GetParam());
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(w->txt(20)->text(), u"VIT-M6-30"_s);
    // The description is changed only in the window, so finding it in the file proves that the
    // line is written from what the window shows and not from the article table.
    digita(*w, 26, u"Viti speciali"_s);
    Immissioni imm(c.risposte);

    tasto(*w, Qt::Key_F6, Qt::ShiftModifier);

    // Must stop the test on a mismatch, because front() and back() below need a non-empty list.
    ASSERT_EQ(imm.domande.size(), c.domande);
    EXPECT_EQ(imm.domande.front(), kQta);
    if (c.domande > 1) {
        EXPECT_EQ(imm.domande.back(), kNota);
    }
    EXPECT_EQ(file(u"Ferramenta.txt"_s), QByteArray(c.contenuto));
    EXPECT_EQ(messaggi(), QStringList());
}

// The quantity is right-aligned in 10 characters, after the padded article and description. In the
// first case "abc" and "0" are refused and "12,5" is accepted, which makes three quantity
// questions plus one for the note: 4. A cancelled or empty quantity ends after one question, while
// an empty note still writes the line.
INSTANTIATE_TEST_SUITE_P(
    AMano, DaOrdiAMano,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoAMano{"quantita richiesta finche non e un numero diverso da zero",
                      {u"abc"_s, u"0"_s, u"12,5"_s, u"urgente"_s},
                      4,
                      "VIT-M6-30            - Viti speciali                  -       12,5 - urgente\r\n"},
            CasoAMano{"quantita negativa e nota vuota", {u"-2"_s, u""_s}, 2,
                      "VIT-M6-30            - Viti speciali                  -         -2 - \r\n"},
            CasoAMano{"quantita annullata non scrive", {std::nullopt}, 1, ""},
            CasoAMano{"quantita vuota non scrive", {u""_s}, 1, ""})),
    prova::nomeMotoreCaso);

TEST_P(DaOrdi, ShiftF6SuUnaRigaDescrittivaNonChiedeNulla)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // Position 3 is the text line added in SetUp, positions being counted from zero.
    w->ogLinPag->Riposiziona(3);
    ASSERT_EQ(w->txt(18)->text(), u"D"_s);
    Immissioni imm({u"5"_s, u"x"_s});
    w->txt(26)->setFocus();
    tasto(*w, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(imm.domande, QStringList());
    EXPECT_EQ(fileScritti(), QStringList());
}

TEST_P(DaOrdi, UnFileInUsoNonBloccaLaFinestraChiRinunciaPerdeSoloQuellaRiga)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QString percorso = QDir(cartella.path()).filePath(u"Ferramenta.txt"_s);
    {
        // Creates the file empty and closes it again, so that it exists before the lock is taken
        // on it.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A flock lock belongs to the open file description, so this separate descriptor conflicts
    // with another one even inside the same process. It stands in for the other writer.
    const int altro = ::open(QFile::encodeName(percorso).constData(), O_RDWR);
    ASSERT_GE(altro, 0);
    ASSERT_EQ(::flock(altro, LOCK_EX), 0);
    Immissioni imm({u"4"_s, u"n"_s});
    risposte = {1, 2};  // "&Ok" once, then "&Annulla"
    w->txt(30)->setFocus();

    tasto(*w, Qt::Key_F6, Qt::ShiftModifier);
    ::close(altro);

    const QString inUso = u"Qualcuno ha in uso il File Articoli da Ordinare\r\nFarglielo chiudere e poi premere invio"_s;
    // The first box is answered with a retry and the second with giving up, hence the same text
    // twice and then the notice naming the lost article and its file.
    EXPECT_EQ(messaggi(), (QStringList{inUso, inUso,
                                       u"Articolo VIT-M6-30 non memorizzato nel file degli articoli da ordinare ("_s + percorso +
                                           u")"_s}));
    // The total covers both attempts, before and after the retry. A change in how often the writer
    // waits must be matched here.
    EXPECT_EQ(pause, 5);
    EXPECT_EQ(file(u"Ferramenta.txt"_s), QByteArray());
    // The window goes on: the clerk closes it, and the invoice is saved.
    premi(*w, u"Chiudi"_s);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

// Shift+F6 typed in the article field: with reorder files on it writes the manual line and
// nothing else; with them off it is the article search by the customer's prices (F6 + 3 = F9).
struct CasoShiftF6 {
    const char *nome;
    const char16_t *daOrdi;
    int domande;          // input boxes asked
    const char *contenuto;  // of Ferramenta.txt afterwards
    // Key numbers count F1 as 112, so F2 is 113 and F9 is 120.
    std::vector<int> ricerche;  // keys the article searches were opened with
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it the parameter would be printed as raw bytes.
void PrintTo(const CasoShiftF6 &c, std::ostream *os) { *os << c.nome; }

class ShiftF6Articolo : public DaOrdiCon<std::tuple<Motore, CasoShiftF6>> {};

TEST_P(ShiftF6Articolo, UnTastoFaUnaCosaSola)
{
    const CasoShiftF6 &c = std::get<1>(GetParam());
    stato().gsDaOrdi = QString::fromUtf16(c.daOrdi);
    RicercaProva ricerca;
    ricerca.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
    // Declared after ricerca and so destroyed before it. The window must find this search object
    // in the shared state when the key is handled.
    const Sostituisci<ZedOvoro *> servizio(stato().zedOvoro, &ricerca);
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(w->txt(20)->text(), u"VIT-M6-30"_s);
    digita(*w, 26, u"Viti speciali"_s);
    Immissioni imm({u"3"_s, u"subito"_s});
    // Typing the description used another field, so the focus is moved to the article, where the
    // two meanings of Shift+F6 meet.
    w->txt(20)->setFocus();

    tasto(*w, Qt::Key_F6, Qt::ShiftModifier);

    EXPECT_EQ(imm.domande.size(), c.domande);
    EXPECT_EQ(file(u"Ferramenta.txt"_s), QByteArray(c.contenuto));
    std::vector<int> tasti;
    for (const RicercaProva::Aperta &a : ricerca.aperte)
        tasti.push_back(a.tasto);
    EXPECT_EQ(tasti, c.ricerche);
    // The article stays as it was.
    EXPECT_EQ(w->txt(20)->text(), u"VIT-M6-30"_s);
    // The next key released in the field is served again: F2 opens the search.
    ricerca.aperte.clear();
    tasto(*w, Qt::Key_F2);
    ASSERT_EQ(ricerca.aperte.size(), 1u);
    EXPECT_EQ(ricerca.aperte[0].tasto, 113);
}

INSTANTIATE_TEST_SUITE_P(
    Campo, ShiftF6Articolo,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoShiftF6{"RigaDaOrdinare", u"s", 2,
                                                     "VIT-M6-30            - Viti speciali                  -          3 - "
                                                     "subito\r\n",
                                                     {}},
                                         CasoShiftF6{"RicercaSenzaFileDaOrdinare", u"n", 0, "", {120}})),
    prova::nomeMotoreCaso);

// Covers only the tests that need no case data. A suite with its own parameter type needs its own
// instantiation, otherwise its tests do not run.
INSTANTIATE_TEST_SUITE_P(Motori, DaOrdi, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace daordidetttest
}  // namespace provadett
