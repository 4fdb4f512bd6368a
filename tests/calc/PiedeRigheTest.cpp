// The footer's rules on rows built in memory, without a database: the stamp duty on exempt
// amounts and per due date, the withholding tax, VAT-inclusive prices, lire against euro, and a
// thousand random lines against an independent sum per VAT code.
#include "calc/CalcPiedeFat.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/RighePiede.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/Valuta.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Money from cents.
Valuta C(int64_t centesimi) { return Valuta::daGrezzo(centesimi * 100); }

const QString Conto = QStringLiteral("60010001");

Piede::CodiceIva codice(const char *iva, int aliquota, const char *tipoIva = "", const char *applBolloEse = "S")
{
    Piede::CodiceIva c;
    c.iva = QString::fromLatin1(iva);
    c.descrizioneBreve = c.descrizione = c.iva;
    c.tipoIva = QString::fromLatin1(tipoIva);
    c.applBolloEse = QString::fromLatin1(applBolloEse);
    c.aliquota = Valuta::daIntero(aliquota);
    return c;
}

// The codes every document here knows: three rates, an exempt code that bears the stamp on exempt
// amounts, one that does not, and the stamp's own exempt code.
std::vector<Piede::CodiceIva> codici()
{
    return {codice("22", 22), codice("10", 10), codice("4", 4), codice("E", 0, "3"), codice("N", 0, "2", "N"),
            codice("E15", 0, "2")};
}

// A goods line of `totale` (one piece at that price) on `iva`.
Piede::Riga riga(const char *iva, Valuta totale, char16_t soggRitAcc = u'S')
{
    Piede::Riga r;
    r.tipo = u'A';
    r.omaggio = u'N';
    r.soggRitAcc = soggRitAcc;
    r.conto = Conto;
    r.codIva = QString::fromLatin1(iva);
    r.valTotale = r.valUnitario = totale;
    r.qta = 1;
    return r;
}

// The stamp-duty table: 2.00 (2,000 lire) on exempt amounts above 77.47 (150,000 lire); bank
// receipts 0, 1, 2, 3, 4 up to 100, 500, 1,000, 5,000 and 100,000 a due date.
Piede::TabellaBolli tabellaBolli()
{
    Piede::TabellaBolli b;
    b.codEseBollo = QStringLiteral("E15");
    b.gruppoBol = QStringLiteral("62");
    b.mastroBol = QStringLiteral("01");
    b.contoBol = QStringLiteral("0003");
    b.euro.maxNoBollo = C(7747);
    b.euro.bolloEsente = C(200);
    b.lire.maxNoBollo = C(15000000);
    b.lire.bolloEsente = C(200000);
    const int64_t limiti[] = {100, 500, 1000, 5000, 100000};
    for (size_t i = 0; i < 5; ++i) {
        b.euro.scaglione[i] = Valuta::daIntero(limiti[i]);
        b.euro.bollo[i] = Valuta::daIntero(static_cast<int64_t>(i));
        b.lire.scaglione[i] = Valuta::daIntero(limiti[i] * 1000);
        b.lire.bollo[i] = Valuta::daIntero(static_cast<int64_t>(i) * 1000);
    }
    b.iva = codice("E15", 0, "2");
    return b;
}

// An invoice in euro of net prices, sign "+", stamp duty asked for.
Piede::Testa testa()
{
    Piede::Testa t;
    t.prezziIvati = QStringLiteral("N");
    t.moneta = QStringLiteral("Euro");
    t.numDec = 2;
    t.segno = QStringLiteral("+");
    t.bolli = QStringLiteral("S");
    t.numScad = 1;
    t.tabellaBolli = tabellaBolli();
    return t;
}

Piede::Documento documento(const Piede::Testa &t, std::vector<Piede::Riga> righe)
{
    Piede::Documento d;
    d.testa = t;
    d.codiciIva = codici();
    d.righe = std::move(righe);
    return d;
}

// The footer of a document in memory.
std::unique_ptr<scCalcPiedeFat> piede(Piede::Documento d, MenuClient *menu = nullptr, double percRitAcc = -1)
{
    auto p = std::make_unique<scCalcPiedeFat>(std::make_shared<Piede::LettoreMemoria>(std::move(d)), menu);
    p->osTabTesta = QStringLiteral("FatTest");
    p->osTabDett = QStringLiteral("FatDett");
    p->CalcPiedeFat(2024, 1, false, percRitAcc);
    return p;
}

// The company settings at their defaults (euro "Euro", lire "L."), whatever an earlier test set.
class Memoria : public testing::Test {
protected:
    void SetUp() override
    {
        m_prima = stato().calcoli;
        stato().calcoli = ImpostazioniCalcoli();
    }
    void TearDown() override { stato().calcoli = m_prima; }

private:
    ImpostazioniCalcoli m_prima;
};

template <class Caso>
class Tabella : public Memoria, public testing::WithParamInterface<Caso> {
protected:
    const Caso &caso() const { return this->GetParam(); }
};

template <class Caso>
std::string nome(const testing::TestParamInfo<Caso> &info)
{
    return info.param.nome;
}

// ---- Stamp duty on exempt amounts

struct CasoBolloEsente {
    std::string nome;
    int64_t esente;        // cents on the exempt code
    const char *iva;       // the exempt code
    const char *segno;
    const char *bolli;     // the header's "Bolli"
    int64_t bollo;         // expected stamp duty, cents
};

class BolloEsente : public Tabella<CasoBolloEsente> {};

TEST_P(BolloEsente, OnlyAboveTheThresholdOnCodesThatBearIt)
{
    const CasoBolloEsente &c = caso();
    Piede::Testa t = testa();
    t.segno = QString::fromLatin1(c.segno);
    t.bolli = QString::fromLatin1(c.bolli);
    const auto p = piede(documento(t, {riga(c.iva, C(c.esente)), riga("22", C(10000))}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotBolli, C(c.bollo));
    EXPECT_TRUE(p->obBolliEsenti);
    EXPECT_EQ(p->odTotEsente, C(c.esente + c.bollo));
    EXPECT_EQ(p->odTotFattura, C(c.esente + c.bollo + 12200));
    EXPECT_EQ(p->odTotPagare, p->odTotFattura);
    // The stamp is a node of its own code, on the stamp account, when it is charged.
    const scIva *bollo = p->ogIve.ocCollIva.trova(QStringLiteral("E15"));
    ASSERT_EQ(bollo != nullptr, c.bollo != 0);
    if (bollo) {
        EXPECT_TRUE(bollo->obIvaBolli);
        EXPECT_EQ(bollo->odImpon, C(c.bollo));
        EXPECT_EQ(bollo->odCPImpon(QStringLiteral("62010003"), true, QString(), QString()), C(c.bollo));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Soglie, BolloEsente,
    testing::Values(CasoBolloEsente{"AllaSoglia", 7747, "E", "+", "S", 0},
                    CasoBolloEsente{"SopraLaSoglia", 7748, "E", "+", "S", 200},
                    CasoBolloEsente{"CodiceSenzaBollo", 50000, "N", "+", "S", 0},
                    CasoBolloEsente{"BolliNonChiesti", 50000, "E", "+", "N", 0},
                    CasoBolloEsente{"NotaDiCredito", 50000, "E", "-", "S", -200}),
    nome<CasoBolloEsente>);

TEST_F(Memoria, AnOnlusPaysNoStampOnExemptAmounts)
{
    MenuClientFinto menu;
    menu.impostaVar(QStringLiteral("Fat.Onlus"), QStringLiteral("S"));
    const auto p = piede(documento(testa(), {riga("E", C(50000))}), &menu);
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotBolli, Valuta());
    EXPECT_EQ(p->odTotFattura, C(50000));
}

// ---- Stamp duty per due date of bank receipts

struct CasoRicevute {
    std::string nome;
    int64_t imponibile;  // cents at 22 %
    int rate;
    int64_t bolli;       // expected, cents
};

class BolliRicevute : public Tabella<CasoRicevute> {};

TEST_P(BolliRicevute, EachDueDateInItsBracketWithItsOwnStamp)
{
    const CasoRicevute &c = caso();
    Piede::Testa t = testa();
    t.tipoEffetto = QStringLiteral("1");
    t.addBolli = QStringLiteral("S");
    t.numScad = c.rate;
    const auto p = piede(documento(t, {riga("22", C(c.imponibile))}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    const int64_t iva = (c.imponibile * 22 + 50) / 100;
    EXPECT_EQ(p->odTotIva, C(iva));
    EXPECT_EQ(p->odTotBolli, C(c.bolli));
    EXPECT_EQ(p->odTotEsente, C(c.bolli));  // the stamp's code is exempt
    EXPECT_EQ(p->odTotFattura, C(c.imponibile + iva + c.bolli));
}

// Totals 61.00, 244.00 and 1,220.00; a due date's amount includes its stamp.
INSTANTIATE_TEST_SUITE_P(Scaglioni, BolliRicevute,
                         testing::Values(CasoRicevute{"PrimoScaglioneSenzaBollo", 5000, 1, 0},
                                         CasoRicevute{"SecondoScaglione", 20000, 1, 100},
                                         CasoRicevute{"QuartoScaglioneInUnaRata", 100000, 1, 300},
                                         CasoRicevute{"TerzoScaglioneInDueRate", 100000, 2, 400}),
                         nome<CasoRicevute>);

// ---- Withholding tax

struct CasoRitenuta {
    std::string nome;
    double percTesta;      // the header's rate
    double percChiamante;  // the caller's (below 0: the header's)
    int64_t base, ritenuta;
};

class Ritenuta : public Tabella<CasoRitenuta> {};

TEST_P(Ritenuta, OnTheLinesSubjectToItOnly)
{
    const CasoRitenuta &c = caso();
    Piede::Testa t = testa();
    t.bolli = QStringLiteral("N");
    t.percRitAcc = c.percTesta;
    const auto p = piede(documento(t, {riga("22", C(100000)), riga("22", C(50000), u'N'), riga("E", C(20000))}),
                         nullptr, c.percChiamante);
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotImpRitAcc, C(c.base));
    EXPECT_EQ(p->odTotImpRitAccEff, C(c.base));
    EXPECT_EQ(p->odRitAcc, C(c.ritenuta));
    EXPECT_EQ(p->odTotFattura, C(183000 + 20000));
    EXPECT_EQ(p->odTotPagare, C(183000 + 20000 - c.ritenuta));
}

INSTANTIATE_TEST_SUITE_P(Aliquote, Ritenuta,
                         testing::Values(CasoRitenuta{"AliquotaDellaTestata", 20, -1, 120000, 24000},
                                         CasoRitenuta{"AliquotaDelChiamante", 20, 4, 120000, 4800},
                                         CasoRitenuta{"SenzaRitenuta", 0, -1, 0, 0}),
                         nome<CasoRitenuta>);

TEST_F(Memoria, ADocumentWithoutLinesIsAnErrorOfTheLinesStep)
{
    const auto p = piede(documento(testa(), {}));
    EXPECT_EQ(p->oiNumErrori, 1);
    EXPECT_EQ(p->osErrori, QStringLiteral("Errore n°0 : Documento senza dettagli: 1 2024 in  CalcPiedeFat (Lettura "
                                          "Dettagli Normali) \r\n"));
    EXPECT_EQ(p->odTotFattura, Valuta());
}

// ---- VAT-inclusive prices

struct CasoScorporo {
    std::string nome;
    const char *iva;
    int64_t lordo, imponibile, imposta;  // cents
};

class Scorporo : public Tabella<CasoScorporo> {};

TEST_P(Scorporo, TheVatComesOutOfTheGrossAndTheyAddUpToIt)
{
    const CasoScorporo &c = caso();
    Piede::Testa t = testa();
    t.prezziIvati = QStringLiteral("S");
    const auto p = piede(documento(t, {riga(c.iva, C(c.lordo))}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    const scIva &n = p->ogIve.ogIva(QString::fromLatin1(c.iva));
    EXPECT_EQ(n.odImpon, C(c.imponibile));
    EXPECT_EQ(n.odImpos, C(c.imposta));
    EXPECT_EQ(n.odTotImpoImpos, C(c.lordo));
    EXPECT_EQ(p->odTotMerce, C(c.imponibile));
    EXPECT_EQ(p->odTotFattura, C(c.lordo));
}

INSTANTIATE_TEST_SUITE_P(Aliquote, Scorporo,
                         testing::Values(CasoScorporo{"Esatto22", "22", 12200, 10000, 2200},
                                         CasoScorporo{"Arrotondato22", "22", 10000, 8197, 1803},
                                         CasoScorporo{"Arrotondato10", "10", 1000, 909, 91},
                                         // 0.08 at 22 %: 0.07 + 0.02 would exceed the gross.
                                         CasoScorporo{"ImponibileTroncato", "22", 8, 6, 2},
                                         CasoScorporo{"Esente", "E", 5000, 5000, 0}),
                         nome<CasoScorporo>);

// ---- Lire and euro

struct CasoMoneta {
    std::string nome;
    const char *moneta;
    int numDec;
    int64_t imponibile, imposta;  // cents at 22 %
    int64_t esente, bollo;        // cents
};

class Moneta : public Tabella<CasoMoneta> {};

TEST_P(Moneta, TheCurrencysDecimalsAndStampAmounts)
{
    const CasoMoneta &c = caso();
    Piede::Testa t = testa();
    t.moneta = QString::fromLatin1(c.moneta);
    t.numDec = c.numDec;
    const auto p = piede(documento(t, {riga("22", C(c.imponibile)), riga("E", C(c.esente))}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotIva, C(c.imposta));
    EXPECT_EQ(p->odTotBolli, C(c.bollo));
    EXPECT_EQ(p->odTotFattura, C(c.imponibile + c.imposta + c.esente + c.bollo));
}

// Lire have no decimals: the VAT is rounded up to the lira (220.22 -> 221). Their stamp is 2,000
// lire above 150,000; a currency that is neither has no stamp duty.
INSTANTIATE_TEST_SUITE_P(
    Valute, Moneta,
    testing::Values(CasoMoneta{"Euro", "Euro", 2, 100100, 22022, 15000000, 200},
                    CasoMoneta{"LireSopraLaSoglia", "L.", 0, 100100, 22100, 15000100, 200000},
                    CasoMoneta{"LireAllaSoglia", "L.", 0, 100100, 22100, 15000000, 0},
                    CasoMoneta{"AltraValuta", "USD", 2, 100100, 22022, 15000000, 0}),
    nome<CasoMoneta>);

// ---- A thousand random lines

struct CasoCasuale {
    std::string nome;
    uint32_t seme;
    bool ivati;
};

class MilleRighe : public Tabella<CasoCasuale> {};

// Rounded to the nearest cent, halves up (amounts here are positive).
int64_t diviso(int64_t numeratore, int64_t denominatore) { return (2 * numeratore + denominatore) / (2 * denominatore); }

TEST_P(MilleRighe, EachCodeIsTheSumOfItsLines)
{
    const CasoCasuale &c = caso();
    const struct {
        const char *iva;
        int aliquota;
    } aliquote[] = {{"22", 22}, {"10", 10}, {"4", 4}, {"E", 0}};
    std::mt19937 casuale(c.seme);
    std::vector<Piede::Riga> righe;
    std::map<std::string, int64_t> somme;  // cents by code
    for (int i = 0; i < 1000; ++i) {
        const auto &a = aliquote[casuale() % 4];
        const int64_t centesimi = 1 + static_cast<int64_t>(casuale() % 2'000'000);
        righe.push_back(riga(a.iva, C(centesimi)));
        if (casuale() % 2)
            righe.back().conto = QStringLiteral("60010002");
        somme[a.iva] += centesimi;
    }
    Piede::Testa t = testa();
    t.prezziIvati = c.ivati ? QStringLiteral("S") : QStringLiteral("N");
    t.bolli = QStringLiteral("N");
    const auto p = piede(documento(t, std::move(righe)));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();

    int64_t imponibile = 0, imposta = 0, esente = 0;
    for (const auto &a : aliquote) {
        SCOPED_TRACE(a.iva);
        const int64_t s = somme[a.iva];
        int64_t impon = s, impos = diviso(s * a.aliquota, 100);
        if (c.ivati && a.aliquota) {
            impon = diviso(s * 100, 100 + a.aliquota);
            if (impon + diviso(impon * a.aliquota, 100) > s)
                impon = s * 100 / (100 + a.aliquota);
            impos = s - impon;
        }
        const scIva &n = p->ogIve.ogIva(QString::fromLatin1(a.iva));
        EXPECT_EQ(n.odImpon, C(impon));
        EXPECT_EQ(n.odImpos, C(impos));
        // The accounts of the code add up to it.
        Valuta conti;
        for (const scControP &x : n.ocCollControPte)
            conti += x.odImpon;
        EXPECT_EQ(conti, n.odImpon);
        (a.aliquota ? imponibile : esente) += impon;
        imposta += impos;
    }
    EXPECT_EQ(p->odTotImponibile, C(imponibile));
    EXPECT_EQ(p->odTotEsente, C(esente));
    EXPECT_EQ(p->odTotIva, C(imposta));
    EXPECT_EQ(p->odTotFattura, C(imponibile + imposta + esente));
}

INSTANTIATE_TEST_SUITE_P(Semi, MilleRighe,
                         testing::Values(CasoCasuale{"PrezziNetti", 20241214, false},
                                         CasoCasuale{"PrezziNettiAltroSeme", 7, false},
                                         CasoCasuale{"PrezziIvati", 20241214, true},
                                         CasoCasuale{"PrezziIvatiAltroSeme", 7, true}),
                         nome<CasoCasuale>);

}  // namespace
