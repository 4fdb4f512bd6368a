// The transport figures of the header computed from the invoice's stored lines: the package
// count, the weight and the package discount that goes with the count. The rules are those the
// detail window's close stores with the lines (ColliPeso); here they write only into the header's
// boxes, and the next header save stores them like typed values.
#include "calc/CalcoliSconti.h"
#include "calc/ColliPeso.h"
#include "common/Ambiente.h"
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

QString tabellaRighe()
{
    const QString t = stato().gsTabDett.trimmed();
    return t.isEmpty() ? u"FatDett"_s : t;
}

int anno(frmFattTest &w) { return Funzioni::ValInt(w.txt(20)->text()); }
qint32 numRif(frmFattTest &w) { return Funzioni::ValLong(w.txt(10)->text()); }

// A failed read is told with the common error box; the boxes stay as they were.
void segnalaErrore(const std::exception &e) { frmMsgCom::MsgErrfrm(erroreDa(e)); }

}  // namespace

ColliPeso::Regole frmFattTest::regoleColliPeso()
{
    ColliPeso::Regole r;
    r.msCalcolaPeso = m_imp.msCalcolaPeso;
    r.msCalcolaPesoLordo = m_imp.msCalcolaPesoLordo;
    r.msCalcolaPesoFatt = m_imp.msCalcolaPesoFatt;
    r.msCalcolaPesoUm = m_imp.msCalcolaPesoUm;
    r.msRicalcColli = m_imp.msRicalcColli;
    r.msGruppoScontoColli = m_imp.msGruppoScontoColli;
    r.mbScontoColli = m_imp.mbScontoColli;
    r.obFattAcc = uguale(osFattAcc, u"S"_s);
    r.obScontoPagSuDett = che(235)->isChecked();
    r.osMascheraColli = ogComPag.Campo(u"Colli"_s).maschera;
    r.oiDecimaliPeso = stato().calcoli.giNumDecQtaAz;
    return r;
}

std::optional<QVariant> frmFattTest::CalcTotColli()
{
    try {
        const QString colli =
            ColliPeso::TotColli(Comune::dittaCorrente(), tabellaRighe(), anno(*this), numRif(*this), regoleColliPeso());
        return colli.isEmpty() ? QVariant() : QVariant(colli);
    } catch (const std::exception &e) {
        segnalaErrore(e);
        return std::nullopt;
    }
}

void frmFattTest::CalcolaPeso()
{
    try {
        txt(1210)->setText(
            ColliPeso::Peso(Comune::dittaCorrente(), tabellaRighe(), anno(*this), numRif(*this), regoleColliPeso()));
    } catch (const std::exception &e) {
        segnalaErrore(e);
    }
}

void frmFattTest::CalcScontoColli()
{
    const std::optional<QVariant> colli = CalcTotColli();
    if (!colli)
        return;
    txt(1180)->setText(colli->toString());
    try {
        txt(232)->setText(ColliPeso::ScontoColli(Comune::dittaCorrente(), txt(1180)->text(), regoleColliPeso()));
    } catch (const std::exception &e) {
        segnalaErrore(e);
    }
}

void frmFattTest::RicalcolaColliPeso(const QStringList &registrate)
{
    const ColliPeso::Regole r = regoleColliPeso();
    const auto registrata = [&](const QString &c) { return registrate.contains(c, Qt::CaseInsensitive); };
    if (ColliPeso::PesoDaiDettagli(r) && !registrata(u"Peso"_s))
        CalcolaPeso();
    if (r.mbScontoColli) {
        if (!registrata(u"ScontoPag"_s)) {
            CalcScontoColli();
            SommaScontiPagColli();
        }
    } else if (ColliPeso::ColliDaiDettagli(r) && !registrata(u"Colli"_s)) {
        if (const std::optional<QVariant> colli = CalcTotColli())
            txt(1180)->setText(colli->toString());
    }
}

void frmFattTest::ComColli_Click(int indice)
{
    if (indice == 1180) {
        if (const std::optional<QVariant> colli = CalcTotColli())
            txt(1180)->setText(colli->toString());
        Funzioni::DaiFuoco(txt(1180));
    } else if (indice == 1210) {
        CalcolaPeso();
    }
}
