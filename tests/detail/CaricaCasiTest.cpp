// What the load makes of the header's context and of the program's settings: caption, identity
// strip, markers, entry order, grid columns, field bindings.
#include "ProvaDett.h"

#include "suite/core/MenuClient.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace caricacasitest {
namespace {

// Runs the load of the detail window once per table entry and engine, and looks at what the window
// then shows. An entry's prepara changes the menu settings, the context or the header double
// before the load; its verifica reads the loaded window; the number of messages must match
// exactly. A second, smaller table checks the spelling and order of the grid's headings. Both
// tests find grid columns through the same two heading helpers, so they don't depend on fixed
// column numbers beyond the first few.
struct CasoCarica {
    const char *nome;
    // Settings and context before the load.
    std::function<void(MenuClientFinto &, Testata::ContestoDettaglio &, TestataFinta &)> prepara;
    // What the loaded window shows.
    std::function<void(frmFattDett &)> verifica;
    // Notices the load gives (it gives none but the engine's about rows it cannot read).
    int avvisi = 0;
    // The invoice's rows carry a VAT code with a margin rate, as the rows of a margin-scheme
    // invoice do (the shown row's VAT code is checked against the scheme).
    bool righeConIvaMargine = false;
};

// Goes through NomeParPers to build the variable's name from section and key; variables that are
// not such parameters, like the CauCon ones below, are set on the menu directly.
void parametro(MenuClientFinto &m, const QString &sezione, const QString &chiave, const QString &valore)
{
    m.impostaVar(NomeParPers(sezione, chiave), valore);
}

QString intestazione(frmFattDett &w, int colonna)
{
    return w.dbgRiga->model()->headerData(colonna, Qt::Horizontal).toString();
}

// The grid column whose heading is `titolo` (any case); -1 when none.
int colonnaDi(frmFattDett &w, const QString &titolo)
{
    // Stops at the first match, so of two columns with the same heading the leftmost is returned.
    for (int c = 0; c < w.dbgRiga->model()->columnCount(); ++c)
        if (intestazione(w, c).compare(titolo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Entries are filled by position: name, prepara, verifica, then notices and margin flag, which may
// be left off. Arguments a lambda doesn't use are declared auto & and unnamed. A new case needs
// only a new entry here.
const CasoCarica kCasi[] = {
    {"il tipo s minuscolo da il titolo di accompagnamento",
     [](auto &, auto &, TestataFinta &t) { t.osFattAcc = u"s"_s; },
     [](frmFattDett &w) { EXPECT_TRUE(w.windowTitle().startsWith(u"Dettagli Fatture di Accompagnamento"_s)); }},
    {"il tipo D da il titolo dei dettaglianti", [](auto &, auto &, TestataFinta &t) { t.osFattAcc = u"D"_s; },
     [](frmFattDett &w) { EXPECT_TRUE(w.windowTitle().startsWith(u"Dettagli Fatture Dettaglianti"_s)); }},
    {"un altro tipo da il titolo delle dirette", [](auto &, auto &, TestataFinta &t) { t.osFattAcc = u"X"_s; },
     [](frmFattDett &w) { EXPECT_TRUE(w.windowTitle().startsWith(u"Dettagli Fatture Dirette e Riepilogative"_s)); }},
    {"la striscia mostra la fattura e i marcatori richiesti",
     [](auto &, Testata::ContestoDettaglio &c, auto &) {
         c.osIntRagSoc = u"Rossi S.p.A."_s;
         c.osPrzIvato = u"S"_s;
         c.obContrDiversi = true;
         c.obNotaVar = true;
     },
     [](frmFattDett &w) {
         EXPECT_EQ(w.lab(670)->text(), u"Rossi S.p.A."_s);
         EXPECT_FALSE(w.picFisso->isEnabled());
         // isHidden reads the widget's own flag, while isVisible would also be false whenever a
         // parent is not on screen.
         EXPECT_FALSE(w.label1(700)->isHidden());
         EXPECT_FALSE(w.label1(832)->isHidden());
         // This marker stays hidden although the context above asks for three others, so showing
         // some must not show them all.
         EXPECT_TRUE(w.label1(852)->isHidden());
         EXPECT_FALSE(w.PicDocOrig->isHidden());
     }},
    {"senza marcatori la striscia li nasconde", [](auto &, auto &c, auto &) { c.osPrzIvato = u"N"_s; },
     [](frmFattDett &w) {
         EXPECT_TRUE(w.label1(700)->isHidden());
         EXPECT_TRUE(w.label1(832)->isHidden());
         EXPECT_TRUE(w.PicDocOrig->isHidden());
     }},
    {"un documento in euro mostra il totale in lire", [](auto &, auto &c, auto &) { c.osMoneta = u"Euro"_s; },
     [](frmFattDett &w) { EXPECT_EQ(w.label1(285)->text(), u"Totale in Lire:"_s); }},
    {"un documento in lire mostra il totale in euro", [](auto &, auto &c, auto &) { c.osMoneta = u"l."_s; },
     [](frmFattDett &w) { EXPECT_EQ(w.label1(285)->text(), u"Totale in Euro:"_s); }},
    {"l ordine di inserimento per indici vince su quello per tabulazione",
     [](auto &, auto &c, auto &) {
         // The blank after the first comma is deliberate input: the numbers must come out as 60,
         // 20, 30 all the same.
         c.osDettOrdIns = u"60, 20,30"_s;
         c.osDettOrdInsTab = u"1,2"_s;
     },
     [](frmFattDett &w) {
         EXPECT_TRUE(w.mbOrdIns);
         EXPECT_EQ(w.miOrdIns, (std::vector<int>{60, 20, 30}));
         // Given back from the highest designed tab position down.
         ASSERT_EQ(w.miOrdInsRip.size(), 3u);
         // Starts from 1 to compare each entry with the one before it. With three boxes that makes
         // two comparisons, each needing a strictly lower tab position than the last.
         for (size_t k = 1; k < w.miOrdInsRip.size(); ++k)
             EXPECT_GT(w.miOrdInsTab[static_cast<size_t>(w.miOrdInsRip[k - 1])],
                       w.miOrdInsTab[static_cast<size_t>(w.miOrdInsRip[k])]);
     }},
    {"l ordine per tabulazione trova le caselle delle posizioni",
     [](auto &, auto &c, auto &) { c.osDettOrdInsTab = u"3,1"_s; },
     [](frmFattDett &w) {
         // The size is asserted before indexing. The list holds boxes, not positions, so each one
         // is turned back into its tab position: 3 first, then 1, in the order given.
         ASSERT_EQ(w.miOrdIns.size(), 2u);
         EXPECT_EQ(w.TabIndex(w.miOrdIns[0]), 3);
         EXPECT_EQ(w.TabIndex(w.miOrdIns[1]), 1);
     }},
    {"un numero che non e una casella esce dall ordine", [](auto &, auto &c, auto &) { c.osDettOrdIns = u"20,9999,,30"_s; },
     [](frmFattDett &w) { EXPECT_EQ(w.miOrdIns, (std::vector<int>{20, 30})); }},
    {"senza elenchi nessun ordine e nessuna colonna configurata", [](auto &, auto &, auto &) {},
     [](frmFattDett &w) {
         EXPECT_FALSE(w.mbOrdIns);
         EXPECT_FALSE(w.mbOrdCol);
         // Compared in lower case since only the column's place matters here; the exact spelling
         // is the business of TestateGriglia.
         EXPECT_EQ(intestazione(w, 0).toLower(), u"anno"_s);
     }},
    {"le colonne configurate vengono prima con alias e larghezza e non si ripetono",
     [](auto &, auto &c, auto &) { c.osDettOrdCol = u"FatDett.Qta ^ Pezzi, _Descrizione § 3000, Articoli.Descrizione ^ D § 5"_s; },
     [](frmFattDett &w) {
         // The prefix FatDett is turned into FatDettApp because the grid reads the working copy;
         // names without a prefix, or with the prefix of another table, stay as written.
         EXPECT_EQ(w.msOrdColCampo, (QStringList{u"FatDettApp.Qta"_s, u"_Descrizione"_s, u"Articoli.Descrizione"_s}));
         EXPECT_TRUE(w.mbOrdCol);
         // Only the second entry gets a width. The first has none, and in the third the mark after
         // the alias is not split off, so its width stays 0 and the whole "D § 5" becomes the
         // heading.
         EXPECT_EQ(w.miOrdColLarg, (std::vector<int>{0, 3000, 0}));
         EXPECT_EQ(intestazione(w, 0), u"Pezzi"_s);
         EXPECT_EQ(intestazione(w, 1).toLower(), u"_descrizione"_s);
         EXPECT_EQ(intestazione(w, 2), u"D § 5"_s);
         // The standard columns follow, the listed ones not again: one more than the standard.
         EXPECT_EQ(w.dbgRiga->model()->columnCount(), 66);
     }},
    {"una colonna configurata che non esiste lascia le colonne standard",
     [](auto &, auto &c, auto &) { c.osDettOrdCol = u"Qta, ColonnaCheNonCe"_s; },
     [](frmFattDett &w) {
         // One unknown name drops the whole list, the valid Qta included: the grid falls back to
         // the standard order, starting with Anno, and still loads the rows. The single notice is
         // the 1 at the end of this entry.
         EXPECT_FALSE(w.mbOrdCol);
         EXPECT_EQ(intestazione(w, 0).toLower(), u"anno"_s);
         EXPECT_GT(w.ogLinPag->NumRighe(), 1);
     },
     1},
    {"il pannello dei livelli in posizione 3 sta a sinistra della griglia",
     [](auto &, auto &c, auto &) { c.oiPosPicLiv = 3; },
     [](frmFattDett &w) {
         // A hidden widget takes no room in a Qt layout, so the panel has to be shown first;
         // activate then places the widgets at once, without waiting for the event loop. Without
         // both steps the x values could be stale.
         w.picLivelli->show();
         w.picLivelli->parentWidget()->layout()->activate();
         EXPECT_LT(w.picLivelli->x(), w.dbgRiga->x());
     }},
    {"il pannello dei livelli in posizione 4 sta a destra della griglia",
     [](auto &, auto &c, auto &) { c.oiPosPicLiv = 4; },
     [](frmFattDett &w) {
         // Same steps as for position 3, with the comparison turned round.
         w.picLivelli->show();
         w.picLivelli->parentWidget()->layout()->activate();
         EXPECT_GT(w.picLivelli->x(), w.dbgRiga->x());
     }},
    {"le colonne personali prendono la didascalia o si nascondono",
     [](auto &, auto &, auto &) {
         // These captions live in the shared program state, not in the context, and must be in
         // place before the load reads them. The first is filled and the second emptied, to get
         // one shown and one hidden column.
         stato().gsDescPersDet1 = u"Colore"_s;
         stato().gsDescPersDet2.clear();
     },
     [](frmFattDett &w) {
         // The column is first proved to exist, since colonnaDi gives -1 for a missing heading and
         // the hidden test would then say nothing.
         ASSERT_GE(colonnaDi(w, u"Colore"_s), 0);
         EXPECT_FALSE(w.dbgRiga->isColumnHidden(colonnaDi(w, u"Colore"_s)));
         // A column without a caption is hidden but remains in the model, under its field name.
         ASSERT_GE(colonnaDi(w, u"DescPers2"_s), 0);
         EXPECT_TRUE(w.dbgRiga->isColumnHidden(colonnaDi(w, u"DescPers2"_s)));
         EXPECT_FALSE(w.label1(230)->isHidden());
         EXPECT_EQ(w.label1(230)->text(), u"Colore"_s);
         EXPECT_TRUE(w.txt(240)->isHidden());
         // Hiding the box does not undo its binding: it still stands for DescPers2.
         EXPECT_EQ(w.NomeCampo(240), u"DescPers2"_s);
         EXPECT_GE(colonnaDi(w, u"TipoCompetenza"_s), 0);
         for (const QString &nascosta : {u"GruppoVen"_s, u"CopiaTaglia"_s, u"DataDocOrig"_s})
             EXPECT_TRUE(w.dbgRiga->isColumnHidden(colonnaDi(w, nascosta))) << nascosta.toStdString();
     }},
    {"l anno di magazzino e quello della data della fattura", [](auto &, auto &c, auto &) { c.osDataRif = u"14/03/2025"_s; },
     [](frmFattDett &w) { EXPECT_EQ(w.miAnnoMag, 2025); }},
    {"una data lontana dall esercizio da anno di magazzino zero senza avvisi",
     [](auto &, auto &c, auto &) { c.osDataRif = u"14/03/2019"_s; },
     [](frmFattDett &w) { EXPECT_EQ(w.miAnnoMag, 0); }},
    {"i conti di default della ditta sono formattati",
     [](MenuClientFinto &m, auto &, auto &) {
         // The three parts are set apart and must come out joined by dashes in the order group,
         // mastro, conto: 04, 01 and 00003 give 04-01-00003.
         m.impostaVar(u"CauCon.GruppoVen"_s, u"04"_s);
         m.impostaVar(u"CauCon.MastroVen"_s, u"01"_s);
         m.impostaVar(u"CauCon.ContoVen"_s, u"00003"_s);
     },
     [](frmFattDett &w) { EXPECT_EQ(w.msContoVen, u"04-01-00003"_s); }},
    {"il regime del margine lega il bene usato", [](auto &, auto &c, auto &) { c.osRegimeMargine = u"s"_s; },
     [](frmFattDett &w) {
         // The context carries a small "s", so the scheme is recognised in either case. It shows
         // the panel, binds box 195 and adds one column to the grid: 65 becomes 66.
         EXPECT_FALSE(w.PicBeneUsato->isHidden());
         EXPECT_EQ(w.NomeCampo(195), u"BeneUsato"_s);
         EXPECT_EQ(w.dbgRiga->model()->columnCount(), 66);
     },
     0, true},
    {"senza regime del margine nessun bene usato", [](auto &, auto &c, auto &) { c.osRegimeMargine = u"N"_s; },
     [](frmFattDett &w) {
         // The counterpart of the case above: no panel, no binding for box 195, and the grid back
         // to 65 columns.
         EXPECT_TRUE(w.PicBeneUsato->isHidden());
         EXPECT_EQ(w.NomeCampo(195), QString());
         EXPECT_EQ(w.dbgRiga->model()->columnCount(), 65);
     }},
    {"colli interi senza decimali", [](auto &, auto &c, auto &) { c.obColliDec = false; },
     [](frmFattDett &w) {
         EXPECT_EQ(w.ogLinPag->Campi(u"Colli"_s).dimensione, 6);
         EXPECT_EQ(w.ogLinPag->Campi(u"Colli"_s).maschera, QString());
     }},
    {"colli con due decimali", [](auto &, auto &c, auto &) { c.obColliDec = true; },
     [](frmFattDett &w) {
         // The size is a floating-point number, so it is compared with the tolerance of
         // EXPECT_DOUBLE_EQ.
         EXPECT_DOUBLE_EQ(w.ogLinPag->Campi(u"Colli"_s).dimensione, 8.2);
         EXPECT_EQ(w.ogLinPag->Campi(u"Colli"_s).maschera, u"#,###.^^"_s);
     }},
    {"la quantita dalle dimensioni porta le misure in prima pagina",
     [](MenuClientFinto &m, auto &, auto &) {
         parametro(m, u"Vendite"_s, u"QtaDaDimen"_s, u"S"_s);
         // A ratio of 0 is replaced by 1000 at load, as the check on mdQtaDimenRapp shows.
         parametro(m, u"Vendite"_s, u"QtaDimenRapp"_s, u"0"_s);
         parametro(m, u"Articoli"_s, u"LabLung"_s, u"Lung.:"_s);
     },
     [](frmFattDett &w) {
         EXPECT_EQ(w.label1(40)->text(), u"Nr.Pezzi"_s);
         EXPECT_FALSE(w.txt(260)->isHidden());
         EXPECT_EQ(w.NomeCampo(260), u"Lunghezza"_s);
         // The length is bound to one box at a time: while box 260 on the first page has it, box
         // 800 must be free, or two boxes would write the same field.
         EXPECT_EQ(w.NomeCampo(800), QString());
         EXPECT_EQ(w.mdQtaDimenRapp, 1000);
         // The configured caption goes on both length labels, whichever box is bound. The width
         // label, with no setting of its own, keeps its default text.
         EXPECT_EQ(w.label1(260)->text(), u"Lung.:"_s);
         EXPECT_EQ(w.label1(800)->text(), u"Lung.:"_s);
         EXPECT_EQ(w.label1(810)->text(), u"Larghezza:"_s);
     }},
    {"senza quantita dalle dimensioni le misure stanno nella quarta pagina", [](auto &, auto &, auto &) {},
     [](frmFattDett &w) {
         EXPECT_EQ(w.label1(40)->text(), u"Colli:"_s);
         EXPECT_TRUE(w.txt(260)->isHidden());
         EXPECT_EQ(w.NomeCampo(260), QString());
         // Mirror of the previous case: box 800 holds the length and box 260 is hidden and
         // unbound.
         EXPECT_EQ(w.NomeCampo(800), u"Lunghezza"_s);
     }},
    {"la nota in lingua A va sotto con codice A",
     [](MenuClientFinto &m, auto &, auto &) { parametro(m, u"Vendite"_s, u"NotaLinguaDove"_s, u"A"_s); },
     [](frmFattDett &w) {
         // The setting is split in two: its first letter is the code, the rest decides the place.
         // The place is kept as the text "True" or "False", not as a bool.
         EXPECT_EQ(w.msNotaLinguaStampa, u"A"_s);
         EXPECT_EQ(w.msNotaLinguaSotto, u"True"_s);
     }},
    {"la nota in lingua AS va sopra con codice A",
     [](MenuClientFinto &m, auto &, auto &) { parametro(m, u"Vendite"_s, u"NotaLinguaDove"_s, u"AS"_s); },
     [](frmFattDett &w) {
         // The S after the code is what turns the place to "False".
         EXPECT_EQ(w.msNotaLinguaStampa, u"A"_s);
         EXPECT_EQ(w.msNotaLinguaSotto, u"False"_s);
     }},
    {"la nota in lingua AX va sotto con codice A",
     [](MenuClientFinto &m, auto &, auto &) { parametro(m, u"Vendite"_s, u"NotaLinguaDove"_s, u"AX"_s); },
     [](frmFattDett &w) {
         // A second letter other than S changes nothing: AX gives the same pair as a plain A.
         EXPECT_EQ(w.msNotaLinguaStampa, u"A"_s);
         EXPECT_EQ(w.msNotaLinguaSotto, u"True"_s);
     }},
    {"una fattura stampata non offre copia taglia incolla e inserisci",
     [](auto &, auto &c, auto &) { c.osStato = u"S"_s; },
     [](frmFattDett &w) {
         for (const QString &k : {u"Copia"_s, u"Taglia"_s, u"Incolla"_s, u"Inserisci"_s})
             EXPECT_FALSE(w.tolLinPag->visibile(k)) << k.toStdString();
     }},
    {"dopo una duplicazione non si esce senza salvare", [](auto &, auto &c, auto &) { c.oiGestDupl = 1; },
     [](frmFattDett &w) {
         // Visible and enabled are separate states of a button, so both are checked; hiding it
         // alone would not prove it is off.
         EXPECT_FALSE(w.tolLinPag->visibile(u"EsciNoSalva"_s));
         EXPECT_FALSE(w.tolLinPag->abilitato(u"EsciNoSalva"_s));
     }},
    {"senza lotti il pulsante dei lotti e nascosto e spento", [](auto &, auto &c, auto &) { c.osLottoTipOpe.clear(); },
     [](frmFattDett &w) {
         EXPECT_FALSE(w.tolLinPag->visibile(u"Tracc"_s));
         EXPECT_FALSE(w.tolLinPag->abilitato(u"Tracc"_s));
         EXPECT_FALSE(w.tolLinPag->visibile(u"MatrGest"_s));
     }},
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter;
// without it a case would be shown as raw bytes.
void PrintTo(const CasoCarica &c, std::ostream *os) { *os << c.nome; }

class CaricaCasi : public DettDbCon<std::tuple<Motore, CasoCarica>> {};

TEST_P(CaricaCasi, Caso)
{
    const CasoCarica &caso = std::get<1>(GetParam());
    if (caso.righeConIvaMargine) {
        // MIN makes the choice the same at each run; the assertion below stops the case if the
        // table has no margin code at all.
        const QString ivaMargine = valore(u"SELECT MIN(Iva) FROM TabIva WHERE IvaMargine IS NOT NULL"_s).toString();
        ASSERT_FALSE(ivaMargine.isEmpty());
        // Done on the stored rows before apri, so the load already meets them. Rows with a blank
        // VAT code, which COALESCE also gives for NULL, are left alone.
        esegui(u"UPDATE FatDett SET Iva = ? WHERE Anno = ? AND NumRif = ? AND COALESCE(Iva, '') <> ''"_s,
               {ivaMargine, kAnno, fatturaConRighe()});
    }
    // The lambda runs inside apri, before the load, which is the only moment at which prepara's
    // changes can still have an effect.
    frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &c) { caso.prepara(menu, c, testata); });
    // The text after << is evaluated only when the assertion fails, so on the normal path the
    // messages are still there for the count below.
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    caso.verifica(*w);
    // An exact count: an unexpected notice fails a case just as a missing one does.
    EXPECT_EQ(messaggi().size(), caso.avvisi);
}

INSTANTIATE_TEST_SUITE_P(Casi, CaricaCasi, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

// ---- the grid's headings ----

// A column without a title of its own is headed with its name as the grid's statement writes it,
// on either engine (PostgreSQL reports unquoted names in lower case).
struct CasoTestate {
    const char *nome;
    QString ordCol;        // the configured column list
    QStringList prime;     // the first headings, in order
    QStringList presenti;  // headings found further on
};

// Needed for this type too, as the overload above takes only CasoCarica.
void PrintTo(const CasoTestate &c, std::ostream *os) { *os << c.nome; }

class TestateGriglia : public DettDbCon<std::tuple<Motore, CasoTestate>> {};

TEST_P(TestateGriglia, OgniColonnaSenzaTitoloMostraIlSuoNome)
{
    const CasoTestate &caso = std::get<1>(GetParam());
    frmFattDett *w = apri(0, [&](Testata::ContestoDettaglio &c) { c.osDettOrdCol = caso.ordCol; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QStringList prime;
    // The list of expected headings sets how many columns are read, so it may cover just the start
    // of the grid.
    for (qsizetype c = 0; c < caso.prime.size(); ++c)
        prime << intestazione(*w, static_cast<int>(c));
    // Compared as one joined text, so a failure prints the whole sequence and a shifted column is
    // easy to see.
    EXPECT_EQ(prime.join(u" | "_s).toStdString(), caso.prime.join(u" | "_s).toStdString());
    for (const QString &t : caso.presenti) {
        // Found in any case first and compared exactly afterwards: a heading that came out as
        // "artmag" is thus reported as a wrong spelling of ArtMag, not as a missing column.
        const int c = colonnaDi(*w, t);
        ASSERT_GE(c, 0) << t.toStdString();
        EXPECT_EQ(intestazione(*w, c).toStdString(), t.toStdString());
    }
    // The window still finds its columns by name in any spelling.
    EXPECT_EQ(w->ogLinPag->Recordset().LeggiCampoRec(w->ogLinPag->NomeRecordset(), u"SCONTOTOT"_s).toString(),
              w->ogLinPag->Recordset().LeggiCampoRec(w->ogLinPag->NomeRecordset(), u"ScontoTot"_s).toString());
    EXPECT_TRUE(messaggi().isEmpty());
}

// In the second case the three listed columns come first and Anno, the first standard one,
// follows. A table prefix is dropped from the heading, and an alias after ^ replaces the name.
INSTANTIATE_TEST_SUITE_P(
    Testate, TestateGriglia,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoTestate{"le colonne standard",
                        QString(),
                        {u"Anno"_s, u"NumRif"_s, u"RigDet"_s, u"RigLiv"_s, u"TipoRiga"_s, u"Articolo"_s, u"Comando"_s,
                         u"_Descrizione"_s, u"Descrizione"_s, u"UM"_s, u"Quantità"_s, u"Val_Unitario"_s,
                         u"Val_Totale"_s, u"ScontoTot"_s},
                        {u"ContoRicavo"_s, u"CentroDiCosto"_s, u"Val_Mon_Corr"_s, u"ArtMag"_s, u"FETipoCesPrest"_s}},
            CasoTestate{"le colonne configurate e le loro etichette",
                        u"FatDett.ScontoTot, Articoli.Descrizione, UM ^ Unita di misura"_s,
                        {u"ScontoTot"_s, u"Descrizione"_s, u"Unita di misura"_s, u"Anno"_s},
                        {u"Articolo"_s, u"RigLiv"_s}})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace caricacasitest
}  // namespace provadett
