/*
 * Opens the suite's common database and keeps the short texts of its table Appoggio. ApriDbMenu
 * builds the database name from the INI settings, opens it through ApriDbLogin and, once it is
 * open and checked, publishes its key in stato().gsKeyDbMenu. LeggiScriviMemo reaches the database
 * only through that key, so ApriDbMenu has to succeed before it. Both answer with a bool and tell
 * the user about database errors themselves.
 */
#include "common/DbComune.h"

#include "common/Ambiente.h"
#include "common/AperturaDb.h"
#include "common/IniSegnale.h"
#include "common/Messaggi.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"

#include <QSqlQuery>
#include <optional>

namespace Comune {

namespace {

// A name that stands as it is: a drive ("C:…"), a network path ("\\…"), an absolute path, or
// a PostgreSQL connect string.
bool assoluto(const QString &nome)
{
    // mid(1, 1) gives an empty text for names shorter than two characters, so the drive test needs
    // no length check.
    return nome.mid(1, 1) == u":" || nome.startsWith(QStringLiteral("\\\\")) || nome.startsWith(u'/') ||
           Connessione::motoreDi(nome) == Motore::PostgreSQL;
}

}  // namespace

bool ApriDbMenu()
{
    StatoProgramma &a = stato();
    if (!a.gestDb)
        return false;
    QString nome;
    // LeggiIni returns a number as text, and "0" stands for a value that was not found.
    if (LeggiIni(QStringLiteral("Menu"), QStringLiteral("NomeDB"), QString(), nome) == u"0") {
        Messaggi::avvisa(QStringLiteral("File di inizializzazioni: ") + u'\n' + a.gsFileIni + u'\n' + QStringLiteral(" non trovato ") +
                         QStringLiteral(" o con informazioni non corrette.") + u'\n' +
                         QStringLiteral("Correggere e rieseguire il programma."));
        return false;
    }
    // The two parts are joined as they are, with no separator added: DriveDB "C:\dati\" and NomeDB
    // "menu.db" give "C:\dati\menu.db", so DriveDB must carry its own final slash.
    if (!assoluto(nome)) {
        LeggiIni(QStringLiteral("Menu"), QStringLiteral("DriveDB"), QString(), a.gsDriveDbMenu);
        nome = a.gsDriveDbMenu + nome;
    } else {
        a.gsDriveDbMenu.clear();
    }
    a.gsNomeDbMenu = nome;
    LeggiIni(QStringLiteral("Menu"), QStringLiteral("Connect"), QString(), a.gsConnectDbMenu);

    Messaggi::DatiSplash s;
    s.didascalia = QStringLiteral("Connessione database Comune");
    // One turn is one attempt to open. Only a successful repair starts another turn, which opens
    // and checks the repaired database from scratch; every other outcome returns.
    for (;;) {
        Messaggi::mostraSplash(s);
        std::optional<QString> chiave;
        bool danneggiato = false;
        try {
            const Esito<QString> aperta = ApriDbLogin(*a.gestDb, a.gsNomeDbMenu, a.gsAccMenuPwd, a.gsConnectDbMenu);
            if (aperta)
                chiave = *aperta;
            if (chiave && a.gestDb->Motore(*chiave) == Motore::SQLite) {
                QSqlQuery q = a.gestDb->EseguiParametri(*chiave, QStringLiteral("PRAGMA quick_check"), {});
                danneggiato = !(q.next() && q.value(0).toString().compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0);
                q.finish();
            }
        } catch (const ErroreDb &e) {
            // An ErroreDb from the opening or from the check leads to the repair question below,
            // while the other exceptions end the attempt with a message. When the check is what
            // failed, `chiave` is already set.
            danneggiato = true;
            Q_UNUSED(e);
        } catch (const std::exception &e) {
            Messaggi::chiudiSplash();
            Messaggi::avvisa(QStringLiteral("Errore %1 nell'apertura del database.").arg(Funzioni::NumErrore(e)) + u'\n' +
                             QStringLiteral("Correggere e riprovare. (") + QString::fromStdString(e.what()) +
                             QStringLiteral(") "));
            return false;
        }
        Messaggi::chiudiSplash();
        if (danneggiato) {
            // The damaged database may still be open here, and it has to be closed before RiparaDb
            // works on it.
            if (chiave)
                a.gestDb->ChiudiDb(*chiave);
            const int r = Messaggi::chiedi(QStringLiteral("Errore nell'apertura del database ") +
                                               Connessione::senzaPassword(a.gsNomeDbMenu) + QStringLiteral("\r\n") +
                                               QStringLiteral("Vuoi tentare di recuperarlo"),
                                           {QStringLiteral("OK"), QStringLiteral("Annulla")}, 1);
            if (r == 1 && RiparaDb(a.gsNomeDbMenu) == 0)
                continue;
            return false;
        }
        // A login given up or refused leaves the key blank: the next caller tries again.
        if (!chiave) {
            a.gsKeyDbMenu.clear();
            return false;
        }
        a.gsKeyDbMenu = *chiave;
        return true;
    }
}

// Looks the record up first in both modes: what it finds is the answer when reading, and when
// writing it decides whether to ask the user and whether to INSERT or UPDATE.
bool LeggiScriviMemo(const QString &codice, int coppia, QString &memo, bool scrivi, bool msgNonTrovato,
                     QString &descrizione, bool scriviDescrizione)
{
    StatoProgramma &a = stato();
    // When writing, the two texts are the caller's input and must survive a failure, so only a
    // reading empties them.
    const auto svuota = [&] {
        if (!scrivi) {
            memo.clear();
            descrizione.clear();
        }
    };
    // The pair number becomes part of the column names (3 gives Memo3 and Descr3), so a value
    // outside 1-5 must stop here. This exit empties both texts even when writing.
    if (coppia < 1 || coppia > 5) {
        memo.clear();
        descrizione.clear();
        return false;
    }
    if (!a.gestDb || a.gsKeyDbMenu.trimmed().isEmpty()) {
        svuota();
        return false;
    }
    GestDb &db = *a.gestDb;
    const QString k = a.gsKeyDbMenu;
    const QString colMemo = QStringLiteral("Memo%1").arg(coppia);
    const QString colDescr = QStringLiteral("Descr%1").arg(coppia);
    bool risultato = false;
    try {
        // No value means no record, which differs from a record whose texts are empty: the first
        // needs an INSERT, the second an UPDATE.
        std::optional<std::pair<QString, QString>> riga;
        {
            // The query lives in a block of its own so that it is finished before the question to
            // the user and before the transaction starts.
            QSqlQuery q = db.EseguiParametri(
                k, QStringLiteral("SELECT %1, %2 FROM Appoggio WHERE Codice = ?").arg(colMemo, colDescr), {codice});
            if (q.next())
                riga = std::make_pair(q.value(0).toString(), q.value(1).toString());
            q.finish();
        }
        if (scrivi) {
            // Only the memo is looked at: a pair with a description but a blank memo is
            // overwritten without asking. The question comes before the transaction, so nothing is
            // held while the user decides, and a refusal leaves the record as it was.
            if (riga && !Funzioni::Vuoto(riga->first)) {
                const int r = Messaggi::chiedi(QStringLiteral("Dati già esistenti: confermi sovrascrittura"),
                                               {QStringLiteral("&Sì"), QStringLiteral("&No")}, 1);
                if (r != 1)
                    return false;
            }
            Transazione t(db, k);
            if (!riga) {
                if (scriviDescrizione)
                    db.EseguiParametri(k, QStringLiteral("INSERT INTO Appoggio (Codice, %1, %2) VALUES (?, ?, ?)").arg(colMemo, colDescr),
                                       {codice, memo, descrizione});
                else
                    db.EseguiParametri(k, QStringLiteral("INSERT INTO Appoggio (Codice, %1) VALUES (?, ?)").arg(colMemo),
                                       {codice, memo});
            } else if (scriviDescrizione) {
                // Only the columns of this pair are named, so the other four pairs of the record
                // keep their texts.
                db.EseguiParametri(k, QStringLiteral("UPDATE Appoggio SET %1 = ?, %2 = ? WHERE Codice = ?").arg(colMemo, colDescr),
                                   {memo, descrizione, codice});
            } else {
                db.EseguiParametri(k, QStringLiteral("UPDATE Appoggio SET %1 = ? WHERE Codice = ?").arg(colMemo), {memo, codice});
            }
            // A failing statement jumps to the catch without reaching this line, so true is
            // returned only for a confirmed write.
            t.conferma();
            risultato = true;
        } else if (!riga) {
            if (msgNonTrovato)
                Messaggi::chiedi(QStringLiteral("Dati non trovati"), {QStringLiteral("&Ok")}, 1);
            svuota();
        } else {
            descrizione = riga->second;
            memo = riga->first;
            risultato = true;
        }
    } catch (const std::exception &e) {
        Messaggi::MsgErrfrm(e);
    }
    return risultato;
}

}  // namespace Comune
