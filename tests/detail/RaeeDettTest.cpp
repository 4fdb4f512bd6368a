// The levy rows (RAEE) the detail window makes: an article line whose article names a levy
// article gets a line of the levy article right below it, at the levy's price of the base list,
// and names it; a levy line that cannot be made leaves no name behind.
#include "ProvaDett.h"

#include "support/AltroBanco.h"
#include "support/ErroreLanciato.h"
#include "support/Tastiera.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace raeedetttest {
namespace {

class RaeeDett : public DettDb {
protected:
    qint32 numRif = 0;

    // The invoice with its rows as the demo has them, the spray (a plain article) now carrying the
    // levy article `raee`; the levy's base-list price 0,55, the invoice list's 0,99.
    frmFattDett *apriConLevy(const QString &raee = u"RAEE-R4"_s)
    {
        numRif = fatturaConRighe();
        esegui(u"UPDATE FatTest SET Stato = NULL WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif});
        esegui(u"UPDATE Articoli SET ArtRAEE = ? WHERE Articolo = 'LUB-SPR'"_s, {raee});
        // The first row: screws, without levels, serials or lots.
        const QVariant rigLiv =
            valore(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s, {kAnno, numRif});
        for (const char *t : {"FatLiv", "FatMatr", "FatDetFe"})
            esegui(u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(QLatin1StringView(t)),
                   {kAnno, numRif, rigLiv});
        esegui(u"DELETE FROM FattRintraccia WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"_s, {kAnno, numRif, rigLiv});
        esegui(u"UPDATE FatDett SET TipoRiga = 'A', Articolo = 'VIT-M6-30', Qta = 1, RigLivRAEE = NULL "
               "WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
               {kAnno, numRif});
        QString listinoDoc;
        frmFattDett *w = apri(numRif, [&](Testata::ContestoDettaglio &c) {
            listinoDoc = c.osListino;
            c.osListBase = valore(u"SELECT MIN(Listino) FROM ArtListini WHERE Articolo = 'RAEE-R4' AND Listino <> ?"_s,
                                  {c.osListino})
                               .toString();
            // Both lists hold prices the way the lines do.
            c.osListBaseIvato = c.osListIvato;
            c.obCercaListBase = true;
        });
        if (!w)
            return nullptr;
        esegui(u"UPDATE ArtListini SET Prezzo = 0.55 WHERE Articolo = 'RAEE-R4' AND Listino = ?"_s, {w->contesto.osListBase});
        esegui(u"UPDATE ArtListini SET Prezzo = 0.99 WHERE Articolo = 'RAEE-R4' AND Listino = ?"_s, {listinoDoc});
        return w;
    }
    // A new row at the end with the article and quantity typed, saved as the clerk saves it.
    void nuovaRiga(frmFattDett &w, const QString &articolo, const QString &qta)
    {
        premi(w, u"Nuovo"_s);
        attendiAzioni(w);
        digita(w, 20, articolo);
        QTest::keyClick(w.txt(20), Qt::Key_Tab);
        digita(w, 30, qta);
        QTest::keyClick(w.txt(30), Qt::Key_Tab);
        premi(w, u"Salva"_s);
        attendiAzioni(w);
    }
    struct Riga {
        int rigDet, rigLiv;
        QString articolo;
        double qta, unitario, totale;
        QVariant rigLivRaee;
        QString sconti;
    };
    std::vector<Riga> righeApp()
    {
        std::vector<Riga> out;
        QSqlQuery q = db.EseguiParametri(
            chiave,
            u"SELECT RigDet, RigLiv, Articolo, Qta, ValUnitario, ValTotale, RigLivRAEE, "
            "COALESCE(ScontoCli, '') || COALESCE(ScontoTab, '') || COALESCE(ScontoArt, '') || COALESCE(ScontoQuant, '') || "
            "COALESCE(ScontoTot, '') || COALESCE(CAST(PercProvv1 AS TEXT), '') || COALESCE(CAST(PercProvv2 AS TEXT), '') "
            "FROM FatDettApp WHERE Anno = ? AND NumRif = ? ORDER BY RigDet"_s,
            {kAnno, numRif});
        while (q.next())
            out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toDouble(),
                           q.value(4).toDouble(), q.value(5).toDouble(), q.value(6), q.value(7).toString()});
        return out;
    }
};

TEST_P(RaeeDett, UnArticoloConContributoSalvatoHaLaRigaRaeeSubitoSottoAlPrezzoDelListinoBase)
{
    frmFattDett *w = apriConLevy();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int prima = static_cast<int>(righeApp().size());

    nuovaRiga(*w, u"LUB-SPR"_s, u"3"_s);

    const std::vector<Riga> r = righeApp();
    ASSERT_EQ(static_cast<int>(r.size()), prima + 2) << messaggi().join(u'|').toStdString();
    const Riga &art = r[static_cast<size_t>(prima)];
    const Riga &raee = r[static_cast<size_t>(prima + 1)];
    EXPECT_EQ(art.articolo, u"LUB-SPR"_s);
    EXPECT_EQ(raee.articolo, u"RAEE-R4"_s);
    EXPECT_EQ(raee.rigDet, art.rigDet + 1);
    // The base list's 0,55, not the invoice list's 0,99: 3 × 0,55 = 1,65; no discount, no commission.
    EXPECT_DOUBLE_EQ(raee.qta, 3);
    EXPECT_DOUBLE_EQ(raee.unitario, 0.55);
    EXPECT_DOUBLE_EQ(raee.totale, 1.65);
    EXPECT_EQ(raee.sconti, QString());
    // The article row names its levy row, the next id after its own.
    EXPECT_EQ(raee.rigLiv, art.rigLiv + 1);
    EXPECT_EQ(art.rigLivRaee.toInt(), raee.rigLiv);
    EXPECT_TRUE(raee.rigLivRaee.isNull() || raee.rigLivRaee.toInt() == 0);
    // Entry goes on with a new row.
    EXPECT_EQ(w->ogLinPag->Stato(), 2);
}

TEST_P(RaeeDett, UnContributoCheNonSiPuoCreareNonLasciaIlNomeAllaRigaSeguente)
{
    frmFattDett *w = apriConLevy(u"RAEE-NON-ESISTE"_s);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int prima = static_cast<int>(righeApp().size());

    nuovaRiga(*w, u"LUB-SPR"_s, u"2"_s);
    // The clerk leaves the half-filled levy row and types an ordinary row: it takes the id the
    // article row had reserved for its levy row.
    premi(*w, u"Annulla"_s);
    attendiAzioni(*w);
    nuovaRiga(*w, u"SIL-ACR"_s, u"1"_s);

    const std::vector<Riga> r = righeApp();
    ASSERT_EQ(static_cast<int>(r.size()), prima + 2) << messaggi().join(u'|').toStdString();
    const Riga &art = r[static_cast<size_t>(prima)];
    const Riga &altra = r[static_cast<size_t>(prima + 1)];
    EXPECT_EQ(art.articolo, u"LUB-SPR"_s);
    EXPECT_EQ(altra.articolo, u"SIL-ACR"_s);
    EXPECT_EQ(altra.rigLiv, art.rigLiv + 1);
    EXPECT_TRUE(art.rigLivRaee.isNull() || art.rigLivRaee.toInt() == 0) << art.rigLivRaee.toString().toStdString();
    EXPECT_FALSE(w->mbRAEEDaCreare);

    // Deleting the article row deletes nothing else.
    w->ogLinPag->Riposiziona(prima);
    ASSERT_EQ(w->txt(20)->text(), u"LUB-SPR"_s);
    risposte = {1};
    premi(*w, u"Cancella"_s);
    attendiAzioni(*w);
    const std::vector<Riga> dopo = righeApp();
    ASSERT_EQ(static_cast<int>(dopo.size()), prima + 1);
    EXPECT_EQ(dopo.back().articolo, u"SIL-ACR"_s);
}

TEST_P(RaeeDett, UnaRigaEsistenteCheCambiaInArticoloConContributoLoRiceveSubitoSotto)
{
    frmFattDett *w = apriConLevy();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const std::vector<Riga> prima = righeApp();
    ASSERT_GE(prima.size(), 3u);
    // The first row, an article row in the middle of the invoice.
    w->ogLinPag->Riposiziona(0);
    ASSERT_EQ(w->txt(18)->text(), u"A"_s);
    digita(*w, 20, u"LUB-SPR"_s);
    QTest::keyClick(w->txt(20), Qt::Key_Tab);
    digita(*w, 30, u"4"_s);
    QTest::keyClick(w->txt(30), Qt::Key_Tab);
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);

    const std::vector<Riga> r = righeApp();
    ASSERT_EQ(r.size(), prima.size() + 1) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(r[0].articolo, u"LUB-SPR"_s);
    EXPECT_EQ(r[1].articolo, u"RAEE-R4"_s);
    EXPECT_DOUBLE_EQ(r[1].qta, 4);
    EXPECT_DOUBLE_EQ(r[1].totale, 2.2);  // 4 × 0,55
    EXPECT_EQ(r[0].rigLivRaee.toInt(), r[1].rigLiv);
    // The row that was second follows the levy row; the rows are numbered 1 … n.
    EXPECT_EQ(r[2].rigLiv, prima[1].rigLiv);
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].rigDet, static_cast<int>(i) + 1);
    // The window is back on the article row, with no row being entered.
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    EXPECT_EQ(w->txt(20)->text(), u"LUB-SPR"_s);
    EXPECT_EQ(w->miFaseRAEE, 0);
}

// The article row's link to its levy row is a write of the working copy like the row's own: once
// another hand deleted the invoice's lock row and another program took the lock, neither the link
// nor its removal is written, and both say why in the words of the lines' close. Called directly:
// the clerk reaches them only right after the levy row's own write, which checks the lock first.
TEST_P(RaeeDett, IlLegameAllaRigaRaeeSenzaIlBloccoNonSiScrive)
{
    frmFattDett *w = apriConLevy();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QString sql = u"SELECT RigLivRAEE FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s;
    const qint32 primo = valore(u"SELECT RigLiv FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = 1"_s,
                                {kAnno, numRif}).toInt();
    const qint32 secondo = valore(u"SELECT RigLiv FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = 2"_s,
                                  {kAnno, numRif}).toInt();
    esegui(u"UPDATE FatDettApp SET RigLivRAEE = ? WHERE Anno = ? AND NumRif = ? AND RigDet = 2"_s, {primo, kAnno, numRif});
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, kAnno, numRif));

    const auto collega = prova::errore([&] { w->CollegaRAEE(primo, secondo); });
    ASSERT_TRUE(collega);
    EXPECT_EQ(collega->testo(), prova::RigaDiBloccoPersa);
    EXPECT_TRUE(valore(sql, {kAnno, numRif, 1}).isNull());
    const auto scollega = prova::errore([&] { w->ScollegaRAEE(secondo); });
    ASSERT_TRUE(scollega);
    EXPECT_EQ(scollega->testo(), prova::RigaDiBloccoPersa);
    EXPECT_EQ(valore(sql, {kAnno, numRif, 2}).toInt(), primo);
}

INSTANTIATE_TEST_SUITE_P(Motori, RaeeDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace raeedetttest
}  // namespace provadett
