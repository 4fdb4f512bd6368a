// Movement rows, scratch copies and queries.
#include "posting/Movimenti.h"
#include "posting/Sportello.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/Transazioni.h"
#include "common/UtilitaDb.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace Movimenti {

namespace {

QString sqlAnno(int16_t anno) { return Funzioni::ValSql(QVariant(static_cast<int>(anno)), Funzioni::TipoDato::Intero); }
QString sqlNum(int32_t n) { return Funzioni::ValSql(QVariant(static_cast<qlonglong>(n)), Funzioni::TipoDato::Lungo); }

bool righeDettaglio(const QString &tipoRighe) { return Funzioni::UgualeTesto(tipoRighe.trimmed(), u"D"); }

// The movement's rows of a table: " Where Anno = … AND NumReg = …".
QString doveMovimento(int16_t anno, int32_t numReg)
{
    return u" Where Anno = "_s + sqlAnno(anno) + u" AND NumReg = "_s + sqlNum(numReg);
}

// A caller with a transaction open reports the failure itself once it has rolled back.
void mostraErrore(const std::exception &e)
{
    if (!Comune::TransAperta())
        Sportello::avvisaErroreSistema(e);
}

// Writes a state into the movement's lock row held under `chiave` (the caller's key or the
// standard one). 0 when written.
int statoBlocco(const QString &stato, int16_t anno, int32_t numReg, QString &chiave)
{
    int modo = 0;
    QString utente, gestione, varie;
    return Comune::BloccaDoc(stato, u"M"_s, anno, numReg, modo, !Comune::TransAperta(), chiave, u"Il movimento"_s,
                             utente, gestione, varie);
}

}  // namespace

// Replaces the target's rows of the movement by the source's, as one change: a failing copy
// leaves them as they were and throws. Nothing when the source has no row of the movement.
void SostituisciRigheMov(int16_t anno, int32_t numReg, const QString &tabDa, const QString &tabA)
{
    GestRec rec;
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString dove = doveMovimento(anno, numReg);
    // Read in the order of the key, which the key's index alone gives (suite/core/Piani.h).
    const QString ordine = u" Order By Anno, NumReg, RigLiv"_s;
    const QString sorgente = rec.ApriRec(d.db, d.chiave, QString(), u"Select * from "_s + tabDa + dove + ordine,
                                         GestRec::Snapshot);
    if (rec.SenzaRec(sorgente))
        return;
    Transazione tr(d.db, d.chiave);
    d.db.Esegui(d.chiave, u"Delete from "_s + tabA + dove);
    const QString destinazione = rec.ApriRec(d.db, d.chiave, QString(), u"Select * from "_s + tabA + dove + ordine,
                                             GestRec::Dynaset);
    rec.CopiaTabella(sorgente, destinazione);
    tr.conferma();
}

int LeggiTestMov(int16_t anno, int32_t numReg, GestRec &rec, QString &chiaveTes)
{
    if (!chiaveTes.trimmed().isEmpty())
        return 0;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        const QString sql = u"Select MovMagTes.*,MagCausali.* from "_s + u" MovMagTes INNER JOIN MagCausali"_s +
                            u" ON MovMagTes.MagCausale = MagCausali.MagCausale"_s + u" Where MovMagTes.anno = "_s +
                            sqlAnno(anno) + u" And MovMagTes.numreg = "_s + sqlNum(numReg) +
                            u" Order By MovMagTes.Anno, MovMagTes.NumReg"_s;  // through the key (suite/core/Piani.h)
        chiaveTes = rec.ApriRec(d.db, d.chiave, QString(), sql, GestRec::Dynaset);
        return 0;
    } catch (const std::exception &e) {
        const int n = Funzioni::NumErrore(e);
        mostraErrore(e);
        return n;
    }
}

QString SqlRigheMov(int16_t anno, int32_t numReg, const QString &tipoRighe, const QString &tabDett,
                    const QString &tabLiv, const QString *flagStato)
{
    const QString &d = tabDett;
    const QString &l = tabLiv;
    const QString articoli = u", Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis"_s +
                             u", Articoli.GruppoForAb, Articoli.MastroForAb, Articoli.ContoForAb"_s;
    QString sql;
    if (righeDettaglio(tipoRighe)) {
        sql = u"Select "_s + d + u".*"_s + articoli + u" from "_s + u" "_s + d + u" Inner Join Articoli"_s + u" ON ("_s +
              d + u".Articolo = Articoli.Articolo)"_s;
    } else {
        sql = u"Select "_s + l + u".*, "_s + d + u".Articolo"_s;
        // The price lists to update hang on the detail row; a database may lack them.
        if (Comune::EsisteCampoDb(d, u"ListDaAgg"_s))
            sql += u", "_s + d + u".ListDaAgg"_s;
        if (Comune::EsisteCampoDb(d, u"ListDaAggClie"_s))
            sql += u", "_s + d + u".ListDaAggClie"_s;
        sql += articoli + u" from "_s + u" ("_s + l + u" Inner Join "_s + d + u" ON ("_s + d + u".NumReg = "_s + l +
               u".NumReg)"_s + u" AND ("_s + d + u".Anno = "_s + l + u".Anno)"_s + u" AND ("_s + d + u".RigLiv = "_s +
               l + u".RigLiv)"_s + u") Inner Join Articoli"_s + u" ON ("_s + d + u".Articolo = Articoli.Articolo)"_s;
    }
    sql += u" Where "_s + d + u".Anno = "_s + sqlAnno(anno) + u" AND "_s + d + u".NumReg = "_s + sqlNum(numReg);
    if (flagStato)
        sql += u" AND "_s + d + u".FlagStato = "_s + Funzioni::ValSql(*flagStato, Funzioni::TipoDato::Testo);
    // In the order of the rows' keys, then of the line's and the article's they find: only their
    // indexes give it, so no statistics make a pass over a table look cheaper (suite/core/Piani.h).
    if (righeDettaglio(tipoRighe))
        sql += u" Order By "_s + d + u".Anno, "_s + d + u".NumReg, "_s + d + u".RigLiv, Articoli.Articolo"_s;
    else
        sql += u" Order By "_s + l + u".Anno, "_s + l + u".NumReg, "_s + l + u".RigLiv, "_s + l + u".Livello1, "_s + l +
               u".Livello2, "_s + d + u".RigLiv, Articoli.Articolo"_s;
    return sql;
}

QString SqlRsVuoto(const QString &tipoRighe, const QString &tabDett, const QString &tabLiv)
{
    // Ordered by the key (past the column compared) so that even the empty read goes through the
    // key's index.
    if (righeDettaglio(tipoRighe))
        return u"Select "_s + tabDett + u".* from"_s + u" "_s + tabDett + u" Where "_s + tabDett + u".Anno = -1 Order By "_s +
               tabDett + u".Anno, "_s + tabDett + u".NumReg"_s;
    return u"Select "_s + tabLiv + u".* from "_s + u" "_s + tabLiv + u" Where "_s + tabLiv + u".Anno = -1 Order By "_s +
           tabLiv + u".Anno, "_s + tabLiv + u".NumReg"_s;
}

int CopiaRigheMov(int16_t anno, int32_t numReg, const QString &tabDa, const QString &tabA)
{
    try {
        SostituisciRigheMov(anno, numReg, tabDa, tabA);
        return 0;
    } catch (const std::exception &e) {
        mostraErrore(e);
        return 1;
    }
}

void CancMovApp(int16_t anno, int32_t numReg, const QString &tab1, const QString &tab2, const int32_t *rigLiv,
                const QString &tab3, const QString &tab4, bool forza)
{
    struct Passo {
        const QString &tabella;
        bool perRiga;  // limited to the line when one is given
    };
    const Passo passi[] = {{tab2, true}, {tab1, false}, {tab3, true}, {tab4, true}};
    const Comune::DbDitta d = Comune::dittaCorrente();
    Transazione tr(d.db, d.chiave);
    for (const Passo &p : passi) {
        if (p.tabella.trimmed().isEmpty())
            continue;
        // Only the working tables may be emptied this way, unless the caller insists.
        if (!forza && !p.tabella.trimmed().endsWith(u"app"_s, Qt::CaseInsensitive)) {
            tr.conferma();
            Sportello::avvisa(u"Nome File non valido"_s);
            return;
        }
        QString sql = u"Delete from "_s + p.tabella + doveMovimento(anno, numReg);
        if (rigLiv && p.perRiga)
            sql += u" AND RigLiv = "_s + sqlNum(*rigLiv);
        d.db.Esegui(d.chiave, sql);
    }
    tr.conferma();
}

bool CopiaMovInApp(int16_t anno, int32_t numReg, const QString &tabDett, const QString &tabDettApp,
                   const QString &tabLiv, const QString &tabLivApp, const QString &tabMatr, const QString &tabMatrApp,
                   const QString &tabRintr, const QString &tabRintrApp, int16_t livLock, bool lockChiamante,
                   QString &chiaveLock)
{
    Sportello::ClessidraAccesa clessidra;
    QString standard = u"Standard"_s;
    QString &chiave = lockChiamante ? chiaveLock : standard;
    int esito = 0;
    if (lockChiamante || livLock > 1) {
        esito = statoBlocco(u"9"_s, anno, numReg, chiave);
    } else if (numReg > 0) {
        int modo = -1;
        QString utente, gestione = u"M"_s, varie;
        esito = Comune::BloccaDoc(u"0"_s, u"M"_s, anno, numReg, modo, true, chiave, u"Il movimento"_s, utente,
                                  gestione, varie);
    }
    if (esito > 0)
        return false;

    // The copy is one change, its final lock state included: the working tables get the whole
    // movement and the lock says "copy complete" together, or neither happens. A run cut short
    // leaves the state written above ("9": no copy to count) and the working rows as they were;
    // the lot balances take a movement for one being edited only once its copy is whole.
    struct Copia {
        const QString &da, &a;
        QString messaggio;  // blank: none
    };
    const Copia copie[] = {
        {tabDett, tabDettApp, u"Impossibile copiare dati dettaglio nella tabella d'appoggio"_s},
        {tabMatr, tabMatrApp, u"Impossibile copiare dati matricole nella tabella d'appoggio"_s},
        {tabRintr, tabRintrApp, u"Impossibile copiare dati rintracciabilità nella tabella d'appoggio"_s},
        {tabLiv, tabLivApp, QString()},
    };
    const QString finale = (!lockChiamante && livLock > 1) ? u"A"_s : u"1"_s;
    const Copia *fallita = nullptr;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        Transazione tr(d.db, d.chiave);
        // The working rows of the movement go first, serial numbers included, so that the copy
        // is exactly the movement even when an earlier copy stopped half way.
        CancMovApp(anno, numReg, tabDettApp, tabLivApp, nullptr, tabMatrApp, tabRintrApp, false);
        for (const Copia &c : copie) {
            fallita = &c;
            SostituisciRigheMov(anno, numReg, c.da, c.a);
        }
        fallita = nullptr;
        int modo = 0;
        QString utente, gestione, varie;
        Comune::ErroreBlocco errore;
        if (Comune::BloccaDoc(finale, u"M"_s, anno, numReg, modo, false, chiave, u"Il movimento"_s, utente, gestione,
                              varie, false, QString(), 0, 0, 0, nullptr, &errore) != 0)
            throw ErroreDb(errore.numero > 0 ? errore.numero : NumErr::ErroreMotore, errore.testo);
        tr.conferma();
        return true;
    } catch (const std::exception &e) {
        // Rolled back: the failure is told now that nothing is held (by the caller when its own
        // transaction is still open).
        mostraErrore(e);
        if (fallita && !fallita->messaggio.isEmpty() && !Comune::TransAperta())
            Sportello::avvisa(fallita->messaggio);
        return false;
    }
}

}  // namespace Movimenti
