/*
 * Gives a document's number back to its yearly VAT register counter, provided the counter still
 * stands at that number, and can log the outcome to a text file. RecuperaUltimo drives it: it
 * opens a transaction, lets RestituisciNumero lower the counter, confirms, then writes the log
 * line. When the counter is locked, RiprovaNumeratore decides whether to go round again.
 */
#include "header/NumeroDoc.h"

#include "common/Messaggi.h"
#include "suite/core/Connessione.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/NumeroTesto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace NumeroDoc {

namespace {

// Silent retries of a held counter before the user is asked.
constexpr int RiprovePrimaDiChiedere = 4;

// The printed number as a whole number; nothing when the text is none.
std::optional<qint64> numeroIntero(const QString &testo)
{
    const std::optional<QString> n = NumeroTesto::normalizza(testo);
    if (!n)
        return std::nullopt;
    bool ok = false;
    // Conversion fails on a decimal part or beyond 64 bits, so 12.5 does not count as a document
    // number.
    const qint64 v = n->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Without a menu the answer is empty, so Ditta.NumNcSepar counts as not set and NumDoc is used.
QString varDitta(const Comune::DbDitta &ditta, const QString &nome)
{
    return ditta.menu ? ditta.menu->LeggiVar(nome, QString()).toString() : QString();
}

QString testoEsito(EsitoRecupero esito)
{
    switch (esito) {
    case EsitoRecupero::Ripristinato:
        return QStringLiteral("Numeratore ripristinato");
    case EsitoRecupero::NonModificato:
        return QStringLiteral("Numeratore non modificato");
    case EsitoRecupero::Errore:
        return QStringLiteral("Errore nell'aggiornamento: Numeratore non modificato");
    case EsitoRecupero::Autofattura:
        return QStringLiteral("Autofattura cedente - numeratore non modificato");
    case EsitoRecupero::Nessuno:
        break;
    }
    return QString();
}

}  // namespace

// In SQL a comparison with NULL is never true, so a null prefix must become an empty text to be
// able to match a row.
QString PrefissoDb(const QString &prefisso) { return prefisso.isNull() ? QStringLiteral("") : prefisso; }

bool NotaVariazione(const QString &notaVar, const QString &segnoDoc)
{
    const QString n = notaVar.trimmed();
    // S is enough alone, while T also needs the minus sign: T with "-" is true, T with "+" is
    // false.
    return Funzioni::UgualeTesto(n, u"S") || (Funzioni::UgualeTesto(n, u"T") && segnoDoc.trimmed() == u"-");
}

EsitoRecupero RestituisciNumero(const Comune::DbDitta &ditta, const DocDaRecuperare &doc)
{
    // Tested before the blank check, so this prefix decides the outcome even when number and date
    // are empty.
    if (Funzioni::UgualeTesto(doc.prefRegIva.trimmed(), u"§"))
        return EsitoRecupero::Autofattura;
    if (doc.numDoc.trimmed().isEmpty() && doc.dataDoc.trimmed().isEmpty())
        return EsitoRecupero::Nessuno;
    const QDate data = Funzioni::ValData(doc.dataDoc);
    const std::optional<qint64> numero = numeroIntero(doc.numDoc);
    // An invoice without a date or a whole number cannot hold the register's last number.
    if (!data.isValid() || !numero)
        return EsitoRecupero::NonModificato;

    const bool separata = Funzioni::UgualeTesto(varDitta(ditta, QStringLiteral("Ditta.NumNcSepar")).trimmed(), u"S");
    const QString colonna = separata && NotaVariazione(doc.notaVar, doc.segnoDoc) ? QStringLiteral("NumDocNC")
                                                                                  : QStringLiteral("NumDoc");
    // Compared and lowered in one statement: the decision is taken on the row as it is when
    // written, whatever another user did since the invoice was shown. A counter at 0 stays.
    const QString sql = QStringLiteral("UPDATE LibriIva SET %1 = %1 - 1 WHERE Anno = ? AND TipoReg = ? AND Pref = ? "
                                       "AND %1 = ? AND %1 > 0")
                            .arg(colonna);
    try {
        // The year comes from the document's date, not from `doc.anno`. For document 120 a counter
        // at 120 drops to 119; one already at 121 matches no row and stays.
        ditta.db.EseguiParametri(ditta.chiave, sql, {data.year(), QStringLiteral("V"), PrefissoDb(doc.preDoc), *numero},
                                 GestDb::Savepoint);
    } catch (const ErroreDb &e) {
        // A lock gets its own exception type, with number and text carried over; other errors pass
        // on unchanged.
        if (e.numero() == NumErr::RecordBloccato)
            throw ErroreNumeratoreInUso(e.numero(), e.testo());
        throw;
    }
    // No touched row is a normal outcome: the register row is absent or its counter holds another
    // number.
    return ditta.db.RigheToccate(ditta.chiave) > 0 ? EsitoRecupero::Ripristinato : EsitoRecupero::NonModificato;
}

bool RiprovaNumeratore(int &fallimenti)
{
    ++fallimenti;
    // The count belongs to the caller. Failures 1 to 4 return true silently; from the fifth on,
    // each one asks the user.
    if (fallimenti <= RiprovePrimaDiChiedere)
        return true;
    return Comune::Messaggi::chiedi(QStringLiteral("Tabella numeratore in uso: riprovo?"),
                                    {QStringLiteral("&Si"), QStringLiteral("&No")}, 1) == 1;
}

LogCancNumDoc LogCancNumDoc::delProgramma()
{
    LogCancNumDoc log;
    log.attivo = Funzioni::UgualeTesto(Comune::ParPers(QStringLiteral("Fatture"), QStringLiteral("LogCancNumDoc"),
                                                       QStringLiteral("N"))
                                           .trimmed(),
                                       u"S");
    MenuClient *menu = stato().menu;
    const QString azienda = menu ? menu->LeggiVar(QStringLiteral("idazienda"), QString()).toString() : QString();
    const StatoProgramma &a = stato();
    // The log sits beside the company database only when that is an SQLite file with a folder in
    // its path; otherwise it goes beside the INI file.
    const bool suFile =
        Connessione::motoreDi(a.gsNomeDbAzie) == Motore::SQLite && !Funzioni::DirFile(a.gsNomeDbAzie).isEmpty();
    log.file = QDir(Funzioni::DirFile(suFile ? a.gsNomeDbAzie : a.gsFileIni))
                   .filePath(QStringLiteral("logCancNumDoc_") + azienda + QStringLiteral(".txt"));
    log.utente = menu ? menu->NomeUtente() : QString();
    return log;
}

void LogCancNumDoc::scrivi(const DocDaRecuperare &doc, EsitoRecupero esito) const
{
    if (!attivo || esito == EsitoRecupero::Nessuno)
        return;
    QFile f(file);
    // A log that cannot be opened is reported but not thrown, so it does not change the result of
    // RecuperaUltimo.
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        Comune::Messaggi::MsgErrBox(f.errorString(), NumErr::ErroreMotore);
        return;
    }
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << ' '
        << QStringLiteral("Anno: ") << doc.anno << ' ' << QStringLiteral(" Rif.:") << doc.numRif << ' '
        << QStringLiteral("Doc.: ") << doc.preDoc << '\\' << doc.numDoc << QStringLiteral(" del ") << doc.dataDoc
        << ' ' << doc.tipoOpe << ' ' << testoEsito(esito) << ' ' << utente << '\n';
}

bool RecuperaUltimo(const Comune::DbDitta &ditta, const DocDaRecuperare &doc, const LogCancNumDoc &log)
{
    // Declared outside the loop so that failures add up across attempts.
    int fallimenti = 0;
    for (;;) {
        try {
            // Each attempt has its own transaction, whose scope ends before the next one starts.
            Transazione t(ditta.db, ditta.chiave);
            const EsitoRecupero esito = RestituisciNumero(ditta, doc);
            t.conferma();
            // Logged after the confirmation, so a restored number is not recorded when confirming
            // throws.
            log.scrivi(doc, esito);
            return true;
        } catch (const ErroreDb &e) {
            // Here the counter is all the transaction touches: a held database is a held counter.
            if (e.numero() == NumErr::RecordBloccato && RiprovaNumeratore(fallimenti))
                continue;
            // A lock that gets here was already put to the user, who declined, so no second
            // message appears.
            if (e.numero() != NumErr::RecordBloccato)
                Comune::Messaggi::MsgErrfrm(e);
        } catch (const std::exception &e) {
            Comune::Messaggi::MsgErrfrm(e);
        }
        log.scrivi(doc, EsitoRecupero::Errore);
        return false;
    }
}

}  // namespace NumeroDoc
