#include "detail/FattDett.h"

#include "common/ui/Schermo.h"
#include "detail/FattDettInterno.h"
#include "detail/FinestreRiga.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// The load of the detail window: the caption for the invoice kind, the window's settings, the
// entry order and grid column lists, the invoice's identity, the engine with its field table and
// toolbar, the rows, and the deferred first display.
//
// The header keeps one window and loads it again for every invoice, so the load gives every
// working variable its starting value.

namespace {

// A program parameter as text; the default when unset or when there is no menu.
QString parametro(const QString &sezione, const QString &chiave, const QString &predefinito = QString(),
                  const QString &sezione2 = QString())
{
    MenuClient *menu = stato().menu;
    if (!menu)
        return predefinito;
    return ::LeggiParPers(*menu, sezione, chiave, QVariant(predefinito), nullptr, sezione2, chiave).toString();
}

bool parametroSi(const QString &sezione, const QString &chiave, const QString &predefinito = QString())
{
    return uguale(parametro(sezione, chiave, predefinito), u"S"_s);
}

// The account of three company variables (group, ledger, account) as the program shows it.
QString contoDitta(const QString &gruppo, const QString &mastro, const QString &conto)
{
    return Funzioni::Formatta(variabileMenu(gruppo) + variabileMenu(mastro) + variabileMenu(conto), u"Conto"_s);
}

// A signed size with `decimali` decimals: -10 and 3 give -10.3.
double dimensioneConSegno(int interi, int decimali)
{
    if (decimali <= 0)
        return -interi;
    return -(interi + decimali / std::pow(10.0, std::floor(std::log10(decimali)) + 1));
}

QColor coloreSuite(uint32_t c)
{
    // The suite's colours hold red in the low byte; system colours (high bit) keep Qt's own.
    if (c & 0x80000000u)
        return QColor();
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

bool frmFattDett::Carica()
{
    carica();
    return oiLoadOk == 1;
}

void frmFattDett::Mostra()
{
    show();
    activateWindow();
}

void frmFattDett::Form_Load()
{
    oiLoadOk = -1;
    try {
        caricaPrima();
        caricaImpostazioni();
        // Entry order, then the column list.
        const QString ordIns = !Funzioni::Vuoto(contesto.osDettOrdIns) ? contesto.osDettOrdIns : contesto.osDettOrdInsTab;
        if (!Funzioni::Vuoto(contesto.osDettOrdIns))
            DettOrdIns();
        else if (!Funzioni::Vuoto(contesto.osDettOrdInsTab))
            DettOrdInsTab();
        if (!Funzioni::Vuoto(ordIns))
            DettOrdInsRip();
        else
            mbOrdIns = false;
        if (!Funzioni::Vuoto(contesto.osDettOrdCol))
            DettOrdCol();
        else
            mbOrdCol = false;
        scriviFisso();
        if (caricaMotore())
            oiLoadOk = 1;
    } catch (const std::exception &e) {
        // The window stays unshown and says why; the header takes the invoice back at once.
        oiLoadOk = -1;
        try {
            frmMsgCom::MsgErrfrm(erroreDa(e), std::nullopt, std::nullopt, windowTitle() + u"\r\n"_s);
        } catch (const std::exception &) {
        }
    }
}

void frmFattDett::caricaPrima()
{
    // Caption by the invoice kind of the header that opened the window.
    const QString fattAcc = contesto.ofrmTest ? contesto.ofrmTest->osFattAcc : QString();
    setWindowTitle(u"Dettagli Fatture"_s
                   + (uguale(fattAcc, u"S"_s)   ? u" di Accompagnamento"_s
                      : uguale(fattAcc, u"D"_s) ? u" Dettaglianti"_s
                                                : u" Dirette e Riepilogative"_s));
    osParam = contesto.osParam;
    osKeySec = contesto.osKeySec;
    // A new engine for every load: the bindings follow this invoice's context. The one of the
    // previous use goes once the events in flight are done with it.
    if (ogLinPag)
        ogLinPag.release()->deleteLater();
    ogLinPag = std::make_unique<LinPag>();
    registraMotore(ogLinPag.get(), TipoMotore::Linea);
    mbInScarico = false;
    m_richiamato = false;
    obAgg = obOk = false;
    FormLoadPri();

    // Working state to its starting values.
    miStatoTim.clear();
    timLinPag.stop();
    mbSalvaUscita = true;
    mbChiusoDaMenu = false;
    miPaginaCorr = -1;
    mbCampiLivAbil = true;
    mbCampiImportoAbil = true;
    oiLivelliCrea = 0;
    msTipoRigaPrec = u"A"_s;
    miModoCopiaTaglia = 0;
    mbOrdIns = false;
    mbOrdCol = false;
    miOrdIns.clear();
    miOrdInsTab.clear();
    miOrdInsRip.clear();
    msOrdColCampo.clear();
    msOrdColAs.clear();
    miOrdColLarg.clear();
    miRigDetMostrata = -1;
    miArtMostrato = -1;
    miHelpArt = 0;
    miAggCombo = 0;
    msBookmark.clear();
    mbInsInMezzo = false;
    miPosIns = 0;
    miComDopoLiv = miComDopoTracc = miCmdSalva = miStatoTracc = 0;
    mbLetturaInCorso = mbLettMatrInCorso = false;
    // Files set aside by the last opening were settled by its close; one it could not settle
    // waits beside its place, found again by the next load on its invoice.
    mFileDaParte.clear();
    mbNoCambioRiga = false;
    mlPosRigaLiv = miPosPrimaRigaLiv = -1;
    mbInsRAEEInCorso = false;
    mbInCampiVar = false;
    mlMaxRigLiv = 0;
    msLiv1Prec.clear();
    msLiv2Prec.clear();
    miFaseRAEE = 0;
    mbRAEEDaCreare = false;
    mdQtaRAEE = 0;
    msArtRAEEDaCreare.clear();
    mlRigLivRAEENuova = 0;
    mbAggVisRAEE = false;
    msArtRAEE.clear();
    msArtRAEEMostrato.clear();
    msValEntrata.clear();
    obInRichMatr = false;
    mlColLabArticolo = label1(19)->palette().color(QPalette::WindowText);
}

void frmFattDett::caricaImpostazioni()
{
    msZonaCliSoci = parametro(kSezioneSoci, u"ZonaCliSoci"_s, QString(), kSezioneSociVecchia);
    msContoAcq = contoDitta(u"CauCon.GruppoAcq"_s, u"CauCon.MastroAcq"_s, u"CauCon.ContoAcq"_s);
    msContoVen = contoDitta(u"CauCon.GruppoVen"_s, u"CauCon.MastroVen"_s, u"CauCon.ContoVen"_s);
    mvCodStampa = {u"N"_s, u"A"_s, u"S"_s, u"E"_s};
    msRicavoSoci = parametro(u"Vendite"_s, u"RicavoSoci"_s);
    mvCodComando = {u"TD"_s, u"PA"_s, u"SR"_s, u"NS"_s, u"TT"_s, u"PT"_s, u"TZ"_s, u"PZ"_s, u"AZ"_s};
    mdDivPezziConf = Funzioni::ValDbl(parametro(u"Articoli"_s, u"DivPezziConf"_s, u"1"_s));
    label1(700)->setVisible(uguale(contesto.osPrzIvato, u"S"_s));

    msLabLarg = parametro(u"Articoli"_s, u"LabLarg"_s);
    msLabAlt = parametro(u"Articoli"_s, u"LabAlt"_s);
    msLabLung = parametro(u"Articoli"_s, u"LabLung"_s);
    const std::tuple<const QString *, int, int, const char16_t *> dimensioni[] = {
        {&msLabLarg, 810, 270, u"Larghezza:"}, {&msLabAlt, 820, 280, u"Altezza:"}, {&msLabLung, 800, 260, u"Lunghezza:"}};
    for (const auto &[testo, p4, p1, progettata] : dimensioni) {
        const QString didascalia = Funzioni::Vuoto(*testo) ? QString::fromUtf16(progettata) : *testo;
        label1(p4)->setText(didascalia);
        label1(p1)->setText(didascalia);
    }

    mbQtaDaDimen = parametroSi(u"Vendite"_s, u"QtaDaDimen"_s);
    msQtaDaDimUML.clear();
    msQtaDaDimUMQ.clear();
    msQtaDaDimUMC.clear();
    msNotaDimensioniUML.clear();
    msNotaDimensioniUMQ.clear();
    msNotaDimensioniUMC.clear();
    mdQtaDimenRapp = 1000;
    if (mbQtaDaDimen) {
        const auto elenco = [](const QString &v) { return u";"_s + v + u";"_s; };
        msQtaDaDimUML = elenco(parametro(u"Vendite"_s, u"QtaDaDimUML"_s));
        msQtaDaDimUMQ = elenco(parametro(u"Vendite"_s, u"QtaDaDimUMQ"_s));
        msQtaDaDimUMC = elenco(parametro(u"Vendite"_s, u"QtaDaDimUMC"_s));
        const QString nota = parametro(u"Vendite"_s, u"NotaDimensioni"_s);
        msNotaDimensioniUML = parametro(u"Vendite"_s, u"NotaDimensioniUML"_s, nota);
        msNotaDimensioniUMQ = parametro(u"Vendite"_s, u"NotaDimensioniUMQ"_s, nota);
        msNotaDimensioniUMC = parametro(u"Vendite"_s, u"NotaDimensioniUMC"_s, nota);
        mdQtaDimenRapp = Funzioni::ValDbl(parametro(u"Vendite"_s, u"QtaDimenRapp"_s, u"1000#"_s));
        if (mdQtaDimenRapp == 0)
            mdQtaDimenRapp = 1000;
    }
    msSegnSottoScorta = parametro(u"MagaVen"_s, u"SegnSottoScorta"_s, u"N"_s);
    msMostraCostoUltimo = parametroSi(u"Fatture"_s, u"MostraCostoUltimo"_s) ? u"True"_s : u"False"_s;

    // Where a note in the customer's language goes: print code, and below (True) or above.
    const QString dove = parametro(u"Vendite"_s, u"NotaLinguaDove"_s);
    msNotaLinguaSotto = u"True"_s;
    if (dove.size() < 2) {
        msNotaLinguaStampa = dove;
    } else {
        msNotaLinguaStampa = dove.left(1);
        if (uguale(dove.right(1), u"S"_s))
            msNotaLinguaSotto = u"False"_s;
    }
    mbRigaDescInXML = parametroSi(u"Fatture"_s, u"RigaDescInXML"_s, u"S"_s);
    mbRigaDescInStampa = parametroSi(u"Fatture"_s, u"RigaDescInStampa"_s, u"S"_s);
    mbRigaDescAltroXArt = parametroSi(u"Fatture"_s, u"RigaDescAltroXArt"_s, u"S"_s);

    ComTipoRic->setText(Impostazioni::TestoTipoRic());
    ColBackAutoSalva();
}

void frmFattDett::scriviFisso()
{
    const Testata::ContestoDettaglio &c = contesto;
    txt(600)->setText(c.osAnno);
    txt(610)->setText(c.osNumRif);
    txt(620)->setText(c.osDataRif);
    txt(630)->setText(c.osFattDocum);
    lab(630)->setText(c.osLabFattDocum);
    txt(640)->setText(c.osPreDoc);
    txt(650)->setText(c.osNumDoc);
    txt(660)->setText(c.osDataDoc);
    txt(670)->setText(c.osIntest);
    lab(670)->setText(c.osIntRagSoc);
    lab(680)->setText(c.osIntRagSoc2);
    txt(690)->setText(c.osRiferimClie);
    txt(700)->setText(c.osListino);
    txt(710)->setText(c.osMoneta);
    txt(720)->setText(c.osCambio);
    picFisso->setEnabled(false);
    label1(832)->setVisible(c.obContrDiversi);
    label1(852)->setVisible(c.obOrigDiversi);
    PicDocOrig->setVisible(c.obNotaVar);

    // Warehouse year of the invoice date; 0 when the date lies outside (no message).
    int16_t anno = 0;
    QString messaggio;
    const QDate data = QDate::fromString(c.osDataRif.trimmed(), u"dd/MM/yyyy"_s);
    try {
        if (Impostazioni::VerDataEsMag(data, anno, messaggio) != 0)
            anno = 0;
    } catch (const std::exception &) {
        anno = 0;
    }
    miAnnoMag = anno;

    // The total in the other currency: lire for a euro document or a third currency in a lira
    // company, euro otherwise.
    const ImpostazioniCalcoli &k = stato().calcoli;
    const bool inLire = !uguale(c.osMoneta, k.gsCodLira) && (uguale(c.osMoneta, k.gsCodEuro) || !uguale(k.gsMoneta, k.gsCodEuro));
    label1(285)->setText(u"Totale in "_s + (inLire ? u"Lire:"_s : u"Euro:"_s));
}

// ---- entry order and grid column lists ----

void frmFattDett::DettOrdIns()
{
    mbOrdIns = true;
    miOrdIns.clear();
    for (const QString &pezzo : contesto.osDettOrdIns.split(u','))
        miOrdIns.push_back(Funzioni::ValInt(pezzo));
}

void frmFattDett::DettOrdInsTab()
{
    mbOrdIns = true;
    miOrdIns.clear();
    const QList<int> indici = txt.indici();
    for (const QString &pezzo : contesto.osDettOrdInsTab.split(u',')) {
        const int n = Funzioni::ValInt(pezzo);
        // The box at that tab position, else the number taken as an index.
        int indice = n;
        for (int i : indici)
            if (TabIndex(i) == n) {
                indice = i;
                break;
            }
        miOrdIns.push_back(indice);
    }
}

void frmFattDett::DettOrdInsRip()
{
    // A number that names no entry box of the window is dropped: it could be neither focused
    // nor given a tab position.
    miOrdIns.erase(std::remove_if(miOrdIns.begin(), miOrdIns.end(), [this](int i) { return TabIndex(i) < 0; }),
                   miOrdIns.end());
    miOrdInsTab.clear();
    for (int i : miOrdIns)
        miOrdInsTab.push_back(TabIndex(i));
    // Positions by descending designed tab position: the order in which they are given back.
    miOrdInsRip.resize(miOrdIns.size());
    std::iota(miOrdInsRip.begin(), miOrdInsRip.end(), 0);
    std::stable_sort(miOrdInsRip.begin(), miOrdInsRip.end(),
                     [this](int a, int b) { return miOrdInsTab[static_cast<size_t>(a)] > miOrdInsTab[static_cast<size_t>(b)]; });
    if (miOrdIns.empty())
        mbOrdIns = false;
}

void frmFattDett::DettOrdCol()
{
    mbOrdCol = true;
    msOrdColCampo.clear();
    msOrdColAs.clear();
    miOrdColLarg.clear();
    const StatoProgramma &s = stato();
    const QString archivio = oppure(s.gsTabDett, u"FatDett"_s);
    const QString lavoro = oppure(s.gsTabDettApp, u"FatDettApp"_s);
    QString elenco = contesto.osDettOrdCol;
    elenco.replace(archivio + u'.', lavoro + u'.', Qt::CaseInsensitive);
    for (QString pezzo : elenco.split(u',')) {
        QString alias;
        if (const qsizetype k = pezzo.indexOf(u'^'); k >= 0) {
            // Quoted: the alias is shown as written, blanks and case included.
            alias = u" AS \""_s + pezzo.mid(k + 1).trimmed().replace(u'"', u"\"\""_s) + u'"';
            pezzo = pezzo.left(k).trimmed();
        }
        QString colonna = pezzo.trimmed();
        int larghezza = 0;
        if (const qsizetype k = pezzo.indexOf(u'§'); k >= 0) {
            colonna = pezzo.left(k).trimmed();
            larghezza = Funzioni::ValInt(pezzo.mid(k + 1));
        }
        // A blank entry names no column: it would only break the grid's statement.
        if (colonna.isEmpty())
            continue;
        const bool calcolata = uguale(colonna, u"_Descrizione"_s) || uguale(colonna, u"ContoRicavo"_s)
                               || uguale(colonna, u"Val_Mon_Corr"_s);
        if (!calcolata && !colonna.contains(u'.'))
            colonna = lavoro + u'.' + colonna;
        msOrdColCampo << colonna;
        msOrdColAs << alias;
        miOrdColLarg.push_back(larghezza);
    }
    if (msOrdColCampo.isEmpty())
        mbOrdCol = false;
}

int frmFattDett::TabIndex(int indice) const
{
    const auto it = std::find(m_ordineTab.cbegin(), m_ordineTab.cend(), indice);
    return it == m_ordineTab.cend() ? -1 : static_cast<int>(it - m_ordineTab.cbegin());
}

// ---- engine, field table, toolbar ----

void frmFattDett::DefinisciCampi()
{
    const StatoProgramma &s = stato();
    const Testata::ContestoDettaglio &c = contesto;
    msNomeCampo.clear();
    LinPag &lp = *ogLinPag;
    const auto def = [&](int indice, QWidget *controllo, const QString &colonna, OpzioniLinea o) {
        msNomeCampo[indice] = colonna;
        lp.DefCampo(colonna, controllo, o);
    };
    const auto T = [&](int i) -> QWidget * { return txt.esiste(i) ? static_cast<QWidget *>(txt(i)) : txtm(i); };
    using O = OpzioniLinea;
    const O fisso = O().Chiave(1).KeyFisso(2).Finale(true);
    def(600, T(600), u"Anno"_s, fisso);
    def(610, T(610), u"NumRif"_s, fisso);
    def(10, T(10), u"RigDet"_s, O().Chiave(1).Obbligatorio(true).Finale(true));
    def(15, lab(15), u"RigLiv"_s, O().Obbligatorio(true).Finale(true));
    def(20, T(20), u"Articolo"_s, O().Dimensione(-1));
    def(18, T(18), u"TipoRiga"_s, O().Obbligatorio(true).Finale(true).Azzera(u"A"_s));
    def(23, T(23), u"Descrizione"_s, O().Finale(true));
    def(900, T(900), u"Comando"_s, O().Finale(true));
    const QString qtaDef = parametro(u"Fatture"_s, u"QtaDef"_s);
    def(30, T(30), u"Qta"_s,
        O().TitoloGriglia(u"Quantità"_s).TipoValore(TipoNumero::Decimale).Azzera(qtaDef)
            .Dimensione(dimensioneConSegno(10, s.calcoli.giNumDecQtaAz)).Obbligatorio(true).Maschera(s.gsMascQta)
            .FormatoGriglia(c.osNumDecQta));
    if (c.obColliDec)
        def(40, T(40), u"Colli"_s,
            O().TipoValore(TipoNumero::Decimale).Dimensione(8.2).Maschera(u"#,###.^^"_s).FormatoGriglia(u"#,##0.00"_s));
    else
        def(40, T(40), u"Colli"_s, O().TipoValore(TipoNumero::Intero).Dimensione(6));
    def(60, T(60), u"ValUnitario"_s,
        O().TitoloGriglia(u"Val_Unitario"_s).TipoValore(TipoNumero::Decimale)
            .Dimensione(dimensioneConSegno(14, c.oiNumDecMonGes)).Maschera(c.osNumDecMonGes).FormatoGriglia(c.osNumDecMonGes));
    def(70, T(70), u"ValTotale"_s,
        O().TitoloGriglia(u"Val_Totale"_s).TipoValore(TipoNumero::Decimale)
            .Dimensione(dimensioneConSegno(14, c.oiNumDecMon)).Maschera(c.osNumDecMon).FormatoGriglia(c.osNumDecMon));
    def(290, lab(290), u"ValLire"_s,
        O().Finale(true).TipoValore(TipoNumero::Decimale).Dimensione(dimensioneConSegno(20, s.calcoli.giNumDecLire))
            .Maschera(s.gsMascLire).FormatoGriglia(s.gsMascLireH));
    def(300, lab(300), u"ValEuro"_s,
        O().Finale(true).TipoValore(TipoNumero::Decimale).Dimensione(dimensioneConSegno(20, s.calcoli.giNumDecEuro))
            .Maschera(s.gsMascEuro).FormatoGriglia(s.gsMascEuroH));
    def(5, T(5), u"Riepilogativa"_s, O().Azzera(u"N"_s));
    def(75, T(75), u"FlScontoPag"_s, O().Azzera(u"S"_s));
    def(80, T(80), u"ScontoTot"_s, O());
    def(90, T(90), u"ScontoTab"_s, O());
    def(100, T(100), u"ScontoCli"_s, O().Azzera(c.osScontoClie));
    def(110, T(110), u"ScontoArt"_s, O());
    def(120, T(120), u"ScontoQuant"_s, O());
    def(130, T(130), u"Iva"_s, O().Obbligatorio(true));
    def(140, T(140), u"UM"_s, O().Obbligatorio(true));
    def(150, T(150), u"FatCon"_s,
        O().Obbligatorio(true).Finale(true).TipoValore(TipoNumero::Decimale).Dimensione(10.3).Maschera(u"#,###.^^^"_s)
            .FormatoGriglia(u"#,###.000"_s));
    def(160, T(160), u"|-|GruppoVen|MastroVen|ContoVen"_s,
        O().TitoloGriglia(u"ContoRicavo"_s).ColonnaGriglia(u"ContoRicavo"_s).Descrizione(u"Conto Ricavo"_s)
            .Azzera(Funzioni::Formatta(c.osGruppoMer + c.osMastroMer + c.osContoMer, u"Conto"_s)));
    def(165, T(165), u"CentroDiCosto"_s, O());
    def(170, T(170), u"Omaggio"_s, O().Azzera(u"N"_s));
    def(175, T(175), u"Promozione"_s, O().Azzera(u"N"_s));
    def(180, T(180), u"PercProvv1"_s,
        O().Dimensione(-14.3).Maschera(u"#,###.^^^"_s).FormatoGriglia(u"#,###.000"_s).Descrizione(u"% prov. agente princ."_s));
    def(190, T(190), u"PercProvv2"_s,
        O().Dimensione(-14.3).Maschera(u"#,###.^^^"_s).FormatoGriglia(u"#,###.000"_s).Descrizione(u"% prov. secondo agente"_s));
    const bool beneUsato = uguale(c.osRegimeMargine, u"S"_s);
    if (beneUsato)
        def(195, T(195), u"BeneUsato"_s, O());
    PicBeneUsato->setVisible(beneUsato);
    def(400, T(400), u"DoveStampoDesLung"_s, O().Azzera(c.osDoveStampoDesLung));
    def(410, T(410), u"NotaSopraStamp"_s, O().Azzera(u"N"_s));
    def(420, T(420), u"NotaSopra"_s, O().Dimensione(1000));
    def(430, T(430), u"NotaSottoStamp"_s, O().Azzera(u"N"_s));
    def(440, T(440), u"NotaSotto"_s, O());
    def(540, lab(540), u"FattDocumentoProv"_s, O());
    def(500, lab(500), u"AnnoRifProv"_s, O());
    def(510, lab(510), u"NumRifProv"_s, O());
    def(520, lab(520), u"RigaRifProv"_s, O());
    def(530, lab(530), u"QtaProv"_s, O().Maschera(s.gsMascQta).FormatoGriglia(s.gsMascQtaH));
    def(220, T(220), u"ArtMag"_s, O().Sorgente(2).Finale(true));
    def(215, T(215), u"RigLivRAEE"_s, O());
    // The dimensions on page 1 when the quantity comes from them, else on page 4.
    const int dim[3] = {mbQtaDaDimen ? 260 : 800, mbQtaDaDimen ? 270 : 810, mbQtaDaDimen ? 280 : 820};
    const O misura = O().Dimensione(-14.4).Maschera(u"#,###.####"_s);
    def(dim[0], T(dim[0]), u"Lunghezza"_s, misura);
    def(dim[1], T(dim[1]), u"Larghezza"_s, misura);
    def(dim[2], T(dim[2]), u"Altezza"_s, misura);
    for (int i : {260, 270, 280}) {
        label1(i)->setVisible(mbQtaDaDimen);
        txt(i)->setVisible(mbQtaDaDimen);
    }
    label1(40)->setText(mbQtaDaDimen ? u"Nr.Pezzi"_s : u"Colli:"_s);
    def(119, T(119), u"CompGiornMens"_s, O());
    def(117, T(117), u"DataCompDa"_s, O());
    def(118, T(118), u"DataCompA"_s, O());
    def(230, T(230), u"DescPers1"_s, O());
    def(240, T(240), u"DescPers2"_s, O());
    def(265, T(265), u"DescPers3"_s, O());
    def(267, T(267), u"DescPers4"_s, O());
    const QString *pers[] = {&s.gsDescPersDet1, &s.gsDescPersDet2, &s.gsDescPersDet3, &s.gsDescPersDet4};
    const int indPers[] = {230, 240, 265, 267};
    for (int n = 0; n < 4; ++n) {
        const bool mostra = !Funzioni::Vuoto(*pers[n]);
        if (mostra)
            label1(indPers[n])->setText(*pers[n]);
        label1(indPers[n])->setVisible(mostra);
        txt(indPers[n])->setVisible(mostra);
    }
    def(250, T(250), u"TipoProv"_s, O());
    def(205, T(205), u"SoggRitAcc"_s, O().Azzera(u"S"_s));
    def(830, T(830), u"Contratto"_s, O().Azzera(c.osContratto));
    def(840, T(840), u"PreDocOrig"_s, O().Azzera(c.osPreDocOrig));
    def(850, T(850), u"NumDocOrig"_s, O().Azzera(c.osNumDocOrig));
    def(860, T(860), u"DataDocOrig"_s, O().Azzera(c.osDataDocOrig));
    def(870, T(870), u"FETipoCesPrest"_s, O());
}

bool frmFattDett::caricaMotore()
{
    const StatoProgramma &s = stato();
    LinPag &lp = *ogLinPag;
    lp.Form(this, this);
    // The engine's standard buttons, then the window's own after them.
    lp.Toolbar(tolLinPag);
    tolLinPag->aggiungiTutti({
        {"EsciNoSalva", "(E) Esci Annullando"},
        {"Taglia", "(X) Taglia"},
        {"Copia", "(O) Copia"},
        {"Incolla", "(W) Incolla"},
        {"Inserisci", "(F10) Inserisci riga"},
    });
    // The commands of the line's windows, from their table.
    for (const Dettaglio::FinestraRiga &r : Dettaglio::kFinestreRiga)
        if (r.comando && r.testo)
            tolLinPag->aggiungi(QString::fromUtf8(r.comando), QString::fromUtf8(r.testo));
    if (!s.gestDb)
        throw std::runtime_error("Nessuna connessione alla ditta");
    lp.GestDb(*s.gestDb);
    lp.NomeDb(s.gsKeyDb);
    lp.TxtRiga(txtRiga);
    lp.Griglia(dbgRiga);
    lp.Tabella(oppure(s.gsTabDettApp, u"FatDettApp"_s));
    msSqlDett = PrepSql();
    lp.FormatoData(s.gsFormatData);
    DefinisciCampi();
    lp.CampoChiave(txt(10));
    lp.PrimoCampo(txt(20));
    if (const QColor c = coloreSuite(s.glColTesto); c.isValid())
        lp.ColTesto = c;
    if (const QColor c = coloreSuite(s.glColTestoDis); c.isValid())
        lp.ColTestoDis = c;
    if (const QColor c = coloreSuite(s.glColErrore); c.isValid())
        lp.ColObblig = c;
    if (const QColor c = coloreSuite(s.glColSfondo); c.isValid())
        lp.ColSfondo = c;
    msTipoRigaPrec = u"A"_s;
    for (int op : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
        lp.AttivaOper(op, -1);
    mbInCampiVar = false;
    lp.OpzioneCarica(0);

    impostaBarra();
    miModoCopiaTaglia = 0;
    // The rows were counted with the totals (PrepSql): the engine need not count them again.
    lp.RigheAttese(mlRigheGriglia);
    bool aperte = lp.Apri(msSqlDett, QVariant(), true, 3);
    if (!aperte && mbOrdCol) {
        // The engine has said why the configured columns cannot be read: the window goes on
        // with its standard ones.
        mbOrdCol = false;
        msSqlDett = PrepSql();
        lp.RigheAttese(mlRigheGriglia);
        aperte = lp.Apri(msSqlDett, QVariant(), true, 3);
    }
    // Rows that cannot be read (the engine has said why) are no invoice to work on: the window
    // does not open, and the header takes its invoice back.
    if (!aperte)
        return false;
    PersColonne();

    // The visible description box takes the size of the stored one.
    txt(26)->setMaxLength(txt(23)->maxLength());
    ImpostaAbilRW(oiAbilRW);
    FormLoadDop();

    // Level panel: designed at the grid's right; the settings 1 and 3 put it at its left.
    if (auto *riga = qobject_cast<QHBoxLayout *>(picLivelli->parentWidget()->layout())) {
        riga->removeWidget(picLivelli);
        const bool aSinistra = contesto.oiPosPicLiv == 1 || contesto.oiPosPicLiv == 3;
        riga->insertWidget(aSinistra ? 0 : riga->count(), picLivelli);
    }
    mlPicLivTop = picLivelli->y();
    mlPicLivLeft = picLivelli->x();

    // Size and place of the last use (kept by the header).
    if (const Testata::Chiamante *testata = contesto.ofrmTest)
        Comune::RipristinaPosForm(this, testata->olFormDettWidth, testata->olFormDettHeight, testata->olFormDettLeft,
                          testata->olFormDettTop);

    // The first display completes once the load has returned.
    miStatoTim.push_back(3);
    timLinPag.start();
    return true;
}

void frmFattDett::impostaBarra()
{
    Barra &b = *tolLinPag;
    const Testata::ContestoDettaglio &c = contesto;
    const bool stampata = !Funzioni::Vuoto(c.osStato);
    const auto imposta = [&](const QString &chiave, std::optional<bool> visibile, std::optional<bool> abilitato) {
        if (visibile)
            b.mostra(chiave, *visibile);
        if (abilitato)
            b.abilita(chiave, *abilitato);
    };
    imposta(u"EsciNoSalva"_s, c.oiGestDupl == 0, c.oiGestDupl == 0);
    for (const QString &k : {u"Copia"_s, u"Taglia"_s, u"Incolla"_s})
        imposta(k, !stampata, std::nullopt);
    imposta(u"Inserisci"_s, !stampata, true);
    const bool taglie = uguale(variabileMenu(u"Mag.GesTaglie"_s), u"S"_s);
    imposta(u"Livelli"_s, taglie, false);
    imposta(u"LivelliCrea"_s, taglie, false);
    // Each load reads the profiles anew: one switched off is not usable, whatever it was before.
    mbLettArtDafile = parametroSi(u"Fatture"_s, u"LettArtDafile"_s);
    mbLettArtDafile = ImpLetDaFile(stato().gsParagLettArt, true);
    imposta(u"LetturaDaFile"_s, mbLettArtDafile, std::nullopt);
    mbLettMatrDafile = parametroSi(u"Fatture"_s, u"LettMatrDafile"_s);
    mbLettMatrDafile = ImpLetDaFileMatr(stato().gsParagLettMatr, true);
    imposta(u"MatrGest"_s, c.obMatrGest, c.obMatrGest);
    const bool lettMatr = c.obMatrGest && mbLettMatrDafile && !stampata && !uguale(txt(5)->text(), u"S"_s);
    imposta(u"LettMatr"_s, lettMatr, lettMatr);
    collegaSceltaLettura();
    const bool lotti = !Funzioni::Vuoto(c.osLottoTipOpe);
    imposta(u"Tracc"_s, lotti, lotti);
}

