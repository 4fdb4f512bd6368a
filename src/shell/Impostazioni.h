#pragma once
// The settings the program reads at start and the small routines through which every part reads
// the menu's settings; the terminal rights; the shell's utilities.
//
// ImpParametri (run once by start-up, after the company database is open) loads the company
// settings (ImpVarAzienda), fixes the invoice table names, the document letter and noun, and
// reads the program parameters, company variables and INI keys the invoice windows need. A
// missing setting is no error: the default applies. Any failure (the menu, the database, the
// INI file) reaches start-up, which reports it and closes.
//
// Program parameters are the menu variables "Personal." + section + ".§" + key; "§ç~$!^" means
// not set and is never a real value.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

class MenuClient;
class QWidget;

namespace Impostazioni {

void ImpParametri();
// The invoice table names, the document letter ("F") and its noun ("la Fattura").
void ImpTabelle();
void ImpVarAzienda();

// An INI key of the program's INI file (base INI file as fallback); the default when missing.
QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito = QString());

// ---- settings access ----
// The program parameter: see ::LeggiParPers (MenuClient.h); through the program's menu client.
QVariant LeggiParPers(const QString &sezione, const QString &chiave,
                      const std::optional<QVariant> &predefinito = std::nullopt, QVariant *grezzo = nullptr,
                      const QString &sezione2 = QString(), const QString &chiave2 = QString());
QVariant LeggiVarMenu(const QString &nome);

// Menu variables fetched in one round trip (MenuClient::LeggiVarElenco); a name not fetched is
// asked on its own. Names match without regard to case, as the menu's do.
class VariabiliMenu {
public:
    void carica(MenuClient &menu, const QStringList &nomi);
    QVariant valore(MenuClient &menu, const QString &nome) const;

private:
    QHash<QString, QVariant> m_valori;
};
// Puts fetched variables in force for its own length: LeggiVarMenu and the settings reads take a
// variable they hold from them instead of asking the menu again. Nested, the one in force before
// comes back at the end.
class VariabiliInVigore {
public:
    explicit VariabiliInVigore(const VariabiliMenu &valori);
    ~VariabiliInVigore();
    VariabiliInVigore(const VariabiliInVigore &) = delete;
    VariabiliInVigore &operator=(const VariabiliInVigore &) = delete;

private:
    const VariabiliMenu *m_prima;
};
// The terminal's name. While the program starts the menu is asked once: the name cannot change
// before the first window is up; afterwards every call asks.
QString NomeTerminale();
void ScriviVarMenu(const QString &nome, const QVariant &valore);
// The prefixes of the firm's sales VAT registers ("Ditta.EleRegIvaVen").
QString EleRegIvaVen();
// Whether the prefix (trimmed in place) is one of the sales VAT registers.
bool RegIvaVendite(QString &prefisso, bool vuotoAmmesso);
// Whether the prefix (trimmed in place) is one character of the list, any case; a blank prefix
// answers `vuotoAmmesso`; a longer prefix is never in it.
bool PrefInElenco(const QString &elenco, QString &prefisso, bool vuotoAmmesso);
// Whether the VAT register of that year, kind and prefix is of the margin scheme.
bool RegimeMargine(int16_t anno, const QString &tipoReg, const QString &prefisso);
// Loads the connection splash (when `carica`) and writes version and date on it.
void MostraVersione(bool carica, bool immagineDati);
// Accounting year of a date: 0 current (or previous still open), 1 previous closed, 3 settings
// unreadable, 4 too early, 5 after the end. `anno` -1 on entry asks for the year in cases 4 and 5.
int DateEsCont(const QDate &data, int16_t &anno);
// Warehouse year of a print date: 0 (current, previous or next year), 3, 4 or 5 with `messaggio`.
int VerDataEsMag(const QDate &data, int16_t &anno, QString &messaggio);
// The level-code prefix of a barcode kind ("12", "39", "13", "E8", "UA"); read once per kind.
QString PrefCodBarLiv(const QString &tipo);

// ---- terminal rights ----
// Whether the terminal is enabled by the two ";" lists (blank enabled list: no restriction;
// blank disabled list: nobody disabled). The out-values tell in which list it was found; each is
// set to false when its list is blank and left as it was when the terminal is not in it.
bool AbilTerminale(const QString &terminale, const QString &abilitati, const QString &disabilitati,
                   bool &inAbilitati, bool &inDisabilitati);

// ---- shell utilities ----
// Switches the article search of the detail lines between code and barcode; returns the label.
QString CambiaTipoRic();
QString TestoTipoRic();
// Deletes every due date of the invoice.
void CancScadFat(int16_t anno, int32_t numero);

}  // namespace Impostazioni
