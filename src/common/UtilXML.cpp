#include "common/UtilXML.h"

#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace UtilXML {

namespace {

// The failures of reading, numbered for the error report.
constexpr int kErrPrologo = 1, kErrXml = 2, kErrProfondita = 3;

// The last position a declaration may end at: the hub's replies keep it in the first line.
constexpr qsizetype kFinePrologoMassima = 32767;

}  // namespace

Esito<QString> TogliPrologoXml(const QString &testo)
{
    const qsizetype pos = testo.indexOf(u"?>"_s);
    if (pos < 0)
        return testo;
    if (pos + 1 > kFinePrologoMassima)
        return Esito<QString>::fallito(kErrPrologo, u"l'intestazione XML finisce oltre il carattere 32767"_s);
    return testo.mid(pos + 2);
}

Esito<NodoXml> CaricaXml(const QString &testo)
{
    QXmlStreamReader r(testo);
    NodoXml documento;
    // The open elements, innermost last. Only the innermost one gains children while it is open,
    // so the pointers to the outer ones stay valid.
    std::vector<NodoXml *> aperti{&documento};
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(aperti.size()) > kProfonditaMassima)
                return Esito<NodoXml>::fallito(
                    kErrProfondita, u"XML annidato oltre %1 livelli alla riga %2"_s.arg(kProfonditaMassima).arg(r.lineNumber()));
            NodoXml e;
            e.nome = r.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                e.attributi.push_back({a.name().toString(), a.value().toString()});
            aperti.back()->figli.push_back(std::move(e));
            aperti.push_back(&aperti.back()->figli.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            aperti.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            if (r.isWhitespace() && !r.isCDATA())
                break;
            std::vector<NodoXml> &figli = aperti.back()->figli;
            if (figli.empty() || !figli.back().testo) {
                NodoXml t;
                t.testo = true;
                figli.push_back(std::move(t));
            }
            figli.back().valore += r.text();
            break;
        }
        default: break;
        }
    }
    if (r.hasError())
        return Esito<NodoXml>::fallito(
            kErrXml, u"XML non valido alla riga %1, colonna %2"_s.arg(r.lineNumber()).arg(r.columnNumber()));
    // A well-formed document has exactly one element at its top.
    for (NodoXml &n : documento.figli)
        if (!n.testo)
            return std::move(n);
    return Esito<NodoXml>::fallito(kErrXml, u"XML senza elemento radice"_s);
}

const NodoXml *CercaNodoXml(const NodoXml &nodo, const QString &percorso, int indice)
{
    const NodoXml *corrente = &nodo;
    const QStringList passi = percorso.split(u'/');
    for (qsizetype p = 0; p < passi.size(); ++p) {
        int resta = p == 0 ? indice : 0;
        const NodoXml *trovato = nullptr;
        for (const NodoXml &f : corrente->figli) {
            if (f.testo || f.nome != passi[p])
                continue;
            if (resta-- == 0) {
                trovato = &f;
                break;
            }
        }
        if (!trovato)
            return nullptr;
        corrente = trovato;
    }
    return corrente;
}

std::optional<QString> LeggiNodoXml(const NodoXml &nodo, const QString &percorso)
{
    const NodoXml *e = CercaNodoXml(nodo, percorso);
    if (!e)
        return std::nullopt;
    if (e->figli.empty() || !e->figli.front().testo)
        return QString();
    return e->figli.front().valore;
}

std::optional<QString> LeggiAttrXml(const NodoXml &nodo, const QString &nome)
{
    std::optional<QString> valore;
    for (const NodoXml::Attributo &a : nodo.attributi)
        if (a.nomeLocale == nome)
            valore = a.valore;
    return valore;
}

QString DataDaXml(const QString &testo)
{
    QString s = testo.trimmed();
    if (s.size() <= 7)
        return s;
    if (s.at(s.size() - 2) == u'.')
        s.chop(2);
    return s.mid(8, 2) + u'/' + s.mid(5, 2) + u'/' + s.left(4) + s.mid(10);
}

}  // namespace UtilXML
