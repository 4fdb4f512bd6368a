#include "shell/LancioStampa.h"

#include "shell/StatoShell.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace LancioStampa {

namespace {

MenuClient &menu()
{
    if (!stato().menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    return *stato().menu;
}

// A pause in which timers, repaints and the menu's commands run; the user's input waits.
void pausa(int ms)
{
    QEventLoop ciclo;
    QTimer::singleShot(ms, &ciclo, &QEventLoop::quit);
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

QString testoErrore(const QString &dove, const std::exception &e)
{
    const ErroreCorrente c = erroreDa(e);
    return dove + u" Errore n°"_s + QString::number(Funzioni::NumErrore(c.numero)) + u" :"_s + c.descrizione;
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
        const QString richiesta = u"menuprginesec|"_s + shell().gsKeyPrgPrim + u"~"_s + parolaProgramma;
        if (attendi != 0) {
            // Asked again until the print program is closed, or the user gives up.
            while (m.PrgInEsecuzione(richiesta, 12)) {
                const int r = frmMsgCom::msgCom(u"Programma di stampa già in esecuzione\r\nChiuderlo e poi premere continua"_s,
                                                u"&Ok"_s, u"Annulla"_s);
                if (r != 1)
                    return -1;
            }
        } else if (m.PrgInEsecuzione(richiesta, 12)) {
            frmMsgCom::msg(u"Programma di stampa già in esecuzione\r\nChiuderlo e poi rilanciare la stampa"_s);
            return -1;
        }

        if (accoda == -1) {
            GestDb &db = *stato().gestDb;
            const QString chiaveDb = stato().keyDb;
            const QString identita = opzP + opzPResto;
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
            const QString utente = m.NomeUtente();
            Transazione t(db, chiaveDb);
            try {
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
            t.conferma();
        }

        for (qsizetype i = 0; i < nomi.size(); ++i)
            m.ScriviValCond(nomi.at(i), 12, true, valori.value(i));
        m.InviaComando(u"Tutti"_s, u"SelezioneDaFile"_s);
    } catch (const std::exception &e) {
        frmMsgCom::msg(testoErrore(u"(Lancio Stampa Doc)"_s, e));
        risultato = -1;
    }
    if (!chiaveRec.isEmpty())
        rec.ChiudiRec(chiaveRec);
    return risultato;
}

int PostLancioStampaDoc(const QString &chiavePrim)
{
    QString passo = u"controllo se il lancio è avvenuto correttamente"_s;
    try {
        MenuClient &m = menu();
        if (!m.RisultatoUltLancio(u"RisUltPrgLanc"_s, QString()).isEmpty()) {
            frmMsgCom::msg(u"Non è stato possibile lanciare in esecuzione il programma di stampa"_s);
            return -1;
        }
        double massimo = Funzioni::ValSing(Impostazioni::LeggiIni(u"Base"_s, u"TempoMaxCarStampa"_s, u"10"_s));
        if (!(massimo >= 1))
            massimo = 1;
        const qint64 limiteMs = static_cast<qint64>(massimo * 1000);
        int stato = 1;
        passo = u"aspetto ... "_s;
        QElapsedTimer orologio;
        orologio.start();
        while (stato == 1 && orologio.elapsed() < limiteMs) {
            QVariant chiave = chiavePrim;
            stato = Funzioni::ValInt(m.EseguiFunzione(u"Partito"_s, u"Tutti"_s, chiave));
            if (stato == 1) {
                const qint64 resta = limiteMs - orologio.elapsed();
                if (resta > 0)
                    pausa(static_cast<int>(std::min<qint64>(PausaAttesaMs, resta)));
            }
        }
        passo = u"Dopo l'attesa"_s;
        if (stato == 2) {
            frmMsgCom::msg(u"Il programma di stampa non è partito correttamente"_s);
            return -1;
        }
        if (stato == 1) {
            frmMsgCom::msg(u"Il programma di stampa è in debug o ha dei problemi a partire"_s);
            return 0;
        }
        passo = u"Uscita"_s;
        try {
            // The print program's window is the menu's to bring forward; its id is read as always.
            m.LeggiVar(u"ID:"_s + shell().gsKeyPrgPrim, QString());
        } catch (...) {
        }
        return 0;
    } catch (const std::exception &e) {
        frmMsgCom::msg(testoErrore(u"(PostLancioStampaDoc)"_s, e) + u" in: "_s + passo);
        return 0;
    }
}

}  // namespace LancioStampa
