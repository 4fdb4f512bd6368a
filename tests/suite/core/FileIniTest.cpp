#include "suite/core/FileIni.h"
#include "suite/core/FunzioniIni.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace fileinitest {
namespace {

namespace {

// A settings file as the suite's programs and people leave them: a comment before the first
// section, odd case, blanks around names and values, a quoted value, Windows-1252 text ("Città"
// with 0xE0, the euro sign 0x80), a key repeated inside a section and a section repeated.
const QByteArray Campione = QByteArrayLiteral(
    "; Impostazioni della ditta\r\n"
    "[Base]\r\n"
    "DirImmagini = C:\\Img \r\n"
    "Citta=Citt\xE0\r\n"
    "Moneta=\x80\r\n"
    "Nome=\"  Rossi & C. \"\r\n"
    "Vuota=\r\n"
    "\r\n"
    "  [ risoluzione VIDEO ]\r\n"
    "Generale=1,25\r\n"
    "GENERALE=9\r\n"
    "; commento = non una chiave\r\n"
    "\r\n"
    "[BASE]\r\n"
    "DirImmagini=D:\\Altro\r\n"
    "Solo=nella seconda\r\n");

class FileIniTest : public ::testing::Test {
protected:
    QString scriviFile(const QByteArray &dati, const QString &nome = QStringLiteral("prova.ini"))
    {
        const QString percorso = m_cartella.filePath(nome);
        QFile f(percorso);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        return percorso;
    }
    static QByteArray byteDi(const QString &percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_cartella;
};

TEST_F(FileIniTest, LetturaComeIProfiliDiWindows)
{
    const FileIni ini(scriviFile(Campione));
    struct Caso {
        const char16_t *sezione;
        const char16_t *chiave;
        std::optional<QString> atteso;
    };
    const Caso casi[] = {
        {u"base", u"DIRIMMAGINI", QStringLiteral("C:\\Img")},       // case ignored, blanks trimmed
        {u"Base", u"Citta", QStringLiteral("Città")},               // Windows-1252 text
        {u"Base", u"Moneta", QStringLiteral("€")},                  // the code page's own 0x80
        {u"Base", u"Nome", QStringLiteral("  Rossi & C. ")},        // quotes go, inner blanks stay
        {u"Base", u"Vuota", QString()},                             // present, empty
        {u"Risoluzione Video", u"generale", QStringLiteral("1,25")},  // first key wins
        {u"Base", u"Solo", std::nullopt},                           // the first section is the section
        {u"Risoluzione Video", u"; commento", std::nullopt},        // comments are not keys
        {u"Manca", u"DirImmagini", std::nullopt},
    };
    for (const Caso &c : casi) {
        const auto letto = ini.valore(QStringView(c.sezione), QStringView(c.chiave));
        EXPECT_EQ(letto, c.atteso) << QString::fromUtf16(c.sezione).toStdString() << "/"
                                   << QString::fromUtf16(c.chiave).toStdString();
    }
    EXPECT_EQ(ini.leggi(u"Base", u"Manca", QStringLiteral("predef")), QStringLiteral("predef"));
    EXPECT_EQ(ini.leggi(u"Base", u"Vuota", QStringLiteral("predef")), QString());
    EXPECT_EQ(ini.sezioni(), (QStringList{QStringLiteral("Base"), QStringLiteral("risoluzione VIDEO")}));
    EXPECT_EQ(ini.chiavi(u"BASE"), (QStringList{QStringLiteral("DirImmagini"), QStringLiteral("Citta"),
                                                QStringLiteral("Moneta"), QStringLiteral("Nome"),
                                                QStringLiteral("Vuota")}));
    EXPECT_EQ(ini.chiavi(u"risoluzione video"), QStringList{QStringLiteral("Generale")});
}

TEST_F(FileIniTest, FineRigaSoloLfLettaEMantenuta)
{
    const QString percorso = scriviFile(QByteArrayLiteral("[A]\nx=1\n\n[B]\ny=2"));
    FileIni ini(percorso);
    EXPECT_EQ(ini.leggi(u"a", u"X", {}), QStringLiteral("1"));
    EXPECT_EQ(ini.leggi(u"b", u"Y", {}), QStringLiteral("2"));
    ASSERT_TRUE(ini.scrivi(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")));
    // The new line takes the file's line end; the last line gets one before the key that follows.
    ASSERT_TRUE(ini.scrivi(QStringLiteral("B"), QStringLiteral("w"), QStringLiteral("4")));
    EXPECT_EQ(byteDi(percorso), QByteArrayLiteral("[A]\nx=1\nz=3\n\n[B]\ny=2\nw=4\n"));
}

// Each write changes only its own lines: the expected file is the sample with exactly that edit.
TEST_F(FileIniTest, ScritturaCambiaSoloLaSuaRiga)
{
    struct Caso {
        const char *nome;
        QString sezione, chiave, valore;
        QByteArray prima, dopo;  // replace in the sample; empty "prima" = append "dopo" at the end
    };
    const Caso casi[] = {
        {"chiave esistente, scritta in CP1252, spaziatura della riga tenuta", QStringLiteral("base"),
         QStringLiteral("dirimmagini"), QStringLiteral("E:\\Città €"),
         QByteArrayLiteral("DirImmagini = C:\\Img \r\n"), QByteArrayLiteral("DirImmagini = E:\\Citt\xE0 \x80\r\n")},
        {"prima di due chiavi uguali", QStringLiteral("Risoluzione Video"), QStringLiteral("generale"),
         QStringLiteral("2"), QByteArrayLiteral("Generale=1,25\r\n"), QByteArrayLiteral("Generale=2\r\n")},
        {"chiave nuova dopo l'ultima voce della sezione, prima delle righe vuote e dei commenti",
         QStringLiteral("RISOLUZIONE VIDEO"), QStringLiteral("StaVid"), QStringLiteral("-2"),
         QByteArrayLiteral("GENERALE=9\r\n"), QByteArrayLiteral("GENERALE=9\r\nStaVid=-2\r\n")},
        {"chiave nuova nella prima sezione del nome", QStringLiteral("Base"), QStringLiteral("Solo"),
         QStringLiteral("qui"), QByteArrayLiteral("Vuota=\r\n"), QByteArrayLiteral("Vuota=\r\nSolo=qui\r\n")},
        {"sezione nuova in fondo", QStringLiteral("Menu"), QStringLiteral("NomeDB"), QStringLiteral("menu.db"),
         QByteArray(), QByteArrayLiteral("\r\n[Menu]\r\nNomeDB=menu.db\r\n")},
        {"carattere fuori dalla code page scritto come ?", QStringLiteral("Base"), QStringLiteral("Moneta"),
         QStringLiteral("Ω 😀 ok"), QByteArrayLiteral("Moneta=\x80\r\n"), QByteArrayLiteral("Moneta=? ? ok\r\n")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString percorso = scriviFile(Campione);
        FileIni ini(percorso);
        ASSERT_TRUE(ini.scrivi(c.sezione, c.chiave, c.valore)) << ini.errore().toStdString();
        QByteArray atteso = Campione;
        if (c.prima.isEmpty()) {
            atteso += c.dopo;
        } else {
            ASSERT_EQ(atteso.count(c.prima), 1);
            atteso.replace(c.prima, c.dopo);
        }
        EXPECT_EQ(byteDi(percorso), atteso);
        EXPECT_EQ(ini.contenuto(), atteso);
        // What was written reads back (through a fresh reading of the file).
        if (!c.valore.contains(u'Ω')) {
            EXPECT_EQ(FileIni(percorso).leggi(c.sezione, c.chiave, {}), c.valore);
        }
    }
}

TEST_F(FileIniTest, FileNuovoCreatoConCrLf)
{
    const QString percorso = m_cartella.filePath(QStringLiteral("nuovo.ini"));
    FileIni ini(percorso);
    EXPECT_TRUE(ini.errore().isEmpty());
    ASSERT_TRUE(ini.scrivi(QStringLiteral("Base"), QStringLiteral("DriveDB"), QStringLiteral("C:")));
    ASSERT_TRUE(ini.scrivi(QStringLiteral("Base"), QStringLiteral("Sede"), QStringLiteral("Forlì")));
    EXPECT_EQ(byteDi(percorso), QByteArrayLiteral("[Base]\r\nDriveDB=C:\r\nSede=Forl\xEC\r\n"));
    // Only the file itself in the folder: the temporary file was renamed, not left behind.
    EXPECT_EQ(QDir(m_cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nuovo.ini")});
}

TEST_F(FileIniTest, CancellaChiaveESezione)
{
    const QString percorso = scriviFile(Campione);
    FileIni ini(percorso);

    ASSERT_TRUE(ini.cancellaChiave(QStringLiteral("risoluzione video"), QStringLiteral("generale")));
    QByteArray atteso = Campione;
    // Both lines of the key go, or the second would surface as its value.
    atteso.replace(QByteArrayLiteral("Generale=1,25\r\nGENERALE=9\r\n"), QByteArray());
    EXPECT_EQ(byteDi(percorso), atteso);
    EXPECT_FALSE(ini.valore(u"Risoluzione Video", u"Generale").has_value());

    ASSERT_TRUE(ini.cancellaSezione(QStringLiteral("base")));
    // Every section of the name goes with all its lines; the comment before it stays.
    atteso = QByteArrayLiteral(
        "; Impostazioni della ditta\r\n"
        "  [ risoluzione VIDEO ]\r\n"
        "; commento = non una chiave\r\n"
        "\r\n");
    EXPECT_EQ(byteDi(percorso), atteso);
    EXPECT_EQ(ini.sezioni(), QStringList{QStringLiteral("risoluzione VIDEO")});
    EXPECT_FALSE(ini.valore(u"Base", u"Solo").has_value());

    // Removing what is not there is no error and does not touch the file.
    EXPECT_TRUE(ini.cancellaChiave(QStringLiteral("Base"), QStringLiteral("Manca")));
    EXPECT_TRUE(ini.cancellaSezione(QStringLiteral("Manca")));
    EXPECT_EQ(byteDi(percorso), atteso);
}

TEST_F(FileIniTest, ScritturaFallitaRiportataEFileIntatto)
{
    // Folder missing.
    FileIni senzaCartella(m_cartella.filePath(QStringLiteral("manca/prova.ini")));
    EXPECT_FALSE(senzaCartella.scrivi(QStringLiteral("Base"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_FALSE(senzaCartella.errore().isEmpty());
    EXPECT_FALSE(QFile::exists(m_cartella.filePath(QStringLiteral("manca/prova.ini"))));
    EXPECT_FALSE(Funzioni::IniScrivi(QStringLiteral("Base"), QStringLiteral("x"), QStringLiteral("1"),
                                     m_cartella.filePath(QStringLiteral("manca/prova.ini"))));

    // Read-only file: refused even for an administrator, whom the system would let write.
    const QString percorso = scriviFile(Campione);
    ASSERT_TRUE(QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    FileIni soloLettura(percorso);
    EXPECT_FALSE(soloLettura.scrivi(QStringLiteral("Base"), QStringLiteral("Citta"), QStringLiteral("Roma")));
    EXPECT_TRUE(soloLettura.errore().contains(QStringLiteral("sola lettura")));
    EXPECT_FALSE(soloLettura.cancellaSezione(QStringLiteral("Base")));
    EXPECT_EQ(soloLettura.leggi(u"Base", u"Citta", {}), QStringLiteral("Città"));
    QString errore;
    EXPECT_FALSE(Funzioni::IniScrivi(QStringLiteral("Base"), QStringLiteral("Citta"), QStringLiteral("Roma"),
                                     percorso, &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(byteDi(percorso), Campione);
}

TEST_F(FileIniTest, NomiEValoriCheSpezzerebberoIlFileRifiutati)
{
    const QString percorso = scriviFile(Campione);
    FileIni ini(percorso);
    struct Caso {
        QString sezione, chiave, valore;
    };
    const Caso casi[] = {
        {QStringLiteral("Base"), QStringLiteral("Nota"), QStringLiteral("riga 1\r\n[Altra]\r\nx=1")},
        {QStringLiteral("Base"), QStringLiteral("a=b"), QStringLiteral("1")},
        {QStringLiteral("Base"), QStringLiteral(";x"), QStringLiteral("1")},
        {QStringLiteral("Base"), QStringLiteral("  "), QStringLiteral("1")},
        {QStringLiteral("Ba]se"), QStringLiteral("x"), QStringLiteral("1")},
        {QStringLiteral("Base"), QStringLiteral("Ωmega"), QStringLiteral("1")},  // could never be read back
    };
    for (const Caso &c : casi) {
        EXPECT_FALSE(ini.scrivi(c.sezione, c.chiave, c.valore)) << c.chiave.toStdString();
        EXPECT_FALSE(ini.errore().isEmpty());
    }
    EXPECT_EQ(byteDi(percorso), Campione);
}

TEST_F(FileIniTest, PermessiDelFileMantenuti)
{
    const QString percorso = scriviFile(Campione);
    const auto permessi = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(percorso, permessi));
    FileIni ini(percorso);
    ASSERT_TRUE(ini.scrivi(QStringLiteral("Base"), QStringLiteral("Citta"), QStringLiteral("Roma")));
    EXPECT_EQ(QFile::permissions(percorso) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther),
              permessi);
}

TEST(Cp1252, OgniByteTornaUguale)
{
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti.append(static_cast<char>(b));
    const QString testo = Cp1252::inTesto(tutti);
    EXPECT_EQ(Cp1252::inByte(testo), tutti);
    EXPECT_EQ(testo[0x80], QChar(0x20AC));
    EXPECT_EQ(testo[0x9F], QChar(0x0178));
    EXPECT_EQ(testo[0xE0], QChar(0x00E0));
    // A C1 control the code page replaces with a letter has no byte of its own.
    EXPECT_EQ(Cp1252::inByte(QString(QChar(0x0080))), QByteArrayLiteral("?"));
}

// ---- The utility object's INI services.

class IniLeggiTest : public FileIniTest {};

TEST_F(IniLeggiTest, ContaCaratteriEPredefinito)
{
    const QString percorso = scriviFile(Campione);
    struct Caso {
        QString sezione, chiave;
        int n;
        QString valore;
    };
    const Caso casi[] = {
        {QStringLiteral("BASE"), QStringLiteral("citta"), 5, QStringLiteral("Città")},
        {QStringLiteral("Base"), QStringLiteral("Vuota"), 0, QStringLiteral("pred")},  // empty counts as missing
        {QStringLiteral("Base"), QStringLiteral("Manca"), 0, QStringLiteral("pred")},
        {QStringLiteral("Manca"), QStringLiteral("x"), 0, QStringLiteral("pred")},
    };
    for (const Caso &c : casi) {
        QString valore = QStringLiteral("sporco");
        EXPECT_EQ(Funzioni::IniLeggi(c.sezione, c.chiave, QStringLiteral("pred"), valore, percorso), c.n);
        EXPECT_EQ(valore, c.valore);
    }
    QString valore;
    EXPECT_EQ(Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("x"), QStringLiteral("p"), valore,
                                 m_cartella.filePath(QStringLiteral("inesistente.ini"))),
              0);
    EXPECT_EQ(valore, QStringLiteral("p"));
}

TEST_F(IniLeggiTest, RicadutaSulFileBase)
{
    const QString ini = scriviFile(QByteArrayLiteral("[Base]\r\nDriveDB=D:\r\nVuota=\r\n"), QStringLiteral("prog.ini"));
    const QString base = scriviFile(QByteArrayLiteral("[base]\r\ndrivedb=C:\r\nDirImmagini=img\r\nVuota=da base\r\n"),
                                    QStringLiteral("base.ini"));
    struct Caso {
        QString chiave;
        QString fileBase;
        int n;
        QString valore;
    };
    const Caso casi[] = {
        {QStringLiteral("DriveDB"), base, 2, QStringLiteral("D:")},        // the first file wins
        {QStringLiteral("DirImmagini"), base, 3, QStringLiteral("img")},   // missing: from the base
        {QStringLiteral("Vuota"), base, 7, QStringLiteral("da base")},     // empty: from the base
        {QStringLiteral("Manca"), base, 0, QStringLiteral("pred")},        // in neither
        {QStringLiteral("DirImmagini"), QString(), 0, QStringLiteral("pred")},  // no base file
    };
    for (const Caso &c : casi) {
        QString valore;
        EXPECT_EQ(Funzioni::IniLeggiBase(QStringLiteral("Base"), c.chiave, QStringLiteral("pred"), valore, ini, c.fileBase),
                  c.n)
            << c.chiave.toStdString();
        EXPECT_EQ(valore, c.valore);
    }
}

TEST_F(IniLeggiTest, LetturaVedeIFileCambiati)
{
    // A file that has not changed for a while is served from the cache...
    const QString percorso = scriviFile(QByteArrayLiteral("[Base]\r\nTempo=10\r\n"));
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QString valore;
    ASSERT_EQ(Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), {}, valore, percorso), 2);
    ASSERT_EQ(Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), {}, valore, percorso), 2);
    // ...until another program rewrites it in place, same size.
    scriviFile(QByteArrayLiteral("[Base]\r\nTempo=15\r\n"));
    Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), {}, valore, percorso);
    EXPECT_EQ(valore, QStringLiteral("15"));

    // Through the utility object.
    ASSERT_TRUE(Funzioni::IniScrivi(QStringLiteral("Base"), QStringLiteral("Tempo"), QStringLiteral("20"), percorso));
    Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), {}, valore, percorso);
    EXPECT_EQ(valore, QStringLiteral("20"));

    // In place by another program, same size.
    scriviFile(QByteArrayLiteral("[Base]\r\nTempo=30\r\n"));
    Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), {}, valore, percorso);
    EXPECT_EQ(valore, QStringLiteral("30"));

    // Removed.
    ASSERT_TRUE(QFile::remove(percorso));
    EXPECT_EQ(Funzioni::IniLeggi(QStringLiteral("Base"), QStringLiteral("Tempo"), QStringLiteral("p"), valore, percorso), 0);
}

}  // namespace

}  // namespace
}  // namespace fileinitest
