// The footer reads its rows through the engine's direct reader (LettorePg on PostgreSQL,
// LettoreSqlite on SQLite); turned off, through the Qt driver. The two give the same footer to the last field and the last ten-thousandth, on the
// demo's invoices and on documents with every kind of line, and inside a transaction the caller
// keeps open (where both see its uncommitted writes).
#include "ProvaPiede.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace piedeletturadirettatest {
namespace {

using namespace provapiede;

namespace {

// Turns the direct readers on or off for a scope.
class LettoreDiretto {
public:
    explicit LettoreDiretto(bool si) : m_pg(LettorePg::consentito()), m_sqlite(LettoreSqlite::consentito())
    {
        LettorePg::consenti(si);
        LettoreSqlite::consenti(si);
    }
    ~LettoreDiretto()
    {
        LettorePg::consenti(m_pg);
        LettoreSqlite::consenti(m_sqlite);
    }

private:
    bool m_pg, m_sqlite;
};

// The statements the direct readers have run.
qint64 dirette() { return LettorePg::istruzioni() + LettoreSqlite::istruzioni(); }

QString importi(const ImportiIva &x)
{
    const Valuta ImportiIva::*campi[] = {
        &ImportiIva::odImpon,          &ImportiIva::odImpos,           &ImportiIva::odMerce,
        &ImportiIva::odTotImpoImpos,   &ImportiIva::odIvaOmaggioT,     &ImportiIva::odImpOmaggioT,
        &ImportiIva::odSVal,           &ImportiIva::odSValPerSco,      &ImportiIva::odScoPagam,
        &ImportiIva::odSValOmaggio,    &ImportiIva::odSValOmaggioPerSco, &ImportiIva::odScoPagamOmaggio,
        &ImportiIva::odSValOmaggioT,   &ImportiIva::odSValSpese,       &ImportiIva::odSValSpesePerSco,
        &ImportiIva::odScoPagamSpese,  &ImportiIva::odSValIvSpese,     &ImportiIva::odSValIvSpesePerSco};
    QStringList s;
    for (const auto campo : campi)
        s << QString::number((x.*campo).grezzo());
    return s.join(u' ');
}

// Every result of a footer run, amounts as raw ten-thousandths, the VAT tree node by node.
QString impronta(const scCalcPiedeFat &p)
{
    QStringList s;
    const auto v = [&s](Valuta x) { s << QString::number(x.grezzo()); };
    for (const Valuta &x : {p.odTotMerce, p.odTotEsente, p.odTotEsenteAppBol, p.odTotSpese, p.odTotFattura,
                            p.odTotPagare, p.odTotImponibile, p.odTotIva, p.odTotBolli, p.odTotImpOmaggi,
                            p.odTotOmaggiNoIva, p.odTotOmaggi, p.odTotImpRitAcc, p.odTotImpRitAccEff, p.odRitAcc,
                            p.ouPercCassaPrev, p.ouTotCassaPrev, p.odAbbuono, p.odAcconto, p.odScontoPag})
        v(x);
    s << QString::number(p.obFattEsente) << p.osGruppoBol << p.osMastroBol << p.osContoBol << p.osScontoPag
      << QString::number(p.obApplScontoPag) << QString::number(p.odTotBolliScad, 'g', 17)
      << QString::number(p.obBolliEsenti) << QString::number(p.oiNumErrori) << p.osErrori
      << QString::number(p.oiNumSconti) << QString::number(p.obOmaSIvaPres) << QString::number(p.obOmaTotPres);
    for (const VettImporti *vett : {&p.ogSpese, &p.ogSpesePerc})
        for (const QString &chiave : vett->Chiavi())
            s << chiave + u'=' + QString::number(vett->Valore(chiave, false).grezzo());
    for (const scIva &iva : p.ogIve.ocCollIva) {
        s << u'\n' + iva.osIva << iva.osDescrizione << iva.osDescrMemo << iva.osDescrLunga << iva.osTipoIva
          << iva.osApplBolloEse << QString::number(iva.obIvaEsente) << QString::number(iva.obForzato)
          << QString::number(iva.obIvaBolli) << QString::number(iva.oiNumSconti);
        for (const Valuta &x : {iva.odAliquota, iva.odBaseScoPagam, iva.odTotScoPagam, iva.odIncid, iva.odValIvScorp,
                                iva.odSpeseRipart, iva.odSpeseAccRiga})
            v(x);
        for (int16_t i = 1; i <= iva.oiNumSconti; ++i)
            s << QString::number(iva.odMerceSco(i), 'g', 17);
        s << importi(iva);
        for (const scControP &conto : iva.ocCollControPte) {
            s << QStringLiteral("\n  ") + conto.osConto << importi(conto);
            for (const scControPCDCComp &cdc : conto.ocCdcCompetenza)
                s << QStringLiteral("\n    ") + cdc.osKey << cdc.osCentroDiCosto << cdc.osCompetenza << importi(cdc);
        }
    }
    return s.join(u' ');
}

class PiedeLetturaDiretta : public Prova {
protected:
    // The footer of the document through each reader. The direct one reads every statement but
    // perhaps the first (the connection may still hold the unread end of a forward-only answer of
    // the driver, which the driver reads on its next statement).
    std::pair<QString, QString> dueVie(int32_t numRif, int16_t anno = 2024)
    {
        QString diretta, qt;
        {
            LettoreDiretto si(true);
            const qint64 tutte = GestDb::IstruzioniEseguite(), prima = dirette();
            diretta = impronta(*piede(numRif, anno));
            EXPECT_GT(dirette() - prima, 0);
            EXPECT_LE(GestDb::IstruzioniEseguite() - tutte, dirette() - prima + 1);
        }
        {
            LettoreDiretto no(false);
            const qint64 prima = dirette();
            qt = impronta(*piede(numRif, anno));
            EXPECT_EQ(dirette(), prima);
        }
        return {diretta, qt};
    }

    // A document of every kind of line: discounts, both kinds of gifts, level rows, a description
    // line, accounts and cost centres, accruals, fixed, percentage, spread and pension-fund
    // expenses, withholding tax and stamp duty per due date.
    int32_t documentoCompleto(const Testata &base = Testata())
    {
        Testata t = base;
        t.pagamento = QStringLiteral("TR60");
        t.bolli = QStringLiteral("S");
        t.scontoPag = QStringLiteral("2");
        t.percRitAcc = 20;
        t.peso = 12.5;
        t.acconto = V("10");
        std::vector<Riga> righe;
        Riga sconto = riga("22", "10.3333", 3.5);
        sconto.sconto = QStringLiteral("10+5+2.5");
        sconto.centroDiCosto = QStringLiteral("CDC1");
        righe.push_back(sconto);
        Riga omaggioI = riga("22", "50");
        omaggioI.omaggio = QStringLiteral("I");
        righe.push_back(omaggioI);
        Riga omaggioS = riga("10", "20", 2);
        omaggioS.omaggio = QStringLiteral("S");
        righe.push_back(omaggioS);
        Riga conto = riga("10", "40", 2);
        conto.conto = QStringLiteral("60010002");
        conto.flScontoPag = QStringLiteral("N");
        conto.soggRitAcc = QStringLiteral("N");
        righe.push_back(conto);
        Riga competenza = riga("4", "120");
        competenza.compGiornMens = QStringLiteral("G");
        competenza.compDa = QDate(2024, 1, 1);
        competenza.compA = QDate(2024, 12, 31);
        righe.push_back(competenza);
        Riga livelli = riga("22", "10", 4);
        livelli.livelli = {{QStringLiteral("46"), QStringLiteral("NER"), 2, V("10"), {}},
                           {QStringLiteral("48"), QStringLiteral("BLU"), 2, V("12.5"), {}}};
        righe.push_back(livelli);
        Riga descrizione;
        descrizione.tipoRiga = QStringLiteral("D");
        righe.push_back(descrizione);
        righe.push_back(riga("E10", "50"));
        righe.push_back(riga("41", "30.0001", 0.75));
        Spesa imb = spesa("IMB");
        imb.percentuale = 2, imb.minimo = V("5"), imb.massimo = V("50");
        return documento(t, righe, {spesa("TR", "25"), imb, spesa("RIP", "10"), spesa("CP4"), spesa("SPE")});
    }
};

TEST_P(PiedeLetturaDiretta, StessoPiedeDelleFattureDemoSuEntrambeLeVie)
{
    QSqlQuery q = db().EseguiParametri(chiave(), QStringLiteral("SELECT Anno, NumRif FROM FatTest WHERE NumRif < 9000"),
                                       {});
    std::vector<std::pair<int16_t, int32_t>> fatture;
    while (q.next())
        fatture.emplace_back(static_cast<int16_t>(q.value(0).toInt()), q.value(1).toInt());
    q.finish();
    ASSERT_GE(fatture.size(), 5u);
    for (const auto &[anno, numRif] : fatture) {
        SCOPED_TRACE(std::to_string(anno) + "/" + std::to_string(numRif));
        const auto [diretta, qt] = dueVie(numRif, anno);
        EXPECT_EQ(diretta, qt);
    }
}

TEST_P(PiedeLetturaDiretta, StessoPiedeDiUnDocumentoDiOgniTipoDiRiga)
{
    for (const char *taglie : {"S", "N"}) {
        SCOPED_TRACE(taglie);
        menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QString::fromLatin1(taglie));
        const int32_t n = documentoCompleto();
        const auto [diretta, qt] = dueVie(n);
        EXPECT_EQ(diretta, qt);
        auto p = piede(n);
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_GT(p->odTotFattura, V("300"));
        EXPECT_NE(p->odRitAcc, Valuta());
        EXPECT_NE(p->odTotOmaggi, Valuta());
    }
}

TEST_P(PiedeLetturaDiretta, DentroUnaTransazioneApertaVedeIlDocumentoNonConfermato)
{
    int32_t n = 0;
    QString dentro;
    {
        Transazione t(db(), chiave());
        n = documentoCompleto();
        const auto [diretta, qt] = dueVie(n);
        EXPECT_EQ(diretta, qt);
        auto p = piede(n);
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_GT(p->odTotFattura, V("300"));
        dentro = diretta;
    }
    // Rolled back: neither reader finds the header any more.
    const auto [diretta, qt] = dueVie(n);
    EXPECT_EQ(diretta, qt);
    EXPECT_NE(diretta, dentro);
    EXPECT_GT(piede(n)->oiNumErrori, 0);
}

// The expense rows failing to read (on PostgreSQL sent to the server together with the header and
// the lines) is told by the step reading them, with the same error as the driver's path, after the
// header and lines were read; the caller's transaction then rolls back and the next footer reads.
TEST_P(PiedeLetturaDiretta, UnaLetturaCheFallisceTraQuelleInviateInsiemeLaDiceIlSuoPasso)
{
    const int32_t n = documentoCompleto();
    QString errori[2];
    for (const bool diretta : {true, false}) {
        Transazione t(db(), chiave());
        esegui(QStringLiteral("ALTER TABLE FatSpese RENAME COLUMN ImportoMax TO ImportoMassimo"));
        LettoreDiretto via(diretta);
        auto p = piede(n);
        ASSERT_EQ(p->oiNumErrori, 1) << p->osErrori.toStdString();
        errori[diretta] = p->osErrori;
    }
    for (const QString &e : errori)
        EXPECT_TRUE(e.contains(QStringLiteral("CalcPiedeFat (Lettura Spese)"))) << e.toStdString();
    // "Errore n°<number>": the same number on both paths.
    EXPECT_EQ(errori[0].section(QStringLiteral(" : "), 0, 0), errori[1].section(QStringLiteral(" : "), 0, 0));
    auto p = piede(n);
    EXPECT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_GT(p->odTotFattura, V("300"));
}

INSTANTIATE_TEST_SUITE_P(Motori, PiedeLetturaDiretta, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace piedeletturadirettatest
