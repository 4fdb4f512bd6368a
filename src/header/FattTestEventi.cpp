// Focus, change and combo events of the header's fields, the checks of a field being left and
// the change dispatch that runs the decoder of a field.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "calc/CalcoliSconti.h"
#include "common/ui/UtilitaUi.h"
#include "shell/Impostazioni.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// Stands for the text a box held when it was entered in the error colour: no typed value equals
// it, so such a box always counts as changed when it is left.
const QString kMarcaErrore = u"~ç§@*+"_s;

// The codes of the entries of the variation-note period combo, by position.
const QVariantList kRifAnniPrec = {u"N"_s, u"S"_s, u"B"_s};

const int kDate[] = {30, 70, 295, 300, 590, 1190, 1220};
const int kCodici[] = {40, 200, 220, 250, 270, 290, 310, 400, 422, 480, 500, 560, 595, 700, 800, 950, 1060, 1090, 1120, 1150, 1400};
const int kSconti[] = {230, 232, 240};
const int kOre[] = {1200, 1230};

template <size_t N>
bool tra(const int (&elenco)[N], int indice)
{
    return std::find(std::begin(elenco), std::end(elenco), indice) != std::end(elenco);
}

QColor colore(quint32 argb) { return QColor::fromRgba(argb); }

}  // namespace

// ---- status bar ----

void frmFattTest::creaBarraMessaggi()
{
    if (staMessaggi)
        return;
    staMessaggi = Funzioni::CreaBarraMessaggi(this, {u"DescrCampo"_s, u"Messaggio"_s});
}

void frmFattTest::scriviPannello(const QString &chiave, const QString &testo)
{
    if (QLabel *pannello = Funzioni::PannelloMessaggi(staMessaggi, chiave))
        pannello->setText(testo);
}

void frmFattTest::segnaErrore(QLineEdit *box, const QString &messaggio)
{
    Funzioni::ImpColoreSfondo(box, colore(stato().colErrore));
    scriviPannello(u"Messaggio"_s, messaggio);
}

bool frmFattTest::inErrore(const QWidget *box) const
{
    return Funzioni::ColoreSfondo(box) == colore(stato().colErrore);
}

void frmFattTest::collegaEventiCampi()
{
    for (int i : txt.indici())
        connect(txt(i), &QLineEdit::textChanged, this, [this] { ogComPag.CampoCambiato(); });
}

// ---- focus ----

void frmFattTest::txt_GotFocus(int indice)
{
    if (!txt.esiste(indice)) {
        FinestraBase::txt_GotFocus(indice);
        return;
    }
    // While a command runs the boxes it moves through are not entered by the user; the command's
    // end replays the entry for the box that then has the focus. The key boxes are the command's.
    if (mbComandoAttivo && indice != 10 && indice != 30)
        return;
    QLineEdit *box = txt(indice);
    // "0" asked for a new invoice; entering the box again starts from blank.
    if (indice == 10 && box->text() == u"0"_s)
        box->clear();
    scriviPannello(u"DescrCampo"_s, box->toolTip());
    if (indice == 20 && txt(10)->text() == u"0"_s)
        return;
    msValPrec = inErrore(box) ? kMarcaErrore : box->text();
    miCampoAttivo = indice;
    if (indice == 80) {
        // The account is edited in its plain form; it is formatted again on the way out. A
        // command that showed a record (Annulla, another invoice) leaves it as the record shows
        // it: the box was not entered by the clerk.
        if (!mbRecordDelComando)
            box->setText(Funzioni::TogliFormato(box->text(), u"Conto"_s));
        Funzioni::ImpColoreSfondo(box, colore(stato().colNormale));
    } else {
        try {
            ogComPag.MemValCampo(ogComPag.NomeCampoCtrl(box));
        } catch (const std::invalid_argument &) {
            Funzioni::EntraCampo(box, Funzioni::TipoCampo::Testo, colore(stato().colNormale));
        }
    }
    SelTestoAttivo();
    // A posted invoice keeps its colours: nothing on it may be changed.
    if (!uguale(txt(110)->text(), u"C"_s))
        ImpColGotFocus(box, true);
}

// ---- combos ----

void frmFattTest::Cob_Click(int indice)
{
    if (miIndiceAttivo >= 0 || m_aggiornaSpecchi || !txt.esiste(indice) || !cob.esiste(indice))
        return;
    try {
        QComboBox *c = cob(indice);
        switch (indice) {
        case 465: txt(465)->setText(Comune::ValoreCombo(c, kRifAnniPrec).toString()); break;
        case 470:
            txt(470)->setText(c->currentIndex() >= 0 ? c->currentText().left(1) : QString());
            MostraAgente(480, 481, 490, true);
            break;
        case 515:
            txt(515)->setText(c->currentIndex() >= 0 ? c->currentText().left(1) : QString());
            MostraAgente(500, 501, 510, true);
            break;
        default: break;
        }
    } catch (const std::exception &) {
        // A choice that could not be followed leaves the hidden box as far as it got.
    }
}

bool frmFattTest::cob_KeyDown(int indice, int tastoQt, Qt::KeyboardModifiers shift)
{
    const Qt::KeyboardModifiers mod = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (tastoQt != Qt::Key_Delete || mod != Qt::NoModifier || ogComPag.StatoPagina() != 0)
        return false;
    if (!cob.esiste(indice) || !txt.esiste(indice))
        return false;
    cob(indice)->setCurrentIndex(-1);
    txt(indice)->clear();
    return true;
}

// ---- exit ----

void frmFattTest::txt_LostFocus(int indice)
{
    if (!txt.esiste(indice)) {
        FinestraBase::txt_LostFocus(indice);
        return;
    }
    // A command at work or a record being shown moves the focus, not the user.
    if (miIndiceAttivo >= 0 || m_aggiornaSpecchi)
        return;
    QLineEdit *box = txt(indice);
    ImpColLostFocus(box, false);
    miCampoAttivo = -1;
    const QColor normale = colore(stato().colNormale);
    const bool cambiato = box->text().compare(msValPrec, Qt::CaseInsensitive) != 0;

    if (tra(kDate, indice)) {
        if (verificaData(indice) && !inErrore(txt(30)))
            VerificaCambiati(indice);
        return;
    }
    if (tra(kCodici, indice)) {
        VerificaCambiati(indice);
        return;
    }
    if (indice == 80) {
        // A code typed with its dashes is read only when they stand where the account's format
        // puts them (the code as the box shows it, "15-01-0008"); elsewhere they are no code.
        const QString semplice = Funzioni::TogliFormato(box->text(), u"Conto"_s);
        if (box->text().contains(u'-') && Funzioni::Formatta(semplice, u"conto"_s) != box->text()) {
            Funzioni::ImpColoreSfondo(box, colore(stato().colErrore));
            lab(80)->clear();
        } else {
            box->setText(Funzioni::Formatta(semplice, u"conto"_s));
        }
        VerificaCambiati(80);
        return;
    }
    if (tra(kSconti, indice)) {
        bool errore = false;
        Calcoli::CalcPercSconto(box->text(), &errore, 0, 6);
        if (errore) {
            segnaErrore(box, u"Sconto non valido"_s);
            return;
        }
        Funzioni::ImpColoreSfondo(box, normale);
        if (indice != 240 && m_imp.mbScontoColli)
            SommaScontiPagColli();
        return;
    }
    if (indice == 440) {
        Funzioni::ImpColoreSfondo(box, normale);
        const QString mese = box->text().trimmed();
        const int n = Funzioni::ValInt(mese);
        if (!mese.isEmpty() && (n < 1 || n > 12))
            segnaErrore(box, u"Mese non valido"_s);
        return;
    }
    if (indice == 450) {
        Funzioni::ImpColoreSfondo(box, normale);
        const qsizetype cifre = box->text().trimmed().size();
        if (cifre >= 1 && cifre <= 3)
            segnaErrore(box, u"Inserire un anno di quattro cifre"_s);
        return;
    }
    if (const auto it = miTxtCampo.find(indice); it != miTxtCampo.end()) {
        // A locked box shows the code's own data, which is not the invoice's to keep.
        if (box->isEnabled())
            txt(it->second)->setText(box->text());
        return;
    }
    if (tra(kOre, indice)) {
        QString messaggio;
        const Funzioni::EsitoOra esito = Funzioni::VerOraTxt(box, u"hh"_s + stato().gsSepOra + u"mm"_s,
                                                             Funzioni::Reazione::Colore, 0, normale, &messaggio);
        if (esito.stato < Funzioni::EsitoOra::ComeScritta)
            segnaErrore(box, messaggio);
        return;
    }
    if (indice == 5310) {
        MostraPdcDicIntenti(cambiato || inErrore(box), true, 5000);
        return;
    }

    // A bound box without a check of its own goes to the engine's field exit.
    try {
        ogComPag.VerValCampo(ogComPag.NomeCampoCtrl(box));
    } catch (const std::exception &) {
    }
    switch (indice) {
    case 10: numeroRifZero(); break;
    case 275:
        if (cambiato)
            MostraRitAcc();
        break;
    case 50: verificaPrefisso(); break;
    case 410: MostraTotMon(); break;
    default: break;
    }
}

bool frmFattTest::verificaData(int indice)
{
    QLineEdit *box = txt(indice);
    QString messaggio;
    const QDate minima = QDate::fromString(stato().gsDataMinima, u"dd/MM/yyyy"_s);
    const int esito = Funzioni::VerDataTxt(box, Funzioni::Reazione::Colore, colore(stato().colNormale), &messaggio, minima);
    if (esito < 0) {
        segnaErrore(box, messaggio.isEmpty() ? u"Data non valida"_s : messaggio);
        return false;
    }
    const QString testo = box->text();
    if (testo.trimmed().isEmpty() || testo.compare(msValPrec, Qt::CaseInsensitive) == 0)
        return true;
    const int annoData = Funzioni::ValData(testo).year();
    const int anno = Funzioni::ValInt(txt(20)->text());
    if (indice == 30 && annoData != anno) {
        // Searching or entering, the year follows the date; a stored invoice keeps its year.
        const int s = ogComPag.StatoPagina();
        if (s == 0 || s == 2)
            txt(20)->setText(QString::number(annoData));
        else
            Funzioni::ImpColoreSfondo(box, colore(stato().colErrore));
    } else if (indice == 70 && (anno < annoData - 1 || anno > annoData + 1)) {
        segnaErrore(box, u"Anno della data documento non valida"_s);
    }
    return true;
}

void frmFattTest::numeroRifZero()
{
    QLineEdit *box = txt(10);
    box->setText(box->text().trimmed());
    if (box->text() != u"0"_s || ogComPag.StatoPagina() == 2)
        return;
    // A command already running asks for nothing more; only a search turns the "0" into a new
    // invoice, through the move it makes.
    if (!msComandoInCorso.isEmpty() && !uguale(msComandoInCorso, u"Ricerca"_s))
        return;
    ogComPag.ScriviVar(u"InMuovi"_s, u"S"_s);
    try {
        ogComPag.MuoviRecord();
    } catch (...) {
        ogComPag.ScriviVar(u"InMuovi"_s, u"N"_s);
        throw;
    }
    ogComPag.ScriviVar(u"InMuovi"_s, u"N"_s);
    if (msComandoInCorso.isEmpty())
        ButtonComando(u"Ricerca"_s);
}

void frmFattTest::verificaPrefisso()
{
    QLineEdit *box = txt(50);
    if (Funzioni::Vuoto(box))
        box->setText(msPrefRegIva);
    if (msPrefRegIva == u"§"_s)
        return;
    QString prefisso = box->text();
    QString messaggio;
    if (!Impostazioni::RegIvaVendite(prefisso, ogComPag.StatoPagina() != 0)) {
        messaggio = u"Prefisso Fattura inesistente nella lista validi"_s;
    } else {
        Funzioni::ImpColoreSfondo(box, colore(stato().colNormale));
        const bool margine = Impostazioni::RegimeMargine(Funzioni::ValInt(txt(20)->text()), u"V"_s, prefisso);
        if (uguale(msRegimeMargine, u"S"_s)) {
            if (!margine)
                messaggio = u"Prefisso Fattura senza flag regime del margine"_s;
        } else if (margine) {
            messaggio = u"Prefisso Fattura con flag regime del margine"_s;
        }
    }
    if (!messaggio.isEmpty())
        segnaErrore(box, messaggio);
}

// ---- change dispatch ----

void frmFattTest::VerificaCambiati(int piIndex)
{
    if (!txt.esiste(piIndex))
        return;
    QLineEdit *box = txt(piIndex);
    const bool m = box->text().compare(msValPrec, Qt::CaseInsensitive) != 0 || inErrore(box);
    switch (piIndex) {
    case 30: MostraScad(true); break;
    case 40: MostraFattDoc(m); break;
    case 80: MostraCliente(m, true); break;
    case 200: MostraListino(m); break;
    case 220: MostraPagamento(m); break;
    case 250: MostraBanca(m); break;
    case 270: MostraIva(m); break;
    case 290: MostraMagazzino(290, m); break;
    case 310: MostraPdcDicIntenti(m, true, 0); break;
    case 400: MostraMoneta(m, m, false); break;
    case 422: MostraModPag(m); break;
    case 480: MostraAgente(480, 481, 490, m); break;
    case 500: MostraAgente(500, 501, 510, m); break;
    case 560: MostraLingua(m); break;
    case 595: MostraIndAmmin(m, true); break;
    case 700: MostraFeBanca(m); break;
    case 800: MostraDestinazione(m, true); break;
    case 950: MostraVettore(m, true); break;
    case 1060: MostraCauTrasp(m, true); break;
    case 1090: MostraAspetto(m, true); break;
    case 1120: MostraResa(m, true); break;
    case 1150: MostraTrasporto(m, true); break;
    case 1400: MostraContratto(m); break;
    default: break;
    }
}

void frmFattTest::DecodDefault()
{
    MostraFattDoc(true);
    MostraMoneta(true, true, true);
    MostraCauTrasp(true, false);
    MostraAspetto(true, false);
    MostraTrasporto(true, false);
}
