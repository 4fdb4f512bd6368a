// The customer decoded with the defaults it gives the invoice.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace FattTestInterno;

// Positions of the customer's values in the list one decoding fills.
enum Campo {
    RagSoc,
    RagSoc2,
    Indirizzo,
    Cap,
    Localita,
    Provincia,
    StatoCli,
    PartIva,
    CodFisc,
    Telefono,
    Listino,
    Pagamento,
    Sconto,
    Banca,
    Iva,
    Bolli,
    Spesa,
    SpeseBan,
    Agente1,
    Provv1,
    Agente2,
    Provv2,
    TipoProvv,
    DicIntenti,
    Rischio,
    IndSped,
    RagRb,
    Descrizione,
    IvaSosp,
    Resa,
    Vettore,
    Categoria,
    GruppoContr,
    MastroContr,
    ContoContr,
    DataChiu,
    Fido,
    Lingua,
    NoteCF,
    IndAmm,
    Zona,
    TipoConto,
    PercRitAcc,
    ClasseAttr,
    TipoProvv2,
    InibAcc,
    InibFat,
    Pagamento2,
    CassaPrev,
    FECodIPA,
    FEAllegPdf,
    NumCampi
};

// The columns of the fixed positions; ClasseAttr, InibAcc and InibFat depend on the settings.
const char *const kColonne[NumCampi] = {
    "Ragsoc",     "Ragsoc2",     "Indirizzo",  "CAP",       "Localita", "Pr",          "Stato",     "Partiva",
    "CodFisc",    "Telefono",    "Listino",    "Pagamento", "Sconto",   "Banca",       "Iva",       "Bolli",
    "Spesa",      "SpeseBan",    "Agente1",    "Provv1",    "Agente2",  "Provv2",      "TipoProvv", "DicIntenti",
    "Rischio",    "IndSped",     "RagRb",      "Descrizione", "IvaSosp", "Resa",       "Vettore",   "Categoria",
    "GruppoContr", "MastroContr", "ContoContr", "DataChiu",  "Fido",     "Lingua",      "NoteCF",    "IndAmm",
    "Zona",       "Tipo",        "PercRitAcc", nullptr,     "TipoProvv2", nullptr,     nullptr,     "Pagamento2",
    "CassaPrev",  "FECodIPA",    "FEAllegPdf"};

// Holds a position whose value is not wanted: the decoding gives it back empty.
const QString kNessunaColonna = u"§-§"_s;

// The class attribute column of a class digit, when the chart of accounts has it; a class the
// settings name wrongly (or none) reads as no value rather than failing every decoding.
QString colonnaClasse(const QString &classe)
{
    if (Funzioni::Vuoto(classe))
        return kNessunaColonna;
    const QString colonna = u"PdcClasseAttr"_s + classe.trimmed();
    const StatoProgramma &s = stato();
    return s.gestDb && s.gestDb->EsisteCampo(s.gsKeyDb, u"PianoConti"_s, colonna) ? colonna : kNessunaColonna;
}

// A decoded value as the header uses it: text (a date in the form the boxes show).
QString testoMostrato(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    return v.toString();
}

}  // namespace

QVariantList frmFattTest::campiCliente() const
{
    QVariantList campi;
    for (int i = 0; i < NumCampi; ++i)
        campi << (kColonne[i] ? QString::fromLatin1(kColonne[i]) : kNessunaColonna);
    campi[ClasseAttr] = colonnaClasse(m_imp.msClasseRegConf);
    campi[InibAcc] = colonnaClasse(m_imp.inibCliAcc.classe);
    campi[InibFat] = colonnaClasse(m_imp.inibCli.classe);
    return campi;
}

void frmFattTest::MostraCliente(bool pbModif, bool pbCalcScad)
{
    // Decoding: every value of the customer in one call.
    const QVariantList nomi = campiCliente();
    QVariantList campi = nomi;
    QVariantList chiavi;
    if (!txt(86)->text().isEmpty())
        chiavi << txt(86)->text();
    const bool trovato = Comune::DecodCodice(u"Conto"_s, txt(80), lab(80), chiavi, false, 0, QString(), &campi) == -1;
    msClienteInibito.clear();
    if (ogComPag.StatoPagina() == 0 || !trovato)
        return;
    const auto e = [&campi](Campo c) { return testoMostrato(campi.value(c)); };

    // Display: what the customer is, whether or not the header takes its defaults.
    if (txt(86)->text().isEmpty())
        txt(86)->setText(e(TipoConto));
    txtm(1600)->setPlainText(e(NoteCF));
    MostraAvvisoNota(txtm(1600)->toPlainText());
    msPdcClasseAttr = e(ClasseAttr);
    msGruppoContr = e(GruppoContr);
    msMastroContr = e(MastroContr);
    msContoContr = e(ContoContr);
    if (uguale(m_imp.msSegnRicClie, u"S"_s) && !msContoContr.isEmpty() && ogComPag.StatoPagina() == 1) {
        // The box keeps its value as the one it had on entry, the message taking the focus.
        if (QApplication::focusWidget() == txt(80))
            txt_GotFocus(80);
        frmMsgCom::msg(u"Attenzione: Il Cliente ha un conto di Ricavo particolare: "_s + msGruppoContr + u'-' +
                       msMastroContr + u'-' + msContoContr);
    }
    lab(80)->setText(Funzioni::Vuoto(e(RagSoc)) ? e(Descrizione) : e(RagSoc));
    lab(81)->setText(e(RagSoc2));
    lab(82)->setText(e(Indirizzo));
    lab(83)->setText(e(Cap) + u' ' + e(Localita) + u' ' + e(Provincia) + u' ' + e(StatoCli));
    lab(84)->setText(Funzioni::Vuoto(e(PartIva)) ? e(CodFisc) : e(PartIva));

    // The decoders run for the customer's codes open no search window, even for a code that
    // does not exist; whatever way this ends, the user's own codes search again.
    mbDecodDiretta = true;
    struct Abbassa {
        bool &flag;
        ~Abbassa() { flag = false; }
    } abbassa{mbDecodDiretta};
    MostraStato(e(StatoCli));
    lab(85)->setText(e(Telefono));
    msCliPagamento = e(Pagamento);
    msCliPagamento2 = e(Pagamento2);
    if (!pbModif)
        return;

    // Defaults: the customer is new for this header.
    msCliListino = e(Listino);
    if (const QString listino = QualeListino(); !uguale(listino, txt(200)->text())) {
        txt(200)->setText(listino);
        MostraListino(true);
    }
    QualePagam();
    txt(240)->setText(e(Sconto));
    txt(250)->setText(e(Banca));
    txt(260)->setText(e(RagRb));
    MostraBanca(true);
    txt(270)->setText(Funzioni::Vuoto(e(Iva)) ? m_imp.msCodIvaDef : e(Iva));
    MostraIva(true);
    // Under split payment the VAT cannot be deferred: the box keeps what the document type set.
    if (!mbSplitPay)
        txt(280)->setText(e(IvaSosp));
    txt(560)->setText(e(Lingua));
    MostraLingua(true);
    txt(430)->setText(e(Bolli));
    msCliSpesa = e(Spesa);
    txt(460)->setText(e(SpeseBan));
    txt(470)->setText(e(TipoProvv));
    // Each agent's decoder reads the commission kind and the customer's commission written first.
    txt(480)->setText(e(Agente1));
    msCliProvv1 = e(Provv1);
    MostraAgente(480, 481, 490, true);
    txt(500)->setText(e(Agente2));
    msCliProvv2 = e(Provv2);
    txt(515)->setText(Funzioni::Vuoto(txt(500)->text()) ? u"N"_s : e(TipoProvv2));
    MostraAgente(500, 501, 510, true);
    msCliDicIntenti = e(DicIntenti);
    lab(1650)->setText(e(Rischio));
    lab(92)->setText(e(Rischio));
    // A closed account is still served: it is only marked.
    const bool chiuso = !Funzioni::Vuoto(campi.value(DataChiu), Funzioni::TipoDato::Data);
    MostraChiuso(chiuso);
    MostraFido(campi.value(Fido));
    if (!uguale(e(IndSped), txt(800)->text())) {
        txt(800)->setText(e(IndSped));
        MostraDestinazione(true, false);
    }
    if (!uguale(e(IndAmm), txt(595)->text())) {
        txt(595)->setText(e(IndAmm));
        MostraIndAmmin(true, false);
    }
    txt(950)->setText(e(Vettore));
    MostraVettore(true, false);
    txt(1120)->setText(e(Resa));
    msCliCategoria = e(Categoria);
    MostraResa(true, false);
    if (uguale(stato().gsScoZona, u"S"_s))
        txt(591)->setText(e(Zona));
    msCliZona = e(Zona);
    // The customer's withholding percentage wins; the causal's stands in only for a customer without one.
    mdCliPercRitAcc = Funzioni::ValDbl(e(PercRitAcc));
    const double percRitAcc = mdCauPercRitAcc != 0 && mdCliPercRitAcc == 0 ? mdCauPercRitAcc : mdCliPercRitAcc;
    txt(275)->setText(Funzioni::Formatta(percRitAcc, u"#,###.^^^"_s));
    MostraRitAcc();
    mbCassaPrev = uguale(e(CassaPrev), u"S"_s);
    AggNonText();
    if (pbCalcScad)
        MostraScad(true);
    mbDecodDiretta = false;

    // A customer barred from this kind of invoice keeps its defaults; the box only shows it. A
    // class without its column bars nobody: its value is unknown, not blank.
    const bool accompagnatoria = uguale(osFattAcc, u"S"_s);
    const InibizioneClienti &inib = accompagnatoria ? m_imp.inibCliAcc : m_imp.inibCli;
    const Campo classe = accompagnatoria ? InibAcc : InibFat;
    if (!Funzioni::Vuoto(inib.classe) && nomi.value(classe).toString() != kNessunaColonna &&
        uguale(inib.valore, e(classe))) {
        Funzioni::ImpColoreSfondo(txt(80), QColor::fromRgba(stato().colErrore));
        msClienteInibito = accompagnatoria ? u"Cliente non abilitato alle fatture accompagnatorie"_s
                                           : u"Cliente non abilitato alle fatture dirette/riepilogative"_s;
        frmMsgCom::msg(msClienteInibito);
    }
    if (!Funzioni::Vuoto(e(FECodIPA)))
        txt(710)->setText(e(FECodIPA));
    msFEAllegPdf = e(FEAllegPdf);

    // The declaration of intent is the customer's to choose again.
    txt(310)->clear();
    Funzioni::ImpColoreSfondo(txt(310), QColor::fromRgba(stato().colNormale));
    if (m_imp.mbEsistePdcDicIntenti && m_imp.mbDicIntentiValDef) {
        int scelto = 0;
        Comune::ApriAiutoRic(u"PdcDicIntenti"_s, txt(310), lab(310), Qt::Key_F2, {txt(80)->text()}, scelto, QString(),
                             Funzioni::TogliFormato(txt(80)->text(), u"conto"_s));
    }
    MostraPdcDicIntenti(true, true, 0);
}

void frmFattTest::costruisciCliente(QGridLayout *testata, QGridLayout *pagCliente, QGridLayout *pagNota)
{
    for (int i : {82, 83}) {
        lab.imposta(i, new QLabel(this));
        aggiungiRiga(testata, nullptr, lab(i));
    }
    etichettaValore(84, testata, u"P.Iva / Cod. Fisc."_s);
    etichettaValore(85, testata, u"Telefono:"_s);
    lab.imposta(89, new QLabel(u"Chiuso"_s, this));
    lab(89)->hide();
    aggiungiRiga(testata, nullptr, lab(89));
    labNoteCliente = new QLabel(u"Note Cliente"_s, this);
    labNoteCliente->setObjectName(u"labNoteCliente"_s);
    coloreTesto(labNoteCliente, QColor(255, 0, 0));
    labNoteCliente->hide();
    aggiungiRiga(testata, nullptr, labNoteCliente);
    {
        QLabel *l = lab.imposta(87, new QLabel(u"Pagamenti Scaduti da 999 giorni"_s, this));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        coloreTesto(l, QColor(255, 0, 0));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        aggiungiRiga(testata, nullptr, l);
    }

    etichettaValore(92, pagCliente, u"Cliente a Rischio:"_s);
    etichettaValore(91, pagCliente, u"Fido:"_s);

    {
        auto *nota = txtm.imposta(1600, new QPlainTextEdit(this));
        nota->setReadOnly(true);
        // Shown, never edited: it takes no part in the field entry and exit of the header.
        nota->setFocusPolicy(Qt::NoFocus);
        nota->setMaximumHeight(90);
        aggiungiRiga(pagNota, new QLabel(u"Nota:"_s, this), nota);
    }
    {
        auto *riga = new QWidget(this);
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel *giorni = lab.imposta(1610, new QLabel(riga));
        giorni->setFrameShape(QFrame::Panel);
        giorni->setFrameShadow(QFrame::Sunken);
        giorni->setMinimumWidth(50);
        h->addWidget(new QLabel(u"da"_s, riga));
        h->addWidget(giorni);
        h->addWidget(new QLabel(u"giorni"_s, riga));
        auto *ricalcola = new QToolButton(riga);
        ricalcola->setObjectName(u"ComHlp_1610"_s);
        ricalcola->setText(u".."_s);
        h->addWidget(ricalcola);
        h->addStretch(1);
        ComHlp[1610] = ricalcola;
        connect(ricalcola, &QToolButton::clicked, this, [this] { ComHlp_Click(1610); });
        aggiungiRiga(pagNota, new QLabel(u"Pagamenti Scaduti:"_s, this), riga);
    }
    etichettaValore(1620, pagNota, u"Numero scadenze:"_s);
    etichettaValore(1630, pagNota, u"Importo in Lire:"_s);
    etichettaValore(1640, pagNota, u"Importo in Euro:"_s);
    etichettaValore(1650, pagNota, u"Cliente a Rischio:"_s);
    etichettaValore(1655, pagNota, u"Fido:"_s);
}
