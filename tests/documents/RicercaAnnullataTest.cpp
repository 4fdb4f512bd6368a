// A code the grid refuses when typed is refused as well when the clerk types it, opens the cell's
// lookup and takes nothing there: the invoice header of the demo company's invoice 2025/4, its
// expenses or due-dates window, an unknown code typed in a lookup cell, the program's own search
// window opened with F3 or the cell's "..." button and left with Esc or "Annulla", then Tab, a
// click on another cell or "Chiudi". The clerk stays in the cell with the grid's message and the
// stored rows keep their codes. A stored expense whose code is no expense is shown and deleted.
#include "documents/FattScadenze.h"
#include "documents/ServiziDocumenti.h"
#include "documents/SpeseDoc.h"
#include "header/ProvaTestata.h"
#include "header/SottoFinestre.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/ui/AiutoRicerca.h"
#include "suite/ui/Comlin.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ricercaannullatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kAnno = 2025;
constexpr int kNumRif = 4;

enum class Griglia { Spese, Scadenze };
enum class Apertura { F3Esc, PuntiniAnnulla };
enum class Uscita { Tab, Clic, Chiudi };

// A lookup cell of a grid, the unknown code typed into it and what the grid says of it.
struct Cella {
    const char16_t *nome;
    Griglia griglia;
    const char16_t *campo;      // the grid's column
    const char16_t *colonna;    // the column of the stored rows
    const char16_t *codice;
    const char16_t *messaggio;
};

struct Caso {
    Cella cella;
    Apertura apertura;
    Uscita uscita;
};

QString nomeDelCaso(const Caso &c);
void PrintTo(const Caso &c, std::ostream *os) { *os << nomeDelCaso(c).toStdString(); }

QString nomeDelCaso(const Caso &c)
{
    static const char16_t *const aperture[] = {u"F3_Esc", u"Puntini_Annulla"};
    static const char16_t *const uscite[] = {u"Tab", u"Clic", u"Chiudi"};
    return QString::fromUtf16(c.cella.nome) + u'_' + QString::fromUtf16(aperture[static_cast<int>(c.apertura)]) + u'_' +
           QString::fromUtf16(uscite[static_cast<int>(c.uscita)]);
}

class RicercaCore : public provatestata::TestataCore {
protected:
    void SetUp()
    {
        TestataCore::SetUp();
        // The grid engine's messages reach the clerk as the program shows them.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        Documenti::installaFinestraSpese();
        Documenti::installaScadenze();
        // The header gives the expenses no VAT code of its own: the expenses' VAT cell is open.
        esegui(u"UPDATE FatTest SET Iva = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        esegui(u"DELETE FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif});
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale, SoggRitAcc) "
               "VALUES (?, ?, 1, 'TR', '8C', 25, 0, 'N')"_s,
               {kAnno, kNumRif});
    }
    void TearDown()
    {
        ZedOvoroDb::primaDiMostrare() = nullptr;
        TestataCore::TearDown();
        Testata::fabbricaScadenze() = nullptr;
        Domande::imposta(m_interlocutore);
    }

    // The header shows the invoice and the clerk opens the grid's window.
    GrigliaDoc *apriGriglia(Griglia g)
    {
        testata = mostra(u"S"_s, kNumRif);
        if (!testata)
            return nullptr;
        premi(*testata, g == Griglia::Spese ? u"Spese"_s : u"Scadenziario"_s);
        auto *w = g == Griglia::Spese ? static_cast<GrigliaDoc *>(dynamic_cast<frmSpeseDoc *>(testata->ofrmSpeseDoc))
                                      : static_cast<GrigliaDoc *>(qobject_cast<frmFattScadenze *>(testata->ofrmScadenze));
        if (!w || !w->isVisible())
            return nullptr;
        EXPECT_TRUE(prova::finestraAttiva(w));
        w->dbgRiga->setFocus();
        return w;
    }
    // The column's stored values on the invoice's rows, in the order of the rows.
    QStringList memorizzati(const Cella &c)
    {
        const QString tabella = c.griglia == Griglia::Spese ? u"FatSpese"_s : u"FatScadenze"_s;
        const QString ordine = c.griglia == Griglia::Spese ? u"Riga"_s : u"IdRiga"_s;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT %1 FROM %2 WHERE Anno = ? AND NumRif = ? ORDER BY %3"_s.arg(QString::fromUtf16(c.colonna), tabella, ordine),
            {kAnno, kNumRif});
        QStringList v;
        while (q.next())
            v << q.value(0).toString();
        return v;
    }
    static QModelIndex cella(GrigliaDoc &w, int riga, const QString &campo)
    {
        return w.ogComlin()->modello()->index(riga, w.colonna(campo));
    }
    // The clerk clicks the cell and types over what it holds, without leaving it.
    static QLineEdit *digitaNellaCella(GrigliaDoc &w, const QString &campo, const QString &testo)
    {
        const QModelIndex i = cella(w, 0, campo);
        QTest::mouseClick(w.dbgRiga->viewport(), Qt::LeftButton, {}, w.dbgRiga->visualRect(i).center());
        EXPECT_EQ(w.dbgRiga->currentIndex(), i);
        QTest::keyClick(w.dbgRiga, Qt::Key_Space);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!e)
            return nullptr;
        e->selectAll();
        QTest::keyClicks(e, testo);
        return e;
    }
    static void premiBarra(GrigliaDoc &w, const QString &k)
    {
        QAction *a = w.tolComlin->pulsante(k);
        ASSERT_NE(a, nullptr) << k.toStdString();
        a->trigger();
        QCoreApplication::processEvents();
    }

    frmFattTest *testata = nullptr;

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

template <class P>
class RicercaCon : public ::testing::TestWithParam<P>, public RicercaCore {
protected:
    Motore motore() const override { return provatestata::motoreDi(this->GetParam()); }
    void SetUp() override { RicercaCore::SetUp(); }
    void TearDown() override { RicercaCore::TearDown(); }
};

using RicercaAnnullata = RicercaCon<std::tuple<Motore, Caso>>;
using RicercaSpese = RicercaCon<Motore>;

TEST_P(RicercaAnnullata, IlCodiceRifiutatoNonSiScriveETieneIlCommessoNellaCella)
{
    const Caso &caso = std::get<1>(GetParam());
    const Cella &c = caso.cella;
    const QString campo = QString::fromUtf16(c.campo), codice = QString::fromUtf16(c.codice);
    GrigliaDoc *w = apriGriglia(c.griglia);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_GE(w->ogComlin()->modello()->rowCount(), 1);
    const QStringList prima = memorizzati(c);
    ASSERT_FALSE(prima.isEmpty());
    messaggi();

    QLineEdit *e = digitaNellaCella(*w, campo, codice);
    ASSERT_NE(e, nullptr);
    // The program's search window opens and the clerk leaves it taking nothing.
    decodifica.finestraVera = true;
    bool aperta = false;
    const Apertura apertura = caso.apertura;
    ZedOvoroDb::primaDiMostrare() = [&aperta, apertura](FrmAiuto *f) {
        aperta = true;
        QTimer::singleShot(0, f, [f, apertura] {
            if (apertura == Apertura::F3Esc) {
                QTest::keyClick(f->filtro(), Qt::Key_Escape);
                return;
            }
            for (QPushButton *b : f->findChildren<QPushButton *>())
                if (b->text() == u"&Annulla"_s)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
    };
    if (apertura == Apertura::F3Esc) {
        QTest::keyClick(e, Qt::Key_F3);
    } else {
        const QList<QToolButton *> puntini = e->findChildren<QToolButton *>();
        ASSERT_EQ(puntini.size(), 1);
        QTest::mouseClick(puntini.first(), Qt::LeftButton);
    }
    ASSERT_TRUE(aperta);
    ASSERT_EQ(decodifica.ricerche.size(), 1u);
    // The grid's window has the keyboard again (the window system gives it back; offscreen the
    // test does).
    w->activateWindow();
    EXPECT_TRUE(prova::finestraAttiva(w));
    // Nothing was chosen: what was typed is still there to be checked, and nothing said yet.
    EXPECT_TRUE(messaggi().isEmpty());
    e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), codice);

    switch (caso.uscita) {
    case Uscita::Tab: QTest::keyClick(e, Qt::Key_Tab); break;
    case Uscita::Clic: {
        const QModelIndex altra = cella(*w, 0, u"Importo"_s);
        QTest::mouseClick(w->dbgRiga->viewport(), Qt::LeftButton, {}, w->dbgRiga->visualRect(altra).center());
        break;
    }
    case Uscita::Chiudi: break;
    }
    QCoreApplication::processEvents();
    premiBarra(*w, u"Chiudi"_s);

    const QStringList detti = messaggi();
    ASSERT_FALSE(detti.isEmpty());
    for (const QString &m : detti)
        EXPECT_EQ(m, QString::fromUtf16(c.messaggio));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(memorizzati(c), prima);
    // The clerk is in the cell with what he typed.
    e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), codice);
    EXPECT_EQ(w->campoCorrente(), campo);

    // Esc drops it; the window then closes with the rows as they were.
    QTest::keyClick(e, Qt::Key_Escape);
    QCoreApplication::processEvents();
    messaggi();
    premiBarra(*w, u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(memorizzati(c), prima);
}

constexpr Cella kCelle[] = {
    {u"Spesa", Griglia::Spese, u"Spesa", u"Spesa", u"T", u"Codice Spesa non valido"},
    {u"IvaSpesa", Griglia::Spese, u"Iva", u"Iva", u"Q9", u"Codice Iva non valido"},
    {u"TipoPagamento", Griglia::Scadenze, u"TipoScad", u"PagTipo", u"Z", u"Codice Tipo Pagamento non valido"},
};

std::vector<Caso> casi()
{
    std::vector<Caso> v;
    for (const Cella &c : kCelle)
        for (Apertura a : {Apertura::F3Esc, Apertura::PuntiniAnnulla})
            for (Uscita u : {Uscita::Tab, Uscita::Clic, Uscita::Chiudi})
                v.push_back({c, a, u});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Motori, RicercaAnnullata, ::testing::Combine(prova::motori(), ::testing::ValuesIn(casi())),
                         prova::NomeMotoreCaso{});

TEST_P(RicercaSpese, UnaSpesaMemorizzataConUnCodiceSconosciutoSiVedeESiCancella)
{
    esegui(u"UPDATE FatSpese SET Spesa = 'T' WHERE Anno = ? AND NumRif = ? AND Riga = 1"_s, {kAnno, kNumRif});
    GrigliaDoc *w = apriGriglia(Griglia::Spese);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    Comlin &c = *w->ogComlin();
    ASSERT_EQ(c.modello()->rowCount(), 1);
    EXPECT_EQ(w->txtRiga->text(), u"1 / 1"_s);
    EXPECT_EQ(c.modello()->testo(0, w->colonna(u"Spesa"_s)), u"T"_s);
    EXPECT_EQ(c.modello()->testo(0, w->colonna(u"Importo"_s)), u"25,00"_s);
    EXPECT_TRUE(c.modello()->testo(0, w->colonna(u"Descrizione"_s)).isEmpty());
    messaggi();
    QTest::keyClick(w->dbgRiga, Qt::Key_Delete);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi la cancellazione della riga?"_s});
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatSpese WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumRif}).toInt(), 0);
    premiBarra(*w, u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Motori, RicercaSpese, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace ricercaannullatatest
