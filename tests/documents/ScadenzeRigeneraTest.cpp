// The due dates of a stored invoice rebuilt from its payment terms and its footer: what is
// stored, split payment, the document currency, instalments sharing a date, and the failures that
// must leave the invoice's due dates as they were.
#include "documents/RigeneraScadenze.h"

#include "ScadenzeProva.h"
#include "header/ProvaTestata.h"
#include "support/NomiCasi.h"

#include <QSqlQuery>
#include <cmath>

namespace scadenzerigeneratest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace provascadenze;

// The header fixture (company, state, decoding service); P the test's parameter.
template <class P>
class ScadenzeRigeneraCon : public provatestata::TestataDbCon<P> {
protected:
    using provatestata::TestataCore::esegui;
    // The invoice as the due-dates window knows it, read from its stored header.
    Documenti::FatturaScadenze fattura(int numRif, const QString &causale = u"FV"_s)
    {
        QVariantList par{kAnno, numRif};
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Pagamento, GruppoCli, MastroCli, ContoCli, Moneta, Cambio FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
            par);
        Documenti::FatturaScadenze f;
        EXPECT_TRUE(q.next());
        f.anno = kAnno;
        f.numRif = numRif;
        f.pagamento = q.value(0).toString();
        f.clieForn = q.value(1).toString() + u'-' + q.value(2).toString() + u'-' + q.value(3).toString();
        f.causaleCoge = causale;
        f.numDecMon = 2;
        f.moneta = q.value(4).toString();
        // The rate as the header box shows it, with a decimal comma.
        f.cambio = QString::number(q.value(5).toDouble()).replace(u'.', u',');
        f.monOper = u"/"_s;
        const StatoProgramma &s = stato();
        f.tabTesta = s.gsTabTesta;
        f.tabDett = s.gsTabDett;
        f.tabLiv = s.gsTabLiv;
        f.tabSpese = s.gsTabSpese;
        f.tabScad = s.gsTabScad;
        return f;
    }
    Comune::DbDitta ditta() { return {this->db, this->chiave, &this->menu}; }

    PiedeCent piede(int numRif) { return piedeCent(ditta(), numRif); }
    std::vector<RigaScadenza> righe(int numRif) { return righeScadenze(this->db, this->chiave, numRif); }
    static qint64 somma(const std::vector<RigaScadenza> &r) { return sommaCent(r); }

    // Rebuilds as the window does: compute, then write.
    std::optional<QString> rigenera(const Documenti::FatturaScadenze &f, const QDate &data)
    {
        const Esito<Documenti::ScadenzeCalcolate> s = Documenti::CalcolaScadenze(ditta(), f, data);
        if (!s)
            return s.testo();
        Documenti::ScriviScadenze(ditta(), f, *s);
        return std::nullopt;
    }
};

using ScadenzeRigenera = ScadenzeRigeneraCon<Motore>;

TEST_P(ScadenzeRigenera, LeRateRipartisconoIlDaPagareEPortanoLaDecorrenza)
{
    // Invoice 7 is paid on sight; two instalments at 30 and 60 days from the end of the month.
    esegui(u"UPDATE FatTest SET Pagamento = 'RB3060' WHERE Anno = ? AND NumRif = 7"_s, {kAnno});
    const Documenti::FatturaScadenze f = fattura(7);
    const PiedeCent p = piede(7);
    ASSERT_GT(p.iva, 0);

    ASSERT_EQ(rigenera(f, QDate(2025, 2, 16)), std::nullopt);
    const std::vector<RigaScadenza> r = righe(7);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].data, QDate(2025, 3, 31));
    EXPECT_EQ(r[1].data, QDate(2025, 4, 30));
    EXPECT_EQ(somma(r), p.pagare);
    for (const RigaScadenza &x : r) {
        EXPECT_EQ(x.euroCent, x.importoCent);
        EXPECT_EQ(x.rifData, u"S"_s);
        EXPECT_EQ(x.dataRifPag, QDate(2025, 2, 28));
    }

    // The second run replaces the first one's rows with the same.
    ASSERT_EQ(rigenera(f, QDate(2025, 2, 16)), std::nullopt);
    const std::vector<RigaScadenza> ancora = righe(7);
    ASSERT_EQ(ancora.size(), 2u);
    EXPECT_EQ(somma(ancora), p.pagare);
}

TEST_P(ScadenzeRigenera, DueRateNelloStessoGiornoSonoEntrambeRegistrate)
{
    // August is excluded for the customer, its instalment moved to the 30th of September, where
    // the third one already falls.
    esegui(u"UPDATE FatTest SET Pagamento = 'RB306090' WHERE Anno = ? AND NumRif = 7"_s, {kAnno});
    esegui(u"UPDATE PianoConti SET MeseNoEf1 = 8, GioMesSucc1 = 30 WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0009'"_s);
    const PiedeCent p = piede(7);

    ASSERT_EQ(rigenera(fattura(7), QDate(2025, 6, 15)), std::nullopt);
    const std::vector<RigaScadenza> r = righe(7);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].data, QDate(2025, 7, 31));
    EXPECT_EQ(r[1].data, QDate(2025, 9, 30));
    EXPECT_EQ(r[2].data, QDate(2025, 9, 30));
    EXPECT_EQ(somma(r), p.pagare);
}

TEST_P(ScadenzeRigenera, InAltraMonetaLImportoInEuroEConvertitoAlCambio)
{
    // Invoice 5 is in dollars at 1,085 per euro.
    const Documenti::FatturaScadenze f = fattura(5);
    ASSERT_EQ(f.moneta, u"USD"_s);
    ASSERT_EQ(rigenera(f, QDate(2025, 2, 9)), std::nullopt);
    const std::vector<RigaScadenza> r = righe(5);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(somma(r), piede(5).pagare);
    EXPECT_EQ(r[0].euroCent, std::llround(static_cast<double>(r[0].importoCent) / 1.085));
    EXPECT_NE(r[0].euroCent, r[0].importoCent);
}

// ---- split payment ----

struct CasoScissione {
    const char16_t *nome;
    const char16_t *splitPay;
    const char16_t *ivaGruppo;  // nullptr: none
    const char16_t *gruppoDitta;
    bool senzaIva;
};

using ScadenzeScissione = ScadenzeRigeneraCon<std::tuple<Motore, CasoScissione>>;

TEST_P(ScadenzeScissione, LIvaStaFuoriDalleScadenzeSoloConLaScissione)
{
    const CasoScissione &c = std::get<1>(GetParam());
    esegui(u"INSERT INTO Causali (Causale, SplitPay, IvaGruppo) VALUES ('PROVA', ?, ?)"_s,
           {QString::fromUtf16(c.splitPay), c.ivaGruppo ? QVariant(QString::fromUtf16(c.ivaGruppo)) : QVariant(QMetaType::fromType<QString>())});
    menu.impostaVar(u"CauCon.GruppoIvaSplit"_s, QString::fromUtf16(c.gruppoDitta));
    const PiedeCent p = piede(7);
    ASSERT_GT(p.iva, 0);

    ASSERT_EQ(rigenera(fattura(7, u"PROVA"_s), QDate(2025, 2, 16)), std::nullopt);
    EXPECT_EQ(somma(righe(7)), c.senzaIva ? p.pagare - p.iva : p.pagare);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ScadenzeScissione,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoScissione{u"ScissioneConGruppoIvaDellaCausale", u"S", u"25", u"", true},
                                         CasoScissione{u"ScissioneConGruppoIvaDellaDitta", u"S", nullptr, u"25", true},
                                         CasoScissione{u"ScissioneSenzaAlcunGruppoIva", u"S", nullptr, u"", false},
                                         CasoScissione{u"NessunaScissione", u"N", u"25", u"25", false})),
    prova::NomeMotoreCaso{});

// ---- failures leave the old due dates ----

struct CasoFallimento {
    const char16_t *nome;
    // Prepares the failure on the test's database and the invoice.
    void (*prepara)(GestDb &db, const QString &chiave, Documenti::FatturaScadenze &f);
    const char16_t *messaggio;  // the start of the message shown; empty for a database error
};

using ScadenzeFallite = ScadenzeRigeneraCon<std::tuple<Motore, CasoFallimento>>;

TEST_P(ScadenzeFallite, LeScadenzePrecedentiRestanoIntatte)
{
    const CasoFallimento &c = std::get<1>(GetParam());
    // Invoice 7 with two due dates of its own.
    esegui(u"DELETE FROM FatScadenze WHERE Anno = ? AND NumRif = 7"_s, {kAnno});
    esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro) VALUES (?, 7, ?, 10, 10)"_s,
           {kAnno, QDate(2025, 5, 31)});
    esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo, ImportoEuro) VALUES (?, 7, ?, 20, 20)"_s,
           {kAnno, QDate(2025, 6, 30)});
    esegui(u"UPDATE PianoConti SET MeseNoEf1 = 8, GioMesSucc1 = 30 WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0009'"_s);
    Documenti::FatturaScadenze f = fattura(7);
    f.pagamento = u"RB306090"_s;
    c.prepara(db, chiave, f);

    bool erroreDb = false;
    std::optional<QString> messaggio;
    try {
        messaggio = rigenera(f, QDate(2025, 6, 15));
    } catch (const ErroreDb &) {
        erroreDb = true;
    }
    if (QString::fromUtf16(c.messaggio).isEmpty()) {
        EXPECT_TRUE(erroreDb);
    } else {
        ASSERT_TRUE(messaggio.has_value());
        EXPECT_TRUE(messaggio->startsWith(QString::fromUtf16(c.messaggio))) << messaggio->toStdString();
    }
    const std::vector<RigaScadenza> r = righe(7);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].importoCent, 1000);
    EXPECT_EQ(r[1].importoCent, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ScadenzeFallite,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoFallimento{u"PagamentoInesistente",
                           [](GestDb &, const QString &, Documenti::FatturaScadenze &f) { f.pagamento = u"NOPE"_s; },
                           u"Errori nel calcolo delle scadenze - "},
            CasoFallimento{u"PagamentoSenzaCodice",
                           [](GestDb &, const QString &, Documenti::FatturaScadenze &f) { f.pagamento.clear(); },
                           u"Errori nel calcolo delle scadenze - "},
            CasoFallimento{u"NumeroDiRateNegativo",
                           [](GestDb &db, const QString &k, Documenti::FatturaScadenze &) {
                               db.EseguiParametri(k, u"UPDATE Pagamenti SET NumScad = -1 WHERE Pagamento = 'RB306090'"_s, {});
                           },
                           u"Errori nel calcolo delle scadenze - "},
            CasoFallimento{u"PiedeInErrore",
                           [](GestDb &, const QString &, Documenti::FatturaScadenze &f) { f.tabDett = u"TabellaCheNonCe"_s; },
                           u"Errori nel calcolo del piede - "},
            // The second instalment on the 30th of September meets a unique date: the write fails
            // half way and everything goes back.
            CasoFallimento{u"ScritturaInterrottaAMeta",
                           [](GestDb &db, const QString &k, Documenti::FatturaScadenze &) {
                               db.EseguiParametri(k, u"CREATE UNIQUE INDEX ProvaUnica ON FatScadenze (Anno, NumRif, DataScad)"_s, {});
                           },
                           u""})),
    prova::NomeMotoreCaso{});

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeRigenera, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace scadenzerigeneratest
