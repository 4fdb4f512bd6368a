#pragma once
// A long run of one document's rows (an invoice line's tens of thousands of serials) written or
// checked inside one transaction a block at a time, so that the program can answer the window
// manager between two blocks: the rows are cut into consecutive ranges of their key, each read
// through an index that begins with the document's columns (or with the key's own). Database
// failures throw ErroreDb.
#include "common/Ambiente.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Comune {

// The rows an invoice's statement writes or reads between two answers of the program: a few
// hundredths of a second on either engine.
constexpr int RigheBlocco = 2000;

// One range of rows in the order of the key's columns: from `da` (included or not) up to `a`
// included (none: to the end).
struct IntervalloChiave {
    QVariantList da;
    bool daIncluso = true;
    std::optional<QVariantList> a;
    // " AND …" that keeps the range's rows, over `colonne` (the key's columns as the statement
    // names them), its values appended to `valori` in the order of the text. The columns the
    // range's ends share are compared for equality and the first that differs is bounded on both
    // sides, so that the index read stops at the range's end on either engine (PostgreSQL starts
    // at a row comparison but does not stop at one).
    QString condizione(const QStringList &colonne, QVariantList &valori) const;
};

// Calls `blocco` for each range of the rows of `tabella` (named as a statement names it, alias
// and index included) that `dove` selects (its values `valori`; empty: every row), at most
// `righe` rows a range in the order of `chiave` (the key's columns after the document's own, as
// the statement names them; rows of one key value never cut apart), and `traBlocchi` between two
// ranges when given. The end of a range is read before `blocco` runs, so `blocco` may delete the
// range's rows: the next range starts past it. `blocco` returns false to stop the walk there.
// Nothing is called when there is no row.
void PerIntervalliDiChiave(const DbDitta &d, const QString &tabella, const QString &dove, const QVariantList &valori,
                           const QStringList &chiave, int righe,
                           const std::function<bool(const IntervalloChiave &)> &blocco,
                           const std::function<void()> &traBlocchi);

// While one lives (on this thread), a walk of PerIntervalliDiChiave over rows that an earlier walk
// of its lifetime went through to the end takes the ends of its ranges from that walk instead of
// reading each one again (a read of a whole block's keys): for a run of walks over the same rows
// (the write-back of a long working copy copies it, checks its serials twice, then empties it) while
// none of those rows is added or changed. Walks are the same when they read the same table on the
// same connection with the same condition, values, key and block size, however the statements name
// them (alias, quotes, index named). A walk stopped early is not remembered.
class StessiIntervalli {
public:
    StessiIntervalli();
    ~StessiIntervalli();
    StessiIntervalli(const StessiIntervalli &) = delete;
    StessiIntervalli &operator=(const StessiIntervalli &) = delete;

    // The ends of a walk gone through to the end (its first row, then each range's last), if any.
    const std::vector<QVariantList> *fini(const QString &firma) const;
    void ricorda(const QString &firma, std::vector<QVariantList> fini);

private:
    StessiIntervalli *m_prima;
    std::unordered_map<QString, std::vector<QVariantList>> m_fini;
};

}  // namespace Comune
