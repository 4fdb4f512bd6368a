/*
 * Decodes the code in a box into its description and the wanted fields, keeping each outcome in
 * m_esiti so that the same request can later be answered without the database. decodifica turns
 * the request into a text key with chiave, writes from memory on a hit, and otherwise calls
 * Comune::DecodCodice, counts the reading and stores the result. Blank codes bypass both. On all
 * three paths the values and the box colour are set before returning.
 */
#include "detail/CodiciDecodificati.h"

#include "common/ui/Decodifica.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoro.h"

#include <QColor>
#include <QLineEdit>
#include <QMetaType>

using namespace Qt::Literals::StringLiterals;

namespace Dettaglio {

namespace {

// Takes the error colour off only if the box has it now, so another background set elsewhere is
// kept. Labels are not coloured.
void coloraCodice(QWidget *codice, bool trovato)
{
    auto *box = qobject_cast<QLineEdit *>(codice);
    if (!box)
        return;
    const QColor errore = QColor::fromRgba(stato().colErrore);
    if (!trovato)
        Funzioni::ImpColoreSfondo(box, errore);
    else if (Funzioni::ColoreSfondo(box) == errore)
        Funzioni::ImpColoreSfondo(box, QColor::fromRgba(stato().colNormale));
}

}  // namespace

QString TestoDecodificato(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return Funzioni::Formatta(v, u"###0.^^^^^^"_s);
    default: return v.toString();
    }
}

QString CodiciDecodificati::chiave(const QString &tipo, const QVariantList &chiavi, const QStringList &campi,
                                   const QString &codice)
{
    QStringList k{tipo.trimmed().toLower()};
    for (const QVariant &c : chiavi)
        k << ZedOvoroControlli::valore(c).toString();
    // The wanted fields belong to the key because an outcome holds only their values: the same
    // code asked with other fields is read anew.
    k << campi.join(u',').toLower() << codice.trimmed();
    return k.join(QChar(0x1f));
}

bool CodiciDecodificati::decodifica(const QString &tipo, QWidget *codice, QWidget *descrizione, const QStringList &campi,
                                    QStringList &valori, bool ricerca, const QVariantList &chiavi)
{
    valori.clear();
    const QString testo = ZedOvoroControlli::testo(codice);
    if (Funzioni::Vuoto(QVariant(testo))) {
        ZedOvoroControlli::scrivi(descrizione, QString());
        for (qsizetype i = 0; i < campi.size(); ++i)
            valori << QString();
        coloraCodice(codice, true);
        return false;
    }
    const auto it = m_esiti.constFind(chiave(tipo, chiavi, campi, testo));
    // A remembered miss is not used when ricerca is true, since only the service can open its
    // search.
    if (it != m_esiti.constEnd() && (it->trovato || !ricerca)) {
        ZedOvoroControlli::scrivi(descrizione, it->trovato ? it->descrizione : TestoInesistente);
        valori = it->valori;
        coloraCodice(codice, it->trovato);
        return it->trovato;
    }

    QVariantList v;
    for (const QString &c : campi)
        v << c;
    ++m_letture;
    // v goes in with the field names and comes back with their values; -1 is the result for a code
    // that exists.
    const bool trovato = Comune::DecodCodice(tipo, codice, descrizione, chiavi, false, 0, QString(),
                                             campi.isEmpty() ? nullptr : &v, {}, !ricerca) == -1;
    Esito e;
    e.trovato = trovato;
    e.descrizione = ZedOvoroControlli::testo(descrizione);
    for (qsizetype i = 0; i < campi.size(); ++i)
        e.valori << (trovato ? TestoDecodificato(v.value(i)) : QString());
    // A search may have put another code in the box: the outcome belongs to the code now shown.
    m_esiti.insert(chiave(tipo, chiavi, campi, ZedOvoroControlli::testo(codice)), e);
    valori = e.valori;
    coloraCodice(codice, trovato);
    return trovato;
}

void CodiciDecodificati::svuota()
{
    m_esiti.clear();
    m_letture = 0;
}

}  // namespace Dettaglio
