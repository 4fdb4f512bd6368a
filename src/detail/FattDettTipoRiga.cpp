// Which panel, mandatory fields and enabled fields a detail row has by its type, and the switch
// from one row type to another.
#include "detail/FattDett.h"

#include "common/Ambiente.h"
#include "detail/FattDettInterno.h"
#include "detail/RegoleCampi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {


}  // namespace

// Changes the row's type by clearing every field through the engine and then writing back what the
// new type needs. The letter goes into field 18 before VisualDettDescr runs, because that routine
// picks the panel from it.
void frmFattDett::ComTipoRiga_Click(int Index)
{
    const QString tipo = Dettaglio::TipoRigaDaPulsante(Index);
    if (!vuoto(contesto.osStato)) {
        frmMsgCom::msgCom(u"Fattura già stampata\r\n"_s + (ogLinPag->Stato() == 2 ? u"Si possono inserire soltanto righe descrittive"_s
                                                                                  : u"Impossibile cambiare il tipo riga"_s),
                          u"&Ok"_s);
        return;
    }
    // The row id in lab(15) must outlive AzzeraCampi: it is put back below, so the row keeps its
    // identity and its lots can still be found by it.
    const QString rigLiv = lab(15)->text();
    ogLinPag->AzzeraCampi(0);
    if (tipo == u"D") {
        ScriviCampo(18, u"D"_s);
        for (int i : {100, 160, 30})
            ScriviCampo(i, QString());
        ScriviCampo(410, u"S"_s);
        // Field 230 is composed from the same three flags that set the check boxes 232, 234 and
        // 236, so the stored value and the boxes start out in agreement.
        ScriviCampo(230, Dettaglio::DescPers1Nuova(mbRigaDescInXML, mbRigaDescInStampa, mbRigaDescAltroXArt));
        for (auto [i, si] : {std::pair{232, mbRigaDescInXML}, std::pair{234, mbRigaDescInStampa},
                             std::pair{236, mbRigaDescAltroXArt}})
            che(i)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
    } else if (tipo == u"A") {
        ScriviCampo(18, u"A"_s);
        ScriviCampo(230, QString());
        // An article row starts from the quantity's own reset value, while the other two types
        // leave the quantity blank.
        ScriviCampo(30, ogLinPag->Campi(NomeCampo(30)).osAzzCampo);
        MostraCRicavi(false);
    } else {
        ScriviCampo(18, u"C"_s);
        for (int i : {100, 160, 30, 230})
            ScriviCampo(i, QString());
    }
    // CampiObblig does not handle field 165, so its obligation is lifted here for the types other
    // than article.
    if (tipo != u"A")
        ogLinPag->Campi(NomeCampo(165)).oiObblig = 0;
    lab(15)->setText(rigLiv);
    AggNonText();
    VisualDettDescr(true);
}

// Shows the panel that matches field 18: "D" gives group 1, "C" gives 2, and anything else, a
// blank included, gives the article panel 0. Only group 0 has mandatory fields. Case and outer
// spaces do not matter.
void frmFattDett::VisualDettDescr(bool pbFocus)
{
    const QString tipo = TestoCampo(18).trimmed().toUpper();
    const int gruppo = tipo == u"D" ? 1 : tipo == u"C" ? 2 : 0;
    PicDettStack->setCurrentWidget(PicDett[static_cast<size_t>(gruppo)]);
    CampiObblig(gruppo == 0);
    if (!pbFocus)
        return;
    // Each panel has its own first control. isVisible() is also false while a parent is hidden, so
    // no focus is requested before the panel can be seen.
    QWidget *primo = gruppo == 0 ? static_cast<QWidget *>(txt(20)) : gruppo == 1 ? static_cast<QWidget *>(txtm(425)) : cob(900);
    if (primo->isVisible() && primo->isEnabled())
        primo->setFocus(Qt::OtherFocusReason);
}

// Quantity and field 130 follow the flag directly; the unit and its factor go through
// NoObblManuale, which also wants an article code.
void frmFattDett::CampiObblig(bool pbObbl)
{
    for (int i : {30, 130})
        ogLinPag->Campi(NomeCampo(i)).oiObblig = pbObbl ? 1 : 0;
    NoObblManuale(pbObbl);
}

void frmFattDett::NoObblManuale(bool pbObbl)
{
    // A row without an article code has no unit of its own to insist on.
    const bool obblig = pbObbl && !vuoto(txt(20)->text());
    for (int i : {140, 150})
        ogLinPag->Campi(NomeCampo(i)).oiObblig = obblig ? 1 : 0;
}

// The flag works in reverse and touches obligations only, no control is enabled: true frees fields
// 140 and 150, false makes them mandatory again if there is an article code.
void frmFattDett::AbilDescArt(bool pbAbil) { NoObblManuale(!pbAbil); }

// Passing true enables and false disables, whatever the name suggests.
void frmFattDett::DisCampiLiv(bool pbAbilDisab)
{
    const QString artMag = TestoCampo(220).trimmed();
    // On a summary invoice, a row whose field 220 is neither blank nor "N" keeps quantity, unit
    // and factor in their present state: they are neither locked nor unlocked here.
    const bool rigaDiMagazzino = uguale(contesto.osRiepilogativa, u"S"_s) && !artMag.isEmpty() && !uguale(artMag, u"N"_s);
    if (!rigaDiMagazzino) {
        for (QWidget *w : {static_cast<QWidget *>(txt(30)), static_cast<QWidget *>(txt(140)),
                           static_cast<QWidget *>(comHlp(140)), static_cast<QWidget *>(txt(150))})
            w->setEnabled(pbAbilDisab);
    }
    for (int i : {40, 60, 70, 100, 90, 110, 120, 80})
        txt(i)->setEnabled(pbAbilDisab);
    comHlp(60)->setEnabled(pbAbilDisab);
    comHlp(80)->setEnabled(pbAbilDisab);
    // Records the state asked for, before the terminal lock below, so it can be true while the
    // controls are disabled.
    mbCampiImportoAbil = pbAbilDisab;
    if (!mbTermSenzaPrezzi) {
        // The terminals without price rights are a company setting: read once per window.
        const QString elenco = Comune::ParPers(u"Fatture"_s, u"DisabTermPrz"_s);
        const QString terminale = stato().menu ? stato().menu->NomeTerminale().trimmed() : QString();
        bool trovato = false;
        for (const QString &t : elenco.split(u';', Qt::SkipEmptyParts))
            trovato = trovato || uguale(t, terminale);
        // A false result is stored too, so the setting is not read again. Without a terminal name
        // nothing matches.
        mbTermSenzaPrezzi = !terminale.isEmpty() && trovato;
    }
    // This has to come last: the setEnabled calls above would otherwise reopen fields that such a
    // terminal must not use.
    if (*mbTermSenzaPrezzi)
        DisabCampiTerminale();
}

void frmFattDett::AbilDisabArtRiepil(bool pbAbilDisab)
{
    for (QWidget *w : {static_cast<QWidget *>(txt(20)), static_cast<QWidget *>(comHlp(20)), static_cast<QWidget *>(txt(30)),
                       static_cast<QWidget *>(txt(140)), static_cast<QWidget *>(comHlp(140)),
                       static_cast<QWidget *>(txt(150)), static_cast<QWidget *>(ComTipoRiga[0])})
        w->setEnabled(pbAbilDisab);
}

void frmFattDett::DisabCampiTerminale()
{
    // Only the controls placed straight on a page are locked; what sits inside a frame of a page
    // goes with its frame. Such a terminal keeps the article, its description, the quantity
    // and the packages.
    for (QWidget *pagina : PicDati) {
        if (!pagina)
            continue;
        for (QWidget *w : pagina->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QLabel *>(w))
                continue;
            // The exceptions are recognised by their index among the txt boxes, so a help button
            // beside one of them is not spared.
            const int i = txt.indiceDi(w);
            if (i == 20 || i == 26 || i == 30 || i == 40)
                continue;
            w->setEnabled(false);
        }
    }
}
