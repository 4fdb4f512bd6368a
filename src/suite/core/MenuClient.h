#pragma once
// MenuClient: everything the program asks of the suite's main menu, and the commands the menu
// sends back to the program.
//
// The program never runs without the menu: it registers with it at start, reads from it the
// company variables, its own parameters, the INI file name, the user, the terminal and the
// working date, asks it to launch other programs and gives control back to it at the end. One
// object implements this interface for the whole run: the local-socket client in production, an
// in-process fake in tests (MenuClientFinto).
//
// Every operation that fails (no menu to talk to, the menu refuses or breaks off) throws
// ErroreMenu; none reports a failure as a value. Callers that must go on anyway (Deregistra and
// RilasciaChiave at the close) catch it themselves.
//
// Commands from the menu reach the program through the RicevitoreComandi it hands to
// impostaRicevitore. A command that arrives while the program waits for the answer to one of its
// own calls is held and delivered, with the others held after it in their order, from the event
// loop once that call has returned; only the commands that just read (ComandoDaRispondereSubito)
// are delivered inside the wait. So no command opens or closes a window under a handler that is
// waiting for the menu.
#include "suite/core/Errori.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

// The text the menu gives back for a program parameter that was never set. Never a real value.
inline const QString MarcatoreNonImpostato = QStringLiteral("§ç~$!^");

class ErroreMenu : public ErroreNumerato {
public:
    static constexpr int NonInEsecuzione = 429;    // no menu to talk to (registration refused too)
    static constexpr int OperazioneFallita = 440;  // the menu failed or refused the request

    using ErroreNumerato::ErroreNumerato;
};

// Launch information of the menu entry that is current for this program (set by the launch, and
// by AttivaDaId when the menu asks to activate another entry).
struct InfoLancio {
    QString osParam;         // the entry's switches: "/F" window name, "/H" help file, "/RO" read-only
    QString osChiLancia;     // key of the program that launched the entry; blank when the menu did
    QString osKeySecLancia;  // that program's secondary key
    QString osParamLancia;   // that program's parameter
    QString osTipoForm;      // how to show the window, a number written as text
};

// The program's handler of the menu's commands ("fine", "esiste", "attiva", …). The answer is
// what the handler leaves in pvRitComando: an empty text, a text, or true. pvParam is empty, a
// text or a list (the hub's replies carry result code and text at positions 2 and 3).
class RicevitoreComandi {
public:
    virtual ~RicevitoreComandi() = default;
    virtual void EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                               const QVariant &pvParam, QVariant &pvRitComando) = 0;
};

// The commands answered at once, even while the program waits for the menu: they only read the
// program's state, and the menu asks some of them while it serves one of the program's calls
// (the launch keys while it serves InviaComando), waiting for the answer before it answers.
inline bool ComandoDaRispondereSubito(const QString &psCom)
{
    static const QString parole[] = {QStringLiteral("esiste"), QStringLiteral("keyprgprim"),
                                     QStringLiteral("keyprgsec"), QStringLiteral("paramprgclie"),
                                     QStringLiteral("comandoprgclie")};
    for (const QString &p : parole)
        if (psCom.compare(p, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class MenuClient {
public:
    virtual ~MenuClient() = default;

    // The handler of incoming commands (not owned; null stops the delivery).
    virtual void impostaRicevitore(RicevitoreComandi *ricevitore) { m_ricevitore = ricevitore; }
    RicevitoreComandi *ricevitore() const { return m_ricevitore; }

    // Registers the running program with its "/M" switch and its "/P" switch split at the first
    // blank. Throws ErroreMenu::NonInEsecuzione when no menu is running.
    virtual void Registra(const QString &opzM, const QString &opzP, const QString &opzPResto) = 0;
    virtual void Deregistra() = 0;

    // Path of the INI file to use; blank lets the program look for one.
    virtual QString FileIni() = 0;

    // A menu variable: company variables ("Ditta.Moneta", "CoGe.AnnoCorr"…), menu values
    // ("MenuProcId", "ID:" + launch key) and program parameters ("Personal." + section + ".§" +
    // key, MarcatoreNonImpostato when unset). Names match without regard to case; values keep
    // their type (dates, numbers, 32-bit colours). An unknown variable gives the default.
    virtual QVariant LeggiVar(const QString &nome, const QVariant &predefinito = QString()) = 0;
    // Several menu variables at once, in the order asked, each as LeggiVar with an empty default
    // gives it. The socket client asks them in one round trip; the base class reads one by one.
    virtual QVariantList LeggiVarElenco(const QStringList &nomi)
    {
        QVariantList valori;
        valori.reserve(nomi.size());
        for (const QString &n : nomi)
            valori << LeggiVar(n, QString());
        return valori;
    }
    // Stores a menu variable (some names are commands to the menu, such as "LeggiIniComuni").
    virtual void ScriviVar(const QString &nome, const QString &opzioni, const QVariant &valore) = 0;

    // The working date with its time of day.
    virtual QDateTime DataLavoro() = 0;
    virtual QString NomeTerminale() = 0;
    virtual QString NomeUtente() = 0;
    virtual ::InfoLancio InfoLancio() = 0;

    // Runs a menu function ("PrepProcCorr", "AddSeg", "TastiCtrl", "Partito", "MsgBox") for the
    // destination ("Tutti"); the argument may be changed by the menu.
    virtual QVariant EseguiFunzione(const QString &nome, const QString &destinatario, QVariant &argomento) = 0;
    QVariant EseguiFunzione(const QString &nome, const QString &destinatario)
    {
        QVariant nessuno;
        return EseguiFunzione(nome, destinatario, nessuno);
    }

    // Passes a command text to the other programs ("SelezioneDaFile" starts the print program).
    virtual void InviaComando(const QString &destinatario, const QString &comando) = 0;
    // Whether the program named by the query ("menuprginesec|" + key + "~" + word) is running.
    virtual bool PrgInEsecuzione(const QString &richiesta, int tipo) = 0;
    // What the last launched program left ("RisUltPrgLanc"); empty when the launch went well.
    virtual QString RisultatoUltLancio(const QString &nome, const QString &predefinito) = 0;

    // Values shared with the other programs through the menu ("FatAnno", "StaFatProgramma"…).
    virtual void ScriviValCond(const QString &nome, int tipo, bool flag, const QVariant &valore) = 0;
    virtual QVariant LeggiValCond(const QString &nome, int tipo, bool flag = true) = 0;

    // Makes that menu entry current, so that InfoLancio describes it.
    virtual void AttivaDaId(const QString &psKeySec) = 0;
    // Gives control back to the program that launched the window.
    virtual void TornaALanciatore(const QString &osKeyLancia, const QString &osKeySecLancia,
                                  const QString &osParamLancia) = 0;
    // Brings the menu forward.
    virtual void MostraMenu(const QString &destinatario) = 0;
    // Frees the key of a closed window.
    virtual void RilasciaChiave(const QString &osKeySec) = 0;
    // Declares an open window, so the menu can offer to switch to it.
    virtual void RegistraFinestra(const QString &titolo, const QString &nomeFinestra, const QString &osKeySec) = 0;

protected:
    RicevitoreComandi *m_ricevitore = nullptr;
};

// Name of the menu variable that holds a program parameter.
inline QString NomeParPers(const QString &sezione, const QString &chiave)
{
    return QStringLiteral("Personal.") + sezione + QStringLiteral(".§") + chiave;
}

inline bool EMarcatoreNonImpostato(const QVariant &v)
{
    return v.userType() == QMetaType::QString && v.toString() == MarcatoreNonImpostato;
}

// A program parameter. Reads "Personal." + section + ".§" + key; when that is unset and a second
// section and key are both given, their parameter replaces it (set or not). The value read goes
// to *grezzo as it is (the marker included). The result is that value, or the default when the
// value is the marker and a default was given; with no default the marker itself comes back. A
// parameter set to an empty text is set: it gives the empty text, not the default. Values and the
// default keep their types. Failures of the menu reach the caller.
inline QVariant LeggiParPers(MenuClient &menu, const QString &sezione, const QString &chiave,
                             const std::optional<QVariant> &predefinito = std::nullopt, QVariant *grezzo = nullptr,
                             const QString &sezione2 = QString(), const QString &chiave2 = QString())
{
    QVariant valore = menu.LeggiVar(NomeParPers(sezione, chiave), QString());
    if (EMarcatoreNonImpostato(valore) && !sezione2.isEmpty() && !chiave2.isEmpty())
        valore = menu.LeggiVar(NomeParPers(sezione2, chiave2), QString());
    if (grezzo)
        *grezzo = valore;
    if (EMarcatoreNonImpostato(valore) && predefinito)
        return *predefinito;
    return valore;
}
