#include "common/Blocchi.h"

#include "common/Ambiente.h"
#include "common/FatturaPresente.h"
#include "common/Messaggi.h"
#include "common/SbloccoDocumenti.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Comune {

namespace {

const QString Standard = QStringLiteral("Standard");
const QString FineRiga = QStringLiteral("\r\n");

// A date and time as the engine keeps a DATAORA column.
QVariant dataOra(Motore motore, const QDateTime &d)
{
    if (motore == Motore::SQLite)
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d;
}

struct RigaBlocco {
    QString utente, stato, gestione, varie, istanza, terminale;
    qint64 processo = 0;
};

// The condition that picks the row of a document written by the handle's program, and its values.
QString righeDellaManiglia(const ManigliaBlocco &m, QVariantList &valori)
{
    valori << m.tipo << m.anno << m.numReg << m.utente;
    if (m.istanza.isNull())
        return QStringLiteral("Tipo = ? AND Anno = ? AND NumReg = ? AND Utente = ? AND Istanza IS NULL");
    valori << m.istanza;
    return QStringLiteral("Tipo = ? AND Anno = ? AND NumReg = ? AND Utente = ? AND Istanza = ?");
}

// Why a write under a lock whose row is gone changes nothing.
QString rigaPersa() { return QStringLiteral("La riga di blocco non esiste più"); }

}  // namespace

QString UtilitySblocco(const QString &gestione)
{
    const QString g = gestione.trimmed().toUpper();
    if (g == u"M")
        return QStringLiteral("Movimenti Interrotti");
    if (g == u"D")
        return QStringLiteral("DDT Interrotti");
    if (g == u"F")
        return QStringLiteral("Fatture Interrotte");
    if (g == u"O")
        return QStringLiteral("Ordini Vendita Interrotti");
    if (g == u"A")
        return QStringLiteral("Ordini Acquisto Interrotti");
    if (g == u"P")
        return QStringLiteral("Preventivi Interrotti");
    if (g == u"E" || g == u"0")
        return QStringLiteral("Evasione Ddt in fattura: Interrotta");
    if (g == u"1")
        return QStringLiteral("Ripristino Ddt da stampa: Interrotto");
    if (g == u"C")
        return QStringLiteral("Prima Nota Interrotti");
    return QString();
}

GestoreBlocchi::GestoreBlocchi(GestDb &db, QString chiaveDb, MenuClient *menu, QString istanza)
    : m_db(db), m_chiaveDb(std::move(chiaveDb)), m_menu(menu), m_istanza(std::move(istanza))
{
}

QString GestoreBlocchi::IstanzaProgramma()
{
    static const QString istanza = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return istanza;
}

QString GestoreBlocchi::utente() const
{
    if (!m_menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, QStringLiteral("Menu non disponibile"));
    return m_menu->NomeUtente();
}

QString GestoreBlocchi::chiaveInUso(const QString &psKeyLock) const
{
    return psKeyLock.compare(Standard, Qt::CaseInsensitive) == 0 ? m_keyLockStd : psKeyLock;
}

void GestoreBlocchi::scriviChiave(QString &psKeyLock, const QString &chiave)
{
    if (psKeyLock.compare(Standard, Qt::CaseInsensitive) == 0)
        m_keyLockStd = chiave;
    else
        psKeyLock = chiave;
}

QString GestoreBlocchi::nuovaChiave() { return QStringLiteral("Blocco%1").arg(++m_prossima); }

const ManigliaBlocco *GestoreBlocchi::maniglia(const QString &chiave) const
{
    const auto it = m_maniglie.constFind(chiaveInUso(chiave));
    return it == m_maniglie.constEnd() ? nullptr : &*it;
}

QString *GestoreBlocchi::impronta(const QString &chiave)
{
    const auto it = m_maniglie.find(chiaveInUso(chiave));
    return it == m_maniglie.end() || !it->detenuto ? nullptr : &it->impronta;
}

bool GestoreBlocchi::detiene(const QString &chiave) const
{
    const ManigliaBlocco *m = maniglia(chiave);
    return m && m->detenuto;
}

bool GestoreBlocchi::detieneDoc(const QString &tipo, int anno, qint32 numReg) const
{
    return !chiaveDelDoc(tipo, anno, numReg).isEmpty();
}

QString GestoreBlocchi::chiaveDelDoc(const QString &tipo, int anno, qint32 numReg) const
{
    for (auto it = m_maniglie.constBegin(); it != m_maniglie.constEnd(); ++it)
        if (it->detenuto && it->anno == anno && it->numReg == numReg && it->tipo.compare(tipo, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}

void GestoreBlocchi::RicordaCopia(const QString &chiave, const QString &copiaDi)
{
    const auto it = m_maniglie.find(chiaveInUso(chiave));
    if (it != m_maniglie.end())
        it->copiaDi = copiaDi;
}

int GestoreBlocchi::BloccaDoc(const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg,
                              int &piModo, bool pbMsg, QString &psKeyLock, const QString &psDescDoc,
                              QString &psUtenteLock, QString &psGestione, QString &psVarie, bool pbSoloVer,
                              const QString &psPadreTipo, int piPadreAnno, qint32 plPadreNumReg, int piAccettaMio,
                              QString *psStatoLock, ErroreBlocco *errore)
{
    if (pbSoloVer)
        piModo = -1;
    psUtenteLock.clear();
    psVarie.clear();
    if (psStatoLock)
        psStatoLock->clear();
    if (errore)
        *errore = {};
    QString chiave = chiaveInUso(psKeyLock);
    int risultato = EsitoBlocco::InUso;
    bool mostraInUso = false;

    try {
        if (piModo != -1) {
            // The state of a lock this handle holds: written by document and owner.
            scriviStato(chiave, psStato);
            risultato = EsitoBlocco::Preso;
        } else {
            const QString io = utente();
            const auto prima = m_maniglie.constFind(chiave);
            const bool teneva = prima != m_maniglie.constEnd() && prima->detenuto &&
                                prima->tipo.compare(psTipo, Qt::CaseInsensitive) == 0 && prima->anno == piAnno &&
                                prima->numReg == plNumReg;
            // A handle that already held this very lock keeps holding it unless the row found says
            // otherwise (an error on the way must not make it forget a lock it holds).
            ManigliaBlocco m{psTipo, piAnno, plNumReg, teneva ? prima->utente : QString(),
                             teneva ? prima->istanza : QString(), teneva, QString(), QString(), false, QString()};
            // A handle that lost its lock keeps knowing it until the lock is taken again, and what
            // told its document apart: taken again, the lock still guards the invoice it opened,
            // not another made under its number since.
            m.perso = prima != m_maniglie.constEnd() && prima->perso &&
                      prima->tipo.compare(psTipo, Qt::CaseInsensitive) == 0 && prima->anno == piAnno &&
                      prima->numReg == plNumReg;
            if (teneva || m.perso) {
                m.impronta = prima->impronta;
                m.statoRipreso = prima->statoRipreso;
                m.copiaDi = prima->copiaDi;
            }
            if (chiave.isEmpty())
                chiave = nuovaChiave();
            m_maniglie.insert(chiave, m);

            std::optional<RigaBlocco> riga;
            const auto leggi = [&] {
                QSqlQuery q = m_db.EseguiParametri(
                    m_chiaveDb,
                    QStringLiteral("SELECT Utente, Varie, Stato, Gestione, Istanza, Terminale, Processo FROM LockGest "
                                   "WHERE Tipo = ? AND Anno = ? AND NumReg = ?"),
                    {psTipo, piAnno, plNumReg});
                if (q.next())
                    riga = RigaBlocco{q.value(0).toString(), q.value(2).toString(), q.value(3).toString(),
                                      q.value(1).toString(),
                                      q.value(4).isNull() ? QString() : q.value(4).toString(),
                                      q.value(5).toString(), q.value(6).toLongLong()};
                q.finish();
            };
            // A row of this user left by a program of this terminal that is gone (killed in the
            // middle of a run) is taken over: the user's next run goes on from the step it records,
            // as the lock utility would otherwise have to free it first. A program still running,
            // or on another terminal, keeps its lock. A taker that does not go on by the row's
            // state leaves a row whose lines are only in the working copy as it is, for the
            // recovery the utility names.
            const auto orfanaDelTerminale = [&] {
                return riga && !riga->istanza.isNull() && riga->istanza != m_istanza &&
                       Funzioni::UgualeTesto(io, riga->utente) &&
                       Funzioni::UgualeTesto(riga->terminale, m_menu->NomeTerminale()) &&
                       riga->processo != QCoreApplication::applicationPid() && !ProcessoAttivo(riga->processo) &&
                       (piAccettaMio > 0 || !StatoDaRecuperare(riga->stato));
            };
            bool ripresa = false;

            if (pbSoloVer) {
                leggi();
            } else {
                Transazione t(m_db, m_chiaveDb);
                leggi();
                if (orfanaDelTerminale()) {
                    m_db.EseguiParametri(m_chiaveDb,
                                         QStringLiteral("UPDATE LockGest SET Istanza = ?, Processo = ? WHERE Tipo = ? "
                                                        "AND Anno = ? AND NumReg = ? AND Istanza = ?"),
                                         {m_istanza, static_cast<qint64>(QCoreApplication::applicationPid()), psTipo,
                                          piAnno, plNumReg, riga->istanza},
                                         GestDb::Savepoint);
                    if (m_db.RigheToccate(m_chiaveDb) == 1) {
                        t.conferma();
                        riga->istanza = m_istanza;
                        ripresa = true;
                    }
                }
                if (!riga) {
                    m_db.EseguiParametri(
                        m_chiaveDb,
                        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, "
                                       "PadreTipo, PadreAnno, PadreNumReg, Terminale, Processo, Istanza) "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {psTipo, piAnno, plNumReg, io, psStato,
                         dataOra(m_db.Motore(m_chiaveDb), QDateTime::currentDateTime()), psGestione, QString(),
                         psPadreTipo, piPadreAnno, plPadreNumReg, m_menu->NomeTerminale(),
                         static_cast<qint64>(QCoreApplication::applicationPid()), m_istanza},
                        GestDb::Savepoint);
                    t.conferma();
                    m.utente = io;
                    m.istanza = m_istanza;
                    m.detenuto = true;
                    m.perso = false;
                    m_maniglie.insert(chiave, m);
                    risultato = EsitoBlocco::Preso;
                }
            }

            if (!riga && pbSoloVer) {
                risultato = EsitoBlocco::Assente;
            } else if (riga) {
                psUtenteLock = riga->utente;
                psVarie = riga->varie;
                if (psStatoLock)
                    *psStatoLock = riga->stato;
                psGestione = riga->gestione;
                m.utente = riga->utente;
                m.istanza = riga->istanza;
                if (ripresa)
                    m.statoRipreso = riga->stato;
                // Another program signed in under the same user name holds it as another user would.
                const bool mio = Funzioni::UgualeTesto(io, riga->utente) &&
                                 (riga->istanza.isNull() || riga->istanza == m_istanza);
                if (mio && piAccettaMio > 0) {
                    risultato = EsitoBlocco::GiaMio;
                    m.detenuto = !pbSoloVer || teneva;
                } else if (ripresa) {
                    // Now this program's, as a lock taken anew; the handle knows the step.
                    risultato = EsitoBlocco::Preso;
                    m.detenuto = true;
                } else {
                    m.detenuto = teneva && mio;
                    mostraInUso = !pbSoloVer && pbMsg;
                }
                if (pbSoloVer)
                    risultato = EsitoBlocco::Preso;
                if (m.detenuto)
                    m.perso = false;
                m_maniglie.insert(chiave, m);
            }
        }
    } catch (const std::exception &e) {
        const int numero = Funzioni::NumErrore(e);
        const QString testo = Funzioni::DescrizioneErrore(e);
        if (errore)
            *errore = {numero, testo};
        risultato = EsitoBlocco::Errore;
        if (numero == NumErr::ChiaveDuplicata || numero == NumErr::ErroreMotore) {
            risultato = EsitoBlocco::Rifiutato;
            if (pbMsg)
                Messaggi::avvisa(psDescDoc + QStringLiteral(" è in uso") + FineRiga +
                                 QStringLiteral("Impossibile effettuare variazioni"));
        } else if (pbMsg) {
            Messaggi::MsgErrBox(testo, numero);
        }
    }

    // The message comes after the short transaction has ended: nothing waits on the user while
    // the database is held.
    if (mostraInUso)
        Messaggi::chiedi(psDescDoc + QStringLiteral(" (anno: %1 - Num.: %2) è in uso da:").arg(piAnno).arg(plNumReg) +
                             FineRiga + psUtenteLock + FineRiga + QStringLiteral("Impossibile effettuare variazioni") +
                             FineRiga + QStringLiteral("Se nessuno lo sta usando sbloccare con l'utility: ") +
                             FineRiga + QStringLiteral("Gestione ") + UtilitySblocco(psGestione),
                         {QStringLiteral("&Ok")}, 1);

    scriviChiave(psKeyLock, chiave);
    return risultato;
}

void GestoreBlocchi::scriviStato(const QString &chiave, const QString &stato)
{
    const auto it = m_maniglie.find(chiave);
    if (it == m_maniglie.end() || !it->detenuto)
        throw ErroreDb(NumErr::NessunRecordCorrente, it != m_maniglie.end() && it->perso
                                                         ? rigaPersa()
                                                         : QStringLiteral("Il documento non è bloccato da questo programma"));
    Transazione t(m_db, m_chiaveDb);
    QVariantList valori;
    if (!stato.isNull())
        valori << stato;
    const QString dove = righeDellaManiglia(*it, valori);
    // Rewriting the state as it is still takes the row: another program's delete of it waits for
    // the caller's transaction, which then finds it there.
    m_db.EseguiParametri(m_chiaveDb,
                         (stato.isNull() ? QStringLiteral("UPDATE LockGest SET Stato = Stato WHERE ")
                                         : QStringLiteral("UPDATE LockGest SET Stato = ? WHERE ")) +
                             dove,
                         valori, GestDb::Savepoint);
    if (m_db.RigheToccate(m_chiaveDb) == 0) {
        // Deleted by another hand: the handle no longer claims a lock that is not there, so no
        // later write goes on as if it held it.
        it->detenuto = false;
        it->perso = true;
        throw ErroreDb(NumErr::NessunRecordCorrente, rigaPersa());
    }
    t.conferma();
}

void GestoreBlocchi::VerificaTenuto(const QString &chiave)
{
    const auto it = m_maniglie.constFind(chiaveInUso(chiave));
    if (it == m_maniglie.constEnd() || !it->detenuto)
        throw ErroreDb(NumErr::NessunRecordCorrente, rigaPersa());
    scriviStato(chiaveInUso(chiave), QString());
}

void GestoreBlocchi::VerificaORiprendi(const QString &chiave, const QString &stato)
{
    try {
        VerificaTenuto(chiave);
    } catch (const ErroreDb &e) {
        const ManigliaBlocco *m = maniglia(chiave);
        if (e.numero() != NumErr::NessunRecordCorrente || !m || !m->perso)
            throw;
        const ManigliaBlocco prima = *m;
        QString presa = chiave, utente, gestione = QStringLiteral("F"), varie;
        int modo = -1;
        if (BloccaDoc(stato, prima.tipo, prima.anno, prima.numReg, modo, false, presa, QString(), utente, gestione,
                      varie) != EsitoBlocco::Preso)
            throw;
        // Taken again, nobody can store the document before this transaction ends: what is stored
        // now is what another desk may have stored while nobody held the lock. The same invoice
        // stored since the copy was taken makes the copy out of date: the handle holds nothing
        // again, and the row taken here goes with the caller's transaction. An invoice deleted
        // meanwhile (or another one under its number) is left to the check of the invoice itself,
        // which tells the clerk so.
        if (!prima.copiaDi.isEmpty()) {
            const DbDitta ditta{m_db, m_chiaveDb, m_menu};
            const QString ora = StatoArchiviato(ditta, prima.anno, prima.numReg);
            if (!ora.isEmpty() && ora != prima.copiaDi &&
                (prima.impronta.isEmpty() || ImprontaFattura(ditta, prima.anno, prima.numReg) == prima.impronta)) {
                const auto it = m_maniglie.find(chiaveInUso(chiave));
                it->detenuto = false;
                it->perso = true;
                throw;
            }
        }
    }
}

void GestoreBlocchi::VerificaSeChiave(const QString &chiave)
{
    if (!chiave.isEmpty())
        VerificaTenuto(chiave);
}

void GestoreBlocchi::SbloccaDoc(QString *pvKeyLock, bool pbChiudi)
{
    const QString chiave = pvKeyLock ? *pvKeyLock : m_keyLockStd;
    const auto it = m_maniglie.find(chiave);
    if (it != m_maniglie.end() && it->detenuto) {
        try {
            Transazione t(m_db, m_chiaveDb);
            QVariantList valori;
            const QString dove = righeDellaManiglia(*it, valori);
            m_db.EseguiParametri(m_chiaveDb, QStringLiteral("DELETE FROM LockGest WHERE ") + dove, valori, GestDb::Savepoint);
            t.conferma();
            it->detenuto = false;
        } catch (const std::exception &) {
            // Releasing never fails for the caller; the row stays for the unlock utility.
        }
    }
    if (pbChiudi) {
        m_maniglie.remove(chiave);
        if (pvKeyLock)
            pvKeyLock->clear();
        else
            m_keyLockStd.clear();
    }
}

int GestoreBlocchi::BloccaDocRiprova(bool &pbEsci, const QString &psStato, const QString &psTipo, int piAnno,
                                     qint32 plNumReg, int &piModo, bool pbMsg, QString &psKeyLock,
                                     const QString &psDescDoc, QString &psUtenteLock, QString &psGestione,
                                     QString &psVarie, bool pbSoloVer, const QString &psPadreTipo, int piPadreAnno,
                                     qint32 plPadreNumReg, int &piNumErr, QString &psLogErr)
{
    int risultato = EsitoBlocco::Errore;
    do {
        QString scarto;
        ErroreBlocco errore;
        risultato = BloccaDoc(psStato, psTipo, piAnno, plNumReg, piModo, pbMsg, psKeyLock, psDescDoc, psUtenteLock,
                              psGestione, psVarie, pbSoloVer, psPadreTipo, piPadreAnno, plPadreNumReg, 0, &scarto,
                              &errore);
        if (risultato == EsitoBlocco::InUso || risultato == EsitoBlocco::Rifiutato) {
            // Only "Riprova" tries again: no answer is a way out, never an endless retry.
            const int r = Messaggi::chiedi(psDescDoc + QStringLiteral(" in uso da ") + psUtenteLock,
                                           {QStringLiteral("Riprova"), QStringLiteral("Esci")}, 1);
            if (r != 1)
                pbEsci = true;
        } else if (risultato == EsitoBlocco::Errore) {
            AggLogErrori(errore.numero, psDescDoc + QStringLiteral(" n.rif %1 anno %2 errore nel loccaggio: ")
                                                        .arg(plNumReg)
                                                        .arg(piAnno) +
                                            errore.testo);
            pbEsci = true;
        } else {
            break;  // taken (0), or a result the loop cannot act on (4, 5)
        }
    } while (!pbEsci);
    piNumErr = m_numErrLock;
    psLogErr = m_logErrLock;
    return risultato;
}

void GestoreBlocchi::AggLogErrori(int numero, const QString &testo)
{
    if (m_numErrLock < 30)
        m_logErrLock += QStringLiteral("Errore n°%1 : ").arg(Funzioni::NumErrore(numero)) + testo;
    else if (m_numErrLock == 30)
        m_logErrLock += QStringLiteral("..............");
    ++m_numErrLock;
}

// ---- the program's lock manager ----

namespace {

// The lock manager kept with the state it serves.
struct ParteBlocchi : StatoProgramma::Parte {
    std::shared_ptr<GestoreBlocchi> blocchi;
};

}  // namespace

GestoreBlocchi &blocchi()
{
    StatoProgramma &s = stato();
    std::shared_ptr<GestoreBlocchi> &b = s.parte<ParteBlocchi>().blocchi;
    if (!b || &b->db() != s.gestDb || b->chiaveDb() != s.gsKeyDb || b->menu() != s.menu) {
        if (!s.gestDb)
            throw std::logic_error("Blocchi: nessun database aperto");
        b = std::make_shared<GestoreBlocchi>(*s.gestDb, s.gsKeyDb, s.menu, b ? b->istanza() : GestoreBlocchi::IstanzaProgramma());
    }
    return *b;
}

int BloccaDoc(const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg, int &piModo, bool pbMsg,
              QString &psKeyLock, const QString &psDescDoc, QString &psUtenteLock, QString &psGestione,
              QString &psVarie, bool pbSoloVer, const QString &psPadreTipo, int piPadreAnno, qint32 plPadreNumReg,
              int piAccettaMio, QString *psStatoLock, ErroreBlocco *errore)
{
    return Comune::blocchi().BloccaDoc(psStato, psTipo, piAnno, plNumReg, piModo, pbMsg, psKeyLock, psDescDoc,
                                          psUtenteLock, psGestione, psVarie, pbSoloVer, psPadreTipo, piPadreAnno,
                                          plPadreNumReg, piAccettaMio, psStatoLock, errore);
}

void SbloccaDoc(QString *pvKeyLock, bool pbChiudi) { Comune::blocchi().SbloccaDoc(pvKeyLock, pbChiudi); }

int BloccaDocRiprova(bool &pbEsci, const QString &psStato, const QString &psTipo, int piAnno, qint32 plNumReg,
                     int &piModo, bool pbMsg, QString &psKeyLock, const QString &psDescDoc, QString &psUtenteLock,
                     QString &psGestione, QString &psVarie, bool pbSoloVer, const QString &psPadreTipo,
                     int piPadreAnno, qint32 plPadreNumReg, int &piNumErr, QString &psLogErr)
{
    return Comune::blocchi().BloccaDocRiprova(pbEsci, psStato, psTipo, piAnno, plNumReg, piModo, pbMsg, psKeyLock,
                                                 psDescDoc, psUtenteLock, psGestione, psVarie, pbSoloVer,
                                                 psPadreTipo, piPadreAnno, plPadreNumReg, piNumErr, psLogErr);
}

void AggLogErrori(int numero, const QString &testo) { Comune::blocchi().AggLogErrori(numero, testo); }

}  // namespace Comune
