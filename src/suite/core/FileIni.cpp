/*
 * Holds a settings file as a list of raw lines, each tagged with its kind and, for headers and
 * keys, the parsed name and value. Reads scan that list, and contenuto() joins the raw bytes
 * again, so lines nobody edited come out unchanged. A writing call checks its names, reads the
 * file again, edits the list and saves the whole of it; if the save fails, the list as just read
 * is put back. Line indexes hold only until the next insertion or erasure.
 */
#include "suite/core/FileIni.h"

#include "suite/core/FunzioniTesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>

namespace {

// Characters of the bytes 0x80-0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr std::array<char16_t, 32> AltaCp1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Line feed is not a blank here, so spunta leaves one at the end of a name and controllaNomi then
// refuses it.
bool eSpazio(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\v' || u == u'\f';
}

// Outer blanks off, as the private-profile reading does (tabs included, no-break space kept).
QString spunta(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && eSpazio(s[a]))
        ++a;
    while (b > a && eSpazio(s[b - 1]))
        --b;
    return s.mid(a, b - a).toString();
}

QString nomeFile(const QString &percorso)
{
    return QDir::toNativeSeparators(percorso);
}

}  // namespace

namespace Cp1252 {

// One character per byte, so the text can be sized beforehand and the loop fills all of it: 0x80
// becomes U+20AC, while the unassigned 0x81 becomes U+0081.
QString inTesto(QByteArrayView byte)
{
    QString testo(byte.size(), Qt::Uninitialized);
    QChar *d = testo.data();
    for (const char c : byte) {
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        if (b >= 0x80 && b <= 0x9F && AltaCp1252[b - 0x80] != 0)
            u = AltaCp1252[b - 0x80];
        *d++ = QChar(u);
    }
    return testo;
}

QByteArray inByte(QStringView testo)
{
    QByteArray byte;
    byte.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t u = testo[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte.append(static_cast<char>(u));
            continue;
        }
        // U+0081 goes back to byte 0x81, but U+0085 becomes "?": byte 0x85 would read back as
        // U+2026, another character.
        if (u >= 0x80 && u <= 0x9F) {
            // Only the unassigned bytes map to themselves; the other C1 controls do not exist here.
            byte.append(AltaCp1252[u - 0x80] == 0 ? static_cast<char>(u) : '?');
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            ++i;  // one character, one "?"
            byte.append('?');
            continue;
        }
        // The position in the table gives the byte: U+2019 sits at k = 18, so it is written as
        // 0x92. The zero entries cannot match, as u is above 0xFF here, and a lone surrogate finds
        // nothing and stays "?".
        char sostituto = '?';
        for (std::size_t k = 0; k < AltaCp1252.size(); ++k) {
            if (AltaCp1252[k] == u) {
                sostituto = static_cast<char>(0x80 + k);
                break;
            }
        }
        byte.append(sostituto);
    }
    return byte;
}

}  // namespace Cp1252

FileIni::FileIni(const QString &percorso) : m_percorso(percorso)
{
    ricarica();
}

bool FileIni::ricarica()
{
    // Emptied before anything can fail, so a failed read leaves no stale lines behind. An empty
    // path or a missing file counts as success, which lets scrivi create the file.
    m_righe.clear();
    m_errore.clear();
    QFile f(m_percorso);
    if (m_percorso.isEmpty() || !f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_errore = QStringLiteral("Impossibile leggere il file %1: %2").arg(nomeFile(m_percorso), f.errorString());
        return false;
    }
    const QByteArray dati = f.readAll();
    // readAll() does not report a failure by itself. Without this check a partial read would pass
    // for the whole file, and the next save would cut the file down to it.
    if (f.error() != QFileDevice::NoError) {
        m_errore = QStringLiteral("Impossibile leggere il file %1: %2").arg(nomeFile(m_percorso), f.errorString());
        return false;
    }
    leggiByte(dati);
    return true;
}

// Cuts at each "\n" and keeps the line end apart from the text. "a=1\r\nb=2" gives "a=1" with
// "\r\n" and "b=2" with an empty end; a file that ends in a line end gets no extra empty line.
void FileIni::leggiByte(const QByteArray &dati)
{
    qsizetype inizio = 0;
    while (inizio < dati.size()) {
        const qsizetype nl = dati.indexOf('\n', inizio);
        if (nl < 0) {
            m_righe.push_back(analizza(dati.mid(inizio), {}));
            break;
        }
        if (nl > inizio && dati[nl - 1] == '\r')
            m_righe.push_back(analizza(dati.mid(inizio, nl - 1 - inizio), QByteArrayLiteral("\r\n")));
        else
            m_righe.push_back(analizza(dati.mid(inizio, nl - inizio), QByteArrayLiteral("\n")));
        inizio = nl + 1;
    }
}

FileIni::Riga FileIni::analizza(QByteArray testo, QByteArray fine)
{
    Riga r;
    r.testo = std::move(testo);
    r.fine = std::move(fine);
    // Only this decoded, trimmed copy is parsed; r.testo keeps the original bytes, indentation
    // included. The order of the tests matters: ";a=1" must be taken as a comment before the "="
    // is looked for.
    const QString t = spunta(Cp1252::inTesto(r.testo));
    if (t.isEmpty()) {
        r.tipo = Tipo::Vuota;
    } else if (t.startsWith(u';')) {
        r.tipo = Tipo::Commento;
    } else if (t.startsWith(u'[')) {
        // Text after the first "]" is ignored for the name: "[A] x" is section A. "[]" is a
        // section with an empty name.
        const qsizetype chiusa = t.indexOf(u']');
        if (chiusa > 0) {
            r.tipo = Tipo::Sezione;
            r.nome = spunta(QStringView(t).mid(1, chiusa - 1));
        } else {
            r.tipo = Tipo::Altro;
        }
    } else {
        const qsizetype uguale = t.indexOf(u'=');
        QString nome = uguale > 0 ? spunta(QStringView(t).left(uguale)) : QString();
        if (nome.isEmpty()) {
            r.tipo = Tipo::Altro;
        } else {
            r.tipo = Tipo::Chiave;
            r.nome = std::move(nome);
            QString v = spunta(QStringView(t).mid(uguale + 1));
            // The size test keeps a lone quote, which is its own front and back, from being taken
            // as a pair. One pair at most comes off.
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
                v = v.mid(1, v.size() - 2);
            r.valore = std::move(v);
        }
    }
    return r;
}

int FileIni::inizioSezione(QStringView sezione) const
{
    const QString nome = spunta(sezione);
    for (std::size_t i = 0; i < m_righe.size(); ++i) {
        if (m_righe[i].tipo == Tipo::Sezione && Funzioni::UgualeTesto(m_righe[i].nome, nome))
            return static_cast<int>(i);
    }
    return -1;
}

// Gives the index of the next header, or the number of lines after the last section. Blank lines
// and comments in front of the next header therefore belong to this section.
int FileIni::fineSezione(int h) const
{
    int i = h + 1;
    while (i < static_cast<int>(m_righe.size()) && m_righe[i].tipo != Tipo::Sezione)
        ++i;
    return i;
}

// h must be a real header index: with -1 the scan would cover the lines before the first section,
// so callers test the result of inizioSezione first.
int FileIni::rigaChiave(int h, QStringView chiave) const
{
    const QString nome = spunta(chiave);
    const int fine = fineSezione(h);
    for (int i = h + 1; i < fine; ++i) {
        if (m_righe[i].tipo == Tipo::Chiave && Funzioni::UgualeTesto(m_righe[i].nome, nome))
            return i;
    }
    return -1;
}

std::optional<QString> FileIni::valore(QStringView sezione, QStringView chiave) const
{
    const int h = inizioSezione(sezione);
    if (h < 0)
        return std::nullopt;
    const int k = rigaChiave(h, chiave);
    if (k < 0)
        return std::nullopt;
    return m_righe[k].valore;
}

QString FileIni::leggi(QStringView sezione, QStringView chiave, const QString &predefinito) const
{
    // The default replaces only a missing key; a key with an empty value returns the empty text.
    return valore(sezione, chiave).value_or(predefinito);
}

QStringList FileIni::sezioni() const
{
    QStringList nomi;
    for (const Riga &r : m_righe) {
        if (r.tipo == Tipo::Sezione && !nomi.contains(r.nome, Qt::CaseInsensitive))
            nomi.append(r.nome);
    }
    return nomi;
}

QStringList FileIni::chiavi(QStringView sezione) const
{
    QStringList nomi;
    const int h = inizioSezione(sezione);
    if (h < 0)
        return nomi;
    const int fine = fineSezione(h);
    for (int i = h + 1; i < fine; ++i) {
        if (m_righe[i].tipo == Tipo::Chiave && !nomi.contains(m_righe[i].nome, Qt::CaseInsensitive))
            nomi.append(m_righe[i].nome);
    }
    return nomi;
}

QByteArray FileIni::contenuto() const
{
    QByteArray dati;
    for (const Riga &r : m_righe) {
        dati += r.testo;
        dati += r.fine;
    }
    return dati;
}

// The first line that has an end decides for added lines, even in a file that mixes both kinds. CR
// LF serves an empty file or a single line without an end.
QByteArray FileIni::fineRigaDelFile() const
{
    for (const Riga &r : m_righe) {
        if (!r.fine.isEmpty())
            return r.fine;
    }
    return QByteArrayLiteral("\r\n");
}

bool FileIni::controllaNomi(const QString &sezione, const QString *chiave, const QString *valore)
{
    // A character outside the code page turns into "?" and no longer compares equal, so such a
    // name is refused instead of being stored under another spelling. Values do not go through
    // this test.
    auto rappresentabile = [](const QString &s) { return Cp1252::inTesto(Cp1252::inByte(s)) == s; };
    auto spezzaRiga = [](const QString &s) {
        return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(u'\0'));
    };
    const QString sez = spunta(sezione);
    if (spezzaRiga(sez) || sez.contains(u']') || !rappresentabile(sez)) {
        m_errore = QStringLiteral("Nome di sezione non valido per il file %1: \"%2\"").arg(nomeFile(m_percorso), sezione);
        return false;
    }
    if (chiave) {
        const QString k = spunta(*chiave);
        // Each of these would make the written line read back as something else: "a=b" as key "a",
        // ";a" as a comment, "[a" as a header or a line without meaning.
        if (k.isEmpty() || spezzaRiga(k) || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'[')
            || !rappresentabile(k)) {
            m_errore = QStringLiteral("Nome di parametro non valido per il file %1: \"%2\"").arg(nomeFile(m_percorso), *chiave);
            return false;
        }
    }
    if (valore && spezzaRiga(*valore)) {
        m_errore = QStringLiteral("Valore non valido per il file %1: contiene un a capo").arg(nomeFile(m_percorso));
        return false;
    }
    return true;
}

bool FileIni::salva()
{
    const QFileInfo info(m_percorso);
    if (info.exists()) {
        // The file's own permission bits as well as access(): an administrator may write
        // anywhere, yet a file marked read-only must stay as it is for him too. (WriteUser is
        // left out of the bits: it is access() again.) The rename below would replace the file
        // regardless of its bits, so this check is the only one.
        constexpr auto scrittura = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (info.isDir() || !(info.permissions() & scrittura) || !info.isWritable()) {
            m_errore = QStringLiteral("Impossibile aggiornare il file %1: il file è in sola lettura").arg(nomeFile(m_percorso));
            return false;
        }
    }
    QSaveFile f(m_percorso);
    if (!f.open(QIODevice::WriteOnly)) {
        m_errore = QStringLiteral("Impossibile aggiornare il file %1: %2").arg(nomeFile(m_percorso), f.errorString());
        return false;
    }
    const QByteArray dati = contenuto();
    // A short write skips commit(), so the old file stays in place. The message is taken before
    // cancelWriting() drops the temporary file.
    if (f.write(dati) != dati.size() || !f.commit()) {
        m_errore = QStringLiteral("Impossibile aggiornare il file %1: %2").arg(nomeFile(m_percorso), f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}

bool FileIni::scrivi(const QString &sezione, const QString &chiave, const QString &valore)
{
    // The names are checked first because ricarica() clears m_errore and would wipe the reason for
    // a refusal.
    if (!controllaNomi(sezione, &chiave, &valore) || !ricarica())
        return false;
    // Copied after the fresh read, so undoing a failed save returns to what the disk held and not
    // to an older state.
    std::vector<Riga> prima = m_righe;
    const QByteArray nuovoValore = Cp1252::inByte(valore);
    const QByteArray nuovaChiave = Cp1252::inByte(spunta(chiave));
    const int h = inizioSezione(sezione);
    if (h < 0) {
        const QByteArray eol = fineRigaDelFile();
        // A last line without an end gets one first, or the header would run on from it.
        // "[A]\r\nx=1" with y=2 set in section B becomes "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n".
        if (!m_righe.empty()) {
            if (m_righe.back().fine.isEmpty())
                m_righe.back().fine = eol;
            if (m_righe.back().tipo != Tipo::Vuota)
                m_righe.push_back(analizza({}, eol));
        }
        // New lines pass through analizza like those read from disk, so kind, name and value match
        // what a later read would find.
        m_righe.push_back(analizza('[' + Cp1252::inByte(spunta(sezione)) + ']', eol));
        m_righe.push_back(analizza(nuovaChiave + '=' + nuovoValore, eol));
    } else if (const int k = rigaChiave(h, chiave); k >= 0) {
        // Keep the line's spelling up to where the old value began.
        const Riga &r = m_righe[k];
        // For "  Key = old" the "=" is at 6 and the value starts at 8, so "  Key = " is kept and
        // the new value follows. Quotes around the old value go with it.
        qsizetype inizioValore = r.testo.indexOf('=') + 1;
        while (inizioValore < r.testo.size() && (r.testo[inizioValore] == ' ' || r.testo[inizioValore] == '\t'))
            ++inizioValore;
        m_righe[k] = analizza(r.testo.left(inizioValore) + nuovoValore, r.fine);
    } else {
        // After the section's last entry, so the blank lines and comments that lead into the
        // next section stay where they are.
        const int fine = fineSezione(h);
        // Starting from the header covers a section without entries: the key then goes right below
        // it. Lines of kind Altro count as entries.
        int dopo = h;
        for (int i = h + 1; i < fine; ++i) {
            if (m_righe[i].tipo != Tipo::Vuota && m_righe[i].tipo != Tipo::Commento)
                dopo = i;
        }
        Riga &ancora = m_righe[dopo];
        if (ancora.fine.isEmpty())
            ancora.fine = fineRigaDelFile();
        // Copied, not referenced: the insertion below may move the lines and leave ancora
        // dangling.
        const QByteArray eol = ancora.fine;
        m_righe.insert(m_righe.begin() + dopo + 1, analizza(nuovaChiave + '=' + nuovoValore, eol));
    }
    if (!salva()) {
        m_righe = std::move(prima);
        return false;
    }
    m_errore.clear();
    return true;
}

bool FileIni::cancellaChiave(const QString &sezione, const QString &chiave)
{
    if (!controllaNomi(sezione, &chiave, nullptr) || !ricarica())
        return false;
    const int h = inizioSezione(sezione);
    if (h < 0)
        return true;
    std::vector<Riga> prima = m_righe;
    // Every line of that key in the section: a second one would otherwise surface as its value.
    bool tolta = false;
    // Searched again after each erasure, since the following lines move up and the section's end
    // changes.
    for (int k = rigaChiave(h, chiave); k >= 0; k = rigaChiave(h, chiave)) {
        m_righe.erase(m_righe.begin() + k);
        tolta = true;
    }
    // Nothing was removed, so the file is not written, and a read-only file gives no error here.
    if (!tolta)
        return true;
    if (!salva()) {
        m_righe = std::move(prima);
        return false;
    }
    m_errore.clear();
    return true;
}

bool FileIni::cancellaSezione(const QString &sezione)
{
    if (!controllaNomi(sezione, nullptr, nullptr) || !ricarica())
        return false;
    std::vector<Riga> prima = m_righe;
    // Every section of the name, so none of its keys can be read after the delete.
    bool tolta = false;
    for (int h = inizioSezione(sezione); h >= 0; h = inizioSezione(sezione)) {
        // The range ends before the next header, so comments placed just above that header are
        // removed too. Each pass erases the header it found, which ends the loop.
        m_righe.erase(m_righe.begin() + h, m_righe.begin() + fineSezione(h));
        tolta = true;
    }
    if (!tolta)
        return true;
    if (!salva()) {
        // Puts back the lines read at the start of the call, so reads keep matching the file that
        // was not replaced.
        m_righe = std::move(prima);
        return false;
    }
    m_errore.clear();
    return true;
}
