// The automatic expense rows as a clerk meets them: the header window of the demo company, a
// field changed and the invoice saved, then the invoice's expense rows read back.
#include "header/ProvaTestata.h"

#include "documents/ServiziDocumenti.h"
#include "header/ServiziTestata.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Valuta.h"

#include <QCheckBox>
#include <QTabBar>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace speseautotestatatest {
namespace {

// The program's expense services on the demo company; invoice 2025/4 (accompanying, customer
// 15-01-0002, VAT 8C, euro, payment BB30, bank charges off, stamp duty on) without due dates, so
// a payment change opens no due-dates window.
template <class P>
class SpeseAutoCon : public TestataDbCon<P> {
protected:
    void SetUp() override
    {
        TestataDbCon<P>::SetUp();
        Documenti::installaSpeseAutomatiche();
        this->esegui(u"DELETE FROM FatScadenze WHERE Anno = 2025 AND NumRif = 4"_s);
    }
    void TearDown() override
    {
        TestataDbCon<P>::TearDown();
    }

    // Runs the statements, separated by ';'.
    void prepara(const char *sql)
    {
        for (const QString &s : QString::fromUtf8(sql).split(u';', Qt::SkipEmptyParts))
            this->esegui(s);
    }

    // The invoice's expense rows, "Riga Spesa Importo Iva Percentuale" in row order.
    QStringList righe(int numRif = 4)
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            u"SELECT Riga, Spesa, Importo, Iva, Percentuale FROM FatSpese WHERE Anno = 2025 AND NumRif = ? ORDER BY Riga"_s,
            {numRif});
        QStringList r;
        while (q.next())
            r << u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                         Valuta::daVariant(q.value(2)).aTesto(), q.value(3).toString(),
                                         QString::number(q.value(4).toDouble()));
        return r;
    }

    // Adds a row to the invoice as if typed in the expenses window.
    void rigaEsistente(int riga, const QString &spesa, const QString &importo, int numRif = 4)
    {
        this->esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale) VALUES (2025, ?, ?, ?, '22', ?, 0)"_s,
                     {numRif, riga, spesa, importo});
    }

    // A new invoice of window kind `tipo` typed by the clerk (document type, customer 15-01-0001
    // charged bank charges, the fields a save asks for, then `altro`) and saved; its reference
    // number, 0 when it was not written.
    int32_t salvaNuova(const QString &tipo, const QString &documento, const std::function<void(frmFattTest &)> &altro = {})
    {
        frmFattTest *w = this->nuova(tipo);
        if (!w)
            return 0;
        this->digita(*w, 40, documento);
        this->digita(*w, 80, u"15-01-0001"_s);
        w->TasPagine->setCurrentIndex(1);
        this->digita(*w, 410, u"1"_s);
        this->digita(*w, 290, u"01"_s);
        if (altro)
            altro(*w);
        this->premi(*w, u"Salva"_s);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        return w->ogComPag.StatoPagina() == 1 ? Funzioni::ValLong(w->txt(10)->text()) : 0;
    }
};
using SpeseAuto = SpeseAutoCon<Motore>;

// ---- the payment-terms rows of a saved invoice ----

struct CasoPagamento {
    const char *nome;
    const char *prepara;  // SQL run on the demo company before the invoice is shown
    std::vector<std::pair<int, const char *>> righePrima;  // rows the invoice holds (Riga, Spesa), amount 1
    std::function<void(TestataCore &, frmFattTest &)> modifica;  // what the clerk changes
    QStringList righe;  // the rows after the save
};

using SpesePagamento = SpeseAutoCon<std::tuple<Motore, CasoPagamento>>;

// The clerk types a payment code.
auto pagamento(const char *codice)
{
    return [codice](TestataCore &t, frmFattTest &w) { t.scrivi(w, 220, QString::fromLatin1(codice)); };
}
// The clerk ticks or clears a check box, its page brought up first.
auto spuntaBox(int indice)
{
    return [indice](TestataCore &, frmFattTest &w) {
        for (int p = 0; p < 7; ++p)
            if (w.PicPagine[p]->isAncestorOf(w.che(indice)))
                w.TasPagine->setCurrentIndex(p);
        w.che(indice)->click();
    };
}

const char *const kRicevute = "UPDATE FatTest SET Pagamento = 'RB3060', SpeseBan = 'S' WHERE Anno = 2025 AND NumRif = 4";

const CasoPagamento kCasiPagamento[] = {
    {"Spese bancarie spuntate con ricevute in due rate danno una riga per rata con l'Iva della fattura",
     "UPDATE FatTest SET Pagamento = 'RB3060', SpeseBan = 'N' WHERE Anno = 2025 AND NumRif = 4", {}, spuntaBox(460),
     {u"1 INC 5 8C 0"_s}},
    {"Pagamento con tre rate e stessa spesa riscrive la riga al suo posto", kRicevute, {{1, "INC"}, {2, "TR"}},
     pagamento("RB306090"), {u"1 INC 7.5 8C 0"_s, u"2 TR 1 22 0"_s}},
    {"Pagamento senza spesa toglie la riga delle spese bancarie", kRicevute, {{1, "TR"}, {2, "INC"}}, pagamento("BB30"),
     {u"1 TR 1 22 0"_s}},
    {"Tolta la spunta toglie la riga delle spese bancarie", kRicevute, {{1, "INC"}}, spuntaBox(460), {}},
    {"Riga cancellata a mano torna al cambio di pagamento", kRicevute, {}, pagamento("RB306090"), {u"1 INC 7.5 8C 0"_s}},
    {"Spesa della riga con importo zero toglie la riga e non ne aggiunge",
     "UPDATE FatTest SET Pagamento = 'RB3060', SpeseBan = 'S' WHERE Anno = 2025 AND NumRif = 4;"
     "INSERT INTO Spese (Spesa, TipoAddebito, Moneta, Iva, Importo, ImportoLire) VALUES ('INC0', 'R', 'Euro', '22', 0, 500);"
     "UPDATE Pagamenti SET Spesa = 'INC0' WHERE Pagamento = 'RB306090'",
     {{1, "INC"}}, pagamento("RB306090"), {}},
    {"Fattura in lire prende gli importi in lire anche con importo in euro zero",
     "UPDATE FatTest SET Pagamento = 'BB30', SpeseBan = 'S', Moneta = 'L.', Cambio = 1 WHERE Anno = 2025 AND NumRif = 4;"
     "UPDATE Spese SET Importo = 0, ImportoLire = 3000 WHERE Spesa = 'INC'",
     {}, pagamento("RB3060"), {u"1 INC 6000 8C 0"_s}},
    {"Spesa in una terza moneta non si addebita a una fattura in euro",
     "UPDATE FatTest SET Pagamento = 'BB30', SpeseBan = 'S' WHERE Anno = 2025 AND NumRif = 4;"
     "UPDATE Spese SET Moneta = 'USD' WHERE Spesa = 'INC'",
     {}, pagamento("RB3060"), {}},
    {"Tratta con i bolli spuntati aggiunge la riga dei bolli con l'Iva della spesa", "", {}, pagamento("TR60"),
     {u"1 BTR 0 15 12"_s}},
    {"Tolti i bolli toglie la riga dei bolli", "UPDATE FatTest SET Pagamento = 'TR60' WHERE Anno = 2025 AND NumRif = 4",
     {{1, "BTR"}, {2, "TR"}}, spuntaBox(430), {u"2 TR 1 22 0"_s}},
};

TEST_P(SpesePagamento, LeRigheDelPagamentoSeguonoLaTestataSalvata)
{
    const CasoPagamento &c = std::get<1>(GetParam());
    prepara(c.prepara);
    for (const auto &[r, spesa] : c.righePrima)
        rigaEsistente(r, QString::fromLatin1(spesa), u"1"_s);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    c.modifica(*this, *w);
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(righe(), c.righe);
}

INSTANTIATE_TEST_SUITE_P(Casi, SpesePagamento, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiPagamento)),
                         prova::nomeMotoreCaso);

// A failing write of an expense row undoes the whole save: the header keeps its stored values and
// the error is shown once the transaction is closed.
TEST_P(SpeseAuto, UnaRigaDiSpesaCheNonSiScriveAnnullaIlSalvataggio)
{
    prepara("UPDATE FatTest SET Pagamento = 'RB3060', SpeseBan = 'S' WHERE Anno = 2025 AND NumRif = 4");
    rigaEsistente(1, u"INC"_s, u"1"_s);
    rigaEsistente(2, u"TR"_s, u"2"_s);
    // The old row goes first, then the new one cannot be written.
    esegui(u"UPDATE Pagamenti SET Spesa = 'IMBR' WHERE Pagamento = 'RB306090'"_s);
    esegui(u"INSERT INTO Spese (Spesa, TipoAddebito, Moneta, Iva, Importo) VALUES ('IMBR', 'R', 'Euro', '22', 3)"_s);
    esegui(u"CREATE UNIQUE INDEX FatSpese_Prova ON FatSpese (Anno, NumRif, Importo)"_s);
    rigaEsistente(3, u"SPE"_s, u"9"_s);  // the amount the new row (3 x 3) will have
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 220, u"RB306090"_s);
    premi(*w, u"Salva"_s);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.front().startsWith(u"Errore(3022)"_s)) << m.front().toStdString();
    EXPECT_EQ(valore(u"SELECT Pagamento FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s).toString(), u"RB3060"_s);
    EXPECT_EQ(righe(), (QStringList{u"1 INC 1 22 0"_s, u"2 TR 2 22 0"_s, u"3 SPE 9 22 0"_s}));
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

// ---- a new invoice ----

// A new invoice of a customer charged bank charges: the payment's row first, then the standard
// expenses in the invoice's currency, one row each after the highest.
TEST_P(SpeseAuto, UnaNuovaFatturaPrendeSpeseBancarieEStandardNellaSuaMoneta)
{
    esegui(u"UPDATE Spese SET Standard = 'S' WHERE Spesa IN ('TR', 'IMB')"_s);
    esegui(u"INSERT INTO Spese (Spesa, TipoAddebito, Moneta, Iva, Importo, Standard) VALUES ('DOG', 'F', 'USD', '22', 4, 'S')"_s);
    const int32_t numRif = salvaNuova(u"S"_s, u"FA"_s);
    ASSERT_NE(numRif, 0);
    // The save goes on to the lines (no detail window in these tests).
    EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
    EXPECT_EQ(righe(numRif),
              (QStringList{u"1 INC 5 22 0"_s, u"2 IMB 0 22 2"_s, u"3 TR 25 22 0"_s}));
}

// A new credit note gets no automatic expense.
TEST_P(SpeseAuto, UnaNuovaNotaDiCreditoNonPrendeSpese)
{
    esegui(u"UPDATE Spese SET Standard = 'S' WHERE Spesa = 'TR'"_s);
    // A credit note names the invoice it corrects.
    const int32_t numRif = salvaNuova(u"N"_s, u"NC"_s, [this](frmFattTest &w) {
        this->scrivi(w, 580, u"1"_s);
        this->scrivi(w, 590, u"15/01/2025"_s);
    });
    ASSERT_NE(numRif, 0);
    EXPECT_EQ(righe(numRif), QStringList());
}

// ---- the customer's own expense and the fund's contribution ----

class SpeseCliente : public SpeseAuto {
protected:
    void SetUp() override
    {
        SpeseAuto::SetUp();
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"SpesaClieAutom"_s), u"S"_s);
        esegui(u"INSERT INTO Spese (Spesa, TipoAddebito, Moneta, Iva, Importo) VALUES ('DOG', 'F', 'USD', '22', 4)"_s);
        esegui(u"UPDATE PianoConti SET Spesa = 'IMB' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0002'"_s);
        esegui(u"UPDATE PianoConti SET Spesa = 'TR' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0003'"_s);
        esegui(u"UPDATE PianoConti SET Spesa = 'DOG' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0007'"_s);
        rigaEsistente(1, u"IMB"_s, u"1"_s);
        rigaEsistente(2, u"SPE"_s, u"1"_s);
    }
    // Invoice 4 shown, its customer changed and saved; the messages of the change forgotten.
    QStringList cambiaCliente(const QString &cliente)
    {
        frmFattTest *w = mostra();
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        scrivi(*w, 80, cliente);
        messaggi();
        premi(*w, u"Salva"_s);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        messaggi();
        return righe();
    }
};

// The old customer's row goes, the new customer's comes after the highest row; the new customer
// has no VAT code of its own, so the invoice loses its own and the row takes the expense's.
TEST_P(SpeseCliente, IlCambioDiClienteSostituisceLaSuaSpesa)
{
    EXPECT_EQ(cambiaCliente(u"15-01-0003"_s), (QStringList{u"2 SPE 1 22 0"_s, u"3 TR 25 22 0"_s}));
}

TEST_P(SpeseCliente, LaSpesaDelNuovoClienteInUnAltraMonetaNonSiAggiunge)
{
    EXPECT_EQ(cambiaCliente(u"15-01-0007"_s), QStringList{u"2 SPE 1 22 0"_s});
}

TEST_P(SpeseCliente, SenzaSpesaClienteAutomaticaLeRigheRestano)
{
    menu.impostaVar(NomeParPers(u"Fatture"_s, u"SpesaClieAutom"_s), u"N"_s);
    EXPECT_EQ(cambiaCliente(u"15-01-0003"_s), (QStringList{u"1 IMB 1 22 0"_s, u"2 SPE 1 22 0"_s}));
}

// An invoice of a customer subject to the fund gets its contribution at the next save, whatever
// changed, once only; with the invoice's VAT code.
TEST_P(SpeseAuto, LaCassaPrevidenzaMancanteSiAggiungeAlSalvataggioUnaVolta)
{
    esegui(u"UPDATE PianoConti SET CassaPrev = 'S' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0002'"_s);
    for (const char *note : {"prima", "seconda"}) {
        SCOPED_TRACE(note);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        scrivi(*w, 1210, QString::fromLatin1(note) == u"prima" ? u"12"_s : u"13"_s);
        premi(*w, u"Salva"_s);
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
        messaggi();
        EXPECT_EQ(righe(), QStringList{u"1 CP4 0 8C 4"_s});
        delete w;
    }
}

// ---- the e-invoice stamp fields ----

// Terms by bill of exchange on an invoice charged stamp duty: the stamp row comes with the save,
// the footer computed again declares the duty in the e-invoice data; the duty switched off takes
// the declaration away.
TEST_P(SpeseAuto, IBolliDellaFatturaSiDichiaranoNeiDatiDellaFatturaElettronica)
{
    const auto bollo = [this] {
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT FENumeroBollo, FEImportoBollo FROM FatTestFe WHERE Anno = 2025 AND NumRif = 4"_s, {});
        return q.next() ? std::pair{q.value(0).toString(), q.value(1)} : std::pair{u"<nessuna riga>"_s, QVariant()};
    };
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 220, u"TR60"_s);
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(righe(), QStringList{u"1 BTR 0 15 12"_s});
    EXPECT_EQ(bollo().first, u"SI"_s);
    // The footer's duty on the invoice's amount (the demo company's stamp table).
    EXPECT_DOUBLE_EQ(bollo().second.toDouble(), 5.2);

    spuntaBox(430)(*this, *w);
    premi(*w, u"Salva"_s);
    EXPECT_EQ(messaggi(), QStringList());
    EXPECT_EQ(righe(), QStringList());
    EXPECT_EQ(bollo().first, QString());
    EXPECT_TRUE(bollo().second.isNull());
}

INSTANTIATE_TEST_SUITE_P(Motori, SpeseAuto, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, SpeseCliente, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace speseautotestatatest
}  // namespace provatestata
