// Posting and un-posting one stock-movement line into the warehouse totals, on each engine: the
// causal kinds (load, unload, negative sign, transfer between two warehouses, initial stock,
// counters, lines that move nothing), the way back to the totals as they were, the stock change
// and average direction handed to the cost update, the unload valuation, the dates, the usual
// supplier, level rows and the line's unit values.
#include "header/ProvaTestata.h"

#include "calc/CalcoliImpostazioni.h"
#include "shell/Impostazioni.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "posting/Movimenti.h"
#include "suite/core/GestRec.h"
#include "support/ErroreLanciato.h"
#include "support/NomiCasi.h"

#include <QDate>
#include <QSqlQuery>
#include <map>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace rigamovtest {
namespace {

constexpr int kAnno = 2025;
constexpr int kNumReg = 500;  // the movement every test writes

// The cases of the tables print as their names.
template <class C>
    requires prova::ConNome<C>
void PrintTo(const C &caso, std::ostream *os)
{
    *os << QString::fromUtf16(caso.nome).toStdString();
}

// A causal's posting flags, in the order of the table's columns.
struct Causale {
    const char16_t *tipoMov, *carScar, *segno, *prov, *dest, *qualeProgr, *medioCar, *valorizz;
};

// Columns of a warehouse row the tests follow.
const QStringList kColonne = {u"QtaIniziale"_s, u"ValIniziale"_s, u"QtaCarico"_s,  u"ValCarico"_s,
                              u"QtaScarico"_s,  u"ValScarico"_s,  u"ValScaUC"_s,   u"ProgrQta1"_s,
                              u"ProgrQta2"_s,   u"ProgrQtaIniz1"_s};
using Riga = std::map<QString, double>;        // column -> value (Null as 0)
using Totali = std::map<QString, Riga>;        // warehouse -> its row, when there is one

template <class P>
class RigaMovCon : public TestataDbCon<P> {
protected:
    using Base = TestataDbCon<P>;
    using Base::chiave;
    using Base::db;
    using Base::esegui;
    using Base::menu;
    using Base::valore;

    void SetUp() override
    {
        Base::SetUp();
        Impostazioni::ImpParametri();  // the settings as the program reads them at start
        // A stock item, a service, and an article held by sizes.
        articolo(u"PRV-A"_s, u"S"_s, QString());
        articolo(u"PRV-S"_s, u"N"_s, QString());
        articolo(u"PRV-L"_s, u"S"_s, u"TG"_s);
        // The stock item is in warehouse 01: 4 at the start (worth 8), 10 loaded (worth 20).
        esegui(u"INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, ValIniziale, "
               "ValInizialeLire, QtaCarico, ValCarico, ValCaricoLire, QtaScarico, DataUltCarico) "
               "VALUES (?, '01', 'PRV-A', '~ç~', '~ç~', 4, 8, 15490, 10, 20, 38725, 0, ?)"_s,
               {kAnno, QDate(kAnno, 3, 15)});
    }

    void articolo(const QString &codice, const QString &artMag, const QString &livGruppo1)
    {
        esegui(u"INSERT INTO Articoli (Articolo, Descrizione, ArtMag, LivGruppo1, FlagLivLis) VALUES (?, ?, ?, ?, ?)"_s,
               {codice, u"Articolo di prova"_s, artMag, livGruppo1.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : livGruppo1,
                livGruppo1.isEmpty() ? 0 : 1});
    }

    // The movement, of the causal "PRV" with these flags, dated `data`, from warehouse 01 to 02
    // (each used only when the causal says the side is a warehouse), supplier 40-01-0003.
    void movimento(const Causale &c, const QDate &data = QDate(kAnno, 3, 20), const QString &moneta = u"Euro"_s,
                   double cambio = 1)
    {
        esegui(u"INSERT INTO MagCausali (MagCausale, Descrizione, TipoMov, CarScar, Segno, Prov, Dest, RipartSpese, "
               "QualeProgrQta, AggMedioCar, AggMedioPon, AggCostoUlt, ValorizzScarico, AcqVen) "
               "VALUES ('PRV', 'Causale di prova', ?, ?, ?, ?, ?, 'N', ?, ?, 'N', 'N', ?, 'A')"_s,
               {QString::fromUtf16(c.tipoMov), QString::fromUtf16(c.carScar), QString::fromUtf16(c.segno),
                QString::fromUtf16(c.prov), QString::fromUtf16(c.dest), QString::fromUtf16(c.qualeProgr),
                QString::fromUtf16(c.medioCar), QString::fromUtf16(c.valorizz)});
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, Moneta, Cambio, "
               "GruppoCliFor, MastroCliFor, ContoCliFor) VALUES (?, ?, 'PRV', ?, '01', '02', ?, ?, '40', '01', '0003')"_s,
               {kAnno, kNumReg, data, moneta, cambio});
    }

    // Detail row `rigLiv` of the movement.
    void dettaglio(int rigLiv, const QString &art, double qtaAggMag, double valEuro, double qta = -1,
                   double valUnitario = 0)
    {
        esegui(u"INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, ValUnitario, "
               "ValTotale, ValLire, ValEuro, FlagStato) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0')"_s,
               {kAnno, kNumReg, rigLiv, rigLiv, art, qta < 0 ? qtaAggMag : qta, qtaAggMag, valUnitario, valEuro,
                valEuro * 1936.27, valEuro});
    }

    void livello(int rigLiv, const QString &l1, double qta, double valEuro)
    {
        esegui(u"INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, ValUnitario, "
               "ValTotale, ValLire, ValEuro, FlagStato) VALUES (?, ?, ?, ?, '~ç~', ?, ?, 0, ?, ?, ?, '0')"_s,
               {kAnno, kNumReg, rigLiv, l1, qta, qta, valEuro, valEuro * 1936.27, valEuro});
    }

    // The header and line result sets as the posting runs open them, the line set on one line.
    struct Insiemi {
        GestRec rec;
        QString tes, righe;
    };
    void apri(Insiemi &ins, const QString &tipo, int rigLiv, const QString &d = u"MovMagDett"_s)
    {
        ins.tes = ins.rec.ApriRec(db, chiave, QString(),
                                  u"Select MovMagTes.*,MagCausali.* from  MovMagTes INNER JOIN MagCausali ON "
                                  "MovMagTes.MagCausale = MagCausali.MagCausale Where MovMagTes.anno = %1 And "
                                  "MovMagTes.numreg = %2"_s.arg(kAnno).arg(kNumReg));
        const QString articoli = u", Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis, Articoli.GruppoForAb, "
                                 "Articoli.MastroForAb, Articoli.ContoForAb"_s;
        // The line query of the posting runs, on detail table `d` ("%4").
        const QString sql =
            tipo == u"D"
                ? u"Select %4.*"_s + articoli
                      + u" from  %4 Inner Join Articoli ON (%4.Articolo = Articoli.Articolo) Where "
                        "%4.Anno = %1 AND %4.NumReg = %2 AND %4.RigLiv = %3"_s
                : u"Select MovMagLiv.*, %4.Articolo, %4.ListDaAgg, %4.ListDaAggClie"_s + articoli
                      + u" from  (MovMagLiv Inner Join %4 ON (%4.NumReg = MovMagLiv.NumReg) AND "
                        "(%4.Anno = MovMagLiv.Anno) AND (%4.RigLiv = MovMagLiv.RigLiv)) Inner Join "
                        "Articoli ON (%4.Articolo = Articoli.Articolo) Where %4.Anno = %1 AND "
                        "%4.NumReg = %2 AND %4.RigLiv = %3"_s;
        ins.righe = ins.rec.ApriRec(db, chiave, QString(), sql.arg(kAnno).arg(kNumReg).arg(rigLiv).arg(d));
    }

    // One call of the line posting: what goes in, and what comes back in the caller's variables.
    struct Chiamata {
        QString oper = u"A"_s;
        bool archivio = true;
        QString tipo = u"D"_s;
        int16_t modoValScar = 0;
        bool aggCosti = true;
        double totMov = 0;
        QString modoRip{};
        double valScaLire = 0, valSca = 0;
        Movimenti::ValoriRigaMov valori{};  // the values the line was posted with
    };
    // The line on which the lines set stands, posted as the run asks.
    static int chiama(Insiemi &ins, Chiamata &c)
    {
        return Movimenti::AggRigaMov(c.oper, c.archivio, ins.rec, ins.tes, ins.righe, c.tipo, true, c.modoValScar,
                                     c.valScaLire, c.valSca, true, c.aggCosti, c.totMov, c.modoRip, &c.valori);
    }
    // Line `rigLiv` of detail table `d` (its level rows for a level kind).
    int chiama(Chiamata &c, int rigLiv = 1, const QString &d = u"MovMagDett"_s)
    {
        Insiemi ins;
        apri(ins, c.tipo, rigLiv, d);
        return chiama(ins, c);
    }
    // Posts ("A") or un-posts ("D") line `rigLiv` of the kind, as the runs do (an un-posting run
    // hands -1 as the movement total).
    int posta(const QString &oper, int rigLiv = 1, const QString &tipo = u"D"_s)
    {
        Chiamata c{.oper = oper, .tipo = tipo, .totMov = oper == u"D" ? -1.0 : 0.0};
        const int esito = chiama(c, rigLiv);
        valori = c.valori;
        return esito;
    }
    // The values of the line posta() posted last.
    Movimenti::ValoriRigaMov valori{};

    // The followed columns of the article's rows, by warehouse.
    Totali totali(const QString &art = u"PRV-A"_s, const QString &livello1 = u"~ç~"_s)
    {
        Totali t;
        QSqlQuery q(db.Database(chiave));
        q.prepare(u"SELECT Magazzino, "_s + kColonne.join(u", "_s)
                  + u" FROM ArticoliProg WHERE Anno = ? AND Articolo = ? AND Livello1 = ? ORDER BY Magazzino"_s);
        q.addBindValue(kAnno);
        q.addBindValue(art);
        q.addBindValue(livello1);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            Riga r;
            for (int i = 0; i < kColonne.size(); ++i)
                r[kColonne[i]] = q.value(i + 1).toDouble();
            t[q.value(0).toString().trimmed()] = r;
        }
        return t;
    }
};

// ---- the causal kinds: what posting writes, and un-posting takes back ----

struct Atteso {
    const char16_t *magazzino, *colonna;
    double valore;
};
struct CasoCausale {
    const char16_t *nome;
    Causale causale;
    const char16_t *articolo;
    std::vector<Atteso> dopo;  // followed columns that change, after posting 3 units worth 6
    std::vector<const char16_t *> senzaRiga;  // warehouses that must still have no row
    bool ritorno;  // un-posting gives every row back as it was (a row created stays, all zero)
};

using RigaMovCausali = RigaMovCon<std::tuple<Motore, CasoCausale>>;

TEST_P(RigaMovCausali, PostingMovesTheWarehouseRowsAndUnpostingTakesItBack)
{
    const CasoCausale &c = std::get<1>(GetParam());
    const QString art = QString::fromUtf16(c.articolo);
    movimento(c.causale);
    dettaglio(1, art, 3, 6);
    const Totali prima = totali(art);

    ASSERT_EQ(posta(u"A"_s), 0);
    Totali atteso = prima;
    for (const Atteso &a : c.dopo) {
        Riga &r = atteso[QString::fromUtf16(a.magazzino)];
        for (const QString &col : kColonne)
            r.try_emplace(col, 0.0);
        r[QString::fromUtf16(a.colonna)] = a.valore;
    }
    EXPECT_EQ(totali(art), atteso);
    for (const char16_t *m : c.senzaRiga)
        EXPECT_EQ(totali(art).count(QString::fromUtf16(m)), 0u) << "warehouse " << QString::fromUtf16(m).toStdString();

    ASSERT_EQ(posta(u"D"_s), 0);
    if (c.ritorno) {
        Totali indietro = prima;
        for (const auto &[mag, riga] : atteso)
            if (!prima.count(mag))
                for (const auto &[col, v] : riga)
                    indietro[mag][col] = 0.0;
        EXPECT_EQ(totali(art), indietro);
    } else {
        EXPECT_EQ(totali(art), atteso) << "the replaced value stays";
    }
}

// Flags: TipoMov, CarScar, Segno, Prov, Dest, QualeProgrQta, AggMedioCar, ValorizzScarico.
INSTANTIATE_TEST_SUITE_P(
    Causali, RigaMovCausali,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCausale{u"supplier load into warehouse 02 creates its row",
                        {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"02", u"QtaCarico", 3}, {u"02", u"ValCarico", 6}}, {}, true},
            CasoCausale{u"load with minus sign lowers the loads",
                        {u"N", u"C", u"-", u"F", u"M", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"02", u"QtaCarico", -3}, {u"02", u"ValCarico", -6}}, {}, true},
            CasoCausale{u"unload to a customer from warehouse 01",
                        {u"N", u"S", u"+", u"M", u"C", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"QtaScarico", 3}, {u"01", u"ValScarico", 6}}, {u"02"}, true},
            CasoCausale{u"unload with minus sign lowers the unloads",
                        {u"N", u"S", u"-", u"M", u"C", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"QtaScarico", -3}, {u"01", u"ValScarico", -6}}, {}, true},
            CasoCausale{u"transfer unloads the source and loads the destination",
                        {u"N", u"S", u"+", u"M", u"M", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"QtaScarico", 3}, {u"01", u"ValScarico", 6}, {u"02", u"QtaCarico", 3},
                         {u"02", u"ValCarico", 6}},
                        {}, true},
            CasoCausale{u"initial stock replaces the opening quantity",
                        {u"V", u"C", u"+", u"M", u"C", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"QtaIniziale", 3}, {u"01", u"ValIniziale", 6}}, {}, false},
            CasoCausale{u"initial stock of a counter sets only the counter's start",
                        {u"V", u"C", u"+", u"M", u"C", u"1", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"ProgrQtaIniz1", 3}}, {}, false},
            CasoCausale{u"counter 2 falls with an unload",
                        {u"N", u"S", u"+", u"M", u"C", u"2", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"QtaScarico", 3}, {u"01", u"ValScarico", 6}, {u"01", u"ProgrQta2", -3}}, {}, true},
            CasoCausale{u"no load or unload from a warehouse still lowers its counter",
                        {u"N", u"N", u"+", u"M", u"C", u"2", u"N", u"N"}, u"PRV-A",
                        {{u"01", u"ProgrQta2", -3}}, {}, true},
            CasoCausale{u"no load or unload into a new warehouse row creates it empty",
                        {u"N", u"N", u"+", u"F", u"M", u"0", u"N", u"N"}, u"PRV-A",
                        {{u"02", u"QtaCarico", 0}}, {}, true},
            CasoCausale{u"flags in small letters post as capitals",
                        {u"n", u"s", u"+", u"m", u"m", u"0", u"n", u"n"}, u"PRV-A",
                        {{u"01", u"QtaScarico", 3}, {u"01", u"ValScarico", 6}, {u"02", u"QtaCarico", 3},
                         {u"02", u"ValCarico", 6}},
                        {}, true},
            CasoCausale{u"a service moves nothing", {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, u"PRV-S", {},
                        {u"01", u"02"}, true},
            CasoCausale{u"an order causal moves nothing", {u"O", u"S", u"+", u"M", u"C", u"0", u"N", u"N"}, u"PRV-A",
                        {}, {u"02"}, true},
            CasoCausale{u"the detail row of an article with levels moves nothing",
                        {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, u"PRV-L", {}, {u"01", u"02"}, true})),
    prova::nomeMotoreCaso);

// ---- what one warehouse call hands to the cost update ----

struct CasoSegno {
    const char16_t *nome;
    Causale causale;
    const char16_t *oper;
    double varGiac;
    int16_t segnoMedio;
};

using RigaMovSegni = RigaMovCon<std::tuple<Motore, CasoSegno>>;

TEST_P(RigaMovSegni, StockChangeAndAverageDirectionFollowTheCausal)
{
    const CasoSegno &c = std::get<1>(GetParam());
    movimento(c.causale);
    dettaglio(1, u"PRV-A"_s, 3, 6);
    typename RigaMovSegni::Insiemi ins;
    apri(ins, u"D"_s, 1);
    Movimenti::ValoriRigaMov valoriLinea{3, 11616, 6, 3872, 2};
    QString chiaveProg;
    double varGiac = 99, valScaLire = 0, valSca = 0;
    int16_t segnoMedio = 99;
    ASSERT_EQ(Movimenti::AggArtProg(u"01"_s, false, QString::fromUtf16(c.oper), ins.rec, ins.tes, ins.righe, u"D"_s,
                                    u"MovMagDett"_s, chiaveProg, QString(), varGiac, segnoMedio, false, 0, valScaLire,
                                    valSca, valoriLinea),
              0);
    EXPECT_FALSE(chiaveProg.isEmpty()) << "the warehouse row's set is handed back";
    ins.rec.ChiudiRec(chiaveProg);
    EXPECT_DOUBLE_EQ(varGiac, c.varGiac);
    EXPECT_EQ(segnoMedio, c.segnoMedio);
}

INSTANTIATE_TEST_SUITE_P(
    Segni, RigaMovSegni,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoSegno{u"posted load counts up", {u"N", u"C", u"+", u"F", u"M", u"0", u"S", u"N"}, u"A", 3, 1},
            CasoSegno{u"un-posted load counts down", {u"N", u"C", u"+", u"F", u"M", u"0", u"S", u"N"}, u"D", -3, -1},
            CasoSegno{u"posted unload", {u"N", u"S", u"+", u"M", u"C", u"0", u"S", u"N"}, u"A", -3, -1},
            CasoSegno{u"posted unload with minus sign", {u"N", u"S", u"-", u"M", u"C", u"0", u"S", u"N"}, u"A", 3, 1},
            CasoSegno{u"load outside the average", {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, u"A", 3, 0},
            CasoSegno{u"initial stock from 4 to 3", {u"V", u"C", u"+", u"M", u"C", u"0", u"S", u"N"}, u"A", -1, 1},
            CasoSegno{u"no load or unload", {u"N", u"N", u"+", u"M", u"C", u"0", u"S", u"N"}, u"A", 0, 0})),
    prova::nomeMotoreCaso);

// ---- whether the line goes on to the cost update ----
// An un-posting run hands -1 as the movement total; the cost step turns it into 0 with no sharing
// mode before the cost update, so the caller's variables tell whether the step ran.

struct CasoCosti {
    const char16_t *nome;
    Causale causale;
    bool aggCosti;
    bool aggiorna;  // the cost step runs
};

using RigaMovCosti = RigaMovCon<std::tuple<Motore, CasoCosti>>;

TEST_P(RigaMovCosti, CostStepRunsOnlyForCausalsThatMoveCosts)
{
    const CasoCosti &c = std::get<1>(GetParam());
    movimento(c.causale);
    dettaglio(1, u"PRV-A"_s, 3, 6);
    typename RigaMovCosti::Chiamata chiamata{.oper = u"D"_s, .aggCosti = c.aggCosti, .totMov = -1, .modoRip = u"V"_s};
    ASSERT_EQ(chiama(chiamata), 0);
    EXPECT_EQ(chiamata.totMov, c.aggiorna ? 0 : -1);
    EXPECT_EQ(chiamata.modoRip, c.aggiorna ? QString() : u"V"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Costi, RigaMovCosti,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCosti{u"an ordinary load", {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, true, true},
            CasoCosti{u"an ordinary load when the run leaves costs out", {u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"},
                      false, false},
            CasoCosti{u"no load or unload", {u"N", u"N", u"+", u"M", u"C", u"0", u"N", u"N"}, true, false},
            CasoCosti{u"a causal outside the costs", {u"I", u"S", u"+", u"M", u"M", u"0", u"N", u"N"}, true, false},
            CasoCosti{u"initial stock", {u"V", u"C", u"+", u"M", u"C", u"0", u"N", u"N"}, true, true},
            CasoCosti{u"initial value of a counter", {u"V", u"C", u"+", u"M", u"C", u"2", u"N", u"N"}, true, false},
            CasoCosti{u"an unload moving a counter", {u"N", u"S", u"+", u"M", u"C", u"2", u"N", u"N"}, true, true})),
    prova::nomeMotoreCaso);

// ---- the unload valuation the causal asks for ----

struct CasoValorizz {
    const char16_t *nome;
    const char16_t *valorizz;
    double valScaUC;  // after unloading 3 units
};

using RigaMovValorizz = RigaMovCon<std::tuple<Motore, CasoValorizz>>;

TEST_P(RigaMovValorizz, UnloadIsValuedAtTheCostTheCausalNames)
{
    const CasoValorizz &c = std::get<1>(GetParam());
    // Average of loads 50 / 10 = 5, weighted average 4, no last cost; initial average 8 / 4 = 2.
    esegui(u"INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, QtaMedioC, ValMedioC, ValMedioCLire, "
           "MedioPonderale, MedioPonderaleLire, CostoUltimo, CostoUltimoLire) "
           "VALUES (?, 'PRV-A', '~ç~', '~ç~', 10, 50, 96814, 4, 7745, 0, 0)"_s,
           {kAnno});
    movimento({u"N", u"S", u"+", u"M", u"C", u"0", u"N", c.valorizz});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], c.valScaUC);
    ASSERT_EQ(posta(u"D"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Valorizzazioni, RigaMovValorizz,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoValorizz{u"average of loads", u"C", 15},
                                         CasoValorizz{u"weighted average", u"P", 12},
                                         CasoValorizz{u"last cost of 0 falls back to the initial average", u"U", 6},
                                         CasoValorizz{u"any other kind takes the initial average", u"X", 6},
                                         CasoValorizz{u"no valuation", u"N", 0})),
    prova::nomeMotoreCaso);

// ---- single behaviours on each engine ----

using RigaMov = RigaMovCon<Motore>;

TEST_P(RigaMov, InitialStockReplacedTwiceKeepsTheLineAndRemembersWhatItReplaced)
{
    movimento({u"V", u"C", u"+", u"M", u"C", u"0", u"S", u"N"});
    dettaglio(1, u"PRV-A"_s, 10, 25);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(this->valori.mdQtaInizPrec, 4);
    EXPECT_EQ(this->valori.mdValInizPrec, 8);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"QtaIniziale"_s], 10) << "replaced, not added";
    EXPECT_EQ(this->valori.mdQtaInizPrec, 10);
    ASSERT_EQ(posta(u"D"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"QtaIniziale"_s], 10);
    EXPECT_EQ(totali()[u"01"_s][u"ValIniziale"_s], 25);
    EXPECT_EQ(totali()[u"01"_s][u"QtaCarico"_s], 10) << "the loads are not touched";
}

TEST_P(RigaMov, UnpostingWhereNoRowWasPostedCreatesNothing)
{
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"D"_s), 0);
    EXPECT_EQ(totali().count(u"02"_s), 0u);
}

TEST_P(RigaMov, DatesOfLastLoadAndUnloadOnlyMoveForward)
{
    // A transfer dated after the row's last load: source unload date and destination load date.
    movimento({u"N", u"S", u"+", u"M", u"M", u"0", u"N", u"N"}, QDate(kAnno, 3, 20));
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"A"_s), 0);
    const auto data = [&](const char *mag, const char *col) {
        return valore(u"SELECT %1 FROM ArticoliProg WHERE Anno = ? AND Articolo = 'PRV-A' AND Magazzino = ?"_s.arg(
                          QString::fromLatin1(col)),
                      {kAnno, QString::fromLatin1(mag)})
            .toDate();
    };
    EXPECT_EQ(data("01", "DataUltScarico"), QDate(kAnno, 3, 20));
    EXPECT_EQ(data("01", "DataUltCarico"), QDate(kAnno, 3, 15)) << "a transfer out is no load";
    EXPECT_EQ(data("02", "DataUltCarico"), QDate(kAnno, 3, 20));
    ASSERT_EQ(posta(u"D"_s), 0);
    EXPECT_EQ(data("01", "DataUltScarico"), QDate(kAnno, 3, 20)) << "un-posting never moves a date back";

    // A load dated before the row's last load leaves the date.
    esegui(u"UPDATE MagCausali SET CarScar = 'C', Prov = 'F' WHERE MagCausale = 'PRV'"_s);
    esegui(u"UPDATE MovMagTes SET DataReg = ?, MagazzinoDest = '01' WHERE Anno = ? AND NumReg = ?"_s,
           {QDate(kAnno, 3, 10), kAnno, kNumReg});
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(data("01", "DataUltCarico"), QDate(kAnno, 3, 15));
}

TEST_P(RigaMov, UnloadValuedAtTheInitialAverageIsTakenBackAtTheValueStoredInTheLine)
{
    // Average cost of loads with no cost row: the initial stock's average, 8 / 4 = 2.
    movimento({u"N", u"S", u"+", u"M", u"C", u"0", u"N", u"C"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], 6);
    const auto lineaValScarico = [&] {
        return valore(u"SELECT ValScarico FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND RigLiv = 1"_s,
                      {kAnno, kNumReg})
            .toDouble();
    };
    EXPECT_EQ(lineaValScarico(), 2);

    // The article's costs change afterwards (the posting made its cost row; it is replaced):
    // un-posting still takes out 3 x 2.
    esegui(u"DELETE FROM ArticoliCosti WHERE Anno = ? AND Articolo = 'PRV-A'"_s, {kAnno});
    esegui(u"INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, QtaMedioC, ValMedioC, ValMedioCLire) "
           "VALUES (?, 'PRV-A', '~ç~', '~ç~', 10, 50, 96814)"_s,
           {kAnno});
    ASSERT_EQ(posta(u"D"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], 0);

    // Posted again, the cost row's average (50 / 10) values it.
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], 15);
    EXPECT_EQ(lineaValScarico(), 5);
}

TEST_P(RigaMov, ValuedLoadLowersTheUnloadValuationAndNoValuationLeavesIt)
{
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"C"});
    esegui(u"UPDATE MovMagTes SET MagazzinoDest = '01' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], -6);
    ASSERT_EQ(posta(u"D"_s), 0);
    esegui(u"UPDATE MagCausali SET ValorizzScarico = 'N' WHERE MagCausale = 'PRV'"_s);
    esegui(u"UPDATE MovMagDett SET ValScarico = 7 WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg});
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValScaUC"_s], 0);
    EXPECT_EQ(valore(u"SELECT ValScarico FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg}).toDouble(),
              7);
}

TEST_P(RigaMov, UnloadValuesHandedBackLeaveTheLineUnwritten)
{
    movimento({u"N", u"S", u"+", u"M", u"C", u"0", u"N", u"X"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    typename RigaMov::Chiamata chiamata{.modoValScar = 1};
    ASSERT_EQ(chiama(chiamata), 0);
    EXPECT_EQ(chiamata.valSca, 2);
    EXPECT_EQ(chiamata.valScaLire, 3873) << "15490 / 4 to the lira";
    EXPECT_EQ(valore(u"SELECT ValScarico FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg}).toDouble(),
              0);
}

TEST_P(RigaMov, WorkingCopyLinePostsFromTheWorkingTableAndUnpostsFromTheArchive)
{
    movimento({u"N", u"S", u"+", u"M", u"C", u"0", u"N", u"X"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    esegui(u"INSERT INTO MovMagDettApp SELECT * FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg});
    esegui(u"UPDATE MovMagDettApp SET QtaAggMag = 5, Qta = 5, ValEuro = 10 WHERE Anno = ? AND NumReg = ?"_s,
           {kAnno, kNumReg});
    const auto valScarico = [&](const QString &tab) {
        return valore(u"SELECT ValScarico FROM %1 WHERE Anno = ? AND NumReg = ?"_s.arg(tab), {kAnno, kNumReg}).toDouble();
    };
    typename RigaMov::Chiamata dallaCopia{.archivio = false};
    ASSERT_EQ(chiama(dallaCopia, 1, u"MovMagDettApp"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"QtaScarico"_s], 5) << "the working copy's quantity";
    EXPECT_EQ(valScarico(u"MovMagDettApp"_s), 2);
    EXPECT_EQ(valScarico(u"MovMagDett"_s), 0);

    // Un-posting reads the archive line whatever the flag says.
    typename RigaMov::Chiamata indietro{.oper = u"D"_s, .archivio = false, .totMov = -1};
    ASSERT_EQ(chiama(indietro), 0);
    EXPECT_EQ(totali()[u"01"_s][u"QtaScarico"_s], 2);
}

TEST_P(RigaMov, SupplierMovementMakesTheSupplierTheArticlesUsualOne)
{
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(valore(u"SELECT ContoForAb FROM Articoli WHERE Articolo = 'PRV-A'"_s).toString(), u"0003"_s);
    EXPECT_EQ(valore(u"SELECT GruppoForAb FROM Articoli WHERE Articolo = 'PRV-A'"_s).toString(), u"40"_s);

    // Not when the company does not ask for it.
    esegui(u"UPDATE Articoli SET GruppoForAb = NULL, MastroForAb = NULL, ContoForAb = NULL WHERE Articolo = 'PRV-A'"_s);
    menu.impostaVar(u"Mag.AggForArt"_s, u"N"_s);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_TRUE(valore(u"SELECT ContoForAb FROM Articoli WHERE Articolo = 'PRV-A'"_s).toString().isEmpty());
}

TEST_P(RigaMov, LevelRowsMoveTheStockOfTheirLevel)
{
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"});
    dettaglio(1, u"PRV-L"_s, 5, 10);
    livello(1, u"42"_s, 2, 4);
    livello(1, u"44"_s, 3, 6);
    typename RigaMov::Insiemi ins;
    apri(ins, u"L"_s, 1);
    typename RigaMov::Chiamata livelli{.tipo = u"L"_s};
    for (ins.rec.VaiPrimo(ins.righe); !ins.rec.FineRec(ins.righe); ins.rec.VaiSucc(ins.righe))
        ASSERT_EQ(chiama(ins, livelli), 0);
    EXPECT_EQ(totali(u"PRV-L"_s, u"42"_s)[u"02"_s][u"QtaCarico"_s], 2);
    EXPECT_EQ(totali(u"PRV-L"_s, u"44"_s)[u"02"_s][u"QtaCarico"_s], 3);
    EXPECT_TRUE(totali(u"PRV-L"_s).empty()) << "nothing without level";
}

TEST_P(RigaMov, LevelRowPostedTwiceWhileLevelsAreNotManagedFindsItsRow)
{
    menu.impostaVar(u"Mag.GesTaglie"_s, u"N"_s);
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"});
    dettaglio(1, u"PRV-L"_s, 2, 4);
    livello(1, u"42"_s, 2, 4);
    ASSERT_EQ(posta(u"A"_s, 1, u"L"_s), 0);
    ASSERT_EQ(posta(u"A"_s, 1, u"L"_s), 0) << "the second posting adds to the row of the first";
    EXPECT_EQ(totali(u"PRV-L"_s)[u"02"_s][u"QtaCarico"_s], 4);
}

TEST_P(RigaMov, CausalNamingACounterTheTableLacksFailsTheLineWithoutWritingTheRow)
{
    movimento({u"N", u"S", u"+", u"M", u"C", u"4", u"N", u"N"});
    dettaglio(1, u"PRV-A"_s, 3, 6);
    const Totali prima = totali();
    const auto e = prova::errore([&] { posta(u"A"_s); });
    ASSERT_TRUE(e) << "the failure reaches the run, which rolls the line back";
    EXPECT_EQ(totali(), prima);
}

TEST_P(RigaMov, TotalsAreWrittenRoundedToTheCent)
{
    esegui(u"UPDATE ArticoliProg SET ValCarico = 0.2 WHERE Articolo = 'PRV-A'"_s);
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"});
    esegui(u"UPDATE MovMagTes SET MagazzinoDest = '01' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kNumReg});
    dettaglio(1, u"PRV-A"_s, 1.004, 0.1);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_EQ(totali()[u"01"_s][u"ValCarico"_s], 0.3) << "0.2 + 0.1 without the binary remainder";
    EXPECT_EQ(totali()[u"01"_s][u"QtaCarico"_s], 11) << "the quantity at the company's two decimals";
}

// ---- the line's unit values, for the cost update ----

struct CasoUnitario {
    const char16_t *nome;
    double qtaAggMag, qta, valEuro, valUnitario;
    const char16_t *moneta;
    double cambio;
    double unitEuro, unitLire;
};

using RigaMovUnitari = RigaMovCon<std::tuple<Motore, CasoUnitario>>;

TEST_P(RigaMovUnitari, UnitValuesComeFromTotalsOrFromTheUnitPrice)
{
    const CasoUnitario &c = std::get<1>(GetParam());
    movimento({u"N", u"C", u"+", u"F", u"M", u"0", u"N", u"N"}, QDate(kAnno, 3, 20), QString::fromUtf16(c.moneta),
              c.cambio);
    dettaglio(1, u"PRV-A"_s, c.qtaAggMag, c.valEuro, c.qta, c.valUnitario);
    ASSERT_EQ(posta(u"A"_s), 0);
    EXPECT_DOUBLE_EQ(this->valori.mdValUnitEuro, c.unitEuro);
    EXPECT_DOUBLE_EQ(this->valori.mdValUnitLire, c.unitLire);
}

INSTANTIATE_TEST_SUITE_P(
    Unitari, RigaMovUnitari,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(CasoUnitario{u"pack of twelve takes the total per stock unit", 12, 1, 24, 99, u"Euro", 1, 2,
                                       3873},
                          CasoUnitario{u"same quantity takes the unit price", 3, 3, 6, 2.5, u"Euro", 1, 2.5, 4841},
                          CasoUnitario{u"no stock quantity takes the unit price", 0, 0, 6, 1.2346, u"Euro", 1, 1.2346,
                                       2391},
                          CasoUnitario{u"a movement without currency is in the company s", 3, 3, 6, 2.5, u"", 1, 2.5,
                                       4841},
                          CasoUnitario{u"unit price in lire", 2, 2, 2, 1936.27, u"L.", 1936.27, 1, 1936})),
    prova::nomeMotoreCaso);

INSTANTIATE_TEST_SUITE_P(Motori, RigaMov, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace rigamovtest
}  // namespace provatestata
