/*
 * Opens, commits and rolls back transactions by first working out which database manager and
 * connection key are meant, then handing both to Funzioni. The three calls of one bracket need the
 * same manager and key, or they act on different connections.
 */
#include "common/Transazioni.h"

#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"

#include <stdexcept>

namespace Comune {

namespace {

struct Bersaglio {
    GestDb &db;
    QString chiave;
};

Bersaglio bersaglio(GestDb *gestDb, bool usaGlobale, const QString &chiave)
{
    GestDb *db = usaGlobale ? stato().gestDb : gestDb;
    // Reached also when the program's own manager is not set; `gestDb` is not a fallback for it.
    if (!db)
        throw std::logic_error("Transazione senza database");
    return {*db, chiave.trimmed().isEmpty() ? stato().gsKeyDb : chiave};
}

}  // namespace

void IniziaTrans(int, bool, GestDb *gestDb, bool usaGlobale, const QString &chiave)
{
    const Bersaglio b = bersaglio(gestDb, usaGlobale, chiave);
    Funzioni::TransInizio(b.db, b.chiave);
}

void ConfermaTrans(int, bool, GestDb *gestDb, bool usaGlobale, const QString &chiave)
{
    const Bersaglio b = bersaglio(gestDb, usaGlobale, chiave);
    Funzioni::TransConferma(b.db, b.chiave);
}

void AnnullaTrans(int, bool, GestDb *gestDb, bool usaGlobale, const QString &chiave)
{
    const Bersaglio b = bersaglio(gestDb, usaGlobale, chiave);
    Funzioni::TransAnnulla(b.db, b.chiave);
}

bool TransAperta()
{
    const StatoProgramma &s = stato();
    // Looks only at the program's manager and key, so a transaction opened on another one is not
    // seen.
    return s.gestDb && s.gestDb->LivelloTrans(s.gsKeyDb) > 0;
}

}  // namespace Comune
