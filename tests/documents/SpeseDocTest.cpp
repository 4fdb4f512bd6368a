// The expenses window as the clerk uses it: the demo company's accompanying invoice 2025/4 shown
// in its header window, the header's "Spese" command, rows typed, looked up, written and refused
// in the grid, the window closed; then the expense rows, the header's totals, the lock and the
// windows' state.
#include "documents/ServiziDocumenti.h"
#include "documents/SpeseDoc.h"
#include "header/ProvaTestata.h"
#include "support/Attesa.h"
#include "common/ui/Schermo.h"
#include "suite/core/Domande.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Servizi.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FinestreStampa.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <utility>
#include <gtest/gtest.h>

namespace spesedoctest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// kAnno and kNumRif together are the key the statements below use for the invoice in FatTest and
// its rows in FatSpese; LockGest carries the same number as NumReg. The refusal text "anno: 2025 -
// Num.: 4" in a test further down repeats both values, so a change here must be made there too.
constexpr int kAnno = 2025;
constexpr int kNumRif = 4;

// What a test sets on the invoice and the company before the header shows the invoice.
struct Preparazione {
    // While this holds a code, the window's Iva column is read-only. A test that types or looks up
    // a VAT code has to clear it before calling apriSpese.
    QString ivaTestata = u"8C"_s;  // the header's VAT code ("" none)
    QString stato;                 // the invoice's state ("" not printed nor posted)
    QString spesaCliente;          // the customer's own expense code
    QString cassaPrevNoImpon;      // program parameter ("" not set)
};

// Holds what the two parameterised fixtures below share. It takes no test parameter itself:
// motore() is answered by the derived fixtures, which also pass googletest's SetUp and TearDown on
// to this class.
class SpeseDocCore : public provatestata::TestataCore {
protected:
    void SetUp()
    {
        TestataCore::SetUp();
        // The grid engine's questions reach the clerk as the program shows them.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        Documenti::installaFinestraSpese();
        // A code in a third currency, a code without a VAT code of its own; the invoice's own
        // rows known.
        esegui(u"INSERT INTO Spese (Spesa, Descrizione, TipoAddebito, Moneta, Iva, Importo) "
               "VALUES ('USD', 'Spese in dollari', 'F', 'USD', '22', 4)"_s);
        // The insert names no Iva. With no code on the header either, nothing can supply one,
        // which is what the "Codice IVA obbligatoria" case relies on.
        esegui(u"INSERT INTO Spese (Spesa, Descrizione, TipoAddebito, Moneta, Importo) "
               "VALUES ('NOIVA', 'Spese senza iva', 'F', 'Euro', 3)"_s);
        // Starting without rows lets the tests count from zero and expect the first row typed to
        // be stored as Riga 1.
        esegui(u"DELETE FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    }
    void TearDown()
    {
        TestataCore::TearDown();
        Domande::imposta(m_interlocutore);
    }

    // The header on the invoice, prepared, and its expenses window open with the grid in hand.
    frmSpeseDoc *apriSpese(const Preparazione &p = {})
    {
        // Empty fields of p are written as NULL, not as empty strings. The writes come before
        // mostra so that the header loads the prepared state. Moneta is not touched, so a test may
        // set the invoice's currency before calling this.
        esegui(u"UPDATE FatTest SET Iva = ?, Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
               {p.ivaTestata.isEmpty() ? QVariant() : QVariant(p.ivaTestata), p.stato.isEmpty() ? QVariant() : QVariant(p.stato),
                kAnno, kNumRif});
        esegui(u"UPDATE PianoConti SET Spesa = ? WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0002'"_s,
               {p.spesaCliente.isEmpty() ? QVariant() : QVariant(p.spesaCliente)});
        // Unlike the three columns above, which are written even when empty, the parameter is left
        // unset when its field is empty.
        if (!p.cassaPrevNoImpon.isEmpty())
            menu.impostaVar(u"Personal.Tutti.§CassaPrevNoImpon"_s, p.cassaPrevNoImpon);
        testata = mostra(u"S"_s, kNumRif);
        if (!testata)
            return nullptr;
        premi(*testata, u"Spese"_s);
        // The cast gives null both when the header holds no window and when it holds one of
        // another type. Visibility is checked as well because the header keeps a closed window, so
        // the pointer alone does not show that the command opened it. Callers must test the result
        // for null before using it.
        auto *s = dynamic_cast<frmSpeseDoc *>(testata->ofrmSpeseDoc);
        if (!s || !s->isVisible())
            return nullptr;
        EXPECT_TRUE(prova::finestraAttiva(s));
        s->dbgRiga->setFocus();
        return s;
    }
    void premiBarra(frmSpeseDoc &s, const QString &k)
    {
        QAction *a = s.tolComlin->pulsante(k);
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
        // function returning void. The return still keeps the null action from being triggered.
        ASSERT_NE(a, nullptr) << k.toStdString();
        a->trigger();
    }
    // The clerk clicks the cell of the current row (unless he is typing in it already), types the
    // text over what it holds and presses Enter.
    void scriviCella(frmSpeseDoc &s, const QString &campo, const QString &testo)
    {
        Comlin &c = *s.ogComlin();
        // The focused line edit counts as the cell's editor only if the grid's current index is
        // also the wanted cell. That is the state "Nuovo" leaves on Spesa, and typing then goes
        // straight into the open editor. In other cases the cell is clicked and opened, and the
        // editor is fetched again, since it takes the focus only once open.
        QLineEdit *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        const QModelIndex i = c.modello()->index(c.RigaCorrente(), s.colonna(campo));
        if (!e || s.dbgRiga->currentIndex() != i) {
            QTest::mouseClick(s.dbgRiga->viewport(), Qt::LeftButton, {}, s.dbgRiga->visualRect(i).center());
            ASSERT_EQ(s.dbgRiga->currentIndex(), i) << campo.toStdString();
            // The first key typed opens the cell.
            QTest::keyClick(s.dbgRiga, Qt::Key_Space);
            e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        }
        ASSERT_NE(e, nullptr) << campo.toStdString();
        // Selecting everything makes the new text replace the old value, together with whatever
        // the opening key left in the editor.
        e->selectAll();
        // keyClicks with an empty text would send no key and leave the old value in place;
        // Backspace deletes the selection instead.
        if (testo.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();  // the grid commits the cell once the key has gone
    }
    // A new row with the code typed.
    void nuovaRiga(frmSpeseDoc &s, const QString &codice)
    {
        // Only the code cell is committed here. The row itself stays on screen, unsaved, until
        // "Salva" or "Chiudi" writes it, so righe() does not count it yet.
        premiBarra(s, u"Nuovo"_s);
        EXPECT_EQ(s.campoCorrente(), u"Spesa"_s);
        scriviCella(s, u"Spesa"_s, codice);
    }
    QString testoCella(frmSpeseDoc &s, const QString &campo)
    {
        // Gives the text as the grid shows it, such as "25,00", while spesa() reads the stored
        // value. It needs the window open, because ogComlin() is null once it has been closed.
        Comlin &c = *s.ogComlin();
        return c.modello()->testo(c.RigaCorrente(), s.colonna(campo));
    }
    QVariant spesa(int riga, const QString &colonna)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text and
        // must be a literal from the tests. The key values are bound.
        return valore(u"SELECT %1 FROM FatSpese WHERE Anno = ? AND NumRif = ? AND Riga = ?"_s.arg(colonna), {kAnno, kNumRif, riga});
    }
    int righe() { return valore(u"SELECT COUNT(*) FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toInt(); }
    QVariant totSpese() { return valore(u"SELECT TotSpese FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}); }
    QString blocco()
    {
        // An invalid value means that no lock row was found. The marker keeps that apart from a
        // lock row whose Stato is empty.
        const QVariant v = valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s, {kAnno, kNumRif});
        return v.isValid() ? v.toString() : u"<nessuno>"_s;
    }
    // The header is back in the clerk's hands.
    void headerLibera()
    {
        // oiInDett is 2, the header disabled and the lock at "S" while the expenses window is
        // open, as the first test checks. Closing has to undo all three, otherwise the header
        // stays unusable or the invoice stays locked.
        EXPECT_EQ(testata->oiInDett, -1);
        EXPECT_TRUE(testata->isEnabled());
        EXPECT_EQ(blocco(), u"<nessuno>"_s);
        comandoFinito(*testata);
    }

    // Set by apriSpese and null before it, so headerLibera may only be called after the window has
    // been opened.
    frmFattTest *testata = nullptr;

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

class SpeseDocP : public ::testing::TestWithParam<Motore>, public SpeseDocCore {
protected:
    Motore motore() const override { return GetParam(); }
    // Both base classes have a SetUp. This override is the one googletest calls, and it picks the
    // core's; TearDown works the same way.
    void SetUp() override { SpeseDocCore::SetUp(); }
    void TearDown() override { SpeseDocCore::TearDown(); }
};

// A table of cases run on every engine.
template <class Caso>
class SpeseDocCasiP : public ::testing::TestWithParam<std::tuple<Motore, Caso>>, public SpeseDocCore {
protected:
    // The tuple is (engine, case), the order in which Combine lists its generators at the end of
    // the file. The explicit "this" is needed because GetParam belongs to a base that depends on
    // the template parameter.
    Motore motore() const override { return std::get<0>(this->GetParam()); }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
    void SetUp() override { SpeseDocCore::SetUp(); }
    void TearDown() override { SpeseDocCore::TearDown(); }
};

TEST_P(SpeseDocP, UnaSpesaDigitataSiScriveEIlPiedeSegueAllaChiusura)
{
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_TRUE(s->windowTitle().startsWith(u"Spese Fatture di Accompagnamento"_s));
    EXPECT_EQ(testata->oiInDett, 2);
    EXPECT_FALSE(testata->isEnabled());
    EXPECT_EQ(blocco(), u"S"_s);
    EXPECT_EQ(s->txtRiga->text(), u"0 / 0"_s);
    // The header's VAT code is the expenses' own: its column cannot be changed.
    EXPECT_FALSE(s->ogComlin()->modello()->scrivibile(s->colonna(u"Iva"_s)));
    const double prima = totSpese().toDouble();

    // The code is typed in lower case and must still be found. The stored value is compared in
    // upper case below, so the test does not fix which case is written.
    nuovaRiga(*s, u"tr"_s);
    EXPECT_EQ(testoCella(*s, u"Descrizione"_s), u"Spese di trasporto"_s);
    EXPECT_EQ(testoCella(*s, u"TipoAddebito"_s), u"F"_s);
    EXPECT_EQ(testoCella(*s, u"Iva"_s), u"8C"_s);
    EXPECT_EQ(testoCella(*s, u"Importo"_s), u"25,00"_s);
    // The code proposes 25,00 and the clerk overwrites it with 30. The header's total must
    // therefore rise by 30, not by the code's own amount.
    scriviCella(*s, u"Importo"_s, u"30"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(spesa(1, u"Spesa"_s).toString().toUpper(), u"TR"_s);
    EXPECT_EQ(spesa(1, u"Iva"_s).toString(), u"8C"_s);
    EXPECT_DOUBLE_EQ(spesa(1, u"Importo"_s).toDouble(), 30.0);
    EXPECT_EQ(spesa(1, u"SoggRitAcc"_s).toString(), u"N"_s);
    EXPECT_EQ(s->txtRiga->text(), u"1 / 1"_s);

    premiBarra(*s, u"Chiudi"_s);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->ogComlin(), nullptr);
    headerLibera();
    EXPECT_DOUBLE_EQ(totSpese().toDouble(), prima + 30.0);
}

TEST_P(SpeseDocP, UnaSpesaSuUnaFatturaCheUnAltroHaCancellatoNonSiScrive)
{
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    nuovaRiga(*s, u"tr"_s);
    ASSERT_EQ(righe(), 0);
    // Another desk deletes the invoice meanwhile (its lock lifted from outside).
    esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumRif});
    esegui(u"DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    ASSERT_EQ(valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toInt(), 0);
    // messaggi() returns the messages shown so far and starts afresh, so this bare call makes the
    // next comparison see only what "Salva" says.
    messaggi();

    premiBarra(*s, u"Salva"_s);
    EXPECT_EQ(messaggi(),
              QStringList{u"La Fattura (anno: 2025 - Num.: 4) non esiste più: è stata cancellata da un altro utente"_s});
    EXPECT_EQ(righe(), 0);
}

TEST_P(SpeseDocP, LaFinestraSiRiapreSullaStessaFatturaConLeRigheScritte)
{
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    nuovaRiga(*s, u"INC"_s);
    // "Salva" is not pressed: closing writes the pending row by itself, which the count of 1 below
    // confirms.
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    ASSERT_EQ(righe(), 1);

    // The same pointer is used again on purpose of the check: the header shows the window it kept,
    // and that window has to load the stored row anew, giving "1 / 1".
    premi(*testata, u"Spese"_s);
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(s->txtRiga->text(), u"1 / 1"_s);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

// On a screen that scales the program's windows, the expenses window (kept by the header between
// openings) is scaled at its first opening only: opened again, its fonts and size stay those of
// its first opening.
TEST_P(SpeseDocP, LaFinestraRiapertaSuUnoSchermoCheScalaNonCresce)
{
    Sostituisci scala(FinestraBase::ridimensiona(),
                      [](QWidget *f, bool soloCalcolo) { return Comune::RidimFormDaImpostazioni(f, soloCalcolo); });
    const double generale = std::exchange(stato().gdRisVidGen, 1.25);
    // The application's font is read before the window opens and serves as the unscaled base for
    // the comparisons below.
    const double carattere = QApplication::font().pointSizeF();
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->font().pointSizeF(), carattere * 1.25);
    const QSize misura = s->size();
    const double cella = s->dbgRiga->font().pointSizeF();
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    // Scaling again at each opening would multiply the factor: 1.25 x 1.25 = 1.5625 times the base
    // font at the second opening and about 1.95 times at the third. Comparing with the first
    // opening's figures catches this for the window, the grid and the size.
    for (int volta = 2; volta <= 3; ++volta) {
        SCOPED_TRACE(volta);
        premi(*testata, u"Spese"_s);
        ASSERT_TRUE(s->isVisible());
        EXPECT_DOUBLE_EQ(s->font().pointSizeF(), carattere * 1.25);
        EXPECT_DOUBLE_EQ(s->dbgRiga->font().pointSizeF(), cella);
        EXPECT_EQ(s->size(), misura);
        premiBarra(*s, u"Chiudi"_s);
        headerLibera();
    }
    stato().gdRisVidGen = generale;
}

// Row numbers come from the stored rows: a freed number comes back only when it was the highest.
struct CasoNumero {
    const char *nome;
    // The Riga deleted before the window opens; 0 deletes nothing.
    int cancellata;
    int attesa;
};
// googletest finds this function through the type's namespace and prints the case's name in its
// reports instead of the raw bytes of the struct.
void PrintTo(const CasoNumero &c, std::ostream *os) { *os << c.nome; }
using SpeseDocNumeroP = SpeseDocCasiP<CasoNumero>;

TEST_P(SpeseDocNumeroP, UnaNuovaRigaPrendeIlNumeroDopoIlPiuAlto)
{
    const CasoNumero &caso = this->caso();
    for (int r = 1; r <= 3; ++r)
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc) "
               "VALUES (?, ?, ?, 'INC', '8C', 2.5, 0, 'N')"_s,
               {kAnno, kNumRif, r});
    if (caso.cancellata > 0)
        esegui(u"DELETE FROM FatSpese WHERE Anno = ? AND NumRif = ? AND Riga = ?"_s, {kAnno, kNumRif, caso.cancellata});
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    nuovaRiga(*s, u"TR"_s);
    premiBarra(*s, u"Salva"_s);
    // The prepared rows all carry INC, so TR under the expected number can only be the new row.
    EXPECT_EQ(spesa(caso.attesa, u"Spesa"_s).toString().toUpper(), u"TR"_s) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(spesa(caso.attesa, u"Anno"_s).toInt(), kAnno);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

// The new number is the highest stored Riga plus one. With 1, 2, 3 stored it is 4; with 2 deleted,
// 1 and 3 remain and it is still 4, where counting the rows would give 3, a number already taken;
// with 3 deleted it is 2 + 1 = 3.
const CasoNumero casiNumero[] = {
    {"dopo tre righe la quarta", 0, 4},
    {"cancellata una riga in mezzo il numero non torna", 2, 4},
    {"cancellata l ultima il suo numero torna", 3, 3},
};

// A value the clerk types that the checks refuse: the message, and nothing written.
struct CasoRifiuto {
    const char *nome;
    const char *codice;
    const char *campo;      // the cell typed after the code ("" none)
    const char *testo;
    bool salva;             // the refusal comes when the row is written
    const char *messaggio;
    // Cases that leave this out run with 8C on the header. The two that give "" need it empty: one
    // has to type in the Iva column, the other must find no header code to fall back on.
    const char *ivaTestata = "8C";
};
void PrintTo(const CasoRifiuto &c, std::ostream *os) { *os << c.nome; }

using SpeseDocRifiutoP = SpeseDocCasiP<CasoRifiuto>;

TEST_P(SpeseDocRifiutoP, IlValoreERifiutatoConIlSuoMessaggioENonSiScriveNulla)
{
    const CasoRifiuto &caso = this->caso();
    Preparazione p;
    p.ivaTestata = QString::fromLatin1(caso.ivaTestata);
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    messaggi();
    premiBarra(*s, u"Nuovo"_s);
    scriviCella(*s, u"Spesa"_s, QString::fromLatin1(caso.codice));
    if (*caso.campo) {
        // The code alone has to pass. Reading the messages here also empties them, so the
        // comparison below sees only the refusal of the second cell or of "Salva".
        if (!messaggi().isEmpty())
            FAIL() << "the code was refused";
        scriviCella(*s, QString::fromLatin1(caso.campo), QString::fromLatin1(caso.testo));
    }
    if (caso.salva)
        premiBarra(*s, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(caso.messaggio)});
    EXPECT_EQ(righe(), 0);
    // The clerk gives up the row and leaves.
    ASSERT_TRUE(prova::attendi([&] { return s->comandiAmmessi(); }, 2000));
    // Whether an editor is still open depends on the case, so Esc is sent only when a line edit
    // has the focus.
    if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        QTest::keyClick(e, Qt::Key_Escape);
    // The row must be dropped before closing. "Chiudi" writes a pending row, so without this step
    // the refused values would go through the checks again.
    premiBarra(*s, u"Annulla"_s);
    premiBarra(*s, u"Chiudi"_s);
    EXPECT_FALSE(s->isVisible()) << messaggi().join(u'|').toStdString();
    headerLibera();
    // Counted a second time because closing can also write rows; the abandoned one must not have
    // been stored on the way out.
    EXPECT_EQ(righe(), 0);
}

// TR is charged by amount and IMB by percentage, so each refuses the other's field. The zero
// amounts and the 150 minimum are judged when the row is written, because they depend on the row's
// other cells or its type. The last of these needs SPE's own maximum to be below 150.
const CasoRifiuto casiRifiuto[] = {
    {"codice inesistente", "XX", "", "", false, "Codice Spesa non valido"},
    {"codice in una terza moneta", "USD", "", "", false, "Codice Spesa con moneta non valida"},
    {"importo su spesa in percentuale", "IMB", "Importo", "10", false, "Addebito in percentuale: impossibile inserire importo spesa"},
    {"percentuale su spesa a importo", "TR", "Percentuale", "5", false, "Addebito NON in percentuale: inserire soltanto l'importo spesa"},
    {"ritenuta ne S ne N", "TR", "SoggRitAcc", "X", false, "Soggetto a ritenuto d'acconto non valido: inserire S o N"},
    {"codice iva inesistente", "TR", "Iva", "ZZ", false, "Codice Iva non valido", ""},
    {"spesa a importo senza importo", "TR", "Importo", "0", true, "Importo obbligatorio per questo tipo spesa"},
    {"spesa in percentuale senza percentuale", "IMB", "Percentuale", "0", true, "Percentuale obbligatoria per questo tipo spesa"},
    {"minimo sopra il massimo", "SPE", "ImportoMin", "150", true, "Importo Minimo maggiore dell'Importo Massimo"},
    {"senza iva sulla testata ne sul codice", "NOIVA", "", "", true, "Codice IVA obbligatoria", ""},
};

// A stored row whose code names nothing (as another program or an old version may have left it)
// is shown; written again it is refused with the code's words and nothing is stored, the row
// stays on screen and, once the clerk puts the code right, it is stored.
struct CasoRiscrittura {
    const char *nome;
    const char *spesa, *iva;  // the stored row's codes
    // Names which of the two codes above is the bad one. The test reads this cell, expects the
    // cursor to land on it after the refusal, and mends it.
    const char *campo;        // the cell that names nothing
    const char *messaggio;
    const char *giusto;       // what the clerk types there to mend the row
};
void PrintTo(const CasoRiscrittura &c, std::ostream *os) { *os << c.nome; }

using SpeseDocRiscritturaP = SpeseDocCasiP<CasoRiscrittura>;

TEST_P(SpeseDocRiscritturaP, UnaRigaSalvataConUnCodiceInesistenteNonSiRiscrive)
{
    const CasoRiscrittura &caso = this->caso();
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc, TipoAddebito) "
           "VALUES (?, ?, 1, ?, ?, 25, 0, 'N', 'F')"_s,
           {kAnno, kNumRif, QString::fromLatin1(caso.spesa), QString::fromLatin1(caso.iva)});
    // No VAT code on the header: the expenses' own is a cell the clerk may mend.
    Preparazione p;
    p.ivaTestata.clear();
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    const QString campo = QString::fromLatin1(caso.campo);
    ASSERT_EQ(s->ogComlin()->modello()->rowCount(), 1);
    EXPECT_EQ(testoCella(*s, campo), QString::fromLatin1(campo == u"Spesa"_s ? caso.spesa : caso.iva));
    messaggi();

    // Changing a different cell makes the row one to be written while its bad code stays
    // untouched, so the check at "Salva" has to look at codes the clerk did not type.
    scriviCella(*s, u"Importo"_s, u"30"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    premiBarra(*s, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(caso.messaggio)});
    // The database keeps 25 while the screen keeps the typed 30,00: the refusal stores nothing and
    // loses nothing of the clerk's work.
    EXPECT_DOUBLE_EQ(spesa(1, u"Importo"_s).toDouble(), 25.0);
    EXPECT_EQ(s->campoCorrente(), campo);
    ASSERT_EQ(s->ogComlin()->modello()->rowCount(), 1);
    EXPECT_EQ(testoCella(*s, u"Importo"_s), u"30,00"_s);

    ASSERT_TRUE(prova::attendi([&] { return s->comandiAmmessi(); }, 2000));
    scriviCella(*s, campo, QString::fromLatin1(caso.giusto));
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(spesa(1, campo).toString(), QString::fromLatin1(caso.giusto));
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

// In both cases the other code is valid, so a single message is expected. "T" is the beginning of
// TR, so the first case also shows that a partial code is not taken for a match.
const CasoRiscrittura casiRiscrittura[] = {
    {"codice spesa inesistente", "T", "22", "Spesa", "Codice Spesa non valido", "TR"},
    {"codice iva inesistente", "TR", "QI7", "Iva", "Codice Iva non valido", "22"},
};

TEST_P(SpeseDocP, UnaSpesaDellaCassaLasciaLIvaQuandoNonEImponibile)
{
    Preparazione p;
    p.ivaTestata.clear();
    p.cassaPrevNoImpon = u"s"_s;
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    // The parameter was given as a lower-case "s" and still counts as yes.
    EXPECT_TRUE(s->mbCassaPrevNoImpon);
    nuovaRiga(*s, u"CP4"_s);
    // The next test shows that the same code brings 22 without the parameter. Here the empty VAT
    // code is also accepted by "Salva", although the NOIVA case shows that an ordinary expense is
    // refused without one.
    EXPECT_EQ(testoCella(*s, u"Iva"_s), QString());
    EXPECT_EQ(testoCella(*s, u"SoggRitAcc"_s), u"S"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    ASSERT_EQ(righe(), 1);
    // NULL and an empty string both count as no VAT code.
    EXPECT_TRUE(spesa(1, u"Iva"_s).isNull() || spesa(1, u"Iva"_s).toString().isEmpty());
    EXPECT_DOUBLE_EQ(spesa(1, u"Percentuale"_s).toDouble(), 4.0);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

TEST_P(SpeseDocP, SenzaIlParametroLaSpesaDellaCassaPrendeLIvaDelCodice)
{
    Preparazione p;
    p.ivaTestata.clear();
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->mbCassaPrevNoImpon);
    nuovaRiga(*s, u"CP4"_s);
    EXPECT_EQ(testoCella(*s, u"Iva"_s), u"22"_s);
    // Closing writes the pending row, so the stored VAT code is read only afterwards.
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    EXPECT_EQ(spesa(1, u"Iva"_s).toString(), u"22"_s);
}

TEST_P(SpeseDocP, LaRicercaDelCodiceRiempieLaRigaComeSeDigitato)
{
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    // The answer the lookup will give has to be in place before F3 is pressed, since the choice is
    // made within that key press.
    decodifica.scelta = {u"IMB"_s, u"Spese di imballo"_s};
    premiBarra(*s, u"Nuovo"_s);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_F3);
    ASSERT_EQ(decodifica.ricerche.size(), 1u);
    EXPECT_EQ(decodifica.ricerche[0].tipo, u"Spesa"_s);
    EXPECT_EQ(testoCella(*s, u"Spesa"_s), u"IMB"_s);
    // The lookup supplies only a code and a description. The type, the percentage and the maximum
    // come from the expense code's own record, as they do when the code is typed.
    EXPECT_EQ(testoCella(*s, u"TipoAddebito"_s), u"P"_s);
    EXPECT_EQ(testoCella(*s, u"Percentuale"_s), u"2"_s);
    EXPECT_EQ(testoCella(*s, u"ImportoMax"_s), u"50,00"_s);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(righe(), 1);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

TEST_P(SpeseDocP, LaSpesaDelClienteSiAggiungeColSuoComando)
{
    Preparazione p;
    p.spesaCliente = u"INC"_s;
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->tolComlin->attivo(u"SpeseClie"_s));
    // The shortcut adds the customer's expense and stores it at once: the row is counted below
    // without "Salva" or "Chiudi".
    QTest::keyClick(s->dbgRiga, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(messaggi().isEmpty());
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(spesa(1, u"Spesa"_s).toString(), u"INC"_s);
    EXPECT_DOUBLE_EQ(spesa(1, u"Importo"_s).toDouble(), 2.5);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

TEST_P(SpeseDocP, SenzaSpesaDelClienteIlComandoNonSiVedeNeSiRaggiunge)
{
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->tolComlin->visibile(u"SpeseClie"_s));
    // The shortcut is tried separately from the button, since hiding the command must also close
    // the way to it from the keyboard.
    QTest::keyClick(s->dbgRiga, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(righe(), 0);
    EXPECT_TRUE(messaggi().isEmpty());
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

TEST_P(SpeseDocP, UnaFatturaStampataMostraLeSpeseSenzaCambiarle)
{
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc) "
           "VALUES (?, ?, 1, 'TR', '8C', 25, 0, 'N')"_s,
           {kAnno, kNumRif});
    Preparazione p;
    p.stato = u"S"_s;
    // With a customer's expense set, and a lookup answer prepared below, Alt+E and F3 would have
    // something to write. The unchanged row is then due to the invoice's state and not to a lack
    // of data.
    p.spesaCliente = u"INC"_s;
    // Read before the window opens, so that a total rewritten at opening or at closing would show.
    const QVariant totale = totSpese();
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    for (const char *k : {"Nuovo", "Salva", "Cancella"})
        EXPECT_FALSE(s->tolComlin->pulsante(QString::fromLatin1(k))->isEnabled()) << k;
    // Typing, the customer's expense, the lookup and Delete change nothing.
    const QModelIndex importo = s->ogComlin()->modello()->index(0, s->colonna(u"Importo"_s));
    s->dbgRiga->setCurrentIndex(importo);
    QTest::keyClicks(s->dbgRiga, u"99"_s);
    QTest::keyClick(s->dbgRiga, Qt::Key_E, Qt::AltModifier);
    s->dbgRiga->setCurrentIndex(s->ogComlin()->modello()->index(0, s->colonna(u"Spesa"_s)));
    decodifica.scelta = {u"IMB"_s, u"Spese di imballo"_s};
    QTest::keyClick(s->dbgRiga, Qt::Key_F3);
    QTest::keyClick(s->dbgRiga, Qt::Key_Delete);
    EXPECT_TRUE(decodifica.ricerche.empty());
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(spesa(1, u"Spesa"_s).toString(), u"TR"_s);
    EXPECT_DOUBLE_EQ(spesa(1, u"Importo"_s).toDouble(), 25.0);
    // A printed invoice keeps the totals it was printed with.
    EXPECT_EQ(totSpese(), totale);
}

TEST_P(SpeseDocP, EscSuUnCodiceCambiatoLoControllaPrimaDiAnnullarlo)
{
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc) "
           "VALUES (?, ?, 1, 'TR', '8C', 25, 0, 'N')"_s,
           {kAnno, kNumRif});
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    const QModelIndex codice = s->ogComlin()->modello()->index(0, s->colonna(u"Spesa"_s));
    QTest::mouseClick(s->dbgRiga->viewport(), Qt::LeftButton, {}, s->dbgRiga->visualRect(codice).center());
    QTest::keyClick(s->dbgRiga, Qt::Key_X);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    // The first X opens the cell and this one goes into the editor, so Esc meets a changed code.
    // The text is checked first, which gives the message, and then the cell and its description go
    // back to TR.
    QTest::keyClick(e, Qt::Key_X);
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(messaggi(), QStringList{u"Codice Spesa non valido"_s});
    EXPECT_EQ(testoCella(*s, u"Spesa"_s), u"TR"_s);
    EXPECT_EQ(testoCella(*s, u"Descrizione"_s), u"Spese di trasporto"_s);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    EXPECT_EQ(spesa(1, u"Spesa"_s).toString(), u"TR"_s);
}

TEST_P(SpeseDocP, CancCancellaLaRigaSoloSeConfermataEIlPiedeSegue)
{
    for (int r = 1; r <= 2; ++r)
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc) "
               "VALUES (?, ?, ?, 'TR', '8C', 10, 0, 'N')"_s,
               {kAnno, kNumRif, r});
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->txtRiga->text(), u"1 / 2"_s);
    risposte = {2};  // the first time the clerk thinks again
    QTest::keyClick(s->dbgRiga, Qt::Key_Delete);
    EXPECT_EQ(righe(), 2);
    // The one prepared answer has been used up by the first question, so this one gets the default
    // answer, which confirms.
    QTest::keyClick(s->dbgRiga, Qt::Key_Delete);
    EXPECT_EQ(messaggi(), (QStringList{u"Confermi la cancellazione della riga?"_s, u"Confermi la cancellazione della riga?"_s}));
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(s->txtRiga->text(), u"1 / 1"_s);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
    // Two rows of 10 less one leave 10. The total is read after closing, when the header's figures
    // have followed the rows.
    EXPECT_DOUBLE_EQ(totSpese().toDouble(), 10.0);
}

TEST_P(SpeseDocP, InUnaFatturaInLireLaSpesaPrendeGliImportiInLire)
{
    esegui(u"UPDATE FatTest SET Moneta = 'L.' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->contesto.osMoneta, u"L."_s);
    nuovaRiga(*s, u"SPE"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    const double lire = valore(u"SELECT ImportoLire FROM Spese WHERE Spesa = 'SPE'"_s).toDouble();
    const double massimoLire = valore(u"SELECT ImportoMaxLire FROM Spese WHERE Spesa = 'SPE'"_s).toDouble();
    // Guards the comparisons below: with an empty or zero lira amount in the data, 0 would equal 0
    // and the test would prove nothing.
    ASSERT_GT(lire, 1.0);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(s->ogComlin()->Valore(u"Importo"_s)), lire);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(s->ogComlin()->Valore(u"ImportoMax"_s)), massimoLire);
    // A code in dollars does not suit a lira document either.
    scriviCella(*s, u"Spesa"_s, u"USD"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Codice Spesa con moneta non valida"_s});
}

TEST_P(SpeseDocP, LaRicercaDellIvaRiempieSoloLaCella)
{
    Preparazione p;
    p.ivaTestata.clear();
    frmSpeseDoc *s = apriSpese(p);
    ASSERT_NE(s, nullptr);
    nuovaRiga(*s, u"TR"_s);
    // Kept to show that this lookup changes its own cell alone, unlike the one on Spesa, which
    // refills the row.
    const QString importo = testoCella(*s, u"Importo"_s);
    decodifica.scelta = {u"10"_s, u"Iva 10%"_s};
    const QModelIndex iva = s->ogComlin()->modello()->index(s->ogComlin()->RigaCorrente(), s->colonna(u"Iva"_s));
    QTest::mouseClick(s->dbgRiga->viewport(), Qt::LeftButton, {}, s->dbgRiga->visualRect(iva).center());
    // No editor is open here: the key goes to the grid itself, and the lookup must work from the
    // current cell as well.
    QTest::keyClick(s->dbgRiga, Qt::Key_F3);
    ASSERT_EQ(decodifica.ricerche.size(), 1u);
    EXPECT_EQ(decodifica.ricerche[0].tipo, u"Iva"_s);
    EXPECT_EQ(testoCella(*s, u"Iva"_s), u"10"_s);
    EXPECT_EQ(testoCella(*s, u"Importo"_s), importo);
    premiBarra(*s, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(spesa(1, u"Iva"_s).toString(), u"10"_s);
    premiBarra(*s, u"Chiudi"_s);
    headerLibera();
}

// googletest expands the parameters when the program starts, so the SpeseDocP tests written
// further down, after this line, also run on each engine.
INSTANTIATE_TEST_SUITE_P(Motori, SpeseDocP, prova::motori(), prova::nomeMotore);
// The prefix "Casi" can be shared by the three tables because googletest joins it with the suite's
// name.
INSTANTIATE_TEST_SUITE_P(Casi, SpeseDocNumeroP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(casiNumero)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, SpeseDocRiscritturaP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(casiRiscrittura)), prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(Casi, SpeseDocRifiutoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(casiRifiuto)),
                         prova::nomeMotoreCaso);

}  // namespace

// ---- "Stampa" on the expenses grid ----

namespace {

// The list-print dialog as the print layer gives it: it keeps the list it is shown.
class DialogoFinto : public DialogoStampaLista {
public:
    // Stores a copy and returns at once, so the test can examine the list after the command has
    // ended.
    void mostra(const ListaDaStampare &lista) override { liste << lista; }
    QList<ListaDaStampare> liste;
};

}  // namespace

TEST_P(SpeseDocP, StampaDaLeRigheDellaGrigliaAlDialogoDiStampa)
{
    DialogoFinto dialogo;
    QWidget inCorso;
    // The lambda refers to the two local objects, so they must outlive the window's use of them.
    // The factory is set before the window opens, because that is when the print command is set
    // up.
    FinestreStampa::fabbrica() = [&] { return FinestreStampa::Finestre{&dialogo, &inCorso}; };
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 1, 'TR', 7), (?, ?, 2, 'INC', 12.5)"_s,
           {kAnno, kNumRif, kAnno, kNumRif});
    frmSpeseDoc *s = apriSpese();
    // Cleared before the assertion that follows, so that even a failed opening leaves no factory
    // pointing at this test's local objects. The open window still prints through the windows it
    // already has.
    FinestreStampa::fabbrica() = {};
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    QAction *stampa = s->tolComlin->pulsante(u"Stampa"_s);
    ASSERT_NE(stampa, nullptr);
    ASSERT_TRUE(stampa->isVisible());
    premiBarra(*s, u"Stampa"_s);
    ASSERT_EQ(dialogo.liste.size(), 1);
    const ListaDaStampare &l = dialogo.liste[0];
    EXPECT_EQ(l.righe, 2);
    EXPECT_EQ(l.ofrmStampaInCorso.data(), &inCorso);
    EXPECT_TRUE(l.titolo.startsWith(u"Spese"_s));
    QStringList visibili;
    for (const ColonnaStampa &c : l.colonne)
        if (c.visibile)
            visibili << c.nome;
    // Only the presence of these two columns is checked, so showing further columns in the grid
    // does not break the test.
    EXPECT_TRUE(visibili.contains(u"Spesa"_s)) << visibili.join(u',').toStdString();
    EXPECT_TRUE(visibili.contains(u"Importo"_s)) << visibili.join(u',').toStdString();
}

TEST_P(SpeseDocP, SenzaFinestreDiStampaLaGrigliaNonOffreStampa)
{
    FinestreStampa::fabbrica() = {};
    frmSpeseDoc *s = apriSpese();
    ASSERT_NE(s, nullptr) << messaggi().join(u'|').toStdString();
    QAction *stampa = s->tolComlin->pulsante(u"Stampa"_s);
    // A missing button and a hidden one are both accepted.
    EXPECT_TRUE(!stampa || !stampa->isVisible());
}

}  // namespace
}  // namespace spesedoctest
