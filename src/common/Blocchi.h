#pragma once
// Document locks: a row of LockGest per locked document (Tipo, Anno, NumReg), shared with every
// program of the suite.
//
// How a lock works here:
//  - Taking, releasing and checking run on the company connection inside a short transaction of
//    their own, so a lock is visible to every other program as soon as the call returns (when the
//    caller already has a transaction open, they run as a savepoint of it: a lock is never taken
//    while a write transaction is open, but should it happen nothing is left half done).
//  - Exclusion rests on the table's unique key: of two takers that both find no row, one inserts
//    and the other meets the duplicate key (result 2).
//  - The row records user, state, time, management (Gestione), parent document, and the terminal
//    and process of the holder, so that a lock left behind by a program that ended abnormally can
//    be told from a live one; and the instance of the program that wrote it (Istanza, one token
//    per running program), so that two programs signed in under one user name never update or
//    release each other's locks: a row is this program's own when both its user and its instance
//    are (a row without an instance, written by a program that records none, by its user alone).
//  - The caller keeps a text key per lock (or uses the standard one, "Standard"). Behind the key
//    is a handle that remembers the document and whether this program holds its lock. Updating
//    the state and releasing work by document key AND owner, and only through a handle that holds
//    the lock: a handle whose last call found another user's row never touches that row.
//
//  - A row of this user left on this terminal by a program that is gone (killed in the middle of
//    a run) is taken over by the taker who meets it, and used: a caller that accepts its own
//    locks gets 5 and the row's state, and goes on from the step it names; any other gets 0 as for
//    a lock taken anew, the state kept in its handle (statoRipreso). A row whose state says the
//    lines are only in the working copy (StatoDaRecuperare) needs its recovery first: a caller
//    that does not accept its own locks leaves it exactly as it was (in use), so that the unlock
//    utility deals with it.
//
// Results of BloccaDoc (EsitoBlocco): 0 lock taken / row found (check) / state written; 1 in use
// by another user (or by the same user when own locks are not accepted); 2 the database refused
// the row (duplicate key 3022, or engine failure 3146); 3 any other error; 4 no row (check only);
// 5 held by the same user and own locks accepted.
#include <QDateTime>
#include <QHash>
#include <QString>

class GestDb;
class MenuClient;

namespace Comune {

namespace EsitoBlocco {
constexpr int Preso = 0;
constexpr int InUso = 1;
constexpr int Rifiutato = 2;
constexpr int Errore = 3;
constexpr int Assente = 4;
constexpr int GiaMio = 5;
}  // namespace EsitoBlocco

// The failure behind results 2 and 3 (number as Funzioni::NumErrore gives it, and text).
struct ErroreBlocco {
    int numero = 0;
    QString testo;
};

// What a handle knows of its lock.
struct ManigliaBlocco {
    QString tipo;
    int anno = 0;
    qint32 numReg = 0;
    QString utente;        // holder of the row found (or taken)
    QString istanza;       // the instance of the program that wrote that row (null when none)
    bool detenuto = false; // this program holds the lock (taken, or its own accepted)
    // What told the document apart when the lock was taken (VerificaFattura keeps it here), so
    // that a write under the lock knows the document is still the one it opened.
    QString impronta;
    // The state recorded by the row of a program of this user and terminal that is gone, when
    // this handle took that row over (null when the lock was taken anew): the step the gone
    // program had reached, from which the caller goes on.
    QString statoRipreso;
    // A check found the row of the lock this handle held gone (deleted by another hand): the
    // handle holds nothing since, and every write through it is refused in the same words,
    // until the lock is taken anew.
    bool perso = false;
    // What the stored document was when this program took its working copy under this lock
    // (Comune::StatoArchiviato; empty when no copy was recorded): a lock taken again after it was
    // lost goes on with the copy only while the stored document is still that.
    QString copiaDi;
};

// The text after "Gestione " that names the unlock utility of a management code.
QString UtilitySblocco(const QString &gestione);

class GestoreBlocchi {
public:
    // The locks of one program: the company connection and the menu client (user, terminal), and
    // the program's instance (IstanzaProgramma; another only where one process plays two programs).
    GestoreBlocchi(GestDb &db, QString chiaveDb, MenuClient *menu, QString istanza = IstanzaProgramma());

    // The token of this running program, the same for its whole run and for no other program.
    static QString IstanzaProgramma();
    const QString &istanza() const { return m_istanza; }

    // Takes (piModo -1), checks (pbSoloVer) or updates the state of (any other piModo) the lock
    // of a document. The parameters keep the order the callers use:
    //   psStato       state written into a new row, or by an update
    //   psTipo, piAnno, plNumReg   the document
    //   piModo        -1 take/check; anything else: update the state. Set to -1 by a check.
    //   pbMsg         show the in-use and error messages
    //   psKeyLock     key of the lock handle; "Standard" (any case) for the standard one; empty
    //                 for a new handle. Receives the key in use (the standard key stays inside).
    //   psDescDoc     the document as messages name it ("La fattura")
    //   psUtenteLock  out: holder of the row found
    //   psGestione    in: Gestione of a new row; out: Gestione of the row found
    //   psVarie       out: Varie of the row found (a new row gets an empty Varie)
    //   pbSoloVer     check only: nothing is written
    //   psPadreTipo, piPadreAnno, plPadreNumReg   parent document of a new row
    //   piAccettaMio  above 0: a row of the current user counts as taken (5)
    //   psStatoLock   out: Stato of the row found
    //   errore        out: the failure behind results 2 and 3
    int BloccaDoc(const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg, int &piModo,
                  bool pbMsg, QString &psKeyLock, const QString &psDescDoc, QString &psUtenteLock,
                  QString &psGestione, QString &psVarie, bool pbSoloVer = false,
                  const QString &psPadreTipo = QString(), int piPadreAnno = 0, qint32 plPadreNumReg = 0,
                  int piAccettaMio = 0, QString *psStatoLock = nullptr, ErroreBlocco *errore = nullptr);

    // Releases the lock of the handle (nullptr: the standard handle): the row goes only when the
    // handle holds the lock, and only the row of this document, this user and this program. With pbChiudi the
    // handle is forgotten and the key emptied. Never fails (errors are dropped).
    void SbloccaDoc(QString *pvKeyLock, bool pbChiudi);
    void SbloccaDocStd(bool pbChiudi) { SbloccaDoc(nullptr, pbChiudi); }

    // Takes a lock for batch work, asking "Riprova"/"Esci" while the document is in use. An
    // error other than "in use" is logged (AggLogErrori), sets pbEsci and returns 3 (the error
    // result is never turned into 0, so a caller that tests the result alone does not mistake it
    // for a lock taken). No answer to the question counts as "Esci". A caller passing pbEsci true
    // gets one attempt.
    int BloccaDocRiprova(bool &pbEsci, const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg,
                         int &piModo, bool pbMsg, QString &psKeyLock, const QString &psDescDoc,
                         QString &psUtenteLock, QString &psGestione, QString &psVarie, bool pbSoloVer,
                         const QString &psPadreTipo, int piPadreAnno, qint32 plPadreNumReg, int &piNumErr,
                         QString &psLogErr);

    // One entry of the batch lock log: at most 30 entries, then a marker, then only the count.
    void AggLogErrori(int numero, const QString &testo);
    int numErrLock() const { return m_numErrLock; }
    const QString &logErrLock() const { return m_logErrLock; }

    // The standard key and the handles.
    const QString &keyLockStd() const { return m_keyLockStd; }
    const ManigliaBlocco *maniglia(const QString &chiave) const;
    // The remembered identity of the document of a handle that holds its lock; nullptr when
    // the key names no such handle.
    QString *impronta(const QString &chiave);
    bool detiene(const QString &chiave) const;
    // Whether any handle of this program holds the lock of the document.
    bool detieneDoc(const QString &tipo, int anno, qint32 numReg) const;
    // The key of a handle of this program that holds the lock of the document; empty when none.
    QString chiaveDelDoc(const QString &tipo, int anno, qint32 numReg) const;
    // Records under the handle of `chiave` what the stored document is as its working copy is
    // taken (see ManigliaBlocco::copiaDi). Nothing when the key names no handle.
    void RicordaCopia(const QString &chiave, const QString &copiaDi);
    // Checks, inside the caller's write transaction, that the row of the lock the handle of
    // `chiave` holds is still there, and holds it until the transaction ends (another program
    // that deletes it waits for the write). Throws ErroreDb ("La riga di blocco non esiste più")
    // when it is gone or the handle holds no lock: the write must then change nothing. A row
    // found gone marks the handle as having lost its lock (not held, `perso`).
    void VerificaTenuto(const QString &chiave);
    // The same check for a write into a working copy: when the row is gone and no program holds
    // the document now, nobody else can hold a copy of it, and the lock is taken again under the
    // same handle (state `stato`) inside the caller's transaction, so it goes if the write is
    // undone. Throws as VerificaTenuto when another program holds the document, and when another
    // desk stored the document since this program took its working copy (ManigliaBlocco::copiaDi):
    // the copy would then undo what that desk stored.
    void VerificaORiprendi(const QString &chiave, const QString &stato);
    // VerificaTenuto for a write that names the lock it runs under; an empty key (a window opened
    // with no lock to check) checks nothing.
    void VerificaSeChiave(const QString &chiave);

    GestDb &db() const { return m_db; }
    const QString &chiaveDb() const { return m_chiaveDb; }
    MenuClient *menu() const { return m_menu; }

private:
    QString utente() const;
    QString chiaveInUso(const QString &psKeyLock) const;
    void scriviChiave(QString &psKeyLock, const QString &chiave);
    QString nuovaChiave();
    // Writes the state of the row the handle holds (unchanged when `stato` is null); throws when
    // the row is not there.
    void scriviStato(const QString &chiave, const QString &stato);

    GestDb &m_db;
    QString m_chiaveDb;
    MenuClient *m_menu;
    QString m_istanza;
    QString m_keyLockStd;
    QHash<QString, ManigliaBlocco> m_maniglie;
    int m_prossima = 0;
    int m_numErrLock = 0;
    QString m_logErrLock;
};

// The document locks of the program: created on first use on the state's connection and menu,
// and created again when those change (it keeps the standard key, the handles and the log).
GestoreBlocchi &blocchi();

// The same operations on the program's lock manager (Comune::blocchi()).
int BloccaDoc(const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg, int &piModo, bool pbMsg,
              QString &psKeyLock, const QString &psDescDoc, QString &psUtenteLock, QString &psGestione,
              QString &psVarie, bool pbSoloVer = false, const QString &psPadreTipo = QString(),
              int piPadreAnno = 0, qint32 plPadreNumReg = 0, int piAccettaMio = 0, QString *psStatoLock = nullptr,
              ErroreBlocco *errore = nullptr);
void SbloccaDoc(QString *pvKeyLock, bool pbChiudi);
int BloccaDocRiprova(bool &pbEsci, const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg,
                     int &piModo, bool pbMsg, QString &psKeyLock, const QString &psDescDoc, QString &psUtenteLock,
                     QString &psGestione, QString &psVarie, bool pbSoloVer, const QString &psPadreTipo,
                     int piPadreAnno, qint32 plPadreNumReg, int &piNumErr, QString &psLogErr);
void AggLogErrori(int numero, const QString &testo);

}  // namespace Comune
