#pragma once
// The table model of the engines' grids: the rows of a source, read a page at a time.
//
// The model knows how many rows the source has and reads only the pages the view asks for
// (a page is `dimensionePagina` rows; at most `pagineMassime` stay in memory, the least recently
// used leaving first), so opening a grid costs one count and one page whatever the number of rows,
// and jumping to the end reads the last page only.
//
// With a deferred count (impostaConteggioDifferito) opening costs the first page alone: a first
// page shorter than a page is the whole source; otherwise the model shows that page as all
// there is and counts in a queued step (after the hook `prontoPerContare` lets it: the engine
// waits there for the grid's first paint), then adds the rows and emits conteggioArrivato.
// Whatever needs the exact number meanwhile (a new row, a deletion, the end of the source)
// calls completaConteggio, which counts at once.
//
// One row at a time can be edited: its values live in a buffer until the engine writes them
// (confermaScritta) or drops them (annullaModifiche). A new row waits in the buffer at a position
// of its own (iniziaNuova) and is shown there until it is written or dropped.
#include "suite/ui/SorgenteRighe.h"

#include <QAbstractTableModel>
#include <QSet>
#include <functional>
#include <list>
#include <map>
#include <memory>

class ModelloRighe : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelloRighe(QObject *parent = nullptr);

    // A new source: the rows are counted again and no page is kept.
    void impostaSorgente(std::shared_ptr<SorgenteRighe> sorgente);
    SorgenteRighe *sorgente() const { return m_sorgente.get(); }
    // Counts again and forgets every page (the same source).
    void ricarica();

    // The count of the rows after the first page (see above).
    void impostaConteggioDifferito(bool differito) { m_differito = differito; }
    bool conteggioInAttesa() const { return m_contaInAttesa; }
    // Counts now when the count is still awaited.
    void completaConteggio();
    // Asked before the queued count: false puts it off for a moment (at most about a second).
    std::function<bool()> prontoPerContare;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Puts a typed text (or a value) into the edit buffer of the row.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // ---- columns ----
    void impostaTitolo(int colonna, const QString &titolo);
    QString titolo(int colonna) const;
    QString nomeColonna(int colonna) const;
    int colonna(const QString &nomeOTitolo) const;  // by field name, then by title; -1 when missing
    void impostaFormato(int colonna, const QString &maschera);
    QString formato(int colonna) const;  // "" when the column has its own
    void impostaBloccata(int colonna, bool bloccata);
    bool bloccata(int colonna) const { return m_bloccate.contains(colonna); }
    bool scrivibile(int colonna) const;
    void impostaSolaLettura(bool sola);
    bool solaLettura() const { return m_solaLettura; }
    QString formatoData = QStringLiteral("dd/mm/yyyy");

    // ---- rows ----
    QVariant valore(int riga, int colonna) const;
    QVariantList riga(int riga) const;
    // The value of a row as the user sees it (formatted) and as it is edited.
    QString testo(int riga, int colonna) const;
    QString testoModifica(int riga, int colonna) const;

    // The edit buffer.
    bool inModifica() const { return m_rigaBuffer >= 0 && (!m_cambiate.isEmpty() || m_nuova); }
    int rigaInModifica() const { return m_rigaBuffer; }
    bool nuovaInCorso() const { return m_nuova; }
    const QList<int> &colonneCambiate() const { return m_cambiate; }
    QVariantList valoriOriginali() const { return m_originale; }
    QVariantList valoriBuffer() const { return m_buffer; }
    // Writes a value into the buffer of the row (the row becomes the edited one).
    void scriviValore(int riga, int colonna, const QVariant &valore);
    // A new row at position `posizione` (0 … rowCount()), with every column Null.
    int iniziaNuova(int posizione);
    // Drops the buffer (and the new row).
    void annullaModifiche();
    // The buffer has been written: it becomes the row's value (a written new row is put in its
    // place by the caller, who reloads).
    void confermaScritta();
    // The row has been deleted from the source.
    void rigaCancellata(int riga);
    // What the buffer holds now becomes its starting point (the defaults of a new row are not
    // changes of the user).
    void segnaComeBase();
    // The whole buffer, to put it back after a refused cell check.
    struct StatoBuffer {
        int riga = -1;
        bool nuova = false;
        QVariantList buffer, originale;
        QList<int> cambiate;
    };
    StatoBuffer statoBuffer() const { return {m_rigaBuffer, m_nuova, m_buffer, m_originale, m_cambiate}; }
    void ripristinaBuffer(const StatoBuffer &s);

    // ---- diagnostics ----
    qint64 righeLette() const { return m_righeLette; }
    int pagineInMemoria() const { return static_cast<int>(m_pagine.size()); }
    qint64 righeSorgente() const { return m_totale; }

signals:
    // The deferred count is known: the rows beyond the first page are there.
    void conteggioArrivato(qint64 righe);

public:
    int dimensionePagina = 100;
    int pagineMassime = 40;

    // The text a value shows with a mask (dates with formatoData).
    QString formatta(const QVariant &v, int colonna) const;
    // The same for a value of a column of kind `genere` with mask `maschera` ("" the kind's own).
    // An amount of money (`denaro`) shows its cents, whatever the mask leaves optional: a column
    // of amounts reads "381,40", "265,00", "0,00", never "381,4", "265", "0".
    static QString formattaValore(const QVariant &v, GenereColonna genere, const QString &maschera,
                                  const QString &formatoData, bool denaro = false);
    // A typed text as the value of a column; false when it is not of the column's kind.
    bool leggiTesto(int colonna, const QString &testo, QVariant &valore) const;

private:
    // No page and no buffer; the rows counted again.
    void azzeraRighe();
    const QVariantList *rigaSorgente(qint64 r) const;
    qint64 indiceSorgente(int riga) const;

    void contaInCoda(int tentativi);

    std::shared_ptr<SorgenteRighe> m_sorgente;
    qint64 m_totale = 0;
    bool m_differito = false;
    bool m_contaInAttesa = false;
    quint64 m_generazione = 0;  // a queued count of an earlier source does nothing
    mutable std::map<qint64, std::vector<QVariantList>> m_pagine;
    mutable std::list<qint64> m_usate;
    mutable qint64 m_righeLette = 0;
    std::map<int, QString> m_titoli;
    std::map<int, QString> m_formati;
    QSet<int> m_bloccate;
    bool m_solaLettura = false;

    int m_rigaBuffer = -1;
    bool m_nuova = false;
    QVariantList m_buffer, m_originale;
    QList<int> m_cambiate;
};
