#include "ProvaShell.h"

#include "FinestreProva.h"

#include "demo/DittaDemo.h"
#include "shell/Avvio.h"
#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/StatoShell.h"
#include "support/AllaFine.h"
#include "support/DittaProva.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace provashell {

QDate dataProva() { return prova::dataDittaDemo(); }

QString copiaDittaDemo()
{
    static int n = 0;
    return prova::preparaDittaDemo(QDir(prova::cartellaDelProgramma()).filePath(u"ditta%1"_s.arg(++n)));
}

void ShellProva::SetUp()
{
    // The menu link and the quit hook replaced here come back when the test ends (the test
    // runner puts every service back).
    Messaggi::azzeraMostrati();
    Messaggi::impostaRisponditore([this](const MessaggioMostrato &m) {
        if (m.tipo == MessaggioMostrato::Tipo::Sistema)
            return 1;
        return risposte.isEmpty() ? 1 : risposte.takeFirst();
    });
    scMenuComandiClie::fabbricaMenuClient() = [this]() -> std::shared_ptr<MenuClient> {
        if (!menu)
            return nullptr;
        return menu;
    };
    Chiusura::fineProgramma() = [] {};
}

void ShellProva::TearDown()
{
    rilasciaShell();
    chiudiFinestre();
    Messaggi::impostaRisponditore({});
    Messaggi::azzeraMostrati();
}

void ShellProva::preparaDitta()
{
    percorsoDb = copiaDittaDemo();
    const QMap<QString, QVariant> variabili = DittaDemo::variabiliDitta(dataProva());
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu->impostaVar(it.key(), it.value());
    menu->impostaVar(u"NomeDBAzie"_s, percorsoDb);
    menu->impostaVar(u"ConnectDBAzie"_s, QString());
    menu->impostaVar(u"VersMenu"_s, u"1.07"_s);
    menu->impostaVar(u"Versione"_s, u"1.0"_s);
    menu->impostaVar(u"DataVersione"_s, u"14/03/2025"_s);
    menu->impostaFileIni(QFileInfo(percorsoDb).dir().filePath(u"ditta.ini"_s));
    const auto voce = [](const QString &finestra) {
        InfoLancio i;
        i.osParam = u"/F"_s + finestra;
        i.osTipoForm = u"0"_s;
        return i;
    };
    menu->aggiungiVoce(u"FatAcc"_s, voce(u"frmfatttestacc"_s));
    menu->aggiungiVoce(u"FatDett"_s, voce(u"frmfatttestdett"_s));
    menu->aggiungiVoce(u"FatDir"_s, voce(u"frmfatttest"_s));
    menu->impostaInfoLancio(voce(u"frmfatttestacc"_s));
}

bool ShellProva::avvia(const QString &riga)
{
    return avviaEAttendi(riga);
}

QStringList ShellProva::testi() { return testiMostrati(); }

bool ShellProva::attendiFine(int ms)
{
    return attendi([] { return Chiusura::terminato(); }, ms);
}

QVariant ShellProva::comando(const QString &parola, const QVariant &param, const QString &keySec)
{
    return menu->inviaComandoAlProgramma(u"Menu"_s, keySec, parola, param);
}

void ShellSuDb::SetUp()
{
    apriDbDitta();
    shell().gestDb = std::make_unique<GestDb>();
    stato().gestDb = shell().gestDb.get();
    stato().gsKeyDb = apriCon(*stato().gestDb);
    ASSERT_FALSE(stato().gsKeyDb.isEmpty());
    stato().motore = stato().gestDb->Motore(stato().gsKeyDb);
}

void ShellSuDb::TearDown()
{
    rilasciaShell();
    stato().motore = Motore::SQLite;
    prova::SuMotori::TearDown();
}

}  // namespace provashell
