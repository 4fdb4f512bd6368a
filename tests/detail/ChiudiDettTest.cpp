// The close of the detail window: the working copy written back to the invoice in one go, or
// thrown away on request, and the header called back once.
#include "ProvaDett.h"

#include "support/Attesa.h"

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

INSTANTIATE_TEST_SUITE_P(Motori, ChiudiDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace chiudidetttest
}  // namespace provadett
