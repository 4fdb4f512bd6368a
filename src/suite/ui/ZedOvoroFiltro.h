#pragma once
// The condition a caller puts on a decoding or a search: a tree of comparisons between a column
// and a value, joined by AND and OR. It is never SQL text: each column is checked against the
// coded table of the kind (or a table joined to it) before use, and each value reaches the
// database as a bound value.
//
//   Filtro().e("Interno", "=", "N").e("Tipo", "=", "F")
//   Filtro::oppure({Filtro("Chiuso", "=", "N"), Filtro("Chiuso", "IS NULL")})
//
// Operators: "=", "<>", "<", "<=", ">", ">=", "INIZIA" (text starting with the value, taken
// literally), "CONTIENE" (text containing it), "IS NULL", "IS NOT NULL". "<>" is null-safe: a
// Null column differs from every value (a Null "Inattivo" is an active article).
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <vector>

class Filtro {
public:
    Filtro() = default;
    Filtro(const QString &colonna, const QString &operatore, const QVariant &valore = QVariant());

    // (this) AND altro; an empty side is left out.
    Filtro &e(const Filtro &altro);
    Filtro &e(const QString &colonna, const QString &operatore, const QVariant &valore = QVariant());
    // One of the conditions (empty ones are left out).
    static Filtro oppure(std::initializer_list<Filtro> alternative);
    static Filtro oppure(const std::vector<Filtro> &alternative);

    bool vuoto() const;

    // The condition with "?" placeholders, its values appended to `valori`, in the order they
    // appear. `colonna` turns a column name as the caller wrote it into the SQL column to use,
    // and throws when the name is not allowed. An empty filter gives the empty text.
    QString sql(const std::function<QString(const QString &)> &colonna, QVariantList &valori) const;

    // The column names the filter mentions (for checks and for the fake).
    QStringList colonne() const;
    // The columns every row the filter keeps has equal to a value: the "=" comparisons reached
    // through AND only (none under an OR).
    QStringList uguaglianze() const;
    // A readable form for logs and tests: "Interno = 'N' AND Tipo = 'F'".
    QString descrizione() const;

private:
    enum class Genere { Vuoto, Foglia, E, O };
    Genere m_genere = Genere::Vuoto;
    QString m_colonna, m_operatore;
    QVariant m_valore;
    std::vector<Filtro> m_figli;
};
