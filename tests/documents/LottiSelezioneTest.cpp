// The lots of one line: the selection list and its automatic allocation, the chosen lots written
// as the line's lot rows and read back, the lots an edit changed, the quantity checks of a lot
// row, the lot master and the next free lot code. On the demo company, every engine, around
// three lots of SIL-ACR of its own (F1, F2, F3, owner 40-01-0003) loaded into warehouse 01.
#include "ProvaLotti.h"

#include "suite/core/Funzioni.h"

#include <QCoreApplication>
#include <ostream>

namespace provatestata {
namespace lottiselezionetest {
namespace {

constexpr int kFattura = 90;  // the invoice being edited, warehouse 01
constexpr int kRiga = 1;

ChiaveLotto lotto(const char *codice) { return {u"SIL-ACR"_s, u"40"_s, u"01"_s, u"0003"_s, QString::fromLatin1(codice), 1}; }

template <class C>
class LottiRiga : public RegoleLotti<C> {
protected:
    void SetUp() override
    {
        RegoleLotti<C>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        // The demo's own lots of the article stay out of the way.
        this->esegui(u"UPDATE Lotti SET Chiuso = 'F' WHERE Articolo = 'SIL-ACR' AND Lotto <> 'T1'"_s);
    }

    // Lot `codice` expiring on `scadenza` (none when invalid), loaded with `qta` into 01 by
    // purchase movement `mov`.
    void carica(const char *codice, double qta, const QDate &scadenza, int mov, const QDate &produzione = {})
    {
        this->esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto,"
                     " Descrizione, DataScadenza, DataProduzione, Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', ?, 1,"
                     " ?, ?, ?, 'A')"_s,
                     {QString::fromLatin1(codice), u"Lotto "_s + QString::fromLatin1(codice),
                      scadenza.isValid() ? QVariant(scadenza) : QVariant(QMetaType(QMetaType::QDate)),
                      produzione.isValid() ? QVariant(produzione) : QVariant(QMetaType(QMetaType::QDate))});
        this->prepara([&](DocProva &d) {
            d.movimento(mov, "ACQ", nullptr, "01").riga("MovMagRintraccia", mov, 1, qta, "C", codice);
        });
    }
    // The three lots of the clerk's story: 10, 10 and 20, expiring in that order.
    void treLotti()
    {
        carica("F1", 10, QDate(2025, 3, 31), 50);
        carica("F2", 10, QDate(2025, 4, 30), 51);
        carica("F3", 20, QDate(2025, 5, 31), 52);
    }
    // Invoice 90 from warehouse 01, its lines open for editing.
    void fattura()
    {
        this->prepara([](DocProva &d) { d.fattura(kFattura, "01").inModifica("FatDettApp", "NumRif", kFattura); });
    }

    UtilLotto::ListaSel lista() { return UtilLotto::IdListaSel(this->ditta(), u"fa"_s); }
    static Esclusione rigaEsclusa() { return {u"fa"_s, 2025, kFattura, kRiga, QString()}; }
    static LuoghiLotto luoghi() { return {u"01"_s, {}}; }

    int elenca(bool visScad = true, const QDate &data = QDate(2025, 4, 15))
    {
        return UtilLotto::PrepListaSelLotti(this->ditta(), lista(), u"01"_s, u"SIL-ACR"_s, visScad, data, rigaEsclusa());
    }
    UtilLotto::EsitoSalvaSel salva(bool consenti = false)
    {
        return UtilLotto::SalvaSelLotti(this->ditta(), lista(), u"SIL-ACR"_s, u"FattRintracciaApp"_s, u"fa"_s, 2025,
                                        kFattura, kRiga, u"S"_s, luoghi(), consenti);
    }
    // "lotto=quantità" of the list in the order `ordine` gives, for the lots chosen.
    QString scelte(const QString &ordine = QString())
    {
        QStringList s;
        for (const UtilLotto::RigaSel &r : UtilLotto::LeggiListaSel(this->ditta(), lista(), ordine))
            s << r.lotto.lotto + u'=' + QString::number(r.scelta);
        return s.join(u' ');
    }
    // "lotto=quantità" of the line's working lot rows.
    QString righe(int rigLiv = kRiga)
    {
        QSqlQuery q = this->db.EseguiParametri(this->chiave,
                                               u"SELECT Lotto, Qta, TipOpe FROM FattRintracciaApp WHERE Anno = 2025 AND"
                                               " NumReg = ? AND RigLiv = ? ORDER BY Lotto"_s,
                                               {kFattura, rigLiv});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble()) + q.value(2).toString();
        return s.join(u' ');
    }
    QString chiuso(const char *codice)
    {
        return this->valore(u"SELECT Chiuso FROM Lotti WHERE Articolo = 'SIL-ACR' AND Lotto = ?"_s,
                            {QString::fromLatin1(codice)})
            .toString();
    }
    double saldo(const char *codice)
    {
        return UtilLotto::CalcSaldoLotto(this->ditta(), u"01"_s, lotto(codice), {}).saldo();
    }
};

struct Nessuno {
    const char *nome = "";
};
void PrintTo(const Nessuno &c, std::ostream *os) { *os << c.nome; }
const Nessuno kUno[] = {{"unico"}};

// ---- the clerk's story ----

using StoriaLotti = LottiRiga<Nessuno>;

TEST_P(StoriaLotti, VenticinqueUnitaPrendonoDieciDieciECinqueEChiudonoIPrimiDue)
{
    treLotti();
    fattura();
    ASSERT_EQ(elenca(), 3);
    // 25 by expiry: F1 gives its 10, F2 its 10, F3 the 5 still missing.
    UtilLotto::RipartQtaLotti(ditta(), lista(), 25, u"D"_s);
    EXPECT_EQ(scelte(), u"F1=10 F2=10 F3=5"_s);
    ASSERT_EQ(salva().esito, UtilLotto::EsitoSalvaSel::Scritto);
    EXPECT_EQ(righe(), u"F1=10S F2=10S F3=5S"_s);
    // F1 and F2 are used up (10 - 10 = 0), F3 keeps 20 - 5 = 15.
    EXPECT_EQ(chiuso("F1"), u"C"_s);
    EXPECT_EQ(chiuso("F2"), u"C"_s);
    EXPECT_EQ(chiuso("F3"), u"A"_s);
    EXPECT_DOUBLE_EQ(saldo("F3"), 15);
    // Listed again: the used-up lots are not offered, F3 offers its 20 (the line's own 5 left out).
    elenca();
    EXPECT_EQ(scelte(), u"F3=0"_s);
    // The line's lots read back: F1 and F2 come back with what the line holds.
    UtilLotto::RileggiSelLotti(ditta(), lista(), u"FattRintracciaApp"_s, 2025, kFattura, kRiga);
    EXPECT_EQ(scelte(), u"F1=10 F2=10 F3=5"_s);
    // Only 3 now, by quantity: F1 (10, earliest expiry of the two smallest) gives them; F1 and F2
    // open again.
    UtilLotto::ScriviSceltaSel(ditta(), lista(), QString(), 0);
    UtilLotto::RipartQtaLotti(ditta(), lista(), 3, u"Q"_s);
    EXPECT_EQ(scelte(u"Q"_s), u"F1=3 F2=0 F3=0"_s);
    ASSERT_EQ(salva().esito, UtilLotto::EsitoSalvaSel::Scritto);
    EXPECT_EQ(righe(), u"F1=3S"_s);
    EXPECT_EQ(chiuso("F1"), u"A"_s);
    EXPECT_EQ(chiuso("F2"), u"A"_s);
}

TEST_P(StoriaLotti, NullaSceltoNonToccaLeRigheDellaRiga)
{
    treLotti();
    fattura();
    prepara([](DocProva &d) { d.riga("FattRintracciaApp", kFattura, kRiga, 4, "S", "F2"); });
    ASSERT_EQ(elenca(), 3);
    EXPECT_EQ(salva().esito, UtilLotto::EsitoSalvaSel::NienteScelto);
    EXPECT_EQ(righe(), u"F2=4S"_s);
}

TEST_P(StoriaLotti, LaListaDiUnAltroArticoloNonEntraNellaRiga)
{
    treLotti();
    fattura();
    ASSERT_EQ(elenca(), 3);
    UtilLotto::RipartQtaLotti(ditta(), lista(), 5, u"D"_s);
    // A row of another article left in the same list: never written into this line.
    esegui(u"UPDATE AppoggioTemp SET AppoStringa0 = 'LUB-SPR' WHERE Valorestringa = 'F1'"_s);
    ASSERT_EQ(salva().esito, UtilLotto::EsitoSalvaSel::NienteScelto);
    EXPECT_EQ(righe(), QString());
    // Each copy of the program has a list of its own.
    EXPECT_TRUE(lista().id.endsWith(u'#' + QString::number(QCoreApplication::applicationPid())));
}

TEST_P(StoriaLotti, UnaScortaPresaNelFrattempoFermaIlSalvataggioFinoAlConsenso)
{
    treLotti();
    fattura();
    ASSERT_EQ(elenca(), 3);
    UtilLotto::RipartQtaLotti(ditta(), lista(), 25, u"D"_s);
    prepara([](DocProva &d) { d.riga("FattRintracciaApp", kFattura, kRiga, 2, "S", "F3"); });
    // Meanwhile another clerk's invoice 91 takes 8 of F2: 10 - 8 = 2 are left for our 10.
    prepara([](DocProva &d) {
        d.fattura(91, "01").inModifica("FatDettApp", "NumRif", 91).riga("FattRintracciaApp", 91, 1, 8, "S", "F2");
    });
    const UtilLotto::EsitoSalvaSel e = salva();
    ASSERT_EQ(e.esito, UtilLotto::EsitoSalvaSel::Scoperto);
    EXPECT_TRUE(e.messaggio.contains(u"Lotto F2: scelti 10, disponibili 2"_s)) << e.messaggio.toStdString();
    EXPECT_FALSE(e.messaggio.contains(u"F1"_s));
    // Nothing of the attempt stays: the line's row and the states as before.
    EXPECT_EQ(righe(), u"F3=2S"_s);
    EXPECT_EQ(chiuso("F1"), u"A"_s);
    // The clerk's "Sì": written as chosen, F2 overdrawn by 8 and used up.
    ASSERT_EQ(salva(true).esito, UtilLotto::EsitoSalvaSel::Scritto);
    EXPECT_EQ(righe(), u"F1=10S F2=10S F3=5S"_s);
    EXPECT_DOUBLE_EQ(saldo("F2"), -8);
    EXPECT_EQ(chiuso("F2"), u"C"_s);
}

TEST_P(StoriaLotti, RiletturaRiportaLeQuantitaEAggiungeILottiMancanti)
{
    treLotti();
    fattura();
    // The line holds 4 of F1, and 6 of lot Z9, closed by hand and without stock.
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Chiuso,"
           " DataScadenza) VALUES ('SIL-ACR', '40', '01', '0003', 'Z9', 1, 'F', NULL)"_s);
    prepara([](DocProva &d) {
        d.riga("FattRintracciaApp", kFattura, kRiga, 4, "S", "F1").riga("FattRintracciaApp", kFattura, kRiga, 6, "S", "Z9");
    });
    ASSERT_EQ(elenca(), 3);
    UtilLotto::RileggiSelLotti(ditta(), lista(), u"FattRintracciaApp"_s, 2025, kFattura, kRiga);
    const auto r = UtilLotto::LeggiListaSel(ditta(), lista(), u"D"_s);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(scelte(u"D"_s), u"F1=4 F2=0 F3=0 Z9=6"_s);
    // F1 offers its whole 10 (the line's own 4 are left out); Z9 only what the line holds.
    EXPECT_DOUBLE_EQ(r[0].disponibile, 10);
    EXPECT_EQ(r[3].idCampo, u"9999"_s);
    EXPECT_DOUBLE_EQ(r[3].disponibile, 6);
    EXPECT_TRUE(r[3].chiusoAMano);
    EXPECT_EQ(r[3].scadenza, QDate(9999, 12, 31));
}

INSTANTIATE_TEST_SUITE_P(Lotti, StoriaLotti, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kUno)),
                         prova::nomeMotoreCaso);

// ---- the list ----

struct CasoLista {
    const char *nome;
    bool visScad;
    QDate data;
    const char *attesi;  // the lots listed, by expiry
};
void PrintTo(const CasoLista &c, std::ostream *os) { *os << c.nome; }

const CasoLista kListe[] = {
    // F0 expired on 31/01, F1 expires on the document date, F5 has no expiry and comes last;
    // F4 is used up, F6 holds 0.000000004 and F7 0.000000006.
    {"scaduti mostrati", true, QDate(2025, 3, 31), "F0 F1 F7 F5"},
    {"scaduti nascosti tengono la scadenza del giorno", false, QDate(2025, 3, 31), "F1 F7 F5"},
    {"il giorno dopo la scadenza sparisce", false, QDate(2025, 4, 1), "F7 F5"},
};

using ListaLotti = LottiRiga<CasoLista>;

TEST_P(ListaLotti, ElencaILottiApertiConSaldoPositivo)
{
    carica("F0", 3, QDate(2025, 1, 31), 50);
    carica("F1", 3, QDate(2025, 3, 31), 51);
    carica("F4", 3, QDate(2025, 3, 31), 52);
    carica("F5", 3, QDate(), 53);
    carica("F6", 0.000000004, QDate(2025, 4, 30), 54);
    carica("F7", 0.000000006, QDate(2025, 4, 30), 55);
    prepara([](DocProva &d) { d.movimento(60, "VEN", "01", nullptr).riga("MovMagRintraccia", 60, 1, 3, "S", "F4"); });
    const QStringList attesi = QString::fromLatin1(caso().attesi).split(u' ');
    ASSERT_EQ(UtilLotto::PrepListaSelLotti(ditta(), lista(), u"01"_s, u"SIL-ACR"_s, caso().visScad, caso().data,
                                           rigaEsclusa()),
              static_cast<int>(attesi.size()));
    QStringList elencati;
    for (const auto &r : UtilLotto::LeggiListaSel(ditta(), lista(), u"D"_s))
        elencati << r.lotto.lotto;
    EXPECT_EQ(elencati, attesi);
}

INSTANTIATE_TEST_SUITE_P(Lotti, ListaLotti, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kListe)),
                         prova::nomeMotoreCaso);

TEST_P(StoriaLotti, IlDisponibileDellaListaContaOgniFonteTranneLaRigaStessa)
{
    treLotti();
    fattura();
    prepara([](DocProva &d) {
        // F1: a delivery note from 01 takes 3, another invoice being edited 2 through its working rows.
        d.ddt(70, "01", nullptr).riga("DdtRintraccia", 70, 1, 3, "S", "F1");
        d.fattura(91, "01").inModifica("FatDettApp", "NumRif", 91).riga("FattRintracciaApp", 91, 1, 2, "S", "F1");
        // F2: the line itself holds 4 (left out), another line of the same invoice 1.
        d.riga("FattRintracciaApp", kFattura, kRiga, 4, "S", "F2").riga("FattRintracciaApp", kFattura, 2, 1, "S", "F2");
        // F3: a sale from 01 takes all its 20.
        d.movimento(60, "VEN", "01", nullptr).riga("MovMagRintraccia", 60, 1, 20, "S", "F3");
    });
    ASSERT_EQ(elenca(), 2);
    QStringList disponibili;
    for (const UtilLotto::RigaSel &r : UtilLotto::LeggiListaSel(ditta(), lista(), u"D"_s))
        disponibili << r.lotto.lotto + u'=' + QString::number(r.disponibile);
    // F1 10 - 3 - 2 = 5; F2 10 - 1 = 9; F3 20 - 20 = 0 is not offered.
    EXPECT_EQ(disponibili.join(u' '), u"F1=5 F2=9"_s);
    // Each as the lot's own balance gives it, the line left out.
    EXPECT_DOUBLE_EQ(UtilLotto::CalcSaldoLotto(ditta(), u"01"_s, lotto("F1"), rigaEsclusa()).saldo(), 5);
    EXPECT_DOUBLE_EQ(UtilLotto::CalcSaldoLotto(ditta(), u"01"_s, lotto("F2"), rigaEsclusa()).saldo(), 9);
}

TEST_P(StoriaLotti, UnaCopiaDelMovimentoLasciataAMetaNonCambiaIlDisponibileDellaLista)
{
    treLotti();
    fattura();
    prepara([](DocProva &d) {
        // A sale of 6 of F1 whose copy for a re-posting stopped after its lines: no working lot
        // row, the lock left at "9".
        d.movimento(60, "VEN", "01", nullptr).riga("MovMagRintraccia", 60, 1, 6, "S", "F1")
            .inModifica("MovMagDettApp", "NumReg", 60).bloccato(60, "9");
    });
    ASSERT_EQ(elenca(), 3);
    QStringList disponibili;
    for (const UtilLotto::RigaSel &r : UtilLotto::LeggiListaSel(ditta(), lista(), u"D"_s))
        disponibili << r.lotto.lotto + u'=' + QString::number(r.disponibile);
    EXPECT_EQ(disponibili.join(u' '), u"F1=4 F2=10 F3=20"_s);
    EXPECT_DOUBLE_EQ(saldo("F1"), 4);
}

// ---- the allocation ----

struct CasoRiparto {
    const char *nome;
    const char *ordine;
    double qta;
    const char *attese;  // chosen quantities of A, B, C, D
};
void PrintTo(const CasoRiparto &c, std::ostream *os) { *os << c.nome; }

// A 4 expiring in March, B 6 in February (produced 10/01), C 2 in February without production
// date, D 4 without expiry.
const CasoRiparto kRiparti[] = {
    // By date: C (Feb, no production date first), B (Feb), A (Mar), D (none).
    {"per data", "D", 10, "A=2 B=6 C=2 D=0"},
    {"per data oltre la disponibilita resta scoperto", "D", 20, "A=4 B=6 C=2 D=4"},
    // By quantity: C 2, then A 4 and D 4 by expiry (A first), then B.
    {"per quantita", "Q", 9, "A=4 B=0 C=2 D=3"},
    {"per quantita in minuscolo", "q", 6, "A=4 B=0 C=2 D=0"},
    {"quantita esatta di un lotto chiude lì", "D", 2, "A=0 B=0 C=2 D=0"},
    {"zero non cambia nulla", "D", 0, "A=0 B=0 C=0 D=0"},
};

using RipartoLotti = LottiRiga<CasoRiparto>;

TEST_P(RipartoLotti, PrendeDaOgniLottoIlMinoreFraDisponibileEMancante)
{
    carica("A", 4, QDate(2025, 3, 31), 50);
    carica("B", 6, QDate(2025, 2, 28), 51, QDate(2025, 1, 10));
    carica("C", 2, QDate(2025, 2, 28), 52);
    carica("D", 4, QDate(), 53);
    ASSERT_EQ(elenca(), 4);
    UtilLotto::RipartQtaLotti(ditta(), lista(), caso().qta, QString::fromLatin1(caso().ordine));
    QStringList s;
    for (const char *l : {"A", "B", "C", "D"})
        s << QString::fromLatin1(l) + u'=' +
                 QString::number(valore(u"SELECT Valorenumero FROM AppoggioTemp WHERE IdProgramma = ? AND Valorestringa = ?"_s,
                                        {lista().id, QString::fromLatin1(l)})
                                     .toDouble());
    EXPECT_EQ(s.join(u' '), QString::fromLatin1(caso().attese));
}

INSTANTIATE_TEST_SUITE_P(Lotti, RipartoLotti, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRiparti)),
                         prova::nomeMotoreCaso);

// ---- the lots an edit changed ----

struct CasoVariati {
    const char *nome;
    Prepara prepara;  // rows of invoice 90 in the archive and in the working copy
    const char *variati;
};
void PrintTo(const CasoVariati &c, std::ostream *os) { *os << c.nome; }

const CasoVariati kVariati[] = {
    {"nulla toccato", [](DocProva &d) {
         d.riga("FattRintraccia", 90, 1, 4, "S", "F1").riga("FattRintracciaApp", 90, 1, 4, "S", "F1");
     }, ""},
    {"riga tolta", [](DocProva &d) { d.riga("FattRintraccia", 90, 1, 4, "S", "F1"); }, "F1"},
    {"lotto aggiunto", [](DocProva &d) { d.riga("FattRintracciaApp", 90, 1, 4, "S", "F2"); }, "F2"},
    {"quantita cambiata una volta sola", [](DocProva &d) {
         d.riga("FattRintraccia", 90, 1, 4, "S", "F1").riga("FattRintracciaApp", 90, 1, 5, "S", "F1");
     }, "F1"},
    {"quantita spostata fra righe", [](DocProva &d) {
         d.riga("FattRintraccia", 90, 1, 4, "S", "F1").riga("FattRintraccia", 90, 2, 1, "S", "F1");
         d.riga("FattRintracciaApp", 90, 1, 2, "S", "F1").riga("FattRintracciaApp", 90, 2, 3, "S", "F1");
     }, ""},
    {"sotto gli otto decimali uguali", [](DocProva &d) {
         d.riga("FattRintraccia", 90, 1, 4, "S", "F1").riga("FattRintracciaApp", 90, 1, 4.000000004, "S", "F1");
     }, ""},
    {"maiuscole e minuscole sono un lotto", [](DocProva &d) {
         d.riga("FattRintraccia", 90, 1, 4, "S", "F1").riga("FattRintracciaApp", 90, 1, 1, "S", "f1");
         d.riga("FattRintracciaApp", 90, 2, 3, "S", "F1");
     }, ""},
};

using LottiVariati = LottiRiga<CasoVariati>;

TEST_P(LottiVariati, SoloILottiDallUsoCambiato)
{
    prepara(caso().prepara);
    QStringList v;
    for (const ChiaveLotto &l : UtilLotto::LottiVariati(ditta(), 2025, 90, u"FattRintraccia"_s, u"FattRintracciaApp"_s))
        v << l.lotto;
    EXPECT_EQ(v.join(u' '), QString::fromLatin1(caso().variati));
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottiVariati, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kVariati)),
                         prova::nomeMotoreCaso);

TEST_P(StoriaLotti, UscireSenzaSalvareRiportaILottiAlloStatoDellaFatturaSalvata)
{
    treLotti();
    fattura();
    // The stored invoice takes all of F1 (used up); the edit gave F1 back and took all of F2.
    prepara([](DocProva &d) {
        d.riga("FattRintraccia", kFattura, kRiga, 10, "S", "F1").riga("FattRintracciaApp", kFattura, kRiga, 10, "S", "F2");
    });
    esegui(u"UPDATE Lotti SET Chiuso = 'A' WHERE Lotto = 'F1'"_s);
    esegui(u"UPDATE Lotti SET Chiuso = 'C' WHERE Lotto = 'F2'"_s);
    UtilLotto::VerChiusuraLottiVar(ditta(), 2025, kFattura, u"FattRintraccia"_s, u"FattRintracciaApp"_s, u"S"_s,
                                   luoghi(), u"f"_s);
    EXPECT_EQ(chiuso("F1"), u"C"_s);
    EXPECT_EQ(chiuso("F2"), u"A"_s);
    EXPECT_EQ(chiuso("F3"), u"A"_s);
}

// ---- quantity checks ----

struct CasoQta {
    const char *nome;
    Prepara prepara;
    const char *lato;
    double qta;
    bool corto;
    double giusta;
    const char *etichetta;
};
void PrintTo(const CasoQta &c, std::ostream *os) { *os << c.nome; }

// T1 loaded with 12 and unloaded 10 elsewhere.
void dodiciEDieci(DocProva &d)
{
    d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 12, "C");
    d.movimento(51, "VEN", "01", nullptr).riga("MovMagRintraccia", 51, 1, 10, "S");
}
// T1 never loaded, unloaded 8.
void soloScarichi(DocProva &d) { d.movimento(51, "VEN", "01", nullptr).riga("MovMagRintraccia", 51, 1, 8, "S"); }

const CasoQta kQta[] = {
    {"scarico coperto", dodiciEDieci, "S", 2, false, 0, ""},
    {"scarico scoperto mostra il disponibile", dodiciEDieci, "S", 5, true, 2, "disponibile: 2"},
    {"scarico senza carichi", soloScarichi, "S", 1, true, -8, "disponibile: -8"},
    // A load of 3 against unloads of 8: 8 - 0 = 8 would cover them.
    {"carico scarso mostra il mancante", soloScarichi, "C", 3, true, 8, "da caricare: 8"},
    // With other loads of 12 the load must bring 10 - 12, never below 0: it is not short at all
    // unless the unloads exceed the other loads.
    {"carico con altri carichi mostra solo il mancante", [](DocProva &d) {
         dodiciEDieci(d);
         d.movimento(52, "VEN", "01", nullptr).riga("MovMagRintraccia", 52, 1, 5, "S");
     }, "C", 1, true, 3, "da caricare: 3"},
    {"carico sufficiente", soloScarichi, "C", 8, false, 0, ""},
};

using ControlloQta = RegoleLotti<CasoQta>;

TEST_P(ControlloQta, LaQuantitaGiustaCopreGliScarichi)
{
    prepara(caso().prepara);
    const auto c = UtilLotto::ContrLottoQta(ditta(), QString::fromLatin1(caso().lato), {u"01"_s, u"01"_s}, kLotto,
                                            Esclusione{}, caso().qta);
    EXPECT_EQ(c.corto, caso().corto);
    if (!caso().corto)
        return;
    EXPECT_DOUBLE_EQ(c.qtaGiusta, caso().giusta);
    EXPECT_EQ(c.messaggio, u"Quantità caricata insufficiente per gli scarichi richiesti\r\nQuantità "_s +
                               QString::fromLatin1(caso().etichetta));
}

INSTANTIATE_TEST_SUITE_P(Lotti, ControlloQta, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kQta)),
                         prova::nomeMotoreCaso);

TEST(LatiDaControllare, SeguonoModoEOperazione)
{
    struct Caso {
        int modo;
        const char *tipOpe;
        bool nuova;
        QStringList lati;
    };
    const Caso casi[] = {
        {1, "S", false, {u"S"_s}},  {1, "C", false, {u"C"_s}},           {1, "C", true, {}},
        {1, "I", true, {u"S"_s, u"C"_s}}, {2, "S", false, {u"S"_s}}, {2, "C", false, {}},
        {3, "S", false, {}},         {3, "c", false, {u"C"_s}},          {3, "I", false, {u"S"_s, u"C"_s}},
        {0, "I", false, {}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(UtilLotto::LatiDaControllare(c.modo, QString::fromLatin1(c.tipOpe), c.nuova), c.lati)
            << c.modo << c.tipOpe << c.nuova;
}

// ---- lot masters and codes ----

struct CasoCodice {
    const char *nome;
    const char *esistenti;  // codes of the account, "codice:articolo"
    UtilLotto::RegolaCodice regola;
    const char *prefisso;
    const char *atteso;
};
void PrintTo(const CasoCodice &c, std::ostream *os) { *os << c.nome; }

const CasoCodice kCodici[] = {
    {"cinque cifre", "L00007 L00012 L12 LA001", {u"L"_s, 5, true}, "", "L00013"},
    {"nessun lotto parte da uno", "", {u"L"_s, 5, true}, "", "L00001"},
    {"il prefisso scritto vince la base", "", {u"L"_s, 5, true}, "MAR", "MAR00001"},
    {"cifre libere contano come numeri", "L9 L10 L2", {u"L"_s, 0, true}, "", "L11"},
    {"zeri davanti non ingannano", "L010 L9", {u"L"_s, 0, true}, "", "L11"},
    {"per articolo conta solo l'articolo", "L5 L20:LUB-SPR", {u"L"_s, 0, true}, "", "L6"},
    {"per conto contano tutti gli articoli", "L5 L20:LUB-SPR", {u"L"_s, 0, false}, "", "L21"},
    {"lunghezza negativa non genera", "L5", {u"L"_s, -1, true}, "", ""},
};

using CodiceLotto = RegoleLotti<CasoCodice>;

TEST_P(CodiceLotto, ProponeIlPrimoNumeroLibero)
{
    for (const QString &e : QString::fromLatin1(caso().esistenti).split(u' ', Qt::SkipEmptyParts)) {
        const QString articolo = e.contains(u':') ? e.section(u':', 1) : u"SIL-ACR"_s;
        esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Chiuso)"
               " VALUES (?, '40', '01', '0003', ?, 1, 'A')"_s,
               {articolo, e.section(u':', 0, 0)});
    }
    // Another owner's codes never count.
    esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Chiuso)"
           " VALUES ('SIL-ACR', '40', '01', '0001', 'L99999', 1, 'A')"_s);
    EXPECT_EQ(UtilLotto::ProssimoCodiceLotto(ditta(), caso().regola, QString::fromLatin1(caso().prefisso), u"SIL-ACR"_s,
                                             u"40"_s, u"01"_s, u"0003"_s),
              QString::fromLatin1(caso().atteso));
}

INSTANTIATE_TEST_SUITE_P(Lotti, CodiceLotto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCodici)),
                         prova::nomeMotoreCaso);

TEST_P(StoriaLotti, IlLottoNuovoNasceApertoQuelloEsistenteCambiaSoloIDati)
{
    esegui(u"UPDATE Lotti SET Chiuso = 'C', DataProduzione = ? WHERE Lotto = 'T1'"_s, {QDate(2024, 1, 2)});
    UtilLotto::DatiLotto dati{u"Nuova descrizione"_s, QDate(2026, 6, 30), u"SIG"_s, u"STD"_s, u"CART24"_s, u"ACR"_s,
                              QDate(2025, 4, 1)};
    EXPECT_FALSE(UtilLotto::SalvaLotto(ditta(), kLotto, dati));
    EXPECT_EQ(valore(u"SELECT Descrizione FROM Lotti WHERE Lotto = 'T1'"_s).toString(), u"Nuova descrizione"_s);
    EXPECT_EQ(Funzioni::ValData(valore(u"SELECT DataScadenza FROM Lotti WHERE Lotto = 'T1'"_s)), QDate(2026, 6, 30));
    EXPECT_EQ(Funzioni::ValData(valore(u"SELECT DataProduzione FROM Lotti WHERE Lotto = 'T1'"_s)), QDate(2024, 1, 2));
    EXPECT_EQ(chiuso("T1"), u"C"_s);
    EXPECT_TRUE(UtilLotto::SalvaLotto(ditta(), lotto("N1"), dati));
    EXPECT_EQ(chiuso("N1"), u"A"_s);
    EXPECT_EQ(Funzioni::ValData(valore(u"SELECT DataProduzione FROM Lotti WHERE Lotto = 'N1'"_s)), QDate(2025, 4, 1));
}

}  // namespace
}  // namespace lottiselezionetest
}  // namespace provatestata
