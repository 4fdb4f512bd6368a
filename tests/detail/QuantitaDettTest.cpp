// A clerk at the quantity and stock of a detail row: goods sold by length, surface or volume
// get their quantity and note from packages and dimensions; the stock and availability of the
// row's article show beside the row with their warnings.
#include "ProvaDett.h"
#include "support/NomiCasi.h"

#include "common/IniSegnale.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace quantitadetttest {
namespace {

// Leaves the field the focus is in, as Tab does.
void esci(frmFattDett &w, int indice) { QTest::keyClick(w.BoxCampo(indice), Qt::Key_Tab); }

// ---- quantity from dimensions ----

// The note shows each dimension as its field shows it once left ("1.200").
struct CasoDimensioni {
    const char *nome;
    QString um;
    QString lineari, quadrate, cubiche;  // the unit lists of the settings
    QString chiaveNota, nota;            // a note template and its key (none: the plain note)
    QString rapporto;                    // "QtaDimenRapp"; empty: the default
    QString colli, lun, lar, alt;
    int stampaPrima;  // entry of the note's print combo chosen first: 0 "N", 1 "A"
    double qta;       // quantity after the dimensions; 7, the typed one, when nothing follows
    QString notaAttesa, stampaAttesa;
};

class QtaDaDimensioni : public DettDbCon<std::tuple<Motore, CasoDimensioni>> {};

TEST_P(QtaDaDimensioni, LaQuantitaELaNotaSeguonoColliEMisure)
{
    const CasoDimensioni &c = std::get<1>(GetParam());
    for (const QString &um : {u"MQ"_s, u"MC"_s})
        esegui(u"INSERT INTO UnitaMisura (ArtUm, Descrizione) VALUES (?, ?)"_s, {um, um});
    menu.impostaParPers(u"Vendite"_s, u"QtaDaDimen"_s, u"S"_s);
    menu.impostaParPers(u"Vendite"_s, u"QtaDaDimUML"_s, c.lineari);
    menu.impostaParPers(u"Vendite"_s, u"QtaDaDimUMQ"_s, c.quadrate);
    menu.impostaParPers(u"Vendite"_s, u"QtaDaDimUMC"_s, c.cubiche);
    if (!c.chiaveNota.isEmpty())
        menu.impostaParPers(u"Vendite"_s, c.chiaveNota, c.nota);
    if (!c.rapporto.isEmpty())
        menu.impostaParPers(u"Vendite"_s, u"QtaDimenRapp"_s, c.rapporto);
    // Quantities with two decimals, as the demo company keeps them.
    stato().calcoli.giNumDecQtaAz = 2;
    stato().gsMascQta = Funzioni::CreaMaschera(0, 2, QString(), true, u"#,###"_s, u"^"_s);
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(nuovaRigaMerce(*w, numRif, u"Lastre di vetro"_s, u"7"_s));
    w->cob(430)->setCurrentIndex(c.stampaPrima);
    emit w->cob(430)->activated(c.stampaPrima);
    digita(*w, 140, c.um);
    digita(*w, 40, c.colli);
    digita(*w, 260, c.lun);
    digita(*w, 270, c.lar);
    digita(*w, 280, c.alt);
    esci(*w, 280);

    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(30)->text()), c.qta) << w->txt(30)->text().toStdString();
    // The quantity went through its own rules: the amount follows it.
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(70)->text()), c.qta * 10) << w->txt(70)->text().toStdString();
    EXPECT_EQ(w->TestoCampo(440), c.notaAttesa);
    EXPECT_EQ(w->TestoCampo(430), c.stampaAttesa);
    EXPECT_EQ(w->cob(430)->currentIndex(), w->mvCodStampa.indexOf(c.stampaAttesa));

    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList()) << w->TestoMessaggio().toStdString();
    const QString riga = u"FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Descrizione = 'Lastre di vetro'"_s;
    EXPECT_DOUBLE_EQ(valore(u"SELECT Qta "_s + riga, {kAnno, numRif}).toDouble(), c.qta);
    EXPECT_EQ(valore(u"SELECT COALESCE(NotaSotto, '') "_s + riga, {kAnno, numRif}).toString(), c.notaAttesa);
    EXPECT_EQ(valore(u"SELECT NotaSottoStamp "_s + riga, {kAnno, numRif}).toString(), c.stampaAttesa);
}

const CasoDimensioni kDimensioni[] = {
    {"metri lineari per colli con il rapporto di base", u"MT"_s, u"MT"_s, u"MQ"_s, u"MC"_s, {}, {}, {}, u"3"_s,
     u"1200"_s, {}, {}, 0, 3.6, u"3 x 1.200"_s, u"S"_s},
    {"metri lineari con la nota lineare", u"mt"_s, u"CM;MT"_s, {}, {}, u"NotaDimensioniUML"_s, u"§Colli§ barre da §Lun§"_s,
     {}, u"3"_s, u"1200"_s, {}, {}, 0, 3.6, u"3 barre da 1.200"_s, u"S"_s},
    {"metri quadri dalla nota comune", u"MQ"_s, u"MT"_s, u"MQ"_s, {}, u"NotaDimensioni"_s,
     u"Lastre §Colli§ da §Lun§x§Lar§ §UM§"_s, {}, u"2"_s, u"1000"_s, u"500"_s, {}, 0, 1, u"Lastre 2 da 1.000x500 MQ"_s,
     u"S"_s},
    {"metri quadri con rapporto uno", u"MQ"_s, {}, u"MQ"_s, {}, {}, {}, u"1"_s, u"2"_s, u"1000"_s, u"500"_s, {}, 0,
     1000000, u"2 x 1.000 x 500"_s, u"S"_s},
    {"metri cubi con tre misure", u"MC"_s, {}, {}, u"MC"_s, {}, {}, {}, u"4"_s, u"1000"_s, u"500"_s, u"250"_s, 0, 0.5,
     u"4 x 1.000 x 500 x 250"_s, u"S"_s},
    {"unita lineare e quadra insieme vale lineare", u"MQ"_s, u"MQ"_s, u"MQ"_s, {}, {}, {}, {}, u"2"_s, u"1000"_s,
     u"500"_s, {}, 0, 2, u"2 x 1.000"_s, u"S"_s},
    {"nota gia stampata sul documento attuale resta com era", u"MT"_s, u"MT"_s, {}, {}, {}, {}, {}, u"3"_s, u"1200"_s,
     {}, {}, 1, 3.6, u"3 x 1.200"_s, u"A"_s},
    {"colli zero non cambiano nulla", u"MT"_s, u"MT"_s, {}, {}, {}, {}, {}, u"0"_s, u"1200"_s, {}, {}, 0, 7, {}, u"N"_s},
    {"lunghezza zero non cambia nulla", u"MT"_s, u"MT"_s, {}, {}, {}, {}, {}, u"3"_s, u"0"_s, {}, {}, 0, 7, {}, u"N"_s},
    {"unita in nessun elenco non cambia nulla", u"PZ"_s, u"MT"_s, u"MQ"_s, u"MC"_s, {}, {}, {}, u"3"_s, u"1200"_s,
     u"500"_s, u"250"_s, 0, 7, {}, u"N"_s},
};

INSTANTIATE_TEST_SUITE_P(Quantita, QtaDaDimensioni, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDimensioni)),
                         prova::nomeMotoreCaso);

// ---- stock and availability ----

// The stock of one article per warehouse, the window opened on the warehouse "01" of the invoice
// with the warnings of the minimum stock on, the quantity typed by the clerk.
class GiacenzaCore : public DettCore {
protected:
    void SetUp()
    {
        DettCore::SetUp();
        Comune::riproduttore() = [this](const Comune::Suono &) { ++suoni; };
        menu.impostaParPers(u"MagaVen"_s, u"SegnSottoScorta"_s, u"S"_s);
        articolo = valore(u"SELECT Articolo FROM Articoli WHERE COALESCE(LivGruppo1, '') = '' AND "
                          "COALESCE(LivGruppo2, '') = '' ORDER BY Articolo LIMIT 1"_s)
                       .toString();
        esegui(u"DELETE FROM ArticoliProg WHERE Articolo = ?"_s, {articolo});
        esegui(u"DELETE FROM ArtScorte WHERE Articolo = ?"_s, {articolo});
        esegui(u"UPDATE Articoli SET ScortaMinima = NULL WHERE Articolo = ?"_s, {articolo});
    }
    void scorta(int anno, const QString &magazzino, double iniziale, double ordinato = 0, double impegnato = 0)
    {
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaOrdFor, "
               "QtaImpCli) VALUES (?, ?, ?, '~ç~', '~ç~', ?, ?, ?)"_s,
               {anno, magazzino, articolo, iniziale, ordinato, impegnato});
    }
    // A new row of the article on the invoice of warehouse "01", the article typed.
    frmFattDett *riga(const QString &noGiac, const QString &segnalazione = u"N"_s, const QString &data = {})
    {
        esegui(u"UPDATE Articoli SET Segnalazione = ? WHERE Articolo = ?"_s, {segnalazione, articolo});
        frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &c) {
            c.osMagazzino = u"01"_s;
            c.osMagaNoGiac = noGiac;
            if (!data.isEmpty())
                c.osDataRif = data;
        });
        if (!w)
            return nullptr;
        premi(*w, u"Nuovo"_s);
        attendiAzioni(*w);
        digita(*w, 20, articolo);
        // What the reading of the article leaves for the stock warning.
        w->osSegnalGiac = segnalazione;
        return w;
    }
    // The clerk types the row's quantity and leaves it.
    void quantita(frmFattDett &w, const QString &qta)
    {
        digita(w, 30, qta);
        esci(w, 30);
    }
    // The warehouse year of the invoice in the window.
    static int annoMag(const frmFattDett &w) { return w.miAnnoMag; }

    int suoni = 0;
    QString articolo;
};

template <class P>
class GiacenzaDb : public ::testing::TestWithParam<P>, public GiacenzaCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { GiacenzaCore::SetUp(); }
    void TearDown() override { GiacenzaCore::TearDown(); }
};

struct CasoDisponibile {
    const char *nome;
    std::vector<std::pair<QString, double>> scorte;  // warehouse, quantity on hand
    QString noGiac;                                  // warehouses left out, as the header keeps them
    QString attesa;
    QString carattere;
};

class DisponibileEGiacenza : public GiacenzaDb<std::tuple<Motore, CasoDisponibile>> {};

TEST_P(DisponibileEGiacenza, IlMagazzinoDelDocumentoAccantoAiMagazziniContati)
{
    const CasoDisponibile &c = std::get<1>(GetParam());
    frmFattDett *w = riga(c.noGiac);
    ASSERT_NE(w, nullptr);
    ASSERT_GE(annoMag(*w), 1);
    for (const auto &[magazzino, qta] : c.scorte)
        scorta(annoMag(*w), magazzino, qta);
    quantita(*w, u"1"_s);
    EXPECT_EQ(w->lab(200)->text(), c.attesa);
    EXPECT_EQ(w->lab(210)->text(), c.attesa);
    EXPECT_EQ(w->lab(200)->font().family(), c.carattere);
    EXPECT_EQ(w->lab(210)->font().family(), c.carattere);
}

const CasoDisponibile kDisponibile[] = {
    {"tutti i magazzini senza esclusioni", {{u"01"_s, 10}, {u"02"_s, 5}, {u"03"_s, 10}}, {}, u"10 / 25"_s,
     u"MS Sans Serif"_s},
    {"un solo magazzino mostra una cifra", {{u"01"_s, 10}}, {}, u"10"_s, u"MS Sans Serif"_s},
    // The list ends with "," as the header keeps it: its blank last item names no warehouse.
    {"un magazzino escluso toglie la sua giacenza", {{u"01"_s, 10}, {u"02"_s, 5}, {u"03"_s, 10}}, u"02,"_s,
     u"10 / 20"_s, u"MS Sans Serif"_s},
    {"l asterisco esclude il magazzino del documento", {{u"01"_s, 10}, {u"02"_s, 5}, {u"03"_s, 10}}, u"*,"_s,
     u"10 / 15"_s, u"MS Sans Serif"_s},
    {"asterisco con tutto nel magazzino del documento", {{u"01"_s, 10}}, u"*,"_s, u"10"_s, u"MS Sans Serif"_s},
    {"didascalia di dieci caratteri", {{u"01"_s, 1234}, {u"02"_s, -667}}, {}, u"1234 / 567"_s, u"MS Sans Serif"_s},
    {"didascalia lunga in carattere stretto", {{u"01"_s, 12345}, {u"02"_s, 11111}}, {}, u"12345 / 23456"_s,
     u"MS Serif"_s},
};

INSTANTIATE_TEST_SUITE_P(Giacenza, DisponibileEGiacenza,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDisponibile)), prova::nomeMotoreCaso);

struct CasoAvviso {
    const char *nome;
    double giacenza;
    QString qta;
    QString segnalazione;
    double minima;         // minimum stock of the warehouse; 0 none
    bool conLivelli;       // the article has level groups
    QString avviso;        // the warning shown; empty: none
    int suoni;
};

class AvvisoGiacenza : public GiacenzaDb<std::tuple<Motore, CasoAvviso>> {};

TEST_P(AvvisoGiacenza, LaRigaCheLasciaIlMagazzinoVuotoOSottoScortaLoDice)
{
    const CasoAvviso &c = std::get<1>(GetParam());
    frmFattDett *w = riga({}, c.segnalazione);
    ASSERT_NE(w, nullptr);
    scorta(annoMag(*w), u"01"_s, c.giacenza);
    if (c.minima > 0)
        esegui(u"INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES (?, '01', '~ç~', "
               "'~ç~', ?)"_s,
               {articolo, c.minima});
    // The article is read as the clerk leaves its code for the quantity: its level groups come
    // from the archive.
    if (c.conLivelli)
        esegui(u"UPDATE Articoli SET LivGruppo1 = 'TG' WHERE Articolo = ?"_s, {articolo});
    suoni = 0;
    quantita(*w, c.qta);
    EXPECT_EQ(w->osLivGruppo1.isEmpty(), !c.conLivelli);

    EXPECT_EQ(w->label1(210)->isVisible(), !c.avviso.isEmpty());
    if (!c.avviso.isEmpty()) {
        EXPECT_EQ(w->label1(210)->text(), c.avviso);
    }
    EXPECT_EQ(suoni, c.suoni);

    // A new row starts with no figures and no warning.
    premi(*w, u"Annulla"_s);
    attendiAzioni(*w);
    messaggi();
    premi(*w, u"Nuovo"_s);
    attendiAzioni(*w);
    EXPECT_TRUE(w->lab(210)->text().isEmpty());
    EXPECT_FALSE(w->label1(210)->isVisible());
}

const CasoAvviso kAvvisi[] = {
    {"quel che resta a zero e giacenza negativa", 3, u"3"_s, u"S"_s, 0, false, u"Giacenza negativa"_s, 1},
    {"segnalazione B avvisa anch essa", 3, u"5"_s, u"B"_s, 0, false, u"Giacenza negativa"_s, 1},
    {"senza segnalazione nessun avviso", 3, u"5"_s, u"N"_s, 0, false, {}, 0},
    {"giacenza che resta sopra lo zero", 3, u"2"_s, u"S"_s, 0, false, {}, 0},
    {"sotto la scorta minima", 10, u"4"_s, u"N"_s, 6, false, u"Sottoscorta(6)"_s, 1},
    {"sopra la scorta minima", 10, u"3"_s, u"N"_s, 6, false, {}, 0},
    {"articolo a livelli senza avviso di scorta", 10, u"4"_s, u"N"_s, 6, true, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Giacenza, AvvisoGiacenza, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kAvvisi)),
                         prova::nomeMotoreCaso);

class GiacenzaFuoriAnno : public GiacenzaDb<Motore> {};

TEST_P(GiacenzaFuoriAnno, UnaDataFuoriDagliEserciziDiMagazzinoNonMostraNulla)
{
    frmFattDett *w = riga({}, u"S"_s, u"01/01/1990"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_LT(annoMag(*w), 1);
    for (int anno = 1990; anno <= 2030; ++anno)
        scorta(anno, u"01"_s, 3);
    quantita(*w, u"5"_s);
    EXPECT_TRUE(w->lab(200)->text().isEmpty());
    EXPECT_TRUE(w->lab(210)->text().isEmpty());
    EXPECT_FALSE(w->label1(210)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Giacenza, GiacenzaFuoriAnno, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace quantitadetttest
}  // namespace provadett
