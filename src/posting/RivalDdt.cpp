// Revaluation of billed delivery-note movements: the listing and locking of the movements, and
// the run that copies, revalues, un-posts and posts each of them again.
#include "posting/RivalDdt.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/Transazioni.h"
#include "posting/Movimenti.h"
#include "posting/Sportello.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"

#include <QHash>
#include <QSqlQuery>
#include <exception>
#include <optional>

namespace Ripristino {
namespace {

using Funzioni::TipoDato;

const QString kDescMov = QStringLiteral("Movimenti di magazzino");

bool ugualeA(const QVariant &v, const char16_t *testo)
{
    return Funzioni::UgualeTesto(v.toString().trimmed(), QStringView(testo));
}

QString utenteCorrente()
{
    MenuClient *m = Comune::blocchi().menu();
    return m ? m->NomeUtente() : QString();
}

struct MovLista {
    int16_t anno = 0;
    int32_t numero = 0;
};
MovLista movimento(const GestRec &rec, const QString &lista)
{
    return {static_cast<int16_t>(Funzioni::ValInt(rec.LeggiCampoRec(lista, QStringLiteral("DdtTest.AnnoMovim")))),
            Funzioni::ValLong(rec.LeggiCampoRec(lista, QStringLiteral("DdtTest.NumMovim")))};
}

// Re-reads the lock row of a movement through the handle that took it (check only, so the handle
// keeps holding it while the row is still ours).
struct Verifica {
    int esito = Comune::EsitoBlocco::Errore;
    QString utente;
    QString stato;  // Stato of the row found
    Comune::ErroreBlocco errore;
    bool nostro = false;  // the row exists, is ours, and the handle holds it
};
Verifica verificaLock(const MovLista &m, QString &chiave)
{
    Verifica v;
    int modo = -1;
    QString gestione, varie;
    v.esito = Comune::BloccaDoc(QString(), QStringLiteral("M"), m.anno, m.numero, modo, false, chiave, kDescMov,
                                v.utente, gestione, varie, true, QString(), 0, 0, 0, &v.stato, &v.errore);
    v.nostro = v.esito == Comune::EsitoBlocco::Preso && Funzioni::UgualeTesto(v.utente, utenteCorrente()) &&
               Comune::blocchi().detiene(chiave);
    return v;
}

// The state of a held lock (messages only when no transaction is open).
void statoLock(QString &chiave, const QString &stato)
{
    int modo = 0;
    QString utente, gestione, varie;
    Comune::BloccaDoc(stato, QString(), 0, 0, modo, !Comune::TransAperta(), chiave, kDescMov, utente, gestione, varie);
}

// The release of the listed movements' locks at positions [da, a] going back from `a`. With
// `fermaAlPrimo` the first lock that cannot be released ends it and sets the code and text as
// the listing reports them; otherwise the others are released all the same.
bool rilasciaDa(GestRec &rec, const QString &lista, QHash<qint64, QString> &chiavi, qint64 da, qint64 a,
                bool fermaAlPrimo, int16_t *codErr, QString *testoErr)
{
    bool tutti = true;
    for (qint64 pos = a; pos >= da; --pos) {
        const auto it = chiavi.find(pos);
        if (it == chiavi.end())
            continue;  // a delivery note without a movement, or a lock already released
        rec.VaiPos(lista, pos);
        QString chiave = it.value();
        chiavi.erase(it);
        const Verifica v = verificaLock(movimento(rec, lista), chiave);
        if (v.nostro) {
            Comune::SbloccaDoc(&chiave, true);
            if (codErr)
                *codErr = 0;
            continue;
        }
        // Only forgets the handle: a row that is not ours is never deleted.
        Comune::SbloccaDoc(&chiave, true);
        tutti = false;
        if (codErr)
            *codErr = static_cast<int16_t>(-7000 - v.esito);
        if (testoErr)
            *testoErr = QStringLiteral("Errore durante la cancellazione dei loc test. movim. (Prob. durante il loc iniz.)");
        if (fermaAlPrimo)
            return false;
    }
    return tutti;
}

QString sqlElenco(int16_t anno, int32_t numRif, bool accumulo)
{
    const QString a = Funzioni::ValSql(anno, TipoDato::Intero);
    const QString n = Funzioni::ValSql(numRif, TipoDato::Lungo);
    if (accumulo)
        return QStringLiteral("SELECT DdtTest.Anno, DdtTest.AnnoMovim, DdtTest.NumMovim"
                              " FROM ((FatTest"
                              " INNER JOIN FatDett ON FatTest.Anno = FatDett.Anno AND FatTest.NumRif = FatDett.NumRif)"
                              " INNER JOIN FatAccum ON FatDett.RigLiv = FatAccum.FatRigDet"
                              " AND FatDett.NumRif = FatAccum.FatNumRif AND FatDett.Anno = FatAccum.FatAnno)"
                              " INNER JOIN DdtTest ON FatAccum.DdtNumRif = DdtTest.NumRif"
                              " AND FatAccum.DdtAnno = DdtTest.Anno"
                              " WHERE FatTest.Anno = ") +
               a + QStringLiteral(" AND FatTest.NumRif = ") + n +
               QStringLiteral(" GROUP BY DdtTest.Anno, DdtTest.AnnoMovim, DdtTest.NumMovim ORDER BY DdtTest.NumMovim");
    return QStringLiteral("SELECT DdtTest.Anno, DdtTest.AnnoMovim, DdtTest.NumMovim"
                          " FROM (FatTest"
                          " INNER JOIN FatDett ON FatTest.Anno = FatDett.Anno AND FatTest.NumRif = FatDett.NumRif)"
                          " INNER JOIN DdtTest ON FatDett.AnnoRifProv = DdtTest.Anno"
                          " AND FatDett.NumRifProv = DdtTest.NumRif"
                          " WHERE FatTest.NumRif = ") +
           n + QStringLiteral(" AND FatTest.Anno = ") + a + QStringLiteral(" AND FatDett.TipoProv = ") +
           Funzioni::ValSql(QStringLiteral("D"), TipoDato::Testo) +
           QStringLiteral(" GROUP BY DdtTest.Anno, DdtTest.AnnoMovim, DdtTest.NumMovim ORDER BY DdtTest.NumMovim");
}

bool restaInAppoggio(const MovLista &m)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM MovMagDettApp WHERE Anno = ? AND NumReg = ?)"
                       " + (SELECT COUNT(*) FROM MovMagLivApp WHERE Anno = ? AND NumReg = ?)"),
        {m.anno, m.numero, m.anno, m.numero});
    const bool resta = q.next() && q.value(0).toLongLong() > 0;
    q.finish();
    return resta;
}

// Result sets of one movement's treatment, closed on every way out.
struct InsiemiMov {
    explicit InsiemiMov(GestRec &r) : rec(r) {}
    InsiemiMov(const InsiemiMov &) = delete;
    InsiemiMov &operator=(const InsiemiMov &) = delete;
    GestRec &rec;
    QString righe, livelli, disaggD, disaggL, testata;
    ~InsiemiMov()
    {
        for (const QString *k : {&righe, &livelli, &disaggD, &disaggL, &testata})
            rec.ChiudiRec(*k);
    }
};

// The steps of one listed movement. False when the revaluation must end here (logged). The
// movement's lock stays when it got past the copy without being posted again, so that its lock
// row's state and its working copy tell how far it came.
bool trattaMovimento(Rivalutazione &r, GestRec &rec, const QString &lista, const MovLista &m, QString &chiave,
                     bool livelli, bool accumulo)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString n = QString::number(m.numero), a = QString::number(m.anno);
    const Verifica v = verificaLock(m, chiave);
    if (!v.nostro) {
        r.LogErrAggFat(v.errore.numero, QStringLiteral("Errore nella riapertura del recordset di lock, Movimento n.rif ") +
                                          n + QStringLiteral(" anno ") + a + QStringLiteral(" in uso da ") + v.utente +
                                          QStringLiteral(" : ") + v.errore.testo);
        return false;
    }
    if (!Movimenti::CopiaMovInApp(m.anno, m.numero, QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp"),
                                  QStringLiteral("MovMagLiv"), QStringLiteral("MovMagLivApp"),
                                  QStringLiteral("MovMagMatr"), QStringLiteral("MovMagMatrApp"),
                                  QStringLiteral("MovMagRintraccia"), QStringLiteral("MovMagRintracciaApp"), 0, true,
                                  chiave)) {
        r.LogErrAggFat(0, QStringLiteral("Errore nella coipia dei movimenti nell'area d'appoggio, Movimento n.rif ") + n +
                            QStringLiteral(" anno ") + a);
        return false;
    }

    InsiemiMov ins(rec);
    // The movement's rows in a working table, as an editable set in the order given.
    const auto apriApp = [&](const QString &tabella, const QString &ordine) {
        return rec.ApriRec(d.db, d.chiave, QString(),
                           QStringLiteral("SELECT %1.* FROM %1 WHERE %1.Anno = ").arg(tabella) +
                               Funzioni::ValSql(m.anno, TipoDato::Intero) +
                               QStringLiteral(" AND %1.NumReg = ").arg(tabella) +
                               Funzioni::ValSql(m.numero, TipoDato::Lungo) + QStringLiteral(" ORDER BY ") + ordine,
                           GestRec::Dynaset);
    };
    ins.righe = apriApp(QStringLiteral("MovMagDettApp"),
                        QStringLiteral("MovMagDettApp.AnnoRifProv, MovMagDettApp.NumRifProv, MovMagDettApp.RigaRifProv"));
    if (rec.SenzaRec(ins.righe)) {
        Comune::SbloccaDoc(&chiave, true);
        return true;
    }
    if (livelli)
        ins.livelli = apriApp(QStringLiteral("MovMagLivApp"),
                              QStringLiteral("MovMagLivApp.RigLiv, MovMagLivApp.Livello1, MovMagLivApp.Livello2"));

    const int16_t erroriPrima = r.NumErroriAgg();
    if (accumulo)
        r.AggImpMovConAcc(ins.righe, ins.livelli, rec, lista, r.chiaveTes());
    else
        r.AggImpMovSenzaAcc(ins.righe, ins.livelli, rec, lista, r.chiaveTes());
    // Inside the caller's transaction a movement posted with half its amounts restored would be
    // kept: the run ends and the caller rolls the whole invoice back.
    if (r.NumErroriAgg() != erroriPrima && Comune::TransAperta())
        return false;

    statoLock(chiave, QStringLiteral("2"));
    // Posting again a movement whose un-posting stopped half way would count its lines twice.
    const auto disaggiorna = [&](const QString &tipo, QString &chiaveRighe, const QString &cosa) {
        int16_t modoErr = Movimenti::ModoErrore::Mostra;
        const int esito = Movimenti::DisAggMov(m.anno, m.numero, rec, chiaveRighe, tipo, true, ins.testata, true,
                                               QStringLiteral("2"), modoErr);
        if (esito != 0)
            r.LogErrAggFat(esito, QStringLiteral("Errore nel disaggiornamento ") + cosa +
                                      QStringLiteral(" movimento n.rif ") + n + QStringLiteral(" anno ") + a);
        return esito == 0;
    };
    if (livelli && !disaggiorna(QStringLiteral("L"), ins.disaggL, QStringLiteral("dei livelli del")))
        return false;
    if (!disaggiorna(QStringLiteral("D"), ins.disaggD, QStringLiteral("del")))
        return false;
    if (ins.testata.isEmpty() && Movimenti::LeggiTestMov(m.anno, m.numero, rec, ins.testata) > 0) {
        r.LogErrAggFat(0, QStringLiteral("Non trovo più la testata del movimento n°") + n + QStringLiteral(" anno: ") + a);
        return false;
    }
    if (rec.SenzaRec(ins.testata)) {
        r.LogErrAggFat(0, QStringLiteral("Non trovo più la testata del movimento n°") + n + QStringLiteral(" anno: ") + a);
        return false;
    }

    statoLock(chiave, QStringLiteral("4"));
    rec.ModificaRec(ins.testata);
    // A movement that never had a rate of its own saved keeps the one it has.
    const QVariant cambioOrig = rec.LeggiCampoGrezzo(ins.testata, QStringLiteral("MovMagTes.CambioDocOrig"));
    if (!cambioOrig.isNull() && Funzioni::Arrotonda(Funzioni::ValDbl(cambioOrig), QStringLiteral("A"), 1, -8) != 0)
        rec.ScriviCampoRec(ins.testata, QStringLiteral("MovMagTes.Cambio"), cambioOrig);
    rec.ScriviCampoRec(ins.testata, QStringLiteral("MovMagTes.CambioDocOrig"), 0.0);
    rec.AggiornaRec(ins.testata);

    const int riagg = Movimenti::RiaggMov(m.anno, m.numero, true, false, chiave, false);
    if (riagg != 0 || restaInAppoggio(m)) {
        // Its lines were un-posted and deleted: they live only in the working copy now, which
        // stays with the lock row (and the step it reached) for the recovery.
        r.LogErrAggFat(riagg, QStringLiteral("Movimento n.rif ") + n + QStringLiteral(" anno ") + a +
                                QStringLiteral(" non riaggiornato: le righe sono rimaste nell'area d'appoggio"));
        return false;
    }
    Comune::SbloccaDoc(&chiave, true);
    return true;
}

}  // namespace

void Rivalutazione::LogErrAggFat(int32_t numero, const QString &testo)
{
    if (m_numErrori == 30)
        m_errori += QStringLiteral("..............");
    else if (m_numErrori < 30)
        m_errori += QStringLiteral("Errore n°") + QString::number(Funzioni::NumErrore(numero)) + QStringLiteral(" : ") +
                    testo + QStringLiteral(" in ") + m_passo + QStringLiteral(" di StFat\r\n");
    ++m_numErrori;
}

void Rivalutazione::ImpostaPassoAgg(const QString &passo) { m_passo = passo; }
void Rivalutazione::AzzeraErroriAgg()
{
    m_errori.clear();
    m_numErrori = 0;
}

int16_t Rivalutazione::ElencoMovDdt(GestRec &rec, int16_t anno, int32_t numRif, bool accumulo, const QString &gestione,
                     QString &chiaveLista, int16_t &codErr, QString &testoErr)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    chiaveLista = rec.ApriRec(d.db, d.chiave, QString(), sqlElenco(anno, numRif, accumulo), GestRec::Snapshot);
    QHash<qint64, QString> &chiavi = m_chiaviLock[chiaveLista];
    chiavi.clear();
    codErr = 0;
    int16_t esito = EsitoElencoMov::Bloccati;
    qint64 fermo = -1;
    // No question is asked while a write transaction is open: a movement in use stops the listing.
    const bool senzaDomande = Comune::TransAperta();
    const QString varie = QString::number(anno) + u'-' + QString::number(numRif);

    try {
        for (rec.VaiPrimo(chiaveLista); !rec.FineRec(chiaveLista) && fermo < 0; rec.VaiSucc(chiaveLista)) {
            const MovLista m = movimento(rec, chiaveLista);
            if (m.numero <= 0)
                continue;
            // A row of this user past state "0" was left by a revaluation that stopped half way:
            // its working copy may be the only copy of the movement's lines, so it is not taken
            // over (the next copy would wipe it); the recovery utility deals with it.
            {
                QString chiaveVer;
                const Verifica v = verificaLock(m, chiaveVer);
                Comune::SbloccaDoc(&chiaveVer, true);  // a check only: forgets the handle
                if (v.esito == Comune::EsitoBlocco::Preso && Funzioni::UgualeTesto(v.utente, utenteCorrente()) &&
                    v.stato.trimmed() != u"0") {
                    codErr = static_cast<int16_t>(Comune::EsitoBlocco::GiaMio);
                    testoErr = QStringLiteral("Movimento n.rif ") + QString::number(m.numero) +
                               QStringLiteral(" anno ") + QString::number(m.anno) +
                               QStringLiteral(" lasciato in sospeso da un'elaborazione interrotta (stato ") +
                               v.stato.trimmed() + QStringLiteral("): sistemarlo con l'utility Gestione ") +
                               Comune::UtilitySblocco(QStringLiteral("M"));
                    esito = EsitoElencoMov::Esci;
                    fermo = rec.PosAss(chiaveLista);
                    break;
                }
            }
            for (;;) {
                QString chiave, utente, gest = gestione, varieLette;
                int modo = -1;
                Comune::ErroreBlocco errore;
                // A row of this user in state "0" (listed by an earlier run) counts as locked.
                const int r = Comune::BloccaDoc(QStringLiteral("0"), QStringLiteral("M"), m.anno, m.numero, modo, false,
                                                chiave, kDescMov, utente, gest, varieLette, false, QStringLiteral("F"),
                                                anno, numRif, 1, nullptr, &errore);
                codErr = static_cast<int16_t>(r);
                if (r == Comune::EsitoBlocco::Preso || r == Comune::EsitoBlocco::GiaMio) {
                    if (r == Comune::EsitoBlocco::Preso)
                        d.db.EseguiParametri(d.chiave,
                                             QStringLiteral("UPDATE LockGest SET Varie = ? WHERE Tipo = 'M' AND Anno = ? "
                                                            "AND NumReg = ? AND Utente = ?"),
                                             {varie, m.anno, m.numero, utente.isEmpty() ? utenteCorrente() : utente})
                            .finish();
                    chiavi.insert(rec.PosAss(chiaveLista), chiave);
                    codErr = 0;
                    break;
                }
                Comune::SbloccaDoc(&chiave, true);  // forgets the handle; the row is not ours
                if (r == Comune::EsitoBlocco::InUso || r == Comune::EsitoBlocco::Rifiutato) {
                    const int scelta =
                        senzaDomande
                            ? 3
                            : Sportello::chiedi(QStringLiteral("Movimento in uso da ") + utente,
                                                {QStringLiteral("Riprova"), QStringLiteral("Continua con le altre fatture"),
                                                 QStringLiteral("Esci dalla stampa")},
                                                QStringLiteral("Errore nella stampa Fattura"));
                    if (scelta == 1)
                        continue;
                    esito = scelta == 2 ? EsitoElencoMov::Continua : EsitoElencoMov::Esci;
                } else {
                    codErr = static_cast<int16_t>(Funzioni::NumErrore(errore.numero));
                    testoErr = QStringLiteral("Movimento n.rif ") + QString::number(m.numero) +
                               QStringLiteral(" anno ") + QString::number(m.anno) +
                               QStringLiteral(" errore nel loccaggio della testata dei movimenti: ") + errore.testo;
                    esito = EsitoElencoMov::Esci;
                }
                fermo = rec.PosAss(chiaveLista);
                break;
            }
        }
    } catch (...) {
        // Nothing stays locked behind a failure of the listing.
        rilasciaDa(rec, chiaveLista, chiavi, 0, rec.NumRec(chiaveLista) - 1, false, nullptr, nullptr);
        m_chiaviLock.remove(chiaveLista);
        throw;
    }

    if (fermo >= 0 && !rilasciaDa(rec, chiaveLista, chiavi, 0, fermo - 1, true, &codErr, &testoErr))
        esito = EsitoElencoMov::Esci;
    rec.VaiPrimo(chiaveLista);
    return esito;
}

void Rivalutazione::RilasciaMovDdt(GestRec &rec, const QString &chiaveLista)
{
    if (!rec.Aperto(chiaveLista))
        return;
    // Every listed movement, not only those whose handle is still known: after a rollback the
    // lock rows released inside the caller's transaction are back.
    QHash<qint64, QString> chiavi = m_chiaviLock.take(chiaveLista);
    const QString io = utenteCorrente();
    for (rec.VaiPrimo(chiaveLista); !rec.FineRec(chiaveLista); rec.VaiSucc(chiaveLista)) {
        const MovLista m = movimento(rec, chiaveLista);
        if (m.numero <= 0)
            continue;
        QString chiave = chiavi.value(rec.PosAss(chiaveLista));
        const Verifica v = verificaLock(m, chiave);
        if (!v.nostro && v.esito == Comune::EsitoBlocco::Preso && Funzioni::UgualeTesto(v.utente, io)) {
            // Our row through a handle that no longer holds it: taken again as ours, then released.
            int modo = -1;
            QString utente, gestione, varie;
            Comune::BloccaDoc(QStringLiteral("0"), QStringLiteral("M"), m.anno, m.numero, modo, false, chiave,
                              kDescMov, utente, gestione, varie, false, QString(), 0, 0, 1);
        }
        Comune::SbloccaDoc(&chiave, true);  // deletes the row only when the handle holds it
    }
    rec.VaiPrimo(chiaveLista);
}

void Rivalutazione::DisAggFattura(GestRec &rec, const QString &chiaveLockFat, const QString &chiaveLista, bool accumulo,
                   const QString &chiaveTes, const QString &chiaveRighe, int16_t &numErrori, QString &errori)
{
    AzzeraErroriAgg();
    m_chiaveTes = chiaveTes;
    ImpostaPassoAgg(QStringLiteral("Disaggiornamento della Fattura"));
    try {
        bool articoliMag = false;
        for (rec.VaiPrimo(chiaveRighe); !rec.FineRec(chiaveRighe) && !articoliMag; rec.VaiSucc(chiaveRighe))
            articoliMag = ugualeA(rec.LeggiCampoRec(chiaveRighe, QStringLiteral("TipoRiga")), u"A") &&
                          ugualeA(rec.LeggiCampoRec(chiaveRighe, QStringLiteral("Articoli.ArtMag")), u"S");
        rec.VaiPrimo(chiaveRighe);
        if (articoliMag && !rec.SenzaRec(chiaveLista))
            AggMovBolle(rec, chiaveLockFat, chiaveLista, accumulo);
        else
            RilasciaMovDdt(rec, chiaveLista);  // nothing to revalue: the listed movements are free again
    } catch (const std::exception &e) {
        LogErrAggFat(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
    }
    numErrori = m_numErrori;
    errori = m_errori;
}

void Rivalutazione::AggMovBolle(GestRec &rec, const QString &chiaveLockFat, const QString &chiaveLista, bool accumulo)
{
    ImpostaPassoAgg(QStringLiteral("Aggiornamento dei movimenti di magazzino delle bolle collegate"));
    QString chiaveFat = chiaveLockFat;
    {
        int modo = 0;
        QString utente, gestione, varie;
        Comune::BloccaDoc(QStringLiteral("C"), QString(), 0, 0, modo, !Comune::TransAperta(), chiaveFat,
                          QStringLiteral("La fattura"), utente, gestione, varie);
    }
    if (rec.SenzaRec(chiaveLista))
        return;
    MenuClient *menu = Comune::blocchi().menu();
    const bool livelli =
        menu && menu->LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()).toString().trimmed().toUpper() == u"S";
    QHash<qint64, QString> &chiavi = m_chiaviLock[chiaveLista];

    for (rec.VaiPrimo(chiaveLista); !rec.FineRec(chiaveLista); rec.VaiSucc(chiaveLista)) {
        const MovLista m = movimento(rec, chiaveLista);
        if (m.numero <= 0)
            continue;
        const qint64 pos = rec.PosAss(chiaveLista);
        QString chiave = chiavi.take(pos);
        bool avanti = false;
        try {
            avanti = trattaMovimento(*this, rec, chiaveLista, m, chiave, livelli, accumulo);
        } catch (const std::exception &e) {
            LogErrAggFat(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e));
        }
        if (!avanti) {
            // The movement that stopped keeps its lock (its state tells how far it came); the ones
            // not yet touched are free again.
            if (!chiave.isEmpty() && Comune::blocchi().detiene(chiave))
                chiavi.insert(pos, chiave);
            rilasciaDa(rec, chiaveLista, chiavi, pos + 1, rec.NumRec(chiaveLista) - 1, false, nullptr, nullptr);
            rec.VaiPos(chiaveLista, pos);
            return;
        }
    }
}

}  // namespace Ripristino
