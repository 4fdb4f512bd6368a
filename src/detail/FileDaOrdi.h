#pragma once
// The reorder files: one plain-text file per supplier in a shared folder, to which the program
// appends a line for each article to order. What reads them is outside this program, so their
// form is fixed: Windows-1252, lines ending in CR LF, each line
//   code (20, text on the left) " - " description (30, text on the left) " - "
// and, for a line added by hand, quantity ("#,###.^^", 10, on the right) " - " note.
// Longer codes, descriptions and quantities are cut to their width, so a line added at close is
// always 56 characters.
#include "common/Ambiente.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Dettaglio {

// One line of a reorder file, without its line end; the quantity and the note only for a line
// added by hand (`qta` present).
QString RigaDaOrdi(const QString &articolo, const QString &descr, const std::optional<double> &qta, const QString &nota);

// The file of a supplier in the folder of the reorder files: its name, or "Altri.doc" when it
// has none.
QString PercorsoDaOrdi(const QString &file, const QString &cartella);

// One attempt at appending a line (the file is created when missing).
enum class EsitoAccoda {
    Scritta,  // the whole line is in the file
    InUso,    // someone else holds the file (locked, or the system refuses to open it)
    Errore,   // anything else (a missing folder, a full disk): `errore` says what
};
EsitoAccoda AccodaRiga(const QString &percorso, const QString &riga, QString *errore = nullptr);

// Appending a line to a file another writer may be holding: a refusal because the file is in
// use is retried silently `tentativiMuti` times, each after `attesa`; from then on `riprova` is
// asked after each refusal, and answering no gives the line up.
struct Ritenta {
    int tentativiMuti = 5;
    std::function<void()> attesa;    // the pause before a silent retry (nothing: none)
    std::function<bool()> riprova;   // true: try again; false: give the line up
};
struct EsitoScrittura {
    EsitoAccoda esito = EsitoAccoda::Scritta;  // InUso only when the line was given up
    QString errore;
};
EsitoScrittura ScriviRiga(const QString &percorso, const QString &riga, const Ritenta &ritenta);
// The pause of the window before a silent retry: one second (a test puts its own).
std::function<void()> &pausaDaOrdi();

// What the reorder pass needs of an article: its description, its supplier's reorder file and
// its minimum stock in `magazzino` (the warehouse's row without levels in ArtScorte when there
// is one, else the article's own). `esiste` false: no such article.
struct ArticoloDaOrdi {
    bool esiste = false;
    QString descrizione, file;
    double scortaMinima = 0;
};
// Reads it with one query; an engine failure is thrown.
ArticoloDaOrdi LeggiFileDaOrdi(const Comune::DbDitta &ditta, const QString &articolo, const QString &magazzino);

// An article line of a document at the reorder pass, with what the pass needs of its article.
struct LineaDaOrdi {
    QString articolo;
    double qta = 0, fatCon = 0;
    ArticoloDaOrdi dati;
};
// The article lines of document `numRif` of `anno` in the lines table `tabDett`, in line order,
// each with its article read as LeggiFileDaOrdi reads it: one query for the whole document; an
// engine failure is thrown.
std::vector<LineaDaOrdi> LeggiRigheDaOrdi(const Comune::DbDitta &ditta, const QString &tabDett, int anno, qint32 numRif,
                                         const QString &magazzino);

// Whether a sale of `qta` × `fatCon` stock units takes the stock on hand below the minimum.
bool SottoScorta(double giacenza, double qta, double fatCon, double scortaMinima);

}  // namespace Dettaglio
