#pragma once
// "Sblocco documenti": the menu stand-in's unlock utility, in place of the suite's. It lists the
// document locks of the company with user, terminal, time, state and what can be done about
// each, and after the clerk's confirmation removes those whose program no longer runs on this
// terminal. A lock whose lines are only in the working copy stays, and says which recovery it
// needs (see Comune::ElencaBlocchi).
#include "common/SbloccoDocumenti.h"

#include <QDialog>
#include <functional>
#include <vector>

class GestDb;
class QLabel;
class QPushButton;
class QTableWidget;

namespace Menu {

class FinestraSblocchi : public QDialog {
    Q_OBJECT
public:
    FinestraSblocchi(GestDb &db, QString chiave, QString terminale, QWidget *parent = nullptr);

    // The clerk's answer to the removal question; a message box unless a test answers.
    std::function<bool(const QString &domanda)> conferma;

    QTableWidget *tabella() const { return m_tabella; }
    QPushButton *pulsanteRimuovi() const { return m_rimuovi; }
    QLabel *esito() const { return m_esito; }

    // Reads the locks again.
    void aggiorna();
    // Removes the orphans, once the clerk confirmed.
    void rimuoviOrfani();

private:
    GestDb &m_db;
    QString m_chiave, m_terminale;
    std::vector<Comune::BloccoDocumento> m_elenco;
    QTableWidget *m_tabella;
    QPushButton *m_rimuovi;
    QLabel *m_esito;
};

}  // namespace Menu
