// The lots of an invoice deleted from the header window, as a clerk deletes it ("Cancella" and
// the answers to the questions): the check of the lots a credit note or an internal move loaded,
// the open/used-up state of every lot of the invoice's rows re-evaluated without them, and the
// whole delete, lot states included, undone when a later write fails.
//
// Lots of the demo company (all of article owner 40-01-0003, warehouse 01): A2301 loaded 48,
// invoice 4 unloads 24; LB118 loaded 24, invoice 4 unloads 8; LB121 loaded 24, invoice 4 unloads
// 4; A2302 loaded 48, delivery note 2 unloads 12.
#include "header/ProvaTestata.h"

#include "documents/ServiziDocumenti.h"
#include "header/api/CancellazioneTestata.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/core/MenuClient.h"

#include <functional>
#include <ostream>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace lotticancellazionetest {
namespace {

const QString kConferma = u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s;

template <class P>
class LottiCancCon : public TestataDbCon<P> {
protected:
    void SetUp() override
    {
        TestataDbCon<P>::SetUp();
        m_passi.emplace(&Documenti::installaLotti);
    }
    void TearDown() override
    {
        m_passi.reset();
        TestataDbCon<P>::TearDown();
    }

    static int anno() { return TestataCore::oggi().year(); }

    // Runs the statements, separated by ';'.
    void prepara(const QString &sql)
    {
        for (const QString &s : sql.split(u';', Qt::SkipEmptyParts))
            this->esegui(s);
    }
    // A lot row of the maker's lots in the table, for document `num` of the year, line 1.
    void rigaLotto(const QString &tabella, int num, const QString &articolo, const QString &lotto, double qta,
                   const QString &tipOpe)
    {
        this->esegui(u"INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto,"
                     " NrProgLotto, Qta, TipOpe) VALUES (?, ?, 1, ?, '40', '01', '0003', ?, 1, ?, ?)"_s.arg(tabella),
                     {anno(), num, articolo, lotto, qta, tipOpe});
    }
    void statoLotto(const QString &lotto, const QString &chiuso)
    {
        this->esegui(u"UPDATE Lotti SET Chiuso = ? WHERE Lotto = ?"_s, {chiuso, lotto});
    }
    QString chiuso(const QString &lotto)
    {
        return this->valore(u"SELECT Chiuso FROM Lotti WHERE Lotto = ?"_s, {lotto}).toString();
    }
    QStringList stati()
    {
        QStringList s;
        for (const QString &l : {u"A2301"_s, u"A2302"_s, u"LB118"_s, u"LB121"_s})
            s << l + u"="_s + chiuso(l);
        return s;
    }
    bool esiste(int num)
    {
        return this->valore(u"SELECT COUNT(*) FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {anno(), num}).toInt() == 1;
    }
    int righeLotti(int num)
    {
        return this->valore(u"SELECT COUNT(*) FROM FattRintraccia WHERE Anno = ? AND NumReg = ?"_s, {anno(), num}).toInt();
    }
    void qtaVer(int modo) { this->menu.impostaVar(NomeParPers(u"Rintraccia"_s, u"QtaVer"_s), modo); }

    // The credit note 6 (unprinted, document type on the warehouse causal `causale`) returning 5
    // of lot A2301, which delivery note 2 has meanwhile unloaded 50 of: without the note the lot
    // is 26 short in warehouse 01 (48 loaded, 24 and 50 unloaded).
    frmFattTest *notaConLottoScoperto(const QString &causale)
    {
        prepara(u"UPDATE FatTest SET Stato = NULL WHERE Anno = %1 AND NumRif = 6;"
                "UPDATE FattDocumenti SET MagCausale = '%2' WHERE FattDocumento = 'NC'"_s.arg(anno()).arg(causale));
        rigaLotto(u"FattRintraccia"_s, 6, u"SIL-ACR"_s, u"A2301"_s, 5, causale == u"TRA" ? u"I"_s : u"C"_s);
        rigaLotto(u"DdtRintraccia"_s, 2, u"SIL-ACR"_s, u"A2301"_s, 50, u"S"_s);
        return this->mostra(u"N"_s, 6);
    }

private:
    std::optional<provatestata::SoloPassiCancellazione> m_passi;
};
using LottiCanc = LottiCancCon<Motore>;

// ---- the check before the confirmation ----

struct CasoScoperto {
    const char *nome;
    const char *causale;   // warehouse causal of the credit notes' document type
    int risposta;          // button pressed on the lot message
    const char *luogo;     // the message's place: "" for a load
    bool cancellata;
};
void PrintTo(const CasoScoperto &c, std::ostream *os) { *os << c.nome; }
const CasoScoperto kScoperti[] = {
    {"reso con Ok non cancella", "RES", 1, "", false},
    {"reso con Proseguire cancella", "RES", 2, "", true},
    {"movimento interno con Ok non cancella", "TRA", 1, " per magazzino 01", false},
    {"movimento interno con Proseguire cancella", "TRA", 2, " per magazzino 01", true},
};

using LottoScoperto = LottiCancCon<std::tuple<Motore, CasoScoperto>>;

TEST_P(LottoScoperto, IlLottoCheResterebbeScopertoSiSegnalaESoloProseguireCancella)
{
    const CasoScoperto &c = std::get<1>(GetParam());
    frmFattTest *w = notaConLottoScoperto(QString::fromLatin1(c.causale));
    ASSERT_NE(w, nullptr);
    risposte = {c.risposta};
    premi(*w, u"Cancella"_s);

    const QString avviso = u"Quantità caricata insufficiente per gli scarichi richiesti\r\nArticolo: SIL-ACR - Lotto: "
                           "A2301\r\nQuantità disponibile dopo la cancellazione%1: -26"_s.arg(QString::fromLatin1(c.luogo));
    const QStringList attesi = c.cancellata ? QStringList{avviso, kConferma} : QStringList{avviso};
    EXPECT_EQ(messaggi(), attesi);
    const MessaggioMostrato &domanda = Messaggi::mostrati().at(Messaggi::mostrati().size() - attesi.size());
    EXPECT_EQ(domanda.pulsanti, (QStringList{u"&Ok"_s, u"Proseguire con la cancellazione"_s}));
    EXPECT_EQ(domanda.predefinito, 1);
    EXPECT_EQ(esiste(6), !c.cancellata);
    EXPECT_EQ(righeLotti(6), c.cancellata ? 0 : 1);
    // Refused, nothing was re-evaluated; deleted, the lot short everywhere is used up.
    EXPECT_EQ(chiuso(u"A2301"_s), c.cancellata ? u"C"_s : u"A"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), c.cancellata ? 0 : 1);
}

TEST_P(LottiCanc, UnControlloDeiLottiNonRiuscitoNonLasciaCancellare)
{
    frmFattTest *w = notaConLottoScoperto(u"RES"_s);
    ASSERT_NE(w, nullptr);
    // The balance cannot be read: a working table of the stock movements is gone.
    esegui(u"DROP TABLE MovMagRintracciaApp"_s);
    db.DimenticaSchema(chiave);
    premi(*w, u"Cancella"_s);
    const QStringList mostrati = messaggi();
    ASSERT_EQ(mostrati.size(), 1) << mostrati.join(u"|"_s).toStdString();
    EXPECT_TRUE(mostrati.at(0).startsWith(u"Errore("_s)) << mostrati.at(0).toStdString();
    EXPECT_TRUE(esiste(6));
    EXPECT_EQ(righeLotti(6), 1);
    EXPECT_EQ(chiuso(u"A2301"_s), u"A"_s);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, LottiCanc, prova::motori(), prova::nomeMotore);

INSTANTIATE_TEST_SUITE_P(Lotti, LottoScoperto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kScoperti)),
                         prova::nomeMotoreCaso);

// ---- when the check and the re-evaluation run ----

struct CasoModo {
    const char *nome;
    int qtaVer;          // "QtaVer" of "Rintraccia"
    const char *causale;
    bool controllo;      // the lot message comes before the confirmation
    const char *stato;   // A2301 after the delete (it was open)
};
void PrintTo(const CasoModo &c, std::ostream *os) { *os << c.nome; }
const CasoModo kModi[] = {
    {"QtaVer 1 controlla e rivaluta", 1, "RES", true, "C"},
    {"QtaVer 3 controlla e rivaluta", 3, "RES", true, "C"},
    {"QtaVer 2 non controlla ma rivaluta", 2, "RES", false, "C"},
    {"QtaVer 2 su movimento interno rivaluta", 2, "TRA", false, "C"},
    {"senza operazione sui lotti ne controlla ne rivaluta", 1, "GIA", false, "A"},
};

using ModoLotti = LottiCancCon<std::tuple<Motore, CasoModo>>;

TEST_P(ModoLotti, IlModoDiVerificaEDOperazioneDecidonoControlloERivalutazione)
{
    const CasoModo &c = std::get<1>(GetParam());
    qtaVer(c.qtaVer);
    frmFattTest *w = notaConLottoScoperto(QString::fromLatin1(c.causale));
    ASSERT_NE(w, nullptr);
    if (c.controllo)
        risposte = {2};
    premi(*w, u"Cancella"_s);
    const QStringList mostrati = messaggi();
    ASSERT_EQ(mostrati.size(), c.controllo ? 2 : 1) << mostrati.join(u"|"_s).toStdString();
    EXPECT_EQ(mostrati.constLast(), kConferma);
    EXPECT_FALSE(esiste(6));
    EXPECT_EQ(chiuso(u"A2301"_s), QString::fromLatin1(c.stato));
}

INSTANTIATE_TEST_SUITE_P(Lotti, ModoLotti, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kModi)),
                         prova::nomeMotoreCaso);

// ---- the states after the delete of a sale ----

class StatiLotti : public LottiCanc {
protected:
    // Invoice 4's lots before its delete: LB121 used up (delivery note 1 took the other 20), LB118
    // used up by delivery note 1 alone (24) and still drawn by the invoice, A2301 closed by hand,
    // A2302 (not on the invoice) marked used up although stock is left.
    void SetUp() override
    {
        LottiCanc::SetUp();
        rigaLotto(u"DdtRintraccia"_s, 1, u"LUB-SPR"_s, u"LB121"_s, 20, u"S"_s);
        rigaLotto(u"DdtRintraccia"_s, 1, u"LUB-SPR"_s, u"LB118"_s, 24, u"S"_s);
        statoLotto(u"LB121"_s, u"C"_s);
        statoLotto(u"LB118"_s, u"C"_s);
        statoLotto(u"A2301"_s, u"F"_s);
        statoLotto(u"A2302"_s, u"C"_s);
    }
};

TEST_P(StatiLotti, CancellareUnaVenditaRiapreIlLottoCheTornaDisponibileESoloQuello)
{
    frmFattTest *w = mostra(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Cancella"_s);
    EXPECT_EQ(messaggi(), QStringList{kConferma}) << "a sale's lots are not checked";
    EXPECT_FALSE(esiste(4));
    EXPECT_EQ(stati(), (QStringList{u"A2301=F"_s, u"A2302=C"_s, u"LB118=C"_s, u"LB121=A"_s}));
}

// A step after the lots' that sets the invoice's delivery note back (its lot rows count again)
// inside the same delete, as the restore of the source documents does.
class RipristinoDdt : public Testata::PassoCancellazione {
public:
    explicit RipristinoDdt(std::function<void()> ripristina) : m_ripristina(std::move(ripristina)) {}
    void primaDelleRighe(const Testata::DocCancellato &) override { m_ripristina(); }

private:
    std::function<void()> m_ripristina;
};

TEST_P(StatiLotti, IlLottoSiValutaConIDocumentiDiOrigineGiaRipristinati)
{
    // Delivery note 2 was invoiced by invoice 4 for the 4 of LB121: while invoiced it does not
    // count, once set back by the delete it unloads them again, so LB121 stays used up.
    rigaLotto(u"DdtRintraccia"_s, 2, u"LUB-SPR"_s, u"LB121"_s, 4, u"S"_s);
    esegui(u"UPDATE DdtTest SET Stato = 'F' WHERE Anno = ? AND NumRif = 2"_s, {anno()});
    Testata::installaPassoCancellazione(u"provenienza"_s, [this] {
        return std::make_unique<RipristinoDdt>(
            [this] { esegui(u"UPDATE DdtTest SET Stato = NULL WHERE Anno = ? AND NumRif = 2"_s, {anno()}); });
    });
    frmFattTest *w = mostra(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Cancella"_s);
    EXPECT_EQ(messaggi(), QStringList{kConferma});
    EXPECT_FALSE(esiste(4));
    EXPECT_EQ(chiuso(u"LB121"_s), u"C"_s);
}

TEST_P(StatiLotti, UnaScritturaSuccessivaFallitaAnnullaAncheGliStatiDeiLotti)
{
    // Invoice 1 (printed number 1, the register's last) made unprinted, drawing the other 4 of
    // LB121: its delete would reopen LB121, but giving its number back fails.
    esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = 1"_s, {anno()});
    esegui(u"UPDATE LibriIva SET NumDoc = 1 WHERE Anno = ? AND TipoReg = 'V' AND Pref = 'A'"_s, {anno()});
    rigaLotto(u"FattRintraccia"_s, 1, u"LUB-SPR"_s, u"LB121"_s, 4, u"S"_s);
    esegui(u"DELETE FROM DdtRintraccia WHERE Lotto = 'LB121'"_s);
    rigaLotto(u"DdtRintraccia"_s, 1, u"LUB-SPR"_s, u"LB121"_s, 16, u"S"_s);
    if (motore() == Motore::SQLite) {
        esegui(u"CREATE TRIGGER rotto_LibriIva BEFORE UPDATE ON LibriIva BEGIN SELECT RAISE(ABORT, 'rotto'); END"_s);
    } else {
        esegui(u"CREATE OR REPLACE FUNCTION rotto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rotto'; END $$ "
               "LANGUAGE plpgsql"_s);
        esegui(u"CREATE TRIGGER rotto_LibriIva BEFORE UPDATE ON LibriIva FOR EACH ROW EXECUTE FUNCTION rotto_f()"_s);
    }
    db.DimenticaSchema(chiave);
    const QStringList prima = stati();
    ASSERT_EQ(chiuso(u"LB121"_s), u"C"_s);

    frmFattTest *w = mostra(u"S"_s, 1);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Cancella"_s);
    const QStringList mostrati = messaggi();
    ASSERT_EQ(mostrati.size(), 2) << mostrati.join(u"|"_s).toStdString();
    EXPECT_TRUE(mostrati.at(1).startsWith(u"Errore("_s)) << mostrati.at(1).toStdString();
    EXPECT_TRUE(esiste(1));
    EXPECT_EQ(righeLotti(1), 1);
    EXPECT_EQ(stati(), prima) << "the lot states go back with the rest of the delete";
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, StatiLotti, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace lotticancellazionetest
}  // namespace provatestata
