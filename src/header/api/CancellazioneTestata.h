#pragma once
// What an invoice's deletion asks of the parts of the program that undo its effects elsewhere:
// the lots it moved (their balance checked before, their open/closed state re-evaluated) and the
// source documents it was made from (delivery notes, orders, quotes set back). Each is installed
// by the part that owns it (passiCancellazione); with none installed the delete removes the
// invoice's own rows only.
//
// The delete runs in one transaction: the checks and questions come first, outside it; the writes
// of every step, the invoice's rows, the header and the number give-back commit together or not
// at all.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Testata {

// The invoice being deleted, as the header window shows it.
struct DocCancellato {
    QString tipoDoc;      // "F"
    int16_t anno = 0;
    int32_t numRif = 0;
    QString ragDdt;       // "RagDDT"
    QString provenienza;  // "D" delivery notes, "O" sales orders, "P" quotes
    QString magazzProv;   // warehouse the goods leave from
    QString cliente;      // customer code
    QString tipOpeLotto;  // lot operation of the document type: "S", "C", "I" or blank
    int16_t qtaVer = 1;   // "Rintraccia"/"QtaVer"
};

class PassoCancellazione {
public:
    virtual ~PassoCancellazione() = default;
    // Before the user confirms the delete. False refuses it, with `pvRit` as the refusal's answer
    // (the window sets 1 when the step leaves it empty); the step has shown its messages.
    virtual bool primaDellaConferma(const DocCancellato &, QVariant &pvRit) { (void)pvRit; return true; }
    // After the confirmation, still outside the transaction: checks, locks and questions.
    // `chiaveLock` is the window's invoice lock (empty when none is held); a step may take it.
    // False refuses the delete; the step has shown its messages and released what it took.
    virtual bool dopoLaConferma(const DocCancellato &, QString &chiaveLock) { (void)chiaveLock; return true; }
    // Inside the delete's transaction, before the invoice's rows are deleted. A failure throws
    // and rolls the whole delete back.
    virtual void primaDelleRighe(const DocCancellato &) {}
    // Inside the transaction, after the invoice's rows and header are deleted.
    virtual void dopoLeRighe(const DocCancellato &) {}
    // Once the delete committed (`cancellato` true) or was rolled back or refused after
    // dopoLaConferma: release what the step holds.
    virtual void fine(const DocCancellato &, bool cancellato) { (void)cancellato; }
};

// The installed steps, run in the order they were added (lots first, then source documents).
using FabbricaPassoCancellazione = std::function<std::unique_ptr<PassoCancellazione>()>;
struct PassoInstallato {
    QString nome;
    FabbricaPassoCancellazione fabbrica;
};
std::vector<PassoInstallato> &passiCancellazione();
// Installs a step under its name; installing the same name again replaces it in its place.
void installaPassoCancellazione(const QString &nome, FabbricaPassoCancellazione fabbrica);

}  // namespace Testata
