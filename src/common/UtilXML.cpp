#include "common/UtilXML.h"

#include <QSet>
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

int righeFinoA(QStringView testo, qsizetype fine) { return 1 + static_cast<int>(testo.left(fine).count(u'\n')); }

Fallimento bomFuoriPosto(int riga)
{
    return Fallimento{kErrCodifica, u"XML con il segno BOM (U+FEFF) fuori posto alla riga %1"_s.arg(riga)};
}

// A character that cannot stand in a value read from the text, in [da, a): a byte-order mark past
// the text's first character (kept, it would make "110873" + U+FEFF + "52145" of an SdI number that
// looks like another), or the mark of bytes that were not UTF-8 (U+FFFD). The line counted from
// the text's start.
std::optional<Fallimento> carattereVietato(QStringView testo, qsizetype da, qsizetype a)
{
    int riga = righeFinoA(testo, da);
    for (qsizetype i = da; i < a; ++i) {
        const QChar c = testo.at(i);
        if (c == u'\n')
            ++riga;
        else if (c == kBom && i > 0)
            return bomFuoriPosto(riga);
        else if (c == QChar::ReplacementCharacter)
            return Fallimento{kErrCodifica,
                              u"XML con il carattere U+FFFD (byte non validi in UTF-8) alla riga %1"_s.arg(riga)};
    }
    return std::nullopt;
}

// The first pseudo-attribute that the declaration `dichiarazione` (the text between "<?xml" and
// "?>") names twice, with its place in it; nothing when each name comes once. Read in one pass:
// the declaration may be 32767 characters. What does not read as name="value" ends the reading:
// the declaration is dropped whatever it says.
std::optional<std::pair<QStringView, qsizetype>> pseudoAttributoRipetuto(QStringView dichiarazione)
{
    const QStringView d = dichiarazione;
    const qsizetype n = d.size();
    QSet<QStringView> visti;
    qsizetype i = 0;
    while (true) {
        while (i < n && spazioXml(d.at(i)))
            ++i;
        const qsizetype inizioNome = i;
        while (i < n && !spazioXml(d.at(i)) && d.at(i) != u'=')
            ++i;
        const QStringView nome = d.mid(inizioNome, i - inizioNome);
        while (i < n && spazioXml(d.at(i)))
            ++i;
        if (nome.isEmpty() || i >= n || d.at(i) != u'=')
            return std::nullopt;
        ++i;
        while (i < n && spazioXml(d.at(i)))
            ++i;
        if (i >= n || (d.at(i) != u'"' && d.at(i) != u'\''))
            return std::nullopt;
        const qsizetype fineValore = d.indexOf(d.at(i), i + 1);
        if (fineValore < 0)
            return std::nullopt;
        if (visti.contains(nome))
            return std::pair{nome, inizioNome};
        visti.insert(nome);
        i = fineValore + 1;
    }
}

// Where the document begins in `testo`: past its first "?>", or 0 when it has none. See
// TogliPrologoXml.
Esito<qsizetype> finePrologo(const QString &testo)
{
    // A byte-order mark read byte by byte in a single-byte encoding, or one of UTF-16 taken the
    // wrong way round: the text was decoded wrongly.
    static const char16_t *const bomSbagliati[] = {u"\u00EF\u00BB\u00BF", u"\u00FE\u00FF", u"\u00FF\u00FE", u"\uFFFE"};
    for (const char16_t *b : bomSbagliati)
        if (testo.startsWith(QStringView(b)))
            return Esito<qsizetype>::fallito(
                kErrCodifica, u"il testo comincia con un segno BOM letto nella codifica sbagliata (\"%1\")"_s.arg(
                                  QStringView(b)));
    const qsizetype pos = testo.indexOf(u"?>"_s);
    if (pos < 0)
        return qsizetype(0);
    if (pos + 1 > kFinePrologoMassima)
        return Esito<qsizetype>::fallito(kErrPrologo, u"l'intestazione XML finisce oltre il carattere 32767"_s);
    const qsizetype fine = pos + 2;
    if (std::optional<Fallimento> f = carattereVietato(testo, 0, fine))
        return *std::move(f);
    // The declaration is the instruction that this "?>" closes, wherever it starts.
    const qsizetype apertura = QStringView(testo).left(pos).lastIndexOf(u"<?");
    if (apertura >= 0 && QStringView(testo).mid(apertura).startsWith(u"<?xml") && apertura + 5 < pos
        && spazioXml(testo.at(apertura + 5))) {
        const qsizetype inizio = apertura + 5;
        if (const auto ripetuto = pseudoAttributoRipetuto(QStringView(testo).mid(inizio, pos - inizio)))
            return Esito<qsizetype>::fallito(
                kErrPrologo, u"la dichiarazione XML ripete \"%1\" alla riga %2"_s.arg(
                                 ripetuto->first.left(kCitazioneMassima).toString(),
                                 QString::number(righeFinoA(testo, inizio + ripetuto->second))));
    }
    return fine;
}

// What the reader must never be given, found in one pass over the text (every character is
// looked at a bounded number of times, whatever the text): see CaricaXml. Markup that is merely
// broken is left to the reader, which says where.
class Vaglio {
public:
    // The document is `testo` from `inizio` on; lines are counted from the text's start.
    Vaglio(const QString &testo, qsizetype inizio) : t(testo), n(testo.size()), i(inizio), riga(righeFinoA(testo, inizio))
    {
    }

    std::optional<Fallimento> esamina()
    {
        if (auto f = carattereVietato(t, i, n))
            return f;
        while (i < n) {
            const QChar c = t.at(i);
            if (c == u'\n') {
                ++riga;
                ++i;
            } else if (c == u'&') {
                if (auto f = riferimento())
                    return f;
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

    // A reference from its "&": the five entities of XML and character references pass, but for
    // one to the byte-order mark or to U+FFFD, refused as the characters themselves are; any other
    // name is refused. Without its ";" it is broken markup, left to the reader.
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
        if (nome.startsWith(u'#')) {
            const bool esadecimale = nome.startsWith(u"#x");
            bool letto = false;
            const uint codice = nome.mid(esadecimale ? 2 : 1).toUInt(&letto, esadecimale ? 16 : 10);
            if (letto && (codice == kBom || codice == QChar::ReplacementCharacter))
                return Fallimento{kErrCodifica,
                                  u"XML con %1 scritto \"&%2;\" alla riga %3"_s.arg(
                                      codice == kBom ? u"il segno BOM (U+FEFF)"_s : u"il carattere U+FFFD"_s,
                                      nome.left(kCitazioneMassima).toString(), QString::number(riga))};
            return std::nullopt;
        }
        for (const char16_t *a : ammessi)
            if (nome == QStringView(a))
                return std::nullopt;
        return Fallimento{kErrEntita, u"XML con l'entità \"&%1;\" alla riga %2: si ammettono solo &amp; &lt; &gt; "
                                      u"&quot; &apos; e i riferimenti a caratteri"_s.arg(
                                          nome.left(kCitazioneMassima).toString(), QString::number(riga))};
    }

    const QString &t;
    const qsizetype n;
    qsizetype i;
    int riga;
};

}  // namespace

Esito<QString> TogliPrologoXml(const QString &testo)
{
    const Esito<qsizetype> fine = finePrologo(testo);
    if (!fine)
        return fine.errore();
    return testo.mid(*fine);
}

namespace {

// The document that is `testo` from `inizio` on (what comes before it already looked at), its
// places named as in the whole text.
Esito<NodoXml> caricaDa(const QString &testo, qsizetype inizio)
{
    if (std::optional<Fallimento> vietato = Vaglio(testo, inizio).esamina())
        return *std::move(vietato);
    // The reader counts from the document's start: its lines and, on its first line, its columns
    // go on from the text dropped before it.
    const int righePrima = righeFinoA(testo, inizio) - 1;
    const qsizetype colonnePrima = inizio - (QStringView(testo).left(inizio).lastIndexOf(u'\n') + 1);
    const auto riga = [righePrima](const QXmlStreamReader &r) { return r.lineNumber() + righePrima; };
    QXmlStreamReader r(testo.mid(inizio));
    NodoXml documento;
    // The open elements, innermost last. Only the innermost one gains children while it is open,
    // so the pointers to the outer ones stay valid.
    std::vector<NodoXml *> aperti{&documento};
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(aperti.size()) > kProfonditaMassima)
                return Esito<NodoXml>::fallito(
                    kErrProfondita, u"XML annidato oltre %1 livelli alla riga %2"_s.arg(kProfonditaMassima).arg(riga(r)));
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
        return Esito<NodoXml>::fallito(kErrXml, u"XML non valido alla riga %1, colonna %2"_s.arg(riga(r)).arg(
                                                    r.columnNumber() + (r.lineNumber() == 1 ? colonnePrima : 0)));
    // A well-formed document has exactly one element at its top.
    for (NodoXml &n : documento.figli)
        if (!n.testo)
            return std::move(n);
    return Esito<NodoXml>::fallito(kErrXml, u"XML senza elemento radice"_s);
}

}  // namespace

Esito<NodoXml> CaricaXml(const QString &testo) { return caricaDa(testo, 0); }

Esito<NodoXml> CaricaDocumentoXml(const QString &testo)
{
    const Esito<qsizetype> fine = finePrologo(testo);
    if (!fine)
        return fine.errore();
    return caricaDa(testo, *fine);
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
