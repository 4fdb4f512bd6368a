// The menu's INI store of the PDF and e-mail settings: the save code of the print window, the
// terminal's and the common INI file, reading back, and the plain names of the numbered
// configurations.
#include "MenuInFilo.h"

#include "menu/ImpostazioniPdfEmail.h"
#include "menu/StatoMenu.h"
#include "suite/core/FileIni.h"
#include "suite/core/MenuClientSocket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace PdfEmail = Menu::PdfEmail;

namespace {

// The flags that belong to no sending configuration: "X" in the blocks of configurations 2, 3.
bool globale(int flag) { return flag <= 5 || flag == 7 || flag == 13 || flag == 16 || flag == 22; }

// The code as the print window builds it: `dove` 'p' or 'g', then per configuration the flags
// ticked ("S"), the others "N" ("X" for the global ones in configurations 2 and 3).
QString codice(QChar dove, const QList<QList<int>> &ticked)
{
    QString c(dove);
    for (int conf = 1; conf <= 3; ++conf)
        for (int f = 1; f <= 22; ++f) {
            if (conf > 1 && globale(f))
                c += u'X';
            else
                c += ticked.value(conf - 1).contains(f) ? u'S' : u'N';
        }
    return c;
}

QList<int> tutti()
{
    QList<int> l;
    for (int f = 1; f <= 22; ++f)
        l << f;
    return l;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        stato.fileIni = QDir(dir.path()).filePath(u"ditta.ini"_s);
        scrivi(stato.fileIni, "[Parametri Generali]\r\nOrdIniDBase=comune.ini\r\n");
    }
    static void scrivi(const QString &percorso, const QByteArray &testo)
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    QString comune() const { return QDir(dir.path()).filePath(u"comune.ini"_s); }
    std::optional<QString> chiave(const QString &file, const QString &nome) const
    {
        return FileIni(file).valore(u"PdfEmail", nome);
    }

    QTemporaryDir dir;
    Menu::StatoMenu stato{dir.path()};
};

TEST_F(Store, IlCodiceDellaFinestraScriveLaPrimaConfigurazioneNelFileComune)
{
    // Every flag of configuration 1 ticked, the common file chosen: the example of the print
    // window's documentation, 67 characters.
    const QString c = codice(u'g', {tutti()});
    ASSERT_EQ(c, u"g"_s + QString(22, u'S') + u"XXXXXNXNNNNNXNNXNNNNNX"_s + u"XXXXXNXNNNNNXNNXNNNNNX"_s);
    stato.impostaVar(u"UsaPdfCreator"_s, u"S"_s);
    stato.impostaVar(u"EmailTo2"_s, u"b@ditta.it"_s);
    stato.impostaVar(u"EmailLogin"_s, u"utente"_s);
    stato.impostaVar(u"EmailNumPorta"_s, static_cast<qint16>(587));
    stato.impostaVar(u"EmailFlagNotifica"_s, true);

    EXPECT_EQ(PdfEmail::scriviIni(stato, u"+"_s + c + u"V"_s), QString());

    EXPECT_EQ(chiave(comune(), u"UsaPdfCreator"_s), u"S"_s);
    EXPECT_EQ(chiave(comune(), u"EmailTo2"_s), u"b@ditta.it"_s);
    EXPECT_EQ(chiave(comune(), u"EmailLogin"_s), u"utente"_s);  // single configuration: plain name
    EXPECT_EQ(chiave(comune(), u"EmailNumPorta"_s), u"587"_s);
    EXPECT_EQ(chiave(comune(), u"EmailFlagNotifica"_s), u"1"_s);
    EXPECT_EQ(chiave(comune(), u"EmailPwd"_s), QString());  // ticked but unset: kept empty
    EXPECT_FALSE(chiave(comune(), u"EmailLogin2"_s));
    // The terminal's file is not touched.
    EXPECT_FALSE(chiave(stato.fileIni, u"UsaPdfCreator"_s));
}

TEST_F(Store, ConfigurazioniNumerateUsanoIlSuffisso)
{
    stato.impostaVar(u"EmailTipoNum"_s, static_cast<qint16>(2));
    stato.impostaVar(u"EmailLogin1"_s, u"uno"_s);
    stato.impostaVar(u"EmailLogin3"_s, u"tre"_s);
    stato.impostaVar(u"EmailServerSMTP3"_s, u"smtp.tre.it"_s);
    // Terminal's file; login ticked in configurations 1 and 3, the server only in 3.
    EXPECT_EQ(PdfEmail::scriviIni(stato, u"+"_s + codice(u'p', {{14}, {}, {11, 14}}) + u"V"_s), QString());
    EXPECT_EQ(chiave(stato.fileIni, u"EmailLogin1"_s), u"uno"_s);
    EXPECT_EQ(chiave(stato.fileIni, u"EmailLogin3"_s), u"tre"_s);
    EXPECT_EQ(chiave(stato.fileIni, u"EmailServerSMTP3"_s), u"smtp.tre.it"_s);
    EXPECT_FALSE(chiave(stato.fileIni, u"EmailLogin"_s));
    EXPECT_FALSE(chiave(stato.fileIni, u"EmailLogin2"_s));
    EXPECT_FALSE(chiave(stato.fileIni, u"EmailTipoNum"_s));  // flag 22 not ticked
    // The rest of the file is kept.
    EXPECT_EQ(chiave(stato.fileIni, u"x"_s), std::nullopt);
    EXPECT_EQ(FileIni(stato.fileIni).valore(u"Parametri Generali", u"OrdIniDBase"), u"comune.ini"_s);

    // "-" removes only what is ticked.
    EXPECT_EQ(PdfEmail::scriviIni(stato, u"-"_s + codice(u'p', {{}, {}, {14}}) + u"V"_s), QString());
    EXPECT_FALSE(chiave(stato.fileIni, u"EmailLogin3"_s));
    EXPECT_EQ(chiave(stato.fileIni, u"EmailLogin1"_s), u"uno"_s);
    EXPECT_EQ(chiave(stato.fileIni, u"EmailServerSMTP3"_s), u"smtp.tre.it"_s);
}

struct CasoRifiuto {
    const char *perche;
    QString comando;
};

TEST_F(Store, UnComandoMalformatoNonScriveNiente)
{
    const QString buono = codice(u'p', {tutti()});
    QString xNelPrimo = buono;
    xNelPrimo[3] = u'X';
    QString sInUnGlobaleDelSecondo = buono;
    sInUnGlobaleDelSecondo[1 + 22] = u'S';
    QString letteraStrana = buono;
    letteraStrana[30] = u'Y';
    const QList<CasoRifiuto> casi = {
        {"senza V finale", u"+"_s + buono},
        {"segno sbagliato", u"*"_s + buono + u"V"_s},
        {"codice corto", u"+"_s + buono.chopped(1) + u"V"_s},
        {"file sconosciuto", u"+"_s + u"x"_s + buono.mid(1) + u"V"_s},
        {"X in un flag della prima configurazione", u"+"_s + xNelPrimo + u"V"_s},
        {"S in un flag generale della seconda", u"+"_s + sInUnGlobaleDelSecondo + u"V"_s},
        {"carattere estraneo", u"+"_s + letteraStrana + u"V"_s},
        {"vuoto", QString()},
    };
    stato.impostaVar(u"UsaPdfCreator"_s, u"S"_s);
    const QByteArray prima = FileIni(stato.fileIni).contenuto();
    for (const CasoRifiuto &c : casi) {
        EXPECT_FALSE(PdfEmail::scriviIni(stato, c.comando).isEmpty()) << c.perche;
        EXPECT_EQ(FileIni(stato.fileIni).contenuto(), prima) << c.perche;
        EXPECT_FALSE(QFile::exists(comune())) << c.perche;
    }
}

TEST_F(Store, SenzaFileComuneIndicatoLoDice)
{
    scrivi(stato.fileIni, "[Base]\r\n");
    EXPECT_EQ(PdfEmail::fileComune(stato), QString());
    EXPECT_FALSE(PdfEmail::scriviIni(stato, u"+"_s + codice(u'g', {{1}}) + u"V"_s).isEmpty());
}

TEST_F(Store, RiletturaPrimaIlTerminalePoiIlComuneEIlRestoNonImpostato)
{
    scrivi(comune(), "[PdfEmail]\r\nPdfNomeFile=C:\\pdf\\comune.pdf\r\nEmailNumPorta=25\r\nEmailFlagNotifica=1\r\n"
                     "EmailLogin=comune\r\n");
    scrivi(stato.fileIni, "[Parametri Generali]\r\nOrdIniDBase=comune.ini\r\n[PdfEmail]\r\nEmailLogin=mio\r\n"
                          "EmailTipoNum=2\r\n");
    stato.impostaVar(u"EmailServerSMTP"_s, u"solo.in.sessione"_s);
    stato.impostaVar(u"Ditta.Moneta"_s, u"Euro"_s);

    EXPECT_EQ(PdfEmail::leggiIni(stato), QString());

    EXPECT_EQ(stato.var(u"EmailLogin"_s), QVariant(u"mio"_s));  // the terminal's file wins
    EXPECT_EQ(stato.var(u"PdfNomeFile"_s), QVariant(u"C:\\pdf\\comune.pdf"_s));
    EXPECT_EQ(stato.var(u"EmailNumPorta"_s), QVariant(static_cast<qint16>(25)));
    EXPECT_EQ(stato.var(u"EmailTipoNum"_s), QVariant(static_cast<qint16>(2)));
    EXPECT_EQ(stato.var(u"EmailFlagNotifica"_s), QVariant(true));
    EXPECT_FALSE(stato.var(u"EmailServerSMTP"_s).isValid());  // in neither file
    EXPECT_EQ(stato.var(u"Ditta.Moneta"_s), QVariant(u"Euro"_s));  // other variables untouched
}

TEST_F(Store, IlNomeSempliceLeggeLaConfigurazioneInUso)
{
    stato.impostaVar(u"EmailLogin"_s, u"semplice"_s);
    stato.impostaVar(u"EmailLogin2"_s, u"seconda"_s);
    EXPECT_EQ(PdfEmail::nomeLetto(stato, u"EmailLogin"_s), u"EmailLogin"_s);  // single configuration
    stato.impostaVar(u"EmailTipoNum"_s, static_cast<qint16>(2));
    EXPECT_EQ(PdfEmail::nomeLetto(stato, u"emaillogin"_s), u"emaillogin2"_s);
    EXPECT_EQ(PdfEmail::nomeLetto(stato, u"EmailLogin1"_s), u"EmailLogin1"_s);  // a suffixed name stays
    EXPECT_EQ(PdfEmail::nomeLetto(stato, u"EmailTo"_s), u"EmailTo"_s);           // not a configuration setting
    // Configuration 2 has no server: the plain value answers.
    EXPECT_EQ(PdfEmail::nomeLetto(stato, u"EmailServerSMTP"_s), u"EmailServerSMTP"_s);
}

// ---- through the program's client ----

TEST(PdfEmailDalProgramma, ComandiEVariabiliPassanoDalMenu)
{
    provamenu::MenuInFilo menu;
    auto client = MenuClientSocket::connetti(menu.nome(), 2000);
    client->Registra(u"MenuPrincipale"_s, u"Fatture"_s, u"FatAcc"_s);

    client->ScriviVar(u"EmailTipoNum"_s, QString(), static_cast<qint16>(1));
    client->ScriviVar(u"EmailLogin1"_s, QString(), u"primo"_s);
    EXPECT_EQ(client->LeggiVar(u"EmailLogin"_s, QString()), QVariant(u"primo"_s));

    client->ScriviVar(u"ScriviIniComuni"_s, QString(), u"+"_s + codice(u'p', {{14, 22}}) + u"V"_s);
    const QString ini = client->FileIni();
    EXPECT_EQ(FileIni(ini).valore(u"PdfEmail", u"EmailLogin1"), u"primo"_s);
    // A command is not a variable.
    EXPECT_EQ(client->LeggiVar(u"ScriviIniComuni"_s, u"-"_s), QVariant(u"-"_s));

    // A malformed code reaches the program as an error, not as a silent success.
    EXPECT_THROW(client->ScriviVar(u"ScriviIniComuni"_s, QString(), u"+rottoV"_s), ErroreMenu);

    // Removed from the file and read again: the login is no longer set.
    client->ScriviVar(u"ScriviIniComuni"_s, QString(), u"-"_s + codice(u'p', {{14}}) + u"V"_s);
    client->ScriviVar(u"LeggiIniComuni"_s, QString(), static_cast<qint16>(1));
    EXPECT_EQ(client->LeggiVar(u"EmailLogin1"_s, u"nessuno"_s), QVariant(u"nessuno"_s));
    EXPECT_EQ(client->LeggiVar(u"EmailTipoNum"_s, 0).toInt(), 1);
}

}  // namespace
