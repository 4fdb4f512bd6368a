#pragma once
// ComPag: the record-page engine. It shows one row of one table at a time in the controls of a
// window, and owns searching, moving, inserting, saving, deleting, duplicating and changing the
// key of that row, the standard toolbar and the binding of the controls to the columns.
//
// States (StatoPagina):
//   0 search       the boxes hold search criteria (MsgRicerca is shown);
//   1 variation    a stored row is shown, editable when the user may change data (AbilRW) and
//                  the row may be changed (AbilVariazione, which the window sets per row);
//   2 insert       a new row is being entered (started by a key typed in search together with
//                  RichiestaIns = 1 set by the before-hook of OpComPagChiave);
//   3 duplication  a copy of the shown row waits to be written as a new row.
// Every state change is reported to the after-hook OpComPagStato with the new state in
// pvArray[0]; a different row shown while the page stays in variation is reported with 7.
//
// Commands (ComandoBarra, keys without regard to case; a key the engine does not know passes
// through with an empty answer). The answer is "" when the command ran, else the reason it did
// not (the user has seen the message). Hook calls, for the codes the window enabled:
//
//   Ricerca (search)   Chiave: pri, dop. Then RichiestaIns → new row; the key filled → that
//                      row; else the first row matching the typed criteria.
//   Ricerca (other)    leaves the row (asking to save its changes unless "MsgAnn" is "N") and
//                      returns to search.
//   Salva              the engine's field checks (required, size, kind), then
//                      pri Campi (pvArray[0] 0: the window's field checks are wanted),
//                      NumDoc, Salva, Domande, Scrivi; the write (each attempt answered by dop
//                      Scrivi, pvArray[2] = the number of an error listed in ErroriRiprova,
//                      else 0; with such an error dop answering pvRit 4 writes again, 2 gives
//                      up); then dop Domande, Salva, NumDoc, Campi, innermost first. pvRit is
//                      empty when the write succeeded, else why it stopped; pvArray[0] is true
//                      once every check let the save reach the write. Without TransAutonoma the window owns
//                      the transaction and the engine neither begins nor commits one.
//   Cancella           pri Cancella, the delete, dop Cancella (always, even after a refusal).
//   Annulla            (asks unless "MsgAnn" is "N") pri Annulla, reload, dop Annulla.
//   Duplica            phase 1 in variation: pri Duplica, the copy in state 3, dop Nuovo,
//                      dop Duplica (pvArray[1] 1); phase 2 in duplication (also "Salva"):
//                      pri Duplica, the save as above (its write retried like an insert's),
//                      dop Duplica (pvArray[1] 2).
//   VarKey             the key boxes become editable; the next save changes the key.
//   Lista, ListaInd, ListaAvanti, Inizio, Precedente, Successivo, Fine, Aggiorna, Chiudi, Menu.
// Showing a stored row: dop Stato (when the state changes, or 7), dop Mostra. A blank row
// (search, insert, duplication): dop Stato, dop Nuovo (pvArray[1] true = decode the defaults).
// A row another user deleted since it was read (found by Salva, Cancella, Annulla, Aggiorna or a
// move onto it), or one whose key another row has taken since (see ColonnaDiCreazione): the
// clerk reads the window's MsgRecordCancellato and the page goes back to search.
// While the window has windows open that work on the stored row (its MsgFinestreAperte says so),
// the page stays on it: a move to another row (list, Inizio, Precedente, Successivo, Fine,
// MostraChiave), "Ricerca", "Duplica" and "Cancella" are refused in the window's words.
//
// Rule: every before-hook that let an operation go on is answered by its after-hook, with
// pvRit empty on success or the reason it stopped, so a window that opened a transaction in a
// before-hook always gets the call that closes it.
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/ui/CampiLegati.h"
#include "suite/ui/Ganci.h"
#include "suite/ui/MotoreBase.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;

// What a page engine asks of the list window it serves (implemented by LisPag).
class ListaPagina {
public:
    virtual ~ListaPagina() = default;
    // Shows the list.
    virtual void mostraLista() = 0;
    // Moves the list's current row by `passo` (-1 previous, +1 next) and gives its key (the
    // values of the page's key parts that are not fixed, in key order); false at either end or
    // when the list has no rows.
    virtual bool chiaveVicina(int passo, QVariantList &chiave) = 0;
};

// What a list asks of the page engine it serves (implemented by ComPag).
class BasePagina {
public:
    virtual ~BasePagina() = default;
    // Shows the row of that key (the key parts that are not fixed, in key order); false when the
    // page could not leave its row or the row does not exist.
    virtual bool MostraChiave(const QVariantList &chiave) = 0;
    // The list window has closed.
    virtual void ListaChiusa() = 0;
    // What keeps a list within the page's rows (its kind): "<table>.<column> = ?" for every key
    // part held fixed with a value, and those values.
    virtual void CondizioniFisse(QStringList &cond, QVariantList &valori) const { Q_UNUSED(cond); Q_UNUSED(valori); }
    // The page's window, brought forward when the list gives the user back to it.
    virtual QWidget *finestraPagina() const { return nullptr; }
};

// The optional arguments of AggCampo, in the order of the suite's call, set by name:
//   pag.AggCampo("NumRif", txt(10), OpzioniCampo().Didascalia("Numero Riferimento").Chiave(1)
//                                                   .Dimensione(6).Obbligatorio(1).Maschera("0"));
struct OpzioniCampo {
    QString didascalia;                       // the field's name in messages
    QWidget *etichetta = nullptr;             // or its caption label, whose text names it
    int chiave = 0;                           // 1: a part of the page key (in the order of the calls)
    int keyFisso = 0;                         // 2: the key part keeps its value (the window's kind)
    int riferimento = 0;                      // 2: written by other programs: shown, never written
    QString iniziale;                         // value on a new row
    double dimensione = 0;                    // see CampiLegati.h
    int obbligatorio = 0;                     // not 0: required (the suite passes -1 or 1)
    QString maschera;                         // display mask
    QString operatore = QStringLiteral("=");  // "=" or "like*"

    OpzioniCampo &Didascalia(const QString &v) { didascalia = v; return *this; }
    OpzioniCampo &Etichetta(QWidget *v) { etichetta = v; return *this; }
    OpzioniCampo &Chiave(int v) { chiave = v; return *this; }
    OpzioniCampo &KeyFisso(int v) { keyFisso = v; return *this; }
    OpzioniCampo &Riferimento(int v) { riferimento = v; return *this; }
    OpzioniCampo &Iniziale(const QString &v) { iniziale = v; return *this; }
    OpzioniCampo &Dimensione(double v) { dimensione = v; return *this; }
    OpzioniCampo &Obbligatorio(int v) { obbligatorio = v; return *this; }
    OpzioniCampo &Maschera(const QString &v) { maschera = v; return *this; }
    OpzioniCampo &Operatore(const QString &v) { operatore = v; return *this; }
};

class ComPag : public MotoreBase, public BasePagina {
    Q_OBJECT
public:
    explicit ComPag(QObject *parent = nullptr);
    ~ComPag() override;

    // ---- set-up ----
    void ImpTabella(const QString &tabella);
    const QString &Tabella() const { return m_tabella; }
    // The hooks are called only for the codes enabled here.
    void AbilEvento(int codice, bool abilita = true) { abilitaGancio(codice, abilita); }
    bool EventoAbilitato(int codice) const { return gancioAbilitato(codice); }
    // The database errors after which a failed insert is handed to the after-hook of
    // OpComPagScrivi for a retry ("3022,3146,").
    void ErroriRiprova(const QString &elenco);
    // Binds a control to a column. The binding is kept under `colonna`.
    DescrittoreCampo &AggCampo(const QString &colonna, QWidget *controllo, const OpzioniCampo &opz = OpzioniCampo());
    // A column no control is bound to that every row the page inserts (a new row, a duplicate)
    // receives in its INSERT, with what `valore` gives at each attempt: a stamp of the row's
    // creation. It tells the row shown from a new row another user wrote under the same key
    // since: the page reads it with the row into its snapshot, and a row under that key with
    // another stamp counts as the row shown deleted (every save's and delete's condition, the
    // page's checks of the stored row, a row shown again). The page never shows it nor writes it
    // but in its INSERT, so a duplicate never takes its source's. Left out while the table has no
    // such column.
    void ColonnaDiCreazione(const QString &colonna, std::function<QVariant()> valore);
    // The window (its ChiudiFrm and MenuFrm serve "Chiudi" and "Menu"), its hooks, the database and
    // the list window the engine shows for "Lista" and follows for "ListaInd"/"ListaAvanti".
    void ImpOggetti(QWidget *finestra, GanciPagina *ganci, GestDb &db, const QString &chiaveDb,
                    ListaPagina *lista = nullptr);
    // Creates the fifteen standard buttons of the toolbar (the window adds its own after them).
    void ImpBarra(Barra *barra);

    // Options of the suite's call, kept and not needed by this engine.
    int OpzDopoTabella = 0, OpzNumerica = 0, OpzDopoColori = 0, OpzPrimaBarra = 0, OpzDopoBarra = 0;

    // ---- what the window sets ----
    QString MsgRicerca;                  // shown in search state
    QPointer<QLabel> EtichettaMsg;       // where MsgRicerca and the engine's notices are shown
    QPointer<QWidget> TxtRiga;           // record counter "position / count" (optional)
    QPointer<QWidget> CampoIniziale;     // focused when the page enters search
    QPointer<QWidget> CampoDopoChiave;   // the field after the key (the window focuses it)
    QPointer<QWidget> PicTestata;        // container of the key: enabled only in search and VarKey
    QPointer<QWidget> PicDettaglio;      // container of the rest (kept enabled)
    QColor ColoreTesto = QColor(0, 0, 0);
    QColor ColoreTestoDisab = QColor(0x80, 0x80, 0x80);
    QColor ColoreSfondoEvid = QColor(255, 0, 0);
    QColor ColoreSfondo = QColor(255, 255, 255);
    int RichiestaIns = 0;                // set to 1 by the before-hook of OpComPagChiave
    bool TransAutonoma = true;           // false: the window's transaction encloses the write

    // ---- state ----
    int StatoPagina() const { return m_stato; }
    int oiFlagOpe() const override { return m_stato; }
    bool AbilVariazione() const { return m_abilVariazione; }
    void impostaAbilVariazione(bool abil);
    void impostaAbilRW(int abil) override;

    // ---- commands ----
    QString ComandoBarra(const QString &chiave);

    // ---- field services ----
    DescrittoreCampo &Campo(const QString &colonna);
    const std::deque<DescrittoreCampo> &Campi() const { return m_campi; }
    // The key part of that column (its oiKeyFisso may be changed between commands).
    DescrittoreCampo &CampiChiave(const QString &colonna);
    // The binding's name of a control; throws std::invalid_argument for an unbound control.
    QString NomeCampoCtrl(const QWidget *controllo) const;
    // Remembers the value of the field as it gets the focus.
    void MemValCampo(const QString &nome);
    // A change in a field.
    void CampoCambiato() { m_sporco = true; }
    // Exit check of a field without handling of its own: formats it with its mask and checks
    // size and kind; a wrong value paints the field with ColoreSfondoEvid. True when right.
    bool VerValCampo(const QString &nome);
    // Goes to the row of the key typed in the key boxes; true when shown (false, and no
    // message, when there is none).
    bool MuoviRecord();
    // The fields whose text differs from the row shown; none outside a row.
    QStringList CampiVariati();
    // The text of the field bound to `controllo` no longer counts as a change: it is the same
    // figure shown in another form (Forma: the row still holds what the page read, a blank total
    // shown as 0 stays Null there), or what another window of this program stored in the row
    // (Registrato: the page stands on it as on what it read, so neither the next write nor
    // ConfrontaRegistrato takes it for another user's change). An unbound control is ignored.
    enum class Allineamento { Forma, Registrato };
    void AllineaBase(const QWidget *controllo, Allineamento perche);
    // This program stored the columns `colonne` of the row shown by a path of its own (not the
    // page's save): the row is read again, the fields bound to them show what it holds and the
    // page stands on it as on what it read. Outside a stored row, or with the row gone, nothing
    // changes.
    void AllineaRegistrato(const QStringList &colonne);
    std::optional<QStringList> VarDati() override { return CampiVariati(); }
    // Whether the page may be left: with changes, asks save / discard / cancel (not when
    // "MsgAnn" is "N": then the changes are discarded). Cancel and no answer keep the page.
    bool PuoChiudere() override;

    // The stored row shown, read again from the database: whether it is still there as the page
    // read it (Cambiato: another user changed a column the page shows since it was read;
    // Cancellato: no row under its key, or another row, created since under the same key).
    // Outside a stored row: Uguale.
    enum class Registrato { Uguale, Cambiato, Cancellato };
    Registrato ConfrontaRegistrato();

    // The stored row, read again from the database at the start of every save and delete (so a
    // before-hook sees what others wrote meanwhile): a result set of GestRecordset under
    // ChiaveRecordset, empty in search and insert.
    GestRec &GestRecordset() { return *m_rec; }
    QString ChiaveRecordset() const { return m_chiaveRec; }

    // Ends the save the after-hook of OpComPagSalva is in: the stored row is read again. 0 done,
    // negative on failure (minus the error number). Called by the engine when the hook does not.
    int ChiudiSalvataggio();
    // The text of a negative result of ChiudiSalvataggio, for pvRit.
    QString EsitoErrore(int esito) const;

    // BasePagina
    bool MostraChiave(const QVariantList &chiave) override;
    void ListaChiusa() override;
    void CondizioniFisse(QStringList &cond, QVariantList &valori) const override;
    QWidget *finestraPagina() const override { return m_finestra; }
    ListaPagina *lista() const { return m_lista; }

signals:
    void statoCambiato(int stato);

protected:
    int gancioPrima(int op, QVariant &rit, QVariantList &arr) override;
    int gancioDopo(int op, QVariant &rit, QVariantList &arr) override;

private:
    QString comando(const QString &chiave);

    QString ricerca();
    QString salva();
    QString salvaInterno();
    QString cancella();
    QString annulla(bool chiedi);
    QString duplica();
    QString varKey();
    QString naviga(const QString &dove);
    QString aggiorna();
    QString listaVicina(int passo);

    bool lasciaPagina();
    // Whether the page may go off the stored row it shows: not while the window has windows open
    // over it that work on that row (the clerk is told why). True outside a stored row.
    bool rigaLibera();
    void entraRicerca();
    void nuovoRecord(bool tieniChiave);
    // Shows the stored row of `chiave`; false when there is none. `stessaRiga`: the row the page
    // stands on, shown again, so another row created since under its key counts as none.
    bool mostraRecord(const QVariantList &chiave, bool stessaRiga);
    bool leggiRecord(const QVariantList &chiave);
    // Reads the row the page stands on again (its key as shown): false when it is gone, also
    // when the row under its key now is another one (see ColonnaDiCreazione).
    bool rileggiMostrato();
    // Whether the row last read is the one of the snapshot: the same creation stamps.
    bool stessaCreazione() const;
    // The creation columns the table has.
    QStringList colonneCreazione() const;
    // The condition that the row still holds the snapshot's creation stamps, appended to a
    // statement's `condizioni` and `valori`.
    void condizioneCreazione(QStringList &condizioni, QVariantList &valori) const;
    void mostraValori();
    // The page's row is gone from the database: the clerk told (in the window's words), the page
    // back on search.
    void recordSparito(const QVariantList &chiave);
    void fotografa();
    void cambiaStato(int stato, bool stessoStatoAltroRecord = false);
    void applicaModo();
    void aggiornaBarra();
    void aggiornaContatore();
    void focalizza(const QString &nomeCampo);
    QVariantList chiaveDigitata() const;       // every key part, from the boxes
    std::vector<const DescrittoreCampo *> partiChiave() const;
    QStringList colonneChiave() const;         // the stored column of every key part
    QString scrivi(int &numeroErrore);          // one write attempt; "" when done
    // The snapshot of the stored row the page stands on, by column, as `valore` gives them: every
    // column of the fields (the row just read and shown, a new snapshot), or those listed (what
    // this program wrote there since). The write of a changed column finds the row only while
    // that column still holds its value here; ConfrontaRegistrato compares the row through it.
    void ricordaLetti(const std::function<QVariant(const QString &colonna)> &valore,
                      const std::optional<QStringList> &colonne = std::nullopt);
    void cancellaRiga();
    bool errorePerRiprova(int numero) const;
    bool paginaRegistrata(int stato) const;
    Funzioni::TipoDato tipoSql(const DescrittoreCampo &d, int i) const;
    GenereColonna genereDi(const QString &colonna) const;

    QString m_tabella;
    std::deque<DescrittoreCampo> m_campi;
    std::shared_ptr<const TabellaSchema> m_schema;
    QPointer<QWidget> m_finestra;
    GanciPagina *m_ganci = nullptr;
    GestDb *m_db = nullptr;
    QString m_chiaveDb;
    ListaPagina *m_lista = nullptr;
    std::unique_ptr<GestRec> m_rec;
    QString m_chiaveRec;
    QList<int> m_erroriRiprova;
    std::vector<std::pair<QString, std::function<QVariant()>>> m_creazione;  // see ColonnaDiCreazione

    int m_stato = -1;
    bool m_abilVariazione = true;
    bool m_varKey = false;
    bool m_sporco = false;
    bool m_salvataggioChiuso = false;
    int m_generazione = 0;                // grows whenever the page gets another row
    QVariantList m_chiaveMostrata;        // key of the stored row on the page (all parts)
    Legame::BaseTesti m_base;  // texts as shown
    std::map<QString, QVariant> m_letti;  // the snapshot of the stored row, by lower-case column
    std::map<QString, QString> m_valoreEntrata;
    QString m_erroreHook;  // a hook failed: shown when the command ends
};
