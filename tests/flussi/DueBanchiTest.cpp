// Two desks on one company, each with the program open on the same invoice: what one of them
// shows may have been deleted or changed by the other since it was read. A command of the header
// on an invoice deleted elsewhere tells the clerk, writes nothing, holds no lock and leaves the
// header on the search, also when the other desk gave its number to a new invoice meanwhile
// (nothing is written on that one); a window opened on an invoice changed elsewhere works from the
// stored header; the e-invoice data of an invoice the other desk holds are not written.
#include "ProvaFlussi.h"

#include "documents/FeAltro.h"
#include "documents/SpeseDoc.h"
#include "header/FattTestLis.h"
#include "shell/StatoShell.h"
#include "suite/ui/ModelloRighe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    void cancellataAltrove(int numRif, bool stampata = false)
    {
        altroBanco(numRif, [&](frmFattTest &b) {
            if (stampata) {
                this->risposte = {1};
                prova::premi(b.tolComPag, u"Ripristino"_s);
                this->comandoFinito(b);
            }
            prova::premi(b.tolComPag, u"Cancella"_s);
        });
        ASSERT_EQ(this->righe(u"FatTest"_s, numRif), 0) << this->testi().join(u'|').toStdString();
    }
    // Everything stored of invoice `numRif`: every column of its header and of its e-invoice
    // header data, its lines, expenses and due dates, and how many rows it has anywhere.
    QStringList registrata(int numRif)
    {
        QStringList out;
        for (const QString &tabella : {u"FatTest"_s, u"FatTestFe"_s}) {
            QSqlQuery q = this->db.EseguiParametri(
                this->k, u"SELECT * FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(tabella), {kAnno, numRif});
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << tabella + u'.' + q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
            q.finish();
        }
        out << this->righeFattura(numRif) << this->speseFattura(numRif) << this->scadenzeFattura(numRif)
            << QString::number(this->righeOvunque(numRif));
        return out;
    }
};

// ---- a command on an invoice deleted at the other desk ----

struct Comando {
    const char *nome;
    // What the clerk does at the first desk once the invoice is gone.
    std::function<void(frmFattTest &)> azione;
    // Typed on the header before the other desk deletes it (a changed field).
    bool cambiata = false;
    // The invoice is printed when the first desk shows it (the command is one of a printed
    // invoice); the other desk restores it from printed before deleting it.
    bool stampata = false;
};

std::ostream &operator<<(std::ostream &os, const Comando &c) { return os << c.nome; }

template <class P>
class ComandoAltrove : public Banchi<P> {
protected:
    // The first desk makes the invoice of the paths and shows it as the command `c` wants it.
    frmFattTest *primoBanco(const Comando &c)
    {
        frmFattTest *a = this->avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!a)
            return nullptr;
        EXPECT_EQ(this->fatturaAccompagnatoria(*a), kFattura);
        if (c.stampata) {
            // Marked printed as the print program marks it, and shown again.
            this->esegui(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});
            this->mostraFattura(*a, kFattura);
            EXPECT_TRUE(a->tolComPag->abilitato(u"Ripristino"_s));
        }
        if (c.cambiata)
            this->scrivi(*a, 90, u"ORD-77"_s);
        this->testi();
        return a;
    }
    // After the command: the clerk has read that the invoice is gone, and the first desk holds
    // nothing of it, its header back on the search.
    void lasciataPerLaRicerca(frmFattTest &a)
    {
        EXPECT_EQ(this->testi(), QStringList{kCancellata});
        EXPECT_EQ(this->blocchi(kFattura), 0);
        EXPECT_EQ(this->righeDiLavoro(kFattura), 0);
        EXPECT_EQ(a.ogComPag.StatoPagina(), 0);
        EXPECT_EQ(a.oiInDett, -1);
        EXPECT_EQ(this->dettaglio(a), nullptr);
        EXPECT_TRUE(a.isEnabled());
    }
};

class FatturaCancellataAltrove : public ComandoAltrove<std::tuple<Motore, Comando>> {};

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
    {"RipristinoDiUnaFatturaStampata", tasto("Ripristino"), false, true},
};

TEST_P(FatturaCancellataAltrove, IlComandoLoDiceNonScriveNullaENonTieneBlocchiELaTestataTornaInRicerca)
{
    const Comando &c = std::get<1>(GetParam());
    frmFattTest *a = primoBanco(c);
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(HasFailure());

    cancellataAltrove(kFattura, c.stampata);
    testi();
    const int rimaste = righeOvunque(kFattura);

    c.azione(*a);
    comandoFinito(*a);
    lasciataPerLaRicerca(*a);
    EXPECT_EQ(righeOvunque(kFattura), rimaste);
    EXPECT_EQ(righe(u"FatTest"_s, kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Comandi, FatturaCancellataAltrove,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kComandi)), prova::nomeMotoreCaso);

// ---- a command on an invoice whose number the other desk gave to a new invoice ----

// The other desk's new invoice that takes the deleted one's number: for another customer, or for
// the same customer on the same entry date (a header that differs from the deleted one only in
// its creation).
struct NuovaSulNumero {
    const char *nome;
    const char16_t *cliente;
};

const NuovaSulNumero kNuove[] = {
    {"AltroCliente", u"15-01-0006"},
    {"StessoClienteStessaData", u"15-01-0008"},
};

// A command of the table above, at the first desk, after such a new invoice.
struct ComandoSulNumeroRidato {
    std::string nome;
    NuovaSulNumero nuova;
    Comando comando;
};

void PrintTo(const ComandoSulNumeroRidato &c, std::ostream *os) { *os << c.nome; }

std::vector<ComandoSulNumeroRidato> comandiSulNumeroRidato()
{
    std::vector<ComandoSulNumeroRidato> casi;
    for (const NuovaSulNumero &n : kNuove)
        for (const Comando &c : kComandi)
            casi.push_back({std::string(n.nome) + "_" + c.nome, n, c});
    return casi;
}

class NumeroRidatoAltrove : public ComandoAltrove<std::tuple<Motore, ComandoSulNumeroRidato>> {};

// The first desk still shows the invoice the other deleted; the other's next invoice took its
// number. Whatever the first clerk does on the invoice shown, the clerk reads that it is gone,
// nothing is written on the new invoice and the header is back on the search.
TEST_P(NumeroRidatoAltrove, IlComandoSullaFatturaCancellataLoDiceENonScriveNullaSullaNuova)
{
    const ComandoSulNumeroRidato &caso = std::get<1>(GetParam());
    const Comando &c = caso.comando;
    frmFattTest *a = primoBanco(c);
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(prossimoNumero(), kFattura + 1);
    const QVariant dataRif = valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});

    cancellataAltrove(kFattura, c.stampata);
    ASSERT_EQ(nuovaAllAltroBanco(QString::fromUtf16(caso.nuova.cliente)), kFattura);
    ASSERT_EQ(righeFattura(kFattura).size(), 1) << testi().join(u'|').toStdString();
    ASSERT_EQ(valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura}), dataRif);
    testi();
    const QStringList nuova = registrata(kFattura);

    c.azione(*a);
    comandoFinito(*a);
    lasciataPerLaRicerca(*a);
    EXPECT_EQ(registrata(kFattura), nuova);
}

INSTANTIATE_TEST_SUITE_P(Comandi, NumeroRidatoAltrove,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(comandiSulNumeroRidato())),
                         prova::nomeMotoreCaso);

// ---- a window open on an invoice whose number the other desk gave to a new invoice ----

// A window the header opens over the invoice shown, and the write the clerk makes in it (for the
// expenses closed, none: the header works out the footer after them).
enum class Finestra {
    Spese,
    SpeseChiuse,
    SpeseScritteEChiuse,
    ScadenzeRigenerate,
    ScadenzaNellaGriglia,
    DatiFeSalvati,
    CodiceDaAnagrafica
};

struct ScritturaInFinestra {
    const char *nome;
    Finestra finestra;
};

const ScritturaInFinestra kScritture[] = {
    {"RigaDiSpesaSalvata", Finestra::Spese},
    {"SpeseChiuseSenzaCambiamenti", Finestra::SpeseChiuse},
    // The window says it at the refused row; its close leaves the invoice without saying it again.
    {"RigaDiSpesaRifiutataEPoiSpeseChiuse", Finestra::SpeseScritteEChiuse},
    {"ScadenzeRigenerate", Finestra::ScadenzeRigenerate},
    {"ScadenzaCambiataNellaGriglia", Finestra::ScadenzaNellaGriglia},
    {"DatiDellaFatturaElettronicaSalvati", Finestra::DatiFeSalvati},
    {"CodiceDestinatarioCopiatoDallAnagrafica", Finestra::CodiceDaAnagrafica},
};

struct ScritturaSulNumeroRidato {
    std::string nome;
    NuovaSulNumero nuova;
    ScritturaInFinestra scrittura;
};

void PrintTo(const ScritturaSulNumeroRidato &c, std::ostream *os) { *os << c.nome; }

std::vector<ScritturaSulNumeroRidato> scrittureSulNumeroRidato()
{
    std::vector<ScritturaSulNumeroRidato> casi;
    for (const NuovaSulNumero &n : kNuove)
        for (const ScritturaInFinestra &s : kScritture)
            casi.push_back({std::string(n.nome) + "_" + s.nome, n, s});
    return casi;
}

class FinestraSulNumeroRidato : public Banchi<std::tuple<Motore, ScritturaSulNumeroRidato>> {
protected:
    // Opens the window of `f` from the header showing the invoice; nullptr when it did not open.
    QWidget *apri(frmFattTest &a, Finestra f)
    {
        switch (f) {
        case Finestra::Spese:
        case Finestra::SpeseChiuse:
        case Finestra::SpeseScritteEChiuse:
            premi(a, u"Spese"_s);
            return a.ofrmSpeseDoc && prova::finestraAttiva(a.ofrmSpeseDoc) ? a.ofrmSpeseDoc : nullptr;
        case Finestra::ScadenzeRigenerate:
        case Finestra::ScadenzaNellaGriglia:
            // The invoice has its due dates already: the window shows them.
            rigeneraScadenze(a);
            if (scadenzeFattura(kFattura).isEmpty())
                return nullptr;
            premi(a, u"Scadenziario"_s);
            return finestraScadenze(a);
        case Finestra::DatiFeSalvati:
        case Finestra::CodiceDaAnagrafica:
            premi(a, u"FeAltro"_s);
            return a.ofrmFeAltro && prova::finestraAttiva(a.ofrmFeAltro) ? a.ofrmFeAltro : nullptr;
        }
        return nullptr;
    }
    // The clerk writes in the window as `f` says.
    void scriviIn(QWidget &w, Finestra f)
    {
        switch (f) {
        case Finestra::Spese: {
            auto &s = static_cast<frmSpeseDoc &>(*qobject_cast<GrigliaDoc *>(&w));
            s.tolComlin->pulsante(u"Nuovo"_s)->trigger();
            scriviCella(s, u"Spesa"_s, u"tr"_s);
            s.tolComlin->pulsante(u"Salva"_s)->trigger();
            break;
        }
        case Finestra::SpeseChiuse:
            static_cast<frmSpeseDoc &>(*qobject_cast<GrigliaDoc *>(&w)).tolComlin->pulsante(u"Chiudi"_s)->trigger();
            break;
        case Finestra::SpeseScritteEChiuse: {
            auto &s = static_cast<frmSpeseDoc &>(*qobject_cast<GrigliaDoc *>(&w));
            s.tolComlin->pulsante(u"Nuovo"_s)->trigger();
            scriviCella(s, u"Spesa"_s, u"tr"_s);
            s.tolComlin->pulsante(u"Salva"_s)->trigger();
            // The refused row is let go, then the window closed.
            s.tolComlin->pulsante(u"Annulla"_s)->trigger();
            s.tolComlin->pulsante(u"Chiudi"_s)->trigger();
            break;
        }
        case Finestra::ScadenzeRigenerate: {
            auto &s = static_cast<frmFattScadenze &>(w);
            if (s.txt(10)->text().isEmpty()) {
                prova::digita(s.txt(10), u"14/03/2025"_s);
                QTest::keyClick(s.txt(10), Qt::Key_Tab);
            }
            QTest::mouseClick(s.ComRigenera, Qt::LeftButton);
            break;
        }
        case Finestra::ScadenzaNellaGriglia: {
            auto &s = static_cast<frmFattScadenze &>(w);
            scriviCella(s, u"Importo"_s, u"1"_s);
            s.tolComlin->pulsante(u"Salva"_s)->trigger();
            break;
        }
        case Finestra::DatiFeSalvati: {
            auto &f = static_cast<frmFEAltro &>(w);
            f.txt(20)->setFocus();
            QTest::keyClicks(f.txt(20), u"ORD-5"_s);
            QTest::mouseClick(f.comOk, Qt::LeftButton);
            break;
        }
        case Finestra::CodiceDaAnagrafica:
            QTest::mouseClick(static_cast<frmFEAltro &>(w).cmdCopiaDaAnag, Qt::LeftButton);
            break;
        }
    }
    // The clerk clicks the cell of the grid's current row, types the text over what it holds and
    // presses Enter.
    static void scriviCella(GrigliaDoc &g, const QString &campo, const QString &testo)
    {
        Comlin &c = *g.ogComlin();
        const QModelIndex i = c.modello()->index(c.RigaCorrente(), g.colonna(campo));
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!e || g.dbgRiga->currentIndex() != i) {
            QTest::mouseClick(g.dbgRiga->viewport(), Qt::LeftButton, {}, g.dbgRiga->visualRect(i).center());
            ASSERT_EQ(g.dbgRiga->currentIndex(), i) << campo.toStdString();
            QTest::keyClick(g.dbgRiga, Qt::Key_Space);
            e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        }
        ASSERT_NE(e, nullptr) << campo.toStdString();
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

// The first desk has a window open over the invoice; the lock it holds on it was let go (as the
// utility for interrupted work does for a desk it takes for gone), the other desk deleted the
// invoice and its next invoice took the number. The write the clerk makes in the window says the
// invoice is gone and writes nothing on the new invoice; nor does the header's footer when the
// expenses window closes.
TEST_P(FinestraSulNumeroRidato, LaScritturaDellaFinestraLoDiceENonScriveNullaSullaNuova)
{
    const ScritturaSulNumeroRidato &caso = std::get<1>(GetParam());
    // Each customer has a recipient code of its own to copy.
    esegui(u"UPDATE PianoConti SET FECodIPA = 'UFX' || Conto WHERE Gruppo = '15' AND Mastro = '01'"_s);
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    QPointer<QWidget> w = apri(*a, caso.scrittura.finestra);
    ASSERT_TRUE(w) << testi().join(u'|').toStdString();
    ASSERT_TRUE(w->isVisible());
    testi();

    esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kFattura});
    cancellataAltrove(kFattura);
    ASSERT_EQ(nuovaAllAltroBanco(QString::fromUtf16(caso.nuova.cliente)), kFattura);
    ASSERT_EQ(righeFattura(kFattura).size(), 1) << testi().join(u'|').toStdString();
    // The new invoice declares a stamp duty in its e-invoice data (the first desk's has none).
    esegui(u"DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});
    esegui(u"INSERT INTO FatTestFe (Anno, NumRif, FENumeroBollo, FEImportoBollo) VALUES (?, ?, 'SI', 2)"_s,
           {kAnno, kFattura});
    testi();
    const QStringList nuova = registrata(kFattura);

    attiva(*w);
    scriviIn(*w, caso.scrittura.finestra);
    // The clerk closes the window still open: a grid with its refused row closes at its second
    // "Chiudi" at the latest, without saying it again.
    for (int volte = 0; w && w->isVisible() && volte < 2; ++volte) {
        if (auto *g = qobject_cast<GrigliaDoc *>(w.data()))
            g->tolComlin->pulsante(u"Chiudi"_s)->trigger();
        else if (auto *fe = qobject_cast<frmFEAltro *>(w.data()))
            QTest::mouseClick(fe->ComAnnulla, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(!w || !w->isVisible()) << "la finestra è rimasta aperta";
    // Whichever window it was, the header takes its place again and leaves the invoice for the
    // search.
    comandoFinito(*a);
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
    EXPECT_EQ(a->oiInDett, -1);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(testi(), QStringList{kCancellata});
    EXPECT_EQ(registrata(kFattura), nuova);
}

INSTANTIATE_TEST_SUITE_P(Finestre, FinestraSulNumeroRidato,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(scrittureSulNumeroRidato())),
                         prova::nomeMotoreCaso);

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

// ---- the customer's recipient code copied into the invoice ----

const QString kCodiceCliente = u"UFX7Q2"_s;

template <class P>
class ConCodice : public Banchi<P> {
protected:
    // The invoice of the paths, made with the recipient code its customer 15-01-0008 had then
    // (`codicePrima`); the customer has another one now.
    void fatturaConCodiceVecchio(frmFattTest &a)
    {
        ASSERT_EQ(this->fatturaAccompagnatoria(a), kFattura);
        codicePrima = codiceRegistrato();
        ASSERT_FALSE(codicePrima.isEmpty());
        ASSERT_NE(codicePrima, kCodiceCliente);
        this->esegui(u"UPDATE PianoConti SET FECodIPA = ? WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0008'"_s,
                     {kCodiceCliente});
    }
    QString codicePrima;
    // The invoice's recipient code as stored.
    QString codiceRegistrato()
    {
        return this->valore(u"SELECT COALESCE(FECodIPA, '') FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                            {kAnno, kFattura})
            .toString();
    }
};

class CodiceDaAnagrafica : public ConCodice<Motore> {
protected:
    // The header's e-invoice data window, open.
    QPointer<frmFEAltro> datiFe(frmFattTest &a)
    {
        premi(a, u"FeAltro"_s);
        QPointer<frmFEAltro> f = qobject_cast<frmFEAltro *>(a.ofrmFeAltro);
        if (f && !prova::finestraAttiva(f))
            return {};
        return f;
    }
};

// The window opened while the invoice was free; another program has taken it since: the copy is
// refused in the in-use words, as the window's save is, and stores nothing.
TEST_P(CodiceDaAnagrafica, LaCopiaSuUnaFatturaInUsoAltroveNonScriveNulla)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_NO_FATAL_FAILURE(fatturaConCodiceVecchio(*a));
    const QString colonne = u"Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, Terminale, Processo"_s;
    // The lock row a desk's lines write, kept to stand for the other desk's.
    premi(*a, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    QVariantList bloccoAltrui;
    for (const QString &c : colonne.split(u", "_s))
        bloccoAltrui << valore(u"SELECT %1 FROM LockGest WHERE Anno = ? AND NumReg = ?"_s.arg(c), {kAnno, kFattura});
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);
    const QPointer<frmFEAltro> f = datiFe(*a);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    testi();

    esegui(u"INSERT INTO LockGest (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(colonne), bloccoAltrui);
    QTest::mouseClick(f->cmdCopiaDaAnag, Qt::LeftButton);
    const QStringList visti = testi();
    ASSERT_EQ(visti.size(), 1) << visti.join(u'|').toStdString();
    EXPECT_TRUE(visti.first().startsWith(u"la Fattura (anno: 2025 - Num.: 9) è in uso da:"_s)) << visti.first().toStdString();
    EXPECT_EQ(codiceRegistrato(), codicePrima);
    EXPECT_EQ(f->txt(1040)->text(), codicePrima);
    EXPECT_EQ(blocchi(kFattura), 1);

    // The other program lets it go: the same click now stores the code, and takes no lock with it.
    esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kFattura});
    QTest::mouseClick(f->cmdCopiaDaAnag, Qt::LeftButton);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(codiceRegistrato(), kCodiceCliente);
    EXPECT_EQ(f->txt(1040)->text(), kCodiceCliente);
    EXPECT_EQ(blocchi(kFattura), 0);
}

// The other desk deleted the invoice while the window was open: the copy says so and writes
// nothing, no lock is left.
TEST_P(CodiceDaAnagrafica, LaCopiaSuUnaFatturaCancellataAltroveLoDiceENonScriveNulla)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_NO_FATAL_FAILURE(fatturaConCodiceVecchio(*a));
    const QPointer<frmFEAltro> f = datiFe(*a);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    testi();

    cancellataAltrove(kFattura);
    testi();
    const int rimaste = righeOvunque(kFattura);
    QTest::mouseClick(f->cmdCopiaDaAnag, Qt::LeftButton);
    EXPECT_EQ(testi(), QStringList{kCancellata});
    EXPECT_EQ(righeOvunque(kFattura), rimaste);
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(f->txt(1040)->text(), codicePrima);
}

// Where the copy is made from: the header's e-invoice data, or a line's (the detail open).
struct DoveCopia {
    const char *nome;
    bool daRiga;
};
std::ostream &operator<<(std::ostream &os, const DoveCopia &c) { return os << c.nome; }

class CodiceCopiatoDa : public ConCodice<std::tuple<Motore, DoveCopia>> {};

// The code the window stores is this program's own: the header shows it, its next command on
// the invoice reports no change by another user, and its save of another field goes through.
TEST_P(CodiceCopiatoDa, IlCodiceCopiatoDallAnagraficaNonSembraUnCambiamentoDiUnAltroUtente)
{
    const DoveCopia &c = std::get<1>(GetParam());
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_NO_FATAL_FAILURE(fatturaConCodiceVecchio(*a));
    ASSERT_EQ(a->txt(710)->text(), codicePrima);
    testi();

    frmFattDett *d = nullptr;
    QPointer<frmFEAltro> f;
    if (c.daRiga) {
        premi(*a, u"Dettaglio"_s);
        d = dettaglio(*a);
        ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
        vaiARiga(*d, u"VIT-M6-30"_s);
        premi(*d, u"FeAltro"_s);
        f = qobject_cast<frmFEAltro *>(d->mFrmFeAltro ? d->mFrmFeAltro->finestra() : nullptr);
    } else {
        premi(*a, u"FeAltro"_s);
        f = qobject_cast<frmFEAltro *>(a->ofrmFeAltro);
    }
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::finestraAttiva(f));
    QTest::mouseClick(f->cmdCopiaDaAnag, Qt::LeftButton);
    EXPECT_EQ(codiceRegistrato(), kCodiceCliente);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    if (d) {
        ASSERT_TRUE(prova::attendi([&] { return !d->mFrmFeAltro; }, 5000));
        premi(*d, u"Chiudi"_s);
    }
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(a->txt(710)->text(), kCodiceCliente);

    // The next command that reads the invoice again: no change by another user.
    premi(*a, u"Dettaglio"_s);
    d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList());

    // A field of the header changed here and saved: stored, the code with it.
    scrivi(*a, 90, u"ORD-88"_s);
    QTest::keyClick(a->txt(90), Qt::Key_Tab);
    premi(*a, u"Salva"_s);
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(valore(u"SELECT RifCli || '|' || FECodIPA FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura})
                  .toString(),
              u"ORD-88|"_s + kCodiceCliente);
}

const DoveCopia kDoveCopia[] = {{"DallaTestata", false}, {"DaUnaRigaDelDettaglio", true}};

INSTANTIATE_TEST_SUITE_P(Motori, CodiceDaAnagrafica, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, CodiceCopiatoDa, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kDoveCopia)),
                         prova::nomeMotoreCaso);

// ---- a restore from printed ----

constexpr int kStampata = 1;  // the demo company's printed accompanying invoice

struct CasoRipristino {
    const char *nome;
    // A field of the printed invoice the other desk changed while the first showed it.
    bool cambiataAltrove;
};
std::ostream &operator<<(std::ostream &os, const CasoRipristino &c) { return os << c.nome; }

class RipristinoStampata : public Banchi<std::tuple<Motore, CasoRipristino>> {};

// The restore's own write (the printed state cleared) is no change by another user, neither
// after the restore nor at the next command; another desk's change is told once, when the
// invoice is shown again after the restore.
TEST_P(RipristinoStampata, DopoIlRipristinoSoloIlCambiamentoDiUnAltroUtenteEDetto)
{
    const CasoRipristino &c = std::get<1>(GetParam());
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    mostraFattura(*a, kStampata);
    ASSERT_TRUE(a->tolComPag->abilitato(u"Ripristino"_s));
    testi();
    if (c.cambiataAltrove)
        // Another program of the suite changes the reference of the printed invoice.
        esegui(u"UPDATE FatTest SET RifCli = 'RIF-ALTRO' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kStampata});

    risposte = {1};
    premi(*a, u"Ripristino"_s);
    comandoFinito(*a);
    QStringList attesi{u"Confermi ripristino della fattura da stato stampato"_s};
    if (c.cambiataAltrove)
        attesi << kCambiata;
    EXPECT_EQ(testi(), attesi);
    EXPECT_EQ(valore(u"SELECT COALESCE(Stato, '') FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kStampata}),
              QVariant(QString()));
    EXPECT_EQ(a->txt(110)->text(), QString());
    EXPECT_FALSE(a->tolComPag->abilitato(u"Ripristino"_s));
    if (c.cambiataAltrove) {
        EXPECT_EQ(a->txt(90)->text(), u"RIF-ALTRO"_s);
    }

    // The next command on the invoice reads it again: nothing changed since.
    QTest::keyClick(a->txt(90), Qt::Key_F10);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList());
}

const CasoRipristino kCasiRipristino[] = {{"NessunAltroCambiamento", false}, {"UnCampoCambiatoAltrove", true}};

INSTANTIATE_TEST_SUITE_P(Motori, RipristinoStampata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasiRipristino)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace duebanchitest
}  // namespace provaflussi
