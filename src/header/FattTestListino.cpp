// Price list, currency and exchange rate of the header; the price list and payment an invoice should have.
#include "common/ui/Decodifica.h"
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

bool vuoto(const QString &s) { return Funzioni::Vuoto(QVariant(s)); }

QString testo(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

void imponiRosso(QWidget *w) { Funzioni::ImpColoreSfondo(w, QColor::fromRgba(stato().colErrore)); }

// Lire and euro are one money seen two ways: a header in one and a price list in the other agree.
bool coppiaLireEuro(const QString &testata, const QString &listino)
{
    const ImpostazioniCalcoli &s = stato().calcoli;
    return (uguale(testata, s.gsCodEuro) && uguale(listino, s.gsCodLira)) ||
           (uguale(testata, s.gsCodLira) && uguale(listino, s.gsCodEuro));
}

}  // namespace

QLabel *frmFattTest::pannelloStato(const QString &chiave) const
{
    return Funzioni::PannelloMessaggi(staMessaggi, chiave);
}

void frmFattTest::MostraListino(bool pbModif)
{
    QVariantList campi{u"moneta"_s, u"ivato"_s, u"Sconto"_s, u"ScoSomSost"_s};
    const int trovato = Comune::DecodCodice(u"Listino"_s, txt(200), lab(200), {}, false, 0, QString(), &campi, Filtro(),
                                            mbDecodDiretta);
    // A blank list is a choice too (no list): only a code that does not exist stops here.
    if (trovato != -1 && !vuoto(txt(200)->text()))
        return;
    const int s = ogComPag.StatoPagina();
    if (s == 0 || !pbModif)
        return;
    const bool dettaglio = uguale(osFattAcc, u"D"_s);
    if (vuoto(txt(200)->text())) {
        if (s == 2) {
            txt(210)->setText(dettaglio ? u"S"_s : u"N"_s);
            msListinoIvato = u"N"_s;
        }
        msListinoSconto.clear();
        msListinoScoSomSost = u"S"_s;
        msListinoMoneta.clear();
        if (inErrore(txt(400)))
            MostraMoneta(true, true, false);
    } else {
        const QString ivato = testo(campi.value(1)).toUpper();
        if (s == 2) {
            if (!dettaglio)
                txt(210)->setText(ivato);
            msListinoIvato = ivato;
        } else if (ivato != txt(210)->text().trimmed().toUpper()) {
            // A stored invoice keeps its flag: the clerk sees the list disagrees and decides.
            imponiRosso(txt(200));
            scriviPannello(u"Messaggio"_s, u"Listino con flag ivato non congruente"_s);
        }
        msListinoSconto = testo(campi.value(2));
        msListinoScoSomSost = testo(campi.value(3));
        msListinoMoneta = testo(campi.value(0));
    }
    if (inErrore(txt(400)) || (!vuoto(txt(200)->text()) && !uguale(msListinoMoneta, txt(400)->text()))) {
        if (s == 2)
            txt(400)->setText(msListinoMoneta);
        MostraMoneta(true, true, false);
    }
    AggNonText();
}

void frmFattTest::MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi)
{
    QVariantList campi{u"NumDec"_s, u"NumDecGest"_s, u"Operatore"_s, u"Cee"_s};
    const int trovato = Comune::DecodCodice(u"Moneta"_s, txt(400), lab(400), {}, false, 0, QString(), &campi, Filtro(),
                                            mbDecodDiretta);
    if (trovato != -1 && !vuoto(txt(400)->text()))
        return;
    if (ogComPag.StatoPagina() == 0 || !pbModif)
        return;
    const QString moneta = txt(400)->text().trimmed();
    if (!msListinoMoneta.trimmed().isEmpty() && !uguale(msListinoMoneta, moneta) &&
        !coppiaLireEuro(moneta, msListinoMoneta))
        imponiRosso(txt(400));
    else if (inErrore(txt(400)))
        // The currency agrees with the list now: the mark of an earlier disagreement goes, or the
        // masks would never follow the currency again.
        Funzioni::ImpColoreSfondo(txt(400), QColor::fromRgba(stato().colNormale));
    bool bloccaCambio = false;
    if (!moneta.isEmpty() && Funzioni::ColoreSfondo(txt(400)) == QColor::fromRgba(stato().colNormale)) {
        msMonOper = testo(campi.value(2));
        miNumDecMon = static_cast<int16_t>(Funzioni::ValInt(campi.value(0)));
        miNumDecMonGes = static_cast<int16_t>(Funzioni::ValInt(campi.value(1)));
        msNumDecMonPers = Funzioni::CreaMaschera(0, miNumDecMon, QString(), true, u"#,###"_s, u"^"_s);
        msNumDecMon = Funzioni::CreaMaschera(0, miNumDecMon, u"0"_s, true, u"#,##0"_s, u"^"_s);
        msNumDecMonGesPers = Funzioni::CreaMaschera(0, miNumDecMonGes, QString(), true, u"#,###"_s, u"^"_s);
        msNumDecMonGes = Funzioni::CreaMaschera(0, miNumDecMonGes, u"0"_s, true, u"#,##0"_s, u"^"_s);
        if (pbMostraCambio)
            MostraCambioMoneta(pbDataOggi);
        AggTotali(false);
        // A currency of the union has a fixed rate: nothing to type.
        bloccaCambio = uguale(testo(campi.value(3)), u"S"_s);
    }
    txt(410)->setEnabled(!bloccaCambio);
    if (const auto it = ComHlp.find(410); it != ComHlp.end() && it->second)
        it->second->setEnabled(!bloccaCambio);
}

void frmFattTest::MostraCambioMoneta(bool pbDataOggi)
{
    const bool dataLavoro = vuoto(txt(30)->text()) || inErrore(txt(30)) || pbDataOggi;
    const QDate data = dataLavoro ? stato().gtDataLavoro.date() : Funzioni::ValData(txt(30)->text());
    QDate dataCambio;
    if (!Comune::ImpNumTxt(txt(400)->text(), data, txt(410), dataCambio, u"#,###.^^^^^^"_s, true, false))
        txt(410)->clear();
    // The earliest date stands for a rate that has no date of its own.
    if (!dataCambio.isValid() || dataCambio == QDate(100, 1, 1))
        lab(410)->clear();
    else
        lab(410)->setText(dataCambio.toString(u"dd/MM/yyyy"_s));
}

void frmFattTest::AbilListino(bool pbModifica, bool pbNonStampato)
{
    QToolButton *aiuto = ComHlp.count(200) ? ComHlp.at(200) : nullptr;
    if (uguale(msQualeImporto, u"L"_s)) {
        txt(200)->setEnabled(pbNonStampato);
        if (aiuto)
            aiuto->setEnabled(pbNonStampato);
        return;
    }
    // The lines are not priced from a list: the header's list means nothing.
    txt(200)->setEnabled(false);
    if (aiuto)
        aiuto->setEnabled(false);
    msListinoMoneta.clear();
    if (pbModifica) {
        txt(200)->clear();
        lab(200)->clear();
    }
}

QString frmFattTest::QualeListino()
{
    if (!uguale(msQualeImporto, u"L"_s))
        return QString();
    if (!vuoto(msListinoDoc))
        return msListinoDoc;
    if (!vuoto(msCliListino))
        return msCliListino;
    return variabileMenu(u"Mag.ListinoPrincipale"_s);
}

void frmFattTest::QualePagam()
{
    if (vuoto(txt(80)->text()))
        return;
    QString pagamento;
    if (vuoto(msPagamentoDoc) || uguale(msPagamentoDoc, u"$1"_s))
        pagamento = msCliPagamento;
    else if (uguale(msPagamentoDoc, u"$2"_s))
        pagamento = vuoto(msCliPagamento2) ? msCliPagamento : msCliPagamento2;
    else
        pagamento = msPagamentoDoc;
    txt(220)->setText(pagamento);
    MostraPagamento(true);
}
