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

struct Caso {
    const char *nome;
    Scrittura scrittura;
    const char *tabella;  // where the write would have stored its rows
    // The number given again to a new invoice for another customer, instead of left free.
    bool numeroRiusato = false;
};

const Caso kCasi[] = {
    {"Spesa aggiunta", Scrittura::Spesa, "FatSpese"},
    {"Scadenze riscritte", Scrittura::Scadenze, "FatScadenze"},
    {"Bollo della fattura elettronica", Scrittura::BolloFe, "FatTestFe"},
    {"Copia di lavoro rimessa al suo posto", Scrittura::CopiaDiLavoro, "FatDett"},
    {"Copia di lavoro sul numero preso da una nuova fattura", Scrittura::CopiaDiLavoro, "FatDett", true},
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class ScritturaFatturaCancellata : public provatestata::TestataDbCon<std::tuple<Motore, Caso>> {
protected:
    void SetUp() override
    {
        TestataDbCon::SetUp();
        // The services' notices reach the clerk through the program's message box.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
    }
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        TestataDbCon::TearDown();
    }

    const Caso &caso() const { return std::get<1>(GetParam()); }
    Comune::DbDitta ditta() { return {db, chiave, &menu}; }
    int righeDi(const char *tabella)
    {
        return valore(u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ?"_s.arg(QLatin1String(tabella)),
                      {kAnno, kNumero})
            .toInt();
    }

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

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
    // The other desk deletes the header (and, in one case, a new invoice takes its number).
    esegui(u"DELETE FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNumero});
    if (c.numeroRiusato)
        esegui(u"INSERT INTO FatTest (Anno, NumRif, FattAccomp, DataRif, GruppoCli, MastroCli, ContoCli) "
               "VALUES (?, ?, 'S', ?, '15', '01', '0006')"_s,
               {kAnno, kNumero, QDate(2025, 3, 14)});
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
            BolloFe::AggBolloFe(ditta(), kAnno, kNumero, u"S"_s, 2.0);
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
    EXPECT_EQ(righeDi("FatTest"), c.numeroRiusato ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, ScritturaFatturaCancellata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace scritturafatturacancellatatest
