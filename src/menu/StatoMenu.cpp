#include "menu/StatoMenu.h"

#include "common/DittaDemo.h"
#include "suite/core/MenuClientSocket.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;
using ProtocolloMenu::codifica;
using ProtocolloMenu::decodifica;

namespace Menu {

namespace {

QString piega(const QString &nome) { return nome.toCaseFolded(); }

QJsonArray mappaInJson(const QMap<QString, QPair<QString, QVariant>> &m)
{
    QJsonArray a;
    for (const auto &[nome, valore] : m)
        a.append(QJsonObject{{u"nome"_s, nome}, {u"valore"_s, codifica(valore)}});
    return a;
}

void mappaDaJson(const QJsonValue &json, QMap<QString, QPair<QString, QVariant>> &m)
{
    m.clear();
    for (const QJsonValue &v : json.toArray()) {
        const QString nome = v[u"nome"_s].toString();
        m.insert(piega(nome), {nome, decodifica(v[u"valore"_s])});
    }
}

QJsonObject infoInJson(const ::InfoLancio &i)
{
    return {{u"osParam"_s, i.osParam},
            {u"osChiLancia"_s, i.osChiLancia},
            {u"osKeySecLancia"_s, i.osKeySecLancia},
            {u"osParamLancia"_s, i.osParamLancia},
            {u"osTipoForm"_s, i.osTipoForm}};
}

::InfoLancio infoDaJson(const QJsonValue &o)
{
    ::InfoLancio i;
    i.osParam = o[u"osParam"_s].toString();
    i.osChiLancia = o[u"osChiLancia"_s].toString();
    i.osKeySecLancia = o[u"osKeySecLancia"_s].toString();
    i.osParamLancia = o[u"osParamLancia"_s].toString();
    i.osTipoForm = o[u"osTipoForm"_s].toString();
    return i;
}

QJsonObject variantMapInJson(const QVariantMap &m)
{
    QJsonObject o;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        o.insert(it.key(), codifica(it.value()));
    return o;
}

QVariantMap variantMapDaJson(const QJsonValue &json)
{
    QVariantMap m;
    const QJsonObject o = json.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        m.insert(it.key(), decodifica(it.value()));
    return m;
}

}  // namespace

StatoMenu::StatoMenu(const QString &cartella) : m_cartella(QDir(cartella).absolutePath()) {}

QString StatoMenu::percorsoFile() const { return QDir(m_cartella).filePath(QString::fromLatin1(NomeFile)); }

QString StatoMenu::percorsoDb() const { return QDir(m_cartella).filePath(u"ditta.db"_s); }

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
    impostaVar(u"NomeDBAzie"_s, percorsoDb());
    impostaVar(u"ConnectDBAzie"_s, QString());
    impostaVar(u"VersMenu"_s, u"1.07"_s);
    impostaVar(u"Versione"_s, u"1.0"_s);
    impostaVar(u"DataVersione"_s, data.date().toString(u"dd/MM/yyyy"_s));
    impostaVar(u"OSPlatform"_s, QSysInfo::prettyProductName());
    impostaVar(u"Login"_s, utente);
    impostaVar(u"CodiceAzie"_s, u"DEMO"_s);
    impostaVar(u"IdAzienda"_s, u"1"_s);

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
    voci.clear();
    for (const QJsonValue &v : o[u"voci"_s].toArray()) {
        Voce voce;
        voce.keySec = v[u"keySec"_s].toString();
        voce.descrizione = v[u"descrizione"_s].toString();
        voce.opzM = v[u"opzM"_s].toString();
        voce.opzP = v[u"opzP"_s].toString();
        voce.info = infoDaJson(v[u"info"_s]);
        voci.append(voce);
    }
    tastiCtrl.clear();
    for (const QJsonValue &v : o[u"tastiCtrl"_s].toArray())
        tastiCtrl.insert(v[u"tasto"_s].toInt(), v[u"testo"_s].toString());
    lanci.clear();
    for (const QJsonValue &v : o[u"lanci"_s].toArray()) {
        Lancio l;
        l.numero = v[u"numero"_s].toInteger();
        l.destinatario = v[u"destinatario"_s].toString();
        l.comando = v[u"comando"_s].toString();
        l.chiavePrim = v[u"chiavePrim"_s].toString();
        l.chiaveSec = v[u"chiaveSec"_s].toString();
        l.richiedente = v[u"richiedente"_s].toString();
        l.quando = QDateTime::fromString(v[u"quando"_s].toString(), Qt::ISODateWithMs);
        l.valori = variantMapDaJson(v[u"valori"_s]);
        l.partito = v[u"partito"_s].toInt(Lancio::InAvvio);
        l.inEsecuzione = v[u"inEsecuzione"_s].toBool();
        l.risultato = v[u"risultato"_s].toString();
        lanci.append(l);
    }
    // The connections of the previous run ended with it.
    registrazioni.clear();
    finestre.clear();
    return salva(errore);
}

bool StatoMenu::salva(QString *errore) const
{
    QJsonObject o;
    o[u"sessione"_s] = QJsonObject{{u"utente"_s, utente},
                                   {u"terminale"_s, terminale},
                                   {u"dataLavoro"_s, codifica(dataLavoro)}};
    o[u"fileIni"_s] = fileIni;
    o[u"variabili"_s] = mappaInJson(m_var);
    o[u"valoriCondivisi"_s] = mappaInJson(m_valCond);
    QJsonArray av;
    for (const Voce &v : voci)
        av.append(QJsonObject{{u"keySec"_s, v.keySec},
                              {u"descrizione"_s, v.descrizione},
                              {u"opzM"_s, v.opzM},
                              {u"opzP"_s, v.opzP},
                              {u"info"_s, infoInJson(v.info)}});
    o[u"voci"_s] = av;
    QJsonArray at;
    for (auto it = tastiCtrl.cbegin(); it != tastiCtrl.cend(); ++it)
        at.append(QJsonObject{{u"tasto"_s, it.key()}, {u"testo"_s, it.value()}});
    o[u"tastiCtrl"_s] = at;
    QJsonArray ar;
    for (const Registrazione &r : registrazioni)
        ar.append(QJsonObject{{u"collegamento"_s, r.collegamento},
                              {u"opzM"_s, r.opzM},
                              {u"opzP"_s, r.opzP},
                              {u"opzPResto"_s, r.opzPResto},
                              {u"pid"_s, r.pid},
                              {u"quando"_s, r.quando.toString(Qt::ISODateWithMs)},
                              {u"voceCorrente"_s, r.voceCorrente}});
    o[u"registrazioni"_s] = ar;
    QJsonArray af;
    for (const FinestraDichiarata &f : finestre)
        af.append(QJsonObject{{u"collegamento"_s, f.collegamento},
                              {u"titolo"_s, f.titolo},
                              {u"nome"_s, f.nome},
                              {u"keySec"_s, f.keySec}});
    o[u"finestre"_s] = af;
    QJsonArray al;
    for (const Lancio &l : lanci)
        al.append(QJsonObject{{u"numero"_s, l.numero},
                              {u"destinatario"_s, l.destinatario},
                              {u"comando"_s, l.comando},
                              {u"chiavePrim"_s, l.chiavePrim},
                              {u"chiaveSec"_s, l.chiaveSec},
                              {u"richiedente"_s, l.richiedente},
                              {u"quando"_s, l.quando.toString(Qt::ISODateWithMs)},
                              {u"valori"_s, variantMapInJson(l.valori)},
                              {u"partito"_s, l.partito},
                              {u"inEsecuzione"_s, l.inEsecuzione},
                              {u"risultato"_s, l.risultato}});
    o[u"lanci"_s] = al;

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

void StatoMenu::impostaVar(const QString &nome, const QVariant &valore)
{
    m_var.insert(piega(nome), {nome, valore});
}

void StatoMenu::togliVar(const QString &nome) { m_var.remove(piega(nome)); }

QStringList StatoMenu::nomiVar() const
{
    QStringList nomi;
    for (const auto &[nome, valore] : m_var)
        nomi << nome;
    return nomi;
}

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

QVariantMap StatoMenu::valoriCondivisi() const
{
    QVariantMap m;
    for (const auto &[nome, valore] : m_valCond)
        m.insert(nome, valore);
    return m;
}

Lancio &StatoMenu::nuovoLancio()
{
    // The file keeps the recent requests; older ones have long been answered.
    while (lanci.size() >= 500)
        lanci.removeFirst();
    Lancio l;
    l.numero = lanci.isEmpty() ? 1 : lanci.last().numero + 1;
    l.quando = QDateTime::currentDateTime();
    lanci.append(l);
    return lanci.last();
}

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
