// Settings access, the company settings and program parameters read at start, terminal rights,
// the shell's utilities.
#include "ProvaShell.h"

#include "shell/StatoShell.h"
#include "shell/Impostazioni.h"
#include "suite/core/Funzioni.h"
#include "support/DbProva.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using provashell::ShellProva;

namespace {

// Tests the settings without starting the program: it connects the fake menu by hand, and a test
// that needs the database calls collegaDitta() as well.
class Impostazioni_ : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        // Start-up is not run here, so the menu must be put in the shared state before a setting
        // can be read through it.
        stato().menu = menu.get();
    }
    // The company database and INI file of the demo, opened as start-up leaves them.
    void collegaDitta()
    {
        preparaDitta();
        // shell() owns the database object and stato() holds a bare pointer to it, so the owner
        // must stay in place as long as queries run through stato().
        shell().gestDb = std::make_unique<GestDb>();
        stato().gestDb = shell().gestDb.get();
        // The key that ApriDb() gives identifies the open database in later queries, which pass it
        // along with their SQL.
        stato().gsKeyDb = *stato().gestDb->ApriDb(percorsoDb);
        stato().gsFileIni = menu->FileIni();
    }
};

// ---- program parameters ----

TEST_F(Impostazioni_, ParametroNonImpostato)
{
    // Receives the value as the menu gave it. For an unset parameter that is the marker, even
    // though the call returns the default "N", so a caller can tell "not set" from "set to N".
    QVariant grezzo;
    EXPECT_EQ(Impostazioni::LeggiParPers(u"Fatture"_s, u"Manca"_s, QVariant(u"N"_s), &grezzo), QVariant(u"N"_s));
    EXPECT_EQ(grezzo, QVariant(MarcatoreNonImpostato));
    EXPECT_EQ(Impostazioni::LeggiParPers(u"Fatture"_s, u"Manca"_s), QVariant(MarcatoreNonImpostato));
    // The name asked of the menu is built from section and key: "Fatture" and "Manca" become
    // "Personal.Fatture.§Manca".
    EXPECT_EQ(menu->chiamate(u"LeggiVar"_s).back().argomenti.at(0), QVariant(u"Personal.Fatture.§Manca"_s));
}

TEST_F(Impostazioni_, SecondoParametroQuandoIlPrimoManca)
{
    menu->impostaParPers(u"Tutti"_s, u"Colore"_s, 12);
    // "Fatture" has no "Colore", so the second pair is read and gives 12. That pair is written in
    // another case than the stored one and is still found.
    EXPECT_EQ(Impostazioni::LeggiParPers(u"Fatture"_s, u"Colore"_s, QVariant(0), nullptr, u"tutti"_s, u"COLORE"_s),
              QVariant(12));
    // The second section without the second key: no second read.
    menu->azzeraChiamate();
    EXPECT_EQ(Impostazioni::LeggiParPers(u"Fatture"_s, u"Colore"_s, QVariant(0), nullptr, u"Tutti"_s), QVariant(0));
    EXPECT_EQ(menu->chiamate(u"LeggiVar"_s).size(), 1u);
    // Set to an empty text is set.
    menu->impostaParPers(u"Fatture"_s, u"Vuoto"_s, QString());
    // An empty text counts as a value, so the default "N" does not replace it.
    EXPECT_EQ(Impostazioni::LeggiParPers(u"Fatture"_s, u"Vuoto"_s, QVariant(u"N"_s)), QVariant(QString()));
}

TEST_F(Impostazioni_, ScriviEVariabiliDelMenu)
{
    Impostazioni::ScriviVarMenu(u"Fat.Prova"_s, 5);
    // Reading back in capitals finds the variable, while the write passed the name to the menu as
    // it was spelled.
    EXPECT_EQ(Impostazioni::LeggiVarMenu(u"FAT.PROVA"_s), QVariant(5));
    EXPECT_EQ(menu->chiamate(u"ScriviVar"_s).front().argomenti, (QVariantList{u"Fat.Prova"_s, QString(), 5}));
}

// ---- VAT register prefixes ----

struct CasoPrefisso {
    // One call of PrefInElenco(): the letters allowed, the prefix given, whether an empty prefix
    // is accepted, the result, and the prefix as the call leaves it.
    const char16_t *elenco;
    const char16_t *prefisso;
    bool vuotoAmmesso;
    bool atteso;
    const char16_t *dopo;  // the prefix after the call
};

QString nomeDelCaso(const CasoPrefisso &c)
{
    const QString p = QString::fromUtf16(c.prefisso);
    // Blank prefixes would give an empty or unreadable name, so they are described instead: "" is
    // "vuoto", " " is "spazi", and " b " becomes "b tra spazi".
    const QString nome = p.isEmpty() ? u"vuoto"_s : p.trimmed().isEmpty() ? u"spazi"_s : p != p.trimmed() ? p.trimmed() + u" tra spazi"_s : p;
    return nome + (c.vuotoAmmesso ? u" vuoto ammesso"_s : QString());
}
void PrintTo(const CasoPrefisso &c, std::ostream *os) { prova::stampaCampi(os, c.elenco, c.prefisso, c.vuotoAmmesso, c.atteso, c.dopo); }

// Needs no shell or menu, since the list of letters is passed in as an argument.
class Prefissi : public ::testing::TestWithParam<CasoPrefisso> {};

TEST_P(Prefissi, PrefInElenco)
{
    // A variable of its own because the call takes the prefix by reference and trims it.
    QString p = QString::fromUtf16(GetParam().prefisso);
    EXPECT_EQ(Impostazioni::PrefInElenco(QString::fromUtf16(GetParam().elenco), p, GetParam().vuotoAmmesso), GetParam().atteso);
    EXPECT_EQ(p, QString::fromUtf16(GetParam().dopo));
}

// The prefix is trimmed before the search: " b " becomes "b" and matches the B of "ABD" whatever
// its case, while " " becomes empty and is refused unless empty is allowed. "AB" is refused
// although "ABD" contains it, because a prefix must be one of the letters and not a piece of the
// list.
INSTANTIATE_TEST_SUITE_P(Impostazioni, Prefissi,
                         ::testing::Values(CasoPrefisso{u"ABD", u" ", false, false, u""},
                                           CasoPrefisso{u"ABD", u"", true, true, u""},
                                           CasoPrefisso{u"ABD", u"AB", false, false, u"AB"},
                                           CasoPrefisso{u"ABD", u" b ", false, true, u"b"},
                                           CasoPrefisso{u"ABD", u"C", false, false, u"C"}),
                         prova::nomeCaso);

TEST_F(Impostazioni_, RegIvaVenditeLeggeLElencoDellaDitta)
{
    // The letters come from the company's setting this time: "v" matches the V of "VD", and "A" is
    // not there.
    menu->impostaVar(u"Ditta.EleRegIvaVen"_s, u"VD"_s);
    QString p = u"v"_s;
    EXPECT_TRUE(Impostazioni::RegIvaVendite(p, false));
    p = u"A"_s;
    EXPECT_FALSE(Impostazioni::RegIvaVendite(p, false));
}

// ---- fiscal years ----

struct CasoEsercizio {
    // A date and the year passed in, then the code and the year expected back. A year of -1 asks
    // the call to work out the year even for a date outside the known ones; with 0 such a date
    // gives year 0.
    QDate data;
    int annoIn;
    int codice;
    int annoOut;
};

QString nomeDelCaso(const CasoEsercizio &c) { return c.data.toString(u"yyyy_MM_dd"_s) + (c.annoIn == -1 ? u"_cercato"_s : QString()); }
void PrintTo(const CasoEsercizio &c, std::ostream *os) { prova::stampaCampi(os, c.data, c.annoIn, c.codice, c.annoOut); }

class EsercizioContabile : public Impostazioni_, public ::testing::WithParamInterface<CasoEsercizio> {};

TEST_P(EsercizioContabile, DateEsCont)
{
    menu->impostaVar(u"CoGe.AnnoCorr"_s, 2025);
    menu->impostaVar(u"CoGe.DataInizCont"_s, QDate(2025, 1, 1));
    menu->impostaVar(u"CoGe.DataFineCont"_s, QDate(2025, 12, 31));
    // The previous year is not open, so a date in 2024 must give code 1 rather than 0.
    menu->impostaVar(u"CoGe.ApertoPrec"_s, u"N"_s);
    // DateEsCont() writes the year through a 16-bit reference, so the row's int has to be copied
    // into a variable of that type.
    int16_t anno = static_cast<int16_t>(GetParam().annoIn);
    EXPECT_EQ(Impostazioni::DateEsCont(GetParam().data, anno), GetParam().codice);
    EXPECT_EQ(anno, GetParam().annoOut);
}

// With 2025 as the current year, code 0 is a date inside it, 1 the year before, 4 anything earlier
// and 5 anything later. 1 January 2024 is still the previous year, and one day less gives 4. The
// rows with -1 keep codes 4 and 5 but return the year found: 2022 lies three years back, 2027 two
// ahead.
INSTANTIATE_TEST_SUITE_P(Impostazioni, EsercizioContabile,
                         ::testing::Values(CasoEsercizio{QDate(2025, 6, 1), 0, 0, 2025},
                                           CasoEsercizio{QDate(2024, 1, 1), 0, 1, 2024},  // exactly one year before
                                           CasoEsercizio{QDate(2023, 12, 31), 0, 4, 0},
                                           CasoEsercizio{QDate(2022, 1, 1), -1, 4, 2022},  // searched: three years
                                           CasoEsercizio{QDate(2026, 1, 1), 0, 5, 0},
                                           CasoEsercizio{QDate(2027, 5, 5), -1, 5, 2027}),
                         prova::nomeCaso);

TEST_F(Impostazioni_, DateEsContPrecedenteApertoEImpostazioniIllegibili)
{
    menu->impostaVar(u"CoGe.AnnoCorr"_s, 2025);
    menu->impostaVar(u"CoGe.DataInizCont"_s, QDate(2025, 1, 1));
    menu->impostaVar(u"CoGe.DataFineCont"_s, QDate(2025, 12, 31));
    // A small "s" is enough to open the previous year: 1 July 2024 then gives code 0 with year
    // 2024, where the table above, with "N", gives 1.
    menu->impostaVar(u"CoGe.ApertoPrec"_s, u"s"_s);
    int16_t anno = 0;
    EXPECT_EQ(Impostazioni::DateEsCont(QDate(2024, 7, 1), anno), 0);
    EXPECT_EQ(anno, 2024);
    // An end date that cannot be read gives code 3, and the year goes back to 0 instead of keeping
    // the 2024 of the call before.
    menu->impostaVar(u"CoGe.DataFineCont"_s, u"non è una data"_s);
    EXPECT_EQ(Impostazioni::DateEsCont(QDate(2025, 7, 1), anno), 3);
    EXPECT_EQ(anno, 0);
}

// A date and what VerDataEsMag() must give for it: code, year and message. The message is "prima"
// where the call must leave the caller's text alone.
struct CasoMagazzino {
    QDate data;
    int codice;
    int anno;
    const char16_t *messaggio;
};

QString nomeDelCaso(const CasoMagazzino &c) { return c.data.toString(u"yyyy_MM_dd"_s); }
void PrintTo(const CasoMagazzino &c, std::ostream *os) { prova::stampaCampi(os, c.data, c.codice, c.anno, c.messaggio); }

class EsercizioMagazzino : public Impostazioni_, public ::testing::WithParamInterface<CasoMagazzino> {};

TEST_P(EsercizioMagazzino, VerDataEsMag)
{
    menu->impostaVar(u"Mag.AnnoCorr"_s, 2025);
    menu->impostaVar(u"Mag.DataInizio"_s, QDate(2025, 1, 1));
    menu->impostaVar(u"Mag.DataFine"_s, QDate(2025, 12, 31));
    // Starting values that no result in the table uses for the year, so a year left unwritten
    // would be noticed; the text "prima" does the same for the message.
    int16_t anno = -7;
    QString messaggio = u"prima"_s;
    EXPECT_EQ(Impostazioni::VerDataEsMag(GetParam().data, anno, messaggio), GetParam().codice);
    EXPECT_EQ(anno, GetParam().anno);
    EXPECT_EQ(messaggio, QString::fromUtf16(GetParam().messaggio));
}

// With 2025 current, a date in it gives code 0 and clears the message. The years on either side,
// 2024 and 2026, are accepted too but leave the message as it was. Beyond them the code is 4 or 5,
// the year is 0 and the message says on which side the date falls.
INSTANTIATE_TEST_SUITE_P(
    Impostazioni, EsercizioMagazzino,
    ::testing::Values(CasoMagazzino{QDate(2025, 3, 3), 0, 2025, u""}, CasoMagazzino{QDate(2026, 1, 1), 0, 2026, u"prima"},
                      CasoMagazzino{QDate(2027, 1, 1), 5, 0, u"La data di stampa è successiva all' esercizio"},
                      CasoMagazzino{QDate(2024, 1, 1), 0, 2024, u"prima"},
                      CasoMagazzino{QDate(2023, 12, 31), 4, 0, u"La data di stampa è precedente all' esercizio"}),
    prova::nomeCaso);

// ---- barcode level prefixes ----

TEST_F(Impostazioni_, PrefCodBarLivLettoUnaVolta)
{
    // The prefixes are kept in an array beside this list of types, and filling it with
    // PrefissoNonLetto marks them all as still to be read from the menu.
    stato().gsTipoCodBar = {u"12"_s, u"39"_s, u"13"_s, u"E8"_s, u"UA"_s};
    stato().gsPrefCodBarLiv.fill(PrefissoNonLetto);
    menu->impostaParPers(u"BarCode"_s, u"CodIniLive8"_s, u"29"_s);
    // The type is matched without regard to case, but the parameter's name ends with it as the
    // caller wrote it: "e8" gives "CodIniLive8", the name set just above.
    EXPECT_EQ(Impostazioni::PrefCodBarLiv(u"e8"_s), u"29"_s);
    EXPECT_EQ(menu->chiamate(u"LeggiVar"_s).back().argomenti.at(0), QVariant(u"Personal.BarCode.§CodIniLive8"_s));
    // Forgets the first read, so the empty list of calls below proves two things: "E8" came from
    // memory, and "QR", which is not among the types, was answered without asking the menu.
    menu->azzeraChiamate();
    EXPECT_EQ(Impostazioni::PrefCodBarLiv(u"E8"_s), u"29"_s);
    EXPECT_EQ(Impostazioni::PrefCodBarLiv(u"QR"_s), QString());
    EXPECT_TRUE(menu->chiamate(u"LeggiVar"_s).empty());
}

// ---- terminal rights ----

struct CasoTerminale {
    // Two lists of terminals, the terminal asked about, and what AbilTerminale() must return and
    // write in its two flags.
    const char16_t *abilitati, *disabilitati, *terminale;
    bool risultato;
    int inAbil, inDisab;  // -1: left as it was
};

QString nomeDelCaso(const CasoTerminale &c)
{
    QString nome;
    // The first character is the terminating zero when the list is empty, so an empty list is left
    // out of the name.
    if (*c.abilitati)
        nome += u"abil "_s + QString::fromUtf16(c.abilitati) + u' ';
    if (*c.disabilitati)
        nome += u"disab "_s + QString::fromUtf16(c.disabilitati) + u' ';
    return nome + u"term "_s + QString::fromUtf16(c.terminale);
}
void PrintTo(const CasoTerminale &c, std::ostream *os)
{
    prova::stampaCampi(os, c.abilitati, c.disabilitati, c.terminale, c.risultato, c.inAbil, c.inDisab);
}

class Terminali : public ::testing::TestWithParam<CasoTerminale> {};

TEST_P(Terminali, AbilTerminale)
{
    const CasoTerminale &c = GetParam();
    // Run from both starting values: a flag that must stay as it was can be told from one that is
    // written only if the two runs end differently.
    for (const bool prima : {false, true}) {
        bool inAbil = prima, inDisab = prima;
        EXPECT_EQ(Impostazioni::AbilTerminale(QString::fromUtf16(c.terminale), QString::fromUtf16(c.abilitati),
                                              QString::fromUtf16(c.disabilitati), inAbil, inDisab),
                  c.risultato);
        EXPECT_EQ(inAbil, c.inAbil == -1 ? prima : c.inAbil == 1);
        EXPECT_EQ(inDisab, c.inDisab == -1 ? prima : c.inDisab == 1);
    }
}

// An empty list sets its flag to false. A list with names sets it to true when the terminal is
// there and otherwise leaves it alone. An empty enabled list admits every terminal not disabled,
// and the disabled list wins: C in both lists is refused with both flags true.
INSTANTIATE_TEST_SUITE_P(Impostazioni, Terminali,
                         ::testing::Values(CasoTerminale{u"", u"", u"PC1", true, 0, 0},
                                           CasoTerminale{u"", u"A;B", u"B", false, 0, 1},
                                           CasoTerminale{u"", u"A;B", u"C", true, 0, -1},
                                           CasoTerminale{u"C", u"", u"C", true, 1, 0},
                                           CasoTerminale{u"C", u"", u"A", false, -1, 0},
                                           CasoTerminale{u"C", u"C", u"C", false, 1, 1},
                                           // whole names only: "C" is not in "PC"
                                           CasoTerminale{u"", u"PC;A", u"C", true, 0, -1}),
                         prova::nomeCaso);

// ---- utilities ----

TEST_F(Impostazioni_, CambiaTipoRic)
{
    // From 0 the call moves to 1 and returns the text for the bar code; the next call returns the
    // text for the plain code. A start from -1 ends at 0.
    stato().giKeyRicFattura = 0;
    EXPECT_EQ(Impostazioni::CambiaTipoRic(), u"Ricerca per Codice a Barre (F9)"_s);
    EXPECT_EQ(stato().giKeyRicFattura, 1);
    EXPECT_EQ(Impostazioni::CambiaTipoRic(), u"Ricerca per Codice (F9)"_s);
    stato().giKeyRicFattura = -1;
    Impostazioni::CambiaTipoRic();
    EXPECT_EQ(stato().giKeyRicFattura, 0);
}

// ---- company settings and program parameters read at start ----

TEST_F(Impostazioni_, ValutaDellaDitta)
{
    collegaDitta();
    // Both settings empty: the currency falls back to "Euro" and the lira's code to "L.", which is
    // then looked up in the currency table for its decimals.
    menu->impostaVar(u"Ditta.Moneta"_s, QString());
    menu->impostaVar(u"Ditta.CodLira"_s, QString());
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(stato().calcoli.gsMoneta, u"Euro"_s);
    EXPECT_EQ(stato().calcoli.gsCodLira, u"L."_s);
    EXPECT_EQ(stato().calcoli.giNumDecLire, 0);  // the demo's lira row
    EXPECT_EQ(stato().giNumDecMon, stato().calcoli.giNumDecEuro);
    EXPECT_EQ(stato().gsMascMon, stato().gsMascEuro);

    // A code that is not in the currency table: 2 and 2.
    menu->impostaVar(u"Ditta.CodLira"_s, u"ITL"_s);
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(stato().calcoli.giNumDecLire, 2);
    EXPECT_EQ(stato().giNumDecGestLire, 2);

    menu->impostaVar(u"Ditta.CodLira"_s, u"L."_s);
    // The currency now equals the lira's code but for its case, so the decimals and masks for
    // amounts must follow the lira instead of the euro.
    menu->impostaVar(u"Ditta.Moneta"_s, u"l."_s);
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(stato().giNumDecMon, stato().calcoli.giNumDecLire);
    EXPECT_EQ(stato().gsMascGestMonZ, stato().gsMascGestLireZ);
}

struct CasoColori {
    // A QVariant because the menu may hold the colour as a number or as text.
    QVariant gotFocus;
    const char16_t *backForm;  // nullptr: not set
    uint32_t attesoGot, attesoForm;
};

QString nomeDelCaso(const CasoColori &c)
{
    const QString fuoco = c.gotFocus.toString();
    return u"fuoco "_s + (fuoco.isEmpty() ? u"vuoto"_s : fuoco) + u" sfondo "_s +
           (c.backForm ? QString::fromUtf16(c.backForm) : u"assente"_s);
}
void PrintTo(const CasoColori &c, std::ostream *os) { prova::stampaCampi(os, c.gotFocus, c.backForm, c.attesoGot, c.attesoForm); }

class Colori : public Impostazioni_, public ::testing::WithParamInterface<CasoColori> {};

TEST_P(Colori, FuocoESfondo)
{
    collegaDitta();
    menu->impostaVar(u"ColBackGotFocus"_s, GetParam().gotFocus);
    // Left unset for nullptr, which is a different case from setting it to an empty text.
    if (GetParam().backForm)
        menu->impostaParPers(u"Tutti"_s, u"ColBackForm"_s, QString::fromUtf16(GetParam().backForm));
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(stato().glColBackGotFocus, GetParam().attesoGot);
    EXPECT_EQ(stato().glColBackForm, GetParam().attesoForm);
    EXPECT_EQ(stato().glColErrore, 255u);
}

// An empty focus colour falls back to 0xFFFF80, while 65535 and the text "255" are taken as
// numbers. For the background the leading digits count, so "12abc" gives 12, and an unset one
// gives 0. The error colour does not depend on either setting.
INSTANTIATE_TEST_SUITE_P(Impostazioni, Colori,
                         ::testing::Values(CasoColori{QVariant(QString()), nullptr, 0xFFFF80u, 0},
                                           CasoColori{QVariant(65535), u"12abc", 65535u, 12},
                                           CasoColori{QVariant(u"255"_s), u"0", 255u, 0}),
                         prova::nomeCaso);

// The terminal's name cannot change while the program starts: the start asks the menu once.
// Once started, every read asks.
struct CasoTerminaleAvvio {
    // Whether start-up is in progress, the name expected after the menu's has changed, and how
    // many times the menu is asked over the three reads.
    bool avvio;
    const char16_t *secondaLettura;  // what a read gives after the menu's name changed
    size_t richieste;
};

QString nomeDelCaso(const CasoTerminaleAvvio &c) { return c.avvio ? u"mentre si avvia"_s : u"ad avvio finito"_s; }
void PrintTo(const CasoTerminaleAvvio &c, std::ostream *os) { prova::stampaCampi(os, c.avvio, c.secondaLettura, c.richieste); }

class TerminaleAvvio : public Impostazioni_, public ::testing::WithParamInterface<CasoTerminaleAvvio> {};

TEST_P(TerminaleAvvio, SiChiedeAlMenuUnaVoltaSoloMentreIlProgrammaSiAvvia)
{
    collegaDitta();
    // Drops a name remembered earlier; otherwise the first read could be answered without asking
    // the menu.
    shell().terminaleAvvio.reset();
    shell().avvioInCorso = GetParam().avvio;
    menu->impostaTerminale(u"PC01"_s);
    menu->azzeraChiamate();
    EXPECT_EQ(Impostazioni::NomeTerminale(), u"PC01"_s);
    // The change is what shows where a name came from: "PC01" means the remembered one, "PC02" a
    // new request.
    menu->impostaTerminale(u"PC02"_s);
    EXPECT_EQ(Impostazioni::NomeTerminale(), QString::fromUtf16(GetParam().secondaLettura));
    EXPECT_EQ(Impostazioni::NomeTerminale(), QString::fromUtf16(GetParam().secondaLettura));
    EXPECT_EQ(menu->chiamate(u"NomeTerminale"_s).size(), GetParam().richieste);
    // Start-up must not look in progress to what runs after the test body.
    shell().avvioInCorso = false;
}

// During start-up the first read asks and the other two repeat "PC01": one request. Afterwards the
// three reads make three requests, and the second already sees "PC02".
INSTANTIATE_TEST_SUITE_P(Impostazioni, TerminaleAvvio,
                         ::testing::Values(CasoTerminaleAvvio{true, u"PC01", 1}, CasoTerminaleAvvio{false, u"PC02", 3}),
                         prova::nomeCaso);

// The terminals listed in the parameter, the terminal in use, and the resulting gsStatoFinestra:
// "2" when the list covers it, empty when it does not.
struct CasoMassimizzato {
    const char16_t *lista;
    const char16_t *terminale;
    const char16_t *stato;
};

QString nomeDelCaso(const CasoMassimizzato &c)
{
    const QString lista = QString::fromUtf16(c.lista);
    return (lista.isEmpty() ? u"nessuno"_s : lista) + u" su "_s + QString::fromUtf16(c.terminale);
}
void PrintTo(const CasoMassimizzato &c, std::ostream *os) { prova::stampaCampi(os, c.lista, c.terminale, c.stato); }

class Massimizzato : public Impostazioni_, public ::testing::WithParamInterface<CasoMassimizzato> {};

TEST_P(Massimizzato, StatoFinestra)
{
    collegaDitta();
    menu->impostaParPers(u"Tutti"_s, u"Massimizzato"_s, QString::fromUtf16(GetParam().lista));
    // Set before ImpVarAzienda(), which compares this name with the list while it reads the
    // settings.
    menu->impostaTerminale(QString::fromUtf16(GetParam().terminale));
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(stato().gsStatoFinestra, QString::fromUtf16(GetParam().stato));
}

// Names are compared whole and without regard to case. "tutti" covers any terminal when it stands
// alone, a trailing comma included; followed by a name it no longer does, so "tutti,PC01"
// maximises PC01 and not PC02.
INSTANTIATE_TEST_SUITE_P(Impostazioni, Massimizzato,
                         ::testing::Values(CasoMassimizzato{u"PC01,PC02", u"pc02", u"2"},
                                           CasoMassimizzato{u"TUTTI", u"qualsiasi", u"2"},
                                           CasoMassimizzato{u"tutti,", u"qualsiasi", u"2"},
                                           CasoMassimizzato{u"tutti,PC01", u"PC02", u""},
                                           CasoMassimizzato{u"tutti,PC01", u"pc01", u"2"},
                                           // whole names: the tail of a listed name is another terminal
                                           CasoMassimizzato{u"PC01", u"C01", u""},
                                           CasoMassimizzato{u"", u"PC01", u""}),
                         prova::nomeCaso);

TEST_F(Impostazioni_, ParametriDelProgramma)
{
    collegaDitta();
    menu->impostaParPers(u"Tutti"_s, u"ArrUnitIntermedio"_s, u"s"_s);
    menu->impostaParPers(u"Tutti"_s, u"DecodHelpPersKey"_s, u"s"_s);
    // Asks for the order files, yet the result below is "n": the parameter has no effect until a
    // folder is configured.
    menu->impostaParPers(u"Fatture"_s, u"DaOrdi"_s, u"S"_s);
    Impostazioni::ImpParametri();
    EXPECT_TRUE(stato().calcoli.gbArrUnitIntermedio);
    EXPECT_TRUE(stato().gbDecodHelpPersKey);
    EXPECT_EQ(stato().gsTabScad, u"FatScadenze"_s);
    EXPECT_EQ(stato().gsDescDoc, u"la Fattura"_s);
    // No order folder in the INI file: the order files are off.
    EXPECT_EQ(stato().gsDaOrdi, u"n"_s);
    EXPECT_TRUE(stato().gsDirDaOrdi.isEmpty());
    EXPECT_EQ(stato().gsParagLettArt, u"LettArtDafile"_s);
    EXPECT_EQ(stato().gsMascQta, Funzioni::CreaMaschera(0, 2, QString(), true, u"#,###"_s, u"^"_s));

    // A relative folder is taken from where the database is: "ordini" becomes the database's
    // directory followed by "/ordini".
    ASSERT_TRUE(Funzioni::IniScrivi(u"Base"_s, u"DirCarica"_s, u"ordini"_s, stato().gsFileIni));
    menu->impostaParPers(u"Fatture"_s, u"DaOrdi"_s, u"s"_s);
    Impostazioni::ImpParametri();
    EXPECT_EQ(stato().gsDaOrdi, u"s"_s);
    EXPECT_EQ(stato().gsDirDaOrdi, QFileInfo(percorsoDb).dir().path() + u"/ordini"_s);

    // DirDaOrdi wins over DirCarica, which is still in the INI file, and its full network path is
    // used as it stands.
    ASSERT_TRUE(Funzioni::IniScrivi(u"Base"_s, u"DirDaOrdi"_s, u"\\\\server\\ordini"_s, stato().gsFileIni));
    Impostazioni::ImpParametri();
    EXPECT_EQ(stato().gsDirDaOrdi, u"\\\\server\\ordini"_s);
}

// The program's parameters and the company settings come from the menu in one round trip, and
// a parameter read that way is the same as read alone.
TEST_F(Impostazioni_, ParametriLettiDalMenuInUnaVolta)
{
    collegaDitta();
    menu->impostaParPers(u"Fatture"_s, u"PartitaEnse"_s, u"E1"_s);
    menu->impostaParPers(u"Tutti"_s, u"ArrotIvaEuro"_s, u"T"_s);
    menu->impostaVar(u"Mag.GesTaglie"_s, u"S"_s);
    // Start of the count: the calls made while preparing the company must not be added to those of
    // ImpParametri().
    menu->azzeraChiamate();
    Impostazioni::ImpParametri();
    // One list call brings both the program's parameters and company settings such as
    // Mag.GesTaglie. An extra single read would show up in the next check.
    EXPECT_EQ(menu->chiamate(u"LeggiVarElenco"_s).size(), 1u);
    EXPECT_TRUE(menu->chiamate(u"LeggiVar"_s).empty());
    EXPECT_EQ(stato().gsPartitaEnse, u"E1"_s);
    EXPECT_EQ(stato().calcoli.gsArrotIvaEuro, u"T"_s);
    EXPECT_EQ(stato().gsGesTaglie, u"S"_s);
    // An unset parameter takes its default; the company settings alone are one call too.
    EXPECT_EQ(stato().gsDecodHelpAbil, u"N"_s);
    menu->azzeraChiamate();
    Impostazioni::ImpVarAzienda();
    EXPECT_EQ(menu->chiamate(u"LeggiVarElenco"_s).size(), 1u);
    EXPECT_TRUE(menu->chiamate(u"LeggiVar"_s).empty());
}

// ---- queries of the shell ----

class SuDatabase : public provashell::ShellSuDb {
protected:
    int conta(const QString &sql)
    {
        QSqlQuery q = stato().gestDb->EseguiParametri(stato().gsKeyDb, sql, {});
        // COUNT returns a row even for an empty table, so -1 stands for a query that gave none and
        // cannot be mistaken for a count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(SuDatabase, CancScadFatSoloQuellaFattura)
{
    // Two rows for invoice 1 of 2025 show that all its due dates go, not just the first. The other
    // two share with it either the year or the number, so a delete that checked one of them alone
    // would leave fewer than 2.
    for (const auto &[anno, num] : {std::pair{2025, 1}, std::pair{2025, 1}, std::pair{2025, 2}, std::pair{2024, 1}})
        stato().gestDb->EseguiParametri(stato().gsKeyDb, u"INSERT INTO FatScadenze (Anno, NumRif, DataScad) VALUES (?, ?, ?)"_s,
                                      {anno, num, QDate(anno, 5, 31)});
    Impostazioni::CancScadFat(2025, 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatScadenze WHERE Anno = 2025 AND NumRif = 1"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatScadenze"_s), 2);
}

TEST_P(SuDatabase, RegimeMargine)
{
    // Two registers that differ in prefix and regime, so the answer must depend on the prefix and
    // not just on the year and the type.
    stato().gestDb->EseguiParametri(stato().gsKeyDb,
                                  u"INSERT INTO LibriIva (Anno, TipoReg, Pref, RegimeMargine) VALUES (2025, 'V', 'M', 'S')"_s, {});
    stato().gestDb->EseguiParametri(stato().gsKeyDb,
                                  u"INSERT INTO LibriIva (Anno, TipoReg, Pref, RegimeMargine) VALUES (2025, 'V', 'A', 'N')"_s, {});
    EXPECT_TRUE(Impostazioni::RegimeMargine(2025, u"V"_s, u"M"_s));
    EXPECT_FALSE(Impostazioni::RegimeMargine(2025, u"V"_s, u"A"_s));
    EXPECT_FALSE(Impostazioni::RegimeMargine(2024, u"V"_s, u"M"_s));
    // The quotes must be compared as part of the prefix. Pasted into the SQL text, the OR would be
    // true for every row, and the "M" register could make the answer true.
    EXPECT_FALSE(Impostazioni::RegimeMargine(2025, u"V"_s, u"x' OR '1'='1"_s));
}

// Runs the query tests once for each engine that prova::motori() lists, since the SQL must give
// the same results on them all.
INSTANTIATE_TEST_SUITE_P(Motori, SuDatabase, prova::motori(), prova::nomeMotore);

}  // namespace
