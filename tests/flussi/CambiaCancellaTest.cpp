// The accompanying invoice of the paths changed, printed and deleted as the clerk does it: found
// again in the header's list window, a quantity changed in the detail window moves the totals and,
// rebuilt, the due dates; the invoice list printed to a PDF shows it; the invoice deleted from
// the header leaves no row anywhere and its number goes to the next new invoice.
#include "ProvaFlussi.h"

#include "../print/SceltaStampaProva.h"
#include "header/FattTestLis.h"
#include "menu/ServerMenu.h"
#include "print/ComlinStampa.h"
#include "print/FrmSceltaStam.h"
#include "print/Stampanti.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/FinestreStampa.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace cambiacancellatest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: the invoice of the paths is number 9.
constexpr int kFattura = 9;

class CambiaCancella : public Flusso {};

// Acts once on the next modal window of type T the moment it is on screen (the output-choice
// window opens modally in the middle of a click).
template <class T>
class AlModale {
public:
    explicit AlModale(std::function<void(T &)> azione) : m_azione(std::move(azione))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *t = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!t || !t->isVisible())
                return;
            m_timer.stop();
            ++volte;
            m_azione(*t);
        });
        m_timer.start();
    }
    int volte = 0;

private:
    std::function<void(T &)> m_azione;
    QTimer m_timer;
};

QString testoPdf(const QString &file)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_P(CambiaCancella, RiapertaDallaListaLaQuantitaCambiataMuoveTotaliEScadenzeEPoiSiStampa)
{
    // The installation shows the invoice's total in the list, after the customer's name, and
    // hides the document number and date, the e-invoice hub, the customer's reference and the
    // notes (places 5, 6, 11, 12, 13 of the list, the year first).
    menu->nelFilo([](Menu::ServerMenu &s) {
        s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"ListaAggEle"_s), u"FatTest.TotDocum,9,1000,Totale"_s);
        s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"ListaHideCol"_s), u"5,6,11,12,13"_s);
    });
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
    rigeneraScadenze(*w);
    ASSERT_EQ(scadenzeFattura(kFattura), QStringList{u"31/05/2025|90.56"_s});

    // The clerk starts a new search and finds the invoice in the header's list window.
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    frmFattTestLis *l = listaCercata(*w);
    ASSERT_NE(l, nullptr) << testi().join(u'|').toStdString();
    const int riga = rigaDi(*l, kFattura);
    ASSERT_GE(riga, 0);
    l->dbgRiga->setFocus();
    l->dbgRiga->setCurrentIndex(l->ogComlin.modello()->index(riga, 2));
    QTest::keyClick(l->dbgRiga, Qt::Key_Return);
    ASSERT_TRUE(prova::attendi([&] { return w->txt(10)->text() == QString::number(kFattura); }, 2000));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_FALSE(l->isVisible());
    attiva(*w);
    comandoFinito(*w);

    premi(*w, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    // The first line (VIT-M6-30) from 10 to 20 boxes; its discount stays.
    ASSERT_EQ(d->txt(20)->text(), u"VIT-M6-30"_s);
    scrivi(*d, 30, u"20"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    //   20 x 4,80 = 96,00; less 10% = 86,40; less 5% = 82,08
    //    2 x 18,00 = 36,00
    //   with the collection charge INC 2,50 (VAT 22):
    //   VAT 22: (82,08 + 2,50) x 22% = 84,58 x 22% = 18,6076 -> 18,61; VAT 4: 36,00 x 4% = 1,44
    //   Taxable 82,08 + 36,00 + 2,50 = 120,58; VAT 20,05; total 140,63.
    EXPECT_EQ(righeFattura(kFattura), (QStringList{u"A|VIT-M6-30|20.00|4.80|10+5|22|82.08"_s,
                                                   u"A|MAN-FAI|2.00|18.00||4|36.00"_s,
                                                   u"D|Consegna a mezzo corriere|||||"_s}));
    EXPECT_EQ(speseFattura(kFattura), QStringList{u"INC|22|2.50"_s});
    EXPECT_EQ(centesimi(u"TotImpon"_s, kFattura), 12058);
    EXPECT_EQ(centesimi(u"TotIva"_s, kFattura), 2005);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kFattura), 14063);
    EXPECT_EQ(w->lab(150)->text(), u"120,58"_s);
    EXPECT_EQ(w->lab(160)->text(), u"20,05"_s);
    EXPECT_EQ(w->lab(170)->text(), u"140,63"_s);

    // The invoice has due dates: the header opened its due-dates window by itself, and the clerk
    // rebuilds them on the new total, still one due date on 31/05/2025.
    ASSERT_NE(finestraScadenze(*w), nullptr);
    rigeneraScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(scadenzeFattura(kFattura), QStringList{u"31/05/2025|140.63"_s});
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);

    // The invoice list printed to the automatic PDF: the output-choice window ticked and closed,
    // then "&STAMPA".
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString file = cartella.filePath(u"fatture.pdf"_s);
    provascelta::SistemaFinto sistema;
    sistema.stampanti = {{u"Laser"_s, u"usb://laser"_s, 9}};
    sistema.pred = u"Laser"_s;
    Stampanti::Sistema *sistemaPrima = Stampanti::impostaSistema(&sistema);
    Stampanti::azzeraStato();
    menu->nelFilo([&](Menu::ServerMenu &s) {
        s.stato().impostaVar(u"UsaPdfCreator"_s, u"S"_s);
        s.stato().impostaVar(u"PdfNomeFile"_s, file);
    });
    l = listaCercata(*w);
    ASSERT_NE(l, nullptr);
    ASSERT_GE(rigaDi(*l, kFattura), 0);
    l->tolComlin->pulsante(u"Stampa"_s)->trigger();
    auto *dialogo = dynamic_cast<FrmComlinStampa *>(FinestreStampa::finestre().dialogo);
    ASSERT_NE(dialogo, nullptr);
    ASSERT_TRUE(dialogo->isVisible());
    AlModale<FrmSceltaStam> scelta([](FrmSceltaStam &f) {
        QTest::mouseClick(f.ChePdfAutom, Qt::LeftButton, {}, QPoint(6, f.ChePdfAutom->height() / 2));
        QTest::mouseClick(f.ComChiudi, Qt::LeftButton);
    });
    // The list is wide: the clerk prints it across the page, the columns the grid shows only.
    QTest::mouseClick(dialogo->OptOrientamento[0], Qt::LeftButton);
    QTest::mouseClick(dialogo->OptTipsta[0], Qt::LeftButton);
    QTest::mouseClick(dialogo->comSceStam, Qt::LeftButton);
    EXPECT_EQ(scelta.volte, 1);
    QTest::mouseClick(dialogo->CmdStampa, Qt::LeftButton);
    EXPECT_TRUE(prova::attendi([] { return Comlin::statoStampa() == 0; }, 30000));
    Stampanti::impostaSistema(sistemaPrima);
    EXPECT_EQ(testi(), QStringList());
    const QString t = testoPdf(file);
    // The invoice's row: its number 9, its customer, its total (no document number until the
    // invoice itself is printed).
    const QString rigaPdf = [&] {
        for (const QString &r : t.split(u'\n'))
            if (r.contains(u"Ferramenta Bertolini"_s))
                return r.simplified();
        return QString();
    }();
    EXPECT_EQ(rigaPdf, u"9 14/03/2025 FA 15-01-0008 Ferramenta Bertolini 140,63"_s) << t.toStdString();
}

TEST_P(CambiaCancella, LaFatturaCancellataNonLasciaRigheERestituisceIlNumero)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
    // Its collection charge the header added, its due date the clerk built.
    rigeneraScadenze(*w);
    ASSERT_EQ(speseFattura(kFattura), QStringList{u"INC|22|2.50"_s});
    ASSERT_EQ(scadenzeFattura(kFattura), QStringList{u"31/05/2025|90.56"_s});
    const int altre = valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif <> ?"_s, {kAnno, kFattura}).toInt();
    ASSERT_GT(righeOvunque(kFattura), 5);

    risposte = {1};  // "Confermi cancellazione di questa fattura"
    premi(*w, u"Cancella"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
    EXPECT_EQ(righeOvunque(kFattura), 0);
    EXPECT_EQ(righe(u"FatSpese"_s, kFattura), 0);
    EXPECT_EQ(righe(u"FatScadenze"_s, kFattura), 0);
    // The other invoices keep their lines.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ?"_s, {kAnno}).toInt(), altre);

    // The next new invoice takes the number given back.
    nuovaFattura(*w);
    cliente(*w, u"15-01-0008"_s);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(w->txt(10)->text(), QString::number(kFattura));
    EXPECT_EQ(righe(u"FatTest"_s, kFattura), 1);
    if (frmFattDett *d = dettaglio(*w)) {
        premi(*d, u"Chiudi"_s);
        comandoFinito(*w);
    }
    EXPECT_EQ(blocchi(kFattura), 0);
}

// The log of the numbers deleted invoices give back is the company's, on either engine: in the
// folder of its database file, or, for a company on a database server (which has no file), in
// the folder the menu keeps the company in; never in the folder the program happens to run in.
TEST_P(CambiaCancella, IlLogDeiNumeriRestituitiStaNellaCartellaDellaDitta)
{
    menu->nelFilo([](Menu::ServerMenu &s) { s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"LogCancNumDoc"_s), u"S"_s); });
    const QStringList logDitta{u"logCancNumDoc_*.txt"_s};
    const QStringList primaQui = QDir::current().entryList(logDitta, QDir::Files);
    // A printed accompanying invoice whose print was undone: its number is still on it.
    const int numRif =
        valore(u"SELECT MAX(NumRif) FROM FatTest WHERE Anno = ? AND FattAccomp = 'S' AND Stato = 'S'"_s, {kAnno}).toInt();
    ASSERT_GT(numRif, 0);
    esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif});
    const QString numDoc = valore(u"SELECT NumDoc FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toString();

    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, numRif);
    testi();
    risposte = {1};  // "Confermi cancellazione di questa fattura"
    premi(*w, u"Cancella"_s);
    comandoFinito(*w);
    EXPECT_EQ(righe(u"FatTest"_s, numRif), 0) << testi().join(u'|').toStdString();

    // Nothing written where the program runs (a log found there before the test is not its own).
    for (const QString &f : QDir::current().entryList(logDitta, QDir::Files))
        if (!primaQui.contains(f)) {
            ADD_FAILURE() << "log written in the working folder: " << f.toStdString();
            QFile::remove(f);
        }
    const QStringList scritti = QDir(menu->cartella()).entryList(logDitta, QDir::Files);
    ASSERT_EQ(scritti.size(), 1);
    QFile log(QDir(menu->cartella()).filePath(scritti.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linee = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linee.size(), 1);
    EXPECT_TRUE(linee.first().contains(u" Rif.:%1 "_s.arg(numRif))) << linee.first().toStdString();
    EXPECT_TRUE(linee.first().contains(u"\\%1 del "_s.arg(numDoc))) << linee.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, CambiaCancella, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace cambiacancellatest
}  // namespace provaflussi
