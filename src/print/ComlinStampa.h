#pragma once
// FrmComlinStampa, "Stampa dati della lista": the list-print dialog every grid's "Stampa" opens.
// The clerk picks the orientation, all columns or only the visible ones, the font and, through the
// output-choice window ("Seleziona Stampante"), where the print goes; "&STAMPA" starts the print
// job on the list the grid handed over.
//
// One print at a time in the whole program: while a list print runs (Comlin::statoStampa() 1,
// from the start until the job has ended) a second "&STAMPA" only says so. The dialog keeps its
// options object for as long as it exists, across its showings; each showing starts again from
// Arial 10. The dialog keeps its list after a print: "&STAMPA" prints it again, with the choices
// made meanwhile, as often as it is pressed, each time as the grid then shows it.
//
// It opens beside what the clerk works with: over its list's window, below the list's toolbar, so
// that the list's own commands stay in sight; each opening takes that place again, the first one
// too. It is a window of its list's window: closing the list closes it (and its preview with it).
#include "suite/ui/Comlin.h"
#include "suite/ui/LavoroStampa.h"
#include "suite/ui/OpzStampa.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <functional>
#include <optional>

class QFontDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FrmComlinStampa : public QDialog, public DialogoStampaLista {
    Q_OBJECT
public:
    explicit FrmComlinStampa(QWidget *parent = nullptr);
    ~FrmComlinStampa() override;

    // DialogoStampaLista: the list to print; shows the dialog.
    void mostra(const ListaDaStampare &lista) override;

    // Makes the preview of a print to the screen (the program's FrmVStampa unless replaced).
    std::function<AnteprimaStampa *()> fabbricaAnteprima;
    // Chooses a font ("Scegli Font"); nothing when cancelled. The system's font dialog unless
    // replaced.
    std::function<std::optional<QFont>(const QFont &iniziale)> sceltaFont;

    OpzStampa &opzioni() { return m_opzioni; }
    const QFont &fontStampa() const { return m_font; }
    bool haLista() const { return m_lista.has_value(); }
    // The job of the print running (nullptr when none).
    LavoroStampa *lavoro() const { return m_lavoro; }

    // ---- controls ----
    QGroupBox *fraOrientamento = nullptr;
    QRadioButton *OptOrientamento[2] = {};  // 0 "Orizzontale", 1 "Verticale"
    QGroupBox *FraTipSta = nullptr;
    QRadioButton *OptTipsta[2] = {};  // 0 "Solo le colonne visibili", 1 "Tutte le colonne "
    QPushButton *CmdSceFont = nullptr;
    QPushButton *comSceStam = nullptr;
    QPushButton *ComUsaDef = nullptr;
    QPushButton *CmdStampa = nullptr;
    QPushButton *CmdEsci = nullptr;
    QLabel *labStaAttuale = nullptr;

    void CmdStampa_Click();
    void CmdSceFont_Click();
    void comSceStam_Click();
    void ComUsaDef_Click();
    void VisStaAttuale();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void carica();
    // Places the dialog over its list's window and below its toolbar, on the list's screen.
    void posiziona();
    void stampaTerminata(const InvioEmail::Esito &esito);

    std::optional<ListaDaStampare> m_lista;
    // The grid the list comes from, while it is there: each print reads the list from it again.
    QPointer<Comlin> m_motore;
    OpzStampa m_opzioni;
    QFont m_font;
    QPointer<LavoroStampa> m_lavoro;
};
