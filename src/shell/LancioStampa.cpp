/*
 * Hands a document to the separate print program by way of the menu, then watches whether that
 * program comes up. The two halves share gsKeyPrgPrim and gsKeyPrgSec in the shell state: the
 * launch sets them, and the end of the wait reads the primary key back. The launch is synchronous
 * and reports through its return value, so the wait belongs after a launch that returned 0. The
 * wait runs on the event loop through a self-owned object and reports through a callback. In both
 * halves exceptions become a message to the user and a result code.
 */
#include "shell/LancioStampa.h"

#include "shell/StatoShell.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace LancioStampa {

namespace {

// Throws when no menu client is set. Each call sits inside a try block, so a missing menu reaches
// the user as a message.
MenuClient &menu()
{
    if (!stato().menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    return *stato().menu;
}


}  // namespace

int LanciaStampaDoc(const QString &chiavePrim, const QString &chiaveSec, const QString &opzP, const QString &opzPResto,
                    const QStringList &nomi, const QVariantList &valori, int accoda, int16_t anno, int32_t numReg,
                    const QString &parolaProgramma, int attendi)
{
    shell().gsKeyPrgPrim = chiavePrim;
    shell().gsKeyPrgSec = chiaveSec;
    GestRec rec;
    QString chiaveRec;
    int risultato = 0;
    try {
        MenuClient &m = menu();
        // With primary key "K" and word "TuttiSec" the request reads "menuprginesec|K~TuttiSec".
        const QString richiesta = u"menuprginesec|"_s + shell().gsKeyPrgPrim + u"~"_s + parolaProgramma;
        if (attendi != 0) {
            // Asked again until the print program is closed, or the user gives up.
            while (m.PrgInEsecuzione(richiesta, 12)) {
                const int r = frmMsgCom::msgCom(u"Programma di stampa già in esecuzione\r\nChiuderlo e poi premere continua"_s,
                                                u"&Ok"_s, u"Annulla"_s);
                // Only button 1 asks again. Esc gives 2, and 0 comes back when another box is
                // already open, so the loop also ends when the question could not be shown.
                if (r != 1)
                    return -1;
            }
        } else if (m.PrgInEsecuzione(richiesta, 12)) {
            frmMsgCom::msg(u"Programma di stampa già in esecuzione\r\nChiuderlo e poi rilanciare la stampa"_s);
            return -1;
        }

        if (accoda == -1) {
            GestDb &db = *stato().gestDb;
            const QString chiaveDb = stato().gsKeyDb;
            const QString identita = opzP + opzPResto;
            // The registration number is not in the filter: leftovers of this user, program
            // identity and year are found whichever invoice they belong to.
            const QString sql = u"SELECT * FROM DocDaElab WHERE Utente = "_s +
                                Funzioni::ValSql(m.NomeUtente(), Funzioni::TipoDato::Testo) + u" AND Programma = "_s +
                                Funzioni::ValSql(identita, Funzioni::TipoDato::Testo) + u" AND Anno = "_s +
                                Funzioni::ValSql(anno, Funzioni::TipoDato::Intero);
            chiaveRec = rec.ApriRec(db, chiaveDb, QString(), sql, GestRec::Dynaset);
            if (!rec.SenzaRec(chiaveRec)) {
                // Only the explicit "&Si" deletes the requests left over.
                const int r = frmMsgCom::msgCom(
                    u"(DocDaElab) Risultano delle stampe non ancora concluse. Confermi la cancellazione di queste stampe?"_s,
                    u"&Si"_s, u"&No"_s);
                if (r != 1) {
                    rec.ChiudiRec(chiaveRec);
                    return -1;
                }
            }
            // Read before the transaction begins, so a menu failure here comes before any row is
            // touched. The user's question is also over by now, and no transaction stays open
            // while a box waits.
            const QString utente = m.NomeUtente();
            Transazione t(db, chiaveDb);
            try {
                // After each deletion the cursor goes back to the first remaining row, until the
                // set is empty.
                while (!rec.SenzaRec(chiaveRec)) {
                    rec.CancellaRec(chiaveRec);
                    rec.VaiPrimo(chiaveRec);
                }
            } catch (const ErroreDb &e) {
                // Rows another user changed meanwhile stay; the new request is written anyway.
                if (e.numero() != NumErr::ModificatoDaAltri)
                    throw;
            }
            rec.NuovoRec(chiaveRec);
            rec.ScriviCampoRec(chiaveRec, u"Utente"_s, utente);
            rec.ScriviCampoRec(chiaveRec, u"Programma"_s, identita);
            rec.ScriviCampoRec(chiaveRec, u"Anno"_s, anno);
            rec.ScriviCampoRec(chiaveRec, u"NumReg"_s, numReg);
            rec.ScriviCampoRec(chiaveRec, u"DataOraEvas"_s, QDateTime::currentDateTime());
            rec.ScriviCampoRec(chiaveRec, u"Comando"_s, u"S"_s);
            rec.AggiornaRec(chiaveRec);
            // The deletions and the new row are confirmed together, before the print program is
            // told anything, so it can find its request when it starts.
            t.conferma();
        }

        // The parameters go out before the command that makes the print program use them. A name
        // without a matching value is sent with an invalid QVariant, because value(i) does not
        // fail past the end.
        for (qsizetype i = 0; i < nomi.size(); ++i)
            m.ScriviValCond(nomi.at(i), 12, true, valori.value(i));
        m.InviaComando(u"Tutti"_s, u"SelezioneDaFile"_s);
    } catch (const std::exception &e) {
        frmMsgCom::msg(TestoErroreProcedura(u"(Lancio Stampa Doc)"_s, e));
        risultato = -1;
    }
    // Reached after success and after a caught exception alike. The key is still empty when no row
    // was asked for or the opening failed; the refusal above closes the set itself.
    if (!chiaveRec.isEmpty())
        rec.ChiudiRec(chiaveRec);
    return risultato;
}

namespace {

// The wait for the start of the print program: one question to the menu at a time, the next one
// on a timer, and at the end the user told and the caller called back. It deletes itself.
class AttesaAvvio : public QObject {
public:
    AttesaAvvio(const QString &chiavePrim, std::function<void(int)> esito)
        : m_chiavePrim(chiavePrim), m_esito(std::move(esito))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &AttesaAvvio::chiedi);
    }

    void avvia()
    {
        try {
            MenuClient &m = menu();
            if (!m.RisultatoUltLancio(u"RisUltPrgLanc"_s, QString()).isEmpty()) {
                frmMsgCom::msg(u"Non è stato possibile lanciare in esecuzione il programma di stampa"_s);
                fine(-1);
                return;
            }
            // A missing key gives 10 seconds. The negated test also sends a NaN to the minimum:
            // 0.5 becomes 1000 ms, 2.5 becomes 2500 ms.
            double massimo = Funzioni::ValSing(Impostazioni::LeggiIni(u"Base"_s, u"TempoMaxCarStampa"_s, u"10"_s));
            if (!(massimo >= 1))
                massimo = 1;
            m_limiteMs = static_cast<qint64>(massimo * 1000);
            m_passo = u"aspetto ... "_s;
            m_orologio.start();
        } catch (const std::exception &e) {
            errore(e);
            return;
        }
        chiedi();
    }

private:
    // Answer 1 means not started yet, 2 a failed start, and other values count as started.
    void chiedi()
    {
        if (m_orologio.elapsed() >= m_limiteMs) {
            concludi(1);
            return;
        }
        int stato = 1;
        try {
            QVariant chiave = m_chiavePrim;
            stato = Funzioni::ValInt(menu().EseguiFunzione(u"Partito"_s, u"Tutti"_s, chiave));
        } catch (const std::exception &e) {
            errore(e);
            return;
        }
        // Measured again because the question itself takes time. With a 10000 ms limit and 9950
        // elapsed, the timer runs 50 ms instead of 100, and the next round finds the time up and
        // ends with 1 without asking.
        const qint64 resta = m_limiteMs - m_orologio.elapsed();
        if (stato == 1 && resta > 0) {
            m_timer.start(static_cast<int>(std::min<qint64>(PausaAttesaMs, resta)));
            return;
        }
        concludi(stato);
    }

    // Only state 2 gives the caller -1. A timeout warns the user but yields 0, since the program
    // may merely be slow or under a debugger.
    void concludi(int stato)
    {
        m_passo = u"Dopo l'attesa"_s;
        try {
            if (stato == 2) {
                frmMsgCom::msg(u"Il programma di stampa non è partito correttamente"_s);
                fine(-1);
                return;
            }
            if (stato == 1) {
                frmMsgCom::msg(u"Il programma di stampa è in debug o ha dei problemi a partire"_s);
                fine(0);
                return;
            }
            m_passo = u"Uscita"_s;
            // The program has already started here, so a failure to read its id is swallowed and
            // does not turn the result into an error.
            try {
                // The print program's window is the menu's to bring forward; its id is read as
                // always.
                menu().LeggiVar(u"ID:"_s + shell().gsKeyPrgPrim, QString());
            } catch (...) {
            }
            fine(0);
        } catch (const std::exception &e) {
            errore(e);
        }
    }

    // An exception during the wait leaves the outcome unknown, so the caller gets 0, not the -1
    // kept for a launch reported as failed.
    void errore(const std::exception &e)
    {
        frmMsgCom::msg(TestoErroreProcedura(u"(PostLancioStampaDoc)"_s, e, m_passo));
        fine(0);
    }

    // The result goes to the caller from the event loop, never from inside the call that
    // started the wait.
    void fine(int esito)
    {
        m_timer.stop();
        // The object must outlive this call, as its own methods are still on the stack; it is
        // released only after the callback has run.
        QTimer::singleShot(0, this, [this, esito] {
            if (m_esito)
                m_esito(esito);
            deleteLater();
        });
    }

    QString m_chiavePrim;
    std::function<void(int)> m_esito;
    // Names the step in progress for the error text, so it has to be updated before the work it
    // describes.
    QString m_passo = u"controllo se il lancio è avvenuto correttamente"_s;
    qint64 m_limiteMs = 0;
    QElapsedTimer m_orologio;
    QTimer m_timer;
};

}  // namespace

void PostLancioStampaDoc(const QString &chiavePrim, std::function<void(int)> esito)
{
    (new AttesaAvvio(chiavePrim, std::move(esito)))->avvia();
}

}  // namespace LancioStampa
