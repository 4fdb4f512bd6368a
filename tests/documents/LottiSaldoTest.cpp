// The rules of a lot's balance, of the delete check of a lot and of its automatic state, each a
// table of small sets of documents built on the demo company around a lot of its own ("T1" of
// article SIL-ACR, owner 40-01-0003), on every engine.
#include "ProvaLotti.h"

#include "suite/core/StatoProgramma.h"

#include <functional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace lottisaldotest {
namespace {

using UtilLotto::ChiaveLotto;
using UtilLotto::Esclusione;
using UtilLotto::LuoghiLotto;

// ---- balance ----

struct CasoSaldo {
    const char *nome;
    // Writes the documents of the case through DocProva; its calls return the builder, so one
    // document and its lot rows chain in a single statement.
    Prepara prepara;
    const char *magazzino;
    // Document left out of the balance, as source, year, number and line. Line -1 drops the whole
    // document, a positive line drops just that line, and year 0 switches the exclusion off.
    Esclusione escl;
    // Expected totals for the warehouse asked about. The balance is not listed because the test
    // derives it as carichi minus scarichi.
    double carichi, scarichi;
};
// GoogleTest finds this overload by the argument's type and prints the case name when a test
// fails, instead of the raw bytes of the struct.
void PrintTo(const CasoSaldo &c, std::ostream *os) { *os << c.nome; }

// An invoice 90 unloading 2 of T1 from 01 whose lines are open, its working copy unloading 7.
void fatturaInModifica(DocProva &d)
{
    d.fattura(90, "01").riga("FattRintraccia", 90, 1, 2, "S").inModifica("FatDettApp", "NumRif", 90)
        .riga("FattRintracciaApp", 90, 1, 7, "S");
}

// Quantities inside a case differ where rows compete, so a row counted by mistake shows up in the
// totals.
const CasoSaldo kSaldi[] = {
    {"lotto senza righe vale zero", {}, "01", {}, 0, 0},
    {"acquisto carica e vendita scarica", [](DocProva &d) {
         // A movement takes its number, causal, source and destination warehouse. With no source
         // and destination 01 the 10 units are a load of 01; the sale below has 01 as source, so
         // its 3 are an unload and the balance is 7.
         d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C");
         d.movimento(51, "VEN", "01", nullptr).riga("MovMagRintraccia", 51, 1, 3, "S");
     }, "01", {}, 10, 3},
    {"un altro magazzino non conta", [](DocProva &d) {
         d.movimento(50, "ACQ", nullptr, "CV").riga("MovMagRintraccia", 50, 1, 10, "C");
     }, "01", {}, 0, 0},
    {"movimento interno scarica la provenienza", [](DocProva &d) {
         // An internal move is a single row of type "I" that counts on two sides: asked about 01,
         // the source, the 5 units are an unload. The next case asks the same documents about CV,
         // where they are a load.
         d.movimento(50, "TRA", "01", "CV").riga("MovMagRintraccia", 50, 1, 5, "I");
     }, "01", {}, 0, 5},
    {"movimento interno carica la destinazione", [](DocProva &d) {
         d.movimento(50, "TRA", "01", "CV").riga("MovMagRintraccia", 50, 1, 5, "I");
     }, "CV", {}, 5, 0},
    {"movimento interno nello stesso magazzino si annulla", [](DocProva &d) {
         // Source and destination coincide, so the row must count on both sides, 5 loaded and 5
         // unloaded, for a balance of zero.
         d.movimento(50, "TRA", "01", "01").riga("MovMagRintraccia", 50, 1, 5, "I");
     }, "01", {}, 5, 5},
    {"ddt conta solo senza stato", [](DocProva &d) {
         d.ddt(50, "01", nullptr).riga("DdtRintraccia", 50, 1, 4, "S");
         // This delivery note has state "F", so its 40 units must stay out and the unloads stop at
         // the 4 of note 50.
         d.ddt(51, "01", nullptr, "F").riga("DdtRintraccia", 51, 1, 40, "S");
     }, "01", {}, 0, 4},
    {"fattura conta solo scarichi non stampati e non riepilogativi", [](DocProva &d) {
         // Of these five rows just the unload of 1 counts. The 20 are a load row on an invoice,
         // the 30 belong to an invoice with state "S", the 40 to a summary invoice and the 50
         // leave from CV.
         d.fattura(90, "01").riga("FattRintraccia", 90, 1, 1, "S").riga("FattRintraccia", 90, 2, 20, "C");
         d.fattura(91, "01", "S").riga("FattRintraccia", 91, 1, 30, "S");
         d.fattura(92, "01", nullptr, "S").riga("FattRintraccia", 92, 1, 40, "S");
         d.fattura(93, "CV").riga("FattRintraccia", 93, 1, 50, "S");
     }, "01", {}, 0, 1},
    {"la fattura esclusa non conta", [](DocProva &d) {
         d.fattura(90, "01").riga("FattRintraccia", 90, 1, 2, "S").riga("FattRintraccia", 90, 2, 3, "S");
     }, "01", {u"f"_s, 2025, 90, -1, u""_s}, 0, 0},
    {"esclusa una riga conta il resto della fattura", [](DocProva &d) {
         d.fattura(90, "01").riga("FattRintraccia", 90, 1, 2, "S").riga("FattRintraccia", 90, 2, 3, "S");
     }, "01", {u"f"_s, 2025, 90, 1, u""_s}, 0, 3},
    {"anno zero non esclude nulla", [](DocProva &d) {
         d.fattura(90, "01").riga("FattRintraccia", 90, 1, 2, "S").riga("FattRintraccia", 90, 2, 3, "S");
     }, "01", {u"f"_s, 0, 90, -1, u""_s}, 0, 5},
    {"fattura in modifica conta per la copia di lavoro", fatturaInModifica, "01", {}, 0, 7},
    {"archivio proprio conta l archivio e non la copia", fatturaInModifica, "01", {u""_s, 2025, 90, -1, u"f"_s}, 0, 2},
    {"copia di lavoro senza la riga in modifica", fatturaInModifica, "01", {u"fa"_s, 2025, 90, 1, u""_s}, 0, 0},
    {"movimento in modifica conta per la copia di lavoro", [](DocProva &d) {
         // The working copy replaces the archive instead of adding to it: 6 loaded, neither 10 nor
         // 16.
         d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C")
             .inModifica("MovMagDettApp", "NumReg", 50).riga("MovMagRintracciaApp", 50, 1, 6, "C");
     }, "01", {}, 6, 0},
    // A movement whose copy for a re-posting was cut short: its lines copied, its lot rows not,
    // the lock left at "9". The copy is not whole, so the archive counts.
    {"movimento con la copia lasciata a meta conta l archivio", [](DocProva &d) {
         // With lock "9" and no lot rows in the copy, trusting the copy would lose the 16 unloaded
         // and show 20 available instead of 4.
         d.movimento(50, "VEN", "01", nullptr).riga("MovMagRintraccia", 50, 1, 16, "S")
             .inModifica("MovMagDettApp", "NumReg", 50).bloccato(50, "9");
         d.movimento(51, "ACQ", nullptr, "01").riga("MovMagRintraccia", 51, 1, 20, "C");
     }, "01", {}, 20, 16},
    {"copia a meta con le righe dei lotti gia copiate conta una volta", [](DocProva &d) {
         // Here the lot rows did reach the copy before the interruption. Lock "9" still selects
         // the archive, so the 10 count once and do not become 20.
         d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C")
             .inModifica("MovMagDettApp", "NumReg", 50).riga("MovMagRintracciaApp", 50, 1, 10, "C").bloccato(50, "9");
     }, "01", {}, 10, 0},
    {"movimento con la copia completa conta la copia di lavoro", [](DocProva &d) {
         // Lock "1" marks a complete copy, so its 6 units count in place of the archived 10.
         // Together with the two cases above it shows that the lock value decides, not the
         // presence of copied rows.
         d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C")
             .inModifica("MovMagDettApp", "NumReg", 50).riga("MovMagRintracciaApp", 50, 1, 6, "C").bloccato(50, "1");
     }, "01", {}, 6, 0},
};

using SaldoLotto = RegoleLotti<CasoSaldo>;

TEST_P(SaldoLotto, IlSaldoContaCarichiEScarichiDelleSeiFonti)
{
    prepara(caso().prepara);
    const UtilLotto::SaldoLotto s =
        UtilLotto::CalcSaldoLotto(ditta(), QString::fromLatin1(caso().magazzino), kLotto, caso().escl);
    // Loads and unloads are compared separately because the balance alone would hide an error on
    // both sides: 5 and 5 give the same zero as 0 and 0.
    EXPECT_DOUBLE_EQ(s.totCarico(), caso().carichi);
    EXPECT_DOUBLE_EQ(s.totScarico(), caso().scarichi);
    EXPECT_DOUBLE_EQ(s.saldo(), caso().carichi - caso().scarichi);
}

// Combine crosses the engines with the table, so a new row in kSaldi runs on each engine without
// further code.
INSTANTIATE_TEST_SUITE_P(Lotti, SaldoLotto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kSaldi)),
                         prova::nomeMotoreCaso);

// ---- delete check of one lot ----

struct CasoCanc {
    const char *nome;
    Prepara prepara;
    // Decides which place is tested: "C" the load place, "S" the unload place, "I" the unload
    // place first and then the load place.
    const char *tipOpe;
    // Initialised with the unload place first and the load place second; swapping them would test
    // the wrong warehouse.
    LuoghiLotto luoghi;
    // Holds just the last line of the message; the test puts kInsufficiente in front of it.
    const char *messaggio;  // empty: the lot passes
};
void PrintTo(const CasoCanc &c, std::ostream *os) { *os << c.nome; }

// T1 loaded 10 into 01 (and `cv` into CV), then `scarico01` unloaded from 01 (and `scaricoCv` from CV).
Prepara stock(double scarico01, double cv = 0, double scaricoCv = 0)
{
    // Captures by value, because the lambda is stored in the static tables and runs long after
    // stock has returned.
    return [=](DocProva &d) {
        d.movimento(50, "ACQ", nullptr, "01").riga("MovMagRintraccia", 50, 1, 10, "C");
        d.movimento(51, "VEN", "01", nullptr).riga("MovMagRintraccia", 51, 1, scarico01, "S");
        // A zero quantity writes no movement at all, so by default the lot has no rows in CV.
        if (cv > 0)
            d.movimento(52, "ACQ", nullptr, "CV").riga("MovMagRintraccia", 52, 1, cv, "C");
        if (scaricoCv > 0)
            d.movimento(53, "VEN", "CV", nullptr).riga("MovMagRintraccia", 53, 1, scaricoCv, "S");
    };
}

// The accented letters are UTF-8 in the source, which is why the expected text is decoded with
// fromUtf8 and not with fromLatin1 like the plain ASCII fields.
const char kInsufficiente[] = "Quantità caricata insufficiente per gli scarichi richiesti\r\nArticolo: SIL-ACR - Lotto: T1\r\n";

const CasoCanc kCancellazioni[] = {
    {"saldo zero passa", stock(10), "C", {{}, u"01"_s}, ""},
    {"meno un miliardesimo arrotondato a zero passa", stock(10.000000001), "C", {{}, u"01"_s}, ""},
    {"meno un centomilionesimo manca", stock(10.00000001), "C", {{}, u"01"_s},
     "Quantità disponibile dopo la cancellazione: 0"},
    {"carico provato nel luogo di carico", stock(13), "C", {u"CV"_s, u"01"_s},
     "Quantità disponibile dopo la cancellazione: -3"},
    {"scarico provato nel luogo di scarico", stock(13), "S", {u"01"_s, u"CV"_s},
     "Quantità disponibile dopo la cancellazione: -3"},
    {"movimento interno scoperto nello scarico non prova il carico", stock(13, 1, 6), "I", {u"01"_s, u"CV"_s},
     "Quantità disponibile dopo la cancellazione per magazzino 01: -3"},
    {"movimento interno coperto nello scarico prova il carico", stock(8, 1, 4), "I", {u"01"_s, u"CV"_s},
     "Quantità disponibile dopo la cancellazione per magazzino CV: -3"},
    {"movimento interno coperto nei due luoghi passa", stock(8, 4, 1), "I", {u"01"_s, u"CV"_s}, ""},
};

using CancLotto = RegoleLotti<CasoCanc>;

TEST_P(CancLotto, IlLottoMancaSoloSeIlSaldoArrotondatoScendeSottoZero)
{
    prepara(caso().prepara);
    const UtilLotto::VerificaCanc v =
        UtilLotto::VerCancLotto(ditta(), QString::fromLatin1(caso().tipOpe), caso().luoghi, kLotto, {});
    const QString atteso = QString::fromUtf8(caso().messaggio);
    // Result 0 means the lot passes and comes with an empty message; 1 means it is short.
    EXPECT_EQ(v.esito, atteso.isEmpty() ? 0 : 1);
    EXPECT_EQ(v.messaggio, atteso.isEmpty() ? QString() : QString::fromUtf8(kInsufficiente) + atteso);
}

INSTANTIATE_TEST_SUITE_P(Lotti, CancLotto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCancellazioni)),
                         prova::nomeMotoreCaso);

// ---- automatic state ----

struct CasoChiusura {
    const char *nome;
    Prepara prepara;
    // "A" is open, "C" used up and "F" closed by hand; the evaluation moves a lot between the
    // first two and leaves "F" alone.
    const char *prima;   // state before
    const char *tipOpe;  // the current row: operation, places, quantity
    LuoghiLotto luoghi;
    // Quantity of the current row, added on top of what the stored documents give; 0 evaluates the
    // stored stock as it is.
    double qta;
    const char *dopo;
};
void PrintTo(const CasoChiusura &c, std::ostream *os) { *os << c.nome; }

// The row's quantity joins the stored balance: stock(6) leaves 4 and a row unloading 4 closes the
// lot, while stock(10) leaves 0 and a row loading 1 into XX keeps it open. In the last case the 3
// units leave and re-enter 01, so the balance is what does not change; it is zero, and the open
// lot therefore becomes used up.
const CasoChiusura kChiusure[] = {
    {"esaurito nel magazzino diventa usato", stock(10), "A", "S", {u"01"_s, {}}, 0, "C"},
    {"stock restituito riapre", stock(9), "C", "S", {u"01"_s, {}}, 0, "A"},
    {"residuo sotto gli otto decimali altrove resta usato", stock(10, 0.000000004), "A", "S", {u"01"_s, {}}, 0, "C"},
    {"residuo sopra gli otto decimali altrove resta aperto", stock(10, 0.00000002), "A", "S", {u"01"_s, {}}, 0, "A"},
    {"negativo ovunque diventa usato", stock(12, 1, 2), "A", "S", {u"01"_s, {}}, 0, "C"},
    {"solo righe di fattura resta aperto", [](DocProva &d) {
         // The invoice puts 01 at -5, yet the lot goes from "C" to "A", unlike the case negative
         // everywhere. The difference is that no stock movement carries the lot here.
         d.fattura(90, "01").riga("FattRintraccia", 90, 1, 5, "S");
     }, "C", "S", {u"01"_s, {}}, 0, "A"},
    {"chiuso a mano resta chiuso", stock(9), "F", "S", {u"01"_s, {}}, 0, "F"},
    {"la riga che scarica il resto chiude", stock(6), "A", "S", {u"01"_s, {}}, 4, "C"},
    {"carico in un luogo nuovo tiene aperto", stock(10), "C", "C", {{}, u"XX"_s}, 1, "A"},
    {"movimento interno nello stesso magazzino non cambia", stock(10), "A", "I", {u"01"_s, u"01"_s}, 3, "C"},
};

using ChiusuraLotto = RegoleLotti<CasoChiusura>;

TEST_P(ChiusuraLotto, LoStatoSegueIlSaldoDeiMagazziniEDellaRigaCorrente)
{
    prepara(caso().prepara);
    // Sets the starting state after the documents are written and before the evaluation, which
    // depends on it: with the same stock(9) a "C" reopens and an "F" stays.
    this->esegui(u"UPDATE Lotti SET Chiuso = ? WHERE Lotto = 'T1'"_s, {QString::fromLatin1(caso().prima)});
    UtilLotto::VerChiusuraLotto(ditta(), QString::fromLatin1(caso().tipOpe), caso().luoghi, kLotto, {}, caso().qta);
    EXPECT_EQ(this->valore(u"SELECT Chiuso FROM Lotti WHERE Lotto = 'T1'"_s).toString(), QString::fromLatin1(caso().dopo));
}

INSTANTIATE_TEST_SUITE_P(Lotti, ChiusuraLotto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kChiusure)),
                         prova::nomeMotoreCaso);

// ---- places ----

struct CasoLuoghi {
    const char *nome;
    // Each side has a kind and a code: "M" is a warehouse, "C" a customer, "F" a supplier, and "N"
    // comes with an empty code.
    const char *tipOpe, *tipoA, *tipoB, *codiceA, *codiceB;
    // An empty string means that the operation has no such place or no owner.
    const char *scarico, *carico, *proprietario;
};
void PrintTo(const CasoLuoghi &c, std::ostream *os) { *os << c.nome; }

// Case matters in the operation: "C" loads and also yields an owner, from the supplier side or
// from the production account, while "c" loads a return and yields none. An internal move may have
// a customer as destination, whose account code then serves as the load place.
const CasoLuoghi kLuoghi[] = {
    {"vendita scarica dal magazzino", "S", "M", "C", "01", "15-01-0001", "01", "", ""},
    {"scarico senza magazzino in A scarica da B", "S", "C", "M", "15-01-0001", "01", "01", "", ""},
    {"carico nel magazzino B dal fornitore A", "C", "F", "M", "40-01-0003", "01", "", "01", "40-01-0003"},
    {"reso carica nel magazzino A", "c", "M", "C", "01", "15-01-0001", "", "01", ""},
    {"carico di produzione", "C", "M", "N", "01", "", "", "01", "70-01-0001"},
    {"movimento interno dal magazzino al cliente", "I", "M", "C", "01", "15-01-0001", "01", "15-01-0001", ""},
    {"operazione vuota come interno", "", "M", "C", "01", "15-01-0001", "01", "15-01-0001", ""},
};

using LuoghiDelLotto = RegoleLotti<CasoLuoghi>;

TEST_P(LuoghiDelLotto, ILuoghiVengonoDallOperazioneEDaiGeneriDeiLati)
{
    const CasoLuoghi &c = caso();
    // These three variables form the owner 70-01-0001 expected for a production load, so they must
    // be set before CalcMagLotto reads them through the menu.
    this->menu.impostaVar(u"Mag.GruppoProd"_s, u"70"_s);
    this->menu.impostaVar(u"Mag.MastroProd"_s, u"01"_s);
    this->menu.impostaVar(u"Mag.ContoProd"_s, u"0001"_s);
    const LuoghiLotto l =
        UtilLotto::CalcMagLotto(QString::fromLatin1(c.tipOpe), QString::fromLatin1(c.tipoA), QString::fromLatin1(c.tipoB),
                                QString::fromLatin1(c.codiceA), QString::fromLatin1(c.codiceB), &this->menu);
    EXPECT_EQ(l.magaScar, QString::fromLatin1(c.scarico));
    EXPECT_EQ(l.magaCar, QString::fromLatin1(c.carico));
    // Without the test for an empty group, a case with no owner would compare "--" with the empty
    // string and fail.
    const QString proprietario = l.gruppo.isEmpty() ? QString() : l.gruppo + u"-"_s + l.mastro + u"-"_s + l.conto;
    EXPECT_EQ(proprietario, QString::fromLatin1(c.proprietario));
}

INSTANTIATE_TEST_SUITE_P(Lotti, LuoghiDelLotto, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kLuoghi)),
                         prova::nomeMotoreCaso);

// ---- the lots of a document's rows ----

struct CasoRiga {
    const char *nome;
    // -1 and 0 both mean the whole document; a positive value limits the work to the lots of that
    // line.
    int rigLiv;
    const char *dopo;  // T1, used up in 01 and open before, after the re-evaluation
};
void PrintTo(const CasoRiga &c, std::ostream *os) { *os << c.nome; }

const CasoRiga kRighe[] = {
    {"tutta la fattura", -1, "C"},
    {"riga zero vale tutta la fattura", 0, "C"},
    {"la riga con il lotto", 2, "C"},
    {"una riga senza lotti non tocca nulla", 1, "A"},
};

using LottiDellaRiga = RegoleLotti<CasoRiga>;

TEST_P(LottiDellaRiga, SiRivalutanoILottiDelleRigheIndicate)
{
    // Invoice 90 draws T1 on its line 2 only.
    prepara([](DocProva &d) {
        // stock returns a function, called at once on the same builder: 10 loaded and 10 unloaded
        // leave T1 at zero in 01.
        stock(10)(d);
        d.fattura(90, "01").riga("FattRintraccia", 90, 2, 0, "S");
    });
    UtilLotto::VerChiusuraLottiRiga(ditta(), u"S"_s, u"FattRintraccia"_s, 2025, 90, {u"01"_s, {}}, u"f"_s, caso().rigLiv);
    EXPECT_EQ(this->valore(u"SELECT Chiuso FROM Lotti WHERE Lotto = 'T1'"_s).toString(), QString::fromLatin1(caso().dopo));
}

INSTANTIATE_TEST_SUITE_P(Lotti, LottiDellaRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kRighe)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace lottisaldotest
}  // namespace provatestata
