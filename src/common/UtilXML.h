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

// An element with more attributes than this is refused before the text is parsed: a reply of the
// hub has a handful, and the reader's check for repeated names grows with the square of their
// number (85,000 attributes held the window for a quarter of a minute).
constexpr int kAttributiMassimi = 64;

// The text after the first "?>" (an XML declaration dropped, whatever encoding it names: the
// text has arrived as characters already), or the whole text when it has none. A failure, naming
// the line where it says so: a "?>" that ends past character 32767 (no declaration the hub
// writes); a byte-order mark read in a wrong encoding at the start ("ï»¿", "þÿ", "ÿþ", U+FFFE);
// in the text dropped, a byte-order mark (U+FEFF) anywhere but the first character or U+FFFD
// (bytes that were not UTF-8); a declaration naming one of its pseudo-attributes twice, which
// could be read either way.
Esito<QString> TogliPrologoXml(const QString &testo);

// The document's root element. A text that is no well-formed XML, or nests elements deeper than
// kProfonditaMassima, is a failure that says where. Before anything is parsed, one pass over the
// text refuses, naming the line: a DTD or any other declaration ("<!DOCTYPE", "<!ENTITY" …), a
// reference to an entity other than the five of XML (&amp; &lt; &gt; &quot; &apos;; character
// references are accepted, but for one to U+FEFF or U+FFFD), an element with more than
// kAttributiMassimi attributes, a byte-order mark anywhere but the first character, and U+FFFD.
// Nothing a reader would make of them silently (an unknown entity read as nothing, an invisible
// mark inside a number) reaches the caller.
Esito<NodoXml> CaricaXml(const QString &testo);

// A whole document as it arrives: its declaration dropped (TogliPrologoXml), the rest read
// (CaricaXml), with lines and columns named as in the whole text and a byte-order mark allowed
// only as the text's first character.
Esito<NodoXml> CaricaDocumentoXml(const QString &testo);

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
