/*
 * Maps the 22 PDF and e-mail save flags to menu variable names, and moves those variables between
 * the menu state and INI files. One static table drives everything: nomiDelFlag turns a flag and
 * configuration into names, while flagDelNome goes the other way. A save command is checked
 * character by character, its file is chosen, and the ticked names are then written or removed. A
 * reload walks the full list of names, converts each text found to the type in the table, and
 * unsets the rest. The functions keep no state of their own beyond the table; the settings live in
 * the StatoMenu passed in.
 */
#include "menu/ImpostazioniPdfEmail.h"

#include "menu/StatoMenu.h"
#include "suite/core/FileIni.h"
#include "suite/core/FunzioniTesto.h"

#include <QDir>
#include <QFileInfo>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace Menu::PdfEmail {

namespace {

// Decides how a setting is converted to and from INI text in inTesto and daTesto.
enum class Tipo { Testo, Intero, Booleano };

struct Flag {
    // Equals the position in the table plus one; lookups index with the number minus one, so
    // entries can't be reordered or left out.
    int numero;
    bool diConfigurazione;  // one value per sending configuration (suffix "1", "2", "3")
    // Base names without a configuration suffix; a digit ending a name here, as in "EmailTo1", is
    // part of the name.
    QStringList nomi;
    Tipo tipo = Tipo::Testo;
};

// The save flags of the print window, in flag order.
const std::array<Flag, 22> &flag()
{
    // Being static, the table outlives every call, so the pointers flagDelNome hands out stay
    // valid.
    static const std::array<Flag, 22> f = {{
        {1, false, {u"UsaPdfCreator"_s}},
        {2, false, {u"UsaPdf995"_s}},
        {3, false, {u"PdfNomeFile"_s}},
        {4, false, {u"CreatorAutosaveStart"_s}},
        // The recipient slots, the slot in use and its text go together.
        {5, false, {u"EmailTo1"_s, u"EmailTo2"_s, u"EmailTo3"_s, u"EmailToNum"_s, u"EmailTo"_s}},
        {6, true, {u"EmailTipoInvio"_s}},
        {7, false, {u"EmailFileLog"_s}},
        {8, true, {u"EmailInd"_s}},
        {9, true, {u"EmailCentro"_s}},
        {10, true, {u"EmailSMTPtipo"_s}},
        {11, true, {u"EmailServerSMTP"_s}},
        {12, true, {u"EmailReplay"_s}},
        {13, false, {u"EmailFlagNotifica"_s}, Tipo::Booleano},
        {14, true, {u"EmailLogin"_s}},
        {15, true, {u"EmailPwd"_s}},
        {16, false, {u"StampeEmail"_s}},
        {17, true, {u"EmailNumTesto"_s}, Tipo::Intero},
        {18, true, {u"EmailPersOggetto"_s}},
        {19, true, {u"EmailNumPorta"_s}, Tipo::Intero},
        {20, true, {u"EmailUsaSSL"_s}},
        {21, true, {u"EmailDirStunnel"_s}},
        {22, false, {u"EmailTipoNum"_s}, Tipo::Intero},
    }};
    return f;
}

// The flag a variable name belongs to, with the configuration its suffix names (0: plain).
const Flag *flagDelNome(const QString &nome, int *configurazione = nullptr)
{
    for (const Flag &f : flag())
        for (const QString &b : f.nomi) {
            // The whole name is tried before the suffix, so "EmailTo1" is flag 5 with
            // configuration 0, not a numbered name.
            if (Funzioni::UgualeTesto(nome, b)) {
                if (configurazione)
                    *configurazione = 0;
                return &f;
            }
            if (f.diConfigurazione && nome.size() == b.size() + 1 && nome.startsWith(b, Qt::CaseInsensitive)) {
                // digitValue() gives -1 for a character that is no digit, which the range test
                // drops. "EmailPwd3" gives flag 15 and configuration 3, while "EmailPwd4" matches
                // nothing.
                const int n = nome.back().digitValue();
                if (n >= 1 && n <= 3) {
                    if (configurazione)
                        *configurazione = n;
                    return &f;
                }
            }
        }
    return nullptr;
}

QString inTesto(const QVariant &v, Tipo tipo)
{
    // An unset variable becomes empty text, even for a Boolean, so it is not saved as "0".
    if (!v.isValid() || v.isNull())
        return QString();
    if (tipo == Tipo::Booleano)
        return v.toBool() ? u"1"_s : u"0"_s;
    return v.toString();
}

QVariant daTesto(const QString &testo, Tipo tipo)
{
    switch (tipo) {
    case Tipo::Intero:
        // Text that is no number, or lies outside 16 bits, becomes 0: " 587 " gives 587, "40000"
        // gives 0.
        return static_cast<qint16>(testo.trimmed().toShort());
    case Tipo::Booleano: {
        const QString t = testo.trimmed();
        // Accepts more spellings than inTesto writes; whatever is not listed, empty text included,
        // reads as false.
        return t == u"1" || t == u"-1" || Funzioni::UgualeTesto(t, u"true"_s) || Funzioni::UgualeTesto(t, u"s"_s);
    }
    case Tipo::Testo:
        break;
    }
    return testo;
}

}  // namespace

QStringList nomiDelFlag(int numeroFlag, int configurazione, bool numerato)
{
    QStringList nomi;
    if (numeroFlag < 1 || numeroFlag > 22 || configurazione < 1 || configurazione > 3)
        return nomi;
    const Flag &f = flag()[static_cast<size_t>(numeroFlag - 1)];
    // Settings of no configuration exist only in block 1, so blocks 2 and 3 yield no names for
    // them.
    if (!f.diConfigurazione && configurazione != 1)
        return nomi;
    // Configurations 2 and 3 carry their digit even when not numbered. Flag 8 gives "EmailInd" for
    // configuration 1, "EmailInd1" when numbered, and "EmailInd2" for configuration 2 either way.
    const QString suffisso = f.diConfigurazione && (numerato || configurazione > 1) ? QString::number(configurazione) : QString();
    for (const QString &base : f.nomi)
        nomi << base + suffisso;
    return nomi;
}

// Lists both the plain and the three suffixed forms, whatever mode is in use. Each of these names
// can be found again by flagDelNome, which leggiIni relies on when it uses the result without a
// null check.
QStringList tuttiINomi()
{
    QStringList nomi;
    for (const Flag &f : flag())
        for (const QString &base : f.nomi) {
            nomi << base;
            if (f.diConfigurazione)
                for (int c = 1; c <= 3; ++c)
                    nomi << base + QString::number(c);
        }
    return nomi;
}

bool numerato(const StatoMenu &stato) { return stato.var(u"EmailTipoNum"_s).toInt() > 0; }

QString nomeLetto(const StatoMenu &stato, const QString &nome)
{
    int configurazione = 0;
    const Flag *f = flagDelNome(nome, &configurazione);
    // Unknown names, settings of no configuration and names that already carry a suffix are read
    // as they stand.
    if (!f || !f->diConfigurazione || configurazione != 0)
        return nome;
    const int inUso = stato.var(u"EmailTipoNum"_s).toInt();
    if (inUso < 1 || inUso > 3)
        return nome;
    const QString numerata = nome + QString::number(inUso);
    // Falls back to the plain name when the numbered variable is unset: with "EmailTipoNum" 2,
    // "EmailLogin" reads "EmailLogin2" only if that one exists.
    return stato.var(numerata).isValid() ? numerata : nome;
}

QString fileComune(const StatoMenu &stato)
{
    if (stato.fileIni.isEmpty())
        return QString();
    const QString base = FileIni(stato.fileIni).leggi(u"Parametri Generali", u"OrdIniDBase", QString()).trimmed();
    if (base.isEmpty())
        return QString();
    // A relative name lies beside the terminal's file.
    return QFileInfo(base).isAbsolute() ? base : QFileInfo(stato.fileIni).dir().filePath(base);
}

QString scriviIni(const StatoMenu &stato, const QString &comando)
{
    const QString c = comando.trimmed();
    const auto rifiuto = [&c] { return u"Comando di salvataggio dei parametri non valido: \"%1\""_s.arg(c); };
    // The length is tested first, so front() and back() are never called on empty text. A full
    // command has 69 characters: the sign, the 67 of the code and the "V".
    if (c.size() != LunghezzaCodice + 2 || (c.front() != u'+' && c.front() != u'-') || c.back() != u'V')
        return rifiuto();
    const QString codice = c.mid(1, LunghezzaCodice);
    const QChar dove = codice.front().toLower();
    if (dove != u'p' && dove != u'g')
        return rifiuto();
    // Check the whole code before writing anything.
    for (int conf = 1; conf <= 3; ++conf)
        for (int n = 1; n <= 22; ++n) {
            // Skips the file letter, then whole blocks of 22. Configuration 2, flag 6 is at 1 + 22
            // + 5 = 28. Lower-case letters are accepted too.
            const QChar ch = codice.at(1 + (conf - 1) * 22 + (n - 1)).toUpper();
            // A setting of no configuration is "X" in the blocks of configurations 2 and 3.
            const bool soloX = conf > 1 && !flag()[static_cast<size_t>(n - 1)].diConfigurazione;
            // In block 1 "X" is refused for every flag; in the other blocks it is required where
            // the setting has no configuration and refused elsewhere.
            if (soloX ? ch != u'X' : ch != u'S' && ch != u'N')
                return rifiuto();
        }
    const QString percorso = dove == u'g' ? fileComune(stato) : stato.fileIni;
    if (percorso.isEmpty())
        return dove == u'g' ? u"Il file ini dei parametri comuni non è indicato (\"Parametri Generali\"/\"OrdIniDBase\")"_s
                            : u"Il file ini del terminale non è indicato"_s;
    const bool scrivi = c.front() == u'+';
    // Read once, so the same naming mode holds for the whole command.
    const bool num = numerato(stato);
    FileIni ini(percorso);
    if (!ini.errore().isEmpty())
        return ini.errore();
    for (int conf = 1; conf <= 3; ++conf)
        for (int n = 1; n <= 22; ++n) {
            if (codice.at(1 + (conf - 1) * 22 + (n - 1)).toUpper() != u'S')
                continue;
            const Tipo tipo = flag()[static_cast<size_t>(n - 1)].tipo;
            for (const QString &nome : nomiDelFlag(n, conf, num)) {
                // Removing needs only the name, so the variable's value in the menu plays no part
                // and stays as it is.
                const bool ok = scrivi ? ini.scrivi(QString::fromLatin1(Sezione), nome, inTesto(stato.var(nome), tipo))
                                       : ini.cancellaChiave(QString::fromLatin1(Sezione), nome);
                if (!ok)
                    return ini.errore();
            }
        }
    return QString();
}

QString leggiIni(StatoMenu &stato)
{
    // Both files are opened and checked before the first variable is touched, so a failure leaves
    // the state as it was.
    const FileIni terminale(stato.fileIni);
    if (!terminale.errore().isEmpty())
        return terminale.errore();
    const QString percorsoComune = fileComune(stato);
    const FileIni comune(percorsoComune);
    // Errors of the common file count only when the terminal's file names one; without it the
    // terminal's file is the sole source.
    if (!percorsoComune.isEmpty() && !comune.errore().isEmpty())
        return comune.errore();
    const QString sezione = QString::fromLatin1(Sezione);
    for (const QString &nome : tuttiINomi()) {
        std::optional<QString> v = terminale.valore(sezione, nome);
        // The choice is made key by key, so one reload can mix values from both files.
        if (!v && !percorsoComune.isEmpty())
            v = comune.valore(sezione, nome);
        if (v)
            stato.impostaVar(nome, daTesto(*v, flagDelNome(nome)->tipo));
        else
            stato.togliVar(nome);
    }
    return QString();
}

}  // namespace Menu::PdfEmail
