// Row order of the detail window as the clerk changes it: copy, cut and paste of selected rows,
// and moves that fail halfway or would go past the last allowed row.
#include "ProvaDett.h"
#include "support/AltroBanco.h"
#include "support/ErroreLanciato.h"
#include "support/NomiCasi.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace righedetttest {
namespace {

template <class P>
class ConRighe : public DettDbCon<P> {
protected:
    qint32 numRif = 0;

    // An invoice made of the rows R1 … Rn (RigLiv and RigDet both i, the mark left Null as on
    // a row written before marks existed), R2 with two level rows, R3 linked to its levy row
    // R4, opened in the window.
    frmFattDett *apriConRighe(int n)
    {
        const qint32 k = DettCore::kAnno;
        numRif = this->fatturaConRighe();
        // Not printed: its rows may change.
        this->esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {k, numRif});
        for (const char *t : {"FatLiv", "FatMatr", "FatDetFe", "FatDett"})
            this->esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(QLatin1StringView(t)), {k, numRif});
        this->esegui(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Descrizione) "
                     "SELECT ?, ?, i, i, 'D', 'R' || i FROM n"_s,
                     {n, k, numRif});
        if (n >= 4) {
            this->esegui(u"UPDATE FatDett SET RigLivRAEE = 4 WHERE Anno = ? AND NumRif = ? AND RigLiv = 3"_s, {k, numRif});
            for (const char *l : {"S", "M"})
                this->esegui(u"INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, Qta) "
                             "VALUES (?, ?, 2, ?, '~ç~', 1)"_s,
                             {k, numRif, QString::fromLatin1(l)});
        }
        return this->apri(numRif);
    }
    QStringList descrizioni() { return this->colonna(u"FatDettApp"_s, u"Descrizione"_s, numRif); }
    QStringList numeri() { return this->colonna(u"FatDettApp"_s, u"RigDet"_s, numRif); }
    static QStringList daUnoA(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QString::number(i);
        return out;
    }
    // Clicks row `riga` (0-based) of the grid, with the keys held.
    static void clicRiga(frmFattDett &w, int riga, Qt::KeyboardModifiers tasti = Qt::NoModifier)
    {
        QTableView *g = w.dbgRiga;
        int col = 0;
        while (col < g->model()->columnCount() && g->isColumnHidden(col))
            ++col;
        const QModelIndex i = g->model()->index(riga, col);
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, tasti, g->visualRect(i).center());
    }
    // Runs `sql` on the engine of the test, the SQLite or the PostgreSQL form.
    void eseguiPerMotore(const QString &sqlite, const QStringList &postgres)
    {
        if (this->motore() == Motore::SQLite)
            this->esegui(sqlite);
        else
            for (const QString &s : postgres)
                this->esegui(s);
    }
    // Every insert into `tabella` fails from now on (on SQLite with `quando` as its condition).
    void bloccaScritture(const QString &evento, const QString &tabella, const QString &quando = {})
    {
        eseguiPerMotore(
            u"CREATE TRIGGER ferma_prova BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'bloccato dalla prova'); END"_s.arg(
                evento, tabella, quando.isEmpty() ? QString() : u"WHEN "_s + quando),
            {u"CREATE FUNCTION ferma_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "RAISE EXCEPTION 'bloccato dalla prova'; END $$"_s,
             u"CREATE TRIGGER ferma_prova BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION ferma_prova()"_s.arg(
                 evento, tabella, quando.isEmpty() ? QString() : u"WHEN ("_s + quando + u')')});
    }
};

// ---- copy, cut and paste ----

struct CasoIncolla {
    const char16_t *nome;
    const char16_t *comando;    // "Copia" or "Taglia"
    std::vector<int> scelte;    // rows clicked (1-based), the first plainly, the others with Ctrl
    int destinazione;           // row the paste is given on (1-based)
    int risposta;               // answer to the last-row question (0: none asked)
    const char16_t *attese;     // descriptions by display order afterwards
    int corrente;               // 0-based row shown afterwards
};

class Incolla : public ConRighe<std::tuple<Motore, CasoIncolla>> {};

TEST_P(Incolla, MetteLeRigheAlPostoNuovoConNumeriDaUnoAEnne)
{
    const CasoIncolla &c = std::get<1>(GetParam());
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const bool copia = QStringView(c.comando) == u"Copia";

    for (size_t i = 0; i < c.scelte.size(); ++i)
        clicRiga(*w, c.scelte[i] - 1, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    premi(*w, QString::fromUtf16(c.comando));
    EXPECT_EQ(w->miModoCopiaTaglia, copia ? 1 : 2);
    EXPECT_TRUE(w->tolLinPag->abilitato(u"Incolla"_s));

    clicRiga(*w, c.destinazione - 1);
    ASSERT_EQ(w->txt(10)->text(), QString::number(c.destinazione));
    if (c.risposta)
        risposte.push_back(c.risposta);
    premi(*w, u"Incolla"_s);
    attendiAzioni(*w);

    const QStringList attese = QString::fromUtf16(c.attese).split(u' ');
    EXPECT_EQ(descrizioni(), attese);
    EXPECT_EQ(numeri(), daUnoA(static_cast<int>(attese.size())));
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND CopiaTaglia <> 0"_s,
                     {kAnno, numRif}).toInt(), 0);
    EXPECT_EQ(w->miModoCopiaTaglia, 0);
    EXPECT_FALSE(w->tolLinPag->abilitato(u"Incolla"_s));
    // The identities: the moved rows keep theirs, each copy has a new one above every other.
    const QStringList rigLiv = colonna(u"FatDettApp"_s, u"RigLiv"_s, numRif);
    EXPECT_EQ(QSet<QString>(rigLiv.begin(), rigLiv.end()).size(), rigLiv.size());
    int nuove = 0;
    for (const QString &r : rigLiv)
        nuove += r.toInt() > 8 ? 1 : 0;
    EXPECT_EQ(nuove, copia ? static_cast<int>(c.scelte.size()) : 0);
    // The copy of R2 has level rows of its own; the cut R2 keeps its own.
    const int livelli = righe(u"FatLivApp"_s, numRif);
    const bool copiataLaDue = copia && std::count(c.scelte.begin(), c.scelte.end(), 2) > 0;
    EXPECT_EQ(livelli, copiataLaDue ? 4 : 2);
    if (copiataLaDue) {
        EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatLivApp l INNER JOIN FatDettApp d ON d.Anno = l.Anno AND "
                         "d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv WHERE d.Anno = ? AND d.NumRif = ? "
                         "AND d.Descrizione = 'R2' AND d.RigLiv > 8"_s,
                         {kAnno, numRif}).toInt(),
                  2);
    }
    // The window shows the row the pasted block begins with.
    EXPECT_EQ(w->ogLinPag->RigaCorrente(), c.corrente);
    EXPECT_EQ(w->txt(10)->text(), QString::number(c.corrente + 1));
    EXPECT_EQ(messaggi().size(), c.risposta ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Righe, Incolla,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoIncolla{u"copia delle righe 2 e 3 incollata sulla 6", u"Copia", {2, 3}, 6, 0,
                        u"R1 R2 R3 R4 R5 R2 R3 R6 R7 R8", 5},
            CasoIncolla{u"taglio delle righe 2 e 3 incollato sulla 6", u"Taglia", {2, 3}, 6, 0,
                        u"R1 R4 R5 R2 R3 R6 R7 R8", 3},
            CasoIncolla{u"taglio delle righe 6 e 7 incollato sulla 2", u"Taglia", {6, 7}, 2, 0,
                        u"R1 R6 R7 R2 R3 R4 R5 R8", 1},
            CasoIncolla{u"copia della sola riga corrente incollata sotto l ultima", u"Copia", {2}, 8, 2,
                        u"R1 R2 R3 R4 R5 R6 R7 R8 R2", 8},
            CasoIncolla{u"copia della sola riga corrente incollata sopra l ultima", u"Copia", {2}, 8, 1,
                        u"R1 R2 R3 R4 R5 R6 R7 R2 R8", 7},
            CasoIncolla{u"taglio della riga 5 incollato in cima", u"Taglia", {5}, 1, 0, u"R5 R1 R2 R3 R4 R6 R7 R8", 0})),
    prova::nomeMotoreCaso);

class RigheDett : public ConRighe<Motore> {};

TEST_P(RigheDett, LaCopiaDiUnaRigaConLaSuaRigaRaeeNeCollegaLaCopia)
{
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    clicRiga(*w, 1);
    clicRiga(*w, 2, Qt::ControlModifier);
    clicRiga(*w, 3, Qt::ControlModifier);
    premi(*w, u"Copia"_s);
    clicRiga(*w, 0);
    premi(*w, u"Incolla"_s);
    attendiAzioni(*w);
    EXPECT_EQ(descrizioni(), QString(u"R2 R3 R4 R1 R2 R3 R4 R5 R6 R7 R8"_s).split(u' '));
    // The copy of R3 names the copy of R4; R3 still names R4. A copy of R2, linked to nothing,
    // is linked to nothing.
    const auto legame = [&](const QString &d, bool copiata) {
        return valore(u"SELECT a.Descrizione FROM FatDettApp r INNER JOIN FatDettApp a ON a.Anno = r.Anno AND "
                      "a.NumRif = r.NumRif AND a.RigLiv = r.RigLivRAEE WHERE r.Anno = ? AND r.NumRif = ? AND "
                      "r.Descrizione = ? AND %1"_s.arg(copiata ? u"r.RigLiv > 8 AND a.RigLiv > 8"_s
                                                               : u"r.RigLiv <= 8 AND a.RigLiv <= 8"_s),
                      {kAnno, numRif, d})
            .toString();
    };
    EXPECT_EQ(legame(u"R3"_s, true), u"R4"_s);
    EXPECT_EQ(legame(u"R3"_s, false), u"R4"_s);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigLivRAEE IS NOT NULL"_s,
                     {kAnno, numRif}).toInt(),
              2);
}

TEST_P(RigheDett, UnIncollaCheFalliseAMetaLasciaLeRigheComeErano)
{
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    clicRiga(*w, 1);
    clicRiga(*w, 2, Qt::ControlModifier);
    premi(*w, u"Copia"_s);
    const QStringList primaNumeri = numeri();
    // The copies of the lines are written; the copy of R2's level rows is refused.
    bloccaScritture(u"INSERT"_s, u"FatLivApp"_s);
    clicRiga(*w, 5);
    premi(*w, u"Incolla"_s);
    attendiAzioni(*w);

    const QStringList mostrati = messaggi();
    ASSERT_EQ(mostrati.size(), 1);
    EXPECT_TRUE(mostrati[0].contains(u"bloccato dalla prova"_s)) << mostrati[0].toStdString();
    EXPECT_EQ(descrizioni(), QString(u"R1 R2 R3 R4 R5 R6 R7 R8"_s).split(u' '));
    EXPECT_EQ(numeri(), primaNumeri);
    EXPECT_EQ(righe(u"FatLivApp"_s, numRif), 2);
    // The marks stay: the paste can be given again.
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"COALESCE(CopiaTaglia, 0)"_s, numRif),
              QString(u"0 1 1 0 0 0 0 0"_s).split(u' '));
    EXPECT_EQ(w->miModoCopiaTaglia, 1);
    EXPECT_EQ(w->ogLinPag->NumRighe(), 8);
}

TEST_P(RigheDett, UnoSpostamentoCheFalliseAMetaLasciaINumeriComeErano)
{
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The rows are parked, then bringing them back fails.
    bloccaScritture(u"UPDATE"_s, u"FatDettApp"_s, u"OLD.RigDet >= 10000"_s);
    EXPECT_THROW(w->SpostaRighe(u"RigDet"_s, u"FatDettApp"_s, 3, 1, 10000), ErroreDb);
    EXPECT_EQ(numeri(), daUnoA(8));
    EXPECT_EQ(descrizioni(), QString(u"R1 R2 R3 R4 R5 R6 R7 R8"_s).split(u' '));
}

TEST_P(RigheDett, SpostaRigheApreEChiudeUnVuotoSoloNellaFattura)
{
    frmFattDett *w = apriConRighe(5);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // Another invoice's rows in the same working table are not touched.
    esegui(u"INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, Descrizione) VALUES (?, ?, 1, 3, 'altra')"_s,
           {kAnno, numRif + 1000});
    w->SpostaRighe(u"RigDet"_s, u"FatDettApp"_s, 3, 1, 10000);
    EXPECT_EQ(numeri(), QString(u"1 2 4 5 6"_s).split(u' '));
    w->SpostaRighe(u"RigDet"_s, u"FatDettApp"_s, 4, -1, 10000);
    EXPECT_EQ(numeri(), daUnoA(5));
    EXPECT_EQ(colonna(u"FatDettApp"_s, u"RigDet"_s, numRif + 1000), QStringList{u"3"_s});
}

TEST_P(RigheDett, NessunaRigaNuovaOltreIlNumeroMassimo)
{
    frmFattDett *w = apriConRighe(frmFattDett::MaxRigheDoc);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    for (const QString &k : {u"Nuovo"_s, u"Inserisci"_s}) {
        premi(*w, k);
        EXPECT_EQ(w->ogLinPag->Stato(), 1) << k.toStdString();
        EXPECT_EQ(messaggi(),
                  QStringList{u"Il documento ha già il numero massimo di righe (9999): impossibile aggiungerne altre"_s})
            << k.toStdString();
    }
    // A move that would push the last row to the offset is refused with nothing moved.
    EXPECT_THROW(w->SpostaRighe(u"RigDet"_s, u"FatDettApp"_s, 1, 1, 10000), ErroreDb);
    EXPECT_EQ(valore(u"SELECT MAX(RigDet) FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toInt(),
              frmFattDett::MaxRigheDoc);
}

// Once another hand deleted the invoice's lock row and another program took the lock, a move of
// the rows (as an insertion in the middle makes it; called directly) is refused in the words of
// the lines' close and the rows keep their numbers.
TEST_P(RigheDett, SenzaIlBloccoDellaFatturaLeRigheNonSiSpostano)
{
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, kAnno, numRif));
    const auto e = prova::errore([&] { w->SpostaRighe(u"RigDet"_s, u"FatDettApp"_s, 3, 1, 10000); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->testo(), prova::RigaDiBloccoPersa);
    EXPECT_EQ(numeri(), daUnoA(8));
    EXPECT_EQ(descrizioni(), QString(u"R1 R2 R3 R4 R5 R6 R7 R8"_s).split(u' '));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheDett, prova::motori(), prova::nomeMotore);

// What the clerk pastes once the rows were marked and another hand then deleted the invoice's
// lock row and another program took the lock.
struct CasoIncollaSenzaBlocco {
    const char16_t *nome;
    const char16_t *comando;  // "Copia" or "Taglia"
};
void PrintTo(const CasoIncollaSenzaBlocco &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

class IncollaSenzaBlocco : public ConRighe<std::tuple<Motore, CasoIncollaSenzaBlocco>> {};

// The paste is refused in the words of the lines' close: the rows stay as they were, in their
// order and numbers, and none is copied.
TEST_P(IncollaSenzaBlocco, LeRigheRestanoComeErano)
{
    frmFattDett *w = apriConRighe(8);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    clicRiga(*w, 1);
    clicRiga(*w, 2, Qt::ControlModifier);
    premi(*w, QString::fromUtf16(std::get<1>(GetParam()).comando));
    messaggi();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, kAnno, numRif));
    clicRiga(*w, 5);
    premi(*w, u"Incolla"_s);
    attendiAzioni(*w);
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(descrizioni(), QString(u"R1 R2 R3 R4 R5 R6 R7 R8"_s).split(u' '));
    EXPECT_EQ(numeri(), daUnoA(8));
    EXPECT_EQ(righe(u"FatLivApp"_s, numRif), 2);
}

INSTANTIATE_TEST_SUITE_P(Righe, IncollaSenzaBlocco,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoIncollaSenzaBlocco{u"righe copiate", u"Copia"},
                                                              CasoIncollaSenzaBlocco{u"righe tagliate", u"Taglia"})),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace righedetttest
}  // namespace provadett
