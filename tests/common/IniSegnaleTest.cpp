// INI reads with the base-file fallback and writes into the file where the key lives; the WAVE
// image of the signal tone, parsed back; what "BeepCome" makes the program play; fields of a
// separated text.
#include "support/StatoProva.h"
#include "suite/core/Servizi.h"
#include "common/Ambiente.h"
#include "common/IniSegnale.h"
#include "common/ui/SegnaleUi.h"
#include "suite/core/FileIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

#include "ProvaComune.h"

using namespace Comune;

namespace {

// The INI tests work on two small files in a temporary folder, named in the shared state as main
// and base file; after a write each file is read back on its own, to see which one changed. The
// sound tests take apart the bytes made by CreaTonoWav, then replace the player with a recorder
// and look at what Segnale would have played. Both rest on the same size: 100 ms of tone is 1102
// samples after a 44-byte header.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        principale = QDir(dir.path()).filePath(QStringLiteral("trovik.ini"));
        base = QDir(dir.path()).filePath(QStringLiteral("base.ini"));
        // Both files have a section Connessioni but with different keys, so the fallback has to
        // work key by key: finding the section in the main file is not enough.
        scrivi(principale, "[Parametri Generali]\r\nBeepCome=\r\n[Connessioni]\r\nNomeDB=ditta.db\r\n");
        scrivi(base, "[Connessioni]\r\nDriveDB=/dati/\r\n[Base]\r\nDirDB=ditte\r\n");
        stato().gsFileIni = principale;
        stato().gsFileIniBase = base;
    }
    // Returns void because ASSERT_TRUE needs it; a failure leaves this function only, not SetUp.
    // The file is closed, and so written out, when f goes out of scope.
    static void scrivi(const QString &percorso, const char *testo)
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // Reads one file without the fallback. The marker "<manca>" keeps a missing key apart from a
    // key with an empty value.
    static QString leggi(const QString &file, const char *sez, const char *chiave)
    {
        return FileIni(file).valore(QString::fromUtf8(sez), QString::fromUtf8(chiave)).value_or(QStringLiteral("<manca>"));
    }

    prova::StatoProprio statoProprio;
    // The folder is deleted with this object, and with it the files the tests write.
    QTemporaryDir dir;
    QString principale, base;
};

TEST_F(IniTest, LaLetturaRicadeSulFileBase)
{
    QString v;
    // The result is the length of the value found, as text: "ditta.db" has 8 characters. The value
    // itself comes back in v.
    EXPECT_EQ(LeggiIni(QStringLiteral("Connessioni"), QStringLiteral("NomeDB"), QString(), v), QStringLiteral("8"));
    EXPECT_EQ(v, QStringLiteral("ditta.db"));
    // Section and key are matched without regard to case, and the key is found in the base file
    // although the main one has the section too.
    EXPECT_EQ(LeggiIni(QStringLiteral("connessioni"), QStringLiteral("drivedb"), QString(), v), QStringLiteral("6"));
    EXPECT_EQ(v, QStringLiteral("/dati/"));
    // When neither file has the key, v receives the default but the result is "0", not the
    // default's length of 5.
    EXPECT_EQ(LeggiIni(QStringLiteral("Connessioni"), QStringLiteral("Connect"), QStringLiteral("nulla"), v), QStringLiteral("0"));
    EXPECT_EQ(v, QStringLiteral("nulla"));
}

TEST_F(IniTest, LaScritturaVaNelFileDoveStaLaChiave)
{
    // Collects the messages shown, which the failing writes below are checked against.
    prova_comune::Risposte r;
    EXPECT_TRUE(ScriviIni(QStringLiteral("Connessioni"), QStringLiteral("NomeDB"), QStringLiteral("nuova.db")));
    EXPECT_EQ(leggi(principale, "Connessioni", "NomeDB"), QStringLiteral("nuova.db"));
    // DriveDB exists only in the base file, so it is changed there, and the main file must not
    // gain a copy.
    EXPECT_TRUE(ScriviIni(QStringLiteral("Connessioni"), QStringLiteral("DriveDB"), QStringLiteral("/altro/")));
    EXPECT_EQ(leggi(base, "Connessioni", "DriveDB"), QStringLiteral("/altro/"));
    EXPECT_EQ(leggi(principale, "Connessioni", "DriveDB"), QStringLiteral("<manca>"));
    // A key found nowhere: the main file, or the base file from level 2 on; never without leave.
    EXPECT_TRUE(ScriviIni(QStringLiteral("Nuova"), QStringLiteral("Uno"), QStringLiteral("1")));
    EXPECT_EQ(leggi(principale, "Nuova", "Uno"), QStringLiteral("1"));
    EXPECT_TRUE(ScriviIni(QStringLiteral("Nuova"), QStringLiteral("Due"), QStringLiteral("2"), false, true, 2));
    EXPECT_EQ(leggi(base, "Nuova", "Due"), QStringLiteral("2"));
    // The fifth argument forbids creating a key and the fourth asks for a message on failure: the
    // result is false, nothing is written and one message is shown.
    EXPECT_FALSE(ScriviIni(QStringLiteral("Nuova"), QStringLiteral("Tre"), QStringLiteral("3"), true, false));
    EXPECT_EQ(leggi(principale, "Nuova", "Tre"), QStringLiteral("<manca>"));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_EQ(r.mostrati[0], QStringLiteral("Aggiornamento del valore : 3\r\nnella sezione : Nuova\r\nparametro : Tre\r\n"
                                            "NON RIUSCITO.\r\ndurante la ricerca"));
    // A named file is written without any search; keys and sections can be deleted.
    const QString altro = QDir(dir.path()).filePath(QStringLiteral("altro.ini"));
    EXPECT_TRUE(ScriviIni(QStringLiteral("Connessioni"), QStringLiteral("NomeDB"), QStringLiteral("x"), false, true, 1, false,
                          false, altro));
    EXPECT_EQ(leggi(altro, "Connessioni", "NomeDB"), QStringLiteral("x"));
    EXPECT_EQ(leggi(principale, "Connessioni", "NomeDB"), QStringLiteral("nuova.db"));
    // The eighth argument deletes the key; in the next call the seventh deletes the whole section,
    // whatever key is named.
    EXPECT_TRUE(ScriviIni(QStringLiteral("Nuova"), QStringLiteral("Uno"), QString(), false, true, 1, false, true));
    EXPECT_EQ(leggi(principale, "Nuova", "Uno"), QStringLiteral("<manca>"));
    EXPECT_TRUE(ScriviIni(QStringLiteral("Connessioni"), QStringLiteral("NomeDB"), QString(), false, true, 1, true));
    EXPECT_TRUE(FileIni(principale).chiavi(QStringLiteral("Connessioni")).isEmpty());
    // A write that cannot happen says so.
    EXPECT_FALSE(ScriviIni(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), true, true, 1, false, false,
                           QDir(dir.path()).filePath(QStringLiteral("manca/file.ini"))));
    EXPECT_TRUE(r.mostrati.last().endsWith(QStringLiteral("durante l' aggiornamento(1)")));
}

// The WAVE image read back as a player reads it.
struct Wave {
    QByteArray riff, wave, fmt, data;
    quint32 dimRiff = 0, dimFmt = 0, frequenza = 0, byteSecondo = 0, dimData = 0;
    quint16 formato = 0, canali = 0, blocco = 0, bit = 0;
    QByteArray campioni;
};
// Reads at the fixed offsets of a 44-byte header, through a pointer that is not checked against
// the size: the image passed must be at least that long.
Wave leggiWave(const QByteArray &w)
{
    Wave x;
    const auto *p = reinterpret_cast<const uchar *>(w.constData());
    x.riff = w.mid(0, 4);
    // The numbers are stored low byte first, so they are converted explicitly and read the same on
    // a machine of either byte order.
    x.dimRiff = qFromLittleEndian<quint32>(p + 4);
    x.wave = w.mid(8, 4);
    x.fmt = w.mid(12, 4);
    x.dimFmt = qFromLittleEndian<quint32>(p + 16);
    x.formato = qFromLittleEndian<quint16>(p + 20);
    x.canali = qFromLittleEndian<quint16>(p + 22);
    x.frequenza = qFromLittleEndian<quint32>(p + 24);
    x.byteSecondo = qFromLittleEndian<quint32>(p + 28);
    x.blocco = qFromLittleEndian<quint16>(p + 32);
    x.bit = qFromLittleEndian<quint16>(p + 34);
    x.data = w.mid(36, 4);
    x.dimData = qFromLittleEndian<quint32>(p + 40);
    x.campioni = w.mid(44);
    return x;
}

TEST(Segnale, LImmagineWaveDelTono)
{
    struct Caso {
        float frequenza;
        int ms;
        quint32 campioni;
    };
    // The samples are 11025 per second times the duration, cut to a whole number: 100 ms gives
    // 1102.5, hence 1102, and 20 ms gives 220. A duration of 0 leaves the header alone.
    for (const Caso &c : {Caso{-880, 100, 1102}, Caso{440, 20, 220}, Caso{440, 0, 0}, Caso{1000, 1000, 11025}}) {
        const QByteArray w = CreaTonoWav(c.frequenza, c.ms);
        // An ASSERT, because leggiWave needs the whole header to be there.
        ASSERT_EQ(w.size(), 44 + static_cast<int>(c.campioni)) << c.ms;
        const Wave x = leggiWave(w);
        EXPECT_EQ(x.riff, QByteArray("RIFF"));
        // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 more than the
        // samples.
        EXPECT_EQ(x.dimRiff, c.campioni + 36);
        EXPECT_EQ(x.wave, QByteArray("WAVE"));
        EXPECT_EQ(x.fmt, QByteArray("fmt "));
        EXPECT_EQ(x.dimFmt, 16u);
        EXPECT_EQ(x.formato, 1);
        EXPECT_EQ(x.canali, 1);
        EXPECT_EQ(x.frequenza, 11025u);
        EXPECT_EQ(x.byteSecondo, 11025u);
        EXPECT_EQ(x.blocco, 1);
        EXPECT_EQ(x.bit, 8);
        EXPECT_EQ(x.data, QByteArray("data"));
        EXPECT_EQ(x.dimData, c.campioni);
    }
    EXPECT_EQ(CreaTonoWav(-880, 100).size(), 1146);
    // Silence is the middle value; the wave follows the sine, its top kept inside the byte.
    const Wave zitto = leggiWave(CreaTonoWav(0, 100));
    EXPECT_EQ(zitto.campioni, QByteArray(1102, static_cast<char>(128)));
    // 11025 / 4 is 2756.25, so the samples fall on the middle, the top, the middle and the bottom
    // of the sine. The top would be 128 + 128 = 256, one too many for a byte, and is held at 255.
    const QByteArray quarto = leggiWave(CreaTonoWav(2756.25f, 10)).campioni;  // a quarter period per sample
    EXPECT_EQ(static_cast<uchar>(quarto[0]), 128);
    EXPECT_EQ(static_cast<uchar>(quarto[1]), 255);
    EXPECT_EQ(static_cast<uchar>(quarto[3]), 0);
    const QByteArray testa = CreaTonoWav(440, 20).mid(24, 4);
    EXPECT_EQ(testa, QByteArray::fromHex("112b0000"));  // 11025 as the bytes 17, 43, 0, 0
}

TEST(Segnale, BeepComeDecideCosaSuona)
{
    prova::StatoProprio statoProprio;
    std::vector<Suono> suonati;
    // From here Segnale hands its sound to this function, which stores it; suonati is declared
    // earlier and so outlives the reference held here.
    Sostituisci riproduci(riproduttore(), [&](const Suono &s) { suonati.push_back(s); });
    // Empty gives the system beep and a lone frequency lasts 20 ms. A negative or zero frequency
    // becomes a WAVE image, and a path is played as a file up to the semicolon. In "1.000,5" the
    // point separates thousands and the comma decimals: 1000.5 is rounded to 1001.
    for (const char *come : {"", "880", "880;150", "-880;100", "0;100", "/suoni/campanello.wav;x", "1.000,5;30"}) {
        stato().gsBeepCome = QString::fromUtf8(come);
        Segnale();
    }
    ASSERT_EQ(suonati.size(), 7u);
    EXPECT_EQ(suonati[0].genere, Suono::Genere::BeepSistema);
    EXPECT_EQ(suonati[1].genere, Suono::Genere::Tono);
    EXPECT_EQ(suonati[1].frequenza, 880);
    EXPECT_EQ(suonati[1].durata, 20);
    EXPECT_EQ(suonati[2].durata, 150);
    EXPECT_EQ(suonati[3].genere, Suono::Genere::Immagine);
    EXPECT_EQ(suonati[3].wave.size(), 1146);
    EXPECT_EQ(suonati[4].wave.mid(44), QByteArray(1102, static_cast<char>(128)));
    EXPECT_EQ(suonati[5].genere, Suono::Genere::File);
    EXPECT_EQ(suonati[5].file, QStringLiteral("/suoni/campanello.wav"));
    EXPECT_EQ(suonati[6].genere, Suono::Genere::Tono);
    EXPECT_EQ(suonati[6].frequenza, 1001);
    EXPECT_EQ(suonati[6].durata, 30);
    // Without an audio player a missing file is silent and nothing fails.
    EXPECT_NO_THROW(RiproduciConSistema(Suono{Suono::Genere::File, 0, 0, {}, QStringLiteral("/non/esiste.wav")}));
}

TEST(Segnale, CampiDiUnTestoSeparato)
{
    // Fields count from 0. A text without the separator is wholly field 0, and a number past the
    // last field gives an empty string.
    EXPECT_EQ(CampoDaStringa(QStringLiteral("abc"), QStringLiteral(";"), 0), QStringLiteral("abc"));
    EXPECT_EQ(CampoDaStringa(QStringLiteral("abc"), QStringLiteral(";"), 1), QString());
    EXPECT_EQ(CampoDaStringa(QStringLiteral("a;b;c"), QStringLiteral(";"), 2), QStringLiteral("c"));
    EXPECT_EQ(CampoDaStringa(QStringLiteral("a;b;c"), QStringLiteral(";"), 3), QString());
    EXPECT_EQ(CampoDaStringa(QStringLiteral(";b"), QStringLiteral(";"), 0), QString());
    // The separator is matched without regard to case: the X and the x both divide, giving a, b
    // and c.
    EXPECT_EQ(CampoDaStringa(QStringLiteral("aXbxc"), QStringLiteral("x"), 2), QStringLiteral("c"));
    // Built from a QChar so that the string holds one zero character; such a character has to work
    // as a separator and not end the text.
    const QString zero(QChar(0));
    EXPECT_EQ(CampoDaStringa(QStringLiteral("Uno") + zero + QStringLiteral("Due"), zero, 1), QStringLiteral("Due"));
}

}  // namespace
