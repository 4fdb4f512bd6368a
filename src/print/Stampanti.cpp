/*
 * Looks up the installed printers and remembers which one the program's prints should use, leaving
 * the system default alone. Queries go through sistema(), which is either CUPS or a replacement
 * set with impostaSistema. ImpostaStampanteStampa records the choice and raises
 * giStampanteCambiata, StampanteCorrente reads the choice, and RipristinaStampantePred drops it.
 * ImpostaStampanteOpz works on a print's options instead and leaves the recorded choice as it is.
 */
#include "print/Stampanti.h"

#include "common/IniSegnale.h"
#include "common/ui/UtilitaUi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniIni.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Servizi.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/OpzStampa.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Stampanti {

namespace {

// The system's printing service.
class SistemaCups : public Sistema {
public:
    QList<Stampante> installate() override
    {
        QList<Stampante> out;
        for (const QPrinterInfo &p : QPrinterInfo::availablePrinters())
            out.append({p.printerName(), p.printerName(), p.defaultPageSize().windowsId()});
        return out;
    }
    QString predefinita() override { return QPrinterInfo::defaultPrinterName(); }
    QList<Voce> cassetti(const QString &stampante) override
    {
        if (QPrinterInfo::printerInfo(stampante).isNull())
            return {};
        QProcess p;
        p.start(u"lpoptions"_s, {u"-p"_s, stampante, u"-l"_s});
        // Waits at most five seconds for the command. A timeout, a failed start or an error code
        // gives an empty list, the same answer as for a printer without trays.
        if (!p.waitForFinished(5000) || p.exitCode() != 0)
            return {};
        return CassettiDaOpzioni(QString::fromLocal8Bit(p.readAllStandardOutput()));
    }
    QList<Voce> carte(const QString &stampante) override
    {
        QList<Voce> out;
        for (const QPageSize &s : QPrinterInfo::printerInfo(stampante).supportedPageSizes())
            out.append({s.windowsId(), s.name()});
        return out;
    }
};

struct ServizioSistema {
    using Tipo = Sistema *;
    static Tipo predefinito() { return nullptr; }
};

// Null stands for the CUPS system. The pointer isn't owned, so a replacement must live as long as
// it is installed.
Sistema *&installato() { return servizi().di<ServizioSistema>(); }

// The printer the program set for its prints ("" until it chose one).
QString &scelta()
{
    static QString s;
    return s;
}

MenuClient *menu() { return statoInstallato() ? stato().menu : nullptr; }

}  // namespace

// Reads the trays from the printer's option list. A line such as "InputSlot/Source: *Auto Tray1
// Extra" gives Auto as 7, Tray1 as 1 and Extra as 256; the asterisk marks the current setting and
// is removed.
QList<Voce> CassettiDaOpzioni(const QString &opzioni)
{
    static const QList<std::pair<QString, int>> noti = {
        {u"upper"_s, 1},  {u"tray1"_s, 1},  {u"lower"_s, 2},    {u"tray2"_s, 2},   {u"middle"_s, 3},
        {u"tray3"_s, 3},  {u"manual"_s, 4}, {u"envelope"_s, 5}, {u"auto"_s, 7},    {u"tractor"_s, 8},
        {u"largecapacity"_s, 11}, {u"cassette"_s, 14},
    };
    QList<Voce> out;
    for (const QString &r : opzioni.split(u'\n')) {
        if (!r.startsWith(u"InputSlot"_s, Qt::CaseInsensitive))
            continue;
        // Names not in the table are numbered from 256 in the order they appear, so such a number
        // has a meaning just for the printer it was read from.
        int propri = 256;
        for (QString v : r.mid(r.indexOf(u':') + 1).split(u' ', Qt::SkipEmptyParts)) {
            v.remove(u'*');
            int numero = 0;
            for (const auto &[nome, codice] : noti)
                if (v.compare(nome, Qt::CaseInsensitive) == 0)
                    numero = codice;
            out.append({numero ? numero : propri++, v});
        }
    }
    return out;
}

Sistema &sistema()
{
    static SistemaCups cups;
    return installato() ? *installato() : cups;
}

// Returns the previous system, or null for CUPS, so that a caller can put it back afterwards.
Sistema *impostaSistema(Sistema *s)
{
    Sistema *prima = installato();
    installato() = s;
    return prima;
}

int &giStampanteCambiata()
{
    static int flag = 0;
    return flag;
}

void azzeraStato()
{
    giStampanteCambiata() = 0;
    scelta().clear();
}

// Ignores case and returns the entry with the name as the system spells it, or nothing for an
// empty or unknown name.
std::optional<Stampante> TrovaStampante(const QString &nome)
{
    if (nome.isEmpty())
        return std::nullopt;
    for (const Stampante &s : sistema().installate())
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

Stampante StampanteCorrente()
{
    const QString nome = scelta().isEmpty() ? sistema().predefinita() : scelta();
    if (const auto s = TrovaStampante(nome))
        return *s;
    // A printer that isn't installed is still returned by name, with an empty port and -1 as its
    // paper size.
    return {nome, QString(), -1};
}

// On success nome and porta describe the default printer. If that printer isn't installed, its
// name moves to mancante and nome is emptied; with no default set, both are empty.
std::optional<Stampante> LeggiStampantePred(QString &nome, QString &mancante, QString &porta)
{
    mancante.clear();
    porta.clear();
    nome = sistema().predefinita();
    if (const auto s = TrovaStampante(nome)) {
        porta = s->porta;
        return s;
    }
    mancante = nome;
    nome.clear();
    return std::nullopt;
}

bool RipristinaStampantePred(QString &nome, QString &mancante, QString &porta)
{
    nome.clear();
    mancante.clear();
    porta.clear();
    if (giStampanteCambiata() != 1)
        return true;
    // If the default printer can't be found, the program's choice stays in force.
    if (!LeggiStampantePred(nome, mancante, porta))
        return false;
    scelta().clear();
    return true;
}

void ElencoStampanti(QStringList &nomi, QStringList &porte)
{
    nomi.clear();
    porte.clear();
    for (const Stampante &s : sistema().installate()) {
        if (s.nome.trimmed().isEmpty())
            continue;
        nomi << s.nome;
        porte << s.porta;
    }
}

QString PortaStampante(const QString &nome)
{
    const auto s = TrovaStampante(nome);
    return s ? s->porta : QString();
}

QString TestoStampanteNonImpostabile(const QString &corrente, const QString &richiesta)
{
    return u"Impossibile impostare la stampante predefinita"_s + u"\r\n"_s + u"La stampa verrà fatta su "_s + corrente +
           u"\r\n"_s + u"per stampare su "_s + richiesta + u" uscire dal programma e rientrare"_s;
}

bool ImpostaStampanteStampa(OpzStampa &opzioni, bool messaggi)
{
    // No printer named in the options: this counts as success and the earlier choice remains.
    if (opzioni.osNomeStampante.trimmed().isEmpty())
        return true;
    if (const auto s = TrovaStampante(opzioni.osNomeStampante)) {
        // The print goes to the printer by name; the system default stays as it is.
        opzioni.ScriviValore(u"StampanteDefOri"_s, 8, sistema().predefinita());
        scelta() = s->nome;
        giStampanteCambiata() = 1;
        return true;
    }
    opzioni.ScriviValore(u"StampanteDefOri"_s, 8, QString());
    if (messaggi)
        frmMsgCom::msg(TestoStampanteNonImpostabile(StampanteCorrente().nome, opzioni.osNomeStampante));
    return false;
}

bool VerificaStampante(const QString &nome, bool interattivo, const QString &mostrata)
{
    std::optional<Comune::ClessidraAccesa> clessidra;
    if (interattivo)
        clessidra.emplace();
    if (nome.trimmed().isEmpty() || TrovaStampante(nome))
        return true;
    if (interattivo) {
        // The hourglass ends before the message opens, since the user has to answer it.
        clessidra.reset();
        const QString corrente = mostrata.trimmed().isEmpty() ? StampanteCorrente().nome : mostrata;
        frmMsgCom::msg(TestoStampanteNonImpostabile(corrente, nome));
    }
    return false;
}

bool ImpostaStampanteOpz(QString &nome, OpzStampa &opzioni, bool ripristina)
{
    if (ripristina) {
        // Restores just when the options still name this printer; if another has been chosen
        // since, it is left alone.
        if (nome.compare(opzioni.osNomeStampante, Qt::CaseInsensitive) != 0)
            return false;
        QString salvata;
        if (statoInstallato())
            Funzioni::IniLeggiBase(opzioni.CodStampa, u"NomeStampante"_s, QString(), salvata, stato().gsFileIni,
                                   stato().gsFileIniBase);
        nome = salvata;
        // No saved printer: the system default takes over. If that isn't installed, its name is
        // still set, with an empty port. A saved name instead goes on to the lookup below.
        if (nome.trimmed().isEmpty()) {
            QString pred, mancante, porta;
            LeggiStampantePred(pred, mancante, porta);
            opzioni.osNomeStampante = pred.isEmpty() ? mancante : pred;
            opzioni.osNomePorta = porta;
            return true;
        }
    }
    if (const auto s = TrovaStampante(nome)) {
        opzioni.osNomeStampante = s->nome;
        opzioni.osNomePorta = s->porta;
        // Tray and paper numbers depend on the printer, so those of the previous one are cleared.
        opzioni.ScriviValore(u"NumCassetto"_s, 12, 0);
        opzioni.ScriviValore(u"NumTipoCarta"_s, 12, 0);
        return true;
    }
    const QString porta = PortaStampante(nome);
    if (porta.trimmed().isEmpty())
        return false;
    opzioni.osNomeStampante = nome;
    opzioni.osNomePorta = porta;
    return true;
}

void AvvisoStampantePred(const QString &chiave, const QString &nome, const QString &sezione)
{
    frmMsgCom::msg(u"Nella lista delle stampanti non è disponibile la stampante predefinita "_s + nome + u"\r\n"_s +
                   u"Uscire dal programma e rientrare per avere impostato la stampante predefinita"_s);
    // The stored value is emptied after the user has been told.
    Comune::ScriviIni(sezione, chiave, QString());
}

bool StampanteDiRete(const Stampante &s)
{
    // Two leading backslashes mark a network name, such as \\server\stampante. Without a menu, or
    // when reading its variable fails, the answer is false.
    if (!s.nome.startsWith(u"\\\\"_s))
        return false;
    MenuClient *m = menu();
    try {
        return m && m->LeggiVar(u"OSPlatform"_s, QString()).toString().trimmed() == u"2"_s;
    } catch (const ErroreMenu &) {
        return false;
    }
}

}  // namespace Stampanti
