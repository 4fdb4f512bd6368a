#pragma once
// When an invoice is deleted, the documents its lines were drawn from stop counting as billed:
// its delivery notes go back to "S" (to be billed), the order lines it billed get their fulfilled
// quantities, states and customer commitments back, quotes stay as they are.
//
// The work is split around the delete's single transaction:
//  - prepara, before it: the invoice's lock, the list of its source documents, the questions
//    (documents deleted meanwhile), and the locks of the delivery notes and orders to restore;
//  - applica, inside it: every write, so that the invoice goes together with the restore of its
//    sources or not at all (never a deleted invoice whose delivery notes could be billed again,
//    nor restored sources of an invoice still there);
//  - rilascia, after it: the source documents' locks.
#include "common/Blocchi.h"
#include "header/api/CancellazioneTestata.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Ripristino {

// Results of prepara.
namespace EsitoProvenienza {
constexpr int Pronto = 0;      // nothing to restore (a direct invoice), or the restore is ready
constexpr int Mancanti = 1;    // some or all sources were deleted; the user goes on: nothing restored
constexpr int InUso = 2;       // the invoice, or a source's lock, could not be taken
constexpr int Rinuncia = 3;    // the user stopped the delete
}  // namespace EsitoProvenienza

// A source document named by the invoice's lines.
struct DocOrigine {
    int16_t anno = 0;     // as the invoice's lines name it
    int32_t numRif = 0;
    bool esiste = false;  // still in its table
    int32_t numDoc = 0;   // its printed number (0: none)
};

class RipriDocProv {
public:
    explicit RipriDocProv(Comune::GestoreBlocchi &blocchi);
    ~RipriDocProv();
    RipriDocProv(const RipriDocProv &) = delete;
    RipriDocProv &operator=(const RipriDocProv &) = delete;

    // Outside any transaction. `chiaveLock` is the caller's invoice lock: when empty, the invoice
    // is locked here under it (state "D") and the caller keeps it. `messaggio` receives the last
    // refusal or warning shown. After InUso or Rinuncia the sources' locks taken here are gone
    // (the invoice's stays with the caller, who releases it).
    int prepara(const Testata::DocCancellato &doc, QString &chiaveLock, QString &messaggio);
    // Inside the caller's transaction: the writes that prepara made ready. Throws on failure.
    void applica(const Testata::DocCancellato &doc);
    // Releases the sources' locks (last taken first).
    void rilascia();

private:
    int bloccaOrigini(const Testata::DocCancellato &doc);
    void ripristinaOrdine(const Testata::DocCancellato &doc, std::size_t indice);

    Comune::GestoreBlocchi &m_blocchi;
    QString m_tipoProv;                  // "D", "O" or "P"
    QString m_gesTaglie;                 // "Mag.GesTaglie"
    std::vector<DocOrigine> m_documenti;
    bool m_ripristina = false;           // prepara found every source: applica restores them
    std::vector<QString> m_chiavi;       // the sources' lock keys, one per entry of m_da
    std::vector<std::size_t> m_da;       // the sources to restore (indices of m_documenti)
};

}  // namespace Ripristino
