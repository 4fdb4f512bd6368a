#pragma once
// Where the rows of a grid come from.
//
// A grid engine shows the rows of a source through a model that asks for them a page at a time
// (ModelloRighe): the source counts its rows and gives any stretch of them, so a grid over
// 100,000 rows opens as fast as one over ten and holds only the pages the user looked at.
//
// SorgenteSql reads a SELECT (joins, aliases and computed columns allowed) in pages with
// LIMIT/OFFSET, and writes the rows of its working table: the table of the key columns. A column
// can be written when it is a plain column of that table; joined and computed columns are read
// only. A row is found again by the key values it was read with, so a key column may be changed.
#include "suite/core/GestDb.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

// What a source knows of one of its columns (the answers of ovField).
struct InfoColonna {
    QString nome;            // as the SELECT names it (alias included)
    QString tabella;         // source table ("" for a computed column)
    QString campo;           // source field ("" for a computed column)
    QString espressione;     // the expression of the select list, for ordering
    bool aggiornabile = false;
    GenereColonna genere = GenereColonna::Altro;
    bool denaro = false;     // an amount of money (a NUMERIC column)
    int dimensione = 0;      // declared length of a text column
};

class SorgenteRighe {
public:
    virtual ~SorgenteRighe() = default;
    virtual int numeroColonne() const = 0;
    virtual InfoColonna info(int colonna) const = 0;
    // Number of rows.
    virtual qint64 conta() = 0;
    // Rows primo … primo + quanti - 1 (fewer at the end).
    virtual std::vector<QVariantList> leggi(qint64 primo, int quanti) = 0;
    // Writing; a source that cannot write throws ErroreDb (3146).
    virtual void inserisci(const QVariantList &riga);
    // Writes the columns `cambiate` (all writable ones when empty) of the row found by its old key.
    virtual void aggiorna(const QVariantList &chiaveOriginale, const QVariantList &riga, const QList<int> &cambiate = {});
    virtual void cancella(const QVariantList &chiave);
    // The key columns (indexes), for the writes.
    void impostaColonneChiave(const QList<int> &colonne) { m_chiave = colonne; }
    const QList<int> &colonneChiave() const { return m_chiave; }

    int colonna(const QString &nome) const;  // -1 when missing (names without regard to case)

protected:
    QList<int> m_chiave;
};

class SorgenteSql : public SorgenteRighe {
public:
    // `sql` may hold "?" placeholders, bound to `parametri` in order.
    SorgenteSql(GestDb &db, const QString &chiaveDb, const QString &sql, const QVariantList &parametri = {});

    int numeroColonne() const override { return static_cast<int>(m_info.size()); }
    InfoColonna info(int colonna) const override;
    qint64 conta() override;
    std::vector<QVariantList> leggi(qint64 primo, int quanti) override;
    void inserisci(const QVariantList &riga) override;
    void aggiorna(const QVariantList &chiaveOriginale, const QVariantList &riga, const QList<int> &cambiate = {}) override;
    void cancella(const QVariantList &chiave) override;

    const QString &sql() const { return m_sql; }
    // The statement without its ORDER BY, and the ORDER BY list ("" when none).
    const QString &corpo() const { return m_corpo; }
    const QString &ordine() const { return m_ordine; }
    // The working table (where rows are written): the table of the key columns.
    QString tabellaLavoro() const;

    // Splits a SELECT into its body and the list after its last top-level ORDER BY.
    static void dividiOrdine(const QString &sql, QString &corpo, QString &ordine);
    // The items of the select list: expression and alias (empty when none).
    static std::vector<std::pair<QString, QString>> vociSelect(const QString &sql);

private:
    void leggiColonne();
    QVariantList parametriChiave(const QVariantList &valori, QStringList &condizioni) const;

    GestDb &m_db;
    QString m_chiaveDb;
    QString m_sql, m_corpo, m_ordine;
    QVariantList m_parametri;
    std::vector<InfoColonna> m_info;
    QStringList m_tabelleFrom;  // tables of the FROM clause, in order
    qint64 m_conta = -1;
};
