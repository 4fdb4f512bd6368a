// A stored invoice shown in the header window: its codes decoded into the labels, the page-5
// boxes and the cache of the shown invoice; the window locked by the invoice's state; the
// controls that show hidden codes; the hub label; the marks of lines that disagree with the
// header's contract or reference invoice. The clerk browses with the toolbar.
#include "ProvaTestata.h"

#include "shell/Impostazioni.h"
#include "suite/core/StatoProgramma.h"
#include "support/Attesa.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace mostratestatatest {
namespace {

// Nulls that still carry a type: bound to a placeholder they store an SQL NULL of that type, which
// is not the same as an empty string. The cases below rely on the difference, for instance a line
// with a Null contract beside one with "".
const QVariant kTestoNull{QMetaType::fromType<QString>()};
const QVariant kDataNull{QMetaType::fromType<QDate>()};

// Reads the label's text colour from its palette and wants pure red exactly, so another shade
// counts as not red. A closed customer's name is shown in it.
bool rosso(const QLabel *l) { return l->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }
// The box's own state, whatever its page (only the selected page is enabled).
bool libero(frmFattTest &w, int i)
{
    // isEnabledTo stops short of the page itself: a box counts as free when neither it nor a
    // container between it and the page has been disabled. Plain isEnabled would be false for each
    // box of a page that is not the selected one, and the tests look at page-5 boxes without
    // turning to page 5.
    for (QWidget *pagina : w.PicPagine)
        if (pagina->isAncestorOf(w.txt(i)))
            return w.txt(i)->isEnabledTo(pagina);
    return libero(w, i);
}
// A page-5 box shows `testo` and is editable (the invoice's own text) or locked (the code's).
void box(frmFattTest &w, int i, const char *testo, bool aperto)
{
    // The box number is streamed into the failure text because callers go through lists of boxes
    // in a loop. Both checks are EXPECT, so a wrong text does not hide a wrong lock.
    EXPECT_EQ(w.txt(i)->text(), QString::fromUtf8(testo)) << i;
    EXPECT_EQ(libero(w, i), aperto) << i;
}
// Pure blue, the colour of an open customer's name; the counterpart of the red test above.
bool blu(const QLabel *l) { return l->palette().color(QPalette::WindowText) == QColor(0, 0, 255); }

// The tests prepare the rows first and call mostra afterwards, because the window reads and
// decodes the tables when "Ricerca" is pressed. A row changed while the invoice is on view shows
// up after a new search, as the hidden-codes test does it.
class MostraTestata : public TestataDb {
protected:
    void SetUp() override
    {
        TestataDb::SetUp();
        // Read before a test can replace the setting, so that impostazioniIniziali has the
        // company's real prefix to put back.
        m_regIvaVen = menu.LeggiVar(u"Ditta.RegIvaVen"_s, QString()).toString();
    }

    // Year and number of the first invoice that matches `dove`.
    std::pair<int, int> fattura(const QString &dove)
    {
        // The condition is pasted into the statement and no values are bound, so it has to be
        // complete SQL with its literals. When several invoices match, the order makes the choice
        // repeatable: lowest year, then lowest number.
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Anno, NumRif FROM FatTest WHERE "_s + dove + u" ORDER BY Anno, NumRif"_s, {});
        std::pair<int, int> r{0, 0};
        // With no match the pair stays {0, 0}; that is why the tests check that the number is not
        // 0 before going on.
        if (q.next())
            r = {q.value(0).toInt(), q.value(1).toInt()};
        // At most one row is fetched, so the statement may still have results pending. Finishing
        // it frees the cursor before the same connection goes on to updates and transactions.
        q.finish();
        return r;
    }
    // The accompanying invoice not yet printed, of customer 15-01-0002 with a shipping address and
    // a carrier.
    std::pair<int, int> accompagnatoria() { return fattura(u"FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"_s); }

    // Opens a window of the invoice's kind and searches the invoice as the clerk does: number and
    // year typed, then "Ricerca".
    frmFattTest *mostra(std::pair<int, int> f)
    {
        // The kind comes from the stored row, since a window opened for one kind is the place to
        // look for invoices of that kind. Callers therefore pass nothing but year and number.
        const QString tipo =
            valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}).toString();
        frmFattTest *w = apri(tipo);
        // The null is handed on, and each caller asserts on it before touching the window.
        if (!w)
            return nullptr;
        digita(*w, 10, QString::number(f.second));
        digita(*w, 20, QString::number(f.first));
        premi(*w, u"Ricerca"_s);
        // State 1 is a stored invoice on view; 0 is the blank search page and 2 a new invoice. It
        // is an EXPECT because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        return w;
    }
    void aggiornaTestata(std::pair<int, int> f, const QString &assegna, QVariantList par = {})
    {
        // Year and number go after the caller's values, matching the order of the placeholders:
        // "Stato = ?" with {'S'} binds 'S', year, number. The list is taken by value, so the
        // caller's own is not lengthened.
        par << f.first << f.second;
        esegui(u"UPDATE FatTest SET "_s + assegna + u" WHERE Anno = ? AND NumRif = ?"_s, par);
    }
    // Clicks tab p of the tab strip.
    static void scheda(frmFattTest &w, int p)
    {
        // tabRect answers in the tab bar's own coordinates, which are the ones mouseClick expects
        // for that widget.
        QTest::mouseClick(w.TasPagine, Qt::LeftButton, {}, w.TasPagine->tabRect(p).center());
    }
    // The settings the decoding reads, as a new company has them.
    void impostazioniIniziali()
    {
        // Called before each decoding case, so that a setting changed by one, such as MemTargaVet
        // set to "S", does not reach the next. A setting that a new case changes has to be added
        // here too.
        menu.impostaParPers(u"Fatture"_s, u"MemTargaVet"_s, u"N"_s);
        menu.impostaParPers(u"Conferim"_s, u"ClasseRegConf"_s, QString());
        menu.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, QString());
        menu.impostaVar(u"Fat.RagDDTMag"_s, QString());
        // Put back to the value saved in SetUp and not blanked: some cases set "Z" or nothing
        // here, and the blank prefix is a case of its own.
        menu.impostaVar(u"Ditta.RegIvaVen"_s, m_regIvaVen);
    }

    // The company's prefix as found in SetUp; besides being restored, it is the value the first
    // test expects in msPrefRegIva.
    QString m_regIvaVen;
};

// One ordinary invoice checked in full; the table of cases further down then varies one stored
// value or setting at a time against this result.
TEST_P(MostraTestata, UnaFatturaMostrataRiempieDescrizioniBoxDiAccompagnamentoECache)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    // The plate "VECCHIA" is stored on purpose: box 1015 must show FG482KL from the carrier's
    // table instead, which proves that the carrier's code wins over the text kept on the invoice.
    aggiornaTestata(f, u"Contratto = 'PA01', Vettore = '01', TargaVett = 'VECCHIA'"_s);
    frmFattTest *w = mostra(f);
    ASSERT_NE(w, nullptr);
    // Expected descriptions are read from the tables themselves, so these checks hold whatever
    // wording the demo data has.
    const auto tabella = [this](const QString &sql) { return valore(sql).toString(); };

    EXPECT_EQ(w->lab(40)->text(), tabella(u"SELECT Descrizione FROM FattDocumenti WHERE FattDocumento = 'FA'"_s));
    EXPECT_EQ(w->label1(80)->text(), u"Cliente:"_s);
    EXPECT_EQ(w->lab(80)->text(), u"Officina Meccanica Colombo S.n.c."_s);
    EXPECT_EQ(w->lab(84)->text(), u"IT 02874150978"_s);
    EXPECT_TRUE(blu(w->lab(80)));
    // isHidden tells whether the widget itself was hidden. isVisible would also be false because a
    // parent is not on view, and could not tell the two apart.
    EXPECT_TRUE(w->lab(89)->isHidden());
    EXPECT_EQ(w->lab(220)->text(),
              tabella(u"SELECT p.Descrizione FROM Pagamenti p JOIN FatTest t ON t.Pagamento = p.Pagamento "
                      "WHERE t.FattAccomp = 'S' AND t.Stato IS NULL AND t.ContoCli = '0002'"_s));
    EXPECT_EQ(w->lab(1400)->text(), tabella(u"SELECT Descrizione FROM Contratti WHERE Contratto = 'PA01'"_s));
    EXPECT_FALSE(w->lab(290)->text().isEmpty());
    EXPECT_FALSE(w->lab(400)->text().isEmpty());

    // The document type, its causals and the customer in the cache.
    EXPECT_EQ(w->msMagCausale, u"VEN"_s);
    EXPECT_EQ(w->msSegnoDoc, u"+"_s);
    EXPECT_EQ(w->msCausaleCont, u"FV"_s);
    EXPECT_EQ(w->msNotaVar, u"N"_s);
    EXPECT_EQ(w->msCoPartGruppo, u"60"_s);
    EXPECT_FALSE(w->mbSplitPay);
    EXPECT_EQ(w->msQualeImporto, u"L"_s);
    EXPECT_EQ(w->msCauCarScar, u"S"_s);
    EXPECT_EQ(w->msPrefRegIva, m_regIvaVen);
    EXPECT_EQ(w->msCliPagamento, u"BB30"_s);
    EXPECT_EQ(w->msCliListino, u"L1"_s);
    EXPECT_FALSE(w->msTipOpeLotto.isEmpty());

    // Page 5: the codes' data, locked; the plate from the carrier's table.
    box(*w, 810, "Officina Meccanica Colombo S.n.c.", false);
    // Boxes 810 and 850 belong to the shipping address, 960 and 1015 to the carrier. Each group is
    // locked because its code is filled in; without the code the same boxes hold free text, as the
    // cases below show.
    box(*w, 850, "Via Pescatori 12", false);
    box(*w, 960, "Trasporti Veloci Emiliani S.r.l.", false);
    box(*w, 1015, "FG482KL", false);
    EXPECT_FALSE(w->txt(1100)->text().isEmpty());
    EXPECT_FALSE(libero(*w, 1100));
    // Not a variation note: no reference invoice.
    EXPECT_TRUE(w->PicDocOrig->isHidden());
    EXPECT_TRUE(messaggi().isEmpty());
}

// One way a stored header can be, and what the decoding must show of it.
struct CasoDecodifica {
    // Goes into the trace, the one thing that tells which entry of the table failed, since all of
    // them run inside a single test.
    const char *nome;
    // Statements run before the invoice is shown; ?1 and ?2 in none: the invoice is the
    // accompanying one of customer 15-01-0002.
    std::vector<const char *> prima;
    // May be left empty. When present it runs after impostazioniIniziali and before the window
    // opens, so it overrides the starting values in time for the decoding.
    std::function<void(MenuClientFinto &)> impostazioni;
    // Receives the window with the invoice already on view.
    std::function<void(frmFattTest &)> verifica;
};

// The table is built at the first call and kept for the later ones, so a run on another engine
// gets the same entries. They must hold no state: whatever varies comes in through the menu or the
// window.
const std::vector<CasoDecodifica> &casiDecodifica()
{
    static const std::vector<CasoDecodifica> casi = {
        {"TipoDocumentoSenzaCausaleEColSegnoMenoENotaDiVariazione",
         {"UPDATE FattDocumenti SET Causale = NULL, Segno = '-' WHERE FattDocumento = 'FA'"}, {},
         [](frmFattTest &w) {
             // With no causal to ask, the minus sign alone makes the document a variation note:
             // the mark becomes "T" and the reference invoice is shown.
             EXPECT_EQ(w.msNotaVar, u"T"_s);
             EXPECT_TRUE(w.msCausaleCont.isEmpty());
             EXPECT_FALSE(w.PicDocOrig->isHidden());
         }},
        {"CausaleConNotaVarVuotaNonENotaDiVariazione",
         {"UPDATE Causali SET NotaVar = NULL WHERE Causale = 'FV'",
          "UPDATE FattDocumenti SET Segno = '-' WHERE FattDocumento = 'FA'"},
         {},
         [](frmFattTest &w) {
             // The opposite of the case before: here a causal exists and its mark is empty, so the
             // minus sign does not count and the reference invoice stays hidden.
             EXPECT_TRUE(w.msNotaVar.isEmpty());
             EXPECT_TRUE(w.PicDocOrig->isHidden());
         }},
        {"CausaleDiMagazzinoSenzaPrezzoSceltoUsaIlListino",
         {"UPDATE MagCausali SET QualeImporto = NULL WHERE MagCausale = 'VEN'"}, {},
         [](frmFattTest &w) { EXPECT_EQ(w.msQualeImporto, u"L"_s); }},
        {"PrefissoDelTipoDocumento", {"UPDATE FattDocumenti SET PrefRegIva = 'Q' WHERE FattDocumento = 'FA'"}, {},
         [](frmFattTest &w) { EXPECT_EQ(w.msPrefRegIva, u"Q"_s); }},
        {"PrefissoVuotoPrendeQuelloDellaDitta", {"UPDATE FattDocumenti SET PrefRegIva = NULL WHERE FattDocumento = 'FA'"},
         [](MenuClientFinto &m) { m.impostaVar(u"Ditta.RegIvaVen"_s, u"Z"_s); },
         [](frmFattTest &w) { EXPECT_EQ(w.msPrefRegIva, u"Z"_s); }},
        {"PrefissoVuotoAncheNellaDittaRestaVuoto",
         {"UPDATE FattDocumenti SET PrefRegIva = NULL WHERE FattDocumento = 'FA'"},
         [](MenuClientFinto &m) { m.impostaVar(u"Ditta.RegIvaVen"_s, QString()); },
         [](frmFattTest &w) { EXPECT_TRUE(w.msPrefRegIva.isEmpty()); }},
        {"ContoDiTipoFornitore",
         {"UPDATE FatTest SET Tipo = '2' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"}, {},
         [](frmFattTest &w) { EXPECT_EQ(w.label1(80)->text(), u"Fornitore:"_s); }},
        {"ClienteSenzaRagioneSocialeMostraLaDescrizione",
         {"UPDATE PianoConti SET RagSoc = NULL, Descrizione = 'Colombo officina' WHERE Conto = '0002' AND Gruppo = '15'"},
         {}, [](frmFattTest &w) { EXPECT_EQ(w.lab(80)->text(), u"Colombo officina"_s); }},
        {"ClienteSenzaPartitaIvaMostraIlCodiceFiscaleDopoLIso",
         {"UPDATE PianoConti SET PartIva = NULL, CodFisc = 'CLMGPP70A01E507X' WHERE Conto = '0002' AND Gruppo = '15'"},
         {}, [](frmFattTest &w) { EXPECT_EQ(w.lab(84)->text(), u"IT CLMGPP70A01E507X"_s); }},
        {"ClienteSenzaNumeriMostraSoloLIso",
         {"UPDATE PianoConti SET PartIva = NULL, CodFisc = NULL WHERE Conto = '0002' AND Gruppo = '15'"}, {},
         [](frmFattTest &w) { EXPECT_EQ(w.lab(84)->text(), u"IT"_s); }},
        {"PaeseSenzaIsoMostraIlNumeroSenzaSpazio", {"UPDATE Stati SET Iso = NULL WHERE Stato = 'IT'"}, {},
         [](frmFattTest &w) { EXPECT_EQ(w.lab(84)->text(), u"02874150978"_s); }},
        {"ClienteChiusoMostraChiusoEIlNomeInRosso",
         {"UPDATE PianoConti SET DataChiu = '2025-01-31' WHERE Conto = '0002' AND Gruppo = '15'"}, {},
         [](frmFattTest &w) {
             // A closing date on the account is enough: the closed label appears and both name
             // labels turn red.
             EXPECT_FALSE(w.lab(89)->isHidden());
             EXPECT_TRUE(rosso(w.lab(80)));
             EXPECT_TRUE(rosso(w.lab(81)));
         }},
        {"IndirizzoDiUnAltroClienteNonSiTrovaEIBoxRestanoChiusi",
         {"UPDATE FatTest SET IndSped = '02' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"}, {},
         [](frmFattTest &w) {
             // The code names no address of the customer, and the first box says so.
             box(w, 810, "** INESISTENTE **", false);
             // The remaining address boxes are blank, not filled from the invoice's own texts, and
             // stay locked: a code is present even though it finds nothing.
             for (int i : {820, 850, 860, 870, 880, 890})
                 box(w, i, "", false);
         }},
        {"SenzaIndirizzoITestiDellaFatturaSonoModificabili",
         {"UPDATE FatTest SET IndSped = NULL, RagSoc = 'Cantiere Nord', IndirizzoSped = 'Via Roma 1' "
          "WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"},
         {},
         [](frmFattTest &w) {
             // With no address code the invoice's own texts come up. Boxes 820 and 890, for which
             // nothing was set, must be open as well: the missing code unlocks the boxes, not the
             // presence of a text.
             box(w, 810, "Cantiere Nord", true);
             box(w, 850, "Via Roma 1", true);
             box(w, 820, "", true);
             box(w, 890, "", true);
         }},
        {"SenzaVettoreITestiDellaFatturaSonoModificabili",
         {"UPDATE FatTest SET Vettore = NULL, RagSocVett = 'Padroncino', TargaVett = 'AB123CD', CauTrasporto = NULL, "
          "DescCauTrasporto = 'Conto visione' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"},
         {},
         [](frmFattTest &w) {
             // Three sources in one case: the missing carrier opens 960 and 1015, the missing
             // transport causal opens 1070.
             box(w, 960, "Padroncino", true);
             box(w, 1015, "AB123CD", true);
             box(w, 1070, "Conto visione", true);
         }},
        {"TargaTenutaSullaFatturaResta",
         {"UPDATE FatTest SET Vettore = '01', TargaVett = 'AB123CD' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Fatture"_s, u"MemTargaVet"_s, u"S"_s); },
         [](frmFattTest &w) {
             // With MemTargaVet at "S" the plate is released from the carrier: the name still
             // comes from carrier 01 and is locked, while 1015 keeps the invoice's AB123CD and can
             // be edited. With "N" the first test gets FG482KL there, locked.
             box(w, 960, "Trasporti Veloci Emiliani S.r.l.", false);
             box(w, 1015, "AB123CD", true);
         }},
        {"ClasseDiConferimentoDelCliente",
         {"UPDATE PianoConti SET PdcClasseAttr1 = 'SOCIO' WHERE Conto = '0002' AND Gruppo = '15'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Conferim"_s, u"ClasseRegConf"_s, u"1"_s); },
         [](frmFattTest &w) { EXPECT_EQ(w.msPdcClasseAttr, u"SOCIO"_s); }},
        {"ClasseSenzaColonnaNonSelezionaNulla", {},
         [](MenuClientFinto &m) { m.impostaParPers(u"Conferim"_s, u"ClasseRegConf"_s, u"9; DROP"_s); },
         [](frmFattTest &w) {
             // A setting that matches no class column leaves the class blank; the name check shows
             // that the rest of the customer is still read.
             EXPECT_TRUE(w.msPdcClasseAttr.isEmpty());
             EXPECT_EQ(w.lab(80)->text(), u"Officina Meccanica Colombo S.n.c."_s);
         }},
        {"RiepilogativaConDdtDelLoroMagazzinoNascondeIlMagazzino",
         {"UPDATE FatTest SET Riepilogativa = 'S' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"},
         [](MenuClientFinto &m) { m.impostaVar(u"Fat.RagDDTMag"_s, u"N"_s); },
         [](frmFattTest &w) {
             // The summary label appears, but "N" in Fat.RagDDTMag takes the warehouse frame away
             // altogether. With the setting blank, as in the next case, the frame stays and its
             // box is locked.
             EXPECT_FALSE(w.lab(100)->isHidden());
             EXPECT_TRUE(w.PicMagMov->isHidden());
         }},
        {"RiepilogativaMostraIlMagazzinoBloccato",
         {"UPDATE FatTest SET Riepilogativa = 's' WHERE FattAccomp = 'S' AND Stato IS NULL AND ContoCli = '0002'"}, {},
         [](frmFattTest &w) {
             // The stored flag is a small "s" here, so upper and lower case must be taken alike.
             EXPECT_FALSE(w.lab(100)->isHidden());
             EXPECT_FALSE(w.PicMagMov->isHidden());
             EXPECT_FALSE(libero(w, 290));
         }},
        {"NotaCheIniziaColSegnaleInAltreMaiuscole",
         {"UPDATE PianoConti SET NoteCF = 'AVVISO: pagare anticipato' WHERE Conto = '0002' AND Gruppo = '15'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, u"avviso"_s); },
         [](frmFattTest &w) {
             // "AVVISO:" matches the setting "avviso" because the comparison of the beginning
             // ignores case; the note itself is shown unchanged.
             EXPECT_FALSE(w.labNoteCliente->isHidden());
             EXPECT_EQ(w.txtm(1600)->toPlainText(), u"AVVISO: pagare anticipato"_s);
         }},
        {"NotaCheNonIniziaColSegnale",
         {"UPDATE PianoConti SET NoteCF = 'pagare anticipato' WHERE Conto = '0002' AND Gruppo = '15'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, u"avviso"_s); },
         [](frmFattTest &w) { EXPECT_TRUE(w.labNoteCliente->isHidden()); }},
        {"TutteLeNoteMaNonQuellaVuota", {"UPDATE PianoConti SET NoteCF = NULL WHERE Conto = '0002' AND Gruppo = '15'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, u"Tutti"_s); },
         [](frmFattTest &w) { EXPECT_TRUE(w.labNoteCliente->isHidden()); }},
        {"TutteLeNote", {"UPDATE PianoConti SET NoteCF = 'qualcosa' WHERE Conto = '0002' AND Gruppo = '15'"},
         [](MenuClientFinto &m) { m.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, u"Tutti"_s); },
         [](frmFattTest &w) { EXPECT_FALSE(w.labNoteCliente->isHidden()); }},
    };
    return casi;
}

TEST_P(MostraTestata, OgniTestataMostraCioCheLeSueTabelleDicono)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    for (const CasoDecodifica &c : casiDecodifica()) {
        SCOPED_TRACE(c.nome);
        // Each case on the demo company as it is: its changes are undone after it.
        db.IniziaTrans(chiave);
        // Settings first, then the case's statements, then its own settings: a later step may
        // override an earlier one, and all of them must be done before mostra makes the window
        // read.
        impostazioniIniziali();
        for (const char *sql : c.prima)
            esegui(QString::fromUtf8(sql));
        // Calling an empty std::function throws, and many cases have no settings of their own.
        if (c.impostazioni)
            c.impostazioni(menu);
        frmFattTest *w = mostra(f);
        ASSERT_NE(w, nullptr);
        c.verifica(*w);
        EXPECT_TRUE(messaggi().isEmpty());
        // The window goes before the rollback, so none is left showing rows that are being undone,
        // and the next case decodes into fresh labels instead of leftovers.
        delete w;
        db.AnnullaTrans(chiave);
    }
}

// One window is kept throughout, because what matters is that labels set for one invoice are reset
// by the next; a new window for each invoice would not show a leftover.
TEST_P(MostraTestata, PassandoAUnClienteApertoChiusoSparisceEIlNomeTornaBlu)
{
    const auto chiusa = fattura(u"FattAccomp = 'N' AND FattDocumento = 'FT' AND ContoCli = '0004'"_s);
    const auto aperta = fattura(u"FattAccomp = 'N' AND FattDocumento = 'NC'"_s);
    ASSERT_NE(chiusa.second, 0);
    // The walk below goes forward with "Successivo", so the open customer's invoice must have the
    // higher number or it would not be reached.
    ASSERT_GT(aperta.second, chiusa.second);
    esegui(u"UPDATE PianoConti SET DataChiu = '2025-02-28' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0004'"_s);
    frmFattTest *w = mostra(chiusa);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->lab(89)->isHidden());
    EXPECT_TRUE(rosso(w->lab(80)));
    // The next invoice of the kind, from the toolbar: a variation note of an open customer.
    while (w->txt(10)->text().toInt() < aperta.second)
        premi(*w, u"Successivo"_s);
    // The loop ends at the first number not below the target; this makes sure it landed on it and
    // did not step past.
    ASSERT_EQ(w->txt(10)->text().toInt(), aperta.second);
    EXPECT_TRUE(w->lab(89)->isHidden());
    EXPECT_TRUE(blu(w->lab(80)));
    EXPECT_TRUE(blu(w->lab(81)));
    // A variation note shows its reference invoice, which moving on to a plain invoice hides.
    EXPECT_EQ(w->msSegnoDoc, u"-"_s);
    // "S" here, unlike the "T" of a minus-sign type without causal; both count as a variation
    // note.
    EXPECT_EQ(w->msNotaVar, u"S"_s);
    EXPECT_FALSE(w->PicDocOrig->isHidden());
    EXPECT_EQ(w->txt(570)->text(),
              valore(u"SELECT PreDocOrig FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {aperta.first, aperta.second}).toString());
    EXPECT_FALSE(w->txt(580)->text().isEmpty());
    premi(*w, u"Precedente"_s);
    EXPECT_LT(w->txt(10)->text().toInt(), aperta.second);
    EXPECT_TRUE(w->PicDocOrig->isHidden());
    // Hiding the frame is not enough: the boxes in it must be emptied too, or the previous note's
    // reference would remain in them.
    EXPECT_TRUE(w->txt(570)->text().isEmpty());
    EXPECT_TRUE(messaggi().isEmpty());
}

// A stored state, the text expected in label 110, and whether the window may still be edited.
struct CasoStato {
    const char *nome;
    const char *stato;  // nullptr: Null
    const char *etichetta;
    bool aperta;
};
// The "c" is lower case to check that the state is read without regard to case. The Null entry
// comes after the two locked ones and must find the invoice open again.
const CasoStato kStati[] = {
    {"Stampata", "S", "Stampato", false},
    {"Contabilizzata", "c", "Contabilizzato", false},
    {"NonStampata", nullptr, "", true},
};

TEST_P(MostraTestata, UnaFatturaStampataOContabilizzataEChiusaSuOgniPaginaQualunqueSchedaSiScelga)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    for (const CasoStato &c : kStati) {
        SCOPED_TRACE(c.nome);
        aggiornaTestata(f, u"Stato = ?"_s, {c.stato ? QVariant(QString::fromUtf8(c.stato)) : kTestoNull});
        frmFattTest *w = mostra(f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->lab(110)->text(), QString::fromUtf8(c.etichetta));
        // The tabs are visited out of order, forwards and backwards, because each page change sets
        // the pages' enabling anew and could open a locked one.
        for (int p : {1, 4, 0, 5, 6, 2}) {
            SCOPED_TRACE(p);
            scheda(*w, p);
            // An ASSERT, since the checks that follow compare page numbers with p and would mean
            // nothing if the click had not changed page.
            ASSERT_EQ(w->TasPagine->currentIndex(), p);
            EXPECT_EQ(w->PicMain->isEnabled(), c.aperta);
            // Pages 0 to 5 follow the state. Not printed with p = 4: page 4 is enabled and the
            // other five are not. Printed: all six are disabled, whatever p is. With p = 6 none of
            // the six is enabled in either state.
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(w->PicPagine[k]->isEnabled(), c.aperta && k == p) << k;
            // The origin documents and the toolbar stay usable.
            if (p == 6) {
                EXPECT_TRUE(w->PicPagine[6]->isEnabled());
            }
            EXPECT_TRUE(w->tolComPag->abilitato(u"Ricerca"_s));
        }
        delete w;
    }
}

TEST_P(MostraTestata, UnaPaginaVuotaEApertaSenzaStatoEConIBoxDiAccompagnamentoModificabili)
{
    const auto f = accompagnatoria();
    // Starting from a printed invoice gives the blank page something to undo: the lock of the
    // whole window as well as that of the page-5 boxes.
    aggiornaTestata(f, u"Stato = 'S'"_s);
    frmFattTest *w = mostra(f);
    ASSERT_NE(w, nullptr);
    // Both groups must be locked by their codes at this point; otherwise finding them free later
    // would prove nothing.
    ASSERT_FALSE(libero(*w, 810));
    ASSERT_FALSE(libero(*w, 960));
    // Back to the search: a blank page.
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(w->lab(110)->text().isEmpty());
    EXPECT_TRUE(w->PicMain->isEnabled());
    EXPECT_TRUE(w->lab(80)->text().isEmpty());
    EXPECT_TRUE(w->msMagCausale.isEmpty());
    // Unlike the other cached values, this one goes back to "L" and not to blank, the same value a
    // warehouse causal without a chosen price gives.
    EXPECT_EQ(w->msQualeImporto, u"L"_s);
    // The boxes filled from a code on page 5: each must be both emptied and unlocked, since the
    // lock depends on a code that is no longer there.
    for (int i : {810, 820, 850, 860, 870, 880, 890, 960, 980, 990, 1000, 1010, 1015, 1070, 1100, 1130, 1160}) {
        EXPECT_TRUE(libero(*w, i)) << i;
        EXPECT_TRUE(w->txt(i)->text().isEmpty()) << i;
    }
    // A new invoice the same.
    digita(*w, 10, u"0"_s);
    premi(*w, u"Ricerca"_s);
    // Number 0 leads to state 2, a new invoice, which must be as open as the blank page.
    ASSERT_EQ(w->ogComPag.StatoPagina(), 2);
    EXPECT_TRUE(w->PicMain->isEnabled());
    EXPECT_TRUE(libero(*w, 960));
    EXPECT_TRUE(w->lab(70)->isHidden());
}

TEST_P(MostraTestata, ICodiciNascostiSiVedonoNelleCaselleNeiCombiENelleOpzioni)
{
    const auto f = accompagnatoria();
    // One value for each outcome: a small "s" checks its box, "N" unchecks it, while Null and the
    // unknown "x" both give the half-checked state. The combos get "c" and "B", each the third
    // entry, index 2.
    aggiornaTestata(f, u"PrezziIvati = 's', RagRB = NULL, Bolli = 'N', StampoNota = 'x', TipoProvv = 'c', "
                       "RifAnniPrec = 'B', StatoInvEmail = NULL"_s);
    frmFattTest *w = mostra(f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->che(210)->checkState(), Qt::Checked);
    EXPECT_EQ(w->che(260)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->che(430)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->che(600)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->cob(470)->currentIndex(), 2);
    EXPECT_EQ(w->cob(465)->currentIndex(), 2);
    // A Null e-mail state must leave every option off, so that no choice is suggested that the
    // invoice does not hold.
    for (QRadioButton *o : w->OptStatoInvEmail)
        EXPECT_FALSE(o->isChecked()) << o->text().toStdString();
    // Setting the controls changed nothing the clerk would have to save.
    EXPECT_EQ(w->txt(260)->text(), QString());
    EXPECT_TRUE(w->tolComPag->abilitato(u"Ricerca"_s));

    // Pressed with an invoice on view, "Ricerca" returns to the blank page. The row is then
    // changed and searched again, so the same window has to replace what its controls showed.
    premi(*w, u"Ricerca"_s);
    aggiornaTestata(f, u"RifAnniPrec = 'Z', StatoInvEmail = 'x'"_s);
    digita(*w, 10, QString::number(f.second));
    digita(*w, 20, QString::number(f.first));
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // An unknown code deselects the combo (-1) instead of leaving the earlier entry 2 in place.
    // The small "x" just below picks the fourth option, again without regard to case.
    EXPECT_EQ(w->cob(465)->currentIndex(), -1);
    EXPECT_TRUE(w->OptStatoInvEmail.at(3)->isChecked());
    EXPECT_TRUE(messaggi().isEmpty());
}

struct CasoHub {
    const char *nome;
    const char *invio;  // nullptr: no e-invoice row
    const char *etichetta;  // nullptr: hidden
};
// A small "i" counts as sent. "D" is a state the label has no words for and is treated like having
// no e-invoice row: the label stays hidden.
const CasoHub kHub[] = {
    {"InAttesa", "A", "In Attesa"},
    {"Inviata", "i", "Inviata"},
    {"AltroStato", "D", nullptr},
    {"SenzaDatiElettronici", nullptr, nullptr},
};

TEST_P(MostraTestata, LEtichettaDelHubDiceSeLaFatturaEInAttesaOInviata)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    for (const CasoHub &c : kHub) {
        SCOPED_TRACE(c.nome);
        // Removing the row first lets each case start from none: the insert cannot meet an earlier
        // one, and a case without a state has nothing left over.
        esegui(u"DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
        if (c.invio)
            esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEHubInvio) VALUES (?, ?, ?)"_s,
                   {f.first, f.second, QString::fromUtf8(c.invio)});
        frmFattTest *w = mostra(f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(!w->lab(70)->isHidden(), c.etichetta != nullptr);
        if (c.etichetta) {
            EXPECT_EQ(w->lab(70)->text(), QString::fromUtf8(c.etichetta));
        }
        delete w;
    }
}

// The invoice's stored lines and header, and the marks they must give.
struct Riga {
    // "A" and "M" lines are compared with the header; a "D" line is not, whatever contract or
    // reference it has.
    const char *tipo;
    const char *contratto, *pre, *num, *data;  // nullptr: Null; data as yyyy-MM-dd
};
struct CasoSegni {
    const char *nome;
    // Chooses the document type written on the header: NC when true, FA otherwise.
    bool notaVar;
    const char *contratto;
    const char *pre, *num, *data;
    std::vector<Riga> righe;
    // Whether the contract mark (label 1402) and the reference mark (label 582) are expected.
    bool segnoContratto, segnoRiferimento;
};
// Contract: one compared line that differs from the header is enough, a missing contract differs
// from "PA01", and Null equals "". Reference: looked at on variation notes alone. With a complete
// header reference a line is marked if any part differs, the 13th against the 12th, or if it has
// none; "a" equals "A". With no header reference a line is marked if its own is complete, so "A",
// "1" without a date gives no mark.
const CasoSegni kSegni[] = {
    {"ContrattoDiversoInUnaRigaArticolo", false, "PA01", nullptr, nullptr, nullptr,
     {{"A", "PA01", nullptr, nullptr, nullptr}, {"A", "PA02", nullptr, nullptr, nullptr}}, true, false},
    {"RigaArticoloSenzaContratto", false, "PA01", nullptr, nullptr, nullptr,
     {{"A", "PA01", nullptr, nullptr, nullptr}, {"A", nullptr, nullptr, nullptr, nullptr}}, true, false},
    {"NessunContrattoOvunque", false, nullptr, nullptr, nullptr, nullptr,
     {{"A", nullptr, nullptr, nullptr, nullptr}, {"M", "", nullptr, nullptr, nullptr}}, false, false},
    {"RigaMerceConContrattoETestataSenza", false, nullptr, nullptr, nullptr, nullptr,
     {{"M", "PA01", nullptr, nullptr, nullptr}}, true, false},
    {"SoloUnaRigaDescrittivaDiversa", false, "PA01", nullptr, nullptr, nullptr,
     {{"A", "PA01", nullptr, nullptr, nullptr}, {"D", "PA02", nullptr, nullptr, nullptr}}, false, false},
    {"NonNotaDiVariazioneNessunSegnoDiRiferimento", false, nullptr, nullptr, nullptr, nullptr,
     {{"A", nullptr, "A", "1", "2025-01-12"}}, false, false},
    {"RiferimentoCompletoERigaConAltraData", true, nullptr, "A", "1", "2025-01-12",
     {{"A", nullptr, "A", "1", "2025-01-12"}, {"A", nullptr, "A", "1", "2025-01-13"}}, false, true},
    {"RiferimentoCompletoERigheUguali", true, nullptr, "a", "1", "2025-01-12",
     {{"A", nullptr, "A", "1", "2025-01-12"}, {"D", nullptr, nullptr, nullptr, nullptr}}, false, false},
    {"RiferimentoCompletoERigaSenzaRiferimento", true, nullptr, "A", "1", "2025-01-12",
     {{"M", nullptr, nullptr, nullptr, nullptr}}, false, true},
    {"SenzaRiferimentoERigheSenzaData", true, nullptr, nullptr, nullptr, nullptr,
     {{"A", nullptr, "A", "1", nullptr}}, false, false},
    {"SenzaRiferimentoERigaCompleta", true, nullptr, nullptr, nullptr, nullptr,
     {{"A", nullptr, "A", "1", "2025-01-12"}}, false, true},
};

TEST_P(MostraTestata, ISegniDiconoQualiRigheHannoAltroContrattoOAltroRiferimento)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    // A null pointer becomes SQL NULL while "" is stored as an empty string; the table uses both
    // to check that they are treated alike.
    const auto testo = [](const char *t) { return t ? QVariant(QString::fromUtf8(t)) : kTestoNull; };
    const auto data = [](const char *t) { return t ? QVariant(QDate::fromString(QString::fromUtf8(t), Qt::ISODate)) : kDataNull; };
    for (const CasoSegni &c : kSegni) {
        SCOPED_TRACE(c.nome);
        // The values follow the order of the placeholders; aggiornaTestata adds year and number
        // after them.
        aggiornaTestata(f, u"FattDocumento = ?, Contratto = ?, PreDocOrig = ?, NumDocOrig = ?, DataDocOrig = ?"_s,
                        {c.notaVar ? u"NC"_s : u"FA"_s, testo(c.contratto), testo(c.pre), testo(c.num), data(c.data)});
        // The invoice's own lines would take part in the comparison, so they make way for those of
        // the case.
        esegui(u"DELETE FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
        int n = 0;
        for (const Riga &r : c.righe) {
            ++n;
            // The counter serves as both level and detail number, giving 1/1, 2/2 and so on, so
            // the lines of one invoice stay distinct.
            esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Contratto, PreDocOrig, NumDocOrig, "
                   "DataDocOrig) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {f.first, f.second, n, n, QString::fromUtf8(r.tipo), testo(r.contratto), testo(r.pre), testo(r.num),
                    data(r.data)});
        }
        frmFattTest *w = mostra(f);
        ASSERT_NE(w, nullptr);
        // The reference frame depends on the document type alone: it is shown for a variation note
        // even when the header has no reference stored.
        EXPECT_EQ(!w->PicDocOrig->isHidden(), c.notaVar);
        EXPECT_EQ(!w->label1(1402)->isHidden(), c.segnoContratto);
        EXPECT_EQ(!w->label1(582)->isHidden(), c.segnoRiferimento);
        EXPECT_TRUE(messaggi().isEmpty());
        delete w;
    }
}

TEST_P(MostraTestata, UnaFatturaCancellataNelFrattempoLoDiceETornaAllaRicerca)
{
    const auto f = accompagnatoria();
    ASSERT_NE(f.second, 0);
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    // Another user deletes the invoice once the page has read it, while it turns to showing it.
    QAction *stampa = w->tolComPag->pulsante(u"Stampa"_s);
    ASSERT_NE(stampa, nullptr);
    // The print button's change is used as a hook into the middle of the search: by then the page
    // has read the invoice, but the decoding has yet to look for it. The handler disconnects
    // itself first, so further changes of the button do not run the deletion again. With the
    // window as context the connection also ends with it.
    QMetaObject::Connection c = QObject::connect(stampa, &QAction::changed, w, [&] {
        QObject::disconnect(c);
        esegui(u"DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
    });
    digita(*w, 10, QString::number(f.second));
    digita(*w, 20, QString::number(f.first));
    premi(*w, u"Ricerca"_s);
    // The whole list is compared, so the user must be told exactly once and with no second message
    // from the decoding that follows.
    EXPECT_EQ(messaggi(), QStringList{u"Il record è stato cancellato da un altro utente"_s});
    EXPECT_TRUE(w->lab(80)->text().isEmpty());
    EXPECT_TRUE(w->lab(40)->text().isEmpty());
    EXPECT_TRUE(w->msMagCausale.isEmpty());
    EXPECT_TRUE(w->txt(810)->text().isEmpty());
    // Waited for, up to five seconds, rather than checked at once: the return to the search page
    // may come after the button press has been handled.
    EXPECT_TRUE(prova::attendi([w] { return w->ogComPag.StatoPagina() == 0; }, 5000));
}

// Calls MostraStato directly with no invoice on view. It works on what label 84 already holds, so
// the number has to be there before the country is added.
TEST_P(MostraTestata, IlPaeseDelClienteVaDavantiAlNumero)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // A known country gives code, space and number. A blank country and "ZZ", which is not found,
    // both leave the number alone without a leading space.
    const std::pair<const char *, const char *> casi[] = {{"DE", "DE 274615935"}, {"", "274615935"}, {"ZZ", "274615935"}};
    for (const auto &[paese, atteso] : casi) {
        SCOPED_TRACE(paese);
        // Written again in each round, because the call changes this same label and "DE " would
        // otherwise still stand before the number in the next one.
        w->lab(84)->setText(u"274615935"_s);
        w->MostraStato(QString::fromUtf8(paese));
        EXPECT_EQ(w->lab(84)->text(), QString::fromUtf8(atteso));
    }
}

// Runs every test of the fixture once for each engine that prova::motori() gives, with the
// engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Motori, MostraTestata, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace mostratestatatest
}  // namespace provatestata
