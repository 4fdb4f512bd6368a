#include "documents/SpeseDoc.h"

#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "documents/RegoleSpese.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::Literals::StringLiterals;

namespace {

bool uguale(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Charging kinds that take a percentage rather than an amount.
bool inPercentuale(const QString &tipo) { return uguale(tipo, u"P"_s) || uguale(tipo, u"T"_s); }

QVariant nullSeVuoto(const QString &testo) { return Funzioni::Vuoto(testo) ? QVariant() : QVariant(testo); }

}  // namespace

frmSpeseDoc::frmSpeseDoc(QWidget *parent) : GrigliaDoc(u"Spese"_s, parent)
{
    setObjectName(u"frmSpeseDoc"_s);
    m_helpContextId = 31330;
}

bool frmSpeseDoc::TabellaStd(const QString &tabella, bool mostra)
{
    osCaption = contesto.osCaption;
    osParam = contesto.osParam;
    if (!GrigliaDoc::TabellaStd(tabella, mostra))
        return false;
    osKeySec = contesto.lancio.osKeySec;
    osKeyLancia = contesto.lancio.osKeyLancia;
    osKeySecLancia = contesto.lancio.osKeySecLancia;
    osParamLancia = contesto.lancio.osParamLancia;
    // The header's rule, whatever the launch parameters said at load.
    if (mostra)
        ImpAbilRW(contesto.oiAbilRW);
    return true;
}

std::optional<std::pair<int, qint32>> frmSpeseDoc::fatturaDelleRighe() const
{
    return std::pair<int, qint32>{Funzioni::ValInt(contesto.osAnnoRif), static_cast<qint32>(Funzioni::ValLong(contesto.osNumRif))};
}

QString frmSpeseDoc::chiaveBloccoDelleRighe() const { return contesto.osChiaveBlocco; }

QString frmSpeseDoc::sqlRighe(const QString &t)
{
    msTabella = t;
    using Funzioni::TipoDato;
    return u"SELECT Anno,NumRif,Riga, "_s + t + u".Spesa, Spese.Descrizione, Spese.TipoAddebito, "_s + t + u".Iva, "_s + t +
           u".Importo, "_s + t + u".Percentuale, "_s + t + u".ImportoMin, "_s + t + u".ImportoMax, "_s + t +
           // The document's expenses through their index on the document, whatever the statistics
           // claim; a row whose code is no longer (or never was) an expense is shown all the same,
           // for the clerk to mend or delete.
           u".SoggRitAcc FROM "_s + Piani::PerIndice(stato().motore, t, t + u"_Spesa"_s) + u" LEFT JOIN Spese ON Spese.Spesa = "_s +
           t + u".Spesa WHERE anno = "_s +
           Funzioni::ValSql(contesto.osAnnoRif, TipoDato::Intero) + u" and NumRif = "_s +
           Funzioni::ValSql(contesto.osNumRif, TipoDato::Lungo);
}

void frmSpeseDoc::preparaFinestra()
{
    mbCassaPrevNoImpon = Impostazioni::LeggiParPers(u"Tutti"_s, u"CassaPrevNoImpon"_s, QVariant(QString())).toString().trimmed().toUpper() == u"S"_s;
    msCassaPrev.clear();
    miInValidazione = 0;
}

void frmSpeseDoc::preparaBarra()
{
    tolComlin->aggiungi(u"SpeseClie"_s, u"(E) spEse Cliente"_s);
    const bool haSpesa = !Funzioni::Vuoto(contesto.osSpesa);
    tolComlin->abilita(u"SpeseClie"_s, haSpesa);
    tolComlin->mostra(u"SpeseClie"_s, haSpesa);
}

void frmSpeseDoc::PersColonne()
{
    Comlin &c = *ogComlin();
    c.ColFormato(u"Spesa"_s, 700);
    c.ColFormato(u"Descrizione"_s, 2500);
    c.ColFormato(u"TipoAddebito"_s, 300);
    c.ColFormato(u"Iva"_s, 1200);
    c.ColFormato(u"Importo"_s, 1400, contesto.osNumDecMon);
    c.ColFormato(u"Percentuale"_s, 1000, u"###.##"_s);
    c.ColFormato(u"ImportoMin"_s, 1400, contesto.osNumDecMon);
    c.ColFormato(u"ImportoMax"_s, 1400, contesto.osNumDecMon);
    c.ColFormato(u"SoggRitAcc"_s, 700);
    c.ColBlocca(u"Descrizione"_s);
    c.ColBlocca(u"TipoAddebito"_s);
    // With a VAT code on the header every expense takes it.
    c.ColBlocca(u"Iva"_s, !Funzioni::Vuoto(contesto.osIvaTest));
    c.ColPulsante(u"Spesa"_s);
    c.ColPulsante(u"Iva"_s);
    for (const QString &k : {u"Anno"_s, u"NumRif"_s, u"Riga"_s})
        c.ColNascondi(k);
}

// ---- commands ----

bool frmSpeseDoc::comandoProprio(const QString &psKey)
{
    if (ogComlin() && uguale(psKey, u"SpeseClie"_s)) {
        AggSpesaClie();
        return true;
    }
    if (ogComlin() && uguale(psKey, u"Nuovo"_s)) {
        ogComlin()->EseguiComando(u"Nuovo"_s, colonna(u"Spesa"_s), false);
        return true;
    }
    return GrigliaDoc::comandoProprio(psKey);
}

void frmSpeseDoc::AggSpesaClie()
{
    try {
        if (Funzioni::Vuoto(contesto.osSpesa)) {
            frmMsgCom::msgCom(u"Non c'è nessuna spesa associata al cliente"_s, u"&Ok"_s);
            return;
        }
        Comlin &c = *ogComlin();
        // No new row (read-only, or the row being left could not be written): nothing is
        // written into the row the clerk stands on.
        if (!c.EseguiComando(u"Nuovo"_s, colonna(u"Spesa"_s), false))
            return;
        scrivi(u"Spesa"_s, contesto.osSpesa);
        if (DatiValidi(colonna(u"Spesa"_s), false, true))
            c.EseguiComando(u"Salva"_s, -1, false);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmSpeseDoc::cambioRigaColonna()
{
    if (mbCassaPrevNoImpon)
        DatiValidi(colonna(u"Spesa"_s), false, false);
}

// ---- cells ----

QString frmSpeseDoc::cella(const QString &campo) const
{
    const QVariant v = ogComlin()->Valore(campo);
    return v.isNull() ? QString() : v.toString();
}

void frmSpeseDoc::scrivi(const QString &campo, const QVariant &valore) { ogComlin()->IndColonna(campo, valore); }

bool frmSpeseDoc::fondoNonImponibile() const { return mbCassaPrevNoImpon && uguale(msCassaPrev, u"S"_s); }

bool frmSpeseDoc::rifiuta(const QString &testo, const QString &campo)
{
    frmMsgCom::msgCom(testo, u"&Ok"_s);
    if (!campo.isEmpty())
        ogComlin()->ImpColonnaCorrente(colonna(campo));
    return false;
}

// The cell's edit is a change exactly when the caller asks for the dependent columns too: the
// grid's commit of an edited cell, Esc on an edited lookup cell, a code chosen in the lookup or
// put by "SpeseClie". The decode-only calls (the row's checks before writing, a row or column
// change) look at the row as it stands.
bool frmSpeseDoc::DatiValidi(int col, bool soloDecod, bool aggDati)
{
    if (!ogComlin())
        return true;
    // Entered again from the events of its own cell writes or messages: nothing to check twice.
    if (miInValidazione == 1)
        return true;
    miInValidazione = 1;
    bool ok = false;
    try {
        ok = valida(ogComlin()->modello()->nomeColonna(col), aggDati);
        if (soloDecod)
            ok = true;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        ok = false;
    }
    miInValidazione = 0;
    return ok;
}

bool frmSpeseDoc::valida(const QString &campo, bool aggDati)
{
    const bool cambiata = aggDati;
    if (uguale(campo, u"Spesa"_s))
        return validaSpesa(aggDati);
    if (uguale(campo, u"Iva"_s)) {
        if (!cambiata && !mbRigaIntera)
            return true;
        const QString iva = cella(u"Iva"_s).trimmed();
        if (fondoNonImponibile() && iva.isEmpty())
            return true;
        QVariant descrizione;
        if (Comune::DecodCampi(u"Iva"_s, iva, descrizione) != -1)
            return rifiuta(u"Codice Iva non valido"_s);
        return true;
    }
    const QString tipo = cella(u"TipoAddebito"_s);
    if (uguale(campo, u"Importo"_s)) {
        if (inPercentuale(tipo) && Funzioni::ValDbl(cella(u"Importo"_s)) > 0)
            return rifiuta(u"Addebito in percentuale: impossibile inserire importo spesa"_s);
        return true;
    }
    if (uguale(campo, u"Percentuale"_s)) {
        const QString perc = cella(u"Percentuale"_s);
        if (!inPercentuale(tipo) && Funzioni::ValDbl(perc) > 0)
            return rifiuta(u"Addebito NON in percentuale: inserire soltanto l'importo spesa"_s);
        if (Funzioni::Vuoto(perc))
            scrivi(u"Percentuale"_s, 0.0);
        return true;
    }
    if (uguale(campo, u"SoggRitAcc"_s)) {
        const QString s = cella(u"SoggRitAcc"_s).toUpper();
        if (s != cella(u"SoggRitAcc"_s))
            scrivi(u"SoggRitAcc"_s, s);
        if (s != u"S"_s && s != u"N"_s)
            return rifiuta(u"Soggetto a ritenuto d'acconto non valido: inserire S o N"_s);
        return true;
    }
    return true;
}

bool frmSpeseDoc::validaSpesa(bool aggDati)
{
    const bool cambiata = aggDati;
    if (!cambiata && !mbCassaPrevNoImpon && !mbRigaIntera)
        return true;
    const QString codice = cella(u"Spesa"_s).trimmed();
    // A row still without a code has no code to refresh from; its write asks for one.
    if (!cambiata && codice.isEmpty()) {
        msCassaPrev.clear();
        return true;
    }
    const std::optional<RegoleSpese::CodiceSpesa> c = RegoleSpese::LeggiCodiceSpesa(Comune::dittaCorrente(), codice);
    if (!c)
        return rifiuta(u"Codice Spesa non valido"_s);
    if (!RegoleSpese::MonetaAmmessa(contesto.osMoneta, c->moneta, true))
        return rifiuta(u"Codice Spesa con moneta non valida"_s);
    msCassaPrev = c->cassaPrev;
    if (!cambiata)
        return true;
    scrivi(u"Descrizione"_s, nullSeVuoto(c->descrizione));
    scrivi(u"TipoAddebito"_s, nullSeVuoto(c->tipoAddebito));
    if (!aggDati)
        return true;
    if (!fondoNonImponibile())
        scrivi(u"Iva"_s, !Funzioni::Vuoto(contesto.osIvaTest) ? contesto.osIvaTest : c->iva);
    if (!uguale(c->tipoAddebito, u"I"_s))
        scrivi(u"Percentuale"_s, c->percentuale);
    const bool lire = RegoleSpese::InLire(contesto.osMoneta);
    scrivi(u"Importo"_s, (lire ? c->importoLire : c->importo).aDouble());
    scrivi(u"ImportoMax"_s, (lire ? c->importoMaxLire : c->importoMax).aDouble());
    scrivi(u"ImportoMin"_s, (lire ? c->importoMinLire : c->importoMin).aDouble());
    scrivi(u"SoggRitAcc"_s, uguale(c->soggRitAcc, u"S"_s) ? u"S"_s : u"N"_s);
    return true;
}

// ---- rows ----

bool frmSpeseDoc::VerifUpdate()
{
    if (Funzioni::Vuoto(cella(u"Spesa"_s)))
        return rifiuta(u"Codice Spesa obbligatoria"_s, u"Spesa"_s);
    if (Funzioni::Vuoto(cella(u"Iva"_s)) && !fondoNonImponibile())
        return rifiuta(u"Codice IVA obbligatoria"_s, u"Iva"_s);
    // Every open cell once more: each code decoded again, changed or as it was stored, the
    // amount, percentage and withholding checks on every row written.
    Comlin &c = *ogComlin();
    const int colonne = c.modello()->columnCount();
    const QScopedValueRollback intera(mbRigaIntera, true);
    for (int i = 0; i < colonne; ++i) {
        if (!c.modello()->scrivibile(i))
            continue;
        if (!DatiValidi(i, false, false)) {
            c.ImpColonnaCorrente(i);
            return false;
        }
    }
    const QString tipo = cella(u"TipoAddebito"_s);
    if (inPercentuale(tipo)) {
        if (Funzioni::ValDbl(cella(u"Percentuale"_s)) == 0)
            return rifiuta(u"Percentuale obbligatoria per questo tipo spesa"_s, u"Percentuale"_s);
    } else if (Funzioni::ValDbl(cella(u"Importo"_s)) == 0) {
        return rifiuta(u"Importo obbligatorio per questo tipo spesa"_s, u"Importo"_s);
    }
    if (inPercentuale(tipo) || uguale(tipo, u"S"_s)) {
        const double massimo = Funzioni::ValDbl(cella(u"ImportoMax"_s));
        if (massimo > 0 && Funzioni::ValDbl(cella(u"ImportoMin"_s)) > massimo)
            return rifiuta(u"Importo Minimo maggiore dell'Importo Massimo"_s, u"ImportoMin"_s);
    }
    return true;
}

bool frmSpeseDoc::CompletaRiga(bool nuova)
{
    Q_UNUSED(nuova);
    MettiRiga(true);
    scrivi(u"Anno"_s, Funzioni::ValInt(contesto.osAnnoRif));
    scrivi(u"NumRif"_s, Funzioni::ValLong(contesto.osNumRif));
    return true;
}

int32_t frmSpeseDoc::MettiRiga(bool suGriglia)
{
    if (!Funzioni::Vuoto(cella(u"Riga"_s)))
        return 0;
    // From the stored rows: a number freed by a deleted row comes back only when it was the
    // highest.
    const int32_t n = RegoleSpese::ProssimaRigaSpesa(Comune::dittaCorrente(), msTabella, Funzioni::ValInt(contesto.osAnnoRif),
                                                     Funzioni::ValLong(contesto.osNumRif));
    if (suGriglia)
        scrivi(u"Riga"_s, n);
    return n;
}

// ---- lookups ----

void frmSpeseDoc::DecodHelp(int col, int tasto)
{
    Comlin *c = ogComlin();
    if (!c)
        return;
    const QString campo = c->modello()->nomeColonna(col);
    const bool spesa = uguale(campo, u"Spesa"_s);
    if (!spesa && !uguale(campo, u"Iva"_s))
        return;
    // A cell the clerk may not change is not changed by a lookup either.
    if (c->ModoAbil() == 0 || !c->modello()->scrivibile(col))
        return;
    try {
        Filtro filtro;
        if (spesa) {
            std::vector<Filtro> monete;
            for (const QString &m : RegoleSpese::MoneteAmmesse(contesto.osMoneta))
                monete.emplace_back(u"Moneta"_s, u"="_s, m);
            filtro = Filtro::oppure(monete);
        }
        QLineEdit codice(cella(campo));
        QLineEdit descrizione;
        int scelto = 0;
        Comune::ApriAiutoRic(spesa ? u"Spesa"_s : u"Iva"_s, &codice, &descrizione,
                             tasto == 114 ? Qt::Key_F3 : Qt::Key_F2, {}, scelto, QString(), 0, filtro);
        scrivi(campo, nullSeVuoto(codice.text()));
        // A chosen code fills the row as a typed one does; a VAT code is checked with the row.
        if (spesa && scelto == -1)
            DatiValidi(col, false, true);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}
