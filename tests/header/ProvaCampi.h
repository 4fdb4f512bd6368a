#pragma once
// What the tests of the header's fields share: a new invoice started as a clerk does, typing
// into a box of any page and leaving it with Tab, the status-bar panels and the error colour.
#include "ProvaTestata.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

namespace provatestata {

class CampiDb : public TestataDb {
protected:
    // A blank invoice of the kind being inserted: "0" in the reference number, then "Ricerca".
    frmFattTest *nuova(const QString &tipo = QStringLiteral("N"))
    {
        frmFattTest *w = apri(tipo);
        if (!w)
            return nullptr;
        digita(*w, 10, QStringLiteral("0"));
        premi(*w, QStringLiteral("Ricerca"));
        EXPECT_EQ(w->ogComPag.StatoPagina(), 2) << messaggi().join(u'|').toStdString();
        finito(*w);
        return w;
    }
    // A stored invoice of the kind, made changeable (not printed), shown; nullptr when none.
    frmFattTest *mostraModificabile(const QString &tipo = QStringLiteral("N"))
    {
        const QVariant num =
            valore(QStringLiteral("SELECT MIN(NumRif) FROM FatTest WHERE Anno = 2025 AND FattAccomp = ?"), {tipo});
        if (num.isNull())
            return nullptr;
        esegui(QStringLiteral("UPDATE FatTest SET Stato = NULL WHERE Anno = 2025 AND NumRif = ?"), {num});
        frmFattTest *w = apri(tipo);
        if (!w)
            return nullptr;
        digita(*w, 10, num.toString());
        digita(*w, 20, QStringLiteral("2025"));
        premi(*w, QStringLiteral("Ricerca"));
        EXPECT_EQ(w->ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
        finito(*w);
        return w;
    }
    // The command's end, which gives the boxes back to the clerk, has come.
    static void finito(frmFattTest &w) { comandoFinito(w); }
    // Clicks the tab of the page that holds the control.
    static void portaPagina(frmFattTest &w, const QWidget *controllo)
    {
        for (int p = 0; p < 7; ++p)
            if (w.PicPagine[static_cast<size_t>(p)]->isAncestorOf(controllo) && w.TasPagine->currentIndex() != p)
                QTest::mouseClick(w.TasPagine, Qt::LeftButton, {}, w.TasPagine->tabRect(p).center());
    }
    // Types into the box, its page brought up first, and leaves it with Tab.
    void scrivi(frmFattTest &w, int indice, const QString &testo)
    {
        portaPagina(w, w.txt(indice));
        digita(w, indice, testo);
        QTest::keyClick(w.txt(indice), Qt::Key_Tab);
    }
    // Enters the box and leaves it with Tab, typing nothing.
    static void attraversa(frmFattTest &w, int indice)
    {
        portaPagina(w, w.txt(indice));
        w.txt(indice)->setFocus();
        QTest::keyClick(w.txt(indice), Qt::Key_Tab);
    }
    // The text of a panel of the status bar ("DescrCampo", "Messaggio").
    static QString pannello(const frmFattTest &w, const QString &chiave)
    {
        const auto *l = w.findChild<QLabel *>(QStringLiteral("staMessaggi_") + chiave);
        return l ? l->text() : QStringLiteral("<nessun pannello %1>").arg(chiave);
    }
    static bool rosso(const QWidget *box)
    {
        return Funzioni::ColoreSfondo(box) == QColor::fromRgba(stato().colErrore);
    }
};

}  // namespace provatestata
