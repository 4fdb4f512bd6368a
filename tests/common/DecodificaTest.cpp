// The program's front ends of the help service, over the fake service: the automatic search of a
// missing code (settings, keys, the second search with the other key, what a cancelled search
// leaves), the inactive-article condition, the preparation of the search window, account codes
// and the tab order of fields.
#include "support/StatoProva.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/ZedOvoroFinto.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Comune;
using EsitoRicerca = ZedOvoroFinto::EsitoRicerca;

namespace {

// Calls the search and decode functions against a fake service that records its calls and replays
// answers queued beforehand. A test sets the options, puts a code in cod, calls a front end, then
// checks the return value, cod, des and the recorded arguments, which are picked by position.
// Calls pile up until azzeraChiamate, so an index counts from the start of the test or from the
// last clearing. The tests of account splitting and tab order at the end need no fixture and work
// on plain values and a bare window.
class DecodificaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared state receives the addresses of this fixture's own fakes, so the front ends
        // reach them without being handed a service.
        stato().zedOvoro = &z;
        stato().menu = &menu;
        stato().gsDecodHelpAbil = QStringLiteral("C");
        // Emptied so that "NoDecInattivi" is taken from the menu's parameters; a test that changes
        // that parameter after a decode has to empty it again.
        stato().gsNoDecInattivi.clear();
        // RB30 carries an extra field, Sconto, while BB60 has a description alone. XX is recorded
        // nowhere, which makes it the missing code of the tests below.
        z.impostaRecord(QStringLiteral("Pagamento"), QStringLiteral("RB30"), QStringLiteral("Ri.Ba. 30 gg"),
                        {{QStringLiteral("Sconto"), QStringLiteral("2")}});
        z.impostaRecord(QStringLiteral("Pagamento"), QStringLiteral("BB60"), QStringLiteral("Bonifico 60 gg"));
    }
    // Builds the answer of a search that ended with a choice; it must be queued with accodaRicerca
    // before the front end is called, because the search runs inside that call.
    static EsitoRicerca scelta(const QString &codice, const QString &descrizione)
    {
        return {EsitoRicerca::Genere::Scelto, codice, descrizione, {}};
    }
    // The key codes of the searches opened.
    QList<int> tasti() const
    {
        QList<int> t;
        // Argument 2 of a recorded ApriAiuto is the key. The list keeps the order of opening, so
        // {113, 114} means a first search with 113 and a second with 114.
        for (const auto &c : z.chiamate(QStringLiteral("ApriAiuto")))
            t << c.argomenti[2].toInt();
        return t;
    }
    // Argument 7 of the service's DecodCodice is the filter text. The index is not checked: the
    // test must already have caused at least n + 1 decodes since the last clearing.
    QString filtroDecodifica(int n = 0) const { return z.chiamate(QStringLiteral("DecodCodice"))[n].argomenti[7].toString(); }

    // Declared first, hence built before the fakes and destroyed after them; stato() holds the
    // addresses of z and menu while the test runs.
    prova::StatoProprio statoProprio;
    ZedOvoroFinto z;
    MenuClientFinto menu;
    QLineEdit cod;
    QLabel des;
};

TEST_F(DecodificaTest, UnCodiceEsistenteNonApreNulla)
{
    cod.setText(QStringLiteral("RB30"));
    // The list goes in with field names and comes back with their values in the same places:
    // "Sconto" is replaced by "2".
    QVariantList campi{QStringLiteral("Sconto")};
    // -1 is the result for a code that was found, 0 for one that was not.
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, false, 0, QString(), &campi), -1);
    EXPECT_EQ(des.text(), QStringLiteral("Ri.Ba. 30 gg"));
    EXPECT_EQ(campi, QVariantList{QStringLiteral("2")});
    EXPECT_TRUE(tasti().isEmpty());
}

TEST_F(DecodificaTest, UnCodiceMancanteApreLaRicercaESceglie)
{
    cod.setText(QStringLiteral("XX"));
    z.accodaRicerca(scelta(QStringLiteral("BB60"), QStringLiteral("Bonifico 60 gg")));
    QVariantList campi{QStringLiteral("Sconto")};
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, false, 0, QString(), &campi), -1);
    EXPECT_EQ(cod.text(), QStringLiteral("BB60"));
    EXPECT_EQ(des.text(), QStringLiteral("Bonifico 60 gg"));
    EXPECT_EQ(tasti(), QList<int>{113});
    EXPECT_EQ(z.chiamate(QStringLiteral("DecodCodice")).size(), 2u);  // the chosen code decoded once more
}

TEST_F(DecodificaTest, LeImpostazioniDecidonoIlTastoDellaRicerca)
{
    // abil goes into gsDecodHelpAbil, personale into gbDecodHelpPersKey and hlp into the parameter
    // HlpPagamento; attesi holds the keys of the searches expected.
    struct Caso {
        const char *abil;
        bool personale;
        const char *hlp;
        QList<int> attesi;
    };
    // Without a personal key, N opens nothing, C gives 113, D gives 114 in either case of the
    // letter, and 3 and X give the negative codes -4 and -1. With one, the number counts up from
    // 111: 3 gives 114 and 1 gives 112, while 0 leaves the 113 of C in force.
    const Caso casi[] = {
        {"N", false, "", {}},        {"C", false, "", {113}},   {"d", false, "", {114}}, {"3", false, "", {-4}},
        {"X", false, "", {-1}},      {"C", true, "3", {114}},   {"C", true, "0", {113}},
        {"C", true, "1", {112}},  // a personal key of F1 opens nothing
    };
    for (const Caso &c : casi) {
        // Without this, tasti() would also return the searches of the cases before.
        z.azzeraChiamate();
        stato().gsDecodHelpAbil = QString::fromUtf8(c.abil);
        stato().gbDecodHelpPersKey = c.personale;
        // Written even when empty, so that a case does not inherit the parameter of the previous
        // one.
        menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("HlpPagamento"), QString::fromUtf8(c.hlp));
        cod.setText(QStringLiteral("XX"));
        // No answer is queued, so a search that opens ends without a choice: the result is 0, the
        // typed code stays and des says that it does not exist.
        EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des), 0) << c.abil << c.hlp;
        EXPECT_EQ(des.text(), TestoInesistente);
        EXPECT_EQ(cod.text(), QStringLiteral("XX"));
        // The fake records the call of the service; ApriAiutoRic opens nothing for F1.
        QList<int> t = tasti();
        EXPECT_EQ(t, c.attesi == QList<int>{112} ? QList<int>{} : c.attesi) << c.abil << c.hlp;
    }
}

TEST_F(DecodificaTest, LaSecondaRicercaUsaLAltroTastoEMaiUnaTerza)
{
    cod.setText(QStringLiteral("XX"));
    // Both answers ask for the search with the other key. The first is followed, moving from 113
    // to 114; the second ends the call with 0 instead of going back to 113.
    z.accodaRicerca({EsitoRicerca::Genere::AltraChiave, {}, {}, {}});
    z.accodaRicerca({EsitoRicerca::Genere::AltraChiave, {}, {}, {}});
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des), 0);
    EXPECT_EQ(tasti(), (QList<int>{113, 114}));

    z.azzeraChiamate();
    // Starting from D the order is reversed, 114 then 113, and a choice made in the second search
    // counts like one made in the first.
    stato().gsDecodHelpAbil = QStringLiteral("D");
    z.accodaRicerca({EsitoRicerca::Genere::AltraChiave, {}, {}, {}});
    z.accodaRicerca(scelta(QStringLiteral("RB30"), QStringLiteral("Ri.Ba. 30 gg")));
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des), -1);
    EXPECT_EQ(tasti(), (QList<int>{114, 113}));
    EXPECT_EQ(cod.text(), QStringLiteral("RB30"));
}

TEST_F(DecodificaTest, NienteRicercaPerCodiceVuotoSoloDecodificaOMessaggioAperto)
{
    cod.setText(QString());
    // Old text is put in des to show that an empty code clears it, rather than leaving it or
    // writing TestoInesistente.
    des.setText(QStringLiteral("vecchia"));
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des), 0);
    EXPECT_EQ(des.text(), QString());
    cod.setText(QStringLiteral("XX"));
    // The fifth argument asks for decoding alone: the missing code is reported in des but no
    // search follows. The last argument of the next call has the same effect on the search.
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, true), 0);
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des, {}, false, 0, QString(), nullptr, Filtro(), true), 0);
    // While a message is on screen the search is held back, even though the settings and the
    // arguments would allow it.
    stato().msgVisibile = [] { return true; };
    EXPECT_EQ(DecodCodice(QStringLiteral("Pagamento"), &cod, &des), 0);
    // Nothing was cleared since the start of the test, so this one check covers the four calls
    // above.
    EXPECT_TRUE(tasti().isEmpty());
    EXPECT_EQ(des.text(), TestoInesistente);
}

TEST_F(DecodificaTest, UnaRicercaSenzaSceltaRimetteIlTestoDigitato)
{
    cod.setText(QStringLiteral("150100"));
    QVariantList campi{QStringLiteral("RagSoc")};
    // With no answer queued nothing is chosen. cod still gets its dashes, 150100 becoming 15-01-00
    // without padding of the last part, and the requested field name is replaced by an empty
    // string.
    EXPECT_EQ(FormDecodConto(&cod, &des, false, QStringLiteral("3"), &campi), 0);
    EXPECT_EQ(cod.text(), QStringLiteral("15-01-00"));
    EXPECT_EQ(campi, QVariantList{QString()});
    // The search saw the code as typed and the account kind as its key.
    ASSERT_EQ(z.chiamate(QStringLiteral("ApriAiuto")).size(), 1u);
    // A copy: the list of calls is a temporary, gone at the end of this statement.
    const QVariantList a = z.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti;
    EXPECT_EQ(a[1].toString(), QStringLiteral("150100"));
    EXPECT_EQ(a[3].toList().value(0).toString(), QStringLiteral("3"));

    // A choice comes back formatted.
    z.impostaRecord(QStringLiteral("Conto"), QStringLiteral("15-01-0001"), QStringLiteral("Edilizia Ferrari S.p.A."));
    // The choice arrives without dashes while the record is held with them; cod must end up in the
    // dashed form, 15-01-0001.
    z.accodaRicerca(scelta(QStringLiteral("15010001"), QStringLiteral("Edilizia Ferrari S.p.A.")));
    cod.setText(QStringLiteral("1501"));
    EXPECT_EQ(FormDecodConto(&cod, &des, false, QStringLiteral("3")), -1);
    EXPECT_EQ(cod.text(), QStringLiteral("15-01-0001"));
    EXPECT_EQ(des.text(), QStringLiteral("Edilizia Ferrari S.p.A."));
}

TEST_F(DecodificaTest, AggTxtContoMarcaSoloUnContoVuoto)
{
    z.impostaRecord(QStringLiteral("Conto"), QStringLiteral("15-01-0001"), QStringLiteral("Edilizia Ferrari S.p.A."));
    // Searches are switched off, so that only the decoding and the colour are at work here.
    stato().gsDecodHelpAbil = QStringLiteral("N");
    // Dashes and spaces alone count as an empty account, as the leftovers of a formatted field
    // would.
    for (const char *vuoto : {"", "-", " - - "}) {
        cod.setText(QString::fromUtf8(vuoto));
        // The colour is reset before each of the two calls; otherwise the error colour of the
        // first would still be there when the second is checked.
        Funzioni::ImpColoreSfondo(&cod, stato().colNormale);
        des.setText(QStringLiteral("x"));
        AggTxtConto(&cod, &des, QStringLiteral("3"), false);
        EXPECT_EQ(Funzioni::ColoreSfondo(&cod), stato().colErrore) << vuoto;
        EXPECT_EQ(des.text(), QString());
        Funzioni::ImpColoreSfondo(&cod, stato().colNormale);
        // With the last argument true an empty account is accepted and the background stays
        // normal.
        AggTxtConto(&cod, &des, QStringLiteral("3"), true);
        EXPECT_EQ(Funzioni::ColoreSfondo(&cod), stato().colNormale) << vuoto;
    }
    // Emptiness is decided before the service is asked, so the six calls of the loop leave no
    // decode behind.
    EXPECT_TRUE(z.chiamate(QStringLiteral("DecodCodice")).empty());
    // A formatted account is decoded, not refused for its dashes.
    cod.setText(QStringLiteral("15-01-0001"));
    AggTxtConto(&cod, &des, QStringLiteral("3"), false);
    EXPECT_EQ(des.text(), QStringLiteral("Edilizia Ferrari S.p.A."));
    cod.setText(QStringLiteral("15010001"));
    AggTxtConto(&cod, &des, QStringLiteral("3"), false);
    EXPECT_EQ(cod.text(), QStringLiteral("15-01-0001"));
}

TEST_F(DecodificaTest, LaCondizioneDegliArticoliInattivi)
{
    cod.setText(QStringLiteral("A1"));
    // Decoding alone, by the fifth argument, keeps searches out; each such call adds one recorded
    // decode, which is what the indexes 0 to 3 below rely on.
    DecodCodice(QStringLiteral("Articolo"), &cod, &des, {}, true);
    EXPECT_EQ(filtroDecodifica(0), QString());  // "NoDecInattivi" unset: "N"

    stato().gsNoDecInattivi.clear();
    menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), QStringLiteral("s"));
    DecodCodice(QStringLiteral("Articolo"), &cod, &des, {}, true);
    // The lower-case "s" counts as S. The IS NULL part is needed because in SQL a comparison with
    // NULL is not true: without it, articles whose Inattivo was never filled in would be left out.
    EXPECT_EQ(filtroDecodifica(1), QStringLiteral("(Inattivo IS NULL OR Inattivo <> 'S')"));
    const Filtro oppure = Filtro::oppure({Filtro(QStringLiteral("ArtGruppo"), QStringLiteral("="), QStringLiteral("A")),
                                          Filtro(QStringLiteral("ArtGruppo"), QStringLiteral("="), QStringLiteral("B"))});
    DecodCodice(QStringLiteral("Articolo"), &cod, &des, {}, true, 0, QString(), nullptr, oppure);
    // Both sides are bracketed because AND binds tighter than OR. Without the outer brackets the
    // condition would apply to group B alone and inactive articles of group A would pass.
    EXPECT_EQ(filtroDecodifica(2), QStringLiteral("((ArtGruppo = 'A') OR (ArtGruppo = 'B')) AND ((Inattivo IS NULL OR Inattivo <> 'S'))"));
    // Other kinds, and the direct search with the caller's filter alone.
    DecodCodice(QStringLiteral("Iva"), &cod, &des, {}, true);
    EXPECT_EQ(filtroDecodifica(3), QString());
    QVariant valore;
    DecodCampi(QStringLiteral("Articolo"), QStringLiteral("A1"), valore);
    // DecodCampi carries its filter in argument 6, not in 7 as DecodCodice does.
    EXPECT_EQ(z.chiamate(QStringLiteral("DecodCampi"))[0].argomenti[6].toString(), QStringLiteral("(Inattivo IS NULL OR Inattivo <> 'S')"));

    z.azzeraChiamate();
    cod.setText(QStringLiteral("NONC'E"));
    DecodCodiceTxt(QStringLiteral("ArticoloCod"), &cod, &des);
    ASSERT_EQ(z.chiamate(QStringLiteral("ApriAiuto")).size(), 1u);
    // The kind "ArticoloCod" is searched as "Articolo", and the filter in argument 5 stays empty;
    // the same search opened through DecodCodice below carries the condition.
    EXPECT_EQ(z.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti[0].toString(), QStringLiteral("Articolo"));
    EXPECT_EQ(z.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti[5].toString(), QString());
    z.azzeraChiamate();
    DecodCodice(QStringLiteral("Articolo"), &cod, &des);
    EXPECT_EQ(z.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti[5].toString(), QStringLiteral("(Inattivo IS NULL OR Inattivo <> 'S')"));
}

TEST_F(DecodificaTest, LaRicercaSiPreparaDaiParametriERimetteTuttoAPosto)
{
    int scelto = 0;
    cod.setText(QStringLiteral("1"));
    // F1 and F13 are turned away with an invalid result before the service is reached, so neither
    // leaves a recorded call.
    EXPECT_FALSE(ApriAiutoRic(QStringLiteral("Iva"), &cod, &des, Qt::Key_F1, {}, scelto).isValid());
    EXPECT_FALSE(ApriAiutoRic(QStringLiteral("Iva"), &cod, &des, Qt::Key_F13, {}, scelto).isValid());
    EXPECT_TRUE(z.chiamate(QStringLiteral("ApriAiuto")).empty());

    // This list is set to be overruled: the call below passes "Descrizione," itself, and that is
    // what reaches the service.
    menu.impostaParPers(QStringLiteral("Help"), QStringLiteral("IvaCampi"), QStringLiteral(",No,Aliquota"));
    menu.impostaParPers(QStringLiteral("Help"), QStringLiteral("IvaSQLPass"), QStringLiteral("s"));
    // A colour set beforehand, to check that the search leaves the window's own value as it was.
    z.FrmAiuto().olColBackOk = QColor(1, 2, 3);
    EXPECT_TRUE(ApriAiutoRic(QStringLiteral("Iva"), &cod, &des, -1, {}, scelto, QStringLiteral("Descrizione,")).isValid());
    EXPECT_EQ(z.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti[4].toString(), QStringLiteral("Descrizione,"));
    EXPECT_EQ(z.Ricerca().ogComlin.ovLeggiPar(QStringLiteral("ForzaPassThrough")).toBool(), true);
    EXPECT_EQ(z.FrmAiuto().olColBackOk, QColor(1, 2, 3));
    EXPECT_FALSE(z.LeggiParametro(QStringLiteral("MostraImg")).toBool());

    // Accounts: the kind from the selector, its own field list, falling back to the plain one.
    menu.impostaParPers(QStringLiteral("Help"), QStringLiteral("ContoCampi"), QStringLiteral("Localita"));
    menu.impostaParPers(QStringLiteral("Help"), QStringLiteral("ContoCampi2"), QStringLiteral("PartIva"));
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("CFHelpRic11"), QStringLiteral("X"));
    // Kind 2 has its own list in ContoCampi2 and gets PartIva. Kind 3 has no ContoCampi3, so the
    // next call falls back to ContoCampi and gets Localita.
    ApriAiutoRic(QStringLiteral("Conto"), &cod, &des, Qt::Key_F2, {QStringLiteral("2")}, scelto);
    ApriAiutoRic(QStringLiteral("Conto"), &cod, &des, Qt::Key_F2, {QStringLiteral("3")}, scelto);
    // The leading f selects kind 2 here, in place of the selector -3, and is taken off the code:
    // "f55" is left as "55".
    cod.setText(QStringLiteral("f55"));
    ApriAiutoRic(QStringLiteral("Conto"), &cod, &des, Qt::Key_F3, {QStringLiteral("-3")}, scelto);
    const auto c = z.chiamate(QStringLiteral("ApriAiuto"));
    // One search for Iva and three for accounts; the two refused at the top are not counted, so
    // c[1] is the first account search.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1].argomenti[4].toString(), QStringLiteral("PartIva"));
    EXPECT_EQ(c[1].argomenti[3].toList().value(0).toString(), QStringLiteral("2"));
    EXPECT_EQ(c[2].argomenti[4].toString(), QStringLiteral("Localita"));
    EXPECT_EQ(c[3].argomenti[3].toList().value(0).toString(), QStringLiteral("2"));
    EXPECT_EQ(cod.text(), QStringLiteral("55"));
    EXPECT_EQ(z.FrmAiuto().ovLeggiPar(QStringLiteral("CFHelpRic11")).toString(), QStringLiteral("X"));
}

TEST_F(DecodificaTest, LeImmaginiDegliArticoliSoloDuranteLaRicerca)
{
    menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("Immagini"), QStringLiteral("S"));
    menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("ImgDove"), QStringLiteral("S"));
    menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("ImgSpazio"), QStringLiteral("1200"));
    // These two are emptied so that the image settings are read from the parameters just set.
    stato().gsRicImmagini.clear();
    stato().gsImgDove.clear();
    int scelto = 0;
    ApriAiutoRic(QStringLiteral("Articolo"), &cod, &des, Qt::Key_F2, {}, scelto);
    // 1200 twips of the 800 x 600 layout are 80 pixels on the test screen (factor 1).
    EXPECT_EQ(z.Ricerca().ogComlin.ovLeggiPar(QStringLiteral("MargSin")).toInt(), 80);
    EXPECT_EQ(z.Ricerca().ogComlin.ovLeggiPar(QStringLiteral("MargDestra")).toInt(), 0);
    EXPECT_EQ(z.LeggiParametro(QStringLiteral("DoveMostraImg")).toString(), QStringLiteral("S"));
    EXPECT_EQ(z.LeggiParametro(QStringLiteral("NomeColImg")).toString(), QStringLiteral("Immagine"));
    // Shown during the search, off afterwards.
    bool acceso = false;
    // The parameter is already off again when the call returns, so only the history of its
    // settings can show that it was on.
    for (const auto &ch : z.chiamate(QStringLiteral("ImpParametro")))
        if (ch.argomenti[0].toString() == u"MostraImg" && ch.argomenti[1].toBool())
            acceso = true;
    EXPECT_TRUE(acceso);
    EXPECT_FALSE(z.LeggiParametro(QStringLiteral("MostraImg")).toBool());
}

TEST_F(DecodificaTest, LoSpazioDelleImmaginiInPixelEntroMezzoSchermo)
{
    // The stored space is in twips of the 800 x 600 layout: 15 to a pixel while the screen is
    // 800 wide and at least 600 high (factor 1), as the test screen is.
    const QSize schermo = QGuiApplication::primaryScreen()->geometry().size();
    // The pixel values in the table hold only at factor 1, so another screen size stops the test
    // here instead of giving misleading margins.
    ASSERT_EQ(schermo.width(), 800);
    ASSERT_GE(schermo.height(), 600);
    struct Caso {
        const char *dove, *spazio, *margine;
        int pixel;  // -1: half the screen's side, the most it may take
    };
    // 4500 / 15 is 300, under half the width, and is kept. 9000 / 15 is 600, over the 400 allowed,
    // so half the width is expected. S and D are measured against the width, A and B against the
    // height: 15000 / 15 is 1000, cut to half the height.
    const Caso casi[] = {
        {"S", "1200", "MargSin", 80}, {"D", "4500", "MargDestra", 300}, {"D", "9000", "MargDestra", -1},
        {"A", "1500", "MargSopra", 100}, {"B", "15000", "MargSotto", -1},
    };
    menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("Immagini"), QStringLiteral("S"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.dove << " " << c.spazio);
        menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("ImgDove"), QString::fromUtf8(c.dove));
        menu.impostaParPers(QStringLiteral("Articoli"), QStringLiteral("ImgSpazio"), QString::fromUtf8(c.spazio));
        // Emptied in each case, so that the side and space just set are used rather than those of
        // the previous case.
        stato().gsRicImmagini.clear();
        stato().gsImgDove.clear();
        int scelto = 0;
        ApriAiutoRic(QStringLiteral("Articolo"), &cod, &des, Qt::Key_F2, {}, scelto);
        const bool verticale = c.dove[0] == 'A' || c.dove[0] == 'B';
        const int atteso = c.pixel >= 0 ? c.pixel : (verticale ? schermo.height() : schermo.width()) / 2;
        EXPECT_EQ(z.Ricerca().ogComlin.ovLeggiPar(QString::fromUtf8(c.margine)).toInt(), atteso);
    }
}

TEST(Decodifica, DividiContoConESenzaTrattini)
{
    struct Caso {
        const char *codice, *g, *m, *c;
    };
    // Without dashes the cuts fall after two and four characters: 010200003 gives 01, 02 and
    // 00003. A code that ends early leaves the remaining parts empty.
    for (const Caso &k : {Caso{"01-02-00003", "01", "02", "00003"}, Caso{"010200003", "01", "02", "00003"},
                          Caso{"01-0", "01", "0", ""}, Caso{"0", "0", "", ""}, Caso{"", "", "", ""}}) {
        QString g, m, c;
        Funzioni::DividiConto(QString::fromUtf8(k.codice), g, m, c);
        EXPECT_EQ(g, QString::fromUtf8(k.g)) << k.codice;
        EXPECT_EQ(m, QString::fromUtf8(k.m)) << k.codice;
        EXPECT_EQ(c, QString::fromUtf8(k.c)) << k.codice;
    }
}

TEST(Decodifica, IlCampoPrecedenteInOrdineDiTabulazione)
{
    FinestraBase f;
    // The window is the parent of the fields and deletes them with itself.
    for (int i : {10, 20, 30, 40})
        f.txt.imposta(i, new QLineEdit(&f));
    // Focus order 10, 30, 20, 40.
    QWidget::setTabOrder(f.txt(10), f.txt(30));
    QWidget::setTabOrder(f.txt(30), f.txt(20));
    QWidget::setTabOrder(f.txt(20), f.txt(40));
    const QList<int> lista{10, 20, 30, 40};
    // The result is a position in lista, not the number of the field: 3 stands for lista[3], which
    // is 40. A starting point of -1 means from the end.
    EXPECT_EQ(OrdineTabTxt(-1, f, lista), 3);                          // the last one: txt(40)
    EXPECT_EQ(OrdineTabTxt(IndiceTab(f.txt(20)), f, lista), 2);        // before txt(20) comes txt(30)
    // The first field gets 0, its own position in lista.
    EXPECT_EQ(OrdineTabTxt(IndiceTab(f.txt(10)), f, lista), 0);        // nothing before the first
}

}  // namespace
