// The e-invoice data window asks the hub about its invoice: the clerk presses one of the two hub
// buttons, the request goes to the menu, and the hub program's answer comes back through the menu
// as the command "FEInfo"; then the window's boxes, the panel "Altri dati Hub" and the stored row.
#include "documents/FeAltro.h"
#include "documents/ServiziDocumenti.h"
#include "header/ProvaTestata.h"
#include "shell/ComandiMenu.h"
#include "shell/StatoShell.h"
#include "support/NomiCasi.h"
#include "support/Attesa.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace fealtrohubtest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// Year and number together pick the one FatTestFe row that SetUp writes, the window loads and
// colonna reads back; the two must keep pointing at the same invoice that apri shows.
constexpr int kAnno = 2025;
constexpr int kNumRif = 4;
// SetUp stores this in FEIdHub, and the tests expect it again as the last part of the request, so
// it proves that the window asks about its own invoice.
const QString kIdHub = u"HUB-8812"_s;
// Common opening of the messages for a reply that was delivered but not read. The reason follows
// it directly, so the tests compare the whole message as kNonLetta plus the reason.
const QString kNonLetta = u"Risposta dell'Hub non letta: "_s;

// The program's end of the menu link: every command goes to the program's command words.
class LinkMenu : public RicevitoreComandi {
public:
    void EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                       const QVariant &pvParam, QVariant &pvRitComando) override
    {
        // Forwarding to the program's real command words is what lets an answer typed into the
        // test menu reach the open window. pvRitComando is passed on by reference, so a question
        // such as "keyprgprim" gets its value back along the same way.
        ComandiMenu::EseguiComandoMenu(psIdMenu, psKeySec, psCom, pvParam, pvRitComando);
    }
};

QString risposta(const QString &record, bool prologo = true)
{
    return (prologo ? u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"_s : QString()) + u"<fatture>"_s + record
        + u"</fatture>"_s;
}

// Shared ground for the tests below: SetUp prepares a sent invoice and links the menu to the
// program, apri opens the window, chiedi presses a button and returns the request, rispondi
// delivers an answer. P is the test parameter, either the engine alone or a tuple of engine and
// case. Because the base class depends on P, its members have to be reached through this-> inside
// the template.
template <class P>
class FeAltroHubCon : public provatestata::TestataDbCon<P> {
protected:
    void SetUp() override
    {
        // The base goes first, because the menu and the database used below are its own.
        provatestata::TestataDbCon<P>::SetUp();
        Documenti::installaFeAltro();
        this->menu.impostaUtente(u"mrossi"_s);
        // The menu keeps a pointer to m_link from here until TearDown clears it; until then
        // rispondi has a receiver to talk to.
        this->menu.impostaRicevitore(&m_link);
        // The invoice was sent: the hub knows it, the SdI's receipt was read once already.
        this->esegui(u"DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        // Written after the delete, so the invoice has exactly this row whatever the demo data
        // held. 'VECCHIO' and the date are old values that ricevutaDiPrima looks for: a test that
        // finds them still there knows that nothing was overwritten.
        this->esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEIdHub, FEidentificativoSdi, FEDataRicSdi) "
                     u"VALUES (?, ?, ?, 'VECCHIO', '2025-01-02 03:04:05')"_s,
                     {kAnno, kNumRif, kIdHub});
    }
    void TearDown() override
    {
        // m_link belongs to this class and is destroyed before the members of the base, so the
        // menu must let go of it first.
        this->menu.impostaRicevitore(nullptr);
        provatestata::TestataDbCon<P>::TearDown();
        // The factories are reached without an object and outlive the fixture; clearing them keeps
        // this window's installation from leaking into the next test.
        Testata::fabbricaFeAltro() = nullptr;
        Dettaglio::fabbricaFeAltroRiga() = nullptr;
    }

    // The header shows invoice 4, the clerk opens the e-invoice data and goes to the hub page.
    QPointer<frmFEAltro> apri()
    {
        m_testata = this->mostra(u"S"_s, kNumRif);
        if (!m_testata)
            return nullptr;
        this->premi(*m_testata, u"FeAltro"_s);
        QPointer<frmFEAltro> f = qobject_cast<frmFEAltro *>(m_testata->ofrmFeAltro);
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
            // The hub buttons are pressed with simulated mouse clicks, so their page is brought
            // forward before a test uses them.
            f->SistemaPagina(7, false);
        }
        return f;
    }
    // The clerk presses a hub button; the request it sent (empty when none).
    QString chiedi(QPushButton *pulsante)
    {
        // Forgets the calls made so far, such as those from opening the window or from an earlier
        // click, so that what is counted next comes from this click alone.
        this->menu.azzeraChiamate();
        // The click is handled before mouseClick returns, so the request can be looked up at once
        // without waiting.
        QTest::mouseClick(pulsante, Qt::LeftButton);
        const auto inviati = this->menu.chiamate(u"InviaComando"_s);
        if (inviati.empty())
            return QString();
        // One click must send one request. The first argument is the addressee, the second the
        // command text that the caller compares.
        EXPECT_EQ(inviati.size(), 1u);
        EXPECT_EQ(inviati.back().argomenti.value(0).toString(), u"Tutti"_s);
        return inviati.back().argomenti.value(1).toString();
    }
    // The hub program answers through the menu.
    void rispondi(const QVariant &codice, const QVariant &testo)
    {
        // The four parameters go by position. The first two name who asked and match what the
        // window replies to "keyprgprim" and "keyprgsec"; then come the hub's code, where zero
        // means success, and the text, which is the XML reply or the error's description.
        this->menu.inviaComandoAlProgramma(u"Menu"_s, u"Hub"_s, u"FEInfo"_s,
                                           QVariantList{u"FatEl"_s, u"Appo"_s, codice, testo});
    }
    // Reads the stored row and not the window, which is how the tests tell a value merely shown
    // from one that was saved. The column name is joined into the statement, so pass literal
    // names.
    QVariant colonna(const QString &col)
    {
        return this->valore(u"SELECT "_s + col + u" FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    }
    // The receipt boxes as they were loaded.
    static void ricevutaDiPrima(const frmFEAltro &f)
    {
        EXPECT_EQ(f.txt(890)->text(), u"VECCHIO"_s);
        EXPECT_EQ(f.txt(880)->text(), u"02/01/2025 03:04:05"_s);
        EXPECT_EQ(f.txtAppo(882)->text(), u"02/01/2025"_s);
        EXPECT_EQ(f.txtAppo(884)->text(), u"03:04:05"_s);
    }

    // Set by apri; stays null if the header window could not be shown.
    frmFattTest *m_testata = nullptr;

private:
    // Held by the fixture because the menu points to it for the whole test.
    LinkMenu m_link;
};

using FeAltroHub = FeAltroHubCon<Motore>;

TEST_P(FeAltroHub, LaRicezioneLettaDallHubSiSalvaConLaRiga)
{
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    ricevutaDiPrima(*f);
    EXPECT_TRUE(f->FraDatiHub->isHidden());
    // The request joins the command, the user set in SetUp and the hub's identifier with the
    // separator "§*".
    EXPECT_EQ(chiedi(f->ComRicDaHub), u"FEInfo-Fatture§*mrossi§*"_s + kIdHub);
    // oiFeInfo holds the request the window is waiting on: 1 for the receipt, 2 for the further
    // data, 0 for none.
    EXPECT_EQ(f->oiFeInfo, 1);
    // While the hub program works, the menu asks who is waiting.
    EXPECT_EQ(this->menu.inviaComandoAlProgramma(u"Menu"_s, u"Hub"_s, u"keyprgprim"_s), QVariant(u"FatEl"_s));
    EXPECT_EQ(this->menu.inviaComandoAlProgramma(u"Menu"_s, u"Hub"_s, u"keyprgsec"_s), QVariant(u"Appo"_s));

    // The code arrives here as the text "0", while other tests send the number 0; both must count
    // as success. The tenths of a second in the time are dropped: 14:05:09.3 becomes 14:05:09.
    rispondi(u"0"_s, risposta(u"<fattura file=\"IT01_x.xml\"><identificativoSdi>123456789</identificativoSdi>"
                              u"<ricevutaConsegna><dataOraRicezione>2025-03-07 14:05:09.3</dataOraRicezione>"
                              u"</ricevutaConsegna></fattura>"_s));
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(f->oiFeInfo, 0);
    EXPECT_EQ(f->txt(890)->text(), u"123456789"_s);
    EXPECT_EQ(f->txt(880)->text(), u"07/03/2025 14:05:09"_s);
    EXPECT_EQ(f->txtAppo(882)->text(), u"07/03/2025"_s);
    EXPECT_EQ(f->txtAppo(884)->text(), u"14:05:09"_s);
    // Nothing is stored before the clerk saves.
    EXPECT_EQ(colonna(u"FEidentificativoSdi"_s).toString(), u"VECCHIO"_s);
    // A second answer finds nobody waiting.
    rispondi(0, risposta(u"<f><identificativoSdi>999</identificativoSdi></f>"_s));
    EXPECT_EQ(f->txt(890)->text(), u"123456789"_s);

    // Saving is the step that moves the boxes into the row. The empty message list afterwards also
    // shows that the second answer was dropped in silence.
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEidentificativoSdi"_s).toString(), u"123456789"_s);
    EXPECT_EQ(colonna(u"FEDataRicSdi"_s).toDateTime(), QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)));
}

TEST_P(FeAltroHub, SenzaIdentificativoHubNonSiChiedeNulla)
{
    // Done before apri, since the window takes the identifier from the row when it loads.
    this->esegui(u"UPDATE FatTestFe SET FEIdHub = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    // Without an identifier no request leaves, yet oiFeInfo is already 2. The answer sent next is
    // dropped all the same, so a pending mark by itself does not make the window accept an answer.
    EXPECT_EQ(chiedi(f->ComAltriDatHub), QString());
    EXPECT_EQ(f->oiFeInfo, 2);
    EXPECT_TRUE(this->messaggi().isEmpty());
    // An answer meant for another request is not this window's.
    rispondi(0, risposta(u"<f><stato>CO</stato></f>"_s));
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_TRUE(f->FraDatiHub->isHidden());
}

TEST_P(FeAltroHub, UnErroreDellHubLasciaTuttoComEra)
{
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    chiedi(f->ComRicDaHub);
    // Any code other than zero is an error, and its text is shown as it came, after the number.
    // Unlike a reply that cannot be read, which sets oiFeInfo back to 0, an error leaves the
    // request pending.
    rispondi(5, u"Hub non raggiungibile"_s);
    EXPECT_EQ(this->messaggi(), QStringList{u"Errore nella richiesta informazioni\r\nErr: 5 - Hub non raggiungibile"_s});
    ricevutaDiPrima(*f);
    // The request stays open: the hub program may still answer it.
    EXPECT_EQ(f->oiFeInfo, 1);
}

TEST_P(FeAltroHub, LaRispostaPerUnaFinestraChiusaNonSiLegge)
{
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    chiedi(f->ComAltriDatHub);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    // Leaving may already have deleted the window, so it is looked at only while the guarded
    // pointer still holds it; if it does, the pending request must have been dropped.
    if (f) {
        EXPECT_EQ(f->oiFeInfo, 0);
    }
    // The header lets the window go once the click is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isNull());
    rispondi(0, risposta(u"<f><identificativoSdi>1</identificativoSdi></f>"_s));
    // The answer has no window left to go to, so the clerk is told why it was not read. Taking the
    // messages also empties the list, which is why the check after the second answer sees only
    // what that answer caused.
    EXPECT_EQ(this->messaggi(), QStringList{kNonLetta + u"la finestra che l'aveva chiesta è stata chiusa"_s});
    EXPECT_EQ(colonna(u"FEidentificativoSdi"_s).toString(), u"VECCHIO"_s);
    // Said once: a later answer is simply dropped.
    rispondi(0, risposta(u"<f/>"_s));
    EXPECT_TRUE(this->messaggi().isEmpty());
}

// Replies cut short or bent at many points, delivered to a waiting window: each is read or
// refused, and the window keeps working.
TEST_P(FeAltroHub, RisposteTroncateNonFannoDanni)
{
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    const QString buona =
        risposta(u"<fattura file=\"a.xml\"><identificativoSdi>77</identificativoSdi><stato>CO</stato>"
                 u"<ricevutaConsegna><dataOraRicezione>2025-03-07 14:05:09</dataOraRicezione></ricevutaConsegna>"
                 u"<notifica><tipo>SDI-RC</tipo></notifica></fattura>"_s);
    // Steps of seven characters cut the reply inside tags, text and the declaration. At each point
    // two variants are tried: the reply cut off at n, and the whole reply with the character at n
    // replaced by "<". At n = 0 the cut reply is empty, which is a refusal of its own.
    for (qsizetype n = 0; n < buona.size(); n += 7) {
        for (const QString &v : {buona.left(n), QString(buona).replace(n, 1, u"<"_s)}) {
            for (QPushButton *b : {f->ComRicDaHub, f->ComAltriDatHub}) {
                // The button for the further data is hidden once such a reply has been read, so
                // from then on it can no longer be pressed.
                if (b->isHidden())
                    continue;
                chiedi(b);
                rispondi(0, v);
                // Takes and discards the reason of a refusal, so that the last check, after the
                // whole reply, starts from an empty list.
                this->messaggi();
                ASSERT_TRUE(f);
                EXPECT_EQ(f->oiFeInfo, 0) << v.toStdString();
                // The box may hold the old identifier or the complete new one, never a piece of
                // it. Once one variant has been read it stays at "77", because the window is not
                // reopened between rounds.
                EXPECT_TRUE(f->txt(890)->text() == u"VECCHIO"_s || f->txt(890)->text() == u"77"_s);
            }
        }
    }
    // After all the damaged replies the same window must still ask, and must read the whole reply
    // without a message.
    chiedi(f->ComRicDaHub);
    rispondi(0, buona);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(f->txt(890)->text(), u"77"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, FeAltroHub, prova::motori(), prova::nomeMotore);

// ---- receipts of several shapes ----

struct CasoRicevuta {
    const char *nome;
    QString risposta;
    QString identificativo, data, ora;
};
// GoogleTest finds this overload through the namespace of its argument and prints the case's name
// on a failure; without it the structure would come out as raw bytes. The same holds for the other
// PrintTo functions below.
void PrintTo(const CasoRicevuta &c, std::ostream *os) { *os << c.nome; }

using FeAltroRicevuta = FeAltroHubCon<std::tuple<Motore, CasoRicevuta>>;

TEST_P(FeAltroRicevuta, RiempieIdentificativoDataEOra)
{
    const CasoRicevuta &c = std::get<1>(GetParam());
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    chiedi(f->ComRicDaHub);
    rispondi(0, c.risposta);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(f->oiFeInfo, 0);
    EXPECT_EQ(f->txt(890)->text(), c.identificativo);
    EXPECT_EQ(f->txtAppo(882)->text(), c.data);
    EXPECT_EQ(f->txtAppo(884)->text(), c.ora);
    // Box 880 joins date and time with a space, and trimming covers the missing parts: a date
    // alone gives "09/03/2025" with no trailing space, and neither part gives an empty box.
    EXPECT_EQ(f->txt(880)->text(), (c.data + u' ' + c.ora).trimmed());
}

// A reply that is read replaces what the boxes held, even with nothing: without a receipt the
// loaded date and time go empty, and "<fatture/>" empties the identifier too. In the case with
// entities, "1&amp;&#55;&#x37;&#xE8;" is 1, an ampersand, 7 in decimal, 7 in hexadecimal and è, so
// the box shows "1&77è".
INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroRicevuta,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRicevuta{"ConPrologoEDecimo",
                         risposta(u"<r><identificativoSdi>11</identificativoSdi><ricevutaConsegna><dataOraRicezione>"
                                  u"2025-03-07 14:05:09.0</dataOraRicezione></ricevutaConsegna></r>"_s),
                         u"11"_s, u"07/03/2025"_s, u"14:05:09"_s},
            CasoRicevuta{"SenzaPrologo",
                         risposta(u"<r><identificativoSdi>12</identificativoSdi><ricevutaConsegna><dataOraRicezione>"
                                  u"2025-03-08 09:00:00</dataOraRicezione></ricevutaConsegna></r>"_s,
                                  false),
                         u"12"_s, u"08/03/2025"_s, u"09:00:00"_s},
            CasoRicevuta{"DataSenzaOra",
                         risposta(u"<r><identificativoSdi>13</identificativoSdi><ricevutaConsegna><dataOraRicezione>"
                                  u"2025-03-09</dataOraRicezione></ricevutaConsegna></r>"_s),
                         u"13"_s, u"09/03/2025"_s, QString()},
            CasoRicevuta{"SenzaRicevuta", risposta(u"<r><identificativoSdi>14</identificativoSdi></r>"_s), u"14"_s,
                         QString(), QString()},
            CasoRicevuta{"RadiceVuota", u"<fatture/>"_s, QString(), QString(), QString()},
            // A byte-order mark at the start is part of a well-formed reply; XML's own entities and
            // character references are read.
            CasoRicevuta{"ConBomEPrologo",
                         u"\uFEFF"_s + risposta(u"<r><identificativoSdi>15</identificativoSdi></r>"_s), u"15"_s,
                         QString(), QString()},
            CasoRicevuta{"ConBomSenzaPrologo",
                         u"\uFEFF"_s + risposta(u"<r><identificativoSdi>16</identificativoSdi></r>"_s, false), u"16"_s,
                         QString(), QString()},
            // The reply arrives as characters: the declaration goes whatever encoding it names.
            CasoRicevuta{"DichiaraLatin1",
                         u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"_s
                             + risposta(u"<r><identificativoSdi>17</identificativoSdi></r>"_s, false),
                         u"17"_s, QString(), QString()},
            CasoRicevuta{"DichiaraUtf16",
                         u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_s
                             + risposta(u"<r><identificativoSdi>18</identificativoSdi></r>"_s, false),
                         u"18"_s, QString(), QString()},
            CasoRicevuta{"DichiaraUnaCodificaIgnotaSuDueRighe",
                         u"\uFEFF<?xml version=\"1.0\"\r\n encoding=\"x-ignota\"?>"_s
                             + risposta(u"<r><identificativoSdi>19</identificativoSdi></r>"_s, false),
                         u"19"_s, QString(), QString()},
            CasoRicevuta{"ConEntitaDiXml",
                         risposta(u"<r><identificativoSdi>1&amp;&#55;&#x37;&#xE8;</identificativoSdi></r>"_s),
                         u"1&77\u00E8"_s, QString(), QString()})),
    prova::nomeMotoreCaso);

// ---- the further data, one notification type each ----

struct CasoNotifica {
    const char *nome;
    const char16_t *tipo, *mostrato;
};
void PrintTo(const CasoNotifica &c, std::ostream *os) { *os << c.nome; }

using FeAltroAltriDati = FeAltroHubCon<std::tuple<Motore, CasoNotifica>>;

TEST_P(FeAltroAltriDati, MostraIlPannelloConLaNotifica)
{
    const CasoNotifica &c = std::get<1>(GetParam());
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    // Both buttons send the same request text; what differs is the mark left in oiFeInfo, which
    // decides how the answer is read.
    EXPECT_EQ(chiedi(f->ComAltriDatHub), u"FEInfo-Fatture§*mrossi§*"_s + kIdHub);
    // The preservation's own status comes before the record's: each is read where it belongs.
    rispondi(0, risposta(u"<fattura file=\"IT01234567890_0A1B2.xml\"><conservazione><stato>Conservata</stato>"
                         u"<data>2025-03-20 10:11:12.5</data></conservazione><stato>CO</stato>"
                         u"<dataCreazione>2025-03-06 08:00:00.1</dataCreazione>"
                         u"<dataModifica>2025-03-07 09:30:00</dataModifica><ricevutaConsegna>"
                         u"<dataOraRicezione>2025-03-06 18:00:00</dataOraRicezione>"
                         u"<dataOraConsegna>2025-03-07 09:00:00</dataOraConsegna></ricevutaConsegna>"
                         u"<scaricabile>S</scaricabile><ricevutaScarto/>"
                         u"<codiceDestinatario>KRRH6B9</codiceDestinatario><notifica><file>IT01_N_1.xml</file>"
                         u"<tipo>"_s
                         + QString::fromUtf16(c.tipo) + u"</tipo><data>2025-03-07</data></notifica></fattura>"_s));
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(f->oiFeInfo, 0);
    // A successful reading opens the panel and hides the button that asked for it, while the
    // receipt's button stays available.
    EXPECT_FALSE(f->FraDatiHub->isHidden());
    EXPECT_TRUE(f->ComAltriDatHub->isHidden());
    EXPECT_FALSE(f->ComRicDaHub->isHidden());
    // Pairs of label index and expected text. Status "CO" is shown in words, the two dates with
    // fractions lose them, and label 50 takes the delivery time, not the reception time. Label 70
    // gets the status inside "conservazione" and label 20 the record's own, so mixing up the two
    // equally named elements would fail here. Index 60 is missing because it is a check box,
    // tested after the loop.
    const std::pair<int, QString> attesi[] = {
        {10, u"IT01234567890_0A1B2.xml"_s}, {20, u"Consegnato"_s},         {30, u"06/03/2025 08:00:00"_s},
        {40, u"07/03/2025 09:30:00"_s},     {50, u"07/03/2025 09:00:00"_s}, {70, u"Conservata"_s},
        {80, u"20/03/2025 10:11:12"_s},     {90, QString()},                {100, QString()},
        {110, u"KRRH6B9"_s},                {120, u"IT01_N_1.xml"_s},       {130, QString::fromUtf16(c.mostrato)},
        {140, u"07/03/2025"_s},
    };
    for (const auto &[indice, testo] : attesi)
        EXPECT_EQ(f->labHub(indice)->text(), testo) << "labHub(" << indice << ")";
    EXPECT_TRUE(f->CheHub(60)->isChecked());
    // Shown only: the receipt boxes and the row stay as they were.
    ricevutaDiPrima(*f);
    // Filling the panel does not count as a change, so leaving asks for no confirmation.
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEidentificativoSdi"_s).toString(), u"VECCHIO"_s);
}

// "sdi-rc" in small letters shows that the code is matched regardless of case. An unknown code
// such as "SDI-ZZ" is displayed as it arrived, so a new type is still visible to the clerk.
INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroAltriDati,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoNotifica{"AT", u"SDI-AT", u"Attestazione trasmissione"},
                                         CasoNotifica{"DT", u"SDI-DT", u"Decorrenza termini"},
                                         CasoNotifica{"MC", u"SDI-MC", u"Mancata consegna"},
                                         CasoNotifica{"NEEC01", u"SDI-NEEC01", u"Notifica accettazione"},
                                         CasoNotifica{"NEEC02", u"SDI-NEEC02", u"Notifica rifiuto"},
                                         CasoNotifica{"NS", u"SDI-NS", u"Notifica scarto"},
                                         CasoNotifica{"RC", u"sdi-rc", u"Ricevuta consegna"},
                                         CasoNotifica{"Ignoto", u"SDI-ZZ", u"SDI-ZZ"})),
    prova::nomeMotoreCaso);

// ---- replies that cannot be read ----

struct CasoIllegibile {
    const char *nome;
    int modo;  // 1 the receipt's button, 2 the further data's
    QString risposta;
    QString motivo;
};
void PrintTo(const CasoIllegibile &c, std::ostream *os) { *os << c.nome; }

using FeAltroIllegibile = FeAltroHubCon<std::tuple<Motore, CasoIllegibile>>;

TEST_P(FeAltroIllegibile, DiceIlMotivoENonCambiaNulla)
{
    const CasoIllegibile &c = std::get<1>(GetParam());
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    EXPECT_FALSE(chiedi(c.modo == 1 ? f->ComRicDaHub : f->ComAltriDatHub).isEmpty());
    rispondi(0, c.risposta);
    EXPECT_EQ(this->messaggi(), QStringList{kNonLetta + c.motivo});
    // The request is closed by the refusal, so the clerk can press the button again; this differs
    // from a hub error, which leaves it open.
    EXPECT_EQ(f->oiFeInfo, 0);
    ricevutaDiPrima(*f);
    EXPECT_TRUE(f->FraDatiHub->isHidden());
    EXPECT_FALSE(f->ComAltriDatHub->isHidden());
    // Nothing changed, nothing to ask on leaving.
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
}

// Record with a fixed identifier and a free receipt time, so a case can vary the time alone.
const QString kRicevuta =
    u"<r><identificativoSdi>55</identificativoSdi><ricevutaConsegna><dataOraRicezione>%1</dataOraRicezione>"
    u"</ricevutaConsegna></r>"_s;

INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroIllegibile,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoIllegibile{"Malformata1", 1, risposta(u"<r><identificativoSdi>55</r>"_s),
                           u"XML non valido alla riga 2, colonna 37"_s},
            CasoIllegibile{"Malformata2", 2, risposta(u"<r><stato>CO</stato>"_s),
                           u"XML non valido alla riga 2, colonna 39"_s},
            CasoIllegibile{"MalformataDopoDichiarazioneSuDueRighe", 1,
                           u"<?xml version=\"1.0\"\r\n encoding=\"UTF-8\"?>\r\n"_s
                               + risposta(u"<r><identificativoSdi>55</r>"_s, false),
                           u"XML non valido alla riga 3, colonna 37"_s},
            CasoIllegibile{"Vuota1", 1, QString(), u"la risposta è vuota"_s},
            CasoIllegibile{"Vuota2", 2, u"   "_s, u"la risposta è vuota"_s},
            CasoIllegibile{"DieciMega", 1, risposta(kRicevuta.arg(QString(10 * 1024 * 1024, u'9'))),
                           u"la risposta è troppo lunga (10.485.941 caratteri, al massimo 65.536)"_s},
            CasoIllegibile{"PrologoLontano", 2,
                           u"<!--"_s + QString(33000, u'-') + u"-->"_s + risposta(u"<r/>"_s),
                           u"l'intestazione XML finisce oltre il carattere 32767"_s},
            CasoIllegibile{"DataConT", 1, risposta(kRicevuta.arg(u"2025-03-07T14:05:09"_s)),
                           u"la data di ricezione SdI \"2025-03-07T14:05:09\" non è una data"_s},
            CasoIllegibile{"IdentificativoLungo", 1,
                           risposta(u"<r><identificativoSdi>123456789012345678901</identificativoSdi></r>"_s),
                           u"l'identificativo SdI \"123456789012345678901\" supera i 20 caratteri"_s},
            CasoIllegibile{"RadiceConTesto", 2, risposta(u"testo"_s),
                           u"sotto l'elemento radice non c'è l'elemento con i dati della fattura"_s})),
    prova::nomeMotoreCaso);

// ---- hostile replies ----

// A reply built to hurt the reader, or one that would be read as something else than it says.
struct CasoOstile {
    const char *nome;
    QString risposta;
    QString motivo;
};
void PrintTo(const CasoOstile &c, std::ostream *os) { *os << c.nome; }

using FeAltroOstile = FeAltroHubCon<std::tuple<Motore, CasoOstile>>;

// Delivered to either reading, the reply is refused at once with its reason; no box, label or
// panel changes, and a save afterwards stores the row as it was.
TEST_P(FeAltroOstile, SiRifiutaSubitoENonCambiaNulla)
{
    const CasoOstile &c = std::get<1>(GetParam());
    QPointer<frmFEAltro> f = apri();
    ASSERT_TRUE(f);
    // Both buttons are tried on the same window, so the second round also shows that the first
    // refusal left it usable.
    for (QPushButton *pulsante : {f->ComRicDaHub, f->ComAltriDatHub}) {
        // Adds the button's caption to a failure, which otherwise would not tell which of the two
        // rounds went wrong.
        SCOPED_TRACE(pulsante->text().toStdString());
        EXPECT_FALSE(chiedi(pulsante).isEmpty());
        QElapsedTimer tempo;
        tempo.start();
        rispondi(0, c.risposta);
        // A bound on hostile input, far above what a refusal takes.
        EXPECT_LT(tempo.elapsed(), 500);
        EXPECT_EQ(this->messaggi(), QStringList{kNonLetta + c.motivo});
        EXPECT_EQ(f->oiFeInfo, 0);
        ricevutaDiPrima(*f);
        EXPECT_TRUE(f->FraDatiHub->isHidden());
        EXPECT_FALSE(f->ComAltriDatHub->isHidden());
        // The labels run from 10 to 140 in steps of ten; 60 is skipped because it is the check
        // box, looked at separately. Empty labels matter even with the panel hidden, since
        // leftovers would show up at its next opening.
        for (int indice = 10; indice <= 140; indice += 10)
            if (indice != 60) {
                EXPECT_EQ(f->labHub(indice)->text(), QString()) << "labHub(" << indice << ")";
            }
        EXPECT_FALSE(f->CheHub(60)->isChecked());
    }
    // The save goes through without a message and writes the old identifier and date again, which
    // proves that no part of a refused reply waited in the window.
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEidentificativoSdi"_s).toString(), u"VECCHIO"_s);
    EXPECT_EQ(colonna(u"FEDataRicSdi"_s).toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

// Carries both an identifier and a status, so that either reading would have something to show if
// the reply were wrongly accepted.
const QString kRecordOstile = u"<r file=\"a.xml\"><identificativoSdi>%1</identificativoSdi><stato>CO</stato></r>"_s;
const QString kDtd = u"XML con la dichiarazione \"<!%1\" alla riga %2: DTD ed entità dichiarate non si ammettono"_s;
const QString kEntita =
    u"XML con l'entità \"&%1;\" alla riga %2: si ammettono solo &amp; &lt; &gt; &quot; &apos; e i riferimenti a caratteri"_s;
const QString kDichiarazione = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"_s;
const QString kSuDueRighe = u"<?xml version=\"1.0\"\r\n encoding=\"UTF-8\"?>\r\n"_s;
// The argument is the line where the misplaced mark stands. A single mark at the very start of a
// reply is allowed, as the receipts "ConBomEPrologo" and "ConBomSenzaPrologo" show.
const QString kBom = u"XML con il segno BOM (U+FEFF) fuori posto alla riga %1"_s;

// `quanti` attributes of distinct names.
QString attributi(int quanti)
{
    QString a;
    for (int i = 0; i < quanti; ++i)
        a += u" a%1=\"1\""_s.arg(i, 5, 10, QChar(u'0'));
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroOstile,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoOstile{"UnaDtd",
                       kDichiarazione + u"<!DOCTYPE fatture [<!ENTITY id \"999\">]>\r\n<fatture>"_s
                           + kRecordOstile.arg(u"&id;"_s) + u"</fatture>"_s,
                       kDtd.arg(u"DOCTYPE"_s, u"2"_s)},
            CasoOstile{"UnaEntitaEsterna",
                       kDichiarazione + u"<!DOCTYPE fatture [\r\n<!ENTITY id SYSTEM \"file:///etc/hostname\">\r\n]>"
                                        u"<fatture>"_s
                           + kRecordOstile.arg(u"&id;"_s) + u"</fatture>"_s,
                       kDtd.arg(u"DOCTYPE"_s, u"2"_s)},
            // Behind a DTD kept elsewhere an unknown entity is no error to the reader: read as
            // "1234", and as "" alone, which would empty the SdI identifier's box.
            CasoOstile{"UnaDtdEsternaEUnaEntitaNonDichiarata",
                       kDichiarazione + u"<!DOCTYPE fatture SYSTEM \"hub.dtd\">\r\n<fatture>"_s
                           + kRecordOstile.arg(u"12&x;34"_s) + u"</fatture>"_s,
                       kDtd.arg(u"DOCTYPE"_s, u"2"_s)},
            CasoOstile{"UnaDtdEsternaESoloUnaEntita",
                       kDichiarazione + u"<!DOCTYPE fatture SYSTEM \"hub.dtd\">\r\n<fatture>"_s
                           + kRecordOstile.arg(u"&x;"_s) + u"</fatture>"_s,
                       kDtd.arg(u"DOCTYPE"_s, u"2"_s)},
            CasoOstile{"UnaEntitaNonDichiarata", risposta(kRecordOstile.arg(u"12&x;34"_s)),
                       kEntita.arg(u"x"_s, u"2"_s)},
            CasoOstile{"SoloUnaEntitaNonDichiarata", risposta(kRecordOstile.arg(u"&x;"_s)),
                       kEntita.arg(u"x"_s, u"2"_s)},
            CasoOstile{"OttantacinquemilaAttributi",
                       risposta(u"<r"_s + attributi(85000) + u"><identificativoSdi>1</identificativoSdi></r>"_s),
                       u"la risposta è troppo lunga (935.106 caratteri, al massimo 65.536)"_s},
            CasoOstile{"AttributiOltreIlLimite",
                       risposta(u"<r"_s + attributi(65) + u"><identificativoSdi>1</identificativoSdi></r>"_s),
                       u"XML con un elemento di oltre 64 attributi alla riga 2"_s},
            CasoOstile{"CentomilaLivelli", risposta(u"<a>"_s.repeated(100000) + u"</a>"_s.repeated(100000)),
                       u"la risposta è troppo lunga (700.059 caratteri, al massimo 65.536)"_s},
            CasoOstile{"NovemilaLivelli", risposta(u"<a>"_s.repeated(9000) + u"</a>"_s.repeated(9000)),
                       u"XML annidato oltre 256 livelli alla riga 2"_s},
            CasoOstile{"BomLettoInLatin1", u"\u00EF\u00BB\u00BF"_s + risposta(kRecordOstile.arg(1)),
                       u"il testo comincia con un segno BOM letto nella codifica sbagliata (\"\u00EF\u00BB\u00BF\")"_s},
            CasoOstile{"BomDopoLaDichiarazione", kDichiarazione + u"\uFEFF"_s + risposta(kRecordOstile.arg(1), false),
                       u"XML con il segno BOM (U+FEFF) fuori posto alla riga 2"_s},
            CasoOstile{"BomSubitoDopoLaDichiarazione",
                       u"<?xml version=\"1.0\"?>\uFEFF"_s + risposta(kRecordOstile.arg(1), false), kBom.arg(1)},
            CasoOstile{"DueBomPrimaDellaDichiarazione", u"\uFEFF\uFEFF"_s + risposta(kRecordOstile.arg(1)),
                       kBom.arg(1)},
            // Read, the SdI number would hold an invisible character and look like the right one.
            CasoOstile{"BomNelNumeroSdi", risposta(kRecordOstile.arg(u"110873\uFEFF52145"_s)), kBom.arg(2)},
            CasoOstile{"RiferimentoAlBomNelNumeroSdi", risposta(kRecordOstile.arg(u"110873&#xFEFF;52145"_s)),
                       u"XML con il segno BOM (U+FEFF) scritto \"&#xFEFF;\" alla riga 2"_s},
            CasoOstile{"RiferimentoAFffdNelNumeroSdi", risposta(kRecordOstile.arg(u"110873&#xFFFD;52145"_s)),
                       u"XML con il carattere U+FFFD scritto \"&#xFFFD;\" alla riga 2"_s},
            CasoOstile{"RiferimentoDecimaleAFffdNelNomeDelFile",
                       risposta(u"\r\n<r file=\"IT01&#65533;.xml\"><identificativoSdi>1</identificativoSdi></r>"_s),
                       u"XML con il carattere U+FFFD scritto \"&#65533;\" alla riga 3"_s},
            CasoOstile{"ByteNonUtf8", risposta(u"\r\n"_s + kRecordOstile.arg(u"110873\uFFFD"_s)),
                       u"XML con il carattere U+FFFD (byte non validi in UTF-8) alla riga 3"_s},
            CasoOstile{"CodificaRipetuta",
                       u"<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"ISO-8859-1\"?>"_s
                           + risposta(kRecordOstile.arg(1), false),
                       u"la dichiarazione XML ripete \"encoding\" alla riga 1"_s},
            CasoOstile{"EntitaDopoDichiarazioneSuDueRighe",
                       kSuDueRighe + u"<fatture>"_s + kRecordOstile.arg(u"12&x;34"_s) + u"</fatture>"_s,
                       kEntita.arg(u"x"_s, u"3"_s)})),
    prova::nomeMotoreCaso);

}  // namespace

}  // namespace
}  // namespace fealtrohubtest
