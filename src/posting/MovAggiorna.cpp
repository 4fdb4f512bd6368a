// The posting runs: each line of a movement in a transaction of its own (a savepoint of the
// caller's when one is open), retried on locked and changed data.
//
// A line is done whole or not at all: when it is given up (the user answers No to retrying, or
// an error is shown and passed), its transaction is rolled back, so its totals and its row stay
// as they were; the row is neither moved to the archive, nor marked, nor deleted, and the run
// reports the first such line's error number instead of success.
//
// When the caller already has a transaction open it wants all or nothing: the run shows no window
// and asks nothing, retries a locked or changed line silently, and returns the number of the
// first line that still fails, leaving the caller to roll everything back.
#include "posting/Movimenti.h"
#include "posting/MovRigaComune.h"
#include "suite/core/Servizi.h"
#include "posting/PassoRigaMov.h"
#include "posting/Sportello.h"

#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/Transazioni.h"
#include "common/UtilitaDb.h"
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/ScritturaNellaTransazione.h"

#include <QDate>
#include <exception>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Movimenti {

namespace {
struct ServizioPassoRiga {
    using Tipo = PassoRiga;
    static Tipo predefinito() { return {}; }
};
}  // namespace

PassoRiga &passoRiga() { return servizi().di<ServizioPassoRiga>(); }

namespace {

const QString kACapo = u"\r\n"_s;
const QString kMaschera = u"#,###.^^^^^^"_s;

bool righeDettaglio(const QString &tipoRighe) { return Funzioni::UgualeTesto(tipoRighe.trimmed(), u"D"); }
QString nomeRighe(const QString &tipoRighe)
{
    return righeDettaglio(tipoRighe) ? u"Righe di dettaglio"_s : u"Righe dei livelli"_s;
}
QString sqlAnno(int16_t anno) { return Funzioni::ValSql(QVariant(static_cast<int>(anno)), Funzioni::TipoDato::Intero); }
QString sqlNum(int32_t n) { return Funzioni::ValSql(QVariant(static_cast<qlonglong>(n)), Funzioni::TipoDato::Lungo); }

int chiamaPasso(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
                const QString &tipoRighe, double &totMov, QString &modoRip)
{
    double valScaLire = 0, valSca = 0;
    const PassoRiga &passo = passoRiga();
    if (passo)
        return passo(oper, archivio, rec, chiaveTes, chiaveRighe, tipoRighe, true, 0, valScaLire, valSca, true, true,
                     totMov, modoRip);
    return AggRigaMov(oper, archivio, rec, chiaveTes, chiaveRighe, tipoRighe, true, 0, valScaLire, valSca, true, true,
                      totMov, modoRip);
}

// Closes the progress display when the run opened it on the progress window, however the run
// ends.
class ChiusuraAvanzamento {
public:
    explicit ChiusuraAvanzamento(bool suForm) : m_suForm(suForm) {}
    ~ChiusuraAvanzamento()
    {
        if (m_suForm && m_aperto)
            Sportello::attuale().chiudiAvanzamento();
    }
    // Opens the display with the run's message and title, on the progress window or in the place
    // chosen before.
    void apri(int64_t totale, const QString &messaggio, const QString &titolo)
    {
        Sportello::attuale().apriAvanzamento(
            m_suForm ? Sportello::SedeAvanzamento::Elaborazione : Sportello::SedeAvanzamento::Scelta, totale,
            messaggio, titolo);
        m_aperto = true;
    }

private:
    bool m_suForm;
    bool m_aperto = false;
};

// How a line ended.
enum class EsitoRiga { Fatta, Abbandonata, Ferma };

// What a run knows to post its lines.
struct Corsa {
    bool posta = true;          // posting (10 attempts, first counter 1) or un-posting (11, from 0)
    QString messaggio;          // the run message
    QString titoloErr;          // the error window's title
    QString tabRighe;           // the archive table that qualifies the line's fields
    int16_t *modoErr = nullptr;
    bool annidata = false;      // the caller has a transaction open
    GestRec *rec = nullptr;
    QString chiaveTes, chiaveRighe;
};

Corsa corsa(bool posta, const QString &tipoRighe, int16_t &modoErr, GestRec &rec, const QString &chiaveTes)
{
    Corsa c;
    c.posta = posta;
    c.messaggio = (posta ? u"Aggiornamento movimenti in corso: "_s : u"Disaggiornamento movimenti in corso: "_s) +
                  nomeRighe(tipoRighe);
    c.titoloErr = posta ? u"Errore durante l'Aggiornamento"_s : u"Errore durante il Disaggiornamento"_s;
    c.tabRighe = righeDettaglio(tipoRighe) ? u"MovMagDett"_s : u"MovMagLiv"_s;
    c.modoErr = &modoErr;
    c.rec = &rec;
    c.chiaveTes = chiaveTes;
    return c;
}

// The reads the line step makes first, to send with the beginning of the line's transaction:
// only for the program's own step (another step reads what it reads).
std::function<std::vector<GestRec::Lettura>()> lettureRiga(const QString &oper, bool archivio, GestRec &rec,
                                                           const QString &chiaveTes, const QString &chiaveRighe,
                                                           const QString &tipoRighe)
{
    if (passoRiga())
        return {};
    return [=, &rec] { return LettureRigaMov(oper, archivio, rec, chiaveTes, chiaveRighe, tipoRighe); };
}

// Begins the line's transaction, with the line's first reads when `letture` gives them. A failure
// after the transaction began undoes it (a run inside a caller's transaction begins a level
// only, without reads).
void iniziaRiga(const Corsa &c, const std::function<std::vector<GestRec::Lettura>()> &letture)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    // Only PostgreSQL sends them ahead: elsewhere they are not even worked out.
    if (!letture || c.annidata || d.db.Motore(d.chiave) != Motore::PostgreSQL) {
        Comune::IniziaTrans();
        return;
    }
    try {
        c.rec->IniziaTransConLetture(d.db, d.chiave, letture());
    } catch (...) {
        if (Comune::TransAperta()) {
            try {
                Comune::AnnullaTrans();
            } catch (const std::exception &) {
                // The failure of the line is the one to report.
            }
        }
        throw;
    }
}

// Runs the steps of the current line in a transaction of its own until they are done or the
// line is given up; `errore` gets the number of a line that was not done. `letture`, when given,
// tells the reads the steps make first (lettureRiga).
EsitoRiga lavoraRiga(Corsa &c, const std::function<void()> &passi, int &errore,
                     const std::function<std::vector<GestRec::Lettura>()> &letture = {})
{
    int contatore = c.posta ? 1 : 0;
    auto tentativo = [&](bool bloccati, int n) {
        Sportello::attuale().messaggioAvanzamento(c.messaggio + kACapo +
                     (bloccati ? u"Dati bloccati tentativo n. "_s : u"Dati modificati tentativo n. "_s) +
                     QString::number(n));
    };
    for (;;) {
        // Answers read ahead and not taken belong to the attempt's transaction only.
        struct Dimentica {
            GestRec &rec;
            ~Dimentica() { rec.DimenticaLetture(); }
        } dimentica{*c.rec};
        try {
            iniziaRiga(c, letture);
            try {
                {
                    // Any failure undoes the line's whole level below: its writes need none of their own.
                    const ScritturaNellaTransazione::Ambito nellaRiga;
                    passi();
                }
                Comune::ConfermaTrans();
                return EsitoRiga::Fatta;
            } catch (...) {
                try {
                    Comune::AnnullaTrans();
                } catch (const std::exception &) {
                    // The failure of the line is the one to report.
                }
                throw;
            }
        } catch (const std::exception &e) {
            const int n = Funzioni::NumErrore(e);
            if (n == NumErr::RecordBloccato || n == NumErr::ModificatoDaAltri) {
                const bool bloccati = n == NumErr::RecordBloccato;
                if (contatore < 10) {
                    // A posting run numbers a change conflict before counting it.
                    if (c.posta && !bloccati) {
                        tentativo(false, contatore);
                        ++contatore;
                    } else {
                        ++contatore;
                        tentativo(bloccati, contatore);
                    }
                    continue;
                }
                if (c.annidata) {
                    errore = n;
                    return EsitoRiga::Ferma;
                }
                const QString domanda =
                    (bloccati ? u"Dati in uso da altri: RIPROVARE"_s : u"Dati modificati da altri: RIPROVARE"_s) +
                    kACapo + u"(In caso contrario i dati delle sintesi movimenti potrebbero non essere giusti)"_s;
                if (Sportello::chiedi(domanda, {u"&Sì"_s, u"&No"_s}) == 1) {
                    contatore = 1;
                    tentativo(bloccati, contatore);
                    continue;
                }
                errore = n;
                return EsitoRiga::Abbandonata;
            }
            errore = n;
            if (*c.modoErr == ModoErrore::Ferma) {
                *c.modoErr = static_cast<int16_t>(n);
                return EsitoRiga::Ferma;
            }
            if (c.annidata)
                return EsitoRiga::Ferma;
            if (*c.modoErr == ModoErrore::Mostra)
                MostraErrAggMov(u"Errore ("_s + QString::number(n) + u") "_s + Funzioni::DescrizioneErrore(e),
                                c.titoloErr, *c.rec, c.chiaveTes, c.chiaveRighe, c.tabRighe);
            return EsitoRiga::Abbandonata;
        }
    }
}

// The error of a failure outside the lines: shown, and its number for the run's result.
int erroreFuoriRiga(const std::exception &e, bool annidata)
{
    if (!annidata)
        Sportello::avvisaErroreSistema(e);
    return Funzioni::NumErrore(e);
}

// The line's Lire and Euro amounts from its value in the movement's currency, whose conversion
// operator (`operatore`) the run read once.
std::pair<double, double> importiLireEuro(GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
                                          const QString &tabRighe, const QString &operatore)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString moneta = rec.LeggiCampoRec(chiaveTes, u"Moneta"_s).toString();
    Calcoli::ArgConvValuta a;
    a.importo = rec.LeggiCampoRec(chiaveRighe, tabRighe + u".ValTotale"_s, Funzioni::TipoDato::Doppio);
    a.cambio = rec.LeggiCampoRec(chiaveTes, u"Cambio"_s, Funzioni::TipoDato::Doppio);
    a.operatore = operatore;
    a.moneta = moneta;
    a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
    a.origine = u"E"_s;
    a.valutaOrigine = u"E"_s;
    const Calcoli::EsitoConvValuta r = Calcoli::ConvValuta(a, &d);
    return {r.lire, r.euro};
}

// Writes the line's Lire and Euro amounts and its posted state, in one statement before the line
// is posted (the line's transaction undoes it when the posting fails). Through the lines set the
// first time; once a write through it was rolled back the set holds values the table no longer
// has, so a retry writes the table by the line's key instead (the set already shows the values).
void scriviImporti(GestRec &rec, const QString &chiaveRighe, const QString &tabRighe, bool dettaglio, double lire,
                   double euro, const QString &flagStato, bool &insiemeAvanti)
{
    if (!insiemeAvanti) {
        rec.ModificaRec(chiaveRighe);
        rec.ScriviCampoRec(chiaveRighe, u"ValLire"_s, lire);
        rec.ScriviCampoRec(chiaveRighe, u"ValEuro"_s, euro);
        rec.ScriviCampoRec(chiaveRighe, u"FlagStato"_s, flagStato);
        rec.AggiornaRec(chiaveRighe);
        insiemeAvanti = true;
        return;
    }
    const Comune::DbDitta d = Comune::dittaCorrente();
    auto campo = [&](const char16_t *nome) { return rec.LeggiCampoGrezzo(chiaveRighe, tabRighe + u"."_s + QString::fromUtf16(nome)); };
    QString sql = u"UPDATE "_s + tabRighe +
                  u" SET ValLire = ?, ValEuro = ?, FlagStato = ? WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s;
    QVariantList valori{lire, euro, flagStato, campo(u"Anno"), campo(u"NumReg"), campo(u"RigLiv")};
    if (!dettaglio) {
        sql += u" AND Livello1 = ? AND Livello2 = ?"_s;
        valori << campo(u"Livello1") << campo(u"Livello2");
    }
    d.db.EseguiParametri(d.chiave, sql, valori);
}

}  // namespace

int AggMov(int16_t anno, int32_t numReg, GestRec &rec, const QString &tipoRighe, bool avanz, QString &chiaveTes,
           QString &chiaveRighe, bool app, const QString &flagStato, int16_t &modoErr, bool soloDaRiagg)
{
    const riga::MemoriaCorsa memoria;
    const int letto = LeggiTestMov(anno, numReg, rec, chiaveTes);
    if (letto > 0)
        return letto;
    const bool dettaglio = righeDettaglio(tipoRighe);
    Sportello::Impiegato &av = Sportello::attuale();
    ChiusuraAvanzamento chiusura(avanz);
    Corsa c = corsa(true, tipoRighe, modoErr, rec, chiaveTes);

    bool righeMie = false;
    QString chiaveCopia;
    double totMov = 0;
    QString modoRip;
    QString operatore;  // of the movement's currency, for the archive lines' amounts
    qint64 totale = 0;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        c.annidata = Comune::TransAperta();
        if (!app)
            operatore = Calcoli::LeggiMoneta(d, rec.LeggiCampoRec(chiaveTes, u"Moneta"_s).toString()).operatore;
        if (chiaveRighe.trimmed().isEmpty()) {
            const QString stato = u"2"_s;
            const QString sql = app ? SqlRigheMov(anno, numReg, tipoRighe, u"MovMagDettApp"_s, u"MovMagLivApp"_s)
                                    : SqlRigheMov(anno, numReg, tipoRighe, u"MovMagDett"_s, u"MovMagLiv"_s,
                                                  soloDaRiagg ? &stato : nullptr);
            chiaveRighe = rec.ApriRec(d.db, d.chiave, QString(), sql, GestRec::Dynaset);
            righeMie = true;
        } else {
            rec.VaiPrimo(chiaveRighe);
        }
        if (app)
            chiaveCopia = rec.ApriRec(d.db, d.chiave, QString(),
                                      SqlRsVuoto(tipoRighe, u"MovMagDett"_s, u"MovMagLiv"_s), GestRec::Dynaset);
        totale = rec.NumRec(chiaveRighe);
        chiusura.apri(totale, c.messaggio, u" Aggiornamento Movimenti"_s);

        // The header's extra costs are shared over the lines by quantity or value of the rows
        // being posted: the working rows in working mode, the archive rows otherwise.
        const QVariant spese = rec.LeggiCampoRec(chiaveTes, u"MovMagTes.ImportoSpese"_s, Funzioni::TipoDato::Doppio);
        if (Comune::ConfrValArrot(spese, 0.0, -8) != 0) {
            modoRip = Comune::ParPers(u"Magazzino"_s, u"RipartSpesePercVal"_s, u"V"_s);
            totMov = CalcTotMov(rec.LeggiCampoRec(chiaveTes, u"MagCausali.RipartSpese"_s).toString(),
                                static_cast<int16_t>(rec.LeggiCampoRec(chiaveTes, u"MovMagTes.Anno"_s).toInt()),
                                rec.LeggiCampoRec(chiaveTes, u"MovMagTes.Numreg"_s).toInt(),
                                app ? u"App"_s : QString());
        }
    } catch (const std::exception &e) {
        if (righeMie)
            rec.ChiudiRec(chiaveRighe);
        rec.ChiudiRec(chiaveCopia);
        return erroreFuoriRiga(e, c.annidata);
    }
    c.chiaveRighe = chiaveRighe;

    int primoAbbandono = 0;
    qint64 saltate = 0;  // working rows given up: they stay at the start of the set
    while (!rec.FineRec(chiaveRighe)) {
        const qint64 fatti = app ? totale - (rec.NumRec(chiaveRighe) - saltate) + 1 : rec.PosAss(chiaveRighe) + 1;
        av.messaggioAvanzamento(c.messaggio);
        av.avanza(fatti, QString());
        bool insiemeAvanti = false;
        int errore = 0;
        const EsitoRiga esito = lavoraRiga(
            c,
            [&] {
                if (!app) {
                    const auto [lire, euro] = importiLireEuro(rec, chiaveTes, chiaveRighe, c.tabRighe, operatore);
                    scriviImporti(rec, chiaveRighe, c.tabRighe, dettaglio, lire, euro, flagStato, insiemeAvanti);
                }
                chiamaPasso(u"A"_s, !app, rec, chiaveTes, chiaveRighe, tipoRighe, totMov, modoRip);
                if (app) {
                    rec.CopiaRighe(chiaveRighe, chiaveCopia);
                    rec.AggiornaRec(chiaveCopia);
                    rec.CancellaRec(chiaveRighe);
                }
            },
            errore, lettureRiga(u"A"_s, !app, rec, chiaveTes, chiaveRighe, tipoRighe));
        if (esito == EsitoRiga::Ferma) {
            if (righeMie)
                rec.ChiudiRec(chiaveRighe);
            rec.ChiudiRec(chiaveCopia);
            return errore;
        }
        if (esito == EsitoRiga::Abbandonata) {
            if (primoAbbandono == 0)
                primoAbbandono = errore;
            if (app)
                ++saltate;
        }
        if (app)
            rec.VaiPos(chiaveRighe, saltate);
        else
            rec.VaiSucc(chiaveRighe);
    }
    if (righeMie)
        rec.ChiudiRec(chiaveRighe);
    rec.ChiudiRec(chiaveCopia);
    return primoAbbandono;
}

int DisAggMov(int16_t anno, int32_t numReg, GestRec &rec, QString &chiaveRighe, const QString &tipoRighe, bool avanz,
              QString &chiaveTes, bool cancella, const QString &flagStato, int16_t &modoErr)
{
    const riga::MemoriaCorsa memoria;
    const int letto = LeggiTestMov(anno, numReg, rec, chiaveTes);
    if (letto > 0)
        return letto;
    Sportello::Impiegato &av = Sportello::attuale();
    ChiusuraAvanzamento chiusura(avanz);
    Corsa c = corsa(false, tipoRighe, modoErr, rec, chiaveTes);
    qint64 totale = 0;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        c.annidata = Comune::TransAperta();
        chiaveRighe = rec.ApriRec(d.db, d.chiave, QString(),
                                  SqlRigheMov(anno, numReg, tipoRighe, u"MovMagDett"_s, u"MovMagLiv"_s),
                                  GestRec::Dynaset);
        totale = rec.NumRec(chiaveRighe);
        chiusura.apri(totale, c.messaggio, u" Disaggiornamento Movimenti"_s);
    } catch (const std::exception &e) {
        return erroreFuoriRiga(e, c.annidata);
    }
    c.chiaveRighe = chiaveRighe;

    // The expense total the line step receives: -1, which it turns into 0 for the lines after.
    double totMov = -1;
    QString modoRip;
    int primoAbbandono = 0;
    qint64 saltate = 0;  // lines given up while deleting: they stay at the start of the set
    while (!rec.FineRec(chiaveRighe)) {
        const qint64 fatti =
            cancella ? totale - (rec.NumRec(chiaveRighe) - saltate) + 1 : rec.PosAss(chiaveRighe) + 1;
        av.messaggioAvanzamento(c.messaggio);
        av.avanza(fatti, QString());
        qint64 prima = 0, posizione = 0;
        bool tenuta = false;  // the set kept the deleted row in its count
        int errore = 0;
        const EsitoRiga esito = lavoraRiga(
            c,
            [&] {
                chiamaPasso(u"D"_s, !cancella, rec, chiaveTes, chiaveRighe, tipoRighe, totMov, modoRip);
                if (cancella) {
                    prima = rec.NumRec(chiaveRighe);
                    posizione = rec.PosAss(chiaveRighe);
                    rec.CancellaRec(chiaveRighe);
                    tenuta = rec.NumRec(chiaveRighe) == prima;
                } else {
                    rec.ModificaRec(chiaveRighe);
                    rec.ScriviCampoRec(chiaveRighe, u"FlagStato"_s, flagStato);
                    rec.AggiornaRec(chiaveRighe);
                }
            },
            errore, lettureRiga(u"D"_s, !cancella, rec, chiaveTes, chiaveRighe, tipoRighe));
        if (esito == EsitoRiga::Ferma)
            return errore;
        if (!cancella) {
            if (esito == EsitoRiga::Abbandonata && primoAbbandono == 0)
                primoAbbandono = errore;
            rec.VaiSucc(chiaveRighe);
            continue;
        }
        if (esito == EsitoRiga::Abbandonata) {
            if (primoAbbandono == 0)
                primoAbbandono = errore;
            ++saltate;
            rec.VaiPos(chiaveRighe, rec.PosAss(chiaveRighe) + 1);
        } else if (tenuta) {
            rec.VaiPos(chiaveRighe, posizione + 1);
        } else {
            rec.VaiPos(chiaveRighe, saltate);
        }
    }
    return primoAbbandono;
}

namespace {

int riposta(int16_t anno, int32_t numReg, bool avanzInElab, bool disagg, QString &chiaveLock, bool soloAgg)
{
    Sportello::ClessidraAccesa clessidra;
    if (!avanzInElab)
        Sportello::attuale().ospitaAvanzamento(true);
    const Comune::DbDitta d = Comune::dittaCorrente();
    const bool annidata = Comune::TransAperta();
    GestRec rec;
    QString chiaveTes;

    // A step that fails ends the re-posting where it is. Inside the caller's transaction it ends
    // with an error, so the caller undoes the whole of it; on its own the run stops and answers
    // the error, leaving the lock row's state on the last step reached and the working copy as
    // it is: after step "B" or "2" that copy is the movement's only one.
    auto ferma = [&](int numero, const QString &fase) {
        if (annidata)
            throw ErroreDb(numero,
                           u"Riaggiornamento del movimento %1/%2 interrotto (%3)"_s.arg(anno).arg(numReg).arg(fase));
        return numero;
    };
    auto stato = [&](const QString &s) {
        int modo = 0;
        QString utente, gestione, varie;
        const int esito = Comune::BloccaDoc(s, u"M"_s, anno, numReg, modo, !annidata, chiaveLock, u"Il movimento"_s,
                                            utente, gestione, varie);
        return esito == 0 ? 0 : ferma(NumErr::ErroreMotore, u"stato "_s + s);
    };
    const QString dove = u" Where anno = "_s + sqlAnno(anno) + u" And numreg = "_s + sqlNum(numReg);

    if (!soloAgg) {
        if (disagg) {
            if (const int e = stato(u"2"_s))
                return e;
            QString righeL, righeD;
            int16_t modo = ModoErrore::Mostra;
            // A line left posted in the archive would be counted again by the working copy.
            if (const int e = DisAggMov(anno, numReg, rec, righeL, u"L"_s, avanzInElab, chiaveTes, true, u"2"_s, modo))
                return ferma(e, u"righe dei livelli"_s);
            modo = ModoErrore::Mostra;
            if (const int e = DisAggMov(anno, numReg, rec, righeD, u"D"_s, avanzInElab, chiaveTes, true, u"2"_s, modo))
                return ferma(e, u"righe di dettaglio"_s);
        } else if (const int e = stato(u"B"_s)) {
            return e;
        }
        // The archive rows of the movement go together.
        Transazione tr(d.db, d.chiave);
        if (!disagg) {
            d.db.Esegui(d.chiave, u"Delete from MovMagDett"_s + dove);
            d.db.Esegui(d.chiave, u"Delete from MovMagLiv"_s + dove);
        }
        d.db.Esegui(d.chiave, u"Delete from MovMagMatr"_s + dove);
        d.db.Esegui(d.chiave, u"Delete from MovMagRintraccia"_s + dove);
        tr.conferma();
    }

    if (const int e = stato(u"3"_s))
        return e;
    for (const QString &tipo : {u"L"_s, u"D"_s}) {
        QString righe;
        int16_t modo = ModoErrore::Mostra;
        // Lines left in the working tables keep their serials and lots there with them.
        if (const int e = AggMov(anno, numReg, rec, tipo, avanzInElab, chiaveTes, righe, true, u"0"_s, modo, true))
            return ferma(e, tipo == u"L" ? u"righe dei livelli"_s : u"righe di dettaglio"_s);
    }
    // The serials and lots go back to the archive and leave the working tables as one change: a
    // lot row in both would count twice in the lot balances (working lot rows always count), one
    // in neither would be lost. A failure leaves the working rows, then the only copy, for a
    // retry (which replaces the archive rows again) and ends the run with the error: shown and
    // answered on its own, the caller's to undo inside its transaction. The lock row stays at
    // "3" either way: the caller releases it once the run is over.
    {
        Transazione tr(d.db, d.chiave);
        SostituisciRigheMov(anno, numReg, u"MovMagMatrApp"_s, u"MovMagMatr"_s);
        SostituisciRigheMov(anno, numReg, u"MovMagRintracciaApp"_s, u"MovMagRintraccia"_s);
        CancMovApp(anno, numReg, QString(), QString(), nullptr, u"MovMagMatrApp"_s, u"MovMagRintracciaApp"_s, false);
        tr.conferma();
    }
    AggValScarico(true, anno, numReg, QString(), QString());
    return 0;
}

}  // namespace

int RiaggMov(int16_t anno, int32_t numReg, bool avanzInElab, bool disagg, QString &chiaveLock, bool soloAgg)
{
    if (Comune::TransAperta())
        return riposta(anno, numReg, avanzInElab, disagg, chiaveLock, soloAgg);
    // On its own, a statement that fails between the steps (the archive rows' deletion, the
    // serials' and lots' return to the archive, the discharge values) stops the run like a failing step: its
    // error is shown and answered, and the lock row stays where the run got to.
    try {
        return riposta(anno, numReg, avanzInElab, disagg, chiaveLock, soloAgg);
    } catch (const std::exception &e) {
        return erroreFuoriRiga(e, false);
    }
}

void MostraErrAggMov(const QString &msgErr, const QString &titoloErr, GestRec &rec, const QString &chiaveTes,
                     const QString &chiaveRighe, const QString &tabRighe)
{
    auto comeLetto = [](const QVariant &v) {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(u"dd/MM/yyyy"_s);
        return v.toString();
    };
    const int decQta = stato().calcoli.giNumDecQtaAz;
    auto qta = [&](const QVariant &v) { return Funzioni::CreaMaschera(v, decQta, QString(), false, u"#,##0"_s, u"^"_s); };
    auto testa = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveTes, campo); };
    auto riga = [&](const char16_t *campo) { return rec.LeggiCampoRec(chiaveRighe, tabRighe + u"."_s + QString::fromUtf16(campo)); };
    Sportello::DatiErrAggMov d;
    d.titolo = titoloErr;
    d.errore = msgErr;
    d.numReg = comeLetto(testa(u"NumReg"_s));
    d.dataReg = comeLetto(testa(u"DataReg"_s));
    d.causale = comeLetto(testa(u"MovMagtes.MagCausale"_s));
    d.magazzinoProv = comeLetto(testa(u"MagazzinoProv"_s));
    d.magazzinoDest = comeLetto(testa(u"MagazzinoDest"_s));
    d.listino = comeLetto(testa(u"Listino"_s));
    d.moneta = comeLetto(testa(u"Moneta"_s));
    d.cambio = Funzioni::Formatta(testa(u"Cambio"_s), kMaschera);
    d.articolo = comeLetto(riga(u"Articolo"));
    d.qta = qta(riga(u"Qta"));
    d.valUnitario = Funzioni::Formatta(riga(u"ValUnitario"), kMaschera);
    d.valTotale = Funzioni::Formatta(riga(u"ValTotale"), kMaschera);
    d.qtaAggMag = qta(riga(u"QtaAggMag"));
    d.valLire = Funzioni::Formatta(riga(u"ValLire"), kMaschera);
    d.valEuro = Funzioni::Formatta(riga(u"ValEuro"), kMaschera);
    Sportello::attuale().mostraErrAggMov(d);
}

}  // namespace Movimenti
