#pragma once
// The lots of a detail line as the clerk records them: on demo invoice 4 (warehouse 01, not
// printed), its SIL-ACR line raised to 25 units and stripped of its lots, with three lots of the
// article's own loaded into 01 by movements 901-903 (F1 10 units expiring 31/03, F2 10 expiring
// 30/04, F3 20 expiring 31/05; the demo's own lots of the article closed by hand). The clerk
// opens the traceability window with "Tracc" on the invoice's SIL-ACR line.
#include "detail/ProvaDett.h"

#include "documents/FrmMovTracc.h"
#include "documents/ServiziDocumenti.h"
#include "documents/UtilLotto.h"
#include "header/api/AvanzoLavoro.h"
#include "shell/Impostazioni.h"
#include "support/Attesa.h"
#include "support/ColonnaGriglia.h"
#include "support/Tastiera.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace provadett {
namespace tracc {

using namespace Qt::Literals::StringLiterals;

inline constexpr qint32 kFattura = 4;

template <class P>
class Tracciabilita : public DettDbCon<P> {
protected:
    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Impostazioni::ImpVarAzienda();
        stato().calcoli.giNumDecQtaAz = 2;
        Documenti::installaLotti();
        this->esegui(u"UPDATE Lotti SET Chiuso = 'F' WHERE Articolo = 'SIL-ACR'"_s);
        this->esegui(u"DELETE FROM FattRintraccia WHERE Anno = 2025 AND NumReg = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
        this->esegui(u"UPDATE FatDett SET Qta = 25 WHERE Anno = 2025 AND NumRif = ? AND Articolo = 'SIL-ACR'"_s, {kFattura});
        carica("F1", 10, QDate(2025, 3, 31), 901);
        carica("F2", 10, QDate(2025, 4, 30), 902);
        carica("F3", 20, QDate(2025, 5, 31), 903);
    }
    void TearDown() override
    {
        Dettaglio::fabbricaTracciabilita() = nullptr;
        Dettaglio::regoleLottiRiga().reset();
        Testata::ripresaAvanzo() = nullptr;
        DettDbCon<P>::TearDown();
    }

    void carica(const char *lotto, double qta, const QDate &scadenza, int mov)
    {
        this->esegui(u"INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto,"
                     " Descrizione, DataScadenza, Chiuso) VALUES ('SIL-ACR', '40', '01', '0003', ?, 1, ?, ?, 'A')"_s,
                     {QString::fromLatin1(lotto), u"Lotto "_s + QString::fromLatin1(lotto), scadenza});
        // The supplier's delivery note "B/<mov - 800>", booked six months before the expiry,
        // two days after its date.
        movimento(lotto, qta, scadenza.addMonths(-6), mov);
    }
    // A load of the lot into 01 by movement `mov`, booked on `reg`.
    void movimento(const char *lotto, double qta, const QDate &reg, int mov)
    {
        this->esegui(u"INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, MagazzinoDest, PreDoc,"
                     " NumDoc, DataDoc) VALUES (2025, ?, 'ACQ', ?, NULL, '01', 'B', ?, ?)"_s,
                     {mov, reg, mov - 800, reg.addDays(-2)});
        this->esegui(u"INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor,"
                     " ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) VALUES (2025, ?, 1, 'SIL-ACR', '40', '01', '0003',"
                     " ?, 1, ?, 'C')"_s,
                     {mov, QString::fromLatin1(lotto), qta});
    }

    // The lot operation the header hands down: "S" the invoice unloads its lots.
    QString tipOpe = u"S"_s;

    // The invoice open in the detail window (loaded again in `gia`), on its SIL-ACR line, the
    // lots settings as given.
    frmFattDett *apriSullaRiga(const QString &modVis, int qtaVer = 1, bool divBloc = false, frmFattDett *gia = nullptr)
    {
        const auto adatta = [&](Testata::ContestoDettaglio &c) {
            // The header hands the invoice's warehouse down with its lot operation.
            c.osMagazzino = u"01"_s;
            c.osLottoTipOpe = tipOpe;
            c.osModVisLotti = modVis;
            c.osVisLottiOrd = u"D"_s;
            c.obVisLottiScad = true;
            c.oiTracQtaVer = qtaVer;
            c.obTracQtaDivBloc = divBloc;
        };
        frmFattDett *w = gia ? (this->ricarica(*gia, kFattura, adatta) ? gia : nullptr) : this->apri(kFattura, adatta);
        if (!w)
            return nullptr;
        this->premi(*w, u"Inizio"_s);
        this->attendiAzioni(*w);
        EXPECT_EQ(w->txt(20)->text().trimmed(), u"SIL-ACR"_s);
        return w;
    }

    // "Tracc" clicked: the traceability window open over the disabled detail window.
    QPointer<Documenti::FrmMovTracc> tracc(frmFattDett &w, bool attiva = true)
    {
        this->premi(w, u"Tracc"_s);
        auto *f = w.mFrmTracc ? dynamic_cast<Documenti::FrmMovTracc *>(w.mFrmTracc->finestra()) : nullptr;
        if (!f)
            return nullptr;
        EXPECT_FALSE(w.isEnabled());
        // The keys reach the window's boxes only once it is the active window.
        if (attiva) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }

    // The invoice open on its SIL-ACR line with the allocation "I": the line's quantity spread
    // over the list, then the selection window opened by itself over the traceability window
    // `f`. Null when it did not open.
    Documenti::FrmTraccSel *selezioneProposta(QPointer<Documenti::FrmMovTracc> &f)
    {
        frmFattDett *w = apriSullaRiga(u"I"_s);
        if (!w)
            return nullptr;
        f = tracc(*w, false);
        if (!f || !prova::attendi([&] { return f && f->frmTraccSel(); }, 3000))
            return nullptr;
        return f->frmTraccSel();
    }

    static void chiudi(QPointer<Documenti::FrmMovTracc> &f)
    {
        prova::premi(f->tolLinPag, u"Chiudi"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "lotto=quantità" of the line's lot rows in `tabella`.
    QString righeLotti(const QString &tabella)
    {
        QSqlQuery q = this->db.EseguiParametri(this->chiave,
                                               u"SELECT Lotto, Qta FROM %1 WHERE Anno = 2025 AND NumReg = ?"
                                               " AND Articolo = 'SIL-ACR' ORDER BY Lotto"_s.arg(tabella),
                                               {kFattura});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble());
        return s.join(u' ');
    }
    QString stati()
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Lotto, Chiuso FROM Lotti WHERE Lotto IN ('F1', 'F2', 'F3') ORDER BY Lotto"_s, {});
        QStringList s;
        while (q.next())
            s << q.value(0).toString() + u'=' + q.value(1).toString();
        return s.join(u' ');
    }
    double saldo(const char *lotto)
    {
        return UtilLotto::CalcSaldoLotto(Comune::dittaCorrente(), u"01"_s,
                                         {u"SIL-ACR"_s, u"40"_s, u"01"_s, u"0003"_s, QString::fromLatin1(lotto), 1}, {})
            .saldo();
    }
    // The grid's column of that heading, row by row.
    static QStringList colonnaGriglia(QTableView *g, const QString &titolo) { return prova::colonnaGriglia(g, titolo); }
};

}  // namespace tracc
}  // namespace provadett
