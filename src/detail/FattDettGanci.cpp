// The line engine's before-hook: the invoice's line rules that refuse or shape an operation on a
// row before the engine runs it. This file holds the frame and the checks of a row (changed
// fields, row checks, a new row, the save); the write and the delete are in FattDettScrivi.cpp.
//
// A refusal is told to the user here, before the hook returns; the engine then gets result 1 and
// in pvRit the field at fault (or 1). No question is asked while a transaction is open: the
// checks run before the engine opens the write's.
#include "detail/FattDett.h"
#include "detail/FattDettInterno.h"

#include "common/Ambiente.h"
#include "header/ControlliTestata.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

using FattDettInterno::LivelloVuoto;
using FattDettInterno::stessoTesto;
using FattDettInterno::vuoto;

int frmFattDett::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &)
{
    switch (piOper) {
    case OpLinPagCampiVar:
        return PriCampiVar(pvRit);
    case OpLinPagControllo:
        return PriControllo(pvRit);
    case OpLinPagNuovo:
        PriNuovo();
        return 0;
    case OpLinPagSalva:
        return PriSalva(pvRit);
    // The row's write and each removed row's hook run inside the engine's transaction: the
    // lock row checked there, nothing of the working copy changes without it.
    case OpLinPagScrivi:
        VerificaBlocco();
        PriScrivi();
        return 0;
    case OpLinPagCancella:
        return PriCancella(pvRit);
    case OpLinPagCancRiga:
        VerificaBlocco();
        PriCancRiga();
        return 0;
    default:
        return 0;
    }
}

void frmFattDett::RifiutoRiga(const QString &testo, bool conStato)
{
    frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
    if (conStato)
        MostraMessaggio(testo);
}

int frmFattDett::PriCampiVar(QVariant &pvRit)
{
    // The two level codes are no bound field: their change is told by name.
    if (!vuoto(txt(21)->text()) && (!stessoTesto(txt(21)->text(), msLiv1Prec) || !stessoTesto(txt(22)->text(), msLiv2Prec))) {
        pvRit = QStringLiteral("Livelli");
        return 1;
    }
    QStringList esclusi;
    if (mbInCampiVar)
        esclusi << QStringLiteral("Descrizione") << QStringLiteral("NotaSopraStamp") << QStringLiteral("NotaSopra")
                << QStringLiteral("NotaSottoStamp") << QStringLiteral("NotaSotto");
    // Between article ("A") and goods without article ("M") the type follows the article code,
    // which counts on its own: leaving the blank code of an untouched new row turns it to "M"
    // without the clerk having changed anything.
    const auto merce = [](const QString &t) { return stessoTesto(t, QStringLiteral("A")) || stessoTesto(t, QStringLiteral("M")); };
    const QString tipoIniziale = ogLinPag->Stato() == 1 ? TestoSalvato(QStringLiteral("TipoRiga"))
                                 : vuoto(contesto.osStato) ? QStringLiteral("A")
                                                           : QStringLiteral("D");
    if (merce(txt(18)->text()) && merce(tipoIniziale))
        esclusi << QStringLiteral("TipoRiga");
    if (!esclusi.isEmpty())
        pvRit = QStringLiteral("N-") + esclusi.join(u',');
    return 0;
}

int frmFattDett::PriControllo(QVariant &pvRit)
{
    const QString tipo = txt(18)->text();
    const QString liv1 = txt(21)->text();
    const QString liv2 = txt(22)->text();
    const bool conPannello = picLivelli && picLivelli->isVisibleTo(this);
    if (stessoTesto(tipo, QStringLiteral("A"))) {
        QString errore;
        const QColor rosso = QColor::fromRgba(stato().colErrore);
        if (conPannello &&
            (Funzioni::ColoreSfondo(txt(21)) == rosso || Funzioni::ColoreSfondo(txt(22)) == rosso))
            errore = QStringLiteral("Codice livello non valido");
        else if (conPannello && ((vuoto(liv1) && !vuoto(msLiv1Prec)) || (vuoto(liv2) && !vuoto(msLiv2Prec))))
            errore = QStringLiteral("Impossibile sbiancare il livello");
        else if (conPannello && ((!vuoto(liv1) && vuoto(liv2)) || (vuoto(liv1) && !vuoto(liv2) && liv2 != LivelloVuoto)))
            errore = QStringLiteral("Campi livello compilati parzialmente");
        else if (!vuoto(liv1) && !vuoto(liv2) && Funzioni::ValDbl(txt(30)->text()) == 0)
            errore = QStringLiteral("Quantità obbligatoria se convilati i livelli");
        if (!errore.isEmpty()) {
            RifiutoRiga(errore, true);
            pvRit = QStringLiteral("Livelli");
            return 1;
        }
    }
    if (stessoTesto(tipo, QStringLiteral("A")) || stessoTesto(tipo, QStringLiteral("M"))) {
        if (stessoTesto(contesto.osRegimeMargine, QStringLiteral("S")) && vuoto(txt(195)->text())) {
            RifiutoRiga(QStringLiteral("Campo Bene Usato obbligatorio"), true);
            Funzioni::DaiFuoco(txt(195));
            pvRit = QStringLiteral("BeneUsato");
            return 1;
        }
        return 0;
    }
    if (stessoTesto(tipo, QStringLiteral("C"))) {
        const QString comando = txt(900)->text();
        if (vuoto(comando)) {
            RifiutoRiga(QStringLiteral("Non è stato scelto il tipo di comando"), true);
            Funzioni::DaiFuoco(cob(900));
            pvRit = QStringLiteral("Comando");
            return 1;
        }
        if (stessoTesto(comando.trimmed(), QStringLiteral("SR"))) {
            // Skip n lines: n is a number.
            const QString param = txt(910)->text();
            QString errore;
            if (vuoto(param))
                errore = QStringLiteral("Inserire il numero di righe da saltare");
            else if (!NumeroTesto::normalizza(param))
                errore = QStringLiteral("Il parametro per questo comando deve essere un numero");
            if (!errore.isEmpty()) {
                RifiutoRiga(errore, true);
                Funzioni::DaiFuoco(txt(910));
                pvRit = QStringLiteral("Comando");
                return 1;
            }
        }
    }
    return 0;
}

void frmFattDett::PriNuovo()
{
    // What the window showed or remembered of the previous row goes.
    if (txt.esiste(26))
        txt(26)->clear();
    for (int i : {50, 80, 130, 140, 160, 165, 200, 210, 830})
        if (lab.esiste(i))
            lab(i)->clear();
    for (int i : {210, 24})
        if (label1.esiste(i))
            label1(i)->hide();
    NascondiPicLiv();
    AzzMemSconti();
    msValEntrata.clear();
    osLivGruppo1.clear();
    osLivGruppo2.clear();
    DisabSeLivelli(false, true);
    msCompGiornMensConto.clear();
    msGestRintraccia.clear();
    msArtRAEE.clear();
}

int frmFattDett::PriSalva(QVariant &pvRit)
{
    const QString tipo = txt(18)->text();
    const bool descrOComando = stessoTesto(tipo, QStringLiteral("D")) || stessoTesto(tipo, QStringLiteral("C"));

    // 1. A printed invoice: only descriptive and command rows, the description and the notes.
    if (!vuoto(contesto.osStato) && !descrOComando) {
        mbInCampiVar = true;
        std::optional<QStringList> variati;
        try {
            variati = ogLinPag->CampiVariati();
        } catch (...) {
            mbInCampiVar = false;
            throw;
        }
        mbInCampiVar = false;
        if (variati && !variati->isEmpty()) {
            const QString testo = QStringLiteral("Fattura già stampata") + QStringLiteral("\r\n") +
                                  QStringLiteral("Si possono modificare soltanto righe descrittive o di comando o la "
                                                 "descrizione dell'articolo o le note sopra e sotto");
            frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
            // The changes go without the engine's confirmation; its option is put back as it was.
            const QVariant msgAnn = ogLinPag->LeggiVar(QStringLiteral("MsgAnn"));
            ogLinPag->ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("N"));
            try {
                ButtonComando(QStringLiteral("Annulla"));
            } catch (...) {
                ogLinPag->ScriviVar(QStringLiteral("MsgAnn"), msgAnn);
                throw;
            }
            ogLinPag->ScriviVar(QStringLiteral("MsgAnn"), msgAnn);
            MostraMessaggio(testo);
            return 1;
        }
    }

    // 2. A new row gets its numbers (kept when a later check refuses the save).
    if (Funzioni::ValInt(txt(10)->text()) == 0) {
        const QString esito = RicUltNum();
        if (!esito.isEmpty()) {
            RifiutoRiga(esito, true);
            pvRit = esito;
            return 1;
        }
    }

    // 3. An article row or a goods row names its article or describes itself.
    if (vuoto(txt(20)->text()) && vuoto(txt(23)->text()) && !descrOComando) {
        RifiutoRiga(QStringLiteral("Manca l'articolo o descrizione non compilata"), false);
        Funzioni::DaiFuoco(txt(20));
        pvRit = QStringLiteral("Articolo");
        return 1;
    }
    // An article the window refused (unknown, or not allowed on this invoice) or a total
    // discount it could not read is never stored.
    if (!descrOComando) {
        for (const auto &[campo, testo] :
             {std::pair{20, QStringLiteral("Articolo non valido: correggere il codice prima di salvare la riga")},
              std::pair{80, QStringLiteral("Sconto non valido: correggere lo sconto prima di salvare la riga")}}) {
            if (!InErrore(txt(campo)))
                continue;
            RifiutoRiga(testo, false);
            Funzioni::DaiFuoco(txt(campo));
            pvRit = NomeCampo(campo);
            return 1;
        }
        // Every other code the row decodes names a row of its table, however it reached the box
        // (typed, left by a search closed without a choice, read from a stored row); a blank
        // stays allowed. Decoded afresh: the field's own colour may also mean a warning the row
        // is stored with, such as a VAT code without margin rate.
        if (const std::optional<int> campo = CodiceInesistente()) {
            RifiutoRiga(TestoCodiceInesistente(*campo), true);
            Funzioni::DaiFuoco(txt(*campo));
            pvRit = NomeCampo(*campo);
            return 1;
        }
    }

    // 4. A variation note names the document it varies.
    if (contesto.obNotaVar &&
        (!stessoTesto(contesto.osPreDocOrig, txt(840)->text()) || !stessoTesto(contesto.osNumDocOrig, txt(850)->text()) ||
         !stessoTesto(contesto.osDataDocOrig, txt(860)->text()))) {
        const QDate data = Funzioni::ValData(txt(860)->text());
        const bool fineAnno = data.isValid() && data.day() == 31 && data.month() == 12;
        if (stessoTesto(contesto.osNotaVarDataObblig, QStringLiteral("S")) &&
            (vuoto(txt(840)->text()) || vuoto(txt(850)->text()) || vuoto(txt(860)->text())) && !fineAnno) {
            RifiutoRiga(QStringLiteral("Fattura di riferimento obbligatoria nelle note di variazione (maschera 'Altri dati')"),
                        false);
            pvRit = 1;
            return 1;
        }
        if (stessoTesto(contesto.osNotaVarVerEsiste, QStringLiteral("S"))) {
            ControlliTestata::DocumentoPartita doc;
            doc.preDoc = txt(840)->text();
            doc.numDoc = txt(850)->text();
            doc.dataDoc = txt(860)->text();
            Funzioni::DividiConto(txt(670)->text(), doc.gruppo, doc.mastro, doc.conto);
            if (!ControlliTestata::EsisteRegPartita(Comune::dittaCorrente(), doc) &&
                frmMsgCom::msgCom(QStringLiteral("Il documento di origine non è stato trovato in prima nota. Si conferma "
                                                 "l'inserimento?"),
                                  QStringLiteral("&Ok"), QStringLiteral("&Annulla"), std::nullopt, std::nullopt, 80,
                                  false, 600, std::nullopt, 2) != 1) {
                pvRit = 1;
                return 1;
            }
        }
    }
    return 0;
}
