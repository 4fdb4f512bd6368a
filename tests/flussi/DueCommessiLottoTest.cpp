// Two clerks, one lot: two instances of the program (each its own state, database connection
// and menu client) make an invoice of the sealant at the same time, and both lot selections offer
// the last units of the same lot. The first clerk takes them; the second, confirming afterwards,
// is told that the lot no longer covers the quantity and stores no lot row unless it confirms.
#include "ProvaFlussi.h"

#include "documents/FrmMovTracc.h"
#include "documents/FrmTraccSel.h"
#include "menu/ServerMenu.h"
#include "shell/StatoShell.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace duecommessilottotest {
namespace {

struct CasoSecondo {
    const char *nome;
    int risposta;       // the second clerk's answer to the shortfall: 1 "&Sì", 2 "&No"
    const char *lotti;  // the second invoice's lot rows afterwards
};

class DueCommessiLotto : public FlussoCon<std::tuple<Motore, CasoSecondo>> {
protected:
    // The clerk's sealant line of `qta` on a new invoice of the customer, saved with the lots
    // button: the traceability window opens on it and, the installation spreading the quantity,
    // the lot selection over it. The traceability window, or nullptr.
    Documenti::FrmMovTracc *rigaConLotti(frmFattTest &w, const QString &qta)
    {
        frmFattDett *d = nuovaConDettaglio(w, u"15-01-0008"_s);
        if (!d)
            return nullptr;
        premi(*d, u"Nuovo"_s);
        azioniFinite(*d);
        scrivi(*d, 20, u"SIL-ACR"_s);
        esci(*d, 20);
        scrivi(*d, 30, qta);
        esci(*d, 30);
        premi(*d, u"Salva"_s);
        azioniFinite(*d);
        // Back on the saved line, its lots.
        vaiARiga(*d, u"SIL-ACR"_s);
        premi(*d, u"Tracc"_s);
        azioniFinite(*d);
        Documenti::FrmMovTracc *t = d->mFrmTracc ? dynamic_cast<Documenti::FrmMovTracc *>(d->mFrmTracc->finestra()) : nullptr;
        if (!t) {
            ADD_FAILURE() << "la rintracciabilità non si è aperta: " << testi().join(u'|').toStdString();
            return nullptr;
        }
        if (!prova::attendi([&] { return t->frmTraccSel() != nullptr; }, 3000)) {
            ADD_FAILURE() << "la selezione dei lotti non si è aperta: " << testi().join(u'|').toStdString();
            return nullptr;
        }
        return t;
    }
    // The clerk confirms the selection with "&Ok"; it has closed and handed the lots back.
    static void conferma(Documenti::FrmMovTracc &t)
    {
        Documenti::FrmTraccSel *s = t.frmTraccSel();
        ASSERT_NE(s, nullptr);
        attiva(*s);
        QTest::mouseClick(s->comOk, Qt::LeftButton);
        EXPECT_TRUE(prova::attendi([&] { return t.frmTraccSel() == nullptr && t.isEnabled(); }, 3000));
    }
    // "lot=qty" of the lot rows of invoice `numRif` in `tabella`.
    QString righeLotti(const QString &tabella, int numRif)
    {
        QSqlQuery q = db.EseguiParametri(
            k, u"SELECT Lotto, Qta FROM %1 WHERE Anno = ? AND NumReg = ? ORDER BY Lotto"_s.arg(tabella), {kAnno, numRif});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble());
        return s.join(u' ');
    }
    static QStringList colonna(Documenti::FrmTraccSel &s, int col)
    {
        QStringList r;
        for (int i = 0; i < s.modello->rowCount(); ++i)
            r << s.modello->item(i, col)->text();
        return r;
    }
};

TEST_P(DueCommessiLotto, IlSecondoSaCheIlLottoNonBastaENonScriveSenzaConferma)
{
    const CasoSecondo &c = std::get<1>(GetParam());
    // The installation spreads a line's quantity over its lots and shows the selection.
    menu->nelFilo([](Menu::ServerMenu &s) { s.stato().impostaVar(NomeParPers(u"Rintraccia"_s, u"ModVisLotti"_s), u"I"_s); });

    // SIL-ACR: lots A2301 (expiring 30/06) and A2302 (31/12), 48 each loaded on 05/01; the
    // demo invoice 4 (not printed) took 24 of A2301, a delivery note 12 of A2302:
    // 48 - 24 = 24 and 48 - 12 = 36 left. A line of 24 takes, earliest expiry first, the last 24
    // of A2301.
    StatoProgramma *primo = &stato();
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    QPointer<Documenti::FrmMovTracc> ta = rigaConLotti(*a, u"24"_s);
    ASSERT_TRUE(ta);
    const int fatturaA = a->txt(10)->text().toInt();
    ASSERT_EQ(fatturaA, 9);
    const auto offerti = [](Documenti::FrmMovTracc &t) {
        Documenti::FrmTraccSel &s = *t.frmTraccSel();
        return colonna(s, Documenti::FrmTraccSel::cLotto).join(u',') + u" / "_s +
               colonna(s, Documenti::FrmTraccSel::cDisp).join(u',') + u" / "_s +
               colonna(s, Documenti::FrmTraccSel::cMov).join(u',');
    };
    EXPECT_EQ(offerti(*ta), u"A2301,A2302 / 24,36 / 24,0"_s);
    EXPECT_EQ(testi(), QStringList());
    {
        // The second clerk: an instance of its own, started from the same menu entry, makes its
        // invoice 10 while the first one's selection is still open, and is offered the same.
        prova::StatoProprio secondo;
        frmFattTest *b = avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(menu->programmi().size(), 2);
        QPointer<Documenti::FrmMovTracc> tb = rigaConLotti(*b, u"24"_s);
        ASSERT_TRUE(tb);
        const int fatturaB = b->txt(10)->text().toInt();
        ASSERT_EQ(fatturaB, 10);
        EXPECT_EQ(offerti(*tb), u"A2301,A2302 / 24,36 / 24,0"_s);

        {
            // The first clerk confirms first: the lot goes to its line.
            StatoProgramma::Installa alPrimo(*primo);
            conferma(*ta);
            EXPECT_EQ(testi(), QStringList());
            EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s, fatturaA), u"A2301=24"_s);
        }

        // The second confirms afterwards: told that A2301 no longer covers its 24, it answers.
        risposte = {c.risposta};
        conferma(*tb);
        // A2301: 48 loaded, 24 on the demo invoice 4, 24 on the first clerk's line: 0 left.
        EXPECT_EQ(testi(), QStringList{u"Quantità non disponibile per i lotti scelti:\r\nLotto A2301: scelti 24, "
                                       "disponibili 0\r\nSi prendono comunque le quantità scelte?"_s});
        EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s, fatturaB), QString::fromLatin1(c.lotti));
        EXPECT_EQ(righeLotti(u"FattRintraccia"_s, fatturaB), QString());
        rilasciaShell();
    }
    // The first clerk's lot rows stay, and reach the archive with its invoice.
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s, fatturaA), u"A2301=24"_s);
    attiva(*ta);
    prova::premi(ta->tolLinPag, u"Chiudi"_s);
    frmFattDett *da = dettaglio(*a);
    ASSERT_NE(da, nullptr) << testi().join(u'|').toStdString();
    premi(*da, u"Chiudi"_s);
    comandoFinito(*a);
    EXPECT_EQ(testi(), QStringList());
    // A2301 used up: closed.
    EXPECT_EQ(valore(u"SELECT Chiuso FROM Lotti WHERE Articolo = 'SIL-ACR' AND Lotto = 'A2301'"_s), QVariant(u"C"_s));
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s, fatturaA), u"A2301=24"_s);
    EXPECT_EQ(blocchi(fatturaA), 0);
    EXPECT_EQ(righeDiLavoro(fatturaA), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, DueCommessiLotto,
    ::testing::Combine(prova::motori(), ::testing::Values(CasoSecondo{"NoNonScriveNulla", 2, ""},
                                                          CasoSecondo{"SiPrendeComunque", 1, "A2301=24"})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace duecommessilottotest
}  // namespace provaflussi
