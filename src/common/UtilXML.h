#pragma once
// Reading small XML documents (the e-invoicing hub's replies): the document is read once through
// Qt's stream reader into a tree of elements and texts, then values are taken by path.
//
// Every path and name is compared as written (case counts). A path is a list of element names
// separated by "/", each step a direct child of the one before: a name is never looked up at any
// depth, so an element of the same name inside another one (a "stato" inside "conservazione") is
// not taken for the record's own.
#include "suite/core/Esito.h"

#include <QString>
#include <optional>
#include <vector>

namespace UtilXML {

// A node of a document read by CaricaXml: an element (name as written, prefix included, its
// attributes and children) or a text (character data and CDATA sections, joined). Texts made of
// blanks only between elements, comments and processing instructions are not kept.
struct NodoXml {
    struct Attributo {
        QString nomeLocale;  // the name without its prefix
        QString valore;
    };
    bool testo = false;  // a text node; otherwise an element
    QString nome;        // the element's name
    QString valore;      // the text node's text
    std::vector<Attributo> attributi;
    std::vector<NodoXml> figli;
};

// Elements nested deeper than this are refused: no reply of the hub comes near it.
constexpr int kProfonditaMassima = 256;

// The text after the first "?>" (an XML declaration dropped), or the whole text when it has none.
// A "?>" that ends past character 32767 is no declaration the hub writes: a failure.
Esito<QString> TogliPrologoXml(const QString &testo);

// The document's root element. A text that is no well-formed XML, or nests elements deeper than
// kProfonditaMassima, is a failure that says where.
Esito<NodoXml> CaricaXml(const QString &testo);

// The element reached from `nodo` along `percorso`: at the first step the child element of that
// name at position `indice` (0 the first) among the children of that name, at every later step the
// first. Nothing when a step finds no such child.
const NodoXml *CercaNodoXml(const NodoXml &nodo, const QString &percorso, int indice = 0);

// The value of the element at `percorso`: the text of its first child node ("" when that child is
// an element, or when the element is empty). Nothing when the element is missing.
std::optional<QString> LeggiNodoXml(const NodoXml &nodo, const QString &percorso);

// The value of the element's attribute whose local name is `nome` (the last one, if several
// prefixes share it). Nothing when the element has no such attribute.
std::optional<QString> LeggiAttrXml(const NodoXml &nodo, const QString &nome);

// A date of the hub ("yyyy-mm-dd", optionally followed by " hh:mm:ss" and a point with one
// fraction digit) as the program writes it: "dd/mm/yyyy" and the time, the fraction dropped.
// The text is trimmed; 7 characters or fewer come back as they are; never fails.
QString DataDaXml(const QString &testo);

}  // namespace UtilXML
