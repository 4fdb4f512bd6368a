// The article of a detail row. Leaving the article field with a new code applies the article:
// it is read once (with its text in the customer's language when there is one), the row takes
// its type, VAT, unit, factor, revenue account, notes, custom descriptions and dimensions, and
// the price, discount, commission, level and stock rules follow. Showing a stored row only
// refreshes what the window remembers of the article and its displays; the row's values stay.
#include "detail/FattDett.h"

#include "calc/CalcoliProvvigioni.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "common/ui/UtilitaUi.h"
#include "detail/CodiceABarre.h"
#include "detail/CodiciDecodificati.h"
#include "detail/FattDettInterno.h"
#include "shell/Impostazioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {


// The columns of Articoli read for a row, by position. The VAT column and the first account
// triple depend on the document (see colonneArticolo).
enum Col {
    cArtUM, cArtUMAcq, cArtUMVen, cFatConAcq, cFatConVen, cLivGruppo1, cLivGruppo2, cIva, cArticolo, cFlagLivLis,
    cSconto, cProvvigione, cPezziPerConf, cGruppo, cMastro, cConto, cArtGruppo, cArtSottoGru, cDesLunga,
    cSegnalazione, cArtMag, cSettore, cClasse1, cClasse2, cClasse3, cClasse4, cClasse5, cTempoConsegna,
    cGestRintraccia, cLunghezza, cLarghezza, cAltezza, cCauzione, cArtRAEE, cGruppoVen, cMastroVen, cContoVen,
    cNumeroColonne
};

}  // namespace

struct frmFattDett::ArticoloLetto {
    QVariantList valori;
    QVariant v(int c) const { return valori.value(c); }
    QString t(int c) const { return Dettaglio::TestoDecodificato(valori.value(c)).trimmed(); }
};

namespace {

QVariantList colonneArticolo(const Testata::ContestoDettaglio &c, const QString &ricavoSoci)
{
    QStringList conto{u"GruppoMerVen"_s, u"MastroMerVen"_s, u"ContoMerVen"_s};
    if (uguale(c.osIntTipo, u"2"_s))
        conto = {u"GruppoMerAcq"_s, u"MastroMerAcq"_s, u"ContoMerAcq"_s};
    else if (uguale(c.osConaseSocio, u"S"_s) && uguale(ricavoSoci, u"S"_s))
        conto = {u"GruppoMerVenSoci"_s, u"MastroMerVenSoci"_s, u"ContoMerVenSoci"_s};
    const QString iva = uguale(c.osIntTipo, u"2"_s) ? u"IvaAcquisti"_s : u"IvaVendite"_s;
    const QStringList nomi{u"ArtUM"_s, u"ArtUMAcq"_s, u"ArtUMVen"_s, u"FatConAcq"_s, u"FatConVen"_s, u"LivGruppo1"_s,
                           u"LivGruppo2"_s, iva, u"Articolo"_s, u"FlagLivLis"_s, u"Sconto"_s, u"Provvigione"_s,
                           u"PezziPerConf"_s, conto[0], conto[1], conto[2], u"ArtGruppo"_s, u"ArtSottoGru"_s,
                           u"DesLunga"_s, u"Segnalazione"_s, u"ArtMag"_s, u"Settore"_s, u"ArtClasseAttr1"_s,
                           u"ArtClasseAttr2"_s, u"ArtClasseAttr3"_s, u"ArtClasseAttr4"_s, u"ArtClasseAttr5"_s,
                           u"TempoConsegna"_s, u"GestRintraccia"_s, u"Lunghezza"_s, u"Larghezza"_s, u"Altezza"_s,
                           u"Cauzione"_s, u"ArtRAEE"_s, u"GruppoMerVen"_s, u"MastroMerVen"_s, u"ContoMerVen"_s};
    Q_ASSERT(nomi.size() == cNumeroColonne);
    QVariantList r;
    for (const QString &n : nomi)
        r << n;
    return r;
}

QColor colore(quint32 rgba) { return QColor::fromRgba(rgba); }


}  // namespace

void frmFattDett::MostraArticolo(bool pbRicArt, bool pbHelp, bool pbMostraLiv)
{
    miArtMostrato = 1;
    const QString tipo = TestoCampo(18);
    if (!uguale(tipo, u"A"_s) && !uguale(tipo, u"M"_s))
        return;
    AzzMemSconti();
    mArtDaCodice.reset();

    // The defaults a new row takes when its article is left blank (the header's commissions and
    // revenue account among them) are the row's start, not a change of the clerk's.
    bool nuovaIntatta = false;
    if (vuoto(txt(20)->text())) {
        nuovaIntatta = pbRicArt && ogLinPag->Stato() == 2 && !ogLinPag->CampiVariatiPresenti();
        if (!MostraRigaSenzaArticolo(pbRicArt))
            return;
    } else {
        label1(26)->hide();
        AbilDescArt(false);
        ArticoloLetto a;
        a.valori = colonneArticolo(contesto, msRicavoSoci);
        if (pbRicArt && !pbHelp) {
            if (!DecodArticoloDigitato(a.valori))
                return;
        } else {
            // A stored row or a code chosen in the search: the code is the article's own. A search
            // left without a choice leaves the typed code, which may name no article: refused as
            // when typed, the row is not taken from it.
            const bool trovato = Comune::DecodCodice(u"Articolo"_s, txt(20), txt(26), {}, true, 0, QString(), &a.valori) == -1;
            if (!trovato && pbRicArt) {
                Funzioni::ImpColoreSfondo(txt(20), colore(stato().colErrore));
                return;
            }
        }
        MostraRigaArticolo(a, pbRicArt, pbMostraLiv);
    }

    ProvvigioniDaTestata(pbRicArt);
    if (nuovaIntatta)
        ogLinPag->ValoriIniziali();
    // A double click that waited for the article goes on now.
    ArticoloMostrato();

    // Closing steps: none of them may undo the article shown.
    passo([&] {
        // What this run wrote into the focused field is no change of the clerk's.
        QWidget *fuoco = QApplication::focusWidget();
        for (const auto &[indice, colonna] : msNomeCampo)
            if (fuoco && BoxCampo(indice) == fuoco)
                msValEntrata[indice] = TestoCampo(indice);
    });
    passo([&] { miRigDetMostrata = Funzioni::ValInt(txt(10)->text()); });
    if (mArtDaCodice)
        passo([&] { SeguitoCodBarre(); });
    mArtDaCodice.reset();
}

bool frmFattDett::DecodArticoloDigitato(QVariantList &campi)
{
    const QVariantList nomi = campi;
    StatoProgramma &s = stato();
    // The code typed may be the article's barcode when the barcode search is on.
    if (Comune::DecodCodice(u"ArticoloCod"_s, txt(20), txt(26), {static_cast<int>(s.giKeyRicFattura)}, false, 0, QString(),
                            &campi) == -1) {
        Funzioni::ImpColoreSfondo(txt(20), colore(s.colNormale));
        txt(20)->setText(Dettaglio::TestoDecodificato(campi.value(cArticolo)).trimmed());
        return true;
    }
    Funzioni::ImpColoreSfondo(txt(20), colore(s.colErrore));
    // A scanned code with the article's levels, only where levels can be entered.
    const bool pannello = picLivelli && picLivelli->isVisible();
    if (!uguale(s.gsGesTaglie, u"S"_s) || s.giKeyRicFattura != 1 || !(ogLinPag->Stato() == 2 || pannello))
        return false;
    std::optional<Dettaglio::ArticoloDaCodice> letto;
    try {
        letto = Dettaglio::DecodCodBarre(*s.gestDb, s.gsKeyDb, contesto.oiCodBarLunArt, txt(20)->text());
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    if (!letto)
        return false;
    Funzioni::ImpColoreSfondo(txt(20), colore(s.colNormale));
    txt(20)->setText(letto->articolo);
    txt(26)->setText(letto->descrizione);
    campi = nomi;
    Comune::DecodCodice(u"Articolo"_s, txt(20), txt(26), {}, true, 0, QString(), &campi);
    mArtDaCodice = letto;
    return true;
}

bool frmFattDett::MostraRigaSenzaArticolo(bool pbRicArt)
{
    const StatoProgramma &s = stato();
    if (pbRicArt && mbTermSenzaPrezzi.value_or(false)) {
        // This terminal enters articles only: a row without one is not its to make.
        Funzioni::ImpColoreSfondo(txt(20), colore(s.colErrore));
        return false;
    }
    Funzioni::ImpColoreSfondo(txt(20), colore(s.colNormale));
    txt(20)->clear();
    msDescArt.clear();
    label1(26)->show();
    label1(23)->hide();
    AbilDescArt(true);
    // The clerk erased the code: the row's own description is typed next.
    if (pbRicArt && !vuoto(msValEntrata.count(20) ? msValEntrata.at(20) : QString()))
        Funzioni::AbilCampo(txt(26));

    osFlagLivLis = u"0"_s;
    osLivGruppo1.clear();
    osLivGruppo2.clear();
    msFatConAcq = msFatConVen = u"1"_s;
    mvDesLunga.clear();
    msArtRAEE.clear();
    label1(24)->hide();
    osArtGruppo.clear();
    osArtSottoGru.clear();
    osArtLisModSconto = u"0"_s;
    osModScontoQta = osModScontoTab = u"T"_s;
    msArtClassi.fill(QString());
    msGestRintraccia.clear();

    txt(26)->setText(TestoCampo(23));
    txt(150)->setText(Funzioni::Formatta(1.0, ogLinPag->MascheraCampo(NomeCampo(150))));
    lab(50)->clear();

    if (pbRicArt) {
        ScriviCampo(18, u"M"_s);
        che(175)->setChecked(false);
        ScriviCampo(175, u"N"_s);
        msArtUM = msArtUMAcq = msArtUMVen = txt(140)->text();
        if (!vuoto(contesto.osIvaTest))
            txt(130)->setText(contesto.osIvaTest);
        osIva.clear();
        MostraIva();
        MostraUM();
        msCauzione.clear();
        if (!vuoto(contesto.osGruppoMer))
            txt(160)->setText(Funzioni::Formatta(contesto.osGruppoMer + contesto.osMastroMer + contesto.osContoMer, u"Conto"_s));
        else
            txt(160)->setText(uguale(contesto.osIntTipo, u"2"_s) ? msContoAcq : msContoVen);
        txt(100)->setText(contesto.osScontoClie);
        for (int i : {110, 90, 120})
            txt(i)->clear();
        CalcScontoTot(true);
        for (int i : {60, 70, 800, 810, 820, 260, 270, 280})
            txt(i)->clear();
    }

    lab(210)->clear();
    lab(200)->clear();
    label1(210)->hide();
    if (ogLinPag->Stato() == 1 && tolLinPag) {
        tolLinPag->abilita(u"LivelliCrea"_s, false);
        tolLinPag->abilita(u"Livelli"_s, false);
    }
    return true;
}

void frmFattDett::MostraRigaArticolo(const ArticoloLetto &a, bool pbRicArt, bool pbMostraLiv)
{
    for (int i = 0; i < 5; ++i)
        msArtClassi[static_cast<size_t>(i)] = a.t(cClasse1 + i);
    msGestRintraccia = vuoto(contesto.osLottoTipOpe) ? u"N"_s : a.t(cGestRintraccia);
    if (uguale(stato().gsPartitaEnse, u"S"_s)) {
        // The description box tells the article's class and its fourth class code besides.
        QVariant classe;
        Comune::DecodCampi(u"ArtClasseAttr"_s, a.t(cClasse1), classe);
        txt(26)->setText(txt(26)->text() + u"-"_s + Dettaglio::TestoDecodificato(classe).left(5) + u"-"_s +
                         a.t(cClasse4).left(3));
    }
    msDescArt = txt(26)->text();
    if (pbRicArt)
        ScriviCampo(23, QString());
    else if (!vuoto(TestoCampo(23)))
        txt(26)->setText(TestoCampo(23));
    label1(23)->setVisible(!vuoto(TestoCampo(23)));

    // The article memory.
    msArtUM = a.t(cArtUM);
    msArtUMAcq = a.t(cArtUMAcq);
    msArtUMVen = a.t(cArtUMVen);
    msFatConAcq = Funzioni::Vuoto(a.v(cFatConAcq), Funzioni::TipoDato::Doppio) ? u"1"_s : a.t(cFatConAcq);
    msFatConVen = Funzioni::Vuoto(a.v(cFatConVen), Funzioni::TipoDato::Doppio) ? u"1"_s : a.t(cFatConVen);
    osLivGruppo1 = a.t(cLivGruppo1);
    osLivGruppo2 = a.t(cLivGruppo2);
    osIva = a.t(cIva);
    osFlagLivLis = a.t(cFlagLivLis);
    osArtSconto = a.t(cSconto);
    osArtGruppo = a.t(cArtGruppo);
    osArtSottoGru = a.t(cArtSottoGru);
    msArtSettore = a.t(cSettore);
    {
        const qint64 pezzi = Funzioni::ValLong(a.t(cPezziPerConf));
        lab(50)->setText(mdDivPezziConf > 0 ? QString::number(static_cast<double>(pezzi) / mdDivPezziConf)
                                            : QString::number(pezzi));
    }
    mvDesLunga = a.v(cDesLunga);
    if (!vuoto(contesto.osLingua)) {
        const StatoProgramma &s = stato();
        QSqlQuery q = s.gestDb->EseguiParametri(s.gsKeyDb, u"SELECT DesLunga FROM ArtLingue WHERE Articolo = ? AND Lingua = ?"_s,
                                                {txt(20)->text(), contesto.osLingua});
        if (q.next())
            mvDesLunga = q.value(0);
        q.finish();
    }
    msArtRAEE = contesto.obNoRaeeAutom ? QString() : a.t(cArtRAEE);
    label1(24)->setVisible(!vuoto(msArtRAEE));
    const bool livelliGestiti = ArticoloConLivelli();
    if (!pbRicArt && vuoto(contesto.osListino))
        osArtLisModSconto = u"0"_s;
    if (livelliGestiti) {
        osArtLisModSconto = u"L"_s;
        osArtLisSconto.clear();
    }
    if (uguale(contesto.osEstrProv, u"A"_s))
        msProvvBase1 = a.t(cProvvigione);
    if (uguale(contesto.osEstrProv2, u"A"_s))
        msProvvBase2 = a.t(cProvvigione);
    msCauzione = a.t(cCauzione);

    if (pbRicArt)
        ScriviRigaDaArticolo(a);

    StatoLivelliArticolo(pbMostraLiv, a.t(cSegnalazione));
}

void frmFattDett::ScriviRigaDaArticolo(const ArticoloLetto &a)
{
    if (uguale(contesto.osCauzAttNoCalc, u"S"_s) || uguale(contesto.osCauzAttNoSconti, u"S"_s)) {
        // A deposit takes no payment discount; any other article does.
        const bool soggetto = !uguale(msCauzione, u"S"_s);
        che(75)->setChecked(soggetto);
        ScriviCampo(75, soggetto ? u"S"_s : u"N"_s);
    }
    ScriviCampo(18, u"A"_s);
    txt(130)->setText(vuoto(contesto.osIvaTest) ? osIva : contesto.osIvaTest);
    MostraIva();
    if (ArticoloConLivelli())
        for (int i : {30, 40, 60, 70})
            txt(i)->clear();
    const bool vendita = uguale(contesto.osIntTipo, u"3"_s);
    txt(140)->setText(vendita ? msArtUMVen : msArtUMAcq);
    txt(150)->setText(Funzioni::Formatta(Funzioni::ValDbl(vendita ? msFatConVen : msFatConAcq),
                                         ogLinPag->MascheraCampo(NomeCampo(150))));
    for (int i : {140, 150})
        Funzioni::ImpColoreSfondo(txt(i), colore(stato().colNormale));
    MostraUM();
    CatenaPrezzoArticolo();
    ProvvigioniDaArticolo(a.v(cProvvigione));
    txt(160)->setText(ContoRicaviArticolo(a));
    ControllaRiepilogativa(a);
    NoteDaArticolo();
    if (uguale(stato().gsPartitaEnse, u"S"_s)) {
        ScriviCampo(230, a.t(cTempoConsegna));
        ScriviCampo(240, a.t(cClasse2));
    }
    DimensioniDaArticolo(a);
}

QString frmFattDett::ContoRicaviArticolo(const ArticoloLetto &a) const
{
    QString gruppo = a.t(cGruppo), mastro = a.t(cMastro), conto = a.t(cConto);
    // A member without members' account on the article is credited like any customer.
    if (uguale(contesto.osConaseSocio, u"S"_s) && uguale(msRicavoSoci, u"S"_s) && vuoto(gruppo)) {
        gruppo = a.t(cGruppoVen);
        mastro = a.t(cMastroVen);
        conto = a.t(cContoVen);
    }
    QString r;
    if (!vuoto(contesto.osGruppoMer))
        r = Funzioni::Formatta(contesto.osGruppoMer + contesto.osMastroMer + contesto.osContoMer, u"Conto"_s);
    else if (!vuoto(gruppo))
        r = Funzioni::Formatta(gruppo + mastro + conto, u"Conto"_s);
    else
        r = uguale(contesto.osIntTipo, u"2"_s) ? msContoAcq : msContoVen;
    // The members' zone books each article group on the account its parameter names.
    if (!vuoto(msZonaCliSoci) && uguale(msZonaCliSoci, contesto.osZonaCli) && !vuoto(osArtGruppo)) {
        const QString zona =
            Impostazioni::LeggiParPers(kSezioneSoci, osArtGruppo, QString(), nullptr, kSezioneSociVecchia, osArtGruppo)
                .toString();
        if (!vuoto(zona))
            r = zona;
    }
    return r;
}

void frmFattDett::ControllaRiepilogativa(const ArticoloLetto &a)
{
    if (!uguale(contesto.osRiepilogativa, u"S"_s))
        return;
    const QString artMag = a.t(cArtMag);
    QString testo;
    if (ArticoloConLivelli())
        testo = u"Articolo con livelli in fatt.riepil."_s;
    if (!vuoto(artMag) && !uguale(artMag, u"N"_s))
        testo = u"Articolo che mov. magaz. in fatt.riepil."_s;
    if (testo.isEmpty())
        return;
    SegnaErrore(txt(20), testo);
    Funzioni::AbilCampo(txt(20));
}

void frmFattDett::NoteDaArticolo()
{
    ScriviCampo(440, QString());
    const QString dove = contesto.osDoveStampoDesLung.trimmed();
    if (dove != u"3"_s && dove != u"4"_s)
        return;
    const int nota = dove == u"3"_s ? 420 : 440;
    const int stampa = nota - 10;
    ScriviCampo(nota, mvDesLunga.toString());
    ScriviCampo(stampa, u"S"_s);
    QVariantList codici;
    for (const QString &c : mvCodStampa)
        codici << c;
    if (cob.esiste(stampa))
        Comune::PosizCombo(cob(stampa), u"S"_s, codici, true, true);
}

void frmFattDett::DimensioniDaArticolo(const ArticoloLetto &a)
{
    const std::array<int, 3> colonne{cLunghezza, cLarghezza, cAltezza};
    for (size_t k = 0; k < 3; ++k) {
        const int campo = 800 + static_cast<int>(k) * 10;
        const QString valore = Dettaglio::TestoDecodificato(a.v(colonne[k]));
        txt(campo)->setText(valore);
        txt(campo - 540)->setText(valore);
    }
    // The active set is entered as if typed: checked, copied to its twin, given to the engine.
    for (int campo : mbQtaDaDimen ? std::array<int, 3>{260, 270, 280} : std::array<int, 3>{800, 810, 820}) {
        msValEntrata[campo].clear();
        txt_LostFocus(campo);
    }
}

void frmFattDett::SeguitoCodBarre()
{
    const Dettaglio::ArticoloDaCodice c = *mArtDaCodice;
    const StatoProgramma &s = stato();
    passo([&] {
        txt(21)->setText(c.livello1);
        Funzioni::ImpColoreSfondo(txt(21), colore(s.colNormale));
        lab(21)->setText(c.descLivello1);
    });
    passo([&] {
        txt(22)->setText(c.livello2);
        Funzioni::ImpColoreSfondo(txt(22), colore(s.colNormale));
        lab(22)->setText(c.descLivello2);
    });
    passo([&] { MostraDispGiac(); });
    passo([&] { CercaListino(); });
    passo([&] { ElaboraSconti(true, true, true, false); });
    passo([&] { LivQtaDef(); });
    passo([&] { CalcPrezzo(1); });
}

// ---- follow-up of the article: prices, commissions, levels, stock ----

