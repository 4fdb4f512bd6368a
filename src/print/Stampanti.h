#pragma once
// The printers of the workstation as the printing windows use them: the installed printers with
// their ports and current paper, the system's default printer, the bins and papers a printer
// offers (numbered as the saved options keep them: the Windows bin and paper codes), and the
// program's current printer (what a print goes to).
//
// The system's default printer is never changed: a print goes to the printer its options name,
// by name. Names compare without regard to case; the first installed printer of a name is used.
#include <QList>
#include <QString>
#include <optional>

class OpzStampa;

namespace Stampanti {

struct Stampante {
    QString nome;         // device name
    QString porta;        // port (the queue that takes raw text)
    int cartaAttuale = -1;  // paper code of its current paper size (-1 unknown)
};

// A bin or a paper: driver number and name.
struct Voce {
    int numero = 0;
    QString nome;
};

// The printing system. The real one asks the system's printing service (CUPS); tests install
// their own with the printers they need.
class Sistema {
public:
    virtual ~Sistema() = default;
    virtual QList<Stampante> installate() = 0;
    // Name of the system's default printer ("" when there is none).
    virtual QString predefinita() = 0;
    virtual QList<Voce> cassetti(const QString &stampante) = 0;
    virtual QList<Voce> carte(const QString &stampante) = 0;
};

// The bins of a CUPS queue from its option list (what "lpoptions -p <queue> -l" prints: the line
// "InputSlot/…: Auto *Tray1 …"): the usual trays with the Windows bin codes the saved options keep
// (Upper/Tray1 1, Lower/Tray2 2, Middle/Tray3 3, Manual 4, Envelope 5, Auto 7, Tractor 8,
// LargeCapacity 11, Cassette 14), any other with the driver's own codes from 256 up.
QList<Voce> CassettiDaOpzioni(const QString &opzioni);

// The system in use: the one installed, else the system's printing service.
Sistema &sistema();
// Installs `s` (nullptr: back to the system's); returns the previous one.
Sistema *impostaSistema(Sistema *s);

// 1 once a print has been set to a chosen installed printer; never reset during a run.
int &giStampanteCambiata();

// The program's current printer: the system default until a print is set to a chosen printer.
Stampante StampanteCorrente();
// Forgets the chosen printer (tests; a new run).
void azzeraStato();

// The installed printer of that name (case ignored), or nothing.
std::optional<Stampante> TrovaStampante(const QString &nome);

// The default printer: its entry when installed; otherwise nothing, with its name in `mancante`.
// `porta` is the default printer's port ("" when unknown).
std::optional<Stampante> LeggiStampantePred(QString &nome, QString &mancante, QString &porta);
// When giStampanteCambiata is 1, the current printer goes back to the default printer (the
// outputs as LeggiStampantePred). False when it should but the default printer is not installed.
bool RipristinaStampantePred(QString &nome, QString &mancante, QString &porta);

// The printers listed in the choice window: names and ports, in the system's order.
void ElencoStampanti(QStringList &nomi, QStringList &porte);
// The port of a printer ("" when unknown).
QString PortaStampante(const QString &nome);

// Makes the options' printer the current printer for a print. True when the print can go there
// (a blank name: the current printer). "StampanteDefOri" receives the default printer's name.
// Refused with the message when `messaggi`.
bool ImpostaStampanteStampa(OpzStampa &opzioni, bool messaggi);
// Whether a printer can be used (blank: yes); when not and `interattivo`, the message names
// `mostrata` (or the current printer) as the printer the print will go to.
bool VerificaStampante(const QString &nome, bool interattivo, const QString &mostrata);
// Makes `nome` the options' printer (restore off), or puts the print's saved printer or the
// default printer back when the options hold `nome` (restore on). True when the options changed.
bool ImpostaStampanteOpz(QString &nome, OpzStampa &opzioni, bool ripristina);
// Tells that the default printer is missing and forgets `chiave` of `sezione` in the INI file.
void AvvisoStampantePred(const QString &chiave, const QString &nome, const QString &sezione);
// A network printer (a device name starting with two backslashes on the Windows NT platform).
bool StampanteDiRete(const Stampante &s);

// The message of a printer that cannot be used.
QString TestoStampanteNonImpostabile(const QString &corrente, const QString &richiesta);

}  // namespace Stampanti
