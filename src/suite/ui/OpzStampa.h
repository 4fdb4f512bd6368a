#pragma once
// The options of one print: where it goes (printer, screen, file, fixed-length file), the file's
// format, the preview's zoom, the fixed-length layout, the printer, and named values the print job
// reads when it prints (page range, bin and paper, automatic PDF, e-mail). The printing windows
// edit one object in place; the print job reads it.
//
// Saved options are read back by Inizializza from the terminal's INI file and the file common to
// all terminals, section "Opzioni Stampa" (every print) and the section of the print's code (this
// print only), in the encodings the options store writes.
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>

class QPrinter;

class OpzStampa {
public:
    // Sets the options up for a print of kind `tipo` (3: a list), with the saved options applied
    // when `leggiSalvate`. Only the first call sets anything: the object is then the print's and
    // keeps what the windows chose, however often the choice window opens on it.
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

    // The text shown as the current printer: where the print goes, with what matters of it.
    QString DescStampante(const QPrinter &stampante) const;
    // The same, with the name of the printer a print with no printer of its own goes to.
    QString DescStampante(const QString &stampanteCorrente) const;
    // The description of a file format code.
    QString DescFormato(int formato) const;
    // After the file format changed: the field separator and text qualifier are valid for it.
    void AggFormato();
    // True when the target (0 printer … 3 fixed-length) is not offered for this print.
    bool StaVidEsclusa(int target) const;
    // The targets the print does not offer (set by the print that builds the options).
    std::array<bool, 4> abStaVidEsclusa{};

    // The field separators and text qualifiers a file can have, in the order the window offers
    // them: Tab, ";", ",", space; double quote, single quote, none.
    static const QStringList &separatori();
    static const QStringList &qualificatori();

    // ---- saved options ----
    // The section of the options every print shares.
    static QString sezioneDefault() { return QStringLiteral("Opzioni Stampa"); }
    // The saved entries, numbered as the options panel's boxes (0 … 24).
    static constexpr int numeroSalvate = 25;
    // The entries in the order they are saved (the bin before the paper, the PDF and e-mail last).
    static const std::array<int, 25> &ordineSalvate();
    // The entry's INI key ("" for a number outside 0 … 24).
    static QString chiaveSalvata(int voce);
    // The entry's value as saved: whole numbers as decimal text, Booleans -1 and 0, separator and
    // qualifier as character codes (-1: no qualifier), "S"/"N" for the PDF and e-mail entries, the
    // zoom without the screen factor `risVid` with a decimal point. Nothing when the key is
    // deleted instead (a blank text, bin or paper 0).
    std::optional<QString> valoreSalvato(int voce, double risVid) const;
    // Sets the entry from its saved text (either decimal separator in the zoom).
    void leggiSalvato(int voce, const QString &testo, double risVid);
    // The zoom factor as saved: ofFatt without the screen factor, to two decimals.
    double fattSalvato(double risVid) const;

    // Named values (type code 12 almost always; 8 text). A name never written reads as invalid.
    // Handing the options the automatic PDF's parameters ("PdfAutomImpPar") switches the automatic
    // PDF ("PdfAutomAbil") on: the print then goes to the PDF file "PdfNomeFile" until "PdfAutomAbil"
    // is written False.
    void LeggiValore(const QString &nome, int tipo, QVariant &valore) const;
    void ScriviValore(const QString &nome, int tipo, const QVariant &valore);
    QVariant Valore(const QString &nome) const { return m_valori.value(nome.toLower()); }

private:
    bool m_inizializzato = false;
    QVariantMap m_valori;  // by lower-case name: names compare without regard to case
};
