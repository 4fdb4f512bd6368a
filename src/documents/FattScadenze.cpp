/*
 * Runs the grid of one invoice's due dates: it builds the boxes above the grid, supplies the query
 * the rows are read with, checks cells and rows before they are written, and offers two commands
 * that wipe or rebuild the whole schedule. What it knows of the invoice comes from `contesto`,
 * which the opener must fill before the window loads, since the query, the boxes and the read-only
 * decision read it. A typed cell goes through DatiValidi, a row through VerifUpdate and
 * CompletaRiga. Azzera and Rigenera go past the grid: they write inside scriviPerFattura and then
 * issue "Aggiorna".
 */
#include "documents/FattScadenze.h"

#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "documents/CampiFissi.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Funzioni::TipoDato;

namespace {

// A command's picture: the style's image of that kind on a flat button that takes no focus.
QToolButton *figura(const QString &nome, QStyle::StandardPixmap tipo, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(parent->style()->standardIcon(tipo));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Column names as the query in sqlRighe exposes them, aliases included: TipoScad is the table's
// PagTipo, RifData its StDatRifPag. The cell checks compare against these names, so a rename must
// be made in the query too.
const QString kTipoScad = u"TipoScad"_s;
const QString kDescrizione = u"Descrizione"_s;
const QString kImporto = u"Importo"_s;
const QString kScadenza = u"Scadenza"_s;
const QString kRifData = u"RifData"_s;
const QString kCodPagFe = u"Codice_Pagamento_FE"_s;

int msg(const QString &testo) { return frmMsgCom::msgCom(testo, u"&Ok"_s); }

// Column names match whatever their case or outer blanks: " scadenza" is the same column as
// "Scadenza".
bool uguale(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

}  // namespace

frmFattScadenze::frmFattScadenze(QWidget *parent) : GrigliaDoc(u"Scadenziario"_s, parent)
{
    setObjectName(u"frmFattScadenze"_s);
    creaTestata();
}

frmFattScadenze::~frmFattScadenze() = default;

// ---- controls ----

void frmFattScadenze::creaTestata()
{
    // Relies on the base constructor having installed a QVBoxLayout. The three panels go in at
    // positions 0, 1 and 2, ahead of what the base already placed there.
    auto *v = qobject_cast<QVBoxLayout *>(layout());

    // The invoice's data: shown only.
    CampiFissi campi(*this, u"PicDati"_s);
    // The first number of each call is the key by which preparaFinestra fills the box through
    // txt() or the description through lab(). A code and its description share it: 170 is both the
    // account's code and its name.
    QWidget *dati = campi.pannello();
    campi.box(120, 0, 0, u"Numero Rif.:"_s);
    campi.box(130, 0, 2, u"Del:"_s);
    campi.box(140, 1, 0, u"Tipo documento:"_s);
    campi.descrizione(140, 1, 2, 4);
    campi.box(170, 2, 0, u"Cliente/Forn.:"_s);
    campi.descrizione(170, 2, 2, 4);
    campi.box(180, 3, 0, u"Moneta:"_s);
    campi.box(190, 3, 2, u"Cambio:"_s);
    campi.box(200, 4, 0, u"Cond. Pagam.:"_s);
    campi.descrizione(200, 4, 2, 4);
    campi.box(210, 5, 0, u"Tipo Pag.:"_s);
    campi.descrizione(210, 5, 2, 4);
    campi.box(1420, 6, 0, u"CUP:"_s);
    campi.box(1410, 6, 2, u"CIG:"_s);
    // Disabling the panel disables the boxes inside it as well, so they can neither be typed into
    // nor take the focus.
    dati->setEnabled(false);
    v->insertWidget(0, dati);

    // The reference date of the regeneration.
    auto *data = new QWidget(this);
    auto *hd = new QHBoxLayout(data);
    hd->setContentsMargins(0, 0, 0, 0);
    auto *etichetta = new QLabel(u"Data Fattura:"_s, data);
    // Box 10 is the one box above the grid that the clerk may type into; txt_GotFocus and
    // txt_LostFocus treat it apart from the others for that reason.
    QLineEdit *t = txt.imposta(10, new QLineEdit(data));
    etichetta->setBuddy(t);
    hd->addWidget(etichetta);
    hd->addWidget(t);
    labData = new QLabel(u"Data documento mancante: se necessario per i calcoli verrà usata questa data di riferimento"_s, data);
    labData->setObjectName(u"labData"_s);
    labData->setStyleSheet(u"color: red; font-weight: bold"_s);
    hd->addWidget(labData, 1);
    v->insertWidget(1, data);

    auto *comandi = new QWidget(this);
    auto *hc = new QHBoxLayout(comandi);
    hc->setContentsMargins(0, 0, 0, 0);
    ComAzzera = new QPushButton(u"A&zzera Scadenze"_s, comandi);
    ComAzzera->setObjectName(u"ComAzzera"_s);
    ComRigenera = new QPushButton(u"&Rigenera Scadenze"_s, comandi);
    ComRigenera->setObjectName(u"ComRigenera"_s);
    // Each command has its picture beside it; a click on the picture is a click on the command.
    PicAzzera = figura(u"PicAzzera"_s, QStyle::SP_DialogResetButton, comandi);
    PicRigenera = figura(u"PicRigenera"_s, QStyle::SP_BrowserReload, comandi);
    hc->addWidget(PicAzzera);
    hc->addWidget(ComAzzera);
    hc->addSpacing(12);
    hc->addWidget(PicRigenera);
    hc->addWidget(ComRigenera);
    hc->addStretch(1);
    v->insertWidget(2, comandi);
    connect(ComAzzera, &QPushButton::clicked, this, [this] { Azzera(); });
    connect(ComRigenera, &QPushButton::clicked, this, [this] { Rigenera(); });
    // The picture goes through click() instead of calling the command's method, so a disabled
    // button also stops its picture: Qt ignores click() on a disabled button.
    connect(PicAzzera, &QToolButton::clicked, ComAzzera, &QPushButton::click);
    connect(PicRigenera, &QToolButton::clicked, ComRigenera, &QPushButton::click);
    resize(1000, 560);
}

// ---- set-up ----

std::optional<std::pair<int, qint32>> frmFattScadenze::fatturaDelleRighe() const
{
    // Year and number travel as text in the context and are converted here just as in the query of
    // sqlRighe, so both name the same invoice.
    return std::pair<int, qint32>{Funzioni::ValInt(contesto.osAnno), static_cast<qint32>(Funzioni::ValLong(contesto.osNumRif))};
}

QString frmFattScadenze::chiaveBloccoDelleRighe() const { return contesto.osChiaveBlocco; }

// Has a side effect besides returning the query: the launch data of the context is copied into the
// window's own fields, so whatever reads those fields must run after this call.
QString frmFattScadenze::sqlRighe(const QString &t)
{
    // The launch data of the caller reach the common load steps.
    osParam = contesto.osParam;
    osKeySec = contesto.lancio.osKeySec;
    osKeyLancia = contesto.lancio.osKeyLancia;
    osKeySecLancia = contesto.lancio.osKeySecLancia;
    osParamLancia = contesto.lancio.osParamLancia;
    // PagTipo is in both joined tables and has to be qualified. The LEFT JOIN keeps a due date
    // whose type is blank or unknown, with a null description. IdRiga settles the order of two
    // instalments due on the same day, so they do not swap places between two loads.
    return u"SELECT "_s + t + u".Anno, "_s + t + u".NumRif, "_s + t + u".IdRiga, DataScad AS Scadenza, "_s + t +
           u".PagTipo AS TipoScad, PagTipi.Descrizione, Importo, ImportoEuro, ScontoPagAnt, DataLimAnt, PenPagRit, "
           "DataDecPen, CodPag AS Codice_Pagamento_FE, StDatRifPag AS RifData, DataRifPag FROM "_s +
           t + u" LEFT JOIN PagTipi ON PagTipi.PagTipo = "_s + t + u".PagTipo WHERE "_s + t + u".Anno = "_s +
           Funzioni::ValSql(Funzioni::ValInt(contesto.osAnno), TipoDato::Intero) + u" AND "_s + t + u".NumRif = "_s +
           Funzioni::ValSql(Funzioni::ValLong(contesto.osNumRif), TipoDato::Lungo) + u" ORDER BY DataScad, "_s + t +
           u".IdRiga"_s;
}

// The context can only take rights away: oiAbilRW drops to 0 when the header opens the window
// read-only and is otherwise left as it was. This has to be settled before modificabile() is asked
// at the end for the state of the commands.
void frmFattScadenze::preparaFinestra()
{
    m_helpContextId = 31325;
    const Testata::ContestoScadenze &c = contesto;
    // The header opens a printed or posted invoice read-only.
    if (c.oiAbilRW == 0)
        oiAbilRW = 0;
    txt(120)->setText(c.osNumRif);
    txt(130)->setText(c.osDataRif);
    txt(140)->setText(c.osTipoDoc);
    lab(140)->setText(c.osLabTipoDoc);
    txt(170)->setText(c.osClieForn);
    lab(170)->setText(c.osClieFornDesc);
    txt(180)->setText(c.osMoneta);
    txt(190)->setText(c.osCambio);
    txt(200)->setText(c.osPagamento);
    lab(200)->setText(c.osPagamentoLab);
    txt(1420)->setText(c.osCUP);
    txt(1410)->setText(c.osCIG);
    MostraPagTipi();
    // Without a document date the red notice appears and box 10 starts empty, so Rigenera refuses
    // until the clerk types a reference date. Otherwise the box starts from the document's own
    // date.
    const bool senzaData = Funzioni::Vuoto(c.osDataDoc);
    labData->setVisible(senzaData);
    txt(10)->setText(senzaData ? QString() : c.osDataDoc);
    // Clears an error colour left by an earlier check; Rigenera takes that colour as the sign of a
    // wrong date and would refuse the fresh one.
    Funzioni::ImpColoreSfondo(txt(10), QColor::fromRgba(stato().colNormale));
    // Inside the loop `c` is the widget and hides the context reference of the same name above.
    const bool abilitati = modificabile();
    for (QWidget *c : {static_cast<QWidget *>(ComAzzera), static_cast<QWidget *>(PicAzzera),
                       static_cast<QWidget *>(ComRigenera), static_cast<QWidget *>(PicRigenera)})
        c->setEnabled(abilitati);
}

void frmFattScadenze::preparaBarra() { tolComlin->mostra(u"Stampa"_s, false); }

void frmFattScadenze::dopoCaricamento()
{
    if (ogComlin())
        ogComlin()->ImpColonnaCorrente(colonna(kTipoScad));
}

// Both the window's own mode and the header's must allow changes. Azzera and Rigenera ask this
// again although their buttons are disabled, because LanciaRigenera reaches Rigenera without a
// click.
bool frmFattScadenze::modificabile() const { return oiAbilRW != 0 && contesto.oiAbilRW != 0; }

// The boxes are emptied first, so blank or unknown payment terms, or a query that fails, do not
// leave the type of earlier terms on show.
void frmFattScadenze::MostraPagTipi()
{
    txt(210)->clear();
    lab(210)->clear();
    if (Funzioni::Vuoto(contesto.osPagamento))
        return;
    try {
        const StatoProgramma &s = stato();
        // The LEFT JOIN still gives a row for terms that have no payment type; its null columns
        // turn into empty texts in the boxes.
        QSqlQuery q = s.gestDb->EseguiParametri(
            s.gsKeyDb,
            u"SELECT PagTipi.PagTipo, PagTipi.Descrizione FROM Pagamenti LEFT JOIN PagTipi ON PagTipi.PagTipo = "
            "Pagamenti.PagTipo WHERE Pagamenti.Pagamento = ?"_s,
            {contesto.osPagamento});
        if (q.next()) {
            txt(210)->setText(q.value(0).toString());
            lab(210)->setText(q.value(1).toString());
        }
    } catch (const std::exception &) {
        // The payment type is only shown: the boxes stay as they are.
    }
}

// ---- columns and checks ----

QString frmFattScadenze::nomeColonna(int col) const
{
    // Without a grid the name is empty, which equals none of the column names it is compared with.
    return ogComlin() ? ogComlin()->modello()->nomeColonna(col) : QString();
}

void frmFattScadenze::PersColonne()
{
    Comlin *c = ogComlin();
    if (!c)
        return;
    // The decimals of the document currency, used for the three amount columns the clerk sees.
    const QString &importi = contesto.osNumDecMon;
    // Not for the clerk to type: CompletaRiga fills the year, the number and the euro amount.
    for (const QString &k : {u"Anno"_s, u"NumRif"_s, u"IdRiga"_s, u"ImportoEuro"_s})
        c->ColNascondi(k);
    c->ColFormato(kScadenza, 1000);
    c->ColFormato(kTipoScad, 400);
    c->ColPulsante(kTipoScad);
    c->ColFormato(kDescrizione, 2500);
    // Locked because DatiValidi writes it from the code beside it; VerifUpdate passes over locked
    // columns in its last round of checks.
    c->ColBlocca(kDescrizione);
    c->ColFormato(kImporto, 1400, importi);
    c->ColFormato(u"ScontoPagAnt"_s, 1400, importi);
    c->ColFormato(u"DataLimAnt"_s, 1000);
    c->ColFormato(u"PenPagRit"_s, 1400, importi);
    c->ColFormato(u"DataDecPen"_s, 1000);
    c->ColFormato(kCodPagFe, 4000);
    c->ColFormato(kRifData, 600);
    c->ColFormato(u"DataRifPag"_s, 1000);
}

// Checks one cell, and writes back the description or the normalised value that goes with it. With
// `soloDecod` a refused value still gives its message but the answer becomes true; an exception
// answers false in either case.
bool frmFattScadenze::DatiValidi(int col, bool soloDecod, bool aggDati)
{
    Q_UNUSED(aggDati);
    if (mbInControllo)
        return true;
    Comlin *c = ogComlin();
    if (!c)
        return true;
    // Writing a cell below can bring the grid back into this method; the flag lets that nested
    // call pass at once. It is cleared at the one exit at the bottom, so nothing in between may
    // return early, or later checks would pass unexamined.
    mbInControllo = true;
    bool esito = false;
    try {
        const QString campo = nomeColonna(col);
        const QVariant valore = c->Valore(col);
        esito = true;
        if (uguale(campo, kTipoScad)) {
            // A blank code is a due date without payment type.
            if (Funzioni::Vuoto(valore)) {
                c->IndColonna(kDescrizione, QVariant());
            } else {
                QVariant descrizione;
                ZedOvoro *z = stato().zedOvoro;
                // A result of -1 means the code was not found. With no lookup object nothing can
                // be confirmed, so the code is refused in the same way.
                if (!z || z->ConfermaScelta(u"PagTipi"_s, u"PagTipo"_s, valore.toString().trimmed(), descrizione,
                                            kDescrizione, Filtro()) == -1) {
                    msg(u"Codice Tipo Pagamento non valido"_s);
                    esito = false;
                } else {
                    c->IndColonna(kDescrizione, Funzioni::Vuoto(descrizione) ? QVariant() : descrizione);
                }
            }
        } else if (uguale(campo, kCodPagFe)) {
            // The e-invoice payment mode is one of the program's table of them; blank is none.
            if (!Funzioni::Vuoto(valore)) {
                QVariant descrizione;
                ZedOvoro *z = stato().zedOvoro;
                // The filter limits the lookup to rows whose TipoTab is FEModPag; the same code
                // stored under another TipoTab does not count.
                if (!z || z->ConfermaScelta(u"Decodifiche"_s, u"Codice"_s, valore.toString().trimmed(), descrizione,
                                            kDescrizione, Filtro(u"TipoTab"_s, u"="_s, u"FEModPag"_s)) == -1) {
                    msg(u"Codice inesistente: "_s + kCodPagFe);
                    esito = false;
                }
            }
        } else if (uguale(campo, kRifData)) {
            // Normalised before it is judged: " s " is written back as "S" and passes, "x" is
            // written back as "X" and is refused, blanks alone become null and pass.
            const QString testo = valore.toString().trimmed().toUpper();
            if (testo != valore.toString())
                c->IndColonna(kRifData, testo.isEmpty() ? QVariant() : QVariant(testo));
            if (!testo.isEmpty() && testo != u"S"_s && testo != u"N"_s) {
                msg(u"Valore valido per 'Stampare data riferimento pagamento': S/N"_s);
                esito = false;
            }
        } else if (uguale(campo, u"DataLimAnt"_s) || uguale(campo, u"DataDecPen"_s) || uguale(campo, u"DataRifPag"_s)) {
            // An emptied optional date is no date.
            if (!valore.isNull() && valore.toString().trimmed().isEmpty())
                c->IndColonna(campo, QVariant());
        }
        if (soloDecod)
            esito = true;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        esito = false;
    }
    mbInControllo = false;
    return esito;
}

void frmFattScadenze::DecodHelp(int col, int tasto)
{
    Comlin *c = ogComlin();
    if (!c || !uguale(nomeColonna(col), kTipoScad))
        return;
    // The search works on a text box and a label, not on a grid cell, so a temporary pair carries
    // the code in and the choice out.
    QLineEdit codice(c->Valore(col).toString());
    QLabel descrizione;
    int scelto = 0;
    // `tasto` numbers the function keys from 112 for F1: 113 becomes Qt::Key_F1 + 1, that is F2.
    Comune::ApriAiutoRic(u"PagTipo"_s, &codice, &descrizione, Qt::Key_F1 + (tasto - 112), {}, scelto, QString(),
                         codice.text());
    if (scelto == 0)
        return;
    c->IndColonna(kTipoScad, codice.text());
    // The chosen code is checked as if it had been typed, which is what brings the description
    // into its column.
    DatiValidi(col, false, true);
}

bool frmFattScadenze::VerifUpdate()
{
    Comlin *c = ogComlin();
    if (!c)
        return false;
    const QVariant importo = c->Valore(kImporto);
    // Zero is refused like a missing amount; a negative amount passes.
    if (Funzioni::Vuoto(importo) || Funzioni::ValCur(importo).isZero()) {
        msg(u"Importo obbligatorio"_s);
        c->ImpColonnaCorrente(colonna(kImporto));
        return false;
    }
    if (Funzioni::Vuoto(c->Valore(kScadenza), TipoDato::Data)) {
        msg(u"Data Scadenza obbligatoria"_s);
        c->ImpColonnaCorrente(colonna(kScadenza));
        return false;
    }
    // Every cell once more, the codes decoded again: a stored row whose payment type or
    // e-invoice payment mode names nothing (another program may have left it) is not written
    // again until the clerk mends it.
    ModelloRighe *m = c->modello();
    for (int col = 0; col < m->columnCount(); ++col) {
        if (m->bloccata(col))
            continue;
        if (!DatiValidi(col, false, false)) {
            c->ImpColonnaCorrente(col);
            return false;
        }
    }
    return true;
}

bool frmFattScadenze::CompletaRiga(bool nuova)
{
    Comlin *c = ogComlin();
    if (!c)
        return false;
    // A stored row keeps its key; only a new one takes the year and number of the invoice.
    if (nuova) {
        c->IndColonna(u"Anno"_s, Funzioni::ValInt(contesto.osAnno));
        c->IndColonna(u"NumRif"_s, Funzioni::ValLong(contesto.osNumRif));
    }
    // Worked out again at each write, for new and old rows alike, so that changing Importo cannot
    // leave the euro amount of the former figure behind.
    const Valuta euro = Documenti::ImportoEuroScadenza(Funzioni::ValCur(c->Valore(kImporto)), contesto.osMoneta,
                                                       contesto.osCambio, contesto.osMonOper, Comune::dittaCorrente());
    c->IndColonna(u"ImportoEuro"_s, euro.aTestoSql());
    return true;
}

void frmFattScadenze::OnAddNew()
{
    if (ogComlin())
        ogComlin()->IndColonna(kRifData, u"S"_s);
}

// ---- the commands of the window's own ----

Documenti::FatturaScadenze frmFattScadenze::fattura() const
{
    // The decimals go over as the number oiNumDecMon, not as the text osNumDecMon that formats the
    // grid. The table names come from the context too, so the calculation works on the tables the
    // opener named.
    const Testata::ContestoScadenze &c = contesto;
    Documenti::FatturaScadenze f;
    f.anno = Funzioni::ValInt(c.osAnno);
    f.numRif = Funzioni::ValLong(c.osNumRif);
    f.pagamento = c.osPagamento;
    f.clieForn = c.osClieForn;
    f.causaleCoge = c.osCausaleCoge;
    f.numDecMon = c.oiNumDecMon;
    f.moneta = c.osMoneta;
    f.cambio = c.osCambio;
    f.monOper = c.osMonOper;
    f.tabTesta = c.osFileDocTest;
    f.tabDett = c.osFileDocDett;
    f.tabLiv = c.osFileDocLiv;
    f.tabSpese = c.osFileDocSpes;
    f.tabScad = c.osFileDocTestScad;
    return f;
}

void frmFattScadenze::Azzera()
{
    if (!modificabile())
        return;
    // Only answer 1, the first button, goes on; any other way out of the question leaves the due
    // dates alone.
    if (frmMsgCom::msgCom(u"Confermi azzeramento scadenze"_s, u"&Ok"_s, u"&Annulla"_s, std::nullopt, std::nullopt, 80,
                          false, 600, std::nullopt, 2) != 1)
        return;
    try {
        scriviPerFattura([this] {
            Impostazioni::CancScadFat(Funzioni::ValInt(contesto.osAnno), Funzioni::ValLong(contesto.osNumRif));
        });
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    // Reached only when the delete went through. It was done past the grid, which still shows the
    // old rows until it is refreshed.
    ButtonComando(u"Aggiorna"_s);
}

void frmFattScadenze::Rigenera()
{
    if (!modificabile())
        return;
    QLineEdit *data = txt(10);
    // The box keeps no separate mark of a wrong date: the error background set when the focus left
    // it is the mark, and it is tested here along with an empty box.
    if (Funzioni::Vuoto(data->text()) || Funzioni::ColoreSfondo(data) == QColor::fromRgba(stato().colErrore)) {
        msg(u"Data non valida"_s);
        data->setFocus();
        return;
    }
    try {
        const Documenti::FatturaScadenze f = fattura();
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        // The calculation is finished before the write begins, so when it refuses, with a text of
        // its own, the stored due dates have not been touched.
        const Esito<Documenti::ScadenzeCalcolate> s = Documenti::CalcolaScadenze(ditta, f, Funzioni::ValData(data->text()));
        if (!s) {
            msg(s.testo());
            return;
        }
        scriviPerFattura([&] { Documenti::ScriviScadenze(ditta, f, *s); });
    } catch (const std::exception &e) {
        // Nothing was changed: the write is all or nothing.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    ButtonComando(u"Aggiorna"_s);
}

// The 5 must stay the same as the one azioneDifferita tests, or the deferred call would do
// nothing.
void frmFattScadenze::LanciaRigenera() { avviaTimer(5); }

void frmFattScadenze::azioneDifferita(int azione)
{
    if (azione == 5)
        Rigenera();
}

// ---- keys and the date box ----

bool frmFattScadenze::tastoProprio(QKeyEvent *e)
{
    // The keypad flag is masked out before comparing; F10 together with Shift, Ctrl or Alt is not
    // taken here.
    if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        ButtonComando(u"Chiudi"_s);
        return true;
    }
    return false;
}

void frmFattScadenze::txt_GotFocus(int indice)
{
    if (indice != 10) {
        GrigliaDoc::txt_GotFocus(indice);
        return;
    }
    txt(10)->selectAll();
    ImpColGotFocus(txt(10), true);
}

void frmFattScadenze::txt_LostFocus(int indice)
{
    if (indice != 10) {
        GrigliaDoc::txt_LostFocus(indice);
        return;
    }
    ImpColLostFocus(txt(10), true);
    // Here a wrong date gets the background that Rigenera later looks for.
    Funzioni::VerDataTxt(txt(10), Funzioni::Reazione::ColoreEFuoco);
}
