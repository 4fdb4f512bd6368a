// The header's save of a stored invoice and what follows from it: its columns, its automatic
// expenses, its totals and stamp duty stored together, the invoice still taken for itself by every
// check after a change of its customer, and the due dates shown to the clerk when the total moved.
#include "header/ProvaTestata.h"
#include "header/SottoFinestreFinte.h"

#include "common/Ambiente.h"
#include "documents/ServiziDocumenti.h"
#include "header/ServiziTestata.h"
#include "suite/core/Valuta.h"
#include "support/PiedeProva.h"

#include <QApplication>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace salvatestatatotalitest {
namespace {

constexpr int kAnno = 2025;
constexpr int kNumRif = 4;  // accompanying, customer 15-01-0002, payment BB30, stamp duty on

template <class P>
class TotaliCon : public TestataDbCon<P> {
protected:
    void SetUp() override
    {
        TestataDbCon<P>::SetUp();
        Documenti::installaSpeseAutomatiche();
    }

    // The stored invoice: its header's customer, payment and totals (goods, expenses, VAT,
    // taxable, total, withholding base), its stamp duty and its expense rows.
    QStringList fattura()
    {
        QStringList f;
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            u"SELECT GruppoCli, MastroCli, ContoCli, Pagamento, TotMerce, TotSpese, TotIva, TotImpon, TotDocum, "
            "ImponRitAcc FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
            {kAnno, kNumRif});
        if (q.next()) {
            for (int i = 0; i < 4; ++i)
                f << q.value(i).toString().trimmed();
            for (int i = 4; i < 10; ++i)
                f << Valuta::daVariant(q.value(i)).aTesto();
        }
        q = this->db.EseguiParametri(this->chiave,
                                     u"SELECT FEImportoBollo FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s,
                                     {kAnno, kNumRif});
        f << (q.next() ? Valuta::daVariant(q.value(0)).aTesto() : u"<nessun bollo>"_s);
        q = this->db.EseguiParametri(
            this->chiave, u"SELECT Riga, Spesa, Importo FROM FatSpese WHERE Anno = ? AND NumRif = ? ORDER BY Riga"_s,
            {kAnno, kNumRif});
        while (q.next())
            f << u"%1 %2 %3"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                   Valuta::daVariant(q.value(2)).aTesto());
        return f;
    }
    // The totals the stored header holds, and those its footer gives from its stored rows.
    QStringList totaliRegistrati()
    {
        const QStringList f = fattura();
        return f.mid(4, 6);
    }
    QStringList totaliDelleRighe() { return prova::totaliDelleRighe(Comune::dittaCorrente(), kAnno, kNumRif); }
    int scadenze()
    {
        return this->valore(u"SELECT COUNT(*) FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif})
            .toInt();
    }
    // A key as the clerk presses it: to the control that has the focus.
    static void tasto(frmFattTest &w, Qt::Key k)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : static_cast<QWidget *>(&w), k);
    }
    // The clerk types the customer code (digits only, as the box asks) and leaves the box.
    void scegliCliente(frmFattTest &w, const QString &codice)
    {
        this->scrivi(w, 80, QString(codice).remove(u'-'));
        QTest::keyClick(w.txt(80), Qt::Key_Tab);
    }

    FabbricaFinta<Testata::FinestraDettaglio, DettaglioFinto> dettagli{Testata::fabbricaDettaglio()};
    FabbricaFinta<Testata::FinestraScadenze, ScadenzeFinte> finestreScadenze{Testata::fabbricaScadenze()};
};
using Totali = TotaliCon<Motore>;

// The clerk changes the customer of a stored invoice and presses F10: the header is saved with
// the new customer's payment and expenses and their totals, and the detail opens on the same
// invoice, with no word of it having been deleted.
TEST_P(Totali, CambiatoIlClienteF10SalvaTotaliUgualiAlleRigheEApreIlDettaglioSenzaAvvisi)
{
    esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    const QStringList prima = fattura();
    frmFattTest *w = mostra(u"S"_s, kNumRif);
    ASSERT_NE(w, nullptr);
    scegliCliente(*w, u"15-01-0001"_s);
    messaggi();
    tasto(*w, Qt::Key_F10);

    // The only word is the question the new customer's agent asks.
    EXPECT_EQ(messaggi(), QStringList{u"Modificato Provvigione\r\nAggiorno tutte le righe di dettaglio, o solo quelle "
                                      "con provvigione uguale"_s});
    const QStringList dopo = fattura();
    ASSERT_FALSE(dopo.isEmpty());
    EXPECT_EQ(dopo.mid(0, 3), (QStringList{u"15"_s, u"01"_s, u"0001"_s}));
    // The new customer's terms brought their expenses: the totals moved, and follow the rows.
    EXPECT_NE(dopo.value(5), prima.value(5));
    EXPECT_EQ(totaliRegistrati(), totaliDelleRighe());
    // The page shows what is stored, with nothing left to save.
    EXPECT_EQ(Funzioni::ValDbl(w->lab(170)->text()), Funzioni::ValDbl(dopo.value(8)));
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty()) << w->ogComPag.CampiVariati().join(u' ').toStdString();
    ASSERT_EQ(dettagli.fatte, 1);
    EXPECT_EQ(w->oiInDett, 1);
    dettagli.ultima->chiudi(false, true);
    EXPECT_EQ(messaggi(), QStringList());
}

// Whichever statement of the save fails, the stored invoice is either the one it was, whole, or
// the new header with its expenses and the totals of its rows.
TEST_P(Totali, UnGuastoInQualunqueIstruzioneDelSalvataggioNonLasciaTotaliDiversiDalleRighe)
{
    esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    const QStringList originale = fattura();
    int salvate = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(::testing::Message() << "guasto all'istruzione " << k);
        // Each round from the invoice as it was, the customer changed again.
        esegui(u"UPDATE FatTest SET GruppoCli = '15', MastroCli = '01', ContoCli = '0002', Pagamento = 'BB30', "
               "SpeseBan = 'N' WHERE Anno = ? AND NumRif = ?"_s,
               {kAnno, kNumRif});
        esegui(u"DELETE FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        // A lock whose release the fault stopped is not this test's subject.
        esegui(u"DELETE FROM LockGest"_s);
        frmFattTest *w = mostra(u"S"_s, kNumRif);
        ASSERT_NE(w, nullptr);
        const QStringList prima = fattura();
        scegliCliente(*w, u"15-01-0001"_s);
        messaggi();

        bool scattato = false;
        {
            const prova::GuastoAllIstruzione guasto(k);
            premi(*w, u"Salva"_s);
            scattato = guasto.scattato();
        }
        messaggi();

        const QStringList dopo = fattura();
        if (dopo != prima) {
            ++salvate;
            EXPECT_EQ(dopo.mid(0, 3), (QStringList{u"15"_s, u"01"_s, u"0001"_s}));
            EXPECT_EQ(totaliRegistrati(), totaliDelleRighe()) << dopo.join(u' ').toStdString();
        }
        delete w;
        if (!scattato)
            break;
    }
    EXPECT_GT(salvate, 1);
    EXPECT_NE(originale, fattura());
}

// ---- the due dates after a save that moved the total ----

struct CasoScadenze {
    const char *nome;
    const char *prepara;  // on the stored invoice before it is shown (empty: nothing)
    bool conScadenze;
    int box;  // the header box the clerk types into
    const char *testo;
    std::deque<int> risposte;
    bool totaleCambiato;
    bool scadenzeAperte;
};

using ScadenzeDopoSalvataggio = TotaliCon<std::tuple<Motore, CasoScadenze>>;

const char *const kScontoPagSulleRighe = "UPDATE FatTest SET ScoPagSuDett = 'S' WHERE Anno = 2025 AND NumRif = 4";

const CasoScadenze kCasiScadenze[] = {
    {"Sconto cliente sulle righe cambia il totale e apre le scadenze", "", true, 240, "5", {1}, true, true},
    {"Sconto pagamento sulle righe cambia il totale e apre le scadenze", kScontoPagSulleRighe, true, 230, "3", {1}, true,
     true},
    {"Sconto pagamento nel piede cambia il totale e apre le scadenze", "", true, 230, "3", {}, true, true},
    {"Sconto cliente non portato sulle righe lascia totale e scadenze", "", true, 240, "5", {2}, false, false},
    {"Un riferimento cambiato lascia totale e scadenze", "", true, 90, "ORD-9", {}, false, false},
    {"Senza scadenze nessuna finestra si apre", "", false, 230, "3", {}, true, false},
};

TEST_P(ScadenzeDopoSalvataggio, LeScadenzeSeguonoIlTotaleCambiatoDalSalvataggio)
{
    const CasoScadenze &c = std::get<1>(GetParam());
    if (*c.prepara)
        esegui(QString::fromLatin1(c.prepara));
    if (!c.conScadenze)
        esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
    ASSERT_EQ(scadenze() > 0, c.conScadenze);
    const QString totalePrima = totaliRegistrati().value(4);
    frmFattTest *w = mostra(u"S"_s, kNumRif);
    ASSERT_NE(w, nullptr);
    scrivi(*w, c.box, QString::fromLatin1(c.testo));
    risposte = c.risposte;
    premi(*w, u"Salva"_s);
    const QStringList detti = messaggi();
    EXPECT_EQ(detti.size(), c.risposte.size()) << detti.join(u'|').toStdString();
    EXPECT_EQ(totaliRegistrati().value(4) != totalePrima, c.totaleCambiato) << totalePrima.toStdString();
    EXPECT_EQ(totaliRegistrati(), totaliDelleRighe());
    EXPECT_EQ(finestreScadenze.fatte, c.scadenzeAperte ? 1 : 0);
    EXPECT_EQ(w->oiInDett, c.scadenzeAperte ? 3 : -1);
    if (c.scadenzeAperte) {
        EXPECT_TRUE(finestreScadenze.ultima->w.isVisible());
        EXPECT_EQ(finestreScadenze.ultima->contesto.osNumRif, QString::number(kNumRif));
        finestreScadenze.ultima->chiudi();
        EXPECT_EQ(w->oiInDett, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Totali, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Casi, ScadenzeDopoSalvataggio,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiScadenze)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace salvatestatatotalitest
}  // namespace provatestata
