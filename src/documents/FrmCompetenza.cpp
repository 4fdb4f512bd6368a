/*
 * Spreads an amount over the accounting years that its accrual period touches, in a dialog where
 * the clerk picks the kind of split and the two dates. The caller's `dati` goes in through mostra,
 * which fills the boxes; from then on a change of option or date leads to CalcolaImp, which moves
 * the accounting year to the document's year (EsercizioDellAnno) and asks CalcolaQuote for the
 * shares. The shares are only displayed: OK writes just the kind and the dates back into `dati`.
 * The flag dati.obOk tells the caller, and Form_Unload, whether the window was confirmed.
 */
#include "documents/FrmCompetenza.h"

#include "documents/PulsantiOkAnnulla.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace Documenti {

namespace {

// The months from the month of `da` to the month of `a`, whatever their days.
int mesiTra(const QDate &da, const QDate &a) { return (a.year() * 12 + a.month()) - (da.year() * 12 + da.month()); }

// A distance, not a count: the starting day or month is left out, and the result is negative when
// `a` comes first. From 31 January to 1 February it is 1 either way, in days and in months.
int unitaTra(const QDate &da, const QDate &a, bool giorni)
{
    return giorni ? static_cast<int>(da.daysTo(a)) : mesiTra(da, a);
}

// A company variable of the menu; invalid without a menu.
QVariant variabile(const QString &nome)
{
    MenuClient *menu = stato().menu;
    return menu ? menu->LeggiVar(nome, QVariant()) : QVariant();
}

void avviso(const QString &testo) { frmMsgCom::msgCom(testo, u"&Ok"_s); }

// A quota shown in blue, framed and centred.
QLabel *quota(int indice, FinestraBase &w, QWidget *genitore)
{
    QLabel *l = w.lab.imposta(indice, new QLabel(genitore));
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(110);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}

}  // namespace

// Works with both ends of the period included. For 1200 by month from October 2023 to March 2024,
// with 2024 as the accounting year, n is 6, the earlier share is 1200 / 6 * 3 = 600 and the
// current one the other 600. A share before or after the year stays unset when the period does not
// reach there.
std::optional<QuoteCompetenza> CalcolaQuote(Valuta importo, const QDate &da, const QDate &a, bool giorni,
                                            const QDate &inizio, const QDate &fine, int decimali)
{
    const int n = unitaTra(da, a, giorni) + 1;
    // Also keeps the division below away from zero: an end one day before the start, or one month
    // before it when counting months, gives n = 0.
    if (n <= 0)
        return std::nullopt;
    const auto parte = [&](int unita) {
        return Valuta::daDouble(Funzioni::Arrotonda(importo.aDouble() / n * unita, u"A"_s, 1, -decimali));
    };
    QuoteCompetenza q;
    // A period that ends before the year starts gives its whole amount to the earlier share, since
    // the distance from `da` to `inizio` would count more units than the period has. The later
    // share does the same for a period that starts after `fine`.
    if (da < inizio)
        q.precedenti = inizio > a ? importo : parte(unitaTra(da, inizio, giorni));
    if (a > fine)
        q.successivi = fine < da ? importo : parte(unitaTra(fine, a, giorni));
    // The current share is the remainder, not a rounded part of its own, so whatever the rounding
    // of the other two leaves over ends up here and the three still add up to the amount.
    q.corrente = importo - q.successivi.value_or(Valuta()) - q.precedenti.value_or(Valuta());
    return q;
}

// With current year 2024 running from 1 July 2024 to 30 June 2025, a 2023 document gets a shift of
// -1: 1 July 2023 to 30 June 2024. Invalid dates stay invalid, and CalcolaImp checks for them
// afterwards.
std::pair<QDate, QDate> EsercizioDellAnno(int anno, int annoCorr, const QDate &inizio, const QDate &fine)
{
    // Moving each date to the invoice year on its own would turn a year from July to June
    // upside down (its end before its start): both move by the same number of years.
    // Without a current year the start names it.
    const int spostamento = anno - (annoCorr > 0 ? annoCorr : inizio.year());
    return {inizio.addYears(spostamento), fine.addYears(spostamento)};
}

FrmCompetenza::FrmCompetenza(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"FrmCompetenza"_s);
    setWindowTitle(u"Quadro Competenza"_s);
    costruisci();
}

// Controls are registered under the numbers the rest of the class uses to reach them: 10 and 20
// are the editable dates, 30, 40 and 50 the shares. Changing a number here means changing the
// handlers too.
void FrmCompetenza::costruisci()
{
    auto *v = new QVBoxLayout(this);

    // The document, account, article and amount: shown, never edited.
    picFisso = new QWidget(this);
    picFisso->setObjectName(u"picFisso"_s);
    auto *g = new QGridLayout(picFisso);
    g->setContentsMargins(0, 0, 0, 0);
    const auto casella = [&](int indice) {
        QLineEdit *t = txt.imposta(indice, new QLineEdit(picFisso));
        return t;
    };
    g->addWidget(new QLabel(u"Numero Riferimento:"_s, picFisso), 0, 0);
    g->addWidget(casella(120), 0, 1);
    g->addWidget(new QLabel(u"Del:"_s, picFisso), 0, 2);
    g->addWidget(casella(130), 0, 3);
    g->addWidget(label1.imposta(150, new QLabel(u"Cliente:"_s, picFisso)), 1, 0);
    g->addWidget(casella(150), 1, 1);
    g->addWidget(lab.imposta(150, new QLabel(picFisso)), 1, 2, 1, 2);
    g->addWidget(lab.imposta(155, new QLabel(picFisso)), 2, 2, 1, 2);
    g->addWidget(label1.imposta(5, new QLabel(u"Articolo"_s, picFisso)), 3, 0);
    g->addWidget(casella(140), 3, 1);
    g->addWidget(lab.imposta(140, new QLabel(picFisso)), 3, 2, 1, 2);
    g->addWidget(label1.imposta(0, new QLabel(u"Imponibile:"_s, picFisso)), 4, 0);
    g->addWidget(casella(160), 4, 1);
    // Disabling the container disables every box inside it, so none of them can take the focus or
    // be typed in.
    picFisso->setEnabled(false);
    v->addWidget(picFisso);

    auto *fraTipo = new QGroupBox(u"Tipo competenza"_s, this);
    fraTipo->setObjectName(u"fraTipo"_s);
    auto *h = new QHBoxLayout(fraTipo);
    // The position is the meaning: 0 none, 1 by day, 2 by month. mostra, tipoScelto and Opt_Click
    // rely on this order.
    const char16_t *voci[] = {u"Nessuna", u"Giornaliera", u"Mensile"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *o = new QRadioButton(QString::fromUtf16(voci[i]), fraTipo);
        o->setObjectName(u"Opt_%1"_s.arg(i));
        Opt[static_cast<size_t>(i)] = o;
        h->addWidget(o);
        // `clicked` fires on the user's action but not on setChecked, which is why mostra calls
        // Opt_Click itself.
        connect(o, &QRadioButton::clicked, this, [this, i] { sicuro([&] { Opt_Click(i); }); });
    }
    v->addWidget(fraTipo);

    QLabel *titolo = label1.imposta(8, new QLabel(u"Competenza"_s, this));
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titolo->setFont(f);
    v->addWidget(titolo);
    auto *date = new QHBoxLayout;
    date->addWidget(label1.imposta(14, new QLabel(u"dal:"_s, this)));
    date->addWidget(txt.imposta(10, new QLineEdit(this)));
    date->addWidget(label1.imposta(18, new QLabel(u"al:"_s, this)));
    date->addWidget(txt.imposta(20, new QLineEdit(this)));
    v->addLayout(date);

    auto *quote = new QGridLayout;
    quote->addWidget(label1.imposta(7, new QLabel(u"Quote:  Anno prec.:"_s, this)), 0, 0);
    quote->addWidget(quota(30, *this, this), 1, 0);
    quote->addWidget(label1.imposta(6, new QLabel(u"Anno corrente:"_s, this)), 0, 1);
    quote->addWidget(quota(40, *this, this), 1, 1);
    quote->addWidget(label1.imposta(2, new QLabel(u"Anni successivi:"_s, this)), 0, 2);
    quote->addWidget(quota(50, *this, this), 1, 2);
    v->addLayout(quote);

    v->addLayout(PulsantiOkAnnulla(this, comOk, ComAnnulla, [this] { comOk_Click(); }, [this] { ComAnnulla_Click(); }));
}

void FrmCompetenza::Form_Load()
{
    // Cleared on loading, so a confirmation left in `dati` cannot make Form_Unload skip its
    // question.
    dati.obOk = false;
    FormLoadPri();
    FormLoadDop();
    oiLoadOk = 1;
}

void FrmCompetenza::mostra()
{
    osKeySec = dati.osKeySec;
    txt(120)->setText(dati.osNumRif);
    txt(130)->setText(dati.osDataRif);
    txt(140)->setText(dati.osArticolo);
    txt(150)->setText(dati.osIntest);
    txt(160)->setText(dati.osImporto);
    lab(140)->setText(dati.osLabArticolo);
    lab(150)->setText(dati.osIntRagSoc);
    lab(155)->setText(dati.osIntRagSoc2);
    label1(150)->setText(dati.obClieForn ? u"Cliente:"_s : u"Fornitore:"_s);
    txt(10)->setText(dati.osDataCompDa);
    txt(20)->setText(dati.osDataCompA);
    // The stored kind as it is: only "M" and "G" name one.
    const int scelta = dati.osTipoComp == u"M"_s ? 2 : dati.osTipoComp == u"G"_s ? 1 : 0;
    Opt[static_cast<size_t>(scelta)]->setChecked(true);
    // Comes after the dates are in their boxes: with kind 0 it empties and locks them again,
    // otherwise it enables them and works out the first shares.
    Opt_Click(scelta);
}

QString FrmCompetenza::tipoScelto() const
{
    if (Opt[2]->isChecked())
        return u"M"_s;
    if (Opt[1]->isChecked())
        return u"G"_s;
    return {};
}

// Moving between by day and by month keeps the dates already typed, as only empty boxes are
// refilled, and splits the amount again in the new unit.
void FrmCompetenza::Opt_Click(int Index)
{
    if (Index == 0) {
        for (int i : {10, 20}) {
            txt(i)->clear();
            txt(i)->setEnabled(false);
        }
    } else {
        // The caller's dates, not what was typed before "Nessuna" emptied the boxes.
        if (Funzioni::Vuoto(txt(10)->text()))
            txt(10)->setText(dati.osDataCompDa);
        if (Funzioni::Vuoto(txt(20)->text()))
            txt(20)->setText(dati.osDataCompA);
        txt(10)->setEnabled(true);
        txt(20)->setEnabled(true);
    }
    CalcolaImp();
}

// The background colour serves as the record of a failed check: txt_LostFocus has the date
// verified and coloured, and this reads the result back. A date still being typed has therefore
// not been judged yet.
bool FrmCompetenza::dataMancante(int indice) const
{
    QLineEdit *box = txt(indice);
    return Funzioni::Vuoto(box->text()) || Funzioni::ColoreSfondo(box) == QColor::fromRgba(stato().colErrore);
}

void FrmCompetenza::CalcolaImp()
{
    // Emptied before any check, so each early return below leaves blanks instead of shares that
    // belong to earlier dates.
    for (int i : {30, 40, 50})
        lab(i)->clear();
    if (dataMancante(10) || dataMancante(20))
        return;
    const int annoCorr = Funzioni::ValInt(variabile(u"CoGe.AnnoCorr"_s));
    const auto [inizio, fine] = EsercizioDellAnno(dati.oiAnno, annoCorr, Funzioni::ValData(variabile(u"CoGe.DataInizCont"_s)),
                                                  Funzioni::ValData(variabile(u"CoGe.DataFineCont"_s)));
    const QDate da = Funzioni::ValData(txt(10)->text());
    const QDate a = Funzioni::ValData(txt(20)->text());
    if (!da.isValid() || !a.isValid() || !inizio.isValid() || !fine.isValid())
        return;
    const StatoProgramma &s = stato();
    // Anything but "G" is counted in months; "Nessuna" does not get this far, because its date
    // boxes are empty.
    const std::optional<QuoteCompetenza> q =
        CalcolaQuote(Funzioni::ValCur(dati.osImporto), da, a, tipoScelto() == u"G"_s, inizio, fine, s.giNumDecMon);
    // A period that ends before it starts holds nothing to split.
    if (!q)
        return;
    const auto mostraQuota = [&](int indice, Valuta v) { lab(indice)->setText(Funzioni::Formatta(v.aDouble(), s.gsMascMonH)); };
    // An unset share leaves its label blank, while the current one is always written, even as zero
    // when the period lies wholly outside the year.
    if (q->precedenti)
        mostraQuota(30, *q->precedenti);
    mostraQuota(40, q->corrente);
    if (q->successivi)
        mostraQuota(50, *q->successivi);
}

void FrmCompetenza::txt_GotFocus(int indice)
{
    SelTestoAttivo();
    ImpColGotFocus(txt(indice));
    // Remembers the text on entry; txt_LostFocus compares with it and recalculates only when the
    // date has changed.
    mTag[indice] = txt(indice)->text();
}

void FrmCompetenza::txt_LostFocus(int indice)
{
    QLineEdit *box = txt(indice);
    ImpColLostFocus(box, false);
    if (indice != 10 && indice != 20)
        return;
    const StatoProgramma &s = stato();
    const QDate minima = QDate::fromString(s.gsDataMinima, u"dd/MM/yyyy"_s);
    QString messaggio;
    // Runs after ImpColLostFocus, so the colour given by the date check is the one that stays on
    // the box for dataMancante.
    const int esito = Funzioni::VerDataTxt(box, Funzioni::Reazione::Colore, QColor::fromRgba(s.colNormale), &messaggio, minima);
    // A wrong date only turns red; a date below the lowest accepted one is also told.
    QString controllo = box->text();
    if (esito == Funzioni::DataNonValida && Funzioni::VerData(controllo) > Funzioni::DataVuota)
        avviso(messaggio);
    if (box->text() != mTag[indice])
        CalcolaImp();
}

void FrmCompetenza::comOk_Click()
{
    // The date being typed is checked first, as when the clerk leaves its box.
    if (QWidget *fuoco = QApplication::focusWidget(); fuoco == txt(10) || fuoco == txt(20))
        comOk->setFocus(Qt::OtherFocusReason);
    // With "Nessuna" there is nothing to check: Opt_Click has emptied both boxes, and the caller
    // gets an empty kind and empty dates.
    if (!Opt[0]->isChecked()) {
        for (int i : {10, 20})
            if (dataMancante(i)) {
                avviso(u"data mancante o non valida"_s);
                txt(i)->setFocus();
                return;
            }
        // Needed besides CalcolaQuote, which by month ignores the days: from 20 to 10 March it
        // would still count one month.
        if (Funzioni::VerIntervallo(Funzioni::ValData(txt(10)->text()), Funzioni::ValData(txt(20)->text()),
                                    Funzioni::TipoDato::Data) == 1) {
            avviso(u"data Da maggiore della data A"_s);
            txt(20)->setFocus();
            return;
        }
    }
    // Set before close(), because Form_Unload reads it to decide whether to ask.
    dati.obOk = true;
    dati.osTipoComp = tipoScelto();
    dati.osDataCompDa = txt(10)->text();
    dati.osDataCompA = txt(20)->text();
    close();
}

void FrmCompetenza::ComAnnulla_Click()
{
    dati.obOk = false;
    close();
}

void FrmCompetenza::Form_Unload(int &cancel)
{
    if (dati.obOk)
        return;
    // Any answer but the first button keeps the window open, with obOk still false and the typed
    // values untouched.
    if (frmMsgCom::msgCom(u"Confermi uscita senza salvataggio dei dati"_s, u"&Sì"_s, u"&No"_s) != 1)
        cancel = -1;
}

}  // namespace Documenti
