/*
 * Acts as the header window the shell opens, with its behaviour driven by two fields. osFattAcc,
 * the kind, is set by the installed factory before the window is returned, because Form_Load()
 * builds the title from it; PassaA() later picks the name declared to the menu the same way.
 * oiInDett, -1 when no sub-window is open, is set by the tests together with the matching pointer,
 * and sottoFinestraAperta() and AttivatoDaAltri() read it.
 */
#include "FattTestFinta.h"

#include "shell/Finestre.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

FattTestFinta::FattTestFinta(QWidget *parent) : FinestraBase(parent) { setObjectName(u"frmFattTest"_s); }

void FattTestFinta::Form_Load()
{
    FormLoadPri();
    const QString tipo = osFattAcc.compare(u"N"_s, Qt::CaseInsensitive) == 0   ? u" Dirette e Riepilogative"_s
                         : osFattAcc.compare(u"D"_s, Qt::CaseInsensitive) == 0 ? u" Dettaglianti"_s
                                                                                : u" di Accompagnamento"_s;
    setWindowTitle(u"Gestione Fatture"_s + tipo);
    // Loading resets the kind, so a test must set oiInDett after the window has opened.
    oiInDett = -1;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(windowTitle(), this));
    resize(640, 400);
    FormLoadDop();
    oiLoadOk = 1;
}

FinestraBase::SottoFinestraAperta FattTestFinta::sottoFinestraAperta() const
{
    switch (oiInDett) {
    case -1: return {};
    case 1: return {oiInDett, ofrmFattDett};
    case 2: return {oiInDett, ofrmSpeseDoc};
    case 3: return {oiInDett, ofrmScadenze};
    case 4: return {oiInDett, ofrmFeAltro};
    // An unknown kind still counts as open, but with no window to bring forward.
    default: return {oiInDett, nullptr};
    }
}

void FattTestFinta::PassaA()
{
    if (!stato().menu)
        return;
    if (osFattAcc.compare(u"S"_s, Qt::CaseInsensitive) == 0)
        stato().menu->RegistraFinestra(u"Gestione Fatture di accompagnamento"_s, u"frmFattTestAcc"_s, osKeySec);
    else if (osFattAcc.compare(u"D"_s, Qt::CaseInsensitive) == 0)
        stato().menu->RegistraFinestra(u"Gestione Fatture Dettaglianti"_s, u"frmFattTestDett"_s, osKeySec);
    else
        stato().menu->RegistraFinestra(u"Gestione Fatture Dirette e Riepilogative"_s, u"frmFattTest"_s, osKeySec);
}

void FattTestFinta::AttivatoDaAltri()
{
    if (!stato().menu)
        return;
    const QVariant anno = stato().menu->LeggiValCond(u"FatAnno"_s, 12);
    const QVariant numero = stato().menu->LeggiValCond(u"FatNumRif"_s, 12);
    // Without both year and number no invoice was asked for, so an open sub-window is no reason to
    // warn.
    if (Funzioni::Vuoto(anno) || Funzioni::Vuoto(numero))
        return;
    if (oiInDett != -1)
        frmMsgCom::msgCom(u"Impossibile posizionarsi nella fattura voluta mentre si è nei dettagli"_s, u"&Ok"_s);
}

FattTestFinta *FattTestFinta::di(QWidget *w)
{
    auto *f = qobject_cast<FattTestFinta *>(w);
    // This check does not stop the test: the null pointer is returned all the same.
    EXPECT_NE(f, nullptr) << "non è la finestra di testata finta";
    return f;
}

FattTestFinta::Installazione::Installazione()
    : m_fabbrica(Finestre::fabbricaFattTest(), [](const QString &osFattAcc) {
          auto *w = new FattTestFinta;
          w->osFattAcc = osFattAcc;
          return w;
      })
{
}
