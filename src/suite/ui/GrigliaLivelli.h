#pragma once
// The grid engine of the level matrix: the levels of one group across, those of the other down,
// one quantity cell per pair of levels, all in memory (the window saves them itself).
//
// SorgenteMatrice holds the cells: for each its quantity as typed, its unit price (or
// NessunPrezzo while it has none), its total, the invalid marks, and what the row it came from
// carried (RigLivOrig, FlagStato, QtaProv); besides them the price slots of the lines of level 1
// and the price shared by all cells. An axis without levels still has one position, so there is
// always at least one cell. Cells are addressed (h, v): h the column (axis 1), v the row
// (axis 2), both from 1; IndDaEle / EleDaInd number them row by row from 1.
//
// GrigliaLivelli drives a QTableView over them:
//  - the current cell follows the focus among the cells, and can be set without taking the focus
//    (ImpCellaCorrente), so the keys move it while the keyboard stays in the price field; the
//    current cell is painted with the focus colour, an invalid one with the error colour;
//  - before the current cell changes it says so (cellaStaPerCambiare, the host saves its panel
//    into the old cell), and after (cellaCambiata, the host loads the panel of the new one);
//  - Tasto: the navigation keys with wrap-around (PageUp/PageDown in reading order, Up/Down down
//    the columns when axis 2 has levels, Home/End, Ctrl+PageUp/PageDown first/last column,
//    Ctrl+Up/Down first/last row); the host may take a key first (navigazione); F6 asks the
//    host to move the keyboard between the cell and the price field (richiestaF6);
//  - a cell's entry remembers its text (or that it was invalid); its exit reads the quantity,
//    writes it back with the mask, marks an invalid number and says whether it changed.
#include "suite/ui/SorgenteRighe.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

// The figures written in many cells, each text read once: cells given the same figure at a load
// share one text, so a pass over all of them reads a few dozen, not hundreds. For one pass over
// cells that stay as they are meanwhile (a text is known by where it is kept).
class CifreCelle {
public:
    double operator()(const QString &testo);

private:
    std::unordered_map<const QChar *, std::pair<qsizetype, double>> m_lette;
};

struct CellaLivello {
    QString qta;
    QString prezzo;
    QString importo;
    bool qtaNonValida = false;
    bool prezzoNonValido = false;
    bool importoNonValido = false;
    qint64 RigLivOrig = 0;
    QString FlagStato;
    QString QtaProv;
};

class SorgenteMatrice : public SorgenteRighe {
public:
    // The text of a unit price not known yet.
    static const QString NessunPrezzo;

    // Codes and descriptions of the levels of axis 1 (across) and axis 2 (down); an empty list
    // is an axis without levels.
    SorgenteMatrice(const QStringList &codici1, const QStringList &descrizioni1, const QStringList &codici2,
                    const QStringList &descrizioni2);

    int numeroColonne() const override { return C(); }
    InfoColonna info(int colonna) const override;
    qint64 conta() override { return R(); }
    std::vector<QVariantList> leggi(qint64 primo, int quanti) override;

    int C() const { return std::max<int>(1, static_cast<int>(m_codici[0].size())); }
    int R() const { return std::max<int>(1, static_cast<int>(m_codici[1].size())); }
    // Whether the axis (1 or 2) has levels: the number of its levels, or at least 1 (NumTotLiv).
    int NumTotLiv(int asse, bool noZero) const;
    QString codice(int asse, int i) const { return m_codici[asse == 1 ? 0 : 1].value(i - 1); }
    QString descrizione(int asse, int i) const { return m_descrizioni[asse == 1 ? 0 : 1].value(i - 1); }
    // The descriptions given again, known after the codes (the lists as long as the codes').
    void descrizioni(const QStringList &descrizioni1, const QStringList &descrizioni2)
    {
        m_descrizioni[0] = descrizioni1;
        m_descrizioni[1] = descrizioni2;
    }
    CellaLivello &cella(int h, int v) { return m_celle[static_cast<size_t>(IndDaEle(h, v) - 1)]; }
    const CellaLivello &cella(int h, int v) const { return m_celle[static_cast<size_t>(IndDaEle(h, v) - 1)]; }

    // The price slot of a line of level 1 (the window decides which line), and the price shared
    // by every cell.
    std::map<int, QString> prezziLinea;
    QString prezzoUnico;

    int IndDaEle(int h, int v) const { return IndDaEle(h, v, C()); }
    int EleDaInd(int indice, int cosa) const { return EleDaInd(indice, cosa, C()); }
    // C × (v − 1) + h.
    static int IndDaEle(int h, int v, int colonne) { return colonne * (v - 1) + h; }
    // cosa 1: the column of a cell index; anything else: its row.
    static int EleDaInd(int indice, int cosa, int colonne)
    {
        return cosa == 1 ? ((indice - 1) % colonne) + 1 : (indice - 1) / colonne + 1;
    }

private:
    QStringList m_codici[2], m_descrizioni[2];
    std::vector<CellaLivello> m_celle;
};

class ModelloMatrice;

class GrigliaLivelli : public QObject {
    Q_OBJECT
public:
    explicit GrigliaLivelli(QObject *parent = nullptr);
    ~GrigliaLivelli() override;

    void Griglia(QTableView *griglia);
    void Sorgente(SorgenteMatrice *sorgente);
    SorgenteMatrice *sorgente() const { return m_sorgente; }
    // The mask of the quantities (Funzioni::Formatta notation).
    QString MascheraQta = QStringLiteral("#,##0.^^^");
    // 0 read-only: the cells cannot be typed into.
    void ModoAbil(int modo);

    int OrizCor() const { return m_h; }
    int VertCor() const { return m_v; }
    // Makes (h, v) the current cell; the focus goes to it only when asked.
    void ImpCellaCorrente(int h, int v, bool daiFuoco = false);
    // A navigation key (the host's key handler passes it, also while the focus is in a panel
    // field); true when it moved the current cell (the key is consumed). F6 emits richiestaF6 and
    // is not consumed.
    bool Tasto(QKeyEvent *e);
    // The host's own handling of a key, tried first: true when it handled the key (its target in
    // h, v, or h = 0 for "consumed, no move").
    std::function<bool(QKeyEvent *e, int &h, int &v)> navigazione;

    // Sum of the valid quantities; whether a cell holds an invalid number.
    double TotaleQta() const;
    bool CelleNonValide() const;
    // The cells were changed by the host: the grid shows them again.
    void Aggiorna();

    // Cell entry and exit (the delegate calls them; the host may for a cell it edits itself).
    void EntrataCella(int h, int v);
    bool UscitaCella(int h, int v, const QString &testo);

signals:
    void cellaStaPerCambiare(int h, int v);
    void cellaCambiata(int h, int v);
    void cellaEntrata(int h, int v);
    void cellaLasciata(int h, int v, bool cambiata);
    void richiestaF6();

private:
    class Delegato;
    void seguiCorrente(const QModelIndex &attuale);

    QPointer<QTableView> m_griglia;
    SorgenteMatrice *m_sorgente = nullptr;
    ModelloMatrice *m_modello = nullptr;
    int m_h = 1, m_v = 1;
    int m_modo = 1;
    bool m_inMovimento = false;
    std::map<int, QString> m_entrata;  // cell index -> text at entry (marker when it was invalid)
};
