// The writes of an invoice's rows outside its header, each meeting the invoice deleted by another
// desk meanwhile: nothing is stored without the header, and the working copy is not put onto a
// new invoice that took the number. The windows that run these writes are driven by the clerk in
// the end-to-end paths; here a table of cases says what each write does on its own.
#include "header/ProvaTestata.h"

#include "calc/BolloFe.h"
#include "common/Blocchi.h"
#include "common/FatturaPresente.h"
#include "documents/RegoleSpese.h"
#include "documents/RigeneraScadenze.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <ostream>
#include <gtest/gtest.h>
#include <tuple>

namespace scritturafatturacancellatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kAnno = 2025;
constexpr int kNumero = 4;  // an invoice of the demo company with lines and expenses

enum class Scrittura { Spesa, Scadenze, BolloFe, CopiaDiLavoro };

// What takes the deleted invoice's number before the write: nothing, or a new invoice written
// by this program (a creation stamp of its own) for another customer, or for the same customer
// on the same entry date (kind, date and customer as the deleted one's).
enum class NumeroRiusato { No, AltroCliente, StessoCliente };

struct Caso {
    const char *nome;
    Scrittura scrittura;
    const char *tabella;  // where the write would have stored its rows
    NumeroRiusato riuso = NumeroRiusato::No;
};

const Caso kCasi[] = {
    {"Spesa aggiunta", Scrittura::Spesa, "FatSpese"},
    {"Scadenze riscritte", Scrittura::Scadenze, "FatScadenze"},
    {"Bollo della fattura elettronica", Scrittura::BolloFe, "FatTestFe"},
    {"Bollo sul numero preso da una nuova fattura", Scrittura::BolloFe, "FatTestFe", NumeroRiusato::AltroCliente},
    {"Bollo sul numero preso da una nuova fattura dello stesso cliente e della stessa data", Scrittura::BolloFe,
     "FatTestFe", NumeroRiusato::StessoCliente},
    {"Copia di lavoro rimessa al suo posto", Scrittura::CopiaDiLavoro, "FatDett"},
    {"Copia di lavoro sul numero preso da una nuova fattura", Scrittura::CopiaDiLavoro, "FatDett",
     NumeroRiusato::AltroCliente},
    {"Copia di lavoro sul numero preso da una nuova fattura dello stesso cliente e della stessa data",
     Scrittura::CopiaDiLavoro, "FatDett", NumeroRiusato::StessoCliente},
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

// The header's creation stamp when the working copy is made and when it is put back (nullptr: the
// header has none, as one written by another program of the suite or before stamps were given).
struct CasoImpronta {
    const char *nome;
    const char *allApertura;
    const char *allaScrittura;
    bool salvata;  // the working copy is put back
};

const CasoImpronta kImpronte[] = {
    {"Testata senza impronta come la scrive un altro programma", nullptr, nullptr, true},
    {"Testata con la sua impronta", "6b0e4c1a-impronta-a", "6b0e4c1a-impronta-a", true},
    {"Impronta comparsa dopo l'apertura", nullptr, "9f3d2e7b-impronta-b", false},
    {"Impronta cambiata dopo l'apertura", "6b0e4c1a-impronta-a", "9f3d2e7b-impronta-b", false},
    {"Impronta tolta dopo l'apertura", "6b0e4c1a-impronta-a", nullptr, false},
};

void PrintTo(const CasoImpronta &c, std::ostream *os) { *os << c.nome; }

// A table of cases, each on the demo company's invoice kNumero.
template <class C>
class SuFattura : public provatestata::TestataDbCon<std::tuple<Motore, C>> {
protected:
    using Base = provatestata::TestataDbCon<std::tuple<Motore, C>>;
    void SetUp() override
    {
        Base::SetUp();
        // The services' notices reach the clerk through the program's message box.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        Base::TearDown();
    }

    const C &caso() const { return std::get<1>(this->GetParam()); }
    Comune::DbDitta ditta() { return {this->db, this->chiave, &this->menu}; }
    int righeDi(const char *tabella)
    {
        return this->valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(QLatin1String(tabella)),
                            {kAnno, kNumero})
            .toInt();
    }

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};
using ScritturaFatturaCancellata = SuFattura<Caso>;
using ImprontaDiCreazione = SuFattura<CasoImpronta>;

TEST_P(ScritturaFatturaCancellata, NonScriveNullaEDiceCheLaFatturaNonEsistePiu)
{
    const Caso &c = caso();
    Comune::GestoreBlocchi blocchi(db, chiave, &menu);
    QString chiaveLock;
    if (c.scrittura == Scrittura::CopiaDiLavoro) {
        ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(blocchi, u"F"_s, u"la Fattura"_s, kAnno, kNumero, u"F"_s, chiaveLock));
        // The clerk removed every line: put back, the stored lines would go.
        esegui(u"DELETE FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumero});
    }
    // What told the invoice apart when its window opened (the header shown, for the stamp duty).
    QString impronta = Comune::ImprontaFattura(ditta(), kAnno, kNumero);
    ASSERT_FALSE(impronta.isEmpty());
    // The other desk deletes the header (and, in some cases, a new invoice takes its number).
    const QVariantList k{kAnno, kNumero};
    const QVariantList cancellata{valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k),
                                  valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k),
                                  valore(u"SELECT GruppoCli || MastroCli || ContoCli FROM FatTest "
                                         "WHERE Anno = ? AND NumRif = ?"_s, k)};
    esegui(u"DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k);
    const QString nuovaFattura = u"INSERT INTO FatTest (Anno, NumRif, FattAccomp, DataRif, GruppoCli, MastroCli, "
                                 "ContoCli, IdCreazione) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
    if (c.riuso == NumeroRiusato::AltroCliente)
        esegui(nuovaFattura, {kAnno, kNumero, u"S"_s, QDate(2025, 3, 14), u"15"_s, u"01"_s, u"0006"_s,
                              Comune::NuovoIdCreazione()});
    if (c.riuso == NumeroRiusato::StessoCliente) {
        const QString cliente = cancellata[2].toString();
        ASSERT_EQ(cliente.size(), 8) << cliente.toStdString();
        esegui(nuovaFattura, {kAnno, kNumero, cancellata[0], cancellata[1], cliente.left(2), cliente.mid(2, 2),
                              cliente.mid(4), Comune::NuovoIdCreazione()});
    }
    const int prima = righeDi(c.tabella);
    messaggi();

    bool rifiutata = false;
    try {
        switch (c.scrittura) {
        case Scrittura::Spesa: {
            RegoleSpese::CodiceSpesa spesa;
            spesa.spesa = u"TR"_s;
            spesa.iva = u"22"_s;
            spesa.importo = Valuta::daIntero(5);
            RegoleSpese::AddRigaSpesa(ditta(), u"FatSpese"_s, kAnno, kNumero, spesa, 1, u"Euro"_s, u"22"_s);
            break;
        }
        case Scrittura::Scadenze: {
            Documenti::FatturaScadenze f;
            f.anno = kAnno;
            f.numRif = kNumero;
            f.tabScad = u"FatScadenze"_s;
            Documenti::ScadenzeCalcolate s;
            s.rate.push_back({QDate(2025, 4, 30), Valuta::daIntero(100), Valuta::daIntero(100)});
            Documenti::ScriviScadenze(ditta(), f, s);
            break;
        }
        case Scrittura::BolloFe:
            BolloFe::AggBolloFe(ditta(), kAnno, kNumero, u"S"_s, 2.0, &impronta);
            break;
        case Scrittura::CopiaDiLavoro: {
            const UtilDocFattGest::EsitoSalvaApp esito = UtilDocFattGest::SalvaDocDaApp(blocchi, kAnno, kNumero, chiaveLock);
            EXPECT_FALSE(esito.salvato);
            rifiutata = esito.cancellata;
            EXPECT_EQ(messaggi(), QStringList{Comune::TestoFatturaCancellata(kAnno, kNumero)});
            break;
        }
        }
    } catch (const Comune::FatturaCancellata &e) {
        rifiutata = true;
        EXPECT_EQ(e.testo(), u"La Fattura (anno: 2025 - Num.: 4) non esiste più: è stata cancellata da un altro utente"_s);
    }
    EXPECT_TRUE(rifiutata);
    EXPECT_EQ(righeDi(c.tabella), prima);
    // The new invoice's header is left as it was written.
    EXPECT_EQ(righeDi("FatTest"), c.riuso != NumeroRiusato::No ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, ScritturaFatturaCancellata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)), prova::nomeMotoreCaso);

// The working copy goes back only onto the header it was made from, as its creation stamp tells:
// a header with no stamp (another program's) is still that header while it has none, and one
// whose stamp appeared, changed or went is another.
TEST_P(ImprontaDiCreazione, LaCopiaDiLavoroTornaSoloSullaTestataConLImprontaDellApertura)
{
    const CasoImpronta &c = caso();
    const auto impronta = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType::fromType<QString>()); };
    const QVariantList k{kAnno, kNumero};
    // The header written again as its creator writes it: the stamp only when there is one.
    const QVariantList testata{valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k),
                               valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k)};
    esegui(u"DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k);
    if (c.allApertura)
        esegui(u"INSERT INTO FatTest (Anno, NumRif, FattAccomp, DataRif, GruppoCli, MastroCli, ContoCli, IdCreazione) "
               "VALUES (?, ?, ?, ?, '15', '01', '0008', ?)"_s,
               {kAnno, kNumero, testata[0], testata[1], impronta(c.allApertura)});
    else
        esegui(u"INSERT INTO FatTest (Anno, NumRif, FattAccomp, DataRif, GruppoCli, MastroCli, ContoCli) "
               "VALUES (?, ?, ?, ?, '15', '01', '0008')"_s,
               {kAnno, kNumero, testata[0], testata[1]});

    Comune::GestoreBlocchi blocchi(db, chiave, &menu);
    QString chiaveLock;
    ASSERT_TRUE(UtilDocFattGest::CopiaDocInApp(blocchi, u"F"_s, u"la Fattura"_s, kAnno, kNumero, u"F"_s, chiaveLock));
    // The clerk removed every line: put back, the stored lines go.
    esegui(u"DELETE FROM FatDettApp WHERE Anno = ? AND NumRif = ?"_s, k);
    esegui(u"UPDATE FatTest SET IdCreazione = ? WHERE Anno = ? AND NumRif = ?"_s, {impronta(c.allaScrittura), kAnno, kNumero});
    const int prima = righeDi("FatDett");
    ASSERT_GT(prima, 0);
    messaggi();

    const UtilDocFattGest::EsitoSalvaApp esito = UtilDocFattGest::SalvaDocDaApp(blocchi, kAnno, kNumero, chiaveLock);
    EXPECT_EQ(esito.salvato, c.salvata);
    EXPECT_EQ(esito.cancellata, !c.salvata);
    EXPECT_EQ(righeDi("FatDett"), c.salvata ? 0 : prima);
    EXPECT_EQ(messaggi(), c.salvata ? QStringList() : QStringList{Comune::TestoFatturaCancellata(kAnno, kNumero)});
    // The stamp is the creator's: the write of the lines never gives or changes one.
    EXPECT_EQ(valore(u"SELECT IdCreazione FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, k).toString(),
              impronta(c.allaScrittura).toString());
}

INSTANTIATE_TEST_SUITE_P(Casi, ImprontaDiCreazione, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kImpronte)),
                         prova::nomeMotoreCaso);

// A column the clerk changes in the header of the invoice shown, and whether the header has a
// creation stamp: an invoice with one is that stamp, whatever else changes; one without is told
// apart by its kind, entry date and customer, as before.
struct CasoCambio {
    const char *nome;
    const char *modifica;  // SET clause on the stored header
    bool conImpronta;
};

const CasoCambio kCambi[] = {
    {"Cliente cambiato con impronta", "GruppoCli = '15', MastroCli = '01', ContoCli = '0001'", true},
    {"Data cambiata con impronta", "DataRif = '2025-03-01'", true},
    {"Tipo cambiato con impronta", "FattAccomp = 'N'", true},
    {"Cliente cambiato senza impronta", "GruppoCli = '15', MastroCli = '01', ContoCli = '0001'", false},
    {"Data cambiata senza impronta", "DataRif = '2025-03-01'", false},
};
void PrintTo(const CasoCambio &c, std::ostream *os) { *os << c.nome; }

using CambioDellImpiegato = SuFattura<CasoCambio>;

TEST_P(CambioDellImpiegato, UnaFatturaConLImprontaRestaSeStessaQualunqueColonnaCambi)
{
    const CasoCambio &c = caso();
    const QVariantList k{kAnno, kNumero};
    if (!c.conImpronta)
        esegui(u"UPDATE FatTest SET IdCreazione = NULL WHERE Anno = ? AND NumRif = ?"_s, k);
    QString impronta = Comune::ImprontaFattura(ditta(), kAnno, kNumero);
    ASSERT_FALSE(impronta.isEmpty());
    esegui(u"UPDATE FatTest SET %1 WHERE Anno = ? AND NumRif = ?"_s.arg(QLatin1String(c.modifica)), k);

    EXPECT_EQ(Comune::ImprontaFattura(ditta(), kAnno, kNumero) == impronta, c.conImpronta);
    bool cancellata = false;
    try {
        Comune::VerificaFattura(ditta(), kAnno, kNumero, &impronta);
    } catch (const Comune::FatturaCancellata &) {
        cancellata = true;
    }
    EXPECT_EQ(cancellata, !c.conImpronta);
}

INSTANTIATE_TEST_SUITE_P(Casi, CambioDellImpiegato, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCambi)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace scritturafatturacancellatatest
