// The header's save and delete checks on each engine, driven as a clerk would: what each check
// refuses and lets through, the delete of a whole invoice in one transaction (its printed number
// given back, its lock released whatever happened), and the number a save gives up going back
// to the register only with the save that gives it up.
#include "ProvaTestata.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/ui/UtilitaUi.h"
#include "suite/core/Domande.h"
#include "suite/ui/Ganci.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace controllisalvataggiotest {
namespace {

// The tables that hold an invoice's rows, with the column of its reference number.
const std::pair<const char *, const char *> kTabelleFattura[] = {
    {"FatTest", "NumRif"},   {"FatDett", "NumRif"},    {"FatLiv", "NumRif"},         {"FatMatr", "NumRif"},
    {"FatSpese", "NumRif"},  {"FatScadenze", "NumRif"}, {"FatTestFe", "NumRif"},      {"FatDetFe", "NumRif"},
    {"FattRintraccia", "NumReg"},
};

class ControlliTest : public TestataDb {
protected:
    // The common services talk to the clerk through the window's message box, as in the program.
    void SetUp() override
    {
        TestataDb::SetUp();
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        TestataDb::TearDown();
    }

    static int anno() { return oggi().year(); }

    // Invoice `num` of the demo company made unprinted and shown in a new window of its kind;
    // number 0 starts a new invoice of the year.
    frmFattTest *mostra(const QString &tipo, int num)
    {
        esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {anno(), num});
        frmFattTest *w = apri(tipo);
        if (!w)
            return nullptr;
        // The year first: a "0" left for another box starts the new invoice at once.
        digita(*w, 20, QString::number(anno()));
        digita(*w, 10, QString::number(num));
        premi(*w, u"Ricerca"_s);
        return w->ogComPag.StatoPagina() == (num == 0 ? 2 : 1) ? w : nullptr;
    }
    QString campo(const QString &colonna, int num)
    {
        return valore(u"SELECT "_s + colonna + u" FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), num}).toString();
    }
    // The register counter of the sales prefix "A" of the year.
    int contatore()
    {
        return valore(u"SELECT NumDoc FROM LibriIva WHERE Anno = ? AND TipoReg = 'V' AND Pref = 'A'"_s, {anno()}).toInt();
    }
    void impostaContatore(int numero)
    {
        esegui(u"UPDATE LibriIva SET NumDoc = ? WHERE Anno = ? AND TipoReg = 'V' AND Pref = 'A'"_s, {numero, anno()});
    }
    // How many rows each table holds for invoice `num`.
    QStringList righe(int num)
    {
        QStringList out;
        for (const auto &[tabella, colonna] : kTabelleFattura)
            out << u"%1:%2"_s.arg(QString::fromLatin1(tabella))
                       .arg(valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND %2 = ?"_s.arg(
                                       QString::fromLatin1(tabella), QString::fromLatin1(colonna)),
                                   {anno(), num})
                                .toInt());
        return out;
    }
    int blocchiDi(int num)
    {
        return valore(u"SELECT COUNT(*) FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s, {anno(), num}).toInt();
    }
    // From now on every `operazione` (DELETE, UPDATE) on `tabella` fails, as a broken disk would
    // make it.
    void guasto(const QString &tabella, const QString &operazione)
    {
        if (motore() == Motore::SQLite) {
            esegui(u"CREATE TRIGGER rotto_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'rotto'); END"_s.arg(tabella, operazione));
        } else {
            esegui(u"CREATE OR REPLACE FUNCTION rotto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rotto'; END $$ "
                   "LANGUAGE plpgsql"_s);
            esegui(u"CREATE TRIGGER rotto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION rotto_f()"_s.arg(tabella, operazione));
        }
        db.DimenticaSchema(chiave);
    }
    // Types into boxes of the tab page `pagina` (0-based).
    void compila(frmFattTest &w, int pagina, const std::vector<std::pair<int, const char *>> &caselle)
    {
        w.TasPagine->setCurrentIndex(pagina);
        for (const auto &[indice, testo] : caselle)
            digita(w, indice, QString::fromUtf8(testo));
    }

    // "Cancella" on the shown invoice 1, confirmed, that must change nothing (its rows, the
    // counter at 1): the message that followed the confirmation.
    QString cancellazioneFallita(frmFattTest &w)
    {
        const QStringList prima = righe(1);
        premi(w, u"Cancella"_s);
        const QStringList mostrati = messaggi();
        EXPECT_EQ(mostrati.size(), 2) << mostrati.join(u"|"_s).toStdString();
        EXPECT_EQ(righe(1), prima);
        EXPECT_EQ(contatore(), 1);
        return mostrati.value(1);
    }

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

// ---- save checks ----

struct CasoSalva {
    const char *nome;
    int pagina;
    std::vector<std::pair<int, const char *>> caselle;
    const char *colonna;    // the column the change goes to
    const char *messaggio;  // the refusal; empty: the save goes through
    const char *prima;      // run on the stored invoice before it is shown (param: year, number)
};

const CasoSalva kSalvataggi[] = {
    {"MeseIvaSenzaAnno", 1, {{440, "3"}, {450, ""}}, "PeriodoIva", "Il mese e anno iva devono essere compilati entrambi o nessuno", ""},
    {"AnnoIvaSenzaMese", 1, {{440, ""}, {450, "2025"}}, "AnnoIva", "Il mese e anno iva devono essere compilati entrambi o nessuno", ""},
    {"MeseEAnnoIva", 1, {{440, "3"}, {450, "2025"}}, "PeriodoIva", "", ""},
    {"AgentiUgualiSenzaBadareAMaiuscoleESpazi", 1, {{480, "A1"}, {500, "a1 "}}, "Agente1",
     "ATTENZIONE: Nel quadro '(2)Altri Dati', i codici Agente 1 e 2 sono UGUALI", ""},
    {"AgentiDiversi", 1, {{480, "A1"}, {500, "A2"}}, "Agente1", "", ""},
    {"NumeroSenzaData", 0, {{70, ""}}, "DataDoc", "Compilare sia il numero che la data del documento oppure nessuno dei due", ""},
    {"DataSenzaNumero", 0, {{60, ""}}, "NumDoc", "Compilare sia il numero che la data del documento oppure nessuno dei due", ""},
    {"NeNumeroNeData", 0, {{60, ""}, {70, ""}}, "NumDoc", "", ""},
    {"DataRifDopoLaDataDiLavoro", 0, {{30, "15/03/2025"}}, "DataRif", "Data superiore alla data odierna", ""},
    {"DataRifUgualeAllaDataDiLavoro", 0, {{30, "14/03/2025"}}, "DataRif", "", ""},
    {"DataRifRegistrataOltreMaNonCambiata", 0, {{90, "ORD-9"}}, "RifCli", "",
     "UPDATE FatTest SET DataRif = '2025-04-01' WHERE Anno = ? AND NumRif = ?"},
};

TEST_P(ControlliTest, OgniControlloDelSalvataggioRifiutaOLasciaPassare)
{
    const int num = 5;
    for (const CasoSalva &c : kSalvataggi) {
        SCOPED_TRACE(c.nome);
        if (*c.prima)
            esegui(QString::fromLatin1(c.prima), {anno(), num});
        frmFattTest *w = mostra(u"N"_s, num);
        ASSERT_NE(w, nullptr);
        const QString colonna = QString::fromLatin1(c.colonna);
        const QString prima = campo(colonna, num);
        compila(*w, c.pagina, c.caselle);
        premi(*w, u"Salva"_s);
        const QString messaggio = QString::fromUtf8(c.messaggio);
        EXPECT_EQ(messaggi(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        if (messaggio.isEmpty()) {
            EXPECT_NE(campo(colonna, num), prima);
            EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
        } else {
            EXPECT_EQ(campo(colonna, num), prima);
            EXPECT_FALSE(w->ogComPag.CampiVariati().isEmpty()) << "the clerk's edits stay on the page";
        }
        w->ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
        w->close();
    }
}

TEST_P(ControlliTest, LIvaDifferitaNonVaConUnaCausaleSplitPayment)
{
    for (const bool splitPayment : {true, false}) {
        SCOPED_TRACE(splitPayment ? "split payment" : "causale ordinaria");
        esegui(u"UPDATE FatTest SET IvaSosp = 'N' WHERE Anno = ? AND NumRif = 5"_s, {anno()});
        frmFattTest *w = mostra(u"N"_s, 5);
        ASSERT_NE(w, nullptr);
        w->mbSplitPay = splitPayment;
        w->che(280)->click();
        ASSERT_EQ(w->txt(280)->text(), u"S"_s);
        premi(*w, u"Salva"_s);
        EXPECT_EQ(messaggi(), splitPayment ? QStringList{u"Impossibile usare iva differita con causale con split payment"_s}
                                           : QStringList());
        EXPECT_EQ(campo(u"IvaSosp"_s, 5), splitPayment ? u"N"_s : u"S"_s);
        w->ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
        w->close();
    }
}

TEST_P(ControlliTest, UnaNuovaFatturaRifiutataTieneIlNumeroPresoENonNePrendeUnAltro)
{
    frmFattTest *w = mostra(u"N"_s, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 2);
    const int atteso = valore(u"SELECT MAX(NumRif) FROM FatTest WHERE Anno = ?"_s, {anno()}).toInt() + 1;
    digita(*w, 40, campo(u"FattDocumento"_s, 5));
    digita(*w, 80, campo(u"GruppoCli"_s, 5) + u"-"_s + campo(u"MastroCli"_s, 5) + u"-"_s + campo(u"ContoCli"_s, 5));
    // A new invoice's entry date is always checked; the number is not drawn before the save
    // checks run.
    compila(*w, 0, {{30, "15/03/2025"}});
    compila(*w, 1, {{410, "1"}, {290, "01"}, {480, "A1"}, {500, "A1"}});
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Data superiore alla data odierna"_s});
    EXPECT_EQ(w->txt(10)->text(), u"0"_s);
    compila(*w, 0, {{30, "14/03/2025"}});
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"ATTENZIONE: Nel quadro '(2)Altri Dati', i codici Agente 1 e 2 sono UGUALI"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
    EXPECT_EQ(w->txt(10)->text(), QString::number(atteso));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), atteso}).toInt(), 0);

    // Another user takes a number meanwhile: the drawn one stays, and the header is written with it.
    esegui(u"INSERT INTO FatTest (FattAccomp, Anno, NumRif) VALUES ('N', ?, ?)"_s, {anno(), atteso + 1});
    compila(*w, 1, {{500, "A2"}});
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QString::number(atteso));
    EXPECT_EQ(campo(u"Agente2"_s, atteso), u"A2"_s);
}

TEST_P(ControlliTest, UnaDataRifOltreLaDataDiLavoroLoDiceAncheSullaPagina)
{
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    digita(*w, 30, u"20/03/2025"_s);
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Data superiore alla data odierna"_s});
    EXPECT_EQ(w->labMsgRicerca->text(), u"Data superiore alla data odierna"_s);
}

TEST_P(ControlliTest, ConLottiRegistratiIlMagazzinoNonCambia)
{
    const int num = 4;  // an accompanying invoice with lot rows
    ASSERT_GT(valore(u"SELECT COUNT(*) FROM FattRintraccia WHERE Anno = ? AND NumReg = ?"_s, {anno(), num}).toInt(), 0);
    frmFattTest *w = mostra(u"S"_s, num);
    ASSERT_NE(w, nullptr);
    w->msTipOpeLotto = u"S"_s;
    const QString magazzino = campo(u"MagazzProv"_s, num);
    compila(*w, 1, {{290, "02"}});
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile cambiare magazzino o causale movimento di magazzino in un ddt con "
                                      "registrazioni di tracciabilità"_s});
    EXPECT_EQ(campo(u"MagazzProv"_s, num), magazzino);
    EXPECT_EQ(w->txt(290)->text(), u"02"_s);
    // What the engine is told: the refusal's reason, also in the operation's data.
    QVariant rit;
    QVariantList arr{0, QVariant(), QVariant()};
    EXPECT_EQ(w->PersPagPri(OpComPagCampi, rit, arr), 1);
    EXPECT_EQ(rit, QVariant(u"CambioLotti"_s));
    EXPECT_EQ(arr.value(1), QVariant(u"CambioLotti"_s));
    // Checks the engine says are not wanted are not run.
    arr = {1, QVariant(), QVariant()};
    EXPECT_EQ(w->PersPagPri(OpComPagCampi, rit, arr), 0);
}

TEST_P(ControlliTest, UnaFatturaStampataDaAltriNelFrattempoNonSiSalvaETornaComEra)
{
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    const QVariant msgAnn = w->ogComPag.LeggiVar(u"MsgAnn"_s);
    const QString rifCli = campo(u"RifCli"_s, 5);
    digita(*w, 90, u"ORD-1"_s);
    esegui(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = ? AND NumRif = 5"_s, {anno()});
    premi(*w, u"Salva"_s);
    // No question about the edits: the page just goes back to the stored invoice.
    EXPECT_EQ(messaggi(), QStringList{u"Cambiato lo stato, impossibile salvare"_s});
    EXPECT_EQ(campo(u"RifCli"_s, 5), rifCli);
    EXPECT_EQ(w->txt(90)->text(), rifCli);
    EXPECT_EQ(w->txt(110)->text(), u"S"_s);
    EXPECT_EQ(w->lab(110)->text(), u"Stampato"_s);
    EXPECT_EQ(w->ogComPag.LeggiVar(u"MsgAnn"_s), msgAnn) << "the engine's setting is put back";
}

TEST_P(ControlliTest, UnaFatturaStampataNonPassaIControlliDelSalvataggio)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    digita(*w, 10, u"5"_s);
    digita(*w, 20, QString::number(anno()));
    premi(*w, u"Ricerca"_s);
    ASSERT_EQ(w->txt(110)->text(), u"S"_s);
    QVariant rit;
    QVariantList arr{0, QVariant(), QVariant()};
    EXPECT_EQ(w->PersPagPri(OpComPagSalva, rit, arr), 1);
    EXPECT_EQ(rit, QVariant(1));
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile Salvare Fatture con stato Stampato"_s});
}

// ---- the reference invoice of a variation note ----

struct CasoNota {
    const char *nome;
    std::vector<std::pair<int, const char *>> caselle;
    bool inPrimaNota;      // the journal carries the reference on the customer's account
    std::deque<int> risposte;
    std::vector<const char *> messaggi;
    bool salvata;
};

const char *const kObbligatoria = "Fattura di riferimento obbligatoria nelle note di variazione (maschera 'Altri dati')";
const char *const kNonInPrimaNota = "Il documento di origine non è stato trovato in prima nota. Si conferma l'inserimento?";

const CasoNota kNote[] = {
    {"SenzaDataDiRiferimento", {{590, ""}}, false, {}, {kObbligatoria}, false},
    {"SenzaNumeroDiRiferimento", {{580, ""}}, false, {}, {kObbligatoria}, false},
    {"FineAnnoSenzaPrefissoENumeroNonTrovataRifiutata", {{570, ""}, {580, ""}, {590, "31/12/2024"}}, false, {2}, {kNonInPrimaNota}, false},
    // Confirmed, the save goes on and asks whether the lines take the new reference.
    {"FineAnnoSenzaPrefissoENumeroNonTrovataConfermata", {{570, ""}, {580, ""}, {590, "31/12/2024"}}, false, {1, 2},
     {kNonInPrimaNota, "Modificata fattura di riferimento\r\nAggiorno righe di dettaglio corrispondenti"}, true},
    {"RiferimentoInPrimaNota", {{1410, "CIG-1"}}, true, {}, {}, true},
};

TEST_P(ControlliTest, LaNotaDiVariazioneVuoleLaFatturaDiRiferimento)
{
    const int num = 6;  // a credit note referring to invoice A/1
    const QVariant dataRif = valore(u"SELECT DataDocOrig FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), num});
    for (const CasoNota &c : kNote) {
        SCOPED_TRACE(c.nome);
        esegui(u"UPDATE FatTest SET PreDocOrig = 'A', NumDocOrig = '1', DataDocOrig = ? WHERE Anno = ? AND NumRif = ?"_s,
               {dataRif, anno(), num});
        esegui(u"DELETE FROM MovPnDett"_s);
        if (c.inPrimaNota)
            esegui(u"INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, ContoPartita, PreDoc, "
                   "NumDoc, DataDoc) SELECT Anno, 1, 1, GruppoCli, MastroCli, ContoCli, PreDocOrig, "
                   "CAST(NumDocOrig AS INTEGER), DataDocOrig FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                   {anno(), num});
        frmFattTest *w = mostra(u"N"_s, num);
        ASSERT_NE(w, nullptr);
        w->msNotaVar = u"S"_s;
        const QString cig = campo(u"CIG"_s, num), dataOrig = campo(u"DataDocOrig"_s, num);
        compila(*w, 1, c.caselle);
        risposte.assign(c.risposte.begin(), c.risposte.end());
        premi(*w, u"Salva"_s);
        QStringList attesi;
        for (const char *m : c.messaggi)
            attesi << QString::fromUtf8(m);
        EXPECT_EQ(messaggi(), attesi);
        if (attesi.contains(QString::fromUtf8(kNonInPrimaNota))) {
            // Enter on the question refuses: "&Annulla" is its default.
            const auto &mostrati = Messaggi::mostrati();
            const auto trovata = std::find_if(mostrati.cbegin(), mostrati.cend(), [](const MessaggioMostrato &m) {
                return m.testo == QString::fromUtf8(kNonInPrimaNota);
            });
            ASSERT_NE(trovata, mostrati.cend());
            const MessaggioMostrato &domanda = *trovata;
            EXPECT_EQ(domanda.pulsanti, (QStringList{u"&Ok"_s, u"&Annulla"_s}));
            EXPECT_EQ(domanda.predefinito, 2);
        }
        EXPECT_EQ(w->ogComPag.CampiVariati().isEmpty(), c.salvata);
        EXPECT_EQ(campo(u"CIG"_s, num) != cig || campo(u"DataDocOrig"_s, num) != dataOrig, c.salvata);
        w->ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
        w->close();
    }
}

// ---- delete ----

struct CasoStato {
    const char *nome;
    const char *stato;
    const char *messaggio;
};
const CasoStato kStatiNonCancellabili[] = {
    {"Stampata", "S", "Impossibile Cancellare Fatture con stato Stampato\r\nPrima annullare la stampa con l'apposito comando"},
    {"Contabilizzata", "C", "Impossibile Cancellare Fatture con stato Contabilizzato"},
};

TEST_P(ControlliTest, UnaFatturaStampataOContabilizzataNelFrattempoNonSiCancella)
{
    for (const CasoStato &c : kStatiNonCancellabili) {
        SCOPED_TRACE(c.nome);
        frmFattTest *w = mostra(u"S"_s, 1);
        ASSERT_NE(w, nullptr);
        const QStringList prima = righe(1);
        esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = 1"_s, {QString::fromLatin1(c.stato), anno()});
        premi(*w, u"Cancella"_s);
        EXPECT_EQ(messaggi(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_EQ(righe(1), prima);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        w->close();
    }
}

TEST_P(ControlliTest, RinunciareAllaConfermaNonCancellaNulla)
{
    frmFattTest *w = mostra(u"S"_s, 1);
    ASSERT_NE(w, nullptr);
    const QStringList prima = righe(1);
    const int numeratore = contatore();
    risposte = {2};
    premi(*w, u"Cancella"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
    EXPECT_EQ(Messaggi::mostrati().constLast().pulsanti, (QStringList{u"&Ok"_s, u"&Annulla"_s}));
    EXPECT_EQ(righe(1), prima);
    EXPECT_EQ(contatore(), numeratore);
    EXPECT_EQ(blocchiDi(1), 0);
    EXPECT_FALSE(Comune::ClessidraAttiva());
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
}

TEST_P(ControlliTest, AltAAllaDomandaDiCancellazioneRinuncia)
{
    frmFattTest *w = mostra(u"S"_s, 1);
    ASSERT_NE(w, nullptr);
    const QStringList prima = righe(1);
    // The question on screen, as the clerk sees it: Alt+A answers it.
    Messaggi::impostaRisponditore({});
    bool risposta = false;
    QTimer::singleShot(0, [&risposta] {
        QPointer<frmMsgCom> box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(prova::finestraAttiva(box));
        QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
        // An access key presses its button as a click does, the press shown a moment first.
        risposta = prova::attendi([&box] { return !box || !box->isVisible(); }, 2000);
        // Unanswered: its second button ends it without deleting, and the test fails.
        if (!risposta && box)
            box->ComEsegui.at(1)->click();
    });
    premi(*w, u"Cancella"_s);
    EXPECT_TRUE(risposta) << "Alt+A did not answer the question";
    EXPECT_EQ(righe(1), prima);
    EXPECT_EQ(blocchiDi(1), 0);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
}

struct CasoCancella {
    const char *nome;
    int num;
    const char *tipo;
    int contatorePrima;  // 0: as the demo company has it
    int scarto;          // how much the counter moves down
};
const CasoCancella kCancellazioni[] = {
    {"UltimoNumeroStampatoTornaAlRegistro", 1, "S", 1, 1},
    {"NumeroPiuVecchioLasciaIlRegistro", 5, "N", 0, 0},
    {"FatturaConLottiESenzaNumero", 4, "S", 0, 0},
};

TEST_P(ControlliTest, CancellaTogliePerInteroLaFatturaELeSueRighe)
{
    for (const CasoCancella &c : kCancellazioni) {
        SCOPED_TRACE(c.nome);
        if (c.contatorePrima)
            impostaContatore(c.contatorePrima);
        const int numeratore = contatore();
        const int altra = c.num == 1 ? 5 : 1;
        const QStringList altre = righe(altra);
        frmFattTest *w = mostra(QString::fromLatin1(c.tipo), c.num);
        ASSERT_NE(w, nullptr);
        premi(*w, u"Cancella"_s);
        EXPECT_EQ(messaggi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
        for (const QString &r : righe(c.num))
            EXPECT_TRUE(r.endsWith(u":0"_s)) << r.toStdString();
        EXPECT_EQ(righe(altra), altre) << "another invoice keeps its rows";
        EXPECT_EQ(contatore(), numeratore - c.scarto);
        EXPECT_EQ(blocchiDi(c.num), 0);
        EXPECT_TRUE(w->osRecLock.isEmpty());
        EXPECT_FALSE(Comune::ClessidraAttiva());
        EXPECT_EQ(w->ogComPag.StatoPagina(), 0);
        w->close();
    }
}

TEST_P(ControlliTest, UnGuastoAMetaCancellazioneLasciaTuttoEToglieIlBlocco)
{
    for (const char *tabella : {"FatScadenze", "FatTest"}) {
        SCOPED_TRACE(tabella);
        impostaContatore(1);
        frmFattTest *w = mostra(u"S"_s, 1);
        ASSERT_NE(w, nullptr);
        // The invoice was locked before the delete (as its lines window does).
        int modo = -1;
        QString utente, gestione = u"F"_s, varie;
        ASSERT_EQ(Comune::blocchi().BloccaDoc(u"7"_s, u"F"_s, anno(), 1, modo, true, w->osRecLock, u"la Fattura"_s,
                                              utente, gestione, varie),
                  Comune::EsitoBlocco::Preso);
        guasto(QString::fromLatin1(tabella), u"DELETE"_s);
        const QString errore = cancellazioneFallita(*w);
        EXPECT_TRUE(errore.startsWith(u"Errore("_s)) << errore.toStdString();
        EXPECT_EQ(blocchiDi(1), 0) << "the lock goes even when the delete failed";
        EXPECT_TRUE(w->osRecLock.isEmpty());
        EXPECT_FALSE(Comune::ClessidraAttiva());
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        esegui(u"DROP TRIGGER rotto_%1"_s.arg(QString::fromLatin1(tabella)) +
               (motore() == Motore::SQLite ? QString() : u" ON "_s + QString::fromLatin1(tabella)));
        db.DimenticaSchema(chiave);
        w->close();
    }
}

TEST_P(ControlliTest, UnaFatturaInUsoDaAltriNonSiCancella)
{
    esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('F', ?, 1, 'BIANCHI', '7', 'F')"_s,
           {anno()});
    impostaContatore(1);
    frmFattTest *w = mostra(u"S"_s, 1);
    ASSERT_NE(w, nullptr);
    const QStringList prima = righe(1);
    // Refused before the question, in the words of a save: a question would be answered "&Ok".
    premi(*w, u"Cancella"_s);
    EXPECT_EQ(messaggi(), QStringList{u"la Fattura (anno: %1 - Num.: 1) è in uso da:\r\nBIANCHI\r\n"
                                      "Impossibile effettuare variazioni\r\n"
                                      "Se nessuno lo sta usando sbloccare con l'utility: \r\nGestione Fatture Interrotte"_s
                                          .arg(anno())});
    EXPECT_EQ(righe(1), prima);
    EXPECT_EQ(contatore(), 1);
    EXPECT_EQ(valore(u"SELECT Utente FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = 1"_s, {anno()}).toString(),
              u"BIANCHI"_s)
        << "another user's lock is not ours to release";
}

// ---- the printed number a save gives up ----

class NumeroSospesoTest : public ControlliTest {
protected:
    void SetUp() override
    {
        ControlliTest::SetUp();
        stato().gsNomeDbAzie = cartella.filePath(u"ditta.db"_s);
        menu.impostaVar(u"idazienda"_s, u"D1"_s);
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LogCancNumDoc"_s), u"S"_s);
        // Invoice 5 holds the register's last number.
        impostaContatore(valore(u"SELECT NumDoc FROM FatTest WHERE Anno = ? AND NumRif = 5"_s, {anno()}).toInt());
    }
    QStringList righeLog()
    {
        QFile f(cartella.filePath(u"logCancNumDoc_D1.txt"_s));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList r = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.close();
        f.remove();
        return r;
    }
    // The checks of a save that gives the number up, as the engine runs them.
    frmFattTest *numeroTolto()
    {
        frmFattTest *w = mostra(u"N"_s, 5);
        if (!w)
            return nullptr;
        digita(*w, 60, QString());
        digita(*w, 70, QString());
        QVariant rit;
        QVariantList arr{0, QVariant(), QVariant()};
        EXPECT_EQ(w->PersPagPri(OpComPagNumDoc, rit, arr), 0);
        return w;
    }
    void fineSalvataggio(frmFattTest &w)
    {
        QVariant rit = QString();
        QVariantList arr{true, QVariant(), QVariant()};
        w.PersPagDop(OpComPagNumDoc, rit, arr);
    }

    QTemporaryDir cartella;
};

TEST_P(NumeroSospesoTest, IControlliNonToccanoIlRegistro)
{
    const int numeratore = contatore();
    frmFattTest *w = numeroTolto();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(contatore(), numeratore);
    EXPECT_TRUE(messaggi().isEmpty());
}

struct CasoEsito {
    const char *nome;
    bool confermato;  // the save's transaction is committed (else a later step rolls it back)
    int scarto;       // how much the counter moves down
    const char *log;
};
const CasoEsito kEsiti[] = {
    {"AnnullatoDopoLaRestituzione", false, 0, "Variazione Errore nell'aggiornamento: Numeratore non modificato"},
    {"Confermato", true, 1, "Variazione Numeratore ripristinato"},
};

TEST_P(NumeroSospesoTest, IlRegistroSegueLEsitoDelSalvataggioCheRestituisceIlNumero)
{
    const int numeratore = contatore();
    const QVariant numDoc = valore(u"SELECT NumDoc FROM FatTest WHERE Anno = ? AND NumRif = 5"_s, {anno()});
    const QVariant dataDoc = valore(u"SELECT DataDoc FROM FatTest WHERE Anno = ? AND NumRif = 5"_s, {anno()});
    for (const CasoEsito &c : kEsiti) {
        SCOPED_TRACE(c.nome);
        impostaContatore(numeratore);
        esegui(u"UPDATE FatTest SET NumDoc = ?, DataDoc = ? WHERE Anno = ? AND NumRif = 5"_s, {numDoc, dataDoc, anno()});
        frmFattTest *w = numeroTolto();
        ASSERT_NE(w, nullptr);
        {
            Transazione t(db, chiave);
            ASSERT_TRUE(w->restituisciNumeroSospeso());
            EXPECT_EQ(contatore(), numeratore - 1) << "given back inside the save's transaction";
            // The header write of the same save.
            esegui(u"UPDATE FatTest SET NumDoc = NULL, DataDoc = NULL WHERE Anno = ? AND NumRif = 5"_s, {anno()});
            if (c.confermato)
                t.conferma();
        }
        fineSalvataggio(*w);
        EXPECT_EQ(contatore(), numeratore - c.scarto);
        const QStringList log = righeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(QString::fromUtf8(c.log))) << log[0].toStdString();
        // The next save owes nothing more.
        {
            Transazione t(db, chiave);
            EXPECT_TRUE(w->restituisciNumeroSospeso());
            t.conferma();
        }
        EXPECT_EQ(contatore(), numeratore - c.scarto);
        w->ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
        w->close();
    }
}

// The clerk clears the printed number and date of the last invoice and saves: the number goes
// back to the register with the header write, and the log says so once.
TEST_P(NumeroSospesoTest, SalvareSenzaNumeroStampatoRestituisceIlNumeroConLaTestata)
{
    const int numeratore = contatore();
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    digita(*w, 60, QString());
    digita(*w, 70, QString());
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_TRUE(valore(u"SELECT NumDoc FROM FatTest WHERE Anno = ? AND NumRif = 5"_s, {anno()}).isNull());
    EXPECT_TRUE(valore(u"SELECT DataDoc FROM FatTest WHERE Anno = ? AND NumRif = 5"_s, {anno()}).isNull());
    EXPECT_EQ(contatore(), numeratore - 1);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
    const QStringList log = righeLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"Variazione Numeratore ripristinato"_s)) << log[0].toStdString();
}

TEST_P(NumeroSospesoTest, UnSalvataggioRifiutatoDaUnControlloSuccessivoNonRestituisceIlNumero)
{
    const int numeratore = contatore();
    frmFattTest *w = mostra(u"N"_s, 5);
    ASSERT_NE(w, nullptr);
    digita(*w, 60, QString());
    digita(*w, 70, QString());
    compila(*w, 1, {{480, "A1"}, {500, "A1"}});
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"ATTENZIONE: Nel quadro '(2)Altri Dati', i codici Agente 1 e 2 sono UGUALI"_s});
    EXPECT_EQ(contatore(), numeratore);
    EXPECT_FALSE(campo(u"NumDoc"_s, 5).isEmpty());
    EXPECT_TRUE(righeLog().isEmpty());
    // Nothing is left owed to a later save.
    Transazione t(db, chiave);
    EXPECT_TRUE(w->restituisciNumeroSospeso());
    EXPECT_EQ(contatore(), numeratore);
}

TEST_P(NumeroSospesoTest, UnSalvataggioRipetutoDaiPassiDopoIlSalvataggioNonPerdeLaRigaDiLog)
{
    const int numeratore = contatore();
    frmFattTest *w = numeroTolto();
    ASSERT_NE(w, nullptr);
    {
        Transazione t(db, chiave);
        ASSERT_TRUE(w->restituisciNumeroSospeso());
        esegui(u"UPDATE FatTest SET NumDoc = NULL, DataDoc = NULL WHERE Anno = ? AND NumRif = 5"_s, {anno()});
        t.conferma();
    }
    // Committed, the after-save steps take the new base values and save again (the totals
    // changed) before the first save's own after-hooks end.
    w->SalDatiBase(false);
    QVariant rit;
    QVariantList arr{0, QVariant(), QVariant()};
    EXPECT_EQ(w->PersPagPri(OpComPagNumDoc, rit, arr), 0);
    fineSalvataggio(*w);
    fineSalvataggio(*w);
    EXPECT_EQ(contatore(), numeratore - 1);
    const QStringList log = righeLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(u"Variazione Numeratore ripristinato"_s)) << log[0].toStdString();
}

struct CasoNumeratoreKo {
    const char *nome;
    bool inUso;            // another user holds the counter row (else the update breaks)
    const char *messaggio;  // what the clerk reads once the transaction is closed (its start)
};
const CasoNumeratoreKo kNumeratoreKo[] = {
    {"NumeratoreInUso", true, "Tabella numeratore in uso: il documento non è stato salvato, riprovare"},
    {"AggiornamentoRotto", false, "Errore("},
};

TEST_P(NumeroSospesoTest, UnaRestituzioneCheFallisceRifiutaEDiceIlPercheATransazioneChiusa)
{
    const int numeratore = contatore();
    for (const CasoNumeratoreKo &c : kNumeratoreKo) {
        SCOPED_TRACE(c.nome);
        // SQLite holds the whole database for the saving transaction: no row can be held apart.
        if (c.inUso && motore() == Motore::SQLite)
            continue;
        frmFattTest *w = numeroTolto();
        ASSERT_NE(w, nullptr);
        const QString altro = u"altro_utente"_s;
        if (c.inUso) {
            QSqlDatabase d = QSqlDatabase::cloneDatabase(db.Database(chiave), altro);
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec(u"BEGIN"_s));
            ASSERT_TRUE(q.exec(u"UPDATE LibriIva SET DataUltDoc = DataUltDoc WHERE Anno = %1"_s.arg(anno())));
            esegui(u"SET lock_timeout = '50ms'"_s);
        } else {
            guasto(u"LibriIva"_s, u"UPDATE"_s);
        }
        {
            Transazione t(db, chiave);
            EXPECT_FALSE(w->restituisciNumeroSospeso());
            EXPECT_TRUE(messaggi().isEmpty()) << "nothing is told while the transaction is open";
        }
        if (c.inUso) {
            QSqlDatabase::database(altro).rollback();
            QSqlDatabase::database(altro).close();
            QSqlDatabase::removeDatabase(altro);
        }
        fineSalvataggio(*w);
        const QStringList mostrati = messaggi();
        ASSERT_EQ(mostrati.size(), 1);
        EXPECT_TRUE(mostrati[0].startsWith(QString::fromUtf8(c.messaggio))) << mostrati[0].toStdString();
        EXPECT_EQ(contatore(), numeratore);
        const QStringList log = righeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(u"Variazione Errore nell'aggiornamento: Numeratore non modificato"_s)) << log[0].toStdString();
        w->ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
        w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ControlliTest, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, NumeroSospesoTest, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace controllisalvataggiotest
}  // namespace provatestata
