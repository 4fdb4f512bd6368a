#pragma once
// Fixture of the accrual window tests: the detail window's fixture (demo company on the test's
// engine, scripted message box), the company's number masks as the program sets them at start,
// and the accrual window installed as the program installs it.
#include "detail/ProvaDett.h"
#include "documents/FrmCompetenza.h"
#include "documents/ServiziDocumenti.h"
#include "shell/Impostazioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "support/NomiCasi.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace provacomp {

using provadett::DettCore;

// The company's accounting year as the menu gives it.
struct Esercizio {
    int annoCorr;
    QDate inizio, fine;
};

template <class P>
class CompDb : public provadett::DettDbCon<P> {
protected:
    void SetUp() override
    {
        provadett::DettDbCon<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Impostazioni::ImpVarAzienda();
        stato().gtDataLavoro = QDateTime(DettCore::oggi(), QTime(0, 0));
        Documenti::installaCompetenza();
    }
    void TearDown() override
    {
        Dettaglio::fabbricaCompetenza() = nullptr;
        provadett::DettDbCon<P>::TearDown();
    }

public:
    void impostaEsercizio(const Esercizio &e)
    {
        this->menu.impostaVar(QStringLiteral("CoGe.AnnoCorr"), e.annoCorr);
        this->menu.impostaVar(QStringLiteral("CoGe.DataInizCont"), e.inizio);
        this->menu.impostaVar(QStringLiteral("CoGe.DataFineCont"), e.fine);
    }

    // The window alone, loaded, filled from `d` and shown, as the detail window opens it.
    std::unique_ptr<Documenti::FrmCompetenza> apriFinestra(const Dettaglio::DatiCompetenza &d)
    {
        auto w = std::make_unique<Documenti::FrmCompetenza>();
        w->carica();
        w->dati = d;
        w->mostra();
        w->show();
        EXPECT_TRUE(prova::finestraAttiva(w.get()));
        return w;
    }

    // The kind chosen as the clerk does: onto its button, then space.
    static void scegli(Documenti::FrmCompetenza &w, int opzione)
    {
        QRadioButton *o = w.Opt[static_cast<size_t>(opzione)];
        o->setFocus();
        QTest::keyClick(o, Qt::Key_Space);
    }
    // A date typed into box `indice`, then the box left with Tab.
    void scriviData(Documenti::FrmCompetenza &w, int indice, const QString &testo)
    {
        this->digita(w, indice, testo);
        QTest::keyClick(w.txt(indice), Qt::Key_Tab);
    }
    // The kind chosen and both dates typed.
    void scriviPeriodo(Documenti::FrmCompetenza &w, int opzione, const QString &da, const QString &a)
    {
        scegli(w, opzione);
        scriviData(w, 10, da);
        scriviData(w, 20, a);
    }
    static bool rosso(const QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
};

}  // namespace provacomp
