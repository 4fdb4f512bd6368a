#pragma once
// The search window of the help service ("Aiuto"): a filter box above a list of the coded table,
// which loads its rows a page at a time as the user scrolls.
//
// Keys: F2 searches and orders by code, F3 by description; typing in the box narrows the list
// (by code: codes beginning with the text; by description: descriptions containing it); Up,
// Down, PageUp and PageDown move in the list from the box; Enter (or a double click, or
// "Scegli") takes the current row; Esc (or "Annulla", or closing the window) takes nothing;
// F12 (or "Altra chiave") asks the caller to search again with the other key; "Menu" asks for
// the menu. A window opened "from a code" lists the codes from that code on, until the user types.
#include "suite/ui/ChiusuraAiuto.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

class GestDb;
class QLabel;
class QLineEdit;
class QTableView;

struct ColonnaRicerca {
    QString nome;        // name under which the row's value is given back (RetVal)
    QString sql;         // expression over the FROM clause
    QString titolo;      // header of a shown column
    bool visibile = true;
};

// What the list reads: the FROM clause, the fixed condition (the caller's keys and filter, with
// its bound values) and the columns. Column 0 is the code, column 1 the description.
struct DefinizioneRicerca {
    GestDb *db = nullptr;
    QString chiave;
    QString da;
    QString dove;
    QVariantList valori;
    QString codiceRicerca;  // expression the typed code is compared with (default: column 0)
    std::vector<ColonnaRicerca> colonne;
    // The typed code as the code expression stores it (the account without dashes …).
    std::function<QString(const QString &)> testoCodice;
    // A value as read, made uniform across engines (dates, numbers, Null as empty text).
    std::function<QVariant(int colonna, const QVariant &)> normalizza;
};

class ModelloRicerca : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelloRicerca(DefinizioneRicerca def, QObject *parent = nullptr);

    static constexpr int Pagina = 100;

    // Restarts the list: search by description (else by code), typed text, and the code to start
    // from (empty: from the first).
    void imposta(bool perDescrizione, const QString &testo, const QString &partenza);
    bool perDescrizione() const { return m_perDescrizione; }

    // The fields of a loaded row by column name.
    QHash<QString, QVariant> riga(int r) const;
    // Rows read from the database so far.
    int righeCaricate() const { return static_cast<int>(m_righe.size()); }
    // Why the last read failed ("" when it worked).
    const QString &errore() const { return m_errore; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    std::vector<QVariantList> leggi(int da, int quante);

    DefinizioneRicerca m_def;
    std::vector<int> m_visibili;
    std::vector<QVariantList> m_righe;
    bool m_perDescrizione = false;
    QString m_testo, m_partenza;
    bool m_fine = false;
    QString m_errore;
};

class FrmAiuto : public QDialog, public ChiusuraAiuto {
    Q_OBJECT
public:
    enum class Esito { Annullato, Scelto, AltraChiave, Menu };

    // `tasto`: 114 (F3) opens by description, a negative key from the code `testoCodice`, any
    // other by code.
    FrmAiuto(DefinizioneRicerca def, int tasto, const QString &testoCodice, QWidget *parent = nullptr);

    Esito esito() const { return m_esito; }
    // The fields of the row taken (empty unless Scelto).
    const QHash<QString, QVariant> &scelta() const { return m_scelta; }

    QLineEdit *filtro() const { return m_filtro; }
    QTableView *griglia() const { return m_griglia; }
    ModelloRicerca *modello() const { return m_modello; }

    // The colour of the current row.
    void impostaColoreScelta(const QColor &c);

public slots:
    // Closes the window without a choice (the program's close sweep calls it).
    void ChiudiAiuto() override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void cerca(bool perDescrizione);
    void scegli();
    void esci(Esito e);
    void aggiornaTitolo();
    bool tasto(QKeyEvent *e);

    ModelloRicerca *m_modello = nullptr;
    QLineEdit *m_filtro = nullptr;
    QTableView *m_griglia = nullptr;
    QLabel *m_modo = nullptr;
    QString m_partenza;
    Esito m_esito = Esito::Annullato;
    QHash<QString, QVariant> m_scelta;
};
