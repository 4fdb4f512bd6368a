#pragma once
// ZedOvoro: the suite's help and decoding service, as the program sees it.
//
// One object serves the whole run: the program creates it at start, initialises it once with
// its main window, the menu client, the database manager and the field colours, and then uses
// it for the search windows and the decoding of codes. The service also has a host window of its
// own (FrmOspite), in which a search may show; the program asks it whether it is visible, gives
// it the focus, hides it, refreshes it after a return from another program, and hands it a few
// settings.
//
// The service talks back to the program through four events, delivered to the one receiver the
// program registers (EventiZedOvoro): bring the menu back, prepare a decoding, and the two launch
// keys of a program the service starts through the menu.
//
// Decoding and searching work on kinds: the name under which the service knows a coded table
// ("Pagamento", "Articolo", "Conto", …; see ZedOvoroCatalogo.h for the list and what each kind
// reads). A kind the service does not know is a programming error: ErroreZedOvoro is thrown, never
// an empty answer. What every decoding guarantees:
//  - result -1 when the code exists, 0 otherwise;
//  - the description control shows the description, or exactly "** INESISTENTE **" for a code
//    that does not exist; a blank code clears it (and gives 0);
//  - each name of the field list comes back replaced by that field's value; for a blank or
//    missing code every requested field comes back empty (an empty text), never the name;
//  - the code, the extra keys and the caller's filter reach the database as bound values.
#include "suite/ui/ZedOvoroFiltro.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

class GestDb;
class MenuClient;
class QLineEdit;
class QWidget;

// The description written for a code that does not exist.
inline const QString TestoInesistente = QStringLiteral("** INESISTENTE **");

// How a field read from a coded record is handed back: as the database keeps it, or as text (a
// date as dd/mm/yyyy).
enum class FormaValore { ComeRegistrato, Testo };

// A kind, table or field the service does not know.
class ErroreZedOvoro : public std::logic_error {
public:
    explicit ErroreZedOvoro(const QString &testo) : std::logic_error(testo.toStdString()) {}
};

// The program's side of the service's events.
class EventiZedOvoro {
public:
    virtual ~EventiZedOvoro() = default;
    // The user asked the service for the menu.
    virtual void ClsMainMenuFrm() = 0;
    // The service is about to decode a field: the program may prepare it and answers in
    // pvRitorno.
    virtual void ClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo,
                              const QVariant &pvValore, const QVariant &pvSoloDecod,
                              const QVariant &pvSqlNoFiltro, QVariant &pvRitorno) = 0;
    // The launch keys of a program the service had the menu start.
    virtual void LanciaKeyPrim(const QString &psLanciaKeyPrim) = 0;
    virtual void LanciaKeySec(const QString &psLanciaKeySec) = 0;
};

// The service's host window.
class OspiteZedOvoro {
public:
    virtual ~OspiteZedOvoro() = default;
    virtual bool Visible() const = 0;
    // Gives the host window the focus; false when it could not take it.
    virtual bool SetFocus() = 0;
    // Runs a command of the window ("Aggiorna": refresh after a return from another program).
    virtual void ButtonComando(const QString &psKey) = 0;
    // Hides the window (and what shows in it).
    virtual void HideFrm() = 0;
    // Object name of the window active inside the host (ofrmAttiva.Name); empty when none.
    virtual QString nomeFinestraAttiva() const = 0;

    // Settings the program hands to the host window at start.
    double odRisVid = 1.0;          // screen factor of the help windows
    bool obLockSpostaCurs = false;  // the cursor behaviour below is fixed by the program
    int oiSpostaCurs = 0;           // cursor behaviour of the host's lists
};

// Options by name (without regard to case), as the service's objects keep them.
class ParametriAiuto {
public:
    virtual ~ParametriAiuto() = default;
    // The option; an unset one is an invalid QVariant (Empty).
    QVariant ovLeggiPar(const QString &nome) const { return m_par.value(nome.toLower()); }
    void impostaPar(const QString &nome, const QVariant &valore) { m_par.insert(nome.toLower(), valore); }

private:
    QHash<QString, QVariant> m_par;
};

// The current search (ZedOvoro.Ricerca): its options ("RetZeroRec", "MostraImg", "RetField",
// "Text"), the options of its grid engine (ogComlin: "ForzaPassThrough", "MargSopra", "MargSotto",
// "MargSin", "MargDestra") and the fields of the row chosen in the last search window.
class RicercaZedOvoro : public ParametriAiuto {
public:
    ParametriAiuto ogComlin;
    // A field of the chosen row ("Prezzo", "Listino.Ivato", "NrProgLotto", "fornitore" …),
    // matched without regard to case; Empty when no row was chosen or the row has no such field.
    QVariant RetVal(const QString &campo) const { return m_scelta.value(campo.toLower()); }
    // Set by the service when a row is chosen (cleared when a search opens).
    void impostaScelta(const QHash<QString, QVariant> &campi)
    {
        m_scelta.clear();
        for (auto it = campi.constBegin(); it != campi.constEnd(); ++it)
            m_scelta.insert(it.key().toLower(), it.value());
    }

private:
    QHash<QString, QVariant> m_scelta;
};

// The search window's settings (ZedOvoro.FrmAiuto): options ("CFHelpRic11", "CFHelpRic12",
// "NomeCol" + n, "DescCol" + n) and the colour of the chosen row.
class FinestraAiutoZedOvoro : public ParametriAiuto {
public:
    QColor olColBackOk = QColor(0x80, 0xFF, 0xFF);
};

class ZedOvoro {
public:
    virtual ~ZedOvoro() = default;

    // Sets the service up, once: the program's main window, the menu client, the database
    // manager with the company connection's key, the normal and error colours of fields, the
    // size code of toolbar images ("p") and the date format.
    virtual void Inizializza(QWidget *finestraPrincipale, MenuClient *menu, GestDb *gestDb, const QString &keyDb,
                             const QColor &colNormale, const QColor &colErrore, const QString &dimImmagini,
                             const QString &formatoData) = 0;
    // Sets one option of the service ("PathDbMenu" at start; the image options of the article
    // search: "MostraImg", "DoveMostraImg", "NomeColImg", "DirImgArt", "ImgRapVertOriz",
    // "ImgDimReali"). The value is kept as given.
    virtual void ImpParametro(const QString &nome, const QVariant &valore) = 0;
    virtual QVariant LeggiParametro(const QString &nome) const = 0;
    // The host window; null when the service has none.
    virtual OspiteZedOvoro *FrmOspite() = 0;
    // The current search and the search window's settings.
    virtual RicercaZedOvoro &Ricerca() = 0;
    virtual FinestraAiutoZedOvoro &FrmAiuto() = 0;

    // ---- decoding ----

    // Decodes the code of `codice` (a text box or label) of the kind into `descrizione`.
    // `chiavi`: values (or controls holding them) that complete the key: "Livello" (article,
    // level number 1 or 2), "Conto" (account kind "1", "2", "3"; "0" or blank: any), "IndSped"
    // and "PdcDicIntenti" (the account; an account-kind value before it is skipped),
    // "ArticoloCod" (1: the text may be the article's barcode), "ArtListino" (level 1, level 2,
    // unused, date). `soloDecod`, `testo` and `flag` are the callers' pass-through options.
    // `campi`: field names in, their values out. Returns -1 when found, else 0.
    virtual int DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi,
                            bool soloDecod, const QString &testo, int flag, QVariantList &campi,
                            const Filtro &filtro) = 0;
    // Reads fields of a coded record without controls: `valore` receives the field named
    // `nomeCampo` in the form asked (empty when missing), `campi` the listed fields. Returns -1
    // when found, else 0.
    virtual int DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi,
                           FormaValore forma, const QString &nomeCampo, QVariantList &campi, const Filtro &filtro) = 0;
    // Decodes a code of `tabella` keyed by the column `colonnaChiave` into the controls, the
    // description taken from `campoDescrizione`. The table must be one the catalogue knows and
    // both names columns of it. Returns -1 when found, else 0.
    virtual int DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice,
                               QWidget *descrizione, const QString &campoDescrizione, const Filtro &filtro) = 0;
    // Whether a row of `tabella` has `colonnaChiave` = `valore` (and meets the filter): 0 and the
    // value of `colonnaRitorno` when it exists, -1 otherwise. Names are checked against the schema.
    virtual int ConfermaScelta(const QString &tabella, const QString &colonnaChiave, const QVariant &valore,
                               QVariant &ritorno, const QString &colonnaRitorno, const Filtro &filtro) = 0;

    // ---- searching ----

    // Opens the modal search window "Aiuto" of the kind over `finestraAttiva`: a filter box and a
    // list restricted by the extra keys (`selettore`, as `chiavi` above) and the filter, ordered
    // and searched by code (F2, and F4-F12) or by description (F3); a negative key starts from
    // the code typed in `codice`. `campi`: extra columns, comma-separated ("RagSoc",
    // "§pri§,Email,Email2"), each checked against the kind's table (unknown names are left out).
    // On a choice the code goes into `codice`, the description into `descrizione`, `scelto`
    // becomes -1 and Ricerca().RetVal gives the row's fields. Returns 1 when the user asked for
    // the other key (no choice), 0 otherwise.
    virtual int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto,
                          QWidget *finestraAttiva, const QVariantList &selettore, int &scelto, const QVariant &valore,
                          const QString &campi, const Filtro &filtro) = 0;

    // Writes the exchange rate of `moneta` valid at `data` into `box` with the mask; `dataCambio`
    // receives the date of that rate (01/01/100 when it has none). False when no rate is known.
    virtual bool ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio,
                           const QString &maschera, bool flag1, bool flag2) = 0;

    // The receiver of the service's events (not owned; null stops the delivery).
    void impostaEventi(EventiZedOvoro *eventi) { m_eventi = eventi; }
    EventiZedOvoro *OrigineEventi() const { return m_eventi; }

protected:
    EventiZedOvoro *m_eventi = nullptr;
};

// Text of a control as the service reads it (text box, label, combo, plain text), and its
// writing; other widgets are left alone.
namespace ZedOvoroControlli {
QString testo(const QWidget *w);
void scrivi(QWidget *w, const QString &testo);
// An extra-key value: a control gives its text, anything else its value.
QVariant valore(const QVariant &v);
}  // namespace ZedOvoroControlli
