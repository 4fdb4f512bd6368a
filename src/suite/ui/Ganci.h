#pragma once
// The hooks through which the record engines let a window take part in their operations.
//
// Before an operation whose code the window enabled, the engine calls the before-hook; after
// it, the after-hook. Both get the code (`piOper`), an outcome slot shared with the engine
// (`pvRit`) and the operation's data (`pvArray`, elements 0 to 2).
//
//  - Before-hook: returns 0 to let the operation go on. Anything else refuses it; `pvRit` then
//    says why (1, the name of the field at fault, a count). The line engine also takes a
//    non-empty `pvRit` as a refusal (except for OpLinPagCampiVar, where it is an answer).
//  - After-hook: `pvRit` comes in empty when the operation succeeded, otherwise it holds the
//    refusal or the error text of the step that stopped it. Every before-hook that let an
//    operation go on is answered by its after-hook, so a window that opened a transaction in a
//    before-hook always gets the call in which to close it. The page engine reads back what the
//    after-hook writes into `pvRit` for the insert retry (2 give up, 4 try again).
//
// Hooks run on the user-interface thread and may give the engine commands of its own from
// inside ("Annulla" in a before-save hook, a complete nested "Salva" in an after-save hook).
#include <QVariant>
#include <QVariantList>

// Operation codes of the record-page engine ComPag.
enum OpComPag {
    OpComPagStato = 1,      // after: the page entered the state pvArray[0] (0 search, 1 variation, 2 insert, 3 duplication)
    OpComPagChiave = 3,     // before: a key was typed in search ("Ricerca"); the hook may set RichiestaIns
    OpComPagCampi = 4,      // before: field checks of a save; pvArray[0] 1 = not wanted
    OpComPagMostra = 5,     // after: a stored record has been put on the page
    OpComPagNumDoc = 7,     // before: document-number checks of a save
    OpComPagNuovo = 8,      // after: a blank (or duplicated) record is on the page; pvArray[1] true = decode defaults
    OpComPagAnnulla = 9,    // before and after "Annulla" (the edits are dropped)
    OpComPagSalva = 12,     // before and after a save
    OpComPagCancella = 16,  // before and after a delete (the after-hook runs whatever happened)
    OpComPagDuplica = 17,   // before and after each phase of "Duplica"; pvArray[1] = the phase (1, 2)
    OpComPagScrivi = 25,    // before a header write, after each attempt (pvArray[2] = error number of a failed attempt)
    OpComPagDomande = 27,   // before: right before the write (questions, the window's transaction)
    OpComPagCodici = 29,    // before: a required field of a save is blank; the window may refuse first, naming a
                            // code of its own that names nothing (the blank is what that code failed to fill)
};

// Operation codes of the line-page engine LinPag.
enum OpLinPag {
    OpLinPagCampiVar = 0,    // before, inside CampiVariati: "Livelli" + result 1, or "N-a,b,c" exclusions
    OpLinPagControllo = 3,   // before and after: row checks of a save (either may refuse)
    OpLinPagFineChiave = 4,  // after: the key fields have been given back (VarKey ended)
    OpLinPagAnnulla = 6,     // before and after "Annulla"
    OpLinPagPulsanti = 7,    // after: the engine set its toolbar for the state pvArray[0] (1, 2)
    OpLinPagNuovo = 8,       // before and after a new row is prepared
    OpLinPagSalva = 10,      // before and after a save
    OpLinPagScrivi = 13,     // before and after the write of the row
    OpLinPagMostra = 16,     // after: a row (or the new row) is shown
    OpLinPagCancella = 17,   // before and after a delete
    OpLinPagCancRiga = 19,   // before: one row is about to be removed (the result set is on it)
    OpLinPagAggiorna = 20,   // before and after a re-read of the rows ("Aggiorna")
};

// The hooks of a window on the record-page engine.
class GanciPagina {
public:
    virtual ~GanciPagina() = default;
    virtual int PersPagPri(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    virtual int PersPagDop(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    // What the clerk reads when the stored row of key `chiave` (every key part, in key order) is
    // no longer in the database: another user deleted it since the page read it.
    virtual QString MsgRecordCancellato(const QVariantList &chiave)
    {
        Q_UNUSED(chiave);
        return QStringLiteral("Il record è stato cancellato da un altro utente");
    }
    // What the clerk reads when the page is asked to leave the stored row it shows (for another
    // row, a new search, a copy or a delete) while windows this window opened over it work on
    // that row; empty while none is open, and the page may leave it.
    virtual QString MsgFinestreAperte() { return {}; }
};

// The hooks of a window on the line-page engine.
class GanciLinea {
public:
    virtual ~GanciLinea() = default;
    virtual int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    virtual int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) = 0;
    // What the clerk reads when the table's key refuses a row written as already there (error
    // 3022); the hooks and the caller still get the engine's "Errore(3022): …".
    virtual QString MsgChiaveDuplicata() { return QStringLiteral("Riga già inserita"); }
};
