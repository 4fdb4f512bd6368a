// The serial numbers of the current line: the serials window opened on an article line and its
// callback; the last row's article and the article question, which the classification of a code
// read for serials asks of this window.
#include "detail/FattDett.h"

#include "common/Ambiente.h"
#include "common/TabelleCodici.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using FattDettInterno::uguale;

// True when the serials window has opened. Otherwise psKey is emptied, so that false hands no
// command on, unlike ComandoLivelli, which returns false with "Salva" in psKey to have a save
// follow.
bool frmFattDett::ComandoMatricole(QString &psKey)
{
    if (GestMatricole(true))
        return true;
    psKey.clear();
    return false;
}

// Opens the window only for an article line that is saved and has no pending changes, since the
// window receives the line's number and article as they stand now. The result says whether it
// opened, not whether any serials were entered.
bool frmFattDett::GestMatricole(bool pbMessaggi)
{
    // This refusal is shown even when pbMessaggi is false; the ones below respect the flag.
    if (!uguale(TestoCampo(18), u"A"_s)) {
        frmMsgCom::msgCom(u"Comando abilitato solo per righe di articolo non manuali"_s, u"&Ok"_s);
        return false;
    }
    if (ogLinPag->Stato() == 2 || ogLinPag->CampiVariatiPresenti()) {
        if (pbMessaggi)
            frmMsgCom::msgCom(u"Salvare i dati prima di andare nella gestione matricole"_s, u"&Ok"_s);
        return false;
    }
    const auto &fabbrica = Dettaglio::fabbricaMatricole();
    // One serials window at a time: a second request while one is held is refused without a
    // message, and only a missing factory is explained.
    if (!fabbrica || mFrmMatricole) {
        if (pbMessaggi && !fabbrica)
            frmMsgCom::msgCom(u"La gestione delle matricole non è disponibile"_s, u"&Ok"_s);
        return false;
    }
    // The form owns the window from here until DopoGestMatricole takes it back, and its data must
    // be complete before apri() runs at the end.
    mFrmMatricole = fabbrica();
    if (!mFrmMatricole)
        return false;
    Dettaglio::DatiMatricole &d = mFrmMatricole->dati;
    const Testata::ContestoDettaglio &c = contesto;
    d.contesto = c;
    d.osParam = osParam;
    d.osKeyAttivazione = Funzioni::ParamComando(stato().rigaComando, u"F"_s).trimmed();
    d.osRigLiv = lab(15)->text();
    d.osArticolo = TestoCampo(20);
    d.osDescArt = TestoCampo(26);
    d.osUm = TestoCampo(140);
    d.osDescUm = lab(140)->text();
    d.osIva = osIva;
    d.osFileMatrApp = stato().gsTabMatrApp;
    d.osChiaveBlocco = chiaveBlocco();
    d.oiAnnoMov = Funzioni::ValInt(c.osAnno);
    // The document date, or the reference date when that is blank; ImpMatricole makes the same
    // choice, so the window and the classification of codes work with one date.
    d.otDataMov = Funzioni::ValData(Funzioni::Vuoto(c.osDataDoc) ? c.osDataRif : c.osDataDoc);
    d.osKeySec = osKeySec;
    // A summary or printed invoice shows its serials only.
    d.oiAbilRW = (uguale(TestoCampo(5), u"S"_s) || !Funzioni::Vuoto(c.osStato)) ? 0 : oiAbilRW;

    // A window that did not load said why.
    return FattDettInterno::apriFinestraRiga<Dettaglio::FinestraMatricole>(
        *this, mFrmMatricole, [this] { DopoGestMatricole(); }, [](Dettaglio::FinestraMatricole &r) { return r.apri(); });
}

// Nothing is read back from the window's data, so the line stays as it was. Taking the window out
// of mFrmMatricole is what lets GestMatricole open another.
void frmFattDett::DopoGestMatricole()
{
    // The window calls back from its own close: it is let go once that has returned.
    FattDettInterno::lasciaFinestraRiga(FattDettInterno::finestraRigaChiusa(*this, mFrmMatricole));
}

// Classifies a code with settings read afresh at each call. The form passes itself along, so that
// the classifier can come back to it with questions about the article.
Dettaglio::CodiceLetto frmFattDett::MatrTipoCod(const QString &psArticolo, const Dettaglio::ProfiloMatricole &profilo)
{
    // Settings and company are declared ahead of the classifier, so they outlive it even if it
    // only refers to them.
    const Dettaglio::ImpostazioniMatricole imp = ImpMatricole();
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    Dettaglio::ClassificaCodice classifica(ditta, profilo, imp, *this);
    return classifica.MatrTipoCod(psArticolo);
}

Dettaglio::ImpostazioniMatricole frmFattDett::ImpMatricole() const
{
    const Testata::ContestoDettaglio &c = contesto;
    Dettaglio::ImpostazioniMatricole imp;
    imp.tipOpe = c.osTipOpe;
    imp.matrUnica = c.osMatrUnica;
    imp.matrSegnTipOpe = c.osMatrSegnTipOpe;
    imp.matrGuastoNoScar = c.osMatrGuastoNoScar;
    imp.dataDoc = Funzioni::ValData(Funzioni::Vuoto(c.osDataDoc) ? c.osDataRif : c.osDataDoc);
    return imp;
}

// Suppose mlMaxRigLiv is 8 and row 8 is the levy row of article row 7. Both rows match, but row 7
// has RigLivRAEE = 8 and sorts first, so it is returned. Without such a link row 8 itself is the
// result. The inner join leaves out rows whose article is not in Articoli, and then nothing may be
// found.
std::optional<frmFattDett::UltimaRiga> frmFattDett::UltRigaArticolo()
{
    const StatoProgramma &g = stato();
    // The table name varies and cannot be a bound parameter, so it is joined into the text; the
    // values are bound.
    const QString t = g.gsTabDettApp;
    // One statement: the row added last and the article row whose levy row it is, the latter first.
    QSqlQuery q = g.gestDb->EseguiParametri(
        g.gsKeyDb,
        u"SELECT "_s + t + u".RigLiv, "_s + t + u".Articolo, Articoli.LivGruppo1, Articoli.LivGruppo2 FROM "_s + t +
            u" INNER JOIN Articoli ON Articoli.Articolo = "_s + t + u".Articolo WHERE "_s + t + u".Anno = ? AND "_s + t +
            u".NumRif = ? AND ("_s + t + u".RigLiv = ? OR "_s + t + u".RigLivRAEE = ?) ORDER BY CASE WHEN "_s + t +
            u".RigLivRAEE = ? THEN 0 ELSE 1 END"_s,
        {AnnoDoc(), NumRifDoc(), mlMaxRigLiv, mlMaxRigLiv, mlMaxRigLiv});
    std::optional<UltimaRiga> r;
    if (q.next())
        r = UltimaRiga{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    q.finish();
    return r;
}

// Looks for the article in three places in turn: the row shown, the row added last, the clerk's
// answer. plRigLiv stays -1 when no row stands behind the article, as after an answer.
QString frmFattDett::ArtUltRiga(const QString &psMatricola, const QString &psTipoRic, QString &psLivGruppo1,
                                QString &psLivGruppo2, qint32 &plRigLiv)
{
    plRigLiv = -1;
    if (ogLinPag->Stato() != 2) {
        // The row shown.
        plRigLiv = Funzioni::ValLong(lab(15)->text());
        // A blank or zero line number means no row, which callers see as -1.
        if (plRigLiv == 0)
            plRigLiv = -1;
        psLivGruppo1 = osLivGruppo1;
        psLivGruppo2 = osLivGruppo2;
        return TestoCampo(20);
    }
    // On a new row, the row added last, when it has an article of the master.
    if (const std::optional<UltimaRiga> u = UltRigaArticolo()) {
        plRigLiv = u->rigLiv;
        psLivGruppo1 = u->livGruppo1;
        psLivGruppo2 = u->livGruppo2;
        return u->articolo;
    }
    // Without a reason code there is nothing to ask: the result is empty and the two level groups
    // keep the caller's values.
    if (Funzioni::Vuoto(psTipoRic))
        return {};
    return ChiediArt(psMatricola, psTipoRic, QString(), QString(), true, false, stato().gtDataLavoro.date(), QString(),
                     psLivGruppo1, psLivGruppo2);
}

// Puts the article question to the clerk. An empty result covers both a question that is not
// available and one left unanswered; in either case the level groups are not touched.
QString frmFattDett::ChiediArt(const QString &psMatricola, const QString &psTipoRic, const QString &psArticolo,
                               const QString &psStato, bool pbEnabArt, bool pbNonUlt, const QDate &ptUltData,
                               const QString &psUltTipOpe, QString &psLivGruppo1, QString &psLivGruppo2)
{
    const Dettaglio::ChiediArticolo &chiedi = Dettaglio::fabbricaDomandaArticolo();
    if (!chiedi)
        return {};
    Dettaglio::DomandaArticolo d;
    d.osKeySec = osKeySec;
    d.osMatricola = psMatricola;
    d.osArticolo = psArticolo;
    d.obEnabArt = pbEnabArt;
    d.obNonUlt = pbNonUlt;
    // The last date and the following operation are passed on only when pbNonUlt is set;
    // ArtUltRiga calls with false, so its date argument has no effect.
    if (pbNonUlt) {
        d.otUltData = ptUltData;
        d.osTipOpeSucc = Comune::DescTipoMovMatr(psUltTipOpe, false);
    }
    const QString tipo = psTipoRic.trimmed().toUpper();
    // This local hides the stato() function for the rest of the method.
    const QString stato = Comune::DescTipoMovMatr(psStato, true);
    // S, C and O also show the previous state, set after the comma so that it stays under the same
    // condition. An unlisted code leaves the description blank.
    if (tipo == u"N"_s)
        d.osDescr = u"Matricola non ancora associata ad un articolo"_s;
    else if (tipo == u"S"_s)
        d.osDescr = u"Matricola con movimento successivo o precedente non compatibile"_s, d.osStatoPrec = stato;
    else if (tipo == u"C"_s)
        d.osDescr = u"Matricola di articolo con movimento precedente non compatibile"_s, d.osStatoPrec = stato;
    else if (tipo == u"M"_s)
        d.osDescr = u"Matricola usata per più articoli"_s;
    else if (tipo == u"O"_s)
        d.osDescr = u"Matr. per più articoli non compatibili. Ultimo stato per questo articolo"_s, d.osStatoPrec = stato;
    // The question is modal: this window waits, disabled, until it is answered; a load under way
    // puts its progress display away meanwhile.
    const FattDettInterno::PausaAvanzamento pausa;
    // The flag and the disabled window last exactly as long as the question. They are undone on
    // the exception path too, before the rethrow, or the form would stay disabled.
    obInRichMatr = true;
    setEnabled(false);
    std::optional<Dettaglio::RispostaArticolo> r;
    try {
        r = chiedi(d, this);
    } catch (...) {
        obInRichMatr = false;
        setEnabled(true);
        throw;
    }
    obInRichMatr = false;
    setEnabled(true);
    if (!r)
        return {};
    psLivGruppo1 = r->osLivGruppo1;
    psLivGruppo2 = r->osLivGruppo2;
    return r->osArticolo;
}
