#include "header/FattTest.h"

#include "calc/CalcoliPrezzi.h"
#include "calc/CalcoliValute.h"
#include "common/Blocchi.h"
#include "common/FatturaPresente.h"
#include "common/ui/UtilitaUi.h"
#include "header/ContaVuoti.h"
#include "header/FattTestInterno.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/Valuta.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <limits>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The deposit lines of an invoice: rebuilt from the containers its article lines travel in.
//
// The recalculation works under the invoice's document lock, so that nobody edits the lines
// between the reading and the writing; everything it needs from the database and the price
// search (which may show a message) is gathered first, then the old deposit lines with their
// dependants, the renumbering and the new lines are written in one transaction: all or nothing.

namespace {

// The first value of the first row on the company connection; nothing without a row.
QVariant valoreDb(const QString &sql, const QVariantList &valori)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, valori);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// Null of a text column.
QVariant testoNullo() { return QVariant(QMetaType::fromType<QString>()); }

// An article line a deposit recalculation replaces, on the lines of `tabella` (its name or alias).
QString condSostituita(const QString &tabella)
{
    return u"UPPER(%1.TipoRiga) = 'A' AND %1.Qta > 0 AND EXISTS (SELECT 1 FROM Articoli a "
           "WHERE a.Articolo = %1.Articolo AND UPPER(a.Cauzione) = 'S')"_s.arg(tabella);
}

// The next value of a line counter; a counter already at the largest 32-bit value stops the
// command rather than wrapping round.
int32_t prossimo(int32_t n)
{
    if (n == std::numeric_limits<int32_t>::max())
        throw std::overflow_error("Overflow");
    return n + 1;
}

// Releases, whatever way the command ends, a document lock the command took itself.
class BloccoComando {
public:
    explicit BloccoComando(QString chiave) : m_chiave(std::move(chiave)) {}
    ~BloccoComando()
    {
        if (!m_chiave.isEmpty())
            Comune::blocchi().SbloccaDoc(&m_chiave, true);
    }
    BloccoComando(const BloccoComando &) = delete;
    BloccoComando &operator=(const BloccoComando &) = delete;

private:
    QString m_chiave;
};


}  // namespace

// What a deposit line of a container article carries besides its quantity and totals.
struct frmFattTest::ArticoloCauzione {
    QString articolo, um, iva;
    double fatCon = 1;
    Valuta valUnitario;
    QString gruppo, mastro, conto;
    QVariant centroDiCosto;
};

bool frmFattTest::CalcVuoti()
{
    if (!m_imp.mbGestVuotiCauz || ogComPag.StatoPagina() != 1)
        return false;
    if (frmMsgCom::msgCom(u"Confermi ricalcolo cauzione"_s, u"&Ok"_s, u"&Annulla"_s, std::nullopt, std::nullopt, 80,
                          false, 600, std::nullopt, 1) == 2)
        return false;

    const StatoProgramma &g = stato();
    const Comune::DbDitta d = Comune::dittaCorrente();
    const int anno = Funzioni::ValInt(txt(20)->text());
    const int32_t numero = Funzioni::ValLong(txt(10)->text());
    const QString tabDett = oppure(g.gsTabDett, u"FatDett"_s);
    Comune::ClessidraAccesa clessidra;

    // The invoice's lock: the one this window already holds for it, or one of the command's own.
    QString chiaveLock;
    if (!bloccoProprio() && !bloccaFattura(chiaveLock))
        return false;
    BloccoComando blocco(chiaveLock);

    // A printed or posted invoice keeps its lines, as the box shows it and as it is stored now.
    QString statoDoc = txt(110)->text().trimmed();
    std::vector<Vuoti::RigaArticolo> righe;
    std::vector<ArticoloCauzione> articoli;
    Vuoti::Piano piano;
    try {
        if (statoDoc.isEmpty())
            statoDoc = valoreDb(u"SELECT Stato FROM "_s + oppure(g.gsTabTesta, u"FatTest"_s)
                                    + u" WHERE Anno = ? AND NumRif = ?"_s,
                                {anno, numero})
                           .toString()
                           .trimmed();
        if (!statoDoc.isEmpty()) {
            const QString didascalia =
                uguale(statoDoc, u"S"_s) ? u"Stampato"_s : uguale(statoDoc, u"C"_s) ? u"Contabilizzato"_s : statoDoc;
            frmMsgCom::msgCom(u"Impossibile ricalcolare la cauzione di fatture con stato "_s + didascalia, u"&Ok"_s);
            return false;
        }
        QSqlQuery q = d.db.EseguiParametri(
            d.chiave,
            u"SELECT d.Qta, a.Cauzione, a.ArtImballo, a.PezziPerConf FROM "_s + tabDett
                + u" d CROSS JOIN "_s + Piani::PerChiave(d.db.Motore(d.chiave), u"Articoli"_s, u"a"_s)
                + u" WHERE a.Articolo = d.Articolo AND d.Anno = ? AND d.NumRif = ? "
                  "AND UPPER(d.TipoRiga) = 'A' ORDER BY d.RigDet, d.RigLiv"_s,
            {anno, numero});
        while (q.next())
            righe.push_back({Funzioni::ValDbl(q.value(0)), uguale(q.value(1).toString(), u"S"_s),
                             q.value(2).toString(), q.value(3)});
        q.finish();
        piano = Vuoti::PianoVuoti(righe);
        // Nothing to replace and nothing to add: the invoice stays exactly as it is.
        if (piano.daSostituire == 0 && piano.vuoti.empty())
            return false;
        for (const Vuoti::Vuoto &v : piano.vuoti) {
            std::optional<ArticoloCauzione> a = DatiArtVuoto(v.articolo);
            if (!a)
                return false;  // told already; nothing written
            articoli.push_back(std::move(*a));
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }

    std::optional<ErroreCorrente> errore;
    try {
        Transazione t(d.db, d.chiave);
        // No deposit line for an invoice the other desk deleted meanwhile, nor for a new one that
        // took its number.
        Comune::VerificaFattura(d, anno, numero, improntaMostrata());
        // Nor while the lock this command runs under was taken away.
        Comune::blocchi().VerificaTenuto(chiaveLock.isEmpty() ? osRecLock : chiaveLock);
        // The dependants of each replaced line go with it: levels, serials, lots, e-invoice data.
        for (const UtilDocFattGest::TabellaRighe &tab : UtilDocFattGest::tabelleRighe()) {
            if (uguale(tab.archivio, tabDett))
                continue;
            const QString num = tab.chiave == UtilDocFattGest::ChiaveNum::NumReg ? u"NumReg"_s : u"NumRif"_s;
            d.db.EseguiParametri(d.chiave,
                                 u"DELETE FROM "_s + tab.archivio + u" WHERE Anno = ? AND "_s + num
                                     + u" = ? AND RigLiv IN (SELECT f.RigLiv FROM "_s + tabDett
                                     + u" f WHERE f.Anno = ? AND f.NumRif = ? AND "_s + condSostituita(u"f"_s)
                                     + u")"_s,
                                 {anno, numero, anno, numero})
                .finish();
        }
        d.db.EseguiParametri(d.chiave,
                             u"DELETE FROM "_s + tabDett + u" WHERE Anno = ? AND NumRif = ? AND "_s
                                 + condSostituita(tabDett),
                             {anno, numero})
            .finish();
        int32_t rigDet = 0, rigLiv = 0;
        RenumRigheDet(rigDet, rigLiv);
        for (size_t i = 0; i < articoli.size(); ++i)
            CreoArtVuoto(articoli[i], piano.vuoti[i].qta, rigDet, rigLiv);
        t.conferma();
    } catch (const std::exception &e) {
        errore = erroreDa(e);
    }
    if (errore) {
        // Rolled back already: the invoice is as it was.
        frmMsgCom::MsgErrfrm(*errore);
        return false;
    }

    // The lines changed: the totals follow, and the header carries them. The page held the
    // stored total before; it is stored again only when the save went through.
    // The save shows no due dates itself: the caller does, once the command's lock is gone.
    const QString totalePrima = lab(170)->text();
    {
        const QScopedValueRollback<bool> scadenzeDopo(mbSalvaVersoDettaglio, true);
        if (AggPiede(false))
            ButtonComando(u"Salva"_s);
    }
    const bool totaleCambiato =
        std::exchange(mbScadenzeDopoSalva, false) || (lab(170)->text() != totalePrima && !InVar());
    // The page shows the invoice as stored now, without asking about what it held.
    RicaricaSenzaDomande();
    if (QWidget *attivo = QApplication::focusWidget(); attivo && attivo->window() == this) {
        const int indice = indiceTxt(attivo);
        if (indice >= 0)
            txt_GotFocus(indice);
    }
    return totaleCambiato;
}

void frmFattTest::RenumRigheDet(int32_t &plRigDet, int32_t &plRigLiv)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString tabDett = oppure(stato().gsTabDett, u"FatDett"_s);
    const int anno = Funzioni::ValInt(txt(20)->text());
    const qint32 numero = Funzioni::ValLong(txt(10)->text());
    // The links of grouped lines to their delivery notes follow the new numbers.
    UtilDocFattGest::RinumeraRigDet(d, anno, numero, tabDett);
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave, u"SELECT COUNT(*), MAX(RigLiv) FROM "_s + tabDett + u" WHERE Anno = ? AND NumRif = ?"_s, {anno, numero});
    plRigDet = q.next() ? q.value(0).toInt() : 0;
    plRigLiv = q.value(1).isNull() ? 0 : q.value(1).toInt();
    q.finish();
}

std::optional<frmFattTest::ArticoloCauzione> frmFattTest::DatiArtVuoto(const QString &psArticolo)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        u"SELECT ArtUMVen, FatConVen, IvaVendite, GruppoMerVen, MastroMerVen, ContoMerVen, Articolo FROM Articoli "
        "WHERE Articolo = ?"_s,
        {psArticolo});
    if (!q.next()) {
        q.finish();
        // Without its article the deposit cannot be priced or accounted: nothing is written.
        frmMsgCom::msgCom(u"Articolo vuoto inesistente: "_s + psArticolo + u"\r\nRighe cauzione non ricalcolate"_s,
                          u"&Ok"_s);
        return std::nullopt;
    }
    ArticoloCauzione a;
    // The line carries the article's code as the article table spells it.
    a.articolo = q.value(6).toString();
    a.um = q.value(0).toString();
    const double fatCon = Funzioni::ValDbl(q.value(1));
    a.fatCon = fatCon > 0 ? fatCon : 1;
    a.iva = q.value(2).toString();
    a.gruppo = q.value(3).toString();
    a.mastro = q.value(4).toString();
    a.conto = q.value(5).toString();
    q.finish();

    const double aliquota = Funzioni::ValDbl(valoreDb(u"SELECT Aliquota FROM TabIva WHERE Iva = ?"_s, {a.iva}));
    int16_t annoMag = 0;
    QString messaggio;
    const QDate dataRif = Funzioni::ValData(txt(30)->text());
    Impostazioni::VerDataEsMag(dataRif, annoMag, messaggio);

    Calcoli::RichiestaPrezzo r;
    r.qualeImporto = u"L"_s;
    r.tipoParte = txt(86)->text();
    r.conto = txt(80)->text();
    r.annoCosti = annoMag;
    r.articolo = a.articolo;
    r.listino = txt(200)->text();
    r.listinoIvato = msListinoIvato;
    r.rigaIvata = txt(210)->text();
    r.dataRif = dataRif;
    r.moneta = txt(400)->text();
    r.decimali = miNumDecMonGes;
    r.fattoreConv = a.fatCon;
    r.um = a.um;
    r.aliquotaIva = aliquota;
    QString sconto, modoSconto;
    std::optional<double> prezzo = Calcoli::CercaPrezzoArt(d, r, sconto, modoSconto);
    if (!prezzo)
        return std::nullopt;  // the search told why
    if (*prezzo == 0) {
        // Not in the invoice's list: the company's main list, in the company currency.
        r.listino = m_imp.msListinoPrincipale;
        r.listinoIvato = m_imp.msListinoPrincIvato;
        prezzo = Calcoli::CercaPrezzoArt(d, r, sconto, modoSconto);
        if (!prezzo)
            return std::nullopt;
        if (!uguale(txt(400)->text(), stato().calcoli.gsMoneta)) {
            Calcoli::ArgConvValuta c;
            c.importo = *prezzo;
            c.cambio = txt(410)->text();
            c.operatore = msMonOper;
            c.moneta = txt(400)->text();
            c.arrotLire = c.arrotEuro = c.arrotMoneta = true;
            c.origine = u"M"_s;
            c.valutaOrigine = u"E"_s;
            prezzo = Calcoli::ConvValuta(c, &d).risultato;
        }
    }
    a.valUnitario = Valuta::daDouble(*prezzo);

    if (Funzioni::Vuoto(a.gruppo)) {
        a.gruppo = variabileMenu(u"CauCon.GruppoVen"_s);
        a.mastro = variabileMenu(u"CauCon.MastroVen"_s);
        a.conto = variabileMenu(u"CauCon.ContoVen"_s);
    }
    const QString cdc =
        valoreDb(u"SELECT CDC FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"_s, {a.gruppo, a.mastro, a.conto})
            .toString();
    a.centroDiCosto = Funzioni::Vuoto(cdc) ? testoNullo() : QVariant(cdc);
    return a;
}

void frmFattTest::CreoArtVuoto(const ArticoloCauzione &pArt, double pdQta, int32_t &plRigDet, int32_t &plRigLiv)
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    plRigDet = prossimo(plRigDet);
    plRigLiv = prossimo(plRigLiv);
    const Valuta totale =
        Valuta::daDouble(Funzioni::Arrotonda(pArt.valUnitario.aDouble() * pdQta, u"A"_s, 1, -miNumDecMon));
    Calcoli::ArgConvValuta c;
    c.importo = totale.aDouble();
    c.cambio = txt(410)->text();
    c.operatore = msMonOper;
    c.moneta = txt(400)->text();
    c.arrotLire = c.arrotEuro = c.arrotMoneta = true;
    const Calcoli::EsitoConvValuta lireEuro = Calcoli::ConvValuta(c, &d);

    d.db.EseguiParametri(
            d.chiave,
            u"INSERT INTO "_s + oppure(stato().gsTabDett, u"FatDett"_s)
                + u" (Anno, NumRif, RigDet, RigLiv, TipoRiga, Riepilogativa, Articolo, UM, Qta, FatCon, ValUnitario, "
                  "FlScontoPag, ValTotale, ValLire, ValEuro, Iva, Omaggio, DoveStampoDesLung, Promozione, GruppoVen, "
                  "MastroVen, ContoVen, CentroDiCosto, PercProvv1, PercProvv2, NotaSopraStamp, NotaSottoStamp, "
                  "SoggRitAcc) VALUES (?, ?, ?, ?, 'A', 'N', ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, 'N', '0', 'N', ?, ?, ?, ?, "
                  "0, 0, 'N', 'N', 'S')"_s,
            {Funzioni::ValInt(txt(20)->text()), Funzioni::ValLong(txt(10)->text()), plRigDet, plRigLiv, pArt.articolo,
             pArt.um, pdQta, pArt.fatCon, pArt.valUnitario.aTestoSql(), totale.aTestoSql(),
             Valuta::daDouble(lireEuro.lire).aTestoSql(), Valuta::daDouble(lireEuro.euro).aTestoSql(), pArt.iva,
             pArt.gruppo, pArt.mastro, pArt.conto, pArt.centroDiCosto})
        .finish();
}
