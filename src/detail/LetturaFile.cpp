/*
 * Turns a reader file into article codes, quantities and amounts. ImpProfiloLettura fills a
 * profile and decides whether it is usable; FileLettore then yields decoded lines, TagliaRecord
 * cuts them by the profile's layout, and CercaArticoloLetto matches a read code against the
 * articles. Positions count from 1, and 0 means the field is absent. The last part names the files
 * set aside for an invoice and finds them again by that name alone, with no other record of them.
 * Moving and deleting go through replaceable functions held in servizi().
 */
#include "detail/LetturaFile.h"

#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Servizi.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Dettaglio {

namespace {

// Blank here includes tabs and line ends, while senzaSpazi strips nothing but the space character.
bool senzaTesto(const QString &s) { return s.trimmed().isEmpty(); }

// Outer spaces only: a tab inside a fixed column is data.
QString senzaSpazi(const QString &s)
{
    // The kept text is the half-open range from i to f. On a text of spaces alone i reaches f, the
    // second loop does not run and the result is empty.
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i) == u' ')
        ++i;
    while (f > i && s.at(f - 1) == u' ')
        --f;
    return s.mid(i, f - i);
}

// The whole numbers of a profile, read as the suite reads them (blank or non-numeric is 0); the
// first one that cannot stand is kept, and reads as 0.
class Interi {
public:
    // The reader is held by reference, so it must outlive this object.
    explicit Interi(const LeggiChiave &leggi) : m_leggi(leggi) {}
    // `posizione`: a column, field or width, which cannot be negative.
    int operator()(const QString &chiave, bool posizione = true)
    {
        const QString testo = m_leggi(chiave, QString());
        int valore = 0;
        try {
            valore = Funzioni::ValInt(testo);
        } catch (const std::out_of_range &) {
            // A number too large for ValInt is recorded instead of thrown on, so the caller gets
            // the key's name and not an exception.
            return rifiuta(chiave, testo);
        }
        if (posizione && valore < 0)
            return rifiuta(chiave, testo);
        return valore;
    }
    const std::optional<ValoreNonValido> &errore() const { return m_errore; }

private:
    int rifiuta(const QString &chiave, const QString &testo)
    {
        // Later bad values still read as 0, but the clerk is told of the first one.
        if (!m_errore)
            m_errore = ValoreNonValido{chiave, testo.trimmed()};
        return 0;
    }
    const LeggiChiave &m_leggi;
    std::optional<ValoreNonValido> m_errore;
};

}  // namespace

QChar ProfiloLettura::layout() const
{
    // The whole text must be the letter: " f " gives 'F', while "FS" or a blank gives the null
    // character.
    const QString l = fissoSep.trimmed().toUpper();
    if (l == u"F"_s || l == u"S"_s || l == u"A"_s)
        return l.at(0);
    return {};
}

ProfiloMatricole ProfiloLettura::perMatricole(int codBarLunArt) const
{
    // The article length comes from the caller because the reading profile has no such field.
    ProfiloMatricole m;
    m.codArtInizIdent = codArtInizIdent;
    m.codArtSeqRic = codArtSeqRic;
    m.addArtPrima = addArtPrima;
    m.addArtDopo = addArtDopo;
    m.matrLungMin = matrLungMin;
    m.segnalNonUlt = segnalNonUlt;
    m.matrSuUltRiga = matrSuUltRiga;
    m.codBarLunArt = codBarLunArt;
    return m;
}

QString SeparatoreDaTesto(const QString &testo)
{
    // "9" gives a tab and "59" a semicolon, while "0", "256" and "|" come back as written. A digit
    // is therefore read as a code: to separate by the character 5 the profile must say 53.
    bool numero = false;
    const int codice = testo.trimmed().toInt(&numero);
    if (numero && codice > 0 && codice < 256) {
        const char byte = static_cast<char>(codice);
        return Cp1252::inTesto(QByteArrayView(&byte, 1));
    }
    return testo;
}

std::optional<ValoreNonValido> ImpProfiloLettura(ProfiloLettura &p, const QString &sezione, bool perAvvio,
                                                 const LeggiChiave &leggi, std::optional<int> matrLungMinPredef)
{
    p.sezione = sezione;
    // The flag is both input and output: this function can turn it off but not on, so the caller
    // sets it before each load.
    if (!p.usabile)
        return std::nullopt;
    Interi intero(leggi);
    // A number that cannot stand makes the profile unusable, whatever else it says.
    const auto esito = [&]() -> std::optional<ValoreNonValido> {
        // Returns after this point go through here; a plain return would leave a profile with a
        // bad number marked usable.
        if (intero.errore())
            p.usabile = false;
        return intero.errore();
    };
    p.fileOrigine = leggi(u"FileOrigine"_s, QString());
    p.codInizio = intero(u"CodInizio"_s);
    // A negative start has already become 0, so it stops here too and is named in the answer. The
    // fields read further down keep the values they had before the call.
    if (p.codInizio == 0 || (perAvvio && Funzioni::Vuoto(p.fileOrigine))) {
        p.usabile = false;
        return esito();
    }
    p.qtaInizio = intero(u"QtaInizio"_s);
    p.impUniInizio = intero(u"ImpUniInizio"_s);
    p.impTotInizio = intero(u"ImpTotInizio"_s);
    // "F" stands in for a missing key only; a key present but blank gives no layout and the
    // profile is refused below.
    p.fissoSep = leggi(u"FissoSep"_s, u"F"_s);
    const QChar layout = p.layout();
    if (layout == u'F') {
        p.codLung = intero(u"CodLung"_s);
        p.qtaLung = intero(u"QtaLung"_s);
        p.impUniLung = intero(u"ImpUniLung"_s);
        p.impTotLung = intero(u"ImpTotLung"_s);
        // A width matters only for a field that has a start: QtaInizio 20 with QtaLung 0 refuses
        // the profile, QtaInizio 0 with QtaLung 0 does not. Outside the window's load a zero width
        // simply makes CampoFisso return an empty field.
        if (perAvvio && (p.codLung == 0 || (p.qtaLung == 0 && p.qtaInizio > 0) ||
                         (p.impUniLung == 0 && p.impUniInizio > 0) || (p.impTotLung == 0 && p.impTotInizio > 0)))
            p.usabile = false;
    } else if (layout == u'S') {
        const QString sep = leggi(u"Separatore"_s, QString());
        if (Funzioni::Vuoto(sep)) {
            if (perAvvio)
                p.usabile = false;
            p.separatore = sep;
        } else {
            p.separatore = SeparatoreDaTesto(sep);
        }
    } else if (layout.isNull()) {
        // Layout 'A' enters none of these branches, since its fields are found by their quotes and
        // need neither widths nor a separator.
        p.usabile = false;
    }
    p.exePrima = leggi(u"ExePrima"_s, QString());
    p.cancFile = leggi(u"CancFile"_s, QString());
    p.codArtSeqRic = leggi(u"CodArtSeqRic"_s, QString()).trimmed();
    p.addArtPrima = leggi(u"AddArtPrima"_s, QString());
    p.addArtDopo = leggi(u"AddArtDopo"_s, QString());
    p.codArtInizIdent = leggi(u"CodArtInizIdent"_s, QString());
    // The optional does two jobs: its presence marks a serial profile, its value is the fallback
    // minimum. Without it the three serial fields are left untouched.
    if (matrLungMinPredef) {
        const QString minima = leggi(u"MatrLungMin"_s, QString());
        // A minimum below 0 asks for no minimum, as 0 does.
        p.matrLungMin = Funzioni::Vuoto(minima) ? *matrLungMinPredef : intero(u"MatrLungMin"_s, false);
        // A missing key counts as "S" and so as true; a value other than "S", blank included, is
        // false.
        p.segnalNonUlt = leggi(u"SegnalNonUlt"_s, u"S"_s).trimmed().compare(u"S"_s, Qt::CaseInsensitive) == 0;
        p.matrSuUltRiga = leggi(u"MatrSuUltRiga"_s, QString());
    }
    return esito();
}

QString CampoFisso(const QString &record, int inizio, int lunghezza)
{
    // Columns count from 1, hence the -1 below. In "ABC  12" start 4 and width 4 take "  12" and
    // give "12"; a width of 10 gives the same, because mid stops at the end of the text.
    if (inizio <= 0 || lunghezza <= 0 || inizio > record.size())
        return {};
    return senzaSpazi(record.mid(inizio - 1, lunghezza));
}

QString LeggiCampo(const QString &record, int numero, const QString &separatore)
{
    if (numero <= 0)
        return {};
    // Without a separator the record is one field.
    if (separatore.isEmpty())
        return numero == 1 ? senzaSpazi(record) : QString();
    // Each pass drops one leading field. For field 3 of "A;B;C" the rest becomes "B;C", then "C",
    // which has no further separator and is returned whole; field 4 finds none to pass and is
    // empty.
    QString resto = record;
    for (int i = 1; i < numero; ++i) {
        const qsizetype pos = resto.indexOf(separatore, 0, Qt::CaseInsensitive);
        if (pos < 0)
            return {};
        resto = resto.mid(pos + separatore.size());
    }
    const qsizetype fine = resto.indexOf(separatore, 0, Qt::CaseInsensitive);
    if (fine >= 0)
        resto.truncate(fine);
    // The quotes must be the outermost characters, so they are tested before the spaces go. The
    // size test keeps a lone quote from counting as both ends.
    if (resto.size() >= 2 && resto.front() == u'"' && resto.back() == u'"')
        resto = resto.mid(1, resto.size() - 2);
    return senzaSpazi(resto);
}

QString LeggiCampoApici(const QString &record, int numero)
{
    if (numero <= 0)
        return {};
    // A character the record lacks stands for a doubled quote while the fields are counted.
    static const QString segnaposti = u"§ç^|%&°@#ùèòéì~"_s;
    // Being absent from the record, the placeholder can be turned back into a quote at the end
    // without altering other text. With "5"" pipe" the doubled quote becomes the placeholder,
    // field 1 is cut between the two quotes left, and the result is 5" pipe.
    std::optional<QChar> segno;
    for (const QChar c : segnaposti)
        if (!record.contains(c, Qt::CaseInsensitive)) {
            segno = c;
            break;
        }
    QString resto = record;
    if (segno) {
        resto.replace(u"\"\""_s, QString(*segno));
        // An empty field between commas is a field, not an escaped quote.
        resto.replace(u","_s + *segno + u","_s, u",\"\","_s);
    }
    // A field uses two quotes, so field n starts after quote number 2n-1: for field 2 the loop
    // passes three quotes.
    for (int i = 0; i < 2 * numero - 1; ++i) {
        const qsizetype pos = resto.indexOf(u'"');
        if (pos < 0)
            return {};
        resto = resto.mid(pos + 1);
    }
    // With no closing quote the field runs to the end of the record.
    const qsizetype fine = resto.indexOf(u'"');
    if (fine >= 0)
        resto.truncate(fine);
    if (segno)
        resto.replace(*segno, u'"');
    return senzaSpazi(resto);
}

RecordLettura TagliaRecord(const ProfiloLettura &p, const QString &record)
{
    const QChar layout = p.layout();
    // The first argument is a column in layout 'F' but a field number in the others, which ignore
    // the width.
    const auto campo = [&](int inizio, int lunghezza) {
        if (layout == u'F')
            return CampoFisso(record, inizio, lunghezza);
        if (layout == u'A')
            return LeggiCampoApici(record, inizio);
        return LeggiCampo(record, inizio, p.separatore);
    };
    RecordLettura r;
    r.codice = campo(p.codInizio, p.codLung);
    r.qta = Funzioni::ValDbl(campo(p.qtaInizio, p.qtaLung));
    // The line total wins over the unit price. A total of 0 counts as not given, so a record with
    // total 0 and unit price 2.5 ends with imp 2.5 and qualeImp 2; if both are 0, qualeImp stays
    // 0.
    if (p.impTotInizio > 0) {
        const double totale = Funzioni::ValDbl(campo(p.impTotInizio, p.impTotLung));
        if (totale != 0) {
            r.imp = totale;
            r.qualeImp = 1;
            return r;
        }
    }
    if (p.impUniInizio > 0) {
        const double unitario = Funzioni::ValDbl(campo(p.impUniInizio, p.impUniLung));
        if (unitario != 0) {
            r.imp = unitario;
            r.qualeImp = 2;
        }
    }
    return r;
}

std::vector<Ricerca> SequenzaRicerca(const QString &codArtSeqRic)
{
    const QString seq = codArtSeqRic.trimmed().toUpper();
    std::vector<Ricerca> passi;
    // "CB" gives code then barcode, "BB" barcode alone because the repeat is dropped, and a single
    // letter stops after one step.
    passi.push_back(seq.isEmpty() || seq.at(0) == u'B' ? Ricerca::Barcode : Ricerca::Codice);
    if (seq.size() != 1) {
        std::optional<Ricerca> secondo;
        if (seq.isEmpty() || seq.at(1) == u'C')
            secondo = Ricerca::Codice;
        else if (seq.at(1) == u'B')
            secondo = Ricerca::Barcode;
        // The same look-up twice finds nothing new.
        if (secondo && *secondo != passi.front())
            passi.push_back(*secondo);
    }
    return passi;
}

PianoRicerca OrdineRicerca(const ProfiloLettura &p, const QString &codice)
{
    // The blank test is needed because every text starts with an empty one, which would send all
    // codes to the article look-up alone. With identifier "ART", the read code "art100" becomes
    // "100".
    if (!senzaTesto(p.codArtInizIdent) && codice.startsWith(p.codArtInizIdent, Qt::CaseInsensitive))
        return {codice.mid(p.codArtInizIdent.size()), {Ricerca::Codice}};
    return {codice, SequenzaRicerca(p.codArtSeqRic)};
}

bool DecArtDaCodBar(const Comune::DbDitta &d, const QString &valore, bool perBarcode)
{
    // A blank code would find the articles stored without a barcode.
    if (senzaTesto(valore))
        return false;
    const QString sql = perBarcode ? u"SELECT 1 FROM Articoli WHERE BarCode = ? LIMIT 1"_s
                                   : u"SELECT 1 FROM Articoli WHERE Articolo = ? LIMIT 1"_s;
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, {valore});
    const bool trovato = q.next();
    q.finish();
    return trovato;
}

ArticoloLetto CercaArticoloLetto(const Comune::DbDitta &d, const ProfiloLettura &p, const QString &codice)
{
    const PianoRicerca piano = OrdineRicerca(p, codice);
    // Prefix and suffix serve the article code alone. With prefix "X" and suffix "-A", a read "12"
    // is looked up as code "X12-A" but as barcode "12".
    const QString comeCodice = p.addArtPrima + piano.codice + p.addArtDopo;
    // The bare code is tested, not the completed one: a prefix would make a blank read look like a
    // real code.
    if (!senzaTesto(piano.codice))
        for (const Ricerca r : piano.passi) {
            if (r == Ricerca::Codice && DecArtDaCodBar(d, comeCodice, false))
                return {Trovato::Codice, comeCodice};
            if (r == Ricerca::Barcode && DecArtDaCodBar(d, piano.codice, true))
                return {Trovato::Barcode, piano.codice};
        }
    return {Trovato::No, piano.codice};
}

FileLettore::Apertura FileLettore::apri(const QString &percorso, QString &errore)
{
    // QFile must be closed before it is given another name, so one reader can be reused for
    // several files.
    chiudi();
    m_file.setFileName(percorso);
    if (senzaTesto(percorso) || !m_file.exists())
        return Apertura::Mancante;
    if (!m_file.open(QIODevice::ReadOnly)) {
        errore = m_file.errorString();
        return Apertura::Errore;
    }
    return Apertura::Aperto;
}

std::optional<QString> FileLettore::prossimo()
{
    while (m_file.isOpen() && !m_file.atEnd()) {
        QByteArray riga = m_file.readLine();
        // readLine keeps the line end, and the loop removes CR and LF in whatever mix closes the
        // line.
        while (riga.endsWith('\n') || riga.endsWith('\r'))
            riga.chop(1);
        const QString testo = Cp1252::inTesto(riga);
        if (!Funzioni::Vuoto(testo))
            return testo;
    }
    // A file that is not open gives the same answer as one read to its end; aperto() tells them
    // apart.
    return std::nullopt;
}

qint64 FileLettore::restanti()
{
    if (!m_file.isOpen())
        return 0;
    const qint64 posizione = m_file.pos();
    qint64 n = 0;
    while (!m_file.atEnd())
        if (!m_file.readLine().trimmed().isEmpty())
            ++n;
    // Counting leaves the file at its end; without this step the next prossimo() would find no
    // record.
    m_file.seek(posizione);
    return n;
}

std::vector<QString> FileLettore::seguenti(size_t n)
{
    std::vector<QString> r;
    if (!m_file.isOpen())
        return r;
    const qint64 posizione = m_file.pos();
    // Reading through prossimo() applies the same skipping and decoding as the real read, so the
    // preview matches the records that follow.
    while (r.size() < n)
        if (std::optional<QString> record = prossimo())
            r.push_back(std::move(*record));
        else
            break;
    m_file.seek(posizione);
    return r;
}

void FileLettore::chiudi()
{
    if (m_file.isOpen())
        m_file.close();
}

namespace {

// "<file>.<year>-<number>." : what the names set aside for an invoice begin with.
QString radiceDaParte(const QString &origine, int anno, qint32 numRif)
{
    // The final dot keeps invoice 1 from matching the files of invoice 15: "dati.txt.2024-1." does
    // not begin "dati.txt.2024-15.caricato". The numbers are put into the literal before it is
    // joined, so a "%1" in the file name stays as it is.
    return QFileInfo(origine).fileName() + u".%1-%2."_s.arg(anno).arg(numRif);
}

// The counter of a name set aside (1 for the name without one), 0 for any other name.
int numeroDaParte(const QString &nome, const QString &radice)
{
    if (!nome.startsWith(radice, Qt::CaseInsensitive))
        return 0;
    const QString resto = nome.mid(radice.size());
    if (resto.compare(u"caricato"_s, Qt::CaseInsensitive) == 0)
        return 1;
    // Six digits at most keep the number within an int. A counter of 0 gives 0, which callers take
    // as not a match.
    static const QRegularExpression numerato(u"^([0-9]{1,6})\\.caricato$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numerato.match(resto);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

QString NomeDaParte(const QString &origine, int anno, qint32 numRif)
{
    const QFileInfo info(origine);
    const QString radice = radiceDaParte(origine, anno, numRif);
    // The second file of invoice 2024-15 becomes "dati.txt.2024-15.2.caricato", as the first has
    // no counter. Nothing is created here: the name is taken only when the caller moves the file.
    for (int n = 1;; ++n) {
        const QString nome = n == 1 ? radice + u"caricato"_s : radice + u"%1.caricato"_s.arg(n);
        const QString percorso = info.dir().filePath(nome);
        if (!QFileInfo::exists(percorso))
            return percorso;
    }
}

QStringList FileDaParte(const QString &origine, int anno, qint32 numRif)
{
    // An empty path would otherwise make QFileInfo point at the current directory and list its
    // files.
    if (senzaTesto(origine))
        return {};
    const QFileInfo info(origine);
    const QString radice = radiceDaParte(origine, anno, numRif);
    std::vector<std::pair<int, QString>> trovati;
    // Every name is compared as it is: a file name may hold what a wildcard would read as one.
    const QStringList nomi = info.dir().entryList(QDir::Files | QDir::Hidden);
    for (const QString &nome : nomi)
        if (const int n = numeroDaParte(nome, radice); n > 0)
            trovati.emplace_back(n, info.dir().filePath(nome));
    // Sorting on the counter as a number puts 2 before 10, which sorting by name would not.
    std::sort(trovati.begin(), trovati.end());
    QStringList out;
    for (const auto &[n, percorso] : trovati)
        out << percorso;
    return out;
}

bool DaParteDi(const QString &file, const QString &origine, int anno, qint32 numRif)
{
    if (senzaTesto(origine))
        return false;
    const QFileInfo f(file), o(origine);
    // Absolute directories are compared so that a relative and an absolute path to the same folder
    // agree.
    return f.absoluteDir() == o.absoluteDir() && numeroDaParte(f.fileName(), radiceDaParte(origine, anno, numRif)) > 0;
}

namespace lettura {
struct ServizioSposta {
    using Tipo = SpostaFile;
    static Tipo predefinito()
    {
        // QFile::rename refuses a target that exists, which keeps a file already set aside from
        // being overwritten; a replacement must do the same and return empty text on success.
        return [](const QString &da, const QString &a) {
            QFile file(da);
            return file.rename(a) ? QString() : file.errorString();
        };
    }
};
struct ServizioCancella {
    using Tipo = CancellaFile;
    static Tipo predefinito()
    {
        return [](const QString &percorso) {
            QFile file(percorso);
            return file.remove() ? QString() : file.errorString();
        };
    }
};
}  // namespace lettura

// The reference is to the shared slot itself, so a function assigned here serves later callers too
// until it is put back.
SpostaFile &spostaFileLetto() { return servizi().di<lettura::ServizioSposta>(); }
CancellaFile &cancellaFileLetto() { return servizi().di<lettura::ServizioCancella>(); }

}  // namespace Dettaglio
