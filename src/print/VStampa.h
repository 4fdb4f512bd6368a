#pragma once
// FrmVStampa, "Visualizzazione Stampa": the on-screen preview of a list print. The print job
// draws a page at a time into it; the clerk moves between the pages produced so far with the four
// arrows (first, previous, next, last) and leaves with Esci. Stepping past the newest page asks the
// job for the next one. With page memorisation on (the job's MemPagine) every page left is kept
// as a picture file, so earlier pages can be shown again; without it only "next" moves.
//
// The page files of a preview live in a folder of its own, made when it is attached to its job and
// removed with everything in it when it goes: two previews open at once never touch each other's
// pages, whatever the titles of their prints.
//
// While its print runs the preview cannot be closed ("Non si puo' uscire"); Esci stops the print
// (Interrompi 2) and closes the window once the print has ended.
//
// frmVStaPar, "Grandezza visualizzazione stampe": the zoom of the preview in per cent (50 to 180)
// with a sample of the print's text, and the page memorisation switch.
#include "common/ui/Schermo.h"
#include "suite/ui/LavoroStampa.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;

class FrmVStampa : public QWidget, public AnteprimaStampa, public Comune::ChiaveRisVid {
    Q_OBJECT
public:
    explicit FrmVStampa(QWidget *parent = nullptr);
    ~FrmVStampa() override;

    // ---- AnteprimaStampa ----
    void ogStampa(LavoroStampa *lavoro) override;
    LavoroStampa *ogStampa() const { return m_lavoro; }
    QImage &pagina() override { return m_pagina; }
    void paginaDisegnata() override;
    void abilitaFreccia(int freccia, bool abilitata) override;
    void SistImgFrecce() override;
    void abilitaEsci() override;
    void messaggio(const QString &testo) override;
    QWidget *finestra() override { return this; }

    bool obAttivo = false;
    QString osRisVidKey = QStringLiteral("StaVid");
    QString chiaveRisVid() const override { return osRisVidKey; }
    // The file of a kept page (in the preview's own folder; empty before the attach).
    QString filePagina(int pagina) const;
    QString cartellaPagine() const;

    // ---- controls ----
    QWidget *PicTasti = nullptr;
    QPushButton *ComEsci = nullptr;
    QToolButton *imaMuovi[5] = {};  // 1 first, 2 previous, 3 next, 4 last
    QLabel *labPage = nullptr;
    QLabel *LabMsg = nullptr;
    QScrollArea *PicPrinc = nullptr;
    QLabel *PicSec = nullptr;
    QScrollBar *hscPosOri() const;
    QScrollBar *vscPosVert() const;

    void imaMuovi_Click(int indice);
    void ComEsci_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // Shows the page PagCorr from its file; false when it could not be read.
    bool mostraPagina();
    void mostraNumero(int pagina);
    void memoriaEsaurita();

    QPointer<LavoroStampa> m_lavoro;
    std::unique_ptr<QTemporaryDir> m_cartella;
    int m_primaPagina = 0;
    QImage m_pagina;
};

class frmVStaPar : public QDialog {
    Q_OBJECT
public:
    explicit frmVStaPar(QWidget *parent = nullptr);

    QScrollBar *VsbProp = nullptr;
    QLabel *LabProp = nullptr;
    QLabel *PicProva = nullptr;
    QCheckBox *CheMemVid = nullptr;
    QPushButton *CmdOk = nullptr;

    // The sample's font size for the zoom shown.
    double dimensioneProva() const;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void aggiornaProva();
};
