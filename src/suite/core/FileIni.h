#pragma once
// FileIni: one settings file of the suite, read and written the way the suite's programs have
// always treated them (Windows private-profile files), so that files shared with the other
// programs keep working both ways.
//
// Reading:
//  - "[name]" opens a section; the name is trimmed. Blanks may precede the "[". A line that
//    starts with "[" but has no "]" is not a section header.
//  - "key=value" inside a section; key and value are trimmed of outer blanks and tabs, the value
//    starts after the first "=". A value enclosed in a pair of the same quotes (" or ') loses
//    them, as Windows does; blanks inside the quotes stay.
//  - Lines starting with ";" are comments; blank lines and any other line (no "=", text before
//    the first section) carry nothing. All of them are kept untouched on writing.
//  - Section and key names match without regard to letter case. The first section of a name is
//    the section: a later section of the same name is never read or written. Inside it the first
//    key of a name wins.
//  - The file is Windows-1252 text; lines end in CR LF, plain LF is read too. A missing file is
//    an empty one.
//
// Writing changes only the lines it must: the key's own line (its spelling up to the value is
// kept), a new line after the last entry of its section, or a new section at the end of the file.
// Every other byte stays as it was, line ends included. The whole file is written to a temporary
// file and renamed over the old one, so a crash never leaves half a file. A write that fails (the
// folder is missing, the file is read-only, the disk is full, a name or value that would break
// the file's lines) changes nothing and says why in errore().
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// Windows-1252, the code page of the suite's files. Bytes without a character of their own in
// the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the same number
// and write back to the same byte, so any file survives a round trip. A character the code page
// lacks is written as "?" (one per character, even outside the basic plane).
namespace Cp1252 {
QString inTesto(QByteArrayView byte);
QByteArray inByte(QStringView testo);
}  // namespace Cp1252

class FileIni {
public:
    // Reads the file now. A missing file reads as empty; errore() tells when it exists but could
    // not be read.
    explicit FileIni(const QString &percorso);

    const QString &percorso() const { return m_percorso; }

    // Reads the file again from disk. False when it exists but cannot be read (the contents are
    // then empty).
    bool ricarica();

    // The value of a key, or nothing when the section or the key is missing. A key present with
    // an empty value gives an empty text.
    std::optional<QString> valore(QStringView sezione, QStringView chiave) const;
    // The value, or the default when the key is missing (the private-profile read).
    QString leggi(QStringView sezione, QStringView chiave, const QString &predefinito) const;

    // Section names in file order, each once, spelled as the first occurrence.
    QStringList sezioni() const;
    // Key names of the section in file order, each once, spelled as their first occurrence.
    QStringList chiavi(QStringView sezione) const;

    // Sets one key, creating it (at the end of its section) or the section (at the end of the
    // file) when missing. The file is read again first, so changes made meanwhile by another
    // program are kept.
    [[nodiscard]] bool scrivi(const QString &sezione, const QString &chiave, const QString &valore);
    // Removes the key from its section. A key that is not there is not an error.
    [[nodiscard]] bool cancellaChiave(const QString &sezione, const QString &chiave);
    // Removes every section of that name with all its lines. Missing is not an error.
    [[nodiscard]] bool cancellaSezione(const QString &sezione);

    // Why the last write (or the reading) failed; empty after a success.
    const QString &errore() const { return m_errore; }

    // The bytes of the file as this object holds them.
    QByteArray contenuto() const;

private:
    enum class Tipo { Vuota, Commento, Sezione, Chiave, Altro };
    struct Riga {
        QByteArray testo;  // the line's bytes, without its end
        QByteArray fine;   // "\r\n", "\n", or empty for a last line without end
        Tipo tipo = Tipo::Vuota;
        QString nome;      // section or key name, trimmed
        QString valore;    // key value, trimmed and unquoted
    };

    static Riga analizza(QByteArray testo, QByteArray fine);
    void leggiByte(const QByteArray &dati);
    // Index of the header of the first section of that name, or -1.
    int inizioSezione(QStringView sezione) const;
    // One past the last line of the section whose header is at h.
    int fineSezione(int h) const;
    int rigaChiave(int h, QStringView chiave) const;
    QByteArray fineRigaDelFile() const;
    bool controllaNomi(const QString &sezione, const QString *chiave, const QString *valore);
    bool salva();

    QString m_percorso;
    std::vector<Riga> m_righe;
    QString m_errore;
};
