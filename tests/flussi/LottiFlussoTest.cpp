// A food-style invoice with lots as the clerk makes it: a new accompanying invoice whose lot lines
// get their lots allocated by expiry in the traceability window, saved; the line of three lots
// deleted and the invoice saved again; then the invoice deleted. The lots' states and the
// invoice's lot rows are checked at each step against the demo company's lots worked out by hand.
#include "ProvaFlussi.h"

#include "documents/FrmMovTracc.h"
#include "menu/ServerMenu.h"
#include "suite/core/MenuClient.h"
#include "support/Attesa.h"
#include "support/ColonnaGriglia.h"
#include "support/Tastiera.h"

#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace lottiflussotest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: a new one is number 9.
constexpr int kNuova = 9;

class LottiFlusso : public Flusso {
protected:
    void SetUp() override
    {
        Flusso::SetUp();
        if (HasFatalFailure())
            return;
        // The installation allocates a line's lots by itself when the clerk opens them, the
        // first to expire first.
        menu->nelFilo([](Menu::ServerMenu &s) {
            s.stato().impostaVar(NomeParPers(u"Rintraccia"_s, u"ModVisLotti"_s), u"A"_s);
        });
        // A third lot of the lubricant from its maker, the first to expire (31/12/2026): 5 units
        // loaded into warehouse 01 by a purchase movement of 03/03/2025 (number 3, after the
        // demo's own two).
        esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto, Descrizione,"
               " DataScadenza, DataProduzione, Chiuso) VALUES ('LUB-SPR', '40', '01', '0003', 'LB115', 1,"
               " 'Lotto di produzione LB115', ?, ?, 'A')"_s,
               {QDate(2026, 12, 31), QDate(2024, 12, 15)});
        esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, GruppoCliFor,"
               " MastroCliFor, ContoCliFor, PreDoc, NumDoc, DataDoc) VALUES (?, 3, 'ACQ', ?, NULL, '01', '40', '01',"
               " '0003', 'B', 1188, ?)"_s,
               {kAnno, QDate(2025, 3, 3), QDate(2025, 3, 1)});
        esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor,"
               " Lotto, NrProgLotto, Qta, TipOpe) VALUES (?, 3, 1, 'LUB-SPR', '40', '01', '0003', 'LB115', 1, 5, 'C')"_s,
               {kAnno});
    }

    // A new line of `articolo` for `qta` saved, the blank line after it dropped, its lots opened
    // with "Gestione lotti": the traceability window, once its allocation has run.
    QPointer<Documenti::FrmMovTracc> rigaConLotti(frmFattDett &d, const QString &articolo, const QString &qta)
    {
        rigaArticolo(d, articolo, qta);
        premi(d, u"Annulla"_s);
        azioniFinite(d);
        EXPECT_EQ(d.txt(20)->text(), articolo);
        premi(d, u"Tracc"_s);
        QPointer<Documenti::FrmMovTracc> f;
        prova::attendi([&] {
            f = d.mFrmTracc ? dynamic_cast<Documenti::FrmMovTracc *>(d.mFrmTracc->finestra()) : nullptr;
            return !f.isNull();
        }, 5000);
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }
    void chiudi(QPointer<Documenti::FrmMovTracc> &f, frmFattDett &d)
    {
        prova::premi(f->tolLinPag, u"Chiudi"_s);
        EXPECT_TRUE(prova::attendi([&] { return f.isNull(); }, 5000));
        azioniFinite(d);
    }

    // The invoice's lot rows in `tabella`: "article/lot=qty".
    QString righeLotti(const QString &tabella)
    {
        QSqlQuery q = db.EseguiParametri(
            k, u"SELECT Articolo, Lotto, Qta FROM %1 WHERE Anno = ? AND NumReg = ? ORDER BY Articolo, Lotto"_s.arg(tabella),
            {kAnno, kNuova});
        QStringList s;
        while (q.next())
            s << u"%1/%2=%3"_s.arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble()));
        return s.join(u' ');
    }
    // The open ('A') or closed ('C') state of the lubricant's open lots and of the sealant's first.
    QString stati()
    {
        QSqlQuery q = db.EseguiParametri(
            k, u"SELECT Lotto, Chiuso FROM Lotti WHERE Lotto IN ('LB115', 'LB118', 'LB121', 'A2301') ORDER BY Lotto"_s, {});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + q.value(1).toString();
        return s.join(u' ');
    }
};

TEST_P(LottiFlusso, VenticinqueUnitaSuTreLottiPoiRigaEFatturaCancellateRiapronoTutto)
{
    ASSERT_EQ(stati(), u"A2301=A LB115=A LB118=A LB121=A"_s);
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
    ASSERT_NE(d, nullptr);

    // The lubricant's lots left, by expiry: LB115 5 (31/12/2026), LB118 24 loaded - 8 on demo
    // invoice 4 = 16 (31/03/2027), LB121 24 - 4 on invoice 4 = 20 (30/09/2027).
    // 25 units: LB115 5, LB118 16 (21 so far), LB121 the 4 still missing.
    QPointer<Documenti::FrmMovTracc> f = rigaConLotti(*d, u"LUB-SPR"_s, u"25"_s);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    EXPECT_EQ(prova::colonnaGriglia(f->dbgRiga, u"Lotto"_s), (QStringList{u"LB115"_s, u"LB118"_s, u"LB121"_s}));
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), u"LUB-SPR/LB115=5 LUB-SPR/LB118=16 LUB-SPR/LB121=4"_s);
    chiudi(f, *d);
    // The sealant: A2301 has 48 loaded - 24 on invoice 4 = 24 left and expires first
    // (30/06/2026): the 3 units come from it alone.
    f = rigaConLotti(*d, u"SIL-ACR"_s, u"3"_s);
    ASSERT_TRUE(f) << testi().join(u'|').toStdString();
    EXPECT_EQ(prova::colonnaGriglia(f->dbgRiga, u"Lotto"_s), QStringList{u"A2301"_s});
    chiudi(f, *d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    EXPECT_EQ(righeFattura(kNuova), (QStringList{u"A|LUB-SPR|25.00|5.60||22|140.00"_s, u"A|SIL-ACR|3.00|3.95||22|11.85"_s}));
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s),
              u"LUB-SPR/LB115=5 LUB-SPR/LB118=16 LUB-SPR/LB121=4 SIL-ACR/A2301=3"_s);
    // LB115 and LB118 used up: closed; LB121 keeps 20 - 4 = 16, A2301 24 - 3 = 21: open.
    EXPECT_EQ(stati(), u"A2301=A LB115=C LB118=C LB121=A"_s);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);
    EXPECT_EQ(blocchi(kNuova), 0);

    // The lubricant's line deleted and the invoice saved: its three lots go back.
    premi(*w, u"Dettaglio"_s);
    d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    ASSERT_EQ(d->txt(20)->text(), u"LUB-SPR"_s);
    premi(*d, u"Cancella"_s);
    azioniFinite(*d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(righeFattura(kNuova), QStringList{u"A|SIL-ACR|3.00|3.95||22|11.85"_s});
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s), u"SIL-ACR/A2301=3"_s);
    EXPECT_EQ(stati(), u"A2301=A LB115=A LB118=A LB121=A"_s);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);

    // The invoice deleted: no lot row of it is left anywhere.
    risposte = {1};  // "Confermi cancellazione di questa fattura"
    premi(*w, u"Cancella"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
    EXPECT_EQ(righeLotti(u"FattRintraccia"_s), QString());
    EXPECT_EQ(righeLotti(u"FattRintracciaApp"_s), QString());
    EXPECT_EQ(stati(), u"A2301=A LB115=A LB118=A LB121=A"_s);
    EXPECT_EQ(righeOvunque(kNuova), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, LottiFlusso, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace lottiflussotest
}  // namespace provaflussi
