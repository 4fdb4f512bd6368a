// The level rows of a line as the clerk enters them one by one: opened from a line of a size and
// colour article of a demo invoice with "Livelli" when the settings choose rows, or by a double
// click on the line in the detail grid; rows typed and saved, a row deleted; with "LivelliCrea",
// every missing pair of levels created and the ones left empty deleted at the close. The line
// takes the totals of the stored level rows; neither level window lets a new line go with no
// level of quantity.
//
// The line of the tests (demo invoice 8, price list L1): the jacket GIU-LAV, sizes 50 and 52 in
// BLU, 5 pieces each at 38,50, no discount: 10 pieces, 385,00. One price for every level.
#include "ProvaLivelli.h"
#include "documents/FattDeLiv.h"
#include "documents/GestLivelli.h"
#include "support/Tastiera.h"
#include "support/Attesa.h"
#include "support/TestoVisibile.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaliv {
namespace livellirighetest {
namespace {

const QStringList RigheDemoRighe{u"50/BLU=5"_s, u"52/BLU=5"_s};

class Righe : public LivDb<Motore> {
protected:
    frmFattDett *w = nullptr;
    QPointer<Documenti::frmFattDeLiv> f;

    // The rows window opened from the line with "Livelli", once its load has settled.
    void apriRighe()
    {
        w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &c) { c.obLivGestTab = false; });
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"Livelli"_s, f));
        EXPECT_FALSE(w->isEnabled());
    }
    // A field typed and left with Tab, as the clerk does.
    void scrivi(int indice, const QString &testo)
    {
        prova::digita(f->txt(indice), testo);
        QTest::keyClick(f->txt(indice), Qt::Key_Tab);
    }
    // A new row of the two levels and a quantity, saved with F10; what F10 leaves to do after.
    void nuovaRiga(const QString &l1, const QString &l2, const QString &qta)
    {
        if (f->ogLinPag->Stato() != 2)
            prova::premi(f->tolLinPag, u"Nuovo"_s);
        ASSERT_EQ(f->ogLinPag->Stato(), 2);
        scrivi(30, l1);
        scrivi(40, l2);
        scrivi(50, qta);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCoreApplication::sendPostedEvents();
    }
    void chiudi()
    {
        prova::premi(f->tolLinPag, u"Chiudi"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
        attendiAzioni(*w);
    }
    // The line as the detail window and its working copy hold it.
    void rigaVale(double qta, double totale)
    {
        EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), qta);
        EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), totale);
        EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), qta);
        EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), totale);
    }
    // "livello1/livello2=unitario:totale" of the line's working level rows.
    QStringList prezziLivelli() { return dueColonne(u"ValUnitario"_s, u"ValTotale"_s); }
};

TEST_P(Righe, LaBarraSiVedeTuttaA1280Per800)
{
    apriRighe();
    f->resize(1280, 800);
    QTest::qWait(0);
    prova::pulsantiASchermo(f->tolLinPag);
}

TEST_P(Righe, DueRigheNuoveSalvateConF10DannoAllaRigaITotaliDeiLivelli)
{
    apriRighe();
    EXPECT_TRUE(f->windowTitle().startsWith(u"Dettagli Livelli Fatture Dirette e Riepilogative"_s))
        << f->windowTitle().toStdString();
    EXPECT_EQ(f->ogLinPag->NumRighe(), 2);
    // Rows there: the clerk starts at the quantity of the first.
    EXPECT_EQ(QApplication::focusWidget(), f->txt(50));
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
    EXPECT_EQ(f->lab(280)->text(), u"385,00"_s);

    // Two pieces of 46 in NER: the price of the line's other rows, 2 x 38,50 = 77,00.
    nuovaRiga(u"46"_s, u"NER"_s, u"2"_s);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_EQ(f->lab(270)->text(), u"12"_s);
    EXPECT_EQ(f->lab(280)->text(), u"462,00"_s);
    // F10 opened the next new row, the clerk on its first level.
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(30));
    // Three of 48 in GRI: 3 x 38,50 = 115,50.
    nuovaRiga(u"48"_s, u"GRI"_s, u"3"_s);
    EXPECT_EQ(f->lab(270)->text(), u"15"_s);
    EXPECT_EQ(f->lab(280)->text(), u"577,50"_s);
    EXPECT_EQ(prezziLivelli(), (QStringList{u"46/NER=38.5:77"_s, u"48/GRI=38.5:115.5"_s, u"50/BLU=38.5:192.5"_s,
                                            u"52/BLU=38.5:192.5"_s}));

    // Esc drops the empty new row without a question; the window closes on the stored rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f->ogLinPag->Stato(), 1);
    chiudi();
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), (QStringList{u"46/NER=2"_s, u"48/GRI=3"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}));
    // 10 + 2 + 3 pieces, 385,00 + 77,00 + 115,50: the sums of the stored rows.
    rigaVale(15, 577.5);
}

TEST_P(Righe, UnaCoppiaDiLivelliGiaSullaRigaNonSiScriveDueVolte)
{
    apriRighe();
    // 50 in BLU is on the line already: the clerk reads what happened, not the database's words.
    nuovaRiga(u"50"_s, u"BLU"_s, u"2"_s);
    const QStringList m = messaggi();
    EXPECT_EQ(m, QStringList{u"Riga già inserita"_s});
    for (const QString &t : m)
        for (const char16_t *grezzo : {u"UNIQUE", u"duplicate key", u"Errore(3022)"})
            EXPECT_FALSE(t.contains(QString::fromUtf16(grezzo), Qt::CaseInsensitive)) << t.toStdString();
    // The row stays to be corrected; nothing was written.
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s}));
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
}

TEST_P(Righe, UnaRigaCancellataRicalcolaLeAltreColPrezzoDiOgnuna)
{
    apriRighe();
    // The row of 52 deleted: the quantity discount is searched again for 5 pieces and the row
    // left keeps its own price, 5 x 38,50 = 192,50 (not a price nobody saved).
    prova::premi(f->tolLinPag, u"Fine"_s);
    ASSERT_EQ(f->txt(30)->text(), u"52"_s);
    risposte = {1};
    prova::premi(f->tolLinPag, u"Cancella"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(prezziLivelli(), QStringList{u"50/BLU=38.5:192.5"_s});
    EXPECT_EQ(f->lab(270)->text(), u"5"_s);
    EXPECT_EQ(f->lab(280)->text(), u"192,50"_s);
    chiudi();
    rigaVale(5, 192.5);
}

// A stored row of a size the article no longer has is shown, its level marked: a change to it
// is refused until the level is mended, and the row can be deleted.
TEST_P(Righe, UnaRigaSalvataDiUnLivelloInesistenteSiVedeNonSiRiscriveESiCancella)
{
    w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &c) { c.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    esegui(u"INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, UM, FatCon, Qta, ValUnitario, ValTotale) "
           "VALUES (?, ?, ?, '99', 'BLU', 'PZ', 1, 1, 38.5, 38.5)"_s,
           {DettCore::kAnno, numRif, rigLiv});
    ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"Livelli"_s, f));
    EXPECT_EQ(f->ogLinPag->NumRighe(), 3);
    prova::premi(f->tolLinPag, u"Fine"_s);
    ASSERT_EQ(f->txt(30)->text(), u"99"_s);
    EXPECT_EQ(f->lab(30)->text(), u"** INESISTENTE **"_s);
    EXPECT_EQ(Funzioni::ColoreSfondo(f->txt(30)), QColor::fromRgba(stato().colErrore));

    scrivi(50, u"2"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messaggi(), QStringList{u"Codice Livello non valido"_s});
    EXPECT_EQ(QApplication::focusWidget(), f->txt(30));
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s, u"99/BLU=1"_s}));

    risposte = {1};
    prova::premi(f->tolLinPag, u"Cancella"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(righeLivelli(), RigheDemoRighe);
    chiudi();
    rigaVale(10, 385);
}

TEST_P(Righe, EscSuUnaRigaNuovaVuotaLaTogliePerUnaScrittaChiede)
{
    apriRighe();
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    ASSERT_EQ(f->ogLinPag->Stato(), 2);
    ASSERT_EQ(QApplication::focusWidget(), f->txt(30));
    QTest::keyClick(f->txt(30), Qt::Key_Escape);
    EXPECT_EQ(f->ogLinPag->Stato(), 1);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    // A level typed: the row is the clerk's, Esc drops nothing by itself.
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    scrivi(30, u"46"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(f->txt(30)->text(), u"46"_s);
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s}));
}

INSTANTIATE_TEST_SUITE_P(Motori, Righe, prova::motori(), prova::nomeMotore);

// ---- a new row the clerk has not typed in is no change ----

enum class InizioNuova { Nuovo, RigaSalvataConF10 };

struct CasoNuovaIntatta {
    const char16_t *nome;
    InizioNuova come;  // how the untouched new row started
    QStringList righe; // the line's rows once the window has closed
};

const CasoNuovaIntatta kNuoveIntatte[] = {
    {u"DopoNuovo", InizioNuova::Nuovo, {u"50/BLU=5"_s, u"52/BLU=5"_s}},
    {u"DopoUnaRigaSalvataConF10", InizioNuova::RigaSalvataConF10, {u"46/NER=2"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}},
};

class NuovaIntatta : public LivDb<std::tuple<Motore, CasoNuovaIntatta>> {
protected:
    const CasoNuovaIntatta &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(NuovaIntatta, ChiudiNonChiedeDiSalvarla)
{
    const CasoNuovaIntatta &c = caso();
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &x) { x.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmFattDeLiv> f;
    ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"Livelli"_s, f));
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    QCoreApplication::sendPostedEvents();
    if (c.come == InizioNuova::RigaSalvataConF10) {
        // Two pieces of 46 in NER typed and saved with F10, which opens the next new row.
        for (const auto &[i, testo] : {std::pair{30, u"46"_s}, std::pair{40, u"NER"_s}, std::pair{50, u"2"_s}}) {
            prova::digita(f->txt(i), testo);
            QTest::keyClick(f->txt(i), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_EQ(f->ogLinPag->Stato(), 2);
    ASSERT_EQ(QApplication::focusWidget(), f->txt(30));
    {
        const QStringList m = messaggi();
        ASSERT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_EQ(f->ogLinPag->CampiVariati().value_or(QStringList()).join(u',').toStdString(), "");

    // "Chiudi" asks nothing: the untouched row goes and the window closes on the stored rows.
    risposte = {1, 1};
    prova::premi(f->tolLinPag, u"Chiudi"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_TRUE(f.isNull() || !f->isVisible());
    attendiAzioni(*w);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), c.righe);
}

// ---- the line's VAT code in the windows' header ----

struct CasoIvaRiga {
    const char16_t *nome;
    bool matrice;  // the matrix ("LivelliCrea" with the matrix chosen), else the level rows ("Livelli")
};

const CasoIvaRiga kIveRiga[] = {{u"FinestraDelleRighe", false}, {u"Matrice", true}};

class IvaRiga : public LivDb<std::tuple<Motore, CasoIvaRiga>> {
protected:
    const CasoIvaRiga &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(IvaRiga, CodIvaEQuelloDellaRigaNonDellArticolo)
{
    // Demo invoice 4, under a declaration of intent: the trousers PAN-LAV (22% as an article) are
    // on a line at 8C.
    const bool matrice = caso().matrice;
    frmFattDett *w = apriSullaRiga(u"PAN-LAV"_s, 2, [&](Testata::ContestoDettaglio &x) { x.obLivGestTab = matrice; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(numRif, 4);
    ASSERT_EQ(valore(u"SELECT IvaVendite FROM Articoli WHERE Articolo = 'PAN-LAV'"_s).toString(), u"22"_s);
    ASSERT_EQ(colonnaRiga(u"Iva"_s).toString(), u"8C"_s);
    EXPECT_EQ(w->txt(130)->text(), u"8C"_s);
    QPointer<FinestraBase> f;
    ASSERT_NO_FATAL_FAILURE(apriLivelliCon(*w, matrice ? u"LivelliCrea"_s : u"Livelli"_s, f));
    EXPECT_TRUE(matrice ? dynamic_cast<Documenti::frmGestLivelli *>(f.data()) != nullptr
                        : dynamic_cast<Documenti::frmFattDeLiv *>(f.data()) != nullptr);
    EXPECT_EQ(f->lab(22)->text(), u"8C"_s);
}

INSTANTIATE_TEST_SUITE_P(Livelli, IvaRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kIveRiga)),
                         prova::nomeMotoreCaso);

INSTANTIATE_TEST_SUITE_P(Livelli, NuovaIntatta, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kNuoveIntatte)),
                         prova::nomeMotoreCaso);

// ---- a level the article does not have ----

struct CasoLivelloInesistente {
    const char16_t *nome;
    const char16_t *articolo;
    const char16_t *livello1, *livello2;  // typed into the new row ("" the article has one group)
    bool conF10;                          // saved with F10, else with "Salva"
    int campo;                            // the level box the save refuses
};
void PrintTo(const CasoLivelloInesistente &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

const CasoLivelloInesistente kLivelliInesistenti[] = {
    {u"TagliaDeiPantaloniConSalva", u"PAN-LAV", u"99", u"", false, 30},
    {u"TagliaDelGiubbottoConF10", u"GIU-LAV", u"99", u"NER", true, 30},
    {u"ColoreDelGiubbottoConF10", u"GIU-LAV", u"46", u"ZZZ", true, 40},
};

class LivelloInesistente : public LivDb<std::tuple<Motore, CasoLivelloInesistente>> {
protected:
    const CasoLivelloInesistente &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(LivelloInesistente, NonSiSalvaEIlCommessoRestaNelCampo)
{
    const CasoLivelloInesistente &c = caso();
    frmFattDett *w = apriSullaRiga(QString::fromUtf16(c.articolo), 2,
                                   [](Testata::ContestoDettaglio &x) { x.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmFattDeLiv> f;
    ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"Livelli"_s, f));
    const QStringList prima = righeLivelli();
    const double qtaRiga = colonnaRiga(u"Qta"_s).toDouble();
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    ASSERT_EQ(f->ogLinPag->Stato(), 2);
    for (const auto &[i, testo] : {std::pair{30, c.livello1}, std::pair{40, c.livello2}, std::pair{50, u"1"}}) {
        if (!*testo)
            continue;
        prova::digita(f->txt(i), QString::fromUtf16(testo));
        QTest::keyClick(f->txt(i), Qt::Key_Tab);
    }
    // Left, the box shows the code does not exist and is marked.
    EXPECT_EQ(f->lab(c.campo)->text(), u"** INESISTENTE **"_s);
    EXPECT_EQ(Funzioni::ColoreSfondo(f->txt(c.campo)), QColor::fromRgba(stato().colErrore));
    messaggi();

    if (c.conF10)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    else
        prova::premi(f->tolLinPag, u"Salva"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messaggi(), QStringList{u"Codice Livello non valido"_s});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(c.campo));
    EXPECT_EQ(righeLivelli(), prima);

    // The row dropped, the window closed: the line is as it was.
    risposte = {1};
    prova::premi(f->tolLinPag, u"Annulla"_s);
    prova::premi(f->tolLinPag, u"Chiudi"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    attendiAzioni(*w);
    EXPECT_EQ(righeLivelli(), prima);
    EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), qtaRiga);
}

INSTANTIATE_TEST_SUITE_P(Livelli, LivelloInesistente,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kLivelliInesistenti)), prova::nomeMotoreCaso);

// ---- the clerk's double click on a row of the detail grid ----

struct CasoDoppioClic {
    const char16_t *nome;
    bool partenzaSuLivelli;  // the detail window shows the level line when the clerk clicks
    bool clicSuLivelli;      // the clerk double clicks the level line (else a row without levels)
};

const CasoDoppioClic kDoppiClic[] = {
    {u"SullaRigaMostrata", true, true},
    {u"SuUnaRigaNonAncoraMostrata", false, true},
    {u"SuUnaRigaSenzaLivelli", true, false},
};

class DoppioClic : public LivDb<std::tuple<Motore, CasoDoppioClic>> {
protected:
    const CasoDoppioClic &caso() const { return std::get<1>(GetParam()); }
    // The first row of the invoice whose article has no level group.
    int rigaSenzaLivelli()
    {
        return valore(u"SELECT MIN(d.RigDet) FROM FatDettApp d JOIN Articoli a ON a.Articolo = d.Articolo WHERE d.Anno = ? "
                      "AND d.NumRif = ? AND COALESCE(a.LivGruppo1, '') = '' AND COALESCE(a.LivGruppo2, '') = ''"_s,
                      {DettCore::kAnno, numRif})
            .toInt();
    }
    // The grid row (0-based) of the invoice's row `riga`.
    int posizione(int riga)
    {
        return valore(u"SELECT COUNT(*) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet < ?"_s,
                      {DettCore::kAnno, numRif, riga})
            .toInt();
    }
    // The clerk double clicks the row in the detail grid.
    static void doppioClic(frmFattDett &w, int pos)
    {
        QTableView *g = w.dbgRiga;
        ASSERT_LT(pos, g->model()->rowCount());
        const QPoint punto = g->visualRect(g->model()->index(pos, 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    }
};

TEST_P(DoppioClic, ApreLaFinestraDeiLivelliDellaRigaCliccataSeLArticoloNeHa)
{
    // The rows window chosen (no matrix): the double click opens the rows of the clicked line.
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &c) { c.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int senza = rigaSenzaLivelli();
    ASSERT_GT(senza, 0);
    if (!caso().partenzaSuLivelli) {
        w->PosizionaRiga(posizione(senza));
        attendiAzioni(*w);
        ASSERT_EQ(w->txt(10)->text().toInt(), senza);
    }
    const int cliccata = caso().clicSuLivelli ? rigDet : senza;
    doppioClic(*w, posizione(cliccata));
    attendiAzioni(*w);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    // The clicked row is the one shown.
    EXPECT_EQ(w->txt(10)->text().toInt(), cliccata);
    if (!caso().clicSuLivelli) {
        EXPECT_EQ(w->mFrmLivelli, nullptr);
        EXPECT_TRUE(w->isEnabled());
        return;
    }
    ASSERT_NE(w->mFrmLivelli, nullptr);
    QPointer<Documenti::frmFattDeLiv> f = dynamic_cast<Documenti::frmFattDeLiv *>(w->mFrmLivelli->finestra());
    ASSERT_TRUE(f);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f->dati.osRigLiv, rigLiv);
    EXPECT_EQ(f->dati.osArticolo, u"GIU-LAV"_s);
    // Its two level rows: 5 + 5 pieces, 10 x 38,50 = 385,00.
    EXPECT_EQ(f->ogLinPag->NumRighe(), 2);
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
    EXPECT_EQ(f->lab(280)->text(), u"385,00"_s);
    prova::premi(f->tolLinPag, u"Chiudi"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    attendiAzioni(*w);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s}));
}

INSTANTIATE_TEST_SUITE_P(Livelli, DoppioClic, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDoppiClic)),
                         prova::nomeMotoreCaso);

// ---- "LivelliCrea" with the rows window: every missing pair of levels created ----

struct CasoCreazione {
    const char16_t *nome;
    const char16_t *articolo;
    int righe;  // the line's level rows in the demo
    // "livello1/livello2=unitario:qta" of every row once the window has opened, by level.
    QStringList create;
    int daRiempire;  // the row (0-based, in that order) the clerk gives a quantity
    const char16_t *qta;
    QStringList chiuse;  // the rows left at the close ("livello1/livello2=qta")
    double qtaRiga, totaleRiga;
};

// GIU-LAV: sizes 46 … 56 by BLU, GRI, NER, one price 38,50 for all, the line with 50 and 52 in
// BLU (5 each); the 16 missing pairs created at 38,50 without quantity; 2 of 46/NER typed:
// 12 pieces, 385,00 + 77,00 = 462,00.
// PAN-LAV: one group (46 … 56, the second level "~ç~"), priced by size (46 … 52 at 24,00, 54 and
// 56 at 26,50), the line with 48 and 54 (2 each); 46, 50, 52 and 56 created at their prices; 10
// of 56 typed: 14 pieces, 2 x 24,00 + 2 x 26,50 + 10 x 26,50 = 48,00 + 53,00 + 265,00 = 366,00.
const CasoCreazione kCreazioni[] = {
    {u"DueGruppi", u"GIU-LAV", 2,
     {u"46/BLU=38.5:0"_s, u"46/GRI=38.5:0"_s, u"46/NER=38.5:0"_s, u"48/BLU=38.5:0"_s, u"48/GRI=38.5:0"_s,
      u"48/NER=38.5:0"_s, u"50/BLU=38.5:5"_s, u"50/GRI=38.5:0"_s, u"50/NER=38.5:0"_s, u"52/BLU=38.5:5"_s,
      u"52/GRI=38.5:0"_s, u"52/NER=38.5:0"_s, u"54/BLU=38.5:0"_s, u"54/GRI=38.5:0"_s, u"54/NER=38.5:0"_s,
      u"56/BLU=38.5:0"_s, u"56/GRI=38.5:0"_s, u"56/NER=38.5:0"_s},
     2, u"2", {u"46/NER=2"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}, 12, 462},
    {u"UnGruppoPrezziPerTaglia", u"PAN-LAV", 2,
     {u"46/~ç~=24:0"_s, u"48/~ç~=24:2"_s, u"50/~ç~=24:0"_s, u"52/~ç~=24:0"_s, u"54/~ç~=26.5:2"_s,
      u"56/~ç~=26.5:0"_s},
     5, u"10", {u"48/~ç~=2"_s, u"54/~ç~=2"_s, u"56/~ç~=10"_s}, 14, 366},
};

class Creazione : public LivDb<std::tuple<Motore, CasoCreazione>> {
protected:
    const CasoCreazione &caso() const { return std::get<1>(GetParam()); }
    // "livello1/livello2=unitario:qta" of the line's working level rows.
    QStringList righeCreate() { return dueColonne(u"ValUnitario"_s, u"Qta"_s); }
};

TEST_P(Creazione, LeCoppieMancantiCreateSenzaQuantitaELeVuoteTolteAllaChiusura)
{
    const CasoCreazione &c = caso();
    frmFattDett *w = apriSullaRiga(QString::fromUtf16(c.articolo), c.righe,
                                   [](Testata::ContestoDettaglio &x) { x.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmFattDeLiv> f;
    ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"LivelliCrea"_s, f));
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    // Every pair there, the new ones priced and without quantity, shown by the window.
    EXPECT_EQ(righeCreate(), c.create);
    EXPECT_EQ(f->ogLinPag->NumRighe(), c.create.size());
    EXPECT_EQ(f->ogLinPag->Stato(), 1);

    // The clerk picks a created row in the grid, types its quantity and saves it with F10.
    QTableView *g = f->dbgRiga;
    int colonna = 0;  // the first column shown (an article of one group shows no second level)
    while (colonna < g->model()->columnCount() && g->isColumnHidden(colonna))
        ++colonna;
    const QModelIndex riga = g->model()->index(c.daRiempire, colonna);
    g->scrollTo(riga);
    const QPoint punto = g->visualRect(riga).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
    QCoreApplication::sendPostedEvents();
    const QString coppia = c.create[c.daRiempire].section(u'=', 0, 0);
    ASSERT_EQ(f->txt(30)->text() + u'/' + f->txt(40)->text(), coppia) << messaggi().join(u'|').toStdString();
    prova::digita(f->txt(50), QString::fromUtf16(c.qta));
    QTest::keyClick(f->txt(50), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCoreApplication::sendPostedEvents();
    if (f->ogLinPag->Stato() == 2)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();

    // The close deletes the rows still without quantity; the line takes the totals of the others.
    prova::premi(f->tolLinPag, u"Chiudi"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    attendiAzioni(*w);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_EQ(righeLivelli(), c.chiuse);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), c.qtaRiga);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), c.totaleRiga);
    EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), c.qtaRiga);
    EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), c.totaleRiga);
}

INSTANTIATE_TEST_SUITE_P(Livelli, Creazione, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCreazioni)),
                         prova::nomeMotoreCaso);

// ---- the amounts of the rows' grid ----

class ImportiGriglia : public LivDb<Motore> {};

// The grid's amounts, "Val_Totale" and the company-currency amount "ValAggMag", read with their
// two decimals ("48,00", "26,50") and whole in their columns.
TEST_P(ImportiGriglia, A1280Per800SiLeggonoConIDueDecimaliEInteri)
{
    // Demo invoice 4: PAN-LAV in 48 (2 x 24,00) and 54, here one piece at 26,50.
    ASSERT_TRUE(trovaRiga(u"PAN-LAV"_s, 2));
    esegui(u"UPDATE FatLiv SET Qta = 1, ValTotale = 26.5, ValEuro = 26.5 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? "
           "AND Livello1 = '54'"_s,
           {DettCore::kAnno, numRif, rigLiv});
    frmFattDett *w = apriSullaRiga(u"PAN-LAV"_s, 2, [](Testata::ContestoDettaglio &x) { x.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmFattDeLiv> f;
    ASSERT_NO_FATAL_FAILURE(apriRigheCon(*w, u"Livelli"_s, f));
    f->resize(1280, 800);
    QTest::qWait(0);
    const QTableView &g = *f->dbgRiga;
    const QAbstractItemModel *m = g.model();
    ASSERT_EQ(m->rowCount(), 2);
    for (const QString &titolo : {u"Val_Totale"_s, u"ValAggMag"_s}) {
        const int c = prova::colonnaTitolata(g, titolo);
        ASSERT_GE(c, 0) << titolo.toStdString();
        EXPECT_FALSE(g.isColumnHidden(c)) << titolo.toStdString();
        const QStringList attesi{u"48,00"_s, u"26,50"_s};
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString visto = m->index(r, c).data().toString();
            EXPECT_EQ(visto, attesi[r]) << titolo.toStdString();
            EXPECT_TRUE(prova::testoIntero(g, c, visto)) << titolo.toStdString() << ": " << visto.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ImportiGriglia, prova::motori(), prova::nomeMotore);

// ---- a new line's level rows, opened with Alt+L, take typing at once ----

struct CasoPrimaRiga {
    const char16_t *nome;
    const char16_t *articolo;
    int righe;     // the level rows of the demo line the detail starts on
    bool scrive;   // the clerk types a size and Tab, else closes the window untouched
    int prossima;  // the box Tab goes on to, the next in the entry order
};

// GIU-LAV has sizes and colours: after the size comes the colour. PAN-LAV has sizes alone: after
// the size comes the quantity.
const CasoPrimaRiga kPrimeRighe[] = {
    {u"DueGruppiLaTagliaScrittaRestaEIlTabVaAlColore", u"GIU-LAV", 2, true, 40},
    {u"UnGruppoLaTagliaScrittaRestaEIlTabVaAllaQuantita", u"PAN-LAV", 2, true, 50},
    {u"ChiusaSenzaScrivereNonChiedeNulla", u"GIU-LAV", 2, false, 0},
};

class PrimaRiga : public LivDb<std::tuple<Motore, CasoPrimaRiga>> {
protected:
    const CasoPrimaRiga &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(PrimaRiga, LaFinestraVuotaSiApreSuUnaRigaNuova)
{
    const CasoPrimaRiga &c = caso();
    frmFattDett *w = apriSullaRiga(QString::fromUtf16(c.articolo), c.righe,
                                   [](Testata::ContestoDettaglio &x) { x.obLivGestTab = false; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // A new line of the article, its level rows asked for with Alt+L before it has any.
    nuovaRigaDi(*w, QString::fromUtf16(c.articolo));
    tasto(Qt::Key_L, Qt::AltModifier);
    QPointer<FinestraBase> finestra;
    ASSERT_NO_FATAL_FAILURE(livelliAperti(*w, finestra));
    QPointer<Documenti::frmFattDeLiv> f = dynamic_cast<Documenti::frmFattDeLiv *>(finestra.data());
    ASSERT_TRUE(f);
    rigDet = w->txt(10)->text().toInt();
    rigLiv = w->lab(15)->text();
    EXPECT_EQ(f->ogLinPag->NumRighe(), 0);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    ASSERT_EQ(QApplication::focusWidget(), f->txt(30));

    if (c.scrive) {
        // "48" typed at once and Tab: the size stays, the clerk goes on to the next box.
        QTest::keyClicks(QApplication::focusWidget(), u"48"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(f->txt(30)->text(), u"48"_s);
        EXPECT_EQ(f->ogLinPag->Stato(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f->txt(c.prossima));
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
        return;
    }
    // Left untouched: "Chiudi" asks nothing of the new row; the clerk is only told that the line
    // has no level of quantity yet, and the window stays.
    risposte = {1, 1};
    prova::premi(f->tolLinPag, u"Chiudi"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messaggi(), QStringList{u"Nessuna riga contiene Quantità o Importo diverso da 0"_s});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(righeLivelli().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Livelli, PrimaRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kPrimeRighe)),
                         prova::nomeMotoreCaso);

// ---- a new line's level window closed before any level has a quantity ----

enum class Chiusura { Barra, PulsanteDellaFinestra };

struct CasoChiusuraVuota {
    const char16_t *nome;
    bool matrice;     // the matrix ("LivelliCrea" with the matrix chosen), else the level rows ("Livelli")
    bool nuovaAperta; // the clerk starts a new level row before closing (rows window only)
    Chiusura come;    // toolbar "Chiudi" / the matrix's "Esci senza salvare", or the close box
    const char16_t *messaggio;
};

const CasoChiusuraVuota kChiusureVuote[] = {
    {u"RigheSenzaRigheChiusaDallaBarra", false, false, Chiusura::Barra, u"Nessuna riga contiene Quantità o Importo diverso da 0"},
    {u"RigheSenzaRigheChiusaDallaFinestra", false, false, Chiusura::PulsanteDellaFinestra,
     u"Nessuna riga contiene Quantità o Importo diverso da 0"},
    {u"RigheSenzaRigheConUnaNuovaAperta", false, true, Chiusura::PulsanteDellaFinestra,
     u"Nessuna riga contiene Quantità o Importo diverso da 0"},
    {u"MatriceVuotaEsciSenzaSalvare", true, false, Chiusura::Barra,
     u"Nessun livello con quantità diversa da 0: impossibile uscire"},
    {u"MatriceVuotaChiusaDallaFinestra", true, false, Chiusura::PulsanteDellaFinestra,
     u"Nessun livello con quantità diversa da 0: impossibile uscire"},
};

class ChiusuraVuota : public LivDb<std::tuple<Motore, CasoChiusuraVuota>> {
protected:
    const CasoChiusuraVuota &caso() const { return std::get<1>(GetParam()); }
    static void chiudi(FinestraBase &f, Chiusura come)
    {
        if (come == Chiusura::PulsanteDellaFinestra) {
            f.close();
        } else if (auto *m = dynamic_cast<Documenti::frmGestLivelli *>(&f)) {
            QTest::mouseClick(m->ComAnnulla, Qt::LeftButton);
        } else if (auto *r = dynamic_cast<Documenti::frmFattDeLiv *>(&f)) {
            prova::premi(r->tolLinPag, u"Chiudi"_s);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(ChiusuraVuota, LaFinestraRestaApertaELaRigaPrendeIlivelliScrittiDopo)
{
    const CasoChiusuraVuota &c = caso();
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2, [&](Testata::ContestoDettaglio &x) { x.obLivGestTab = c.matrice; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // A new line of the jacket; its levels asked for before it has any.
    nuovaRigaDi(*w, u"GIU-LAV"_s);
    QPointer<FinestraBase> f;
    ASSERT_NO_FATAL_FAILURE(apriLivelliCon(*w, c.matrice ? u"LivelliCrea"_s : u"Livelli"_s, f));
    rigDet = w->txt(10)->text().toInt();
    rigLiv = w->lab(15)->text();
    {
        const QStringList m = messaggi();
        ASSERT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    auto *righe = dynamic_cast<Documenti::frmFattDeLiv *>(f.data());
    auto *mat = dynamic_cast<Documenti::frmGestLivelli *>(f.data());
    ASSERT_TRUE(c.matrice ? mat != nullptr : righe != nullptr);
    if (c.nuovaAperta && righe->ogLinPag->Stato() != 2)
        prova::premi(righe->tolLinPag, u"Nuovo"_s);

    // Closed with no level of quantity: the clerk is told, the window stays and the line waits.
    chiudi(*f, c.come);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(w->mFrmLivelli ? w->mFrmLivelli->finestra() : nullptr, f.data());
    EXPECT_TRUE(righeLivelli().isEmpty());

    // Two jackets of one level typed after all: 2 x 38,50 = 77,00, and the window closes.
    if (mat) {
        scriviCella(*mat, 1, 1, u"2"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    } else {
        if (righe->ogLinPag->Stato() != 2)
            prova::premi(righe->tolLinPag, u"Nuovo"_s);
        prova::digita(righe->txt(30), u"46"_s);
        QTest::keyClick(righe->txt(30), Qt::Key_Tab);
        prova::digita(righe->txt(40), u"BLU"_s);
        QTest::keyClick(righe->txt(40), Qt::Key_Tab);
        prova::digita(righe->txt(50), u"2"_s);
        QTest::keyClick(righe->txt(50), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCoreApplication::sendPostedEvents();
        if (righe->ogLinPag->Stato() == 2)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents();
        chiudi(*righe, Chiusura::Barra);
    }
    EXPECT_TRUE(prova::attendi([&] { return f.isNull() || !f->isVisible(); }, 3000));
    attendiAzioni(*w);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), QStringList{u"46/BLU=2"_s});
    EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), 2.0);
    EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), 77.0);
}

INSTANTIATE_TEST_SUITE_P(Livelli, ChiusuraVuota, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kChiusureVuote)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace livellirighetest
}  // namespace provaliv
