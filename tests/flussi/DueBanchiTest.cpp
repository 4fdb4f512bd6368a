// Two desks on one company, each with the program open on the same invoice: what one of them
// shows may have been deleted or changed by the other since it was read. A command of the header
// on an invoice deleted elsewhere tells the clerk, writes nothing, holds no lock and leaves the
// header on the search; a window opened on an invoice changed elsewhere works from the stored
// header; the e-invoice data of an invoice the other desk holds are not written.
#include "ProvaFlussi.h"

#include "documents/FeAltro.h"
#include "header/FattTestLis.h"
#include "shell/StatoShell.h"
#include "suite/ui/ModelloRighe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace duebanchitest {
namespace {

constexpr int kFattura = 9;  // the invoice of the paths (the demo company's of 2025 are 1 to 8)

const QString kCancellata = u"La Fattura (anno: 2025 - Num.: 9) non esiste più: è stata cancellata da un altro utente"_s;
const QString kCambiata = u"La fattura è stata modificata da un altro utente: si mostrano i dati salvati"_s;

// The header's list opened with "Lista" and filled with "Ricerca".
frmFattTestLis *listaAperta(frmFattTest &w)
{
    prova::premi(w.tolComPag, u"Lista"_s);
    frmFattTestLis *l = w.ofrmFattTestLis;
    if (!l || !l->isVisible())
        return nullptr;
    l->tolComlin->pulsante(u"Ricerca"_s)->trigger();
    return l;
}

// The clerk clicks the list's row of invoice `numRif` (a click chooses it); false when there is none.
bool sceltaDallaLista(frmFattTestLis &l, int numRif)
{
    ModelloRighe *m = l.ogComlin.modello();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->testo(r, 1) == QString::number(numRif)) {
            const QModelIndex cella = l.dbgRiga->model()->index(r, 1);
            QTest::mouseClick(l.dbgRiga->viewport(), Qt::LeftButton, {}, l.dbgRiga->visualRect(cella).center());
            return true;
        }
    return false;
}

template <class P>
class Banchi : public FlussoCon<P> {
protected:
    // The other desk: a program of its own on the same company, started from the same menu
    // entry, shows the invoice, does `azione` on it, and ends.
    void altroBanco(int numRif, const std::function<void(frmFattTest &)> &azione)
    {
        prova::StatoProprio secondo;
        frmFattTest *b = this->avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(b, nullptr);
        this->mostraFattura(*b, numRif);
        azione(*b);
        this->comandoFinito(*b);
        rilasciaShell();
    }
    void cancellataAltrove(int numRif)
    {
        altroBanco(numRif, [](frmFattTest &b) { prova::premi(b.tolComPag, u"Cancella"_s); });
        ASSERT_EQ(this->righe(u"FatTest"_s, numRif), 0) << this->testi().join(u'|').toStdString();
    }
};

// ---- a command on an invoice deleted at the other desk ----

struct Comando {
    const char *nome;
    // What the clerk does at the first desk once the invoice is gone.
    std::function<void(frmFattTest &)> azione;
    // Typed on the header before the other desk deletes it (a changed field).
    bool cambiata = false;
};

std::ostream &operator<<(std::ostream &os, const Comando &c) { return os << c.nome; }


class FatturaCancellataAltrove : public Banchi<std::tuple<Motore, Comando>> {};

// Clicks a toolbar button of the header.
auto tasto(const char *chiave)
{
    return [chiave](frmFattTest &w) { prova::premi(w.tolComPag, QString::fromLatin1(chiave)); };
}

void f10(frmFattTest &w) { QTest::keyClick(w.txt(90), Qt::Key_F10); }

const Comando kComandi[] = {
    {"F10", f10},
    {"F10ConUnCampoCambiato", f10, true},
    {"DoppioClicSulleRighe",
     [](frmFattTest &w) {
         const QModelIndex cella = w.dbgDett->model()->index(0, 1);
         QTest::mouseDClick(w.dbgDett->viewport(), Qt::LeftButton, {}, w.dbgDett->visualRect(cella).center());
     }},
    {"SalvaSenzaCambiamenti", tasto("Salva")},
    {"SalvaConUnCampoCambiato", tasto("Salva"), true},
    {"AnnullaConUnCampoCambiato", tasto("Annulla"), true},
    {"Spese", tasto("Spese")},
    {"Scadenziario", tasto("Scadenziario")},
    {"FeAltro", tasto("FeAltro")},
    {"Duplica", tasto("Duplica")},
    {"Stampa", tasto("Stampa")},
    {"FattElPa", tasto("FattElPa")},
    {"Cancella", tasto("Cancella")},
};

TEST_P(FatturaCancellataAltrove, IlComandoLoDiceNonScriveNullaENonTieneBlocchiELaTestataTornaInRicerca)
{
    const Comando &c = std::get<1>(GetParam());
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    if (c.cambiata)
        scrivi(*a, 90, u"ORD-77"_s);
    testi();

    cancellataAltrove(kFattura);
    testi();
    const int rimaste = righeOvunque(kFattura);

    c.azione(*a);
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList{kCancellata});
    EXPECT_EQ(righeOvunque(kFattura), rimaste);
    EXPECT_EQ(righe(u"FatTest"_s, kFattura), 0);
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
    EXPECT_EQ(a->oiInDett, -1);
    EXPECT_EQ(dettaglio(*a), nullptr);
    EXPECT_TRUE(a->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Comandi, FatturaCancellataAltrove,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kComandi)), prova::nomeMotoreCaso);

class DueBanchi : public Banchi<Motore> {};

// The list still shows the invoice the other desk deleted; choosing it says it is gone.
TEST_P(DueBanchi, LaFatturaCancellataAltroveSceltaDallaListaLoDiceELaTestataTornaInRicerca)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    frmFattTestLis *l = listaAperta(*a);
    ASSERT_NE(l, nullptr);
    testi();

    cancellataAltrove(kFattura);
    testi();
    const int rimaste = righeOvunque(kFattura);
    ASSERT_TRUE(sceltaDallaLista(*l, kFattura));
    EXPECT_TRUE(prova::attendi([&] { return a->ogComPag.StatoPagina() == 0; }, 5000));
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList{kCancellata});
    EXPECT_EQ(righeOvunque(kFattura), rimaste);
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
}

// ---- a window opened on an invoice changed at the other desk ----

// The other desk gives the invoice another customer (15-01-0001 instead of 15-01-0008, another
// price list and discount); the first, still showing the old one, opens the lines with F10: the
// header shows the stored invoice and says so, the detail opens on the stored customer and prices
// a new line as the other desk, up to date, prices it.
TEST_P(DueBanchi, IlDettaglioDiUnaFatturaCambiataAltroveLavoraSullaTestataRegistrata)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    const QString listinoPrima = a->txt(200)->text();
    testi();

    QString listinoNuovo;
    altroBanco(kFattura, [&](frmFattTest &b) {
        cliente(b, u"15-01-0001"_s);
        premi(b, u"Salva"_s);
        comandoFinito(b);
        listinoNuovo = b.txt(200)->text();
    });
    testi();
    ASSERT_EQ(valore(u"SELECT ContoCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura}).toInt(), 1);
    ASSERT_NE(listinoNuovo, listinoPrima);

    QTest::keyClick(a->txt(90), Qt::Key_F10);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    EXPECT_EQ(testi(), QStringList{kCambiata});
    EXPECT_EQ(a->txt(80)->text().remove(u'-'), u"15010001"_s);
    EXPECT_EQ(a->txt(200)->text(), listinoNuovo);
    EXPECT_EQ(d->txt(670)->text().remove(u'-'), u"15010001"_s);
    EXPECT_EQ(d->txt(700)->text(), listinoNuovo);

    const QStringList prima = righeFattura(kFattura);
    rigaArticolo(*d, u"VIT-M6-30"_s, u"10"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);
    const QStringList dopo = righeFattura(kFattura);
    ASSERT_EQ(dopo.size(), prima.size() + 1);
    // As the other desk prices it for 15-01-0001: 10 x 4,80 less its 5% and 10% = 41,04 (the old
    // header gave 48,00, with no discount).
    EXPECT_EQ(dopo.last(), u"A|VIT-M6-30|10.00|4.80|5+10|22|41.04"_s);
}

// ---- the e-invoice data of an invoice the other desk holds ----

TEST_P(DueBanchi, IDatiDellaFatturaElettronicaDiUnaFatturaInUsoAltroveNonSiScrivono)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    premi(*a, u"Dettaglio"_s);
    ASSERT_NE(dettaglio(*a), nullptr) << testi().join(u'|').toStdString();
    const QString utente =
        valore(u"SELECT Utente FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kFattura}).toString();
    const int righeFe = righe(u"FatTestFe"_s, kFattura);
    testi();

    altroBanco(kFattura, [&](frmFattTest &b) {
        premi(b, u"FeAltro"_s);
        EXPECT_EQ(b.ofrmFeAltro, nullptr);
        EXPECT_EQ(b.oiInDett, -1);
        EXPECT_TRUE(b.isEnabled());
    });
    EXPECT_EQ(testi(), QStringList{u"la Fattura (anno: 2025 - Num.: 9) è in uso da:\r\n%1\r\nImpossibile effettuare variazioni\r\n"
                                   "Se nessuno lo sta usando sbloccare con l'utility: \r\nGestione Fatture Interrotte"_s
                                       .arg(utente)});
    EXPECT_EQ(righe(u"FatTestFe"_s, kFattura), righeFe);
    EXPECT_EQ(blocchi(kFattura), 1);
}

// The window opened while the invoice was free; another program has taken it since (its lock
// row, as a desk's lines write it): the clerk's save is refused as in use and writes nothing, what
// was typed stays on the window.
TEST_P(DueBanchi, IlSalvataggioDeiDatiDellaFatturaElettronicaMentreLaFatturaEInUsoAltroveNonScriveNulla)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    // The lock row a desk's lines write, kept to stand for the other desk's.
    premi(*a, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    const QString colonne = u"Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, Terminale, Processo"_s;
    QVariantList bloccoAltrui;
    for (const QString &c : colonne.split(u", "_s))
        bloccoAltrui << valore(u"SELECT %1 FROM LockGest WHERE Anno = ? AND NumReg = ?"_s.arg(c), {kAnno, kFattura});
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);
    ASSERT_EQ(blocchi(kFattura), 0);

    premi(*a, u"FeAltro"_s);
    QPointer<frmFEAltro> f = qobject_cast<frmFEAltro *>(a->ofrmFeAltro);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::finestraAttiva(f));
    for (const auto &[indice, testo] : {std::pair{20, u"ORD-5"_s}, std::pair{70, u"Z1234567AB"_s}}) {
        f->txt(indice)->setFocus();
        QTest::keyClicks(f->txt(indice), testo);
    }
    const int righeFe = righe(u"FatTestFe"_s, kFattura);
    testi();

    esegui(u"INSERT INTO LockGest (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(colonne), bloccoAltrui);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    const QStringList visti = testi();
    ASSERT_EQ(visti.size(), 1) << visti.join(u'|').toStdString();
    EXPECT_TRUE(visti.first().startsWith(u"la Fattura (anno: 2025 - Num.: 9) è in uso da:"_s)) << visti.first().toStdString();
    EXPECT_EQ(righe(u"FatTestFe"_s, kFattura), righeFe);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTestFe WHERE Anno = ? AND NumRif = ? AND FEOrdAcqCIG = 'Z1234567AB'"_s,
                     {kAnno, kFattura})
                  .toInt(),
              0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txt(70)->text(), u"Z1234567AB"_s);
    EXPECT_EQ(blocchi(kFattura), 1);

    // The other program lets it go: the same save now writes.
    esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kFattura});
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTestFe WHERE Anno = ? AND NumRif = ? AND FEOrdAcqCIG = 'Z1234567AB'"_s,
                     {kAnno, kFattura})
                  .toInt(),
              1);
    EXPECT_EQ(blocchi(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, DueBanchi, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace duebanchitest
}  // namespace provaflussi
