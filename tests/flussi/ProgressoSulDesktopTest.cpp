// A long load of a serial file as the clerk sees it on a desktop with a window manager, on Qt's
// X11 platform under the X server and window manager of the test's own (ctest runs these tests
// through support/conXvfb.sh). While the program loads, a watcher of its own on another
// connection to the X server plays the window manager's part: it pings the detail window every
// few hundredths of a second (_NET_WM_PING, as a window manager asks whether a program still
// answers), reads from the X server the pixels of the progress window and clicks the detail
// window as a clerk would. What counts is what the X server holds, not what Qt was told: the
// progress window painted with its count, the pings answered all along, the click lost.
// The header's F10 on the invoice those serials were saved in answers the pings all along too, and
// so does the serial search over an article whose first 40.000 serials were sold.
#include "ProvaFlussi.h"
#include "ServerX.h"

#include "documents/CercaMatr.h"
#include "documents/FattMatr.h"
#include "menu/ServerMenu.h"
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "suite/core/FileIni.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace progressosuldesktoptest {
namespace {

constexpr int kSerie = 30000;
const QString kTitolo = u"Caricamento matricole da file"_s;

// The watcher: on a connection of its own, in a thread of its own, it pings `ascoltata` every
// `periodo` (50 ms unless told) and reads the pixels of the window titled `titolo` every 100 ms,
// until it is stopped; a little after that window first shows, it clicks at `clic` of the
// screen, as the clerk would.
class Osservatore {
public:
    struct Immagine {
        QImage pixel;
    };

    Osservatore(xcb_window_t ascoltata, QString titolo, QPoint clic,
                std::chrono::milliseconds periodo = std::chrono::milliseconds(50))
        : m_ascoltata(ascoltata), m_titolo(std::move(titolo)), m_clic(clic), m_periodo(periodo)
    {
        m_filo = std::thread([this] { osserva(); });
    }
    ~Osservatore() { ferma(); }

    void ferma()
    {
        m_fine = true;
        if (m_filo.joinable())
            m_filo.join();
    }
    // The longest the program left a ping unanswered, in ms (a ping still unanswered at the
    // stop counts up to it); and how many were answered.
    qint64 attesaMassima() const { return m_attesaMassima; }
    int risposte() const { return m_risposte; }
    int pingInviati() const { return m_inviati; }
    const std::vector<Immagine> &immagini() const { return m_immagini; }
    bool cliccato() const { return m_cliccato; }
    QString errore() const { return m_errore; }

private:
    xcb_atom_t atomo(xcb_connection_t *c, const char *nome)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(nome)), nome), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(r);
        return a;
    }
    std::vector<xcb_window_t> clienti(xcb_connection_t *c, xcb_window_t radice)
    {
        std::vector<xcb_window_t> w;
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, radice, atomo(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr);
        if (r && r->format == 32) {
            const auto *v = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
            w.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        return w;
    }
    QString nome(xcb_connection_t *c, xcb_window_t w)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, atomo(c, "_NET_WM_NAME"), atomo(c, "UTF8_STRING"), 0, 256), nullptr);
        QString n;
        if (r && r->format == 8)
            n = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return n;
    }
    // The pixels the X server holds of window `w`, when it is on screen.
    std::optional<QImage> pixel(xcb_connection_t *c, xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool visibile = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        if (!visibile)
            return std::nullopt;
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g)
            return std::nullopt;
        const int larghezza = g->width, altezza = g->height;
        free(g);
        xcb_get_image_reply_t *r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<uint16_t>(larghezza),
                             static_cast<uint16_t>(altezza), ~0u),
            nullptr);
        std::optional<QImage> img;
        if (r && r->depth == 24 && xcb_get_image_data_length(r) == larghezza * altezza * 4) {
            QImage i(larghezza, altezza, QImage::Format_RGB32);
            const auto *dati = reinterpret_cast<const quint32 *>(xcb_get_image_data(r));
            for (int y = 0; y < altezza; ++y) {
                auto *riga = reinterpret_cast<quint32 *>(i.scanLine(y));
                for (int x = 0; x < larghezza; ++x)
                    riga[x] = dati[y * larghezza + x] | 0xff000000u;
            }
            img = i;
        }
        free(r);
        return img;
    }

    void osserva()
    {
        using Orologio = std::chrono::steady_clock;
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c)) {
            m_errore = u"nessuna connessione al server X"_s;
            return;
        }
        const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // The answers to the pings go to the root, to whoever listens to its changes (Qt sends
        // them so) or to its children's.
        const uint32_t maschera = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, radice, XCB_CW_EVENT_MASK, &maschera);
        const xcb_atom_t protocolli = atomo(c, "WM_PROTOCOLS"), ping = atomo(c, "_NET_WM_PING");
        std::map<uint32_t, Orologio::time_point> inAttesa;
        uint32_t numero = 1000;
        auto prossimoPing = Orologio::now(), prossimaLettura = Orologio::now();
        std::optional<Orologio::time_point> quandoClic;
        while (!m_fine) {
            const auto ora = Orologio::now();
            if (ora >= prossimoPing) {
                xcb_client_message_event_t e{};
                e.response_type = XCB_CLIENT_MESSAGE;
                e.format = 32;
                e.window = m_ascoltata;
                e.type = protocolli;
                e.data.data32[0] = ping;
                e.data.data32[1] = ++numero;
                e.data.data32[2] = m_ascoltata;
                xcb_send_event(c, 0, m_ascoltata, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
                xcb_flush(c);
                inAttesa[numero] = ora;
                ++m_inviati;
                prossimoPing = ora + m_periodo;
            }
            if (ora >= prossimaLettura) {
                for (xcb_window_t w : clienti(c, radice))
                    if (nome(c, w) == m_titolo)
                        if (std::optional<QImage> img = pixel(c, w)) {
                            m_immagini.push_back({*img});
                            if (!quandoClic)
                                quandoClic = Orologio::now() + std::chrono::milliseconds(300);
                        }
                prossimaLettura = Orologio::now() + std::chrono::milliseconds(100);
            }
            if (quandoClic && !m_cliccato && Orologio::now() >= *quandoClic) {
                const auto x = static_cast<int16_t>(m_clic.x()), y = static_cast<int16_t>(m_clic.y());
                xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, radice, x, y, 0);
                xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, radice, x, y, 0);
                xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, radice, x, y, 0);
                xcb_flush(c);
                m_cliccato = true;
            }
            while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
                if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(ev);
                    if (m->type == protocolli && m->data.data32[0] == ping && m->data.data32[2] == m_ascoltata) {
                        if (auto i = inAttesa.find(m->data.data32[1]); i != inAttesa.end()) {
                            const qint64 ms =
                                std::chrono::duration_cast<std::chrono::milliseconds>(Orologio::now() - i->second).count();
                            m_attesaMassima = std::max<qint64>(m_attesaMassima, ms);
                            ++m_risposte;
                            inAttesa.erase(i);
                        }
                    }
                }
                free(ev);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto fine = Orologio::now();
        for (const auto &[n, inviato] : inAttesa)
            m_attesaMassima = std::max<qint64>(
                m_attesaMassima, std::chrono::duration_cast<std::chrono::milliseconds>(fine - inviato).count());
        xcb_disconnect(c);
    }

    xcb_window_t m_ascoltata;
    QString m_titolo;
    QPoint m_clic;
    std::chrono::milliseconds m_periodo;
    std::atomic<bool> m_fine{false};
    std::thread m_filo;
    // Written by the watcher's thread, read once it has stopped.
    qint64 m_attesaMassima = 0;
    int m_risposte = 0, m_inviati = 0;
    std::vector<Immagine> m_immagini;
    bool m_cliccato = false;
    QString m_errore;
};

// The counts the progress window was painted with, as the program painted them, and those its
// count boxes were too narrow for when painted.
class ConteggiDipinti : public QObject {
public:
    ConteggiDipinti() { qApp->installEventFilter(this); }
    ~ConteggiDipinti() override { qApp->removeEventFilter(this); }
    std::set<qint64> fatti;
    qint64 totale = 0;
    QStringList tagliati;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType() || !Avanzamento::globale().aperto())
            return false;
        auto *f = qobject_cast<frmInElab *>(static_cast<QWidget *>(o)->window());
        if (!f)
            return false;
        fatti.insert(Avanzamento::globale().fatti());
        totale = Avanzamento::globale().totale();
        if (o == f->LabFatti || o == f->labDaFare) {
            const auto *l = static_cast<const QLabel *>(o);
            if (l->contentsRect().width() < l->fontMetrics().horizontalAdvance(l->text()))
                tagliati << l->text();
        }
        return false;
    }
};

// A progress window as the program draws one of `dimensione` showing `fatti` of `totale`, kept
// off the screen: its count box, where it stands in the window and its pixels.
class Gemella {
public:
    explicit Gemella(const QSize &dimensione)
    {
        m_f.setAttribute(Qt::WA_DontShowOnScreen);
        m_f.setWindowTitle(kTitolo);
        m_f.PicMsgElab->show();
        m_f.LabMsgElab->setText(kTitolo);
        m_f.proDaFare->setRange(0, 1000);
        m_f.show();
        m_f.resize(dimensione);
    }
    std::pair<QRect, QImage> casella(qint64 fatti, qint64 totale)
    {
        const QLocale it(QLocale::Italian, QLocale::Italy);
        const QString daFare = it.toString(static_cast<qlonglong>(totale));
        m_f.proDaFare->setValue(static_cast<int>(fatti * 1000 / totale));
        m_f.MostraConteggio(it.toString(static_cast<qlonglong>(fatti)), daFare, daFare);
        const QRect r(m_f.LabFatti->mapTo(&m_f, QPoint(0, 0)), m_f.LabFatti->size());
        return {r, m_f.grab(r).toImage().convertToFormat(QImage::Format_RGB32)};
    }

private:
    frmInElab m_f;
};

// The clerk's desktop for a long load: `serie` serials of the drill, each loaded on 07/01, in the
// reader's file of the profile; the program started, a new invoice with the drill's line, its
// detail window on screen (nullptr, a failure of the test, when not).
template <class P>
class CaricoSulDesktop : public FlussoCon<P> {
protected:
    // The reader's file of the profile, `nome` in the test's folder: the drills TR18X-`da` to
    // TR18X-`a`, each loaded on 07/01.
    void fileDelLettore(const QString &nome, int da, int a)
    {
        EXPECT_TRUE(cartella.isValid());
        const QString lettore = cartella.filePath(nome);
        {
            QFile f(lettore);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray righe;
            for (int i = da; i <= a; ++i)
                righe += QStringLiteral("TR18X-%1\r\n").arg(i, 5, 10, QChar(u'0')).toLatin1();
            f.write(righe);
        }
        {
            FileIni ini(QDir(this->menu->cartella()).filePath(u"ditta.ini"_s));
            EXPECT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"Descr"_s, u"Lettore matricole"_s));
            EXPECT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"CodInizio"_s, u"1"_s));
            EXPECT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"CodLung"_s, u"20"_s));
            EXPECT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"CancFile"_s, u"N"_s));
            EXPECT_TRUE(ini.scrivi(u"LettMatrDafile"_s, u"FileOrigine"_s, lettore));
        }
        this->menu->nelFilo(
            [](Menu::ServerMenu &s) { s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"LettMatrDafile"_s), u"S"_s); });
        // The drills came in with the load of 07/01 (movement 2), as its five others did.
        const QVariant rigLivCarico = this->valore(
            u"SELECT RigLiv FROM MovMagMatr WHERE Anno = ? AND NumReg = 2 AND Matricola = 'TR18V-00005'"_s, {kAnno});
        EXPECT_TRUE(rigLivCarico.isValid());
        this->esegui(u"WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO MovMagMatr "
                     "(Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT ?, 2, ?, 'TR18X-' || SUBSTR(CAST(100000 + i AS TEXT), 2), 'C' FROM n"_s,
                     {da, a, kAnno, rigLivCarico});
    }
    frmFattDett *dettaglioConFileLungo(int serie)
    {
        fileDelLettore(u"matricole.txt"_s, 1, serie);
        testata = this->avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!testata)
            return nullptr;
        frmFattDett *d = this->nuovaConDettaglio(*testata, u"15-01-0008"_s);
        if (!d)
            return nullptr;
        this->rigaArticolo(*d, u"TRA-18V"_s, u"2"_s);
        EXPECT_EQ(this->testi(), QStringList());
        EXPECT_TRUE(prova::attendi([&] { return serverx::aVista(*d); }, 5000));
        return d;
    }
    // The same with the file's serials loaded onto the line by its command (nullptr when they
    // are not all there).
    frmFattDett *dettaglioConFileCaricato(int serie)
    {
        frmFattDett *d = dettaglioConFileLungo(serie);
        if (!d || ::testing::Test::HasFailure())
            return nullptr;
        this->premi(*d, u"LettMatr"_s);
        this->azioniFinite(*d);
        EXPECT_EQ(caricate(u"FatMatrApp"_s), serie);
        return caricate(u"FatMatrApp"_s) == serie ? d : nullptr;
    }
    // The serials of the file in the working copy, and in the invoices.
    int caricate(const QString &tabella)
    {
        return this->valore(u"SELECT COUNT(*) FROM %1 WHERE Matricola LIKE 'TR18X-%'"_s.arg(tabella)).toInt();
    }
    // The invoice saved with the file's `salvate` serials on the drill's line, opened again from
    // the header, and a new line of the drill given `aggiunte` more from another file: the detail
    // window on all of them (nullptr when they are not all there).
    frmFattDett *dettaglioConDueFile(int salvate, int aggiunte)
    {
        frmFattDett *d = dettaglioConFileCaricato(salvate);
        if (!d)
            return nullptr;
        frmFattTest *w = testata;
        this->premi(*d, u"Chiudi"_s);
        this->comandoFinito(*w);
        EXPECT_EQ(this->testi(), QStringList());
        EXPECT_EQ(caricate(u"FatMatr"_s), salvate);
        EXPECT_TRUE(prova::attendi([&] { return w->isEnabled() && w->tolComPag->attivo(u"Dettaglio"_s); }, 5000));
        this->premi(*w, u"Dettaglio"_s);
        EXPECT_TRUE(prova::attendi([&] { return this->dettaglio(*w) != nullptr && this->dettaglio(*w)->isVisible(); }, 10000));
        d = this->dettaglio(*w);
        if (!d || ::testing::Test::HasFailure())
            return nullptr;
        // The profile names one file, read again at each load: it holds the new serials now.
        fileDelLettore(u"matricole.txt"_s, salvate + 1, salvate + aggiunte);
        this->rigaArticolo(*d, u"TRA-18V"_s, u"2"_s);
        this->premi(*d, u"LettMatr"_s);
        this->azioniFinite(*d);
        EXPECT_EQ(this->testi(), QStringList());
        EXPECT_EQ(caricate(u"FatMatrApp"_s), salvate + aggiunte);
        return caricate(u"FatMatrApp"_s) == salvate + aggiunte ? d : nullptr;
    }

    QTemporaryDir cartella;
    frmFattTest *testata = nullptr;
};

class ProgressoSulDesktop : public CaricoSulDesktop<Motore> {};

// 30.000 serials of the drill, each loaded on 07/01, read from the reader's file onto the drill's
// line: the load lasts well over a second. The progress window the X server shows mid-load holds
// the count as the program paints it, whole in its box from the first paint, the pings of the
// window manager are answered within a quarter of a second all along, and the clerk's click on
// "Chiudi" meanwhile does nothing.
TEST_P(ProgressoSulDesktop, IlCaricamentoDiUnLungoFileMostraIlConteggioERisponde)
{
    SALTA_SENZA_GESTORE();
    frmFattDett *d = dettaglioConFileLungo(kSerie);
    ASSERT_NE(d, nullptr);
    frmFattTest *w = testata;
    ASSERT_FALSE(HasFailure());

    // Mid-load the clerk clicks the detail window's "Chiudi".
    QWidget *chiudi = d->tolLinPag->widgetForAction(d->tolLinPag->pulsante(u"Chiudi"_s));
    ASSERT_NE(chiudi, nullptr);
    ConteggiDipinti dipinti;
    Osservatore osservatore(static_cast<xcb_window_t>(d->winId()), kTitolo, chiudi->mapToGlobal(chiudi->rect().center()));
    QElapsedTimer durata;
    durata.start();
    premi(*d, u"LettMatr"_s);
    azioniFinite(*d);
    const qint64 ms = durata.elapsed();
    osservatore.ferma();
    // What the clerk did meanwhile went nowhere, now nor once the program is free again.
    ASSERT_TRUE(osservatore.cliccato());
    QTest::qWait(300);
    EXPECT_EQ(dettaglio(*w), d);
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(osservatore.errore().isEmpty()) << osservatore.errore().toStdString();
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(caricate(u"FatMatrApp"_s), kSerie);
    ASSERT_GT(ms, 1000) << "il caricamento è durato troppo poco per dire qualcosa";

    // Answered all along.
    EXPECT_GT(osservatore.risposte(), 0) << osservatore.pingInviati() << " ping senza risposta";
    EXPECT_LT(osservatore.attesaMassima(), 250) << "ms senza rispondere al gestore delle finestre, su " << ms
                                                << " ms di caricamento";

    // The pixels read from the X server show the count as painted: of the counts the program
    // painted, one between the first and the last for each image read, at least two of them.
    ASSERT_FALSE(osservatore.immagini().empty()) << "la finestra \"" << kTitolo.toStdString() << "\" non è mai apparsa";
    ASSERT_FALSE(dipinti.fatti.empty()) << "la finestra di avanzamento non è mai stata dipinta";
    EXPECT_EQ(dipinti.tagliati, QStringList()) << "conteggi dipinti in una casella troppo stretta";
    // The images were read in time order, the counts grow with it: each image is looked for from
    // the count the one before showed on.
    const std::vector<qint64> conteggi(dipinti.fatti.begin(), dipinti.fatti.end());
    std::set<qint64> visti;
    size_t da = 0;
    std::optional<Gemella> gemella;
    for (const Osservatore::Immagine &i : osservatore.immagini()) {
        if (!gemella)
            gemella.emplace(i.pixel.size());
        for (size_t n = da; n < conteggi.size(); ++n) {
            if (conteggi[n] <= 0 || conteggi[n] >= dipinti.totale)
                continue;
            const auto [dove, attesa] = gemella->casella(conteggi[n], dipinti.totale);
            if (i.pixel.copy(dove) == attesa) {
                visti.insert(conteggi[n]);
                da = n;
                break;
            }
        }
    }
    EXPECT_GE(visti.size(), 2u) << osservatore.immagini().size() << " immagini lette, " << dipinti.fatti.size()
                                << " conteggi dipinti, " << visti.size() << " visti sul server X";
}

// ---- the header's F10 on an invoice whose line holds a long file's serials ----

constexpr int kSerieApertura = 20000;

// The invoice saved with the 20.000 serials of the reader's file on the drill's line: the header's
// F10 copies them into the working tables and opens the detail again. All along the pings of the
// window manager to the header are answered within a quarter of a second, the hourglass is on for
// whatever the program deals with meanwhile, and the detail shows with the 20.000 serials in its
// working copy (how long the whole F10 takes is the benchmark's, BM_AperturaMatricoleSuUnaRiga).
TEST_P(ProgressoSulDesktop, LF10DellaTestataSuVentimilaMatricoleRispondeSempre)
{
    SALTA_SENZA_GESTORE();
    frmFattDett *d = dettaglioConFileCaricato(kSerieApertura);
    ASSERT_NE(d, nullptr);
    frmFattTest *w = testata;
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    ASSERT_EQ(dettaglio(*w), nullptr);
    ASSERT_EQ(testi(), QStringList());
    ASSERT_EQ(caricate(u"FatMatr"_s), kSerieApertura);
    ASSERT_EQ(caricate(u"FatMatrApp"_s), 0);
    ASSERT_TRUE(prova::attendi([&] { return w->isEnabled() && w->tolComPag->attivo(u"Dettaglio"_s); }, 5000));
    attiva(*w);

    // The events the program dealt with while it handled the key (between its press and its
    // release: its own windows' and, between the blocks of the copy, the window system's), and
    // whether the hourglass was on for them.
    struct Servito : QObject {
        bool dentro = false;
        int eventi = 0, senzaClessidra = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
                const auto *t = static_cast<const QKeyEvent *>(e);
                if (t->key() == Qt::Key_F10)
                    dentro = e->type() == QEvent::KeyPress;
                return false;
            }
            if (dentro) {
                ++eventi;
                const QCursor *c = QApplication::overrideCursor();
                senzaClessidra += !c || c->shape() != Qt::WaitCursor;
            }
            return false;
        }
    } servito;
    qApp->installEventFilter(&servito);
    Osservatore osservatore(static_cast<xcb_window_t>(w->winId()), kTitolo, QPoint());
    QElapsedTimer durata;
    durata.start();
    QWidget *fuoco = QApplication::focusWidget();
    QTest::keyClick(fuoco && fuoco->window() == w ? fuoco : static_cast<QWidget *>(w), Qt::Key_F10);
    const bool aperto = prova::attendi([&] { return dettaglio(*w) != nullptr && dettaglio(*w)->isVisible(); }, 10000);
    const qint64 ms = durata.elapsed();
    osservatore.ferma();
    qApp->removeEventFilter(&servito);
    ASSERT_TRUE(aperto) << testi().join(u'|').toStdString();
    ASSERT_TRUE(osservatore.errore().isEmpty()) << osservatore.errore().toStdString();
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(caricate(u"FatMatrApp"_s), kSerieApertura);
    EXPECT_GT(osservatore.risposte(), 0) << osservatore.pingInviati() << " ping senza risposta";
    EXPECT_LT(osservatore.attesaMassima(), 250) << "ms senza rispondere al gestore delle finestre, su " << ms
                                                << " ms dall'F10 al dettaglio";
    EXPECT_GT(servito.eventi, 0) << "nessun evento durante l'F10";
    EXPECT_EQ(servito.senzaClessidra, 0) << "eventi serviti senza la clessidra, su " << servito.eventi;

    // The detail's own close puts them back as they were.
    premi(*dettaglio(*w), u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(caricate(u"FatMatr"_s), kSerieApertura);
    EXPECT_EQ(caricate(u"FatMatrApp"_s), 0);
}

// ---- the close and the restore of an invoice of 60.000 serials ----

constexpr int kSerieSalvate = 20000, kSerieAggiunte = 40000, kSerieInTutto = kSerieSalvate + kSerieAggiunte;

// The invoice saved with 20.000 serials on a line, opened again and given a line of 40.000 more
// from a file: the detail's "Chiudi" writes the 60.000 back in its one transaction, the pings of
// the window manager to the header, every 20 ms, answered within a quarter of a second all along,
// and the invoice holds all of them after it, the working copy none (how long the close takes
// is the benchmark's, BM_ChiusuraMatricoleSuUnaRiga).
TEST_P(ProgressoSulDesktop, LaChiusuraDiSessantamilaMatricoleRispondeSempre)
{
    SALTA_SENZA_GESTORE();
    frmFattDett *d = dettaglioConDueFile(kSerieSalvate, kSerieAggiunte);
    ASSERT_NE(d, nullptr);
    frmFattTest *w = testata;

    Osservatore osservatore(static_cast<xcb_window_t>(w->winId()), kTitolo, QPoint(), std::chrono::milliseconds(20));
    QElapsedTimer durata;
    durata.start();
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    const qint64 ms = durata.elapsed();
    osservatore.ferma();
    ASSERT_TRUE(osservatore.errore().isEmpty()) << osservatore.errore().toStdString();
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(caricate(u"FatMatr"_s), kSerieInTutto);
    EXPECT_EQ(caricate(u"FatMatrApp"_s), 0);
    EXPECT_GT(osservatore.risposte(), 0) << osservatore.pingInviati() << " ping senza risposta";
    EXPECT_LT(osservatore.attesaMassima(), 250) << "ms senza rispondere al gestore delle finestre, su " << ms
                                                << " ms di chiusura";
}

// The same invoice printed (its sale posted with the 60.000 serials) and taken back with
// "Ripristino": the pings of the window manager to the header, every 20 ms, are answered within a
// quarter of a second all along, and the sale's serials are gone with the mirror of their
// articles, the invoice keeping its own.
TEST_P(ProgressoSulDesktop, IlRipristinoDiSessantamilaMatricoleRispondeSempre)
{
    SALTA_SENZA_GESTORE();
    frmFattDett *d = dettaglioConDueFile(kSerieSalvate, kSerieAggiunte);
    ASSERT_NE(d, nullptr);
    frmFattTest *w = testata;
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    ASSERT_EQ(caricate(u"FatMatr"_s), kSerieInTutto);
    const int numRif = valore(u"SELECT NumRif FROM FatMatr WHERE Anno = ? AND Matricola = 'TR18X-00001'"_s, {kAnno}).toInt();
    ASSERT_GT(numRif, 0);
    premi(*w, u"Stampa"_s);
    const int movimento = programmaDiStampa(numRif);
    // The header's wait for the print program's start ends on the menu's answer, untold.
    QTest::qWait(600);
    comandoFinito(*w);
    ASSERT_EQ(testi(), QStringList());
    const auto delMovimento = [&](const QString &tabella) {
        return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(tabella), {kAnno, movimento}).toInt();
    };
    ASSERT_EQ(delMovimento(u"MovMagMatr"_s), kSerieInTutto);
    ASSERT_EQ(delMovimento(u"MovMagMatrArt"_s), kSerieInTutto);
    mostraFattura(*w, numRif);
    ASSERT_EQ(w->lab(110)->text(), u"Stampato"_s);

    Osservatore osservatore(static_cast<xcb_window_t>(w->winId()), kTitolo, QPoint(), std::chrono::milliseconds(20));
    QElapsedTimer durata;
    durata.start();
    risposte = {1};
    premi(*w, u"Ripristino"_s);
    comandoFinito(*w);
    const qint64 ms = durata.elapsed();
    osservatore.ferma();
    ASSERT_TRUE(osservatore.errore().isEmpty()) << osservatore.errore().toStdString();
    EXPECT_EQ(testi(), QStringList{u"Confermi ripristino della fattura da stato stampato"_s});
    EXPECT_EQ(valore(u"SELECT COALESCE(Stato, '') || '/' || NumMovim FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, numRif}),
              QVariant(u"/0"_s));
    EXPECT_EQ(delMovimento(u"MovMagMatr"_s), 0);
    EXPECT_EQ(delMovimento(u"MovMagMatrArt"_s), 0);
    EXPECT_EQ(caricate(u"FatMatr"_s), kSerieInTutto);
    EXPECT_GT(osservatore.risposte(), 0) << osservatore.pingInviati() << " ping senza risposta";
    EXPECT_LT(osservatore.attesaMassima(), 250) << "ms senza rispondere al gestore delle finestre, su " << ms
                                                << " ms di ripristino";
}

// ---- the serial search over an article sold for years ----

constexpr int kVendute = 40000;

// 40.000 drills loaded on 07/01 and sold the day after, all before the drills still in stock in
// the order of serials. From the line's serials window the clerk asks "Cerca matricole per
// articolo": the pings of the window manager to the serials window are answered within a quarter
// of a second all along, and the search shows the drills in stock (less the two another invoice
// not yet posted holds).
TEST_P(ProgressoSulDesktop, LaRicercaDiMatricoleDopoQuarantamilaVenduteRispondeSempre)
{
    SALTA_SENZA_GESTORE();
    const QVariant rigLivCarico = valore(
        u"SELECT RigLiv FROM MovMagMatr WHERE Anno = ? AND NumReg = 2 AND Matricola = 'TR18V-00005'"_s, {kAnno});
    ASSERT_TRUE(rigLivCarico.isValid());
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (?, 990, ?)"_s, {kAnno, QDate(kAnno, 1, 8)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (?, 990, 1, 'TRA-18V')"_s, {kAnno});
    for (const auto &[numReg, rigLiv, tipo] : {std::tuple{2, rigLivCarico, "C"}, {990, QVariant(1), "S"}})
        esegui(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO MovMagMatr "
               "(Anno, NumReg, RigLiv, Matricola, TipOpe) SELECT ?, ?, ?, 'TR18S-' || SUBSTR(CAST(100000 + i AS TEXT), 2), ? "
               "FROM n"_s,
               {kVendute, kAnno, numReg, rigLiv, QString::fromLatin1(tipo)});
    testata = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(testata, nullptr);
    frmFattDett *d = nuovaConDettaglio(*testata, u"15-01-0008"_s);
    ASSERT_NE(d, nullptr);
    rigaArticolo(*d, u"TRA-18V"_s, u"2"_s);
    ASSERT_EQ(testi(), QStringList());
    vaiARiga(*d, u"TRA-18V"_s);
    attiva(*d);
    QWidget *fuoco = QApplication::focusWidget();
    QTest::keyClick(fuoco && fuoco->window() == d ? fuoco : static_cast<QWidget *>(d), Qt::Key_J, Qt::AltModifier);
    auto *f = d->mFrmMatricole ? dynamic_cast<frmFattMatr *>(d->mFrmMatricole->finestra()) : nullptr;
    ASSERT_NE(f, nullptr) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return serverx::aVista(*f); }, 5000));

    Osservatore osservatore(static_cast<xcb_window_t>(f->winId()), kTitolo, QPoint());
    QElapsedTimer durata;
    durata.start();
    prova::premi(f->tolComlin, u"CercaMatr"_s);
    frmCercaMatr *c = f->mFrmCerca.get();
    const bool aperta = c && prova::attendi([&] { return c->isVisible(); }, 10000);
    const qint64 ms = durata.elapsed();
    osservatore.ferma();
    ASSERT_TRUE(aperta) << testi().join(u'|').toStdString();
    ASSERT_TRUE(osservatore.errore().isEmpty()) << osservatore.errore().toStdString();
    EXPECT_EQ(testi(), QStringList());
    QStringList offerte;
    for (const Comune::MatricolaCompatibile &m : c->elenco())
        offerte << m.matricola;
    EXPECT_EQ(offerte, (QStringList{u"TR18V-00003"_s, u"TR18V-00004"_s, u"TR18V-00005"_s}));
    EXPECT_GT(osservatore.risposte(), 0) << osservatore.pingInviati() << " ping senza risposta";
    EXPECT_LT(osservatore.attesaMassima(), 250) << "ms senza rispondere al gestore delle finestre, su " << ms
                                                << " ms di ricerca";
    QTest::mouseClick(c->ComAnnulla, Qt::LeftButton);
}

// On both engines: how long the program goes without answering depends on what each block's
// statements cost on the engine, whose plans change as the working copy grows.
INSTANTIATE_TEST_SUITE_P(X11, ProgressoSulDesktop, prova::motori(), prova::nomeMotore);

// ---- the window manager's close during a long load ----

constexpr int kSerieChiusura = 20000;

// What the window manager is asked mid-load, once a tenth of the count is painted: the closes of
// windows asked of it as a taskbar or the frame's button asks them, then the clerk's Alt+F4 (the
// keyboard is on the progress window then).
struct CasoChiusuraDesktop {
    enum Finestra { Avanzamento, Dettaglio, Testata };
    const char *nome;
    bool altF4;
    std::vector<Finestra> chiuse;
    bool ferma;  // the load stops before its end
};
void PrintTo(const CasoChiusuraDesktop &c, std::ostream *os) { *os << c.nome; }

class ChiusuraSulDesktop : public CaricoSulDesktop<std::tuple<Motore, CasoChiusuraDesktop>> {};

// No window goes without its own close: the progress window's close stops the load, which ends
// as its own end does; the others' are refused. The detail window stays whole and usable, its
// own "Chiudi" brings the line and its serials into the invoice, and the header's "Dettaglio"
// opens the detail again.
TEST_P(ChiusuraSulDesktop, NessunaFinestraSeNeVaSenzaLaSuaChiusura)
{
    SALTA_SENZA_GESTORE();
    const CasoChiusuraDesktop &caso = std::get<1>(GetParam());
    frmFattDett *d = dettaglioConFileLungo(kSerieChiusura);
    ASSERT_NE(d, nullptr);
    frmFattTest *w = testata;
    ASSERT_FALSE(HasFailure());
    const QPointer<frmFattDett> dettaglioAperto(d);
    const QPointer<frmFattTest> testataAperta(w);

    // Called from the progress window's paints: the first at a tenth of the count asks.
    bool chiesto = false, tastieraSullAvanzamento = false;
    struct Chiedi : QObject {
        std::function<void(QWidget *)> chiedi;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && qobject_cast<frmInElab *>(o))
                chiedi(static_cast<QWidget *>(o));
            return false;
        }
    } filtro;
    filtro.chiedi = [&](QWidget *avanzamento) {
        const ::Avanzamento &a = ::Avanzamento::globale();
        if (chiesto || !a.aperto() || a.fatti() * 10 < a.totale())
            return;
        chiesto = true;
        // The window manager passes the requests on in the order it takes them, so a window's close
        // asked before the Alt+F4 reaches the program before the load can stop: asked after it, it
        // could come once the load had ended, when a close is the clerk's to make.
        for (const CasoChiusuraDesktop::Finestra f : caso.chiuse)
            serverx::chiudiDalGestore(f == CasoChiusuraDesktop::Avanzamento ? *avanzamento
                                      : f == CasoChiusuraDesktop::Dettaglio ? static_cast<QWidget &>(*d)
                                                                            : static_cast<QWidget &>(*w));
        if (caso.altF4) {
            tastieraSullAvanzamento = serverx::tastieraIn(*avanzamento);
            serverx::altF4();
        }
    };
    qApp->installEventFilter(&filtro);
    premi(*d, u"LettMatr"_s);
    azioniFinite(*d);
    qApp->removeEventFilter(&filtro);
    ASSERT_TRUE(chiesto) << "il conteggio non è mai arrivato a un decimo";
    if (caso.altF4) {
        EXPECT_TRUE(tastieraSullAvanzamento) << "Alt+F4 non è andato alla finestra di avanzamento";
    }
    // Whatever the window manager still had to say has been said.
    QTest::qWait(500);
    ASSERT_TRUE(dettaglioAperto) << "il dettaglio è stato distrutto";
    ASSERT_TRUE(testataAperta) << "la testata è stata distrutta";
    EXPECT_EQ(dettaglio(*w), d);
    EXPECT_TRUE(serverx::aVista(*d));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(::Avanzamento::globale().aperto());
    EXPECT_EQ(testi(), QStringList());
    const int lette = caricate(u"FatMatrApp"_s);
    if (caso.ferma) {
        EXPECT_LT(lette, kSerieChiusura);
    } else {
        EXPECT_EQ(lette, kSerieChiusura);
    }

    // The detail's own close: what was loaded goes into the invoice, the header is free again.
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(caricate(u"FatMatr"_s), lette);
    EXPECT_EQ(caricate(u"FatMatrApp"_s), 0);
    // The header answers again: its "Dettaglio" opens the detail on the invoice.
    ASSERT_TRUE(prova::attendi([&] { return w->isEnabled() && w->tolComPag->attivo(u"Dettaglio"_s); }, 5000));
    premi(*w, u"Dettaglio"_s);
    ASSERT_TRUE(prova::attendi([&] { return dettaglio(*w) != nullptr; }, 5000)) << testi().join(u'|').toStdString();
    frmFattDett *ancora = dettaglio(*w);
    premi(*ancora, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(caricate(u"FatMatr"_s), lette);
}

using Chiusa = CasoChiusuraDesktop;
// On SQLite only, as above.
INSTANTIATE_TEST_SUITE_P(
    X11, ChiusuraSulDesktop,
    ::testing::Combine(::testing::Values(Motore::SQLite),
                       ::testing::Values(Chiusa{"AltF4SullaFinestraDiAvanzamento", true, {}, true},
                                         Chiusa{"ChiusuraDellaFinestraDiAvanzamento", false, {Chiusa::Avanzamento}, true},
                                         Chiusa{"ChiusuraDelDettaglioPoiAltF4", true, {Chiusa::Dettaglio}, true},
                                         Chiusa{"ChiusuraDelDettaglio", false, {Chiusa::Dettaglio}, false},
                                         Chiusa{"ChiusuraDellaTestata", false, {Chiusa::Testata}, false})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace progressosuldesktoptest
}  // namespace provaflussi
