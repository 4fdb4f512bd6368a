#pragma once
// The de-accounting run: every selected invoice posted to accounting ("C") goes back to printed
// ("S"), its pending postings or its journal entries (with their effect on the progressives) and
// the open items of the posting removed.
//
// Per invoice: its lock ("F", management "7"), the check of the posting, the locks of its pending
// postings ("T") or journal entries ("C") with the invoice as parent, then one transaction that
// removes the posting, its open items and the child lock rows and writes the invoice back to
// printed: a failure leaves the invoice exactly as it was. The invoice's lock row carries how far
// it came ("7"/"8" around pending postings, "9"/"A" around journal entries) and goes when the
// invoice is done. No question is asked while the transaction is open.
#include "header/api/RipristiniTestata.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>
#include <cstdint>

namespace Ripristino {

class scDeContabFat final : public Testata::scDeContabFat {
public:
    void LanciaDeContab() override;

private:
    struct Fattura;
    enum class Esito { Avanti, Fine };

    Esito elabora(const Fattura &f);
    Esito bloccaFattura(const Fattura &f);
    using Documento = std::pair<int16_t, int32_t>;  // year, number

    // The invoice's postings in a header table (pending or journal), each locked (kind `tipo`)
    // with the invoice as parent, in order; nothing when a lock is given up, the ones already
    // taken released.
    std::optional<QList<Documento>> bloccaFiglie(const Fattura &f, const QString &tabella, const QString &tipo);
    void rilasciaFiglie();
    void marca(const QString &statoBlocco);
    void fineCorsa();
    void AggErrori(const QString &messaggio);

    // Messages offered to osErrori over the object's life (a new run does not reset it).
    int16_t m_numMessaggi = 0;
    // The run's locks: the invoice's key (empty when none is held) and one key per child lock.
    QString m_chiaveFattura;
    QStringList m_chiaviFiglie;
    bool m_abbandono = false;
};

}  // namespace Ripristino
