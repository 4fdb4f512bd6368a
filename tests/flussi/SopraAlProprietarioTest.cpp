// Every window the program opens over another, opened by the clerk on Qt's X11 platform under an
// X server of the test's own (ctest runs these tests through support/conXvfb.sh): the X server
// holds the owner's window in the window's WM_TRANSIENT_FOR, the property from which the window
// manager keeps the window above its owner, so that a click on the greyed owner brings the window
// forward instead of hiding it behind; and the window keeps the buttons of a plain window. The
// offscreen platform of the other tests has no X server: there a transient parent that never
// reaches the window manager looks the same as one that does. Closing the owner (from the window
// manager, which the clerk can do to a greyed window too) leaves none of its windows on screen.
#include "FinestreDiRiga.h"
#include "ProvaFlussi.h"
#include "ServerX.h"

#include "documents/CercaMatr.h"
#include "documents/FattMatr.h"
#include "documents/FrmMovTracc.h"
#include "documents/FrmTraccSel.h"
#include "header/FattTestLis.h"
#include "menu/ServerMenu.h"
#include "print/ComlinStampa.h"
#include "print/GanciStampa.h"
#include "print/VStampa.h"
#include "suite/core/FileIni.h"
#include "suite/ui/FinestreStampa.h"
#include "suite/ui/OpzStampa.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace sopraalproprietariotest {
namespace {

// A window opened over another: the window and the one it was opened from.
struct Aperta {
    QPointer<QWidget> finestra;
    QPointer<QWidget> proprietario;
};

class SopraAlProprietario;

struct CasoSopra {
    const char *nome;
    // Starts the program and opens the window as the clerk does.
    std::function<Aperta(SopraAlProprietario &)> apri;
    // When the window refuses to close (a rule of its own, a print still running): what it says,
    // and its owner stays open with it.
    QString rifiuto = {};
};

void PrintTo(const CasoSopra &c, std::ostream *os) { *os << c.nome; }

// The title of a window, for the messages.
std::string titolo(const QWidget *w) { return w ? w->window()->windowTitle().toStdString() : "nessuna finestra"; }

class SopraAlProprietario : public FlussoCon<std::tuple<Motore, CasoSopra>> {
public:
    // ---- the header's windows, on the stored invoice 4 ----
    frmFattTest *fattura()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (w)
            mostraFattura(*w, 4);
        return w;
    }
    // The header's command `comando`; the window it opens, held in `membro` (the detail when none).
    Aperta dallaTestata(const QString &comando, QWidget *frmFattTest::*membro = nullptr)
    {
        frmFattTest *w = fattura();
        if (!w)
            return {};
        premi(*w, comando);
        return {membro ? w->*membro : dettaglio(*w), w};
    }
    // "Lista": the invoice list, which leaves the header enabled beside it.
    Aperta lista()
    {
        frmFattTest *w = fattura();
        if (!w)
            return {};
        prova::premi(w->tolComPag, u"Lista"_s);
        return {w->ofrmFattTestLis.data(), w};
    }
    // The list searched and "Stampa" on it: the list-print dialog.
    Aperta dialogoDiStampa()
    {
        const Aperta l = lista();
        auto *lis = qobject_cast<frmFattTestLis *>(l.finestra.data());
        if (!lis)
            return {};
        prova::premi(lis->tolComlin, u"Ricerca"_s);
        prova::premi(lis->tolComlin, u"Stampa"_s);
        auto *dialogo = dynamic_cast<FrmComlinStampa *>(FinestreStampa::finestre().dialogo);
        return {dialogo && dialogo->isVisible() ? dialogo : nullptr, lis};
    }
    // The output "Video" and "&STAMPA" in the list-print dialog: the preview of the dialog's print.
    Aperta anteprima()
    {
        auto *dialogo = qobject_cast<FrmComlinStampa *>(dialogoDiStampa().finestra.data());
        if (!dialogo)
            return {};
        // The output-choice window, as the clerk leaves it with "Video" chosen.
        const Stampa::SceltaUscita scelta = Stampa::sceltaUscita();
        Stampa::sceltaUscita() = [](OpzStampa &o, QWidget *) { o.oiStaVid = 1; };
        QTest::mouseClick(dialogo->comSceStam, Qt::LeftButton);
        Stampa::sceltaUscita() = scelta;
        QTest::mouseClick(dialogo->CmdStampa, Qt::LeftButton);
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<FrmVStampa *>(t); a && a->isVisible())
                return {a, dialogo};
        return {nullptr, dialogo};
    }

    // ---- the windows of a line, on a new invoice ----
    // The program started from menu entry `voce`, with the program parameter `parametro`
    // (section, key, value; none when the section is empty) set first, and the detail of a new
    // invoice of `cliente`.
    frmFattDett *dettaglioNuovo(const QString &voce, const QString &cliente, const QString (&parametro)[3])
    {
        if (!parametro[0].isEmpty())
            menu->nelFilo([&parametro](Menu::ServerMenu &s) {
                s.stato().impostaVar(NomeParPers(parametro[0], parametro[1]), parametro[2]);
            });
        frmFattTest *w = avviaProgramma(voce);
        return w ? nuovaConDettaglio(*w, cliente) : nullptr;
    }
    // The window of `c` on its first line, opened by the clerk's command for it: on the saved
    // line, or, for an article whose levels give the quantity, on the new line itself.
    Aperta diRiga(const CasoFinestra &c)
    {
        frmFattDett *d = dettaglioNuovo(c.voce, c.cliente, c.parametro);
        if (!d)
            return {};
        rigaNuova(*d, c.articoli[0], c.qta);
        c.apri(*d);
        QPointer<FinestraBase> f;
        prova::attendi([&] {
            f = c.finestra(*d);
            return f && f->isVisible();
        }, 5000);
        return {f.data(), d};
    }
    // The clerk's new line of `articolo`: typed, and with `qta` typed and saved.
    void rigaNuova(frmFattDett &d, const QString &articolo, const QString &qta)
    {
        premi(d, u"Nuovo"_s);
        azioniFinite(d);
        scrivi(d, 20, articolo);
        esci(d, 20);
        if (qta.isEmpty())
            return;
        scrivi(d, 30, qta);
        esci(d, 30);
        premi(d, u"Salva"_s);
        azioniFinite(d);
        vaiARiga(d, articolo);
    }
    // The window of the row `nome` of the line windows' table.
    Aperta diRiga(const char *nome)
    {
        for (const CasoFinestra &c : finestreDiRiga())
            if (std::string_view(c.nome) == nome)
                return diRiga(c);
        ADD_FAILURE() << "nessuna finestra di riga " << nome;
        return {};
    }
    // The clerk's right click on "(B) Lettura da File Ascii", the reader profile of the program's
    // INI file switched on: the choice of the reader's profile.
    Aperta sceltaLettura()
    {
        FileIni ini(QDir(menu->cartella()).filePath(u"ditta.ini"_s));
        const std::pair<QString, QString> chiavi[] = {{u"Descr"_s, u"Lettore standard"_s},
                                                      {u"FileOrigine"_s, QDir(menu->cartella()).filePath(u"l.txt"_s)},
                                                      {u"CodInizio"_s, u"1"_s},
                                                      {u"CodLung"_s, u"13"_s}};
        for (const auto &[k, v] : chiavi)
            EXPECT_TRUE(ini.scrivi(u"LettArtDafile"_s, k, v)) << ini.errore().toStdString();
        const QString parametro[3] = {u"Fatture"_s, u"LettArtDafile"_s, u"S"_s};
        frmFattDett *d = dettaglioNuovo(u"Fatture accompagnatorie"_s, u"15-01-0008"_s, parametro);
        if (!d)
            return {};
        QWidget *pulsante = d->tolLinPag->widgetForAction(d->tolLinPag->pulsante(u"LetturaDaFile"_s));
        if (!pulsante || !pulsante->isVisible()) {
            ADD_FAILURE() << "il pulsante della lettura da file non si vede";
            return {};
        }
        QTest::mouseClick(pulsante, Qt::RightButton, Qt::NoModifier, pulsante->rect().center());
        return {d->mFrmSceltaLettura ? d->mFrmSceltaLettura->finestra() : nullptr, d};
    }
    // "Cerca matricole" in the serials of a drill's line.
    Aperta cercaMatricole()
    {
        const Aperta m = diRiga("Matricole");
        auto *f = qobject_cast<frmFattMatr *>(m.finestra.data());
        if (!f)
            return {};
        prova::premi(f->tolComlin, u"CercaMatr"_s);
        return {f->mFrmCerca.get(), f};
    }
    // The lots of a sealant's line: the lot selection opens over them, the quantity to spread.
    Aperta selezioneLotti()
    {
        // The installation spreads a line's quantity over its lots and shows the selection.
        const QString parametro[3] = {u"Rintraccia"_s, u"ModVisLotti"_s, u"I"_s};
        frmFattDett *d = dettaglioNuovo(u"Fatture accompagnatorie"_s, u"15-01-0008"_s, parametro);
        if (!d)
            return {};
        rigaNuova(*d, u"SIL-ACR"_s, u"2"_s);
        premi(*d, u"Tracc"_s);
        azioniFinite(*d);
        auto *t = d->mFrmTracc ? dynamic_cast<Documenti::FrmMovTracc *>(d->mFrmTracc->finestra()) : nullptr;
        if (!t)
            return {};
        prova::attendi([&] { return t->frmTraccSel() != nullptr; }, 3000);
        return {t->frmTraccSel(), t};
    }

protected:
    const CasoSopra &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(SopraAlProprietario, IlServerXTieneLaFinestraSopraAQuellaDaCuiEAperta)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "nessun server X avviato (Xvfb manca o non è partito): la piattaforma è "
                     << QGuiApplication::platformName().toStdString()
                     << ", e WM_TRANSIENT_FOR si legge solo dal server X";
    const Aperta a = caso().apri(*this);
    ASSERT_TRUE(a.finestra && a.proprietario) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return a.finestra && a.finestra->isVisible(); }, 5000));
    const QWidget &f = *a.finestra->window();
    const QWidget &p = *a.proprietario->window();
    ASSERT_NE(&f, &p);
    // WM_TRANSIENT_FOR names the owner's window.
    EXPECT_EQ(serverx::proprieta(f, "WM_TRANSIENT_FOR"), std::vector<quint32>{static_cast<quint32>(p.winId())})
        << '"' << titolo(&f) << "\" aperta da \"" << titolo(&p) << '"';
    // The window manager's hints (flags, functions, decorations…) give what a plain window has:
    // moved, resized, minimised, maximised and closed by the clerk, with its title bar and window
    // menu (all functions, or each of these).
    const std::vector<quint32> motif = serverx::proprieta(f, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << titolo(&f);
    constexpr quint32 kFunzioni = 1u << 0, kDecorazioni = 1u << 1;
    constexpr quint32 kTutte = 1u << 0, kRidim = 1u << 1, kSposta = 1u << 2, kRiduci = 1u << 3, kIngrandisci = 1u << 4,
                      kChiudi = 1u << 5;
    constexpr quint32 kBordo = 1u << 1, kTitolo = 1u << 3, kMenu = 1u << 4, kBtnRiduci = 1u << 5,
                      kBtnIngrandisci = 1u << 6;
    if (motif[0] & kFunzioni && !(motif[1] & kTutte)) {
        const quint32 attese = kRidim | kSposta | kRiduci | kIngrandisci | kChiudi;
        EXPECT_EQ(motif[1] & attese, attese) << titolo(&f);
    }
    if (motif[0] & kDecorazioni && !(motif[2] & kTutte)) {
        const quint32 attese = kBordo | kTitolo | kMenu | kBtnRiduci | kBtnIngrandisci;
        EXPECT_EQ(motif[2] & attese, attese) << titolo(&f);
    }
}

// ---- closing the owner ----

// Whether the X server maps window `id` (false for a window it no longer has).
bool mappata(xcb_window_t id)
{
    xcb_connection_t *c = serverx::connessione();
    xcb_get_window_attributes_reply_t *a =
        c ? xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr) : nullptr;
    const bool si = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
    free(a);
    return si;
}

// The program's windows on the X server that belong to window `id`: those whose WM_TRANSIENT_FOR
// names it or one of them, each with its title.
std::map<xcb_window_t, std::string> appartenenti(xcb_window_t id)
{
    std::map<xcb_window_t, std::string> sue;
    std::map<xcb_window_t, std::pair<xcb_window_t, std::string>> proprietari;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created) && w->windowHandle()) {
            const auto finestra = static_cast<xcb_window_t>(w->winId());
            const std::vector<quint32> p = serverx::proprieta(finestra, "WM_TRANSIENT_FOR");
            if (!p.empty())
                proprietari[finestra] = {p[0], titolo(w)};
        }
    for (bool nuove = true; nuove;) {
        nuove = false;
        for (const auto &[finestra, p] : proprietari)
            if ((p.first == id || sue.count(p.first)) && !sue.count(finestra)) {
                sue[finestra] = p.second;
                nuove = true;
            }
    }
    return sue;
}

// The clerk closes window `id` from the window manager (its title bar's close button, its
// window menu's "Close"), which works on a greyed window as on any other: the request goes to the
// window manager, which asks the program to close the window.
void chiudiDalGestore(xcb_window_t id)
{
    xcb_connection_t *c = serverx::connessione();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = serverx::atomo("_NET_CLOSE_WINDOW");
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = 2;  // asked by the clerk through the desktop
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, radice, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
}

// Closing the window a window was opened from closes that window too, and every window opened
// over it: none stays on screen over a window no longer there (a print dialog printing a list that
// was closed, a detail of an invoice no longer shown). Each closes as the clerk would close it,
// asking what it asks then (the scripted answers confirm); one that refuses says why and keeps its
// owner open with it.
class ChiusuraDelProprietario : public SopraAlProprietario {};

TEST_P(ChiusuraDelProprietario, ChiusaLaFinestraDaCuiEApertaNonNeRestaAlcunaSopra)
{
    SALTA_SENZA_GESTORE();
    const Aperta a = caso().apri(*this);
    ASSERT_TRUE(a.finestra && a.proprietario) << testi().join(u'|').toStdString();
    const auto f = static_cast<xcb_window_t>(a.finestra->window()->winId());
    const auto p = static_cast<xcb_window_t>(a.proprietario->window()->winId());
    ASSERT_TRUE(prova::attendi([&] { return mappata(f); }, 5000)) << titolo(a.finestra);
    const std::map<xcb_window_t, std::string> sue = appartenenti(p);
    ASSERT_TRUE(sue.count(f)) << titolo(a.finestra) << " non appartiene a " << titolo(a.proprietario);
    const std::string proprietario = titolo(a.proprietario);
    testi();
    chiudiDalGestore(p);
    QStringList detti;
    if (!caso().rifiuto.isEmpty()) {
        EXPECT_TRUE(prova::attendi([&] {
            detti << testi();
            return detti.contains(caso().rifiuto);
        }, 10000)) << detti.join(u'|').toStdString();
        EXPECT_TRUE(mappata(p) && mappata(f)) << proprietario << " / " << titolo(a.finestra);
        return;
    }
    const auto rimaste = [&] {
        std::string s;
        for (const auto &[id, t] : sue)
            if (mappata(id))
                s += '"' + t + "\" ";
        return s;
    };
    EXPECT_TRUE(prova::attendi([&] { return !mappata(p) && rimaste().empty(); }, 10000))
        << '"' << proprietario << "\" " << (mappata(p) ? "ancora aperta" : "chiusa") << "; restano sullo schermo "
        << rimaste() << "| " << testi().join(u'|').toStdString();
}

std::vector<CasoSopra> casi()
{
    std::vector<CasoSopra> c{
        {"Dettaglio", [](SopraAlProprietario &t) { return t.dallaTestata(u"Dettaglio"_s); }},
        {"Spese", [](SopraAlProprietario &t) { return t.dallaTestata(u"Spese"_s, &frmFattTest::ofrmSpeseDoc); }},
        {"Scadenziario",
         [](SopraAlProprietario &t) { return t.dallaTestata(u"Scadenziario"_s, &frmFattTest::ofrmScadenze); }},
        {"DatiFatturaElettronicaDellaTestata",
         [](SopraAlProprietario &t) { return t.dallaTestata(u"FeAltro"_s, &frmFattTest::ofrmFeAltro); }},
        {"ListaFatture", [](SopraAlProprietario &t) { return t.lista(); }},
        {"AnteprimaDiStampa", [](SopraAlProprietario &t) { return t.anteprima(); }},
        {"SceltaDelFileDelLettore", [](SopraAlProprietario &t) { return t.sceltaLettura(); }},
        {"CercaMatricole", [](SopraAlProprietario &t) { return t.cercaMatricole(); }},
        {"SelezioneLotti", [](SopraAlProprietario &t) { return t.selezioneLotti(); }},
    };
    for (const CasoFinestra &f : finestreDiRiga())
        c.push_back({f.nome, [nome = f.nome](SopraAlProprietario &t) { return t.diRiga(nome); }});
    return c;
}

// On SQLite only: the windows' properties do not depend on the engine.
INSTANTIATE_TEST_SUITE_P(X11, SopraAlProprietario,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casi())),
                         prova::nomeMotoreCaso);

// The pairs of the table, and the list with its print dialog (a dialog: no buttons of a plain
// window to check). A print to the screen runs while its preview is open, and the level windows
// keep the rule that a line's levels give it a quantity: those refuse, and keep their owner.
std::vector<CasoSopra> casiChiusura()
{
    std::vector<CasoSopra> c = casi();
    c.push_back({"DialogoDiStampaDellaLista", [](SopraAlProprietario &t) { return t.dialogoDiStampa(); }});
    const std::pair<std::string_view, QString> rifiuti[] = {
        {"AnteprimaDiStampa", u"Non si puo' uscire\nStampa ancora attiva"_s},
        {"Matrice", u"Nessun livello con quantità diversa da 0: impossibile uscire"_s},
        {"RigheDiLivello", u"Nessuna riga contiene Quantità o Importo diverso da 0"_s},
    };
    for (CasoSopra &k : c)
        for (const auto &[nome, testo] : rifiuti)
            if (nome == k.nome)
                k.rifiuto = testo;
    return c;
}

INSTANTIATE_TEST_SUITE_P(X11, ChiusuraDelProprietario,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casiChiusura())),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace sopraalproprietariotest
}  // namespace provaflussi
