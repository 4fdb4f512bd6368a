// The PDF and e-mail settings as the printing code reads them, the placeholders of subject and
// body, and the preparation of a print's e-mail in its options.
#include "EmailProva.h"
#include "print/EmailStampa.h"
#include "suite/core/Errori.h"
#include "suite/ui/OpzStampa.h"

#include <QDateTime>
#include <QVariant>
#include <tuple>
#include <vector>

namespace emailletturatest {
namespace {

using prova::AmbienteEmail;
using Stampa::LeggiValEmail;

namespace {

// The same number goes into each ScriviValore below, while the options are read back by name
// alone, so no expected result depends on it.
constexpr int Tipo = 12;

// ---- the settings reader, on every engine ----

struct CasoLettura {
    const char *nome;
    // Menu variables set before the read. An empty list leaves the setting unset, which is a case
    // of its own beside zero and a number out of range.
    std::vector<std::pair<const char *, QVariant>> var;
    const char *chiesto;
    QString atteso;
    // False skips the three text records, so that a number within range, such as 1, finds no
    // record.
    bool conRecord = true;
};

// The parameter is a pair of engine and case; Combine below pairs each case with each engine,
// because the texts come from a database table.
class LetturaP : public prova::EmailDb<std::tuple<Motore, CasoLettura>> {};

}  // namespace

TEST_P(LetturaP, DaIlValoreDellImpostazione)
{
    const CasoLettura &c = std::get<1>(GetParam());
    if (c.conRecord) {
        // The numbers have gaps and the three texts differ, so a read of the wrong record, or of
        // subject in place of body, shows up in the comparison.
        testi(1, QStringLiteral("Oggetto uno"), QStringLiteral("Testo uno"));
        testi(3, QStringLiteral("Fattura §Titolo§"), QStringLiteral("Gentile cliente,\nin allegato."));
        testi(5, QStringLiteral("Oggetto cinque"), QStringLiteral("Testo cinque"));
    }
    for (const auto &[n, v] : c.var)
        amb.menu.impostaVar(QString::fromUtf8(n), v);
    // QString compares a null string equal to an empty one, so the cases that expect QString()
    // accept either form of "no text".
    EXPECT_EQ(LeggiValEmail(QString::fromUtf8(c.chiesto)), c.atteso);
    // The reader must not put up a message, even when the number or the record is missing: it
    // answers with an empty string.
    EXPECT_TRUE(amb.testi.isEmpty()) << amb.testi.join(u'|').toStdString();
}

namespace {
const QString Ind = QStringLiteral("vendite@ditta.it");
}

INSTANTIATE_TEST_SUITE_P(
    Impostazioni, LetturaP,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoLettura{"oggetto della coppia scelta", {{"EmailNumTesto", 3}}, "EmailOggetto", QStringLiteral("Fattura §Titolo§")},
            CasoLettura{"testo della coppia scelta", {{"EmailNumTesto", QStringLiteral("3")}}, "EmailTesto",
                        QStringLiteral("Gentile cliente,\nin allegato.")},
            CasoLettura{"nome senza riguardo al maiuscolo", {{"EmailNumTesto", 5}}, "emailOGGETTO", QStringLiteral("Oggetto cinque")},
            CasoLettura{"numero zero senza testo", {{"EmailNumTesto", 0}}, "EmailTesto", QString()},
            CasoLettura{"numero sei senza testo", {{"EmailNumTesto", 6}}, "EmailOggetto", QString()},
            CasoLettura{"numero non impostato senza testo", {}, "EmailOggetto", QString()},
            CasoLettura{"record mancante senza testo", {{"EmailNumTesto", 1}}, "EmailTesto", QString(), false},
            CasoLettura{"mittente con CDO e centro vuoto",
                        {{"EmailInd", Ind}, {"EmailTipoInvio", QStringLiteral("C")}}, "EmailInd",
                        QStringLiteral("\"\" <vendite@ditta.it>")},
            CasoLettura{"risposta con Outlook e centro",
                        {{"EmailReplay", QStringLiteral("risposte@ditta.it")}, {"EmailTipoInvio", QStringLiteral("O")},
                         {"EmailCentro", QStringLiteral("Ufficio vendite")}},
                        "EmailReplay", QStringLiteral("\"Ufficio vendite\" <risposte@ditta.it>")},
            CasoLettura{"mittente con tipo vuoto ha il nome",
                        {{"EmailInd", Ind}, {"EmailCentro", QStringLiteral("Vendite")}}, "emailind",
                        QStringLiteral("\"Vendite\" <vendite@ditta.it>")},
            CasoLettura{"mittente con Sendmail nudo",
                        {{"EmailInd", Ind}, {"EmailTipoInvio", QStringLiteral("S")}, {"EmailCentro", QStringLiteral("Vendite")}},
                        "EmailInd", Ind},
            CasoLettura{"mittente con See minuscolo nudo",
                        {{"EmailInd", Ind}, {"EmailTipoInvio", QStringLiteral("e")}, {"EmailCentro", QStringLiteral("Vendite")}},
                        "EmailInd", Ind},
            CasoLettura{"mittente vuoto resta vuoto", {{"EmailTipoInvio", QStringLiteral("C")}}, "EmailInd", QString()},
            CasoLettura{"nome con suffisso resta nudo",
                        {{"EmailInd1", Ind}, {"EmailTipoInvio", QStringLiteral("C")}}, "EmailInd1", Ind},
            CasoLettura{"altra impostazione dal menu", {{"PdfNomeFile", QStringLiteral("/tmp/fatture.pdf")}}, "PdfNomeFile",
                        QStringLiteral("/tmp/fatture.pdf")},
            CasoLettura{"impostazione non impostata vuota", {}, "UsaPdfCreator", QString()})),
    prova::nomeMotoreCaso);

class LetturaErrataP : public prova::EmailDb<Motore> {};

// A missing text is tolerated, but a text number that is not a whole number is an error, for the
// subject and the body alike.
TEST_P(LetturaErrataP, UnNumeroDiTestoNonInteroEUnErrore)
{
    // Record 2 exists on purpose: if "2,5" were cut down to 2, the read would find this text and
    // return it instead of throwing.
    testi(2, QStringLiteral("Oggetto"), QStringLiteral("Testo"));
    for (const char *n : {"due", "2,5"}) {
        amb.menu.impostaVar(QStringLiteral("EmailNumTesto"), QString::fromUtf8(n));
        EXPECT_THROW(LeggiValEmail(QStringLiteral("EmailOggetto")), ErroreNumerato) << n;
        EXPECT_THROW(LeggiValEmail(QStringLiteral("EmailTesto")), ErroreNumerato) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, LetturaErrataP, prova::motori(), prova::nomeMotore);

// ---- placeholders ----

namespace {

struct CasoSegnaposto {
    const char *nome;
    // Selects which placeholders are known: §Ora§ is replaced in the subject and left in the body,
    // §OraRid§ the other way round.
    Stampa::TestoEmail quale;
    QString testo, atteso;
};

class SegnapostiP : public ::testing::TestWithParam<CasoSegnaposto> {
protected:
    void SetUp() override
    {
        // Two of these values contain placeholders themselves, §Data§ in EmailPersOggetto and
        // §Login§ in descazie. They make the order of the replacements visible in the result.
        amb.var({{"EmailPersOggetto", QStringLiteral("Stampa del §Data§")},
                 {"Login", QStringLiteral("mrossi")},
                 {"Gruppo", QStringLiteral("amministrazione")},
                 {"descazie", QStringLiteral("Ditta §Login§ Srl")},
                 {"codiceazie", QStringLiteral("D01")},
                 {"idazienda", 7}});
        amb.menu.impostaTerminale(QStringLiteral("CASSA2"));
        opz.CodStampa = QStringLiteral("ListaFatture");
        // The title and the program description come from the print's options, unlike the user and
        // company values above, which are menu variables.
        opz.ScriviValore(QStringLiteral("StampaCaption"), Tipo, QStringLiteral("Elenco fatture"));
        opz.ScriviValore(QStringLiteral("StampaDescPrg"), Tipo, QStringLiteral("Fatturazione"));
    }
    // Members are built in this order and destroyed in reverse, so statoProprio is there before
    // the environment and the options and outlasts both.
    prova::StatoProprio statoProprio;
    AmbienteEmail amb;
    OpzStampa opz;
};

}  // namespace

TEST_P(SegnapostiP, SostituisceINomiDelTesto)
{
    const CasoSegnaposto &c = GetParam();
    // The time is passed in, so the result does not depend on the clock. Hour 9 and minute 5 show
    // that both are padded to two digits.
    const QDateTime adesso(QDate(2024, 3, 25), QTime(9, 5));
    EXPECT_EQ(Stampa::SostituisciSegnaposti(c.testo, c.quale, opz, adesso), c.atteso);
}

using enum Stampa::TestoEmail;
// Replacement is one pass in a fixed order, not repeated until nothing changes. §PersOgg§ is
// replaced before §Data§, so the date inside its value is filled in and gives "Stampa del
// 25/03/2024". §DescAzie§ is replaced after §Login§, so the §Login§ that it brings in stays as it
// is. A name that is not known is left in the text with its marks.
INSTANTIATE_TEST_SUITE_P(
    Email, SegnapostiP,
    ::testing::Values(
        CasoSegnaposto{"oggetto con titolo data e ora", Oggetto, QStringLiteral("Stampa §Titolo§ del §Data§ ore §Ora§"),
                       QStringLiteral("Stampa Elenco fatture del 25/03/2024 ore 09:05")},
        CasoSegnaposto{"il testo tiene Ora", Corpo, QStringLiteral("Stampa §Titolo§ del §Data§ ore §Ora§"),
                       QStringLiteral("Stampa Elenco fatture del 25/03/2024 ore §Ora§")},
        CasoSegnaposto{"date e ora ridotta nel testo", Corpo, QStringLiteral("§OraRid§ §DataRov§ §DataAbb§ §DataLong§"),
                       QStringLiteral("0905 20240325 25/mar/2024 25/marzo/2024")},
        CasoSegnaposto{"l oggetto tiene OraRid", Oggetto, QStringLiteral("§OraRid§-§Ora§"), QStringLiteral("§OraRid§-09:05")},
        CasoSegnaposto{"nome sconosciuto resta", Oggetto, QStringLiteral("§Nessuno§ §CodSta§"),
                       QStringLiteral("§Nessuno§ ListaFatture")},
        CasoSegnaposto{"PersOgg prima dei suoi segnaposti", Oggetto, QStringLiteral("§PersOgg§"),
                       QStringLiteral("Stampa del 25/03/2024")},
        CasoSegnaposto{"un valore tiene i segnaposti precedenti", Corpo, QStringLiteral("§DescAzie§ (§CodiceAzie§)"),
                       QStringLiteral("Ditta §Login§ Srl (D01)")},
        CasoSegnaposto{"utente terminale e programma", Corpo,
                       QStringLiteral("§Login§/§Gruppo§ su §Terminale§: §DescPrg§ n. §IdAzienda§"),
                       QStringLiteral("mrossi/amministrazione su CASSA2: Fatturazione n. 7")}),
    prova::nomeCaso);

// ---- preparation of a print's e-mail ----

namespace {

class Preparazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        amb.invioCompleto();
        // Without this flag PreparaEmail returns without checking or writing anything, so the
        // tests below would have nothing to look at.
        opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    }
    // An option that was never written comes back as an invalid QVariant; the tests use this to
    // tell "not written" from "written empty".
    QVariant val(const char *nome) const { return opz.Valore(QString::fromLatin1(nome)); }

    prova::StatoProprio statoProprio;
    AmbienteEmail amb;
    OpzStampa opz;
};

struct CasoMancante {
    const char *nome;
    std::vector<std::pair<const char *, QVariant>> var;
    QString fine;  // how the description ends
};

// Takes WithParamInterface and not TestWithParam, because Preparazione already derives from
// ::testing::Test and a second Test base would be ambiguous.
class MancantiP : public Preparazione, public ::testing::WithParamInterface<CasoMancante> {};

}  // namespace

TEST_P(MancantiP, SiFermaConLErroreEnonScriveNulla)
{
    const CasoMancante &c = GetParam();
    // Overwrites one value of the complete set made in SetUp, so the error can only come from that
    // one.
    for (const auto &[n, v] : c.var)
        amb.menu.impostaVar(QString::fromUtf8(n), v);
    // Caught by hand because the number and the wording are examined too. The failure line is
    // reached only if the call returns without throwing.
    try {
        Stampa::PreparaEmail(opz);
        ADD_FAILURE() << "nessun errore";
    } catch (const ErroreNumerato &e) {
        EXPECT_EQ(e.numero(), -123);
        EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Mancano dati necessari per l'invio dell'email\r\n - Login: ")));
        // The ending starts at the missing field or just after it, so the comparison covers that
        // field and the ones that follow.
        EXPECT_TRUE(e.testo().endsWith(c.fine)) << e.testo().toStdString();
        // The message says whether a password is filled in, with Sì or No, and must never carry
        // the password itself.
        EXPECT_FALSE(e.testo().contains(QStringLiteral("Segreta.1")));
    }
    // The checks come before the first write, so a refused preparation leaves no half-filled
    // options behind.
    EXPECT_FALSE(val("EmailTo").isValid());
    EXPECT_FALSE(val("EmailServerSMTP").isValid());
}

// A password of two blanks counts as missing and is reported as "No". Ind.Temp ends each message
// empty, since no temporary recipient is set here.
INSTANTIATE_TEST_SUITE_P(
    Email, MancantiP,
    ::testing::Values(
        CasoMancante{"senza login", {{"EmailLogin", QString()}},
                     QStringLiteral(" - Login:  - pwd compilata: Sì - SMTP: 127.0.0.1 - Emailto: cliente@esempio.it - Ind.Temp: ")},
        CasoMancante{"senza password", {{"EmailPwd", QStringLiteral("  ")}},
                     QStringLiteral(" - pwd compilata: No - SMTP: 127.0.0.1 - Emailto: cliente@esempio.it - Ind.Temp: ")},
        CasoMancante{"senza server", {{"EmailServerSMTP", QString()}}, QStringLiteral(" - SMTP:  - Emailto: cliente@esempio.it - Ind.Temp: ")},
        CasoMancante{"senza destinatario", {{"EmailTo", QString()}}, QStringLiteral(" - Emailto:  - Ind.Temp: ")}),
    prova::nomeCaso);

TEST_F(Preparazione, IlDestinatarioTemporaneoVinceEIlMittenteHaIlNomeSeCDO)
{
    // Type C makes both the sender and the reply address carry the display name; the next test,
    // which leaves the type alone, gets the bare address.
    amb.var({{"EmailTipoInvio", QStringLiteral("C")}, {"EmailReplay", QStringLiteral("risposte@ditta.it")}});
    opz.ScriviValore(QStringLiteral("EmailToTemp"), Tipo, QStringLiteral("ufficio@cliente.it"));
    Stampa::PreparaEmail(opz);
    EXPECT_EQ(val("EmailTo"), QStringLiteral("ufficio@cliente.it"));
    EXPECT_EQ(val("EmailTipoInvio"), QStringLiteral("C"));
    EXPECT_EQ(val("EmailInd"), QStringLiteral("\"Ufficio vendite\" <vendite@ditta.it>"));
    EXPECT_EQ(val("EmailReplay"), QStringLiteral("\"Ufficio vendite\" <risposte@ditta.it>"));
    EXPECT_EQ(val("EmailLogin"), QStringLiteral("vendite"));
    EXPECT_EQ(val("EmailPwd"), QStringLiteral("Segreta.1"));
    EXPECT_EQ(val("EmailServerSMTP"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(val("EmailNumPorta"), QStringLiteral("25"));
    // The flag is stored as a real bool, whatever form the setting had.
    EXPECT_EQ(val("EmailFlagNotifica"), QVariant(false));
    // No common database and no text number: subject and body are empty, and the e-mail is ready.
    EXPECT_EQ(val("EmailOggetto"), QString());
    EXPECT_EQ(val("EmailTesto"), QString());
}

TEST_F(Preparazione, SenzaDestinatarioTemporaneoValeQuelloImpostato)
{
    Stampa::PreparaEmail(opz);
    EXPECT_EQ(val("EmailTo"), QStringLiteral("cliente@esempio.it"));
    EXPECT_EQ(val("EmailInd"), QStringLiteral("vendite@ditta.it"));
}

// A recipient passed as an argument satisfies the check for a missing address even with EmailTo
// empty. It does not reach the options, so code that reads them later cannot find it there, while
// login and the other values are written as usual.
TEST_F(Preparazione, UnDestinatarioDatoBastaMaNonVieneScritto)
{
    amb.var({{"EmailTo", QString()}});
    Stampa::PreparaEmail(opz, QStringLiteral("altro@cliente.it"));
    EXPECT_FALSE(val("EmailTo").isValid());
    EXPECT_EQ(val("EmailLogin"), QStringLiteral("vendite"));
}

TEST_F(Preparazione, SenzaInvioRichiestoNonFaNulla)
{
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, false);
    // An empty login would raise the missing-data error if the checks ran, so no throw proves that
    // the flag is looked at first.
    amb.var({{"EmailLogin", QString()}});
    EXPECT_NO_THROW(Stampa::PreparaEmail(opz));
    EXPECT_FALSE(val("EmailTo").isValid());
}

TEST_F(Preparazione, UnaNotificaCheNonEVeritaFallisce)
{
    amb.var({{"EmailFlagNotifica", QStringLiteral("forse")}});
    // A word that is no truth value is refused rather than taken as false.
    EXPECT_THROW(Stampa::PreparaEmail(opz), ErroreNumerato);
    // The same options serve each round, so every preparation must overwrite the flag of the one
    // before. An empty setting counts as false, -1 as true.
    for (const auto &[testo, atteso] : {std::pair{QStringLiteral("True"), true}, {QStringLiteral("-1"), true},
                                        {QStringLiteral("0"), false}, {QString(), false}}) {
        amb.var({{"EmailFlagNotifica", testo}});
        Stampa::PreparaEmail(opz);
        EXPECT_EQ(val("EmailFlagNotifica"), QVariant(atteso)) << testo.toStdString();
    }
}

// ---- the preferred customer address ----

struct CasoPreferito {
    const char *nome;
    const char *valore;
    // The number of the address to use, from 1 to 4.
    int atteso;
};
class PreferitoP : public ::testing::TestWithParam<CasoPreferito> {};

TEST_P(PreferitoP, SceglieLIndirizzo)
{
    EXPECT_EQ(Stampa::IndirizzoPreferito(QString::fromUtf8(GetParam().valore)), GetParam().atteso);
}

// A number above 4 is brought down to 4, so "9" gives 4. A negative one is tried as a name,
// matches none and gives 1. A name may be shortened and its case is ignored, so "amm" gives 2, but
// it may not be longer than the real one: "Spedizioni" matches nothing and falls back to 1, as
// does an empty value.
INSTANTIATE_TEST_SUITE_P(Email, PreferitoP,
                         ::testing::Values(CasoPreferito{"tre", "3", 3}, CasoPreferito{"Commerciale", "Commerciale", 3},
                                           CasoPreferito{"abbreviato minuscolo", "amm", 2},
                                           CasoPreferito{"nove vale quattro", "9", 4},
                                           CasoPreferito{"meno due va al nome e da uno", "-2", 1},
                                           CasoPreferito{"Spedizione", "Spedizione", 4},
                                           CasoPreferito{"il plurale non e un nome", "Spedizioni", 1},
                                           CasoPreferito{"vuoto", "", 1}),
                         prova::nomeCaso);

}  // namespace
}  // namespace emailletturatest
