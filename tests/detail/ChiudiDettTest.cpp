// The close of the detail window: the working copy written back to the invoice in one go, or
// thrown away on request, and the header called back once.
#include "ProvaDett.h"

#include "calc/CalcoliSconti.h"
#include "calc/ColliPeso.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "support/Attesa.h"
#include "support/PiedeProva.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace chiudidetttest {
namespace {

class ChiudiDett : public DettDb {
protected:
    // The first row's quantity changed to `qta` and saved into the working copy.
    void cambiaPrimaQta(frmFattDett &w, const QString &qta)
    {
        digita(w, 30, qta);
        premi(w, u"Salva"_s);
        ASSERT_EQ(w.ogLinPag->Stato(), 1) << messaggi().join(u'|').toStdString();
    }
    double primaQta(const QString &tabella, qint32 numRif)
    {
        return valore(u"SELECT Qta FROM %1 WHERE Anno = ? AND NumRif = ? ORDER BY RigDet LIMIT 1"_s.arg(tabella),
                      {kAnno, numRif})
            .toDouble();
    }
    // A write of the invoice's stored lines that the database refuses.
    void rifiutaScritture()
    {
        if (motore() == Motore::PostgreSQL) {
            esegui(u"CREATE FUNCTION nega_righe() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'righe bloccate'; END $$ "
                   "LANGUAGE plpgsql"_s);
            esegui(u"CREATE TRIGGER nega_righe BEFORE INSERT ON FatDett FOR EACH ROW EXECUTE FUNCTION nega_righe()"_s);
        } else {
            esegui(u"CREATE TRIGGER nega_righe BEFORE INSERT ON FatDett BEGIN SELECT RAISE(ABORT, 'righe bloccate'); END"_s);
        }
    }
    void ammettiScritture()
    {
        esegui(motore() == Motore::PostgreSQL ? u"DROP TRIGGER nega_righe ON FatDett"_s : u"DROP TRIGGER nega_righe"_s);
    }

    // The stored invoice: its lines ("row|article|qty|value"), the totals of its header
    // (goods, expenses, VAT, taxable, total, withholding base) with its stamp duty, and its
    // weight, packages, package discount and payment discount.
    struct Fattura {
        QStringList righe;
        QStringList totali;
        QStringList trasporto;
        bool operator==(const Fattura &) const = default;
    };
    // Weights computed, packages counted and discounted by tier of package group COLLI: 1% from
    // none, 3% from 120 packages (the rounds of a test that raise a quantity step past it).
    static void conColliEPeso(Testata::ContestoDettaglio &c)
    {
        ColliPeso::Regole &r = c.oRegoleColliPeso;
        r.msCalcolaPeso = u"S"_s;
        r.msCalcolaPesoFatt = u"S"_s;
        r.msGruppoScontoColli = u"COLLI"_s;
        r.mbScontoColli = true;
        r.osMascheraColli = u"#,###"_s;
        r.oiDecimaliPeso = 3;
    }
    void fasceColli()
    {
        esegui(u"UPDATE Articoli SET PesoLordo = 0.25"_s);
        for (const auto &[da, sconto] : {std::pair{0.0, u"1"_s}, std::pair{120.0, u"3"_s}})
            esegui(u"INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, DaQuantita, "
                   u"Sconto) VALUES ('~ç~', '~ç', '~ç', '~ç~', 'COLLI', '~ç~', '~ç~', ?, ?)"_s,
                   {da, sconto});
    }
    // What the rules of conColliEPeso give for the stored lines, in the order of
    // Fattura::trasporto.
    QStringList trasportoDelleRighe(qint32 numRif)
    {
        Testata::ContestoDettaglio c;
        conColliEPeso(c);
        const ColliPeso::Regole &r = c.oRegoleColliPeso;
        const Comune::DbDitta d = Comune::dittaCorrente();
        const QString colli = ColliPeso::TotColli(d, u"FatDett"_s, kAnno, numRif, r);
        const QString sconto = ColliPeso::ScontoColli(d, colli, r);
        const QString pagamento =
            valore(u"SELECT LiberoTest1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toString();
        return {QString::number(Funzioni::ValDbl(ColliPeso::Peso(d, u"FatDett"_s, kAnno, numRif, r))),
                QString::number(Funzioni::ValDbl(colli)), sconto, Calcoli::UnisciSconti({pagamento, sconto})};
    }
    static QString importo(const QVariant &v) { return Valuta::daDouble(v.toDouble()).aTesto(); }
    Fattura fattura(qint32 numRif)
    {
        Fattura f;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT RigDet, Articolo, Qta, ValTotale FROM FatDett WHERE Anno = ? AND NumRif = ? "
                                         "ORDER BY RigDet"_s,
                                         {kAnno, numRif});
        while (q.next())
            f.righe << u"%1|%2|%3|%4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                             importo(q.value(3)));
        q.finish();
        q = db.EseguiParametri(chiave,
                               u"SELECT t.TotMerce, t.TotSpese, t.TotIva, t.TotImpon, t.TotDocum, t.ImponRitAcc, "
                               "(SELECT MIN(e.FEImportoBollo) FROM FatTestFe e WHERE e.Anno = t.Anno AND e.NumRif = t.NumRif) "
                               "FROM FatTest t WHERE t.Anno = ? AND t.NumRif = ?"_s,
                               {kAnno, numRif});
        if (q.next())
            for (int i = 0; i < 7; ++i)
                f.totali << importo(q.value(i));
        q.finish();
        q = db.EseguiParametri(chiave,
                               u"SELECT Peso, Colli, LiberoTest2, ScontoPag FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                               {kAnno, numRif});
        if (q.next())
            f.trasporto = {QString::number(q.value(0).toDouble()), QString::number(q.value(1).toDouble()),
                           q.value(2).toString(), q.value(3).toString()};
        q.finish();
        return f;
    }
    // What the footer gives for the stored lines, in the order of Fattura::totali.
    QStringList totaliDelPiede(qint32 numRif)
    {
        Valuta bolloDelPiede;
        QStringList totali = prova::totaliDelleRighe(Comune::dittaCorrente(), kAnno, numRif, &bolloDelPiede);
        const bool bolli = valore(u"SELECT Bolli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif})
                               .toString()
                               .trimmed()
                               .compare(u"S"_s, Qt::CaseInsensitive)
                           == 0;
        totali << (bolli ? bolloDelPiede : Valuta()).aTesto();
        return totali;
    }
};

TEST_P(ChiudiDett, ChiudereRiportaLaCopiaNellaFatturaERichiamaLaTestataUnaVolta)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    const QStringList articoli = colonna(u"FatDett"_s, u"Articolo"_s, numRif);
    cambiaPrimaQta(*w, u"7"_s);
    EXPECT_NE(primaQta(u"FatDett"_s, numRif), 7.0);  // not before the close

    premi(*w, u"Chiudi"_s);

    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), 7.0);
    EXPECT_EQ(colonna(u"FatDett"_s, u"Articolo"_s, numRif), articoli);
    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), 0);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
    EXPECT_TRUE(testata.ritorni[0].pbOk);
    // A second close request finds nothing more to do.
    w->close();
    EXPECT_EQ(testata.ritorni.size(), 1u);
}

TEST_P(ChiudiDett, UscireSenzaSalvareLasciaLaFatturaComEraDopoLaConferma)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    const double prima = primaQta(u"FatDett"_s, numRif);
    cambiaPrimaQta(*w, u"7"_s);
    messaggi();

    risposte = {1};
    premi(*w, u"EsciNoSalva"_s);

    EXPECT_EQ(messaggi(), QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), prima);
    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), 0);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_FALSE(testata.ritorni[0].pbAgg);
    EXPECT_TRUE(testata.ritorni[0].pbOk);
}

TEST_P(ChiudiDett, AnnullareLUscitaSenzaSalvareTieneLeModificheEPoiChiudereLeScrive)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    cambiaPrimaQta(*w, u"7"_s);

    risposte = {2};
    premi(*w, u"EsciNoSalva"_s);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(testata.ritorni.empty());
    EXPECT_EQ(primaQta(u"FatDettApp"_s, numRif), 7.0);

    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), 7.0);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

TEST_P(ChiudiDett, UnaScritturaFallitaLasciaLaFatturaComEraLoDiceETieneAperteLeModifiche)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    const QStringList articoli = colonna(u"FatDett"_s, u"Articolo"_s, numRif);
    const double prima = primaQta(u"FatDett"_s, numRif);
    cambiaPrimaQta(*w, u"7"_s);
    messaggi();
    rifiutaScritture();

    premi(*w, u"Chiudi"_s);

    const QStringList detti = messaggi();
    ASSERT_EQ(detti.size(), 1);
    EXPECT_TRUE(detti[0].startsWith(u"Errore "_s) && detti[0].contains(u"trasferimento dati"_s)) << detti[0].toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(testata.ritorni.empty());
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), prima);
    EXPECT_EQ(colonna(u"FatDett"_s, u"Articolo"_s, numRif), articoli);
    EXPECT_EQ(primaQta(u"FatDettApp"_s, numRif), 7.0);

    // Once the database takes the rows again, the same close writes them.
    ammettiScritture();
    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), 7.0);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
    EXPECT_TRUE(testata.ritorni[0].pbOk);
}

TEST_P(ChiudiDett, ChiudereDaUnaRigaNuovaLasciataVuotaScriveLeRigheSalvate)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    const int prima = righe(u"FatDett"_s, numRif);
    cambiaPrimaQta(*w, u"7"_s);
    premi(*w, u"Nuovo"_s);
    ASSERT_EQ(w->ogLinPag->Stato(), 2);

    // The new row was never touched: leaving its blank article box changes nothing worth a question.
    premi(*w, u"Chiudi"_s);

    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(primaQta(u"FatDett"_s, numRif), 7.0);
    EXPECT_EQ(righe(u"FatDett"_s, numRif), prima);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
    EXPECT_TRUE(testata.ritorni[0].pbOk);
}

TEST_P(ChiudiDett, ChiudereDopoAverCancellatoOgniRigaLasciaLaFatturaSenzaRighe)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    w->dbgRiga->selectAll();
    premi(*w, u"Cancella"_s);
    ASSERT_EQ(righe(u"FatDettApp"_s, numRif), 0) << messaggi().join(u'|').toStdString();

    premi(*w, u"Chiudi"_s);

    EXPECT_EQ(righe(u"FatDett"_s, numRif), 0);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

TEST_P(ChiudiDett, UnaRigaNuovaCheNonSiPuoSalvareTieneApertaLaFinestraSulCampo)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Nuovo"_s);
    digita(*w, 30, QString());  // the quantity, which a row must have, left blank
    digita(*w, 20, u"XYZ"_s);
    messaggi();

    risposte = {1};  // save the row first: it cannot be saved
    premi(*w, u"Chiudi"_s);

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->txt(20));
    EXPECT_TRUE(testata.ritorni.empty());
    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), righe(u"FatDett"_s, numRif));
    EXPECT_FALSE(messaggi().isEmpty());
}

// The close writes the lines and the header's totals that follow from them together: whichever
// statement of it fails, the stored invoice is either the one it was, whole, with the edits still
// in the window, or the new lines with the totals of those lines.
TEST_P(ChiudiDett, UnGuastoInQualunqueIstruzioneDellaChiusuraNonLasciaRigheSenzaISuoiTotali)
{
    const qint32 numRif = fatturaConRighe();
    fasceColli();
    int nelPiede = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(::testing::Message() << "guasto all'istruzione " << k);
        frmFattDett *w = apri(numRif, conColliEPeso);
        ASSERT_NE(w, nullptr);
        // Each round a quantity the invoice has not had yet.
        cambiaPrimaQta(*w, QString::number(100 + k));
        const Fattura prima = fattura(numRif);
        messaggi();

        bool scattato = false;
        {
            const prova::GuastoAllIstruzione guasto(k);
            premi(*w, u"Chiudi"_s);
            scattato = guasto.scattato();
        }

        const Fattura dopo = fattura(numRif);
        const bool comEra = dopo == prima;
        if (!comEra) {
            EXPECT_EQ(dopo.totali, totaliDelPiede(numRif)) << dopo.righe.join(u' ').toStdString();
            EXPECT_EQ(dopo.trasporto, trasportoDelleRighe(numRif)) << dopo.righe.join(u' ').toStdString();
        }
        // The invoice as it was keeps the clerk's edits open, after saying why.
        EXPECT_EQ(w->isVisible(), comEra);
        if (comEra) {
            const QStringList detti = messaggi();
            EXPECT_EQ(detti.size(), 1) << detti.join(u'|').toStdString();
            // A read of the footer that fails is the footer's error, told as such.
            if (detti.value(0).endsWith(u"Dettagli non salvati: i totali non si possono calcolare"_s))
                ++nelPiede;
        }
        if (w->isVisible()) {
            risposte = {1};
            premi(*w, u"EsciNoSalva"_s);
            ASSERT_FALSE(w->isVisible());
        }
        // What the header does after its callback: the invoice is free for the next round.
        testata.ritorni.clear();
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
        if (!scattato)
            break;
    }
    EXPECT_GT(nelPiede, 0);
}

// A payment discount that goes on the lines changes only when the clerk says whether the lines
// follow, which the header's save asks: the close stores the weight and packages, never the
// package discount nor the payment discount joined to it.
TEST_P(ChiudiDett, ConLoScontoPagamentoSulleRigheLaChiusuraNonScriveLoScontoColli)
{
    const qint32 numRif = fatturaConRighe();
    fasceColli();
    esegui(u"UPDATE FatTest SET LiberoTest1 = '2', LiberoTest2 = '7', ScontoPag = '2+7' WHERE Anno = ? AND NumRif = ?"_s,
           {kAnno, numRif});
    frmFattDett *w = apri(numRif, [](Testata::ContestoDettaglio &c) {
        conColliEPeso(c);
        c.oRegoleColliPeso.obScontoPagSuDett = true;
    });
    ASSERT_NE(w, nullptr);
    cambiaPrimaQta(*w, u"7"_s);

    premi(*w, u"Chiudi"_s);

    ASSERT_FALSE(w->isVisible()) << messaggi().join(u'|').toStdString();
    const QStringList trasporto = fattura(numRif).trasporto;
    ASSERT_EQ(trasporto.size(), 4);
    EXPECT_EQ(trasporto.mid(0, 2), trasportoDelleRighe(numRif).mid(0, 2));
    EXPECT_EQ(trasporto.mid(2), (QStringList{u"7"_s, u"2+7"_s}));
    EXPECT_EQ(fattura(numRif).totali, totaliDelPiede(numRif));
}

// The totals of a printed invoice stay as they were printed, whatever its lines give now; so do
// its weight, packages and package discount.
TEST_P(ChiudiDett, ChiudereUnaFatturaStampataNonNeRiscriveITotali)
{
    const qint32 numRif = fatturaConRighe();
    fasceColli();
    esegui(u"UPDATE FatTest SET Stato = 'S', TotMerce = 1, TotDocum = 1, Peso = 1, Colli = 1 WHERE Anno = ? AND NumRif = ?"_s,
           {kAnno, numRif});
    const Fattura prima = fattura(numRif);
    ASSERT_NE(prima.totali, totaliDelPiede(numRif));
    ASSERT_NE(prima.trasporto, trasportoDelleRighe(numRif));
    frmFattDett *w = apri(numRif, conColliEPeso);
    ASSERT_NE(w, nullptr);

    premi(*w, u"Chiudi"_s);

    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(fattura(numRif), prima);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    EXPECT_TRUE(testata.ritorni[0].pbAgg);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiudiDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace chiudidetttest
}  // namespace provadett
