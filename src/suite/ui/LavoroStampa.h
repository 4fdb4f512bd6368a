#pragma once
// LavoroStampa: the print job of a list.
//
// The list-print dialog hands it the list (the rows of the grid and its columns), the font, the
// orientation, the columns to print and the options of the print (OpzStampa). The job lays the
// rows out in pages (a heading with the title and the page number, the column headings, the rows
// as the grid shows them, columns scaled to the page's width) and reads the rows of one page at a
// time from the list's source. Columns that do not fit one page beside the others continue on
// further pages, as a spreadsheet prints across: all the pages of rows with the first columns,
// then again with the next ones, and so on; no column is left out.
// Where the pages go is the options' choice:
//  - oiStaVid 0: the printer named by osNomeStampante (empty: the system's default printer, which
//    the job never changes). With the named value "PdfAutomAbil" true the pages go instead to the
//    PDF file "PdfNomeFile"; with "EmailInvia" true as well, the file is e-mailed
//    (InvioEmail::inviatore) once the progress window's ChiediEmailLogPwd has agreed, on a worker
//    thread, the progress window saying so and its stop button stopping the send; a login
//    request that failed ends the job with its reason;
//  - oiStaVid 1: the preview, which shows one page at a time and asks for the next (Prosegui);
//  - oiStaVid 2 and 3: a file, through FileStampa::scrittore.
// "PaginaDa" and "PaginaA" bound the pages (0 or missing: open), "MostraNumPag" False leaves the
// page number out; on a printer "NumCassetto" and "NumTipoCarta" choose the bin and the paper
// (0 or missing: the driver's default).
//
// The job never waits inside a nested event loop: on paper and in a PDF it draws one page per
// queued step, so the progress window's abort button (Interrompi = 1) is heard between pages; in
// the preview it draws a page when the preview asks for it. It reports its end once, with
// `terminata`; the print has ended then (the preview may stay open to browse the pages it kept).
// It deletes itself once it has ended and no preview is attached to it.
//
// Besides the list, the job draws lines and boxes (Linea, for the barcode encoders) with the
// painter it is given (DisegnaCon: a painter on a printer, a PDF page or an image), or else with
// its own while a print runs.
#include "suite/core/TelaLinee.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/InvioEmail.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class LavoroStampa;
class OpzStampa;
class QPrinter;
class QPagedPaintDevice;
class QPainter;
class QRectF;

// The on-screen preview, as the job drives it.
// Sets the bin and the paper of `stampante` from the saved numbers, which keep the Windows bin and
// paper codes: the standard bins (upper 1 … large capacity 11, cassette 14, form source 15) and
// every paper QPageSize knows by its Windows number. 0, or a driver's own bin (256 up), leaves the
// driver's default.
void ImpostaCassettoECarta(QPrinter &stampante, int numCassetto, int numTipoCarta);

class AnteprimaStampa {
public:
    virtual ~AnteprimaStampa() = default;
    // Attaches the preview to the job (its page state is reset to page 1).
    virtual void ogStampa(LavoroStampa *lavoro) = 0;
    // The picture of the page shown: the job draws into it, then calls paginaDisegnata.
    virtual QImage &pagina() = 0;
    virtual void paginaDisegnata() = 0;
    // Arrow 1 first, 2 previous, 3 next, 4 last; SistImgFrecce after changing them.
    virtual void abilitaFreccia(int freccia, bool abilitata) = 0;
    virtual void SistImgFrecce() = 0;
    virtual void abilitaEsci() = 0;
    // The preview's message line ("Stampa Terminata" once the last page is there).
    virtual void messaggio(const QString &testo) = 0;
    virtual QWidget *finestra() = 0;
};

// The print-progress window, as the job drives it.
class ProgressoStampa {
public:
    virtual ~ProgressoStampa() = default;
    virtual void ogStampa(LavoroStampa *lavoro) = 0;
    // The page being produced.
    virtual void paginaInStampa(int pagina) = 0;
    // Asked before a printed PDF is e-mailed: riuscito to send it; not riuscito with an empty
    // text when the clerk cancelled the send, with the reason when the request failed.
    virtual InvioEmail::Esito ChiediEmailLogPwd() = 0;
    // The PDF is being sent: the window says so (its stop button stops the send).
    virtual void invioEmailInCorso() {}
    virtual QWidget *finestra() = 0;
};

class LavoroStampa : public QObject, public TelaLinee {
    Q_OBJECT
public:
    explicit LavoroStampa(QObject *parent = nullptr);
    ~LavoroStampa() override;

    // ---- what the dialog sets before the start ----
    // Makes the preview when the output is the screen.
    std::function<AnteprimaStampa *()> ofrmVStampa;
    // The progress window (a ProgressoStampa); none is fine.
    QPointer<QWidget> ofrmStampaInCorso;
    OpzStampa *ogOpzSta = nullptr;

    // ---- read by the preview ----
    QString Titolo;
    QVariant IdLavoro;
    int PagCorr = 1;       // page shown
    int UltPag = 0;        // highest page produced
    int PagRichiesta = 1;  // page wanted next
    int UltPagMem = 0;     // highest page kept by the preview
    bool MemPagine = false;
    bool AnteprimaChiusa = false;
    // 1 stops the print (abort, preview closed), 2 the preview was left.
    int Interrompi = 0;
    // The clerk's stop: the print between two pages, the e-mail while it is being sent.
    void Ferma();
    QWidget *FormInCorso() const { return ofrmStampaInCorso; }
    // The preview is going (nullptr): the job no longer draws into it.
    void StaccaAnteprima(AnteprimaStampa *anteprima);

    // The first and last page of the print (PaginaDa/PaginaA applied), known from the start.
    int primaPagina() const { return m_prima; }
    int ultimaPagina() const { return m_ultima; }

    // Starts the print of `lista`: orientation 1 portrait, 2 landscape, -1 none chosen; columns
    // "V" the visible ones, anything else all of them. `font` is the font the print used.
    void Avvia(const ListaDaStampare &lista, QFont &font, int orientamento, const QString &colonne);
    // The preview asks the job to go on: page PagRichiesta, or the end when it was left.
    void Prosegui();

    // ---- drawing ----
    // The painter Linea draws with (nullptr: the job's own, while a print runs). The painter
    // stays the caller's and must outlive its use here.
    void DisegnaCon(QPainter *pittore) { m_tela = pittore; }
    // A box filled with the colour (`riquadroPieno`) or a line, in the painter's coordinates;
    // nothing when the job has no active painter.
    void Linea(double sinistra, double alto, double destra, double basso, quint32 colore, bool riquadroPieno) override;

    bool finita() const { return m_finita; }
    // The print was stopped by the clerk (abort, preview left before the last page).
    bool interrotta() const { return m_interrotta; }

signals:
    void terminata(const InvioEmail::Esito &esito);

private:
    void avviaCarta();
    void passoCarta();
    void passoAnteprima();
    void finisci(const InvioEmail::Esito &esito);
    // Lays the rows out for a page area of that size on that device.
    void impagina(const QRectF &area, QPaintDevice *dispositivo);
    // Lays the page heading out: title and page number side by side when they fit, else the
    // title wrapped and the number under it, the font made smaller until the heading leaves room
    // for the column headings and one row. `pagine` bounds the page number it must hold.
    void impaginaTesta(const QRectF &area, QPaintDevice *dispositivo, qint64 pagine);
    QRectF areaCarta() const;
    void disegnaPagina(QPainter &p, const QRectF &area, int pagina);
    // The rows of page `pagina` of one band.
    std::vector<QVariantList> righePagina(int pagina);
    // What the rows' source says of printed column `colonna` (nothing for one it lacks), the
    // kind of its values and the text a row prints in it.
    InfoColonna info(int colonna) const;
    GenereColonna genere(int colonna) const;
    QString testoCella(const QVariantList &riga, int colonna) const;
    // The texts of every row of the list, printed column by printed column (read once).
    const std::vector<QStringList> &testiColonne();
    // Whether the column holds figures that are never cut: numbers, amounts, dates, codes.
    bool diCifre(int colonna);
    // Sends the PDF on a worker thread once the login was given; the job ends when the send does.
    void inviaPdf(const QString &file);
    ProgressoStampa *progresso() const;
    QVariant valore(const QString &nome) const;

    ListaDaStampare m_lista;
    QFont m_font;
    int m_orientamento = -1;
    QPointer<QWidget> m_finestraAnteprima;
    AnteprimaStampa *m_anteprima = nullptr;
    std::unique_ptr<QPagedPaintDevice> m_dispositivo;
    std::unique_ptr<QPainter> m_pittore;
    QPainter *m_tela = nullptr;
    QString m_filePdf;
    bool m_suCarta = false;  // to the printer (not a PDF)
    int m_pagina = 0;
    int m_prima = 1, m_ultima = 1;
    int m_righePerPagina = 1;
    double m_altezzaRiga = 1;
    // The page heading as laid out for the device: its font (the print's, bold, made smaller
    // when the title and the page number would not fit), the boxes of title and page number
    // from the top left of the page area, and the height the heading takes.
    QFont m_fontTesta;
    QRectF m_rettTitolo, m_rettNumero;
    double m_altezzaTesta = 1;
    // The printed width of each column, and the first column of each band: the columns that fit
    // one page side by side. Every page of rows is printed once for each band.
    QList<double> m_larghezze;
    QList<int> m_bande;
    int m_pagineRighe = 1;  // pages of rows of one band
    std::vector<QStringList> m_testi;
    bool m_finita = false;
    bool m_interrotta = false;
    // The stop of the send under way, shared with its worker (none when no send runs).
    std::shared_ptr<std::atomic<bool>> m_annullaInvio;
};
