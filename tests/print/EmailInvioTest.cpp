// A printed PDF e-mailed through the installed sender to a local SMTP receiver: what arrives
// (sender, recipients, subject, body, the attachment), and the sends that must fail.
#include "EmailProva.h"
#include "EmailRicevitoreSmtp.h"
#include "print/EmailStampa.h"
#include "print/ServiziStampa.h"
#include "suite/ui/InvioEmail.h"
#include "suite/ui/OpzStampa.h"

#include <QDate>
#include <QFile>
#include <QHostAddress>
#include <QPainter>
#include <QPdfWriter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

namespace emailinviotest {
namespace {

using prova::RicevitoreSmtp;

namespace {

// Sends small PDFs through the function that Stampa::installaEmail puts behind
// InvioEmail::inviatore(), and compares the outcome with what a local SMTP receiver collected.
// Each test starts the receiver first, because that step points the email settings at its port;
// PreparaEmail then fills the options, and the send uses them. InvioSuMotori covers successful
// sends on each database engine, while RifiutoP spoils one option or the file after preparation
// and expects a refusal. The sender is global state, so both fixtures install it in SetUp and
// clear it in TearDown.
constexpr int Tipo = 12;

// The stop of a send nobody stops.
const std::atomic<bool> nessunoStop{false};

// A file that cannot be opened reads as empty, so callers must not take two equal results as proof
// that the file exists.
QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A one-page PDF as a list print leaves it.
QString pdf(const QTemporaryDir &dir, const QString &nome)
{
    const QString percorso = dir.filePath(nome);
    QPdfWriter w(percorso);
    QPainter p(&w);
    p.drawText(200, 200, QStringLiteral("Elenco fatture"));
    // Ending the painter completes the document, so the file is whole before its path is handed to
    // a sender.
    p.end();
    return percorso;
}

// A receiver that accepts the complete configuration's login, started, and the settings towards it.
struct Ricevitore : RicevitoreSmtp {
    // The port is known only once avvia() has run, so the settings are written after it. Build
    // this before PreparaEmail, or the options would be prepared without the receiver's address.
    explicit Ricevitore(prova::AmbienteEmail &amb) : RicevitoreSmtp(prova::AmbienteEmail::login(), prova::AmbienteEmail::password())
    {
        porta = avvia();
        amb.invioCompleto(QStringLiteral("127.0.0.1"), porta);
    }
    quint16 porta = 0;
};

class InvioSuMotori : public prova::EmailDb<Motore> {
protected:
    void SetUp() override
    {
        prova::EmailDb<Motore>::SetUp();
        Stampa::installaEmail();
    }
    void TearDown() override
    {
        // The sender outlives the fixture, so it is removed here to keep later tests from finding
        // it installed.
        InvioEmail::inviatore() = nullptr;
        prova::EmailDb<Motore>::TearDown();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_P(InvioSuMotori, IlPdfArrivaConMittenteDestinatariOggettoTestoEAllegato)
{
    Ricevitore ricevitore(amb);
    // Two recipients in one value, separated by ";": one bare address and one with a display name.
    // The envelope check below expects just the two addresses, in this order.
    amb.var({{"EmailTipoInvio", QStringLiteral("C")},
             {"EmailTo", QStringLiteral("cliente@esempio.it; Amministrazione <amm@esempio.it>")},
             {"EmailReplay", QStringLiteral("risposte@ditta.it")},
             {"EmailNumTesto", 2},
             {"descazie", QStringLiteral("Ditta Dimostrativa")}});
    // Number 2 matches EmailNumTesto above, which selects this text. With the values set here,
    // §Titolo§ becomes "Elenco fatture", §DescPrg§ "l'elenco" and §DescAzie§ "Ditta Dimostrativa";
    // §Data§ becomes today's date as dd/MM/yyyy.
    testi(2, QStringLiteral("Stampa §Titolo§ è pronta del §Data§"), QStringLiteral("In allegato §DescPrg§ di §DescAzie§.\nSaluti"));
    OpzStampa opz;
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    opz.ScriviValore(QStringLiteral("StampaCaption"), Tipo, QStringLiteral("Elenco fatture"));
    opz.ScriviValore(QStringLiteral("StampaDescPrg"), Tipo, QStringLiteral("l'elenco"));
    Stampa::PreparaEmail(opz);
    const QString file = pdf(dir, QStringLiteral("elenco.pdf"));

    ASSERT_TRUE(InvioEmail::inviatore());
    const InvioEmail::Esito esito = InvioEmail::inviatore()(opz, file, nessunoStop);
    ASSERT_TRUE(esito.riuscito) << esito.errore.toStdString();

    const auto arrivati = ricevitore.arrivati();
    // Exactly one message must have arrived before the first is indexed; an empty list would make
    // that access undefined.
    ASSERT_EQ(arrivati.size(), 1u);
    const auto &a = arrivati[0];
    EXPECT_EQ(a.login, QStringLiteral("vendite"));
    EXPECT_EQ(a.password, QStringLiteral("Segreta.1"));
    EXPECT_EQ(a.da, QStringLiteral("vendite@ditta.it"));
    EXPECT_EQ(a.a, (QStringList{QStringLiteral("cliente@esempio.it"), QStringLiteral("amm@esempio.it")}));
    const prova::MessaggioMime m = prova::scomponi(a.dati);
    EXPECT_EQ(m.intestazione("Subject"),
              QStringLiteral("Stampa Elenco fatture è pronta del ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(m.intestazione("From").contains(QStringLiteral("Ufficio vendite"))) << m.intestazione("From").toStdString();
    EXPECT_TRUE(m.intestazione("From").endsWith(QStringLiteral("<vendite@ditta.it>")));
    EXPECT_TRUE(m.intestazione("Reply-To").endsWith(QStringLiteral("<risposte@ditta.it>")));
    EXPECT_TRUE(m.intestazione("To").contains(QStringLiteral("amm@esempio.it")));
    // No receipt was asked for in this test, so the header must be absent altogether, not merely
    // empty.
    EXPECT_FALSE(m.intestazioni.contains("disposition-notification-to"));
    ASSERT_EQ(m.parti.size(), 2);
    EXPECT_TRUE(m.parti[0].tipo.startsWith("text/plain"));
    // Mail text travels with CRLF line ends, so they are brought back to "\n" before the
    // comparison.
    EXPECT_EQ(QString::fromUtf8(m.parti[0].corpo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QStringLiteral("In allegato l'elenco di Ditta Dimostrativa.\nSaluti"));
    EXPECT_TRUE(m.parti[1].tipo.startsWith("application/pdf"));
    EXPECT_EQ(m.parti[1].nomeFile, "elenco.pdf");
    EXPECT_EQ(m.parti[1].corpo, leggi(file));
    // Guards the comparison above: if the file could not be read, leggi would give an empty array,
    // and an empty attachment would match it.
    EXPECT_TRUE(m.parti[1].corpo.startsWith("%PDF"));
}

TEST_P(InvioSuMotori, LaNotificaRichiestaVaAlMittente)
{
    Ricevitore ricevitore(amb);
    amb.var({{"EmailFlagNotifica", true}});
    OpzStampa opz;
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    Stampa::PreparaEmail(opz);
    const InvioEmail::Esito esito = InvioEmail::inviatore()(opz, pdf(dir, QStringLiteral("n.pdf")), nessunoStop);
    ASSERT_TRUE(esito.riuscito) << esito.errore.toStdString();
    ASSERT_EQ(ricevitore.arrivati().size(), 1u);
    const prova::MessaggioMime m = prova::scomponi(ricevitore.arrivati()[0].dati);
    // The receipt goes to the sender's own address, taken from the settings.
    EXPECT_EQ(m.intestazione("Disposition-Notification-To"), QStringLiteral("vendite@ditta.it"));
}

INSTANTIATE_TEST_SUITE_P(Motori, InvioSuMotori, prova::motori(), prova::nomeMotore);

// ---- sends that fail ----

namespace {

struct CasoRifiuto {
    const char *nome;
    // Adjusts the options (prepared towards a running receiver at `porta`) and the file.
    std::function<void(OpzStampa &, QString &file, quint16 porta)> adatta;
    QString inizio;  // how the Italian message begins
};

// Runs without a database engine as parameter: a refusal depends on the options and the file
// alone.
class RifiutoP : public ::testing::TestWithParam<CasoRifiuto> {
protected:
    void SetUp() override { Stampa::installaEmail(); }
    void TearDown() override { InvioEmail::inviatore() = nullptr; }
    prova::StatoProprio statoProprio;
    prova::AmbienteEmail amb;
    QTemporaryDir dir;
};

// A port nobody listens on.
quint16 portaChiusa()
{
    // Port 0 lets the system pick a free port; closing the server releases it, so a connection
    // there finds no listener while the test's receiver keeps running on its own port.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

}  // namespace

TEST_P(RifiutoP, NonDaSuccessoEDiceIlPercheInItaliano)
{
    Ricevitore ricevitore(amb);
    OpzStampa opz;
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    Stampa::PreparaEmail(opz);
    QString file = pdf(dir, QStringLiteral("elenco.pdf"));
    const QString log = dir.filePath(QStringLiteral("invii.txt"));
    opz.ScriviValore(QStringLiteral("EmailFileLog"), Tipo, log);
    // Applied after PreparaEmail, so the spoiled value replaces the prepared one instead of being
    // overwritten by it.
    GetParam().adatta(opz, file, ricevitore.porta);

    const InvioEmail::Esito esito = InvioEmail::inviatore()(opz, file, nessunoStop);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_TRUE(esito.errore.startsWith(QStringLiteral("Invio email non riuscito: ") + GetParam().inizio))
        << esito.errore.toStdString();
    // The message reaches the clerk and the log, so it must not carry the configured password.
    EXPECT_FALSE(esito.errore.contains(QStringLiteral("Segreta")));
    EXPECT_TRUE(ricevitore.arrivati().empty());
    // A log that was never written reads as empty and fails here too, since the message is known
    // to be non-empty.
    EXPECT_TRUE(QString::fromUtf8(leggi(log)).contains(esito.errore));
}

// Each case breaks one thing and leaves the rest valid, so the message can be tied to its cause.
// For "file mancante", elenco.pdf becomes elenco.pdf.manca, which was never created.
INSTANTIATE_TEST_SUITE_P(
    Email, RifiutoP,
    ::testing::Values(
        CasoRifiuto{"server spento",
                    [](OpzStampa &o, QString &, quint16) { o.ScriviValore(QStringLiteral("EmailNumPorta"), Tipo, portaChiusa()); },
                    QStringLiteral("impossibile collegarsi al server SMTP")},
        CasoRifiuto{"password rifiutata",
                    [](OpzStampa &o, QString &, quint16) { o.ScriviValore(QStringLiteral("EmailPwd"), Tipo, QStringLiteral("Sbagliata")); },
                    QStringLiteral("login o password non accettati dal server")},
        CasoRifiuto{"file mancante", [](OpzStampa &, QString &f, quint16) { f += QStringLiteral(".manca"); },
                    QStringLiteral("file da inviare non trovato")},
        CasoRifiuto{"senza destinatario", [](OpzStampa &o, QString &, quint16) { o.ScriviValore(QStringLiteral("EmailTo"), Tipo, QString()); },
                    QStringLiteral("manca l'indirizzo email a cui si invia")},
        CasoRifiuto{"senza server", [](OpzStampa &o, QString &, quint16) { o.ScriviValore(QStringLiteral("EmailServerSMTP"), Tipo, QString()); },
                    QStringLiteral("manca il server SMTP")}),
    prova::nomeCaso);

}  // namespace
}  // namespace emailinviotest
