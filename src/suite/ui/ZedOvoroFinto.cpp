#include "suite/ui/ZedOvoroFinto.h"

#include "suite/core/Funzioni.h"
#include "suite/ui/ZedOvoroCatalogo.h"

#include <QLineEdit>

namespace Ctl = ZedOvoroControlli;

namespace {
QString chiaveRecord(const QString &tipo, const QString &codice)
{
    return (tipo.trimmed() + u'|' + codice.trimmed()).toLower();
}
}  // namespace

void ZedOvoroFinto::impostaRecord(const QString &tipo, const QString &codice, const QString &descrizione,
                                  const QHash<QString, QVariant> &campi)
{
    const auto &v = ZedOvoroCatalogo::voce(tipo);
    Record r{descrizione, {}};
    for (auto it = campi.constBegin(); it != campi.constEnd(); ++it)
        r.campi.insert(it.key().toLower(), it.value());
    m_record.insert(chiaveRecord(v.tipo, codice), r);
}

void ZedOvoroFinto::impostaCambio(const QString &moneta, double cambio, const QDate &data)
{
    m_cambi.insert(moneta.trimmed().toLower(), {cambio, data});
}

std::vector<ZedOvoroFinto::Chiamata> ZedOvoroFinto::chiamate(const QString &operazione) const
{
    std::vector<Chiamata> out;
    for (const Chiamata &c : m_chiamate)
        if (c.operazione.compare(operazione, Qt::CaseInsensitive) == 0)
            out.push_back(c);
    return out;
}

void ZedOvoroFinto::emettiClsMainMenuFrm()
{
    if (m_eventi)
        m_eventi->ClsMainMenuFrm();
}

QVariant ZedOvoroFinto::emettiClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo,
                                           const QVariant &pvValore, const QVariant &pvSoloDecod,
                                           const QVariant &pvSqlNoFiltro)
{
    QVariant ritorno;
    if (m_eventi)
        m_eventi->ClsPrepDecod(psId, psKeyBase, psCampo, pvValore, pvSoloDecod, pvSqlNoFiltro, ritorno);
    return ritorno;
}

void ZedOvoroFinto::emettiLanciaKeyPrim(const QString &chiave)
{
    if (m_eventi)
        m_eventi->LanciaKeyPrim(chiave);
}

void ZedOvoroFinto::emettiLanciaKeySec(const QString &chiave)
{
    if (m_eventi)
        m_eventi->LanciaKeySec(chiave);
}

void ZedOvoroFinto::Inizializza(QWidget *, MenuClient *, GestDb *, const QString &keyDb, const QColor &, const QColor &,
                                const QString &dimImmagini, const QString &formatoData)
{
    registra(QStringLiteral("Inizializza"), {keyDb, dimImmagini, formatoData});
    m_inizializzato = true;
}

void ZedOvoroFinto::ImpParametro(const QString &nome, const QVariant &valore)
{
    registra(QStringLiteral("ImpParametro"), {nome, valore});
    m_parametri.insert(nome.toLower(), valore);
}

const ZedOvoroFinto::Record *ZedOvoroFinto::record(const QString &tipo, const QString &codice) const
{
    const auto it = m_record.constFind(chiaveRecord(ZedOvoroCatalogo::voce(tipo).tipo, codice));
    return it == m_record.constEnd() ? nullptr : &*it;
}

QVariantList ZedOvoroFinto::valori(const Record *r, const QVariantList &nomi) const
{
    QVariantList out;
    for (const QVariant &n : nomi)
        out << (r ? r->campi.value(n.toString().trimmed().toLower(), QString()) : QVariant(QString()));
    return out;
}

int ZedOvoroFinto::DecodCodice(const QString &tipo, QWidget *codice, QWidget *descrizione, const QVariantList &chiavi,
                               bool soloDecod, const QString &testo, int flag, QVariantList &campi, const Filtro &filtro)
{
    const QString c = Ctl::testo(codice);
    registra(QStringLiteral("DecodCodice"), {tipo, c, chiavi, soloDecod, testo, flag, campi, filtro.descrizione()});
    const Record *r = c.trimmed().isEmpty() ? nullptr : record(tipo, c);
    ZedOvoroCatalogo::voce(tipo);
    campi = valori(r, campi);
    if (c.trimmed().isEmpty()) {
        Ctl::scrivi(descrizione, QString());
        return 0;
    }
    Ctl::scrivi(descrizione, r ? r->descrizione : TestoInesistente);
    return r ? -1 : 0;
}

int ZedOvoroFinto::DecodCampi(const QString &tipo, const QVariant &codice, QVariant &valore, const QVariantList &chiavi,
                              FormaValore forma, const QString &nomeCampo, QVariantList &campi, const Filtro &filtro)
{
    const QString c = Ctl::valore(codice).toString();
    registra(QStringLiteral("DecodCampi"), {tipo, c, chiavi, QVariant::fromValue(forma), nomeCampo, campi, filtro.descrizione()});
    ZedOvoroCatalogo::voce(tipo);
    const Record *r = c.trimmed().isEmpty() ? nullptr : record(tipo, c);
    if (!nomeCampo.trimmed().isEmpty())
        valore = valori(r, {nomeCampo}).constFirst();
    campi = valori(r, campi);
    return r ? -1 : 0;
}

int ZedOvoroFinto::DecodCodiceBox(const QString &tabella, const QString &colonnaChiave, QWidget *codice,
                                  QWidget *descrizione, const QString &campoDescrizione, const Filtro &filtro)
{
    const QString c = Ctl::testo(codice);
    registra(QStringLiteral("DecodCodiceBox"), {tabella, colonnaChiave, c, campoDescrizione, filtro.descrizione()});
    const auto *v = ZedOvoroCatalogo::perTabella(tabella, colonnaChiave);
    if (!v)
        throw ErroreZedOvoro(QStringLiteral("Tabella di decodifica sconosciuta: %1.%2").arg(tabella, colonnaChiave));
    if (c.trimmed().isEmpty()) {
        Ctl::scrivi(descrizione, QString());
        return 0;
    }
    const Record *r = record(v->tipo, c);
    Ctl::scrivi(descrizione, r ? r->descrizione : TestoInesistente);
    return r ? -1 : 0;
}

int ZedOvoroFinto::ConfermaScelta(const QString &tabella, const QString &colonnaChiave, const QVariant &valore,
                                  QVariant &ritorno, const QString &colonnaRitorno, const Filtro &filtro)
{
    registra(QStringLiteral("ConfermaScelta"), {tabella, colonnaChiave, valore, colonnaRitorno, filtro.descrizione()});
    ritorno = QString();
    const auto *v = ZedOvoroCatalogo::perTabella(tabella, colonnaChiave);
    const Record *r = v ? record(v->tipo, Ctl::valore(valore).toString()) : nullptr;
    if (!r)
        return -1;
    ritorno = colonnaRitorno.trimmed().isEmpty() ? QVariant(Ctl::valore(valore))
                                                 : r->campi.value(colonnaRitorno.trimmed().toLower(), r->descrizione);
    return 0;
}

int ZedOvoroFinto::ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int tasto, QWidget *,
                             const QVariantList &selettore, int &scelto, const QVariant &, const QString &campi,
                             const Filtro &filtro)
{
    registra(QStringLiteral("ApriAiuto"), {tipo, Ctl::testo(codice), tasto, selettore, campi, filtro.descrizione()});
    ZedOvoroCatalogo::voce(tipo);
    m_ricerca.impostaScelta({});
    if (m_ricerche.empty())
        return 0;
    const EsitoRicerca e = m_ricerche.front();
    m_ricerche.pop_front();
    switch (e.genere) {
    case EsitoRicerca::Genere::Scelto:
        Ctl::scrivi(codice, e.codice);
        Ctl::scrivi(descrizione, e.descrizione);
        m_ricerca.impostaScelta(e.campi);
        scelto = -1;
        return 0;
    case EsitoRicerca::Genere::AltraChiave:
        return 1;
    case EsitoRicerca::Genere::Annullato:
        break;
    }
    return 0;
}

bool ZedOvoroFinto::ImpNumTxt(const QString &moneta, const QDate &data, QLineEdit *box, QDate &dataCambio,
                              const QString &maschera, bool flag1, bool flag2)
{
    registra(QStringLiteral("ImpNumTxt"), {moneta, data, maschera, flag1, flag2});
    dataCambio = QDate(100, 1, 1);
    const auto it = m_cambi.constFind(moneta.trimmed().toLower());
    if (it == m_cambi.constEnd() || !box)
        return false;
    dataCambio = it->second;
    box->setText(Funzioni::Formatta(it->first, maschera));
    return true;
}
