/*
 * Lists the document locks held in LockGest, judges which ones were left behind by a program that
 * ended, and removes those. ElencaBlocchi reads the rows and valuta gives each a situation and a
 * note; the caller then passes the list to RimuoviBlocchiOrfani, which deletes the ones judged
 * Orfano in one transaction. The list may have aged in between, so the removal checks the process
 * again and matches the holder in its DELETE.
 */
#include "common/SbloccoDocumenti.h"

#include "common/Blocchi.h"
#include "suite/core/GestDb.h"

#include <QSqlQuery>
#include <cerrno>
#include <csignal>

namespace Comune {

namespace {

QString fase(const QString &stato)
{
    const QString s = stato.trimmed().toUpper();
    if (s == u"2")
        return QStringLiteral("Ripristino da contabilizzazione interrotto");
    if (s == u"B")
        return QStringLiteral("Cancellazione interrotta");
    // From valuta this is reached with state "3" alone, as StatoDaRecuperare lets through just
    // "2", "B" and "3".
    return QStringLiteral("Contabilizzazione interrotta");
}

void valuta(BloccoDocumento &b, const QString &terminale)
{
    // This test comes first because a process number means something only on the machine that gave
    // it: asked here, another terminal's number could be free or belong to an unrelated program.
    if (b.terminale.trimmed().compare(terminale.trimmed(), Qt::CaseInsensitive) != 0) {
        b.situazione = SituazioneBlocco::AltroTerminale;
        b.nota = QStringLiteral("Di un altro terminale: si verifica solo da ") + b.terminale.trimmed();
        return;
    }
    // A lock without a process number cannot be checked, so it counts as in use and is never
    // offered for removal.
    if (b.processo <= 0 || ProcessoAttivo(b.processo)) {
        b.situazione = SituazioneBlocco::InUso;
        b.nota = b.processo <= 0 ? QStringLiteral("Processo non indicato: non si rimuove")
                                 : QStringLiteral("In uso: il programma è in esecuzione");
        return;
    }
    // Must come before the Orfano case: the process is gone, but removing the lock would leave the
    // document's only rows stranded in the working copy.
    if (StatoDaRecuperare(b.stato)) {
        b.situazione = SituazioneBlocco::DaRecuperare;
        const QString utility = UtilitySblocco(b.gestione);
        b.nota = fase(b.stato) + QStringLiteral(": le righe sono solo nella copia di lavoro. Recuperarle con l'utility ") +
                 (utility.isEmpty() ? QStringLiteral("della gestione ") + b.gestione.trimmed()
                                    : QStringLiteral("Gestione ") + utility);
        return;
    }
    b.situazione = SituazioneBlocco::Orfano;
    b.nota = QStringLiteral("Programma non più in esecuzione: si può rimuovere");
    if (CopiaMovimentoNonIntera(b.tipo, b.stato))
        b.nota += QStringLiteral(" (con la copia di lavoro incompleta del movimento)");
}

// The working rows of a movement whose copy was never completed: the archive is whole, so what
// stands in the working tables is a part of it that no balance must count once the lock is gone.
void scartaCopiaMovimento(GestDb &db, const QString &chiave, int anno, qint32 numReg)
{
    // Runs inside the caller's transaction, so the working rows and the lock go together or not at
    // all.
    for (const QString &t : {QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLivApp"),
                             QStringLiteral("MovMagMatrApp"), QStringLiteral("MovMagRintracciaApp")}) {
        QSqlQuery q = db.EseguiParametri(chiave, QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND NumReg = ?").arg(t),
                                         {anno, numReg});
        q.finish();
    }
}

}  // namespace

bool CopiaMovimentoNonIntera(const QString &tipo, const QString &stato)
{
    return tipo.trimmed().compare(u"M", Qt::CaseInsensitive) == 0 && stato.trimmed() == u"9";
}

bool ProcessoAttivo(qint64 pid)
{
    // For kill, 0 and negative numbers address process groups, not one process, and could answer
    // yes for a process that does not exist.
    if (pid <= 0)
        return false;
    // Signal 0 only asks whether the process is there; EPERM says it is, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool StatoDaRecuperare(const QString &stato)
{
    const QString s = stato.trimmed().toUpper();
    return s == u"2" || s == u"B" || s == u"3";
}

std::vector<BloccoDocumento> ElencaBlocchi(GestDb &db, const QString &chiave, const QString &terminale)
{
    std::vector<BloccoDocumento> elenco;
    QSqlQuery q = db.EseguiParametri(chiave,
                                     QStringLiteral("SELECT Tipo, Anno, NumReg, Utente, Terminale, Ora, Stato, Gestione, "
                                                    "Processo FROM LockGest ORDER BY Tipo, Anno, NumReg"),
                                     {});
    while (q.next()) {
        BloccoDocumento b;
        b.tipo = q.value(0).toString();
        b.anno = q.value(1).toInt();
        b.numReg = q.value(2).toInt();
        b.utente = q.value(3).toString();
        b.terminale = q.value(4).toString();
        b.ora = q.value(5).toDateTime();
        b.stato = q.value(6).toString();
        b.gestione = q.value(7).toString();
        // A Null reads as 0, which valuta treats as in use.
        b.processo = q.value(8).toLongLong();
        valuta(b, terminale);
        elenco.push_back(std::move(b));
    }
    q.finish();
    return elenco;
}

int RimuoviBlocchiOrfani(GestDb &db, const QString &chiave, const std::vector<BloccoDocumento> &elenco)
{
    int tolti = 0;
    // One transaction covers the whole list: if any deletion throws, the locks already deleted
    // come back and the exception goes on to the caller.
    db.IniziaTrans(chiave);
    try {
        for (const BloccoDocumento &b : elenco) {
            if (b.situazione != SituazioneBlocco::Orfano)
                continue;
            // Checked again at the moment of the removal: a lock taken again meanwhile stays.
            if (ProcessoAttivo(b.processo))
                continue;
            // The user, terminal and process are matched as well as the document, so a lock taken
            // over by another holder since the list was read matches no row and stays.
            QSqlQuery q = db.EseguiParametri(
                chiave,
                QStringLiteral("DELETE FROM LockGest WHERE Tipo = ? AND Anno = ? AND NumReg = ? AND Utente = ? "
                               "AND Terminale = ? AND Processo = ?"),
                {b.tipo, b.anno, b.numReg, b.utente, b.terminale, b.processo});
            // Read before finish() closes the statement; zero rows means the lock had already gone
            // or changed hands, and it is not counted.
            const bool tolto = q.numRowsAffected() > 0;
            q.finish();
            tolti += tolto ? 1 : 0;
            // The working rows go only if this call removed the lock; otherwise they could belong
            // to whoever holds the document now.
            if (tolto && CopiaMovimentoNonIntera(b.tipo, b.stato))
                scartaCopiaMovimento(db, chiave, b.anno, b.numReg);
        }
        db.ConfermaTrans(chiave);
    } catch (...) {
        db.AnnullaTrans(chiave);
        throw;
    }
    return tolti;
}

}  // namespace Comune
