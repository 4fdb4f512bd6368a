/*
 * Turns the settings of an INI file into an open, checked company connection. ApriDatabase finds
 * the file, has the base INI chosen, fills the name and connect string in the shared program state
 * and, in a second loop, opens through ApriDbLogin, tests the schema, completes it and checks the
 * statistics. ApriDbLogin deals with credentials and refused logins and reports by return value; a
 * damaged or failing database travels as ErroreDb to one handler, which may call RiparaDb and
 * start the opening again.
 */
#include "common/AperturaDb.h"
#include "suite/core/Servizi.h"

#include "common/Ambiente.h"
#include "common/IniSegnale.h"
#include "common/Messaggi.h"
#include "common/Schema.h"
#include "common/StatisticheDb.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Comune {

namespace {

constexpr int DatabaseDanneggiato = 3343;
const QString Crlf = QStringLiteral("\r\n");
const QString Lf = QStringLiteral("\n");

bool inizia(const QString &t, const char *p) { return t.trimmed().startsWith(QString::fromLatin1(p), Qt::CaseInsensitive); }

QString varMenu(const char *nome)
{
    MenuClient *m = stato().menu;
    return m ? m->LeggiVar(QString::fromLatin1(nome), QString()).toString() : QString();
}

// A refusal of the login, as the PostgreSQL client reports it.
bool loginRifiutato(const QString &testo)
{
    // Matched anywhere in the text and without regard to case; a refusal worded otherwise is
    // handled as an ordinary failure, with no offer to retry.
    for (const char *p : {"password authentication failed", "no password supplied", "authentication failed",
                          "autenticazione"})
        if (testo.contains(QString::fromLatin1(p), Qt::CaseInsensitive))
            return true;
    return false;
}

void impostaLogin(GestDb &db)
{
    db.ScriviProp(QStringLiteral("DbSqlPubUID"), varMenu("SqlLogin"));
    db.ScriviProp(QStringLiteral("DbSqlPubPWD"), varMenu("SqlPwd"));
}

void rilascia()
{
    if (stato().preparaChiusura)
        stato().preparaChiusura(true);
}

QString nuovoNome()
{
    // The counter keeps the names distinct within the process, "Comune.Diretta.1" first, since
    // Qt's registry of connections goes by name.
    static QAtomicInt n;
    return QStringLiteral("Comune.Diretta.%1").arg(n.fetchAndAddOrdered(1) + 1);
}

// The SQLite file behind a connection's source, or "" for a PostgreSQL one.
QString fileSqlite(const QString &nome, const QString &connect)
{
    // The empty result makes RiparaDb answer 1 at once, because no file exists under an empty
    // name.
    if (SorgenteConLogin(nome, connect))
        return QString();
    return nome.trimmed();
}

// Whether an open SQLite connection reads as a database: its header and schema. A full integrity
// check reads every page of the file, so its time grows with the archive and a large company would
// wait seconds at each start; a page damaged further in is reported by the engine where it is read.
bool integro(GestDb &db, const QString &chiave)
{
    if (db.Motore(chiave) != Motore::SQLite)
        return true;
    try {
        // Counting the schema entries makes SQLite read the file header and the schema table; a
        // file that is not a database fails here as ErroreDb, and the answer is false.
        QSqlQuery q = db.EseguiParametri(chiave, QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
        const bool ok = q.next();
        q.finish();
        return ok;
    } catch (const ErroreDb &) {
        return false;
    }
}

QString messaggioFileIni(const QString &fileIni)
{
    return QStringLiteral("File di inizializzazioni: ") + Lf + fileIni + Lf + QStringLiteral(" non trovato ") +
           QStringLiteral(" o con informazioni non corrette.") + Lf + QStringLiteral("Correggere e rieseguire il programma.");
}

}  // namespace

bool NomeDbOdbc(const QString &nome)
{
    // A dot decides when neither the prefix nor the ending does: "Azienda" and an empty name are
    // ODBC, "azienda.db" is not. "dati.dsn" satisfies this test and NomeDbFile as well, so the two
    // are not opposites.
    const QString n = nome.trimmed();
    return inizia(n, "ODBC;") || n.endsWith(QStringLiteral(".dsn"), Qt::CaseInsensitive) || !n.contains(u'.');
}

bool NomeDbFile(const QString &nome)
{
    const QString n = nome.trimmed();
    return n.contains(u'.') && !inizia(n, "ODBC;");
}

bool SorgenteConLogin(const QString &nome, const QString &connect)
{
    const QString c = connect.trimmed();
    if (!c.isEmpty() && Connessione::motoreDi(c) == Motore::PostgreSQL)
        return true;
    return !nome.trimmed().isEmpty() && Connessione::motoreDi(nome.trimmed()) == Motore::PostgreSQL;
}

namespace {
struct ServizioApertura {
    using Tipo = std::function<Esito<QString>(GestDb &, const QString &, const QString &)>;
    static Tipo predefinito() { return [](GestDb &db, const QString &nome, const QString &connect) { return db.ApriDb(nome, connect); }; }
};
}  // namespace

std::function<Esito<QString>(GestDb &, const QString &, const QString &)> &apertura() { return servizi().di<ServizioApertura>(); }

Esito<QString> ApriDbLogin(GestDb &db, const QString &nome, const QString &password, const QString &connect)
{
    const bool login = SorgenteConLogin(nome, connect);
    if (login) {
        // The login is copied from the menu only when the manager has no password yet, so one
        // already set is kept for further connections.
        if (Funzioni::Vuoto(db.LeggiProp(QStringLiteral("DbSqlPubPWD")))) {
            // Read for its effect, the value being dropped: the menu asks the user, and
            // impostaLogin then fetches what was entered.
            if (Funzioni::Vuoto(varMenu("SqlLogin")))
                varMenu("ChiediPwdSql");
            impostaLogin(db);
        }
    } else {
        db.ScriviProp(QStringLiteral("DbAccPWD"), password);
    }
    const QString cs = connect.trimmed();
    // Only a refused login that the user wants to retry goes round again; success, giving up and
    // any other failure return.
    for (;;) {
        const Esito<QString> chiave = apertura()(db, nome, cs);
        if (chiave)
            return chiave;
        const QString testo = chiave.testo().trimmed();
        if (login && loginRifiutato(testo)) {
            const int r = Messaggi::chiedi(QStringLiteral("Utente o password non validi per SQL"),
                                           {QStringLiteral("&Riprovare"), QStringLiteral("&Annulla")}, 1);
            if (r != 1)
                return Fallimento{LoginRifiutato, testo};
            varMenu("ChiediPwdSql");
            impostaLogin(db);
            continue;
        }
        // The message is shown here, so the caller only needs to stop: ApriDatabase adds none of
        // its own.
        Messaggi::MsgErrBox(testo, NumErr::ErroreMotore);
        return Fallimento{NumErr::ErroreMotore, testo};
    }
}

int RiparaDb(const QString &percorso)
{
    // Testing for the file first matters: SQLite normally creates a missing file on opening, and
    // the new empty database would then pass the check as sound.
    if (Connessione::motoreDi(percorso) != Motore::SQLite || !QFileInfo::exists(percorso))
        return 1;
    const QString nome = nuovoNome();
    int esito = 1;
    // The connection object lives inside the try block: Qt wants every QSqlDatabase copy and query
    // gone before removeDatabase, and leaving the block, by exception or not, sees to that.
    try {
        QSqlDatabase db = Connessione::apri(nome, percorso);
        // integrity_check returns the single row "ok" for a sound file and otherwise a list of
        // problems, so the first row is enough.
        const auto sano = [&db] {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() &&
                   q.value(0).toString().compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0;
        };
        if (sano()) {
            esito = 0;
        } else {
            // The results of both statements are ignored; the check repeated after them decides.
            QSqlQuery q(db);
            q.exec(QStringLiteral("REINDEX"));
            q.exec(QStringLiteral("VACUUM"));
            esito = sano() ? 0 : 1;
        }
        db.close();
    } catch (const ErroreDb &) {
        esito = 1;
    }
    QSqlDatabase::removeDatabase(nome);
    return esito;
}

std::optional<QString> ApriDatabase(const QString &nomeIni, GestDb &db, const OpzioniApertura &opz)
{
    StatoProgramma &a = stato();
    a.gsPwdDbAzie = varMenu("PwdDbAzie");

    // The INI file, when the menu named none.
    if (Funzioni::Vuoto(a.gsFileIni)) {
        QString trovato;
        const QString riga = a.rigaComando.isEmpty() ? QCoreApplication::arguments().mid(1).join(u' ') : a.rigaComando;
        const QString opzI = Funzioni::ParamComando(riga, QStringLiteral("I")).trimmed();
        if (!opzI.isEmpty() && Funzioni::EsisteFile(opzI) == -1)
            trovato = opzI;
        if (trovato.isEmpty() && !opz.fileSetup.trimmed().isEmpty()) {
            QString principale;
            Funzioni::IniLeggi(QStringLiteral("Setup"), QStringLiteral("IniPrincipale"), QString(), principale, opz.fileSetup);
            if (!principale.trimmed().isEmpty() && Funzioni::EsisteFile(principale.trimmed()) == -1)
                trovato = principale.trimmed();
        }
        if (trovato.isEmpty()) {
            QStringList candidati;
            // Folder and file name are joined as they stand, so the caller's folder must already
            // end with its separator.
            if (!opz.cartella1.trimmed().isEmpty())
                candidati << opz.cartella1 + nomeIni;
            if (!opz.cartella2.trimmed().isEmpty())
                candidati << opz.cartella2 + nomeIni;
            const QString prog = QCoreApplication::applicationDirPath();
            candidati << Funzioni::UnisciPercorso(Funzioni::DirSistema(), nomeIni)
                      << Funzioni::UnisciPercorso(Funzioni::UnisciPercorso(prog, QStringLiteral("main")), nomeIni)
                      << Funzioni::UnisciPercorso(QDir::currentPath(), nomeIni) << Funzioni::UnisciPercorso(prog, nomeIni);
            // The first existing candidate wins, so the order of the list is the order of
            // precedence: the caller's folders, the system folder, "main" below the program, the
            // current folder, the program's folder.
            for (const QString &c : std::as_const(candidati))
                if (Funzioni::EsisteFile(c) == -1) {
                    trovato = c;
                    break;
                }
        }
        if (trovato.isEmpty()) {
            Messaggi::avvisa(QStringLiteral("File ini non trovato") + Crlf + QStringLiteral("Sistemare e rieseguire"));
            rilascia();
            return std::nullopt;
        }
        a.gsFileIni = trovato;
    }

    const QString sezione = opz.sezione.trimmed().isEmpty() ? QStringLiteral("Connessioni") : opz.sezione;
    // Runs again only when the user answers "&No" to the parameters shown, so that another base
    // INI can be chosen.
    for (;;) {
        // The base INI file.
        QString v;
        Funzioni::IniLeggi(QStringLiteral("Parametri Generali"), QStringLiteral("NumIni"), QStringLiteral("0"), v, a.gsFileIni);
        bool okNum = false;
        int numIni = v.trimmed().toInt(&okNum);
        if (!okNum)
            numIni = 0;
        int scelta = 0;
        if (numIni >= 1) {
            QString domanda = QStringLiteral("Numero di ini scelto") + Crlf + QStringLiteral("(da 0 a %1)").arg(numIni);
            for (int i = 1; i <= numIni; ++i) {
                QString voce;
                Funzioni::IniLeggi(QStringLiteral("Lista File Ini"), QStringLiteral("OrdIniDBase%1").arg(i), QString(), voce, a.gsFileIni);
                domanda += Crlf + QStringLiteral("%1 -> ").arg(i) + voce;
            }
            const auto risposta = Messaggi::InputBox(domanda, QStringLiteral("Scelta dell'INI"), QStringLiteral("0"));
            try {
                // A box closed without an answer counts as 0, and so does text that ValInt rejects
                // with an exception.
                scelta = risposta ? Funzioni::ValInt(*risposta) : 0;
            } catch (const std::exception &) {
                scelta = 0;
            }
        }
        QString base = a.gsFileIniBase;
        if (scelta > 0) {
            // When IniLeggi returns 0 for the chosen entry, the choice drops to 0 and the general
            // entry below is read instead; this is why the test on 0 comes afterwards and is not
            // an else.
            if (Funzioni::IniLeggi(QStringLiteral("Lista File Ini"), QStringLiteral("OrdIniDBase%1").arg(scelta), QString(), base,
                                   a.gsFileIni) == 0)
                scelta = 0;
        }
        if (scelta == 0) {
            if (Funzioni::IniLeggi(QStringLiteral("Parametri Generali"), QStringLiteral("OrdIniDBase"), QString(), base,
                                   a.gsFileIni) == 0) {
                Messaggi::avvisa(QStringLiteral("File di inizializzazione non trovato") + Lf +
                                 QStringLiteral("o con informazioni non corrette.") + Lf +
                                 QStringLiteral("Correggere e rieseguire il programma."));
                rilascia();
                return std::nullopt;
            }
        }
        // A negative choice skips both reads above and keeps the base INI already in the state.
        if (scelta >= 0)
            a.gsFileIniBase = base.trimmed();

        QString visParam;
        Funzioni::IniLeggi(QStringLiteral("Parametri Generali"), QStringLiteral("VisParam"), QString(), visParam, a.gsFileIni);

        if (!opz.giaImpostati) {
            QString nome;
            if (LeggiIni(sezione, QStringLiteral("NomeDB"), QString(), nome) == u"0") {
                Messaggi::avvisa(messaggioFileIni(a.gsFileIni));
                rilascia();
                return std::nullopt;
            }
            a.gsNomeDbAzie = nome;
            if (opz.completaPercorso) {
                QString drive, cartella;
                LeggiIni(sezione, QStringLiteral("DriveDB"), QString(), drive);
                // DirDB is read only for the standard section; with another section the folder
                // stays empty and CompPercorso gets the drive alone.
                if (sezione.compare(QStringLiteral("Connessioni"), Qt::CaseInsensitive) == 0)
                    LeggiIni(QStringLiteral("Base"), QStringLiteral("DirDB"), QString(), cartella);
                // Both tests are needed: NomeDbFile looks mainly for a dot, which a connect string
                // naming a dotted host has too, and such a source must not get a drive and folder.
                if (NomeDbFile(a.gsNomeDbAzie) && Connessione::motoreDi(a.gsNomeDbAzie) == Motore::SQLite)
                    a.gsNomeDbAzie = Funzioni::CompPercorso(a.gsNomeDbAzie, drive, cartella);
            }
            QString connect;
            LeggiIni(sezione, QStringLiteral("Connect"), QString(), connect);
            a.gsConnectDbAzie = connect;
        }

        if (visParam.trimmed().compare(QStringLiteral("TUTTO"), Qt::CaseInsensitive) == 0 ||
            visParam.trimmed().compare(QStringLiteral("DB1"), Qt::CaseInsensitive) == 0) {
            const int r = Messaggi::chiedi(QStringLiteral("Parametri letti:") + Crlf + QStringLiteral("File dei parametri: ") +
                                               a.gsFileIniBase + Crlf + QStringLiteral("Database: ") +
                                               Connessione::senzaPassword(a.gsNomeDbAzie) + Crlf +
                                               QStringLiteral("Tipo Connessione: ") +
                                               Connessione::senzaPassword(a.gsConnectDbAzie) + Crlf,
                                           {QStringLiteral("&Sì"), QStringLiteral("&No"), QStringLiteral("&Annulla")}, 1);
            if (r == 2)
                continue;
            if (r != 1) {
                rilascia();
                return std::nullopt;
            }
        }
        break;
    }

    // Starts as a present but empty key, the answer when opening was not asked for; reset() turns
    // it into "not opened".
    std::optional<QString> chiave = QString();
    if (opz.apri) {
        Messaggi::DatiSplash s;
        s.didascalia = QStringLiteral("Connessione primaria al database");
        s.logo = opz.logo;
        s.titolo = opz.titolo;
        s.testoTitolo = opz.testoTitolo;
        s.versione = opz.versione;
        s.dataVersione = opz.dataVersione;
        // A pass is repeated only after a successful repair; the splash is shown anew each time
        // because the handler has closed it.
        for (;;) {
            Messaggi::mostraSplash(s);
            try {
                const Esito<QString> aperta = ApriDbLogin(db, a.gsNomeDbAzie, a.gsPwdDbAzie, a.gsConnectDbAzie);
                if (!aperta) {
                    chiave.reset();  // already shown, or the login given up
                } else if (!integro(db, *aperta)) {
                    // Closed before the throw, so that RiparaDb works on a file the manager no
                    // longer has open; VACUUM cannot run against another connection's lock.
                    db.ChiudiDb(*aperta);
                    throw ErroreDb(DatabaseDanneggiato, QStringLiteral("Database danneggiato"));
                } else {
                    // A company made before tables were added to the schema gets them now, before
                    // anything reads or writes them.
                    try {
                        QSqlDatabase conn = db.Database(*aperta);
                        Schema::completa(conn);
                    } catch (const ErroreDb &) {
                        db.ChiudiDb(*aperta);
                        throw;
                    }
                    // Statistics far from the truth would plan passes over whole tables.
                    Statistiche::Verifica(db, *aperta);
                    chiave = *aperta;
                }
            } catch (const ErroreDb &e) {
                Messaggi::chiudiSplash();
                const QString nomeDb = Connessione::senzaPassword(a.gsNomeDbAzie);
                if (e.numero() == DatabaseDanneggiato) {
                    const int r = Messaggi::chiedi(QStringLiteral("Errore nell'apertura del database ") + nomeDb + Crlf +
                                                       QStringLiteral("Vuoi tentare di recuperarlo"),
                                                   {QStringLiteral("OK"), QStringLiteral("Annulla")}, 1);
                    // The repair runs only on consent; if it is refused or fails, control reaches
                    // the release below without another message.
                    if (r == 1 && RiparaDb(fileSqlite(a.gsNomeDbAzie, a.gsConnectDbAzie)) == 0)
                        continue;
                } else {
                    Messaggi::avvisa(QStringLiteral("Errore %1 nell'apertura del database.").arg(e.numero()) + Lf +
                                     QStringLiteral("Correggere e riprovare. (") + e.testo() + QStringLiteral(") "));
                }
                rilascia();
                return std::nullopt;
            }
            break;
        }
        if (opz.chiudiSplash)
            Messaggi::chiudiSplash();
    }
    // Reached also after a login given up or an opening not asked for, so this value is filled
    // whatever became of the key.
    a.gsAccMenuPwd = varMenu("AccMenuPwd");
    return chiave;
}

}  // namespace Comune
