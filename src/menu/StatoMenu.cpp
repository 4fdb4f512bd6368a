/*
 * Keeps the menu's state in memory and carries it to and from one JSON file. apri reads that file,
 * or builds the defaults when there is none, then points the variables at the company database and
 * writes the file again. Setters and nuovoLancio change memory only, so a caller has to call salva
 * for a change to reach the disk. Records are turned into JSON and back through campi, which hands
 * each field to an overload of inJson or daJson chosen by its type. Variables and shared values
 * sit in maps keyed by the folded name, with the spelling last used kept beside the value.
 */
#include "menu/StatoMenu.h"

#include "demo/DittaDemo.h"
#include "demo/NuovaDitta.h"
#include "suite/core/MenuClientSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>
#include <concepts>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;
using ProtocolloMenu::codifica;
using ProtocolloMenu::decodifica;

namespace Menu {

namespace {

// Key for both name maps: "SqlLogin" and "SQLLOGIN" fold to the same text. An insert, lookup or
// removal that skips this call would miss the entry.
QString piega(const QString &nome) { return nome.toCaseFolded(); }

// Ranging over a QMap yields its values, here the (name, value) pairs, so the folded key is not
// written; mappaDaJson computes it again from the name.
QJsonArray mappaInJson(const QMap<QString, QPair<QString, QVariant>> &m)
{
    QJsonArray a;
    for (const auto &[nome, valore] : m)
        a.append(QJsonObject{{u"nome"_s, nome}, {u"valore"_s, codifica(valore)}});
    return a;
}

// A missing or non-array value leaves the map empty. If two names differ only in case, the later
// one in the array wins.
void mappaDaJson(const QJsonValue &json, QMap<QString, QPair<QString, QVariant>> &m)
{
    m.clear();
    for (const QJsonValue &v : json.toArray()) {
        const QString nome = v[u"nome"_s].toString();
        m.insert(piega(nome), {nome, decodifica(v[u"valore"_s])});
    }
}

// The records the file holds, field by field under their keys: the one list serves writing and
// reading. `R` is the record, const or not; `f(key, field)` is called for each field.
template <class R, class T>
concept Record = std::same_as<std::remove_const_t<R>, T>;

// The key texts are the file's format: after a rename, files already written lack the new key and
// the field reads back as missing. The Record constraint lets each overload accept just its own
// type, const when writing and non-const when reading.
template <Record<::InfoLancio> R, class F>
void campi(R &i, F &&f)
{
    f(u"osParam"_s, i.osParam);
    f(u"osChiLancia"_s, i.osChiLancia);
    f(u"osKeySecLancia"_s, i.osKeySecLancia);
    f(u"osParamLancia"_s, i.osParamLancia);
    f(u"osTipoForm"_s, i.osTipoForm);
}

template <Record<Voce> R, class F>
void campi(R &v, F &&f)
{
    f(u"keySec"_s, v.keySec);
    f(u"descrizione"_s, v.descrizione);
    f(u"opzM"_s, v.opzM);
    f(u"opzP"_s, v.opzP);
    // InfoLancio has its own campi, so this field becomes a nested object under "info".
    f(u"info"_s, v.info);
}

template <Record<Registrazione> R, class F>
void campi(R &r, F &&f)
{
    f(u"collegamento"_s, r.collegamento);
    f(u"opzM"_s, r.opzM);
    f(u"opzP"_s, r.opzP);
    f(u"opzPResto"_s, r.opzPResto);
    f(u"pid"_s, r.pid);
    f(u"quando"_s, r.quando);
    f(u"voceCorrente"_s, r.voceCorrente);
}

template <Record<FinestraDichiarata> R, class F>
void campi(R &d, F &&f)
{
    f(u"collegamento"_s, d.collegamento);
    f(u"titolo"_s, d.titolo);
    f(u"nome"_s, d.nome);
    f(u"keySec"_s, d.keySec);
}

template <Record<Lancio> R, class F>
void campi(R &l, F &&f)
{
    f(u"numero"_s, l.numero);
    f(u"destinatario"_s, l.destinatario);
    f(u"comando"_s, l.comando);
    f(u"chiavePrim"_s, l.chiavePrim);
    f(u"chiaveSec"_s, l.chiaveSec);
    f(u"richiedente"_s, l.richiedente);
    f(u"quando"_s, l.quando);
    f(u"valori"_s, l.valori);
    f(u"partito"_s, l.partito);
    f(u"inEsecuzione"_s, l.inEsecuzione);
    f(u"risultato"_s, l.risultato);
}

// One field's value in the file. Instants are ISO texts with milliseconds; the values of a map
// keep their type.
QJsonValue inJson(const QString &t) { return t; }
QJsonValue inJson(qint64 n) { return n; }
QJsonValue inJson(int n) { return n; }
QJsonValue inJson(bool b) { return b; }
QJsonValue inJson(const QDateTime &d) { return d.toString(Qt::ISODateWithMs); }
QJsonValue inJson(const QVariantMap &m)
{
    QJsonObject o;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        o.insert(it.key(), codifica(it.value()));
    return o;
}
// Chosen just for types that have a campi overload. The inner inJson call is resolved again for
// each field, which is how a record inside a record works without extra code.
template <class R>
QJsonValue inJson(const R &record)
    requires requires { campi(record, [](const QString &, const auto &) {}); }
{
    QJsonObject o;
    campi(record, [&o](const QString &chiave, const auto &valore) { o.insert(chiave, inJson(valore)); });
    return o;
}

// A field read back; a missing value leaves the text empty, the number 0 (the launch state its
// default) and the instant invalid.
void daJson(const QJsonValue &j, QString &t) { t = j.toString(); }
// toInteger keeps the full 64 bits, where a number passed through a double is exact only up to
// 2^53.
void daJson(const QJsonValue &j, qint64 &n) { n = j.toInteger(); }
// The field's present value is the fallback, so a Lancio without "partito" stays at InAvvio (1)
// instead of dropping to 0. This relies on the record being freshly built, as elencoDaJson does.
void daJson(const QJsonValue &j, int &n) { n = j.toInt(n); }
void daJson(const QJsonValue &j, bool &b) { b = j.toBool(); }
void daJson(const QJsonValue &j, QDateTime &d) { d = QDateTime::fromString(j.toString(), Qt::ISODateWithMs); }
void daJson(const QJsonValue &j, QVariantMap &m)
{
    m.clear();
    const QJsonObject o = j.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        m.insert(it.key(), decodifica(it.value()));
}
// Indexing a value that is not an object gives undefined for each key, so a malformed element ends
// up with the values of missing fields rather than failing.
template <class R>
void daJson(const QJsonValue &j, R &record)
    requires requires { campi(record, [](const QString &, auto &) {}); }
{
    campi(record, [&j](const QString &chiave, auto &valore) { daJson(j[chiave], valore); });
}

template <class R>
QJsonArray elencoInJson(const QList<R> &elenco)
{
    QJsonArray a;
    for (const R &r : elenco)
        a.append(inJson(r));
    return a;
}

// Each element starts from a new R, so no field carries over from the previous one. Anything but
// an array gives an empty list.
template <class R>
QList<R> elencoDaJson(const QJsonValue &json)
{
    QList<R> elenco;
    for (const QJsonValue &v : json.toArray()) {
        R r;
        daJson(v, r);
        elenco.append(r);
    }
    return elenco;
}

}  // namespace

// Made absolute here, so a later change of the process's working directory does not move the state
// file.
StatoMenu::StatoMenu(const QString &cartella) : m_cartella(QDir(cartella).absolutePath()) {}

QString StatoMenu::percorsoFile() const { return QDir(m_cartella).filePath(QString::fromLatin1(NomeFile)); }

QString StatoMenu::percorsoDb() const { return QDir(m_cartella).filePath(u"ditta.db"_s); }

// fileIni is empty until apri or inizializza has run, and the folder's own "ditta.ini" is used
// then. That lets dittaPresente be asked before the state is loaded.
QString StatoMenu::connectDitta() const
{
    return DittaDemo::connectDaIni(fileIni.isEmpty() ? QDir(m_cartella).filePath(u"ditta.ini"_s) : fileIni);
}

bool StatoMenu::dittaPresente() const { return QFileInfo::exists(percorsoDb()) || !connectDitta().isEmpty(); }

// Both branches set both variables, so a company that moves between the SQLite file and a server
// leaves no stale name or connect string from the other kind.
void StatoMenu::collegaDitta()
{
    const QString connect = connectDitta();
    if (connect.isEmpty()) {
        impostaVar(u"NomeDBAzie"_s, percorsoDb());
        impostaVar(u"ConnectDBAzie"_s, QString());
        return;
    }
    impostaVar(u"NomeDBAzie"_s, DittaDemo::parametroConnessione(connect, u"dbname"_s));
    impostaVar(u"ConnectDBAzie"_s, connect);
    // The login the programs try first: the connect string's user, with the password libpq finds
    // in the PostgreSQL password file; the prompt comes only when the server refuses it.
    const QString utenteSql = DittaDemo::parametroConnessione(connect, u"user"_s);
    // Order of choice: the user in the connect string, then a login already stored, then the
    // session user. utente must therefore be set before this runs.
    if (!utenteSql.isEmpty())
        impostaVar(u"SqlLogin"_s, utenteSql);
    else if (var(u"SqlLogin"_s).toString().isEmpty())
        impostaVar(u"SqlLogin"_s, utente);
}

// Fills memory without writing the file; apri saves afterwards. The demo variables go in first, so
// the assignments that follow win where a name is repeated.
void StatoMenu::inizializza(const QDateTime &data)
{
    utente = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", u"utente"_s));
    terminale = QSysInfo::machineHostName().isEmpty() ? u"POSTO1"_s : QSysInfo::machineHostName();
    dataLavoro = data;
    fileIni = QDir(m_cartella).filePath(u"ditta.ini"_s);
    m_var.clear();
    m_valCond.clear();
    const QMap<QString, QVariant> ditta = DittaDemo::variabiliDitta(data.date());
    for (auto it = ditta.cbegin(); it != ditta.cend(); ++it)
        impostaVar(it.key(), it.value());
    // Needs fileIni and utente, both set above: the first tells where the connect string is, the
    // second is the last resort for "SqlLogin".
    collegaDitta();
    impostaVar(u"VersMenu"_s, u"1.07"_s);
    impostaVar(u"Versione"_s, u"1.0"_s);
    impostaVar(u"DataVersione"_s, data.date().toString(u"dd/MM/yyyy"_s));
    impostaVar(u"OSPlatform"_s, QSysInfo::prettyProductName());
    impostaVar(u"Login"_s, utente);
    impostaVar(u"CodiceAzie"_s, u"DEMO"_s);
    impostaVar(u"IdAzienda"_s, u"1"_s);

    // With keySec "FatAcc" and window "frmfatttestacc" the entry gets opzP "Fatture FatAcc" and
    // osParam "/Ffrmfatttestacc".
    const auto voceFatture = [](const QString &keySec, const QString &descrizione, const QString &finestra) {
        Voce v;
        v.keySec = keySec;
        v.descrizione = descrizione;
        v.opzM = u"MenuPrincipale"_s;
        v.opzP = u"Fatture "_s + keySec;
        v.info.osParam = u"/F"_s + finestra;
        v.info.osTipoForm = u"0"_s;
        return v;
    };
    voci = {voceFatture(u"FatAcc"_s, u"Fatture accompagnatorie"_s, u"frmfatttestacc"_s),
            voceFatture(u"FatDett"_s, u"Fatture dettaglianti"_s, u"frmfatttestdett"_s),
            voceFatture(u"FatDir"_s, u"Fatture dirette e riepilogative"_s, u"frmfatttest"_s)};
    tastiCtrl.clear();
    registrazioni.clear();
    finestre.clear();
    lanci.clear();
}

// An unreadable or damaged file makes this return before salva, so its content stays on disk
// instead of being replaced by defaults.
bool StatoMenu::apri(QString *errore)
{
    QFile f(percorsoFile());
    if (!f.exists()) {
        inizializza(QDateTime::currentDateTime());
        return salva(errore);
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = u"Impossibile leggere %1: %2"_s.arg(f.fileName(), f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (errore)
            *errore = u"Il file %1 è danneggiato: %2"_s.arg(f.fileName(), pe.errorString());
        return false;
    }
    const QJsonObject o = doc.object();
    const QJsonObject sessione = o[u"sessione"_s].toObject();
    utente = sessione[u"utente"_s].toString();
    terminale = sessione[u"terminale"_s].toString();
    dataLavoro = decodifica(sessione[u"dataLavoro"_s]).toDateTime();
    fileIni = o[u"fileIni"_s].toString();
    mappaDaJson(o[u"variabili"_s], m_var);
    mappaDaJson(o[u"valoriCondivisi"_s], m_valCond);
    voci = elencoDaJson<Voce>(o[u"voci"_s]);
    tastiCtrl.clear();
    for (const QJsonValue &v : o[u"tastiCtrl"_s].toArray())
        tastiCtrl.insert(v[u"tasto"_s].toInt(), v[u"testo"_s].toString());
    lanci = elencoDaJson<Lancio>(o[u"lanci"_s]);
    // The connections of the previous run ended with it.
    registrazioni.clear();
    finestre.clear();
    // Has to follow the loading of the variables and of utente: it replaces the stored connection
    // variables with what the INI file says now.
    collegaDitta();
    return salva(errore);
}

bool StatoMenu::salva(QString *errore) const
{
    QJsonObject o;
    o[u"sessione"_s] = QJsonObject{{u"utente"_s, utente},
                                   {u"terminale"_s, terminale},
                                   {u"dataLavoro"_s, codifica(dataLavoro)}};
    o[u"fileIni"_s] = fileIni;
    // Working on a copy lets the password be dropped from what is written while m_var keeps it for
    // the running programs.
    QMap<QString, QPair<QString, QVariant>> variabili = m_var;
    variabili.remove(piega(u"SqlPwd"_s));
    o[u"variabili"_s] = mappaInJson(variabili);
    o[u"valoriCondivisi"_s] = mappaInJson(m_valCond);
    o[u"voci"_s] = elencoInJson(voci);
    QJsonArray at;
    for (auto it = tastiCtrl.cbegin(); it != tastiCtrl.cend(); ++it)
        at.append(QJsonObject{{u"tasto"_s, it.key()}, {u"testo"_s, it.value()}});
    o[u"tastiCtrl"_s] = at;
    o[u"registrazioni"_s] = elencoInJson(registrazioni);
    o[u"finestre"_s] = elencoInJson(finestre);
    o[u"lanci"_s] = elencoInJson(lanci);

    // QSaveFile writes to a temporary file and replaces the real one at commit. The chain stops at
    // the first failure, so after a failed write commit is not reached and the previous file stays
    // whole.
    QSaveFile f(percorsoFile());
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson(QJsonDocument::Indented)) < 0 ||
        !f.commit()) {
        if (errore)
            *errore = u"Impossibile scrivere %1: %2"_s.arg(percorsoFile(), f.errorString());
        return false;
    }
    return true;
}

QVariant StatoMenu::var(const QString &nome) const
{
    const auto it = m_var.constFind(piega(nome));
    return it == m_var.constEnd() ? QVariant() : it->second;
}

// Setting a name again replaces its spelling too, so the file shows the name as last set.
void StatoMenu::impostaVar(const QString &nome, const QVariant &valore)
{
    m_var.insert(piega(nome), {nome, valore});
}

void StatoMenu::togliVar(const QString &nome) { m_var.remove(piega(nome)); }

// Blanks around the argument are ignored, those in a stored key are not. The result is a copy:
// changing it does not change voci.
std::optional<Voce> StatoMenu::voce(const QString &keySec) const
{
    for (const Voce &v : voci)
        if (v.keySec.compare(keySec.trimmed(), Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

QVariant StatoMenu::valCond(const QString &nome) const
{
    const auto it = m_valCond.constFind(piega(nome));
    return it == m_valCond.constEnd() ? QVariant() : it->second;
}

void StatoMenu::impostaValCond(const QString &nome, const QVariant &valore)
{
    m_valCond.insert(piega(nome), {nome, valore});
}

// Keyed by the spelling as set, not the folded one, so lookups in the returned map depend on case,
// unlike valCond.
QVariantMap StatoMenu::valoriCondivisi() const
{
    QVariantMap m;
    for (const auto &[nome, valore] : m_valCond)
        m.insert(nome, valore);
    return m;
}

// The reference points into lanci and holds only until the list next changes; fill it in before
// adding another request.
Lancio &StatoMenu::nuovoLancio()
{
    // The file keeps the recent requests; older ones have long been answered.
    while (lanci.size() >= 500)
        lanci.removeFirst();
    Lancio l;
    // Counts on from the last number, not from the size: with requests 1 to 500 the first is
    // dropped, 499 remain, and the new one is 501. Numbers in the list thus stay distinct.
    l.numero = lanci.isEmpty() ? 1 : lanci.last().numero + 1;
    l.quando = QDateTime::currentDateTime();
    lanci.append(l);
    return lanci.last();
}

// New requests are appended, so searching from the end finds the latest. The pointer must not be
// kept across nuovoLancio, which may move or remove elements.
Lancio *StatoMenu::ultimoLancio(const QString &chiave)
{
    for (qsizetype i = lanci.size() - 1; i >= 0; --i)
        if (lanci[i].chiavePrim.compare(chiave, Qt::CaseInsensitive) == 0)
            return &lanci[i];
    return nullptr;
}

Lancio *StatoMenu::lancio(qint64 numero)
{
    for (Lancio &l : lanci)
        if (l.numero == numero)
            return &l;
    return nullptr;
}

}  // namespace Menu
