#pragma once
// Fixture of the end-to-end paths: the menu stand-in serving the demo company in its own thread,
// the invoicing program started in the test's thread through the menu link from the menu's
// entry, with the real windows (header, detail lines, the parts around them) as the program
// installs them; the clerk's questions answered by a script and every text shown recorded; a
// connection of the test's own to read what the program wrote.
//
//   TEST_P(Flusso, ...) {
//       frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
//       nuovaFattura(*w);
//       cliente(*w, u"15-01-0008"_s);
//       ...
//   }
#include "../menu/MenuInFilo.h"
#include "detail/FattDett.h"
#include "documents/FattScadenze.h"
#include "documents/SpeseDoc.h"
#include "header/FattTest.h"
#include "header/FattTestLis.h"
#include "posting/Sportello.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "support/DbProva.h"
#include "support/StatoProva.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <tuple>

namespace provaflussi {

constexpr int kAnno = 2025;

// The engine of a test whose parameter is the engine, or the engine and a case of a table.
inline Motore motoreDi(Motore m) { return m; }
template <class C>
Motore motoreDi(const std::tuple<Motore, C> &p) { return std::get<0>(p); }

// The clerk's click on a window that is not the active one (a message box or another window
// took it away).
void attiva(QWidget &w);

class FlussoCore {
public:
    virtual ~FlussoCore() = default;

protected:
    virtual Motore motore() const = 0;
    void SetUp();
    void TearDown();

    // Starts the program as the menu's entry `voce` (its description) launches it; the header
    // window it opened, or nullptr.
    frmFattTest *avviaProgramma(const QString &voce);

    // ---- the header, as the clerk drives it ----
    // Types into box txt(indice) after bringing up its page (focus, select all, keys).
    void scrivi(frmFattTest &w, int indice, const QString &testo);
    // Clicks the toolbar button of the key (it must be there and enabled).
    void premi(frmFattTest &w, const QString &chiave);
    // The command's end has come: the boxes answer the clerk again.
    static void comandoFinito(frmFattTest &w);
    // The header's list window, opened with "Lista" and filled with "Ricerca" (nullptr, a
    // failure of the test, when it did not show).
    frmFattTestLis *listaCercata(frmFattTest &w);
    // The row of the list showing invoice `numRif` of the year, or -1.
    static int rigaDi(frmFattTestLis &l, int numRif);
    // A new invoice: number 0 and "Ricerca".
    void nuovaFattura(frmFattTest &w);
    // The stored invoice `numRif` of the year shown for a change.
    void mostraFattura(frmFattTest &w, int numRif);
    // Types the customer code and leaves the box.
    void cliente(frmFattTest &w, const QString &codice);
    // The detail lines window the header opened (nullptr when none is open).
    static frmFattDett *dettaglio(frmFattTest &w);

    // ---- the detail window ----
    void scrivi(frmFattDett &w, int indice, const QString &testo);
    void esci(frmFattDett &w, int indice);
    void premi(frmFattDett &w, const QString &chiave);
    static void azioniFinite(frmFattDett &w);
    // A new goods row for `articolo` (quantity, and a discount unless empty), saved.
    void rigaArticolo(frmFattDett &w, const QString &articolo, const QString &qta, const QString &sconto = QString());
    // A new descriptive row, saved.
    void rigaDescrittiva(frmFattDett &w, const QString &testo);

    // The accompanying invoice of the paths, made as the clerk makes it on a new header: customer
    // 15-01-0008, the header's VAT code cleared (each line takes its article's), saved; in the
    // detail window 10 VIT-M6-30 with discount "10+5", 2 MAN-FAI, a descriptive line; closed.
    // Its reference number.
    int fatturaAccompagnatoria(frmFattTest &w);
    // Its steps from the header's VAT code on, the customer typed already.
    int righeAccompagnatoria(frmFattTest &w);

    // ---- the expenses window ----
    // The clerk's cell of the expenses grid: the cell of `campo` of the current row clicked,
    // opened with a key, the text typed over what it held, Enter.
    static void cella(frmSpeseDoc &s, const QString &campo, const QString &testo);

    // ---- the due-dates window ----
    // The due-dates window the header opened (nullptr when none is open).
    static frmFattScadenze *finestraScadenze(frmFattTest &w);
    // The clerk rebuilds the invoice's due dates: "Scadenziario" unless the header opened the
    // window by itself; the reference date typed in "Data Fattura:" when the invoice has no
    // document date yet (the window proposes none then); "&Rigenera Scadenze"; F10.
    void rigeneraScadenze(frmFattTest &w, const QString &data = QStringLiteral("14/03/2025"));

    // ---- what the program wrote ----
    QVariant valore(const QString &sql, const QVariantList &par = {});
    void esegui(const QString &sql, const QVariantList &par = {});
    // Rows of `tabella` for invoice `numRif` of the year.
    int righe(const QString &tabella, int numRif);
    // A column of FatTest of invoice `numRif`, as an amount in cents (0 when Null).
    qint64 centesimi(const QString &colonna, int numRif);
    // The lines of invoice `numRif` in order: "type|article|qty|unit price|discount|VAT|total"
    // (of the stored lines, or of the table of lines named, the working copy's).
    QStringList righeFattura(int numRif, const QString &tabella = QStringLiteral("FatDett"));
    // The stored invoice as a refusal must leave it: its lines and its taxable, VAT and total.
    QStringList impronta(int numRif);
    // The expense rows of invoice `numRif` in order: "expense|VAT|amount".
    QStringList speseFattura(int numRif);
    // The due dates of invoice `numRif` in date order: "dd/MM/yyyy|amount".
    QStringList scadenzeFattura(int numRif);
    // Lock rows of the invoice, and all the working-copy rows of every table of lines.
    int blocchi(int numRif);
    int righeDiLavoro(int numRif);
    // Every row the invoice has anywhere (header, lines, levels, serials, lots, expenses, due
    // dates, accruals, e-invoice data, working copies, locks).
    int righeOvunque(int numRif);
    // The next reference number of the year a new invoice takes.
    int prossimoNumero();
    // Makes every `operazione` ("INSERT", "UPDATE"…) on `tabella` fail, and lifts it.
    void guasto(const QString &tabella, const QString &operazione);
    void riparaGuasto(const QString &tabella);

    // ---- the print program ----
    // The suite's print program, which this program only hands its work to through the menu: it
    // takes the request the "Stampa" command queued for the invoice, tells the menu it has
    // started, posts the invoice's sale to stock (causal VEN from warehouse 01, one row per stock
    // article's line, the lines' serials with them) and marks the invoice printed with that movement.
    // The number of the movement.
    int programmaDiStampa(int numRif);

    // Texts shown since the last call, then forgotten.
    QStringList testi();

    std::unique_ptr<provamenu::MenuInFilo> menu;
    GestDb db;  // the test's own connection to the company
    QString k;
    // Answers of the next questions, in order; when empty a question answers 1.
    std::deque<int> risposte;
    // Lookups the clerk closed with Esc.
    int ricercheChiuse = 0;
    QPointer<QWindow> sopraCuiRicerca;  // the window the last lookup closed stood above

    // The clerk clicks the row of the detail window's grid that shows `articolo`.
    void vaiARiga(frmFattDett &w, const QString &articolo);
    // A new invoice for `codice` as the clerk starts one: the customer typed, the header's VAT
    // code cleared (each line takes its article's), saved; the detail window the save opened
    // (nullptr, a failure of the test, when none).
    frmFattDett *nuovaConDettaglio(frmFattTest &w, const QString &codice);
    // The other desk (a program state of its own, started and let go here) makes the next
    // invoice for `codice` as above, with one line of 1 MAN-FAI, and closes its lines. Its
    // reference number (0, a failure of the test, when none was made).
    int nuovaAllAltroBanco(const QString &codice);

private:
    // Each test runs the program on a state of its own.
    prova::StatoProprio m_statoProprio;
    // Closes a modal window nobody scripted (a lookup left open would hang the test), as a
    // failure of the test.
    QTimer m_guardia;
    QPointer<QDialog> m_modaleVista;  // the unexpected modal window seen at the last tick
    Domande::Interlocutore *m_interlocutore = nullptr;
    Sportello::Impiegato *m_impiegato = nullptr;
    QStringList m_testi;
};

// The fixture: parameter the engine (Flusso), or the engine and a case of a table.
template <class P>
class FlussoCon : public ::testing::TestWithParam<P>, public FlussoCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { FlussoCore::SetUp(); }
    void TearDown() override { FlussoCore::TearDown(); }
};
using Flusso = FlussoCon<Motore>;

}  // namespace provaflussi
