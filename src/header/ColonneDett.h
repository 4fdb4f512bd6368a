#pragma once
// The columns and the statement of the header's detail-lines grid.
//
// The grid shows the lines of one invoice: a standard set of columns, which an installation may
// extend, reorder, re-caption and resize with the program parameter "DettOrdColTest" (or, when
// that is blank, "DettOrdCol", the detail window's own setting). The setting is a comma list of
// items "expression§width^caption" (width and caption optional, the width first); an expression
// without a "." that is no pseudo-column names a column of the lines table. "-" means the
// standard columns only.
//
// Pseudo-columns: "_Descrizione" (a descriptive line's note, a command line's command and note,
// else the line's own description or the article's), "ContoRicavo" (group-ledger-account of the
// line's revenue), "Liv1" and "Liv2" (the size and colour codes of a line with exactly one level
// row; empty with none or several).
//
// No database access here: the window opens the statement.
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

// The table names the grid's statement reads.
struct TabelleDett {
    QString dett = QStringLiteral("FatDett");
    QString dettApp = QStringLiteral("FatDettApp");
    QString testa = QStringLiteral("FatTest");
    QString liv = QStringLiteral("FatLiv");
};

class ColonneDett {
public:
    using Tabelle = TabelleDett;

    // One configured column, in setting order.
    struct ColonnaPers {
        QString espr;     // SQL expression, or a pseudo-column's name
        int larg = 0;     // width in twips; 0 = none given
        QString alias;    // " as " + caption, or empty
    };

    // Parses the setting (DettOrdCol); a blank or "-" setting gives no configured columns.
    // `livelli` is whether sizes and colours are managed ("Mag.GesTaglie" "S").
    ColonneDett(const QString &impostazione, bool livelli, TabelleDett tabelle = TabelleDett());

    bool mbColPers() const { return m_pers; }
    const std::vector<ColonnaPers> &colonnePers() const { return m_colonne; }
    const Tabelle &tabelle() const { return m_tab; }

    // ", " + the column item of a standard column, or "" when a configured column has that
    // expression already.
    QString AggCampoNonPers(const QString &psNomeCampo, const QString &psCampoAs = {}) const;
    // The expression with its alias of a pseudo-column; "" for any other name.
    QString NomeColEspr(const QString &psNomeCampo) const;
    // Level column "1" or "2" as a subquery with its alias.
    QString SottoQueryLiv(const QString &psQualeLiv) const;

    // The grid's SELECT for one invoice: the year and reference number are its two "?" values,
    // in that order (see parametri).
    QString Sql() const;
    static QVariantList parametri(int anno, long numRif) { return {anno, static_cast<qlonglong>(numRif)}; }

    // The standard columns with a fixed width in twips, by caption (case does not count).
    static std::vector<std::pair<QString, int>> larghezzeStd(bool livelli);

    static bool pseudoColonna(const QString &nome);

private:
    QString m_dett(const QString &campo) const { return m_tab.dett + u'.' + campo; }

    Tabelle m_tab;
    bool m_livelli = false;
    bool m_pers = false;
    std::vector<ColonnaPers> m_colonne;
};
