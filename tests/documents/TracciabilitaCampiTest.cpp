// The clerk at the boxes of the traceability window (the invoice and lots of ProvaTracc.h): where
// a lot was loaded, the lot data a load types and an unload only sees, the searches of the
// function keys, the lot decoded as it is typed, the lot an unload into production makes; and an
// invoice's working copy left behind by an edit that never ended, set right when the invoice is
// opened again. Every engine.
#include "ProvaTracc.h"
#include "detail/RicercaProva.h"
#include "common/Blocchi.h"
#include "common/SbloccoDocumenti.h"

#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <ostream>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace tracciabilitacampitest {
namespace {

using tracc::kFattura;

using ServizioProva = RicercaProva;

template <class P>
class CampiTracc : public tracc::Tracciabilita<P> {
protected:
    void SetUp() override
    {
        tracc::Tracciabilita<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        servizio.Inizializza(nullptr, &this->menu, &this->db, this->chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
        stato().zedOvoro = &servizio;
    }

    // The traceability window on the invoice's line (lots chosen by hand, no quantity check
    // unless asked), a new row started.
    QPointer<Documenti::FrmMovTracc> nuovaRiga(int qtaVer = 0)
    {
        frmFattDett *w = this->apriSullaRiga(u"P"_s, qtaVer);
        if (!w)
            return nullptr;
        QPointer<Documenti::FrmMovTracc> f = this->tracc(*w);
        if (!f)
            return nullptr;
        prova::premi(f->tolLinPag, u"Nuovo"_s);
        return f;
    }
    // Types into the box and leaves it with Tab.
    void scrivi(Documenti::FrmMovTracc &f, int indice, const QString &testo)
    {
        this->digita(f, indice, testo);
        QTest::keyClick(f.txt(indice), Qt::Key_Tab);
    }
    static bool rosso(QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
    QString campoRiga(const QString &colonna)
    {
        return this->valore(u"SELECT %1 FROM FattRintracciaApp WHERE Anno = 2025 AND NumReg = ? AND Articolo = 'SIL-ACR'"_s
                                .arg(colonna),
                            {kFattura})
            .toString()
            .trimmed();
    }

    ServizioProva servizio;
};

// ---- where the lot was loaded ----

struct CasoOrigine {
    const char *nome;
    const char *lotto;
    bool secondoCarico;  // F1 loaded again by movement 904 on 15/12/2024
    const char *movimento, *del, *preDoc, *numDoc, *delDoc;
    bool multiplo;
};
void PrintTo(const CasoOrigine &c, std::ostream *os) { *os << c.nome; }

using OrigineLotto = CampiTracc<std::tuple<Motore, CasoOrigine>>;

TEST_P(OrigineLotto, MostraIlPrimoMovimentoDiCaricoDelLotto)
{
    const CasoOrigine &c = std::get<1>(GetParam());
    // Lot rows of an invoice numbered 950 that load every lot, and a movement 950 that has
    // nothing to do with them: a movement is found through its own lot rows only.
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoDest, PreDoc, NumDoc, DataDoc)"
           " VALUES (2025, 950, 'ACQ', '2024-01-10', '01', 'X', 1, '2024-01-10')"_s);
    for (const char *l : {"F1", "F2", "F3", "F4"})
        esegui(u"INSERT INTO FattRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
               " Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, 950, 1, 'SIL-ACR', '40', '01', '0003', ?, 1, 5, 'C')"_s,
               {QString::fromLatin1(l)});
    // F4: a lot of the master no movement ever loaded.
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
           " Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', 'F4', 1, 'Lotto F4', 'A')"_s);
    if (c.secondoCarico)
        movimento("F1", 5, QDate(2024, 12, 15), 904);
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(f->PicOrigine->isVisible());
    scrivi(*f, 46, u"40010003"_s);
    scrivi(*f, 30, QString::fromLatin1(c.lotto));
    EXPECT_EQ(f->txt(60)->text(), u"Lotto "_s + QString::fromLatin1(c.lotto));
    EXPECT_EQ(f->txt(300)->text(), QString::fromLatin1(c.movimento));
    EXPECT_EQ(f->txt(310)->text(), QString::fromLatin1(c.del));
    EXPECT_EQ(f->txt(320)->text(), QString::fromLatin1(c.preDoc));
    EXPECT_EQ(f->txt(330)->text(), QString::fromLatin1(c.numDoc));
    EXPECT_EQ(f->txt(340)->text(), QString::fromLatin1(c.delDoc));
    EXPECT_EQ(f->LabMultiplo->isVisible(), c.multiplo);
    // A new row starts with no origin.
    risposte = {1};
    prova::premi(f->tolLinPag, u"Annulla"_s);
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    EXPECT_EQ(f->txt(300)->text(), QString());
    EXPECT_FALSE(f->LabMultiplo->isVisible());
}

// F2 came in by movement 902 (30/10/2024, delivery note B/102 of 28/10/2024); F1 by 901
// (30/09/2024, B/101 of 28/09) and, in the second case, by 904 as well (15/12/2024): the first
// one shows, marked.
INSTANTIATE_TEST_SUITE_P(
    Lotti, OrigineLotto,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoOrigine{"un carico", "F2", false, "902", "30/10/2024", "B", "102",
                                                     "28/10/2024", false},
                                         CasoOrigine{"due carichi", "F1", true, "901", "30/09/2024", "B", "101",
                                                     "28/09/2024", true},
                                         CasoOrigine{"mai caricato", "F4", false, "", "", "", "", "", false})),
    prova::nomeMotoreCaso);

// ---- what a load types and an unload only sees ----

struct CasoOperazione {
    const char *nome;
    const char *tipOpe;
    bool carico;
};
void PrintTo(const CasoOperazione &c, std::ostream *os) { *os << c.nome; }

using DatiPerOperazione = CampiTracc<std::tuple<Motore, CasoOperazione>>;

TEST_P(DatiPerOperazione, IlCaricoDefinisceIlLottoLoScaricoNeMostraLOrigine)
{
    const CasoOperazione &c = std::get<1>(GetParam());
    tipOpe = QString::fromLatin1(c.tipOpe);
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(f->PicOrigine->isVisible(), !c.carico);
    for (int i : {60, 70, 80, 90, 100, 110})
        EXPECT_EQ(f->txt(i)->isEnabled(), c.carico) << i;
    for (int i : {80, 90, 100, 110})
        EXPECT_EQ(f->comHlp(i)->isVisible(), c.carico) << i;
    // An invoice line produces nothing.
    EXPECT_FALSE(f->FraProd->isVisible());
    // Readable at 1280 x 800.
    EXPECT_LE(f->minimumSizeHint().width(), 1280);
    EXPECT_LE(f->minimumSizeHint().height(), 800);
}

INSTANTIATE_TEST_SUITE_P(Lotti, DatiPerOperazione,
                         ::testing::Combine(prova::motori(), ::testing::Values(CasoOperazione{"scarico", "S", false},
                                                                               CasoOperazione{"movimento interno", "I", false},
                                                                               CasoOperazione{"carico", "C", true})),
                         prova::nomeMotoreCaso);

// ---- the searches ----

struct CasoTasto {
    const char *nome;
    int campo;
    Qt::Key tasto;
    Qt::KeyboardModifiers modificatori;
    int codice;          // the key as the search window knows it (F2 113 … F12 123)
    const char *tipo;    // the search opened; empty: none
    const char *filtro;  // its condition
};
void PrintTo(const CasoTasto &c, std::ostream *os) { *os << c.nome; }

using TastoRicerca = CampiTracc<std::tuple<Motore, CasoTasto>>;

TEST_P(TastoRicerca, ApreLaRicercaDelCampoSoloCoiTastiDiRicerca)
{
    const CasoTasto &c = std::get<1>(GetParam());
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f);
    scrivi(*f, 46, u"40010003"_s);
    digita(*f, c.campo, QString());
    servizio.aperte.clear();
    QTest::keyClick(f->txt(c.campo), c.tasto, c.modificatori);
    if (QString::fromLatin1(c.tipo).isEmpty()) {
        EXPECT_TRUE(servizio.aperte.empty());
        return;
    }
    ASSERT_EQ(servizio.aperte.size(), 1u);
    EXPECT_EQ(servizio.aperte[0].tipo, QString::fromLatin1(c.tipo));
    EXPECT_EQ(servizio.aperte[0].tasto, c.codice);
    EXPECT_EQ(servizio.aperte[0].filtro, QString::fromLatin1(c.filtro));
}

// An unload takes from the open lots of the line's article, of the supplier typed.
constexpr const char *kFiltroLotti = "(Articolo = 'SIL-ACR') AND (Chiuso = 'A') AND (GruppoCliFor = '40') AND"
                                     " (MastroCliFor = '01') AND (ContoCliFor = '0003')";

INSTANTIATE_TEST_SUITE_P(
    Lotti, TastoRicerca,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoTasto{"F2 sul lotto", 30, Qt::Key_F2, Qt::NoModifier, 113, "Lotti", kFiltroLotti},
                          CasoTasto{"F3 sul lotto", 30, Qt::Key_F3, Qt::NoModifier, 114, "Lotti", kFiltroLotti},
                          CasoTasto{"Maiusc F2 nulla", 30, Qt::Key_F2, Qt::ShiftModifier, 0, "", ""},
                          CasoTasto{"Ctrl F3 nulla", 30, Qt::Key_F3, Qt::ControlModifier, 0, "", ""},
                          CasoTasto{"Alt F5 nulla", 30, Qt::Key_F5, Qt::AltModifier, 0, "", ""},
                          CasoTasto{"Maiusc F11 cerca", 30, Qt::Key_F11, Qt::ShiftModifier, 122, "Lotti", kFiltroLotti},
                          CasoTasto{"Ctrl F12 cerca", 30, Qt::Key_F12, Qt::ControlModifier, 123, "Lotti", kFiltroLotti},
                          CasoTasto{"F8 nulla", 30, Qt::Key_F8, Qt::NoModifier, 0, "", ""},
                          CasoTasto{"F2 sul fornitore", 46, Qt::Key_F2, Qt::NoModifier, 113, "Conto", ""})),
    prova::nomeMotoreCaso);

using LottoCercato = CampiTracc<Motore>;

TEST_P(LottoCercato, IlLottoSceltoSenzaFornitorePortaFornitoreEProgressivo)
{
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->comHlp(30)->isVisible());
    digita(*f, 46, QString());
    digita(*f, 30, QString());
    // Any supplier's open lots of the article.
    servizio.scelta = {u"F2"_s, u"Lotto F2"_s,
                       {{u"NrProgLotto"_s, 1}, {u"fornitore"_s, u"40010003"_s}, {u"Articolo"_s, u"SIL-ACR"_s}}};
    QTest::mouseClick(f->comHlp(30), Qt::LeftButton);
    ASSERT_TRUE(prova::attendi([&] { return !servizio.aperte.empty(); }, 3000));
    EXPECT_EQ(servizio.aperte[0].filtro, u"(Articolo = 'SIL-ACR') AND (Chiuso = 'A')"_s);
    EXPECT_EQ(f->txt(30)->text(), u"F2"_s);
    EXPECT_EQ(f->txt(40)->text(), u"1"_s);
    EXPECT_EQ(f->txt(46)->text(), u"40-01-0003"_s);
    EXPECT_EQ(f->lab(46)->text(), u"Chimica Sigillanti Adriatica S.r.l."_s);
    QTest::keyClick(f->txt(30), Qt::Key_Tab);
    // The lot decoded with the supplier it came with.
    EXPECT_EQ(f->txt(60)->text(), u"Lotto F2"_s);
    EXPECT_EQ(f->txt(70)->text(), u"30/04/2025"_s);
    EXPECT_EQ(f->txt(300)->text(), u"902"_s);
}

TEST_P(LottoCercato, DueLottiDelloStessoCodiceApronoLaRicercaSenzaRiempireNulla)
{
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
           " DataScadenza, Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', 'F1', 2, 'Lotto F1 bis', '2025-06-30', 'A')"_s);
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f);
    scrivi(*f, 46, u"40010003"_s);
    // The new row's progressive 1 names one of them.
    scrivi(*f, 30, u"F1"_s);
    EXPECT_EQ(f->txt(70)->text(), u"31/03/2025"_s);
    // The progressive taken away: the clerk chooses among the two, and nothing is filled.
    servizio.aperte.clear();
    scrivi(*f, 40, QString());
    ASSERT_TRUE(prova::attendi([&] { return !servizio.aperte.empty(); }, 3000));
    EXPECT_EQ(servizio.aperte[0].tipo, u"Lotti"_s);
    EXPECT_EQ(servizio.aperte[0].filtro, QString::fromLatin1(kFiltroLotti));
    EXPECT_EQ(QApplication::focusWidget(), f->txt(30));
    EXPECT_EQ(f->txt(40)->text(), QString());
}

TEST_P(LottoCercato, UnLottoScadutoSiSegnaQuelloCheScadeOggiNo)
{
    // The working date is 14/03/2025.
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
           " DataScadenza, Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', 'S1', 1, 'Scaduto', '2025-03-13', 'A'),"
           " ('SIL-ACR', '40', '01', '0003', 'S2', 1, 'Oggi', '2025-03-14', 'A')"_s);
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f);
    scrivi(*f, 46, u"40010003"_s);
    scrivi(*f, 30, u"S1"_s);
    EXPECT_EQ(f->txt(70)->text(), u"13/03/2025"_s);
    EXPECT_TRUE(rosso(f->txt(70)));
    scrivi(*f, 30, u"S2"_s);
    EXPECT_EQ(f->txt(70)->text(), u"14/03/2025"_s);
    EXPECT_FALSE(rosso(f->txt(70)));
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottoCercato, prova::motori(), prova::nomeMotore);

// ---- the attributes of a new lot ----

struct CasoAttributo {
    const char *nome;
    int campo;
    const char *codice;
    const char *descrizione;  // in the label
    const char *rifiuto;      // the save's refusal; empty: saved
};
void PrintTo(const CasoAttributo &c, std::ostream *os) { *os << c.nome; }

using AttributoLotto = CampiTracc<std::tuple<Motore, CasoAttributo>>;

TEST_P(AttributoLotto, UnCodiceInesistenteFermaIlSalvataggio)
{
    const CasoAttributo &c = std::get<1>(GetParam());
    tipOpe = u"C"_s;
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f);
    scrivi(*f, 46, u"40010003"_s);
    scrivi(*f, 30, u"N1"_s);
    scrivi(*f, 50, u"5"_s);
    scrivi(*f, c.campo, QString::fromLatin1(c.codice));
    EXPECT_EQ(f->lab(c.campo)->text(), QString::fromUtf8(c.descrizione));
    messaggi();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    const QString rifiuto = QString::fromLatin1(c.rifiuto);
    if (rifiuto.isEmpty()) {
        EXPECT_TRUE(messaggi().isEmpty());
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM Lotti WHERE Articolo = 'SIL-ACR' AND Lotto = 'N1'"_s).toInt(), 1);
        EXPECT_EQ(campoRiga(u"Lotto"_s), u"N1"_s);
    } else {
        EXPECT_EQ(messaggi(), QStringList{rifiuto});
        EXPECT_TRUE(rosso(f->txt(c.campo)));
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM Lotti WHERE Lotto = 'N1'"_s).toInt(), 0);
        EXPECT_EQ(campoRiga(u"Lotto"_s), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lotti, AttributoLotto,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoAttributo{"categoria nota", 80, "SIG", "Sigillanti", ""},
                                         CasoAttributo{"categoria ignota", 80, "XX", "** INESISTENTE **",
                                                       "Categoria non valida"},
                                         CasoAttributo{"trattamento ignoto", 90, "XX", "** INESISTENTE **",
                                                       "trattamento non valida"},
                                         CasoAttributo{"specie di un altro genere", 110, "SIG", "** INESISTENTE **",
                                                       "specie non valida"})),
    prova::nomeMotoreCaso);

// ---- the lot an unload into production makes ----

template <class P>
class ProduzioneCon : public CampiTracc<P> {
protected:
    void SetUp() override
    {
        CampiTracc<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        // An unload from the warehouse into production by bill of materials.
        Dettaglio::fabbricaTracciabilita() = [] {
            auto f = std::make_unique<Documenti::FrmMovTracc>();
            f->dati.osCausProv = u"M"_s;
            f->dati.osCausDest = u"N"_s;
            f->dati.oiDistBase = 2;
            return std::unique_ptr<Dettaglio::FinestraTracciabilita>(std::move(f));
        };
        // The company's own production account.
        this->menu.impostaVar(u"Mag.GruppoProd"_s, u"40"_s);
        this->menu.impostaVar(u"Mag.MastroProd"_s, u"01"_s);
        this->menu.impostaVar(u"Mag.ContoProd"_s, u"0003"_s);
    }
    // A new row of F1, 10 units.
    QPointer<Documenti::FrmMovTracc> rigaF1()
    {
        QPointer<Documenti::FrmMovTracc> f = this->nuovaRiga();
        if (!f)
            return f;
        this->scrivi(*f, 46, u"40010003"_s);
        this->scrivi(*f, 30, u"F1"_s);
        this->scrivi(*f, 50, u"10"_s);
        return f;
    }
};
using LottoProdotto = ProduzioneCon<Motore>;

TEST_P(LottoProdotto, LArticoloProdottoPrendeIlContoDellaProduzioneEIlLottoSiDecodifica)
{
    QPointer<Documenti::FrmMovTracc> f = rigaF1();
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(f->FraProd->isVisible());
    scrivi(*f, 400, u"LUB-SPR"_s);
    EXPECT_EQ(f->txt(410)->text(), u"40-01-0003"_s);
    EXPECT_EQ(f->lab(410)->text(), u"Chimica Sigillanti Adriatica S.r.l."_s);
    scrivi(*f, 420, u"LB118"_s);
    EXPECT_EQ(f->lab(420)->text(), u"Lotto di produzione LB118"_s);
    EXPECT_EQ(f->txt(430)->text(), u"1"_s);
    messaggi();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(campoRiga(u"ArticoloProd || '/' || GruppoProd || MastroProd || ContoProd || '/' || LottoProd"_s),
              u"LUB-SPR/40010003/LB118"_s);
    EXPECT_EQ(campoRiga(u"NrProgLottoProd"_s), u"1"_s);
    // The grid shows the produced lot of the row.
    EXPECT_EQ(colonnaGriglia(f->dbgRiga, u"Lotto prodotto"_s).value(0), u"LB118"_s);
}

TEST_P(LottoProdotto, CopiaEIncollaPortanoIlLottoProdottoSuUnAltraRiga)
{
    QPointer<Documenti::FrmMovTracc> f = rigaF1();
    ASSERT_TRUE(f);
    scrivi(*f, 400, u"LUB-SPR"_s);
    scrivi(*f, 420, u"LB118"_s);
    digita(*f, 430, QString());
    QTest::mouseClick(f->ComCopiaProd, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(f->txt(420)->text(), QString());
    QTest::mouseClick(f->ComIncollaProd, Qt::LeftButton);
    // A blank progressive was copied as 1.
    EXPECT_EQ(f->txt(400)->text(), u"LUB-SPR"_s);
    EXPECT_EQ(f->txt(410)->text(), u"40-01-0003"_s);
    EXPECT_EQ(f->txt(420)->text(), u"LB118"_s);
    EXPECT_EQ(f->txt(430)->text(), u"1"_s);
    EXPECT_EQ(f->lab(420)->text(), u"Lotto di produzione LB118"_s);
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottoProdotto, prova::motori(), prova::nomeMotore);

struct CasoProdotto {
    const char *nome;
    int campo;
    const char *testo;
    bool rifiutato;
};
void PrintTo(const CasoProdotto &c, std::ostream *os) { *os << c.nome; }

using LottoProdottoParziale = ProduzioneCon<std::tuple<Motore, CasoProdotto>>;

TEST_P(LottoProdottoParziale, IlLottoProdottoVaTuttoONiente)
{
    const CasoProdotto &c = std::get<1>(GetParam());
    QPointer<Documenti::FrmMovTracc> f = rigaF1();
    ASSERT_TRUE(f);
    scrivi(*f, c.campo, QString::fromLatin1(c.testo));
    messaggi();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    if (c.rifiutato) {
        EXPECT_EQ(messaggi(), QStringList{u"I dati lotto produzione devono essere compilati tutti o nessuno"_s});
        EXPECT_EQ(campoRiga(u"Lotto"_s), QString());
    } else {
        EXPECT_TRUE(messaggi().isEmpty());
        EXPECT_EQ(campoRiga(u"Lotto"_s), u"F1"_s);
    }
}

// The article alone brings the production account with it, the lot is still missing; a lot
// nobody has leaves article and account blank, while a known one brings them; the progressive
// alone names nothing.
INSTANTIATE_TEST_SUITE_P(Lotti, LottoProdottoParziale,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoProdotto{"solo articolo", 400, "LUB-SPR", true},
                                                              CasoProdotto{"solo lotto ignoto", 420, "ZZ9", true},
                                                              CasoProdotto{"lotto noto", 420, "LB118", false},
                                                              CasoProdotto{"solo progressivo", 430, "3", false})),
                         prova::nomeMotoreCaso);

// ---- a working copy left behind ----

struct CasoAvanzo {
    const char *nome;
    const char *lottoArchivio;  // the stored invoice's lot row of the line (10 units); empty: none
    const char *lottoLavoro;    // the leftover working row (10 units); empty: none
    const char *statiPrima;     // the states the abandoned edit left
    const char *statiDopo;
    const char *righeLavoro;    // the working rows once opened again
};
void PrintTo(const CasoAvanzo &c, std::ostream *os) { *os << c.nome; }

using CopiaAbbandonata = tracc::Tracciabilita<std::tuple<Motore, CasoAvanzo>>;

TEST_P(CopiaAbbandonata, RiapertaLaFatturaILottiTornanoAllaFatturaRegistrata)
{
    const CasoAvanzo &c = std::get<1>(GetParam());
    const QVariant rigLiv =
        valore(u"SELECT RigLiv FROM FatDett WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
    const auto rigaLotto = [&](const QString &tabella, const char *lotto) {
        esegui(u"INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto,"
               " NrProgLotto, Qta, TipOpe) VALUES (2025, ?, ?, 'SIL-ACR', '40', '01', '0003', ?, 1, 10, 'S')"_s.arg(tabella),
               {kFattura, rigLiv, QString::fromLatin1(lotto)});
    };
    if (*c.lottoArchivio)
        rigaLotto(u"FattRintraccia"_s, c.lottoArchivio);
    // The edit that never ended: the invoice's lines in their working table, its lot rows as the
    // clerk had changed them, the lots' states as they followed those rows.
    esegui(u"INSERT INTO FatDettApp SELECT * FROM FatDett WHERE Anno = 2025 AND NumRif = ?"_s, {kFattura});
    if (*c.lottoLavoro)
        rigaLotto(u"FattRintracciaApp"_s, c.lottoLavoro);
    esegui(u"UPDATE Lotti SET Chiuso = 'C' WHERE Lotto = ?"_s, {QString::fromLatin1(c.lottoLavoro)});
    ASSERT_EQ(stati(), QString::fromLatin1(c.statiPrima));

    frmFattDett *w = apriSullaRiga(u"P"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString::fromLatin1(c.righeLavoro));
    EXPECT_EQ(stati(), QString::fromLatin1(c.statiDopo));
    EXPECT_TRUE(messaggi().isEmpty());
}

// F1 holds 10 and F2 10: a leftover row taking F1's 10 had closed it, and it opens again; the
// stored row taking F2's 10, which the leftover copy had dropped, closes F2.
INSTANTIATE_TEST_SUITE_P(
    Lotti, CopiaAbbandonata,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoAvanzo{"riga rimasta", "", "F1", "F1=C F2=A F3=A", "F1=A F2=A F3=A", ""},
                                         CasoAvanzo{"riga tolta", "F2", "", "F1=A F2=A F3=A", "F1=A F2=C F3=A",
                                                    "F2=10"},
                                         CasoAvanzo{"lotto cambiato", "F2", "F1", "F1=C F2=A F3=A", "F1=A F2=C F3=A",
                                                    "F2=10"})),
    prova::nomeMotoreCaso);

// ---- a working copy left under the lock of a program that is gone ----

struct CasoRipreso {
    const char *nome;
    const char *stato;      // the state the gone program's lock row records
    bool aperta;            // the lines open on the invoice (the lock taken over)
    const char *statiDopo;  // the lots' states once the lines were asked for
};
void PrintTo(const CasoRipreso &c, std::ostream *os) { *os << c.nome; }

using CopiaSottoBloccoRipreso = tracc::Tracciabilita<std::tuple<Motore, CasoRipreso>>;

// The clerk's program of this terminal was killed with the invoice's working copy in place (its
// leftover lot row had closed F1). The next run takes that program's lock over and sets the lots
// back from the leftover rows only when the lock's state says an edit of the lines was under way;
// at another step the lots stay as they are; a write-back under way leaves the row to the unlock
// utility, the working copy untouched.
TEST_P(CopiaSottoBloccoRipreso, ILottiSiRiprendonoSoloDaUnaModificaInterrotta)
{
    const CasoRipreso &c = std::get<1>(GetParam());
    const QVariant rigLiv =
        valore(u"SELECT RigLiv FROM FatDett WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
    esegui(u"INSERT INTO FatDettApp SELECT * FROM FatDett WHERE Anno = 2025 AND NumRif = ?"_s, {kFattura});
    esegui(u"INSERT INTO FattRintracciaApp (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
           " Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, ?, ?, 'SIL-ACR', '40', '01', '0003', 'F1', 1, 10, 'S')"_s,
           {kFattura, rigLiv});
    esegui(u"UPDATE Lotti SET Chiuso = 'C' WHERE Lotto = 'F1'"_s);
    ASSERT_EQ(stati(), u"F1=C F2=A F3=A"_s);

    // The gone program: one of this user at this terminal, whose process has ended.
    QProcess finito;
    finito.start(u"true"_s, QStringList());
    ASSERT_TRUE(finito.waitForStarted(10000));
    const qint64 pid = finito.processId();
    ASSERT_TRUE(finito.waitForFinished(10000));
    ASSERT_FALSE(Comune::ProcessoAttivo(pid));
    esegui(u"INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Terminale, Processo, Istanza) "
           "VALUES ('F', 2025, ?, ?, ?, 'F', ?, ?, 'programma-ucciso')"_s,
           {kFattura, stato().menu->NomeUtente(), QString::fromLatin1(c.stato), stato().menu->NomeTerminale(), pid});

    frmFattDett *w = apriSullaRiga(u"P"_s);
    const QString istanza =
        valore(u"SELECT Istanza FROM LockGest WHERE Anno = 2025 AND NumReg = ?"_s, {kFattura}).toString();
    if (c.aperta) {
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(istanza, Comune::blocchi().istanza());
        EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
        EXPECT_TRUE(messaggi().isEmpty());
    } else {
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(istanza, u"programma-ucciso"_s);
        EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"F1=10"_s);
    }
    EXPECT_EQ(stati(), QString::fromLatin1(c.statiDopo));
}

INSTANTIATE_TEST_SUITE_P(
    Lotti, CopiaSottoBloccoRipreso,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoRipreso{"copia di lavoro completa", "7", true, "F1=A F2=A F3=A"},
                          CasoRipreso{"righe riscritte", "8", true, "F1=A F2=A F3=A"},
                          CasoRipreso{"blocco appena preso", "0", true, "F1=C F2=A F3=A"},
                          CasoRipreso{"spese", "S", true, "F1=C F2=A F3=A"},
                          CasoRipreso{"cancellazione", "6", true, "F1=C F2=A F3=A"},
                          CasoRipreso{"riscrittura in corso", "B", false, "F1=C F2=A F3=A"})),
    prova::nomeMotoreCaso);

// ---- a wrong value typed, and the window closed by its own close box ----

struct CasoValore {
    const char *nome;
    const char *tipOpe;
    int campo;
    const char *sbagliato;
    const char *messaggio;  // in the status bar once the box is left
    const char *giusto;     // typed afterwards: the mark goes, the message stays
};
void PrintTo(const CasoValore &c, std::ostream *os) { *os << c.nome; }

using ValoreSbagliato = CampiTracc<std::tuple<Motore, CasoValore>>;

TEST_P(ValoreSbagliato, LaBarraDiStatoDiceCosaNonVaEIlCampoResta)
{
    const CasoValore &c = std::get<1>(GetParam());
    tipOpe = QString::fromLatin1(c.tipOpe);
    stato().gsDataMinima = u"01/01/2000"_s;
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    QLabel *barra = Funzioni::PannelloMessaggi(f->staMessaggi, u"Messaggio"_s);
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->text(), QString());
    scrivi(*f, c.campo, QString::fromLatin1(c.sbagliato));
    EXPECT_EQ(barra->text(), QString::fromLatin1(c.messaggio));
    EXPECT_TRUE(rosso(f->txt(c.campo)));
    // No message box, and the clerk has moved on.
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), f->txt(c.campo));
    scrivi(*f, c.campo, QString::fromLatin1(c.giusto));
    EXPECT_FALSE(rosso(f->txt(c.campo)));
    EXPECT_EQ(barra->text(), QString::fromLatin1(c.messaggio));
}

// The lowest date accepted is 01/01/2000 here.
INSTANTIATE_TEST_SUITE_P(
    Lotti, ValoreSbagliato,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoValore{"quantita con lettere", "S", 50, "1x", "Campo numerico: valore non valido", "12"},
                          CasoValore{"quantita con due virgole", "S", 50, "1,2,3", "Campo numerico: valore non valido",
                                     "1,5"},
                          CasoValore{"scadenza inesistente", "C", 70, "31/02/2025", "Data non valida", "28/02/2025"},
                          CasoValore{"scadenza illeggibile", "C", 70, "3a/01", "Data non valida", "30/01/2025"},
                          CasoValore{"scadenza troppo vecchia", "C", 70, "31/12/1999", "Data troppo piccola",
                                     "01/01/2000"})),
    prova::nomeMotoreCaso);

struct CasoChiusura {
    const char *nome;
    const char *tipOpe;
    bool fornitore;       // the supplier and the lot typed (and left) first
    int campo;            // then this box typed and not left
    const char *testo;
    const char *giusto;   // typed afterwards when the window stayed open
    int risposta;         // to "Dati della riga modificati: salvare le modifiche?"
    bool chiusa;          // the window closed
    const char *barra;    // the status bar after the close
    const char *righe;    // the line's working lot rows afterwards
    const char *stati;    // the lots' states afterwards
};
void PrintTo(const CasoChiusura &c, std::ostream *os) { *os << c.nome; }

using ChiusuraDallaFinestra = CampiTracc<std::tuple<Motore, CasoChiusura>>;

TEST_P(ChiusuraDallaFinestra, IlCampoInCuiSiStaVieneLasciatoPrimaDiChiudere)
{
    const CasoChiusura &c = std::get<1>(GetParam());
    tipOpe = QString::fromLatin1(c.tipOpe);
    QPointer<Documenti::FrmMovTracc> f = nuovaRiga();
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    if (c.fornitore) {
        scrivi(*f, 46, u"40010003"_s);
        scrivi(*f, 30, u"F2"_s);
    }
    digita(*f, c.campo, QString::fromLatin1(c.testo));
    ASSERT_EQ(QApplication::focusWidget(), f->txt(c.campo));
    messaggi();
    risposte = {c.risposta};
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!f || !f->isVisible(), c.chiusa);
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString::fromLatin1(c.righe));
    EXPECT_EQ(stati(), QString::fromLatin1(c.stati));
    if (c.chiusa)
        return;
    EXPECT_EQ(Funzioni::PannelloMessaggi(f->staMessaggi, u"Messaggio"_s)->text(), QString::fromLatin1(c.barra));
    EXPECT_TRUE(rosso(f->txt(c.campo)));
    // Still in the box: corrected and left, the row saves.
    scrivi(*f, c.campo, QString::fromLatin1(c.giusto));
    EXPECT_FALSE(rosso(f->txt(c.campo)));
}

// F2 holds 10 and the new row proposes the line's 25. The lot code typed and not left is decoded
// by the close, as leaving it would: its supplier and progressive come with it, so the row saves
// (10 short, no quantity check here) and F2 is used up. A quantity or an expiry the box would not
// take is marked and named in the bar, and the save refuses it ("&Si") or the clerk stays
// ("&Annulla"): nothing is written and the window stays open.
INSTANTIATE_TEST_SUITE_P(
    Lotti, ChiusuraDallaFinestra,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoChiusura{"lotto non lasciato", "S", false, 30, "F2", "", 1, true, "", "F2=25", "F1=A F2=C F3=A"},
            CasoChiusura{"quantita sbagliata e annulla", "S", true, 50, "1x", "10", 3, false,
                         "Campo numerico: valore non valido", "", "F1=A F2=A F3=A"},
            CasoChiusura{"quantita sbagliata e salva", "S", true, 50, "1x", "10", 1, false,
                         "Campo numerico: valore non valido", "", "F1=A F2=A F3=A"},
            CasoChiusura{"scadenza sbagliata e salva", "C", true, 70, "31/02/2025", "28/02/2025", 1, false, "Data non valida", "",
                         "F1=A F2=A F3=A"})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace tracciabilitacampitest
}  // namespace provadett
