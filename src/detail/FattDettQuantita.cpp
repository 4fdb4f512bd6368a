// The quantity of a row from its packages and their dimensions, and the stock of the row's
// article shown while the row is edited.
#include "detail/FattDett.h"

#include "calc/CalcoliMagazzino.h"
#include "common/Ambiente.h"
#include "common/IniSegnale.h"
#include "common/UtilitaDb.h"
#include "common/ui/UtilitaUi.h"
#include "detail/FattDettInterno.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {


// A number as the program writes one without a mask: decimal comma, no grouping, no
// trailing zeros.
QString testoNumero(double v)
{
    const QLocale it(QLocale::Italian);
    return it.toString(v, 'f', QLocale::FloatingPointShortest).remove(it.groupSeparator());
}

// A figure of one warehouse, and " / " with the figure of all counted warehouses when the two
// differ. The narrow face takes a caption that the usual one cannot hold.
void mostraCifre(QLabel *l, double magazzino, double confronto, double tutti)
{
    QString testo = testoNumero(magazzino);
    if (Comune::ConfrValArrot(magazzino, confronto, -8) != 0)
        testo += u" / "_s + testoNumero(Funzioni::Arrotonda(tutti, u"A"_s, 1, -stato().calcoli.giNumDecQtaAz));
    QFont f = l->font();
    f.setFamily(testo.size() > 10 ? u"MS Serif"_s : u"MS Sans Serif"_s);
    l->setFont(f);
    l->setText(testo);
}

}  // namespace

void frmFattDett::CalcQtaDaDimens()
{
    const QString um = txt(140)->text();
    if (vuoto(um) || InErrore(txt(140)) || Funzioni::Vuoto(QVariant(txt(40)->text()), Funzioni::TipoDato::Testo, true))
        return;

    // The first list naming the unit decides its kind: 1 linear, 2 square, 3 cubic.
    const QString cercata = u";"_s + um.trimmed() + u";"_s;
    int dimensioni = 0;
    const QString *modello = nullptr;
    const std::pair<const QString *, const QString *> tipi[] = {{&msQtaDaDimUML, &msNotaDimensioniUML},
                                                                {&msQtaDaDimUMQ, &msNotaDimensioniUMQ},
                                                                {&msQtaDaDimUMC, &msNotaDimensioniUMC}};
    for (int i = 0; i < 3 && dimensioni == 0; ++i)
        if (tipi[i].first->contains(cercata, Qt::CaseInsensitive)) {
            dimensioni = i + 1;
            modello = tipi[i].second;
        }

    const int campoDim[3] = {260, 270, 280};
    const char16_t *segnaposto[3] = {u"§Lun§", u"§Lar§", u"§Alt§"};
    double qta = 0;
    if (dimensioni > 0) {
        qta = Funzioni::ValDbl(txt(40)->text());
        for (int i = 0; i < dimensioni; ++i)
            qta = qta * Funzioni::ValDbl(txt(campoDim[i])->text()) / mdQtaDimenRapp;
    }
    // A unit of no kind, or a dimension missing, leaves quantity and note as they are.
    if (!(qta > 0))
        return;

    QString nota;
    if (!vuoto(*modello)) {
        nota = *modello;
        for (int i = 0; i < dimensioni; ++i)
            nota = Funzioni::Sostituisci(nota, QString::fromUtf16(segnaposto[i]), txt(campoDim[i])->text());
        nota = Funzioni::Sostituisci(nota, u"§UM§"_s, um);
        nota = Funzioni::Sostituisci(nota, u"§Colli§"_s, txt(40)->text());
    } else {
        QStringList parti{txt(40)->text()};
        for (int i = 0; i < dimensioni; ++i)
            parti << txt(campoDim[i])->text();
        nota = parti.join(u" x "_s);
    }
    ScriviCampo(440, nota);
    // A dimension note is printed on this document and on the one that fulfils it.
    if (uguale(TestoCampo(430), u"N"_s)) {
        ScriviCampo(430, u"S"_s);
        QVariantList codici;
        for (const QString &c : mvCodStampa)
            codici << c;
        Comune::PosizCombo(cob(430), u"S"_s, codici, true, true);
    }

    // The quantity goes through the rules of a typed quantity.
    txt(30)->setText(testoNumero(qta));
    txt_LostFocus(30);
}

void frmFattDett::AzzDispGiac()
{
    lab(200)->clear();
    lab(210)->clear();
    label1(210)->hide();
}

void frmFattDett::MostraDispGiac()
{
    const QString articolo = txt(20)->text().trimmed();
    if (articolo.isEmpty()) {
        AzzDispGiac();
        return;
    }
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    std::optional<QString> liv1, liv2;
    if (uguale(stato().gsGesTaglie, u"S"_s) && !vuoto(txt(21)->text()) && !vuoto(txt(22)->text())) {
        liv1 = txt(21)->text();
        liv2 = txt(22)->text();
    }
    const bool sottoScorta = uguale(msSegnSottoScorta, u"S"_s);
    const double qta = Funzioni::ValDbl(txt(30)->text());
    const QString magazzino = contesto.osMagazzino.trimmed();

    double giacMag = 0;
    if (miAnnoMag < 1) {
        AzzDispGiac();
    } else {
        const auto leggi = [&](const QString &mag) {
            return Calcoli::LeggiGiacenza(ditta, articolo, miAnnoMag, mag, liv1, liv2);
        };
        const Calcoli::Giacenza doc = leggi(magazzino);
        Calcoli::Giacenza tutti = leggi(QString());
        // Warehouses left out of the counted total; "*" is the invoice's own. A blank item (the
        // list ends with ",") names no warehouse: reading it would read them all.
        bool docEscluso = false;
        for (const QString &voce : Funzioni::Dividi(contesto.osMagaNoGiac, u","_s)) {
            const QString w = voce.trimmed();
            if (w.isEmpty())
                continue;
            if (!uguale(w, magazzino) && w != u"*"_s) {
                const Calcoli::Giacenza g = leggi(w);
                tutti.disponibile -= g.disponibile;
                tutti.giacenza -= g.giacenza;
            } else if (!docEscluso) {
                tutti.disponibile -= doc.disponibile;
                tutti.giacenza -= doc.giacenza;
                docEscluso = true;
            }
        }
        const double x = docEscluso ? doc.disponibile : 0, y = docEscluso ? doc.giacenza : 0;
        mostraCifre(lab(200), doc.disponibile, x + tutti.disponibile, tutti.disponibile);
        mostraCifre(lab(210), doc.giacenza, y + tutti.giacenza, tutti.giacenza);
        giacMag = doc.giacenza;

        // What is left after this row, none included, is a negative stock.
        if ((uguale(osSegnalGiac, u"B"_s) || uguale(osSegnalGiac, u"S"_s)) && giacMag - qta <= 0) {
            label1(210)->setText(u"Giacenza negativa"_s);
            label1(210)->show();
            if (sottoScorta)
                Comune::Segnale();
        } else {
            label1(210)->hide();
        }
    }

    if (sottoScorta && giacMag - qta > 0 && vuoto(osLivGruppo1) && vuoto(osLivGruppo2)) {
        const double minima = Funzioni::ValDbl(Calcoli::LeggiScortaMin(ditta, articolo, magazzino));
        if (giacMag - qta <= minima) {
            label1(210)->setText(u"Sottoscorta("_s + testoNumero(minima) + u")"_s);
            label1(210)->show();
            Comune::Segnale();
        }
    }
}
