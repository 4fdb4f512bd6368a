// The decoders of the header's single codes: each shows its code's description and, when the
// code is new for the invoice (pbModif), carries the coded record's data into other fields.
#include "calc/CalcoliSconti.h"
#include "common/ui/Decodifica.h"
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "suite/ui/FunzioniUi.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// A decoded column as text: Null and a missing record give blank, a number its plain digits
// with the decimal comma the boxes use.
QString testoCampo(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Funzioni::Formatta(v, u"###0.^^^^^^"_s);
    default:
        return v.toString();
    }
}

bool vuoto(const QString &s) { return Funzioni::Vuoto(QVariant(s)); }

// Decodes box `indice` of the window into `descrizione` and gives the values of `campi` as texts.
// The search window for a code that does not exist is the service's to open, unless the
// window decodes a customer's defaults.
QVariantList decodifica(frmFattTest &w, const QString &tipo, int indice, QWidget *descrizione,
                        const QStringList &campi = {}, const Filtro &filtro = Filtro(), const QVariantList &chiavi = {})
{
    QVariantList valori;
    for (const QString &c : campi)
        valori << c;
    Comune::DecodCodice(tipo, w.txt(indice), descrizione, chiavi, false, 0, QString(),
                        campi.isEmpty() ? nullptr : &valori, filtro, w.mbDecodDiretta);
    // One text per column asked, blank where the service had no value.
    QVariantList testi;
    for (qsizetype i = 0; i < campi.size(); ++i)
        testi << testoCampo(i < valori.size() ? valori[i] : QVariant());
    return testi;
}

// The key controls of an address code.
QVariantList chiaviIndirizzo(frmFattTest &w)
{
    // The addresses belong to the invoice's account; its kind goes first when the box holds one.
    if (!w.txt(86)->text().isEmpty())
        return {QVariant::fromValue<QWidget *>(w.txt(86)), QVariant::fromValue<QWidget *>(w.txt(80))};
    return {QVariant::fromValue<QWidget *>(w.txt(80))};
}

// A code of page 5 (shipping address, carrier, transport descriptions): with a code, its record
// fills the visible boxes, locked, and the invoice's own text in the twins goes; without, the
// visible boxes are free again.
void mostraRigaTrasporto(frmFattTest &w, const QString &tipo, int codice, int primoVisibile,
                         const std::vector<std::pair<int, int>> &visibiliGemelli, const QStringList &campi, bool pbModif,
                         bool pbFocus, void (frmFattTest::*abilita)(bool))
{
    if (vuoto(w.txt(codice)->text())) {
        // No code: the visible boxes are the invoice's own text again, taken from their twins
        // when the code is new.
        Funzioni::ImpColoreSfondo(w.txt(codice), QColor::fromRgba(stato().colNormale));
        (w.*abilita)(true);
        if (pbModif) {
            for (const auto &[visibile, gemello] : visibiliGemelli)
                w.txt(visibile)->setText(w.txt(gemello)->text());
            if (pbFocus)
                Funzioni::ImpFocus(w.txt(primoVisibile));
        }
        return;
    }
    QVariantList chiavi;
    if (uguale(tipo, u"IndSped"_s))
        chiavi = chiaviIndirizzo(w);
    const QVariantList v = decodifica(w, tipo, codice, w.txt(primoVisibile), campi, Filtro(), chiavi);
    // Each column goes to its visible box; the first visible box already holds the description
    // unless a column is named for it. A code that names nothing keeps saying so there.
    const bool inesistente = inesistenteIn(w.txt(primoVisibile));
    const size_t salta = campi.size() < static_cast<qsizetype>(visibiliGemelli.size()) ? 1 : 0;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const size_t box = static_cast<size_t>(i) + salta;
        if (inesistente && box == 0)
            continue;
        w.txt(visibiliGemelli[box].first)->setText(inesistente ? QString() : v[i].toString());
    }
    // The invoice stores either a code or its own text, never both.
    for (const auto &[visibile, gemello] : visibiliGemelli)
        w.txt(gemello)->clear();
    (w.*abilita)(false);
}

}  // namespace

void frmFattTest::MostraPagamento(bool pbModif)
{
    const QVariantList v = decodifica(*this, u"Pagamento"_s, 220, lab(220), {u"Sconto"_s, u"NotaFissa"_s, u"FEBanca"_s});
    if (!pbModif)
        return;
    const QString sconto = v[0].toString(), nota = v[1].toString(), banca = v[2].toString();
    txt(230)->setText(sconto);
    if (m_imp.mbScontoColli)
        SommaScontiPagColli();
    // The third fixed note follows the payment only while it still holds the previous
    // payment's note: a note the clerk typed stays.
    if (vuoto(nota)) {
        if (uguale(txt(550)->text(), msPagNotaFissa))
            txt(550)->clear();
    } else {
        txt(550)->setText(nota);
    }
    msPagNotaFissa = nota;
    if (!vuoto(banca)) {
        txt(700)->setText(banca);
        MostraFeBanca(true);
    }
}

void frmFattTest::MostraBanca(bool) { decodifica(*this, u"Banca"_s, 250, lab(250)); }
void frmFattTest::MostraFeBanca(bool) { decodifica(*this, u"Banca"_s, 700, lab(700)); }
void frmFattTest::MostraIva(bool) { decodifica(*this, u"Iva"_s, 270, lab(270)); }
void frmFattTest::MostraLingua(bool) { decodifica(*this, u"Lingua"_s, 560, lab(560)); }
void frmFattTest::MostraMagazzino(int piIndex, bool) { decodifica(*this, u"Magazzino"_s, piIndex, lab(piIndex)); }

void frmFattTest::MostraModPag(bool)
{
    // The payment modes of the e-invoice are the rows of one kind of the generic code table.
    decodifica(*this, u"Decodifiche"_s, 422, lab(422), {}, Filtro(u"TipoTab"_s, u"="_s, u"FEModPag"_s));
}

void frmFattTest::MostraContratto(bool pbModif)
{
    const QVariantList v = decodifica(*this, u"Contratti"_s, 1400, lab(1400), {u"CIG"_s, u"CUP"_s});
    if (!pbModif)
        return;
    // A code the contract lacks leaves the one the header holds.
    if (!vuoto(v[0].toString()))
        txt(1410)->setText(v[0].toString());
    if (!vuoto(v[1].toString()))
        txt(1420)->setText(v[1].toString());
    VerContrDoppio();
}

void frmFattTest::MostraAgente(int piIndex, int piProvv, int piTxtProvv, bool pbModif)
{
    const bool primo = piTxtProvv == 490;
    const QString tipo = txt(primo ? 470 : 515)->text().trimmed();
    const QString provvCliente = primo ? msCliProvv1 : msCliProvv2;
    const QVariantList v = decodifica(*this, u"Agente"_s, piIndex, lab(piIndex), {u"Provv"_s});
    lab(piProvv)->setText(v[0].toString());
    if (!pbModif)
        return;
    if (vuoto(txt(piIndex)->text())) {
        txt(piTxtProvv)->clear();
        return;
    }
    if (uguale(tipo, u"C"_s))
        txt(piTxtProvv)->setText(provvCliente);
    else if (uguale(tipo, u"G"_s))
        txt(piTxtProvv)->setText(lab(piProvv)->text());
    else
        txt(piTxtProvv)->clear();
}

void frmFattTest::MostraIndAmmin(bool, bool)
{
    if (vuoto(txt(595)->text())) {
        lab(595)->clear();
        return;
    }
    const QVariantList v =
        decodifica(*this, u"IndSped"_s, 595, lab(595),
                         {u"Ragsoc"_s, u"RagSoc2"_s, u"Indirizzo"_s, u"CAP"_s, u"Localita"_s, u"Pr"_s, u"Stato"_s},
                         Filtro(), chiaviIndirizzo(*this));
    if (inesistenteIn(lab(595)))
        return;
    // Name, postcode, locality, province and street on one line; the invoice keeps the code only.
    lab(595)->setText(QStringList{v[0].toString(), v[3].toString(), v[4].toString(), v[5].toString(), v[2].toString()}
                          .join(u' '));
}

void frmFattTest::MostraDestinazione(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"IndSped"_s, 800, 810,
                        {{810, 830}, {820, 840}, {850, 900}, {860, 910}, {870, 920}, {880, 930}, {890, 940}},
                        {u"Ragsoc"_s, u"RagSoc2"_s, u"Indirizzo"_s, u"CAP"_s, u"Localita"_s, u"Pr"_s, u"Stato"_s}, pbModif,
                        pbFocus, &frmFattTest::AbilDestin);
}

void frmFattTest::MostraVettore(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"Vettore"_s, 950, 960,
                        {{960, 970}, {980, 1020}, {990, 1030}, {1000, 1040}, {1010, 1050}, {1015, 1055}},
                        {u"Indirizzo"_s, u"CAP"_s, u"Localita"_s, u"Pr"_s, u"Targa"_s}, pbModif, pbFocus,
                        &frmFattTest::AbilVettore);
    // The plate is the one value a coded carrier may still leave on the invoice.
    if (!vuoto(txt(950)->text()))
        txt(1055)->setText(m_imp.mbMemTargaVet ? txt(1015)->text() : QString());
}

void frmFattTest::MostraCauTrasp(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"CauTrasporto"_s, 1060, 1070, {{1070, 1080}}, {}, pbModif, pbFocus, &frmFattTest::AbilCauTras);
}

void frmFattTest::MostraAspetto(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"AspettoBene"_s, 1090, 1100, {{1100, 1110}}, {}, pbModif, pbFocus, &frmFattTest::AbilAspetto);
}

void frmFattTest::MostraResa(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"Resa"_s, 1120, 1130, {{1130, 1140}}, {}, pbModif, pbFocus, &frmFattTest::AbilResi);
}

void frmFattTest::MostraTrasporto(bool pbModif, bool pbFocus)
{
    mostraRigaTrasporto(*this, u"Trasporto"_s, 1150, 1160, {{1160, 1170}}, {}, pbModif, pbFocus, &frmFattTest::AbilTrasporto);
}

void frmFattTest::SommaScontiPagColli()
{
    // One cascade, payment discount first: blanks and zeros left out, each later discount keeps
    // its own sign and an unsigned one is an addition ("5" and "2" give "5+2").
    txt(234)->setText(Calcoli::UnisciSconti({txt(230)->text(), txt(232)->text()}));
}
