// Lines and serials loaded from reader files through the detail window, as the clerk starts
// them from the toolbar: the profile of the program's INI file, a file written here in
// Windows-1252 with CR LF (good records and bad ones among them), then the rows of the working
// copy, the messages, and whether the file was deleted or kept.
#include "ProvaDett.h"
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "shell/MsgCom.h"
#include "common/Blocchi.h"
#include "detail/FinestraMatricole.h"
#include "suite/core/FileIni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Servizi.h"
#include "suite/core/StatoProgramma.h"
#include "support/AltroBanco.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QCursor>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provadett::letturadetttest {
namespace {

QString t(const char16_t *s) { return QString::fromUtf16(s); }

class LetturaCore {
protected:
    QTemporaryDir cartella;
    QString fileIni() const { return cartella.filePath(u"fatture.ini"_s); }
    QString scarico() const { return cartella.filePath(u"scarico.txt"_s); }

    // The profile `sezione`: the keys given, FileOrigine the test's file unless given.
    void profilo(const QString &sezione, const std::vector<std::pair<QString, QString>> &chiavi)
    {
        FileIni ini(fileIni());
        bool conFile = false;
        for (const auto &[k, v] : chiavi) {
            ASSERT_TRUE(ini.scrivi(sezione, k, v)) << ini.errore().toStdString();
            conFile = conFile || k == u"FileOrigine"_s;
        }
        if (!conFile) {
            ASSERT_TRUE(ini.scrivi(sezione, u"FileOrigine"_s, scarico()));
        }
    }
    // The program's INI file in the test's folder, both profiles named as the start-up names
    // them and switched on by the program parameters (article ones `lettArt`).
    void preparaIni(MenuClientFinto &menu, const QString &lettArt = u"S"_s)
    {
        ASSERT_TRUE(cartella.isValid());
        stato().gsFileIni = fileIni();
        stato().gsFileIniBase.clear();
        stato().gsParagLettArt = u"LettArtDafile"_s;
        stato().gsParagLettMatr = u"LettMatrDafile"_s;
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettArtDafile"_s), lettArt);
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettMatrDafile"_s), u"S"_s);
    }
    // The reader's file, Windows-1252 with CR LF.
    void file(const QStringList &righe)
    {
        QFile f(scarico());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp1252::inByte(righe.join(u"\r\n"_s) + u"\r\n"_s));
    }
};

// A reader test on the company of its engine, with the reader profiles' INI file ready.
template <class P>
class LetturaCon : public DettDbCon<P>, public LetturaCore {
protected:
    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        preparaIni(this->menu);
    }
};

// The account at the end of a load that refused serials.
QString resocontoDi(int lette, int caricate, int rifiutate, const QString &prima, const QString &motivo)
{
    return u"Matricole lette: %1 - caricate: %2 - rifiutate: %3\r\nPrima rifiutata: %4 - %5"_s.arg(lette)
        .arg(caricate)
        .arg(rifiutate)
        .arg(prima, motivo);
}

template <class P>
class LetturaDettCon : public LetturaCon<P> {
protected:
    using DettCore::db;
    using DettCore::chiave;
    using DettCore::esegui;
    using DettCore::valore;
    using DettCore::apri;
    using DettCore::premi;
    using DettCore::attendiAzioni;
    using LetturaCore::profilo;
    using LetturaCore::file;
    using DettCore::kAnno;
    using DettCore::fatturaConRighe;
    using DettCore::messaggi;
    // The rows the load added (RigLiv above those the invoice had), in list order.
    QStringList nuoveRighe(qint32 numRif, qint32 maxPrima, const QString &colonne = u"Articolo, Qta"_s)
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv > ? ORDER BY RigDet"_s.arg(colonne),
            {kAnno, numRif, maxPrima});
        while (q.next()) {
            QStringList c{q.value(0).toString()};
            for (int i = 1; i < q.record().count(); ++i)
                c << u"%1"_s.arg(q.value(i).toDouble());
            out << c.join(u'|');
        }
        return out;
    }
    // The serials of the working copy on lines da…a (RigLiv), by serial.
    QStringList matricoleApp(qint32 numRif, qint32 da, qint32 a = std::numeric_limits<qint32>::max())
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT Matricola FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND RigLiv BETWEEN ? AND ? ORDER BY Matricola"_s,
            {kAnno, numRif, da, a});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    qint32 maxRigLiv(qint32 numRif)
    {
        return valore(u"SELECT MAX(RigLiv) FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    }
    // SM-77 loaded the year before, and a serial file of it (two pieces) read by a profile that
    // deletes the file once read.
    void fileSm77()
    {
        caricoSm77();
        profilo(u"LettMatrDafile"_s, {{u"FissoSep"_s, u"S"_s}, {u"Separatore"_s, u";"_s}, {u"CodInizio"_s, u"1"_s},
                                      {u"QtaInizio"_s, u"2"_s}, {u"SegnalNonUlt"_s, u"N"_s}, {u"CancFile"_s, u"S"_s}});
        file({u"SM-77;2"_s});
    }
    // A serial file of "serial;quantity" records, read by a profile that keeps the file.
    void fileMatricole(const QStringList &righe)
    {
        profilo(u"LettMatrDafile"_s, {{u"FissoSep"_s, u"S"_s}, {u"Separatore"_s, u";"_s}, {u"CodInizio"_s, u"1"_s},
                                      {u"QtaInizio"_s, u"2"_s}, {u"SegnalNonUlt"_s, u"N"_s}, {u"CancFile"_s, u"N"_s}});
        file(righe);
    }
    // Serial SM-77, loaded as a grinder (SMER-125) the year before.
    void caricoSm77()
    {
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 901, ?)"_s, {QDate(2024, 6, 1)});
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 901, 1, 'SMER-125')"_s);
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, 'SM-77', 'C')"_s);
    }
    // A reader's file of the drill's code with quantity `serie`, then `serie` serials SNP00001…,
    // read by a profile that takes short codes for articles, puts the serials on the row added
    // last and keeps the file.
    void fileDelTrapano(qint64 serie)
    {
        profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}, {u"QtaInizio"_s, u"21"_s},
                                      {u"QtaLung"_s, u"5"_s}, {u"MatrSuUltRiga"_s, u"U"_s}, {u"MatrLungMin"_s, u"10"_s},
                                      {u"CancFile"_s, u"N"_s}});
        QStringList righe{u"TRA-18V             %1"_s.arg(serie, 5, 10, QChar(u'0'))};
        for (qint64 i = 1; i <= serie; ++i)
            righe << u"SNP%1"_s.arg(i, 5, 10, QChar(u'0'));
        file(righe);
    }
    // The drill's file of `serie` serials (fileDelTrapano), and the window with serials managed
    // on the invoice with most lines (its number in `numRif`), ready to load it.
    frmFattDett *apriColTrapano(qint64 serie, qint32 &numRif)
    {
        fileDelTrapano(serie);
        numRif = fatturaConRighe();
        frmFattDett *w = apriConMatricole(numRif, u"C"_s);
        EXPECT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        return w;
    }
    // Loads the serial file from the toolbar and waits for the load's end.
    void caricaMatricole(frmFattDett &w)
    {
        premi(w, u"LettMatr"_s);
        ASSERT_TRUE(prova::attendi([&] { return !w.mbLettMatrInCorso; }, 20000));
        attendiAzioni(w);
    }
    // The window on invoice `numRif` with serials managed (a sale, movements checked).
    frmFattDett *apriConMatricole(qint32 numRif, const QString &matrUnica)
    {
        return apri(numRif, [&](Testata::ContestoDettaglio &c) {
            c.obMatrGest = true;
            c.osTipOpe = u"S"_s;
            // Levies are priced on the reseller list: RAEE-R4 0,40.
            c.osListBase = u"L1"_s;
            c.osMatrUnica = matrUnica;
            c.osMatrSegnTipOpe = u"S"_s;
            c.osMatrGuastoNoScar = u"S"_s;
        });
    }
};
using LetturaDett = LetturaDettCon<Motore>;

// ---- the toolbar buttons ----

struct CasoPulsante {
    const char16_t *nome;
    const char16_t *parametro;  // "LettArtDafile" program parameter
    std::vector<std::pair<const char16_t *, const char16_t *>> chiavi;
    bool visibile;
};

class PulsanteLettura : public DettDbCon<std::tuple<Motore, CasoPulsante>>, public LetturaCore {};

TEST_P(PulsanteLettura, VisibileSoloConProfiloUsabile)
{
    const CasoPulsante &c = std::get<1>(GetParam());
    preparaIni(menu, t(c.parametro));
    std::vector<std::pair<QString, QString>> chiavi;
    for (const auto &[k, v] : c.chiavi)
        chiavi.emplace_back(t(k), t(v));
    profilo(u"LettArtDafile"_s, chiavi);
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(w->tolLinPag->visibile(u"LetturaDaFile"_s), c.visibile);
    EXPECT_EQ(w->mbLettArtDafile, c.visibile);
}

INSTANTIATE_TEST_SUITE_P(
    Profilo, PulsanteLettura,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoPulsante{u"ProfiloFisso", u"S", {{u"CodInizio", u"1"}, {u"CodLung", u"13"}}, true},
            CasoPulsante{u"ParametroNonS", u"N", {{u"CodInizio", u"1"}, {u"CodLung", u"13"}}, false},
            CasoPulsante{u"SenzaLarghezzaCodice", u"S", {{u"CodInizio", u"1"}}, false},
            CasoPulsante{u"SeparatoSenzaSeparatore", u"S", {{u"CodInizio", u"1"}, {u"FissoSep", u"S"}}, false},
            CasoPulsante{u"SenzaFile", u"S", {{u"CodInizio", u"1"}, {u"CodLung", u"13"}, {u"FileOrigine", u" "}}, false})),
    prova::nomeMotoreCaso);

// With every add-on of the lines switched on (levels, serials, lots, both reader profiles), the
// toolbar at 1280x800 shows each of its buttons itself, where the clerk can click it: its text
// buttons need far more than one row of 1280 pixels, so they run on a second row; none is pushed
// out of sight. On a wide screen they all sit on one row.
TEST_P(LetturaDett, A1280Per800IPulsantiDelLettoreStannoSullaBarra)
{
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}});
    profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}});
    menu.impostaVar(u"Mag.GesTaglie"_s, u"S"_s);
    frmFattDett *w = apri(fatturaConRighe(), [](Testata::ContestoDettaglio &c) {
        c.obMatrGest = true;
        c.osTipOpe = u"S"_s;
        c.osLottoTipOpe = u"S"_s;
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    w->resize(1280, 800);
    QTest::qWait(20);
    Barra &barra = *w->tolLinPag;
    for (const QString &k : {u"LetturaDaFile"_s, u"LettMatr"_s, u"Livelli"_s, u"MatrGest"_s, u"Tracc"_s})
        ASSERT_TRUE(barra.visibile(k)) << k.toStdString();
    EXPECT_GE(prova::pulsantiASchermo(&barra).size(), 2);
    // The bar takes the height of its rows and no more: the rest is the pages'.
    EXPECT_EQ(barra.height(), barra.heightForWidth(barra.width()));

    w->resize(3000, 900);
    QTest::qWait(20);
    EXPECT_EQ(prova::pulsantiASchermo(&barra).size(), 1);
}

// A button the program hides stays hidden however the bar is laid out.
TEST_P(LetturaDett, UnPulsanteNascostoDalProgrammaRestaNascosto)
{
    preparaIni(menu, u"N"_s);
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}});
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    Barra &barra = *w->tolLinPag;
    ASSERT_FALSE(barra.visibile(u"LetturaDaFile"_s));
    QWidget *nascosto = barra.widgetForAction(barra.pulsante(u"LetturaDaFile"_s));
    ASSERT_NE(nascosto, nullptr);
    for (const QSize dimensione : {QSize(1280, 800), QSize(3000, 900), QSize(1280, 800)}) {
        w->resize(dimensione);
        QTest::qWait(20);
        prova::pulsantiASchermo(&barra);
        EXPECT_FALSE(nascosto->isVisible()) << dimensione.width();
    }
}

// ---- article files ----

struct CasoFile {
    const char16_t *nome;
    std::vector<std::pair<const char16_t *, const char16_t *>> chiavi;
    std::vector<const char16_t *> righe;  // "@" stands for the barcode of TAS-8
    std::vector<const char16_t *> attese;  // Articolo|Qta|ValUnitario|ValTotale of each new row
    std::vector<const char16_t *> scartati;  // records listed as not loaded
};

class FileArticoli : public LetturaCon<std::tuple<Motore, CasoFile>> {};

TEST_P(FileArticoli, RigheDelFile)
{
    const CasoFile &c = std::get<1>(GetParam());
    const QString barcode = valore(u"SELECT BarCode FROM Articoli WHERE Articolo = 'TAS-8'"_s).toString();
    std::vector<std::pair<QString, QString>> chiavi{{u"CancFile"_s, u"S"_s}};
    for (const auto &[k, v] : c.chiavi)
        chiavi.emplace_back(t(k), t(v));
    profilo(u"LettArtDafile"_s, chiavi);
    QStringList righe;
    for (const char16_t *r : c.righe)
        righe << t(r).replace(u"@"_s, barcode);
    file(righe);

    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(w->tolLinPag->attivo(u"LetturaDaFile"_s));
    const qint32 maxPrima =
        valore(u"SELECT MAX(RigLiv) FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    const int modo = stato().giKeyRicFattura;
    premi(*w, u"LetturaDaFile"_s);
    // A row the file could not fill waits for the clerk, who drops it: the load goes on.
    for (int i = 0; i < 3 && w->mbLetturaInCorso; ++i) {
        attendiAzioni(*w);
        if (w->mbLetturaInCorso)
            premi(*w, u"Annulla"_s);
    }
    attendiAzioni(*w);
    ASSERT_FALSE(w->mbLetturaInCorso) << messaggi().join(u'|').toStdString();

    QStringList nuove;
    QSqlQuery q = db.EseguiParametri(chiave,
                                     u"SELECT Articolo, Qta, ValUnitario, ValTotale FROM FatDettApp WHERE Anno = ? AND "
                                     "NumRif = ? AND RigLiv > ? ORDER BY RigLiv"_s,
                                     {kAnno, numRif, maxPrima});
    while (q.next())
        nuove << u"%1|%2|%3|%4"_s.arg(q.value(0).toString())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble());
    QStringList attese;
    for (const char16_t *a : c.attese)
        attese << t(a);
    EXPECT_EQ(nuove, attese);
    // The clerk's search mode is the same as before the load.
    EXPECT_EQ(stato().giKeyRicFattura, modo);
    const QStringList testi = messaggi();
    if (c.scartati.empty()) {
        EXPECT_TRUE(testi.isEmpty()) << testi.join(u'|').toStdString();
        EXPECT_FALSE(QFile::exists(scarico()));
    } else {
        // Scanned data is never lost: the file stays, and the records not loaded are listed.
        EXPECT_TRUE(QFile::exists(scarico()));
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_TRUE(testi.last().startsWith(u"Il file ("_s + scarico() + u") non è stato cancellato"_s))
            << testi.join(u'|').toStdString();
        for (const char16_t *s : c.scartati)
            EXPECT_TRUE(testi.last().contains(t(s))) << testi.last().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layout, FileArticoli,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // Code 1-13, quantity 15-19; barcode then article code. The invoice's price list
            // sells TAS-8 at 3,20 and VIT-M6-30 at 4,80: 12 x 3,20 = 38,40; 3 x 4,80 = 14,40.
            CasoFile{u"ColonneFisse",
                     {{u"CodInizio", u"1"}, {u"CodLung", u"13"}, {u"QtaInizio", u"15"}, {u"QtaLung", u"5"},
                      {u"CodArtSeqRic", u"BC"}},
                     {u"@ 00012", u"", u"VIT-M6-30     00003"},
                     {u"TAS-8|12|3.2|38.4", u"VIT-M6-30|3|4.8|14.4"},
                     {}},
            CasoFile{u"ColonneFisseCodiceMancante",
                     {{u"CodInizio", u"1"}, {u"CodLung", u"13"}, {u"QtaInizio", u"15"}, {u"QtaLung", u"5"}},
                     {u"@ 00012", u"              00002", u"VIT-M6-30     00003"},
                     {u"TAS-8|12|3.2|38.4", u"VIT-M6-30|3|4.8|14.4"},
                     {u"              00002"}},
            // Code; quantity; unit price, the separator as its character code: 2 x 1,50 = 3,00;
            // VIT-M6-30 without a price keeps its list's, 5 x 4,80 = 24,00.
            CasoFile{u"PuntoEVirgola",
                     {{u"FissoSep", u"S"}, {u"Separatore", u"59"}, {u"CodInizio", u"1"}, {u"QtaInizio", u"2"},
                      {u"ImpUniInizio", u"3"}},
                     {u"@;2;1,50", u";4;9", u"VIT-M6-30;5"},
                     {u"TAS-8|2|1.5|3", u"VIT-M6-30|5|4.8|24"},
                     {u";4;9"}},
            CasoFile{u"Tabulazione",
                     {{u"FissoSep", u"S"}, {u"Separatore", u"9"}, {u"CodInizio", u"1"}, {u"QtaInizio", u"2"}},
                     {u"VIT-M6-30\t7", u"\t\t", u"@\t1"},
                     {u"VIT-M6-30|7|4.8|33.6", u"TAS-8|1|3.2|3.2"},
                     {}},
            // Quoted code, quantity and line total: the total wins, 10,00 / 2 = 5,00 each;
            // 4 x 3,20 = 12,80. An unknown code stops at its row, which the clerk drops.
            CasoFile{u"TraApici",
                     {{u"FissoSep", u"A"}, {u"CodInizio", u"1"}, {u"QtaInizio", u"2"}, {u"ImpTotInizio", u"3"}},
                     {u"\"VIT-M6-30\",\"2\",\"10,00\"", u"\"NON-ESISTE\",\"3\",\"1\"", u"\"TAS-8\",\"4\",\"\""},
                     {u"VIT-M6-30|2|5|10", u"TAS-8|4|3.2|12.8"},
                     {u"\"NON-ESISTE\",\"3\",\"1\""}})),
    prova::nomeMotoreCaso);

TEST_P(LetturaDett, FileMancante)
{
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int righePrima = righe(u"FatDettApp"_s, numRif);
    premi(*w, u"LetturaDaFile"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"File ("_s + scarico() + u") da caricare non trovato"_s});
    EXPECT_FALSE(w->mbLetturaInCorso);
    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), righePrima);
}

TEST_P(LetturaDett, RigaConModificheNonSalvate)
{
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}});
    file({u"VIT-M6-30"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(w->ogLinPag->Stato(), 1);
    digita(*w, 30, u"9"_s);
    premi(*w, u"LetturaDaFile"_s);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Salvare i dati prima di caricare i dati caricati dal lettore"_s});
    EXPECT_FALSE(w->mbLetturaInCorso);
    EXPECT_TRUE(QFile::exists(scarico()));
}

// ---- the program run before the load ----

struct CasoExePrima {
    const char *nome;
    int risposta;      // the clerk's answer: 1 "&Ok", 2 "&Annulla"
    QString articolo;  // of the row the load added ("" none)
    double qta;
};
void PrintTo(const CasoExePrima &c, std::ostream *os) { *os << c.nome; }

class ExePrima : public LetturaCon<std::tuple<Motore, CasoExePrima>> {
protected:
    void SetUp() override
    {
        LetturaCon<std::tuple<Motore, CasoExePrima>>::SetUp();
        m_apri = Dettaglio::apriPrimaDellaLettura();
        Dettaglio::apriPrimaDellaLettura() = [this](const QString &nome) {
            aperti << nome;
            // The reader's program is still running when the question comes.
            EXPECT_TRUE(messaggi().isEmpty());
        };
    }
    void TearDown() override
    {
        Dettaglio::apriPrimaDellaLettura() = m_apri;
        DettDbCon<std::tuple<Motore, CasoExePrima>>::TearDown();
    }
    QStringList aperti;

private:
    std::function<void(const QString &)> m_apri;
};

// The profile's program is opened first; the clerk says when its download is over, or stops.
TEST_P(ExePrima, ApreIlProgrammaEAttendeLaConferma)
{
    const CasoExePrima &c = std::get<1>(GetParam());
    const QString programma = cartella.filePath(u"scarica lettore.cmd"_s);
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}, {u"QtaInizio"_s, u"15"_s},
                                 {u"QtaLung"_s, u"5"_s}, {u"ExePrima"_s, programma}, {u"CancFile"_s, u"N"_s}});
    file({u"VIT-M6-30     00004"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QString nuova = u" FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s;
    const qint32 maxPrima =
        valore(u"SELECT MAX(RigLiv) FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    risposte = {c.risposta};
    premi(*w, u"LetturaDaFile"_s);
    attendiAzioni(*w);
    EXPECT_EQ(aperti, QStringList{programma});
    EXPECT_EQ(messaggi(), QStringList{u"Premere Ok dopo che lo scaricamento dei dati è stato completato"_s});
    EXPECT_FALSE(w->mbLetturaInCorso);
    EXPECT_EQ(valore(u"SELECT COUNT(*)"_s + nuova, {kAnno, numRif, maxPrima}).toInt(), c.articolo.isEmpty() ? 0 : 1);
    if (!c.articolo.isEmpty()) {
        EXPECT_EQ(valore(u"SELECT Articolo"_s + nuova, {kAnno, numRif, maxPrima}).toString(), c.articolo);
        EXPECT_EQ(valore(u"SELECT Qta"_s + nuova, {kAnno, numRif, maxPrima}).toDouble(), c.qta);
    }
    EXPECT_TRUE(QFile::exists(scarico()));
}

INSTANTIATE_TEST_SUITE_P(
    Risposta, ExePrima,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoExePrima{"Ok", 1, u"VIT-M6-30"_s, 4},
                                         CasoExePrima{"Annulla", 2, QString(), 0})),
    prova::nomeMotoreCaso);

// ---- serial files ----

TEST_P(LetturaDett, ArticoloPoiTreMatricole)
{
    // Short codes are articles; every serial goes to the article of the row added last.
    profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}, {u"QtaInizio"_s, u"21"_s},
                                  {u"QtaLung"_s, u"5"_s}, {u"MatrSuUltRiga"_s, u"U"_s}, {u"MatrLungMin"_s, u"10"_s},
                                  {u"CancFile"_s, u"N"_s}});
    file({u"TRA-18V             00001"_s, u"SN001"_s, u""_s, u"SN002"_s, u"SN003"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"C"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(w->tolLinPag->attivo(u"LettMatr"_s));
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    // One row of the drill: quantity 1 from its record, raised to 3 by the second and third
    // serial; 3 x 149,00 (the invoice's list) = 447,00.
    // The drill carries a levy: the program adds the levy's row after it, and the serials still go
    // to the drill's row. The levy row follows the raised quantity: 3 x 0,40 = 1,20.
    const QStringList righe = nuoveRighe(numRif, maxPrima, u"Articolo, Qta, ValTotale"_s);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe.value(0), u"TRA-18V|3|447"_s);
    EXPECT_EQ(righe.value(1), u"RAEE-R4|3|1.2"_s);
    EXPECT_EQ(matricoleApp(numRif, maxPrima + 1, maxPrima + 1), (QStringList{u"SN001"_s, u"SN002"_s, u"SN003"_s}));
    // The empty new row the load stood on is gone; the file stays ("N").
    EXPECT_NE(w->ogLinPag->Stato(), 2);
    EXPECT_TRUE(QFile::exists(scarico()));
}

// What the clerk sees of the progress window while a load runs: the items done and in all at
// each repaint, whether the hourglass was on, and what `scritte` counted then (the serials
// written, when given). The window has been on the desktop before (it is exposed), so that its
// repaints reach the screen without the test turning the event loop.
class AvanzamentoVisto : public QObject {
public:
    explicit AvanzamentoVisto(std::function<qint64()> scritte = {}) : m_scritte(std::move(scritte))
    {
        auto *w = new frmInElab;
        shell().gfrmInElab = w;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        qApp->installEventFilter(this);
    }
    ~AvanzamentoVisto() override { qApp->removeEventFilter(this); }
    struct Visto {
        qint64 fatti, totale;
        bool clessidra;
        qint64 scritte;
    };
    std::vector<Visto> visti;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && qobject_cast<frmInElab *>(o) && Avanzamento::globale().aperto()) {
            const QCursor *c = QApplication::overrideCursor();
            visti.push_back({Avanzamento::globale().fatti(), Avanzamento::globale().totale(),
                             c && c->shape() == Qt::WaitCursor, m_scritte ? m_scritte() : 0});
        }
        return false;
    }

private:
    std::function<qint64()> m_scritte;
};

// A long serial file: the progress window comes up with the serials in all and repaints with the
// count as they are read, under the hourglass; both are gone once the load ends.
TEST_P(LetturaDett, UnLungoFileDiMatricoleMostraIlProgresso)
{
    constexpr int Serie = 300;
    qint32 numRif = 0;
    frmFattDett *w = apriColTrapano(Serie, numRif);
    ASSERT_NE(w, nullptr);
    AvanzamentoVisto visto;
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt(), Serie);
    ASSERT_FALSE(visto.visti.empty());
    EXPECT_TRUE(std::all_of(visto.visti.begin(), visto.visti.end(), [](const AvanzamentoVisto::Visto &v) {
        return v.totale == Serie && v.clessidra;
    }));
    EXPECT_TRUE(std::any_of(visto.visti.begin(), visto.visti.end(),
                            [](const AvanzamentoVisto::Visto &v) { return v.fatti > 0 && v.fatti < Serie; }));
    EXPECT_FALSE(Avanzamento::globale().aperto());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A file of 1.200 serials, written in three blocks: the count goes only up, and reaches the
// serials in all when the last of them is written, not when the last is read; it moves while
// they are written.
TEST_P(LetturaDett, IlConteggioDelCaricamentoArrivaAlTotaleSoloQuandoLeMatricoleSonoScritte)
{
    constexpr qint64 Serie = 1200;
    qint32 numRif = 0;
    frmFattDett *w = apriColTrapano(Serie, numRif);
    ASSERT_NE(w, nullptr);
    AvanzamentoVisto visto([&] {
        return valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toLongLong();
    });
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    ASSERT_FALSE(visto.visti.empty());
    QStringList conteggi;
    for (const AvanzamentoVisto::Visto &v : visto.visti)
        conteggi << u"%1/%2 (%3 scritte)"_s.arg(v.fatti).arg(v.totale).arg(v.scritte);
    const std::string elenco = conteggi.join(u", "_s).toStdString();
    EXPECT_TRUE(std::is_sorted(visto.visti.begin(), visto.visti.end(),
                               [](const auto &a, const auto &b) { return a.fatti < b.fatti; }))
        << elenco;
    EXPECT_TRUE(std::all_of(visto.visti.begin(), visto.visti.end(), [&](const auto &v) {
        return v.totale == Serie && (v.fatti < Serie || v.scritte == Serie);
    })) << elenco;
    EXPECT_EQ(visto.visti.back().fatti, Serie) << elenco;
    EXPECT_TRUE(std::any_of(visto.visti.begin(), visto.visti.end(),
                            [&](const auto &v) { return v.scritte > 0 && v.fatti < Serie; }))
        << elenco;
}

// The close of a window by the window manager (a QCloseEvent to its window, as Alt+F4 or the
// frame's button sends it) while a long serial file loads: the progress window's, or each of the
// program's other windows'.
struct CasoChiusuraCarico {
    const char *nome;
    bool avanzamento;  // the progress window's close, otherwise every other window's
};
void PrintTo(const CasoChiusuraCarico &c, std::ostream *os) { *os << c.nome; }

class ChiusuraNelCaricamento : public LetturaDettCon<std::tuple<Motore, CasoChiusuraCarico>> {};

// Refused, all of them: the detail window stays whole and usable, its own "Chiudi" brings the
// lines and serials into the invoice and calls the header back once; the progress window's close
// stops the load instead, which ends as its own end does.
TEST_P(ChiusuraNelCaricamento, NessunaFinestraSeNeVaSenzaLaSuaChiusura)
{
    const CasoChiusuraCarico caso = std::get<1>(GetParam());
    constexpr int Serie = 1200;
    qint32 numRif = 0;
    frmFattDett *w = apriColTrapano(Serie, numRif);
    ASSERT_NE(w, nullptr);
    testata.show();
    // Mid-load, at the first count painted, the window manager closes the windows of the case.
    std::vector<QPointer<QWidget>> chiuse;
    std::vector<bool> accettate;
    AvanzamentoVisto visto([&] {
        frmInElab *avanzamento = Avanzamento::globale().finestra();
        if (!chiuse.empty() || !avanzamento || Avanzamento::globale().fatti() == 0)
            return qint64{0};
        for (QWidget *f : QApplication::topLevelWidgets())
            if (f->isVisible() && f->windowHandle() && (f == avanzamento) == caso.avanzamento)
                chiuse.emplace_back(f);
        for (const QPointer<QWidget> &f : chiuse) {
            QCloseEvent chiusura;
            QCoreApplication::sendEvent(f->windowHandle(), &chiusura);
            accettate.push_back(chiusura.isAccepted());
        }
        return qint64{0};
    });
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    ASSERT_FALSE(chiuse.empty());
    EXPECT_EQ(accettate, std::vector<bool>(chiuse.size(), false));
    // The windows stay (the progress window goes with the load's end, as always).
    if (!caso.avanzamento) {
        EXPECT_NE(std::find(chiuse.begin(), chiuse.end(), QPointer<QWidget>(w)), chiuse.end());
        for (const QPointer<QWidget> &f : chiuse)
            EXPECT_TRUE(f && f->isVisible()) << (f ? f->objectName().toStdString() : "distrutta");
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(testata.ritorni.empty());
    EXPECT_FALSE(Avanzamento::globale().aperto());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const int caricate =
        valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    if (caso.avanzamento) {
        EXPECT_LT(caricate, Serie);
    } else {
        EXPECT_EQ(caricate, Serie);
    }

    // The window works as before: its own close brings what was loaded into the invoice.
    premi(*w, u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbOk);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatr WHERE Anno = ? AND NumRif = ? AND Matricola LIKE 'SNP%'"_s,
                     {kAnno, numRif})
                  .toInt(),
              caricate);
    EXPECT_EQ(righe(u"FatMatrApp"_s, numRif), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraNelCaricamento,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoChiusuraCarico{"DellaFinestraDiAvanzamento", true},
                                                              CasoChiusuraCarico{"DelleAltreFinestre", false})),
                         prova::nomeMotoreCaso);

// A long file of serials with a stock history each: the histories are read a block at a time, not
// one statement per serial, and the outcome is each serial's as before. The first opens the
// grinder's row, the others go onto it; one sold already is the clerk's call, asked with no write
// open, and cancelled.
TEST_P(LetturaDett, UnLungoFileDiMatricoleLeggeLeStorieInPocheIstruzioni)
{
    constexpr int Serie = 300;
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 901, ?)"_s, {QDate(2024, 6, 1)});
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 902, ?)"_s, {QDate(2024, 7, 1)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 901, 1, 'SMER-125')"_s);
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 902, 1, 'SMER-125')"_s);
    QStringList righe{u"SM-1;%1"_s.arg(Serie)};
    for (int i = 1; i <= Serie; ++i) {
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, ?, 'C')"_s,
               {u"SM-%1"_s.arg(i)});
        if (i > 1)
            righe << u"SM-%1"_s.arg(i);
        if (i == Serie / 2)
            righe << u"SM-VENDUTA"_s;
    }
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, 'SM-VENDUTA', 'C')"_s);
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 902, 1, 'SM-VENDUTA', 'S')"_s);
    fileMatricole(righe);
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    QStringList domande;
    Sostituisci chiedi(Dettaglio::fabbricaDomandaArticolo(),
                       [&](const Dettaglio::DomandaArticolo &d, QWidget *) -> std::optional<Dettaglio::RispostaArticolo> {
                           domande << u"%1|%2|%3"_s.arg(d.osMatricola, d.osArticolo).arg(db.LivelloTrans(chiave));
                           return std::nullopt;
                       });
    const qint64 prima = GestDb::IstruzioniEseguite();
    caricaMatricole(*w);
    const qint64 istruzioni = GestDb::IstruzioniEseguite() - prima;
    // The cancelled serial is the one record left out.
    EXPECT_EQ(messaggi(),
              QStringList{u"Il file (%1) non è stato cancellato: record non caricati:\r\nSM-VENDUTA"_s.arg(scarico())});
    EXPECT_EQ(domande, QStringList{u"SM-VENDUTA|SMER-125|0"_s});
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s),
              (QStringList{u"SMER-125|%1"_s.arg(Serie), u"RAEE-R4|%1"_s.arg(Serie)}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                     {kAnno, numRif, maxPrima + 1})
                  .toInt(),
              Serie);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SM-VENDUTA'"_s,
                     {kAnno, numRif})
                  .toInt(),
              0);
    // Well under one statement per serial.
    EXPECT_LT(istruzioni, Serie / 2) << istruzioni;
}

// The second serial of the drill raises its line to 2, and that write fails: the serial does not
// stay without its quantity, the levy row keeps following its line, and the clerk is told.
TEST_P(LetturaDett, UnaMatricolaCheNonAlzaLaRigaNonResta)
{
    profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}, {u"QtaInizio"_s, u"21"_s},
                                  {u"QtaLung"_s, u"5"_s}, {u"MatrSuUltRiga"_s, u"U"_s}, {u"MatrLungMin"_s, u"10"_s},
                                  {u"CancFile"_s, u"N"_s}});
    file({u"TRA-18V             00001"_s, u"SN001"_s, u"SN002"_s});
    if (motore() == Motore::PostgreSQL) {
        esegui(u"CREATE FUNCTION guasto_qta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disco pieno'; END $$ "
               "LANGUAGE plpgsql"_s);
        esegui(u"CREATE TRIGGER guasto_qta BEFORE UPDATE ON FatDettApp FOR EACH ROW WHEN (NEW.Articolo = 'TRA-18V' "
               "AND NEW.Qta = 2) EXECUTE FUNCTION guasto_qta()"_s);
    } else {
        esegui(u"CREATE TRIGGER guasto_qta BEFORE UPDATE ON FatDettApp WHEN NEW.Articolo = 'TRA-18V' AND NEW.Qta = 2 "
               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s);
    }
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"C"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    const QStringList testi = messaggi();
    ASSERT_EQ(testi.size(), 1) << testi.join(u'|').toStdString();
    EXPECT_TRUE(testi.front().contains(u"disco pieno"_s)) << testi.front().toStdString();
    // The drill's row and its levy row as its first serial left them; only that serial stored.
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta, ValTotale"_s),
              (QStringList{u"TRA-18V|1|149"_s, u"RAEE-R4|1|0.4"_s}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt(), 1);
    EXPECT_EQ(valore(u"SELECT Matricola FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toString(),
              u"SN001"_s);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

// Another program takes the invoice's lock right after the drill's row of the file is written
// (a trigger hands the lock row to it in the row's own transaction): each block of serials checks
// the lock row inside its own transaction, so none of the file's serials is written, and the
// clerk reads why in the words of the lines' close.
TEST_P(LetturaDett, LeMatricoleDelFileNonSiScrivonoSenzaIlBlocco)
{
    fileDelTrapano(3);
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"C"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    const auto serie = [&] {
        return valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    };
    const int seriePrima = serie();
    if (motore() == Motore::PostgreSQL) {
        esegui(u"CREATE FUNCTION passa_blocco() RETURNS trigger AS $$ BEGIN UPDATE LockGest SET Istanza = "
               "'altro-banco' WHERE Anno = NEW.Anno AND NumReg = NEW.NumRif; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        esegui(u"CREATE TRIGGER passa_blocco AFTER INSERT ON FatDettApp FOR EACH ROW WHEN (NEW.Articolo = 'TRA-18V') "
               "EXECUTE FUNCTION passa_blocco()"_s);
    } else {
        esegui(u"CREATE TRIGGER passa_blocco AFTER INSERT ON FatDettApp WHEN NEW.Articolo = 'TRA-18V' BEGIN "
               "UPDATE LockGest SET Istanza = 'altro-banco' WHERE Anno = NEW.Anno AND NumReg = NEW.NumRif; END"_s);
    }
    caricaMatricole(*w);
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s).value(0), u"TRA-18V|3"_s);
    EXPECT_EQ(serie(), seriePrima);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

TEST_P(LetturaDett, MatricolaDiUnArticoloSenzaRiga)
{
    // Serial SM-77 was loaded as a grinder the year before; the invoice has no grinder line. With
    // the check of movements on, a sale after a load is compatible.
    fileSm77();
    const qint32 numRif = fatturaConRighe();
    ASSERT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif = ? AND Articolo = 'SMER-125'"_s,
                     {kAnno, numRif})
                  .toInt(),
              0);
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    // A new grinder row with the record's quantity, not raised by the serial that waited for it.
    // The grinder carries a levy, whose row follows the grinder's; the serial goes to the grinder's row.
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s), (QStringList{u"SMER-125|2"_s, u"RAEE-R4|2"_s}));
    EXPECT_EQ(valore(u"SELECT RigLiv FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SM-77'"_s,
                     {kAnno, numRif})
                  .toInt(),
              maxPrima + 1);
    // Everything was loaded: the file is deleted ("S").
    EXPECT_FALSE(QFile::exists(scarico()));
}

TEST_P(LetturaDett, IlPrefissoDelProfiloVaSoloSuiCodiciLettiDalFile)
{
    // The profile completes the short codes of the file: "125" is the grinder SMER-125. The serial
    // SM-77, loaded as a grinder the year before, brings the master's own code for the row it
    // opens, which must not be completed again ("SMER-SMER-125" is no article).
    caricoSm77();
    profilo(u"LettMatrDafile"_s, {{u"FissoSep"_s, u"S"_s}, {u"Separatore"_s, u";"_s}, {u"CodInizio"_s, u"1"_s},
                                  {u"QtaInizio"_s, u"2"_s}, {u"MatrLungMin"_s, u"4"_s}, {u"CodArtSeqRic"_s, u"C"_s},
                                  {u"AddArtPrima"_s, u"SMER-"_s}, {u"SegnalNonUlt"_s, u"N"_s},
                                  {u"CancFile"_s, u"N"_s}});
    file({u"SM-77;2"_s, u"125;1"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{});
    // The serial's grinder row and its levy's row, then the grinder of the completed code and its
    // levy; the serial on the first grinder row.
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s),
              (QStringList{u"SMER-125|2"_s, u"RAEE-R4|2"_s, u"SMER-125|1"_s, u"RAEE-R4|1"_s}));
    EXPECT_EQ(valore(u"SELECT RigLiv FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SM-77'"_s,
                     {kAnno, numRif})
                  .toInt(),
              maxPrima + 1);
}

TEST_P(LetturaDett, UnFileCheNonSiPuoMettereDaParteNonFermaLaChiusuraDelCaricamento)
{
    // Everything is loaded and the profile deletes the file, which goes aside until the lines are
    // in the invoice, but the system refuses: the clerk is told why, the file stays, and the load
    // still settles the window: the blank row it stood on is dropped and the grid shows the rows.
    fileSm77();
    const Sostituisci<Dettaglio::SpostaFile> rifiuto(Dettaglio::spostaFileLetto(),
                                               [](const QString &, const QString &) { return u"Permesso negato"_s; });
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    const QStringList testi = messaggi();
    ASSERT_EQ(testi.size(), 1) << testi.join(u'|').toStdString();
    EXPECT_TRUE(testi.front().contains(u"Permesso negato ("_s + scarico() + u")"_s)) << testi.front().toStdString();
    EXPECT_TRUE(QFile::exists(scarico()));
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s), (QStringList{u"SMER-125|2"_s, u"RAEE-R4|2"_s}));
    EXPECT_NE(w->ogLinPag->Stato(), 2);
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe(u"FatDettApp"_s, numRif));
}

// ---- the file of a load, until its lines are in the invoice ----

// What happens to the lines once the load is over: the clerk closes the window (they go into
// the invoice), leaves without saving, loads the same file again, or the program stops and the
// next opening drops the working copy it left.
enum class Dopo { Chiude, EsceSenzaSalvare, CaricaDiNuovo, CopiaPersa };

struct CasoDopo {
    const char *nome;
    Dopo dopo;
};
void PrintTo(const CasoDopo &c, std::ostream *os) { *os << c.nome; }

class FileCaricato : public LetturaCon<std::tuple<Motore, CasoDopo>> {
protected:
    void SetUp() override
    {
        LetturaCon<std::tuple<Motore, CasoDopo>>::SetUp();
        // Code 1-13, quantity 15-19, the file deleted when the load ends.
        profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}, {u"QtaInizio"_s, u"15"_s},
                                     {u"QtaLung"_s, u"5"_s}, {u"CodArtSeqRic"_s, u"C"_s}, {u"CancFile"_s, u"S"_s}});
    }
    // The rows of `tabella` above `maxPrima`, Articolo|Qta in their order.
    QStringList aggiunte(const QString &tabella, qint32 numRif, qint32 maxPrima)
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT Articolo, Qta FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv > ? ORDER BY RigLiv"_s.arg(tabella),
            {kAnno, numRif, maxPrima});
        while (q.next())
            out << u"%1|%2"_s.arg(q.value(0).toString()).arg(q.value(1).toDouble());
        return out;
    }
    void carica(frmFattDett &w)
    {
        premi(w, u"LetturaDaFile"_s);
        ASSERT_TRUE(prova::attendi([&] { return !w.mbLetturaInCorso; }, 20000));
        attendiAzioni(w);
    }
    QByteArray contenuto(const QString &percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(FileCaricato, IlFileRestaFinchéLeRigheNonSonoNellaFatturaEUnNuovoCaricamentoLeDàUnaVolta)
{
    const Dopo dopo = std::get<1>(GetParam()).dopo;
    file({u"VIT-M6-30     00003"_s, u"TAS-8         00002"_s});
    const QByteArray scritto = contenuto(scarico());
    const QStringList attese{u"VIT-M6-30|3"_s, u"TAS-8|2"_s};
    const qint32 numRif = fatturaConRighe();
    const qint32 maxPrima =
        valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    carica(*w);
    ASSERT_EQ(messaggi(), QStringList{});
    ASSERT_EQ(aggiunte(u"FatDettApp"_s, numRif, maxPrima), attese);
    // The lines are only in the working copy: the file has left its place, set aside, not deleted.
    EXPECT_FALSE(QFile::exists(scarico()));
    const QStringList daParte = Dettaglio::FileDaParte(scarico(), kAnno, numRif);
    ASSERT_EQ(daParte.size(), 1);
    EXPECT_EQ(contenuto(daParte.front()), scritto);
    EXPECT_EQ(aggiunte(u"FatDett"_s, numRif, maxPrima), QStringList{});

    // The window the lines are loaded again in, when they are not in the invoice yet.
    frmFattDett *ancora = nullptr;
    switch (dopo) {
    case Dopo::Chiude:
        break;
    case Dopo::EsceSenzaSalvare:
        risposte = {1};
        premi(*w, u"EsciNoSalva"_s);
        EXPECT_EQ(messaggi(), QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s});
        ASSERT_FALSE(w->isVisible());
        // The lines are gone: the file is back where the reader left it.
        EXPECT_EQ(contenuto(scarico()), scritto);
        EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
        ancora = apri(numRif);
        break;
    case Dopo::CaricaDiNuovo:
        // The same file again in the same edit: its lines are here already.
        premi(*w, u"LetturaDaFile"_s);
        attendiAzioni(*w);
        EXPECT_EQ(messaggi(), QStringList{u"File ("_s + scarico() + u") da caricare non trovato"_s});
        EXPECT_EQ(aggiunte(u"FatDettApp"_s, numRif, maxPrima), attese);
        EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), daParte);
        break;
    case Dopo::CopiaPersa:
        // The program stops with the window open: nothing closes it. Its lock goes (the unlock
        // utility), and the next opening finds the working copy it left and drops it.
        w->hide();
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
        ancora = apri(numRif);
        ASSERT_NE(ancora, nullptr) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(aggiunte(u"FatDettApp"_s, numRif, maxPrima), QStringList{});
        EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), daParte);
        break;
    }
    if (ancora) {
        ASSERT_TRUE(ancora->tolLinPag->attivo(u"LetturaDaFile"_s));
        carica(*ancora);
        EXPECT_EQ(messaggi(), QStringList{});
        EXPECT_EQ(aggiunte(u"FatDettApp"_s, numRif, maxPrima), attese);
        w = ancora;
    }

    premi(*w, u"Chiudi"_s);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messaggi(), QStringList{});
    // The lines once in the invoice; the file gone, from its place and from beside it.
    EXPECT_EQ(aggiunte(u"FatDett"_s, numRif, maxPrima), attese);
    EXPECT_FALSE(QFile::exists(scarico()));
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Seguito, FileCaricato,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoDopo{"Chiude", Dopo::Chiude},
                                                              CasoDopo{"EsceSenzaSalvare", Dopo::EsceSenzaSalvare},
                                                              CasoDopo{"CaricaDiNuovo", Dopo::CaricaDiNuovo},
                                                              CasoDopo{"CopiaPersa", Dopo::CopiaPersa})),
                         prova::nomeMotoreCaso);

// A file the reader wrote after the load keeps its place when the lines of the first are
// discarded: the first waits beside it, and the next load on the invoice, once the new file is
// loaded, finds it.
TEST_P(LetturaDett, UnFileNuovoAlSuoPostoNonVieneCopertoDaQuelloScartato)
{
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}, {u"QtaInizio"_s, u"15"_s},
                                 {u"QtaLung"_s, u"5"_s}, {u"CodArtSeqRic"_s, u"C"_s}, {u"CancFile"_s, u"S"_s}});
    file({u"VIT-M6-30     00003"_s});
    const qint32 numRif = fatturaConRighe();
    const qint32 maxPrima =
        valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    premi(*w, u"LetturaDaFile"_s);
    ASSERT_TRUE(prova::attendi([&] { return !w->mbLetturaInCorso; }, 20000));
    attendiAzioni(*w);
    file({u"TAS-8         00002"_s});
    risposte = {1};
    premi(*w, u"EsciNoSalva"_s);
    messaggi();
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif).size(), 1);

    Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    for (int i = 0; i < 2; ++i) {
        premi(*w, u"LetturaDaFile"_s);
        ASSERT_TRUE(prova::attendi([&] { return !w->mbLetturaInCorso; }, 20000));
        attendiAzioni(*w);
    }
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(nuoveRighe(numRif, maxPrima), (QStringList{u"TAS-8|2"_s, u"VIT-M6-30|3"_s}));
    premi(*w, u"Chiudi"_s);
    EXPECT_FALSE(QFile::exists(scarico()));
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
}

// The serial file is set aside the same way: discarded with the edit, it is back at its place.
TEST_P(LetturaDett, UscireSenzaSalvareRimetteIlFileDelleMatricole)
{
    fileSm77();
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    caricaMatricole(*w);
    ASSERT_EQ(messaggi(), QStringList{});
    ASSERT_EQ(righe(u"FatMatrApp"_s, numRif), 1);
    EXPECT_FALSE(QFile::exists(scarico()));
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif).size(), 1);

    risposte = {1};
    premi(*w, u"EsciNoSalva"_s);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s});
    EXPECT_EQ(righe(u"FatMatr"_s, numRif), 0);
    EXPECT_TRUE(QFile::exists(scarico()));
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
}

// The lines are in the invoice when the file set aside cannot be deleted: the clerk is told which
// file stays, and the close goes through.
TEST_P(LetturaDett, UnFileCheNonSiPuoCancellareDopoIlSalvataggioVieneDetto)
{
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}, {u"QtaInizio"_s, u"15"_s},
                                 {u"QtaLung"_s, u"5"_s}, {u"CodArtSeqRic"_s, u"C"_s}, {u"CancFile"_s, u"S"_s}});
    file({u"VIT-M6-30     00003"_s});
    const Sostituisci<Dettaglio::CancellaFile> rifiuto(Dettaglio::cancellaFileLetto(),
                                                 [](const QString &) { return u"Permesso negato"_s; });
    const qint32 numRif = fatturaConRighe();
    const qint32 maxPrima =
        valore(u"SELECT MAX(RigLiv) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    premi(*w, u"LetturaDaFile"_s);
    ASSERT_TRUE(prova::attendi([&] { return !w->mbLetturaInCorso; }, 20000));
    attendiAzioni(*w);
    const QStringList daParte = Dettaglio::FileDaParte(scarico(), kAnno, numRif);
    ASSERT_EQ(daParte.size(), 1);

    premi(*w, u"Chiudi"_s);
    const QStringList testi = messaggi();
    ASSERT_EQ(testi.size(), 1) << testi.join(u'|').toStdString();
    EXPECT_TRUE(testi.front().contains(u"Permesso negato ("_s + daParte.front() + u")"_s)) << testi.front().toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv > ?"_s,
                     {kAnno, numRif, maxPrima})
                  .toInt(),
              1);
}

// The serials of a serial file are in the invoice, and the file set aside could not be deleted
// after the save (the program may as well have stopped there): the save recorded it, so the next
// load on the invoice deletes it instead of reading it a second time, and tells the clerk why
// there is nothing to load.
TEST_P(LetturaDett, UnFileDelleMatricoleGiaNellaFatturaSiCancellaSenzaRileggerlo)
{
    fileSm77();
    const qint32 numRif = fatturaConRighe();
    const int righePrima = righe(u"FatDett"_s, numRif);
    QStringList daParte;
    {
        const Sostituisci<Dettaglio::CancellaFile> rifiuto(Dettaglio::cancellaFileLetto(),
                                                     [](const QString &) { return u"Permesso negato"_s; });
        frmFattDett *w = apriConMatricole(numRif, u"S"_s);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        caricaMatricole(*w);
        ASSERT_EQ(messaggi(), QStringList{});
        daParte = Dettaglio::FileDaParte(scarico(), kAnno, numRif);
        ASSERT_EQ(daParte.size(), 1);
        premi(*w, u"Chiudi"_s);
        ASSERT_EQ(messaggi().size(), 1);
        ASSERT_FALSE(w->isVisible());
    }
    // The grinder's line and its levy row, the serial on it, and the file still set aside.
    ASSERT_EQ(righe(u"FatDett"_s, numRif), righePrima + 2);
    ASSERT_EQ(righe(u"FatMatr"_s, numRif), 1);
    ASSERT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), daParte);

    Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    caricaMatricole(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Le righe del file ("_s + scarico() + u") sono già state caricate in questa fattura"_s});
    EXPECT_EQ(Dettaglio::FileDaParte(scarico(), kAnno, numRif), QStringList{});
    EXPECT_FALSE(QFile::exists(scarico()));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatFileLetti"_s).toInt(), 0);
    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(righe(u"FatDett"_s, numRif), righePrima + 2);
    EXPECT_EQ(righe(u"FatMatr"_s, numRif), 1);
}

// A serial file that gives one serial to two drills' lines: the second line refuses it, naming
// the first, as the serials window does.
TEST_P(LetturaDett, UnaMatricolaLettaPerDueRigheVaSoloSullaPrima)
{
    profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}, {u"QtaInizio"_s, u"21"_s},
                                  {u"QtaLung"_s, u"5"_s}, {u"MatrSuUltRiga"_s, u"U"_s}, {u"MatrLungMin"_s, u"10"_s},
                                  {u"CancFile"_s, u"N"_s}});
    file({u"TRA-18V             00001"_s, u"SN001"_s, u"TRA-18V             00001"_s, u"sn001"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"C"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    const int primaRiga = valore(u"SELECT MIN(RigDet) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv > ? AND "
                                 "Articolo = 'TRA-18V'"_s,
                                 {kAnno, numRif, maxPrima})
                              .toInt();
    const QString motivo = u"Matricola già inserita nella riga %1"_s.arg(primaRiga);
    EXPECT_EQ(messaggi(), (QStringList{motivo, resocontoDi(2, 1, 1, u"sn001"_s, motivo)}));
    EXPECT_EQ(nuoveRighe(numRif, maxPrima), (QStringList{u"TRA-18V|1"_s, u"RAEE-R4|1"_s, u"TRA-18V|1"_s, u"RAEE-R4|1"_s}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SN001'"_s,
                     {kAnno, numRif})
                  .toInt(),
              1);
    EXPECT_EQ(valore(u"SELECT RigLiv FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SN001'"_s,
                     {kAnno, numRif})
                  .toInt(),
              maxPrima + 1);
}

// The invoice's first article line sells SM-77 already, its type stored as "s": the serial
// file's SM-77, sold too ("S"), is the same unit sold twice and is refused naming that line.
TEST_P(LetturaDett, UnaMatricolaLettaCheUnAltraRigaVendeColTipoInMinuscoloVieneRifiutata)
{
    fileSm77();
    const qint32 numRif = fatturaConRighe();
    const qint32 altraRigLiv = valore(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? AND TipoRiga = 'A' "
                                      "ORDER BY RigDet LIMIT 1"_s,
                                      {kAnno, numRif})
                                   .toInt();
    ASSERT_GT(altraRigLiv, 0);
    esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, ?, 'SM-77', 's')"_s,
           {kAnno, numRif, altraRigLiv});
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int altraRigDet = valore(u"SELECT RigDet FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                                   {kAnno, numRif, altraRigLiv})
                                .toInt();
    caricaMatricole(*w);
    const QString motivo = u"Matricola già inserita nella riga %1"_s.arg(altraRigDet);
    EXPECT_EQ(messaggi(), (QStringList{motivo, resocontoDi(1, 0, 1, u"SM-77"_s, motivo)}));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND Matricola = 'SM-77'"_s,
                     {kAnno, numRif})
                  .toInt(),
              1);
}

// A serial file of three grinders, all loaded the year before: SM-77 is sold by the demo invoice
// 1, not yet posted, and is refused naming it, as the serials window refuses it; SM-78 sold by
// the invoice 2, posted already, and SM-79 taken back from a customer by the invoice 3 are loaded
// onto the grinder's new row.
TEST_P(LetturaDett, UnaMatricolaLettaCheUnAltraFatturaNonScaricataMuoveVieneRifiutata)
{
    struct Matricola {
        const char16_t *matricola;
        qint32 fattura;
        const char16_t *tipo;
        bool scaricata;
    };
    const Matricola matricole[] = {{u"SM-78", 2, u"S", true}, {u"SM-77", 1, u"S", false}, {u"SM-79", 3, u"R", false}};
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 901, ?)"_s, {QDate(2024, 6, 1)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 901, 1, 'SMER-125')"_s);
    QStringList righe;
    for (const Matricola &m : matricole) {
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, ?, 'C')"_s,
               {t(m.matricola)});
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, ?, 1, ?, ?)"_s,
               {kAnno, m.fattura, t(m.matricola), t(m.tipo)});
        if (m.scaricata)
            esegui(u"UPDATE FatTest SET NumMovim = 7, AnnoMovim = ? WHERE Anno = ? AND NumRif = ?"_s,
                   {kAnno, kAnno, m.fattura});
        righe << t(m.matricola) + u";1"_s;
    }
    fileMatricole(righe);
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    caricaMatricole(*w);
    const QString motivo = u"La matricola SM-77 è già nella fattura n. 1/%1 non ancora scaricata dal magazzino"_s.arg(kAnno);
    EXPECT_EQ(messaggi(), (QStringList{motivo, resocontoDi(3, 2, 1, u"SM-77"_s, motivo)}));
    QStringList caricate;
    QSqlQuery q = db.EseguiParametri(
        chiave, u"SELECT Matricola, RigLiv FROM FatMatrApp WHERE Anno = ? AND NumRif = ? AND RigLiv > ? ORDER BY Matricola"_s,
        {kAnno, numRif, maxPrima});
    while (q.next())
        caricate << q.value(0).toString() + u'/' + QString::number(q.value(1).toInt() - maxPrima);
    EXPECT_EQ(caricate, (QStringList{u"SM-78/1"_s, u"SM-79/1"_s}));
    EXPECT_EQ(nuoveRighe(numRif, maxPrima, u"Articolo, Qta"_s), (QStringList{u"SMER-125|2"_s, u"RAEE-R4|2"_s}));
}

// ---- a file refused serial by serial ----

// The grinders SM-1 … SM-4 loaded the year before; the demo invoice 1, not yet posted, sells
// SM-1 … SM-3. A file of them is refused serial by serial: the clerk answers the first box once.
struct CasoRifiuti {
    const char *nome;
    QStringList righe;         // the file
    std::deque<int> risposte;  // the clerk's answers to the boxes
    QStringList mostrati;      // the boxes, the account at the end last
    QStringList caricate;      // the serials loaded
};

void PrintTo(const CasoRifiuti &c, std::ostream *os) { *os << c.nome; }

class RifiutiDelFile : public LetturaDettCon<std::tuple<Motore, CasoRifiuti>> {};

TEST_P(RifiutiDelFile, UnFileRifiutatoSiRispondeUnaVolta)
{
    const CasoRifiuti &c = std::get<1>(GetParam());
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 901, ?)"_s, {QDate(2024, 6, 1)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 901, 1, 'SMER-125')"_s);
    for (const QString &m : {u"SM-1"_s, u"SM-2"_s, u"SM-3"_s, u"SM-4"_s})
        esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, ?, 'C')"_s, {m});
    for (const QString &m : {u"SM-1"_s, u"SM-2"_s, u"SM-3"_s})
        esegui(u"INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) VALUES (?, 1, 1, ?, 'S')"_s, {kAnno, m});
    fileMatricole(c.righe);
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const qint32 maxPrima = maxRigLiv(numRif);
    Messaggi::azzeraMostrati();
    this->risposte = c.risposte;
    caricaMatricole(*w);

    QStringList testi;
    for (const MessaggioMostrato &m : Messaggi::mostrati())
        testi << m.testo;
    EXPECT_EQ(testi, c.mostrati);
    // Each refusal offers the three ways on; the account closes with "&Ok".
    for (qsizetype i = 0; i < Messaggi::mostrati().size(); ++i) {
        const bool resoconto = i + 1 == Messaggi::mostrati().size();
        EXPECT_EQ(Messaggi::mostrati()[i].pulsanti, resoconto ? QStringList{u"&Ok"_s}
                                                              : (QStringList{u"&Ok"_s, u"Ok a &tutte"_s, u"&Interrompi"_s}))
            << i;
    }
    EXPECT_TRUE(this->risposte.empty()) << this->risposte.size() << " risposte non usate";
    EXPECT_FALSE(w->mbLettMatrInCorso);
    EXPECT_EQ(matricoleApp(numRif, maxPrima + 1), c.caricate);
}

QString inFattura1(const char *m)
{
    return u"La matricola %1 è già nella fattura n. 1/%2 non ancora scaricata dal magazzino"_s.arg(QString::fromUtf8(m))
        .arg(DettCore::kAnno);
}
const QStringList kTuttiRifiuti{u"SM-1;1"_s, u"SM-2;1"_s, u"SM-3;1"_s, u"SM-4;1"_s};

INSTANTIATE_TEST_SUITE_P(
    Motori, RifiutiDelFile,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // "&Ok" to each: every refusal told, then the account.
            CasoRifiuti{"OkAOgnuna", kTuttiRifiuti, {1, 1, 1},
                        {inFattura1("SM-1"), inFattura1("SM-2"), inFattura1("SM-3"),
                         resocontoDi(4, 1, 3, u"SM-1"_s, inFattura1("SM-1"))},
                        {u"SM-4"_s}},
            // "Ok a tutte" at the first: the rest loads untold.
            CasoRifiuti{"OkATutte", kTuttiRifiuti, {2},
                        {inFattura1("SM-1"), resocontoDi(4, 1, 3, u"SM-1"_s, inFattura1("SM-1"))}, {u"SM-4"_s}},
            // "Interrompi" at the first: the load ends there, as at its end.
            CasoRifiuti{"Interrompi", kTuttiRifiuti, {3},
                        {inFattura1("SM-1"), resocontoDi(1, 0, 1, u"SM-1"_s, inFattura1("SM-1"))}, {}},
            // The box closed with Esc: as "Interrompi".
            CasoRifiuti{"Esc", kTuttiRifiuti, {0},
                        {inFattura1("SM-1"), resocontoDi(1, 0, 1, u"SM-1"_s, inFattura1("SM-1"))}, {}},
            // A serial read twice for one line: the second is named.
            CasoRifiuti{"DueVolteSullaRiga", {u"SM-4;1"_s, u"SM-4;1"_s}, {1},
                        {u"Matricola già inserita: SM-4"_s,
                         resocontoDi(2, 1, 1, u"SM-4"_s, u"Matricola già inserita: SM-4"_s)},
                        {u"SM-4"_s}})),
    prova::nomeMotoreCaso);

// ---- the hourglass of the close ----

// The detail window closed on a serial file's lines: the write-back runs under the hourglass, by
// the toolbar's "Chiudi" as by F10 on the empty new row; the file set aside goes once the lines
// are in the invoice, while the hourglass is still on.
struct CasoChiusura {
    const char *nome;
    bool f10;
};

void PrintTo(const CasoChiusura &c, std::ostream *os) { *os << c.nome; }

class ChiusuraConClessidra : public LetturaDettCon<std::tuple<Motore, CasoChiusura>> {};

TEST_P(ChiusuraConClessidra, LaChiusuraMostraLaClessidra)
{
    profilo(u"LettMatrDafile"_s, {{u"FissoSep"_s, u"S"_s}, {u"Separatore"_s, u";"_s}, {u"CodInizio"_s, u"1"_s},
                                  {u"QtaInizio"_s, u"2"_s}, {u"SegnalNonUlt"_s, u"N"_s}, {u"CancFile"_s, u"S"_s}});
    esegui(u"INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, 901, ?)"_s, {QDate(2024, 6, 1)});
    esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, 901, 1, 'SMER-125')"_s);
    esegui(u"INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2024, 901, 1, 'SM-4', 'C')"_s);
    file({u"SM-4;1"_s});
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apriConMatricole(numRif, u"S"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    caricaMatricole(*w);
    ASSERT_EQ(messaggi(), QStringList{});
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    std::vector<bool> clessidra;
    const Sostituisci<Dettaglio::CancellaFile> cancella(Dettaglio::cancellaFileLetto(), [&](const QString &f) {
        const QCursor *c = QApplication::overrideCursor();
        clessidra.push_back(c && c->shape() == Qt::WaitCursor);
        return QFile::remove(f) ? QString() : u"non cancellato"_s;
    });
    if (std::get<1>(GetParam()).f10) {
        premi(*w, u"Nuovo"_s);
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == w ? fuoco : static_cast<QWidget *>(w), Qt::Key_F10);
    } else {
        premi(*w, u"Chiudi"_s);
    }
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(clessidra, std::vector<bool>{true});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatMatr WHERE Anno = ? AND NumRif = ? AND Matricola = 'SM-4'"_s, {kAnno, numRif})
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraConClessidra,
                         ::testing::Combine(prova::motori(), ::testing::Values(CasoChiusura{"Chiudi", false},
                                                                                CasoChiusura{"F10", true})),
                         prova::nomeMotoreCaso);

// ---- numbers of a profile that cannot stand ----

struct CasoValore {
    const char16_t *nome;
    const char16_t *sezione;  // LettArtDafile or LettMatrDafile
    const char16_t *chiave;
    const char16_t *valore;
    bool detto;     // the clerk is told which key of which profile
    bool visibile;  // the profile's button
};

class ValoreProfilo : public LetturaCon<std::tuple<Motore, CasoValore>> {};

// The window opens whatever the profile says; a number that cannot stand is named and its
// profile's button hidden, a number that is no number is 0 as always.
TEST_P(ValoreProfilo, LaFinestraSiApreEIlProfiloNonSiUsa)
{
    const CasoValore &c = std::get<1>(GetParam());
    const QString sezione = t(c.sezione);
    profilo(u"LettArtDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"13"_s}, {u"QtaInizio"_s, u"15"_s},
                                 {u"QtaLung"_s, u"5"_s}});
    profilo(u"LettMatrDafile"_s, {{u"CodInizio"_s, u"1"_s}, {u"CodLung"_s, u"20"_s}});
    profilo(sezione, {{t(c.chiave), t(c.valore)}});
    frmFattDett *w = apri(fatturaConRighe(), [](Testata::ContestoDettaglio &ctx) {
        ctx.obMatrGest = true;
        ctx.osTipOpe = u"S"_s;
    });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QStringList testi = messaggi();
    if (c.detto) {
        EXPECT_EQ(testi, QStringList{u"Profilo di lettura «%1» (%2): valore non valido per %3 (%4)"_s.arg(
                             sezione, fileIni(), t(c.chiave), t(c.valore))});
    } else {
        EXPECT_EQ(testi, QStringList{});
    }
    const bool matricole = sezione == u"LettMatrDafile"_s;
    EXPECT_EQ(w->tolLinPag->visibile(matricole ? u"LettMatr"_s : u"LetturaDaFile"_s), c.visibile);
    // The other profile is not touched.
    EXPECT_TRUE(w->tolLinPag->visibile(matricole ? u"LetturaDaFile"_s : u"LettMatr"_s));
    // The window works: a row is saved as ever.
    digita(*w, 30, u"9"_s);
    premi(*w, u"Salva"_s);
    EXPECT_EQ(w->ogLinPag->Stato(), 1) << messaggi().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Valori, ValoreProfilo,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoValore{u"InizioCodiceOltre16Bit", u"LettArtDafile", u"CodInizio", u"40000", true, false},
            CasoValore{u"LarghezzaCodiceOltre16Bit", u"LettArtDafile", u"CodLung", u"70000", true, false},
            CasoValore{u"InizioQuantitaNegativo", u"LettArtDafile", u"QtaInizio", u"-2", true, false},
            CasoValore{u"InizioCodiceNegativoOltre16Bit", u"LettArtDafile", u"CodInizio", u"-40000", true, false},
            CasoValore{u"InizioCodiceNonNumerico", u"LettArtDafile", u"CodInizio", u"abc", false, false},
            CasoValore{u"LunghezzaMinimaMatricolaOltre16Bit", u"LettMatrDafile", u"MatrLungMin", u"99999", true, false},
            CasoValore{u"LunghezzaMinimaMatricolaNegativa", u"LettMatrDafile", u"MatrLungMin", u"-1", false, true},
            CasoValore{u"InizioMatricolaOltre16Bit", u"LettMatrDafile", u"CodInizio", u"32768", true, false})),
    prova::nomeMotoreCaso);

INSTANTIATE_TEST_SUITE_P(Motori, LetturaDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provadett::letturadetttest
