// Two desks on one company, at the write itself: while the first edits an invoice's lines, the
// second deletes it (the first's lock lifted as the suite's unlock utility of another terminal
// would) and may give its number to a new invoice. The first desk's save stores nothing, neither
// without a header nor onto the new invoice: the clerk reads that the invoice is gone, the edits
// are dropped and the header goes back to the search. And a new invoice starts empty whatever an
// earlier invoice of its number left behind.
#include "ProvaFlussi.h"

#include "shell/StatoShell.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QtGlobal>
#include <ostream>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace altrapostazionetest {
namespace {

QString cancellata(int numero)
{
    return u"La Fattura (anno: %1 - Num.: %2) non esiste più: è stata cancellata da un altro utente"_s.arg(kAnno).arg(numero);
}

template <class P>
class AltraPostazioneCon : public FlussoCon<P> {
protected:
    // The first desk's lock on the invoice lifted from outside, then the second desk deletes the
    // invoice from its header as the clerk does.
    void cancellaDallAltra(int numero)
    {
        this->esegui(u"DELETE FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, numero});
        prova::StatoProprio secondo;
        frmFattTest *b = this->avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(b, nullptr);
        this->mostraFattura(*b, numero);
        this->premi(*b, u"Cancella"_s);
        this->comandoFinito(*b);
        ASSERT_EQ(this->righe(u"FatTest"_s, numero), 0) << this->testi().join(u'|').toStdString();
        this->testi();
        rilasciaShell();
    }
};
using AltraPostazione = AltraPostazioneCon<Motore>;

TEST_P(AltraPostazione, LaRigaSalvataSuUnaFatturaCancellataNonVaNelDbEIlCommessoLeggePerche)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    const int numero = fatturaAccompagnatoria(*a);
    ASSERT_GT(numero, 0);
    premi(*a, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    testi();

    cancellaDallAltra(numero);
    ASSERT_EQ(righeOvunque(numero), righeDiLavoro(numero));

    // The first desk goes on with a line and closes, saving.
    rigaArticolo(*d, u"MAN-FAI"_s, u"2"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);

    EXPECT_EQ(testi(), QStringList{cancellata(numero)});
    EXPECT_EQ(dettaglio(*a), nullptr);
    // The header has nothing left to show: it is back on the search.
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(a->isEnabled());
    // Nothing of the invoice anywhere: no line without its header, no working copy, no lock.
    EXPECT_EQ(righeOvunque(numero), 0);
}

// The first clerk leaves the lines without saving: nothing was written to find the invoice gone,
// so the header, back from the lines, says so and goes back to the search.
TEST_P(AltraPostazione, LUscitaSenzaSalvareDaUnaFatturaCancellataLoDiceELaTestataTornaInRicerca)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    const int numero = fatturaAccompagnatoria(*a);
    ASSERT_GT(numero, 0);
    premi(*a, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    rigaArticolo(*d, u"MAN-FAI"_s, u"2"_s);
    testi();

    cancellaDallAltra(numero);
    risposte = {1};
    premi(*d, u"EsciNoSalva"_s);
    comandoFinito(*a);

    EXPECT_EQ(testi(), (QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s, cancellata(numero)}));
    EXPECT_EQ(dettaglio(*a), nullptr);
    EXPECT_EQ(righeOvunque(numero), 0);
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(a->isEnabled());
}

// The second desk's new invoice that takes the deleted one's number: for another customer, or
// for the same customer, of the same kind and on the same entry date (a header that differs from
// the deleted one only in its creation).
struct NuovaSulNumero {
    const char *nome;
    const char16_t *cliente;
};

const NuovaSulNumero kNuove[] = {
    {"Per un altro cliente", u"15-01-0006"},
    {"Per lo stesso cliente nella stessa data", u"15-01-0008"},
};

void PrintTo(const NuovaSulNumero &c, std::ostream *os) { *os << c.nome; }

class AltraPostazioneNuova : public AltraPostazioneCon<std::tuple<Motore, NuovaSulNumero>> {
protected:
    const NuovaSulNumero &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(AltraPostazioneNuova, NullaVaSullaNuovaFatturaCheHaPresoIlNumeroDellaCancellata)
{
    const QString cliente = QString::fromUtf16(caso().cliente);
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    const int numero = fatturaAccompagnatoria(*a);
    ASSERT_EQ(numero, prossimoNumero() - 1);
    premi(*a, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*a);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    rigaArticolo(*d, u"VIT-M6-30"_s, u"7"_s);
    testi();
    const QVariant dataRif = valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numero});

    cancellaDallAltra(numero);
    // The second desk's next invoice takes the number.
    ASSERT_EQ(nuovaAllAltroBanco(cliente), numero);
    const QStringList nuova = righeFattura(numero);
    ASSERT_EQ(nuova.size(), 1) << testi().join(u'|').toStdString();
    testi();
    ASSERT_EQ(valore(u"SELECT DataRif FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numero}), dataRif);
    const QStringList speseNuova = speseFattura(numero);

    premi(*d, u"Chiudi"_s);
    comandoFinito(*a);

    EXPECT_EQ(testi(), QStringList{cancellata(numero)});
    EXPECT_EQ(dettaglio(*a), nullptr);
    // The header has nothing left to show: it is back on the search.
    EXPECT_EQ(a->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(righeFattura(numero), nuova);
    EXPECT_EQ(speseFattura(numero), speseNuova);
    EXPECT_EQ(valore(u"SELECT GruppoCli || '-' || MastroCli || '-' || ContoCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, numero})
                  .toString(),
              cliente);
    EXPECT_EQ(righeDiLavoro(numero), 0);
    EXPECT_EQ(blocchi(numero), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, AltraPostazioneNuova, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kNuove)),
                         prova::nomeMotoreCaso);

// What the program logs while a test runs.
QStringList &registro()
{
    static QStringList righe;
    return righe;
}

void annota(QtMsgType, const QMessageLogContext &, const QString &testo) { registro() << testo; }

TEST_P(AltraPostazione, UnaNuovaFatturaNonEreditaLeRigheRimasteSottoIlSuoNumero)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int numero = prossimoNumero();
    // What an invoice of this number left behind: a line, an expense, a due date, e-invoice data
    // of the header and of the line, a link to a delivery note.
    esegui(u"INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValUnitario, ValTotale, "
           "ValLire, ValEuro) VALUES (?, ?, 1, 1, 'A', 'MAN-FAI', 2, 4.8, 9.6, 9.6, 9.6)"_s,
           {kAnno, numero});
    esegui(u"INSERT INTO FatDetFe (Anno, NumRif, RigLiv) VALUES (?, ?, 1)"_s, {kAnno, numero});
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Importo) VALUES (?, ?, 90, 'ZZ', 55)"_s, {kAnno, numero});
    esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, Importo) VALUES (?, ?, ?, 77)"_s,
           {kAnno, numero, QDate(2031, 1, 31)});
    esegui(u"INSERT INTO FatTestFe (Anno, NumRif) VALUES (?, ?)"_s, {kAnno, numero});
    esegui(u"INSERT INTO FatAccum (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet) "
           "VALUES (?, ?, 1, 2025, 999, 1)"_s,
           {kAnno, numero});

    registro().clear();
    const QtMessageHandler prima = qInstallMessageHandler(annota);
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
    qInstallMessageHandler(prima);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(w->txt(10)->text().toInt(), numero);

    // Its detail opens empty.
    EXPECT_EQ(righeDiLavoro(numero), 0);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(dettaglio(*w), nullptr);

    EXPECT_EQ(righe(u"FatDett"_s, numero), 0);
    EXPECT_EQ(righe(u"FatDetFe"_s, numero), 0);
    EXPECT_EQ(centesimi(u"TotMerce"_s, numero), 0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatSpese WHERE Anno = ? AND NumRif = ? AND Spesa = 'ZZ'"_s, {kAnno, numero}).toInt(), 0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatScadenze WHERE Anno = ? AND NumRif = ? AND Importo = 77"_s, {kAnno, numero})
                  .toInt(),
              0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatAccum WHERE FatAnno = ? AND FatNumRif = ?"_s, {kAnno, numero}).toInt(), 0);
    // The log names what went.
    EXPECT_EQ(registro().filter(u"rimosse righe"_s),
              QStringList{u"Nuova fattura (anno: %1 - Num.: %2): rimosse righe rimaste da una fattura precedente: "
                          "FatDett 1, FatDetFe 1, FatTestFe 1, FatSpese 1, FatScadenze 1, FatAccum 1"_s.arg(kAnno).arg(numero)});
}

INSTANTIATE_TEST_SUITE_P(Motori, AltraPostazione, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace altrapostazionetest
}  // namespace provaflussi
