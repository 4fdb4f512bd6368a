#pragma once
// LinPag: the line-page engine. The rows of one document (detail lines, level rows, lot rows)
// are listed in a grid; the current row is shown in the window's entry controls, where it is
// changed, and written back by the engine, which calls the window's hooks (GanciLinea) around
// every operation whose code the window enabled (AttivaOper).
//
// The rows are read a page at a time, as the grid or a command needs them: opening costs the
// first page and a count, whatever the number of rows. Each page is a result set of GestRec;
// Recordset / NomeRecordset give the set of the current row's page, positioned on it, where the
// hooks read the stored values of the row by name ("FatDettApp.RigDet"). A hook that needs
// another row moves there with PosizionaRiga (and back to RigaCorrente afterwards). The written
// row is found again by the table's primary key.
//
// States (Stato): 1 a stored row is shown, 2 a new row is being entered, 0 no row (an empty set).
//
// Commands (EseguiComando, "" = done, otherwise why not; keys without regard to case; a key the
// engine does not know answers ""):
//   Nuovo      (settles the row) pri Nuovo; fields cleared but the fixed keys, defaults
//              (osAzzCampo); dop Nuovo; dop Mostra; dop Pulsanti {2}; focus on PrimoCampo.
//   Salva      pri Salva; the engine's checks (required, numbers, sizes); pri Controllo;
//              dop Controllo (either may refuse); pri Scrivi; the write (INSERT in state 2,
//              UPDATE by key in state 1, never the source-2 columns, composites split); dop
//              Scrivi; dop Salva. pri Scrivi, the write and dop Scrivi share one transaction
//              level. Then state 1: dop Mostra, dop Pulsanti {1}. A refusal leaves the row in
//              edit; every before-hook that let the save go on gets its after-hook with the
//              reason in pvRit.
//   Annulla    (asks unless "MsgAnn" is "N", when there is something to drop) pri Annulla;
//              the stored row again (a new row dropped: the row shown before); dop Annulla;
//              dop Mostra; dop Pulsanti.
//   Cancella   pri Cancella (may refuse, may add rows to the selection); in one transaction
//              level, for each selected row (or the current one): the result set on it,
//              pri CancRiga, the delete by key; dop Cancella; the next row shown.
//   Duplica    a new row carrying the current row's values (but the key field): as Nuovo,
//              with pvArray[1] = 1 in the Nuovo hooks.
//   VarKey     the key field becomes editable; the save or Annulla that follows gives it back
//              (dop FineChiave).
//   Aggiorna   (settles the row) pri Aggiorna; the rows read again; dop Aggiorna.
//   Precedente, Successiva, PageUp, PageDown, Inizio, Fine, Posiz, Punta, VaiA, Trova, Cerca,
//   Chiudi, Menu.
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/Ganci.h"
#include "suite/ui/MotoreBase.h"
#include "suite/ui/PannelloCerca.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <QSet>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <memory>

class ModelloLinee;
class PagineLinee;
class PannelloCerca;

// The optional values of DefCampo, in the order of the suite's call (columns 3 to 17), by name.
struct OpzioniLinea {
    QString titoloGriglia;     // 3 heading of the grid column
    QString colonnaGriglia;    // 4 grid column of a composite
    QString descrizione;       // 5 name in messages
    int chiave = 0;            // 6 1: member of the row key
    TipoNumero tipoValore = TipoNumero::DellaColonna;  // 7
    int keyFisso = 0;          // 8 2: the window's context, equal on every row, kept by Nuovo
    int sorgente = -1;         // 9 2: read from a joined table, never written
    QString azzera;            // 11 value on a new row
    double dimensione = 0;     // 12
    bool obbligatorio = false; // 13
    QString maschera;          // 14 edit mask
    QString formatoGriglia;    // 15
    bool finale = false;       // 17

    OpzioniLinea &TitoloGriglia(const QString &v) { titoloGriglia = v; return *this; }
    OpzioniLinea &ColonnaGriglia(const QString &v) { colonnaGriglia = v; return *this; }
    OpzioniLinea &Descrizione(const QString &v) { descrizione = v; return *this; }
    OpzioniLinea &Chiave(int v) { chiave = v; return *this; }
    OpzioniLinea &TipoValore(TipoNumero v) { tipoValore = v; return *this; }
    OpzioniLinea &KeyFisso(int v) { keyFisso = v; return *this; }
    OpzioniLinea &Sorgente(int v) { sorgente = v; return *this; }
    OpzioniLinea &Azzera(const QString &v) { azzera = v; return *this; }
    OpzioniLinea &Dimensione(double v) { dimensione = v; return *this; }
    OpzioniLinea &Obbligatorio(bool v) { obbligatorio = v; return *this; }
    OpzioniLinea &Maschera(const QString &v) { maschera = v; return *this; }
    OpzioniLinea &FormatoGriglia(const QString &v) { formatoGriglia = v; return *this; }
    OpzioniLinea &Finale(bool v) { finale = v; return *this; }
};

class LinPag : public MotoreBase {
    Q_OBJECT
public:
    explicit LinPag(QObject *parent = nullptr);
    ~LinPag() override;

    // ---- set-up, in the order of the windows' loads ----
    void Form(QWidget *finestra, GanciLinea *ganci);
    // Takes the toolbar; creates the standard buttons when it has none yet.
    void Toolbar(Barra *barra);
    void GestDb(::GestDb &db) { m_db = &db; }
    void NomeDb(const QString &chiaveDb) { m_chiaveDb = chiaveDb; }
    void TxtRiga(QWidget *contatore) { m_contatore = contatore; }
    void Griglia(QTableView *griglia);
    void Tabella(const QString &tabella) { m_tabella = tabella; }
    const QString &Tabella() const { return m_tabella; }
    void FormatoData(const QString &formato) { m_formatoData = formato; }
    DescrittoreCampo &DefCampo(const QString &colonna, QWidget *controllo, const OpzioniLinea &opz = OpzioniLinea());
    void CampoChiave(QWidget *controllo) { m_campoChiave = controllo; }
    QWidget *CampoChiave() const { return m_campoChiave; }
    void PrimoCampo(QWidget *controllo) { m_primoCampo = controllo; }
    QWidget *PrimoCampo() const { return m_primoCampo; }
    QColor ColTesto = QColor(0, 0, 0);
    QColor ColTestoDis = QColor(0x80, 0x80, 0x80);
    QColor ColObblig = QColor(255, 0, 0);
    QColor ColSfondo = QColor(255, 255, 255);
    // The hooks are called only for the codes enabled here (-1 or any value but 0 enables).
    void AttivaOper(int codice, int abilita = -1) { abilitaGancio(codice, abilita != 0); }
    bool OperAttiva(int codice) const { return gancioAbilitato(codice); }
    void OpzioneCarica(int v) { m_opzioneCarica = v; }
    // Opens the rows (the SELECT may join other tables; rows in the order it gives).
    bool Apri(const QString &sql, const QVariant & = {}, bool = true, int = 3);
    // The number of rows the next Apri's statement finds, when the caller has just counted them
    // under the same conditions: that read takes it instead of counting the rows again. Only the
    // next Apri uses it; a number below the rows of the first page is no count and is not taken.
    void RigheAttese(qint64 n) { m_righeAttese = n; }

    // ---- state ----
    int Stato() const { return m_stato; }
    // True while the engine itself moves the grid's current row (showing a row, starting or
    // dropping a new one): a selection change then is not the user's.
    bool InMovimento() const { return m_inMovimento; }
    // 0 read-only (the fields cannot be changed; Nuovo, Salva, Cancella disabled), else read-write.
    void ModoAbil(int modo);
    void impostaAbilRW(int abil) override { ModoAbil(abil); }
    // After ModoAbil: the mode applied to the fields and the toolbar again, and the two texts
    // of the row counter (the current row's position and the number of rows) that the window
    // shows as first + " / " + second.
    void ImpAbilRW(QString &corrente, QString &totale);
    // 1 after an ordinary close (a stored row shown and nothing pending), 0 after a close from
    // an empty page or a new row.
    int UltimaUscita() const { return m_ultimaUscita; }
    // Where the next new row shows in the grid (set by the window; -1 none) and whether it
    // shows there without the grid being drawn again.
    int PosRiga = -1;
    int PosPrimaRiga = -1;
    int SenzaRidisegno = 0;

    // ---- commands ----
    QString EseguiComando(const QString &chiave);

    // ---- queries ----
    // The fields changed since the row was shown; nothing when no row is shown.
    // The before-hook OpLinPagCampiVar may add "Livelli" (result 1, pvRit "Livelli") or
    // exclude columns (pvRit "N-a,b,c").
    std::optional<QStringList> CampiVariati();
    std::optional<QStringList> VarDati() override { return CampiVariati(); }
    // A new row's page as it stands becomes what CampiVariati compares with: values the window
    // filled in by itself before the user changed anything are no change. Nothing for a stored
    // row (its write names the columns that changed from the stored ones).
    void ValoriIniziali()
    {
        if (m_stato == 2)
            fotografa();
    }
    // Whether a row is shown and some of its fields changed.
    bool CampiVariatiPresenti()
    {
        const std::optional<QStringList> c = CampiVariati();
        return c && !c->isEmpty();
    }
    // Settles the changes of the current row before another command: asks save / discard /
    // cancel. "" when the row may be left.
    QString VerificaSalva();
    // "" when the key of the row (fixed keys + the key field) is not already another row's.
    QString VerificaChiave(bool = true, const QString & = {});
    // Empties the entry fields of the row (the fixed keys stay).
    void AzzeraCampi(int = 0);
    bool PuoChiudere() override;
    void RecCorrSuTot(QString &corrente, QString &totale) const;
    // "current / total" of RecCorrSuTot, as the row counters show it.
    std::optional<QString> contatoreRighe() const override;

    // ---- fields ----
    DescrittoreCampo &Campi(const QString &colonna);
    const std::deque<DescrittoreCampo> &TuttiCampi() const { return m_campi; }
    void EntrataCampo(const QString &colonna);
    // Exit of a field: formatted with its mask, checked by kind and size; a wrong value is
    // painted with ColObblig and flagged. True when right.
    //
    // Mandatory fields (oiObblig) that the user can type into are shown in ColObblig while they
    // are blank: whenever a row is shown or a new one started (after the window's hooks, which
    // may change the flags and fill defaults), at a field's exit and as the user types. A
    // filled one goes back to the normal colour (the focus colour while it has the focus); a
    // read-only one is never painted. The engine takes back only the colour it gave: a colour
    // the window painted for its own checks stays.
    bool UscitaCampo(const QString &colonna, const QString &maschera = {});
    bool CampoNonValido(const QString &colonna) const;
    // Whether the control's colour is only the engine's mark of a blank mandatory field: no
    // wrong value is in it, and leaving it blank as it was is no change.
    bool SoloObbligatorio(const QWidget *controllo) const;
    QString MascheraCampo(const QString &colonna);
    // The text the field had when it was entered last.
    QString ValPrec(const QString &colonna) const;

    // ---- rows ----
    GestRec &Recordset() { return *m_rec; }
    QString NomeRecordset() const { return m_chiaveRec; }
    int NumRighe() const { return m_numRighe; }
    int RigaCorrente() const { return m_pos; }
    // Recordset on the row at that position (its page read when it is not in memory); false
    // out of range. The page shown is not changed.
    bool PosizionaRiga(int riga) { return posizionaSet(riga); }
    // The position of the row of that primary key (the table's key columns, in order); -1 when
    // no row has it. The pages in memory are searched first, the others from `vicino` outwards.
    int PosizioneChiave(const QVariantList &chiave, int vicino = -1);
    // Follows a change of the grid's current row; gives the counter texts.
    void CambioRigaGriglia(int lastRow, int lastCol, int &flag, QString &posizione, QString &conta);
    void SelGriglia(int &cancel) { cancel = 0; }
    // The selected rows (positions in the set); the hooks may add to them.
    QList<int> RigheSelezionate() const;
    int NumSelezionate() const { return static_cast<int>(RigheSelezionate().size()); }
    void AggiungiSelezione(int riga);
    // The current row read again after the table was changed outside the engine.
    void RiMostra();
    // The rows read again, the grid back on `riga` (first visible `primaVisibile`); -1 keeps
    // the current row.
    void Riposiziona(int riga = -1, int primaVisibile = -1, int = 0, int = 0, int = 0);
    void Rileggi() { Riposiziona(); }
    void Aggiorna(bool = true, const QString & = QStringLiteral("M"), int = 0, const QString & = QStringLiteral("dd/mm/yyyy"));

    // ---- columns of the grid ----
    void ColProp(const QString &colonna, int larghezzaTwips);
    void ColProp(int colonna, int larghezzaTwips);
    void ColTitolo(const QString &colonna, const QString &titolo);
    void ColNascondi(const QString &colonna);
    void ColFormato(const QString &colonna, const QString &formato);
    // The column as wide as the longest of its values, as the rows come and go: a description
    // read whole.
    void ColAdatta(const QString &colonna);

    PannelloCerca *pannelloCerca() const { return m_pannello.data(); }
    // Rows of a page, and how many pages stay in memory at most.
    static constexpr int DimPagina = 50;
    static constexpr int PagineInMemoria = 8;
    int pagineInMemoria() const { return static_cast<int>(m_pagine.size()); }
    QString Segnalibro() const { return m_segnalibro; }

signals:
    // "Punta" set the bookmark ("" cleared): the window keeps it as its ovfrmBookmark.
    void segnalibroCambiato(const QString &segnalibro);

protected:
    int gancioPrima(int op, QVariant &rit, QVariantList &arr) override;
    int gancioDopo(int op, QVariant &rit, QVariantList &arr) override;

private:
    QString comando(const QString &k);

    QString salva();
    QString nuovo(bool duplica);
    QString annulla(bool chiedi);
    QString cancella();
    QString aggiorna();
    QString varKey();
    QString vai(int riga);
    bool posizionaSet(int riga);
    void mostraRiga(int riga);
    void mostraVuota();
    // The row of that key (primary key columns), else the row at the current position, else
    // the empty page.
    void mostraChiave(const QVariantList &pk, int vicino = -1);
    // The row (1) or the new row (2) is on the page: the window's after-hooks, then its base.
    void mostrata(int stato);
    void fotografa();
    void applicaModo();
    bool daColorare(const DescrittoreCampo &d) const;
    void coloraObbligatorio(const DescrittoreCampo &d);
    void coloraObbligatori();
    void aggiornaBarra();
    void aggiornaContatore();
    void fineChiave();
    void leggiRighe(std::optional<qint64> attese = std::nullopt);
    // The set of page `p` (read when not in memory), its rows from p * DimPagina.
    QString pagina(int p);
    QString sqlPagina(int p) const;
    int trovaRiga(const QVariantList &chiave, int vicino = -1) { return PosizioneChiave(chiave, vicino); }
    QStringList colonnePk() const;
    // The table as the target of a write or delete of one row by its whole key: named with its
    // key's index for SQLite, which with statistics claiming a tiny table would rather read it
    // whole than look a key of more than three columns up; the table alone when its key has no
    // index of its own (a rowid, or a unique index standing in for a missing key).
    QString tabellaPerChiave() const;
    QVariantList pkCorrente() const;
    QVariantList pkDaCampi() const;
    void scrivi();
    void focalizza(const QString &colonna);
    // Tells the clerk of failure `e` (worded `testo` for the hooks): a row the table's key
    // refuses as already there in the window's words, anything else as worded.
    void segnalaErrore(const std::exception &e, const QString &testo) const;

    QPointer<QWidget> m_finestra;
    GanciLinea *m_ganci = nullptr;
    ::GestDb *m_db = nullptr;
    QString m_chiaveDb;
    QString m_tabella;
    QString m_formatoData = QStringLiteral("dd/mm/yyyy");
    QString m_sql;
    QPointer<QWidget> m_contatore;
    QPointer<QTableView> m_griglia;
    QPointer<QWidget> m_campoChiave;
    QPointer<QWidget> m_primoCampo;
    std::deque<DescrittoreCampo> m_campi;
    int m_opzioneCarica = 0;
    std::unique_ptr<GestRec> m_rec;
    QString m_chiaveRec;       // the set of the page of the current row
    QString m_corpo, m_ordine;  // the SELECT without its ORDER BY; the order of the pages
    int m_numRighe = 0;
    std::optional<qint64> m_righeAttese;  // the rows the next Apri finds, as counted by the caller
    std::map<int, QString> m_pagine;  // page -> its set
    std::list<int> m_usoPagine;       // pages in memory, the most recently used first
    quint64 m_letture = 0;            // names the sets of the pages
    PagineLinee *m_righe = nullptr;
    ModelloLinee *m_modello = nullptr;
    // Made on the grid at the first "Trova"; it goes with this engine (it reads this engine's rows).
    QPointer<PannelloCerca> m_pannello;

    int m_stato = 0;
    int m_pos = -1;            // current row in the set
    int m_modo = 1;
    int m_ultimaUscita = 1;
    bool m_varKey = false;
    int m_generazione = 0;
    bool m_inMovimento = false;
    QString m_segnalibro;
    Legame::BaseTesti m_base;
    std::map<QString, QString> m_valPrec;
    QSet<QString> m_nonValidi;
    QSet<QString> m_obbligDipinti;  // blank mandatory fields the engine painted
};
