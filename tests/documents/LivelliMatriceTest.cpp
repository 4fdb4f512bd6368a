// The level matrix of a line as the clerk uses it: opened from a line of a size and colour
// article of a demo invoice, quantities digitate into its cells, saved; the line takes the totals
// of the stored level rows.
//
// The line of the tests (demo invoice 8, price list L1): the jacket GIU-LAV by size (46 … 56,
// across) and colour (BLU, GRI, NER, down), sizes 50 and 52 in BLU, 5 pieces each at 38,50, no
// discount: 10 pieces, 385,00. The article has one price for every level.
#include "ProvaLivelli.h"
#include "support/AltroBanco.h"
#include "support/Attesa.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaliv {
namespace livellimatricetest {
namespace {

const QStringList RigheDemo{u"50/BLU=5"_s, u"52/BLU=5"_s};

class Matrice : public LivDb<Motore> {
protected:
    frmFattDett *w = nullptr;
    QPointer<Documenti::frmGestLivelli> f;

    void apriMatrice(const std::function<void(Testata::ContestoDettaglio &)> &adatta = {})
    {
        w = apriSullaRiga(u"GIU-LAV"_s, 2, adatta);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        f = matrice(*w);
        ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    }
    // The line as the detail window and its working copy hold it.
    void rigaVale(double qta, double totale)
    {
        EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), qta);
        EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), totale);
        EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), qta);
        EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), totale);
    }
};

TEST_P(Matrice, UnaCellaNuovaSalvataConF10DaAllaRigaITotaliDeiLivelli)
{
    apriMatrice();
    EXPECT_TRUE(f->windowTitle().startsWith(u"Gestione livelli Dirette e Riepilogative"_s)) << f->windowTitle().toStdString();
    EXPECT_EQ(f->griglia->model()->headerData(0, Qt::Horizontal).toString(), u"46"_s);
    EXPECT_EQ(f->griglia->model()->headerData(2, Qt::Vertical).toString(), u"NER"_s);
    EXPECT_EQ(f->msCelQta(3, 1), u"5"_s);
    EXPECT_EQ(f->msCelQta(4, 1), u"5"_s);
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
    EXPECT_EQ(f->lab(280)->text(), u"385,00"_s);

    // Two pieces of size 46 in NER: the cell takes the line's price, 2 x 38,50 = 77,00.
    scriviCella(*f, 1, 3, u"2"_s);
    EXPECT_EQ(f->txt(30)->text(), u"46"_s);
    EXPECT_EQ(f->txt(40)->text(), u"NER"_s);
    EXPECT_EQ(f->txt(60)->text(), u"38,50"_s);
    EXPECT_EQ(f->txt(70)->text(), u"77,00"_s);
    EXPECT_EQ(f->lab(270)->text(), u"12"_s);
    EXPECT_EQ(f->lab(280)->text(), u"462,00"_s);

    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), (QStringList{u"46/NER=2"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}));
    // 10 + 2 pieces, 385,00 + 77,00: the sums of the stored rows.
    rigaVale(12, 462);
    EXPECT_EQ(sommaLivelli(u"Qta"_s), 12.0);
    EXPECT_EQ(sommaLivelli(u"ValTotale"_s), 462.0);

    // Opened again, the matrix shows the stored cells.
    f = matrice(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->msCelQta(1, 3), u"2"_s);
    EXPECT_EQ(f->lab(270)->text(), u"12"_s);
}

// The levels' descriptions, read apart from their codes, reach the panel and the headers' tips;
// a level the level table does not describe (GRI here) is in the matrix all the same, without one.
TEST_P(Matrice, ILivelliMostranoLeLoroDescrizioni)
{
    esegui(u"DELETE FROM Livelli WHERE Livello = 'GRI'"_s);
    apriMatrice();
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(f->txt(30)->text(), u"46"_s);
    EXPECT_EQ(f->lab(30)->text(), u"Taglia 46"_s);
    EXPECT_EQ(f->txt(40)->text(), u"BLU"_s);
    EXPECT_EQ(f->lab(40)->text(), u"Blu navy"_s);
    QAbstractItemModel &m = *f->griglia->model();
    EXPECT_EQ(m.headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Taglia 56"_s);
    EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), u"GRI"_s);
    EXPECT_EQ(m.headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(), QString());
    EXPECT_EQ(m.headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(), u"Nero"_s);
    scriviCella(*f, 2, 3, u"1"_s);
    EXPECT_EQ(f->lab(30)->text(), u"Taglia 48"_s);
    EXPECT_EQ(f->lab(40)->text(), u"Nero"_s);
}

TEST_P(Matrice, UscireSenzaSalvareChiedeENonCambiaNulla)
{
    apriMatrice();
    scriviCella(*f, 1, 3, u"2"_s);
    risposte = {2};  // "&Annulla": the window stays
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);  // "&Ok"
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_EQ(righeLivelli(), RigheDemo);
    rigaVale(10, 385);
}

TEST_P(Matrice, DopoUnSalvaLUscitaSenzaSalvareDaITotaliSalvati)
{
    apriMatrice();
    scriviCella(*f, 1, 3, u"2"_s);
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    ASSERT_TRUE(f);
    // Seven more pieces digitate after the save and left unsaved: the line gets what is stored,
    // 12 pieces for 462,00, not the 19 the matrix shows.
    scriviCella(*f, 2, 2, u"7"_s);
    EXPECT_EQ(f->lab(270)->text(), u"19"_s);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    EXPECT_EQ(righeLivelli(), (QStringList{u"46/NER=2"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}));
    rigaVale(12, 462);
}

// The level rows are the working copy's: once another hand deleted the invoice's lock row and
// another program took the lock, the matrix's save is refused in the words of the lines' close,
// and the line keeps its level rows.
TEST_P(Matrice, SenzaIlBloccoDellaFatturaLaMatriceNonSiSalva)
{
    apriMatrice();
    scriviCella(*f, 1, 3, u"2"_s);
    messaggi();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, DettCore::kAnno, numRif));
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), RigheDemo);
}

TEST_P(Matrice, UnaQuantitaNegativaNonSiSalva)
{
    apriMatrice();
    // 10 - 3 = 7 would be told to the line while the cell of -3 got no row.
    scriviCella(*f, 1, 3, u"-3"_s);
    tasto(Qt::Key_F10);
    EXPECT_EQ(messaggi(), QStringList{u"Quantità negativa nel livello 46 NER: impossibile salvare"_s});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->miPos1(), 1);
    EXPECT_EQ(f->miPos2(), 3);
    EXPECT_EQ(righeLivelli(), RigheDemo);
}

TEST_P(Matrice, SenzaQuantitaNonSiSalva)
{
    apriMatrice();
    scriviCella(*f, 3, 1, u"0"_s);
    scriviCella(*f, 4, 1, u"0"_s);
    tasto(Qt::Key_F10);
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile salvare senza inserire delle quantità"_s});
    ASSERT_TRUE(f);
    EXPECT_EQ(righeLivelli(), RigheDemo);
}

TEST_P(Matrice, UnaRigaDiUnLivelloFuoriGruppoResta)
{
    ASSERT_TRUE(trovaRiga(u"GIU-LAV"_s, 2));
    // A stored row of a size no longer in the group: 1 piece of "99" in BLU for 38,50.
    w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    esegui(u"INSERT INTO FatLivApp (Anno, NumRif, RigLiv, Livello1, Livello2, UM, FatCon, Qta, ValUnitario, ValTotale) "
           "VALUES (?, ?, ?, '99', 'BLU', 'PZ', 1, 1, 38.5, 38.5)"_s,
           {DettCore::kAnno, numRif, rigLiv});
    f = matrice(*w);
    ASSERT_TRUE(f);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m.front().contains(u"livelli non previsti"_s)) << m.front().toStdString();
    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s, u"99/BLU=1"_s}));
    // 10 + 1 pieces, 385,00 + 38,50.
    rigaVale(11, 423.5);
}

TEST_P(Matrice, SeILivelliNonSiLeggonoLeRigheDellaLineaSiLeggonoEResta)
{
    ASSERT_TRUE(trovaRiga(u"GIU-LAV"_s, 2));
    w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    // The levels of the groups cannot be read: the opening reads everything in one go, and the
    // line's rows, which come after the levels, are read all the same.
    esegui(u"ALTER TABLE LivComp RENAME TO LivCompAltrove"_s);
    f = matrice(*w);
    ASSERT_TRUE(f);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
    EXPECT_TRUE(m.back().contains(u"contiene 2 righe con livelli non previsti"_s)) << m.back().toStdString();
    EXPECT_EQ(f->miNumLiv[1], 0);
    EXPECT_EQ(f->miNumLiv[2], 0);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_EQ(righeLivelli(), RigheDemo);
    esegui(u"ALTER TABLE LivCompAltrove RENAME TO LivComp"_s);
}

INSTANTIATE_TEST_SUITE_P(Motori, Matrice, prova::motori(), prova::nomeMotore);

// ---- what a save writes ----

struct CasoScrittura {
    const char16_t *nome;
    bool diretta;  // rows read and written straight through the engine; false: through the Qt driver
};

class ScritturaMatrice : public LivDb<std::tuple<Motore, CasoScrittura>> {
protected:
    const bool pg = LettorePg::consentito(), sqlite = LettoreSqlite::consentito();
    void SetUp() override
    {
        LivDb::SetUp();
        LettorePg::consenti(std::get<1>(GetParam()).diretta);
        LettoreSqlite::consenti(std::get<1>(GetParam()).diretta);
    }
    void TearDown() override
    {
        LettorePg::consenti(pg);
        LettoreSqlite::consenti(sqlite);
        LivDb::TearDown();
    }
    // Every stored row of the line given StatoRiga `stato` (Null when empty).
    void segnaRighe(const QString &stato)
    {
        esegui(u"UPDATE FatLivApp SET StatoRiga = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
               {stato.isEmpty() ? QVariant() : QVariant(stato), DettCore::kAnno, numRif, rigLiv});
    }
    qint64 conMarca()
    {
        return valore(u"SELECT COUNT(*) FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND StatoRiga = 'M'"_s,
                      {DettCore::kAnno, numRif, rigLiv})
            .toLongLong();
    }
    // The matrix of the jacket's line opened from the detail window `w`, each of its 6 x 3 cells
    // given quantity `qta(h, v)` and saved: 18 rows stored.
    void salvaTutte(frmFattDett *&w, QPointer<Documenti::frmGestLivelli> &f, const std::function<QString(int, int)> &qta)
    {
        w = apriSullaRiga(u"GIU-LAV"_s, 2);
        ASSERT_NE(w, nullptr);
        f = matrice(*w);
        ASSERT_TRUE(f);
        for (int v = 1; v <= 3; ++v)
            for (int h = 1; h <= 6; ++h)
                scriviCella(*f, h, v, qta(h, v));
        QTest::mouseClick(f->comSalva, Qt::LeftButton);
        ASSERT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
        ASSERT_EQ(righeLivelli().size(), 18);
    }
};

TEST_P(ScritturaMatrice, UnSalvataggioScriveSoloLeRigheCambiate)
{
    frmFattDett *w = nullptr;
    QPointer<Documenti::frmGestLivelli> f;
    // Every one of the 6 x 3 cells filled, 1 to 18 pieces in reading order: 171 pieces at 38,50
    // = 6.583,50 less the article's 5% quantity discount, each cell's amount rounded (about
    // 6.254,33): 6.254,37. 18 rows written in batches of 16 and 2.
    salvaTutte(w, f, [](int h, int v) { return QString::number(h + 6 * (v - 1)); });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(righeLivelli().front(), u"46/BLU=1"_s);
    EXPECT_EQ(righeLivelli().back(), u"56/NER=18"_s);
    EXPECT_EQ(sommaLivelli(u"Qta"_s), 171.0);
    EXPECT_NEAR(sommaLivelli(u"ValTotale"_s), 6254.37, 1e-9);

    // A mark on every stored row: a row the next save leaves alone keeps it.
    segnaRighe(u"M"_s);
    // 48/NER from 14 to 40 pieces, 46/BLU and 48/BLU emptied: 171 - 14 + 40 - 1 - 2 = 194.
    scriviCella(*f, 2, 3, u"40"_s);
    scriviCella(*f, 1, 1, u"0"_s);
    scriviCella(*f, 2, 1, u"0"_s);
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    ASSERT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli().size(), 16);
    EXPECT_EQ(conMarca(), 15);
    EXPECT_TRUE(righeLivelli().contains(u"48/NER=40"_s));
    EXPECT_FALSE(righeLivelli().contains(u"46/BLU=1"_s));
    EXPECT_EQ(sommaLivelli(u"Qta"_s), 194.0);
    // A save with nothing changed writes nothing.
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    EXPECT_EQ(conMarca(), 15);

    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    // 194 x 38,50 = 7.469,00 less 5% by cell (about 7.095,55): 7.095,59, the stored rows' totals.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), 194.0);
    EXPECT_NEAR(Funzioni::ValDbl(w->txt(70)->text()), 7095.59, 1e-9);
    EXPECT_NEAR(sommaLivelli(u"ValTotale"_s), 7095.59, 1e-9);
    // Opened again (the marks taken off first: every stored row as a save writes it), the matrix
    // shows the stored cells.
    segnaRighe(QString());
    f = matrice(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->msCelQta(2, 3), u"40"_s);
    EXPECT_TRUE(f->msCelQta(1, 1).isEmpty());
    EXPECT_EQ(f->lab(270)->text(), u"194"_s);
    // One cell changed after that opening: the save compares with the rows the opening read and
    // writes that row alone (50/GRI from 9 to 10 pieces).
    segnaRighe(u"M"_s);
    scriviCella(*f, 3, 2, u"10"_s);
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    ASSERT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli().size(), 16);
    EXPECT_EQ(conMarca(), 15);
    EXPECT_TRUE(righeLivelli().contains(u"50/GRI=10"_s));
    EXPECT_EQ(sommaLivelli(u"Qta"_s), 195.0);
}

// A matrix of 9 sizes by 8 colours, all 72 cells filled: the first save writes two full batches
// of 32 rows and 8 more; changing 40 scattered cells (4 emptied, 36 with new quantities)
// rewrites 36 rows, one full batch and 4 more. Every cell is at the line's 38,50 less the 5 %
// quantity discount of more than 20 pieces: 36,575 a piece, each cell's amount rounded half up.
TEST_P(ScritturaMatrice, SettantaduoCelleSiSalvanoInLottiPieniERestano)
{
    // The jacket's groups grown in this company: sizes 58, 60, 62 and colours BIA, ROS (already
    // levels of the polo shirts), GIA, MAR, VER.
    for (const char16_t *t : {u"58", u"60", u"62"}) {
        esegui(u"INSERT INTO Livelli (Livello, Descrizione) VALUES (?, ?)"_s, {QString::fromUtf16(t), u"Taglia "_s + QString::fromUtf16(t)});
        esegui(u"INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', ?)"_s, {QString::fromUtf16(t)});
    }
    for (const char16_t *c : {u"GIA", u"MAR", u"VER"})
        esegui(u"INSERT INTO Livelli (Livello, Descrizione) VALUES (?, ?)"_s, {QString::fromUtf16(c), u"Colore "_s + QString::fromUtf16(c)});
    for (const char16_t *c : {u"BIA", u"ROS", u"GIA", u"MAR", u"VER"})
        esegui(u"INSERT INTO LivComp (LivGruppo, Livello) VALUES ('COLORI', ?)"_s, {QString::fromUtf16(c)});

    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    QPointer<Documenti::frmGestLivelli> f = matrice(*w);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->griglia->model()->columnCount(), 9);
    ASSERT_EQ(f->griglia->model()->rowCount(), 8);
    // "size/colour" of a cell of the matrix open.
    const auto cella = [&](int h, int v) {
        const QAbstractItemModel *m = f->griglia->model();
        return m->headerData(h - 1, Qt::Horizontal).toString() + u'/' + m->headerData(v - 1, Qt::Vertical).toString();
    };

    // The quantities digitate, by "size/colour"; what the stored rows must hold; the line's totals.
    std::map<QString, int> digitate;
    const auto attese = [&] {
        QStringList out;
        for (const auto &[k, q] : digitate)
            out << u"%1=%2:38.5:%3"_s.arg(k).arg(q).arg(QString::number((q * 36575LL + 5) / 10 / 100.0, 'f', 2));
        return out;
    };
    const auto salvate = [&] {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(chiave, u"SELECT Livello1, Livello2, Qta, ValUnitario, ValTotale FROM FatLivApp "
                                                    "WHERE Anno = ? AND NumRif = ? AND RigLiv = ? ORDER BY Livello1, Livello2"_s,
                                         {DettCore::kAnno, numRif, rigLiv});
        while (q.next())
            out << u"%1/%2=%3:%4:%5"_s.arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble()),
                                           QString::number(q.value(3).toDouble()), QString::number(q.value(4).toDouble(), 'f', 2));
        return out;
    };
    const auto rigaUgualeAlleRighe = [&] {
        qint64 pezzi = 0, centesimi = 0;
        for (const auto &[k, q] : digitate) {
            pezzi += q;
            centesimi += (q * 36575LL + 5) / 10;
        }
        EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), static_cast<double>(pezzi));
        EXPECT_NEAR(Funzioni::ValDbl(w->txt(70)->text()), centesimi / 100.0, 1e-9);
        EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), sommaLivelli(u"Qta"_s));
        EXPECT_NEAR(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), sommaLivelli(u"ValTotale"_s), 1e-9);
        EXPECT_NEAR(sommaLivelli(u"ValTotale"_s), centesimi / 100.0, 1e-9);
    };

    // 1 to 9 pieces in every cell.
    for (int v = 1; v <= 8; ++v)
        for (int h = 1; h <= 9; ++h) {
            const int q = (5 * h + 3 * v) % 9 + 1;
            scriviCella(*f, h, v, QString::number(q));
            digitate[cella(h, v)] = q;
        }
    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    ASSERT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(salvate(), attese());
    rigaUgualeAlleRighe();

    // Opened again, 40 cells changed in a scattered order: every tenth emptied, the others from
    // 10 pieces up.
    f = matrice(*w);
    ASSERT_TRUE(f);
    for (int k = 0; k < 40; ++k) {
        const int i = k * 29 % 72, h = i % 9 + 1, v = i / 9 + 1;
        EXPECT_EQ(f->msCelQta(h, v), QString::number(digitate[cella(h, v)])) << cella(h, v).toStdString();
        if (k % 10 == 0) {
            scriviCella(*f, h, v, u"0"_s);
            digitate.erase(cella(h, v));
        } else {
            scriviCella(*f, h, v, QString::number(10 + k));
            digitate[cella(h, v)] = 10 + k;
        }
    }
    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    ASSERT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(digitate.size(), 68u);
    EXPECT_EQ(salvate(), attese());
    rigaUgualeAlleRighe();
}

INSTANTIATE_TEST_SUITE_P(Matrice, ScritturaMatrice,
                         ::testing::Combine(prova::motori(), ::testing::Values(CasoScrittura{u"diretta", true},
                                                                                 CasoScrittura{u"driver Qt", false})),
                         prova::nomeMotoreCaso);

// ---- what the opening reads ----

// The opening reads the captions of the level groups, the levels, the line's rows and the stock
// of every pair of levels together: straight through the engine (on PostgreSQL in one round trip)
// or through the Qt driver.
class AperturaMatrice : public ScritturaMatrice {};

TEST_P(AperturaMatrice, MostraGruppiCelleEGiacenzaDellaCellaCorrente)
{
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &c) { c.osMagazzino = u"01"_s; });
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->miAnnoMag, 0);
    esegui(u"DELETE FROM ArticoliProg WHERE Articolo = 'GIU-LAV'"_s);
    const auto prog = [&](const char *magazzino, const char *l1, const char *l2, double iniziale, double carico, double scarico,
                          double ordFor, double impCli) {
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, QtaScarico, "
               "QtaOrdFor, QtaImpCli) VALUES (?, ?, 'GIU-LAV', ?, ?, ?, ?, ?, ?, ?)"_s,
               {w->miAnnoMag, QString::fromLatin1(magazzino), QString::fromLatin1(l1), QString::fromLatin1(l2), iniziale, carico,
                scarico, ordFor, impCli});
    };
    // 50/BLU in warehouse 01: 10 + 5 - 3 = 12 on hand, 12 + 4 ordered - 6 committed = 10
    // available; its row of warehouse 02 does not count. 46/NER: 2 - 5 = -3 on hand and available.
    prog("01", "50", "BLU", 10, 5, 3, 4, 6);
    prog("02", "50", "BLU", 100, 0, 0, 0, 0);
    prog("01", "46", "NER", 2, 0, 5, 0, 0);
    QPointer<Documenti::frmGestLivelli> f = matrice(*w);
    ASSERT_TRUE(f);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(f->labLiv1->text(), u"Taglie:"_s);
    EXPECT_EQ(f->labLiv2->text(), u"Colori:"_s);
    EXPECT_EQ(f->miNumLiv[1], 6);
    EXPECT_EQ(f->miNumLiv[2], 3);
    EXPECT_EQ(f->msLivCod[1].join(u','), u"46,48,50,52,54,56"_s);
    EXPECT_EQ(f->msLivCod[2].join(u','), u"BLU,GRI,NER"_s);
    EXPECT_EQ(f->msCelQta(3, 1), u"5"_s);
    EXPECT_EQ(f->msCelQta(4, 1), u"5"_s);

    f->ogGriglia->ImpCellaCorrente(3, 1, true);
    EXPECT_EQ(f->lab(140)->text(), u"12"_s);
    EXPECT_EQ(f->lab(130)->text(), u"10"_s);
    f->ogGriglia->ImpCellaCorrente(1, 3, true);
    EXPECT_EQ(f->lab(140)->text(), u"-3"_s);
    EXPECT_EQ(f->lab(130)->text(), u"-3"_s);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
}

// Stored rows whose figures come back in rows far apart, with a pending quantity on some and a
// level code stored in other capitals than the level's: opened again, every cell shows what it
// showed, and a save with nothing changed keeps every row as it was.
TEST_P(AperturaMatrice, UnaRiaperturaMostraOgniRigaComeSalvata)
{
    frmFattDett *w = nullptr;
    QPointer<Documenti::frmGestLivelli> f;
    // 3 and 7 pieces in turn over the 6 x 3 cells: 9 x 3 + 9 x 7 = 90 pieces.
    salvaTutte(w, f, [](int h, int v) { return (h + v) % 2 ? u"7"_s : u"3"_s; });
    if (HasFatalFailure())
        return;
    const auto celle = [&] {
        QStringList out;
        for (int v = 1; v <= 3; ++v)
            for (int h = 1; h <= 6; ++h)
                out << f->msCelQta(h, v) + u'|' + f->msCelImp(h, v);
        return out;
    };
    const QStringList salvate = celle(), righe = dueColonne(u"Qta"_s, u"ValTotale"_s);
    const QString totale = f->lab(280)->text();
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    messaggi();
    const auto conProvvisoria = [&] {
        return valore(u"SELECT COUNT(*) FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND QtaProv = 2"_s,
                      {DettCore::kAnno, numRif, rigLiv})
            .toLongLong();
    };
    esegui(u"UPDATE FatLivApp SET QtaProv = 2 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND Livello1 IN ('46', '50')"_s,
           {DettCore::kAnno, numRif, rigLiv});
    esegui(u"UPDATE FatLivApp SET Livello2 = 'blu' WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND Livello1 = '48' "
           "AND Livello2 = 'BLU'"_s,
           {DettCore::kAnno, numRif, rigLiv});
    ASSERT_EQ(conProvvisoria(), 6);

    f = matrice(*w);
    ASSERT_TRUE(f);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(celle(), salvate);
    EXPECT_EQ(f->lab(270)->text(), u"90"_s);
    EXPECT_EQ(f->lab(280)->text(), totale);
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(dueColonne(u"Qta"_s, u"ValTotale"_s), righe);
    EXPECT_EQ(conProvvisoria(), 6);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
}

INSTANTIATE_TEST_SUITE_P(Matrice, AperturaMatrice,
                         ::testing::Combine(prova::motori(), ::testing::Values(CasoScrittura{u"diretta", true},
                                                                                 CasoScrittura{u"driver Qt", false})),
                         prova::nomeMotoreCaso);

// A read of the opening that fails: the clerk is told, the window shows what the other reads
// gave, and the connection is left as free as before the opening, for the reads and the writes
// that follow (on PostgreSQL the opening's statements go out together, in one batch).
struct CasoGuasto {
    const char16_t *nome;
    bool soloPg;                 // the failure can only be made on PostgreSQL
    QStringList guasta, ripara;  // the statements that make the read fail and undo it
    bool celleMostrate;          // the line's rows reached the cells
};

class GuastoApertura : public LivDb<std::tuple<Motore, CasoGuasto>> {};

TEST_P(GuastoApertura, AvvisaEDopoLaConnessioneServeAncora)
{
    const CasoGuasto &c = std::get<1>(GetParam());
    if (c.soloPg && std::get<0>(GetParam()) != Motore::PostgreSQL)
        GTEST_SKIP() << "guasto possibile solo su PostgreSQL";
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &x) { x.osMagazzino = u"01"_s; });
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->miAnnoMag, 0);
    for (const QString &sql : c.guasta)
        esegui(sql);
    QPointer<Documenti::frmGestLivelli> f = matrice(*w);
    for (const QString &sql : c.ripara)
        esegui(sql);
    ASSERT_TRUE(f);
    const QStringList m = messaggi();
    ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
    EXPECT_FALSE(m.front().isEmpty());
    EXPECT_EQ(f->msLivCod[1].join(u','), u"46,48,50,52,54,56"_s);
    EXPECT_EQ(f->msCelQta(3, 1) == u"5"_s && f->msCelQta(4, 1) == u"5"_s, c.celleMostrate);
    // The same connection reads and writes again: a save of the cells shown, the rows read back.
    EXPECT_EQ(righeLivelli(), RigheDemo);
    if (c.celleMostrate) {
        scriviCella(*f, 1, 2, u"2"_s);
        QTest::mouseClick(f->comSalva, Qt::LeftButton);
        EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
        EXPECT_EQ(righeLivelli(), (QStringList{u"46/GRI=2"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}));
    }
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    messaggi();
    EXPECT_EQ(righeLivelli().size(), c.celleMostrate ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Matrice, GuastoApertura,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // The stock, read last: the cells are shown without it.
            CasoGuasto{u"Giacenze", false, {u"ALTER TABLE ArticoliProg RENAME TO ArticoliProgAltrove"_s},
                       {u"ALTER TABLE ArticoliProgAltrove RENAME TO ArticoliProg"_s}, true},
            // The line's rows fail on the row of size 52, after the row of size 50 came.
            CasoGuasto{u"RigheAMeta",
                       true,
                       {u"ALTER TABLE FatLivApp RENAME TO FatLivAppVera"_s,
                        u"CREATE VIEW FatLivApp AS SELECT Anno, NumRif, RigLiv, Livello1, Livello2, UM, FatCon, "
                        "Qta / CASE WHEN Livello1 = '52' THEN 0 ELSE 1 END AS Qta, ValUnitario, ValTotale, ScontoTot, "
                        "FlagStato, ValLire, ValEuro, QtaProv, RigLivOrig, StatoRiga FROM FatLivAppVera ORDER BY Livello1"_s},
                       {u"DROP VIEW FatLivApp"_s, u"ALTER TABLE FatLivAppVera RENAME TO FatLivApp"_s},
                       false})),
    prova::nomeMotoreCaso);

// ---- the keyboard ----

struct CasoTasto {
    const char16_t *nome;
    int h, v;        // the current cell before the key
    int tasto;
    Qt::KeyboardModifiers mod;
    int h2, v2;      // after it
};

class TastiMatrice : public LivDb<std::tuple<Motore, CasoTasto>> {};

TEST_P(TastiMatrice, SpostanoLaCellaCorrente)
{
    const CasoTasto &c = std::get<1>(GetParam());
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    auto f = matrice(*w);
    ASSERT_TRUE(f);
    f->ogGriglia->ImpCellaCorrente(c.h, c.v, true);
    tasto(c.tasto, c.mod);
    EXPECT_EQ(f->miPos1(), c.h2);
    EXPECT_EQ(f->miPos2(), c.v2);
    // The same move with the keyboard in the price field: the cell moves, the field keeps it.
    f->ogGriglia->ImpCellaCorrente(c.h, c.v, true);
    tasto(Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), f->txt(60));
    tasto(c.tasto, c.mod);
    EXPECT_EQ(f->miPos1(), c.h2);
    EXPECT_EQ(f->miPos2(), c.v2);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(60));
}

INSTANTIATE_TEST_SUITE_P(
    Matrice, TastiMatrice,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoTasto{u"pagina giu sull ultima cella torna alla prima", 6, 3, Qt::Key_PageDown, {}, 1, 1},
                                         CasoTasto{u"pagina su sulla prima va all ultima", 1, 1, Qt::Key_PageUp, {}, 6, 3},
                                         CasoTasto{u"giu in fondo all ultima colonna va in cima alla prima", 6, 3, Qt::Key_Down, {}, 1, 1},
                                         CasoTasto{u"su in cima passa in fondo alla colonna prima", 3, 1, Qt::Key_Up, {}, 2, 3},
                                         CasoTasto{u"fine", 2, 2, Qt::Key_End, {}, 6, 3},
                                         CasoTasto{u"ctrl pagina su alla prima colonna", 4, 2, Qt::Key_PageUp, Qt::ControlModifier, 1, 2})),
    prova::nomeMotoreCaso);


// ---- a price picked from the lists (F3) ----

struct CasoListino {
    const char16_t *nome;
    double prezzoScelto;  // the price of the row picked; 0: the clerk picks none
    const char16_t *listinoIvato;
    const char16_t *prezzo;  // the cell's price afterwards
    double totale;           // the matrix's amount afterwards
};

class ListinoMatrice : public LivDb<std::tuple<Motore, CasoListino>> {
protected:
    provadett::ServizioProva servizio;
    void SetUp() override
    {
        LivDb::SetUp();
        if (HasFatalFailure())
            return;
        servizio.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
        stato().zedOvoro = &servizio;
    }
};

TEST_P(ListinoMatrice, F3SulPrezzoPrendeIlPrezzoDelListinoPerILivelliDellaCella)
{
    const CasoListino &c = std::get<1>(GetParam());
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    auto f = matrice(*w);
    ASSERT_TRUE(f);
    // Net prices, VAT at 22 %.
    f->dati.contesto.osPrzIvato = u"N"_s;
    f->dati.odPercIva = 22;
    scriviCella(*f, 1, 3, u"2"_s);
    if (c.prezzoScelto != 0)
        servizio.scelta = {u"GIU-LAV"_s, u"Listino"_s,
                           {{u"Prezzo"_s, c.prezzoScelto}, {u"Listino.Ivato"_s, QString::fromUtf16(c.listinoIvato)}}};
    f->txt(60)->setFocus();
    QTest::keyClick(f->txt(60), Qt::Key_F3);
    ASSERT_EQ(servizio.aperte.size(), 1u);
    EXPECT_EQ(servizio.aperte[0].tipo, u"ArtListino"_s);
    // The lists of the cell's pair of levels.
    ASSERT_GE(servizio.aperte[0].selettore.size(), 2);
    EXPECT_EQ(servizio.aperte[0].selettore[0].toString(), u"46"_s);
    EXPECT_EQ(servizio.aperte[0].selettore[1].toString(), u"NER"_s);
    EXPECT_EQ(f->txt(60)->text(), QString::fromUtf16(c.prezzo));
    // One price for every level: the other cells follow the price picked.
    EXPECT_EQ(f->msCelPrz(3, 1), QString::fromUtf16(c.prezzo));
    EXPECT_EQ(Funzioni::ValDbl(f->lab(280)->text()), c.totale);
}

INSTANTIATE_TEST_SUITE_P(
    Matrice, ListinoMatrice,
    ::testing::Combine(prova::motori(),
                       // 12 pieces: 12 x 40,00 = 480,00; 48,80 with VAT is 40,00 net; none picked
                       // leaves 38,50, 12 x 38,50 = 462,00.
                       ::testing::Values(CasoListino{u"listino netto", 40.0, u"N", u"40,00", 480.0},
                                         CasoListino{u"listino ivato scorporato", 48.8, u"S", u"40,00", 480.0},
                                         CasoListino{u"nessuna scelta", 0, u"N", u"38,50", 462.0})),
    prova::nomeMotoreCaso);

// ---- a line of three sizes by four colours ----

class PoloMatrice : public LivDb<Motore> {};

TEST_P(PoloMatrice, TreTaglePerQuattroColoriConScontoACascataSalvateConF10)
{
    // A new line of the polo shirt on the demo invoice, its levels entered with creation (Alt+K).
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    const double mercePrima = Funzioni::ValDbl(w->lab(288)->text());
    QPointer<Documenti::frmGestLivelli> f = matriceSuNuovaRiga(*w, u"POL-LAV"_s);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->isActiveWindow());
    rigDet = w->txt(10)->text().toInt();
    rigLiv = w->lab(15)->text();
    // Sizes L, M, S across, colours BIA, BLU, NER, ROS down.
    EXPECT_EQ(f->griglia->model()->columnCount(), 3);
    EXPECT_EQ(f->griglia->model()->rowCount(), 4);
    EXPECT_EQ(f->griglia->model()->headerData(0, Qt::Horizontal).toString(), u"L"_s);
    EXPECT_EQ(f->griglia->model()->headerData(3, Qt::Vertical).toString(), u"ROS"_s);

    // The cascade discount 10+5 digitate as the line's: 100 - 90 x 0,95 = 14,5 %.
    f->txt(80)->setFocus();
    prova::digita(f->txt(80), u"10+5"_s);
    QTest::keyClick(f->txt(80), Qt::Key_Tab);
    EXPECT_EQ(f->lab(80)->text(), u"14,5"_s);
    // Prices by size from list L1: L 15,50, M and S 14,00; net 13,2525 and 11,97.
    scriviCella(*f, 1, 1, u"4"_s);  // L BIA: 4 x 13,2525 = 53,01
    EXPECT_EQ(f->txt(60)->text(), u"15,50"_s);
    EXPECT_EQ(f->txt(70)->text(), u"53,01"_s);
    scriviCella(*f, 2, 2, u"3"_s);  // M BLU: 3 x 11,97 = 35,91
    EXPECT_EQ(f->txt(60)->text(), u"14,00"_s);
    scriviCella(*f, 3, 4, u"2"_s);  // S ROS: 2 x 11,97 = 23,94
    scriviCella(*f, 2, 3, u"1"_s);  // M NER: 11,97
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
    EXPECT_EQ(f->lab(280)->text(), u"124,83"_s);

    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), (QStringList{u"L/BIA=4"_s, u"M/BLU=3"_s, u"M/NER=1"_s, u"S/ROS=2"_s}));
    // The line (the clerk is on the next new one already): 10 pieces, 124,83, the sums of its
    // stored rows, and its discount.
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), 10.0);
    EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), 124.83);
    EXPECT_EQ(colonnaRiga(u"ScontoTot"_s).toString(), u"10+5"_s);
    EXPECT_DOUBLE_EQ(sommaLivelli(u"ValTotale"_s), 124.83);
    // The goods of the footer grow by the line's amount.
    EXPECT_NEAR(Funzioni::ValDbl(w->lab(288)->text()), mercePrima + 124.83, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Motori, PoloMatrice, prova::motori(), prova::nomeMotore);

// ---- the close of a new line's matrix ----

class ChiusuraMatrice : public LivDb<Motore> {};

// A new line's matrix, 2 typed in BLU / 48 and its editor still open, closed as the window manager
// closes it (Alt+F4, the frame's close): the cell just typed counts, so the refusal says the
// quantities are not saved yet instead of saying that no level holds a quantity; the clerk stays
// and F10 stores the cell.
TEST_P(ChiusuraMatrice, LaChiusuraContaLaCellaAppenaScritta)
{
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmGestLivelli> f = matriceSuNuovaRiga(*w, u"GIU-LAV"_s);
    ASSERT_TRUE(f);
    rigDet = w->txt(10)->text().toInt();
    rigLiv = w->lab(15)->text();
    ASSERT_EQ(righeLivelli(), QStringList());
    messaggi();

    f->ogGriglia->ImpCellaCorrente(2, 1, true);
    for (const QChar c : u"2"_s)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(f->griglia->isAncestorOf(editor));

    QCloseEvent chiusura;
    QApplication::sendEvent(f, &chiusura);
    EXPECT_FALSE(chiusura.isAccepted());
    EXPECT_EQ(messaggi(), QStringList{u"Quantità non salvate: salvare (F10) prima di uscire"_s});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->msCelQta(2, 1), u"2"_s);
    EXPECT_EQ(f->lab(270)->text(), u"2"_s);

    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), QStringList{u"48/BLU=2"_s});
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraMatrice, prova::motori(), prova::nomeMotore);

// ---- the window kept between openings ----

// Everything the clerk sees of the matrix and the state its buttons act on, as lines of text.
QStringList vista(Documenti::frmGestLivelli &f)
{
    QStringList out;
    const auto widget = [&](const QString &nome, QWidget *w) {
        const auto *e = qobject_cast<QLineEdit *>(w);
        const auto *l = qobject_cast<QLabel *>(w);
        const auto *b = qobject_cast<QAbstractButton *>(w);
        out << u"%1 [%2] vis=%3 abil=%4 sfondo=%5"_s.arg(nome, e ? e->text() : l ? l->text() : b ? b->text() : QString())
                   .arg(w->isVisibleTo(&f))
                   .arg(w->isEnabled())
                   .arg(w->palette().color(QPalette::Base).name());
    };
    out << f.windowTitle() << u"dimensione %1x%2"_s.arg(f.width()).arg(f.height());
    for (int i : f.txt.indici())
        widget(u"txt(%1)"_s.arg(i), f.txt(i));
    for (int i : f.lab.indici())
        widget(u"lab(%1)"_s.arg(i), f.lab(i));
    for (int i : f.label1.indici())
        widget(u"label1(%1)"_s.arg(i), f.label1(i));
    for (auto [nome, w] : std::initializer_list<std::pair<const char16_t *, QWidget *>>{
             {u"labLiv1", f.labLiv1}, {u"labLiv2", f.labLiv2}, {u"picDett", f.picDett}, {u"comSalva", f.comSalva},
             {u"comOk", f.comOk}, {u"ComAnnulla", f.ComAnnulla}, {u"staMessaggi", f.staMessaggi}, {u"che(175)", f.che(175)}})
        widget(QString::fromUtf16(nome), w);
    out << u"promozione %1"_s.arg(f.che(175)->isChecked());
    QAbstractItemModel *m = f.griglia->model();
    out << u"griglia %1x%2 intestazioni %3/%4 scorrimento %5/%6"_s.arg(m->columnCount())
               .arg(m->rowCount())
               .arg(f.griglia->horizontalHeader()->isVisibleTo(&f))
               .arg(f.griglia->verticalHeader()->isVisibleTo(&f))
               .arg(f.griglia->horizontalScrollBar()->value())
               .arg(f.griglia->verticalScrollBar()->value());
    for (int c = 0; c < m->columnCount(); ++c)
        out << u"colonna %1"_s.arg(m->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < m->rowCount(); ++r)
        out << u"riga %1"_s.arg(m->headerData(r, Qt::Vertical).toString());
    for (int h = 1; h <= m->columnCount(); ++h)
        for (int v = 1; v <= m->rowCount(); ++v)
            out << u"cella %1,%2 qta=%3 prezzo=%4 importo=%5 vista=%6"_s.arg(h)
                       .arg(v)
                       .arg(f.msCelQta(h, v), f.msCelPrz(h, v), f.msCelImp(h, v),
                            m->data(m->index(v - 1, h - 1)).toString());
    out << u"corrente %1,%2 indice %3,%4"_s.arg(f.miPos1())
               .arg(f.miPos2())
               .arg(f.griglia->currentIndex().column())
               .arg(f.griglia->currentIndex().row());
    out << u"abil=%1 gruppi=%2 liv2=%3 esciSalva=%4 scritte=%5 salvate=%6/%7"_s.arg(f.miAbil)
               .arg(f.miNumGruppi)
               .arg(f.mbLiv2)
               .arg(f.mbEsciSalva)
               .arg(f.mbRigheScritte)
               .arg(f.mdQtaSalvata)
               .arg(f.mdImpSalvato);
    return out;
}

// The window shows what the same `dati` show loaded into a window built for them; the lines
// that differ otherwise.
::testing::AssertionResult comeNuova(Documenti::frmGestLivelli &f)
{
    Documenti::frmGestLivelli nuova;
    nuova.dati = f.dati;
    nuova.carica();
    const QStringList attesa = vista(nuova), vera = vista(f);
    QStringList diverse;
    for (qsizetype i = 0; i < std::max(attesa.size(), vera.size()); ++i)
        if (attesa.value(i) != vera.value(i))
            diverse << u"nuova: %1 | tenuta: %2"_s.arg(attesa.value(i), vera.value(i));
    if (diverse.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diverse.join(u'\n').toStdString();
}

QString descriviFuoco()
{
    QWidget *w = QApplication::focusWidget();
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) + u'<' + w->parentWidget()->objectName()
                                          : w->objectName())
             : u"nessuno"_s;
}

class MatriceTenuta : public LivDb<Motore> {};

TEST_P(MatriceTenuta, OgniAperturaMostraCioCheMostraUnaFinestraNuova)
{
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr);
    const int rigaGiubbotto = rigDet;
    const QString livGiubbotto = rigLiv;
    QPointer<Documenti::frmGestLivelli> f = matrice(*w);
    ASSERT_TRUE(f);
    const QString fuocoNuova = descriviFuoco();

    // First opening, on the jacket (sizes x colours): a far cell typed and saved, then a price
    // that is no number, which colours its box and writes the status bar; the window left with
    // "Esci senza salvare" and "&Ok".
    scriviCella(*f, 6, 3, u"7"_s);  // 56 NER: 7 x 38,50 = 269,50; 17 pieces, 654,50
    QTest::mouseClick(f->comSalva, Qt::LeftButton);
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s, u"56/NER=7"_s}));
    f->txt(60)->setFocus();
    f->txt(60)->selectAll();
    QTest::keyClicks(f->txt(60), u"x"_s);
    QTest::keyClick(f->txt(60), Qt::Key_Tab);
    EXPECT_EQ(f->staMessaggi->text(), u"Campo numerico: valore non valido"_s);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_EQ(messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    risposte.clear();
    // The line follows the stored rows: 17 pieces, 654,50.
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(30)->text()), 17.0);
    ASSERT_TRUE(f);
    Documenti::frmGestLivelli *tenuta = f.data();
    EXPECT_EQ(w->mFrmLivelli, nullptr);

    // Hidden, it takes no key: F10 and digits sent to its grid and price box change nothing.
    QTest::keyClick(f->griglia, Qt::Key_9);
    QTest::keyClick(f->txt(60), Qt::Key_9);
    QTest::keyClick(f->griglia, Qt::Key_F10);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s, u"56/NER=7"_s}));

    // Second opening, on a new line of the trousers (sizes only, one price per size): the same
    // window, showing what a new one shows, the captions of the second group hidden.
    ASSERT_EQ(matriceSuNuovaRiga(*w, u"PAN-LAV"_s).data(), tenuta);
    ASSERT_TRUE(f->isActiveWindow());
    EXPECT_EQ(descriviFuoco(), fuocoNuova);
    EXPECT_TRUE(comeNuova(*f));
    EXPECT_EQ(f->griglia->model()->columnCount(), 6);
    EXPECT_EQ(f->griglia->model()->rowCount(), 1);
    EXPECT_FALSE(f->labLiv2->isVisible());
    EXPECT_FALSE(f->txt(40)->isVisible());
    EXPECT_TRUE(f->staMessaggi->text().isEmpty());
    EXPECT_EQ(f->ComAnnulla->text(), u"Esci sen&za salvare"_s);
    EXPECT_EQ(f->mdQtaSalvata, 0.0);
    // Two pieces of size 46 at 24,00, saved with F10: the new line takes them alone.
    rigDet = w->txt(10)->text().toInt();
    rigLiv = w->lab(15)->text();
    scriviCella(*f, 1, 1, u"2"_s);
    EXPECT_EQ(f->lab(270)->text(), u"2"_s);
    EXPECT_EQ(f->lab(280)->text(), u"48,00"_s);
    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), QStringList{u"46/~ç~=2"_s});
    EXPECT_DOUBLE_EQ(colonnaRiga(u"Qta"_s).toDouble(), 2.0);

    // Third opening, back on the jacket of an invoice now printed: read-only, both groups shown
    // again, as a new window.
    rigDet = rigaGiubbotto;
    rigLiv = livGiubbotto;
    premi(*w, u"Annulla"_s);
    attendiAzioni(*w);
    w->PosizionaRiga(rigDet - 1);
    attendiAzioni(*w);
    ASSERT_EQ(w->txt(10)->text().toInt(), rigDet);
    w->contesto.osStato = u"S"_s;
    f = matrice(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f.data(), tenuta);
    EXPECT_TRUE(comeNuova(*f));
    EXPECT_EQ(f->miAbil, 0);
    EXPECT_TRUE(f->labLiv2->isVisible());
    EXPECT_TRUE(f->txt(40)->isVisible());
    EXPECT_TRUE(f->label1(28)->isVisible());
    EXPECT_FALSE(f->comSalva->isVisible());
    EXPECT_EQ(f->ComAnnulla->text(), u"&Esci"_s);
    EXPECT_EQ(f->msCelQta(6, 3), u"7"_s);
    // F10 saves nothing; "Esci" leaves without a question, and the rows stay.
    scriviCella(*f, 1, 1, u"4"_s);
    tasto(Qt::Key_F10);
    EXPECT_TRUE(f->isVisible());
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s, u"56/NER=7"_s}));
}

INSTANTIATE_TEST_SUITE_P(Motori, MatriceTenuta, prova::motori(), prova::nomeMotore);

// ---- a cell that is no number ----

struct CasoCellaNonNumero {
    const char16_t *nome;
    int h, v;             // the cell
    const char16_t *prima;  // typed into it first ("" none)
    const char16_t *testo;  // then typed into it
    const char16_t *qtaTot, *impTot;  // "Quantità totale:" and "Totale Articolo:" afterwards
    const char16_t *messaggio;        // what the save says
};
void PrintTo(const CasoCellaNonNumero &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

const CasoCellaNonNumero kCelleNonNumero[] = {
    // 52 BLU holds 5 pieces (192,50) as stored: "x" leaves 5 pieces, 192,50.
    {u"CellaSalvata", 4, 1, u"", u"x", u"5", u"192,50", u"Quantità non valida: BLU / 52"},
    // 46 NER given 2 pieces (77,00) first, then "abc": the line's 10 pieces, 385,00.
    {u"CellaAppenaScritta", 1, 3, u"2", u"abc", u"10", u"385,00", u"Quantità non valida: NER / 46"},
};

class CellaNonNumero : public LivDb<std::tuple<Motore, CasoCellaNonNumero>> {
protected:
    const CasoCellaNonNumero &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(CellaNonNumero, RestaSegnataFuoriDaiTotaliEIlSalvataggioLaNomina)
{
    const CasoCellaNonNumero &c = caso();
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    QPointer<Documenti::frmGestLivelli> f = matrice(*w);
    ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
    if (*c.prima)
        scriviCella(*f, c.h, c.v, QString::fromUtf16(c.prima));
    scriviCella(*f, c.h, c.v, QString::fromUtf16(c.testo));

    // The cell shows what was typed, in the error colour; the totals are those of the cells
    // that hold a number.
    QAbstractItemModel &m = *f->griglia->model();
    const QModelIndex i = m.index(c.v - 1, c.h - 1);
    EXPECT_EQ(m.data(i).toString(), QString::fromUtf16(c.testo));
    EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QColor>(), QColor::fromRgba(stato().colErrore));
    EXPECT_EQ(f->lab(270)->text(), QString::fromUtf16(c.qtaTot));
    EXPECT_EQ(f->lab(280)->text(), QString::fromUtf16(c.impTot));
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();

    // F10 names the cell and stays on it; nothing is written.
    scriviCella(*f, 2, 2, u"1"_s);
    tasto(Qt::Key_F10);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->miPos1(), c.h);
    EXPECT_EQ(f->miPos2(), c.v);
    EXPECT_EQ(m.data(i).toString(), QString::fromUtf16(c.testo));
    EXPECT_EQ(righeLivelli(), RigheDemo);

    // Mended, it counts again and the save goes through.
    scriviCella(*f, c.h, c.v, u"3"_s);
    EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QColor>(), QColor::fromRgba(stato().colFocus));
    tasto(Qt::Key_F10);
    chiusa(f);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty()) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(sommaLivelli(u"Qta"_s), Funzioni::ValDbl(QString::fromUtf16(c.qtaTot)) + 1 + 3);
}

INSTANTIATE_TEST_SUITE_P(Matrice, CellaNonNumero, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCelleNonNumero)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace livellimatricetest
}  // namespace provaliv
