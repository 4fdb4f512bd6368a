/*
 * Drives the invoice header window against a test database, from opening to saving, for the three
 * kinds "S", "D" and "N". A test usually opens the window with apri(), finds an invoice by typing
 * its key and pressing "Ricerca", then compares the boxes, the toolbar and the messages with what
 * SQL reads from FatTest. The page state ties the steps together: 0 is search, 1 a shown invoice,
 * 2 a new one and 3 a copy not yet written. Keys travel as year and number pairs, and most
 * commands need a shown invoice first.
 */
#include "ProvaTestata.h"

#include "header/ServiziTestata.h"
#include "support/Stampa.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace fatttesttest {
namespace {

// Adds to the database fixture the helpers that pick an invoice, prepare it, search it in the
// window and read its columns back. They all pass the key as (Anno, NumRif).
class FattTestP : public TestataDb {
protected:
    // Year and number of the first invoice of the kind that matches `dove`; (0, 0) when none.
    std::pair<int, int> fattura(const QString &tipo, const QString &dove = u"1 = 1"_s)
    {
        // The kind is bound as a parameter but `dove` is pasted into the statement, so it has to
        // be a complete SQL condition. The ordering makes the result the lowest key that matches.
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT Anno, NumRif FROM FatTest WHERE FattAccomp = ? AND "_s + dove + u" ORDER BY Anno, NumRif"_s, {tipo});
        std::pair<int, int> r{0, 0};
        // With no row the pair stays (0, 0), which is why callers test the number against 0 before
        // they go on.
        if (q.next())
            r = {q.value(0).toInt(), q.value(1).toInt()};
        q.finish();
        return r;
    }
    // The first invoice of the kind, made an unprinted one.
    std::pair<int, int> nonStampata(const QString &tipo)
    {
        // The invoice is chosen whatever its state and only then cleared of state, document number
        // and date. A test that edits needs this, since a printed invoice is locked.
        const auto f = fattura(tipo);
        esegui(u"UPDATE FatTest SET Stato = NULL, NumDoc = NULL, DataDoc = NULL WHERE Anno = ? AND NumRif = ?"_s,
               {f.first, f.second});
        return f;
    }
    // Searches the invoice by its key as the user does: number and year typed, then "Ricerca".
    void cerca(frmFattTest &w, std::pair<int, int> f)
    {
        // The pair holds the year first, while box 10 wants the number: (2025, 7) puts 7 in box 10
        // and 2025 in box 20. The window must be in search, because on a shown invoice "Ricerca"
        // only leads back to it.
        digita(w, 10, QString::number(f.second));
        digita(w, 20, QString::number(f.first));
        premi(w, u"Ricerca"_s);
    }
    QString colonna(const QString &col, std::pair<int, int> f)
    {
        // A NULL column comes back as an empty string, so it compares equal to an empty box. The
        // column name is pasted in, since SQL cannot bind a name.
        return valore(u"SELECT "_s + col + u" FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}).toString();
    }
};

struct CasoTipo {
    const char *tipo;
    const char *titolo;
    bool scontrino;  // "Scontrino" shown
    bool vuoti;      // "CalcVuoti" shown
    const char *prezziIvati;
};
// Shared by the opening test and the new invoice test. Only "D" starts with prices that include
// tax, and it is also the only kind that shows "Scontrino".
const CasoTipo kTipi[] = {
    {"S", "Gestione Fatture di Accompagnamento", false, true, "N"},
    {"D", "Gestione Fatture Dettaglianti", true, false, "S"},
    {"N", "Gestione Fatture Dirette e Riepilogative", false, false, "N"},
};

TEST_P(FattTestP, OgniTipoSiApreConTitoloSchedeEBarraDelSuoTipoInRicerca)
{
    for (const CasoTipo &c : kTipi) {
        SCOPED_TRACE(c.tipo);
        frmFattTest *w = apri(QString::fromLatin1(c.tipo));
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(w->oiLoadOk, 1);
        // Only the beginning is compared, so the window may add more after the title of its kind.
        EXPECT_TRUE(w->windowTitle().startsWith(QString::fromUtf8(c.titolo))) << w->windowTitle().toStdString();
        ASSERT_EQ(w->TasPagine->count(), 7);
        EXPECT_EQ(w->TasPagine->tabText(0), u"(1) Cliente"_s);
        EXPECT_EQ(w->TasPagine->tabText(4), u"(5) Dati Accompagnamento"_s);
        EXPECT_EQ(w->TasPagine->tabText(6), u"(7) Documenti di Origine"_s);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
        EXPECT_EQ(w->txt(5)->text(), QString::fromLatin1(c.tipo));
        const QStringList chiavi = w->tolComPag->chiavi();
        EXPECT_EQ(chiavi.first(), u"Ricerca"_s);
        // Skips the first fifteen commands and compares the rest exactly, so a command added,
        // moved or dropped after that point fails here.
        EXPECT_EQ(chiavi.mid(15), (QStringList{u"Spese"_s, u"Dettaglio"_s, u"Scadenziario"_s, u"Stampa"_s, u"Ripristino"_s,
                                               u"FattElPa"_s, u"FeAltro"_s, u"RipriCont"_s, u"Scontrino"_s, u"CalcVuoti"_s}));
        EXPECT_EQ(w->tolComPag->visibile(u"Scontrino"_s), c.scontrino);
        EXPECT_EQ(w->tolComPag->visibile(u"CalcVuoti"_s), c.vuoti);
        // In search no own command is available.
        EXPECT_FALSE(w->tolComPag->abilitato(u"Dettaglio"_s));
        EXPECT_FALSE(w->tolComPag->abilitato(u"Stampa"_s));
        EXPECT_EQ(w->label1(180)->text(), u"Totale in Euro:"_s);
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

TEST_P(FattTestP, LaFinestraSiLeggeA1280Per800)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    // The layout cannot shrink below this hint, so a hint above 1280 by 800 would mean a window
    // that does not fit that screen.
    const QSize minima = w->minimumSizeHint();
    EXPECT_LE(minima.width(), 1280);
    EXPECT_LE(minima.height(), 800);
    w->resize(1280, 800);
    // Gives the event loop a turn, so the layout has followed the new size before positions are
    // measured.
    QTest::qWait(0);
    // Each page is measured by itself, so a failure names the page that is too wide.
    for (int p = 0; p < 7; ++p)
        EXPECT_LE(w->PicPagine[p]->minimumSizeHint().width(), 1280) << p;
    // Every button of the toolbar is on screen.
    prova::pulsantiASchermo(w->tolComPag);
}

TEST_P(FattTestP, LaBarraDellaListaSiVedeTuttaA1280Per800)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Lista"_s);
    ASSERT_FALSE(w->ofrmFattTestLis.isNull());
    w->ofrmFattTestLis->resize(1280, 800);
    QTest::qWait(0);
    prova::pulsantiASchermo(w->ofrmFattTestLis->tolComlin);
}

// The company variables the fields start from come with the settings in one request of the
// load; a value set in the menu shows in the window all the same.
struct CasoVariabileCarico {
    const char *tipo;
    const char *variabile;
    const char *valore;
    // Reads the place where the variable ends up, which differs by case: a caption for the free
    // descriptions, a tooltip for the prefixes.
    std::function<QString(frmFattTest &)> mostrato;
    const char *atteso;
};

TEST_P(FattTestP, LeVariabiliDelCaricoArrivanoInUnaRichiestaEArrivanoAllaFinestra)
{
    // The names that must travel in the single request. A variable added to the load belongs here
    // too, or its separate reading would go unnoticed.
    const QStringList variabiliCarico = {u"Mag.GesTaglie"_s,     u"Fat.DocFattAcc"_s,    u"Fat.DocFatt"_s,
                                         u"Ditta.RegIvaVen"_s,   u"Fat.AspettoBene"_s,   u"Fat.CauTrasporto"_s,
                                         u"Fat.Trasporto"_s,     u"Fat.DescLibTest1"_s,  u"Fat.DescLibTest2"_s,
                                         u"Fat.DescLibTest3"_s,  u"Fat.DescLibTest4"_s,  u"Ditta.EleRegIvaVen"_s};
    const CasoVariabileCarico casi[] = {
        {"S", "Fat.DescLibTest1", "Colore", [](frmFattTest &w) { return w.label1(1660)->text(); }, "Colore:"},
        {"N", "Fat.DescLibTest4", "Peso netto", [](frmFattTest &w) { return w.label1(1690)->text(); }, "Peso netto:"},
        {"D", "Ditta.EleRegIvaVen", "AB", [](frmFattTest &w) { return w.txt(50)->toolTip(); }, "Prefissi: AB"},
    };
    for (const CasoVariabileCarico &c : casi) {
        SCOPED_TRACE(c.variabile);
        // Set before the window opens, because the load is what reads it.
        menu.impostaVar(QString::fromLatin1(c.variabile), QString::fromUtf8(c.valore));
        // Cleared after the setting and before the opening, so the counts below concern this one
        // load.
        menu.azzeraChiamate();
        frmFattTest *w = apri(QString::fromLatin1(c.tipo));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(menu.chiamate(u"LeggiVarElenco"_s).size(), 1u);
        // Single readings of other variables are allowed. Only the listed names are refused, in
        // whatever case they are written.
        for (const auto &chiamata : menu.chiamate(u"LeggiVar"_s))
            EXPECT_FALSE(variabiliCarico.contains(chiamata.argomenti.value(0).toString(), Qt::CaseInsensitive))
                << chiamata.argomenti.value(0).toString().toStdString();
        // The window dresses the value: "Colore" shows as "Colore:" and "AB" as "Prefissi: AB".
        EXPECT_EQ(c.mostrato(*w), QString::fromUtf8(c.atteso));
        w->close();
    }
}

TEST_P(FattTestP, LaFinestraDettagliantiSiChiudeSeLaDittaNonLeGestisce)
{
    // Must precede the opening, since the refusal comes during the load.
    menu.impostaVar(u"Ditta.InstFattDett"_s, u"N"_s);
    QPointer<frmFattTest> w = apri(u"D"_s, false);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(messaggi(), QStringList{u"Azienda non abilitata alla gestione di fatture dettaglianti"_s});
    // The window is still there right after the load; one turn of the event loop lets the closing
    // take effect before visibility is checked.
    QTest::qWait(0);
    EXPECT_FALSE(w->isVisible());
}

TEST_P(FattTestP, CercareUnaFatturaLaMostraConICampiDelRecord)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    const auto f = fattura(u"S"_s);
    ASSERT_NE(f.second, 0);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(w->txt(40)->text(), colonna(u"FattDocumento"_s, f));
    EXPECT_EQ(w->txt(200)->text(), colonna(u"Listino"_s, f));
    EXPECT_EQ(w->txt(220)->text(), colonna(u"Pagamento"_s, f));
    // The account is stored in three columns and shown as one code, so 15, 01 and 0005 would read
    // 15-01-0005.
    EXPECT_EQ(w->txt(80)->text(),
              colonna(u"GruppoCli"_s, f) + u'-' + colonna(u"MastroCli"_s, f) + u'-' + colonna(u"ContoCli"_s, f));
    EXPECT_EQ(w->txt(400)->text(), colonna(u"Moneta"_s, f));
    // The flags show in their check boxes, the state in its label.
    EXPECT_EQ(w->che(430)->checkState(), colonna(u"Bolli"_s, f) == u"S"_s ? Qt::Checked : Qt::Unchecked);
    const QString statoDoc = colonna(u"Stato"_s, f);
    // A state other than "S" is expected to show nothing here. An invoice in state "C" has a label
    // of its own, so the first "S" invoice of the data must not be in that state.
    EXPECT_EQ(w->lab(110)->text(), statoDoc == u"S"_s ? u"Stampato"_s : QString());
    EXPECT_FALSE(w->lab(170)->text().isEmpty());
    // The base values are those of the record shown.
    EXPECT_EQ(w->msBasePagamento, w->txt(220)->text());
    EXPECT_EQ(w->msBaseMoneta, w->txt(400)->text());
    EXPECT_TRUE(w->tolComPag->abilitato(u"Dettaglio"_s));
}

TEST_P(FattTestP, SuccessivoEPrecedenteRestanoNelleFattureDelTipo)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    const auto prima = fattura(u"N"_s);
    ASSERT_NE(prima.second, 0);
    cerca(*w, prima);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    premi(*w, u"Successivo"_s);
    // The next key in year and number order. After 2025/7 the condition reads Anno > 2025 OR (Anno
    // = 2025 AND NumRif > 7), and fattura() takes the lowest key that meets it. The first arg()
    // fills both %1 places.
    const auto seconda = fattura(u"N"_s, u"(Anno > %1 OR (Anno = %1 AND NumRif > %2))"_s.arg(prima.first).arg(prima.second));
    ASSERT_NE(seconda.second, 0) << "la ditta ha almeno due fatture dirette";
    EXPECT_EQ(w->txt(10)->text(), QString::number(seconda.second));
    EXPECT_EQ(w->txt(5)->text(), u"N"_s);
    premi(*w, u"Precedente"_s);
    EXPECT_EQ(w->txt(10)->text(), QString::number(prima.second));
    premi(*w, u"Fine"_s);
    // The last invoice is the highest number of the highest year, not the highest number overall.
    const QVariant ultima = valore(u"SELECT NumRif FROM FatTest WHERE FattAccomp = ? ORDER BY Anno DESC, NumRif DESC"_s, {u"N"_s});
    EXPECT_EQ(w->txt(10)->text(), ultima.toString());
}

TEST_P(FattTestP, UnCampoCambiatoESalvatoArrivaNelDatabase)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    const auto f = nonStampata(u"N"_s);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // Read before the click, as the expected value is the opposite of the one stored.
    const QString bolliPrima = colonna(u"Bolli"_s, f);
    digita(*w, 90, u"ORD-77"_s);
    // Box 430 is on the second page and box 810 on the fifth. Only the current page is enabled, so
    // the page is chosen before its box is used.
    w->TasPagine->setCurrentIndex(1);
    w->che(430)->click();
    w->TasPagine->setCurrentIndex(4);
    digita(*w, 810, u"Magazzini Riuniti"_s);
    premi(*w, u"Salva"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(colonna(u"RifCli"_s, f), u"ORD-77"_s);
    // One click turns "S" into "N", and anything else, NULL included, into "S".
    EXPECT_EQ(colonna(u"Bolli"_s, f), bolliPrima == u"S"_s ? u"N"_s : u"S"_s);
    EXPECT_EQ(colonna(u"RagSoc"_s, f), u"Magazzini Riuniti"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // After saving, the page stays on the invoice and no longer counts any field as changed.
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
}

TEST_P(FattTestP, UnaNuovaFatturaParteDaiValoriInizialiDelTipoEPrendeIlNumeroSeguente)
{
    for (const CasoTipo &c : kTipi) {
        SCOPED_TRACE(c.tipo);
        const QString tipo = QString::fromLatin1(c.tipo);
        frmFattTest *w = apri(tipo);
        ASSERT_NE(w, nullptr);
        // Number 0 matches no invoice: the search then starts a new one, state 2, instead of
        // showing a record.
        digita(*w, 10, u"0"_s);
        premi(*w, u"Ricerca"_s);
        ASSERT_EQ(w->ogComPag.StatoPagina(), 2);
        // The clerk types once the search is over: a box left while the command is still at work
        // is the command's own move, and its code is not decoded.
        comandoFinito(*w);
        EXPECT_EQ(w->txt(5)->text(), tipo);
        EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
        EXPECT_EQ(w->txt(30)->text(), u"14/03/2025"_s);
        EXPECT_EQ(w->txt(86)->text(), u"3"_s);
        EXPECT_EQ(w->txt(400)->text(), u"Euro"_s);
        EXPECT_EQ(w->txt(100)->text(), u"N"_s);
        // The same setting appears twice, as a letter in the box and as a tick beside it, and both
        // must agree with the kind.
        EXPECT_EQ(w->txt(210)->text(), QString::fromLatin1(c.prezziIvati));
        EXPECT_EQ(w->che(210)->checkState(), c.prezziIvati[0] == 'S' ? Qt::Checked : Qt::Unchecked);
        EXPECT_TRUE(w->msBasePagamento.isEmpty());
        EXPECT_TRUE(w->tolComPag->abilitato(u"Dettaglio"_s));
        EXPECT_FALSE(w->tolComPag->abilitato(u"Stampa"_s));

        // The highest number is taken over all kinds, because they share one numbering per year.
        // It is read again at each turn: if it was 40, the three invoices get 41, 42 and 43.
        const int atteso = valore(u"SELECT MAX(NumRif) FROM FatTest WHERE Anno = 2025"_s).toInt() + 1;
        // The type code and the customer come from existing invoices of the same kind, so both are
        // codes the database knows.
        const QString documento = valore(u"SELECT FattDocumento FROM FatTest WHERE FattAccomp = ?"_s, {tipo}).toString();
        const QString cliente = valore(u"SELECT GruppoCli || '-' || MastroCli || '-' || ContoCli FROM FatTest WHERE FattAccomp = ?"_s, {tipo}).toString();
        digita(*w, 40, documento);
        digita(*w, 80, cliente);
        // The type of the kind's own invoice decodes in its window (the retail window proposes
        // the direct invoices' type, which is not one of its own).
        EXPECT_EQ(w->lab(40)->text(),
                  valore(u"SELECT Descrizione FROM FattDocumenti WHERE FattDocumento = ?"_s, {documento}).toString());
        // Boxes 410 and 290 are on the second page and are filled before saving.
        w->TasPagine->setCurrentIndex(1);
        digita(*w, 410, u"1"_s);
        digita(*w, 290, u"01"_s);
        premi(*w, u"Salva"_s);
        // A new invoice saved goes on to its lines, which are not available here.
        EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        EXPECT_EQ(w->txt(10)->text(), QString::number(atteso));
        EXPECT_EQ(valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = 2025 AND NumRif = ?"_s, {atteso}).toString(), tipo);
        // "3" is the account kind that box 86 proposed above, written without the clerk touching
        // it.
        EXPECT_EQ(valore(u"SELECT Tipo FROM FatTest WHERE Anno = 2025 AND NumRif = ?"_s, {atteso}).toString(), u"3"_s);
        w->close();
    }
}

TEST_P(FattTestP, UnaFatturaStampataNonSiModificaEUnaContabilizzataAbilitaIlRipristino)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    // The state is part of the search condition, since the lowest key of the kind might not be a
    // printed invoice.
    const auto f = fattura(u"S"_s, u"Stato = 'S'"_s);
    ASSERT_NE(f.second, 0) << "la ditta ha una fattura accompagnatoria stampata";
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // A printed invoice is locked in three places at once: the page refuses changes, "Salva" is
    // off and the main panel is disabled. "Ripristino" stays available, as it does not need the
    // fields.
    EXPECT_FALSE(w->ogComPag.AbilVariazione());
    EXPECT_FALSE(w->tolComPag->abilitato(u"Salva"_s));
    EXPECT_FALSE(w->PicMain->isEnabled());
    EXPECT_TRUE(w->tolComPag->abilitato(u"Ripristino"_s));
    EXPECT_FALSE(w->tolComPag->abilitato(u"RipriCont"_s));
    EXPECT_FALSE(w->tolComPag->abilitato(u"CalcVuoti"_s));
    EXPECT_TRUE(w->tolComPag->abilitato(u"Scadenziario"_s));

    // The state is changed in the database behind the window's back. The first "Ricerca" then
    // leaves the shown invoice and cerca() reads it again; without both, the old state would stay
    // on screen.
    esegui(u"UPDATE FatTest SET Stato = 'C' WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
    premi(*w, u"Ricerca"_s);
    cerca(*w, f);
    EXPECT_EQ(w->lab(110)->text(), u"Contabilizzato"_s);
    // For a posted invoice the two restore commands swap: "RipriCont" comes on, while "Ripristino"
    // and "Scadenziario" go off.
    EXPECT_TRUE(w->tolComPag->abilitato(u"RipriCont"_s));
    EXPECT_FALSE(w->tolComPag->abilitato(u"Ripristino"_s));
    EXPECT_FALSE(w->tolComPag->abilitato(u"Scadenziario"_s));
}

struct CasoRifiuto {
    const char *comando;
    const char *messaggio;
};
// Each command is expected to answer with its message alone. When one of them gets its own window,
// its row has to leave this table.
const CasoRifiuto kNonDisponibili[] = {
    {"Dettaglio", "La gestione del dettaglio non è disponibile"},
    {"Spese", "La gestione delle spese non è disponibile"},
    {"Scadenziario", "La gestione dello scadenziario non è disponibile"},
    {"FeAltro", "La gestione degli altri dati per fattura elettronica non è disponibile"},
};

TEST_P(FattTestP, UnComandoNonDisponibileLoDiceENonCambiaNulla)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    const auto f = nonStampata(u"N"_s);
    cerca(*w, f);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    // Counted once before the loop, so a row added or lost by any of the commands shows up in its
    // turn.
    const QVariant righe = valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second});
    for (const CasoRifiuto &c : kNonDisponibili) {
        SCOPED_TRACE(c.comando);
        premi(*w, QString::fromLatin1(c.comando));
        // The list must hold this message only, so those of earlier turns have to be gone by now.
        EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}).toInt(), 1);
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {f.first, f.second}), righe);
    }
}

TEST_P(FattTestP, LaDuplicazioneConfermataNonScriveNullaFinoAllaCopiaDelleRighe)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    const auto f = fattura(u"N"_s);
    cerca(*w, f);
    // Counts invoices of all kinds and years, so a copy written under whatever key would be
    // noticed.
    const int prima = valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt();
    // "Annulla" at the question asks nothing more.
    risposte = {2};
    // With answer 2 the question is asked, the page stays on the shown invoice and no second
    // message follows.
    premi(*w, u"Duplica"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // Confirmed: the copy waits on the page, unwritten, for the copy of the rows.
    risposte = {1};
    premi(*w, u"Duplica"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi duplicazione della fattura"_s});
    // State 3 is the copy waiting on the page, distinct from the 2 of a new invoice. The count
    // below shows that FatTest has not received it.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 3);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt(), prima);
}

TEST_P(FattTestP, UnInserimentoCheUrtaLaChiaveRiprovaColNumeroSeguenteFinoADieciVolte)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    digita(*w, 10, u"0"_s);
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 2);
    // A round starting number makes the steps easy to follow; the calls below go straight to the
    // page's hooks, so nothing is written.
    w->txt(10)->setText(u"500"_s);
    QVariant rit;
    QVariantList arr{QVariant(), QVariant(), QVariant()};
    // The hook that runs before the write is called once, ahead of the tries, and must answer 0.
    ASSERT_EQ(w->PersPagPri(OpComPagScrivi, rit, arr), 0);
    arr[2] = 3022;
    // Nine tries answer 4, try again, and each raises the number by one: 501 after the first, 509
    // after the ninth. The tenth answers 2 and gives the message.
    for (int tentativo = 1; tentativo < 10; ++tentativo) {
        // Emptied at each turn, so the answer checked is the one given now and not the one left by
        // the try before.
        rit = QString();
        w->PersPagDop(OpComPagScrivi, rit, arr);
        EXPECT_EQ(rit.toInt(), 4) << tentativo;
        EXPECT_EQ(w->txt(10)->text(), QString::number(500 + tentativo));
    }
    rit = QString();
    w->PersPagDop(OpComPagScrivi, rit, arr);
    EXPECT_EQ(rit.toInt(), 2);
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile inserire i dati"_s});
}

TEST_P(FattTestP, AperturaDaAltroProgrammaMostraLaFatturaChiestaEVuotaIValori)
{
    const auto f = fattura(u"S"_s);
    // The caller leaves year and number with the menu before the window exists, and the window
    // picks them up from there.
    menu.ScriviValCond(u"FatAnno"_s, 12, true, QString::number(f.first));
    menu.ScriviValCond(u"FatNumRif"_s, 12, true, QString::number(f.second));
    // Built by hand and not with apri(), because the kind and the calling program must be set
    // before carica() runs.
    auto *w = new frmFattTest;
    // Becomes null if the window is destroyed on its own, and then the delete at the end does
    // nothing.
    QPointer<frmFattTest> guardia(w);
    w->osFattAcc = u"S"_s;
    w->osKeyLancia = u"ORDINI"_s;
    w->carica();
    ASSERT_EQ(w->oiLoadOk, 1);
    w->show();
    // Showing the window does not search yet. The search runs from the event loop, so the state
    // turns to 1 only after the wait.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    QTest::qWait(20);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
    // The values are emptied once used, so a later opening does not jump to the same invoice
    // again.
    EXPECT_TRUE(menu.LeggiValCond(u"FatAnno"_s, 12, true).toString().isEmpty());
    EXPECT_TRUE(menu.LeggiValCond(u"FatNumRif"_s, 12, true).toString().isEmpty());
    delete guardia.data();
}

TEST_P(FattTestP, AttivatoDaAltriConUnaSottofinestraApertaRifiutaENonSiMuove)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    const auto f = fattura(u"N"_s);
    menu.ScriviValCond(u"FatAnno"_s, 12, true, QString::number(f.first));
    menu.ScriviValCond(u"FatNumRif"_s, 12, true, QString::number(f.second));
    // 1 stands for a subwindow open on the details and -1, set further down, for none.
    w->oiInDett = 1;
    w->AttivatoDaAltri();
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile posizionarsi nella fattura voluta mentre si è nei dettagli"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
    w->oiInDett = -1;
    // The same request is made again without writing the values anew, so the refused call must
    // have left them with the menu.
    w->AttivatoDaAltri();
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
}

TEST_P(FattTestP, PassaADichiaraLaFinestraColTitoloDelSuoTipo)
{
    const std::pair<const char *, const char *> attesi[] = {
        {"S", "frmFattTestAcc"}, {"D", "frmFattTestDett"}, {"N", "frmFattTest"}};
    for (const auto &[tipo, nome] : attesi) {
        frmFattTest *w = apri(QString::fromLatin1(tipo));
        ASSERT_NE(w, nullptr);
        w->osKeySec = u"K"_s + QString::fromLatin1(tipo);
        w->PassaA();
    }
    // The windows are recorded in the order of the loop: "S", "D", "N". Each check reads a
    // different field, and osKeySec must arrive as it was set, "KN" for the last.
    ASSERT_EQ(menu.finestre().size(), 3u);
    EXPECT_EQ(menu.finestre().at(0).titolo, u"Gestione Fatture di accompagnamento"_s);
    EXPECT_EQ(menu.finestre().at(1).nomeFinestra, u"frmFattTestDett"_s);
    EXPECT_EQ(menu.finestre().at(2).titolo, u"Gestione Fatture Dirette e Riepilogative"_s);
    EXPECT_EQ(menu.finestre().at(2).osKeySec, u"KN"_s);
}

TEST_P(FattTestP, AltConUnaCifraMostraQuellaPagina)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    w->txt(10)->setFocus();
    QTest::keyClick(w->txt(10), Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(w->TasPagine->currentIndex(), 2);
    EXPECT_EQ(w->miPaginaCorr, 2);
    // Only the page in view is enabled, which keeps the focus from moving into boxes that cannot
    // be seen.
    EXPECT_TRUE(w->PicPagine[2]->isEnabled());
    EXPECT_FALSE(w->PicPagine[0]->isEnabled());
}

TEST_P(FattTestP, ListaMostraLeFattureDelTipoEUnaSceltaVaNellaTestata)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Lista"_s);
    ASSERT_FALSE(w->ofrmFattTestLis.isNull());
    EXPECT_TRUE(w->ofrmFattTestLis->isVisible());
    EXPECT_TRUE(messaggi().isEmpty());
    const auto f = fattura(u"S"_s);
    // The list hands the chosen key to the header's page.
    ASSERT_TRUE(w->ogComPag.MostraChiave({f.first, f.second}));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(f.second));
    // Closed by the user, the list comes back with the next "Lista".
    w->ofrmFattTestLis->close();
    premi(*w, u"Lista"_s);
    EXPECT_TRUE(w->ofrmFattTestLis->isVisible());
}

// Runs each test above once for every engine that prova::motori() gives, with the engine's name in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Motori, FattTestP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace fatttesttest
}  // namespace provatestata
