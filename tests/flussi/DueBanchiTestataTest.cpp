// Two desks on one invoice header, and the codes a header is never saved with.
//
// Two instances of the program (each its own state, connection and menu client) show the same
// unprinted invoice; the second clerk changes a field and saves, then the first, still showing
// what it read, changes a field and saves. The same field changed at both desks: the first
// clerk's save is refused in words, the second clerk's value stays and the first window shows it.
// Different fields: both are kept.
//
// On one desk: a required code that does not exist ("** INESISTENTE **" beside its box), or a
// code longer than its columns take, is refused at the save naming the field, nothing stored.
#include "ProvaFlussi.h"

#include "shell/StatoShell.h"
#include "suite/ui/ZedOvoro.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace duebanchitestatatest {
namespace {

constexpr int kFattura = 8;  // the demo company's accompanying invoice not printed

const QString kModificata = u"Errore(3197): I dati sono stati modificati da un altro utente dopo la lettura: le "
                            "modifiche non sono state salvate, si mostrano i dati registrati"_s;

struct CasoDueBanchi {
    const char *nome;
    int casellaB;            // the box the second clerk changes and saves first
    const char *valoreB;
    int casellaA;            // the box the first clerk, still showing what it read, changes and saves
    const char *valoreA;
    bool rifiutato;          // the first clerk's save is refused
    const char *memorizzato; // RifCli|Acconto in cents afterwards
    const char *mostrato;    // the first window's box casellaA afterwards
};

class DueBanchiTestata : public FlussoCon<std::tuple<Motore, CasoDueBanchi>> {
protected:
    // The header's reference and down payment as stored: "RifCli|Acconto in cents".
    QString testata()
    {
        return valore(u"SELECT RifCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura}).toString() + u'|' +
               QString::number(centesimi(u"Acconto"_s, kFattura));
    }
    // The clerk types into the box, leaves it and saves; the command has ended.
    void cambiaESalva(frmFattTest &w, int casella, const QString &testo)
    {
        scrivi(w, casella, testo);
        QTest::keyClick(w.txt(casella), Qt::Key_Tab);
        premi(w, u"Salva"_s);
        comandoFinito(w);
    }
};

TEST_P(DueBanchiTestata, UnCampoCambiatoAllAltraScrivaniaNonESovrascrittoInSilenzio)
{
    const CasoDueBanchi &c = std::get<1>(GetParam());
    esegui(u"UPDATE FatTest SET RifCli = 'RIF-I2', Acconto = 12.34 WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});
    const QString sqlImpronta = u"SELECT IdCreazione FROM FatTest WHERE Anno = ? AND NumRif = ?"_s;
    const QVariant impronta = valore(sqlImpronta, {kAnno, kFattura});
    ASSERT_FALSE(impronta.toString().isEmpty());

    // The first desk shows the invoice.
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    mostraFattura(*a, kFattura);
    ASSERT_EQ(a->txt(90)->text(), u"RIF-I2"_s);
    ASSERT_EQ(a->txt(420)->text(), u"12,34"_s);
    testi();
    {
        // The second desk shows it too, changes a field and saves.
        prova::StatoProprio secondo;
        frmFattTest *b = avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(b, nullptr);
        mostraFattura(*b, kFattura);
        cambiaESalva(*b, c.casellaB, QString::fromUtf8(c.valoreB));
        EXPECT_EQ(testi(), QStringList());
        rilasciaShell();
    }

    // The first desk, still showing what it read, changes a field and saves.
    cambiaESalva(*a, c.casellaA, QString::fromUtf8(c.valoreA));
    EXPECT_EQ(testi(), c.rifiutato ? QStringList{kModificata} : QStringList());
    EXPECT_EQ(testata(), QString::fromUtf8(c.memorizzato));
    EXPECT_EQ(a->txt(c.casellaA)->text(), QString::fromUtf8(c.mostrato));
    EXPECT_EQ(a->ogComPag.StatoPagina(), 1);
    EXPECT_TRUE(a->ogComPag.CampiVariati().isEmpty()) << a->ogComPag.CampiVariati().join(u',').toStdString();
    EXPECT_EQ(blocchi(kFattura), 0);

    // The window stands on the stored invoice: a change saved now is kept with the other desk's.
    cambiaESalva(*a, 610, u"Consegna al piano"_s);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(valore(u"SELECT Nota FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura}),
              QVariant(u"Consegna al piano"_s));
    EXPECT_EQ(testata(), QString::fromUtf8(c.memorizzato));
    // The saves wrote fields only: the header keeps the creation stamp it was created with.
    EXPECT_EQ(valore(sqlImpronta, {kAnno, kFattura}), impronta);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, DueBanchiTestata,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoDueBanchi{"LoStessoRiferimentoCliente", 90, "RIF-I2b", 90, "RIF-I1", true, "RIF-I2b|1234", "RIF-I2b"},
            CasoDueBanchi{"LoStessoAcconto", 420, "10", 420, "20", true, "RIF-I2|1000", "10,00"},
            CasoDueBanchi{"RiferimentoDaUnaParteAccontoDallAltra", 90, "RIF-I2b", 420, "20", false, "RIF-I2b|2000",
                          "20,00"},
            CasoDueBanchi{"AccontoDaUnaParteRiferimentoDallAltra", 420, "10", 90, "RIF-I1", false, "RIF-I1|1000",
                          "RIF-I1"})),
    prova::nomeMotoreCaso);

// ---- codes a header is never saved with ----

// A document prefix one character longer than its column takes.
const char *const kPrefissoLungo =
    "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"
    "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP"
    "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP";

struct CasoCodice {
    const char *nome;
    bool nuova;           // on a new invoice (else on the stored invoice 8)
    int casella;
    const char *codice;   // typed as it stands (a customer without hyphens is typed through cliente())
    const char *messaggio;
};

class CodiciTestata : public FlussoCon<std::tuple<Motore, CasoCodice>> {
protected:
    QString registrata()
    {
        QStringList s;
        for (const QString &colonna : {u"GruppoCli"_s, u"MastroCli"_s, u"ContoCli"_s, u"FattDocumento"_s, u"MagazzProv"_s})
            s << valore(u"SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s.arg(colonna), {kAnno, kFattura}).toString();
        return s.join(u'|');
    }
};

TEST_P(CodiciTestata, UnCodiceCheNonEsisteOTroppoLungoERifiutatoAlSalvataggio)
{
    const CasoCodice &c = std::get<1>(GetParam());
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int prossima = prossimoNumero();
    const QString prima = registrata();
    if (c.nuova) {
        nuovaFattura(*w);
        if (c.casella != 80)
            cliente(*w, u"15-01-0008"_s);
    } else {
        mostraFattura(*w, kFattura);
    }
    testi();

    const QString codice = QString::fromUtf8(c.codice);
    if (c.casella == 80 && !codice.contains(u'-')) {
        cliente(*w, codice);
    } else {
        scrivi(*w, c.casella, codice);
        QTest::keyClick(w->txt(c.casella), Qt::Key_Tab);
    }
    testi();
    premi(*w, u"Salva"_s);
    comandoFinito(*w);

    EXPECT_EQ(testi(), QStringList{QString::fromUtf8(c.messaggio)});
    EXPECT_EQ(w->ogComPag.StatoPagina(), c.nuova ? 2 : 1);
    // The code stays in its box for the clerk to correct.
    EXPECT_EQ(w->txt(c.casella)->text().remove(u'-'), QString(codice).remove(u'-'));
    // Nothing stored: no new invoice, the stored one as it was.
    EXPECT_EQ(prossimoNumero(), prossima);
    EXPECT_EQ(registrata(), prima);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest WHERE LENGTH(GruppoCli) > 2 OR LENGTH(MastroCli) > 2"_s), QVariant(0));
}

INSTANTIATE_TEST_SUITE_P(
    Motori, CodiciTestata,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCodice{"ClienteInesistenteSuUnaNuova", true, 80, "15019999", "Codice inesistente: Cliente"},
            CasoCodice{"ClienteInesistenteSullaRegistrata", false, 80, "15019999", "Codice inesistente: Cliente"},
            CasoCodice{"TipoDocumentoInesistente", true, 40, "ZZ", "Codice inesistente: Tipo Doc."},
            CasoCodice{"MagazzinoInesistente", false, 290, "ZZ", "Codice inesistente: Mag.Movimentato"},
            CasoCodice{"ClienteTroppoLungoSuUnaNuova", true, 80, "1501000815-01-0001",
                       "Testo troppo lungo (al massimo 2 caratteri): Cliente"},
            CasoCodice{"ClienteTroppoLungoSullaRegistrata", false, 80, "1501000815-01-0001",
                       "Testo troppo lungo (al massimo 2 caratteri): Cliente"},
            CasoCodice{"PrefissoTroppoLungoSullaRegistrata", false, 50, kPrefissoLungo,
                       "Testo troppo lungo (al massimo 255 caratteri): Documento"})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace duebanchitestatatest
}  // namespace provaflussi
