#pragma once
// The e-invoicing hub's reply about one invoice, as the program reads it: an XML document (its
// declaration optional) whose root holds one record element; the record's attribute `file` and
// its child elements carry the invoice's data. A reply is read whole before anything is shown,
// so a reply that cannot be read changes nothing.
//
// A reply is refused, with the reason in Italian, when it is blank, longer than
// kLunghezzaMassima characters, its declaration ends past character 32767 or repeats a
// pseudo-attribute (whatever encoding it names, it is dropped: the reply arrives as characters),
// it holds U+FFFD (bytes that were not UTF-8), a byte-order mark past its first character, a DTD,
// an entity other than XML's own five or an element of too many attributes
// (UtilXML::CaricaDocumentoXml), it is no well-formed XML, or the root's first child is no
// element. A root without children is an empty record: every value is empty. A missing element
// is an empty value, never a failure.
#include "suite/core/Esito.h"

#include <QString>

namespace RispostaHub {

// A reply about one invoice is a few kilobytes: anything longer than this is not one, and is
// refused before it is parsed, on the window's thread.
constexpr qsizetype kLunghezzaMassima = 64 * 1024;

// The receipt of the SdI: its identifier of the invoice and when it received it, as the window's
// box shows it ("dd/mm/yyyy hh:mm:ss", "dd/mm/yyyy" for a date without time, "" when the reply
// has none).
struct Ricezione {
    QString identificativoSdi;
    QString dataOra;
};

// The further data of the hub, as shown: dates as "dd/mm/yyyy hh:mm:ss" (DataDaXml), the status
// through the e-invoice status table, the notification type through its table.
struct AltriDati {
    QString nomeFile, stato, dataCreazione, dataModifica, dataConsegna;
    bool scaricabile = false;
    QString conservazioneStato, conservazioneData, scartoRicezione, scartoConsegna, codiceDestinatario;
    QString notificaFile, notificaTipo, notificaData;
};

// A reception date that does not read as a date is a failure too.
Esito<Ricezione> LeggiRicezione(const QString &risposta);
Esito<AltriDati> LeggiAltriDati(const QString &risposta);

// The text of a notification type ("SDI-RC" "Ricevuta consegna" …), in any case; any other
// value as it is.
QString DescTipoNotifica(const QString &codice);

}  // namespace RispostaHub
