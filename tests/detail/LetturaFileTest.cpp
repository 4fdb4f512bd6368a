// Reader files without a window: the profile and its checks, the cutting of a record in each
// layout, the values of a record, the order of the look-ups and the look-up on the company's
// articles, and the reading of a Windows-1252 file one record at a time.
#include "ProvaDett.h"
#include "detail/LetturaFile.h"
#include "support/NomiCasi.h"
#include "suite/core/GestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace provadett::letturafiletest {
namespace {

// The case tables hold plain UTF-16 pointers and become QString only where a test uses them.
// fromUtf16 without a length reads up to the terminating null, so u"" gives an empty string.
QString t(const char16_t *s) { return QString::fromUtf16(s); }

// ---- cutting a field ----

struct CasoCampo {
    const char16_t *nome;
    char layout;  // 'F', 'S' or 'A'
    const char16_t *record;
    // Counted from 1 in the three layouts. 0 names no column and no field, and each layout has a
    // case expecting an empty result for it.
    int numero;  // first column (F) or field number
    // Passed on for layout F alone; the other rows carry 0 as filler.
    int lunghezza;
    // Passed on for layout S alone. CampoFisso and LeggiCampoApici take no separator, so their
    // rows leave it blank.
    const char16_t *separatore;
    const char16_t *atteso;
};

class CampoRecord : public ::testing::TestWithParam<CasoCampo> {};

// The layout letter picks the cutter. A letter other than F or S falls through to the quoted one,
// so a mistyped letter in a new row would silently test LeggiCampoApici.
TEST_P(CampoRecord, CampoTagliato)
{
    const CasoCampo &c = GetParam();
    QString campo;
    if (c.layout == 'F')
        campo = Dettaglio::CampoFisso(t(c.record), c.numero, c.lunghezza);
    else if (c.layout == 'S')
        campo = Dettaglio::LeggiCampo(t(c.record), c.numero, t(c.separatore));
    else
        campo = Dettaglio::LeggiCampoApici(t(c.record), c.numero);
    EXPECT_EQ(campo, t(c.atteso));
}

// Fixed columns: 13 digits and a space put the quantity at column 15, width 5, hence "00012"; a
// width running past the end returns what is there, so "ABCDE" from 4 gives "DE". A quoted record
// counts quoted fields alone: in "ART01",5,"Descr ""x""" the bare 5 is skipped, field 2 is Descr
// "x" and field 3 is empty. An empty quoted field still counts, so "b" stays third after "a" and
// "". The separator matches in either letter case: ART01xX5Xx9 cut on XX gives 5 as field 2.
INSTANTIATE_TEST_SUITE_P(
    Layout, CampoRecord,
    ::testing::Values(
        CasoCampo{u"FissoCodice", 'F', u"8001234567895 00012", 1, 13, u"", u"8001234567895"},
        CasoCampo{u"FissoQuantita", 'F', u"8001234567895 00012", 15, 5, u"", u"00012"},
        CasoCampo{u"FissoSpaziEsterniTolti", 'F', u"  AB C  |", 1, 8, u"", u"AB C"},
        CasoCampo{u"FissoInizioZero", 'F', u"ABC", 0, 3, u"", u""},
        CasoCampo{u"FissoOltreLaFinePiuCorto", 'F', u"ABCDE", 4, 10, u"", u"DE"},
        CasoCampo{u"FissoOltreLaFineVuoto", 'F', u"ABCDE", 9, 3, u"", u""},
        CasoCampo{u"SeparatoPrezzoConVirgola", 'S', u"ABC;3;12,50", 3, 0, u";", u"12,50"},
        CasoCampo{u"SeparatoCampoMancante", 'S', u"ABC;3;12,50", 4, 0, u";", u""},
        CasoCampo{u"SeparatoCampoZero", 'S', u"ABC;3;12,50", 0, 0, u";", u""},
        CasoCampo{u"SeparatoTraApici", 'S', u"\"ABC\";3", 1, 0, u";", u"ABC"},
        CasoCampo{u"SeparatoUnApiceSolo", 'S', u"\";3", 1, 0, u";", u"\""},
        CasoCampo{u"SeparatoApiciConSpaziRestano", 'S', u" \"ABC\" ;3", 1, 0, u";", u"\"ABC\""},
        CasoCampo{u"SeparatoDoppiApiciNonRidotti", 'S', u"\"a\"\"b\";1", 1, 0, u";", u"a\"\"b"},
        CasoCampo{u"SeparatoTab", 'S', u"ART01\t7\t1,5", 2, 0, u"\t", u"7"},
        CasoCampo{u"SeparatoSenzaRiguardoAlleMaiuscole", 'S', u"ART01xX5Xx9", 2, 0, u"XX", u"5"},
        CasoCampo{u"SeparatoPiuCaratteri", 'S', u"A<->B<->C", 3, 0, u"<->", u"C"},
        CasoCampo{u"ApiciCodice", 'A', u"\"ART01\",5,\"Descr \"\"x\"\"\"", 1, 0, u"", u"ART01"},
        CasoCampo{u"ApiciDoppioApiceInterno", 'A', u"\"ART01\",5,\"Descr \"\"x\"\"\"", 2, 0, u"", u"Descr \"x\""},
        CasoCampo{u"ApiciNumeroFuoriApiciNonECampo", 'A', u"\"ART01\",5,\"Descr \"\"x\"\"\"", 3, 0, u"", u""},
        CasoCampo{u"ApiciCampoVuotoTraVirgole", 'A', u"\"a\",\"\",\"b\"", 2, 0, u"", u""},
        CasoCampo{u"ApiciCampoDopoIlVuotoNonSiSposta", 'A', u"\"a\",\"\",\"b\"", 3, 0, u"", u"b"},
        CasoCampo{u"ApiciApiceInizialeEscluso", 'A', u"\"\"\"x\"\"\"", 1, 0, u"", u"x\""},
        CasoCampo{u"ApiciSenzaSegnapostoIDoppiDividono", 'A', u"\"a\"\"b\" §ç^|%&°@#ùèòéì~", 2, 0, u"", u"b"},
        CasoCampo{u"ApiciSegnapostoSenzaRiguardoAlleMaiuscole", 'A', u"\"x\"\"y\" §ç^|%&°@#ÙÈÒÉÌ~", 1, 0, u"", u"x"},
        CasoCampo{u"ApiciCampoZero", 'A', u"\"a\"", 0, 0, u"", u""}),
    prova::nomeCaso);

// ---- the separator key ----

struct CasoSeparatore {
    const char16_t *nome;
    const char16_t *testo;
    const char16_t *atteso;
};

class Separatore : public ::testing::TestWithParam<CasoSeparatore> {};

TEST_P(Separatore, ComeSiLegge)
{
    // A number is taken as a character code and other text as the separator itself.
    EXPECT_EQ(Dettaglio::SeparatoreDaTesto(t(GetParam().testo)), t(GetParam().atteso));
}

// The bounds are the point here: 59, 9 and 128 become one character, 128 being the euro sign as in
// Windows-1252, while 0, 256 and 300 lie outside the codes of one byte and stay as the digits
// written. A separator of several characters such as ;; passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Chiave, Separatore,
                         ::testing::Values(CasoSeparatore{u"Codice59PuntoEVirgola", u"59", u";"},
                                           CasoSeparatore{u"Codice9Tab", u"9", u"\t"},
                                           CasoSeparatore{u"Codice128Euro", u"128", u"€"},
                                           CasoSeparatore{u"ZeroResta", u"0", u"0"},
                                           CasoSeparatore{u"Codice256Resta", u"256", u"256"},
                                           CasoSeparatore{u"Codice300Resta", u"300", u"300"},
                                           CasoSeparatore{u"TestoResta", u";;", u";;"},
                                           CasoSeparatore{u"Virgola", u",", u","}),
                         prova::nomeCaso);

// ---- the profile ----

// The fixture profile, with the keys a case changes ("" removes a key).
struct CasoProfilo {
    const char16_t *nome;
    std::vector<std::pair<const char16_t *, const char16_t *>> chiavi;
    // True asks for the full checks; false lets a profile through that still lacks its file, its
    // code width or its separator, as the SceltoDopo rows show.
    bool perAvvio;
    bool usabile;
};

class Profilo : public ::testing::TestWithParam<CasoProfilo> {};

TEST_P(Profilo, UsabileOppureNo)
{
    // A complete fixed layout that passes the checks untouched, so a refusal comes from the keys
    // the case changes. The blanks around BC are deliberate: the value must come out trimmed.
    std::map<QString, QString> ini{{u"Descr"_s, u"Lettore standard"_s}, {u"FileOrigine"_s, u"/srv/lettore/scarico.txt"_s},
                                   {u"FissoSep"_s, u"F"_s}, {u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s},
                                   {u"QtaInizio"_s, u"15"_s}, {u"QtaLung"_s, u"5"_s}, {u"CancFile"_s, u"N"_s},
                                   {u"CodArtSeqRic"_s, u" BC "_s}};
    for (const auto &[k, v] : GetParam().chiavi) {
        // Tests for an empty literal by its first character. The key is erased rather than
        // blanked, so the reader gets its own default back, as with a key absent from the
        // settings.
        if (*v == 0)
            ini.erase(t(k));
        else
            ini[t(k)] = t(v);
    }
    Dettaglio::ProfiloLettura p;
    // A profile starts out not usable, and ImpProfiloLettura reads no key for such a profile;
    // without this line each case would end refused.
    p.usabile = true;
    // Plays the settings reader: the stored text as it stands, or the caller's default when the
    // key is missing.
    Dettaglio::ImpProfiloLettura(p, u"LettArtDafile"_s, GetParam().perAvvio, [&](const QString &k, const QString &def) {
        const auto it = ini.find(k);
        return it == ini.end() ? def : it->second;
    });
    EXPECT_EQ(p.usabile, GetParam().usabile);
    EXPECT_EQ(p.sezione, u"LettArtDafile"_s);
    // The values are promised for a usable profile only. For a refused one the test fixes just the
    // flag and the section.
    if (p.usabile) {
        EXPECT_EQ(p.codArtSeqRic, u"BC"_s);
        EXPECT_EQ(p.cancFile, u"N"_s);
    }
}

// Some faults count in both modes: a code start that is not a number and an unknown layout are
// refused even with perAvvio false. A width is required once its start is set: QtaInizio 15 with
// QtaLung 0 is refused, whereas QtaInizio 0 with width 5 passes, because a start of 0 means the
// record has no quantity. Quoted records need no width at all.
INSTANTIATE_TEST_SUITE_P(
    Chiavi, Profilo,
    ::testing::Values(CasoProfilo{u"ProfiloDiEsempio", {}, true, true},
                      CasoProfilo{u"CodInizioZero", {{u"CodInizio", u"0"}}, true, false},
                      CasoProfilo{u"CodInizioNonNumerico", {{u"CodInizio", u"x"}}, false, false},
                      CasoProfilo{u"FileMancante", {{u"FileOrigine", u""}}, true, false},
                      CasoProfilo{u"FileMancanteSceltoDopo", {{u"FileOrigine", u""}}, false, true},
                      CasoProfilo{u"FissoSenzaLarghezzaCodice", {{u"CodLung", u""}}, true, false},
                      CasoProfilo{u"FissoSenzaLarghezzaCodiceSceltoDopo", {{u"CodLung", u""}}, false, true},
                      CasoProfilo{u"FissoQuantitaSenzaLarghezza", {{u"QtaLung", u"0"}}, true, false},
                      CasoProfilo{u"FissoLarghezzaSenzaInizioBasta", {{u"QtaInizio", u"0"}}, true, true},
                      CasoProfilo{u"FissoPrezzoSenzaLarghezza", {{u"ImpUniInizio", u"20"}}, true, false},
                      CasoProfilo{u"FissoTotaleSenzaLarghezza", {{u"ImpTotInizio", u"20"}}, true, false},
                      CasoProfilo{u"SeparatoSenzaSeparatore", {{u"FissoSep", u"s"}}, true, false},
                      CasoProfilo{u"SeparatoSenzaSeparatoreSceltoDopo", {{u"FissoSep", u"S"}}, false, true},
                      CasoProfilo{u"SeparatoConSeparatore", {{u"FissoSep", u"S"}, {u"Separatore", u"59"}}, true, true},
                      CasoProfilo{u"ApiciSenzaLarghezze", {{u"FissoSep", u"a"}, {u"CodLung", u""}}, true, true},
                      CasoProfilo{u"LayoutSconosciuto", {{u"FissoSep", u"X"}}, false, false}),
    prova::nomeCaso);

TEST(ProfiloLettura, NonUsabileNonSiRilegge)
{
    Dettaglio::ProfiloLettura p;
    int letture = 0;
    Dettaglio::ImpProfiloLettura(p, u"LettArtDafileAltro"_s, false, [&](const QString &, const QString &def) {
        // Counts the keys asked for. Zero shows that the reading stopped before the first key,
        // while the section name is set all the same.
        ++letture;
        return def;
    });
    EXPECT_EQ(letture, 0);
    EXPECT_FALSE(p.usabile);
    EXPECT_EQ(p.sezione, u"LettArtDafileAltro"_s);
}

TEST(ProfiloLettura, ChiaviDelleMatricole)
{
    std::map<QString, QString> ini{{u"FileOrigine"_s, u"m.txt"_s}, {u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"10"_s},
                                   {u"Separatore"_s, u"9"_s}, {u"SegnalNonUlt"_s, u"n"_s}, {u"MatrSuUltRiga"_s, u"U"_s}};
    const auto leggi = [&](const QString &k, const QString &def) {
        const auto it = ini.find(k);
        return it == ini.end() ? def : it->second;
    };
    Dettaglio::ProfiloLettura p;
    p.usabile = true;
    // A blank minimum length is the header's.
    Dettaglio::ImpProfiloLettura(p, u"LettMatrDafile"_s, true, leggi, 7);
    EXPECT_EQ(p.matrLungMin, 7);
    // A lower-case n is enough to switch the flag off.
    EXPECT_FALSE(p.segnalNonUlt);
    EXPECT_EQ(p.matrSuUltRiga, u"U"_s);
    ini[u"MatrLungMin"_s] = u"4"_s;
    ini.erase(u"SegnalNonUlt"_s);
    // The same profile is read again, which works only if the first reading left it usable. This
    // time the key's own 4 wins over the 7 passed in, and the missing SegnalNonUlt falls back to
    // true.
    Dettaglio::ImpProfiloLettura(p, u"LettMatrDafile"_s, true, leggi, 7);
    EXPECT_EQ(p.matrLungMin, 4);
    EXPECT_TRUE(p.segnalNonUlt);
}

// ---- the values of a record ----

struct CasoValori {
    const char16_t *nome;
    const char16_t *fissoSep;
    const char16_t *record;
    // Total first, then unit price: a column in layout F, a field number otherwise. 0 means the
    // record does not carry that amount.
    int impTotInizio, impUniInizio;
    const char16_t *codice;
    double qta, imp;
    // Which amount ended up in imp: 0 none, 1 the line total, 2 the unit price.
    int qualeImp;
};

class ValoriRecord : public ::testing::TestWithParam<CasoValori> {};

TEST_P(ValoriRecord, CodiceQuantitaImporto)
{
    const CasoValori &c = GetParam();
    Dettaglio::ProfiloLettura p;
    p.fissoSep = t(c.fissoSep);
    p.separatore = u";"_s;
    p.codInizio = 1, p.codLung = 13;
    p.qtaInizio = 2, p.qtaLung = 0;
    p.impTotInizio = c.impTotInizio;
    p.impUniInizio = c.impUniInizio;
    // The starts set above are field numbers, code first and quantity second. A fixed record needs
    // columns and widths in their place, so they are overwritten before the cut.
    if (p.layout() == u'F') {
        // code 1-13, quantity 15-19, unit price 21-28, total 30-37
        p.qtaInizio = 15, p.qtaLung = 5;
        p.impUniLung = p.impTotLung = 8;
    }
    const Dettaglio::RecordLettura r = Dettaglio::TagliaRecord(p, t(c.record));
    EXPECT_EQ(r.codice, t(c.codice));
    EXPECT_DOUBLE_EQ(r.qta, c.qta);
    EXPECT_DOUBLE_EQ(r.imp, c.imp);
    EXPECT_EQ(r.qualeImp, c.qualeImp);
}

// A total other than zero wins over the unit price: 7,00 beats 3,50 and gives 1. With a total of
// 0,00 the price 3,50 is taken and gives 2. In FissoNessunImporto the record ends at column 28, so
// the total at 30 reads as zero, the price is 0,00 too, and no amount results. An empty quantity
// becomes 0 instead of rejecting the record.
INSTANTIATE_TEST_SUITE_P(
    Record, ValoriRecord,
    ::testing::Values(
        CasoValori{u"FissoSoloQuantita", u"F", u"8001234567895 00012", 0, 0, u"8001234567895", 12, 0, 0},
        CasoValori{u"FissoTotaleVincesulPrezzo", u"F", u"8001234567895 00002     3,50    7,00", 30, 21, u"8001234567895", 2,
                   7, 1},
        CasoValori{u"FissoTotaleZeroPrendeIlPrezzo", u"F", u"8001234567895 00002     3,50    0,00", 30, 21,
                   u"8001234567895", 2, 3.5, 2},
        CasoValori{u"FissoNessunImporto", u"F", u"8001234567895 00002     0,00", 30, 21, u"8001234567895", 2, 0, 0},
        CasoValori{u"SeparatoPrezzo", u"S", u"ART01;3;12,50", 0, 3, u"ART01", 3, 12.5, 2},
        CasoValori{u"SeparatoQuantitaVuota", u"s", u"ART01;;;9", 4, 0, u"ART01", 0, 9, 1},
        CasoValori{u"ApiciTotale", u"A", u"\"ART01\",\"4\",\"10\"", 3, 0, u"ART01", 4, 10, 1}),
    prova::nomeCaso);

// ---- the order of the look-ups ----

struct CasoSequenza {
    const char16_t *nome;
    const char16_t *seqRic;
    const char16_t *ident;
    const char16_t *codice;
    // The code to search for once a leading identifier has been removed.
    const char16_t *cercato;
    const char *passi;  // 'B' barcode, 'C' code
};

class Sequenza : public ::testing::TestWithParam<CasoSequenza> {};

TEST_P(Sequenza, PassiDellaRicerca)
{
    const CasoSequenza &c = GetParam();
    Dettaglio::ProfiloLettura p;
    p.codArtSeqRic = t(c.seqRic);
    p.codArtInizIdent = t(c.ident);
    const Dettaglio::PianoRicerca piano = Dettaglio::OrdineRicerca(p, t(c.codice));
    std::string passi;
    for (const Dettaglio::Ricerca r : piano.passi)
        passi += r == Dettaglio::Ricerca::Barcode ? 'B' : 'C';
    EXPECT_EQ(passi, c.passi);
    EXPECT_EQ(piano.codice, t(c.cercato));
}

// An unknown second letter is dropped, so BZ leaves the barcode alone, and an unknown first letter
// leaves the article code alone. The identifier overrides the sequence: with #A, the code #aX1
// becomes X1 and is searched as an article code although the sequence says B. It counts only at
// the start, so X1#A is left whole.
INSTANTIATE_TEST_SUITE_P(CodArtSeqRic, Sequenza,
                         ::testing::Values(CasoSequenza{u"VuotoBarcodePoiCodice", u"", u"", u"X1", u"X1", "BC"},
                                           CasoSequenza{u"SoloBarcode", u"B", u"", u"X1", u"X1", "B"},
                                           CasoSequenza{u"SoloCodice", u"c", u"", u"X1", u"X1", "C"},
                                           CasoSequenza{u"CodicePoiBarcode", u"CB", u"", u"X1", u"X1", "CB"},
                                           CasoSequenza{u"BarcodePoiCodice", u"BC", u"", u"X1", u"X1", "BC"},
                                           CasoSequenza{u"SecondaLetteraIgnota", u"BZ", u"", u"X1", u"X1", "B"},
                                           CasoSequenza{u"PrimaLetteraIgnotaECodice", u"Z", u"", u"X1", u"X1", "C"},
                                           CasoSequenza{u"IdentificativoSoloCodice", u"B", u"#A", u"#aX1", u"X1", "C"},
                                           CasoSequenza{u"IdentificativoAssente", u"B", u"#A", u"X1#A", u"X1#A", "B"}),
                         prova::nomeCaso);

// ---- the look-up on the company's articles ----

struct CasoRicerca {
    const char16_t *nome;
    const char16_t *seqRic, *ident, *prima, *dopo;
    const char16_t *codice;  // "@" stands for the barcode of TAS-8
    Dettaglio::Trovato come;
    const char16_t *campo;
};

class RicercaArticolo : public DettDbCon<std::tuple<Motore, CasoRicerca>> {};

TEST_P(RicercaArticolo, ComeSiTrova)
{
    const CasoRicerca &c = std::get<1>(GetParam());
    const QString barcode = valore(u"SELECT BarCode FROM Articoli WHERE Articolo = 'TAS-8'"_s).toString();
    // With an empty barcode the "@" rows would search for a blank code and prove nothing.
    ASSERT_FALSE(barcode.isEmpty());
    // An article stored without barcode: a blank code must not find it.
    esegui(u"UPDATE Articoli SET BarCode = '' WHERE Articolo = 'POSA-H'"_s);
    Dettaglio::ProfiloLettura p;
    p.codArtSeqRic = t(c.seqRic);
    p.codArtInizIdent = t(c.ident);
    p.addArtPrima = t(c.prima);
    p.addArtDopo = t(c.dopo);
    QString codice = t(c.codice);
    codice.replace(u"@"_s, barcode);
    // Taken after the preparation, so that only the look-up's own statements count: at most one
    // for the barcode and one for the article code.
    const qint64 prima = GestDb::IstruzioniEseguite();
    const Dettaglio::ArticoloLetto a = Dettaglio::CercaArticoloLetto({db, chiave, &menu}, p, codice);
    EXPECT_LE(GestDb::IstruzioniEseguite() - prima, 2);
    EXPECT_EQ(a.come, c.come);
    QString campo = t(c.campo);
    campo.replace(u"@"_s, barcode);
    EXPECT_EQ(a.testoCampo, campo);
}

using Dettaglio::Trovato;
// The prefix and suffix wrap the code read: TAS, - and 8 make TAS-8. After an identifier the
// article is found whatever the letter case, yet the field keeps tas-8 as it was read. A failed
// search still returns the text it looked for, so the expected field is filled in the Trovato::No
// rows too.
INSTANTIATE_TEST_SUITE_P(
    Articoli, RicercaArticolo,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRicerca{u"BarcodePrima", u"", u"", u"", u"", u"@", Trovato::Barcode, u"@"},
            CasoRicerca{u"CodiceDopoIlBarcode", u"", u"", u"", u"", u"TAS-8", Trovato::Codice, u"TAS-8"},
            CasoRicerca{u"CodiceConPrefissoESuffisso", u"C", u"", u"TAS", u"8", u"-", Trovato::Codice, u"TAS-8"},
            CasoRicerca{u"SoloCodiceNonTrovaIlBarcode", u"C", u"", u"", u"", u"@", Trovato::No, u"@"},
            CasoRicerca{u"SoloBarcodeNonTrovaIlCodice", u"B", u"", u"", u"", u"TAS-8", Trovato::No, u"TAS-8"},
            CasoRicerca{u"IdentificativoTolto", u"B", u"*", u"", u"", u"*tas-8", Trovato::Codice, u"tas-8"},
            CasoRicerca{u"IdentificativoNonCercaIlBarcode", u"", u"*", u"", u"", u"*@", Trovato::No, u"@"},
            CasoRicerca{u"CodiceVuotoNonTrovaNulla", u"", u"", u"", u"", u"", Trovato::No, u""},
            CasoRicerca{u"Sconosciuto", u"CB", u"", u"", u"", u"NON-ESISTE", Trovato::No, u"NON-ESISTE"})),
    prova::nomeMotoreCaso);

// ---- the file ----

TEST(FileLettore, RecordDiUnFileWindows1252)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(u"scarico.txt"_s);
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CR LF and LF lines, blank lines between records, "€" and "è" in Windows-1252.
    f.write("ART01;1\r\n\r\n   \r\nPREZZO \x80;2\nCAFF\xC8;3\r\n\r\n");
    // Closed before reading, so that the buffered bytes are on disk when the reader opens the
    // file.
    f.close();
    Dettaglio::FileLettore l;
    QString errore;
    ASSERT_EQ(l.apri(percorso, errore), Dettaglio::FileLettore::Apertura::Aperto);
    QStringList letti;
    // The loop ends on an empty optional, not on an empty text. Blank lines, even those made of
    // spaces, never come out as records.
    while (const std::optional<QString> r = l.prossimo())
        letti << *r;
    EXPECT_EQ(letti, (QStringList{u"ART01;1"_s, u"PREZZO €;2"_s, u"CAFFÈ;3"_s}));
    l.chiudi();
    EXPECT_EQ(l.apri(dir.filePath(u"manca.txt"_s), errore), Dettaglio::FileLettore::Apertura::Mancante);
    // An empty path counts as a missing file, not as an error of its own.
    EXPECT_EQ(l.apri(QString(), errore), Dettaglio::FileLettore::Apertura::Mancante);
}

// Files set aside for an invoice are told apart from those of another invoice whose number
// begins the same, and from any other name; each new one takes the next free name.
TEST(FileDaParte, NomiDellaFatturaInOrdine)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString origine = cartella.filePath(u"scarico.txt"_s);
    // Empty files are enough, since only names are compared. A failed ASSERT leaves just this
    // lambda; the test itself goes on.
    const auto crea = [](const QString &percorso) {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(Dettaglio::FileDaParte(origine, 2025, 1), QStringList{});
    const QString primo = Dettaglio::NomeDaParte(origine, 2025, 1);
    EXPECT_EQ(primo, cartella.filePath(u"scarico.txt.2025-1.caricato"_s));
    crea(primo);
    // The second name depends on the first file being on disk already; asking twice without
    // creating it would not move on to .2.
    const QString secondo = Dettaglio::NomeDaParte(origine, 2025, 1);
    EXPECT_EQ(secondo, cartella.filePath(u"scarico.txt.2025-1.2.caricato"_s));
    crea(secondo);
    // Near misses: a number that begins the same, another year, a counter that is not a number, a
    // tail after caricato, another source file.
    for (const QString &altro : {u"scarico.txt.2025-15.caricato"_s, u"scarico.txt.2024-1.caricato"_s,
                                 u"scarico.txt.2025-1.x.caricato"_s, u"scarico.txt.2025-1.caricato.bak"_s,
                                 u"altro.txt.2025-1.caricato"_s})
        crea(cartella.filePath(altro));
    // Counters are ordered as numbers: 10 must follow 2, where a plain text sort would put it
    // first.
    crea(cartella.filePath(u"scarico.txt.2025-1.10.caricato"_s));
    EXPECT_EQ(Dettaglio::FileDaParte(origine, 2025, 1),
              (QStringList{primo, secondo, cartella.filePath(u"scarico.txt.2025-1.10.caricato"_s)}));
    EXPECT_EQ(Dettaglio::FileDaParte(origine, 2025, 15), QStringList{cartella.filePath(u"scarico.txt.2025-15.caricato"_s)});
}

}  // namespace
}  // namespace provadett::letturafiletest
