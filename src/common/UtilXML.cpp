#include "common/UtilXML.h"

#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace UtilXML {

namespace {

// The failures of reading, numbered for the error report.
constexpr int kErrPrologo = 1, kErrXml = 2, kErrProfondita = 3, kErrCodifica = 4, kErrDtd = 5, kErrEntita = 6,
              kErrAttributi = 7;

// The last position a declaration may end at: the hub's replies keep it in the first line.
constexpr qsizetype kFinePrologoMassima = 32767;

// An unknown name is quoted in a message up to this many characters.
constexpr qsizetype kCitazioneMassima = 40;

constexpr char16_t kBom = 0xFEFF;

bool spazioXml(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The encoding a declaration names (the text before its "?>"), or nothing when the text is no
// declaration or names none. Read by hand, in one pass: the declaration may be 32767 characters.
std::optional<QStringView> codificaDichiarata(QStringView prologo)
{
    if (prologo.startsWith(QChar(kBom)))
        prologo = prologo.mid(1);
    if (!prologo.startsWith(u"<?xml") || prologo.size() < 6 || !spazioXml(prologo.at(5)))
        return std::nullopt;
    const qsizetype nome = prologo.indexOf(u"encoding");
    if (nome < 0)
        return std::nullopt;
    qsizetype i = nome + 8;
    while (i < prologo.size() && spazioXml(prologo.at(i)))
        ++i;
    if (i >= prologo.size() || prologo.at(i) != u'=')
        return std::nullopt;
    ++i;
    while (i < prologo.size() && spazioXml(prologo.at(i)))
        ++i;
    const QChar virgolette = i < prologo.size() ? prologo.at(i) : QChar();
    const bool traVirgolette = virgolette == u'"' || virgolette == u'\'';
    if (traVirgolette)
        ++i;
    qsizetype fine = i;
    while (fine < prologo.size() && !spazioXml(prologo.at(fine))
           && (traVirgolette ? prologo.at(fine) != virgolette : prologo.at(fine) != u'?'))
        ++fine;
    return prologo.mid(i, fine - i);
}

// What the reader must never be given, found in one pass over the text (every character is
// looked at a bounded number of times, whatever the text): see CaricaXml. Markup that is merely
// broken is left to the reader, which says where.
class Vaglio {
public:
    explicit Vaglio(const QString &testo) : t(testo), n(testo.size()) {}

    std::optional<Fallimento> esamina()
    {
        while (i < n) {
            const QChar c = t.at(i);
            if (c == u'\n') {
                ++riga;
                ++i;
            } else if (c == u'&') {
                if (auto f = riferimento())
                    return f;
            } else if (c == kBom && i > 0 && !radice) {
                return Fallimento{kErrCodifica, u"XML con il segno BOM (U+FEFF) fuori posto alla riga %1"_s.arg(riga)};
            } else if (c != u'<') {
                ++i;
            } else if (avanti(u"<!--")) {
                if (!salta(4, u"-->"))
                    return std::nullopt;
            } else if (avanti(u"<![CDATA[")) {
                if (!salta(9, u"]]>"))
                    return std::nullopt;
            } else if (avanti(u"<!")) {
                qsizetype fine = i + 2;
                while (fine < n && fine - i < kCitazioneMassima && t.at(fine).isLetter())
                    ++fine;
                return Fallimento{kErrDtd, u"XML con la dichiarazione \"%1\" alla riga %2: DTD ed entità dichiarate "
                                           u"non si ammettono"_s.arg(t.mid(i, fine - i), QString::number(riga))};
            } else if (avanti(u"<?")) {
                if (!salta(2, u"?>"))
                    return std::nullopt;
            } else if (avanti(u"</")) {
                i += 2;
            } else if (auto f = elemento()) {
                return f;
            }
        }
        return std::nullopt;
    }

private:
    bool avanti(QStringView s) const { return QStringView(t).mid(i).startsWith(s); }

    // Past markup that ends with `fine` (a comment, a CDATA section, a processing instruction),
    // its lines counted; false when it never ends (the reader will say so).
    bool salta(qsizetype inizio, QStringView fine)
    {
        const qsizetype f = QStringView(t).indexOf(fine, i + inizio);
        if (f < 0)
            return false;
        riga += QStringView(t).mid(i, f - i).count(u'\n');
        i = f + fine.size();
        return true;
    }

    // A start tag from its "<": its attributes counted (an "=" outside a quoted value), the
    // references inside its values checked.
    std::optional<Fallimento> elemento()
    {
        radice = true;
        ++i;
        int attributi = 0;
        QChar virgolette;
        while (i < n) {
            const QChar c = t.at(i);
            if (c == u'<')
                return std::nullopt;  // a broken tag: the markup goes on from here
            if (c == u'&' && !virgolette.isNull()) {
                if (auto f = riferimento())
                    return f;
                continue;
            }
            ++i;
            if (c == u'\n') {
                ++riga;
            } else if (!virgolette.isNull()) {
                if (c == virgolette)
                    virgolette = QChar();
            } else if (c == u'"' || c == u'\'') {
                virgolette = c;
            } else if (c == u'=') {
                if (++attributi > kAttributiMassimi)
                    return Fallimento{kErrAttributi, u"XML con un elemento di oltre %1 attributi alla riga %2"_s
                                                         .arg(kAttributiMassimi)
                                                         .arg(riga)};
            } else if (c == u'>') {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // A reference from its "&": the five entities of XML and character references pass; any
    // other name is refused. Without its ";" it is broken markup, left to the reader.
    std::optional<Fallimento> riferimento()
    {
        qsizetype fine = i + 1;
        while (fine < n) {
            const QChar c = t.at(fine);
            if (c == u';' || spazioXml(c) || c == u'<' || c == u'&' || c == u'"' || c == u'\'' || c == u'>')
                break;
            ++fine;
        }
        const qsizetype inizio = i;
        i = fine;
        if (fine >= n || t.at(fine) != u';')
            return std::nullopt;
        ++i;
        const QStringView nome = QStringView(t).mid(inizio + 1, fine - inizio - 1);
        static const char16_t *const ammessi[] = {u"amp", u"lt", u"gt", u"quot", u"apos"};
        if (nome.startsWith(u'#'))
            return std::nullopt;
        for (const char16_t *a : ammessi)
            if (nome == QStringView(a))
                return std::nullopt;
        return Fallimento{kErrEntita, u"XML con l'entità \"&%1;\" alla riga %2: si ammettono solo &amp; &lt; &gt; "
                                      u"&quot; &apos; e i riferimenti a caratteri"_s.arg(
                                          nome.left(kCitazioneMassima).toString(), QString::number(riga))};
    }

    const QString &t;
    const qsizetype n;
    qsizetype i = 0;
    int riga = 1;
    bool radice = false;  // the root element's start was met
};

}  // namespace

Esito<QString> TogliPrologoXml(const QString &testo)
{
    // A byte-order mark read byte by byte in a single-byte encoding, or one of UTF-16 taken the
    // wrong way round: the text was decoded wrongly.
    static const char16_t *const bomSbagliati[] = {u"\u00EF\u00BB\u00BF", u"\u00FE\u00FF", u"\u00FF\u00FE", u"\uFFFE"};
    for (const char16_t *b : bomSbagliati)
        if (testo.startsWith(QStringView(b)))
            return Esito<QString>::fallito(
                kErrCodifica, u"il testo comincia con un segno BOM letto nella codifica sbagliata (\"%1\")"_s.arg(
                                  QStringView(b)));
    const qsizetype pos = testo.indexOf(u"?>"_s);
    if (pos < 0)
        return testo;
    if (pos + 1 > kFinePrologoMassima)
        return Esito<QString>::fallito(kErrPrologo, u"l'intestazione XML finisce oltre il carattere 32767"_s);
    const std::optional<QStringView> codifica = codificaDichiarata(QStringView(testo).left(pos));
    if (codifica && codifica->compare(u"UTF-8", Qt::CaseInsensitive) != 0)
        return Esito<QString>::fallito(kErrCodifica, u"la dichiarazione XML indica la codifica \"%1\", ma il testo "
                                                     u"arriva in UTF-8"_s.arg(codifica->left(kCitazioneMassima)));
    return testo.mid(pos + 2);
}

Esito<NodoXml> CaricaXml(const QString &testo)
{
    if (std::optional<Fallimento> vietato = Vaglio(testo).esamina())
        return *std::move(vietato);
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
