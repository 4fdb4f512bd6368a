// The header's codes that name no row of their table, and the demo company's first invoices.
//
// Every box of the header decoded against a table refuses at the save, before anything is
// written, a code its decoding found nothing for ("** INESISTENTE **" where its description
// goes), with "Codice inesistente: <field>", the clerk kept in the box: whichever way the code
// came in (typed and left with Tab, typed and saved at once, after the box's search left with
// Esc, after the "..." button's search left, pasted). The header's VAT code is refused before the
// question about the lines: nothing reaches the lines or the expenses. A code another program
// left on a stored invoice is refused where the save would write it again (a copy of the
// invoice), not where it stays as stored (a change of another field).
//
// The demo company opens each of its three programs on codes it holds: a newcomer's first
// invoice of each kind, with what the window proposes and a customer, is saved with no box.
#include "ProvaFlussi.h"

#include "suite/ui/ZedOvoro.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace codiciinesistentitestatatest {
namespace {

constexpr int kFattura = 8;      // the demo company's accompanying invoice not printed
constexpr int kFatturaIva = 4;   // an accompanying invoice with lines at 8C and 22 and an expense

// The header's code columns as stored, one text.
const QString kColonne =
    u"FattDocumento, GruppoCli, MastroCli, ContoCli, Listino, Pagamento, Banca, Iva, MagazzProv, Moneta, FEModPagAnt, "
    "Agente1, Agente2, Lingua, IndAmm, FEBanca, IndSped, Vettore, CauTrasporto, AspettoBene, Resa, Trasporto, "
    "Contratto, PdcDicIntenti"_s;

// How the unknown code reaches the box and the save.
enum class Via {
    Tab,          // typed, Tab, "Salva"
    Salva,        // typed, "Salva" at once
    RicercaF3,    // typed, F3, the search left with Esc, Tab, "Salva"
    Pulsante,     // typed, the "..." button, the search left, "Salva"
    Incolla,      // pasted with Ctrl+V, Tab, "Salva"
};

struct CasoCodice {
    const char *nome;
    int casella;
    const char *codice;
    const char *messaggio;
    Via via = Via::Tab;
    bool nuova = false;  // on a new invoice (else on the stored invoice 8)
};

void PrintTo(const CasoCodice &c, std::ostream *os) { *os << c.nome; }

class CodiceInesistente : public FlussoCon<std::tuple<Motore, CasoCodice>> {
protected:
    QString registrata(int numRif)
    {
        QStringList parti;
        for (const QString &c : kColonne.split(u", "_s))
            parti << u"COALESCE(CAST(%1 AS VARCHAR(80)), '~')"_s.arg(c);
        return valore(u"SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?"_s.arg(parti.join(u" || '|' || "_s)),
                      {kAnno, numRif})
            .toString();
    }

    void immetti(frmFattTest &w, const CasoCodice &c)
    {
        const QString codice = QString::fromUtf8(c.codice);
        QLineEdit *box = w.txt(c.casella);
        switch (c.via) {
        case Via::Tab:
        case Via::Salva:
        case Via::RicercaF3:
        case Via::Pulsante: scrivi(w, c.casella, codice); break;
        case Via::Incolla:
            scrivi(w, c.casella, box->text());
            box->selectAll();
            QGuiApplication::clipboard()->setText(codice);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        if (c.via == Via::RicercaF3 || c.via == Via::Pulsante) {
            const int prima = ricercheChiuse;
            if (c.via == Via::RicercaF3) {
                QTest::keyClick(box, Qt::Key_F3);
            } else {
                auto *pulsante = w.findChild<QToolButton *>(u"ComHlp_%1"_s.arg(c.casella));
                ASSERT_NE(pulsante, nullptr);
                QTest::mouseClick(pulsante, Qt::LeftButton);
            }
            // The search was there and the clerk left it choosing nothing; the keys are the
            // header's again.
            EXPECT_TRUE(prova::attendi([&] { return ricercheChiuse > prima; }, 5000));
            attiva(w);
        }
        EXPECT_EQ(box->text(), codice);
        if (c.via != Via::Salva && c.via != Via::Pulsante)
            QTest::keyClick(box, Qt::Key_Tab);
    }
};

TEST_P(CodiceInesistente, ERifiutatoAlSalvataggioNominandoIlCampoENullaERegistrato)
{
    const CasoCodice &c = std::get<1>(GetParam());
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int prossima = prossimoNumero();
    const QString prima = registrata(kFattura);
    if (c.nuova) {
        nuovaFattura(*w);
        cliente(*w, u"15-01-0008"_s);
    } else {
        mostraFattura(*w, kFattura);
    }
    testi();

    immetti(*w, c);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);

    EXPECT_EQ(testi(), QStringList{QString::fromUtf8(c.messaggio)});
    EXPECT_EQ(w->ogComPag.StatoPagina(), c.nuova ? 2 : 1);
    // The clerk is in the box, the code there to be put right.
    EXPECT_EQ(w->txt(c.casella)->text(), QString::fromUtf8(c.codice));
    EXPECT_EQ(QApplication::focusWidget(), w->txt(c.casella));
    EXPECT_EQ(prossimoNumero(), prossima);
    EXPECT_EQ(registrata(kFattura), prima);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, CodiceInesistente,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCodice{"Listino", 200, "QL1", "Codice inesistente: Listino"},
            CasoCodice{"CondizioneDiPagamento", 220, "QP1", "Codice inesistente: Cond. di Pag."},
            CasoCodice{"Banca", 250, "QB1", "Codice inesistente: Banca"},
            CasoCodice{"Iva", 270, "QI1", "Codice inesistente: Iva"},
            CasoCodice{"ModalitaDiPagamento", 422, "QM1", "Codice inesistente: Mod.pag."},
            CasoCodice{"Agente", 480, "QA1", "Codice inesistente: Agente"},
            CasoCodice{"SecondoAgente", 500, "QA2", "Codice inesistente: 2' Agente"},
            CasoCodice{"Contratto", 1400, "QC1", "Codice inesistente: Contratto"},
            CasoCodice{"BancaPerBonifici", 700, "QB2", "Codice inesistente: Banca per bonifici"},
            CasoCodice{"Lingua", 560, "QG1", "Codice inesistente: Lingua"},
            CasoCodice{"IndirizzoAmministrativo", 595, "QN1", "Codice inesistente: Indir.Amministrat."},
            CasoCodice{"DichiarazioneDIntento", 310, "97", "Codice inesistente: Codice"},
            CasoCodice{"Destinatario", 800, "QD1", "Codice inesistente: Destinatario"},
            CasoCodice{"Vettore", 950, "QT1", "Codice inesistente: Vettore"},
            CasoCodice{"CausaleTrasporto", 1060, "QC2", "Codice inesistente: Caus.Trasporto"},
            CasoCodice{"AspettoDeiBeni", 1090, "QE1", "Codice inesistente: Asp.dei Beni"},
            CasoCodice{"PortoResa", 1120, "QR1", "Codice inesistente: Porto/Resa"},
            CasoCodice{"TipoTrasporto", 1150, "QT2", "Codice inesistente: Tipo Trasporto"},
            CasoCodice{"BancaSalvataSubito", 250, "QB1", "Codice inesistente: Banca", Via::Salva},
            CasoCodice{"BancaDopoF3EdEsc", 250, "QB1", "Codice inesistente: Banca", Via::RicercaF3},
            CasoCodice{"BancaDopoIlPulsanteDiRicerca", 250, "QB1", "Codice inesistente: Banca", Via::Pulsante},
            CasoCodice{"BancaIncollata", 250, "QB1", "Codice inesistente: Banca", Via::Incolla},
            CasoCodice{"PortoResaDopoF3EdEsc", 1120, "QR1", "Codice inesistente: Porto/Resa", Via::RicercaF3},
            CasoCodice{"BancaSuUnaNuova", 250, "QB1", "Codice inesistente: Banca", Via::Tab, true},
            CasoCodice{"IvaSuUnaNuova", 270, "QI1", "Codice inesistente: Iva", Via::Tab, true},
            CasoCodice{"TipoTrasportoSuUnaNuova", 1150, "QT2", "Codice inesistente: Tipo Trasporto", Via::Salva,
                       true})),
    prova::nomeMotoreCaso);

// ---- the header's VAT code and the lines ----

class IvaInesistente : public FlussoCon<Motore> {};

TEST_P(IvaInesistente, ERifiutataPrimaDellaDomandaSulleRigheENullaCambiaNelleRigheONelleSpese)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    // An expense at 22% beside the lines at 8C and 22.
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo) VALUES (?, ?, 1, 'TR', '22', 12.5)"_s,
           {kAnno, kFatturaIva});
    const QVariant ivaTestata = valore(u"SELECT Iva FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFatturaIva});
    const QStringList righePrima = impronta(kFatturaIva);
    const QStringList spesePrima = speseFattura(kFatturaIva);
    ASSERT_EQ(spesePrima.size(), 1);
    mostraFattura(*w, kFatturaIva);
    testi();

    scrivi(*w, 270, u"QI1"_s);
    QTest::keyClick(w->txt(270), Qt::Key_Tab);
    EXPECT_EQ(w->lab(270)->text(), TestoInesistente);
    // Were the question about the lines asked, the clerk would answer Yes.
    risposte = {1};
    premi(*w, u"Salva"_s);
    comandoFinito(*w);

    EXPECT_EQ(testi(), QStringList{u"Codice inesistente: Iva"_s});
    EXPECT_EQ(valore(u"SELECT Iva FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFatturaIva}), ivaTestata);
    EXPECT_EQ(impronta(kFatturaIva), righePrima);
    EXPECT_EQ(speseFattura(kFatturaIva), spesePrima);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Iva = 'QI1'"_s).toInt(), 0);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatSpese WHERE Iva = 'QI1'"_s).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, IvaInesistente, prova::motori(), prova::nomeMotore);

// ---- a code another program left ----

class CodiceLasciato : public FlussoCon<Motore> {};

TEST_P(CodiceLasciato, SiMostraInesistenteEDaRifiutoSoloDoveSarebbeRiscritto)
{
    // Another program left on the stored invoice a bank and a carriage no table holds.
    esegui(u"UPDATE FatTest SET Banca = 'QB9', Resa = 'QR9' WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura});
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kFattura);
    EXPECT_EQ(w->lab(250)->text(), TestoInesistente);
    EXPECT_EQ(w->txt(1130)->text(), TestoInesistente);
    testi();

    // A change of another field writes that field only: the codes stay as stored, untouched.
    scrivi(*w, 610, u"Consegna al piano"_s);
    QTest::keyClick(w->txt(610), Qt::Key_Tab);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(valore(u"SELECT Nota || '|' || Banca || '|' || Resa FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, kFattura})
                  .toString(),
              u"Consegna al piano|QB9|QR9"_s);

    // A copy writes every field: the code is reported, nothing stored.
    const int prossima = prossimoNumero();
    risposte = {1};
    premi(*w, u"Duplica"_s);
    comandoFinito(*w);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 3) << testi().join(u'|').toStdString();
    testi();
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Codice inesistente: Banca"_s});
    EXPECT_EQ(prossimoNumero(), prossima);
}

INSTANTIATE_TEST_SUITE_P(Motori, CodiceLasciato, prova::motori(), prova::nomeMotore);

// ---- the demo company's first invoice of each kind ----

struct CasoPrimaFattura {
    const char *nome;
    const char *voce;      // the menu's entry
    const char *cliente;
    const char *tipoDoc;   // the document type the window proposes
};

class PrimaFattura : public FlussoCon<std::tuple<Motore, CasoPrimaFattura>> {};

TEST_P(PrimaFattura, SiSalvaConCioCheLaFinestraProponeSenzaAlcunBox)
{
    const CasoPrimaFattura &c = std::get<1>(GetParam());
    frmFattTest *w = avviaProgramma(QString::fromUtf8(c.voce));
    ASSERT_NE(w, nullptr);
    const int prossima = prossimoNumero();
    nuovaFattura(*w);
    EXPECT_EQ(w->txt(40)->text(), QString::fromUtf8(c.tipoDoc));
    EXPECT_NE(w->lab(40)->text(), TestoInesistente);
    EXPECT_FALSE(w->txt(290)->text().isEmpty());
    EXPECT_NE(w->lab(290)->text(), TestoInesistente);
    cliente(*w, QString::fromUtf8(c.cliente));
    premi(*w, u"Salva"_s);
    comandoFinito(*w);

    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(prossimoNumero(), prossima + 1);
    EXPECT_EQ(valore(u"SELECT FattDocumento FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, prossima}).toString(),
              QString::fromUtf8(c.tipoDoc));
}

INSTANTIATE_TEST_SUITE_P(
    Motori, PrimaFattura,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoPrimaFattura{"Accompagnatoria", "Fatture accompagnatorie", "15-01-0008", "FA"},
                                         CasoPrimaFattura{"AlDettaglio", "Fatture dettaglianti", "15-01-0006", "FD"},
                                         CasoPrimaFattura{"Diretta", "Fatture dirette e riepilogative", "15-01-0003",
                                                          "FT"})),
    prova::nomeMotoreCaso);

// A company whose retail window starts on a document type of the direct invoices (one set up
// before the retail window had a type of its own): the save names the type, the field the clerk
// must mend, not the warehouse the type would have proposed.
class TipoDiUnAltroProgramma : public FlussoCon<Motore> {};

TEST_P(TipoDiUnAltroProgramma, IlSalvataggioNominaIlTipoDocumento)
{
    menu->nelFilo([](Menu::ServerMenu &s) { s.stato().impostaVar(u"Fat.DocFattDett"_s, QString()); });
    frmFattTest *w = avviaProgramma(u"Fatture dettaglianti"_s);
    ASSERT_NE(w, nullptr);
    const int prossima = prossimoNumero();
    nuovaFattura(*w);
    EXPECT_EQ(w->txt(40)->text(), u"FT"_s);
    EXPECT_EQ(w->lab(40)->text(), TestoInesistente);
    cliente(*w, u"15-01-0006"_s);
    EXPECT_EQ(w->lab(40)->text(), TestoInesistente);
    EXPECT_TRUE(w->txt(290)->text().isEmpty());
    testi();
    premi(*w, u"Salva"_s);
    comandoFinito(*w);

    EXPECT_EQ(testi(), QStringList{u"Codice inesistente: Tipo Doc."_s});
    // The window's keys go back to the type's box.
    EXPECT_EQ(w->focusWidget(), w->txt(40));
    EXPECT_EQ(prossimoNumero(), prossima);
}

INSTANTIATE_TEST_SUITE_P(Motori, TipoDiUnAltroProgramma, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace codiciinesistentitestatatest
}  // namespace provaflussi
