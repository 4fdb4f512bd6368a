// The header's grid of the invoice lines, driven as a clerk does: search an invoice, browse,
// double click a line.
#include "ProvaTestata.h"

#include "suite/core/Domande.h"
#include "suite/core/StatoProgramma.h"
#include "support/TestoVisibile.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace grigliadetttest {
namespace {

// Fixture for the grid tests, run once per database engine. The helpers fall into two groups:
// righe and fattura work straight on the tables, while cerca and doppioClic drive the window. A
// test therefore prepares its rows and settings first, then opens the window and searches, since
// the grid takes its lines from the database when an invoice is shown. What the grid holds is read
// back through titoli and cella.
class GrigliaDettP : public TestataDb {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the values below are laid over whatever it
        // prepares.
        TestataDb::SetUp();
        // Sizes and colours are turned on where a test needs them.
        menu.impostaVar(u"Mag.GesTaglie"_s, u"N"_s);
        // The decimals sit in the program-wide state, which outlives the test, so the old value is
        // kept for TearDown. Two decimals are what make a quantity of 1234 read "1.234,00" in the
        // expectations.
        m_decQta = stato().calcoli.giNumDecQtaAz;
        stato().calcoli.giNumDecQtaAz = 2;
    }
    void TearDown() override
    {
        // Undoes the change of SetUp, or the tests that run later in the same program would format
        // quantities with two decimals.
        stato().calcoli.giNumDecQtaAz = m_decQta;
        TestataDb::TearDown();
    }

    // The first invoice of the kind (year, number).
    std::pair<int, int> fattura(const QString &tipo, int salta = 0)
    {
        // The fixed order by year and number makes `salta` meaningful: 0 is the first invoice of
        // the kind and 1 the one after it, which the tests also expect "Successivo" to reach.
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Anno, NumRif FROM FatTest WHERE FattAccomp = ? ORDER BY Anno, NumRif"_s, {tipo});
        // Stays 0, 0 when the kind has no invoice at all.
        std::pair<int, int> r{0, 0};
        // Each turn overwrites the result, so with `salta` = 1 the body runs twice and the second
        // row is the one returned.
        for (int i = 0; i <= salta && q.next(); ++i)
            r = {q.value(0).toInt(), q.value(1).toInt()};
        // Reading stops before the end of the result, so the statement is closed by hand to
        // release what it holds on the connection.
        q.finish();
        return r;
    }
    // Expects the window in its search state: with an invoice on screen the same "Ricerca" button
    // goes back to searching instead of looking one up.
    void cerca(frmFattTest &w, std::pair<int, int> f)
    {
        // The pair is year then number, so its second half goes to box 10 and its first to box 20.
        digita(w, 10, QString::number(f.second));
        digita(w, 20, QString::number(f.first));
        premi(w, u"Ricerca"_s);
    }
    // An article of the demo company that has a description.
    std::pair<QString, QString> articolo()
    {
        // Leaves both halves of the pair empty when no article has a description; callers that
        // depend on a real article should check the code first.
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT Articolo, Descrizione FROM Articoli WHERE Descrizione IS NOT NULL ORDER BY Articolo"_s, {});
        std::pair<QString, QString> a;
        if (q.next())
            a = {q.value(0).toString(), q.value(1).toString()};
        q.finish();
        return a;
    }
    // Replaces the invoice's lines with `righe` (RigLiv, RigDet, TipoRiga, Articolo, Descrizione,
    // Comando, NotaSopra, Qta, ValTotale).
    void righe(std::pair<int, int> f, const QList<QVariantList> &righe)
    {
        // The level rows refer to a line by its RigLiv. Left behind, they would attach themselves
        // to new lines that reuse the same numbers.
        esegui(u"DELETE FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
        esegui(u"DELETE FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
        // Every row must carry exactly the nine values listed above: with year and number in front
        // they fill the eleven placeholders. The revenue account is fixed in the statement, which
        // is why the grid shows "60-01-0001".
        for (const QVariantList &r : righe)
            esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Comando, NotaSopra, Qta, "
                   u"ValTotale, GruppoVen, MastroVen, ContoVen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '60', '01', '0001')"_s,
                   QVariantList{f.first, f.second} + r);
    }
    QStringList titoli(const frmFattTest &w)
    {
        // The headings are read from the model in its own column order, so a test can check
        // position as well as presence.
        QStringList t;
        for (int c = 0; c < w.DatDett->columnCount(); ++c)
            t << w.DatDett->headerData(c, Qt::Horizontal).toString();
        return t;
    }
    QString cella(const frmFattTest &w, int riga, const QString &colonna)
    {
        const int c = w.DatDett->colonna(colonna);
        // A missing column gives a visible marker instead of an empty text. Tests that expect an
        // empty cell, as for the levels, would otherwise pass when the column is not there at all.
        return c < 0 ? u"<manca %1>"_s.arg(colonna) : w.DatDett->index(riga, c).data().toString();
    }
    // Double clicks the cell (or the empty grid when there is no such row) as the user does.
    void doppioClic(frmFattTest &w, int riga)
    {
        QTableView *g = w.dbgDett;
        // Used when the row does not exist: a point near the top left corner of the viewport,
        // which in an empty grid lies on no cell.
        QPoint punto(5, 5);
        if (riga < w.DatDett->rowCount())
            punto = g->visualRect(w.DatDett->index(riga, 1)).center();
        // The events go to the viewport because visualRect answers in viewport coordinates, and a
        // scroll area takes its mouse input there.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    }

private:
    // The quantity decimals found by SetUp, put back by TearDown.
    int m_decQta = 0;
};

TEST_P(GrigliaDettP, MostraLeRigheDellaFatturaInOrdineConDidascalieEValori)
{
    // RigLiv and RigDet disagree on purpose. The lines below have RigDet 3, 1, 2, 4, so grid rows
    // 0 to 3 are the second, third, first and fourth of them; an order by RigLiv or by insertion
    // would fail the checks.
    const auto f = fattura(u"N"_s);
    const auto [art, descArt] = articolo();
    ASSERT_FALSE(art.isEmpty());
    righe(f, {
                 {1, 3, u"A"_s, art, QVariant(), QVariant(), QVariant(), 1234.0, 1234.5},
                 {2, 1, u"D"_s, QVariant(), QVariant(), QVariant(), u"Nota di prova"_s, QVariant(), QVariant()},
                 {3, 2, u"C"_s, QVariant(), QVariant(), u"XX"_s, u"comando"_s, QVariant(), QVariant()},
                 {4, 4, u"A"_s, u"NONESISTE"_s, u"Riga libera"_s, QVariant(), QVariant(), 2.0, 10.0},
             });
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // Before a search there is no invoice, so the grid must not react; it is enabled once the page
    // reaches state 1.
    EXPECT_FALSE(w->dbgDett->isEnabled());
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    EXPECT_TRUE(w->dbgDett->isEnabled());
    // The standard set with sizes turned off by SetUp, hence without the level columns.
    EXPECT_EQ(titoli(*w), (QStringList{u"Articolo"_s, u"_Descrizione"_s, u"UM"_s, u"Quantità"_s, u"Prz_Unitario"_s,
                                        u"Prz_Totale"_s, u"Iva"_s, u"Sconto"_s, u"ContoRicavo"_s, u"Omaggio"_s,
                                        u"NotaSopra"_s, u"NotaSotto"_s}));
    ASSERT_EQ(w->DatDett->rowCount(), 4);
    // By line order: a note line shows its note, a command line its command and note, an article
    // line without a description the article's, a line whose article is unknown its own.
    EXPECT_EQ(cella(*w, 0, u"_Descrizione"_s), u"Nota di prova"_s);
    // The command "XX" and the note "comando" are joined by one space.
    EXPECT_EQ(cella(*w, 1, u"_Descrizione"_s), u"XX comando"_s);
    // This line was stored with a null description, so the text can only come from the article's
    // own record.
    EXPECT_EQ(cella(*w, 2, u"_Descrizione"_s), descArt);
    EXPECT_EQ(cella(*w, 2, u"Articolo"_s), art);
    EXPECT_EQ(cella(*w, 3, u"_Descrizione"_s), u"Riga libera"_s);
    EXPECT_EQ(cella(*w, 3, u"Articolo"_s), u"NONESISTE"_s);
    // Quantities with the quantity decimals, amounts with the currency's.
    EXPECT_EQ(cella(*w, 2, u"Quantità"_s), u"1.234,00"_s);
    // 1234.5 is padded to the two decimals of the currency, with the point for thousands and the
    // comma for decimals.
    EXPECT_EQ(cella(*w, 2, u"Prz_Totale"_s), u"1.234,50"_s);
    EXPECT_EQ(cella(*w, 2, u"ContoRicavo"_s), u"60-01-0001"_s);
    // The standard widths (article 1300 twips, description 3200) keep their ratio in the grid's
    // font; every heading shows whole, and so do the amount and the revenue account.
    const QTableView &g = *w->dbgDett;
    // The ratio is compared by cross multiplication to avoid a division. Each width is a whole
    // number of pixels and may be off by half a pixel, which gives a tolerance of 0.5 * 1300 + 0.5
    // * 3200 = 2250.
    EXPECT_NEAR(g.columnWidth(1) * 1300.0, g.columnWidth(0) * 3200.0, (1300 + 3200) / 2.0);
    EXPECT_EQ(prova::primoTitoloTagliato(g), -1);
    EXPECT_TRUE(prova::testoIntero(g, w->DatDett->colonna(u"Prz_Totale"_s), u"1.234,50"_s));
    EXPECT_TRUE(prova::testoIntero(g, w->DatDett->colonna(u"ContoRicavo"_s), u"60-01-0001"_s));
}

TEST_P(GrigliaDettP, SpostarsiSuUnAltraFatturaRiempieDiNuovoLaGriglia)
{
    // Two neighbouring invoices, so that one press of "Successivo" leads from the first to the
    // second.
    const auto prima = fattura(u"N"_s), seconda = fattura(u"N"_s, 1);
    ASSERT_NE(seconda.second, 0);
    righe(prima, {{1, 1, u"A"_s, u"PRIMA"_s, u"prima"_s, QVariant(), QVariant(), 1.0, 1.0}});
    // Stored in the reverse of their RigDet order, so the refill has to sort too: SECONDA1 must
    // come out on top.
    righe(seconda, {{1, 2, u"A"_s, u"SECONDA2"_s, u"b"_s, QVariant(), QVariant(), 1.0, 1.0},
                    {2, 1, u"A"_s, u"SECONDA1"_s, u"a"_s, QVariant(), QVariant(), 1.0, 1.0}});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, prima);
    ASSERT_EQ(w->DatDett->rowCount(), 1);
    premi(*w, u"Successivo"_s);
    // Makes sure the move reached the intended invoice before its lines are judged.
    ASSERT_EQ(w->txt(10)->text(), QString::number(seconda.second));
    ASSERT_EQ(w->DatDett->rowCount(), 2);
    EXPECT_EQ(cella(*w, 0, u"Articolo"_s), u"SECONDA1"_s);
    EXPECT_EQ(cella(*w, 1, u"Articolo"_s), u"SECONDA2"_s);
    // Back to search no invoice is shown, so neither are lines; a new invoice starts with none.
    premi(*w, u"Ricerca"_s);
    EXPECT_EQ(w->DatDett->rowCount(), 0);
    EXPECT_FALSE(w->dbgDett->isEnabled());
    // Searching for number 0 does not look up an invoice but starts a new one, which is page state
    // 2.
    digita(*w, 10, u"0"_s);
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 2) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(w->DatDett->rowCount(), 0);
    EXPECT_FALSE(w->dbgDett->isEnabled());
}

TEST_P(GrigliaDettP, LaGrigliaSiRiempieConLeStesseIstruzioniPerUnaRigaOCinquanta)
{
    // Compares the statements run to show one line and fifty. A query made for each line would
    // leave the larger invoice with 49 more, so this guards the way the grid is filled and not
    // just its content.
    const auto una = fattura(u"N"_s), cinquanta = fattura(u"N"_s, 1);
    righe(una, {{1, 1, u"A"_s, u"SOLA"_s, u"a"_s, QVariant(), QVariant(), 1.0, 1.0}});
    QList<QVariantList> molte;
    for (int i = 1; i <= 50; ++i)
        molte << QVariantList{i, i, u"A"_s, u"R%1"_s.arg(i), u"riga"_s, QVariant(), QVariant(), 1.0, 1.0};
    righe(cinquanta, molte);
    // Both in one currency: showing a header in another one reads that currency besides.
    esegui(u"UPDATE FatTest SET Moneta = (SELECT t.Moneta FROM FatTest t WHERE t.Anno = ? AND t.NumRif = ?), "
           "Cambio = 1 WHERE Anno = ? AND NumRif = ?"_s,
           {una.first, una.second, cinquanta.first, cinquanta.second});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, una);
    // The counter is cumulative, so the cost of a move is the difference between two readings.
    // Both moves are made with the browse buttons, because a search may cost a different number of
    // statements.
    qint64 prima = GestDb::IstruzioniEseguite();
    premi(*w, u"Successivo"_s);
    const qint64 versoCinquanta = GestDb::IstruzioniEseguite() - prima;
    ASSERT_EQ(w->DatDett->rowCount(), 50);
    EXPECT_EQ(cella(*w, 49, u"Articolo"_s), u"R50"_s);
    // Read afresh after the checks, so that whatever they may have run is not charged to the move
    // back.
    prima = GestDb::IstruzioniEseguite();
    premi(*w, u"Precedente"_s);
    const qint64 versoUna = GestDb::IstruzioniEseguite() - prima;
    ASSERT_EQ(w->DatDett->rowCount(), 1);
    EXPECT_EQ(versoCinquanta, versoUna);
}

TEST_P(GrigliaDettP, IlDoppioClicSuUnaRigaNePrendeLaPosizioneEChiedeIlDettaglio)
{
    const auto f = fattura(u"N"_s);
    righe(f, {{1, 1, u"A"_s, u"R1"_s, u"a"_s, QVariant(), QVariant(), 1.0, 1.0},
              {2, 2, u"A"_s, u"R2"_s, u"b"_s, QVariant(), QVariant(), 1.0, 1.0},
              {3, 3, u"A"_s, u"R3"_s, u"c"_s, QVariant(), QVariant(), 1.0, 1.0}});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    // Takes away the messages gathered while opening and searching, so the list compared at the
    // end holds those of the double click alone.
    messaggi();
    // -1 stands for no line chosen; positions count from 0, so the third line gives 2.
    ASSERT_EQ(w->olPosDett, -1);
    doppioClic(*w, 2);
    EXPECT_EQ(w->olPosDett, 2);
    // A single message is expected although doppioClic also sends a plain click first: choosing a
    // line must not ask for the detail.
    EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
}

TEST_P(GrigliaDettP, IlDoppioClicSuUnaGrigliaVuotaChiedeIlDettaglioSenzaPosizione)
{
    const auto f = fattura(u"N"_s);
    // With an empty list this just deletes the lines the demo invoice came with.
    righe(f, {});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->DatDett->rowCount(), 0);
    messaggi();
    // Row 0 does not exist here, so the helper falls back to its fixed point and the click lands
    // on the bare viewport.
    doppioClic(*w, 0);
    EXPECT_EQ(w->olPosDett, -1);
    EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
}

TEST_P(GrigliaDettP, LeColonneConfigurateVengonoPrimaConLeLoroLarghezze)
{
    // Both parameters are set, and the expected columns follow the second one; the first is what
    // an empty DettOrdColTest would fall back on.
    menu.impostaParPers(u"Fatture"_s, u"DettOrdCol"_s, u"Articolo"_s);
    // Entries are separated by commas: a field, then optionally a width in twips after § and a
    // heading after ^.
    menu.impostaParPers(u"Fatture"_s, u"DettOrdColTest"_s, u"_Descrizione§4500, Qta^Quantity, Articoli.Descrizione§750^DescArt"_s);
    const auto f = fattura(u"N"_s);
    const auto [art, descArt] = articolo();
    righe(f, {{1, 1, u"A"_s, art, u"propria"_s, QVariant(), QVariant(), 3.0, 1.0}});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->DatDett->rowCount(), 1) << messaggi().join(u'|').toStdString();
    const QStringList t = titoli(*w);
    // Qta is a standard column and keeps its heading "Quantità" despite the "Quantity" given.
    // Articolo comes fourth as the first standard column that was not configured.
    EXPECT_EQ(t.mid(0, 4), (QStringList{u"_Descrizione"_s, u"Quantità"_s, u"DescArt"_s, u"Articolo"_s}));
    // A configured standard column is moved to the front, not shown a second time in its usual
    // place.
    EXPECT_EQ(t.count(u"Quantità"_s), 1);
    // The two descriptions differ on purpose: the line's own text wins in _Descrizione, while
    // DescArt reads the article's record.
    EXPECT_EQ(cella(*w, 0, u"_Descrizione"_s), u"propria"_s);
    EXPECT_EQ(cella(*w, 0, u"DescArt"_s), descArt);
    EXPECT_EQ(cella(*w, 0, u"Quantità"_s), u"3,00"_s);
    // The configured widths against the article's standard 1300 twips; the narrow one no
    // narrower than that and never narrower than its heading.
    const QTableView &g = *w->dbgDett;
    // Column 3 is Articolo, which has no configured width here and so serves as the yardstick of
    // 1300 twips.
    const int articolo = g.columnWidth(3);
    EXPECT_NEAR(g.columnWidth(0) * 1300.0, articolo * 4500.0, (1300 + 4500) / 2.0);
    // Checked from below only, as the heading may push this column past its 750 twips.
    EXPECT_GE(g.columnWidth(2) * 1300.0, articolo * 750.0 - (1300 + 750) / 2.0);
    EXPECT_TRUE(prova::titoloIntero(g, 2));
}

TEST_P(GrigliaDettP, LoZoomDelloSchermoAllargaOgniColonnaAncheLeConfigurate)
{
    menu.impostaParPers(u"Fatture"_s, u"DettOrdColTest"_s, u"Articolo§1500"_s);
    const auto f = fattura(u"N"_s);
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    struct Caso {
        double zoom;
        double fattore;  // of the widths without zoom
    };
    // The widths without zoom: the configured article (1500 twips) against the standard
    // description (3200).
    w->ogComPag.ScriviVar(u"RisVid"_s, 1.0);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // Column 0 is the configured article and column 1 the standard description, so both kinds of
    // width are followed through the zooms.
    const int articolo = w->dbgDett->columnWidth(0), descrizione = w->dbgDett->columnWidth(1);
    EXPECT_NEAR(descrizione * 1500.0, articolo * 3200.0, (1500 + 3200) / 2.0);
    // Back to the search state, which the next cerca needs.
    premi(*w, u"Ricerca"_s);
    // A zoom of 0 counts as no zoom, so the widths must stay as they are and not collapse to
    // nothing.
    const Caso casi[] = {{1.0, 1.0}, {0.0, 1.0}, {1.25, 1.25}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.zoom);
        // Written before the search, so that the new zoom is in force when the invoice is shown.
        w->ogComPag.ScriviVar(u"RisVid"_s, c.zoom);
        cerca(*w, f);
        ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
        // One pixel is allowed for rounding: 101 pixels at 1.25 make 126.25, which no column can
        // have.
        EXPECT_NEAR(w->dbgDett->columnWidth(0), articolo * c.fattore, 1.0);
        EXPECT_NEAR(w->dbgDett->columnWidth(1), descrizione * c.fattore, 1.0);
        premi(*w, u"Ricerca"_s);
    }
}

TEST_P(GrigliaDettP, IlTrattinoMostraSoloLeColonneStandard)
{
    menu.impostaParPers(u"Fatture"_s, u"DettOrdCol"_s, u"Articoli.Descrizione^DescArt"_s);
    // The dash is not empty, so the list in DettOrdCol does not step in for it; the DescArt column
    // configured there must stay away.
    menu.impostaParPers(u"Fatture"_s, u"DettOrdColTest"_s, u"-"_s);
    const auto f = fattura(u"N"_s);
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(titoli(*w).first(), u"Articolo"_s);
    EXPECT_FALSE(titoli(*w).contains(u"DescArt"_s));
}

TEST_P(GrigliaDettP, ILivelliMostranoIlCodiceSoloConUnaRigaDiLivello)
{
    // Overrides the "N" of SetUp, and must come before the window is opened and searched.
    menu.impostaVar(u"Mag.GesTaglie"_s, u"S"_s);
    const auto f = fattura(u"N"_s);
    righe(f, {{1, 1, u"A"_s, u"UNO"_s, u"a"_s, QVariant(), QVariant(), 1.0, 1.0},
              {2, 2, u"A"_s, u"DUE"_s, u"b"_s, QVariant(), QVariant(), 1.0, 1.0},
              {3, 3, u"A"_s, u"NESSUNO"_s, u"c"_s, QVariant(), QVariant(), 1.0, 1.0}});
    const QString livello = u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2) VALUES (?, ?, ?, ?, ?)"_s;
    esegui(livello, {f.first, f.second, 1, u"XL"_s, u"ROSSO"_s});
    esegui(livello, {f.first, f.second, 2, u"S"_s, u"BLU"_s});
    esegui(livello, {f.first, f.second, 2, u"M"_s, u"BLU"_s});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    ASSERT_EQ(w->DatDett->rowCount(), 3) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(cella(*w, 0, u"Liv1"_s), u"XL"_s);
    EXPECT_EQ(cella(*w, 0, u"Liv2"_s), u"ROSSO"_s);
    // Two sizes on one line cannot be shown in a single cell, so it stays empty instead of picking
    // one of them.
    EXPECT_EQ(cella(*w, 1, u"Liv1"_s), QString());
    EXPECT_EQ(cella(*w, 2, u"Liv2"_s), QString());
    // The level column's 1000 twips against the article's standard 1300, its heading whole.
    const int liv1 = w->DatDett->colonna(u"Liv1"_s);
    EXPECT_NEAR(w->dbgDett->columnWidth(liv1) * 1300.0, w->dbgDett->columnWidth(w->DatDett->colonna(u"Articolo"_s)) * 1000.0,
                (1300 + 1000) / 2.0);
    EXPECT_TRUE(prova::titoloIntero(*w->dbgDett, liv1));
}

// The engine's notices, recorded.
struct Avvisi : Domande::Interlocutore {
    // The texts in the order they were raised.
    QStringList testi;
    int chiedi(const QString &testo, const QStringList &, int) override
    {
        testi << testo;
        // Answers at once whatever the choices are, so no dialog holds up the test.
        return 1;
    }
};

TEST_P(GrigliaDettP, UnaColonnaConfigurataRifiutataLasciaLaFatturaELaGrigliaVuota)
{
    Avvisi avvisi;
    // The interlocutor in place is handed back by imposta and kept, to be reinstated once the
    // notices are recorded.
    Domande::Interlocutore *prima = Domande::imposta(&avvisi);
    // A column that the article table does not have, which makes the reading of the lines fail.
    menu.impostaParPers(u"Fatture"_s, u"DettOrdColTest"_s, u"Articoli.NonEsiste^Prova"_s);
    const auto f = fattura(u"N"_s);
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    cerca(*w, f);
    // The failure is confined to the grid: the header is on screen with its number, and the lines
    // are empty.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
    EXPECT_EQ(w->DatDett->rowCount(), 0);
    Domande::imposta(prima);
    // One failed reading must raise one notice, not one for each column or attempt.
    ASSERT_EQ(avvisi.testi.size(), 1);
    EXPECT_TRUE(avvisi.testi[0].startsWith(u"Errore(3146)"_s)) << avvisi.testi[0].toStdString();
}

TEST_P(GrigliaDettP, GliImportiDiUnAltraValutaHannoIDecimaliDiQuellaValuta)
{
    const auto f = fattura(u"N"_s);
    righe(f, {{1, 1, u"A"_s, u"ART"_s, u"riga"_s, QVariant(), QVariant(), 1.0, 1234.5}});
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // The amount column follows each invoice's own currency, as the next one is shown.
    const struct {
        const char *moneta;
        int decimali;
        const char *totale;
    } casi[] = {{"Euro", 2, "1.234,50"}, {"USD", 3, "1.234,500"}, {"USD", 1, "1.234,5"}, {"Euro", 2, "1.234,50"}};
    // One window goes through all the cases, so decimals remembered from an earlier invoice would
    // show up. The two USD cases differ only in their decimals, 3 and then 1, so recognising the
    // currency by its code is not enough.
    for (const auto &c : casi) {
        esegui(u"UPDATE Monete SET NumDec = ? WHERE Moneta = ?"_s, {c.decimali, QString::fromLatin1(c.moneta)});
        // No price list: a list in another currency would mark the invoice's currency wrong.
        esegui(u"UPDATE FatTest SET Moneta = ?, Cambio = 1, Listino = NULL WHERE Anno = ? AND NumRif = ?"_s,
               {QString::fromLatin1(c.moneta), f.first, f.second});
        // State 0 is the search state, in which the window starts; from the second case on an
        // invoice is still shown and has to be left first.
        if (w->ogComPag.StatoPagina() != 0)
            premi(*w, u"Ricerca"_s);
        // The updates went straight to the database, so the invoice must be looked up again to be
        // seen with them.
        cerca(*w, f);
        ASSERT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(cella(*w, 0, u"Prz_Totale"_s), QString::fromLatin1(c.totale)) << c.moneta << " " << c.decimali;
    }
}

// Runs every test of the fixture on each engine that prova::motori() supplies, with the engine in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Motori, GrigliaDettP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace grigliadetttest
}  // namespace provatestata
