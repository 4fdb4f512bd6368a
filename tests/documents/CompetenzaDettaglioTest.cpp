// The accrual period of a detail line as the clerk sets it: on a line of a demo invoice, the
// command "Date competenza", the kind and the dates typed in the accrual window, "&Ok"; the line
// takes the kind and the period and saves them with the row.
#include "ProvaCompetenza.h"

#include "documents/FrmCompetenza.h"
#include "support/Attesa.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provacomp {
namespace competenzadettagliotest {
namespace {

template <class P>
class DettComp : public CompDb<P> {
protected:
    qint32 numRif = 0;
    int rigDet = 0;

    // The invoice's last row, an article row of 1.200,00 without accrual data, current in the
    // detail window.
    frmFattDett *apriSullUltimaRiga(const QString &tipoConto = QString())
    {
        numRif = this->fatturaConRighe();
        rigDet = this->valore(u"SELECT MAX(RigDet) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif})
                     .toInt();
        EXPECT_EQ(this->valore(u"SELECT TipoRiga FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                               {DettCore::kAnno, numRif, rigDet})
                      .toString(),
                  u"A"_s);
        this->esegui(u"UPDATE FatDett SET ValTotale = 1200, CompGiornMens = NULL, DataCompDa = NULL, DataCompA = NULL "
                     "WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                     {DettCore::kAnno, numRif, rigDet});
        if (!tipoConto.isEmpty())
            this->esegui(u"UPDATE PianoConti SET CompGiornMens = ? WHERE EXISTS (SELECT 1 FROM FatDett d WHERE d.Anno = ? "
                         "AND d.NumRif = ? AND d.RigDet = ? AND d.GruppoVen = PianoConti.Gruppo AND d.MastroVen = "
                         "PianoConti.Mastro AND d.ContoVen = PianoConti.Conto)"_s,
                         {tipoConto, DettCore::kAnno, numRif, rigDet});
        frmFattDett *w = this->apri(numRif);
        if (!w)
            return nullptr;
        this->premi(*w, u"Fine"_s);
        this->attendiAzioni(*w);
        EXPECT_EQ(w->txt(10)->text().toInt(), rigDet);
        return w;
    }

    // "Date competenza" clicked: the accrual window open over the disabled detail window.
    QPointer<Documenti::FrmCompetenza> competenza(frmFattDett &w)
    {
        QPushButton *b = w.com.at(117);
        EXPECT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(w.isEnabled());
        auto *f = w.mFrmCompetenza ? dynamic_cast<Documenti::FrmCompetenza *>(w.mFrmCompetenza->finestra()) : nullptr;
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }

    // The accrual window open on that line.
    std::pair<frmFattDett *, QPointer<Documenti::FrmCompetenza>> apriCompetenza(const QString &tipoConto = QString())
    {
        frmFattDett *w = apriSullUltimaRiga(tipoConto);
        if (!w)
            return {nullptr, nullptr};
        return {w, competenza(*w)};
    }

    // The window has gone once its close has returned.
    static void chiusa(QPointer<Documenti::FrmCompetenza> &f)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
    }

    // "&Ok" in the accrual window, then the line saved as the clerk saves it.
    void confermaESalva(frmFattDett &w, QPointer<Documenti::FrmCompetenza> &f)
    {
        QTest::mouseClick(f->comOk, Qt::LeftButton);
        chiusa(f);
        this->premi(w, u"Salva"_s);
        this->attendiAzioni(w);
    }

    QVariant colonna(const QString &col)
    {
        return this->valore(u"SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s.arg(col),
                            {DettCore::kAnno, numRif, rigDet});
    }
};

struct CasoRiga {
    const char16_t *nome;
    std::optional<Esercizio> esercizio;  // the demo company's year 2025 when none
    int opzione;
    const char16_t *da, *a;
    const char16_t *precedenti, *corrente, *successivi;
    const char16_t *tipo;
};

class RigaConfermata : public DettComp<std::tuple<Motore, CasoRiga>> {};

TEST_P(RigaConfermata, PrendeTipoEPeriodoELiSalva)
{
    const CasoRiga &c = std::get<1>(GetParam());
    if (c.esercizio)
        impostaEsercizio(*c.esercizio);
    auto [w, f] = apriCompetenza();
    ASSERT_TRUE(w && f) << messaggi().join(u'|').toStdString();
    // The line as the window shows it.
    EXPECT_EQ(Funzioni::ValDbl(f->txt(160)->text()), 1200.0);
    EXPECT_EQ(f->txt(160)->text(), w->txt(70)->text());
    EXPECT_EQ(f->txt(140)->text(), w->txt(20)->text());
    EXPECT_EQ(f->txt(120)->text(), QString::number(numRif));
    EXPECT_EQ(f->label1(150)->text(), u"Cliente:"_s);
    EXPECT_TRUE(f->Opt[0]->isChecked());

    scriviPeriodo(*f, c.opzione, QString::fromUtf16(c.da), QString::fromUtf16(c.a));
    EXPECT_EQ(f->lab(30)->text(), QString::fromUtf16(c.precedenti));
    EXPECT_EQ(f->lab(40)->text(), QString::fromUtf16(c.corrente));
    EXPECT_EQ(f->lab(50)->text(), QString::fromUtf16(c.successivi));
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    chiusa(f);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->txt(119)->text(), QString::fromUtf16(c.tipo));
    EXPECT_EQ(w->txt(117)->text(), QString::fromUtf16(c.da));
    EXPECT_EQ(w->txt(118)->text(), QString::fromUtf16(c.a));

    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(colonna(u"CompGiornMens"_s).toString(), QString::fromUtf16(c.tipo));
    EXPECT_EQ(Funzioni::ValData(colonna(u"DataCompDa"_s)), Funzioni::ValData(QString::fromUtf16(c.da)));
    EXPECT_EQ(Funzioni::ValData(colonna(u"DataCompA"_s)), Funzioni::ValData(QString::fromUtf16(c.a)));
    EXPECT_TRUE(messaggi().isEmpty());
}

// The line's amount is 1.200,00; the demo company's year is 2025, the invoice's too.
INSTANTIATE_TEST_SUITE_P(
    Competenza, RigaConfermata,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // 12 months, Nov and Dec 2024 before the year: 1200 / 12 x 2.
            CasoRiga{u"mensile con due mesi dell anno prima", std::nullopt, 2, u"01/11/2024", u"31/10/2025", u"200",
                     u"1.000", u"", u"M"},
            // 62 days, 31 in January 2026: 1200 / 62 x 31.
            CasoRiga{u"giornaliera con gennaio dell anno dopo", std::nullopt, 1, u"01/12/2025", u"31/01/2026", u"",
                     u"600", u"600", u"G"},
            // The company's year runs from July to June and is that of 2024 (01/07/2024 - 30/06/2025):
            // for the invoice of 2025 it becomes 01/07/2025 - 30/06/2026, so Jan-Jun 2025 come
            // before it (1200 / 12 x 6) and the rest is in it.
            CasoRiga{u"anno da luglio a giugno", Esercizio{2024, QDate(2024, 7, 1), QDate(2025, 6, 30)}, 2,
                     u"01/01/2025", u"31/12/2025", u"600", u"600", u"", u"M"})),
    prova::nomeMotoreCaso);

using DettCompMotore = DettComp<Motore>;

TEST_P(DettCompMotore, AnnullaConfermatoLasciaLaRigaComEra)
{
    auto [w, f] = apriCompetenza();
    ASSERT_TRUE(w && f) << messaggi().join(u'|').toStdString();
    scriviPeriodo(*f, 2, u"01/01/2025"_s, u"31/12/2025"_s);
    messaggi();
    risposte = {1};
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    chiusa(f);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->txt(119)->text(), QString());
    EXPECT_EQ(w->txt(117)->text(), QString());
    EXPECT_FALSE(w->ogLinPag->CampiVariatiPresenti());
}

TEST_P(DettCompMotore, SenzaTipoDellaRigaApreSulTipoDelContoRicavi)
{
    auto [w, f] = apriCompetenza(u"G"_s);
    ASSERT_TRUE(w && f) << messaggi().join(u'|').toStdString();
    EXPECT_TRUE(f->Opt[1]->isChecked());
    EXPECT_TRUE(f->txt(10)->isEnabled());
}

TEST_P(DettCompMotore, NessunaConfermataTogliePeriodoDallaRiga)
{
    auto [w, f] = apriCompetenza();
    ASSERT_TRUE(w && f) << messaggi().join(u'|').toStdString();
    scriviPeriodo(*f, 1, u"01/03/2025"_s, u"31/03/2025"_s);
    confermaESalva(*w, f);
    ASSERT_EQ(colonna(u"CompGiornMens"_s).toString(), u"G"_s);

    // Opened again, the line's own kind and dates; "Nessuna" confirmed clears them.
    f = competenza(*w);
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->Opt[1]->isChecked());
    EXPECT_EQ(f->txt(10)->text(), u"01/03/2025"_s);
    scegli(*f, 0);
    confermaESalva(*w, f);
    EXPECT_TRUE(Funzioni::Vuoto(colonna(u"CompGiornMens"_s)));
    EXPECT_TRUE(colonna(u"DataCompDa"_s).isNull());
    EXPECT_TRUE(colonna(u"DataCompA"_s).isNull());
    EXPECT_TRUE(messaggi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Competenza, DettCompMotore, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace competenzadettagliotest
}  // namespace provacomp
