// The list written to files as the print job asks: text with its separator and qualifier, the
// spreadsheet-compatible text, the spreadsheet, the fixed-length pages; read back from disk.
#include "print/ScrittoriFile.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/OpzStampa.h"
#include "suite/ui/SorgenteRighe.h"
#include "support/DbProva.h"
#include "support/NomiCasi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sceltastampafiletest {
namespace {

using namespace Qt::StringLiterals;

namespace {

// The widths are in pixels and matter to the fixed-length test: 35 / 7 is 5 characters, fewer than
// the 6 of "Numero", so there the heading decides; the others give 70 / 7 = 10, 63 / 7 = 9 and
// again 10.
const QList<Stampa::ColonnaFile> Colonne = {{u"Numero"_s, 35, QString(), GenereColonna::Intero},
                                            {u"Cliente"_s, 70, QString(), GenereColonna::Testo},
                                            {u"Importo"_s, 63, QString(), GenereColonna::Decimale},
                                            {u"Data"_s, 70, QString(), GenereColonna::Data}};

// Row i holds 12 + i and 1234.5 + i, so a row can be told by its number: the fourth has 15. Only
// the first name contains quotes, to exercise the doubling of the qualifier.
std::vector<QVariantList> righeProva(int n)
{
    std::vector<QVariantList> r;
    for (int i = 0; i < n; ++i)
        r.push_back({12 + i, i == 0 ? u"Rossi \"Il Sole\""_s : u"Bianchi"_s, 1234.5 + i, QDate(2026, 3, 5)});
    return r;
}

// The reader owns a copy of the rows, so it does not depend on the vector passed in. It gives
// fewer rows than asked, or none, past the end: of 600 rows, a request starting at 600 comes back
// empty.
Stampa::LettoreRighe lettore(const std::vector<QVariantList> &righe)
{
    return [righe](qint64 primo, int quanti) {
        std::vector<QVariantList> out;
        for (qint64 i = primo; i < primo + quanti && i < static_cast<qint64>(righe.size()); ++i)
            out.push_back(righe[static_cast<size_t>(i)]);
        return out;
    };
}

// Opened without text mode, so CR LF reaches the comparison unchanged. A file that cannot be
// opened gives a marker, which tells it from an empty one.
QString leggi(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return u"<missing>"_s;
    QByteArray b = f.readAll();
    // A UTF-8 byte order mark is dropped, so the tests accept the file with or without one.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

struct CasoTesto {
    const char *nome;
    int formato;
    const char16_t *sep;
    const char16_t *qual;
    bool senzaFormato;
    const char16_t *attese;  // heading and first row, CR LF after each
};
void PrintTo(const CasoTesto &c, std::ostream *os) { *os << c.nome; }

class FileTestoP : public ::testing::TestWithParam<CasoTesto> {};

TEST_P(FileTestoP, IlFileHaSeparatoriQualificatoriENumeri)
{
    const CasoTesto &c = GetParam();
    QTemporaryDir dir;
    OpzStampa o;
    o.oiStaVid = 2;
    o.oiFileForm = c.formato;
    o.osSepCampi = QString::fromUtf16(c.sep);
    o.osDelimStr = QString::fromUtf16(c.qual);
    o.obNumNoForm = c.senzaFormato;
    o.AggFormato();
    o.osFileName = dir.filePath(u"lista.txt"_s);
    const InvioEmail::Esito e = Stampa::ScriviFile(Colonne, lettore(righeProva(1)), o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(leggi(o.osFileName), QString::fromUtf16(c.attese));
}

INSTANTIATE_TEST_SUITE_P(
    Formati, FileTestoP,
    ::testing::Values(
        CasoTesto{"Testo punto e virgola doppio apice", 1, u";", u"\"", false,
                  u"\"Numero\";\"Cliente\";\"Importo\";\"Data\"\r\n12;\"Rossi \"\"Il Sole\"\"\";1.234,5;\"05/03/2026\"\r\n"},
        CasoTesto{"Testo tabulatore senza qualificatore senza formato", 1, u"\t", u"", true,
                  u"Numero\tCliente\tImporto\tData\r\n12\tRossi \"Il Sole\"\t1234,5\t05/03/2026\r\n"},
        CasoTesto{"Testo apice singolo", 1, u",", u"'", false,
                  u"'Numero','Cliente','Importo','Data'\r\n12,'Rossi \"Il Sole\"',1.234,5,'05/03/2026'\r\n"},
        CasoTesto{"Compatibile Excel numeri sempre senza formato", 0, u"\t", u"", false,
                  u"\"Numero\";\"Cliente\";\"Importo\";\"Data\"\r\n12;\"Rossi \"\"Il Sole\"\"\";1234,5;\"05/03/2026\"\r\n"}),
    prova::nomeCaso);

TEST(FileFoglio, IlFoglioEUnoZipConIntestazioniTestiENumeri)
{
    QTemporaryDir dir;
    OpzStampa o;
    o.oiStaVid = 2;
    o.oiFileForm = 2;
    o.osFileName = dir.filePath(u"lista fatture.xlsx"_s);
    const InvioEmail::Esito e = Stampa::ScriviFile(Colonne, lettore(righeProva(600)), o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // Reads one entry of the archive through the external unzip command, which must be installed;
    // -p sends the entry to standard output. The EXPECT checks in here record a failure without
    // stopping the test.
    auto parte = [&](const QString &nome) {
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-p"_s, o.osFileName, nome});
        EXPECT_TRUE(unzip.waitForFinished());
        EXPECT_EQ(unzip.exitCode(), 0) << nome.toStdString();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    const QString testi = parte(u"xl/sharedStrings.xml"_s);
    // The quotes may be escaped as XML entities or left plain; either form passes.
    for (const QString &t : {u"Numero"_s, u"Cliente"_s, u"Bianchi"_s, u"Rossi &quot;Il Sole&quot;"_s})
        EXPECT_TRUE(testi.contains(t) || testi.contains(QString(t).replace(u"&quot;"_s, u"\""_s))) << t.toStdString();
    const QString foglio = parte(u"xl/worksheets/sheet1.xml"_s);
    EXPECT_TRUE(foglio.contains(u"<v>1234.5</v>"_s));
    // Every row read, past the first page of the reading: the heading and 600 rows.
    EXPECT_TRUE(foglio.contains(u"<row r=\"601\""_s));
    EXPECT_FALSE(foglio.contains(u"<row r=\"602\""_s));
}

TEST(FileFisso, PagineConRigheVuoteEIntestazioneESequenzeDiCompressione)
{
    QTemporaryDir dir;
    OpzStampa o;
    o.oiStaVid = 3;
    o.osFisFileName = dir.filePath(u"fisso.txt"_s);
    // Six lines minus one blank at the top and one at the bottom leave four: the heading and three
    // rows. Four rows therefore need two pages.
    o.oiFisRighe = 6;
    o.oiFisMrAlt = 1;
    o.oiFisMrBas = 1;
    o.oiFisColonne = 30;
    o.obFisUtilComp = true;
    o.osFisCodIniComp = u"<I>"_s;
    o.osFisCodFinComp = u"<F>"_s;
    const InvioEmail::Esito e = Stampa::ScriviFile(Colonne, lettore(righeProva(4)), o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    QFile f(o.osFisFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    ASSERT_TRUE(dati.startsWith("<I>"));
    ASSERT_TRUE(dati.endsWith("\r\n<F>"));
    // Removes the 3 bytes of "<I>" and the 5 of CR LF plus "<F>". With the final line break gone,
    // 11 remain and split the text into 12 pieces, so the last is empty while the other blank
    // lines still hold their CR.
    const QList<QByteArray> linee = dati.mid(3, dati.size() - 3 - 5).split('\n');
    // Two pages of six lines: a blank line, the heading, three rows (one on the second page and
    // blanks after it), the blank bottom line.
    ASSERT_EQ(linee.size(), 12);
    // Widths: the heading or about 7 pixels a character (6, 10, 9, 10); numbers to the right; the
    // line cut at 30 columns.
    const QByteArray intestazione = "Numero Cliente    Importo   Data      ";
    EXPECT_EQ(linee[0], "\r");
    EXPECT_EQ(linee[1], intestazione.left(30) + "\r");
    // Columns of 6, 10, 9 and 10 with a space between make 38, so the cut at 30 leaves two
    // characters of the date. The name is cut at 10, its last character being the space after Il,
    // and 1.234,5 is padded to 9.
    EXPECT_EQ(linee[2], QByteArray("    12 Rossi \"Il    1.234,5 05/03/2026").left(30) + "\r");
    EXPECT_EQ(linee[5], "\r");
    EXPECT_EQ(linee[7], intestazione.left(30) + "\r");
    EXPECT_TRUE(linee[8].startsWith("    15 Bianchi"));
    EXPECT_EQ(linee[9], "\r");
    EXPECT_EQ(linee[11], "");
}

TEST(FileErrore, UnaCartellaCheNonCeNonEUnSuccesso)
{
    OpzStampa o;
    o.oiStaVid = 2;
    o.oiFileForm = 1;
    o.osFileName = u"/non/esiste/lista.txt"_s;
    const InvioEmail::Esito e = Stampa::ScriviFile(Colonne, lettore(righeProva(1)), o);
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.errore.contains(u"/non/esiste/lista.txt"_s)) << e.errore.toStdString();
    // The spreadsheet format must report the missing folder as a failed result too.
    o.oiFileForm = 2;
    o.osFileName = u"/non/esiste/lista.xlsx"_s;
    EXPECT_FALSE(Stampa::ScriviFile(Colonne, lettore(righeProva(1)), o).riuscito);
}

// The print job's writer on a list read from the database: only the visible columns.
class FileDaLista : public prova::SuGestDb {};

TEST_P(FileDaLista, SoloLeColonneVisibiliDelleRigheLette)
{
    prova::esegui(db, k, u"CREATE TABLE Prova (Num INTEGER PRIMARY KEY, Nome VARCHAR(30), Nascosto VARCHAR(10))"_s);
    for (int i = 1; i <= 3; ++i)
        prova::esegui(db, k, u"INSERT INTO Prova (Num, Nome, Nascosto) VALUES (?, ?, 'x')"_s,
                      {i, u"Cliente %1"_s.arg(i)});
    ListaDaStampare lista;
    // The query puts the hidden column between the visible ones, so a writer that just took the
    // first two values would print x under "Cliente". ORDER BY fixes the row order on every
    // engine.
    lista.sorgente = std::make_shared<SorgenteSql>(db, k, u"SELECT Num, Nascosto, Nome FROM Prova ORDER BY Num"_s);
    lista.colonne = {{0, u"Num"_s, u"N."_s, 30, QString(), true},
                     {1, u"Nascosto"_s, u"Nascosto"_s, 0, QString(), false},
                     {2, u"Nome"_s, u"Cliente"_s, 100, QString(), true}};
    QTemporaryDir dir;
    OpzStampa o;
    o.oiStaVid = 2;
    o.oiFileForm = 0;
    o.AggFormato();
    o.osFileName = dir.filePath(u"lista.csv"_s);
    const InvioEmail::Esito e = Stampa::ScriviListaSuFile(lista, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(leggi(o.osFileName),
              u"\"N.\";\"Cliente\"\r\n1;\"Cliente 1\"\r\n2;\"Cliente 2\"\r\n3;\"Cliente 3\"\r\n"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, FileDaLista, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace sceltastampafiletest
