#pragma once
// frmMatrArt, "Richiesta codice articolo abbinato alla matricola": which article a read serial
// belongs to. It shows the serial, the reason, the serial's previous state and its later
// movement when there is one, proposes an article and lets the clerk confirm it or choose
// another (F2 to F7 or ".." search the articles). "&Ok" is taken only for an article that
// exists; "&Annulla" (Esc) gives no article. The question is modal: the caller waits for it.
#include "detail/FinestraMatricole.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

class frmMatrArt : public QDialog {
    Q_OBJECT
public:
    explicit frmMatrArt(QWidget *parent = nullptr);

    // Fills the window from the question (the proposed article decoded at once, no search).
    void imposta(const Dettaglio::DomandaArticolo &d);
    // Enables the article box, its description and its search button together.
    void obEnabArt(bool pbAbil);
    // The article box decoded: its description, or "** INESISTENTE **" in the error colour;
    // `pbFaiHelp` may open the search for a code that does not exist.
    void DecodArticolo(bool pbFaiHelp);

    bool obOk = false;
    QString osArticolo() const { return txt30->text().trimmed(); }
    QString osLivGruppo1, osLivGruppo2;

    QLineEdit *txt30 = nullptr;
    std::map<int, QLabel *> lab;  // 10 serial, 20 reason, 30 article, 40 state, 50 date, 60 later state
    QLabel *labStato = nullptr;   // "Stato precedente:"
    QWidget *picNonUlt = nullptr;
    QPushButton *comHlp30 = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    void comOk_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool inErrore() const;
};

// Asks the question of a read serial with the window above, modal over `genitore`.
std::optional<Dettaglio::RispostaArticolo> ChiediArticoloMatricola(const Dettaglio::DomandaArticolo &d, QWidget *genitore);
