// The package count, the weight and the package discount of the header computed from the stored
// lines of demo invoice 2025/4, driven through the ".." buttons beside their boxes.
#include "ProvaTestata.h"

#include "suite/core/Funzioni.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace collitestatatest {
namespace {

// One stored line of the invoice; a Null QVariant leaves the column Null.
struct Riga {
    // Used for both RigLiv and RigDet when the line is stored. The rows are written by position,
    // so the order of these members must not change.
    int rigLiv;
    QVariant articolo;
    QVariant qta;
    QVariant colli = QVariant();
    QVariant fatCon = QVariant();
    QVariant um = QVariant();
    // The line number of the levy that belongs to this article; the line it points to is then
    // treated as a levy and not as goods.
    QVariant rigLivRaee = QVariant();
};

// Fills a position in a row's list when a later member has to be given.
const QVariant Nulla;

// Replaces the lines of a stored invoice, sets the parameters, opens the window and clicks the
// button under test. Lines and parameters come before mostra() in the tests, so the window opens
// on the prepared data.
class ColliTestata : public TestataDb {
protected:
    void SetUp() override
    {
        // The base comes first, because the settings and the database used below are ready only
        // after it.
        TestataDb::SetUp();
        // The quantity decimals of the demo company, as the program's start-up reads them.
        m_decQta = stato().calcoli.giNumDecQtaAz;
        stato().calcoli.giNumDecQtaAz = Funzioni::ValInt(menu.LeggiVar(u"Mag.NumDecQta"_s, 0));
        // A returnable crate for the tests: a deposit article with a weight of its own.
        esegui(u"UPDATE Articoli SET Cauzione = 'S', PesoLordo = 0.5 WHERE Articolo = 'SIL-ACR'"_s);
    }

    void TearDown() override
    {
        // The program state outlives a single test, so the decimals saved in SetUp are put back
        // before the base is taken down.
        stato().calcoli.giNumDecQtaAz = m_decQta;
        TestataDb::TearDown();
    }
    int m_decQta = 0;

    // The lines of invoice 2025/numRif replaced by `righe`.
    void righe(const std::vector<Riga> &righe, int numRif = 4)
    {
        esegui(u"DELETE FROM FatDett WHERE Anno = 2025 AND NumRif = ?"_s, {numRif});
        // Missing values are bound as Nulls of the column's own type, not as untyped variants, so
        // each parameter keeps its type with every engine.
        for (const Riga &r : righe)
            esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, Colli, FatCon, UM, "
                   u"RigLivRAEE) VALUES (2025, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?)"_s,
                   {numRif, r.rigLiv, r.rigLiv, r.articolo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.articolo,
                    r.qta.isNull() ? QVariant(QMetaType(QMetaType::Double)) : r.qta,
                    r.colli.isNull() ? QVariant(QMetaType(QMetaType::Double)) : r.colli,
                    r.fatCon.isNull() ? QVariant(QMetaType(QMetaType::Double)) : r.fatCon,
                    r.um.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.um,
                    r.rigLivRaee.isNull() ? QVariant(QMetaType(QMetaType::Int)) : r.rigLivRaee});
    }

    // Clicks the ".." beside box `indice` on the transport page, as the clerk does.
    void clicca(frmFattTest &w, int indice)
    {
        // The button can be clicked only while its page is the current one, which the check below
        // confirms. A failing ASSERT in here leaves this helper only; the calling test goes on.
        w.TasPagine->setCurrentIndex(4);
        QToolButton *b = w.ComHlp.at(indice);
        ASSERT_TRUE(b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    void parametri(const std::vector<std::pair<QString, QString>> &valori)
    {
        for (const auto &[chiave, valore] : valori) {
            // Each key is a section and a name around the first slash: "Vendite/RicalcColli" sets
            // RicalcColli in section Vendite.
            const qsizetype barra = chiave.indexOf(u'/');
            menu.impostaParPers(chiave.left(barra), chiave.mid(barra + 1), valore);
        }
    }
};

// ---- package count ----

struct CasoColli {
    const char *nome;
    // "C" adds up the packages, "Q" the quantities; "N" takes the packages but falls back on the
    // quantities when packages are written and add up to zero.
    QString ricalcColli;
    std::vector<Riga> righe;
    QString atteso;
};

TEST_P(ColliTestata, IlPulsanteDeiColliScriveIlConteggioDelleRigheESceglieColliOQuantita)
{
    // With packages of 0 and 0 the fallback gives 20 + 10 = 30, while Null packages give no
    // fallback and a blank box. In the levy row 1 + 4 + 10 = 15 is left after dropping the levy's
    // 5 and the crate's 7; an unknown article still counts.
    const CasoColli casi[] = {
        {"ColliAZeroDannoLeQuantita", u"N"_s,
         {{1, u"VIT-M6-30"_s, 20.0, 0.0}, {2, u"TAS-8"_s, 10.0, 0.0}}, u"30"_s},
        // The mask shows no digit for no package.
        {"SoloColliRestaZero", u"C"_s,
         {{1, u"VIT-M6-30"_s, 20.0, 0.0}, {2, u"TAS-8"_s, 10.0, 0.0}}, QString()},
        {"SenzaColliNessunRipiegoSulleQuantita", u"N"_s,
         {{1, u"VIT-M6-30"_s, 20.0, Nulla}, {2, u"TAS-8"_s, 10.0, Nulla}}, QString()},
        {"ColliScrittiVincono", u"N"_s,
         {{1, u"VIT-M6-30"_s, 20.0, 3.0}, {2, u"TAS-8"_s, 10.0, 2.0}}, u"5"_s},
        {"SoloQuantita", u"Q"_s,
         {{1, u"VIT-M6-30"_s, 20.0, 3.0}, {2, u"TAS-8"_s, 10.0, 2.0}}, u"30"_s},
        {"MigliaiaConIlPunto", u"C"_s, {{1, u"VIT-M6-30"_s, 20.0, 1234.0}}, u"1.234"_s},
        // The drill's line names its levy line (2): the levy and the crate are no packages; the
        // drill and a line without article are.
        {"NeCauzioniNeContributiRaee", u"C"_s,
         {{1, u"TRA-18V"_s, 2.0, 1.0, Nulla, Nulla, 2}, {2, u"RAEE-R4"_s, 2.0, 5.0},
          {3, u"SIL-ACR"_s, 4.0, 7.0}, {4, Nulla, 1.0, 4.0}, {5, u"NON-ESISTE"_s, 1.0, 10.0}},
         u"15"_s},
        {"SoloCauzioniEContributiDannoNulla", u"N"_s,
         {{1, u"SIL-ACR"_s, 4.0, 7.0}, {2, u"RAEE-R4"_s, 2.0, 5.0}, {3, u"SIL-ACR"_s, 1.0, 1.0, Nulla, Nulla, 2}},
         QString()},
    };
    for (const CasoColli &c : casi) {
        SCOPED_TRACE(c.nome);
        parametri({{u"Vendite/RicalcColli"_s, c.ricalcColli}});
        righe(c.righe);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        // A figure no row expects, so that a blank result has to come from the button and not from
        // a box left untouched.
        w->txt(1180)->setText(u"99"_s);
        clicca(*w, 1180);
        EXPECT_EQ(w->txt(1180)->text(), c.atteso);
        // The click hands the focus back to the box, where the clerk can correct the figure.
        EXPECT_EQ(QApplication::focusWidget(), w->txt(1180));
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

TEST_P(ColliTestata, IColliCalcolatiSiSalvanoColSalvataggioDellaTestata)
{
    // The lines give 6 + 2 = 8 packages, different from the 3 stored in the header, so the two
    // readings below show exactly when the value is written.
    righe({{1, u"VIT-M6-30"_s, 20.0, 6.0}, {2, u"TAS-8"_s, 10.0, 2.0}});
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    clicca(*w, 1180);
    ASSERT_EQ(w->txt(1180)->text(), u"8"_s);
    EXPECT_EQ(valore(u"SELECT Colli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s).toDouble(), 3.0)
        << "nothing is written before the save";
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(valore(u"SELECT Colli FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s).toDouble(), 8.0);
}

TEST_P(ColliTestata, UnaLetturaFallitaLoDiceELasciaIlBoxComEra)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    w->txt(1180)->setText(u"3"_s);
    w->txt(1210)->setText(u"7"_s);
    const QString tabella = stato().gsTabDett;
    // The detail table's name is swapped for one that does not exist, which makes both
    // calculations fail in the database.
    stato().gsTabDett = u"FatDettMancante"_s;
    clicca(*w, 1180);
    clicca(*w, 1210);
    // Put back before any assertion that could end the test, as the state is shared with the tests
    // that follow.
    stato().gsTabDett = tabella;
    const QStringList m = messaggi();
    // One message for each click: neither failure may be silent, and both boxes keep the figures
    // set above.
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m.at(0).startsWith(u"Errore("_s)) << m.at(0).toStdString();
    EXPECT_EQ(w->txt(1180)->text(), u"3"_s);
    EXPECT_EQ(w->txt(1210)->text(), u"7"_s);
}

// ---- weight ----

struct CasoPeso {
    const char *nome;
    // "S" in the first multiplies by the article's gross weight, otherwise the converted quantity
    // itself is the weight. The second lists the units that may be counted; empty means no
    // restriction.
    QString lordo, um;
    std::vector<Riga> righe;
    double atteso;
};

TEST_P(ColliTestata, IlPulsanteDelPesoSommaLeRigheDegliArticoliEsistenti)
{
    // Gross weights of the demo: VIT-M6-30 0.45, TAS-8 0.30, GIU-LAV 1.10; the crate 0.5.
    const CasoPeso casi[] = {
        {"LordoPerQuantitaEFattore", u"S"_s, QString(),
         {{1, u"VIT-M6-30"_s, 10.0, Nulla, Nulla}, {2, u"TAS-8"_s, 10.0, Nulla, 0.0}, {3, u"GIU-LAV"_s, 2.0, Nulla, 12.0}},
         4.5 + 3.0 + 26.4},
        {"SenzaLordoLaQuantitaConvertita", u"N"_s, QString(),
         {{1, u"VIT-M6-30"_s, 10.0, Nulla, Nulla}, {2, u"TAS-8"_s, 10.0, Nulla, 0.0}, {3, u"GIU-LAV"_s, 2.0, Nulla, 12.0}},
         10.0 + 10.0 + 24.0},
        {"CauzioniEContributiPesano", u"S"_s, QString(),
         {{1, u"TRA-18V"_s, 2.0, Nulla, Nulla, Nulla, 2}, {2, u"RAEE-R4"_s, 2.0}, {3, u"SIL-ACR"_s, 4.0}},
         4.8 + 0.0 + 2.0},
        {"SenzaArticoloNonPesa", u"N"_s, QString(), {{1, Nulla, 5.0}, {2, u"NON-ESISTE"_s, 3.0}, {3, u"TAS-8"_s, 1.0}}, 1.0},
        // "KG;" holds "G;" and ";" too; "K%" is no pattern.
        {"SoloLeUnitaDellElenco", u"N"_s, u"kg"_s,
         {{1, u"VIT-M6-30"_s, 1.0, Nulla, Nulla, u"KG"_s}, {2, u"VIT-M6-30"_s, 2.0, Nulla, Nulla, u"g"_s},
          {3, u"VIT-M6-30"_s, 4.0, Nulla, Nulla, u""_s}, {4, u"VIT-M6-30"_s, 8.0, Nulla, Nulla, u"PZ"_s},
          {5, u"VIT-M6-30"_s, 16.0, Nulla, Nulla, u"K%"_s}, {6, u"VIT-M6-30"_s, 32.0, Nulla, Nulla, u"_G"_s}},
         1.0 + 2.0 + 4.0},
    };
    for (const CasoPeso &c : casi) {
        SCOPED_TRACE(c.nome);
        parametri({{u"Fatture/CalcolaPesoLordo"_s, c.lordo}, {u"Fatture/CalcolaPesoUm"_s, c.um}});
        righe(c.righe);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        clicca(*w, 1210);
        // Compared as a number with a small tolerance, since the sum is made in floating point;
        // the display format has a test of its own.
        EXPECT_NEAR(Funzioni::ValDbl(w->txt(1210)->text()), c.atteso, 1e-9) << w->txt(1210)->text().toStdString();
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

TEST_P(ColliTestata, IlPesoSiMostraConIDecimaliDelleQuantitaEIlPuntoDelleMigliaia)
{
    righe({{1, u"VIT-M6-30"_s, 2743.4, Nulla}});  // 1234,53 kg
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    clicca(*w, 1210);
    EXPECT_EQ(w->txt(1210)->text(), u"1.234,53"_s);
    // The lines change while the window stays open, so the second click must read them again from
    // the database.
    righe({{1, u"NON-ESISTE"_s, 1.0}});
    clicca(*w, 1210);
    EXPECT_EQ(w->txt(1210)->text(), QString()) << "no line weighs";
}

// ---- package discount and what the return from the lines recomputes ----

class ScontoColli : public ColliTestata {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the bands are inserted through its
        // connection.
        ColliTestata::SetUp();
        // Stores one discount band: it holds from the given quantity upwards, until a band with a
        // higher start takes over.
        const auto fascia = [this](const QString &articolo, double da, const QString &sconto) {
            esegui(u"INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, DaQuantita, "
                   u"Sconto) VALUES (?, '~ç', '~ç', '~ç~', 'COLLI', '~ç~', '~ç~', ?, ?)"_s,
                   {articolo, da, sconto});
        };
        // The bands give 1 from 0 packages, 3 from 10 and 5 from 50, so 12 packages fall in the
        // second one and get 3.
        fascia(u"~ç~"_s, 0, u"1"_s);
        fascia(u"~ç~"_s, 10, u"3"_s);
        fascia(u"~ç~"_s, 50, u"5"_s);
        // A row of one article is no package-discount row.
        fascia(u"VIT-M6-30"_s, 0, u"9"_s);
    }
};

struct CasoScontoColli {
    const char *nome;
    QString gruppo;
    double colli;
    // The payment discount and the package discount joined by a plus sign, as in "2+3"; an empty
    // one is left out together with the sign.
    QString scontoPag, attesoColli, attesoSconto, attesoUnito;
};

TEST_P(ScontoColli, AlRitornoDalleRigheLoScontoColliPrendeLaFasciaDelConteggio)
{
    // The band is chosen by the absolute count, so -12 gets the same 3 as 12 while the box keeps
    // its minus sign. No packages at all still fall in the band that starts from 0.
    const CasoScontoColli casi[] = {
        {"ZeroColliPrimaFascia", u"COLLI"_s, 0, u"2"_s, QString(), u"1"_s, u"2+1"_s},
        {"DodiciColliFasciaDieci", u"COLLI"_s, 12, u"2"_s, u"12"_s, u"3"_s, u"2+3"_s},
        {"SessantaColliFasciaCinquanta", u"COLLI"_s, 60, QString(), u"60"_s, u"5"_s, u"5"_s},
        // A credit note: as many packages, taken back.
        {"NotaDiCreditoFasciaDelValoreAssoluto", u"COLLI"_s, -12, u"2"_s, u"-12"_s, u"3"_s, u"2+3"_s},
        {"GruppoSenzaFasceSvuota", u"ALTRO"_s, 12, u"2"_s, u"12"_s, QString(), u"2"_s},
    };
    for (const CasoScontoColli &c : casi) {
        SCOPED_TRACE(c.nome);
        parametri({{u"Fatture/GruppoScontoColli"_s, c.gruppo}, {u"Vendite/RicalcColli"_s, u"C"_s}});
        righe({{1, u"TAS-8"_s, 10.0, c.colli}});
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        w->txt(230)->setText(c.scontoPag);
        // An old discount, which must be replaced by the new band or emptied when the group has
        // none.
        w->txt(232)->setText(u"8"_s);
        // Called directly, in place of the return from the lines page; it updates the count first
        // needed to find the band, then the two discount boxes.
        w->RicalcolaColliPeso();
        EXPECT_EQ(w->txt(1180)->text(), c.attesoColli);
        EXPECT_EQ(w->txt(232)->text(), c.attesoSconto);
        EXPECT_EQ(w->txt(234)->text(), c.attesoUnito);
    }
}

struct CasoRicalcolo {
    const char *nome;
    int numRif;  // 4 accompanying, 2 direct
    // The last one decides for the packages; the other three decide together for the weight.
    QString calcolaPeso, lordo, pesoFatt, ricalcColli;
    bool peso, colli;
};

TEST_P(ColliTestata, AlRitornoDalleRighePesoEColliSiRicalcolanoSoloQuandoIParametriLoChiedono)
{
    // The weight needs CalcolaPeso at S. A net weight is then redone for direct invoices too,
    // unless CalcolaPesoFatt is M; a gross one only for accompanying invoices, unless that is S.
    // Packages are redone with C or Q but not with N, and small letters count as capitals.
    const CasoRicalcolo casi[] = {
        {"PesoSpento", 4, QString(), u"N"_s, QString(), u"N"_s, false, false},
        {"PesoNonLordo", 2, u"S"_s, u"N"_s, QString(), u"N"_s, true, false},
        {"PesoNonLordoMaSoloAccompagnatorie", 2, u"S"_s, u"N"_s, u"M"_s, u"N"_s, false, false},
        {"PesoLordoDellAccompagnatoria", 4, u"S"_s, u"S"_s, QString(), u"N"_s, true, false},
        {"PesoLordoDiUnaDirettaNo", 2, u"S"_s, u"S"_s, QString(), u"N"_s, false, false},
        {"PesoLordoDiOgniFattura", 2, u"s"_s, u"S"_s, u"s"_s, u"N"_s, true, false},
        {"ColliDalleQuantita", 4, QString(), u"S"_s, QString(), u"q"_s, false, true},
        {"ColliDaiColli", 4, QString(), u"S"_s, QString(), u"C"_s, false, true},
    };
    for (const CasoRicalcolo &c : casi) {
        SCOPED_TRACE(c.nome);
        parametri({{u"Fatture/CalcolaPeso"_s, c.calcolaPeso},
                   {u"Fatture/CalcolaPesoLordo"_s, c.lordo},
                   {u"Fatture/CalcolaPesoFatt"_s, c.pesoFatt},
                   {u"Vendite/RicalcColli"_s, c.ricalcColli}});
        // Quantity and packages are both 10, so the expected count is the same whether it is taken
        // from one or the other.
        righe({{1, u"TAS-8"_s, 10.0, 10.0}}, c.numRif);
        frmFattTest *w = mostra(c.numRif == 2 ? u"N"_s : u"S"_s, c.numRif);
        ASSERT_NE(w, nullptr);
        // 77 is a result these lines cannot give, so finding it afterwards means that nothing was
        // recalculated.
        w->txt(1180)->setText(u"77"_s);
        w->txt(1210)->setText(u"77"_s);
        w->RicalcolaColliPeso();
        EXPECT_EQ(w->txt(1180)->text() != u"77"_s, c.colli) << w->txt(1180)->text().toStdString();
        EXPECT_EQ(w->txt(1210)->text() != u"77"_s, c.peso) << w->txt(1210)->text().toStdString();
        if (c.colli) {
            EXPECT_EQ(w->txt(1180)->text(), u"10"_s);
        }
    }
}

// The derived fixture has its own instantiation, because the tests of one suite are not inherited
// by another.
INSTANTIATE_TEST_SUITE_P(Motori, ColliTestata, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, ScontoColli, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace collitestatatest
}  // namespace provatestata
