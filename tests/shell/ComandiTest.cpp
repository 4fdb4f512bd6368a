// The menu's commands: the answers of every word, the hub's messages, the close asked by "fine".
#include "ProvaShell.h"

#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/StatoShell.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using provashell::RigaAcc;
using provashell::ShellProva;

namespace {


// Starts the program with RigaAcc before the test body, so a test finds the accompanying-invoice
// header window open and the fake menu ready to receive calls.
class Comandi : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        preparaDitta();
        // A failed start makes this assertion fatal, and GoogleTest then skips the test body, so
        // no test reads shell().gfrmFattAcc of a program that never opened it.
        ASSERT_TRUE(avvia(RigaAcc));
        // Reads and drops whatever start-up showed: the tests compare testi() with exact lists,
        // and a leftover text would make them fail.
        testi();
    }
};

// A word and the answer the menu must get. The answer is a QVariant because its type counts as
// well as its value.
struct CasoParola {
    const char16_t *parola;
    QVariant risposta;
};

// The word is kept as written, so "esiste" and "ESISTE" stay two distinct test names, which
// GoogleTest requires within a suite.
QString nomeDelCaso(const CasoParola &c) { return QString::fromUtf16(c.parola); }
void PrintTo(const CasoParola &c, std::ostream *os) { prova::stampaCampi(os, c.parola, c.risposta); }

class Parole : public Comandi, public ::testing::WithParamInterface<CasoParola> {};

TEST_P(Parole, RispostaAlMenu)
{
    // Two different keys, so that an answer taken from the wrong one of the two cannot pass.
    shell().gsKeyPrgPrim = u"Stafat"_s;
    shell().gsKeyPrgSec = u"StafatAcc"_s;
    const QVariant r = comando(QString::fromUtf16(GetParam().parola));
    // The type is compared on its own because QVariant's == also compares numbers across types:
    // QVariant(1) equals QVariant(true), and the menu would get an int where it expects a bool.
    EXPECT_EQ(r.metaType(), GetParam().risposta.metaType());
    EXPECT_EQ(r, GetParam().risposta);
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_FALSE(Chiusura::terminato());
}

// Mixed-case rows show that words are matched without regard to case. An unknown word such as
// "sconosciuta" gets an empty string, the same answer as "Aggiorna", so the menu cannot tell the
// two apart. QVariant(QString()) is a valid string variant, not an empty QVariant.
INSTANTIATE_TEST_SUITE_P(Comandi, Parole,
                         ::testing::Values(CasoParola{u"esiste", QVariant(true)}, CasoParola{u"ESISTE", QVariant(true)},
                                           CasoParola{u"keyprgprim", QVariant(u"Stafat"_s)},
                                           CasoParola{u"KeyPrgSec", QVariant(u"StafatAcc"_s)},
                                           CasoParola{u"paramprgclie", QVariant(u"$Default$"_s)},
                                           CasoParola{u"comandoprgclie", QVariant(QString())},
                                           CasoParola{u"Aggiorna", QVariant(QString())},
                                           CasoParola{u"sconosciuta", QVariant(QString())},
                                           CasoParola{u"ritornoa", QVariant(QString())},
                                           CasoParola{u"preppassaa", QVariant(QString())}),
                         prova::nomeCaso);

TEST_F(Comandi, OgniComandoRestaInMemoria)
{
    // With a list as parameter, UltParam keeps its first element ("a") while UltParamVar keeps the
    // whole list of four.
    comando(u"FEInfo"_s, QVariantList{u"a"_s, u"b"_s, u"7"_s, u"errore"_s});
    auto *link = shell().menuLink.get();
    EXPECT_EQ(link->UltCom, u"FEInfo"_s);
    EXPECT_EQ(link->UltParam, u"a"_s);
    EXPECT_EQ(link->UltParamVar.toList().size(), 4);
    // An unknown word is remembered too, and a command without parameter empties UltParam instead
    // of leaving "a" from the one before.
    comando(u"qualcosa"_s);
    EXPECT_EQ(link->UltCom, u"qualcosa"_s);
    EXPECT_EQ(link->UltParam, QString());
}

TEST_F(Comandi, PreppassaaDichiaraLaFinestra)
{
    // The command reaches the double's PassaA(). The window is of kind "S", hence the title and
    // the name frmFattTestAcc, and its own osKeySec goes along as the key.
    comando(u"preppassaa"_s);
    ASSERT_EQ(menu->finestre().size(), 1u);
    EXPECT_EQ(menu->finestre().front().titolo, u"Gestione Fatture di accompagnamento"_s);
    EXPECT_EQ(menu->finestre().front().nomeFinestra, u"frmFattTestAcc"_s);
    EXPECT_EQ(menu->finestre().front().osKeySec, u"FatAcc"_s);
}

TEST_F(Comandi, AttivaApreLaVoceCorrente)
{
    // "attiva" takes no parameter here: the third argument names the menu entry, and that entry
    // decides which kind of window opens.
    EXPECT_EQ(comando(u"attiva"_s, QVariant(), u"FatDett"_s), QVariant(QString()));
    QWidget *dett = shell().gfrmFattDett;
    ASSERT_TRUE(dett);
    EXPECT_TRUE(dett->windowTitle().startsWith(u"Gestione Fatture Dettaglianti"_s));
    EXPECT_EQ(FattTestFinta::di(dett)->osKeySec, u"FatDett"_s);
    EXPECT_EQ(shell().giFattDettCaric, 1);
    EXPECT_EQ(shell().giFattAccCaric, 1);  // the first window stays
}

TEST_F(Comandi, PassaaAprePerNomeInOgniMaiuscola)
{
    // The name differs from frmFattTest in case alone and still opens the direct kind, osFattAcc
    // "N". The title is checked by its beginning, so text after it does not matter.
    comando(u"passaa"_s, u"FRMFATTTEST"_s, u"FatDir"_s);
    QWidget *dir = shell().gfrmFattDir;
    ASSERT_TRUE(dir);
    EXPECT_TRUE(dir->windowTitle().startsWith(u"Gestione Fatture Dirette e Riepilogative"_s));
    EXPECT_EQ(FattTestFinta::di(dir)->osFattAcc, u"N"_s);
}

TEST_F(Comandi, PassaaVersoFinestraIgnotaChiude)
{
    // The answer is the same empty string as on success: the failure shows in the text and in the
    // program's end, which the test waits for.
    EXPECT_EQ(comando(u"passaa"_s, u"frmFattTestLis"_s), QVariant(QString()));
    EXPECT_EQ(testi(), QStringList{u"La form richiesta e' inesistente"_s});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Comandi, AttivaConVoceIgnotaAvvisaIlMenu)
{
    // Unlike an unknown window name, an unknown entry goes to the menu as an error message and
    // leaves the program running. The prefix alone is compared, so the wording after the number is
    // free.
    comando(u"attiva"_s, QVariant(), u"NonEsiste"_s);
    ASSERT_EQ(menu->messaggiMenu().size(), 1);
    EXPECT_TRUE(menu->messaggiMenu().first().startsWith(u"Errore(440): "_s));
    EXPECT_FALSE(Chiusura::terminato());
}

// One message from the hub. In param, position 2 is the outcome and position 3 its text or count;
// for "FEInvio" position 6 is the number of invoices sent. An empty mostrati means that nothing
// may be shown.
struct CasoHub {
    const char16_t *parola;
    QVariantList param;
    QStringList mostrati;
};

// The word, then the outcome and the text the hub sent.
QString nomeDelCaso(const CasoHub &c)
{
    // QList::value() gives an empty QVariant past the end, so a short list still yields a name.
    // The text is part of it because two "FEInfo" rows share outcome 0.
    return QString::fromUtf16(c.parola) + u" esito "_s + c.param.value(2).toString() + u' ' + c.param.value(3).toString();
}
void PrintTo(const CasoHub &c, std::ostream *os) { prova::stampaCampi(os, c.parola, c.param, c.mostrati); }

class MessaggiHub : public Comandi, public ::testing::WithParamInterface<CasoHub> {};

TEST_P(MessaggiHub, TestoDelRisultato)
{
    // The answer stays an empty string even when the hub reports an error; the user learns the
    // outcome from the texts shown.
    EXPECT_EQ(comando(QString::fromUtf16(GetParam().parola), GetParam().param), QVariant(QString()));
    EXPECT_EQ(testi(), GetParam().mostrati);
}

// Fills the positions whose content does not affect the expected text.
const QVariant X = u"x"_s;

// Outcome 0 is success, as a number or as the text "0". For "FEInvio" the count 1234 is then shown
// as "1.234", and a non-empty position 3 adds the list of invoices not sent. Any other outcome in
// these rows gives the error text: 17 with "hub spento" ends in "Err: 17 - hub spento". With
// "FEAttesa", a count of 0 shows nothing while 3 is announced.
INSTANTIATE_TEST_SUITE_P(
    Comandi, MessaggiHub,
    ::testing::Values(
        CasoHub{u"FEInvio", {X, X, 0, QString(), X, X, 1234}, {u"Inviate 1.234 fatture"_s}},
        CasoHub{u"feinvio", {X, X, u"0"_s, u"FT 3/2025"_s, X, X, 2},
                {u"Inviate 2 fatture\r\nFatture non inviate per errori"_s + u"FT 3/2025"_s}},
        CasoHub{u"FEInvio", {X, X, 17, u"hub spento"_s}, {u"Errore nell'invio delle fatture\r\nErr: 17 - hub spento"_s}},
        CasoHub{u"FEAttesa", {X, X, 0, 3}, {u"Ci sono 3 fatture in attesa"_s}},
        CasoHub{u"FEAttesa", {X, X, 0, 0}, {}},
        CasoHub{u"FEAttesa", {X, X, 5, u"no"_s}, {u"Errore nella richiesta di fatture in attesa\r\nErr: 5 - no"_s}},
        CasoHub{u"FEInfo", {X, X, 0, u"<xml/>"_s}, {}},  // no window waits: nothing shown
        CasoHub{u"FEInfo", {X, X, 0, QString()}, {}},
        CasoHub{u"FEInfo", {X, X, 9, u"rotto"_s}, {u"Errore nella richiesta informazioni\r\nErr: 9 - rotto"_s}}),
    prova::nomeCaso);

// A window waiting for the hub's information.
class FinestraFeAltro : public QWidget, public ComandiMenu::AttesaFeInfo {
    Q_OBJECT
public:
    // Above 0 while the answer is awaited. FeInfoLetto() sets it to 0, and attendeFeInfo() then
    // turns further replies away.
    int oiFeInfo = 1;
    QString letto;
    bool attendeFeInfo() const override { return oiFeInfo > 0; }
    void FeInfoLetto(const QVariant &xml) override
    {
        letto = xml.toString();
        oiFeInfo = 0;
    }
};

TEST_F(Comandi, FEInfoConsegnaAllaFinestraInAttesa)
{
    FinestraFeAltro attesa;
    // Set directly, without AttendiFeInfo(), so this test depends on the delivery alone.
    shell().gfrmAttesaFeInfo = &attesa;
    comando(u"FEInfo"_s, QVariantList{X, X, 0, u"<Info/>"_s});
    EXPECT_EQ(attesa.letto, u"<Info/>"_s);
    EXPECT_EQ(attesa.oiFeInfo, 0);
    // Not asked any more: a second reply is not delivered.
    comando(u"FEInfo"_s, QVariantList{X, X, 0, u"<Altro/>"_s});
    EXPECT_EQ(attesa.letto, u"<Info/>"_s);
}

TEST_F(Comandi, FEInfoVuotaVaAllaFinestraCheLaGiudica)
{
    FinestraFeAltro attesa;
    ComandiMenu::AttendiFeInfo(&attesa);
    // AttendiFeInfo() also changes the keys the menu reads back: while the window waits they are
    // "FatEl" and "Appo".
    EXPECT_EQ(comando(u"keyprgprim"_s), QVariant(u"FatEl"_s));
    EXPECT_EQ(comando(u"keyprgsec"_s), QVariant(u"Appo"_s));
    // An empty reply with outcome 0 is still delivered: the counter drops to 0 and no box appears,
    // because judging the content is left to the window.
    comando(u"FEInfo"_s, QVariantList{X, X, 0, QString()});
    EXPECT_EQ(attesa.oiFeInfo, 0);
    EXPECT_TRUE(testi().isEmpty());
}

TEST_F(Comandi, FEInfoDopoLaChiusuraDellaFinestraLoDiceUnaVolta)
{
    FinestraFeAltro attesa, altra;
    ComandiMenu::AttendiFeInfo(&attesa);
    // Another window closing changes nothing for the one waiting.
    ComandiMenu::FineAttesaFeInfo(&altra, true);
    EXPECT_EQ(shell().gfrmAttesaFeInfo, &attesa);
    // The second argument says whether the answer was still due. True leaves a trace in the shell,
    // so that the late reply can be explained to the user.
    ComandiMenu::FineAttesaFeInfo(&attesa, true);
    EXPECT_EQ(shell().gfrmAttesaFeInfo, nullptr);
    comando(u"FEInfo"_s, QVariantList{X, X, 0, u"<Info/>"_s});
    EXPECT_EQ(attesa.letto, QString());
    EXPECT_EQ(testi(), QStringList{u"Risposta dell'Hub non letta: la finestra che l'aveva chiesta è stata chiusa"_s});
    // The trace is used up by the first late reply, so a second one passes in silence.
    comando(u"FEInfo"_s, QVariantList{X, X, 0, u"<Info/>"_s});
    EXPECT_TRUE(testi().isEmpty());
    // A window that closes after its answer came leaves nothing behind.
    ComandiMenu::AttendiFeInfo(&altra);
    ComandiMenu::FineAttesaFeInfo(&altra, false);
    comando(u"FEInfo"_s, QVariantList{X, X, 0, u"<Info/>"_s});
    EXPECT_TRUE(testi().isEmpty());
}

TEST_F(Comandi, EventiDelServizioDiAiuto)
{
    scZuvUtilPrg eventi;
    // The events write the same keys that the words "keyprgprim" and "keyprgsec" read, so the
    // effect is checked through the menu's commands.
    eventi.LanciaKeyPrim(u"Chiave1"_s);
    eventi.LanciaKeySec(u"Chiave2"_s);
    EXPECT_EQ(comando(u"keyprgprim"_s), QVariant(u"Chiave1"_s));
    EXPECT_EQ(comando(u"keyprgsec"_s), QVariant(u"Chiave2"_s));
    QVariant ritorno;
    eventi.ClsPrepDecod(u"a"_s, u"b"_s, u"c"_s, 1, 2, 3, ritorno);
    // The result comes back through the last argument as a 16-bit -1.
    EXPECT_EQ(ritorno, QVariant::fromValue<qint16>(-1));
    eventi.ClsMainMenuFrm();
    EXPECT_EQ(menu->chiamate(u"MostraMenu"_s).size(), 1u);
}

// ---- "fine" ----

TEST_F(Comandi, FineSenzaSottofinestreChiudeTutto)
{
    EXPECT_EQ(comando(u"FINE"_s), QVariant(QString()));
    // Everything has ended by the time the command returns: no wait is needed before counting the
    // windows or asking whether the menu still holds the registration.
    EXPECT_TRUE(Chiusura::terminato());
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_EQ(Finestre::numeroCaricate(), 0);
    EXPECT_FALSE(menu->registrato());
    // Closed by the menu: control is not handed back to it, and the window's key is released.
    EXPECT_TRUE(menu->chiamate(u"MostraMenu"_s).empty());
    ASSERT_EQ(menu->chiamate(u"RilasciaChiave"_s).size(), 1u);
    EXPECT_EQ(menu->chiamate(u"RilasciaChiave"_s).front().argomenti.at(0), QVariant(u"FatAcc"_s));
}

TEST_F(Comandi, FineConDueFinestreNonTornaAlMenu)
{
    comando(u"attiva"_s, QVariant(), u"FatDett"_s);
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
    // Neither window gives control back to the menu while "fine" closes them.
    EXPECT_TRUE(menu->chiamate(u"MostraMenu"_s).empty());
}

TEST_F(Comandi, FineConDettagliApertiChiedeEAnnullaRifiuta)
{
    QWidget dettagli;
    // Never shown by the test, so its being visible later proves that the shell brought it
    // forward.
    dettagli.setObjectName(u"frmFattDett"_s);
    QWidget *acc = shell().gfrmFattAcc;
    // The kind and the pointer go together: sottoFinestraAperta() answers {1, &dettagli} only when
    // both are set.
    FattTestFinta::di(acc)->oiInDett = 1;
    FattTestFinta::di(acc)->ofrmFattDett = &dettagli;
    // Answers are button numbers from 1 in the order of pulsanti: 1 is "Conferma", 2 is "Annulla",
    // and 0 means no answer.
    risposte = {2};  // "Annulla"
    EXPECT_EQ(comando(u"fine"_s), QVariant(u"No Chiudi"_s));
    // Read from Messaggi rather than through testi(), because the buttons are needed too and
    // testi() keeps just the texts.
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().testo, u"Richiesta di chiusura del programma"_s);
    EXPECT_EQ(Messaggi::mostrati().first().pulsanti, (QStringList{u"Conferma"_s, u"Annulla"_s}));
    EXPECT_TRUE(dettagli.isVisible());  // brought forward before the question
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_TRUE(acc->isVisible());
    testi();

    // No answer (a box already open) refuses too; "Conferma" closes.
    risposte = {0};
    EXPECT_EQ(comando(u"fine"_s), QVariant(u"No Chiudi"_s));
    risposte = {1};
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
}

TEST_F(Comandi, FineConFinestraModaleEPoiAnnulla)
{
    // A modal window open: the close is refused with the reason.
    QDialog modale;
    QVariant risposta;
    // exec() blocks, so the command is queued to run inside the dialog's own event loop, while the
    // dialog is modal. reject() then ends exec(), without which the test would never go on.
    QTimer::singleShot(0, &modale, [&] {
        risposta = comando(u"fine"_s);
        modale.reject();
    });
    modale.exec();
    EXPECT_EQ(risposta, QVariant(u"Maschera Modal"_s));
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_EQ(shell().gsMotivoNoChiudi, u"Maschera Modal"_s);
    EXPECT_FALSE(Chiusura::FrmPrincipale()->isVisible());

    // A later refusal by the user is his, not the modal window's of before.
    QWidget dettagli;
    // With the dialog gone the command gets as far as the question. Answer 2 must give "No
    // Chiudi", not the "Maschera Modal" left in gsMotivoNoChiudi by the first try.
    FattTestFinta::di(shell().gfrmFattAcc)->oiInDett = 1;
    FattTestFinta::di(shell().gfrmFattAcc)->ofrmFattDett = &dettagli;
    risposte = {2};
    EXPECT_EQ(comando(u"fine"_s), QVariant(u"No Chiudi"_s));
}

// The detail window with a window of its line open (opened through apriFiglia, as the accrual
// window is): every command that brings the header's open sub-window forward reaches that one.
struct CasoInterna {
    const char *nome;
    const char16_t *parola;
    QVariant param;
    const char16_t *keySec;
    QVariant risposta;
};

void PrintTo(const CasoInterna &c, std::ostream *os) { *os << c.nome; }

class FinestraInterna : public Comandi, public ::testing::WithParamInterface<CasoInterna> {};

TEST_P(FinestraInterna, VieneAvantiLaFinestraDellaRiga)
{
    const CasoInterna &caso = GetParam();
    FinestraBase dettagli;
    // On the heap because it ends halfway through the test. QPointer turns null if closing already
    // deleted it, and deleting null does nothing.
    QPointer<FinestraBase> riga = new FinestraBase;
    dettagli.apriFiglia(riga, [] {});
    FattTestFinta::di(shell().gfrmFattAcc)->oiInDett = 1;
    FattTestFinta::di(shell().gfrmFattAcc)->ofrmFattDett = &dettagli;
    risposte = {2};  // "Annulla" to the close
    EXPECT_EQ(comando(QString::fromUtf16(caso.parola), caso.param, QString::fromUtf16(caso.keySec)), caso.risposta);
    EXPECT_TRUE(riga->isVisible());
    // The detail window stays hidden: the innermost open window comes forward, not the whole
    // chain.
    EXPECT_FALSE(dettagli.isVisible());
    EXPECT_FALSE(Chiusura::terminato());
    // Once the line's window has ended, the detail window is the one.
    riga->close();
    delete riga;
    // A fresh "Annulla" for the second command, which in the "fine" row asks its question again.
    risposte = {2};
    comando(QString::fromUtf16(caso.parola), caso.param, QString::fromUtf16(caso.keySec));
    EXPECT_TRUE(dettagli.isVisible());
}

// Three ways to the same sub-window: "fine" through the question before closing, "passaa" by
// window name, "attiva" by menu entry. "fine" alone answers with a refusal, since the other two
// succeed.
INSTANTIATE_TEST_SUITE_P(
    Comandi, FinestraInterna,
    ::testing::Values(CasoInterna{"fine", u"fine", QVariant(), u"", QVariant(u"No Chiudi"_s)},
                      CasoInterna{"passaa", u"passaa", QVariant(u"frmfatttestacc"_s), u"FatAcc", QVariant(QString())},
                      CasoInterna{"attiva", u"attiva", QVariant(), u"FatAcc", QVariant(QString())}),
    prova::nomeCaso);

}  // namespace

#include "ComandiTest.moc"
