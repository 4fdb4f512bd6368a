// The header window's lookups (function keys in a box, the ".." buttons beside the boxes) and the
// buttons to the first and last invoice of a year, driven as a clerk does.
#include "ProvaTestata.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroFinto.h"
#include "support/Attesa.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using EsitoRicerca = ZedOvoroFinto::EsitoRicerca;

namespace provatestata {
namespace eventitestatatest {
namespace {

// Puts the recording service z in place of the state's zedOvoro for the length of a test. Key
// presses and clicks then leave their calls in z, where ricerche() reads them, and a test can
// queue the answer a search is to give.
class EventiTestataP : public TestataDb {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the pointer saved next is the one the state holds once
        // that setup is done.
        TestataDb::SetUp();
        m_prima = stato().zedOvoro;
        stato().zedOvoro = &z;
    }
    void TearDown() override
    {
        // The old pointer goes back while z is still alive. z dies with the fixture, and the state
        // would otherwise keep the address of a destroyed object.
        stato().zedOvoro = m_prima;
        TestataDb::TearDown();
    }
    // Only the calls that open a lookup, as a copy. In their arguments the tests read the lookup's
    // name at 0, the key number at 2, the extra keys at 3 and the filter text at 5.
    std::vector<ZedOvoroFinto::Chiamata> ricerche() const { return z.chiamate(u"ApriAiuto"_s); }

    ZedOvoroFinto z;

private:
    ZedOvoro *m_prima = nullptr;
};

// The key as the help service numbers it (F1 112, F2 113 …).
int tastoVk(Qt::Key k) { return 112 + (k - Qt::Key_F1); }

struct CasoTasto {
    const char *nome;
    int box;
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    const char *tipo;         // the lookup opened; nullptr: none
    Qt::Key passato = Qt::Key_unknown;  // the key the search gets, when not the one pressed
    const char *chiave = "";  // the first extra key, when one is expected
};
// Box 80 is the case to watch: F2 and F4 both reach the search as F2, and only the first extra key
// tells them apart, "3" for customers and "2" for suppliers.
const CasoTasto kTasti[] = {
    {"F2NelPagamento", 220, Qt::Key_F2, Qt::NoModifier, "Pagamento"},
    {"F3NelListino", 200, Qt::Key_F3, Qt::NoModifier, "Listino"},
    {"F5NelTipoDocumento", 40, Qt::Key_F5, Qt::NoModifier, "FattDocumento"},
    {"F2NelClienteCercaIClienti", 80, Qt::Key_F2, Qt::NoModifier, "Conto", Qt::Key_unknown, "3"},
    {"F4NelClienteCercaIFornitoriComeF2", 80, Qt::Key_F4, Qt::NoModifier, "Conto", Qt::Key_F2, "2"},
    {"F5NelClienteCercaIFornitoriComeF3", 80, Qt::Key_F5, Qt::NoModifier, "Conto", Qt::Key_F3, "2"},
    {"F11NelClienteNonApre", 80, Qt::Key_F11, Qt::NoModifier, nullptr},
    {"MaiuscF12NellIva", 270, Qt::Key_F12, Qt::ShiftModifier, "Iva"},
    {"F2NelModoDiPagamentoElettronico", 422, Qt::Key_F2, Qt::NoModifier, "Decodifiche"},
    {"MaiuscF2NonApre", 220, Qt::Key_F2, Qt::ShiftModifier, nullptr},
    {"F6NonApre", 220, Qt::Key_F6, Qt::NoModifier, nullptr},
    {"F2InUnBoxSenzaRicercaNonApre", 90, Qt::Key_F2, Qt::NoModifier, nullptr},
};

TEST_P(EventiTestataP, ITastiDiRicercaApronoLaRicercaDelCampo)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // No account kind given: the customer box's keys choose customers or suppliers.
    w->txt(86)->clear();
    // One window serves all the rows, so a row must not depend on what the one before it left in
    // the boxes.
    for (const CasoTasto &c : kTasti) {
        SCOPED_TRACE(c.nome);
        // Without this the calls of earlier rows would add up and the count of one below would
        // fail from the second lookup on.
        z.azzeraChiamate();
        QLineEdit *box = w->txt(c.box);
        box->setFocus();
        QTest::keyClick(box, c.tasto, c.modificatori);
        const auto r = ricerche();
        // A key that opens nothing has no call to look into, so the argument checks are skipped.
        if (!c.tipo) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].argomenti[0].toString(), QString::fromLatin1(c.tipo));
        // In the F4 row passato is F2, so 112 + 1 = 113 is expected and not 115. In the Shift+F12
        // row the number is plain 123: the modifier is not part of it.
        EXPECT_EQ(r[0].argomenti[2].toInt(), tastoVk(c.passato == Qt::Key_unknown ? c.tasto : c.passato));
        if (*c.chiave) {
            EXPECT_EQ(r[0].argomenti[3].toList().value(0).toString(), QString::fromLatin1(c.chiave));
        }
    }
}

TEST_P(EventiTestataP, IlCodiceSceltoVaNelBoxEIlTipoDocumentoRestaDelTipoDiFattura)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    // The answer is queued before the key is pressed, because the search takes it while the key
    // press is being handled.
    z.accodaRicerca({EsitoRicerca::Genere::Scelto, u"BB60"_s, u"Bonifico 60 gg"_s, {}});
    w->txt(220)->setFocus();
    QTest::keyClick(w->txt(220), Qt::Key_F2);
    EXPECT_EQ(w->txt(220)->text(), u"BB60"_s);
    EXPECT_EQ(w->lab(220)->text(), u"Bonifico 60 gg"_s);
    // Drops the payment search, so that index 0 below is the document type's own search.
    z.azzeraChiamate();
    w->txt(40)->setFocus();
    QTest::keyClick(w->txt(40), Qt::Key_F2);
    ASSERT_EQ(ricerche().size(), 1u);
    EXPECT_TRUE(ricerche()[0].argomenti[5].toString().contains(u"FattAccomp"_s)) << ricerche()[0].argomenti[5].toString().toStdString();
    EXPECT_TRUE(ricerche()[0].argomenti[5].toString().contains(u"S"_s));
}

TEST_P(EventiTestataP, NelleDettagliantiIlTipoDocumentoCercaSoloITipiD)
{
    frmFattTest *w = apri(u"D"_s);
    ASSERT_NE(w, nullptr);
    w->txt(40)->setFocus();
    QTest::keyClick(w->txt(40), Qt::Key_F2);
    ASSERT_EQ(ricerche().size(), 1u);
    // The retail window filters on the document's Tipo, where the accompanying one above filters
    // on FattAccomp. The text is checked by its pieces, so its exact wording may change.
    const QString filtro = ricerche()[0].argomenti[5].toString();
    EXPECT_TRUE(filtro.contains(u"Tipo"_s)) << filtro.toStdString();
    EXPECT_FALSE(filtro.contains(u"FattAccomp"_s)) << filtro.toStdString();
}

TEST_P(EventiTestataP, IndirizziEDichiarazioneCercanoQuelliDelConto)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    digita(*w, 80, u"15010005"_s);
    // Leaving the box is what formats the code: 15010005 becomes 15-01-0005. The cases below
    // expect both forms, so the test stops here if it did not happen.
    QTest::keyClick(w->txt(80), Qt::Key_Tab);
    ASSERT_EQ(w->txt(80)->text(), u"15-01-0005"_s);
    struct Caso {
        int box, pagina;
        QVariantList chiavi;
        bool ragioneSociale;
    };
    // The addresses of the invoice's account kind and account, with its name; the declarations
    // of the account, by its plain code.
    const Caso casi[] = {{595, 2, {u"3"_s, u"15-01-0005"_s}, true},
                         {800, 4, {u"3"_s, u"15-01-0005"_s}, true},
                         {310, 0, {u"15010005"_s}, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.box);
        z.azzeraChiamate();
        // The box must be on the current page before it can take the focus and the key. The page
        // is a tab index from 0, so 595 is on the third tab.
        QTest::mouseClick(w->TasPagine, Qt::LeftButton, {}, w->TasPagine->tabRect(c.pagina).center());
        w->txt(c.box)->setFocus();
        QTest::keyClick(w->txt(c.box), Qt::Key_F2);
        const auto r = ricerche();
        ASSERT_EQ(r.size(), 1u);
        // The whole list is compared, order included: account kind first, then account.
        EXPECT_EQ(r[0].argomenti[3].toList(), c.chiavi);
        EXPECT_EQ(r[0].argomenti[4].toString().contains(u"RagSoc"_s), c.ragioneSociale);
    }
}

TEST_P(EventiTestataP, IlPulsanteAccantoAlBoxApreLaSuaRicerca)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ComHlp.count(200));
    EXPECT_EQ(w->ComHlp.at(200)->text(), u".."_s);
    w->ComHlp.at(200)->click();
    // After a click the search is waited for, up to three seconds, while the key press tests read
    // it at once.
    ASSERT_TRUE(prova::attendi([&] { return !ricerche().empty(); }, 3000));
    EXPECT_EQ(ricerche()[0].argomenti[0].toString(), u"Listino"_s);
    // The button counts as F2 pressed in its box, so the number is 113 and the focus ends in the
    // box.
    EXPECT_EQ(ricerche()[0].argomenti[2].toInt(), tastoVk(Qt::Key_F2));
    EXPECT_EQ(QApplication::focusWidget(), w->txt(200));
}

TEST_P(EventiTestataP, InizioEFineAnnoMostranoLaPrimaEUltimaFatturaDellAnno)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // Takes the year with the most direct invoices, the earliest one on a tie, to make a first and
    // a last that differ as likely as possible.
    QSqlQuery q = db.EseguiParametri(
        chiave, u"SELECT Anno, MIN(NumRif), MAX(NumRif) FROM FatTest WHERE FattAccomp = ? GROUP BY Anno ORDER BY COUNT(*) DESC, Anno"_s,
        {u"N"_s});
    ASSERT_TRUE(q.next());
    const int anno = q.value(0).toInt(), primo = q.value(1).toInt(), ultimo = q.value(2).toInt();
    q.finish();
    // With a single invoice both buttons would land on the same number and the checks below would
    // prove nothing.
    ASSERT_NE(primo, ultimo) << "l'anno ha almeno due fatture dirette";

    // No year: the year box takes the focus and nothing moves.
    w->txt(20)->clear();
    w->ComAnno[1]->click();
    EXPECT_EQ(QApplication::focusWidget(), w->txt(20));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);

    digita(*w, 20, QString::number(anno));
    w->ComAnno[1]->click();
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(w->txt(20)->text(), QString::number(anno));
    EXPECT_EQ(w->txt(10)->text(), QString::number(ultimo));
    // On a shown invoice the key is locked (error colour): nothing moves.
    w->ComAnno[0]->click();
    EXPECT_EQ(w->txt(10)->text(), QString::number(ultimo));
    // From a shown invoice "Ricerca" goes back to the search state, where the key can be typed
    // again.
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    digita(*w, 20, QString::number(anno));
    w->ComAnno[0]->click();
    EXPECT_EQ(w->txt(10)->text(), QString::number(primo));
    // Afterwards the year is no longer fixed for the normal navigation.
    EXPECT_EQ(w->ogComPag.CampiChiave(u"Anno"_s).oiKeyFisso, 0);
}

TEST_P(EventiTestataP, IlSegnoRossoSegueLaSchedaScelta)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->PicEvid, nullptr);
    // The mark is under a tab when it has the tab's left edge, width and bottom edge and is
    // visible.
    const auto sottoLaScheda = [&](int scheda) {
        const QRect t = w->TasPagine->tabRect(scheda), m = w->PicEvid->geometry();
        return w->PicEvid->isVisible() && m.left() == t.left() && m.width() == t.width() && m.bottom() == t.bottom();
    };
    EXPECT_TRUE(prova::attendi([&] { return sottoLaScheda(0); }, 2000));
    w->txt(10)->setFocus();
    // Alt+3 chooses the third tab, index 2. The mark must have moved by the time the key press
    // returns, with no waiting.
    QTest::keyClick(w->txt(10), Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(sottoLaScheda(2));
    EXPECT_EQ(w->PicEvid->palette().color(QPalette::Window), QColor(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Motori, EventiTestataP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace eventitestatatest
}  // namespace provatestata
