#pragma once
// Stock, minimum-stock and level queries on the article data of the warehouse.
//
// Rows held per size and colour level carry the level codes in Livello1 and Livello2; rows that
// do not depend on a level carry the marker "~ç~" in both. Levels count only while the company
// manages them (company variable "Mag.GesTaglie" "S", read at every call).
#include "calc/CalcoliImpostazioni.h"
#include "common/Messaggi.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>

namespace Calcoli {

// The level condition of a query, " And Livello1 = … And Livello2 = …": a level's own code when
// levels are managed, the code is given, the rows are held by that many levels (`numLivelli` 1
// or more for the first, 2 or more for the second; `forza` -1 ignores the count) and `vuoto` is
// 0; the marker otherwise.
QString PrepSqlLiv(const Comune::DbDitta &ditta, int numLivelli, const std::optional<QString> &livello1 = std::nullopt,
                   const std::optional<QString> &livello2 = std::nullopt, int vuoto = 0, int forza = 0);

// Removes the leading blanks of the caller's level code; returns it, or the marker when it is
// now empty (the variable itself stays empty).
QString CodLivello(QString &codice);

// The value without trailing blanks (Null, and a value that is not a text, come back as they are).
QVariant TrimDestro(const QVariant &valore);

struct Giacenza {
    double giacenza = 0;     // on hand: opening + loads - unloads
    double disponibile = 0;  // available: on hand + ordered from suppliers - committed to customers
    double ordinato = 0;     // ordered from suppliers
};
// An article's quantities of a year, summed over its rows of ArticoliProg: of one warehouse, or
// of all when `magazzino` is blank; of one level, or of all levels where a level is nullopt. All
// three are rounded to the quantity decimals ("Mag.NumDecQta"); no row gives 0.
Giacenza LeggiGiacenza(const Comune::DbDitta &ditta, const QString &articolo, int anno, const QString &magazzino,
                       const std::optional<QString> &livello1, const std::optional<QString> &livello2);

// The same quantities, of all levels, for each article of `articoli` (codes repeated or in any
// case are read once), with one query per few hundred codes: keyed by the code in capitals; an
// article without rows is missing (its quantities are 0).
std::map<QString, Giacenza> LeggiGiacenzeArticoli(const Comune::DbDitta &ditta, const QStringList &articoli, int anno,
                                                 const QString &magazzino);

// The same quantities of an article's year for every pair of levels it has rows of, read with
// one query: keyed by the two level codes as stored, in capitals (codes match without regard to
// case); a pair without rows is missing (its quantities are 0).
std::map<std::pair<QString, QString>, Giacenza> LeggiGiacenzeLivelli(const Comune::DbDitta &ditta, const QString &articolo,
                                                                     int anno, const QString &magazzino);
// The same read for a caller that runs the query with others: its text (columns: the two level
// codes, then the sums of QtaIniziale, QtaCarico, QtaScarico, QtaOrdFor, QtaImpCli), each row of
// its answer added in turn, and the quantities rounded once every row is in.
QString SqlGiacenzeLivelli(const Comune::DbDitta &ditta, const QString &articolo, int anno, const QString &magazzino);
void AggiungiGiacenzaLivelli(std::map<std::pair<QString, QString>, Giacenza> &giacenze, const QString &livello1,
                             const QString &livello2, double iniziale, double carico, double scarico, double ordFor,
                             double impCli);
void ArrotondaGiacenzeLivelli(std::map<std::pair<QString, QString>, Giacenza> &giacenze);

// An article's minimum stock in a warehouse (ArtScorte); when that is 0 or missing, the
// article's own (Articoli); an invalid QVariant when neither table has a row.
QVariant LeggiScortaMin(const Comune::DbDitta &ditta, const QString &articolo, const QString &magazzino);

// The notice "Ultimo Costo: " with the article's last cost of the year in euro, or "Ultimo Costo
// non disponibile". Without `numLivelli` only the row without levels is read. A failure gives
// the error message instead of the cost. The window shows it.
Comune::Messaggi::Messaggio UltCosto(const Comune::DbDitta &ditta, const QString &articolo, int anno,
                                     const std::optional<int> &numLivelli = std::nullopt,
                                     const std::optional<QString> &livello1 = std::nullopt,
                                     const std::optional<QString> &livello2 = std::nullopt);

// The captions of the two level boxes.
struct DidascalieLivelli {
    QString livello1 = QStringLiteral("Livello 1:");
    QString livello2 = QStringLiteral("Livello 2:");
};
// The names of the article's level groups ("Taglie:", "Colori:"), or "Livello 1:" and
// "Livello 2:"; for an existing article while levels are managed, `numLivelli` becomes the
// number of its level groups (2 when it has a second group). The caller's article loses its
// trailing blanks.
DidascalieLivelli MostraDesLivelli(const Comune::DbDitta &ditta, QString &articolo, int &numLivelli);
// The same for a caller that runs the query with others: the query (columns: Articolo,
// LivGruppo1, LivGruppo2, DescGruppo1, DescGruppo2), or nothing when the default captions stand
// without it (levels not managed, blank article; the article loses its trailing blanks); then
// the captions from the row it found (none: `riga` empty).
std::optional<QString> SqlDesLivelli(const Comune::DbDitta &ditta, QString &articolo);
DidascalieLivelli DesLivelliDaRiga(const QStringList &riga, int &numLivelli);

}  // namespace Calcoli
