// The e-invoice extra data of an invoice as the clerk keeps them: the header's command "FeAltro"
// on a demo invoice, fields typed on the window's pages, "&Salva" or "&Esci" with scripted
// answers; then the invoice's FatTestFe row and the header given back.
#include "documents/FeAltro.h"
#include "documents/ServiziDocumenti.h"
#include "header/ProvaTestata.h"
#include "suite/core/StatoProgramma.h"
#include "support/AltroBanco.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace fealtrotestatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the e-invoice data window of invoice 4 of 2025 through its controls, then checks the
// messages shown, the stored FatTestFe row and the state of the header. A shared template fixture
// clears that row, opens the window from the header, types by field number and reads columns back.
// Most cases follow one path: prepare data, open, type, save or leave, then confirm that the
// header is enabled again and the window destroyed. Anything the window reads at opening, such as
// customer data, a stored row or program settings, has to be set first. Two further suites reuse
// the fixture with an extra case value, for the levels list and for the warnings about blocks
// without a key.
constexpr int kAnno = 2025;
constexpr int kNumRif = 4;

// The fixture is a template on the test parameter, so one set of helpers serves suites that run on
// the engine alone and suites that run on an engine paired with a case. Since the base class
// depends on P, its members have to be reached through this-> or a qualified name.
template <class P>
class FeAltroTestataCon : public provatestata::TestataDbCon<P> {
protected:
    void SetUp() override
    {
        provatestata::TestataDbCon<P>::SetUp();
        Documenti::installaFeAltro();
        // The invoice starts without e-invoice data.
        this->esegui(u"DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    }
    void TearDown() override
    {
        // The hook is reached through a static function and outlives the test, so a scripted file
        // choice left here would answer for the next test too.
        frmFEAltro::sceltaFile() = nullptr;
        provatestata::TestataDbCon<P>::TearDown();
        // Both factories are cleared after the base fixture has finished its own teardown, so they
        // stay in place while it runs and do not carry over into other tests.
        Testata::fabbricaFeAltro() = nullptr;
        Dettaglio::fabbricaFeAltroRiga() = nullptr;
    }

    // The header shows invoice 4 and the clerk presses "FeAltro".
    QPointer<frmFEAltro> apri(frmFattTest *&testata)
    {
        // The header is handed back through the reference even when opening the data window fails.
        // Callers get a null pointer in that case and must assert on it before using the window.
        testata = this->mostra(u"S"_s, kNumRif);
        if (!testata)
            return nullptr;
        this->premi(*testata, u"FeAltro"_s);
        // The QPointer becomes null by itself when the window is destroyed, which lets later
        // checks tell a closed window from one still open.
        QPointer<frmFEAltro> f = qobject_cast<frmFEAltro *>(testata->ofrmFeAltro);
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
            EXPECT_TRUE(f->isVisible());
            // While the data window is open the header is disabled and oiInDett holds 4.
            // testataRipresa expects the opposite of both: enabled, and -1.
            EXPECT_FALSE(testata->isEnabled());
            EXPECT_EQ(testata->oiInDett, 4);
        }
        return f;
    }
    // Brings up the page of the box and types into it, leaving it with Tab.
    void scrivi(frmFEAltro &f, int indice, const QString &testo)
    {
        // The hundreds of the field number give the page, but the 600s and 700s share page 6, so
        // numbers above them move back by one. Field 640 gives page 6, field 700 gives 7 and then
        // 6, and field 800 gives 8 and then 7. The rule covers fields up to the 800s; 1040 would
        // give 9, beyond the eight pages.
        int pagina = indice / 100;
        if (pagina > 6)
            --pagina;
        f.SistemaPagina(pagina, false);
        // A field number may belong to the txtm array instead of txt, so that array is asked
        // first. Tab is sent in both cases because leaving the box is part of what a clerk does.
        if (f.txtm.esiste(indice)) {
            prova::digita(f.txtm(indice), testo);
            QTest::keyClick(f.txtm(indice), Qt::Key_Tab);
            return;
        }
        this->digita(f, indice, testo);
        QTest::keyClick(f.txt(indice), Qt::Key_Tab);
    }
    QVariant colonna(const QString &col)
    {
        // A placeholder can bind a value but not a column name, so the name is joined into the
        // statement. Pass only column names written in the tests.
        return this->valore(u"SELECT "_s + col + u" FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    }
    int righe()
    {
        return this->valore(u"SELECT COUNT(*) FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toInt();
    }
    // The window has closed and the header is the clerk's again.
    void testataRipresa(frmFattTest &t, QPointer<frmFEAltro> &f)
    {
        EXPECT_TRUE(t.isEnabled());
        EXPECT_EQ(t.oiInDett, -1);
        EXPECT_EQ(t.ofrmFeAltro, nullptr);
        // A widget released with deleteLater goes away only when its DeferredDelete event is
        // delivered, and processEvents alone may leave that event waiting. Sending it explicitly
        // makes the null check on the pointer reliable.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.isNull());
    }
    void impostaCliente(const QString &colonna, const QVariant &v)
    {
        // The customer is found through the invoice itself: the account changed is the one whose
        // Gruppo, Mastro and Conto match the invoice's three customer columns. Tests call this
        // before apri, so that the window opens on the new value.
        this->esegui(u"UPDATE PianoConti SET "_s + colonna
                         + u" = ? WHERE EXISTS (SELECT 1 FROM FatTest t WHERE t.Anno = ? AND t.NumRif = ? AND "
                           u"t.GruppoCli = PianoConti.Gruppo AND t.MastroCli = PianoConti.Mastro AND t.ContoCli = "
                           u"PianoConti.Conto)"_s,
                     {v, kAnno, kNumRif});
    }
    // Makes the database itself refuse inserts and updates on FatTestFe, so a save fails at the
    // write and not in the window's own checks. Deletes and reads still work, so righe() can be
    // used meanwhile. Unblocking drops the triggers without IF EXISTS, so it must follow a
    // matching block.
    void bloccaScritture(bool blocca)
    {
        const bool pg = this->motore() == Motore::PostgreSQL;
        if (!blocca) {
            this->esegui(pg ? u"DROP TRIGGER nega_fe ON FatTestFe"_s : u"DROP TRIGGER nega_fe_ins"_s);
            if (!pg)
                this->esegui(u"DROP TRIGGER nega_fe_upd"_s);
            return;
        }
        if (pg) {
            // Dropping the trigger leaves this function in the database, so OR REPLACE lets the
            // block be set up again.
            this->esegui(u"CREATE OR REPLACE FUNCTION nega_fe() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                         u"'dati bloccati'; END $$ LANGUAGE plpgsql"_s);
            this->esegui(u"CREATE TRIGGER nega_fe BEFORE INSERT OR UPDATE ON FatTestFe FOR EACH ROW EXECUTE FUNCTION "
                         u"nega_fe()"_s);
        } else {
            // SQLite accepts a single event per trigger, so insert and update each need their own,
            // and both have to be dropped later.
            this->esegui(u"CREATE TRIGGER nega_fe_ins BEFORE INSERT ON FatTestFe BEGIN SELECT RAISE(ABORT, "
                         u"'dati bloccati'); END"_s);
            this->esegui(u"CREATE TRIGGER nega_fe_upd BEFORE UPDATE ON FatTestFe BEGIN SELECT RAISE(ABORT, "
                         u"'dati bloccati'); END"_s);
        }
    }
};

using FeAltroTestata = FeAltroTestataCon<Motore>;

TEST_P(FeAltroTestata, LaPrimaSalvataCreaLaRigaConICampiScrittiERidaLaTestata)
{
    // Set before opening, because a window without a stored row takes its initial attach-PDF
    // option from the customer: M selects option 2.
    impostaCliente(u"FEAllegPdf"_s, u"M"_s);
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f) << this->messaggi().join(u'|').toStdString();
    // Opening the window must not create the row; only the save does.
    EXPECT_EQ(righe(), 0);
    EXPECT_TRUE(f->windowTitle().startsWith(u"Altri dati per Fattura Elettronica - Testata"_s));
    EXPECT_EQ(f->TasPagine->count(), 8);
    EXPECT_EQ(f->paginaCorrente(), 0);
    EXPECT_EQ(f->txt(1000)->text(), QString::number(kNumRif));
    // A row not stored yet starts from the customer's attach-PDF choice.
    EXPECT_TRUE(f->OptFEAllegPdf[2]->isChecked());
    EXPECT_TRUE(f->OptFEHubInvio[0]->isChecked());

    scrivi(*f, 20, u"ORD-77"_s);
    scrivi(*f, 30, u"15/01/2025"_s);
    scrivi(*f, 160, u"CUP123"_s);
    scrivi(*f, 640, u"2"_s);
    scrivi(*f, 670, u"3"_s);
    scrivi(*f, 660, u"Fornitura di gennaio"_s);
    f->SistemaPagina(6, false);
    // A check box reacts only on its indicator and label, and the default click lands in the
    // middle of the widget, which may be empty space. Eight pixels from the left edge hits the
    // indicator. The option button below is clicked the same way.
    QTest::mouseClick(f->Check1, Qt::LeftButton, {}, QPoint(8, f->Check1->height() / 2));
    f->SistemaPagina(7, false);
    QTest::mouseClick(f->OptFEHubInvio[1], Qt::LeftButton, {}, QPoint(8, f->OptFEHubInvio[1]->height() / 2));
    QTest::mouseClick(f->comOk, Qt::LeftButton);

    // The contract block has a CUP but no key: it is saved all the same, with its warning.
    EXPECT_EQ(this->messaggi(),
              QStringList{u"Quadro FEContr con campi compilati senza Codice o Identificativo e quindi non verranno "
                          u"estratti nel file XML"_s});
    // The column checks below mean something only if exactly one row exists, so the test stops
    // here otherwise.
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(colonna(u"FEOrdAcqIdDoc"_s).toString(), u"ORD-77"_s);
    EXPECT_EQ(colonna(u"FEOrdAcqData"_s).toDate(), QDate(2025, 1, 15));
    EXPECT_EQ(colonna(u"FEContrCUP"_s).toString(), u"CUP123"_s);
    EXPECT_DOUBLE_EQ(colonna(u"FEImportoBollo"_s).toDouble(), 2.0);
    EXPECT_EQ(colonna(u"FEFaseRiferim"_s).toInt(), 3);
    EXPECT_EQ(colonna(u"FECausaleDesc"_s).toString(), u"Fornitura di gennaio"_s);
    EXPECT_EQ(colonna(u"FEArt73"_s).toString(), u"S"_s);
    EXPECT_EQ(colonna(u"FEAllegPdf"_s).toString(), u"M"_s);
    EXPECT_EQ(colonna(u"FEHubInvio"_s).toString(), u"A"_s);
    // Blank fields are stored as no value, whatever their kind.
    EXPECT_TRUE(colonna(u"FEFatPrincData"_s).isNull());
    EXPECT_TRUE(colonna(u"FEProgr"_s).isNull());
    EXPECT_TRUE(colonna(u"FEDataRicSdi"_s).isNull());
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, UnaRigaSalvataSiRileggeEIValoriFuoriListaTornanoComeLiMostra)
{
    // The row is written directly, with codes the window does not offer in that form: a lower-case
    // a, and x and z, which match no choice. They should show as option 1, option 0 and the first
    // list entry, and be saved as A, D and no value.
    this->esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEHubInvio, FEAllegPdf, FENoStampaLivelli, FEHubStatoIniz, "
                 u"FEImportoBollo, FEDataRicSdi, FEFatColIdDoc, FEContrCod) VALUES (?, ?, 'a', 'x', 'z', 'DV', 2, "
                 u"'2025-02-03 10:20:30', 'FC-1', 'PA01')"_s,
                 {kAnno, kNumRif});
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->OptFEHubInvio[1]->isChecked());
    EXPECT_TRUE(f->OptFEAllegPdf[0]->isChecked());
    EXPECT_EQ(f->combo(820)->currentIndex(), 0);
    EXPECT_EQ(f->combo(860)->currentText(), u"DV - Da validare"_s);
    // The single stored timestamp is shown in two boxes, the date in 882 and the time in 884. The
    // save below must join them again without losing the time.
    EXPECT_EQ(f->txtAppo(882)->text(), u"03/02/2025"_s);
    EXPECT_EQ(f->txtAppo(884)->text(), u"10:20:30"_s);
    EXPECT_EQ(f->txt(420)->text(), u"FC-1"_s);
    EXPECT_EQ(f->lab(110)->text(), u"Fornitura di minuteria e DPI - Comune di Scandiano"_s);
    EXPECT_FALSE(f->txt(640)->text().isEmpty());

    // Leaving at once asks nothing: the codes the lists rewrote are what the clerk sees.
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEHubInvio"_s).toString(), u"A"_s);
    EXPECT_EQ(colonna(u"FEAllegPdf"_s).toString(), u"D"_s);
    EXPECT_TRUE(colonna(u"FENoStampaLivelli"_s).isNull());
    EXPECT_EQ(colonna(u"FEHubStatoIniz"_s).toString(), u"DV"_s);
    EXPECT_EQ(colonna(u"FEDataRicSdi"_s).toDateTime(), QDateTime(QDate(2025, 2, 3), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(colonna(u"FEImportoBollo"_s).toDouble(), 2.0);
    testataRipresa(*t, f);
}

// Midnight is taken as a date without a time, so the time box stays empty although the column
// holds 00:00:00. The test also empties two numeric boxes that held 2 and 5: they must be stored
// as null, not as zero.
TEST_P(FeAltroTestata, UnaRicezioneAMezzanotteMostraSoloLaDataEUnCampoSvuotatoCancellaIlValore)
{
    this->esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEDataRicSdi, FEImportoBollo, FEFaseRiferim) VALUES (?, ?, "
                 u"'2025-02-03 00:00:00', 2, 5)"_s,
                 {kAnno, kNumRif});
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtAppo(882)->text(), u"03/02/2025"_s);
    EXPECT_TRUE(f->txtAppo(884)->text().isEmpty());
    scrivi(*f, 640, QString());
    scrivi(*f, 670, QString());
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_TRUE(colonna(u"FEImportoBollo"_s).isNull());
    EXPECT_TRUE(colonna(u"FEFaseRiferim"_s).isNull());
    EXPECT_EQ(colonna(u"FEDataRicSdi"_s).toDate(), QDate(2025, 2, 3));
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, EsciChiedeSoloConModificheEAnnullaTieneLaFinestra)
{
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    scrivi(*f, 510, u"DDT 9"_s);
    // Answer 2 to the question keeps the window open with its text, while answer 1, used further
    // down, leaves without saving.
    this->risposte = {2};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Reading messaggi() also empties it, which is why the same single question can be expected
    // again after the second attempt.
    EXPECT_EQ(this->messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    // Checked before any use of the window, since a wrongly accepted exit could have destroyed it.
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txt(510)->text(), u"DDT 9"_s);
    EXPECT_EQ(t->oiInDett, 4);

    this->risposte = {1};
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(this->messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    EXPECT_EQ(righe(), 0);
    testataRipresa(*t, f);

    // Opened again and left untouched: no question.
    f = apri(t);
    ASSERT_TRUE(f);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    testataRipresa(*t, f);
}

// The failure is placed in the database, so it arrives after the window has accepted the input.
// The window must survive it with the typed text, the header must stay disabled, and a second
// press must succeed without retyping.
TEST_P(FeAltroTestata, UnaSalvataRifiutataNonScriveNienteELasciaLaFinestraAperta)
{
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    scrivi(*f, 20, u"ORD-1"_s);
    // The block is set only now, after opening and typing, so that the save is the first write it
    // can stop.
    bloccaScritture(true);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    const QStringList m = this->messaggi();
    ASSERT_EQ(m.size(), 1);
    // Only the start of the message is compared, which keeps the check independent of the text
    // each engine adds.
    EXPECT_TRUE(m[0].startsWith(u"Errore("_s)) << m[0].toStdString();
    EXPECT_EQ(righe(), 0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txt(20)->text(), u"ORD-1"_s);
    EXPECT_FALSE(t->isEnabled());

    // Once the table takes writes again, the same press stores the row.
    bloccaScritture(false);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEOrdAcqIdDoc"_s).toString(), u"ORD-1"_s);
    testataRipresa(*t, f);
}

// The invoice's lock held by another window of this program, its row then deleted by another hand
// and the lock taken by another program: the header's data are written under that lock only while
// its row is there, checked inside the write's transaction. Refused in the words of the lines'
// close; nothing is stored and the window keeps what was typed.
TEST_P(FeAltroTestata, UnaSalvataSottoUnBloccoToltoNonScriveNiente)
{
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    QString chiaveAltraFinestra, utente, gestione = u"F"_s, varie;
    int modo = -1;
    ASSERT_EQ(Comune::blocchi().BloccaDoc(u"S"_s, u"F"_s, kAnno, kNumRif, modo, false, chiaveAltraFinestra,
                                          u"la Fattura"_s, utente, gestione, varie),
              Comune::EsitoBlocco::Preso);
    prova::AltroBanco altro;
    // A fatal failure inside a helper returns only from that helper. The macro stops this test as
    // well, so the save is never tried without the other program's lock in place.
    ASSERT_NO_FATAL_FAILURE(altro.prende(this->db, this->chiave, this->menu, kAnno, kNumRif));
    scrivi(*f, 20, u"ORD-1"_s);
    // Discards whatever was shown during the preparation, so that m holds only what the save
    // itself says.
    this->messaggi();
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    const QStringList m = this->messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(m)) << m.join(u'|').toStdString();
    EXPECT_EQ(righe(), 0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txt(20)->text(), u"ORD-1"_s);
    // Releases the lock taken above for the other window, using the key kept from BloccaDoc.
    Comune::blocchi().SbloccaDoc(&chiaveAltraFinestra, true);
}

TEST_P(FeAltroTestata, UnaDataErrataFermaLaSalvataSullaSuaPagina)
{
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    // The date has the right form but does not exist. Leaving the box with Tab raises no message
    // of its own: the single one expected below covers both the typing and the save.
    scrivi(*f, 700, u"31/02/2025"_s);
    // Moves away from the faulty field, so that finding page 6 current afterwards proves the save
    // brought the clerk back to it.
    f->SistemaPagina(0, false);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(this->messaggi(), QStringList{u"Dato non valido"_s});
    EXPECT_EQ(f->paginaCorrente(), 6);
    EXPECT_EQ(righe(), 0);
    EXPECT_TRUE(f->isVisible());
    // The refused date still counts as a change, so leaving asks for confirmation and needs a
    // scripted answer.
    this->risposte = {1};
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    this->messaggi();
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, IlCodiceDestinatarioDelClienteVaSubitoInTestataEResta)
{
    impostaCliente(u"FECodIPA"_s, u"ABC1234"_s);
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    QTest::mouseClick(f->cmdCopiaDaAnag, Qt::LeftButton);
    EXPECT_EQ(f->txt(1040)->text(), u"ABC1234"_s);
    // Read before the window is left: the copy button writes the code to the invoice at once,
    // without waiting for the save. That is why leaving with ComAnnulla asks nothing and the code
    // stays.
    EXPECT_EQ(this->valore(u"SELECT FeCodIpa FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toString(),
              u"ABC1234"_s);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(t->txt(710)->text(), u"ABC1234"_s);
    // The header shows the new code but must not count it as an unsaved change, since the database
    // already has it.
    EXPECT_FALSE(t->InVar());
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, SfogliaAccodaUnPercorsoPerRigaDopoUnACapo)
{
    // Stands in for the file dialog, which would otherwise wait for a person.
    frmFEAltro::sceltaFile() = [](QWidget *) {
        return QStringList{u"/doc/a.pdf"_s, u"/doc/b.pdf"_s, u"/doc/c.xml"_s};
    };
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    scrivi(*f, 800, u"/doc/primo.pdf"_s);
    QTest::mouseClick(f->comSfoglia, Qt::LeftButton);
    EXPECT_EQ(f->testo(800), u"/doc/primo.pdf\r\n/doc/a.pdf\r\n/doc/b.pdf\r\n/doc/c.xml"_s);
    // The dialog cancelled: nothing changes.
    frmFEAltro::sceltaFile() = [](QWidget *) { return QStringList(); };
    QTest::mouseClick(f->comSfoglia, Qt::LeftButton);
    // Four paths are joined by three line breaks. An empty choice must not add a fourth break at
    // the end.
    EXPECT_EQ(f->testo(800).count(u"\r\n"_s), 3);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(colonna(u"FEAllegati"_s).toString(), u"/doc/primo.pdf\r\n/doc/a.pdf\r\n/doc/b.pdf\r\n/doc/c.xml"_s);
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, IlCodiceContrattoSiCercaConF2OConIlPulsanteECancSvuotaLoStato)
{
    // A stored status gives the list something to lose, so the later null in the column proves
    // that Delete cleared it.
    this->esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEHubStatoIniz) VALUES (?, ?, 'DN')"_s, {kAnno, kNumRif});
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    // The scripted lookup returns this code and description for each search, and records the
    // searches, so their number and type can be checked.
    this->decodifica.scelta = {u"PA01"_s, u"Fornitura di minuteria e DPI - Comune di Scandiano"_s};
    f->txt(10)->setFocus();
    QTest::keyClick(f->txt(10), Qt::Key_F2);
    ASSERT_EQ(this->decodifica.ricerche.size(), 1u);
    EXPECT_EQ(this->decodifica.ricerche[0].tipo, u"Contratti"_s);
    EXPECT_EQ(f->txt(10)->text(), u"PA01"_s);
    EXPECT_EQ(f->lab(10)->text(), u"Fornitura di minuteria e DPI - Comune di Scandiano"_s);
    // The ".." button of the agreement block searches from its own code box.
    f->SistemaPagina(2, false);
    QTest::mouseClick(f->comHlp(210), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(this->decodifica.ricerche.size(), 2u);
    EXPECT_EQ(f->txt(210)->text(), u"PA01"_s);

    f->SistemaPagina(7, false);
    EXPECT_EQ(f->combo(860)->currentText(), u"DN - Da inviare a SdI"_s);
    f->combo(860)->setFocus();
    QTest::keyClick(f->combo(860), Qt::Key_Delete);
    // Index -1 means no entry is selected, not even the first, and it is saved as no value.
    EXPECT_EQ(f->combo(860)->currentIndex(), -1);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEOrdAcqCod"_s).toString(), u"PA01"_s);
    EXPECT_EQ(colonna(u"FEConvCod"_s).toString(), u"PA01"_s);
    EXPECT_TRUE(colonna(u"FEHubStatoIniz"_s).isNull());
    testataRipresa(*t, f);
}

TEST_P(FeAltroTestata, DataEOraDiRicezioneSiUnisconoSoloQuandoSonoGiuste)
{
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    f->SistemaPagina(7, false);
    // scrivi reaches only the txt and txtm boxes, so the separate date and time boxes in txtAppo
    // need their own way of typing. The page is brought up once, before the first use.
    const auto scriviAppo = [&](int indice, const QString &testo) {
        prova::digita(f->txtAppo(indice), testo);
        QTest::keyClick(f->txtAppo(indice), Qt::Key_Tab);
    };
    scriviAppo(882, u"05/03/2025"_s);
    scriviAppo(884, u"25:61:00"_s);
    // Field 880 holds the joined value. With the impossible time 25:61:00 it keeps only the date,
    // yet the save is still refused, so a wrong time is not dropped silently. Once 09:15:30 is
    // typed it becomes 05/03/2025 09:15:30.
    EXPECT_EQ(f->txt(880)->text(), u"05/03/2025"_s);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(this->messaggi(), QStringList{u"Dato non valido"_s});
    EXPECT_EQ(righe(), 0);
    // After the refusal the focus must be on the time box, the half that is wrong, and not on the
    // valid date.
    EXPECT_EQ(QApplication::focusWidget(), f->txtAppo(884));

    scriviAppo(884, u"09:15:30"_s);
    EXPECT_EQ(f->txt(880)->text(), u"05/03/2025 09:15:30"_s);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEDataRicSdi"_s).toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(9, 15, 30)));
    testataRipresa(*t, f);
}

// Runs each test of the suite once for every engine that prova::motori() supplies, with the engine
// in the test name.
INSTANTIATE_TEST_SUITE_P(Motori, FeAltroTestata, prova::motori(), prova::nomeMotore);

// ---- the levels list, shown only where sizes and colours are managed ----

struct CasoLivelli {
    const char16_t *nome;
    const char16_t *gesTaglie;
    bool visibile;
};
// GoogleTest finds this function by the argument's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const CasoLivelli &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

using FeAltroLivelli = FeAltroTestataCon<std::tuple<Motore, CasoLivelli>>;

TEST_P(FeAltroLivelli, LaListaSiVedeSoloConILivelliEScriveIlSuoCodice)
{
    const CasoLivelli &c = std::get<1>(this->GetParam());
    // The setting has to be in place before the window opens, because it decides whether the
    // levels list is shown.
    stato().gsGesTaglie = QString::fromUtf16(c.gesTaglie);
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    f->SistemaPagina(7, false);
    EXPECT_EQ(f->combo(820)->isVisible(), c.visibile);
    EXPECT_EQ(f->combo(820)->currentText(), u"Standard"_s);
    if (c.visibile) {
        // Three steps down from Standard reach the entry stored as L. The keys are sent only where
        // the list is visible, as a clerk could not use it otherwise.
        f->combo(820)->setFocus();
        QTest::keyClick(f->combo(820), Qt::Key_Down);
        QTest::keyClick(f->combo(820), Qt::Key_Down);
        QTest::keyClick(f->combo(820), Qt::Key_Down);
        EXPECT_EQ(f->combo(820)->currentText(), u"Prezzi sui livelli"_s);
    }
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    // Where the list is hidden, the entry stays on Standard, which is stored as no value. A null
    // column reads as an empty string and so equals QString().
    EXPECT_EQ(colonna(u"FENoStampaLivelli"_s).toString(), c.visibile ? u"L"_s : QString());
    testataRipresa(*t, f);
}

INSTANTIATE_TEST_SUITE_P(Motori, FeAltroLivelli,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoLivelli{u"ConTaglieEColori", u"S", true},
                                                              CasoLivelli{u"SenzaTaglieEColori", u"N", false})),
                         prova::nomeMotoreCaso);

// ---- warnings of blocks filled without their key ----

struct CasoQuadri {
    // campi lists the fields in the order they are typed, while quadriAvvisati lists the blocks in
    // the order their warnings must appear. The two orders may differ, and an empty second list
    // means that no message is expected.
    const char16_t *nome;
    std::vector<std::pair<int, const char16_t *>> campi;
    std::vector<const char16_t *> quadriAvvisati;
};
void PrintTo(const CasoQuadri &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

using FeAltroQuadri = FeAltroTestataCon<std::tuple<Motore, CasoQuadri>>;

TEST_P(FeAltroQuadri, OgniQuadroSenzaChiaveAvvisaInOrdineEIlSalvataggioProsegue)
{
    const CasoQuadri &c = std::get<1>(this->GetParam());
    frmFattTest *t = nullptr;
    QPointer<frmFEAltro> f = apri(t);
    ASSERT_TRUE(f);
    for (const auto &[indice, testo] : c.campi)
        scrivi(*f, indice, QString::fromUtf16(testo));
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    // The expected messages are built in full and compared as a list, so a missing, extra or
    // misplaced warning fails the test.
    QStringList attesi;
    for (const char16_t *q : c.quadriAvvisati)
        attesi << u"Quadro "_s + QString::fromUtf16(q)
                      + u" con campi compilati senza Codice o Identificativo e quindi non verranno estratti nel file XML"_s;
    EXPECT_EQ(this->messaggi(), attesi);
    // The warnings do not stop the save: the row is stored in each case, with or without them.
    EXPECT_EQ(righe(), 1);
    testataRipresa(*t, f);
}

// Either the code or the identifier is enough as a key: field 10 alone and field 420 with a date
// give no warning, while a CUP alone in 160 does. In the last case 370 is typed before 30, yet
// FEOrdAcq must be named before FERicez, because the warnings follow the order of the blocks and
// not of the typing.
INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroQuadri,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoQuadri{u"ContrattoConSoloCUP", {{160, u"CUP1"}}, {u"FEContr"}},
                          CasoQuadri{u"FattureCollegateConIdEData", {{420, u"FC-9"}, {430, u"02/02/2025"}}, {}},
                          CasoQuadri{u"OrdineConSoloCodice", {{10, u"PA01"}}, {}},
                          CasoQuadri{u"DueQuadriSenzaChiaveInOrdine",
                                     {{370, u"CIG7"}, {30, u"01/01/2025"}},
                                     {u"FEOrdAcq", u"FERicez"}})),
    prova::nomeMotoreCaso);

}  // namespace

}  // namespace
}  // namespace fealtrotestatatest
