/*
 * Writes Qt values as readable text in gtest's messages, with words in place of invalid dates and
 * times. The QVariant overload picks the printer by the type held; its lists go back through
 * gtest, which prints each element with these same overloads.
 */
#include "support/Stampa.h"

#include <QMetaType>

void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

void PrintTo(const QDate &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")).toStdString() : std::string("data nulla"));
}

void PrintTo(const QTime &t, std::ostream *os)
{
    *os << (t.isValid() ? t.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString() : std::string("ora nulla"));
}

void PrintTo(const QDateTime &d, std::ostream *os)
{
    // Checked first, or both halves would print their own null words.
    if (!d.isValid()) {
        *os << "data e ora nulle";
        return;
    }
    PrintTo(d.date(), os);
    *os << ' ';
    PrintTo(d.time(), os);
}

void PrintTo(const QVariant &v, std::ostream *os)
{
    // An invalid variant has no type name to stream.
    if (!v.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << "QVariant(" << v.metaType().name();
    // A variant made from a type alone gives QVariant(QString, null), distinct from an empty text.
    if (v.isNull()) {
        *os << ", null)";
        return;
    }
    *os << ", ";
    switch (v.metaType().id()) {
    case QMetaType::QString:
        PrintTo(v.toString(), os);
        break;
    case QMetaType::QDate:
        PrintTo(v.toDate(), os);
        break;
    case QMetaType::QTime:
        PrintTo(v.toTime(), os);
        break;
    case QMetaType::QDateTime:
        PrintTo(v.toDateTime(), os);
        break;
    case QMetaType::QVariantList:
        *os << ::testing::PrintToString(v.toList());
        break;
    case QMetaType::QStringList:
        *os << ::testing::PrintToString(v.toStringList());
        break;
    // Numbers and booleans convert here; a type without a text form leaves the value blank.
    default:
        *os << v.toString().toStdString();
    }
    *os << ')';
}
