// The hub request of an invoice, end to end: the program started from the menu stand-in, the
// clerk opens the e-invoice data of a stored invoice from the header (Alt+K), asks the hub on the
// "Dati Hub" page; the request reaches the menu as a launch for every program, and the hub
// program's answer comes back through the menu as the command "FEInfo". The clerk sees the SdI's
// receipt in the window and saves it with "&Salva".
#include "ProvaFlussi.h"

#include "documents/FeAltro.h"
#include "menu/ServerMenu.h"
#include "support/Attesa.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace {

constexpr int kFatturaHub = 4;
const QString kIdHubFlusso = u"HUB-4471"_s;

class FeHub : public Flusso {
protected:
    // The requests the menu recorded, as "recipient|command".
    QStringList lanci()
    {
        QStringList l;
        menu->nelFilo([&l](Menu::ServerMenu &s) {
            for (const Menu::Lancio &x : s.stato().lanci)
                l << x.destinatario + u'|' + x.comando;
        });
        return l;
    }
    // The keys the menu read from the program for its latest request (primary, secondary).
    std::pair<QString, QString> chiaviUltimoLancio()
    {
        std::pair<QString, QString> c;
        menu->nelFilo([&c](Menu::ServerMenu &s) {
            if (!s.stato().lanci.isEmpty())
                c = {s.stato().lanci.last().chiavePrim, s.stato().lanci.last().chiaveSec};
        });
        return c;
    }
    QVariant colonnaFe(const QString &col)
    {
        return valore(u"SELECT "_s + col + u" FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFatturaHub});
    }
};

TEST_P(FeHub, LaRicevutaChiestaAllHubArrivaDalMenuESiSalva)
{
    // The invoice went to the hub: the hub knows it by its identifier, no receipt read yet.
    esegui(u"DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFatturaHub});
    esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FEIdHub) VALUES (?, ?, ?)"_s, {kAnno, kFatturaHub, kIdHubFlusso});

    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kFatturaHub);
    ASSERT_EQ(w->txt(10)->text(), QString::number(kFatturaHub));

    // Alt+K: the e-invoice data of the invoice.
    QTest::keyClick(w, Qt::Key_K, Qt::AltModifier);
    QPointer<frmFEAltro> f = qobject_cast<frmFEAltro *>(w->ofrmFeAltro);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::finestraAttiva(f));
    EXPECT_TRUE(f->txt(890)->text().isEmpty());

    // The page "(8) Dati Hub", then "Leggi dati ricezione dall'Hub".
    QTabBar *schede = f->TasPagine->tabBar();
    ASSERT_EQ(schede->tabText(7), u"(8) Dati Hub"_s);
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(7).center());
    ASSERT_TRUE(f->ComRicDaHub->isVisible());
    QTest::mouseClick(f->ComRicDaHub, Qt::LeftButton);
    EXPECT_EQ(f->oiFeInfo, 1);

    // The menu recorded the request for every program, with the invoicing program's keys.
    const QStringList richieste = lanci();
    ASSERT_EQ(richieste.size(), 1) << richieste.join(u'|').toStdString();
    EXPECT_TRUE(richieste.first().startsWith(u"Tutti|FEInfo-Fatture§*"_s)) << richieste.first().toStdString();
    EXPECT_TRUE(richieste.first().endsWith(u"§*"_s + kIdHubFlusso)) << richieste.first().toStdString();
    const auto [prim, sec] = chiaviUltimoLancio();
    EXPECT_FALSE(prim.isEmpty());

    // The hub program answers through the menu: the invoice was delivered, its last notification
    // the SdI's delivery receipt ("SDI-RC").
    const QString ricevuta = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<fatture><fattura file=\"IT01_h.xml\">"
                               u"<identificativoSdi>55443322</identificativoSdi><stato>CO</stato><ricevutaConsegna>"
                               u"<dataOraRicezione>2025-04-02 09:30:00</dataOraRicezione>"
                               u"<dataOraConsegna>2025-04-02 09:41:00</dataOraConsegna></ricevutaConsegna>"
                               u"<notifica><file>IT01_h_RC_001.xml</file><tipo>SDI-RC</tipo>"
                               u"<data>2025-04-02 09:41:00</data></notifica></fattura></fatture>"_s;
    menu->comando(u"FEInfo"_s, QVariantList{prim, sec, u"0"_s, ricevuta});
    ASSERT_TRUE(prova::attendi([&] { return f && f->oiFeInfo == 0; }, 5000));
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(f->txt(890)->text(), u"55443322"_s);
    EXPECT_EQ(f->txt(880)->text(), u"02/04/2025 09:30:00"_s);
    // Shown, not stored, until the clerk saves.
    EXPECT_TRUE(colonnaFe(u"FEidentificativoSdi"_s).toString().isEmpty());

    // "Leggi altri dati dall'Hub": the same reply shows the delivery receipt as the last
    // notification.
    QTest::mouseClick(f->ComAltriDatHub, Qt::LeftButton);
    EXPECT_EQ(f->oiFeInfo, 2);
    ASSERT_EQ(lanci().size(), 2);
    const auto [prim2, sec2] = chiaviUltimoLancio();
    menu->comando(u"FEInfo"_s, QVariantList{prim2, sec2, u"0"_s, ricevuta});
    ASSERT_TRUE(prova::attendi([&] { return f && f->oiFeInfo == 0; }, 5000));
    EXPECT_EQ(testi(), QStringList());
    EXPECT_TRUE(f->FraDatiHub->isVisible());
    EXPECT_EQ(f->labHub(120)->text(), u"IT01_h_RC_001.xml"_s);
    EXPECT_EQ(f->labHub(130)->text(), u"Ricevuta consegna"_s);
    EXPECT_EQ(f->labHub(50)->text(), u"02/04/2025 09:41:00"_s);
    // The receipt read first is still what the clerk saves.
    EXPECT_EQ(f->txt(890)->text(), u"55443322"_s);

    ASSERT_EQ(f->comOk->text(), u"&Salva"_s);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(colonnaFe(u"FEidentificativoSdi"_s).toString(), u"55443322"_s);
    EXPECT_EQ(colonnaFe(u"FEDataRicSdi"_s).toDateTime(), QDateTime(QDate(2025, 4, 2), QTime(9, 30, 0)));
    EXPECT_EQ(colonnaFe(u"FEIdHub"_s).toString(), kIdHubFlusso);
}

INSTANTIATE_TEST_SUITE_P(Motori, FeHub, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provaflussi
