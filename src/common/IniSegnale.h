#pragma once
// The program's INI reads and writes, its signal sound and one text helper.
//
// LeggiIni reads from the program's INI file and falls back to the base INI file (both named by
// the program's state);
// ScriviIni writes into the file where the key already lives and says whether the write worked.
//
// The signal sound follows "Parametri Generali"/"BeepCome" (StatoProgramma::beepCome):
//   blank                       the system beep
//   "880;150" (first number > 0) a tone of that pitch (Hz) and length (ms, 20 when missing)
//   "-880;100", "0;100"          a tone image made in memory (CreaTonoWav), played to its end
//   anything else                a sound file, played in the background; a missing file is silent
// The program's player (common/ui/SegnaleUi.h) plays tones and files through the system's audio
// player when one is installed (aplay, paplay, pw-play); without one a tone falls back to the
// system beep and a file stays silent.
#include <QByteArray>
#include <QString>
#include <functional>

namespace Comune {

// The value of a key (the default when missing) and, as decimal text, the number of characters
// read ("0": nothing read).
QString LeggiIni(const QString &sezione, const QString &chiave, const QString &predefinito, QString &valore);

// Writes (or deletes the key, or the whole section) where the key lives: `fileIni` when given;
// else the main INI file when the key is there, else the base INI file when it is there; a key
// found in neither goes, when `creaSeManca`, to the base file for `livello` 2 or more (when there
// is one) and to the main file otherwise. False when nothing was written; with `mostraMsg` the
// reason is shown ("Aggiornamento del valore : … NON RIUSCITO.").
bool ScriviIni(const QString &sezione, const QString &chiave, const QString &valore, bool mostraMsg = false,
               bool creaSeManca = true, int livello = 1, bool cancellaSezione = false, bool cancellaChiave = false,
               const QString &fileIni = QString());

// The tone as a RIFF WAVE image: mono, 8 bits unsigned, 11025 samples a second, N = duration x
// 11025 / 1000 samples rounded half to even; a sample at the very top of the wave is 255.
QByteArray CreaTonoWav(float frequenza, qint32 millisecondi);

// What Segnale plays.
struct Suono {
    enum class Genere { BeepSistema, Tono, Immagine, File };
    Genere genere = Genere::BeepSistema;
    int frequenza = 0;   // Tono
    int durata = 0;      // Tono (ms)
    QByteArray wave;     // Immagine: played to its end
    QString file;        // File: played in the background
};
// Plays the signal sound of "BeepCome".
void Segnale();
// What plays a sound: nothing until the program installs its player (common/ui/SegnaleUi.h);
// tests replace it to hear what was asked.
std::function<void(const Suono &)> &riproduttore();

// Field n (from 0) of a text split at a one-character separator (found without regard to case);
// "" when the text has fewer fields.
QString CampoDaStringa(const QString &testo, const QString &separatore, int n);

}  // namespace Comune
