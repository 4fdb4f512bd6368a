// A code of a detail row that names nothing (article, VAT code, revenue account, unit of measure,
// cost centre, used good, contract) is never stored: the clerk types it, opens the field's search (F3) and leaves it with Esc, then leaves the field
// with Tab or saves at once; the row is refused with the field's words and the clerk is put back
// in the field.
#include "ProvaDett.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/AiutoRicerca.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace codicerifiutatodetttest {
namespace {

enum class Uscita { TabESalva, Salva };

struct CasoCodice {
    const char16_t *etichetta;
    int campo;
    const char16_t *codice;
    const char16_t *messaggio;  // what the refused save says
    Uscita uscita;
    int pagina = 0;        // the page of the window that shows the field
    bool margine = false;  // the invoice is under the margin scheme (the used good is a column)
};

QString nomeDelCaso(const CasoCodice &c)
{
    return QString::fromUtf16(c.etichetta) + (c.uscita == Uscita::Salva ? u"_Salva"_s : u"_Tab_Salva"_s);
}

void PrintTo(const CasoCodice &c, std::ostream *os) { *os << nomeDelCaso(c).toStdString(); }

class CodiceRifiutato : public DettDbCon<std::tuple<Motore, CasoCodice>> {
protected:
    void TearDown() override
    {
        ZedOvoroDb::primaDiMostrare() = nullptr;
        DettDbCon::TearDown();
    }
};

TEST_P(CodiceRifiutato, LaRigaNonSiScriveEIlCommessoTornaAlCampo)
{
    const CasoCodice &c = std::get<1>(GetParam());
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif, [&c](Testata::ContestoDettaglio &contesto) {
        if (c.margine)
            contesto.osRegimeMargine = u"S"_s;
    });
    ASSERT_NE(w, nullptr);
    const int prima = righe(u"FatDettApp"_s, numRif);
    ASSERT_TRUE(nuovaRigaMerce(*w, numRif, u"Riga di prova"_s, u"1"_s));
    if (c.pagina != 0)
        QTest::mouseClick(w->TasPagine, Qt::LeftButton, {}, w->TasPagine->tabRect(c.pagina).center());
    ASSERT_TRUE(w->BoxCampo(c.campo)->isVisible());
    messaggi();

    digita(*w, c.campo, QString::fromUtf16(c.codice));
    bool aperta = false;
    ZedOvoroDb::primaDiMostrare() = [&aperta](FrmAiuto *f) {
        aperta = true;
        QTimer::singleShot(0, f, [f] { QTest::keyClick(f->filtro(), Qt::Key_Escape); });
    };
    QTest::keyClick(w->BoxCampo(c.campo), Qt::Key_F3);
    ASSERT_TRUE(aperta);
    // The window system gives the keyboard back to the detail; offscreen the test does.
    w->activateWindow();
    ASSERT_TRUE(prova::finestraAttiva(w));
    attendiAzioni(*w);
    if (c.uscita == Uscita::TabESalva) {
        QTest::keyClick(w->BoxCampo(c.campo), Qt::Key_Tab);
        attendiAzioni(*w);
    }
    messaggi();
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);

    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), prima);
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    const QStringList detti = messaggi() << w->TestoMessaggio();
    EXPECT_TRUE(detti.contains(QString::fromUtf16(c.messaggio))) << detti.join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->BoxCampo(c.campo));
}

constexpr CasoCodice kCasi[] = {
    {u"Articolo", 20, u"QQNONCE", u"Articolo non valido: correggere il codice prima di salvare la riga", Uscita::TabESalva},
    {u"Articolo", 20, u"QQNONCE", u"Articolo non valido: correggere il codice prima di salvare la riga", Uscita::Salva},
    {u"Iva", 130, u"Q9", u"Codice Iva non valido", Uscita::TabESalva},
    {u"Iva", 130, u"Q9", u"Codice Iva non valido", Uscita::Salva},
    {u"Conto", 160, u"99990009999", u"Codice Conto non valido", Uscita::TabESalva},
    {u"Conto", 160, u"99990009999", u"Codice Conto non valido", Uscita::Salva},
    {u"UnitaDiMisura", 140, u"U3", u"Codice Unità di Misura non valido", Uscita::TabESalva},
    {u"UnitaDiMisura", 140, u"U3", u"Codice Unità di Misura non valido", Uscita::Salva},
    {u"CentroDiCosto", 165, u"K3", u"Codice inesistente: C.di Costo", Uscita::TabESalva},
    {u"CentroDiCosto", 165, u"K3", u"Codice inesistente: C.di Costo", Uscita::Salva},
    {u"BeneUsato", 195, u"B7", u"Codice inesistente: Bene usato", Uscita::TabESalva, 0, true},
    {u"BeneUsato", 195, u"B7", u"Codice inesistente: Bene usato", Uscita::Salva, 0, true},
    {u"Contratto", 830, u"CT9", u"Codice inesistente: Contratto", Uscita::TabESalva, 3},
    {u"Contratto", 830, u"CT9", u"Codice inesistente: Contratto", Uscita::Salva, 3},
};

INSTANTIATE_TEST_SUITE_P(Campi, CodiceRifiutato, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace codicerifiutatodetttest
}  // namespace provadett
