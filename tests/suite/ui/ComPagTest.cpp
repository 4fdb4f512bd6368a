// The record-page engine on a small sample window over the table Documenti.
#include "FinestraPaginaProva.h"
#include "suite/core/Servizi.h"

#include <gtest/gtest.h>

namespace compagtest {
namespace {

using namespace prova_ui;

namespace {

class ComPagTest : public DbUi {
protected:
    void SetUp() override
    {
        DbUi::SetUp();
        documento(QStringLiteral("S"), 2024, 1, QStringLiteral("Primo"));
        documento(QStringLiteral("S"), 2024, 2, QStringLiteral("Secondo"));
        documento(QStringLiteral("S"), 2024, 5, QStringLiteral("Quinto"), QStringLiteral("S"));
        documento(QStringLiteral("S"), 2025, 1, QStringLiteral("Nuovo anno"));
        documento(QStringLiteral("N"), 2024, 3, QStringLiteral("Altro tipo"));
        w = std::make_unique<FinestraPagina>(db, k);
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        DbUi::TearDown();
    }
    // Shows document `num` of 2024 through the key boxes.
    void apri(int num, int anno = 2024)
    {
        if (w->pag.StatoPagina() != 0) {
            ASSERT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
        }
        w->txt(20)->setText(QString::number(anno));
        w->txt(10)->setText(QString::number(num));
        ASSERT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
        ASSERT_EQ(w->pag.StatoPagina(), 1);
        w->chiamate.clear();
    }
    void nuovo()
    {
        if (w->pag.StatoPagina() != 0) {
            ASSERT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
        }
        w->txt(10)->setText(QStringLiteral("0"));
        ASSERT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
        ASSERT_EQ(w->pag.StatoPagina(), 2);
        w->txt(30)->setText(QStringLiteral("02/03/2024"));
        w->txt(40)->setText(QStringLiteral("Inserito"));
        w->chiamate.clear();
    }
    QString descrizione(int anno, int num)
    {
        return valore(QStringLiteral("SELECT Descrizione FROM Documenti WHERE Tipo = 'S' AND Anno = ? AND NumRif = ?"), {anno, num})
            .toString();
    }

    Risposte risposte;
    std::unique_ptr<FinestraPagina> w;
};

const QString SalvaTutto = QStringLiteral("P4 P7 P12 P27 P25 D25 D27 D12 D7 D4");

TEST_P(ComPagTest, RicercaPerChiaveMostraIlRecord)
{
    w->txt(20)->setText(QStringLiteral("2024"));
    w->txt(10)->setText(QStringLiteral("2"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("ricerca")), QString());
    EXPECT_EQ(w->seq(), QStringLiteral("P3 D3 D1=1 D5"));
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Secondo"));
    EXPECT_EQ(w->txt(80)->text(), QStringLiteral("01-02-0003"));
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("10,50"));
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(w->lab(190)->text(), QStringLiteral("77"));
    EXPECT_TRUE(w->txt(10)->isReadOnly());
    EXPECT_FALSE(w->txt(40)->isReadOnly());
}

TEST_P(ComPagTest, RicercaPerCriteriTrovaIlPrimoNellOrdineDellaChiaveDelSuoTipo)
{
    w->txt(20)->clear();
    w->txt(40)->setText(QStringLiteral("Altro"));  // only the kind "N" has it
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QStringLiteral("Nessun dato trovato"));
    EXPECT_EQ(w->pag.StatoPagina(), 0);
    w->txt(40)->setText(QStringLiteral("Se"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
}

TEST_P(ComPagTest, NumeroZeroIniziaUnInserimentoCheTieneLaChiave)
{
    w->txt(10)->setText(QStringLiteral("0"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
    EXPECT_EQ(w->seq(), QStringLiteral("P3 D3 D1=2 D8+"));
    EXPECT_EQ(w->pag.StatoPagina(), 2);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->txt(5)->text(), QStringLiteral("S"));
    EXPECT_TRUE(w->pag.CampiVariati().isEmpty());
}

// Every command with the hooks it calls, in order.
struct CasoSequenza {
    const char *nome;
    std::function<void(ComPagTest &, FinestraPagina &)> prepara;
    const char *comando;
    QString attesa;
    int statoDopo;
};

class SequenzaTest : public ComPagTest {
public:
    void prepara(int num) { apri(num); }
    void prepNuovo() { nuovo(); }
};

TEST_P(SequenzaTest, TabellaDeiComandi)
{
    const CasoSequenza casi[] = {
        {"salva in inserimento", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepNuovo(); },
         "Salva", SalvaTutto + QStringLiteral(" D1=1 D5"), 1},
        {"salva in variazione", [](ComPagTest &t, FinestraPagina &f) { static_cast<SequenzaTest &>(t).prepara(1); f.txt(40)->setText(QStringLiteral("Cambiato")); },
         "Salva", SalvaTutto + QStringLiteral(" D5"), 1},
        {"salva senza modifiche", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(1); }, "Salva", QString(), 1},
        {"cancella", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(2); }, "Cancella",
         QStringLiteral("P16 D16 D1=0 D8"), 0},
        {"annulla", [](ComPagTest &t, FinestraPagina &f) { static_cast<SequenzaTest &>(t).prepara(1); f.pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N")); f.txt(40)->setText(QStringLiteral("x")); },
         "Annulla", QStringLiteral("P9 D5 D9"), 1},
        {"annulla in inserimento", [](ComPagTest &t, FinestraPagina &f) { static_cast<SequenzaTest &>(t).prepNuovo(); f.pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N")); }, "Annulla",
         QStringLiteral("P9 D1=0 D8 D9"), 0},
        {"duplica, prima fase", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(1); }, "Duplica",
         QStringLiteral("P17 D1=3 D8 D17"), 3},
        {"successivo", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(1); }, "Successivo",
         QStringLiteral("D1=7 D5"), 1},
        {"fine", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(1); }, "Fine", QStringLiteral("D1=7 D5"), 1},
        {"ricerca da variazione", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(1); }, "Ricerca",
         QStringLiteral("D1=0 D8"), 0},
        {"aggiorna", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(5); }, "Aggiorna", QStringLiteral("D5"), 1},
        {"varkey", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(5); }, "VarKey", QString(), 1},
        {"tasto sconosciuto", [](ComPagTest &t, FinestraPagina &) { static_cast<SequenzaTest &>(t).prepara(5); }, "Dettaglio", QString(), 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        w = std::make_unique<FinestraPagina>(db, k);
        w->show();
        c.prepara(*this, *w);
        w->ButtonComando(QString::fromLatin1(c.comando));
        EXPECT_EQ(w->seq(), c.attesa);
        EXPECT_EQ(w->pag.StatoPagina(), c.statoDopo);
    }
}

// While the window has windows open over the row shown, the page does not leave it, whichever
// way it is asked to: the clerk reads the window's words, no hook runs, the row stays. What keeps
// the page on its row (a save, a reload, the same row shown again) goes on.
TEST_P(ComPagTest, ConFinestreAperteLaPaginaNonLasciaLaRiga)
{
    const QString aperte = QStringLiteral("La riga ha finestre aperte");
    const std::pair<const char *, std::function<QString(FinestraPagina &)>> lascia[] = {
        {"Successivo", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Successivo")); }},
        {"Precedente", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Precedente")); }},
        {"Inizio", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Inizio")); }},
        {"Fine", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Fine")); }},
        {"Ricerca", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Ricerca")); }},
        {"Duplica", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Duplica")); }},
        {"Cancella", [](FinestraPagina &f) { return f.ButtonComando(QStringLiteral("Cancella")); }},
        {"MostraChiave", [](FinestraPagina &f) { return f.pag.MostraChiave({2024, 5}) ? QString() : QStringLiteral("1"); }},
    };
    for (const auto &[nome, comando] : lascia) {
        SCOPED_TRACE(nome);
        apri(2);
        w->finestreAperte = aperte;
        risposte.mostrati.clear();
        EXPECT_EQ(comando(*w), QStringLiteral("1"));
        EXPECT_EQ(risposte.mostrati, QStringList{aperte});
        EXPECT_EQ(w->seq(), QString());
        EXPECT_EQ(w->pag.StatoPagina(), 1);
        EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
        EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Secondo"));
        w->finestreAperte.clear();
    }
    apri(2);
    w->finestreAperte = aperte;
    risposte.mostrati.clear();
    EXPECT_TRUE(w->pag.MostraChiave({2024, 2}));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Aggiorna")), QString());
    w->txt(40)->setText(QStringLiteral("Cambiato"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Cambiato"));
    EXPECT_EQ(risposte.mostrati, QStringList());
    // The windows closed, the page moves again.
    w->finestreAperte.clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Successivo")), QString());
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("5"));
}

TEST_P(ComPagTest, SalvaInInserimentoScriveIlRecordEPassaInVariazione)
{
    nuovo();
    w->txt(80)->setText(QStringLiteral("04-05-0006"));
    w->txt(60)->setText(QStringLiteral("1.234,5"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(w->pag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("6"));
    EXPECT_EQ(descrizione(2024, 6), QStringLiteral("Inserito"));
    EXPECT_EQ(valore(QStringLiteral("SELECT MastroCli FROM Documenti WHERE Anno = 2024 AND NumRif = 6")).toString(), QStringLiteral("05"));
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT Importo FROM Documenti WHERE Anno = 2024 AND NumRif = 6")).toDouble(), 1234.5);
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("1.234,50"));
    EXPECT_TRUE(w->pag.CampiVariati().isEmpty());
}

TEST_P(ComPagTest, SalvaInVariazioneScriveSoloIlCambiatoEIgnoraIRiferimenti)
{
    apri(1);
    // Another program writes the reference number and the state meanwhile.
    db.Esegui(k, QStringLiteral("UPDATE Documenti SET NumMovim = 99, Stato = 'X' WHERE Anno = 2024 AND NumRif = 1"));
    w->txt(40)->setText(QStringLiteral("Cambiato"));
    EXPECT_EQ(w->pag.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Cambiato"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumMovim FROM Documenti WHERE Anno = 2024 AND NumRif = 1")).toInt(), 99);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM Documenti WHERE Anno = 2024 AND NumRif = 1")).toString(), QStringLiteral("X"));
    EXPECT_EQ(w->lab(190)->text(), QStringLiteral("99"));
}

TEST_P(ComPagTest, ControlliDelMotorePrimaDegliHook)
{
    nuovo();
    w->txt(30)->clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("Campo obbligatorio: Data Riferimento"));
    EXPECT_EQ(w->seq(), QString());
    EXPECT_EQ(Funzioni::ColoreSfondo(w->txt(30)), w->pag.ColoreSfondoEvid);
    w->txt(30)->setText(QStringLiteral("02/03/2024"));
    w->txt(60)->setText(QStringLiteral("1,234"));
    EXPECT_TRUE(w->ButtonComando(QStringLiteral("Salva")).startsWith(QStringLiteral("Troppi decimali")));
    w->txt(60)->setText(QStringLiteral("12a"));
    EXPECT_TRUE(w->ButtonComando(QStringLiteral("Salva")).startsWith(QStringLiteral("Valore numerico non valido")));
    EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
    EXPECT_EQ(w->pag.StatoPagina(), 2);
}

// A refusal at each before-hook of a save: nothing written, and every before-hook that let the
// save go on is answered, with the refusal.
TEST_P(ComPagTest, RifiutoAOgniPassoDelSalvataggio)
{
    const std::pair<int, QString> casi[] = {
        {OpComPagCampi, QStringLiteral("P4")},
        {OpComPagNumDoc, QStringLiteral("P4 P7 D4:1")},
        {OpComPagSalva, QStringLiteral("P4 P7 P12 D7:1 D4:1")},
        {OpComPagDomande, QStringLiteral("P4 P7 P12 P27 D12:1 D7:1 D4:1")},
        {OpComPagScrivi, QStringLiteral("P4 P7 P12 P27 P25 D27:1 D12:1 D7:1 D4:1")},
    };
    for (const auto &[op, attesa] : casi) {
        SCOPED_TRACE(op);
        w = std::make_unique<FinestraPagina>(db, k);
        apri(1);
        w->txt(40)->setText(QStringLiteral("Mai"));
        w->rifiuti[op] = 1;
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("1"));
        EXPECT_EQ(w->seq(), attesa);
        EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
        EXPECT_EQ(w->pag.StatoPagina(), 1);
        EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Mai"));
    }
}

TEST_P(ComPagTest, RifiutoConNomeDiCampoLoMetteAFuoco)
{
    apri(1);
    w->txt(30)->setText(QStringLiteral("01/01/2030"));
    w->rifiuti[OpComPagCampi] = QStringLiteral("DataRif");
    QApplication::setActiveWindow(w.get());
    w->txt(40)->setFocus();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("DataRif"));
    EXPECT_EQ(QApplication::focusWidget(), w->txt(30));
}

// The window's transaction, opened in a before-hook, is closed on every path.
TEST_P(ComPagTest, TransazioneDellaFinestraSempreChiusa)
{
    auto collega = [this] {
        w->primaDi[OpComPagDomande] = [this](QVariant &, QVariantList &) {
            db.IniziaTrans(k);
            w->pag.TransAutonoma = false;
            return 0;
        };
        w->dopoDi[OpComPagSalva] = [this](QVariant &rit, QVariantList &) {
            if (db.LivelloTrans(k) > 0) {
                if (Funzioni::Vuoto(rit))
                    db.ConfermaTrans(k);
                else
                    db.AnnullaTrans(k);
            }
            w->pag.ChiudiSalvataggio();
            w->pag.TransAutonoma = true;
        };
    };
    // Success.
    apri(1);
    collega();
    w->txt(40)->setText(QStringLiteral("Con transazione"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Con transazione"));
    // The write refused by the database (the key changed onto an existing one).
    w->chiamate.clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("VarKey")), QString());
    EXPECT_FALSE(w->txt(10)->isReadOnly());
    w->txt(10)->setText(QStringLiteral("2"));
    const QString esito = w->ButtonComando(QStringLiteral("Salva"));
    EXPECT_TRUE(esito.startsWith(QStringLiteral("Errore(3022)"))) << esito.toStdString();
    EXPECT_EQ(w->seq(), QStringLiteral("P4 P7 P12 P27 P25 D25:Errore(3022) D27:Errore(3022) D12:Errore(3022) D7:Errore(3022) D4:Errore(3022)"));
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Secondo"));
    EXPECT_TRUE(risposte.mostrati.last().startsWith(QStringLiteral("Errore(3022)")));
    // A later step of the window fails after the write: it rolls back, the page keeps the edits.
    w->ButtonComando(QStringLiteral("Annulla"));
    w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
    w->ButtonComando(QStringLiteral("Annulla"));
    w->txt(40)->setText(QStringLiteral("Mai scritto"));
    w->dopoDi[OpComPagSalva] = [this](QVariant &, QVariantList &) {
        db.AnnullaTrans(k);
        w->pag.ChiudiSalvataggio();
        w->pag.TransAutonoma = true;
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("1"));
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Con transazione"));
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Mai scritto"));
    EXPECT_EQ(w->pag.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
    // The step that failed says why in its outcome: the save answers that, not a bare refusal.
    w->dopoDi[OpComPagSalva] = [this](QVariant &rit, QVariantList &) {
        db.AnnullaTrans(k);
        w->pag.ChiudiSalvataggio();
        w->pag.TransAutonoma = true;
        rit = QStringLiteral("Errore(3146): righe non aggiornate");
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("Errore(3146): righe non aggiornate"));
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Con transazione"));
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Mai scritto"));
}

// pvArray(0): 0 for the before-hook of the field checks (they are wanted); true for the
// after-hooks once every check let the save reach the write, whatever the write did; not true
// after a refusal.
TEST_P(ComPagTest, ElementoZeroDelSalvataggio)
{
    QVariantList primaCampi, dopoSalva;
    QVariant ritDopo;
    w->primaDi[OpComPagCampi] = [&](QVariant &, QVariantList &arr) {
        primaCampi = arr;
        return 0;
    };
    w->dopoDi[OpComPagSalva] = [&](QVariant &rit, QVariantList &arr) {
        dopoSalva = arr;
        ritDopo = rit;
    };
    struct Caso {
        const char *nome;
        std::function<void(FinestraPagina &)> prepara;
        bool scritto;
        bool avanti;
    };
    const Caso casi[] = {
        {"scritto", [](FinestraPagina &) {}, true, true},
        {"rifiutato prima della scrittura", [](FinestraPagina &f) { f.rifiuti[OpComPagDomande] = 1; }, false, false},
        {"rifiutato dal database", [](FinestraPagina &f) {
             f.ButtonComando(QStringLiteral("VarKey"));
             f.txt(10)->setText(QStringLiteral("2"));  // taken
         }, false, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        w->rifiuti.clear();
        apri(1);
        w->txt(40)->setText(QString::fromLatin1(c.nome).left(30));
        c.prepara(*w);
        dopoSalva.clear();
        const QString esito = w->ButtonComando(QStringLiteral("Salva"));
        EXPECT_EQ(esito.isEmpty(), c.scritto) << esito.toStdString();
        ASSERT_EQ(primaCampi.size(), 3);
        EXPECT_EQ(primaCampi.at(0).toInt(), 0);
        ASSERT_EQ(dopoSalva.size(), 3);
        EXPECT_EQ(dopoSalva.at(0).toBool(), c.avanti);
        EXPECT_EQ(Funzioni::Vuoto(ritDopo), c.scritto);
        risposte.coda = {2};  // a page left with its edits: dropped
        w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
        w->ButtonComando(QStringLiteral("Ricerca"));
        w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("S"));
    }
}

// The after-hook of the write learns the error number only for the errors listed for a retry:
// an unlisted one gives it 0, and no new attempt is made.
TEST_P(ComPagTest, ErroreNonElencatoNonChiedeUnNuovoTentativo)
{
    w->pag.ErroriRiprova(QStringLiteral("3146,"));
    nuovo();
    w->txt(10)->setText(QStringLiteral("2"));  // taken: 3022
    QList<int> numeri;
    w->dopoDi[OpComPagScrivi] = [&](QVariant &rit, QVariantList &arr) {
        numeri << arr.value(2).toInt();
        if (arr.value(2).toInt() != 0) {
            w->txt(10)->setText(QStringLiteral("3"));
            rit = 4;
        }
    };
    EXPECT_TRUE(w->ButtonComando(QStringLiteral("Salva")).startsWith(QStringLiteral("Errore(3022)")));
    EXPECT_EQ(numeri, QList<int>{0});
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->pag.StatoPagina(), 2);
    EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
}

// Moving to a typed key that has no row says nothing (the window asks for "0" before it turns
// it into a new record with "Ricerca"); "Ricerca" on such a key tells the user.
TEST_P(ComPagTest, MuoviRecordSenzaRigaNonAvvisa)
{
    w->txt(20)->setText(QStringLiteral("2024"));
    w->txt(10)->setText(QStringLiteral("0"));
    w->pag.ScriviVar(QStringLiteral("InMuovi"), QStringLiteral("S"));
    EXPECT_FALSE(w->pag.MuoviRecord());
    w->pag.ScriviVar(QStringLiteral("InMuovi"), QStringLiteral("N"));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_EQ(w->pag.StatoPagina(), 0);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
    EXPECT_EQ(w->pag.StatoPagina(), 2);
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    // A whole key without a row, through "Ricerca".
    w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
    w->ButtonComando(QStringLiteral("Ricerca"));
    w->txt(20)->setText(QStringLiteral("2024"));
    w->txt(10)->setText(QStringLiteral("4"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QStringLiteral("Nessun dato trovato"));
    EXPECT_EQ(risposte.mostrati, QStringList{QStringLiteral("Nessun dato trovato")});
    // A key that has one: shown.
    w->txt(10)->setText(QStringLiteral("5"));
    EXPECT_TRUE(w->pag.MuoviRecord());
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Quinto"));
}

// A duplicate key on insert goes to the after-hook of the write, which may ask for a retry.
TEST_P(ComPagTest, InserimentoRiprovatoSuChiaveDuplicata)
{
    nuovo();
    w->txt(10)->setText(QStringLiteral("2"));  // taken
    int tentativi = 0;
    w->dopoDi[OpComPagScrivi] = [&](QVariant &rit, QVariantList &arr) {
        if (arr.value(2).toInt() != 0) {
            ++tentativi;
            w->txt(10)->setText(QString::number(w->txt(10)->text().toInt() + 1));
            rit = tentativi < 3 ? 4 : 2;
        }
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(tentativi, 1);  // 2 taken, 3 free
    EXPECT_EQ(descrizione(2024, 3), QStringLiteral("Inserito"));
    // Giving up: the save fails and the page stays in insert.
    nuovo();
    w->txt(10)->setText(QStringLiteral("1"));
    tentativi = 2;
    w->dopoDi[OpComPagScrivi] = [&](QVariant &rit, QVariantList &arr) {
        if (arr.value(2).toInt() != 0)
            rit = 2;
    };
    EXPECT_TRUE(w->ButtonComando(QStringLiteral("Salva")).startsWith(QStringLiteral("Errore(3022)")));
    EXPECT_EQ(w->pag.StatoPagina(), 2);
}

// "Annulla" from inside the before-hook of a save: the page drops the edits and the save ends.
TEST_P(ComPagTest, AnnullaDentroIlPrimaDelSalvataggio)
{
    apri(1);
    w->txt(40)->setText(QStringLiteral("Non salvare"));
    w->primaDi[OpComPagSalva] = [this](QVariant &rit, QVariantList &) {
        w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
        w->ButtonComando(QStringLiteral("Annulla"));
        w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("S"));
        rit = 1;
        return 1;
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QStringLiteral("1"));
    EXPECT_EQ(w->seq(), QStringLiteral("P4 P7 P12 P9 D5 D9 D7:1 D4:1"));
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Primo"));
    EXPECT_TRUE(w->pag.CampiVariati().isEmpty());
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
    EXPECT_TRUE(risposte.mostrati.isEmpty());
}

// A complete save nested in the after-hook of a save.
TEST_P(ComPagTest, SalvaAnnidatoNelDopoSalvataggio)
{
    apri(1);
    w->txt(40)->setText(QStringLiteral("Prima"));
    int annidati = 0;
    w->dopoDi[OpComPagSalva] = [&](QVariant &rit, QVariantList &) {
        if (!Funzioni::Vuoto(rit) || annidati > 0)
            return;
        ++annidati;
        w->pag.ChiudiSalvataggio();
        w->txt(60)->setText(QStringLiteral("99,00"));  // totals recomputed
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(w->seq(), SalvaTutto.left(SalvaTutto.indexOf(QStringLiteral(" D12"))) + QStringLiteral(" D12 ") + SalvaTutto +
                            QStringLiteral(" D5 D7 D4"));
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Prima"));
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT Importo FROM Documenti WHERE Anno = 2024 AND NumRif = 1")).toDouble(), 99.0);
    EXPECT_EQ(w->pag.StatoPagina(), 1);
    EXPECT_TRUE(w->pag.CampiVariati().isEmpty());
}

TEST_P(ComPagTest, CancellaRifiutataChiamaComunqueIlDopo)
{
    apri(2);
    w->rifiuti[OpComPagCancella] = 3;  // three lot problems
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")), QStringLiteral("3"));
    EXPECT_EQ(w->seq(), QStringLiteral("P16 D16:3"));
    EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
    w->rifiuti.clear();
    w->chiamate.clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(conta(QStringLiteral("Documenti"), QStringLiteral("Anno = 2024 AND NumRif = 2")), 0);
}

TEST_P(ComPagTest, DuplicaInDueFasi)
{
    apri(1);
    w->dopoDi[OpComPagDuplica] = [this](QVariant &, QVariantList &arr) {
        if (arr.value(1).toInt() == 1)
            w->txt(10)->setText(QStringLiteral("9"));
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
    EXPECT_EQ(w->pag.StatoPagina(), 3);
    w->chiamate.clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
    EXPECT_EQ(w->seq(), QStringLiteral("P17 ") + SalvaTutto + QStringLiteral(" D1=1 D5 D17"));
    EXPECT_EQ(descrizione(2024, 9), QStringLiteral("Primo"));
    EXPECT_EQ(w->pag.StatoPagina(), 1);
}

// The copy of a duplication whose key another user took meanwhile is written again under the
// key the after-hook of the write gives, as a new row is.
TEST_P(ComPagTest, DuplicaRiprovataSuChiaveDuplicata)
{
    apri(1);
    ASSERT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());  // the copy keeps the key: taken
    int tentativi = 0;
    w->dopoDi[OpComPagScrivi] = [&](QVariant &rit, QVariantList &arr) {
        if (arr.value(2).toInt() != 0) {
            ++tentativi;
            w->txt(10)->setText(QString::number(w->txt(10)->text().toInt() + 1));
            rit = 4;
        }
    };
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
    EXPECT_EQ(tentativi, 2);  // 1 and 2 taken, 3 free
    EXPECT_EQ(descrizione(2024, 3), QStringLiteral("Primo"));
    EXPECT_EQ(w->pag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("3"));
}

TEST_P(ComPagTest, NavigazioneNelTipoEConAnnoFisso)
{
    apri(1);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Fine")), QString());
    EXPECT_EQ(w->txt(20)->text() + u'/' + w->txt(10)->text(), QStringLiteral("2025/1"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Precedente")), QString());
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("5"));  // 2024/3 belongs to the kind "N"
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Inizio")), QString());
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Precedente")), QString());  // already first
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    // The year kept fixed: the last of 2024.
    w->pag.CampiChiave(QStringLiteral("Anno")).oiKeyFisso = 2;
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Fine")), QString());
    EXPECT_EQ(w->txt(20)->text() + u'/' + w->txt(10)->text(), QStringLiteral("2024/5"));
    w->pag.CampiChiave(QStringLiteral("Anno")).oiKeyFisso = 0;
}

TEST_P(ComPagTest, NavigazioneDallaChiaveDigitataInRicerca)
{
    struct Caso {
        const char *comando, *anno, *numero, *atteso;
    };
    const Caso casi[] = {
        {"Successivo", "2024", "2", "2024/5"},    // beyond the typed key, within the kind
        {"Successivo", "2025", "", "2025/1"},     // a blank number: from the year on, its first included
        {"Precedente", "2024", "", "2024/5"},     // backwards: the last of the year typed
        {"Precedente", "2025", "1", "2024/5"},    // across the year
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.comando) + " " + c.anno + "/" + c.numero);
        if (w->pag.StatoPagina() != 0) {
            ASSERT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
        }
        w->txt(20)->setText(QString::fromLatin1(c.anno));
        w->txt(10)->setText(QString::fromLatin1(c.numero));
        EXPECT_EQ(w->ButtonComando(QString::fromLatin1(c.comando)), QString());
        EXPECT_EQ(w->txt(20)->text() + u'/' + w->txt(10)->text(), QString::fromLatin1(c.atteso));
    }
}

TEST_P(ComPagTest, LasciareUnRecordModificatoChiede)
{
    apri(1);
    w->txt(40)->setText(QStringLiteral("Da salvare"));
    risposte.coda = {0};  // no answer: stay
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Successivo")), QStringLiteral("1"));
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    risposte.coda = {3};  // "&Annulla"
    EXPECT_FALSE(w->pag.PuoChiudere());
    risposte.coda = {1};  // "&Si": saved, then moved
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Successivo")), QString());
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Da salvare"));
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
    w->txt(40)->setText(QStringLiteral("Scartato"));
    risposte.coda = {2};  // "&No": dropped
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
    EXPECT_EQ(w->pag.StatoPagina(), 0);
    EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Secondo"));
    EXPECT_EQ(risposte.mostrati.size(), 4);
}

// A page that may not be changed, changed all the same by the window's own code: "&Si" cannot
// store it, and says so; the clerk stays on it, and "&No" leaves it with nothing written.
TEST_P(ComPagTest, SiSuUnaPaginaNonVariabileDiceCheNonSalva)
{
    apri(1);
    w->pag.impostaAbilVariazione(false);
    w->txt(40)->setText(QStringLiteral("Ricalcolato"));
    risposte.coda = {1};
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Successivo")), QStringLiteral("1"));
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    ASSERT_EQ(risposte.mostrati.size(), 2);
    EXPECT_EQ(risposte.mostrati.at(1), QStringLiteral("Dati non modificabili: le modifiche non possono essere salvate"));
    risposte.coda = {2};
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Successivo")), QString());
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
}

TEST_P(ComPagTest, AnnullaChiedeSalvoMsgAnn)
{
    apri(1);
    w->txt(40)->setText(QStringLiteral("x"));
    risposte.coda = {0};
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Annulla")), QStringLiteral("1"));
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("x"));
    risposte.coda = {1};
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Annulla")), QString());
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Primo"));
}

TEST_P(ComPagTest, SolaLetturaENonVariabile)
{
    apri(1);
    w->pag.impostaAbilVariazione(false);
    EXPECT_TRUE(w->txt(40)->isReadOnly());
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("Salva")));
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("Cancella")));
    EXPECT_TRUE(w->barra->abilitato(QStringLiteral("Duplica")));
    w->pag.impostaAbilVariazione(true);
    w->pag.impostaAbilRW(0);
    EXPECT_TRUE(w->txt(40)->isReadOnly());
    EXPECT_FALSE(w->barra->abilitato(QStringLiteral("Duplica")));
}

TEST_P(ComPagTest, ServiziDeiCampi)
{
    EXPECT_EQ(w->pag.NomeCampoCtrl(w->txt(80)), QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"));
    EXPECT_THROW(w->pag.NomeCampoCtrl(w->barra), std::invalid_argument);
    apri(1);
    w->txt(60)->setText(QStringLiteral("1234,5"));
    EXPECT_TRUE(w->pag.VerValCampo(QStringLiteral("Importo")));
    EXPECT_EQ(w->txt(60)->text(), QStringLiteral("1.234,50"));
    w->txt(60)->setText(QStringLiteral("123456789012345"));
    EXPECT_FALSE(w->pag.VerValCampo(QStringLiteral("Importo")));
    EXPECT_EQ(Funzioni::ColoreSfondo(w->txt(60)), w->pag.ColoreSfondoEvid);
    // The stored row read fresh at the start of a save, for the hooks.
    db.Esegui(k, QStringLiteral("UPDATE Documenti SET Stato = 'S' WHERE Anno = 2024 AND NumRif = 1"));
    w->txt(60)->setText(QStringLiteral("5"));
    QString statoLetto;
    w->primaDi[OpComPagSalva] = [&](QVariant &, QVariantList &) {
        statoLetto = w->pag.GestRecordset().LeggiCampoRec(w->pag.ChiaveRecordset(), QStringLiteral("Stato")).toString();
        return 0;
    };
    w->ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(statoLetto, QStringLiteral("S"));
}

// Alt + the letter of the tool tip, Alt+PageDown and F10 drive the page.
TEST_P(ComPagTest, Tastiera)
{
    QApplication::setActiveWindow(w.get());
    w->txt(20)->setFocus();
    w->txt(20)->setText(QStringLiteral("2024"));
    w->txt(10)->setText(QStringLiteral("1"));
    tasto(w.get(), Qt::Key_F10);  // search state: F10 searches
    EXPECT_EQ(w->pag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("Primo"));
    tasto(w.get(), Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
    tasto(w.get(), Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("2025"));
    tasto(w.get(), Qt::Key_I, Qt::AltModifier);  // "(I) Inizio Archivio"
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("2024"));
    w->txt(40)->setFocus();
    w->txt(40)->setText(QStringLiteral("Da tastiera"));
    tasto(w.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Da tastiera"));
    // A disabled button does not run from its key.
    w->barra->abilita(QStringLiteral("Cancella"), false);
    tasto(w.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
    // Enter moves to the next field.
    w->txt(20)->setFocus();
    QWidget *prima = QApplication::focusWidget();
    tasto(w.get(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), prima);
}

// A hook that fails refuses the operation: the before-hooks that let it go on are answered,
// nothing is written, and the error is shown once the hooks have closed.
TEST_P(ComPagTest, HookCheFallisce)
{
    apri(1);
    w->txt(40)->setText(QStringLiteral("Mai"));
    w->primaDi[OpComPagDomande] = [this](QVariant &, QVariantList &) {
        db.IniziaTrans(k);
        w->pag.TransAutonoma = false;
        return 0;
    };
    w->primaDi[OpComPagScrivi] = [](QVariant &, QVariantList &) -> int { throw std::runtime_error("guasto"); };
    w->dopoDi[OpComPagSalva] = [&](QVariant &, QVariantList &) {
        db.AnnullaTrans(k);
        w->pag.TransAutonoma = true;
    };
    risposte.coda.clear();
    struct Spia : Domande::Interlocutore {
        GestDb *db;
        QString k;
        int livello = -1;
        int chiedi(const QString &, const QStringList &, int) override
        {
            livello = db->LivelloTrans(k);
            return 0;
        }
    } spia;
    spia.db = &db;
    spia.k = k;
    Domande::Interlocutore *prima = Domande::imposta(&spia);
    const QString esito = w->ButtonComando(QStringLiteral("Salva"));
    Domande::imposta(prima);
    EXPECT_TRUE(esito.startsWith(QStringLiteral("Errore("))) << esito.toStdString();
    EXPECT_EQ(w->seq(), QStringLiteral("P4 P7 P12 P27 P25 D27:Errore(5) D12:Errore(5) D7:Errore(5) D4:Errore(5)"));
    EXPECT_EQ(spia.livello, 0);  // the message came after the window's transaction was closed
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
}

TEST_P(ComPagTest, ContatoreEMessaggioDiRicerca)
{
    QLineEdit contatore;
    QLabel messaggio;
    w->pag.TxtRiga = &contatore;
    w->pag.EtichettaMsg = &messaggio;
    w->pag.MsgRicerca = QStringLiteral("Impostare a 0 il numero riferimento per inserire");
    w->ButtonComando(QStringLiteral("Annulla"));
    EXPECT_EQ(messaggio.text(), w->pag.MsgRicerca);
    apri(2);
    EXPECT_EQ(contatore.text(), QStringLiteral("2 / 4"));  // kind "S" only
    EXPECT_TRUE(messaggio.text().isEmpty());
    w->ButtonComando(QStringLiteral("Fine"));
    EXPECT_EQ(contatore.text(), QStringLiteral("4 / 4"));
}

// A refusal at the before-hook of the key ("Ricerca"), of "Annulla" and of each phase of
// "Duplica": the operation stops there, nothing is written and the page keeps what it showed; the
// before-hooks that had let it go on get their after-hooks with the refusal.
TEST_P(ComPagTest, RifiutoDellaChiaveDellAnnullaEDelDuplica)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        const char *comando;
        int op;         // the refusing before-hook
        QVariant rit;   // what it gives back in pvRit
        QString esito;  // the command's answer ("Errore(n)" when it starts with it)
        QString attesa;
        int stato;
        std::function<void()> verifica;
    };
    const auto testo = [this](int i) { return w->txt(i)->text(); };
    const Caso casi[] = {
        {"chiave intera rifiutata",
         [&] {
             w->txt(20)->setText(QStringLiteral("2024"));
             w->txt(10)->setText(QStringLiteral("2"));
         },
         "Ricerca", OpComPagChiave, 1, QStringLiteral("1"), QStringLiteral("P3"), 0,
         [&] {
             EXPECT_TRUE(testo(40).isEmpty());
             EXPECT_EQ(testo(10), QStringLiteral("2"));
         }},
        {"numero zero rifiutato: nessun inserimento",
         [&] { w->txt(10)->setText(QStringLiteral("0")); },  // the hook asks for a new row, then refuses
         "Ricerca", OpComPagChiave, 1, QStringLiteral("1"), QStringLiteral("P3"), 0,
         [&] {
             // The request of the refused search does not outlive it.
             w->rifiuti.clear();
             w->chiamate.clear();
             w->txt(10)->setText(QStringLiteral("5"));
             EXPECT_EQ(w->ButtonComando(QStringLiteral("Ricerca")), QString());
             EXPECT_EQ(w->seq(), QStringLiteral("P3 D3 D1=1 D5"));
             EXPECT_EQ(testo(40), QStringLiteral("Quinto"));
         }},
        {"chiave rifiutata con il nome di un campo",
         [&] {
             w->txt(20)->setText(QStringLiteral("1900"));
             w->txt(10)->setText(QStringLiteral("1"));
             QApplication::setActiveWindow(w.get());
             w->txt(10)->setFocus();
         },
         "Ricerca", OpComPagChiave, QStringLiteral("Anno"), QStringLiteral("Anno"), QStringLiteral("P3"), 0,
         [&] { EXPECT_EQ(QApplication::focusWidget(), w->txt(20)); }},
        {"annulla in variazione rifiutato",
         [&] {
             apri(1);
             w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
             w->txt(40)->setText(QStringLiteral("Tenuto"));
         },
         "Annulla", OpComPagAnnulla, 1, QStringLiteral("1"), QStringLiteral("P9"), 1,
         [&] {
             EXPECT_EQ(testo(40), QStringLiteral("Tenuto"));
             EXPECT_EQ(w->pag.CampiVariati(), QStringList{QStringLiteral("Descrizione")});
         }},
        {"annulla confermato dall'utente e rifiutato dalla finestra",
         [&] {
             apri(1);
             w->txt(40)->setText(QStringLiteral("Tenuto"));
             risposte.coda = {1};
         },
         "Annulla", OpComPagAnnulla, QStringLiteral("Righe bloccate"), QStringLiteral("Righe bloccate"), QStringLiteral("P9"), 1,
         [&] {
             EXPECT_EQ(risposte.mostrati.size(), 1);
             EXPECT_EQ(testo(40), QStringLiteral("Tenuto"));
         }},
        {"annulla in inserimento rifiutato",
         [&] {
             nuovo();
             w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
         },
         "Annulla", OpComPagAnnulla, 1, QStringLiteral("1"), QStringLiteral("P9"), 2,
         [&] {
             EXPECT_EQ(testo(40), QStringLiteral("Inserito"));
             EXPECT_EQ(testo(10), QStringLiteral("0"));
         }},
        {"duplica, prima fase rifiutata", [&] { apri(1); }, "Duplica", OpComPagDuplica, 1, QStringLiteral("1"), QStringLiteral("P17"), 1,
         [&] {
             EXPECT_EQ(testo(40), QStringLiteral("Primo"));
             EXPECT_TRUE(w->txt(10)->isReadOnly());
             EXPECT_TRUE(w->pag.CampiVariati().isEmpty());
         }},
        {"duplica, seconda fase rifiutata",
         [&] {
             apri(1);
             ASSERT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
             w->txt(10)->setText(QStringLiteral("9"));
             w->chiamate.clear();
         },
         "Duplica", OpComPagDuplica, 1, QStringLiteral("1"), QStringLiteral("P17"), 3,
         [&] { EXPECT_EQ(testo(10), QStringLiteral("9")); }},
        {"salva in duplicazione rifiutato alla duplicazione",
         [&] {
             apri(2);
             ASSERT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
             w->txt(10)->setText(QStringLiteral("9"));
             w->chiamate.clear();
         },
         "Salva", OpComPagDuplica, 1, QStringLiteral("1"), QStringLiteral("P17"), 3, [] {}},
        {"duplica, seconda fase rifiutata dal salvataggio",
         [&] {
             apri(1);
             ASSERT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
             w->txt(10)->setText(QStringLiteral("9"));
             w->chiamate.clear();
         },
         "Duplica", OpComPagSalva, 1, QStringLiteral("1"), QStringLiteral("P17 P4 P7 P12 D7:1 D4:1 D17:1"), 3,
         [&] {
             // The copy is still there to be written once the window lets it.
             w->rifiuti.clear();
             EXPECT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());
             EXPECT_EQ(w->pag.StatoPagina(), 1);
             EXPECT_EQ(descrizione(2024, 9), QStringLiteral("Primo"));
             EXPECT_EQ(conta(QStringLiteral("Documenti")), 6);
             db.Esegui(k, QStringLiteral("DELETE FROM Documenti WHERE Anno = 2024 AND NumRif = 9"));
         }},
        {"duplica, seconda fase rifiutata dal database",
         [&] {
             apri(1);
             ASSERT_EQ(w->ButtonComando(QStringLiteral("Duplica")), QString());  // the copy keeps the key: taken
             w->chiamate.clear();
         },
         "Duplica", 0, QVariant(), QStringLiteral("Errore(3022)"),
         QStringLiteral("P17 P4 P7 P12 P27 P25 D25:Errore(3022) D27:Errore(3022) D12:Errore(3022) D7:Errore(3022) D4:Errore(3022) "
                        "D17:Errore(3022)"),
         3,
         [&] {
             ASSERT_FALSE(risposte.mostrati.isEmpty());
             EXPECT_TRUE(risposte.mostrati.last().startsWith(QStringLiteral("Errore(3022)")));
         }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        w = std::make_unique<FinestraPagina>(db, k);
        w->show();
        risposte.coda.clear();
        risposte.mostrati.clear();
        QVariantList fasi;  // pvArray[1] of the after-hooks of "Duplica"
        w->dopoDi[OpComPagDuplica] = [&](QVariant &, QVariantList &arr) { fasi << arr.value(1); };
        c.prepara();
        fasi.clear();
        w->chiamate.clear();
        if (c.op != 0)
            w->rifiuti[c.op] = c.rit;
        const QString esito = w->ButtonComando(QString::fromLatin1(c.comando));
        if (c.esito.startsWith(QStringLiteral("Errore("))) {
            EXPECT_TRUE(esito.startsWith(c.esito)) << esito.toStdString();
        } else {
            EXPECT_EQ(esito, c.esito);
        }
        EXPECT_EQ(w->seq(), c.attesa);
        EXPECT_EQ(w->pag.StatoPagina(), c.stato);
        // The after-hook of the second phase knows it is the second.
        if (w->seq().contains(QStringLiteral("D17"))) {
            EXPECT_EQ(fasi, QVariantList{2});
        }
        EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
        EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
        EXPECT_EQ(db.LivelloTrans(k), 0);
        c.verifica();
    }
}

// A window that may refuse its own closing.
class FinestraChiudibile : public FinestraPagina {
public:
    using FinestraPagina::FinestraPagina;
    bool tieniAperta = false;

protected:
    void Form_Unload(int &cancel) override
    {
        if (tieniAperta) {
            cancel = -1;
            return;
        }
        FinestraPagina::Form_Unload(cancel);
    }
};

// "Chiudi" (and Alt+H) closes the window through its close check: the page asks about its
// changes, and the user's cancel, no answer or the window's own refusal keep it open.
TEST_P(ComPagTest, ChiudiPassaDalControlloDiChiusura)
{
    struct Caso {
        const char *nome;
        std::function<void(FinestraChiudibile &)> prepara;
        std::deque<int> risposte;
        bool finestraRifiuta;
        bool daTastiera;
        bool aperta;
        QString attesa;      // the hooks called
        int domande;
        QString scritto;     // Descrizione of 2024/1 afterwards
    };
    const auto cambia = [](FinestraChiudibile &f) { f.txt(40)->setText(QStringLiteral("Cambiata")); };
    const Caso casi[] = {
        {"senza modifiche", [](FinestraChiudibile &) {}, {}, false, false, false, QString(), 0, QStringLiteral("Primo")},
        {"modifiche, annulla", cambia, {3}, false, false, true, QString(), 1, QStringLiteral("Primo")},
        {"modifiche, nessuna risposta", cambia, {0}, false, false, true, QString(), 1, QStringLiteral("Primo")},
        {"modifiche, no", cambia, {2}, false, false, false, QString(), 1, QStringLiteral("Primo")},
        {"modifiche, si", cambia, {1}, false, false, false, SalvaTutto + QStringLiteral(" D5"), 1, QStringLiteral("Cambiata")},
        {"modifiche, si, salvataggio rifiutato",
         [&](FinestraChiudibile &f) {
             cambia(f);
             f.rifiuti[OpComPagSalva] = 1;
         },
         {1}, false, false, true, QStringLiteral("P4 P7 P12 D7:1 D4:1"), 1, QStringLiteral("Primo")},
        {"la finestra rifiuta", cambia, {}, true, false, true, QString(), 0, QStringLiteral("Primo")},
        {"Alt+H senza modifiche", [](FinestraChiudibile &) {}, {}, false, true, false, QString(), 0, QStringLiteral("Primo")},
        {"Alt+H con modifiche, annulla", cambia, {3}, false, true, true, QString(), 1, QStringLiteral("Primo")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        db.Esegui(k, QStringLiteral("UPDATE Documenti SET Descrizione = 'Primo' WHERE Anno = 2024 AND NumRif = 1"));
        auto *f = new FinestraChiudibile(db, k);
        w.reset(f);
        w->show();
        apri(1);
        risposte.mostrati.clear();
        c.prepara(*f);
        f->tieniAperta = c.finestraRifiuta;
        risposte.coda = c.risposte;
        if (c.daTastiera) {
            QApplication::setActiveWindow(f);
            f->txt(40)->setFocus();
            tasto(f, Qt::Key_H, Qt::AltModifier);  // "(H) Chiudi"
        } else {
            f->ButtonComando(QStringLiteral("Chiudi"));
        }
        EXPECT_EQ(f->isVisible(), c.aperta);
        EXPECT_EQ(f->seq(), c.attesa);
        EXPECT_EQ(risposte.mostrati.size(), c.domande);
        EXPECT_EQ(descrizione(2024, 1), c.scritto);
        if (c.aperta) {
            // Left as it was, edits and all.
            EXPECT_EQ(f->pag.StatoPagina(), 1);
            EXPECT_EQ(f->txt(40)->text(), QStringLiteral("Cambiata"));
        }
    }
    // A new record being entered, its changes dropped: closed, nothing written.
    w = std::make_unique<FinestraPagina>(db, k);
    w->show();
    nuovo();
    risposte.coda = {2};
    w->ButtonComando(QStringLiteral("chiudi"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(conta(QStringLiteral("Documenti")), 5);
}

// "Menu" (and Alt+M) hands the user back to the menu and leaves the window open as it was: no
// question, no hook, the edits kept.
TEST_P(ComPagTest, MenuTornaAlMenuSenzaChiudere)
{
    int menu = 0;
    Sostituisci alMenu(FinestraBase::tornaAlMenu(), [&] { ++menu; });
    apri(1);
    w->txt(40)->setText(QStringLiteral("In sospeso"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Menu")), QString());
    EXPECT_EQ(menu, 1);
    QApplication::setActiveWindow(w.get());
    w->txt(40)->setFocus();
    tasto(w.get(), Qt::Key_M, Qt::AltModifier);  // "(M) Menu"
    EXPECT_EQ(menu, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->seq(), QString());
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_EQ(w->pag.StatoPagina(), 1);
    EXPECT_EQ(w->txt(40)->text(), QStringLiteral("In sospeso"));
    EXPECT_EQ(descrizione(2024, 1), QStringLiteral("Primo"));
}

// ---- another row created under the key of the row shown ----

// Another user deleted the row shown and created another under its key, with the same values
// but its own creation stamp: before the command, or inside it (by the before-hook of the
// write, or of the delete). The page tells the two apart by the stamp it read with the row, and
// takes the row shown for deleted: the user reads so (a delete finds nothing of its own left to
// delete), the new row is neither written nor deleted and the page is back on search.
struct CasoRifatta {
    const char *nome;
    const char *comando;
    int rifattaNelGancio;  // 0: before the command; else the hook that replaces it
    bool avvisato;          // the user reads that the row is gone
};

TEST_P(ComPagTest, UnaRigaCreataSottoLaChiaveDellaMostrataNonEToccata)
{
    const CasoRifatta casi[] = {
        {"salva", "Salva", 0, true},
        {"salva, rifatta subito prima della scrittura", "Salva", OpComPagScrivi, true},
        {"annulla", "Annulla", 0, true},
        {"aggiorna", "Aggiorna", 0, true},
        {"cancella", "Cancella", 0, true},
        {"cancella, rifatta dal gancio della cancellazione", "Cancella", OpComPagCancella, false},
    };
    const auto stampo = [this] {
        return valore(QStringLiteral("SELECT IdCreazione FROM Documenti WHERE Tipo = 'S' AND Anno = 2024 AND NumRif = 2"));
    };
    const auto rifai = [this](const QString &stampo) {
        db.Esegui(k, QStringLiteral("DELETE FROM Documenti WHERE Tipo = 'S' AND Anno = 2024 AND NumRif = 2"));
        documento(QStringLiteral("S"), 2024, 2, QStringLiteral("Secondo"));
        db.EseguiParametri(k, QStringLiteral("UPDATE Documenti SET IdCreazione = ? WHERE Tipo = 'S' AND Anno = 2024 AND NumRif = 2"),
                           {stampo});
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        rifai(QStringLiteral("prima"));
        w = std::make_unique<FinestraPagina>(db, k);
        w->pag.ColonnaDiCreazione(QStringLiteral("IdCreazione"), [] { return QVariant(QStringLiteral("mai")); });
        w->show();
        apri(2);
        ASSERT_EQ(w->pag.ConfrontaRegistrato(), ComPag::Registrato::Uguale);
        w->pag.ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
        w->txt(40)->setText(QStringLiteral("Dalla pagina"));
        if (c.rifattaNelGancio != 0) {
            w->primaDi[c.rifattaNelGancio] = [&](QVariant &, QVariantList &) {
                rifai(QStringLiteral("dopo"));
                return 0;
            };
        } else {
            rifai(QStringLiteral("dopo"));
            EXPECT_EQ(w->pag.ConfrontaRegistrato(), ComPag::Registrato::Cancellato);
        }
        risposte.mostrati.clear();
        w->ButtonComando(QString::fromLatin1(c.comando));
        EXPECT_EQ(risposte.mostrati,
                  c.avvisato ? QStringList{QStringLiteral("Il record è stato cancellato da un altro utente")} : QStringList());
        EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Secondo"));
        EXPECT_EQ(stampo(), QVariant(QStringLiteral("dopo")));
        EXPECT_EQ(w->pag.StatoPagina(), 0);
    }
    // The row shown still the same: the save writes it and keeps its stamp.
    w = std::make_unique<FinestraPagina>(db, k);
    w->pag.ColonnaDiCreazione(QStringLiteral("IdCreazione"), [] { return QVariant(QStringLiteral("mai")); });
    w->show();
    apri(2);
    w->txt(40)->setText(QStringLiteral("Dalla pagina"));
    risposte.mostrati.clear();
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")), QString());
    EXPECT_TRUE(risposte.mostrati.isEmpty());
    EXPECT_EQ(descrizione(2024, 2), QStringLiteral("Dalla pagina"));
    EXPECT_EQ(stampo(), QVariant(QStringLiteral("dopo")));
    EXPECT_EQ(w->pag.ConfrontaRegistrato(), ComPag::Registrato::Uguale);
}

INSTANTIATE_TEST_SUITE_P(Motori, ComPagTest, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, SequenzaTest, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace compagtest
