#pragma once
// Files unloaded by barcode and serial-number readers, without a window: the reading profile (an
// INI section that says where the file is and how its records are cut), the cutting of a record
// into its fields in each layout, the values a record carries, the order in which a read code is
// looked up among the articles, and the file itself, read one record at a time.
//
// Layouts of a record (one line of the file):
//  - "F" fixed columns: a field is the text of its width from its first column, outer spaces
//    removed; a first column of 0 is no field; columns past the end read shorter or empty.
//  - "S" separated: field n lies between the (n-1)-th and the n-th separator (found without
//    regard to case); a field between double quotes loses them, then its outer spaces.
//  - "A" double-quoted: fields are the texts between double quotes, a doubled double quote
//    inside standing for one; text outside quotes is no field.
// Reader files are Windows-1252; lines end in CR LF or LF.
#include "common/Ambiente.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Dettaglio {

// The reader profile of serial files, as far as the classification of serial codes
// (MatricoleRiga.h) reads it.
struct ProfiloMatricole {
    QString codArtInizIdent, codArtSeqRic, addArtPrima, addArtDopo;
    int matrLungMin = 0;
    bool segnalNonUlt = true;
    QString matrSuUltRiga;
    int codBarLunArt = 7;  // article part of a scanned code with levels
};

// A reading profile as the detail window holds it.
struct ProfiloLettura {
    QString sezione;       // the INI section it was read from
    bool usabile = false;  // a load may start from it
    QString fileOrigine;
    QString fissoSep = QStringLiteral("F");
    int codInizio = 0, codLung = 0;
    int qtaInizio = 0, qtaLung = 0;
    int impUniInizio = 0, impUniLung = 0;
    int impTotInizio = 0, impTotLung = 0;
    QString separatore;  // a code 1-255 already turned into its character
    QString exePrima, cancFile, codArtSeqRic, addArtPrima, addArtDopo, codArtInizIdent;
    // Serial files only.
    int matrLungMin = 0;
    bool segnalNonUlt = true;
    QString matrSuUltRiga;

    // 'F', 'S' or 'A' (any case); a null character for a layout no rule cuts.
    QChar layout() const;
    // The profile as the classification of serial codes reads it.
    ProfiloMatricole perMatricole(int codBarLunArt) const;
};

// One key of the profile's section: its value, or the default when the key is missing.
using LeggiChiave = std::function<QString(const QString &chiave, const QString &predefinito)>;

// A number of the profile that cannot stand: beyond the 16 bits of the profile's whole numbers,
// or a column, field or width below 0. The key and its value as written.
struct ValoreNonValido {
    QString chiave;
    QString valore;
};

// Loads the profile of `sezione` into `p`, whose usable flag says whether loads are allowed at
// all (a profile not usable is not read again; only its section name follows). With
// `perAvvio` (the window's load) every check applies: no code start, no file, a fixed layout
// without the code's width or with a field that has a start and no width, a separated layout
// without separator. Otherwise only a missing code start refuses it. A layout other than "F",
// "S" and "A" has no way to cut its records and is refused in both cases. A number that cannot
// stand refuses it too, in both cases: the answer names it, for the clerk to be told (a blank or
// non-numeric number is 0, as always, and needs no word).
// `matrLungMinPredef`: for a serial profile, the minimum serial length when the key is blank.
std::optional<ValoreNonValido> ImpProfiloLettura(ProfiloLettura &p, const QString &sezione, bool perAvvio,
                                                 const LeggiChiave &leggi,
                                                 std::optional<int> matrLungMinPredef = std::nullopt);

// The separator as written in the profile: a whole number from 1 to 255 is the character of that
// code (Windows-1252), anything else the text itself.
QString SeparatoreDaTesto(const QString &testo);

// Field of a fixed-column record.
QString CampoFisso(const QString &record, int inizio, int lunghezza);
// Field `numero` (1-based) of a separated record; 0 or less gives "".
QString LeggiCampo(const QString &record, int numero, const QString &separatore);
// Field `numero` (1-based) of a double-quoted record; 0 or less gives "".
QString LeggiCampoApici(const QString &record, int numero);

// What a record carries.
struct RecordLettura {
    QString codice;
    double qta = 0;
    double imp = 0;
    int qualeImp = 0;  // 0 no amount, 1 line total, 2 unit price
};
// The record cut by the profile's layout.
RecordLettura TagliaRecord(const ProfiloLettura &p, const QString &record);

// How a read code is looked up.
enum class Ricerca { Codice, Barcode };
// The look-ups a `CodArtSeqRic` asks for, in order: blank barcode then code; "B" barcode; "C"
// code; "CB" code then barcode; "BC" barcode then code. A letter other than "B" first is the
// code; a second letter other than "B" or "C" adds nothing.
std::vector<Ricerca> SequenzaRicerca(const QString &codArtSeqRic);

struct PianoRicerca {
    QString codice;  // the code to look up (without the article identifier)
    std::vector<Ricerca> passi;
};
// A code that begins with the profile's article identifier loses it and is looked up only as an
// article code; any other code follows the profile's sequence.
PianoRicerca OrdineRicerca(const ProfiloLettura &p, const QString &codice);

// True when an article has `valore` as its barcode (`perBarcode`) or as its code. An empty value
// is never found. One statement.
bool DecArtDaCodBar(const Comune::DbDitta &d, const QString &valore, bool perBarcode);

enum class Trovato { No, Codice, Barcode };
struct ArticoloLetto {
    Trovato come = Trovato::No;
    // What goes into the article field: prefix + code + suffix when found as an article code,
    // the code as read (without the identifier) otherwise.
    QString testoCampo;
};
// The look-up of a code read from an article file (at most two statements).
ArticoloLetto CercaArticoloLetto(const Comune::DbDitta &d, const ProfiloLettura &p, const QString &codice);

// The reader file, read one record at a time.
class FileLettore {
public:
    enum class Apertura { Aperto, Mancante, Errore };
    // Opens the file for reading; on Errore `errore` says why.
    Apertura apri(const QString &percorso, QString &errore);
    bool aperto() const { return m_file.isOpen(); }
    // The next line that is not blank, decoded, without its end; none at the end of the file.
    std::optional<QString> prossimo();
    // How many lines that are not blank are left to read (the file is read ahead and put back).
    qint64 restanti();
    // The next `n` records (fewer at the end of the file) as prossimo would give them, left to be
    // read.
    std::vector<QString> seguenti(size_t n);
    void chiudi();

private:
    QFile m_file;
};

// A loaded reader file is not deleted when its load ends: its records are then only in the
// invoice's working copy, which a crash, a discard or the next opening's clean-up may lose. It is
// set aside beside itself, under a name that carries the invoice it went into
// ("<file>.<year>-<number>.caricato", a counter before ".caricato" when that name is taken),
// and deleted once the working copy is written back into the invoice. Until then the next load
// on that invoice that finds no file at the profile's place puts a set-aside file back there, when
// the window holding it is not the one loading (its lines are not in this working copy).

// The name under which `origine`, loaded into invoice (anno, numRif), is set aside: the first
// one free.
QString NomeDaParte(const QString &origine, int anno, qint32 numRif);
// The files of `origine` set aside for invoice (anno, numRif), oldest first.
QStringList FileDaParte(const QString &origine, int anno, qint32 numRif);
// `file` is a name under which `origine` was set aside for invoice (anno, numRif), whether or not
// it is still there.
bool DaParteDi(const QString &file, const QString &origine, int anno, qint32 numRif);

// Moves a reader file to another name (never over an existing file): an empty text when it went,
// else why not. The program's own rename unless a test puts another (a refusal of the system
// cannot be staged here for every user the tests run as).
using SpostaFile = std::function<QString(const QString &da, const QString &a)>;
SpostaFile &spostaFileLetto();

// Deletes a reader file set aside, once its lines are in the invoice: an empty text when it is
// gone, else why not. The program's own deletion unless a test puts another.
using CancellaFile = std::function<QString(const QString &percorso)>;
CancellaFile &cancellaFileLetto();

}  // namespace Dettaglio
