// The seventh page of the header, "(7) Documenti di Origine", on demo invoice 2025/4 given an
// origin: the kind of origin, the order box and one grid row per source document; and the links
// of grouped lines, which name their line by its display number, following it when the lines are
// renumbered.
#include "ProvaTestata.h"

#include "common/Blocchi.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/Errori.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace provenienzatestatatest {
namespace {

class ProvenienzaTestata : public TestataDb {
protected:
    void SetUp() override
    {
        TestataDb::SetUp();
        for (int n : {11, 12, 13, 14, 15})
            esegui(u"INSERT INTO DdtTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (2025, ?, 'B', ?, ?)"_s,
                   {n, 90 + n, QDate(2025, 1, n)});
        esegui(u"INSERT INTO OrdVenTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (2025, 21, 'O', 121, ?)"_s,
               {QDate(2025, 1, 5)});
        esegui(u"INSERT INTO PrevTest (Anno, NumRif, PreDoc, NumDoc, DataDoc) VALUES (2025, 31, 'P', 131, ?)"_s,
               {QDate(2025, 1, 2)});
        // Six lines numbered with gaps: three from delivery notes 11, 11 and 12, one from the
        // order, one from the quote, one from delivery note 13.
        esegui(u"DELETE FROM FatDett WHERE Anno = 2025 AND NumRif = 4"_s);
        const std::pair<const char16_t *, int> prov[] = {{u"D", 11}, {u"D", 11}, {u"D", 12},
                                                         {u"O", 21}, {u"P", 31}, {u"D", 13}};
        for (int i = 0; i < 6; ++i)
            esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, TipoProv, AnnoRifProv, "
                   u"NumRifProv) VALUES (2025, 4, ?, ?, 'A', 'TAS-8', 1, ?, 2025, ?)"_s,
                   {i + 1, (i + 1) * 10, QString::fromUtf16(prov[i].first), prov[i].second});
        // The links of the grouped invoice, by display number: the last line also to note 14; the
        // order's line to note 15 (not a delivery-note line of the invoice: left out).
        for (const auto &[rigDet, ddt] : {std::pair{10, 11}, {20, 11}, {30, 12}, {60, 13}, {60, 14}, {40, 15}})
            legame(4, rigDet, ddt);
        // A neighbour invoice's link, never to be touched.
        legame(5, 10, 11);
    }

    void legame(int numRif, int rigDet, int ddt)
    {
        esegui(u"INSERT INTO FatAccum (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet) "
               u"VALUES (2025, ?, ?, 2025, ?, ?)"_s,
               {numRif, rigDet, ddt, rigDet});
    }

    void origine(const QString &provenienza, const QString &ragDdt, int ordine)
    {
        esegui(u"UPDATE FatTest SET Provenienza = ?, RagDDT = ?, OrdAnno = 2025, OrdNumRif = ? WHERE Anno = 2025 AND NumRif = 4"_s,
               {provenienza.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(provenienza), ragDdt, ordine});
    }

    // The clerk clicks the tab of page `p`.
    static void scheda(frmFattTest &w, int p)
    {
        QTest::mouseClick(w.TasPagine, Qt::LeftButton, Qt::NoModifier, w.TasPagine->tabRect(p).center());
        ASSERT_EQ(w.TasPagine->currentIndex(), p);
    }

    // The grid's rows as "year/number prefix document-number".
    static QStringList documenti(frmFattTest &w)
    {
        ModelloRighe *m = w.datProvenienza;
        QStringList out;
        const int anno = m->colonna(u"AnnoRiferim"_s), num = m->colonna(u"NumRiferim"_s), pre = m->colonna(u"PrefDoc"_s),
                  doc = m->colonna(u"NumDoc"_s);
        if (anno < 0 || num < 0 || pre < 0 || doc < 0)
            return out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << u"%1/%2 %3 %4"_s.arg(m->valore(r, anno).toInt())
                       .arg(m->valore(r, num).toInt())
                       .arg(m->valore(r, pre).toString())
                       .arg(m->valore(r, doc).toInt());
        return out;
    }

    // What the page shows: the origin caption (empty when hidden), then "ordine" when the order
    // box shows, "griglia" when the grid does, "nessuno" when "Non ci sono documenti di origine" does.
    static QStringList pagina(frmFattTest &w)
    {
        QStringList out;
        QWidget *p = w.PicPagine[6];
        out << (w.labTipoOrigine->isVisibleTo(p) ? w.labTipoOrigine->text() : QString());
        if (w.picDaOrdine->isVisibleTo(p))
            out << u"ordine"_s;
        if (w.dbgProvenienza->isVisibleTo(p))
            out << u"griglia"_s;
        if (w.labProv->isVisibleTo(p))
            out << u"nessuno"_s;
        return out;
    }

    // The links of the invoice as "line RigLiv > delivery note", through the line they name.
    QStringList legamiPerRiga(int numRif = 4)
    {
        QSqlQuery q = db.EseguiParametri(
            chiave,
            u"SELECT d.RigLiv, a.DdtNumRif FROM FatAccum a LEFT JOIN FatDett d ON d.Anno = a.FatAnno "
            u"AND d.NumRif = a.FatNumRif AND d.RigDet = a.FatRigDet WHERE a.FatAnno = 2025 AND a.FatNumRif = ? "
            u"ORDER BY d.RigLiv, a.DdtNumRif"_s,
            {numRif});
        QStringList out;
        while (q.next())
            out << (q.value(0).isNull() ? u"?"_s : q.value(0).toString()) + u'>' + q.value(1).toString();
        q.finish();
        return out;
    }

    QStringList numeriRighe(const QString &tabella = u"FatDett"_s)
    {
        QSqlQuery q = db.EseguiParametri(
            chiave, u"SELECT RigLiv, RigDet FROM %1 WHERE Anno = 2025 AND NumRif = 4 ORDER BY RigLiv"_s.arg(tabella), {});
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        q.finish();
        return out;
    }

    const QStringList legamiIniziali{u"1>11"_s, u"2>11"_s, u"3>12"_s, u"4>15"_s, u"6>13"_s, u"6>14"_s};
};

struct CasoOrigine {
    const char *nome;
    QString provenienza, ragDdt;
    int ordine;
    QStringList pagina, documenti;
};

TEST_P(ProvenienzaTestata, LaSettimaPaginaMostraLOrigineELaGrigliaDeiDocumenti)
{
    const QStringList ddt = {u"2025/11 B 101"_s, u"2025/12 B 102"_s, u"2025/13 B 103"_s};
    const CasoOrigine casi[] = {
        {"SenzaOrigine", QString(), u"N"_s, 7, {QString(), u"nessuno"_s}, {}},
        {"FatturazioneDiretta", u"X"_s, u"N"_s, 7, {u"Diretta"_s, u"nessuno"_s}, {}},
        {"DaDdtConOrdine", u"D"_s, u"N"_s, 7, {u"DDT"_s, u"ordine"_s, u"griglia"_s}, ddt},
        {"DaDdtSenzaOrdine", u"d"_s, u"N"_s, 0, {u"DDT"_s, u"griglia"_s}, ddt},
        {"DaOrdine", u"O"_s, u"N"_s, 7, {u"Ordine"_s, u"griglia"_s}, {u"2025/21 O 121"_s}},
        {"DaPreventivo", u"P"_s, u"N"_s, 7, {u"Preventivo"_s, u"griglia"_s}, {u"2025/31 P 131"_s}},
        // Through the links: note 14 too, and only the delivery-note lines' links.
        {"RaggruppataDaDdt", u"D"_s, u"e"_s, 0, {u"DDT"_s, u"griglia"_s}, {ddt.at(0), ddt.at(1), ddt.at(2), u"2025/14 B 104"_s}},
        {"RaggruppataSenzaOrigine", QString(), u"A"_s, 0, {QString(), u"nessuno"_s}, {}},
    };
    for (const CasoOrigine &c : casi) {
        SCOPED_TRACE(c.nome);
        origine(c.provenienza, c.ragDdt, c.ordine);
        frmFattTest *w = mostra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(pagina(*w), (QStringList{QString(), u"nessuno"_s})) << "not filled before its page is shown";
        scheda(*w, 6);
        EXPECT_EQ(pagina(*w), c.pagina);
        if (w->dbgProvenienza->isVisible()) {
            EXPECT_EQ(documenti(*w), c.documenti);
        }
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

TEST_P(ProvenienzaTestata, LaPaginaSiRiempieUnaVoltaPerFatturaMostrata)
{
    origine(u"D"_s, u"N"_s, 0);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scheda(*w, 6);
    const QStringList prima = documenti(*w);
    ASSERT_EQ(prima.size(), 3);
    esegui(u"UPDATE FatDett SET NumRifProv = 14 WHERE Anno = 2025 AND NumRif = 4 AND RigLiv = 6"_s);
    scheda(*w, 0);
    scheda(*w, 6);
    EXPECT_EQ(documenti(*w), prima) << "going back to the page reads nothing again";

    // The invoice shown again, the seventh tab still selected: read afresh.
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    EXPECT_EQ(pagina(*w), (QStringList{QString(), u"nessuno"_s})) << "search empties the page";
    digita(*w, 10, u"4"_s);
    digita(*w, 20, u"2025"_s);
    premi(*w, u"Ricerca"_s);
    comandoFinito(*w);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(documenti(*w), (QStringList{u"2025/11 B 101"_s, u"2025/12 B 102"_s, u"2025/14 B 104"_s}));
}

TEST_P(ProvenienzaTestata, UnaFatturaNuovaNonHaDocumentiDiOrigine)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scheda(*w, 6);
    EXPECT_EQ(pagina(*w), (QStringList{QString(), u"nessuno"_s}));
    EXPECT_FALSE(w->mbProvMostrata);
}

// ---- the links follow their lines when the lines are renumbered ----

TEST_P(ProvenienzaTestata, RinumerandoLeRigheILegamiLeSeguono)
{
    ASSERT_EQ(legamiPerRiga(), legamiIniziali);
    const Comune::DbDitta d{db, chiave, &menu};
    EXPECT_EQ(UtilDocFattGest::RinumeraRigDet(d, 2025, 4, u"FatDett"_s), 6);
    EXPECT_EQ(numeriRighe(), (QStringList{u"1:1"_s, u"2:2"_s, u"3:3"_s, u"4:4"_s, u"5:5"_s, u"6:6"_s}));
    EXPECT_EQ(legamiPerRiga(), legamiIniziali);
    EXPECT_EQ(valore(u"SELECT FatRigDet FROM FatAccum WHERE FatAnno = 2025 AND FatNumRif = 5"_s).toInt(), 10)
        << "another invoice's link stays as it was";

    // Still the same delivery notes on the page of the grouped invoice.
    origine(u"D"_s, u"E"_s, 0);
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    scheda(*w, 6);
    EXPECT_EQ(documenti(*w).size(), 4);
}

TEST_P(ProvenienzaTestata, LaCopiaDiLavoroRinumerataPortaILegamiQuandoTorna)
{
    const Comune::DbDitta d{db, chiave, &menu};
    Comune::GestoreBlocchi blocchi(db, chiave, &menu);
    QString lock;
    ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(blocchi, u"F"_s, u"La fattura"_s, 2025, 4, u"F"_s, lock));
    // The working copy in reverse order, then numbered 1 to 6: line 6 first.
    esegui(u"UPDATE FatDettApp SET RigDet = 100 - RigDet WHERE Anno = 2025 AND NumRif = 4"_s);
    EXPECT_EQ(UtilDocFattGest::RinumeraRigDet(d, 2025, 4, u"FatDettApp"_s), 6);
    EXPECT_EQ(numeriRighe(u"FatDettApp"_s), (QStringList{u"1:6"_s, u"2:5"_s, u"3:4"_s, u"4:3"_s, u"5:2"_s, u"6:1"_s}));
    EXPECT_EQ(legamiPerRiga(), legamiIniziali) << "the stored lines and their links are not touched yet";

    ASSERT_TRUE(UtilDocFattGest::SalvaDocDaApp(blocchi, 2025, 4, lock));
    EXPECT_EQ(numeriRighe(), (QStringList{u"1:6"_s, u"2:5"_s, u"3:4"_s, u"4:3"_s, u"5:2"_s, u"6:1"_s}));
    EXPECT_EQ(legamiPerRiga(), legamiIniziali);
    blocchi.SbloccaDoc(&lock, true);
}

TEST_P(ProvenienzaTestata, UnaRinumerazioneFallitaNonCambiaNulla)
{
    if (motore() == Motore::SQLite) {
        esegui(u"CREATE TRIGGER guasto BEFORE UPDATE ON FatAccum BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s);
    } else {
        esegui(u"CREATE OR REPLACE FUNCTION guasto_f() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$ "
               u"LANGUAGE plpgsql"_s);
        esegui(u"CREATE TRIGGER guasto BEFORE UPDATE ON FatAccum FOR EACH ROW EXECUTE FUNCTION guasto_f()"_s);
    }
    const QStringList prima = numeriRighe();
    const Comune::DbDitta d{db, chiave, &menu};
    EXPECT_THROW(UtilDocFattGest::RinumeraRigDet(d, 2025, 4, u"FatDett"_s), ErroreDb);
    EXPECT_EQ(numeriRighe(), prima);
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ProvenienzaTestata, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provenienzatestatatest
}  // namespace provatestata
