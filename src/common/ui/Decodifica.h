#pragma once
// The program's front ends of the help and decoding service (ZedOvoro, through
// stato().zedOvoro): the search window of a coded field, the decoding of a code into its
// description with the automatic search for a code that does not exist, account codes, and the
// field that precedes another in tab order.
//
// Rules added here to the service's own:
//  - the inactive-article condition: with the program parameter "NoDecInattivi" ("Articoli")
//    set to "S", an article decodes only when its Inattivo is not "S" (a Null Inattivo is an
//    active article), and the condition is joined to the caller's filter as (filter) AND
//    (condition), so an "a OR b" filter keeps its meaning;
//  - the automatic search ("DecodHelpAbil"): a code that does not exist opens the search window
//    with the key the settings give (F2 "C", F3 "D", a number n: -(n+1), otherwise -1), at most
//    twice (the second with the other key when the first asked for it); never while the
//    program's message box is on screen, never for a blank code;
//  - the preparation of the search window from the "Help" parameters (extra columns, which the
//    service checks against the schema) and the article images of "Articoli".
//
// Results: -1 when the code exists, 0 otherwise (also when a search window closed without a
// choice). Controls are text boxes or labels; extra keys are values or controls.
#include "suite/ui/ZedOvoro.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class FinestraBase;
class QLineEdit;
class QWidget;

namespace Comune {

// The inactive-article condition for the kind (empty for any kind but "Articolo" and, with
// `ancheCod`, "ArticoloCod", and when "NoDecInattivi" is not "S"); read once per run.
Filtro CondizioneInattivi(const QString &tipo, bool ancheCod);

// Opens the search window of a coded field for a negative key or F2-F12 (Qt::Key_F2 to
// Qt::Key_F12); any other key returns an empty value at once. `selettore`: the extra keys (for "Conto" the account-kind
// request, resolved by TipoContoRic). `prefissoCampi` goes in front of the "Help"
// parameter kind + "Campi". Returns the window's result (1: try the other key).
QVariant ApriAiutoRic(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto,
                      const QVariantList &selettore, int &scelto, const QString &prefissoCampi = QString(),
                      const QVariant &valore = 0, const Filtro &filtro = Filtro());

// Decodes a code into its description; `campi`: field names in, values out. With `soloDecod`
// or `noRicerca`, or a blank code, the service alone decodes it; otherwise a code that does not
// exist may open the automatic search.
int DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi = {},
                bool soloDecod = false, int flag = 0, const QString &testo = QString(), QVariantList *campi = nullptr,
                const Filtro &filtro = Filtro(), bool noRicerca = false);

// The decoding with the automatic search (see the head of this file). `filtroRicerca`: the
// search window's filter when given (else `filtro` as passed); `tasto` the search key when no
// personal key applies (-1: from "DecodHelpAbil"); `testoRicerca`, when not empty, stands in
// the code box while the search is open (and is put back when nothing is chosen);
// `ricercaAperta` tells whether a search window opened.
int DecodCodiceTxt(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi = {},
                   bool soloDecod = false, int flag = 0, const QString &testo = QString(), QVariantList *campi = nullptr,
                   const Filtro &filtro = Filtro(), const QString &prefissoCampi = QString(), const QVariant &valore = 0,
                   const std::optional<Filtro> &filtroRicerca = std::nullopt, int tasto = -1, bool ricercaAmmessa = true,
                   const QString &testoRicerca = QString(), bool *ricercaAperta = nullptr);

// Fields of a coded record: `valore` receives the field `nomeCampo` in the form asked, `campi`
// the listed fields. -1 found, 0 not (every value empty).
int DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi = {},
               FormaValore forma = FormaValore::Testo, const QString &nomeCampo = QString(), QVariantList *campi = nullptr,
               const Filtro &filtro = Filtro());

// Decodes a code of a table's key column into the controls ("BeniUsati", "BeneUsato", …,
// "Descrizione").
int DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice, QWidget *descrizione,
                   const QString &campoDescrizione = QStringLiteral("Descrizione"), const Filtro &filtro = Filtro());

// The exchange rate of a currency at a date into the box; false when none (the caller clears it).
bool ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio,
               const QString &maschera = QStringLiteral("#,###.^^^^^^"), bool flag1 = true, bool flag2 = false);

// An account field: the code shown as "gg-mm-cccc" and decoded (kind "Conto", with the account
// kind as key); the automatic search starts from the code as typed.
int FormDecodConto(QWidget *codice, QWidget *descrizione, bool soloDecod, const QVariant &tipoConto,
                   QVariantList *campi = nullptr, bool ricercaAmmessa = true);
// The same after the user left an account field: a blank account (nothing, or only dashes)
// clears the description and, unless `nonMarcare`, marks the box in the error colour.
void AggTxtConto(QWidget *codice, QWidget *descrizione, const QVariant &tipoConto, bool nonMarcare, int flag = 0,
                 QVariantList *campi = nullptr, bool ricercaAmmessa = true);

// The position in `indici` of the txt box with the largest tab position below `tabIndex` (of all,
// when `tabIndex` is negative); 0 when none qualifies. Tab positions follow the window's focus
// order.
int OrdineTabTxt(int tabIndex, const FinestraBase &finestra, const QList<int> &indici);
// The tab position of a control in its window's focus order (0-based); -1 when it takes no part.
int IndiceTab(const QWidget *w);

}  // namespace Comune
