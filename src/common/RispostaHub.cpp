/*
 * Turns the hub's XML reply into the two structures the program shows. recordHub checks and parses
 * the text and returns the record element or a Fallimento; LeggiRicezione and LeggiAltriDati each
 * start from it and then pick values by path. Missing values come back as empty strings, so after
 * a good parse the one check that can still refuse a reply here is the reception date.
 */
#include "common/RispostaHub.h"

#include "common/TabelleCodici.h"
#include "common/UtilXML.h"
#include "suite/core/FunzioniNumeri.h"

#include <QLocale>

using namespace Qt::StringLiterals;
using UtilXML::NodoXml;

namespace RispostaHub {

namespace {

constexpr int kErrVuota = 10, kErrLunga = 11, kErrRecord = 12, kErrData = 13;

Fallimento fallimentoHub(int numero, const QString &motivo)
{
    return Fallimento{numero, u"Risposta dell'Hub non letta: "_s + motivo};
}

// The record element of the reply.
Esito<NodoXml> recordHub(const QString &risposta)
{
    if (risposta.trimmed().isEmpty())
        return fallimentoHub(kErrVuota, u"la risposta è vuota"_s);
    // The size is taken before trimming, so surrounding blanks count. The Italian locale groups
    // the digits: 70000 characters read as "70.000", against a maximum of "65.536".
    if (risposta.size() > kLunghezzaMassima)
        return fallimentoHub(kErrLunga, u"la risposta è troppo lunga (%1 caratteri, al massimo %2)"_s
                                         .arg(QLocale(QLocale::Italian).toString(risposta.size()),
                                              QLocale(QLocale::Italian).toString(kLunghezzaMassima)));
    Esito<NodoXml> radice = UtilXML::CaricaDocumentoXml(risposta);
    // The parser's own number is kept, and its text gets the same opening words as the other
    // refusals.
    if (!radice)
        return fallimentoHub(radice.numero(), radice.testo());
    if (radice->figli.empty())
        return NodoXml();
    const NodoXml &primo = radice->figli.front();
    // Only the root's first child is examined; anything after it is ignored.
    if (primo.testo)
        return fallimentoHub(kErrRecord, u"sotto l'elemento radice non c'è l'elemento con i dati della fattura"_s);
    return primo;
}

QString valoreHub(const NodoXml &rec, const QString &percorso)
{
    return UtilXML::LeggiNodoXml(rec, percorso).value_or(QString());
}

QString dataHub(const NodoXml &rec, const QString &percorso) { return UtilXML::DataDaXml(valoreHub(rec, percorso)); }

}  // namespace

Esito<Ricezione> LeggiRicezione(const QString &risposta)
{
    const Esito<NodoXml> rec = recordHub(risposta);
    if (!rec)
        return rec.errore();
    Ricezione r;
    r.identificativoSdi = valoreHub(*rec, u"identificativoSdi"_s);
    const QString letta = valoreHub(*rec, u"ricevutaConsegna/dataOraRicezione"_s).trimmed();
    // Without a reception date the identifier is still returned, and the date stays empty.
    if (letta.isEmpty())
        return r;
    const std::optional<Funzioni::DataOraLetta> d = Funzioni::LeggiDataOra(UtilXML::DataDaXml(letta));
    if (!d)
        return fallimentoHub(kErrData, u"la data di ricezione SdI \"%1\" non è una data"_s.arg(letta.left(40)));
    // The length of the reply's own text decides whether a time is shown: "2024-03-05" has 10
    // characters and gives "05/03/2024", while "2024-03-05T10:20:30" has 19 and gives "05/03/2024
    // 10:20:30".
    r.dataOra = letta.size() > 10 ? d->dataOra.toString(u"dd/MM/yyyy hh:mm:ss"_s) : d->dataOra.toString(u"dd/MM/yyyy"_s);
    return r;
}

Esito<AltriDati> LeggiAltriDati(const QString &risposta)
{
    const Esito<NodoXml> rec = recordHub(risposta);
    if (!rec)
        return rec.errore();
    const NodoXml &n = *rec;
    AltriDati a;
    a.nomeFile = UtilXML::LeggiAttrXml(n, u"file"_s).value_or(QString());
    const QString codiceStato = valoreHub(n, u"stato"_s);
    // The status table is filled on first need and must be there before DescStatoFE looks the code
    // up; if it is still empty afterwards, the next reply tries again.
    if (Comune::statiFE().codici.isEmpty())
        Comune::CaricaStatiFE();
    a.stato = Comune::DescStatoFE(codiceStato, true);
    // These dates are kept as the text dataHub returns, without the check LeggiRicezione makes, so
    // an odd one does not refuse the reply.
    a.dataCreazione = dataHub(n, u"dataCreazione"_s);
    a.dataModifica = dataHub(n, u"dataModifica"_s);
    a.dataConsegna = dataHub(n, u"ricevutaConsegna/dataOraConsegna"_s);
    // "S" or "s" means yes; a missing element or any other letter means no.
    a.scaricabile = valoreHub(n, u"scaricabile"_s).toUpper() == u"S";
    a.conservazioneStato = valoreHub(n, u"conservazione/stato"_s);
    a.conservazioneData = dataHub(n, u"conservazione/data"_s);
    a.scartoRicezione = dataHub(n, u"ricevutaScarto/dataOraRicezione"_s);
    a.scartoConsegna = dataHub(n, u"ricevutaScarto/dataOraConsegna"_s);
    a.codiceDestinatario = valoreHub(n, u"codiceDestinatario"_s);
    a.notificaFile = valoreHub(n, u"notifica/file"_s);
    a.notificaTipo = DescTipoNotifica(valoreHub(n, u"notifica/tipo"_s));
    a.notificaData = dataHub(n, u"notifica/data"_s);
    return a;
}

QString DescTipoNotifica(const QString &codice)
{
    static const std::pair<const char16_t *, const char16_t *> tipi[] = {
        {u"SDI-AT", u"Attestazione trasmissione"}, {u"SDI-DT", u"Decorrenza termini"},
        {u"SDI-MC", u"Mancata consegna"},          {u"SDI-NEEC01", u"Notifica accettazione"},
        {u"SDI-NEEC02", u"Notifica rifiuto"},      {u"SDI-NS", u"Notifica scarto"},
        {u"SDI-RC", u"Ricevuta consegna"},
    };
    // The codes in the table are compared in capitals, so a new entry must be written that way. An
    // unknown code is returned with its original case.
    const QString maiuscolo = codice.toUpper();
    for (const auto &[c, testo] : tipi)
        if (maiuscolo == QStringView(c))
            return QString::fromUtf16(testo);
    return codice;
}

}  // namespace RispostaHub
