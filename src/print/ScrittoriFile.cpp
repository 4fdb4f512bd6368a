/*
 * Turns a list into delimited text, an xlsx workbook or fixed-width pages. ScriviListaSuFile
 * reduces the list to its visible columns and wraps its source in a reader, and ScriviFile then
 * picks one of three writers from the options. The writers pull the rows through perOgniRiga, a
 * block at a time. The text and fixed-width writers take their cells from campo, while the
 * workbook writer asks numeroDi and dataDi for real numbers and dates. Failures come back as a
 * result with a message for the user, and standard exceptions raised while writing are turned into
 * one as well.
 */
#include "print/ScrittoriFile.h"

#include "suite/core/FileIni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/LibreriaPigra.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/OpzStampa.h"
#include "suite/ui/SorgenteRighe.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace Stampa {

namespace {

// libxlsxwriter is opened the first time a spreadsheet is written, not at every start-up.
struct FunzioniXlsx {
    static constexpr const char *Nome = "xlsxwriter";
    static constexpr const char *Versione = FATTURE_VERSIONE_XLSXWRITER;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::lxw_strerror) lxw_strerror;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_new) workbook_new;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;

    // Binds the pointers above to the library's symbols by name. A function added to the struct
    // needs its line here too, or its pointer is never bound; decltype keeps the signatures equal
    // to those in the library's header.
    void risolvi(Risolutore &r)
    {
        r(format_set_bold, "format_set_bold");
        r(format_set_num_format, "format_set_num_format");
        r(lxw_strerror, "lxw_strerror");
        r(workbook_add_format, "workbook_add_format");
        r(workbook_add_worksheet, "workbook_add_worksheet");
        r(workbook_close, "workbook_close");
        r(workbook_new, "workbook_new");
        r(worksheet_set_column, "worksheet_set_column");
        r(worksheet_write_datetime, "worksheet_write_datetime");
        r(worksheet_write_number, "worksheet_write_number");
        r(worksheet_write_string, "worksheet_write_string");
    }
};

// Rows asked for in one read. perOgniRiga also compares the size of a block with it to recognise
// the end of the list.
constexpr int RighePerLettura = 500;
const QByteArray FineRiga = "\r\n";

bool numerica(const ColonnaFile &c) { return c.genere == GenereColonna::Intero || c.genere == GenereColonna::Decimale; }
bool datata(const ColonnaFile &c) { return c.genere == GenereColonna::Data || c.genere == GenereColonna::DataOra; }

// The number a value of a numeric column holds, whichever form the engine handed it in (an
// amount exactly, to the ten-thousandth); nothing for Null or what is no number.
std::optional<double> numeroDi(const QVariant &v, const ColonnaFile &c)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Money is read through Valuta rather than as a plain double. Its exception for an unreadable
    // amount becomes "no number" here, so that one bad cell doesn't end the whole export.
    if (c.denaro) {
        try {
            return Valuta::daVariant(v).aDouble();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Qt also reads texts such as "nan" and "inf" as doubles. They are turned away here, and the
    // callers then write the value as text.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // Rounds to the nearest whole number, with halves going to the even one in the default
    // rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return c.genere == GenereColonna::Intero ? std::nearbyint(d) : d;
}

// The date (and time, for a date-time column) a value of a date column holds, from a date of
// the driver or the text SQLite keeps; nothing for Null or what is no date.
std::optional<QDateTime> dataDi(const QVariant &v, const ColonnaFile &c)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // A date column drops any time of day. The start of the day is returned just so that both
    // kinds of column can share one return type.
    if (c.genere == GenereColonna::Data) {
        const QDate d = Funzioni::ValData(v);
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    // What Qt converts by itself, a driver's date-time or ISO text, is taken first; other texts go
    // to LeggiDataOra.
    if (v.canConvert<QDateTime>() && v.toDateTime().isValid())
        return v.toDateTime();
    if (const auto letta = Funzioni::LeggiDataOra(v.toString()))
        return letta->dataOra;
    return std::nullopt;
}

// The mask the screen shows a decimal column with: an amount with its cents.
QString mascheraDecimali(const ColonnaFile &c)
{
    if (c.denaro)
        return Funzioni::MascheraDenaro(c.formato);
    // In these masks "^" stands for an optional decimal, so the default shows up to six decimals.
    // scriviFoglio relies on this when it rewrites the mask for the workbook.
    return c.formato.isEmpty() ? u"#,##0.^^^^^^"_s : c.formato;
}

struct Campo {
    QString testo;
    bool numero = false;  // written as a number (never between qualifiers)
};

// Gives the text of a cell and says whether it counts as a number. A value that doesn't fit its
// column's kind isn't dropped: it comes back as its plain text with numero false, so it is
// qualified in a text file and aligned left in a fixed-width one.
Campo campo(const QVariant &v, const ColonnaFile &c, bool senzaFormato)
{
    // A Null in a numeric column still counts as a number. In a text file it therefore becomes an
    // empty field, while a Null in a text column becomes an empty pair of qualifiers.
    if (!v.isValid() || v.isNull())
        return {QString(), numerica(c)};
    if (datata(c)) {
        const auto dt = dataDi(v, c);
        if (!dt)
            return {v.toString()};
        return {c.genere == GenereColonna::Data ? dt->date().toString(u"dd/MM/yyyy"_s) : dt->toString(u"dd/MM/yyyy hh:mm:ss"_s)};
    }
    if (!numerica(c))
        return {v.toString()};
    const auto n = numeroDi(v, c);
    if (!n)
        return {v.toString()};
    if (c.genere == GenereColonna::Intero) {
        if (senzaFormato || c.formato.isEmpty())
            return {QString::number(static_cast<qlonglong>(*n)), true};
        return {Funzioni::Formatta(*n, c.formato), true};
    }
    // Unformatted: the column's decimals without the thousands' points.
    const QString maschera = mascheraDecimali(c);
    // Removing the comma takes the grouping out of the mask and leaves the decimals alone:
    // "#,##0.00" becomes "###0.00".
    return {Funzioni::Formatta(*n, senzaFormato ? QString(maschera).remove(u',') : maschera), true};
}

// Reads every row, a page at a time.
template <class F>
void perOgniRiga(const LettoreRighe &righe, F &&f)
{
    // A block shorter than requested ends the loop, so the reader must fill its blocks until the
    // rows run out. With 1000 rows it is called for 0, 500 and 1000, and the last call returns an
    // empty block.
    for (qint64 primo = 0;; primo += RighePerLettura) {
        const std::vector<QVariantList> pagina = righe(primo, RighePerLettura);
        for (const QVariantList &r : pagina)
            f(r);
        if (static_cast<int>(pagina.size()) < RighePerLettura)
            break;
    }
}

// Encloses a text in the qualifier and doubles the qualifiers inside it: with a double quote, 5"
// tubo becomes "5"" tubo". An empty qualifier leaves the text unchanged.
QString qualifica(const QString &testo, const QString &qualificatore)
{
    if (qualificatore.isEmpty())
        return testo;
    return qualificatore + QString(testo).replace(qualificatore, qualificatore + qualificatore) + qualificatore;
}

InvioEmail::Esito fallito(const QString &perche) { return {false, perche}; }
InvioEmail::Esito riuscito() { return {true, QString()}; }

InvioEmail::Esito salva(const QString &nome, const QByteArray &dati)
{
    if (nome.trimmed().isEmpty())
        return fallito(u"In caso di stampa su file è obbligatorio specificare il nome file."_s);
    // QSaveFile writes to a temporary file and puts it in place of the target on commit. If
    // opening, writing or committing fails, a file already there under that name keeps its old
    // content.
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        return fallito(u"Impossibile scrivere il file "_s + nome + u": "_s + f.errorString());
    return riuscito();
}

// Builds the whole file in memory and hands it to salva at the end, so an error while reading the
// rows leaves the destination untouched.
InvioEmail::Esito scriviTesto(const QList<ColonnaFile> &colonne, const LettoreRighe &righe, const OpzStampa &o)
{
    // The spreadsheet-compatible format always writes plain numbers.
    const bool senzaFormato = o.oiFileForm == 0 || o.obNumNoForm;
    const QString sep = o.osSepCampi;
    const QString qual = o.osDelimStr;
    QByteArray dati = "\xEF\xBB\xBF";
    QStringList campi;
    for (const ColonnaFile &c : colonne)
        campi << qualifica(c.titolo, qual);
    dati += campi.join(sep).toUtf8() + FineRiga;
    perOgniRiga(righe, [&](const QVariantList &r) {
        campi.clear();
        for (int i = 0; i < colonne.size(); ++i) {
            // QVariantList::value gives an invalid variant when the row is shorter than the column
            // list. campo treats that like Null, so the line keeps its number of fields.
            const Campo f = campo(r.value(i), colonne[i], senzaFormato);
            campi << (f.numero ? f.testo : qualifica(f.testo, qual));
        }
        dati += campi.join(sep).toUtf8() + FineRiga;
    });
    return salva(o.osFileName, dati);
}

InvioEmail::Esito scriviFoglio(const QList<ColonnaFile> &colonne, const LettoreRighe &righe, const OpzStampa &o)
{
    const QString nome = o.osFileName;
    if (nome.trimmed().isEmpty())
        return fallito(u"In caso di stampa su file è obbligatorio specificare il nome file."_s);
    // The library is loaded on first use. If that fails, the user gets its message as the reason
    // and text output still works.
    const Esito<const FunzioniXlsx *> &lib = libreria<FunzioniXlsx>();
    if (!lib)
        return fallito(u"Impossibile creare il file "_s + nome + u": "_s + lib.testo());
    const FunzioniXlsx &x = **lib;
    // The library takes the path as bytes, so the name is converted to the encoding the file
    // system uses. The array must outlive the call that receives its pointer.
    const QByteArray percorso = QFile::encodeName(nome);
    lxw_workbook *libro = x.workbook_new(percorso.constData());
    if (!libro)
        return fallito(u"Impossibile creare il file "_s + nome);
    lxw_worksheet *foglio = x.workbook_add_worksheet(libro, nullptr);
    lxw_format *grassetto = x.workbook_add_format(libro);
    x.format_set_bold(grassetto);
    lxw_format *data = x.workbook_add_format(libro);
    x.format_set_num_format(data, "dd/mm/yyyy");
    lxw_format *dataOra = x.workbook_add_format(libro);
    x.format_set_num_format(dataOra, "dd/mm/yyyy hh:mm:ss");
    // Each column's cells in the form of its kind: a decimal column with the decimals the screen
    // shows (optional ones as optional digits), a date column as dates.
    std::vector<lxw_format *> formati(static_cast<size_t>(colonne.size()), nullptr);
    for (int c = 0; c < colonne.size(); ++c) {
        const ColonnaFile &col = colonne[c];
        // A null format means the library's default. Integer columns keep it, and so do decimal
        // columns when unformatted numbers are requested or when they are neither money nor given
        // a mask.
        lxw_format *&f = formati[static_cast<size_t>(c)];
        if (col.genere == GenereColonna::Data)
            f = data;
        else if (col.genere == GenereColonna::DataOra)
            f = dataOra;
        else if (col.genere == GenereColonna::Decimale && !o.obNumNoForm && (col.denaro || !col.formato.isEmpty())) {
            f = x.workbook_add_format(libro);
            // Excel writes an optional digit as "#", so "#,##0.^^^^^^" becomes "#,##0.######".
            x.format_set_num_format(f, mascheraDecimali(col).replace(u'^', u'#').toUtf8().constData());
        }
    }
    for (int c = 0; c < colonne.size(); ++c) {
        x.worksheet_write_string(foglio, 0, static_cast<lxw_col_t>(c), colonne[c].titolo.toUtf8().constData(), grassetto);
        // Converts grid pixels to character widths at 7 pixels each, with a minimum of 4: 140
        // pixels give 20, and 20 pixels give 4. A width of 0 or less keeps the default column
        // width.
        if (colonne[c].larghezza > 0)
            x.worksheet_set_column(foglio, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   std::max(colonne[c].larghezza / 7.0, 4.0), nullptr);
    }
    // Row 0 holds the headings, so the data starts at 1. The counter moves on after a row of Nulls
    // too, which keeps that row as a blank line in the sheet.
    lxw_row_t riga = 1;
    perOgniRiga(righe, [&](const QVariantList &r) {
        for (int c = 0; c < colonne.size(); ++c) {
            const QVariant v = r.value(c);
            const auto col = static_cast<lxw_col_t>(c);
            const ColonnaFile &colonna = colonne[c];
            if (v.isNull() || !v.isValid())
                continue;
            lxw_format *formato = formati[static_cast<size_t>(c)];
            if (numerica(colonna)) {
                // A value that can't be read as a number skips the continue and reaches the text
                // write at the end of the loop, so it still shows in the sheet. Dates below work
                // the same way.
                if (const auto n = numeroDi(v, colonna)) {
                    x.worksheet_write_number(foglio, riga, col, *n, formato);
                    continue;
                }
            } else if (datata(colonna)) {
                if (const auto dt = dataDi(v, colonna)) {
                    // Excel stores a date-time as a number, and the column's format is what makes
                    // it appear as a date. Fractions of a second are dropped here.
                    lxw_datetime d{dt->date().year(), dt->date().month(), dt->date().day(), dt->time().hour(),
                                   dt->time().minute(), static_cast<double>(dt->time().second())};
                    x.worksheet_write_datetime(foglio, riga, col, &d, formato);
                    continue;
                }
            }
            x.worksheet_write_string(foglio, riga, col, v.toString().toUtf8().constData(), nullptr);
        }
        ++riga;
    });
    // The file is put together and written here, so errors such as a folder that can't be written
    // to come to light at this point. The call also frees the workbook with its sheet and formats,
    // so none of those pointers may be used afterwards.
    const lxw_error esito = x.workbook_close(libro);
    if (esito != LXW_NO_ERROR)
        return fallito(u"Impossibile scrivere il file "_s + nome + u": "_s + QString::fromUtf8(x.lxw_strerror(esito)));
    return riuscito();
}

InvioEmail::Esito scriviFisso(const QList<ColonnaFile> &colonne, const LettoreRighe &righe, const OpzStampa &o)
{
    // Characters of a column: its width on the grid at about 7 pixels a character, and never less
    // than its heading.
    QList<int> larghezze;
    // For example, 100 pixels make 14 characters; under a heading of 20 letters the column becomes
    // 20 wide. A column of no width and no heading still gets 1.
    for (const ColonnaFile &c : colonne)
        larghezze << std::max(static_cast<int>(c.titolo.size()), std::max(1, static_cast<int>(std::lround(c.larghezza / 7.0))));
    // Lays out one line: cells are cut to their column's width, padded on the left for numbers and
    // on the right for texts, and parted by one space. A positive oiFisColonne then cuts the whole
    // line; 0 sets no limit.
    auto riga = [&](const QList<QString> &campi, const QList<bool> &aDestra) {
        QString l;
        for (int i = 0; i < campi.size(); ++i) {
            const QString t = campi[i].left(larghezze[i]);
            l += aDestra[i] ? t.rightJustified(larghezze[i], u' ') : t.leftJustified(larghezze[i], u' ');
            if (i + 1 < campi.size())
                l += u' ';
        }
        if (o.oiFisColonne > 0)
            l.truncate(o.oiFisColonne);
        return l;
    };
    QList<QString> titoli;
    QList<bool> sinistra;
    for (const ColonnaFile &c : colonne) {
        titoli << c.titolo;
        sinistra << false;
    }
    const QString intestazione = riga(titoli, sinistra);
    const int alto = std::max(0, o.oiFisMrAlt);
    // With 66 rows and margins of 3 and 3, 66 - 3 - 3 - 1 leaves 59 rows of data. Margins too
    // large for the page still leave 1, so the paging goes forward. 0 means no paging: one top
    // margin and heading, then the rows without a break.
    const int basso = std::max(0, o.oiFisMrBas);
    // Rows of data on a page: what the page leaves after its blank rows and the heading.
    const int perPagina = o.oiFisRighe > 0 ? std::max(1, o.oiFisRighe - alto - basso - 1) : 0;

    QStringList linee;
    int suPagina = 0;
    // Index in linee of the page's first line, top margin included; chiudiPagina measures the page
    // from it.
    qsizetype inizioPagina = 0;
    // Blank rows down to the bottom margin, then the margin.
    auto chiudiPagina = [&] {
        // With 66 rows and a bottom margin of 3, blank lines are added until the page has 63, and
        // the margin completes it. A last page that is partly filled is brought to full length in
        // the same way.
        while (linee.size() - inizioPagina < o.oiFisRighe - basso)
            linee << QString();
        for (int i = 0; i < basso; ++i)
            linee << QString();
        suPagina = 0;
    };
    auto apriPagina = [&] {
        inizioPagina = linee.size();
        for (int i = 0; i < alto; ++i)
            linee << QString();
        linee << intestazione;
    };
    apriPagina();
    perOgniRiga(righe, [&](const QVariantList &r) {
        // The page is changed when one more row arrives, not when the page fills up. A list that
        // ends exactly at the foot of a page therefore isn't followed by a page with just a
        // heading.
        if (perPagina > 0 && suPagina == perPagina) {
            chiudiPagina();
            apriPagina();
        }
        QList<QString> campi;
        QList<bool> aDestra;
        for (int i = 0; i < colonne.size(); ++i) {
            const Campo f = campo(r.value(i), colonne[i], o.obNumNoForm);
            campi << f.testo;
            aDestra << f.numero;
        }
        linee << riga(campi, aDestra);
        ++suPagina;
    });
    if (perPagina > 0)
        chiudiPagina();
    QByteArray dati;
    // The start and end sequences are added without a line end, so they don't shift the rows on
    // the page.
    if (o.obFisUtilComp)
        dati += Cp1252::inByte(o.osFisCodIniComp);
    for (const QString &l : linee)
        dati += Cp1252::inByte(l) + FineRiga;
    if (o.obFisUtilComp)
        dati += Cp1252::inByte(o.osFisCodFinComp);

    // With -1, osFisFileName holds the name of a print queue; otherwise it is the path of a file.
    if (o.oiFisStampante == -1) {
        // A printer destination takes the text raw, through its queue.
        QProcess lp;
        lp.start(u"lp"_s, {u"-d"_s, o.osFisFileName, u"-o"_s, u"raw"_s});
        if (!lp.waitForStarted())
            return fallito(u"Impossibile inviare la stampa alla stampante "_s + o.osFisFileName);
        lp.write(dati);
        // No file is named on the command line, so lp reads its standard input until it is closed.
        // Without this it would go on waiting for data and the wait below would run out.
        lp.closeWriteChannel();
        if (!lp.waitForFinished() || lp.exitCode() != 0)
            return fallito(u"La stampante "_s + o.osFisFileName + u" ha rifiutato la stampa: "_s +
                           QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
        return riuscito();
    }
    return salva(o.osFisFileName, dati);
}

}  // namespace

InvioEmail::Esito ScriviFile(const QList<ColonnaFile> &colonne, const LettoreRighe &righe, const OpzStampa &opzioni)
{
    try {
        // Fixed length is tested first, so oiFileForm has no say in it. For other outputs, form 2
        // is the workbook and the remaining values are text.
        if (opzioni.oiStaVid == 3)
            return scriviFisso(colonne, righe, opzioni);
        if (opzioni.oiFileForm == 2)
            return scriviFoglio(colonne, righe, opzioni);
        return scriviTesto(colonne, righe, opzioni);
    } catch (const std::exception &e) {
        return fallito(u"Impossibile scrivere il file: "_s + QString::fromUtf8(e.what()));
    }
}

InvioEmail::Esito ScriviListaSuFile(const ListaDaStampare &lista, const OpzStampa &opzioni)
{
    QList<ColonnaFile> colonne;
    QList<int> indici;
    // colonne and indici grow together: position i in both describes the same written column. The
    // loop copes with a missing source, which is turned down just after it.
    for (const ColonnaStampa &c : lista.colonne) {
        if (!c.visibile)
            continue;
        // The kind the schema declares for the column the list reads it from.
        const InfoColonna info = lista.sorgente ? lista.sorgente->info(c.indice) : InfoColonna();
        colonne.append({c.titolo, c.larghezza, c.formato, info.genere, info.denaro});
        indici << c.indice;
    }
    if (!lista.sorgente)
        return fallito(u"Nessun dato da stampare"_s);
    const std::shared_ptr<SorgenteSql> sorgente = lista.sorgente;
    // Picks the visible values out of the source's rows: with visible columns at 0, 2 and 5, those
    // values land at 0, 1 and 2, matching colonne. The captured shared pointer keeps the source
    // alive as long as the reader exists.
    const LettoreRighe righe = [sorgente, indici](qint64 primo, int quanti) {
        std::vector<QVariantList> out;
        for (const QVariantList &r : sorgente->leggi(primo, quanti)) {
            QVariantList scelte;
            for (int i : indici)
                scelte << r.value(i);
            out.push_back(std::move(scelte));
        }
        return out;
    };
    return ScriviFile(colonne, righe, opzioni);
}

}  // namespace Stampa
