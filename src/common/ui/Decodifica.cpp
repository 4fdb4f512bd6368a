/*
 * Decodes codes typed in the windows into descriptions and opens the search window when a code is
 * not found. The decoding entry points add the inactive-article condition or format an account
 * code, then hand over to the shared service, directly or through the routine that loops over
 * decoding and searching. That routine calls the search opener, which loads the column and image
 * settings, sets up the service's window and puts its colour back afterwards. Settings already
 * read stay in the program's shared state, so later calls reuse them. Two further routines work
 * out tab positions from the focus chain.
 */
#include "common/ui/Decodifica.h"

#include "common/Ambiente.h"
#include "common/IniSegnale.h"
#include "common/UtilitaDb.h"
#include "common/ui/Schermo.h"
#include "common/ui/UtilitaUi.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/ZedOvoro.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace Comune {

namespace {

// The stored image space ("ImgSpazio") is in twips of a window laid out for 800 x 600: 15 to a
// pixel there, then scaled with the window to the screen.
constexpr double TwipPerPixel = 15;

// At a screen factor of 1, 5000 twips give 5000 / 15 = 333.3, so 333 pixels; at a factor of 2 they
// give 667. Rounding comes after the scaling, so the error stays under one pixel.
int pixelDaTwip(long twips)
{
    int larghezza = 0, altezza = 0;
    return static_cast<int>(std::lround(twips / TwipPerPixel * FattoreSchermo(larghezza, altezza)));
}

// The help service still numbers its keys as the suite did (F1 112 … F12 123); the program
// speaks Qt keys. Negative keys (a search from the code) go as they are.
int tastoServizio(int tasto)
{
    // Qt numbers its function keys in sequence, so the distance from F1 is enough: F2 becomes 113
    // and F3 becomes 114.
    return tasto >= Qt::Key_F1 && tasto <= Qt::Key_F24 ? 112 + (tasto - Qt::Key_F1) : tasto;
}

// A step of the search preparation: a failure skips it.
template <class F>
void passo(F &&f)
{
    // What the step did before it threw stays in effect, so a step has to leave usable values at
    // each point where it can fail. Only exceptions derived from std::exception are swallowed.
    try {
        f();
    } catch (const std::exception &) {
    }
}

// Loads the image settings into the shared state. A gsRicImmagini that is not blank ends the
// routine at once, so a changed parameter is not seen until that field is blank again.
void leggiImmagini()
{
    StatoProgramma &a = stato();
    if (!a.gsRicImmagini.trimmed().isEmpty())
        return;
    a.gsRicImmagini = ParPers(QStringLiteral("Articoli"), QStringLiteral("Immagini"), QStringLiteral("N"));
    if (!Funzioni::UgualeTesto(a.gsRicImmagini.trimmed(), QStringLiteral("S")))
        return;
    QString dir;
    // A result of "0" from the first entry makes the second one supply the folder.
    if (LeggiIni(QStringLiteral("Base"), QStringLiteral("DirImgArt"), QString(), dir) == u"0")
        LeggiIni(QStringLiteral("Base"), QStringLiteral("DirImmagini"), QString(), dir);
    // A folder with a drive letter, a network path or a leading slash is used as it stands.
    // Anything else, an empty text included, is completed with the DriveDB entry.
    if (dir.mid(1, 1) != u":" && !dir.startsWith(QStringLiteral("\\\\")) && !dir.startsWith(u'/')) {
        QString drive;
        LeggiIni(QStringLiteral("Base"), QStringLiteral("DriveDB"), QString(), drive);
        dir = Funzioni::CompPercorso(QString(), drive, dir);
    }
    a.gsDirImgArt = dir;
    // A placement already present in the shared state keeps its companion values too, since all
    // four are read together.
    if (a.gsImgDove.trimmed().isEmpty()) {
        a.gdImgRapVertOriz = Funzioni::ValDbl(ParPers(QStringLiteral("Articoli"), QStringLiteral("ImgRapVertOriz"), QStringLiteral("0")));
        a.gbImgDimReali = Funzioni::UgualeTesto(ParPers(QStringLiteral("Articoli"), QStringLiteral("ImgDimReali"), QStringLiteral("S")).trimmed(), QStringLiteral("S"));
        a.gsImgDove = ParPers(QStringLiteral("Articoli"), QStringLiteral("ImgDove"), QStringLiteral("D"));
        const QSize schermo = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(800, 600);
        // Images placed at "A" or "B" take their space from the height of the screen, any other
        // placement from its width; the default space differs accordingly.
        const bool verticale = Funzioni::UgualeTesto(a.gsImgDove.trimmed(), QStringLiteral("A")) || Funzioni::UgualeTesto(a.gsImgDove.trimmed(), QStringLiteral("B"));
        const long meta = (verticale ? schermo.height() : schermo.width()) / 2;
        const long par = pixelDaTwip(Funzioni::ValLong(ParPers(QStringLiteral("Articoli"), QStringLiteral("ImgSpazio"),
                                                               verticale ? QStringLiteral("2000") : QStringLiteral("5000"))));
        // The image space never exceeds half the screen: on a width of 1920 the limit is 960, so
        // 667 pixels pass unchanged and 1200 would be cut to 960.
        a.glImgSpazio = std::min(meta, par);
    }
}

// The switch is kept both in the service and in its search window, so the two are set together.
void mostraImmagini(ZedOvoro &z, bool si)
{
    z.ImpParametro(QStringLiteral("MostraImg"), si);
    z.Ricerca().impostaPar(QStringLiteral("MostraImg"), si);
}

QString testoDi(QWidget *w) { return ZedOvoroControlli::testo(w); }

}  // namespace

Filtro CondizioneInattivi(const QString &tipo, bool ancheCod)
{
    if (!Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("Articolo")) && !(ancheCod && Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("ArticoloCod"))))
        return Filtro();
    StatoProgramma &a = stato();
    // The parameter is read only while the cached value is blank, and after the kind test, so
    // other kinds cost no read.
    if (Funzioni::Vuoto(a.gsNoDecInattivi))
        a.gsNoDecInattivi = ParPers(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), QStringLiteral("N"));
    if (!Funzioni::UgualeTesto(a.gsNoDecInattivi.trimmed(), QStringLiteral("S")))
        return Filtro();
    return Filtro(QStringLiteral("Inattivo"), QStringLiteral("<>"), QStringLiteral("S"));
}

// Prepares the search window in separate steps, each of which may fail without stopping the
// opening, then opens it. Statements outside the steps, and the opening itself, let their
// exceptions through to the caller.
QVariant ApriAiutoRic(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, const QVariantList &selettore,
                      int &scelto, const QString &prefissoCampi, const QVariant &valore, const Filtro &filtro)
{
    if (tasto >= 0 && (tasto < Qt::Key_F2 || tasto > Qt::Key_F12))
        return QVariant();
    ZedOvoro &z = zedOvoro();
    StatoProgramma &a = stato();

    QString campi;
    QVariantList chiavi = selettore;
    passo([&] {
        QString chiave = tipo + QStringLiteral("Campi");
        const bool conto = Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("Conto"));
        QString tipoConto;
        if (conto) {
            QString testo = testoDi(codice), scarto;
            bool flag = true;
            // A kind letter typed in the account box wins over the caller's request: with request
            // "f" and text "c120" the kind becomes "3" and the text "120". The box is rewritten
            // only when the text changed.
            TipoContoRic(ZedOvoroControlli::valore(selettore.value(0)), testo, tasto, tipoConto, flag, scarto);
            if (testo != testoDi(codice))
                ZedOvoroControlli::scrivi(codice, testo);
            // Kind "0" stands for any account, so it becomes an empty key and adds no suffix to
            // the parameter name below.
            if (tipoConto == u"0")
                tipoConto.clear();
            chiavi = {tipoConto};
            for (const char *p : {"CFHelpRic11", "CFHelpRic12"}) {
                const QString n = QString::fromLatin1(p);
                z.FrmAiuto().impostaPar(n, ParPers(QStringLiteral("Tutti"), n));
            }
        }
        // For customers the name is "ContoCampi3"; when that is blank, the general "ContoCampi" is
        // used instead.
        campi = ParPers(QStringLiteral("Help"), chiave + tipoConto);
        if (conto && !tipoConto.isEmpty() && Funzioni::Vuoto(campi))
            campi = ParPers(QStringLiteral("Help"), chiave);
    });
    // A setting that starts with ",No," counts as no extra columns. It is cleared before the
    // caller's prefix is added, so the prefix survives.
    if (campi.left(4).compare(QStringLiteral(",No,"), Qt::CaseInsensitive) == 0)
        campi.clear();
    campi = prefissoCampi + campi;
    passo([&] {
        z.Ricerca().ogComlin.impostaPar(QStringLiteral("ForzaPassThrough"),
                                        Funzioni::UgualeTesto(ParPers(QStringLiteral("Help"), tipo + QStringLiteral("SQLPass")).trimmed(), QStringLiteral("S")));
    });
    // The colour has to be saved before the next line replaces it, because the guard further down
    // puts this value back.
    const QColor coloreOk = z.FrmAiuto().olColBackOk;
    z.FrmAiuto().olColBackOk = stato().colFocus;
    // The window settings outlive one search, so a margin left by an article search would reserve
    // space in the next one. The image step below then sets just one of the four.
    for (const char *m : {"MargSopra", "MargSotto", "MargSin", "MargDestra"})
        z.Ricerca().ogComlin.impostaPar(QString::fromLatin1(m), 0);
    passo([&] {
        if (!Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("Articolo"))) {
            mostraImmagini(z, false);
            return;
        }
        leggiImmagini();
        if (!Funzioni::UgualeTesto(a.gsRicImmagini.trimmed(), QStringLiteral("S")))
            return;
        mostraImmagini(z, true);
        z.ImpParametro(QStringLiteral("DoveMostraImg"), a.gsImgDove);
        const QString lato = a.gsImgDove.trimmed().toUpper();
        const QString margine = lato == u"A"   ? QStringLiteral("MargSopra")
                                : lato == u"B" ? QStringLiteral("MargSotto")
                                : lato == u"S" ? QStringLiteral("MargSin")
                                               : QStringLiteral("MargDestra");
        z.Ricerca().ogComlin.impostaPar(margine, static_cast<qlonglong>(a.glImgSpazio));
        z.ImpParametro(QStringLiteral("NomeColImg"), QStringLiteral("Immagine"));
        z.ImpParametro(QStringLiteral("DirImgArt"), a.gsDirImgArt);
        z.ImpParametro(QStringLiteral("ImgRapVertOriz"), a.gdImgRapVertOriz);
        z.ImpParametro(QStringLiteral("ImgDimReali"), a.gbImgDimReali);
    });
    passo([] { NascondiFormRic(); });

    // Its destructor runs on return and on an exception, after the result of the opening has been
    // worked out. It must stay ahead of the opening call.
    struct Ripristina {
        ZedOvoro &z;
        QColor colore;
        ~Ripristina()
        {
            z.FrmAiuto().olColBackOk = colore;
            mostraImmagini(z, false);
        }
    } ripristina{z, coloreOk};
    // The key is converted only here, because the account-kind step above compares it with the Qt
    // value of F2.
    return z.ApriAiuto(tipo, codice, descrizione, tastoServizio(tasto), QApplication::activeWindow(), chiavi, scelto, valore,
                       campi, filtro);
}

int DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi, bool soloDecod,
                int flag, const QString &testo, QVariantList *campi, const Filtro &filtro, bool noRicerca)
{
    Filtro f = filtro;
    f.e(CondizioneInattivi(tipo, false));
    QVariantList vuoti;
    QVariantList &c = campi ? *campi : vuoti;
    // These cases skip the search, so the joined filter goes straight to the service and the field
    // values land in the caller's list or in a throwaway one.
    if (Funzioni::Vuoto(testoDi(codice)) || noRicerca || soloDecod)
        return zedOvoro().DecodCodice(tipo, codice, descrizione, chiavi, soloDecod, testo, flag, c, f);
    // The box holds the formatted account, while the search has to start from the bare code.
    const QString testoRicerca = Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("Conto"))
                                     ? Funzioni::TogliFormato(testoDi(codice), QStringLiteral("Conto"))
                                     : QString();
    bool aperta = false;
    // No separate search filter is given, so the search window also uses f and leaves out inactive
    // articles when the setting asks for it.
    return DecodCodiceTxt(tipo, codice, descrizione, chiavi, soloDecod, flag, testo, campi, f, QString(), 0, std::nullopt, -1,
                          true, testoRicerca, &aperta);
}

// Decodes, and when the code is not found opens the search, then decodes the chosen code in a
// second and last pass. Here soloDecod is only handed to the service and does not stop the search;
// ricercaAmmessa does.
int DecodCodiceTxt(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi, bool soloDecod,
                   int flag, const QString &testo, QVariantList *campi, const Filtro &filtro, const QString &prefissoCampi,
                   const QVariant &valore, const std::optional<Filtro> &filtroRicerca, int tasto, bool ricercaAmmessa,
                   const QString &testoRicerca, bool *ricercaAperta)
{
    if (ricercaAperta)
        *ricercaAperta = false;
    ZedOvoro &z = zedOvoro();
    StatoProgramma &a = stato();
    // The caller's list holds field names on entry and values on exit, so the names are copied and
    // each pass starts from a fresh list.
    const QVariantList nomi = campi ? *campi : QVariantList();
    Filtro filtroDecod = filtro;
    // The condition joins only the decoding filter. The search below uses the filter as the caller
    // passed it, or the separate search filter.
    filtroDecod.e(CondizioneInattivi(tipo, true));
    const QVariant retZeroRec = z.Ricerca().ovLeggiPar(QStringLiteral("RetZeroRec"));
    bool primo = true;
    for (;;) {
        QVariantList v = nomi;
        const int b = z.DecodCodice(tipo, codice, descrizione, chiavi, soloDecod, testo, flag, v, filtroDecod);
        // Read after the decoding, so a message box put up by the decoding itself also holds back
        // the search.
        const bool messaggio = a.msgVisibile && a.msgVisibile();
        // A found code, a blank box, the second pass, the setting "N", a search the caller does
        // not allow and a visible message box all end here with the service's own result.
        if (b == -1 || Funzioni::Vuoto(testoDi(codice)) || !primo || Funzioni::UgualeTesto(a.gsDecodHelpAbil.trimmed(), QStringLiteral("N")) ||
            !ricercaAmmessa || messaggio) {
            if (campi)
                *campi = v;
            return b;
        }
        primo = false;
        const Filtro filtroCerca = filtroRicerca ? *filtroRicerca : filtro;
        // An "ArticoloCod" is searched as "Articolo", which also decides the names of the
        // parameters read for the search, such as "HlpArticolo".
        const QString tipoCerca = Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("ArticoloCod")) ? QStringLiteral("Articolo") : tipo;

        int chiaveRicerca = tasto;
        int personale = 0;
        if (a.gbDecodHelpPersKey)
            personale = Funzioni::ValInt(ParPers(QStringLiteral("Tutti"), QStringLiteral("Hlp") + tipoCerca, QStringLiteral("0")));
        // A personal key other than 0 overrides even the key passed by the caller; 3 gives F3,
        // because the count starts at F1.
        if (personale != 0) {
            chiaveRicerca = Qt::Key_F1 - 1 + personale;
        } else if (chiaveRicerca == -1) {
            if (Funzioni::UgualeTesto(a.gsDecodHelpAbil.trimmed(), QStringLiteral("C")))
                chiaveRicerca = Qt::Key_F2;
            else if (Funzioni::UgualeTesto(a.gsDecodHelpAbil.trimmed(), QStringLiteral("D")))
                chiaveRicerca = Qt::Key_F3;
            else {
                // A positive number n becomes a negative key: "4" gives -5. Any other text leaves
                // the key at -1.
                bool numero = false;
                const int n = a.gsDecodHelpAbil.trimmed().toInt(&numero);
                if (numero && n > 0)
                    chiaveRicerca = -(n + 1);
            }
        }

        QString prima;
        const bool sostituito = !testoRicerca.isEmpty();
        // The text now in the box is kept so that it can come back if the user chooses nothing.
        if (sostituito) {
            prima = testoDi(codice);
            ZedOvoroControlli::scrivi(codice, testoRicerca);
        }
        if (ricercaAperta)
            *ricercaAperta = true;
        // The search window is modal: its own loop runs whatever is pending (the code box showing
        // the text searched for) before it takes the user's input.
        z.Ricerca().impostaPar(QStringLiteral("RetZeroRec"), 1);
        int scelto = 0;
        for (int giro = 0; giro < 2; ++giro) {
            const QVariant r = ApriAiutoRic(tipoCerca, codice, descrizione, chiaveRicerca, chiavi, scelto, prefissoCampi,
                                            valore, filtroCerca);
            // The second round needs all of this: a window result of 1, nothing chosen and the
            // "not existing" text in the description. F2 then changes to F3, and any other key to
            // F2.
            if (giro == 0 && r.toInt() == 1 && scelto == 0 && Funzioni::UgualeTesto(testoDi(descrizione).trimmed(), TestoInesistente))
                chiaveRicerca = chiaveRicerca == Qt::Key_F2 ? Qt::Key_F3 : Qt::Key_F2;
            else
                break;
        }
        // The value saved before the loop goes back before the result is looked at, so both
        // outcomes leave the setting as it was found.
        z.Ricerca().impostaPar(QStringLiteral("RetZeroRec"), retZeroRec);
        // Without a choice the caller gets 0 and the field values of the failed decoding.
        if (scelto == 0) {
            if (sostituito)
                ZedOvoroControlli::scrivi(codice, prima);
            if (campi)
                *campi = v;
            return 0;
        }
        // The search ran on the unformatted text, so the chosen account gets its dashes back
        // before the second decoding.
        if (Funzioni::UgualeTesto(tipoCerca.trimmed(), QStringLiteral("Conto")) && sostituito)
            ZedOvoroControlli::scrivi(codice, Funzioni::Formatta(testoDi(codice), QStringLiteral("conto")));
        // The chosen code is decoded once more and its result returned.
    }
}

int DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi, FormaValore forma,
               const QString &nomeCampo, QVariantList *campi, const Filtro &filtro)
{
    Filtro f = filtro;
    f.e(CondizioneInattivi(tipo, false));
    QVariantList vuoti;
    return zedOvoro().DecodCampi(tipo, codice, valore, chiavi, forma, nomeCampo, campi ? *campi : vuoti, f);
}

int DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice, QWidget *descrizione,
                   const QString &campoDescrizione, const Filtro &filtro)
{
    Filtro f = filtro;
    // The name of the key column serves as the kind, so the condition applies only when that
    // column is called "Articolo".
    f.e(CondizioneInattivi(colonnaChiave, false));
    return zedOvoro().DecodCodiceBox(tabella, colonnaChiave, codice, descrizione, campoDescrizione, f);
}

bool ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio, const QString &maschera,
               bool flag1, bool flag2)
{
    return zedOvoro().ImpNumTxt(moneta, data, box, dataCambio, maschera, flag1, flag2);
}

int FormDecodConto(QWidget *codice, QWidget *descrizione, bool soloDecod, const QVariant &tipoConto, QVariantList *campi,
                   bool ricercaAmmessa)
{
    // The typed text is taken before the formatting replaces it. The search starts from it, and if
    // nothing is chosen the box goes back to the formatted code.
    const QString digitato = testoDi(codice);
    ZedOvoroControlli::scrivi(codice, Funzioni::Formatta(digitato, QStringLiteral("conto")));
    bool aperta = false;
    return DecodCodiceTxt(QStringLiteral("Conto"), codice, descrizione, {tipoConto}, soloDecod, 0, QString(), campi,
                          Filtro(), QString(), 0, std::nullopt, -1, ricercaAmmessa, digitato, &aperta);
}

void AggTxtConto(QWidget *codice, QWidget *descrizione, const QVariant &tipoConto, bool nonMarcare, int flag,
                 QVariantList *campi, bool ricercaAmmessa)
{
    QString resto = testoDi(codice);
    // Dashes are dropped only for the blank test, so an empty mask such as "--" counts as blank;
    // the box itself keeps its text.
    resto.remove(u'-');
    if (resto.trimmed().isEmpty()) {
        if (!nonMarcare)
            Funzioni::ImpColoreSfondo(codice, stato().colErrore);
        ZedOvoroControlli::scrivi(descrizione, QString());
        return;
    }
    const QString digitato = testoDi(codice);
    ZedOvoroControlli::scrivi(codice, Funzioni::Formatta(digitato, QStringLiteral("conto")));
    bool aperta = false;
    // The result is dropped: what remains for the caller is the content of the controls and of the
    // field list. Here nonMarcare is passed on as soloDecod.
    DecodCodiceTxt(QStringLiteral("Conto"), codice, descrizione, {tipoConto}, nonMarcare, flag, QString(), campi, Filtro(), QString(),
                   0, std::nullopt, -1, ricercaAmmessa, digitato, &aperta);
}

int IndiceTab(const QWidget *w)
{
    if (!w || !(w->focusPolicy() & Qt::TabFocus))
        return -1;
    const QWidget *finestra = w->window();
    int i = 0;
    const QWidget *x = finestra;
    // The focus chain is a ring, so coming back to the window means the control was not met. The
    // limit on the rounds ends the walk even if the chain never closes on the window.
    for (int giri = 0; giri < 100000; ++giri) {
        x = x->nextInFocusChain();
        if (!x || x == finestra)
            return -1;
        if (x == w)
            return i;
        // Only controls of the same window that accept the Tab key are counted: the third such
        // control gets position 2.
        if (x->window() == finestra && (x->focusPolicy() & Qt::TabFocus))
            ++i;
    }
    return -1;
}

// With positions 4, 7 and 2 and a tabIndex of 6, the box at 4 wins and the result is 0, its place
// in the list; with a negative tabIndex the box at 7 wins and the result is 1.
int OrdineTabTxt(int tabIndex, const FinestraBase &finestra, const QList<int> &indici)
{
    int migliore = -1, risultato = 0;
    for (int i = 0; i < indici.size(); ++i) {
        // An index not present among the txt boxes is looked up among the txtm ones.
        const QWidget *w = finestra.txt.esiste(indici[i]) ? static_cast<const QWidget *>(finestra.txt(indici[i]))
                                                          : static_cast<const QWidget *>(finestra.txtm(indici[i]));
        const int t = IndiceTab(w);
        // A control outside the tab order has position -1 and can never exceed the starting value,
        // so it is passed over.
        if (t > migliore && (tabIndex < 0 || t < tabIndex)) {
            migliore = t;
            risultato = i;
        }
    }
    return risultato;
}

}  // namespace Comune
