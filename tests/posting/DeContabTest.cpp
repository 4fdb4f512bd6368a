// The clerk takes a posted invoice back to printed from the header window ("RipriCont"): what
// goes (journal entries with their progressives, pending postings, open items, locks), what is
// refused and said, and that a failure half-way leaves everything as it was.
#include "ProvaDeContab.h"

#include "common/ui/UtilitaUi.h"
#include "posting/DeContabFat.h"

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace decontabtest {
namespace {

using DeContab = DeContabCon<Motore>;

// ---- a posting in the journal ----

TEST_P(DeContab, LeRegistrazioniVannoConIProgressiviELeScadenzeELaFatturaTornaStampata)
{
    // The figures are opening balance, debit and credit, in the order saldi() prints them.
    // Removing both entries of the invoice must give back 122 + 10 of debit, so 1000 becomes 868;
    // revenue goes from 5000 to 4890 and VAT from 800 to 778.
    progressivo(kCliente, "0", "1000", "300");
    progressivo(kRicavi, "0", "0", "5000");
    progressivo(kIva, "0", "0", "800");
    registrazione(u""_s, 900, kFattura, u"PRVFV"_s,
                  {{"C", "01", "01", "001", "D", "122"}, {"G", "40", "01", "001", "A", "100"}, {"G", "20", "05", "001", "A", "22"}});
    // A second entry for the same invoice: the run has to remove all the postings that refer to
    // it, not just the first one found.
    registrazione(u""_s, 901, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "10"}, {"G", "40", "01", "001", "A", "10"}});
    // Another invoice's posting and open item are not touched.
    registrazione(u""_s, 950, {2025, 5}, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "50"}});
    // 900 appears twice so that one entry has two open items. Of the four written, the three on
    // 900 and 901 must go and the one on 950 must stay.
    for (int numReg : {900, 900, 901, 950}) {
        Scadenza s;
        s.numReg = numReg;
        scadenza(s);
    }
    frmFattTest *w = decontabilizza();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(statoFattura(), u"S"_s);
    // Besides the state, the invoice loses its reference to the posting. A year and number left
    // behind would point to an entry that no longer exists.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatTest WHERE Anno = 2025 AND NumRif = 2 AND AnnoCont = 0 AND NumCont = 0"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnTes"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnDett WHERE NumReg <> 950"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnIva WHERE NumReg <> 950"_s), 0);
    // The other invoice's entry has two VAT rows, so this checks that the removal by number did
    // not reach into them.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnIva WHERE NumReg = 950"_s), 2);
    EXPECT_EQ(saldi(kCliente), u"0/868/300"_s);
    EXPECT_EQ(saldi(kRicavi), u"0/0/4890"_s);
    EXPECT_EQ(saldi(kIva), u"0/0/778"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Scadenze"_s), 1);
    // With a single row left, reading NumReg as a number tells which open item survived.
    EXPECT_EQ(conta(u"SELECT NumReg FROM Scadenze"_s), 950);
    // An empty table means that the invoice's lock and those of its entries were released; a lock
    // left over would keep the documents in use after the run.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
    // Shown again as printed.
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

// How one line of a removed entry moves its account's progressive (opening 500, debit 1000,
// credit 300 before).
struct CasoRiga {
    const char *nome;
    const char *causale;
    const char *dareAvere;
    const char *importo;
    // Expected opening/debit/credit, as saldi() prints them, so one comparison also shows that the
    // two figures the line should not touch kept their value.
    const char *saldiDopo;
};
// An ordinary line is subtracted from its own side: 1000 - 100 = 900 in debit, 300 - 100 = 200 in
// credit. An opening line works on the opening balance instead, which is counted as debit less
// credit: without a debit of 100 it falls to 400, without a credit of 100 it rises to 600. The
// amount 100.005 must leave 900 and not 899.995.
const CasoRiga kRighe[] = {
    {"UnDareScalaIlProgressivoDare", "PRVFV", "D", "100", "500/900/300"},
    {"UnDareInMinuscoloContaComeDare", "PRVFV", "d", "100", "500/900/300"},
    {"UnAvereScalaIlProgressivoAvere", "PRVFV", "A", "100", "500/1000/200"},
    {"UnLatoVuotoContaComeAvere", "PRVFV", "", "100", "500/1000/200"},
    {"UnaAperturaInDareAbbassaIlSaldoIniziale", "PRVAP", "D", "100", "400/1000/300"},
    {"UnaAperturaInAvereAlzaIlSaldoIniziale", "PRVAP", "A", "100", "600/1000/300"},
    {"UnImportoConPiuDecimaliArrotondaAlleDecimaliDellaMoneta", "PRVFV", "D", "100.005", "500/900/300"},
};

class RigaRimossaP : public DeContabCon<std::tuple<Motore, CasoRiga>> {};

// Uses an entry of a single line, so the difference in the progressive can come from that line
// alone.
TEST_P(RigaRimossaP, SpostaIlProgressivoDelSuoConto)
{
    const CasoRiga &c = std::get<1>(GetParam());
    progressivo(kCliente, "500", "1000", "300");
    // The same account in another year keeps its progressive.
    esegui(u"INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, SaldoIniziale, ProgrDare, "
           "ProgrAvere) VALUES (2024, 'C', '01', '01', '001', 1, 2, 3)"_s);
    registrazione(u""_s, 900, kFattura, QString::fromLatin1(c.causale), {{"C", "01", "01", "001", c.dareAvere, c.importo}});
    frmFattTest *w = decontabilizza();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(saldi(kCliente), QString::fromLatin1(c.saldiDopo));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PdcProg WHERE Anno = 2024 AND SaldoIniziale = 1 AND ProgrDare = 2 "
                    "AND ProgrAvere = 3"_s),
              1);
    EXPECT_EQ(statoFattura(), u"S"_s);
}

INSTANTIATE_TEST_SUITE_P(Righe, RigaRimossaP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRighe)),
                         prova::nomeMotoreCaso);

// ---- a pending posting ----

TEST_P(DeContab, UnaContabilizzazioneInSospesoSiCancellaConLeScadenzeDelNumeroDellaFattura)
{
    // The suffix "Fatt" puts the posting in the pending tables (MovPnTesFatt and its companions)
    // rather than in the journal. No progressive is set up here; the test looks at the pending
    // rows, the open items and the locks.
    registrazione(u"Fatt"_s, 700, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}, {"G", "40", "01", "001", "A", "122"}});
    registrazione(u"Fatt"_s, 701, {2025, 5}, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "50"}});
    // The default open item belongs to the invoice's own protocol and not to a journal entry, so
    // the run has to find it by number, date and type. The one after it differs in type alone and
    // must remain.
    scadenza({});
    Scadenza altroTipo;
    altroTipo.tipo = u"1"_s;
    scadenza(altroTipo);
    frmFattTest *w = decontabilizza();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(statoFattura(), u"S"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnTesFatt WHERE NumReg = 700"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnDettFatt WHERE NumReg = 700"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnIvaFatt WHERE NumReg = 700"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnTesFatt WHERE NumReg = 701"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnDettFatt WHERE NumReg = 701"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnIvaFatt WHERE NumReg = 701"_s), 2);
    // Says which row was left; the count that follows makes sure it is the only one, since this
    // reads just the first.
    EXPECT_EQ(valore(u"SELECT Tipo FROM Scadenze"_s).toString(), u"1"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Scadenze"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
}

// ---- no posting at all: the open items of the invoice's own number ----

struct CasoSenzaReg {
    const char *nome;
    QDate dataFattura;
    // Accounting year of the open item, not of the invoice. In the third case it is 2024 against
    // an invoice of 2025, and the item must stay although number, date and type agree.
    int annoReg;
    const char *tipo;
    bool cancellata;
};
// The last case moves invoice and item to December 2024 together: the year to search is that of
// the invoice's date as long as it is still open, not the year under which the invoice is filed.
const CasoSenzaReg kSenzaReg[] = {
    {"LaScadenzaDelNumeroDellaFatturaVa", QDate(2025, 1, 20), 2025, "3", true},
    {"UnaScadenzaDiAltroTipoResta", QDate(2025, 1, 20), 2025, "2", false},
    {"UnaScadenzaDiAltroAnnoContabileResta", QDate(2025, 1, 20), 2024, "3", false},
    {"UnaFatturaDellAnnoPrecedenteAncoraApertoUsaQuellAnno", QDate(2024, 12, 20), 2024, "3", true},
};

class SenzaRegistrazioneP : public DeContabCon<std::tuple<Motore, CasoSenzaReg>> {};

TEST_P(SenzaRegistrazioneP, CancellaSoloLeScadenzeDelProprioProtocollo)
{
    const CasoSenzaReg &c = std::get<1>(GetParam());
    // Posted without writing any entry, so the run has no registration number to follow and has to
    // rely on the protocol for the open items.
    contabilizza(kFattura, c.dataFattura);
    Scadenza s;
    s.annoReg = c.annoReg;
    s.tipo = QString::fromLatin1(c.tipo);
    // Kept equal to the invoice's date so that a case differs from a match only by the type or
    // year it names.
    s.dataProt = c.dataFattura;
    scadenza(s);
    frmFattTest *w = decontabilizza();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(statoFattura(), u"S"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Scadenze"_s), c.cancellata ? 0 : 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(SenzaRegistrazione, SenzaRegistrazioneP,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kSenzaReg)), prova::nomeMotoreCaso);

// ---- refused: said, and nothing changed ----

enum class Ostacolo {
    // What stands in the way of the run. Each value is turned into rows by the test below, so a
    // new one needs its setup there as well as its entry in kRifiuti.
    ScadenzaPagata,
    ScadenzaConDataDistinta,
    IvaStampata,
    FatturaInUso,
    RegistrazioneInUso,
    SospesaInUso,
    NonPiuContabilizzata,
    AnnoChiuso,
};
struct CasoRifiuto {
    const char *nome;
    Ostacolo ostacolo;
    const char *avviso;  // after the question
};
// Refusals for open items or printed entries carry the reason collected by the run, a blank line
// and the closing phrase. Those for a document in use, an empty selection or a closed year are a
// single message of their own.
const CasoRifiuto kRifiuti[] = {
    {"UnaScadenzaPagata", Ostacolo::ScadenzaPagata,
     "La fatt. A/7 del 20/01/2025 non è ripristinabile a causa di scadenze in distinta\r\n\r\n"
     "Nel ripristino dalla contabilizzazione"},
    {"UnaScadenzaConLaSolaDataDiDistinta", Ostacolo::ScadenzaConDataDistinta,
     "La fatt. A/7 del 20/01/2025 non è ripristinabile a causa di scadenze in distinta\r\n\r\n"
     "Nel ripristino dalla contabilizzazione"},
    {"UnaRegistrazioneStampataSulRegistroIva", Ostacolo::IvaStampata,
     "La fatt. A/7 del 20/01/2025 non è ripristinabile a causa di movimenti di prima nota o IVA stampati\r\n\r\n"
     "Nel ripristino dalla contabilizzazione"},
    {"LaFatturaInUsoDaUnAltroEdEsci", Ostacolo::FatturaInUso, "Fattura in uso da Bianchi"},
    {"UnaRegistrazioneInUsoDaUnAltroEdEsci", Ostacolo::RegistrazioneInUso, "Il movimento in uso da Bianchi"},
    {"UnaContabilizzazioneSospesaInUsoDaUnAltroEdEsci", Ostacolo::SospesaInUso, "Il movimento in uso da Bianchi"},
    {"LaFatturaNonPiuContabilizzata", Ostacolo::NonPiuContabilizzata, "Non ci sono fatture da elaborare"},
    {"LaFatturaDiUnAnnoContabileChiuso", Ostacolo::AnnoChiuso,
     "Fattura di anno contabile chiuso: impossibile decontabilizzare"},
};

class RifiutoP : public DeContabCon<std::tuple<Motore, CasoRifiuto>> {};

TEST_P(RifiutoP, LoDiceENonCambiaNulla)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    progressivo(kCliente, "0", "1000", "300");
    // A pending posting is locked under type "T" and lives in other tables than a journal entry,
    // so this one obstacle changes where both postings are written.
    const bool sospesa = c.ostacolo == Ostacolo::SospesaInUso;
    // The last argument is the mark of printing on the VAT register: "S" for the printed case, and
    // otherwise a Null string, as for an entry not printed yet.
    registrazione(sospesa ? u"Fatt"_s : u""_s, 900, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}},
                  c.ostacolo == Ostacolo::IvaStampata ? QVariant(u"S"_s) : QVariant(QMetaType(QMetaType::QString)));
    // In the cases of a posting in use the lock is on this second one, so the refusal must also
    // spare 900, which nobody holds.
    registrazione(sospesa ? u"Fatt"_s : u""_s, 901, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "10"}});
    Scadenza propria;
    propria.numReg = 900;
    scadenza(propria);
    // An open item on the invoice's protocol alone, which the header's own check does not see.
    Scadenza sulProtocollo;
    if (c.ostacolo == Ostacolo::ScadenzaPagata) {
        sulProtocollo.numRegPag = 44;
        scadenza(sulProtocollo);
    } else if (c.ostacolo == Ostacolo::ScadenzaConDataDistinta) {
        // Just the date of the list, with no list number and no payment: the date alone must be
        // enough to refuse.
        sulProtocollo.dataDist = QDate(2025, 2, 28);
        scadenza(sulProtocollo);
    }
    // Colleague's locks by type: "F" on the invoice 2025/2, "C" on the journal entry 901, "T" on
    // the pending posting 901. They are in place before the clerk opens the invoice.
    if (c.ostacolo == Ostacolo::FatturaInUso)
        bloccoDiBianchi("F", 2025, 2);
    else if (c.ostacolo == Ostacolo::RegistrazioneInUso)
        bloccoDiBianchi("C", 2025, 901);
    else if (sospesa)
        bloccoDiBianchi("T", 2025, 901);
    else if (c.ostacolo == Ostacolo::AnnoChiuso)
        contabilizza(kFattura, QDate(2023, 5, 10));
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // Another program moved it on after the clerk brought it up.
    if (c.ostacolo == Ostacolo::NonPiuContabilizzata)
        esegui(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = 2025 AND NumRif = 2"_s);
    // Taken after the setup and after the other program's change, so a difference found later can
    // come only from the button.
    const QString prima = istantanea();
    risposte = {1, 2};  // confirms, then "Esci" when asked to retry

    premi(*w, u"RipriCont"_s);

    // The exact list matters: a further attempt after "Esci" would add a third message, and a
    // refusal without its notice would leave just the question.
    EXPECT_EQ(messaggi(), (QStringList{kDomanda, QString::fromUtf8(c.avviso)}));
    EXPECT_EQ(istantanea(), prima);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(Rifiuti, RifiutoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRifiuti)),
                         prova::nomeMotoreCaso);

// ---- a failure half-way: the invoice's changes all roll back ----

struct CasoGuasto {
    const char *nome;
    const char *evento;
    const char *tabella;
    // Lets the failure come late: with OLD.NumReg = 901 the lines of entry 900 can be deleted, and
    // it is the second entry that breaks. Empty means that any such write on the table is refused.
    const char *quando;
    bool erroreDelLancio;  // reported as a failure of the run (not of the entry's removal)
};
// The four points cover the removal of the entries, the correction of the accounts, the invoice's
// return to printed and the lock that records progress. A failure at any of them must undo what
// the others had already written.
const CasoGuasto kGuasti[] = {
    {"UnaRigaDellaSecondaRegistrazioneCheNonSiCancella", "DELETE", "MovPnDett", "OLD.NumReg = 901", false},
    {"UnProgressivoCheNonSiAggiorna", "UPDATE", "PdcProg", "", false},
    {"LaFatturaCheNonTornaStampata", "UPDATE", "FatTest", "", true},
    {"LoStatoDelBloccoDellaFatturaCheNonSiScrive", "UPDATE", "LockGest", "", true},
};

class GuastoP : public DeContabCon<std::tuple<Motore, CasoGuasto>> {};

TEST_P(GuastoP, NonLasciaNullaAMeta)
{
    const CasoGuasto &c = std::get<1>(GetParam());
    progressivo(kCliente, "0", "1000", "300");
    progressivo(kRicavi, "0", "0", "5000");
    registrazione(u""_s, 900, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}, {"G", "40", "01", "001", "A", "122"}});
    registrazione(u""_s, 901, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "10"}, {"G", "40", "01", "001", "A", "10"}});
    for (int numReg : {900, 901}) {
        Scadenza s;
        s.numReg = numReg;
        scadenza(s);
    }
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // Installed once the invoice is on screen, because the setup writes to the same tables;
    // earlier, the trigger could stop the preparation instead of the run.
    guasto(QString::fromLatin1(c.evento), QString::fromLatin1(c.tabella), QString::fromLatin1(c.quando));
    const QString prima = istantanea();

    premi(*w, u"RipriCont"_s);

    const QStringList m = messaggi();
    // The count tells the two kinds of failure apart: the question and the database error in both,
    // and a closing message as well when the run itself failed rather than the removal of an
    // entry.
    ASSERT_EQ(m.size(), c.erroreDelLancio ? 3 : 2) << m.join(u'|').toStdString();
    EXPECT_EQ(m[0], kDomanda);
    EXPECT_TRUE(m[1].startsWith(u"Errore n°"_s)) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains(u"guasto di prova"_s)) << m[1].toStdString();
    if (c.erroreDelLancio) {
        // Starts with the line break because no reasons were collected. In a refusal the same
        // phrase follows the reason's own line end, which gives the blank line seen in kRifiuti.
        EXPECT_EQ(m[2], u"\r\nNel ripristino dalla contabilizzazione"_s);
    }
    EXPECT_EQ(istantanea(), prima);
    // The window too must go on showing the invoice as posted; otherwise the clerk would read a
    // success that was rolled back.
    EXPECT_EQ(w->lab(110)->text(), u"Contabilizzato"_s);
    EXPECT_FALSE(Comune::ClessidraAttiva());
}

INSTANTIATE_TEST_SUITE_P(Guasti, GuastoP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kGuasti)),
                         prova::nomeMotoreCaso);

// ---- the locks while the posting goes ----

// The lock rows as the removal of the posting's header finds them, "Tipo/Stato/Gestione/parent".
struct CasoBlocchi {
    const char *nome;
    const char *suffisso;  // "" journal entry, "Fatt" pending posting
    // Rows sorted and joined by "|". "C/0/7/F/2025/2" is the entry's lock in state 0 with the
    // invoice F 2025/2 as parent; "F/9/7//0/0" is the invoice's own lock in state 9, without a
    // parent. With a pending posting the invoice is in state 7 at the same point.
    const char *righe;
};
const CasoBlocchi kBlocchi[] = {
    {"RegistrazioniInPrimaNota", "", "C/0/7/F/2025/2|F/9/7//0/0"},
    {"ContabilizzazioneInSospeso", "Fatt", "F/7/7//0/0|T/0/7/F/2025/2"},
};

class BlocchiP : public DeContabCon<std::tuple<Motore, CasoBlocchi>> {};

// The locks are gone when the run ends, so they have to be seen from inside it. A trigger on the
// deletion of the posting's header copies the lock table at that moment, and the test reads the
// copy afterwards.
TEST_P(BlocchiP, LaFatturaDiceFinDoveEArrivataELeRegistrazioniLaHannoPerPadre)
{
    const CasoBlocchi &c = std::get<1>(GetParam());
    const QString tabella = u"MovPnTes"_s + QString::fromLatin1(c.suffisso);
    // One posting only: the trigger fires for each deleted header, and a second would add its own
    // copy of the lock rows to the trace.
    registrazione(QString::fromLatin1(c.suffisso), 900, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}});
    esegui(u"CREATE TABLE TracciaProva (Riga VARCHAR(100))"_s);
    // COALESCE is needed because joining a Null with || gives Null, and the invoice's lock, which
    // has no parent, would leave an empty trace row.
    const QString copia = u"INSERT INTO TracciaProva SELECT Tipo || '/' || Stato || '/' || Gestione || '/' || "
                          "COALESCE(PadreTipo, '') || '/' || COALESCE(PadreAnno, 0) || '/' || COALESCE(PadreNumReg, 0) "
                          "FROM LockGest;"_s;
    // PostgreSQL needs the body in a function, and RETURN OLD there lets the deletion go on: a row
    // trigger before a delete that returned Null would skip it, and the posting would stay.
    eseguiPerMotore(u"CREATE TRIGGER traccia BEFORE DELETE ON %1 BEGIN %2 END"_s.arg(tabella, copia),
                    {u"CREATE FUNCTION traccia() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1 RETURN OLD; END $$"_s.arg(copia),
                     u"CREATE TRIGGER traccia BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION traccia()"_s.arg(tabella)});

    ASSERT_NE(decontabilizza(), nullptr);

    QStringList righe;
    // The order is fixed by the text of the rows, since without ORDER BY the engines may return
    // them differently; so "C" comes before "F", and "F" before "T".
    QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Riga FROM TracciaProva ORDER BY Riga"_s, {});
    while (q.next())
        righe << q.value(0).toString();
    q.finish();
    EXPECT_EQ(righe.join(u'|'), QString::fromLatin1(c.righe));
    EXPECT_EQ(statoFattura(), u"S"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocchi, BlocchiP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kBlocchi)),
                         prova::nomeMotoreCaso);

// ---- a run over several invoices ----

TEST_P(DeContab, UnaFatturaRifiutataNonFermaLeAltreEIlMotivoRestaNeiMessaggi)
{
    // Invoice 2025/5 posted too, its open item in a bank list: it stays posted, 2025/2 goes back.
    esegui(u"UPDATE FatTest SET Stato = 'C', PreDoc = 'A', NumDoc = 8, DataDoc = ? WHERE Anno = 2025 AND NumRif = 5"_s,
           {dataDoc()});
    // On the protocol A/8 with list number 12 and no entry number, so it blocks 2025/5 and has no
    // bearing on 2025/2.
    esegui(u"INSERT INTO Scadenze (AnnoReg, NumReg, PreProt, NumProt, DataProt, Tipo, NumDist) "
           "VALUES (2025, 0, 'A', 8, ?, '3', 12)"_s,
           {dataDoc()});
    registrazione(u""_s, 900, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}});
    Ripristino::scDeContabFat run;
    // The run is started directly, without the header window, and restricted by year rather than
    // to one invoice, so it picks up both posted ones.
    run.oiAnno = 2025;

    run.LanciaDeContab();

    // Over several invoices a refusal does not stop to ask: its reason goes to osErrori and
    // obWarning is set, while obErrore remains for a run that failed.
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_FALSE(run.obErrore);
    EXPECT_TRUE(run.obWarning);
    EXPECT_EQ(run.osErrori, u"La fatt. A/8 del 20/01/2025 non è ripristinabile a causa di scadenze in distinta\r\n"_s);
    EXPECT_EQ(statoFattura(kFattura), u"S"_s);
    EXPECT_EQ(statoFattura({2025, 5}), u"C"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnTes"_s), 0);
    // The item left is the one in the bank list, still with its invoice in state "C".
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Scadenze"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

TEST_P(DeContab, OltreVentinoveFattureRifiutateIMotiviSiFermanoAlVentinovesimo)
{
    // Thirty more posted invoices, each with a paid open item on its own number.
    for (int n = 1; n <= 30; ++n) {
        // Numbers 1001 to 1030 for documents B/1 to B/30, so a reason can be traced to its invoice
        // by the document number.
        esegui(u"INSERT INTO FatTest (Anno, NumRif, FattAccomp, FattDocumento, PreDoc, NumDoc, DataDoc, Stato) "
               "VALUES (2025, ?, 'N', 'FT', 'B', ?, ?, 'C')"_s,
               {1000 + n, n, dataDoc()});
        esegui(u"INSERT INTO Scadenze (AnnoReg, NumReg, PreProt, NumProt, DataProt, Tipo, NumRegPag) "
               "VALUES (2025, 0, 'B', ?, ?, '3', 5)"_s,
               {n, dataDoc()});
    }
    Ripristino::scDeContabFat run;
    // Lower bound of the selection, which keeps the fixture's own invoices, numbered below 1001,
    // out of the count.
    run.olNumRifDa = 1001;

    run.LanciaDeContab();

    // Each reason ends with a line break, so splitting leaves an empty last part; skipping it
    // makes the size the number of reasons.
    const QStringList motivi = run.osErrori.split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(motivi.size(), 29);
    EXPECT_EQ(motivi.front(), u"La fatt. B/1 del 20/01/2025 non è ripristinabile a causa di scadenze in distinta"_s);
    // The list is cut at its end: B/1 is still first and B/30 is the one without a reason.
    EXPECT_EQ(motivi.back(), u"La fatt. B/29 del 20/01/2025 non è ripristinabile a causa di scadenze in distinta"_s);
    EXPECT_TRUE(run.obWarning);
    EXPECT_FALSE(run.obErrore);
    // The thirtieth is counted too: the limit is on the reasons kept, and the invoice left without
    // one is refused like the others.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM FatTest WHERE NumRif > 1000 AND Stato = 'C'"_s), 30);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

TEST_P(DeContab, RiprovandoQuandoLAltroHaLasciatoLaFatturaLaDecontabilizza)
{
    registrazione(u""_s, 900, kFattura, u"PRVFV"_s, {{"C", "01", "01", "001", "D", "122"}});
    esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('F', 2025, 2, 'Bianchi', '0', 'F')"_s);
    frmFattTest *w = mostraFattura();
    ASSERT_NE(w, nullptr);
    // Bianchi lets the invoice go while the clerk reads the message, and the clerk retries.
    QStringList testi;
    // Replaces the list of prepared answers, because here something has to happen between the
    // message and the answer. Removing the lock inside the callback puts the release exactly while
    // the message is up; answer 1 both confirms the question and asks to retry.
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &m) {
        testi << m.testo;
        if (m.testo.startsWith(u"Fattura in uso da"_s))
            esegui(u"DELETE FROM LockGest WHERE Utente = 'Bianchi'"_s);
        return 1;
    });

    premi(*w, u"RipriCont"_s);

    // The notice appears once: the second attempt finds the invoice free and goes through without
    // asking for a new confirmation.
    EXPECT_EQ(testi, (QStringList{kDomanda, u"Fattura in uso da Bianchi"_s}));
    EXPECT_EQ(statoFattura(), u"S"_s);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM MovPnTes"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM LockGest"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, DeContab, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace decontabtest
}  // namespace provatestata
