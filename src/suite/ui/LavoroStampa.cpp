#include "suite/ui/LavoroStampa.h"

#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/ui/FileStampa.h"
#include "suite/ui/ModelloRighe.h"
#include "suite/ui/OpzStampa.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Margins of every page, in millimetres.
constexpr double kMargine = 10;
// The preview draws at screen resolution (times its zoom).
constexpr double kDpiVideo = 96;

// A truth value as the options keep it: a Boolean, a number (not 0) or a text such as "S".
bool vero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == u"S" || t == u"SI" || t == u"TRUE" || t == u"VERO" || t == u"Y" || t == u"YES" ||
               (!t.isEmpty() && Funzioni::ValDbl(t) != 0);
    }
    return Funzioni::ValDbl(v) != 0;
}

int intero(const QVariant &v)
{
    try {
        return Funzioni::ValInt(v);
    } catch (const std::exception &) {
        return 0;
    }
}

bool numerica(GenereColonna g) { return g == GenereColonna::Intero || g == GenereColonna::Decimale; }

// The print's fonts step down by 15% at a time, to 4 points (or pixels) at the least.
bool fontMinimo(const QFont &f) { return f.pixelSize() > 0 ? f.pixelSize() <= 4 : f.pointSizeF() <= 4; }

void riduci(QFont &f)
{
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(4, static_cast<int>(f.pixelSize() * 0.85)));
    else
        f.setPointSizeF(std::max(4.0, f.pointSizeF() * 0.85));
}

int idSuccessivo()
{
    static int id = 0;
    return ++id;
}

}  // namespace

void ImpostaCassettoECarta(QPrinter &stampante, int numCassetto, int numTipoCarta)
{
    // Qt numbers the standard bins one below the Windows codes, up to the large-capacity bin.
    if (numCassetto >= 1 && numCassetto <= 11)
        stampante.setPaperSource(static_cast<QPrinter::PaperSource>(numCassetto - 1));
    else if (numCassetto == 14)
        stampante.setPaperSource(QPrinter::Cassette);
    else if (numCassetto == 15)
        stampante.setPaperSource(QPrinter::FormSource);
    if (numTipoCarta > 0) {
        const QPageSize::PageSizeId carta = QPageSize::id(numTipoCarta);
        if (carta != QPageSize::Custom)
            stampante.setPageSize(QPageSize(carta));
    }
}

LavoroStampa::LavoroStampa(QObject *parent) : QObject(parent) {}

LavoroStampa::~LavoroStampa()
{
    // A send still under way is stopped; its worker ends on its own.
    if (m_annullaInvio)
        *m_annullaInvio = true;
    if (m_pittore && m_pittore->isActive())
        m_pittore->end();
}

void LavoroStampa::Linea(double sinistra, double alto, double destra, double basso, quint32 colore, bool riquadroPieno)
{
    QPainter *p = m_tela ? m_tela : m_pittore.get();
    if (!p || !p->isActive())
        return;
    // The suite's colour numbers keep red in the low byte.
    const QColor c(int(colore & 0xFF), int((colore >> 8) & 0xFF), int((colore >> 16) & 0xFF));
    if (riquadroPieno) {
        p->fillRect(QRectF(QPointF(sinistra, alto), QPointF(destra, basso)).normalized(), c);
    } else {
        p->save();
        p->setPen(QPen(c, 0));
        p->drawLine(QPointF(sinistra, alto), QPointF(destra, basso));
        p->restore();
    }
}

QVariant LavoroStampa::valore(const QString &nome) const
{
    QVariant v;
    if (ogOpzSta)
        ogOpzSta->LeggiValore(nome, 12, v);
    return v;
}

ProgressoStampa *LavoroStampa::progresso() const { return dynamic_cast<ProgressoStampa *>(ofrmStampaInCorso.data()); }

void LavoroStampa::StaccaAnteprima(AnteprimaStampa *anteprima)
{
    if (anteprima)
        return;
    m_anteprima = nullptr;
    m_finestraAnteprima = nullptr;
    if (!m_finita)
        finisci({false, QString()});
    else
        deleteLater();
}

void LavoroStampa::Avvia(const ListaDaStampare &lista, QFont &font, int orientamento, const QString &colonne)
{
    m_lista = lista;
    m_testi.clear();
    // Only the columns asked for are printed (or written to the file).
    if (colonne.compare(u"V", Qt::CaseInsensitive) == 0)
        m_lista.colonne.removeIf([](const ColonnaStampa &c) { return !c.visibile; });
    m_font = font;
    m_orientamento = ogOpzSta && ogOpzSta->obForzaVert ? 1 : orientamento;
    const QString caption = valore(u"StampaCaption"_s).toString();
    Titolo = caption.trimmed().isEmpty() ? lista.titolo : caption;
    IdLavoro = idSuccessivo();
    AnteprimaChiusa = false;
    Interrompi = 0;
    if (ProgressoStampa *p = progresso()) {
        p->ogStampa(this);
        p->finestra()->show();
    }
    const int destinazione = ogOpzSta ? ogOpzSta->oiStaVid : 0;
    if (m_lista.colonne.isEmpty())
        return finisci({false, u"Nessuna colonna da stampare"_s});
    if (destinazione == 2 || destinazione == 3) {
        FileStampa::Scrittore &scrivi = FileStampa::scrittore();
        if (!scrivi || !ogOpzSta)
            return finisci({false, u"Stampa su file non disponibile"_s});
        try {
            return finisci(scrivi(m_lista, *ogOpzSta));
        } catch (const std::exception &e) {
            return finisci({false, QString::fromUtf8(e.what())});
        }
    }
    if (destinazione == 1) {
        AnteprimaStampa *a = ofrmVStampa ? ofrmVStampa() : nullptr;
        if (!a)
            return finisci({false, u"Anteprima di stampa non disponibile"_s});
        m_anteprima = a;
        m_finestraAnteprima = a->finestra();
        a->ogStampa(this);
        MemPagine = ogOpzSta && ogOpzSta->oiMemVid == 1;
        const double dpi = kDpiVideo * (ogOpzSta && ogOpzSta->ofFatt > 0 ? ogOpzSta->ofFatt : 1.0);
        QPageLayout pagina(QPageSize(QPageSize::A4), m_orientamento == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(kMargine, kMargine, kMargine, kMargine), QPageLayout::Millimeter);
        QImage &img = a->pagina();
        img = QImage(pagina.fullRectPixels(static_cast<int>(dpi)).size(), QImage::Format_RGB32);
        img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(img.dotsPerMeterX());
        impagina(QRectF(pagina.paintRectPixels(static_cast<int>(dpi))), &img);
        PagCorr = PagRichiesta = m_prima;
        a->finestra()->show();
        return passoAnteprima();
    }
    avviaCarta();
}

void LavoroStampa::impagina(const QRectF &area, QPaintDevice *dispositivo)
{
    // A page holds at least a line of heading, a blank, the column headings, the rule and a row:
    // a font too large for that shrinks until they fit, so no row runs off the page.
    for (;;) {
        m_altezzaRiga = QFontMetricsF(m_font, dispositivo).height() * 1.2;
        if (m_altezzaRiga * 4.5 <= area.height() || fontMinimo(m_font))
            break;
        riduci(m_font);
    }
    // Each column gets at least the room of its heading, and a column of figures (numbers,
    // amounts, dates, codes) the room of its widest figure too: a figure is never printed cut.
    // What is left goes to the columns in proportion to the room the grid gives them beyond that
    // (a column the grid hides asks for no more than its minimum). All of it is fitted to the
    // page's width: a page wider than the grid's columns spreads them over all of it, so no text is
    // cut while the page has room; a description narrower than its text is shortened with "…".
    QFont grassetto = m_font;
    grassetto.setBold(true);
    const QFontMetricsF fmTitoli(grassetto, dispositivo);
    const QFontMetricsF fmRighe(m_font, dispositivo);
    const double scala = dispositivo->logicalDpiX() / 96.0;
    const std::vector<QStringList> &testi = testiColonne();
    QList<double> minimi, extra;
    for (int i = 0; i < m_lista.colonne.size(); ++i) {
        const ColonnaStampa &c = m_lista.colonne[i];
        double testo = fmTitoli.horizontalAdvance(c.titolo);
        if (diCifre(i))
            for (const QString &t : testi[i])
                testo = std::max(testo, fmRighe.horizontalAdvance(t));
        const double minimo = testo + m_altezzaRiga * 0.4;
        minimi << minimo;
        extra << std::max(0.0, c.larghezza * scala - minimo);
    }
    m_larghezze = QList<double>(minimi.size(), 0.0);
    // The widths of the `n` columns from `primo`, side by side on one page.
    const auto distribuisci = [&](int primo, int n) {
        double somMin = 0, somExtra = 0;
        for (int i = primo; i < primo + n; ++i) {
            somMin += minimi[i];
            somExtra += extra[i];
        }
        const double resto = area.width() - somMin;
        for (int i = primo; i < primo + n; ++i) {
            if (resto <= 0)
                m_larghezze[i] = minimi[i] * area.width() / somMin;
            else if (resto >= somExtra)
                m_larghezze[i] = (minimi[i] + extra[i]) * area.width() / (somMin + somExtra);
            else
                m_larghezze[i] = minimi[i] + (somExtra > 0 ? extra[i] * std::min(1.0, resto / somExtra) : 0);
        }
        return resto >= 0;
    };
    // No column is left out: those that do not fit beside the others go on to further pages, as a
    // spreadsheet prints across. Each group of columns (a band) takes as many of the columns that
    // follow as fit whole, none narrower than two characters (which would show nothing readable
    // and run into its neighbours). A column that does not fit a page even alone makes the font
    // step down until it does.
    const double utile = m_altezzaRiga * 0.3 + fmRighe.averageCharWidth() * 2;
    m_bande.clear();
    for (int primo = 0; primo < minimi.size();) {
        int n = static_cast<int>(minimi.size()) - primo;
        for (;;) {
            const bool entrano = distribuisci(primo, n);
            bool strette = false;
            for (int i = primo; i < primo + n; ++i)
                strette = strette || m_larghezze[i] < utile;
            if ((entrano && !strette) || n <= 1)
                break;
            --n;
        }
        if (!distribuisci(primo, n) && !fontMinimo(m_font)) {
            riduci(m_font);
            return impagina(area, dispositivo);
        }
        m_bande << primo;
        primo += n;
    }
    if (m_bande.isEmpty())
        m_bande << 0;
    // The heading (title and page number), a blank, the column headings and a rule come before
    // the rows. The page count is not known yet: the rows and the bands bound it. When the count
    // has fewer digits than that bound, the heading is laid out again for it: a narrower page
    // number leaves the title more room, so the heading is no taller and the count no larger.
    const qint64 righe = std::max<qint64>(m_lista.righe, 0);
    int pagine = 0;
    for (qint64 limite = std::max<qint64>(righe, 1) * m_bande.size();;) {
        impaginaTesta(area, dispositivo, limite);
        const double testa = m_altezzaTesta + m_altezzaRiga * 2.5;
        m_righePerPagina = std::max(1, static_cast<int>((area.height() - testa) / m_altezzaRiga));
        m_pagineRighe = std::max<int>(1, static_cast<int>((righe + m_righePerPagina - 1) / m_righePerPagina));
        // Down, then across: every page of rows with the first band, then again with the next.
        pagine = m_pagineRighe * static_cast<int>(m_bande.size());
        if (QString::number(pagine).size() >= QString::number(limite).size())
            break;
        limite = pagine;
    }
    const int da = intero(valore(u"PaginaDa"_s));
    const int a = intero(valore(u"PaginaA"_s));
    m_prima = std::clamp(da > 0 ? da : 1, 1, pagine);
    m_ultima = a > 0 ? std::clamp(a, m_prima, pagine) : pagine;
}

void LavoroStampa::impaginaTesta(const QRectF &area, QPaintDevice *dispositivo, qint64 pagine)
{
    const double h = m_altezzaRiga;
    const double larghezza = area.width();
    // Room for the heading once the column headings, the rule and one row have theirs.
    const double spazio = std::max(h, area.height() - h * 3.5);
    const QString numero = u"Pag. "_s + QString::number(pagine);
    const QVariant mostraNum = valore(u"MostraNumPag"_s);
    const bool conNumero = !mostraNum.isValid() || mostraNum.isNull() || vero(mostraNum);
    QFont f = m_font;
    f.setBold(true);
    for (;;) {
        const QFontMetricsF m(f, dispositivo);
        const double riga = m.height() * 1.2;
        const double wNumero = conNumero ? m.horizontalAdvance(numero) + m.averageCharWidth() : 0;
        const auto titolo = [&](double w) {
            return m.boundingRect(QRectF(0, 0, std::max(1.0, w), 1e9), Qt::AlignLeft | Qt::TextWordWrap, Titolo);
        };
        // Side by side: the title wrapped in what the number leaves, as long as that is half the line.
        const double accanto = larghezza - wNumero;
        QRectF t = titolo(accanto);
        bool sotto = accanto < larghezza / 2 || t.width() > accanto + 0.5;
        if (sotto)
            t = titolo(larghezza);
        const double altezzaTitolo = std::max(riga, t.height());
        const double altezza = altezzaTitolo + (sotto && conNumero ? riga : 0);
        const bool entra = t.width() <= larghezza + 0.5 && wNumero <= larghezza + 0.5 && altezza <= spazio;
        if (entra || fontMinimo(f)) {
            m_fontTesta = f;
            m_rettTitolo = QRectF(0, 0, sotto ? larghezza : accanto, altezzaTitolo);
            m_rettNumero = conNumero ? (sotto ? QRectF(0, altezzaTitolo, larghezza, riga) : QRectF(accanto, 0, wNumero, riga))
                                     : QRectF();
            m_altezzaTesta = altezza;
            return;
        }
        riduci(f);
    }
}

InfoColonna LavoroStampa::info(int colonna) const
{
    const int indice = m_lista.colonne.value(colonna).indice;
    return m_lista.sorgente && indice >= 0 && indice < m_lista.sorgente->numeroColonne() ? m_lista.sorgente->info(indice)
                                                                                        : InfoColonna();
}

GenereColonna LavoroStampa::genere(int colonna) const { return info(colonna).genere; }

QString LavoroStampa::testoCella(const QVariantList &riga, int colonna) const
{
    // As the grid shows it: an amount of money with its cents.
    const ColonnaStampa &c = m_lista.colonne[colonna];
    const InfoColonna i = info(colonna);
    return ModelloRighe::formattaValore(riga.value(c.indice), i.genere, c.formato, m_lista.formatoData, i.denaro);
}

const std::vector<QStringList> &LavoroStampa::testiColonne()
{
    if (m_testi.size() == static_cast<size_t>(m_lista.colonne.size()))
        return m_testi;
    m_testi.assign(m_lista.colonne.size(), QStringList());
    if (!m_lista.sorgente)
        return m_testi;
    // Read a block at a time, as the pages are.
    constexpr int kBlocco = 500;
    try {
        for (qint64 primo = 0; primo < m_lista.righe; primo += kBlocco) {
            const std::vector<QVariantList> righe = m_lista.sorgente->leggi(primo, kBlocco);
            for (const QVariantList &riga : righe)
                for (int i = 0; i < m_lista.colonne.size(); ++i)
                    m_testi[i] << testoCella(riga, i);
            if (righe.size() < static_cast<size_t>(kBlocco))
                break;
        }
    } catch (const ErroreDb &) {
        // The columns are laid out on what was read; the page that cannot be read says why.
    }
    return m_testi;
}

bool LavoroStampa::diCifre(int colonna)
{
    switch (genere(colonna)) {
    case GenereColonna::Intero:
    case GenereColonna::Decimale:
    case GenereColonna::Data:
    case GenereColonna::DataOra:
        return true;
    default:
        break;
    }
    // A text is a code when none of the column's values has a blank in it; a description has.
    const QStringList &testi = testiColonne()[colonna];
    return std::none_of(testi.begin(), testi.end(), [](const QString &t) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); });
    });
}

std::vector<QVariantList> LavoroStampa::righePagina(int pagina)
{
    if (!m_lista.sorgente)
        return {};
    return m_lista.sorgente->leggi(static_cast<qint64>(pagina - 1) * m_righePerPagina, m_righePerPagina);
}

void LavoroStampa::disegnaPagina(QPainter &p, const QRectF &area, int pagina)
{
    // The page's band of columns and its rows.
    const int banda = std::clamp((pagina - 1) / std::max(1, m_pagineRighe), 0, static_cast<int>(m_bande.size()) - 1);
    const int primaColonna = m_bande.value(banda);
    const int dopoUltima = banda + 1 < m_bande.size() ? m_bande[banda + 1] : static_cast<int>(m_lista.colonne.size());
    const std::vector<QVariantList> righe = righePagina((pagina - 1) % std::max(1, m_pagineRighe) + 1);
    const double h = m_altezzaRiga;
    const double spazio = h * 0.15;
    QFont grassetto = m_font;
    grassetto.setBold(true);
    p.setPen(Qt::black);
    // The heading in the boxes laid out for it: they never overlap, nor reach the rows.
    p.setFont(m_fontTesta);
    p.drawText(m_rettTitolo.translated(area.topLeft()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Titolo);
    QFont fontNumero = m_fontTesta;
    fontNumero.setBold(false);
    p.setFont(fontNumero);
    if (!m_rettNumero.isNull())
        p.drawText(m_rettNumero.translated(area.topLeft()), Qt::AlignRight | Qt::AlignVCenter,
                   u"Pag. "_s + QString::number(pagina));
    p.setFont(m_font);
    double y = area.top() + m_altezzaTesta + h;
    const QFontMetricsF fm(grassetto, p.device());
    auto cella = [&](int i, double x, const QString &testo, bool destra, const QFontMetricsF &m) {
        const QRectF r(x + spazio, y, std::max(0.0, m_larghezze.value(i) - 2 * spazio), h);
        p.drawText(r, (destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   m.elidedText(testo, Qt::ElideRight, r.width()));
    };
    p.setFont(grassetto);
    double x = area.left();
    for (int i = primaColonna; i < dopoUltima; ++i) {
        cella(i, x, m_lista.colonne[i].titolo, numerica(genere(i)), fm);
        x += m_larghezze.value(i);
    }
    y += h;
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    y += h * 0.5;
    p.setFont(m_font);
    const QFontMetricsF fmRighe(m_font, p.device());
    for (const QVariantList &riga : righe) {
        x = area.left();
        for (int i = primaColonna; i < dopoUltima; ++i) {
            cella(i, x, testoCella(riga, i), numerica(genere(i)), fmRighe);
            x += m_larghezze.value(i);
        }
        y += h;
    }
}

// ---- paper and PDF ----

QRectF LavoroStampa::areaCarta() const
{
    // The painter of a printer or a PDF starts at the top left of the printable area.
    const QRect r = m_dispositivo->pageLayout().paintRectPixels(m_dispositivo->logicalDpiX());
    return QRectF(0, 0, r.width(), r.height());
}

void LavoroStampa::avviaCarta()
{
    const QPageLayout::Orientation verso = m_orientamento == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margini(kMargine, kMargine, kMargine, kMargine);
    if (vero(valore(u"PdfAutomAbil"_s))) {
        m_filePdf = valore(u"PdfNomeFile"_s).toString().trimmed();
        if (m_filePdf.isEmpty())
            return finisci({false, u"Nome del file PDF non indicato"_s});
        auto w = std::make_unique<QPdfWriter>(m_filePdf);
        w->setTitle(Titolo);
        w->setCreator(u"Fatture"_s);
        w->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), verso, margini, QPageLayout::Millimeter));
        m_dispositivo = std::move(w);
    } else {
        // The printer of the options by name; the system's default printer stays what it is.
        auto s = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (ogOpzSta && !ogOpzSta->osNomeStampante.trimmed().isEmpty())
            s->setPrinterName(ogOpzSta->osNomeStampante.trimmed());
        s->setDocName(Titolo);
        ImpostaCassettoECarta(*s, intero(valore(u"NumCassetto"_s)), intero(valore(u"NumTipoCarta"_s)));
        s->setPageOrientation(verso);
        s->setPageMargins(margini, QPageLayout::Millimeter);
        m_suCarta = true;
        m_dispositivo = std::move(s);
    }
    m_pittore = std::make_unique<QPainter>();
    if (!m_pittore->begin(m_dispositivo.get())) {
        const QString dove = m_filePdf.isEmpty()
                                 ? (ogOpzSta && !ogOpzSta->osNomeStampante.isEmpty() ? ogOpzSta->osNomeStampante
                                                                                      : u"la stampante predefinita"_s)
                                 : m_filePdf;
        return finisci({false, u"Impossibile stampare su "_s + dove});
    }
    impagina(areaCarta(), m_dispositivo.get());
    m_pagina = m_prima;
    QTimer::singleShot(0, this, &LavoroStampa::passoCarta);
}

void LavoroStampa::passoCarta()
{
    if (m_finita)
        return;
    if (Interrompi == 1) {
        if (auto *s = dynamic_cast<QPrinter *>(m_dispositivo.get()))
            s->abort();
        m_pittore->end();
        // A PDF cut short is not left behind as if it were the print.
        if (!m_filePdf.isEmpty())
            QFile::remove(m_filePdf);
        m_interrotta = true;
        return finisci({false, QString()});
    }
    if (ProgressoStampa *p = progresso())
        p->paginaInStampa(m_pagina);
    try {
        if (m_pagina > m_prima)
            m_dispositivo->newPage();
        disegnaPagina(*m_pittore, areaCarta(), m_pagina);
    } catch (const ErroreDb &e) {
        m_pittore->end();
        return finisci({false, e.testo()});
    }
    if (m_pagina < m_ultima) {
        ++m_pagina;
        QTimer::singleShot(0, this, &LavoroStampa::passoCarta);
        return;
    }
    if (!m_pittore->end())
        return finisci({false, u"Stampa non completata"_s});
    if (!m_filePdf.isEmpty() && vero(valore(u"EmailInvia"_s)))
        return inviaPdf(m_filePdf);
    finisci({true, QString()});
}

void LavoroStampa::inviaPdf(const QString &file)
{
    ProgressoStampa *p = progresso();
    // Nothing is sent unless the clerk gave the login: the PDF is there all the same. A request
    // that failed is no choice of the clerk's: it is told.
    if (!p)
        return finisci({true, QString()});
    const InvioEmail::Esito login = p->ChiediEmailLogPwd();
    if (!login.riuscito)
        return finisci(login.errore.isEmpty() ? InvioEmail::Esito{true, QString()}
                                              : InvioEmail::Esito{false, u"Email non inviata: "_s + login.errore});
    const InvioEmail::Inviatore invia = InvioEmail::inviatore();
    if (!invia)
        return finisci({false, u"Invio e-mail non disponibile"_s});
    if (!ogOpzSta)
        return finisci({false, u"Email non inviata: opzioni di stampa non più disponibili"_s});
    // The worker has its own copy of everything it reads; its result comes back to this thread.
    struct Invio {
        OpzStampa opzioni;
        QString file;
        InvioEmail::Inviatore invia;
        InvioEmail::Esito esito;
    };
    auto invio = std::make_shared<Invio>(Invio{*ogOpzSta, file, invia, {}});
    auto annulla = std::make_shared<std::atomic<bool>>(false);
    m_annullaInvio = annulla;
    QThread *t = QThread::create([invio, annulla] {
        try {
            invio->esito = invio->invia(invio->opzioni, invio->file, *annulla);
        } catch (const std::exception &e) {
            invio->esito = {false, QString::fromUtf8(e.what())};
        }
    });
    t->setObjectName(u"InvioEmail"_s);
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    connect(t, &QThread::finished, this, [this, invio, annulla] {
        m_annullaInvio.reset();
        if (*annulla && !invio->esito.riuscito)
            return finisci({false, InvioEmail::InvioAnnullato});
        finisci(invio->esito);
    });
    p->invioEmailInCorso();
    t->start();
}

void LavoroStampa::Ferma()
{
    Interrompi = 1;
    if (m_annullaInvio)
        *m_annullaInvio = true;
}

// ---- the preview ----

void LavoroStampa::Prosegui()
{
    if (m_finita || !m_anteprima)
        return;
    if (AnteprimaChiusa || Interrompi != 0) {
        m_interrotta = true;
        return finisci({false, QString()});
    }
    passoAnteprima();
}

void LavoroStampa::passoAnteprima()
{
    AnteprimaStampa *a = m_finestraAnteprima ? m_anteprima : nullptr;
    if (!a)
        return;
    const int n = std::clamp(PagRichiesta, m_prima, m_ultima);
    QImage &img = a->pagina();
    img.fill(Qt::white);
    try {
        QPainter p(&img);
        const double dpm = img.dotsPerMeterX() * 0.0254;
        const double margine = kMargine / 25.4 * dpm;
        disegnaPagina(p, QRectF(margine, margine, img.width() - 2 * margine, img.height() - 2 * margine), n);
    } catch (const ErroreDb &e) {
        return finisci({false, e.testo()});
    }
    PagCorr = n;
    UltPag = std::max(UltPag, n);
    if (ProgressoStampa *p = progresso())
        p->paginaInStampa(n);
    // Back and forth among the pages kept; forward while there are pages to produce (or kept).
    const bool indietro = MemPagine && UltPag > m_prima;
    a->abilitaFreccia(1, indietro);
    a->abilitaFreccia(2, indietro);
    a->abilitaFreccia(3, n < m_ultima || indietro);
    a->abilitaFreccia(4, indietro);
    a->SistImgFrecce();
    a->abilitaEsci();
    a->paginaDisegnata();
    if (n >= m_ultima) {
        a->messaggio(u"Stampa Terminata"_s);
        // Every page is there: the print has ended, the preview stays to browse them.
        finisci({true, QString()});
    }
}

void LavoroStampa::finisci(const InvioEmail::Esito &esito)
{
    if (m_finita)
        return;
    m_finita = true;
    m_pittore.reset();
    m_dispositivo.reset();
    // The progress window goes with the print.
    if (QWidget *w = ofrmStampaInCorso.data())
        w->hide();
    emit terminata(esito);
    if (!m_anteprima)
        deleteLater();
}
