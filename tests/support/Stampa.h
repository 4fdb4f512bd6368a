#pragma once
// How test values read in gtest's messages: Qt's texts, dates and variants as values, not bytes,
// and the cases of parameterised tests field by field, in the order of their table.
//
//   struct CasoPrefisso { const char16_t *elenco; bool ammesso; };
//   void PrintTo(const CasoPrefisso &c, std::ostream *os) { prova::stampaCampi(os, c.elenco, c.ammesso); }
//   // -> {"ABD", false}
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString &s, std::ostream *os);
void PrintTo(const QDate &d, std::ostream *os);
void PrintTo(const QTime &t, std::ostream *os);
void PrintTo(const QDateTime &d, std::ostream *os);
// The type, then the value: QVariant(int, 5), QVariant(QString, "x"), QVariant() when invalid.
void PrintTo(const QVariant &v, std::ostream *os);

namespace prova {

// One field of a case: texts given as UTF-16 literals read as texts, a missing one as nullptr.
inline void stampaCampo(std::ostream *os, const char16_t *s)
{
    if (s)
        PrintTo(QString::fromUtf16(s), os);
    else
        *os << "nullptr";
}
template <class T>
void stampaCampo(std::ostream *os, const T &v)
{
    *os << ::testing::PrintToString(v);
}

// The fields of a case between braces, as they stand in its table.
template <class... T>
void stampaCampi(std::ostream *os, const T &...campi)
{
    *os << '{';
    const char *separatore = "";
    ((*os << separatore, stampaCampo(os, campi), separatore = ", "), ...);
    *os << '}';
}

}  // namespace prova
