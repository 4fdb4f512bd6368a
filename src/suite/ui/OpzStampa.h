#pragma once
// The options of one print: where it goes (printer, screen, file, fixed-length file), the file's
// format, the preview's zoom, the fixed-length layout, the printer, and named values the print job
// reads when it prints (page range, bin and paper, automatic PDF, e-mail). The printing windows
// edit one object in place; the print job reads it.
//
// Saved options are read back by Inizializza from the terminal's INI file and the file common to
// all terminals, section "Opzioni Stampa" (every print) and the section of the print's code (this
// print only), in the encodings the options store writes.
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QPrinter;

class OpzStampa {
public:
    // Sets the options up for a print of kind `tipo` (3: a list), with the saved options applied
    // when `leggiSalvate`.
    void Inizializza(int &tipo, bool leggiSalvate);

    // ---- what the choice windows write, and the job reads ----
    int oiStaVid = 0;  // 0 printer, 1 screen, 2 file, 3 fixed-length file
    bool obForzaVert = false;
    int oiFileForm = 0;  // 0 spreadsheet-compatible text, 1 text, 2 spreadsheet
    QString osFileName, osSepCampi, osDelimStr;
    bool obNumNoForm = false;
    float ofFatt = 1.0f;  // preview zoom, screen factor included
    int oiMemVid = 0;     // 1: the preview keeps its pages
    QString osFisFileName;
    int oiFisStampante = 0, oiFisMrAlt = 0, oiFisMrBas = 0, oiFisColonne = 0, oiFisRighe = 0;
    QString osFisCodIniComp, osFisCodFinComp;
    bool obFisUtilComp = false;
    QString osNomeStampante;  // empty: the system's default printer
    QString osNomePorta;
    // Read only for the windows.
    QString osPathDefault;
    QString CodStampa;
    // Written only by the windows.
    bool obScelVideo = false, obFraDoppioClic = false;

    // The text shown as the current printer.
    QString DescStampante(const QPrinter &stampante) const;
    // The description of a file format code.
    QString DescFormato(int formato) const;
    // After the file format changed: the field separator and text qualifier are valid for it.
    void AggFormato();
    // True when the target (0 printer … 3 fixed-length) is not offered for this print.
    bool StaVidEsclusa(int target) const;

    // Named values (type code 12 almost always; 8 text). A name never written reads as invalid.
    void LeggiValore(const QString &nome, int tipo, QVariant &valore) const;
    void ScriviValore(const QString &nome, int tipo, const QVariant &valore);
    QVariant Valore(const QString &nome) const { return m_valori.value(nome.toLower()); }

private:
    QVariantMap m_valori;  // by lower-case name: names compare without regard to case
};
