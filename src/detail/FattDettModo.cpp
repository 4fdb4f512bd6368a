// The edit mode of the detail window (read-only or read-write) with the toolbar of a printed
// invoice, the level-creation button, the parameter box of a command row and the character
// counter of the notes. They change only controls of the window and the engine's mode, never the
// database.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/Funzioni.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using FattDettInterno::passo;
using FattDettInterno::uguale;

bool frmFattDett::SoloVisualizzazione() const { return !Funzioni::Vuoto(contesto.osStato) || oiAbilRW == 0; }

void frmFattDett::ImpostaAbilRW(int piAbilRW)
{
    oiAbilRW = piAbilRW;
    passo([&] {
        // A printed invoice is shown only, whatever the mode asked.
        const bool solo = SoloVisualizzazione();
        if (tolLinPag)
            for (const QString &k : {u"Copia"_s, u"Taglia"_s, u"Incolla"_s, u"Inserisci"_s})
                tolLinPag->mostra(k, !solo);
        if (label1.esiste(28))
            label1(28)->setVisible(solo);
    });
    passo([&] { ogLinPag->ModoAbil(piAbilRW); });
    passo([&] {
        QString corrente, totale;
        ogLinPag->RecCorrSuTot(corrente, totale);
        if (txtRiga)
            txtRiga->setText(corrente + u" / "_s + totale);
    });
}

void frmFattDett::AbilLivelliCrea()
{
    if (contesto.obLivGestTab || (oiAbilRW != 0 && Funzioni::Vuoto(contesto.osStato)))
        if (tolLinPag)
            tolLinPag->abilita(u"LivelliCrea"_s, true);
}

void frmFattDett::ImpParamCom(bool pbAgg)
{
    if (miAggCombo == 1)
        return;
    if (pbAgg) {
        ScriviCampo(910, QString());
        ScriviCampo(420, QString());
    }
    const QString codice = TestoCampo(900).trimmed();
    const bool sottosezione = uguale(codice, u"SS"_s);
    const auto mostra = [](QWidget *w, bool si) {
        if (w)
            w->setVisible(si);
    };
    mostra(txt.esiste(910) ? txt(910) : nullptr, !sottosezione);
    mostra(label1.esiste(910) ? label1(910) : nullptr, !sottosezione);
    mostra(cob.esiste(920) ? cob(920) : nullptr, sottosezione);
    mostra(label1.esiste(920) ? label1(920) : nullptr, sottosezione);
    if (!sottosezione) {
        const bool senzaParametro = uguale(codice, u"TD"_s) || uguale(codice, u"NS"_s) || uguale(codice, u"AZ"_s) ||
                                    uguale(codice, u"PA"_s);
        if (txt.esiste(910))
            txt(910)->setEnabled(!senzaParametro);
    } else if (pbAgg && cob.esiste(920) && cob(920)->count() > 0) {
        cob(920)->setCurrentIndex(0);
    }
}

void frmFattDett::ContaCarNota()
{
    int indice = 420;
    passo([&] {
        QWidget *attivo = QApplication::focusWidget();
        if (attivo && attivo->window() == this && indiceTxt(attivo) == 425)
            indice = 425;
    });
    const QString n = QString::number(TestoCampo(indice).size());
    for (QLabel *l : labNumCar)
        if (l)
            l->setText(n);
}
