// The windows the invoice header opens on the invoice it shows (detail lines, expenses, due dates,
// e-invoice data), driven as the clerk does: toolbar commands on the header, the stand-in window
// closed as the clerk closes it; then the database, the lock and the header's state.
#include "ProvaTestata.h"
#include "SottoFinestreFinte.h"

#include "calc/ColliPeso.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/Domande.h"

#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace sottofinestretest {
namespace {

// Some lock queries and the checks on osAnno and osAnnoRif spell out 2025 instead of using this
// constant, so a change of year has to reach them too.
constexpr int kAnno = 2025;
constexpr int kNumRif = 4;  // the demo company's invoice shown for a change

// The fixture: parameter the engine (SottoFinestreP), or the engine and a case of a table.
template <class P>
class SottoFinestreCon : public TestataDbCon<P> {
protected:
    using TestataCore::esegui;
    using TestataCore::mostra;
    using TestataCore::valore;

    // The base fixture is set up first, then the shared state is adjusted on top of it. The
    // interlocutor that was in place is kept in m_interlocutore, because TearDown has to put that
    // same one back.
    void SetUp() override
    {
        TestataDbCon<P>::SetUp();
        stato().gsScoZona.clear();
        // The lock's messages reach the clerk as the program shows them.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    // The interlocutor goes back before the base fixture is torn down. gsScoZona is cleared here
    // as well as in SetUp because the zone test ends with it set to "S", and a later test would
    // otherwise start with the zone discount switched on.
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        TestataDbCon<P>::TearDown();
        stato().gsScoZona.clear();
    }
    Domande::Interlocutore *m_interlocutore = nullptr;

    // The invoice shown for a change, without due dates unless told.
    frmFattTest *mostraFattura(bool conScadenze = false)
    {
        // An invoice with due dates sends the header on to the due-date window when the details
        // close, so the rows are deleted for tests that expect to end with no window open. Passing
        // true only leaves the rows alone and adds none: a test that can't do without them inserts
        // its own or relies on the demo data.
        if (!conScadenze)
            esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        return mostra(u"S"_s, kNumRif);
    }
    // The lock row of the invoice: its state, or "<nessuno>".
    QString blocco()
    {
        // An invalid value means that no lock row exists, and it gets a text of its own so that a
        // released lock can't be mistaken for a row with an empty state.
        const QVariant v = valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s,
                                  {kAnno, kNumRif});
        return v.isValid() ? v.toString() : u"<nessuno>"_s;
    }
    int conta(const QString &tabella)
    {
        // The table name is pasted into the text because SQL can't bind an identifier; year and
        // number stay bound values. The table must have both an Anno and a NumRif column.
        return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tabella), {kAnno, kNumRif}).toInt();
    }
    QVariant testata(const QString &colonna)
    {
        // Reads the stored row and not the header's fields, so a test can tell what was saved from
        // what is only shown.
        return valore(u"SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s.arg(colonna), {kAnno, kNumRif});
    }
    // Another user holds the invoice.
    void inUsoDaAltri()
    {
        // The row is keyed like the one blocco() reads, but belongs to ROSSI. Tests look at Utente
        // afterwards to see that the refused command has not taken it over.
        esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('F', ?, ?, 'ROSSI', '0', 'F')"_s,
               {kAnno, kNumRif});
    }
    // The header waits on an open sub-window `quale`.
    static void inAttesa(frmFattTest &w, int quale)
    {
        // oiInDett tells which window is open: 1 for the detail lines, 2 for the expenses, 3 for
        // the due dates, 4 for the e-invoice data and -1 for none. The header stays disabled for
        // as long as one of them is open.
        EXPECT_EQ(w.oiInDett, quale);
        EXPECT_FALSE(w.isEnabled());
    }
    // The header is back in the clerk's hands, no sub-window open.
    static void libera(frmFattTest &w)
    {
        // All three have to be reset together. A header left disabled, or with a stale oiInDett,
        // would ignore the next command, and olPosDett must not carry the line of an earlier
        // double click into the next opening.
        EXPECT_EQ(w.oiInDett, -1);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(w.olPosDett, -1);
    }

    FabbricaFinta<Testata::FinestraDettaglio, DettaglioFinto> dettagli{Testata::fabbricaDettaglio()};
    FabbricaFinta<Testata::FinestraSpese, SpeseFinte> spese{Testata::fabbricaFinestraSpese()};
    FabbricaFinta<Testata::FinestraScadenze, ScadenzeFinte> scadenze{Testata::fabbricaScadenze()};
    FabbricaFinta<Testata::FinestraFeAltro, FeAltroFinto> feAltro{Testata::fabbricaFeAltro()};
};
using SottoFinestreP = SottoFinestreCon<Motore>;

// ---- detail lines ----

TEST_P(SottoFinestreP, IlDettaglioPrendeIlBloccoPreparaLaCopiaEPassaIlContesto)
{
    // The customer reference gets a known value so that the check on osRiferimClie below compares
    // against a fixed text, whatever the demo invoice holds.
    esegui(u"UPDATE FatTest SET RifCli = 'ORD-77' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // The lines are counted before the command, so the working copy in FatDettApp can be compared
    // with them afterwards. With no lines the two counts would match at zero and prove nothing,
    // hence the assertion that follows.
    const int righe = conta(u"FatDett"_s);
    ASSERT_GT(righe, 0);

    premi(*w, u"Dettaglio"_s);
    EXPECT_TRUE(messaggi().isEmpty());
    ASSERT_EQ(dettagli.fatte, 1);
    DettaglioFinto &d = *dettagli.ultima;
    EXPECT_EQ(d.caricamenti, 1);
    EXPECT_EQ(d.aperture, 1);
    inAttesa(*w, 1);
    EXPECT_EQ(w->ofrmFattDett, &d.w);
    // The invoice is held with its working copy ready.
    EXPECT_EQ(blocco(), u"7"_s);
    // osRecLock is the header's own hold on the lock row. It is handed to SalvaDocDaApp when the
    // copy is written back, and it is empty again once the lock is released.
    EXPECT_FALSE(w->osRecLock.isEmpty());
    EXPECT_EQ(conta(u"FatDettApp"_s), righe);

    const Testata::ContestoDettaglio &c = d.contesto;
    EXPECT_EQ(c.ofrmTest, static_cast<Testata::Chiamante *>(w));
    EXPECT_EQ(c.oiGestDupl, 0);
    EXPECT_EQ(c.oiAggTest, 0);
    EXPECT_EQ(c.osAnno, u"2025"_s);
    EXPECT_EQ(c.osNumRif, QString::number(kNumRif));
    EXPECT_EQ(c.osIntest, w->txt(80)->text());
    EXPECT_EQ(c.osIntRagSoc, w->lab(80)->text());
    EXPECT_EQ(c.osRiferimClie, u"ORD-77"_s);
    EXPECT_EQ(c.osMoneta, w->txt(400)->text());
    EXPECT_EQ(c.osIvaTest, w->txt(270)->text());
    // An empty msQualeImporto reaches the detail window as "L", so the window gets a value in
    // either case.
    EXPECT_EQ(c.osQualeImporto, w->msQualeImporto.isEmpty() ? u"L"_s : w->msQualeImporto);
    // The withholding flag follows the amount in field 275: above zero gives "S", while zero or an
    // empty field gives "N".
    EXPECT_EQ(c.osSoggRitAcc, Funzioni::ValDbl(w->txt(275)->text()) > 0 ? u"S"_s : u"N"_s);
    EXPECT_EQ(c.osGruppoMer, w->msGruppoContr);
}

// Plays the whole round trip: the command copies the lines to FatDettApp, the copy is changed and
// written back under the header's lock, and the close reports lines written (first argument) and
// the copy in order (second). The header must then recompute its footer, save it and release the
// lock.
TEST_P(SottoFinestreP, IlRitornoConRigheScritteRicalcolaIlPiedeSalvaERilasciaIlBlocco)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // Read before the details open, as the value the recomputed goods total has to exceed.
    const double merceprima = testata(u"TotMerce"_s).toDouble();
    premi(*w, u"Dettaglio"_s);
    ASSERT_EQ(dettagli.fatte, 1);
    // The clerk raises a line by 100 and the window writes the working copy back.
    esegui(u"UPDATE FatDettApp SET ValTotale = ValTotale + 100, ValEuro = ValEuro + 100 WHERE Anno = ? AND NumRif = ? "
           "AND RigLiv = (SELECT MIN(RigLiv) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND ValTotale > 0)"_s,
           {kAnno, kNumRif, kAnno, kNumRif});
    ASSERT_TRUE(UtilDocFattGest::SalvaDocDaApp(Comune::blocchi(), kAnno, kNumRif, w->osRecLock));
    dettagli.ultima->chiudi(true, true);

    libera(*w);
    EXPECT_GT(testata(u"TotMerce"_s).toDouble(), merceprima);
    // The footer shown and the total stored must agree, which proves that the recomputed figure
    // was saved and not only displayed.
    EXPECT_EQ(Funzioni::ValDbl(w->lab(140)->text()), testata(u"TotMerce"_s).toDouble());
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    EXPECT_TRUE(w->osRecLock.isEmpty());
    // The grid must have been reloaded from the lines written back, so its row count is compared
    // with the table and not with an earlier count.
    EXPECT_EQ(w->DatDett->rowCount(), conta(u"FatDett"_s));
    comandoFinito(*w);
}

TEST_P(SottoFinestreP, IlRitornoMostraColliEPesoCheLaChiusuraHaRegistratoSenzaRicontarliNeSalvare)
{
    // Packages counted from the quantities of the lines, the net weight as the quantities too.
    menu.impostaParPers(u"Vendite"_s, u"RicalcColli"_s, u"Q"_s);
    menu.impostaParPers(u"Fatture"_s, u"CalcolaPeso"_s, u"S"_s);
    menu.impostaParPers(u"Fatture"_s, u"CalcolaPesoLordo"_s, u"N"_s);
    // 99 differs both from the 17 the close will store and from the 22 a recount would give, so
    // each possible outcome can be told apart in the checks.
    esegui(u"UPDATE FatTest SET Colli = 99, Peso = 99 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Dettaglio"_s);
    ASSERT_NE(dettagli.ultima, nullptr);
    // The clerk leaves two lines of 10 and 7 pieces, and the close writes them back with the
    // packages they give, by the rules the header handed it, as the detail window's close does.
    esegui(u"DELETE FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    // With a conversion factor of 1 the quantities count as they are: 10 + 7 gives 17 packages
    // and, under the parameters set above, a net weight of 17 as well.
    for (const auto &[rigLiv, qta] : {std::pair{1, 10.0}, std::pair{2, 7.0}})
        esegui(u"INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, FatCon) "
               "VALUES (?, ?, ?, ?, 'A', 'TAS-8', ?, 1)"_s,
               {kAnno, kNumRif, rigLiv, rigLiv, qta});
    const ColliPeso::Regole regole = dettagli.ultima->contesto.oRegoleColliPeso;
    // The packages and weight are stored by the callback given to SalvaDocDaApp, so they belong to
    // the same write-back as the lines they are counted from. The rules come from the context the
    // header passed, not from values repeated in the test.
    ASSERT_TRUE(UtilDocFattGest::SalvaDocDaApp(Comune::blocchi(), kAnno, kNumRif, w->osRecLock, false, {}, [&] {
        ColliPeso::Registra(Comune::dittaCorrente(), kAnno, kNumRif, TotaliFattura::Tabelle(), regole);
    }));
    // The test needs 17 in the database before the window closes; otherwise the checks after the
    // return could not tell whether the header had kept the stored values or worked them out
    // itself.
    ASSERT_EQ(testata(u"Colli"_s).toDouble(), 17.0);
    ASSERT_EQ(testata(u"Peso"_s).toDouble(), 17.0);
    // A line of 5 pieces slipped in after the close's commit: a header that counted the lines
    // again and saved would show and store 22.
    esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, FatCon) "
           "VALUES (?, ?, 3, 3, 'A', 'TAS-8', 5, 1)"_s,
           {kAnno, kNumRif});
    dettagli.ultima->chiudi(true, true);

    libera(*w);
    EXPECT_EQ(w->txt(1180)->text(), u"17"_s);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(1210)->text()), 17.0);
    EXPECT_EQ(testata(u"Colli"_s).toDouble(), 17.0);
    EXPECT_EQ(testata(u"Peso"_s).toDouble(), 17.0);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    comandoFinito(*w);
}

struct CasoRitorno {
    const char *nome;
    bool agg, ok;
    const char *blocco;  // lock state left on the invoice
};
const CasoRitorno kRitorni[] = {
    {"senza modifiche", false, true, "<nessuno>"},
    // The working copy is not back in order: the invoice stays held against other users.
    {"con la copia non in ordine", false, false, "7"},
};

TEST_P(SottoFinestreP, IlRitornoSenzaRigheScritteNonSalvaLaTestata)
{
    for (const CasoRitorno &c : kRitorni) {
        SCOPED_TRACE(c.nome);
        // Each case must start without a lock. The row with ok false leaves state 7 behind, so the
        // order of the table would matter without this delete.
        esegui(u"DELETE FROM LockGest"_s);
        // Totals on the header row that no footer computed: a save would put them right.
        esegui(u"UPDATE FatTest SET TotMerce = 1 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        frmFattTest *w = mostraFattura();
        ASSERT_NE(w, nullptr);
        premi(*w, u"Dettaglio"_s);
        ASSERT_NE(dettagli.ultima, nullptr);
        dettagli.ultima->chiudi(c.agg, c.ok);
        libera(*w);
        // The total is still the 1 planted above. Had the header run its footer and saved, the sum
        // of the lines would have replaced it.
        EXPECT_EQ(testata(u"TotMerce"_s).toDouble(), 1.0);
        EXPECT_EQ(blocco(), QString::fromLatin1(c.blocco));
        EXPECT_TRUE(messaggi().isEmpty());
        delete w;
    }
}

// After every return from the details, an invoice with due dates shows them.
TEST_P(SottoFinestreP, AlRitornoDalDettaglioSiApronoLeScadenzeSeCeNeSono)
{
    struct Caso {
        const char *nome;
        bool conScadenze;
        bool agg;
        bool scadenzeAperte;
    };
    const Caso casi[] = {
        {"con scadenze, righe invariate", true, false, true},
        {"con scadenze, righe scritte", true, true, true},
        {"senza scadenze", false, false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The row is inserted only when the invoice has none, so the test works with or without
        // due dates in the demo data. The case without due dates needs nothing here, because
        // mostraFattura deletes them.
        if (c.conScadenze && conta(u"FatScadenze"_s) == 0)
            esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RD', 10)"_s,
                   {kAnno, kNumRif, QDate(2025, 4, 30)});
        frmFattTest *w = mostraFattura(c.conScadenze);
        ASSERT_NE(w, nullptr);
        // The due dates are refused on an invoice without a payment condition, so an empty field
        // 220 would make the cases fail for a reason that has nothing to do with the return from
        // the details.
        ASSERT_FALSE(Funzioni::Vuoto(w->txt(220)->text()));
        premi(*w, u"Dettaglio"_s);
        ASSERT_NE(dettagli.ultima, nullptr);
        dettagli.ultima->chiudi(c.agg, true);
        // The due dates open from within the close of the details, so the header is already
        // waiting on window 3 when chiudi returns, with no command in between.
        const bool aperte = w->oiInDett == 3;
        EXPECT_EQ(aperte, c.scadenzeAperte);
        if (aperte) {
            inAttesa(*w, 3);
            EXPECT_TRUE(scadenze.ultima->w.isVisible());
            EXPECT_EQ(scadenze.ultima->contesto.osNumRif, QString::number(kNumRif));
            scadenze.ultima->chiudi();
        }
        libera(*w);
        EXPECT_EQ(blocco(), u"<nessuno>"_s);
        delete w;
    }
}

// The detail's close stores the totals of the invoice it was opened on. A header that shows
// another invoice when the detail calls back (as after a move while the detail was open) works on
// none of it: no footer, no save, no due dates of the invoice it shows.
TEST_P(SottoFinestreP, IlRitornoDelDettaglioDiUnAltraFatturaNonToccaQuellaMostrata)
{
    if (conta(u"FatScadenze"_s) == 0)
        esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RD', 10)"_s,
               {kAnno, kNumRif, QDate(2025, 4, 30)});
    // Totals its lines do not give: a footer run on it would show.
    esegui(u"UPDATE FatTest SET TotMerce = 1, TotDocum = 1 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Dettaglio"_s);
    ASSERT_NE(dettagli.ultima, nullptr);
    // The header shows invoice 4, while the detail window now reports that it was working on
    // number 5. Changing the context is enough to get the mismatch without moving the header.
    dettagli.ultima->contesto.osNumRif = QString::number(kNumRif + 1);

    dettagli.ultima->chiudi(true, true);

    libera(*w);
    // Invoice 4 does have due dates and the close reports written lines, so a window would have
    // been made here if the header had not compared the numbers.
    EXPECT_EQ(scadenze.fatte, 0);
    EXPECT_EQ(testata(u"TotMerce"_s).toDouble(), 1.0);
    EXPECT_EQ(testata(u"TotDocum"_s).toDouble(), 1.0);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
}

TEST_P(SottoFinestreP, UnaNuovaFatturaSalvataApreIlDettaglioUnaVolta)
{
    frmFattTest *w = nuova(u"N"_s);
    ASSERT_NE(w, nullptr);
    // Document type and customer are taken from an invoice already in the database, so that the
    // new header gets codes that exist. The customer is typed as its three parts joined by
    // hyphens.
    const QString documento = valore(u"SELECT FattDocumento FROM FatTest WHERE FattAccomp = 'N'"_s).toString();
    const QString cliente =
        valore(u"SELECT GruppoCli || '-' || MastroCli || '-' || ContoCli FROM FatTest WHERE FattAccomp = 'N'"_s).toString();
    digita(*w, 40, documento);
    digita(*w, 80, cliente);
    scrivi(*w, 410, u"1"_s);
    scrivi(*w, 290, u"01"_s);
    // Reading the messages also empties the list. Whatever came up while the fields were being
    // filled is dropped here, ahead of the command under test.
    messaggi();
    premi(*w, u"Dettaglio"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    // The command saves the new header first and then goes on to the details by itself. Exactly
    // one window with one opening shows that the save does not start the details a second time.
    ASSERT_EQ(dettagli.fatte, 1);
    EXPECT_EQ(dettagli.ultima->aperture, 1);
    inAttesa(*w, 1);
    EXPECT_EQ(dettagli.ultima->contesto.osNumRif, w->txt(10)->text());
    // The helper blocco() looks only at the demo invoice, so the lock of the new one is looked up
    // by the number shown in field 10.
    EXPECT_EQ(valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = 2025 AND NumReg = ?"_s,
                     {Funzioni::ValLong(w->txt(10)->text())})
                  .toString(),
              u"7"_s);
}

TEST_P(SottoFinestreP, UnSalvataggioRifiutatoNonApreIlDettaglio)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // The date has to be later than the day the program takes as today, because the refusal
    // expected below is the one for a future date.
    scrivi(*w, 30, u"15/03/2025"_s);
    premi(*w, u"Dettaglio"_s);
    EXPECT_EQ(messaggi(),
              (QStringList{u"Data superiore alla data odierna"_s, u"Dati Variati: salvataggio NON riuscito"_s}));
    EXPECT_EQ(dettagli.fatte, 0);
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    EXPECT_EQ(conta(u"FatDettApp"_s), 0);
}

// The detail, expenses and due-date windows work under the invoice's lock: another user's
// holding refuses them.
TEST_P(SottoFinestreP, UnaFatturaInUsoDaAltriNonApreNeDettaglioNeSpeseNeScadenze)
{
    inUsoDaAltri();
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    // The three commands run on the same header in turn, so each one also proves that the refusal
    // before it left the header usable and without a lock.
    for (const char *comando : {"Dettaglio", "Spese", "Scadenziario"}) {
        SCOPED_TRACE(comando);
        premi(*w, QString::fromLatin1(comando));
        // The list is copied once because messaggi() empties it; a second call would find nothing.
        const QStringList m = messaggi();
        ASSERT_EQ(m.size(), 1);
        EXPECT_TRUE(m.at(0).contains(u"è in uso da:"_s)) << m.at(0).toStdString();
        libera(*w);
        EXPECT_TRUE(w->osRecLock.isEmpty());
        EXPECT_EQ(conta(u"FatDettApp"_s), 0);
        EXPECT_EQ(valore(u"SELECT Utente FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s, {kAnno, kNumRif})
                      .toString(),
                  u"ROSSI"_s);
    }
    // The header may or may not make a window before it finds the invoice held, so ultima can be
    // null. What is required is that no window was loaded or opened.
    EXPECT_EQ(dettagli.ultima ? dettagli.ultima->caricamenti : 0, 0);
    EXPECT_EQ(spese.ultima ? spese.ultima->aperture : 0, 0);
    EXPECT_EQ(scadenze.ultima ? scadenze.ultima->aperture : 0, 0);
}

// A window that cannot load gives the invoice back at once.
TEST_P(SottoFinestreP, UnDettaglioCheNonSiCaricaLiberaTestataEBlocco)
{
    dettagli.prepara = [](DettaglioFinto &d) { d.caricaOk = false; };
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Dettaglio"_s);
    ASSERT_EQ(dettagli.fatte, 1);
    EXPECT_EQ(dettagli.ultima->aperture, 0);
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    comandoFinito(*w);
}

TEST_P(SottoFinestreP, IlDoppioClicSullaGrigliaApreIlDettaglioSullaRiga)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->DatDett->rowCount(), 1);
    QTableView *g = w->dbgDett;
    // The model index counts from zero, so row 1 is the second line, and olPosDett is expected to
    // hold that same 1. The first row would not do as well, because 0 could also be a plain
    // default.
    const QPoint punto = g->visualRect(w->DatDett->index(1, 1)).center();
    // A real double click reaches the grid as a single click first, so both are sent at the same
    // point.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    inAttesa(*w, 1);
    EXPECT_EQ(w->olPosDett, 1);
    dettagli.ultima->chiudi(false, true);
    libera(*w);
}

struct CasoZona {
    const char *nome;
    const char *scoZona;
    const char *zona;
    // The discount and the lire amount the header must hold once the details are open.
    double sconto, scontoLire;
};
// Only the first row gives a discount: the switch is "S" and zone Z1 carries 5 and 9681. Each of
// the others breaks one condition, namely the switch, the zone on the invoice or the values in the
// zone's row, and must end at zero.
const CasoZona kZone[] = {
    {"sconto per zona attivo", "S", "Z1", 5, 9681},
    {"sconto per zona spento", "N", "Z1", 0, 0},
    {"fattura senza zona", "S", "", 0, 0},
    {"zona senza sconto", "S", "Z2", 0, 0},
};

TEST_P(SottoFinestreP, LoScontoDellaZonaSiCalcolaAllAperturaDelDettaglio)
{
    esegui(u"INSERT INTO Zona (Zona, Sconto, ScontoLire) VALUES ('Z1', 5, 9681)"_s);
    // Z2 exists but has no discount columns filled in, which is a different case from an invoice
    // with no zone at all.
    esegui(u"INSERT INTO Zona (Zona) VALUES ('Z2')"_s);
    for (const CasoZona &c : kZone) {
        SCOPED_TRACE(c.nome);
        stato().gsScoZona = QString::fromLatin1(c.scoZona);
        esegui(u"UPDATE FatTest SET DescPers1 = ? WHERE Anno = ? AND NumRif = ?"_s,
               {QString::fromLatin1(c.zona), kAnno, kNumRif});
        frmFattTest *w = mostraFattura();
        ASSERT_NE(w, nullptr);
        // Three of the four cases expect zero. Starting from -1 proves that the opening wrote the
        // zero and that it is not simply the initial value.
        w->odZonaSconto = w->odZonaScontoLire = -1;
        premi(*w, u"Dettaglio"_s);
        inAttesa(*w, 1);
        EXPECT_EQ(w->osZona, QString::fromLatin1(c.zona));
        EXPECT_DOUBLE_EQ(w->odZonaSconto, c.sconto);
        EXPECT_DOUBLE_EQ(w->odZonaScontoLire, c.scontoLire);
        // The return releases the lock before the header is deleted, so the next case can take it
        // again on the same invoice.
        dettagli.ultima->chiudi(false, true);
        delete w;
    }
}

TEST_P(SottoFinestreP, DopoLaDuplicazioneIlDettaglioUsaLaCopiaGiaPronta)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // The answer to the question the duplication asks has to be queued before the command, because
    // the command asks while it runs.
    risposte = {1};
    premi(*w, u"Duplica"_s);
    // The duplication is not taken as finished when the command returns: the page state is polled,
    // with events running, for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(w->ogComPag.StatoPagina(), 1, 10000);
    ASSERT_EQ(dettagli.fatte, 1);
    const Testata::ContestoDettaglio &c = dettagli.ultima->contesto;
    EXPECT_EQ(c.oiGestDupl, 1);
    EXPECT_NE(c.osNumRif, QString::number(kNumRif));
    // The duplicate's lock of the copy is the one the details work under.
    EXPECT_EQ(valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = 2025 AND NumReg = ?"_s,
                     {Funzioni::ValLong(c.osNumRif)})
                  .toString(),
              u"P"_s);
    inAttesa(*w, 1);
    dettagli.ultima->chiudi(false, true);
    libera(*w);
    EXPECT_FALSE(valore(u"SELECT Stato FROM LockGest WHERE Tipo = 'F' AND Anno = 2025 AND NumReg = ?"_s,
                        {Funzioni::ValLong(c.osNumRif)})
                     .isValid());
}

// ---- one sub-window at a time; save first; nothing installed ----

struct CasoComando {
    const char *comando;
    const char *salvaPrima;  // refusal of a header with changes
};
// Dettaglio is not in the table because it behaves differently: with changes pending it tries to
// save the header itself and opens only if the save succeeds.
const CasoComando kComandi[] = {
    {"Spese", "Salvare la testata prima di passare alla gestione Spese"},
    {"Scadenziario", "Salvare la testata prima di passare alla gestione Scadenze"},
    {"FeAltro", "Salvare la testata prima di passare alla gestione altri dati per fattura elettronica"},
};

TEST_P(SottoFinestreP, ConUnaTestataDaSalvareIComandiChiedonoDiSalvarePrima)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 90, u"ALTRO RIF"_s);
    for (const CasoComando &c : kComandi) {
        SCOPED_TRACE(c.comando);
        premi(*w, QString::fromLatin1(c.comando));
        EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(c.salvaPrima)});
        libera(*w);
    }
    EXPECT_EQ(spese.fatte + scadenze.fatte + feAltro.fatte, 0);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
}

// While a window is open the other commands are dropped silently, with no message, and that
// includes the command of the open window itself. The count of openings stays at 1, so the
// expenses are not opened again either.
TEST_P(SottoFinestreP, ConUnaSottoFinestraApertaGliAltriComandiNonFannoNulla)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Spese"_s);
    inAttesa(*w, 2);
    for (const char *comando : {"Dettaglio", "Scadenziario", "FeAltro", "Spese"}) {
        SCOPED_TRACE(comando);
        premi(*w, QString::fromLatin1(comando));
        EXPECT_TRUE(messaggi().isEmpty());
        inAttesa(*w, 2);
    }
    EXPECT_EQ(dettagli.fatte + scadenze.fatte + feAltro.fatte, 0);
    EXPECT_EQ(spese.ultima->aperture, 1);
    spese.ultima->chiudi();
    libera(*w);
}

TEST_P(SottoFinestreP, SenzaFinestraInstallataIlComandoLoDiceENonLasciaNulla)
{
    struct Caso {
        const char *comando;
        // Empties one factory. It stays empty for the rest of the loop, which works because each
        // command appears in one row only.
        std::function<void()> togli;
    };
    const Caso casi[] = {
        {"Dettaglio", [] { Testata::fabbricaDettaglio() = nullptr; }},
        {"Spese", [] { Testata::fabbricaFinestraSpese() = nullptr; }},
        {"Scadenziario", [] { Testata::fabbricaScadenze() = nullptr; }},
        {"FeAltro", [] { Testata::fabbricaFeAltro() = nullptr; }},
    };
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.comando);
        c.togli();
        premi(*w, QString::fromLatin1(c.comando));
        // The expected text comes from the program's own function, so the test checks that the
        // message names the right command and does not fix its wording.
        EXPECT_EQ(messaggi(), QStringList{Testata::TestoNonDisponibile(QString::fromLatin1(c.comando))});
        libera(*w);
        EXPECT_EQ(blocco(), u"<nessuno>"_s);
        EXPECT_EQ(conta(u"FatDettApp"_s), 0);
        comandoFinito(*w);
    }
}

// ---- expenses ----

TEST_P(SottoFinestreP, LeSpeseTengonoIlBloccoERicalcolanoIlPiedeAlRitorno)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // The expense total is read before the window opens. The close must raise it by exactly the
    // 12.5 inserted below.
    const double spesePrima = testata(u"TotSpese"_s).toDouble();
    premi(*w, u"Spese"_s);
    ASSERT_EQ(spese.fatte, 1);
    SpeseFinte &s = *spese.ultima;
    inAttesa(*w, 2);
    EXPECT_EQ(w->ofrmSpeseDoc, &s.w);
    EXPECT_EQ(s.tabellaChiesta, stato().gsTabSpese);
    // The expenses hold the invoice with state S, not with the 7 of the detail lines: they are
    // edited directly in their own table and need no working copy.
    EXPECT_EQ(blocco(), u"S"_s);
    EXPECT_EQ(s.contesto.ofrmTest, static_cast<Testata::Chiamante *>(w));
    EXPECT_EQ(s.contesto.osCaption, u" Fatture di Accompagnamento"_s);
    EXPECT_EQ(s.contesto.oiAbilRW, 1);
    EXPECT_EQ(s.contesto.osAnnoRif, u"2025"_s);
    EXPECT_EQ(s.contesto.osNumRif, QString::number(kNumRif));
    EXPECT_EQ(s.contesto.osMoneta, w->txt(400)->text());

    // The clerk adds an expense and closes the window.
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 99, 'TRA', 12.5)"_s,
           {kAnno, kNumRif});
    s.chiudi();
    libera(*w);
    EXPECT_DOUBLE_EQ(testata(u"TotSpese"_s).toDouble(), spesePrima + 12.5);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    EXPECT_TRUE(w->osRecLock.isEmpty());
    comandoFinito(*w);
}

TEST_P(SottoFinestreP, LeSpeseDiUnaFatturaStampataSonoInSolaLetturaENonRisalvano)
{
    // The stored total of 3 is a marker. The expense of 12.5 inserted further down would change it
    // if the header recomputed the footer on return, so finding 3 again proves that a printed
    // invoice is not saved.
    esegui(u"UPDATE FatTest SET Stato = 'S', TotSpese = 3 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Spese"_s);
    ASSERT_EQ(spese.fatte, 1);
    EXPECT_EQ(spese.ultima->contesto.oiAbilRW, 0);
    // A read-only window still takes the lock and gives it back at the close, just like one that
    // can write.
    EXPECT_EQ(blocco(), u"S"_s);
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 99, 'TRA', 12.5)"_s,
           {kAnno, kNumRif});
    spese.ultima->chiudi();
    libera(*w);
    EXPECT_DOUBLE_EQ(testata(u"TotSpese"_s).toDouble(), 3.0);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
}

// An expenses window that cannot load would otherwise leave the header disabled and the invoice
// locked for good.
TEST_P(SottoFinestreP, SpeseCheNonSiCaricanoRestituisconoTestataEBlocco)
{
    spese.prepara = [](SpeseFinte &s) { s.caricaOk = false; };
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    premi(*w, u"Spese"_s);
    ASSERT_EQ(spese.fatte, 1);
    EXPECT_EQ(spese.ultima->aperture, 0);
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    EXPECT_TRUE(w->osRecLock.isEmpty());
    comandoFinito(*w);
    // And the next time it opens.
    spese.ultima->caricaOk = true;
    premi(*w, u"Spese"_s);
    inAttesa(*w, 2);
    EXPECT_EQ(spese.fatte, 1);
    spese.ultima->chiudi();
    libera(*w);
}

// ---- due dates ----

TEST_P(SottoFinestreP, LeScadenzeTengonoIlBloccoConIDatiDelPagamento)
{
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Scadenziario"_s);
    ASSERT_EQ(scadenze.fatte, 1);
    ScadenzeFinte &s = *scadenze.ultima;
    inAttesa(*w, 3);
    EXPECT_EQ(w->ofrmScadenze, &s.w);
    // The header passes the name of the due-date table twice, when it has the window loaded and
    // again in the context, and both must agree.
    EXPECT_EQ(s.tabellaChiesta, stato().gsTabScad);
    // The due dates are rewritten under the invoice's lock.
    EXPECT_EQ(blocco(), u"S"_s);
    EXPECT_EQ(s.contesto.oiAbilRW, 1);
    EXPECT_EQ(s.contesto.osPagamento, w->txt(220)->text());
    EXPECT_EQ(s.contesto.osPagamentoLab, w->lab(220)->text());
    EXPECT_EQ(s.contesto.oiNumDecMon, 2);
    EXPECT_EQ(s.contesto.osNumDecMon, u"#,##0.^^"_s);
    EXPECT_EQ(s.contesto.osFileDocTestScad, stato().gsTabScad);
    EXPECT_EQ(s.contesto.ofrmTest, static_cast<Testata::Chiamante *>(w));
    s.chiudi();
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    EXPECT_TRUE(w->osRecLock.isEmpty());
}

// Lines not yet written back keep the invoice held: the due dates opened after them neither take
// a second lock nor give the header's away.
TEST_P(SottoFinestreP, LeScadenzeLascianoIlBloccoDelleRigheNonRiscritte)
{
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Dettaglio"_s);
    ASSERT_NE(dettagli.ultima, nullptr);
    // The second false says that the copy is not in order, so the lock stays at state 7. No due
    // dates are inserted in this test: the demo invoice must have some, or the header would not go
    // on to window 3.
    dettagli.ultima->chiudi(false, false);
    inAttesa(*w, 3);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(blocco(), u"7"_s);
    scadenze.ultima->chiudi();
    libera(*w);
    EXPECT_EQ(blocco(), u"7"_s);
    EXPECT_FALSE(w->osRecLock.isEmpty());
}

TEST_P(SottoFinestreP, LeScadenzeDiUnaFatturaStampataSonoInSolaLettura)
{
    esegui(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Scadenziario"_s);
    ASSERT_EQ(scadenze.fatte, 1);
    EXPECT_EQ(scadenze.ultima->contesto.oiAbilRW, 0);
    scadenze.ultima->chiudi();
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
}

TEST_P(SottoFinestreP, SenzaPagamentoLeScadenzeNonSiAprono)
{
    // The due dates are left in place and only the payment condition is removed, so the refusal
    // can't be put down to an invoice without due dates.
    esegui(u"UPDATE FatTest SET Pagamento = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Scadenziario"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Funzione non disponibile senza condizione di pagamento"_s});
    EXPECT_EQ(scadenze.fatte, 0);
    libera(*w);
}

TEST_P(SottoFinestreP, ScadenzeCheNonSiCaricanoRestituisconoLaTestata)
{
    scadenze.prepara = [](ScadenzeFinte &s) { s.caricaOk = false; };
    frmFattTest *w = mostraFattura(true);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Scadenziario"_s);
    ASSERT_EQ(scadenze.fatte, 1);
    libera(*w);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    comandoFinito(*w);
}

// ---- other data of the electronic invoice ----

TEST_P(SottoFinestreP, IlCodiceDestinatarioPresoNeiDatiFeTornaNellaTestataSenzaModifiche)
{
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    const QString codicePrima = w->txt(710)->text();
    premi(*w, u"FeAltro"_s);
    ASSERT_EQ(feAltro.fatte, 1);
    FeAltroFinto *f = feAltro.ultima;
    inAttesa(*w, 4);
    EXPECT_EQ(w->ofrmFeAltro, &f->w);
    EXPECT_EQ(f->contesto.ofrm, static_cast<Testata::Chiamante *>(w));
    EXPECT_EQ(f->contesto.osTestDet, u"T"_s);
    EXPECT_EQ(f->contesto.osNomeTab, stato().gsTabTestaFe);
    EXPECT_EQ(f->contesto.osFECodIPA, codicePrima);
    // This window works without the invoice's lock, unlike the other three.
    EXPECT_EQ(blocco(), u"<nessuno>"_s);

    // The window takes the customer's code and stores it in the header row itself.
    esegui(u"UPDATE FatTest SET FECodIPA = 'ABC1234' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    f->chiudi(u"ABC1234"_s);
    libera(*w);
    EXPECT_EQ(w->txt(710)->text(), u"ABC1234"_s);
    // The code is already in the database, so the header must show it without counting field 710
    // as changed. Otherwise the next command would ask the clerk to save first.
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_EQ(w->ofrmFeAltro, nullptr);
    EXPECT_EQ(w->finestraFeAltro(), nullptr);

    // Every use has a window of its own.
    QCoreApplication::processEvents();
    premi(*w, u"FeAltro"_s);
    EXPECT_EQ(feAltro.fatte, 2);
    inAttesa(*w, 4);
    EXPECT_EQ(feAltro.ultima->contesto.osFECodIPA, u"ABC1234"_s);
    feAltro.ultima->chiudi(u"ABC1234"_s);
    libera(*w);
}

// Runs every SottoFinestreP test once for each engine returned by prova::motori(). A new test of
// that suite needs no entry here.
INSTANTIATE_TEST_SUITE_P(Motori, SottoFinestreP, prova::motori(), prova::nomeMotore);

// ---- due dates after the expenses ----

struct CasoSpese {
    const char *nome;
    bool conScadenze;
    double spesa;  // the amount of the expense the clerk saved (0: none)
    bool scadenzeAperte;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoSpese. Without it a failure would print the raw bytes of the structure.
void PrintTo(const CasoSpese &c, std::ostream *os) { *os << c.nome; }

class ScadenzeDopoLeSpese : public SottoFinestreCon<std::tuple<Motore, CasoSpese>> {
protected:
    // Element 0 of the parameter is the engine and element 1 the case.
    const CasoSpese &caso() const { return std::get<1>(GetParam()); }
};

// The expenses' close stores the footer with the header; a stored total that moved on an
// invoice with due dates leads to them, once, as the detail's close does.
TEST_P(ScadenzeDopoLeSpese, ChiuseLeSpeseLeScadenzeSiApronoUnaVoltaSeIlTotaleSiEMosso)
{
    const CasoSpese &c = caso();
    if (c.conScadenze && conta(u"FatScadenze"_s) == 0)
        esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RD', 10)"_s,
               {kAnno, kNumRif, QDate(2025, 4, 30)});
    frmFattTest *w = mostraFattura(c.conScadenze);
    ASSERT_NE(w, nullptr);
    // Taken after the header is shown and before the expenses open, so the difference measured
    // later comes from the expenses alone.
    const double totale = testata(u"TotDocum"_s).toDouble();
    premi(*w, u"Spese"_s);
    ASSERT_NE(spese.ultima, nullptr);
    inAttesa(*w, 2);
    if (c.spesa != 0)
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 99, 'TRA', ?)"_s,
               {kAnno, kNumRif, c.spesa});

    spese.ultima->chiudi();

    // Compares two conditions: the stored total must have moved exactly when an expense was added.
    // This also fails if the total changes with no expense, which would open the due dates for no
    // reason.
    EXPECT_EQ(testata(u"TotDocum"_s).toDouble() != totale, c.spesa != 0);
    EXPECT_FALSE(spese.ultima->w.isVisible());
    EXPECT_EQ(scadenze.fatte, c.scadenzeAperte ? 1 : 0);
    if (c.scadenzeAperte) {
        ASSERT_NE(scadenze.ultima, nullptr);
        inAttesa(*w, 3);
        EXPECT_EQ(scadenze.ultima->aperture, 1);
        EXPECT_EQ(scadenze.ultima->contesto.osNumRif, QString::number(kNumRif));
        scadenze.ultima->chiudi();
        // Closing the due dates must not lead back to them. The same count is read again at the
        // end, once the command has finished, to catch an opening that arrives late.
        EXPECT_EQ(scadenze.ultima->aperture, 1);
    }
    libera(*w);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    comandoFinito(*w);
    EXPECT_EQ(scadenze.ultima ? scadenze.ultima->aperture : 0, c.scadenzeAperte ? 1 : 0);
}

// The due dates open only when both conditions hold, a total that moved and due dates on the
// invoice. The second and third rows each remove one of them.
const CasoSpese kCasiSpese[] = {
    {"ConScadenzeUnaSpesaAggiunta", true, 12.5, true},
    {"ConScadenzeNessunaSpesa", true, 0, false},
    {"SenzaScadenzeUnaSpesaAggiunta", false, 12.5, false},
};

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDopoLeSpese, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiSpese)),
                         prova::nomeMotoreCaso);

// ---- deposit lines ----

// The deposit recount writes lines and stores the totals with the header: a stored total that
// moved on an invoice with due dates leads to them once, after the command, as the expenses'
// close does; without due dates nothing opens.
class ScadenzeDopoLeCauzioni : public SottoFinestreCon<std::tuple<Motore, bool>> {};

TEST_P(ScadenzeDopoLeCauzioni, IlRicalcoloCheMuoveIlTotaleMostraLeScadenzeUnaVolta)
{
    const bool conScadenze = std::get<1>(GetParam());
    menu.impostaParPers(u"Fatture"_s, u"GestVuotiCauz"_s, u"S"_s);
    // CASSA-12 is the deposit item. BOT-1 goes 12 to a pack and names CASSA-12 as its packaging,
    // which is how the recount gets from bottles to crates.
    esegui(u"INSERT INTO Articoli (Articolo, Descrizione, Inattivo, ArtUM, ArtUMVen, FatConVen, IvaVendite, "
           "PezziPerConf, Cauzione, ArtImballo, ArtMag) VALUES ('CASSA-12', 'Cassa', 'N', 'PZ', 'PZ', 1, '22', 0, "
           "'S', NULL, 'N'), ('BOT-1', 'Bottiglia', 'N', 'PZ', 'PZ', 1, '22', 12, 'N', 'CASSA-12', 'N')"_s);
    // The price of 2.5 for a crate is valid for the whole year, so the date of the invoice doesn't
    // matter.
    esegui(u"INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "ScoSomSost) VALUES ('CASSA-12', '~ç~', '~ç~', 'L1', ?, ?, 2.5, 0, 'L')"_s,
           {QDate(kAnno, 1, 1), QDate(kAnno, 12, 31)});
    // The bottle line goes after the existing ones. On an invoice with no lines MAX gives null,
    // which toInt turns into 0, and the line becomes number 1.
    const int rigLiv =
        valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toInt() + 1;
    // 24 bottles, two crates: 5,00 of deposit the stored total does not hold yet.
    esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, UM, Qta, FatCon, ValUnitario, "
           "ValTotale, ValLire, ValEuro, Iva, GruppoVen, MastroVen, ContoVen, Riepilogativa, FlScontoPag, Omaggio, "
           "SoggRitAcc) VALUES (?, ?, ?, 999, 'A', 'BOT-1', 'PZ', 24, 1, 0, 0, 0, 0, '22', '60', '01', '0001', 'N', "
           "'N', 'N', 'S')"_s,
           {kAnno, kNumRif, rigLiv});
    if (conScadenze && conta(u"FatScadenze"_s) == 0)
        esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RD', 10)"_s,
               {kAnno, kNumRif, QDate(2025, 4, 30)});
    frmFattTest *w = mostraFattura(conScadenze);
    ASSERT_NE(w, nullptr);
    const double totale = testata(u"TotDocum"_s).toDouble();

    risposte.push_back(1);  // "Confermi ricalcolo cauzione": Ok
    premi(*w, u"CalcVuoti"_s);

    // 24 bottles at 12 to a crate make 2 crates, and 2 × 2.5 = 5.00 plus 22% VAT gives 6.10. The
    // tolerance of half a cent absorbs floating-point differences but not an error of one cent.
    EXPECT_NEAR(testata(u"TotDocum"_s).toDouble() - totale, 2 * 2.5 * 1.22, 0.005);
    EXPECT_EQ(scadenze.fatte, conScadenze ? 1 : 0);
    if (conScadenze) {
        ASSERT_NE(scadenze.ultima, nullptr);
        inAttesa(*w, 3);
        EXPECT_EQ(scadenze.ultima->contesto.osNumRif, QString::number(kNumRif));
        scadenze.ultima->chiudi();
    }
    libera(*w);
    comandoFinito(*w);
    EXPECT_EQ(scadenze.ultima ? scadenze.ultima->aperture : 0, conScadenze ? 1 : 0);
    EXPECT_EQ(blocco(), u"<nessuno>"_s);
    const QStringList m = messaggi();
    // The confirmation must be the only message. The list also shows that the question came up
    // once, although the due dates opened after it.
    EXPECT_EQ(m, QStringList{u"Confermi ricalcolo cauzione"_s});
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDopoLeCauzioni, ::testing::Combine(prova::motori(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Motore, bool>> &i) {
                             // Test names must be unique within the suite and limited to letters,
                             // digits and underscores, so the flag is turned into a readable
                             // suffix after the engine's name.
                             return std::string(nomeDelCaso(std::get<0>(i.param)))
                                    + (std::get<1>(i.param) ? "_ConScadenze" : "_SenzaScadenze");
                         });

}  // namespace
}  // namespace sottofinestretest
}  // namespace provatestata
