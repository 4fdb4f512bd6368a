// The e-invoice extra data of one detail line as the clerk keeps them: Alt+U on a stored line of
// a demo invoice opens the window over the disabled detail window; the line's data are typed on
// its own page and saved into the working copy of the lines.
#include "detail/ProvaDett.h"
#include "documents/FeAltro.h"
#include "documents/ServiziDocumenti.h"
#include "support/AltroBanco.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace fealtrorigatest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

using provadett::DettCore;

template <class P>
class FeAltroRigaCon : public provadett::DettDbCon<P> {
protected:
    qint32 numRif = 0;
    int rigDet = 0;
    QString rigLiv;

    void SetUp() override
    {
        provadett::DettDbCon<P>::SetUp();
        Documenti::installaFeAltro();
    }
    void TearDown() override
    {
        Testata::fabbricaFeAltro() = nullptr;
        Dettaglio::fabbricaFeAltroRiga() = nullptr;
        provadett::DettDbCon<P>::TearDown();
    }

    // The detail window on the invoice with most lines, its last line (of kind `tipo`) current.
    frmFattDett *apriSullUltimaRiga(const QString &tipo = u"A"_s)
    {
        numRif = this->fatturaConRighe();
        rigDet = this->valore(u"SELECT MAX(RigDet) FROM FatDett WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif})
                     .toInt();
        this->esegui(u"UPDATE FatDett SET TipoRiga = ? WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                     {tipo, DettCore::kAnno, numRif, rigDet});
        rigLiv = this->valore(u"SELECT RigLiv FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigDet = ?"_s,
                              {DettCore::kAnno, numRif, rigDet})
                     .toString();
        frmFattDett *w = this->apri(numRif);
        if (!w)
            return nullptr;
        this->premi(*w, u"Fine"_s);
        this->attendiAzioni(*w);
        EXPECT_EQ(w->txt(10)->text().toInt(), rigDet);
        return w;
    }
    // A key where the focus is in the window.
    static void tasto(QWidget &w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : &w, k, m);
    }
    static void altU(frmFattDett &w) { tasto(w, Qt::Key_U, Qt::AltModifier); }
    static QPointer<frmFEAltro> finestra(frmFattDett &w)
    {
        QPointer<frmFEAltro> f = w.mFrmFeAltro ? qobject_cast<frmFEAltro *>(w.mFrmFeAltro->finestra()) : nullptr;
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }
    QVariant colonna(const QString &col)
    {
        return this->valore(u"SELECT "_s + col + u" FROM FatDetFeApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s,
                            {DettCore::kAnno, numRif, rigLiv.toInt()});
    }
    void scrivi(frmFEAltro &f, int indice, const QString &testo)
    {
        prova::digita(f.txt(indice), testo);
        QTest::keyClick(f.txt(indice), Qt::Key_Tab);
    }
    // The window has closed and the detail window is the clerk's again.
    static void dettaglioRipreso(frmFattDett &w, QPointer<frmFEAltro> &f)
    {
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(w.mFrmFeAltro, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
    }
};

using FeAltroRiga = FeAltroRigaCon<Motore>;

TEST_P(FeAltroRiga, IDatiDellaRigaVannoNellaCopiaDiLavoroConIlNumeroArrotondato)
{
    frmFattDett *w = apriSullUltimaRiga();
    ASSERT_NE(w, nullptr) << this->messaggi().join(u'|').toStdString();
    const auto testataFe = [&] {
        return this->valore(u"SELECT COUNT(*) || '/' || COALESCE(MAX(FERifAmmin), '') FROM FatTestFe WHERE Anno = ? "
                            u"AND NumRif = ?"_s,
                            {DettCore::kAnno, numRif})
            .toString();
    };
    const QString testataPrima = testataFe();
    altU(*w);
    QPointer<frmFEAltro> f = finestra(*w);
    ASSERT_TRUE(f) << this->messaggi().join(u'|').toStdString();
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(f->windowTitle().startsWith(u"Altri dati per Fattura Elettronica - Dettagli"_s));
    // No hub page; the seventh tab holds the line's own data.
    ASSERT_EQ(f->TasPagine->count(), 7);
    EXPECT_EQ(f->TasPagine->tabText(6), u"(7) Altri Dati"_s);
    EXPECT_EQ(f->paginaCorrente(), 0);
    tasto(*f, Qt::Key_5, Qt::AltModifier);
    EXPECT_EQ(f->paginaCorrente(), 4);
    f->TasPagine->setCurrentIndex(6);
    EXPECT_EQ(f->paginaCorrente(), 8);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(910));

    scrivi(*f, 910, u"01/01/2025"_s);
    scrivi(*f, 930, u"RIF-A"_s);
    scrivi(*f, 960, u"1,123456789"_s);
    scrivi(*f, 510, u"DDT 4"_s);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    EXPECT_EQ(colonna(u"FEDataInizPer"_s).toDate(), QDate(2025, 1, 1));
    EXPECT_TRUE(colonna(u"FEDataFinePer"_s).isNull());
    EXPECT_EQ(colonna(u"FERifAmmin"_s).toString(), u"RIF-A"_s);
    EXPECT_DOUBLE_EQ(colonna(u"FEAltriRifNumero"_s).toDouble(), 1.12345679);
    EXPECT_EQ(colonna(u"FeDDTNumero"_s).toString(), u"DDT 4"_s);
    // The archive and the header's data wait for the lines to be saved.
    EXPECT_EQ(this->righe(u"FatDetFe"_s, numRif), 0);
    EXPECT_EQ(testataFe(), testataPrima);
    dettaglioRipreso(*w, f);

    // Opened again, the line shows what it stored.
    altU(*w);
    f = finestra(*w);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txt(960)->text(), u"1,12345679"_s);
    EXPECT_EQ(f->txt(510)->text(), u"DDT 4"_s);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(this->messaggi().isEmpty());
    dettaglioRipreso(*w, f);
}

// The line's data go to the working copy: once another hand deleted the invoice's lock row and
// another program took the lock, the save is refused in the words of the lines' close, nothing is
// written and the window keeps what was typed.
TEST_P(FeAltroRiga, SenzaIlBloccoDellaFatturaIDatiDellaRigaNonSiScrivono)
{
    frmFattDett *w = apriSullUltimaRiga();
    ASSERT_NE(w, nullptr) << this->messaggi().join(u'|').toStdString();
    const int prima = this->righe(u"FatDetFeApp"_s, numRif);
    altU(*w);
    QPointer<frmFEAltro> f = finestra(*w);
    ASSERT_TRUE(f) << this->messaggi().join(u'|').toStdString();
    f->TasPagine->setCurrentIndex(6);
    scrivi(*f, 930, u"RIF-A"_s);
    this->messaggi();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(this->db, this->chiave, this->menu, DettCore::kAnno, numRif));
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    const QStringList detti = this->messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(this->righe(u"FatDetFeApp"_s, numRif), prima);
    EXPECT_NE(colonna(u"FERifAmmin"_s).toString(), u"RIF-A"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txt(930)->text(), u"RIF-A"_s);
}

TEST_P(FeAltroRiga, UnaRigaDescrittivaApreSullaPaginaDellaRiga)
{
    frmFattDett *w = apriSullUltimaRiga(u"D"_s);
    ASSERT_NE(w, nullptr) << this->messaggi().join(u'|').toStdString();
    altU(*w);
    QPointer<frmFEAltro> f = finestra(*w);
    ASSERT_TRUE(f) << this->messaggi().join(u'|').toStdString();
    EXPECT_EQ(f->paginaCorrente(), 8);
    EXPECT_EQ(f->TasPagine->currentIndex(), 6);
    // A wrong date stops the save on its page.
    scrivi(*f, 920, u"32/01/2025"_s);
    f->TasPagine->setCurrentIndex(0);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(this->messaggi(), QStringList{u"Dato non valido"_s});
    EXPECT_EQ(f->paginaCorrente(), 8);
    EXPECT_EQ(this->valore(u"SELECT COUNT(*) FROM FatDetFeApp WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif})
                  .toInt(),
              0);
    this->risposte = {1};
    tasto(*f, Qt::Key_Escape);
    EXPECT_EQ(this->messaggi(), QStringList{u"Confermi uscita senza salvataggio dei dati"_s});
    dettaglioRipreso(*w, f);
}

INSTANTIATE_TEST_SUITE_P(Motori, FeAltroRiga, prova::motori(), prova::nomeMotore);

// ---- lines the window refuses ----

struct CasoRifiuto {
    const char16_t *nome;
    const char16_t *tipoRiga;
    bool modifica;  // the clerk changes the line's description first
    const char16_t *messaggio;
};
void PrintTo(const CasoRifiuto &c, std::ostream *os) { *os << QString::fromUtf16(c.nome).toStdString(); }

using FeAltroRifiuto = FeAltroRigaCon<std::tuple<Motore, CasoRifiuto>>;

TEST_P(FeAltroRifiuto, LaFinestraNonSiApreEIlDettaglioRestaAlClerk)
{
    const CasoRifiuto &c = std::get<1>(GetParam());
    frmFattDett *w = apriSullUltimaRiga(QString::fromUtf16(c.tipoRiga));
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    messaggi();
    if (c.modifica)
        digita(*w, 26, u"Descrizione cambiata"_s);
    altU(*w);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.messaggio)});
    EXPECT_EQ(finestra(*w), nullptr);
    EXPECT_TRUE(w->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Motori, FeAltroRifiuto,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRifiuto{u"RigaConUnaModificaNonSalvata", u"A", true,
                        u"Salvare i dati prima di andare nella gestione altri dati per fattura elettronica"},
            CasoRifiuto{u"RigaDiUnAltroTipo", u"C", false, u"Comando abilitato solo per righe di articolo"})),
    prova::nomeMotoreCaso);

}  // namespace

}  // namespace
}  // namespace fealtrorigatest
