/*
 * Checks how the invoice header's settings are read: their defaults, the cleaning of stored values
 * and the order in which sections are consulted. Each case pairs stored values with a function
 * that judges the outcome; sorgente turns the values into a source made of lambdas, and
 * LeggiImpostazioniTestata reads through it. Two tests share the one table, the first judging the
 * settings and the second also recording which of them are announced and asked for. A row added to
 * the table is therefore exercised by both.
 */
#include "header/ImpostazioniTestata.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace impostazionitestatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// Settings as the store holds them: "Section/Key" -> value; a missing key is not set.
struct CasoImpostazioni {
    const char *nome;
    QMap<QString, QString> parametri;
    QMap<QString, QString> ini;  // "Configurazioni" keys
    // Holds the expectations of the case and runs in both tests, so it should depend on the
    // settings it receives and nothing else.
    std::function<void(const ImpostazioniTestata &)> verifica;
};

// The lambdas refer to the case without copying it, so the case must outlive the source. The test
// parameter does, as it lives for the whole run of the test.
SorgenteImpostazioni sorgente(const CasoImpostazioni &c)
{
    SorgenteImpostazioni s;
    s.parametro = [&c](const QString &sezione, const QString &chiave) -> std::optional<QString> {
        const auto it = c.parametri.find(sezione + u'/' + chiave);
        // Missing and stored as empty are different answers: a missing key gives nullopt, a key
        // stored with an empty text gives that text.
        if (it == c.parametri.end())
            return std::nullopt;
        return *it;
    };
    s.variabile = [](const QString &) { return QString(); };
    // Unlike parametro, a missing key here gives an empty text.
    s.ini = [&c](const QString &chiave) { return c.ini.value(chiave); };
    // A single column exists, so one case can see both answers: mbEsistePdcDicIntenti true and
    // mbEsisteDataInvEmail false.
    s.esisteColonna = [](const QString &colonna) { return colonna == u"PdcDicIntenti"_s; };
    s.listinoIvato = [](const QString &) { return QString(); };
    // The terminal that the DisabTermPrz cases look for: "CASSA1;CASSA2" contains it, "CASSA1"
    // does not.
    s.terminale = [] { return u"CASSA2"_s; };
    return s;
}

class ImpostazioniP : public ::testing::TestWithParam<CasoImpostazioni> {};

TEST_P(ImpostazioniP, SonoLetteENormalizzateAlCaricamento)
{
    const CasoImpostazioni &c = GetParam();
    c.verifica(LeggiImpostazioniTestata(sorgente(c)));
}

// A source that fetches in one go is told beforehand every setting the read then asks for, and
// the read gives the same settings.
TEST_P(ImpostazioniP, LaLetturaAnnunciaPrimaTuttoCioCheChiede)
{
    const CasoImpostazioni &c = GetParam();
    SorgenteImpostazioni s = sorgente(c);
    int annunci = 0;
    QStringList annunciati, chiesti;
    s.prepara = [&](const std::vector<std::pair<QString, QString>> &parametri, const QStringList &variabili) {
        ++annunci;
        // Nothing may have been asked yet, because an announcement that follows a read comes too
        // late to fetch everything in one go.
        EXPECT_TRUE(chiesti.isEmpty()) << "annunciato dopo una lettura";
        for (const auto &[sezione, chiave] : parametri)
            annunciati << sezione + u'/' + chiave;
        // Parameters are noted as "Section/Key" and variables by their bare name, the same forms
        // used in chiesti, so the two lists can be compared.
        annunciati << variabili;
    };
    // Copied before the member is replaced; calling s.parametro from inside the new lambda would
    // call itself without end.
    const auto parametro = s.parametro;
    s.parametro = [&](const QString &sezione, const QString &chiave) {
        chiesti << sezione + u'/' + chiave;
        return parametro(sezione, chiave);
    };
    s.variabile = [&](const QString &nome) {
        chiesti << nome;
        // The same empty answer that sorgente gives, so the expectations of the case still hold.
        return QString();
    };
    c.verifica(LeggiImpostazioniTestata(s));
    EXPECT_EQ(annunci, 1);
    // Without this check the loop below would pass on an empty list if the read bypassed the
    // recorders.
    EXPECT_FALSE(chiesti.isEmpty());
    // The comparison goes one way. A setting may be announced and then not asked for, as when the
    // value in "Fatture" makes the one in "Tutti" unnecessary.
    for (const QString &nome : chiesti)
        EXPECT_TRUE(annunciati.contains(nome)) << nome.toStdString();
}

using I = ImpostazioniTestata;
// Each row gives the name, the parameters, the ini keys and the check. Among the rules covered,
// PosPicLiv keeps 0 but turns 5 and -1 into 4, and a CodBarLunArt of 0 becomes 7. The closing
// separator is added without looking at what is there, so "VE,VF" becomes "VE,VF," and "VE,"
// becomes "VE,,".
const CasoImpostazioni kCasi[] = {
    {"NienteImpostatoDaIValoriPredefiniti", {}, {},
     [](const I &i) {
         EXPECT_EQ(i.miPosPicLiv, 4);
         EXPECT_EQ(i.miCodBarLunArt, 7);
         EXPECT_EQ(i.msLiv1VertOriz, u"O"_s);
         EXPECT_EQ(i.miRidPercAgenti, -1);
         EXPECT_EQ(i.miQtaVer, 1);
         EXPECT_EQ(i.miGestFoldIns, -1);
         // On when the key is missing, empty or "sg" in small letters; "N" and the reversed "GS"
         // turn it off.
         EXPECT_TRUE(i.mbGestVuotiCauz);
         // On by default. "N" in "Livelli" turns it off, unless "Fatture" has its own "S", which
         // wins.
         EXPECT_TRUE(i.mbLivGestTab);
         EXPECT_FALSE(i.mbCodBarLostFocusSalva);
         // The last resort: the value of "Fatture" comes first, then that of "Tutti", then "O".
         EXPECT_EQ(i.msDicIntentiCalcRes, u"O"_s);
         EXPECT_EQ(i.msNotaVarDataObblig, u"S"_s);
         EXPECT_FALSE(i.mbScontoColli);
         EXPECT_FALSE(i.mbGestOrdIns);
         // The ini keys are missing here, and an empty text counts as 0.
         EXPECT_EQ(i.olFormDettWidth, 0);
         EXPECT_EQ(i.olFormDettTop, 0);
         EXPECT_TRUE(i.mbEsistePdcDicIntenti);
         EXPECT_FALSE(i.mbEsisteDataInvEmail);
     }},
    {"PosPicLivFuoriIntervalloDiventa4", {{u"Livelli/PosPicLiv"_s, u"5"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.miPosPicLiv, 4); }},
    {"PosPicLivNegativoDiventa4", {{u"Livelli/PosPicLiv"_s, u"-1"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.miPosPicLiv, 4); }},
    {"PosPicLivZeroResta", {{u"Livelli/PosPicLiv"_s, u"0"_s}}, {}, [](const I &i) { EXPECT_EQ(i.miPosPicLiv, 0); }},
    {"CodBarLunArtZeroDiventa7", {{u"Livelli/CodBarLunArt"_s, u"0"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.miCodBarLunArt, 7); }},
    {"Liv1VertOrizXDiventaO", {{u"Livelli/Liv1VertOriz"_s, u"X"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msLiv1VertOriz, u"O"_s); }},
    {"Liv1VertOrizMinuscoloRestaVerticale", {{u"Livelli/Liv1VertOriz"_s, u"v"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msLiv1VertOriz, u"v"_s); }},
    {"CausalePerRicavoTerminataConVirgola", {{u"Fatture/CausalePerRicavo"_s, u"VE,VF"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msCausalePerRicavo, u"VE,VF,"_s); }},
    {"CausalePerRicavoGiaTerminataPrendeUnaSecondaVirgola", {{u"Fatture/CausalePerRicavo"_s, u"VE,"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msCausalePerRicavo, u"VE,,"_s); }},
    {"CalcolaPesoUmTerminatoConPuntoEVirgola", {{u"Fatture/CalcolaPesoUm"_s, u"KG"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msCalcolaPesoUm, u"KG;"_s); }},
    {"MagaNoGiacTerminatoConVirgola", {{u"Tutti/MagaNoGiac"_s, u"02"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msMagaNoGiac, u"02,"_s); }},
    {"MatrCausaliRientroRipulitoETerminato", {{u"Tutti/MatrCausaliRientro"_s, u" RR "_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msMatrCausaliRientro, u"RR,"_s); }},
    {"GestTabLivelliNSenzaFattureDaFalso", {{u"Livelli/GestTab"_s, u"N"_s}}, {},
     [](const I &i) { EXPECT_FALSE(i.mbLivGestTab); }},
    {"GestTabFattureSVinceSuLivelli", {{u"Livelli/GestTab"_s, u"N"_s}, {u"Fatture/GestTab"_s, u"S"_s}}, {},
     [](const I &i) { EXPECT_TRUE(i.mbLivGestTab); }},
    {"DicIntentiCalcResDaTuttiQuandoFattureVuoto", {{u"Tutti/DicIntentiCalcRes"_s, u"D"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msDicIntentiCalcRes, u"D"_s); }},
    {"DicIntentiCalcResDiFattureSenzaLeggereTutti",
     {{u"Fatture/DicIntentiCalcRes"_s, u"F"_s}, {u"Tutti/DicIntentiCalcRes"_s, u"D"_s}}, {},
     [](const I &i) { EXPECT_EQ(i.msDicIntentiCalcRes, u"F"_s); }},
    {"GestVuotiCauzSGMinuscoloAttiva", {{u"Fatture/GestVuotiCauz"_s, u"sg"_s}}, {},
     [](const I &i) { EXPECT_TRUE(i.mbGestVuotiCauz); }},
    {"GestVuotiCauzVuotoAttiva", {{u"Fatture/GestVuotiCauz"_s, QString()}}, {},
     [](const I &i) { EXPECT_TRUE(i.mbGestVuotiCauz); }},
    {"GestVuotiCauzNDisattiva", {{u"Fatture/GestVuotiCauz"_s, u"N"_s}}, {},
     [](const I &i) { EXPECT_FALSE(i.mbGestVuotiCauz); }},
    {"GestVuotiCauzGSDisattiva", {{u"Fatture/GestVuotiCauz"_s, u"GS"_s}}, {},
     [](const I &i) { EXPECT_FALSE(i.mbGestVuotiCauz); }},
    {"InibClientiConClasseEValore", {{u"Fatture/InibClienti"_s, u"3/S"_s}}, {},
     [](const I &i) {
         // "3/S" is split at the slash into class and value.
         EXPECT_EQ(i.inibCli.classe, u"3"_s);
         EXPECT_EQ(i.inibCli.valore, u"S"_s);
         // The same key is read from two sections: "Fatture" fills inibCli and "FatAcc" fills
         // inibCliAcc, so setting one leaves the other empty.
         EXPECT_TRUE(i.inibCliAcc.classe.isEmpty());
     }},
    {"InibClientiSenzaBarraSpegneLaVerifica", {{u"FatAcc/InibClienti"_s, u"3S"_s}}, {},
     [](const I &i) {
         // With no slash the whole text "3S" goes to the value and the class stays empty, which is
         // what switches the check off.
         EXPECT_TRUE(i.inibCliAcc.classe.isEmpty());
         EXPECT_EQ(i.inibCliAcc.valore, u"3S"_s);
     }},
    {"DettOrdColTestVuotoPrendeDettOrdCol", {{u"Fatture/DettOrdCol"_s, u"UM,Qta"_s}}, {},
     [](const I &i) {
         EXPECT_EQ(i.msDettOrdColTest, u"UM,Qta"_s);
         // Set even though the columns came from the fallback key.
         EXPECT_TRUE(i.mbColPers);
     }},
    {"GruppoScontoColliAttivaLoScontoColli", {{u"Fatture/GruppoScontoColli"_s, u"GR1"_s}}, {},
     [](const I &i) { EXPECT_TRUE(i.mbScontoColli); }},
    {"GestOrdInsElencaLeCaselle", {{u"Fatture/GestOrdIns"_s, u"80,40,30"_s}}, {},
     [](const I &i) {
         EXPECT_TRUE(i.mbGestOrdIns);
         // The boxes keep the order in which they are written; sorting them would lose the
         // setting's meaning.
         EXPECT_EQ(i.miOrdIns, (std::vector<int>{80, 40, 30}));
     }},
    {"DisabTermPrzConIlTerminaleInElenco", {{u"Fatture/DisabTermPrz"_s, u"CASSA1;CASSA2"_s}}, {},
     [](const I &i) { EXPECT_TRUE(i.gbDisabTermPrz); }},
    {"DisabTermPrzSenzaIlTerminale", {{u"Fatture/DisabTermPrz"_s, u"CASSA1"_s}}, {},
     [](const I &i) { EXPECT_FALSE(i.gbDisabTermPrz); }},
    {"ColliDecMinuscoloDaDueDecimali", {{u"Tutti/ColliDec"_s, u"s"_s}}, {},
     [](const I &i) { EXPECT_TRUE(i.mbColliDec); }},
    {"FatDettLargConLarghezzaESinistra", {}, {{u"FatDettLarg"_s, u" 9000 ; 120 "_s}, {u"FatDettAlt"_s, u"6000"_s}},
     [](const I &i) {
         // The text " 9000 ; 120 " is split at the semicolon and the blanks around each part are
         // dropped: width first, then left.
         EXPECT_EQ(i.olFormDettWidth, 9000);
         EXPECT_EQ(i.olFormDettLeft, 120);
         EXPECT_EQ(i.olFormDettHeight, 6000);
         // "6000" has no second part, so the top falls back to 0.
         EXPECT_EQ(i.olFormDettTop, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Testata, ImpostazioniP, ::testing::ValuesIn(kCasi), prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace impostazionitestatatest
