#pragma once
// Three small windows that other parts of the program fill and show:
//  - frmConn, the connection splash: product title, version and date, logo, a database picture
//    and one line of text (the database being opened, the window being loaded);
//  - frmInElab, the progress window of long runs: a message, the items done "di" the items in
//    all and a progress bar, all driven by the progress engine the long run hands it to;
//  - frmErrAggMov, the posting-error window: the data of the stock movement whose posting failed,
//    the error text, and "Prosegui".
// Their own code only places them; their users fill them.
#include "common/Messaggi.h"

#include <QDialog>
#include <QWidget>
#include <map>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmConn : public QWidget {
    Q_OBJECT
public:
    explicit frmConn(QWidget *parent = nullptr);
    ~frmConn() override;

    QLabel *imgAccess;
    QLabel *imgLogo;
    QLabel *labTitolo;
    QLabel *labVersione;
    QLabel *LabDataVer;
    QLineEdit *txtNomeDb;

protected:
    void showEvent(QShowEvent *e) override;
};

// The splash window in use (shell().gfrmConn), loaded on first need.
frmConn *FrmConn();
// Closes the splash when it is loaded; never fails.
void ChiudiFrmConn();
// frmConn as the splash of the common services (installed at start).
Comune::Messaggi::Splash &SplashFrmConn();

// frmInElab and frmErrAggMov are scaled by the terminal's screen factor when they are made;
// frmInElab is centred on the screen whenever it is shown.
class frmInElab : public QDialog {
    Q_OBJECT
public:
    explicit frmInElab(QWidget *parent = nullptr);

    // Shows `fatti` "di" `totale`, the boxes of the counts as wide as `piuLargo` at least, laid
    // out before the next paint.
    void MostraConteggio(const QString &fatti, const QString &totale, const QString &piuLargo);

    QWidget *PicMsgElab;
    QLabel *LabMsgElab;
    QLabel *LabFatti;
    QLabel *LabDi;
    QLabel *labDaFare;
    QProgressBar *proDaFare;

protected:
    void showEvent(QShowEvent *e) override;
};

class frmErrAggMov : public QDialog {
    Q_OBJECT
public:
    explicit frmErrAggMov(QWidget *parent = nullptr);

    // The value labels by field number (10, 20, … 150) and the captions beside them.
    QLabel *Lab(int indice) const;
    QLabel *Label1(int indice) const;
    QLabel *labErrore;
    QLabel *LabMsgErr;
    QPushButton *comPresegui;

private:
    std::map<int, QLabel *> m_lab;
    std::map<int, QLabel *> m_label1;
};
