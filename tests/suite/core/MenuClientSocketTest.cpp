// The program's end of the menu link against a menu played by the test on a real local socket:
// a command that arrives while a handler waits for the menu runs after that handler has finished,
// the commands held keep their order, and the ones that only read are answered inside the wait.
#include "suite/core/MenuClientSocket.h"

#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace menuclientsockettest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

class Ricevitore : public RicevitoreComandi {
public:
    std::function<void(const QString &psCom, QVariant &pvRitComando)> esegui;
    void EseguiComando(const QString &, const QString &, const QString &psCom, const QVariant &,
                       QVariant &pvRitComando) override
    {
        if (esegui)
            esegui(psCom, pvRitComando);
    }
};

class LinkConIlMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int n = 0;
        const QString nome = u"prova-link-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++n);
        QLocalServer::removeServer(nome);
        ASSERT_TRUE(server.listen(nome));
        client = MenuClientSocket::connetti(nome, 2000);
        ASSERT_TRUE(server.waitForNewConnection(2000));
        menu = server.nextPendingConnection();
        ASSERT_TRUE(menu);
        client->impostaRicevitore(&ricevitore);
        // The window of the handler goes with "fine", as the program's close takes its windows.
        finestra = new QObject;
        ricevitore.esegui = [this](const QString &psCom, QVariant &rit) {
            registro << psCom;
            if (psCom == u"fine")
                delete finestra.data();
            rit = psCom.toUpper();
        };
    }
    void TearDown() override { delete finestra.data(); }

    // What the menu sends; it is in the program's socket before the program's next call reads it.
    void scrivi(const QJsonObject &riga)
    {
        menu->write(QJsonDocument(riga).toJson(QJsonDocument::Compact) + '\n');
        menu->flush();
    }
    void comando(qint64 id, const QString &parola)
    {
        scrivi({{u"tipo"_s, u"chiamata"_s},
                {u"id"_s, id},
                {u"op"_s, u"EseguiComando"_s},
                {u"arg"_s, QJsonArray{ProtocolloMenu::codifica(u"MenuPrincipale"_s),
                                      ProtocolloMenu::codifica(u"FatAcc"_s), ProtocolloMenu::codifica(parola),
                                      ProtocolloMenu::codifica(QVariant())}}});
    }
    void risposta(qint64 id, const QVariant &ris)
    {
        scrivi({{u"tipo"_s, u"risposta"_s},
                {u"id"_s, id},
                {u"ris"_s, ProtocolloMenu::codifica(ris)},
                {u"out"_s, QJsonArray{}},
                {u"errore"_s, 0},
                {u"testo"_s, QString()}});
    }
    // The program's next line to the menu; an empty object when none came.
    QJsonObject letta()
    {
        if (!prova::attendi([this] { return menu->canReadLine(); }, 5000))
            return {};
        return QJsonDocument::fromJson(menu->readLine()).object();
    }
    // The answers the program gave to the menu's commands, "id=answer", in the order written;
    // the program's calls on the way are skipped.
    QStringList risposteAiComandi(int quante)
    {
        QStringList r;
        while (r.size() < quante) {
            const QJsonObject o = letta();
            if (o.isEmpty())
                break;
            if (o.value(u"tipo"_s).toString() == u"risposta")
                r << u"%1=%2"_s.arg(o.value(u"id"_s).toInteger())
                         .arg(ProtocolloMenu::decodifica(o.value(u"ris"_s)).toString());
        }
        return r;
    }

    // A window's handler that asks the menu a variable and then goes on with its window.
    void gestore()
    {
        const QVariant moneta = client->LeggiVar(u"Ditta.Moneta"_s);
        registro << u"LeggiVar "_s + moneta.toString();
        ASSERT_TRUE(finestra) << "la finestra del gestore è sparita durante l'attesa";
        finestra->setProperty("moneta", moneta);
        registro << u"gestore finito"_s;
    }

    QLocalServer server;
    std::unique_ptr<MenuClientSocket> client;
    QLocalSocket *menu = nullptr;
    Ricevitore ricevitore;
    QPointer<QObject> finestra;
    QStringList registro;
};

struct CasoAttesa {
    const char *nome;
    QStringList arrivati;  // the commands the menu sends while the handler waits, in order
    QStringList atteso;    // what happened, in order
};

class ComandiDuranteUnAttesa : public LinkConIlMenu, public ::testing::WithParamInterface<CasoAttesa> {};

// The program's first call is id 1; the menu's commands are 100, 101 …, written before the answer
// so that they arrive while the handler waits.
TEST_P(ComandiDuranteUnAttesa, TrattenutiFinoAllaFineDelGestore)
{
    const CasoAttesa &c = GetParam();
    qint64 id = 100;
    for (const QString &parola : c.arrivati)
        comando(id++, parola);
    risposta(1, u"EUR"_s);
    gestore();
    const QStringList durante = registro;
    QStringList attese;
    for (qint64 i = 100; i < id; ++i)
        attese << u"%1=%2"_s.arg(i).arg(c.arrivati.at(i - 100).toUpper());
    // The menu's call the handler made, then the commands' answers once the event loop served them.
    EXPECT_EQ(letta().value(u"op"_s).toString(), u"LeggiVar"_s);
    QStringList date = risposteAiComandi(static_cast<int>(attese.size()));
    std::sort(date.begin(), date.end());  // the order of execution is in the register
    EXPECT_EQ(date, attese);
    EXPECT_EQ(registro, c.atteso);
    // Nothing held ran inside the handler.
    EXPECT_EQ(durante.mid(durante.indexOf(u"LeggiVar EUR"_s)), (QStringList{u"LeggiVar EUR"_s, u"gestore finito"_s}));
    EXPECT_EQ(finestra.isNull(), c.arrivati.contains(u"fine"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Link, ComandiDuranteUnAttesa,
    ::testing::Values(
        CasoAttesa{"fine dopo il gestore", {u"fine"_s}, {u"LeggiVar EUR"_s, u"gestore finito"_s, u"fine"_s}},
        CasoAttesa{"due comandi nel loro ordine",
                   {u"attiva"_s, u"passaa"_s},
                   {u"LeggiVar EUR"_s, u"gestore finito"_s, u"attiva"_s, u"passaa"_s}},
        CasoAttesa{"passaa prima di fine",
                   {u"passaa"_s, u"fine"_s},
                   {u"LeggiVar EUR"_s, u"gestore finito"_s, u"passaa"_s, u"fine"_s}},
        // The menu asks the launch keys while it serves the program's call and waits for them.
        CasoAttesa{"le domande subito",
                   {u"KeyPrgPrim"_s, u"esiste"_s},
                   {u"KeyPrgPrim"_s, u"esiste"_s, u"LeggiVar EUR"_s, u"gestore finito"_s}},
        CasoAttesa{"una domanda non scavalca ma non aspetta",
                   {u"attiva"_s, u"keyprgsec"_s, u"fine"_s},
                   {u"keyprgsec"_s, u"LeggiVar EUR"_s, u"gestore finito"_s, u"attiva"_s, u"fine"_s}}),
    prova::nomeCaso);

// A held command that itself waits for the menu is not overtaken by one that arrives meanwhile.
TEST_F(LinkConIlMenu, UnComandoTrattenutoCheAttendeNonVieneScavalcato)
{
    ricevitore.esegui = [this](const QString &psCom, QVariant &) {
        registro << psCom;
        if (psCom == u"attiva") {
            // The menu sends "fine" and then the answer while "attiva" waits for its entry.
            comando(101, u"fine"_s);
            risposta(2, u"/Ffrmfatttestdett"_s);
            registro << u"attiva: "_s + client->LeggiVar(u"Voce"_s).toString();
        }
    };
    comando(100, u"attiva"_s);
    risposta(1, u"EUR"_s);
    gestore();
    EXPECT_TRUE(prova::attendi([this] { return registro.size() == 5; }, 5000));
    EXPECT_EQ(registro, (QStringList{u"LeggiVar EUR"_s, u"gestore finito"_s, u"attiva"_s,
                                     u"attiva: /Ffrmfatttestdett"_s, u"fine"_s}));
}

// With no call waiting a command runs as soon as it arrives, and its answer goes back.
TEST_F(LinkConIlMenu, SenzaAtteseIlComandoVieneServitoSubito)
{
    comando(100, u"passaa"_s);
    EXPECT_EQ(risposteAiComandi(1), QStringList{u"100=PASSAA"_s});
    EXPECT_EQ(registro, QStringList{u"passaa"_s});
}

// The link goes while commands are held (the program's close releases it): they are dropped.
TEST_F(LinkConIlMenu, IlLinkChiusoConComandiTrattenuti)
{
    ricevitore.esegui = [this](const QString &psCom, QVariant &) {
        registro << psCom;
        if (psCom == u"fine")
            client.reset();
    };
    comando(100, u"fine"_s);
    comando(101, u"attiva"_s);
    risposta(1, u"EUR"_s);
    gestore();
    EXPECT_TRUE(prova::attendi([this] { return !client; }, 5000));
    EXPECT_TRUE(prova::attendi([this] { return menu->state() != QLocalSocket::ConnectedState; }, 5000));
    EXPECT_EQ(registro, (QStringList{u"LeggiVar EUR"_s, u"gestore finito"_s, u"fine"_s}));
}

}  // namespace

}  // namespace
}  // namespace menuclientsockettest
