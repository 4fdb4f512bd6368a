// What the detail rows need of their article until the article rules are written: an existing
// article code is read and shown with its description, units and VAT code, and the searches
// that do not exist say so.
#include "detail/FattDett.h"

#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/ui/Decodifica.h"
#include "detail/CodiciDecodificati.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {

bool vuoto(const QString &s) { return Funzioni::Vuoto(QVariant(s)); }

}  // namespace

void frmFattDett::MostraArticolo(bool pbRicArt, bool pbHelp, bool pbMostraLiv)
{
    Q_UNUSED(pbHelp);
    miArtMostrato = 1;
    msGestRintraccia.clear();
    msArtRAEE.clear();
    const bool merce = !uguale(TestoCampo(18), u"D"_s) && !uguale(TestoCampo(18), u"C"_s);
    if (vuoto(txt(20)->text())) {
        // Goods without an article code: the description is the row's own.
        msArtUM = msArtUMAcq = msArtUMVen = txt(140)->text();
        msFatConAcq = msFatConVen = u"1"_s;
        msArtSettore.clear();
        msDescArt.clear();
        mvDesLunga.clear();
        Funzioni::ImpColoreSfondo(txt(20), QColor::fromRgba(stato().colNormale));
        if (merce)
            ScriviCampo(18, u"M"_s);
        txt(26)->setText(txt(23)->text());
        AbilDescArt(true);
        DisabSeLivelli(pbRicArt, pbRicArt);
        return;
    }
    QVariantList campi{u"ArtUM"_s,    u"ArtUMAcq"_s,   u"ArtUMVen"_s,   u"FatConAcq"_s, u"FatConVen"_s, u"Settore"_s,
                       u"DesLunga"_s, u"IvaVendite"_s, u"GestRintraccia"_s, u"ArtRAEE"_s};
    const bool trovato = Comune::DecodCodice(u"Articolo"_s, txt(20), txt(26), {}, !pbRicArt, 0, QString(), &campi) == -1;
    if (!trovato) {
        Funzioni::ImpColoreSfondo(txt(20), QColor::fromRgba(stato().colErrore));
        return;
    }
    Funzioni::ImpColoreSfondo(txt(20), QColor::fromRgba(stato().colNormale));
    msDescArt = txt(26)->text();
    msArtUM = Dettaglio::TestoDecodificato(campi.value(0));
    msArtUMAcq = Dettaglio::TestoDecodificato(campi.value(1));
    msArtUMVen = Dettaglio::TestoDecodificato(campi.value(2));
    msFatConAcq = Funzioni::Vuoto(campi.value(3), Funzioni::TipoDato::Doppio) ? u"1"_s : Dettaglio::TestoDecodificato(campi.value(3));
    msFatConVen = Funzioni::Vuoto(campi.value(4), Funzioni::TipoDato::Doppio) ? u"1"_s : Dettaglio::TestoDecodificato(campi.value(4));
    msArtSettore = Dettaglio::TestoDecodificato(campi.value(5));
    mvDesLunga = campi.value(6);
    // What the hooks need: the article's traceability (none without a lot operation) and its
    // levy article (none when the causal creates no levy rows).
    msGestRintraccia = vuoto(contesto.osLottoTipOpe) ? u"N"_s : Dettaglio::TestoDecodificato(campi.value(8));
    if (!contesto.obNoRaeeAutom)
        msArtRAEE = Dettaglio::TestoDecodificato(campi.value(9)).trimmed();
    if (merce)
        ScriviCampo(18, u"A"_s);
    // A row with a description of its own shows it instead of the article's.
    if (!vuoto(txt(23)->text()))
        txt(26)->setText(txt(23)->text());
    if (pbRicArt) {
        // A new article brings its unit, factor and VAT code; the same article leaves what the
        // row holds, filling only what is blank.
        const QString um = vuoto(msArtUMVen) ? msArtUM : msArtUMVen;
        if (pbMostraLiv || vuoto(txt(140)->text())) {
            txt(140)->setText(um);
            txt(150)->setText(
                Funzioni::Formatta(vuoto(msArtUMVen) ? u"1"_s : msFatConVen, ogLinPag->MascheraCampo(NomeCampo(150))));
        }
        const QString iva = Dettaglio::TestoDecodificato(campi.value(7));
        if (!vuoto(iva) && (pbMostraLiv || vuoto(txt(130)->text())))
            txt(130)->setText(iva);
        MostraIva();
        MostraUM();
    }
    AbilDescArt(false);
    DisabSeLivelli(pbRicArt, pbRicArt);
}

void frmFattDett::DisabSeLivelli(bool pbFocus, bool pbModArt)
{
    Q_UNUSED(pbModArt);
    // Articles by size and colour are entered through the level windows, which come later: every
    // row keeps its value fields open.
    const bool primaChiusi = !mbCampiImportoAbil;
    NascondiPicLiv();
    if (label1.esiste(20))
        label1(20)->hide();
    DisCampiLiv(true);
    if (pbFocus && primaChiusi)
        Funzioni::ImpFocus(txt(30));
}

void frmFattDett::MostraUltCosto() { frmMsgCom::msgCom(u"La ricerca del costo ultimo non è disponibile"_s, u"&Ok"_s); }

QVariant frmFattDett::CalcTotArtFatPrec()
{
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(contesto.osIntest, gruppo, mastro, conto);
    const StatoProgramma &s = stato();
    QSqlQuery q = s.gestDb->EseguiParametri(
        s.keyDb,
        u"SELECT SUM(FatDett.ValTotale) FROM FatDett INNER JOIN FatTest ON FatTest.Anno = FatDett.Anno AND "
        "FatTest.NumRif = FatDett.NumRif WHERE FatTest.GruppoCli = ? AND FatTest.MastroCli = ? AND FatTest.ContoCli = ? "
        "AND FatDett.Articolo = ? AND NOT (FatDett.Anno = ? AND FatDett.NumRif = ?)"_s,
        {gruppo, mastro, conto, txt(20)->text(), Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text())});
    const QVariant totale = q.next() ? q.value(0) : QVariant();
    q.finish();
    return Funzioni::Formatta(Funzioni::ValDbl(totale), contesto.osNumDecMon);
}
