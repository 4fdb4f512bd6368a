#pragma once
// Fixture of the level windows' tests: the detail window's fixture (demo company on the test's
// engine, scripted message box), the company's settings as the program sets them at start with
// sizes and colours managed, and the level windows installed as the program installs them.
#include "detail/ProvaDett.h"
#include "documents/FattDeLiv.h"
#include "documents/GestLivelli.h"
#include "documents/ServiziDocumenti.h"
#include "shell/Impostazioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace provaliv {

using provadett::DettCore;

template <class P>
class LivDb : public provadett::DettDbCon<P> {
protected:
    void SetUp() override
    {
        provadett::DettDbCon<P>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Impostazioni::ImpVarAzienda();
        stato().gtDataLavoro = QDateTime(DettCore::oggi(), QTime(0, 0));
        stato().gsGesTaglie = QStringLiteral("S");
        Documenti::installaLivelli();
    }
    void TearDown() override
    {
        Dettaglio::fabbricaLivelli() = nullptr;
        stato().gsGesTaglie.clear();
        provadett::DettDbCon<P>::TearDown();
    }

public:
    qint32 numRif = 0;
    int rigDet = 0;
    QString rigLiv;

    // The first not printed invoice of the year with a line of `articolo` that has `righe` level
    // rows, and that line.
    bool trovaRiga(const QString &articolo, int righe)
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            QStringLiteral("SELECT d.NumRif, d.RigDet, d.RigLiv FROM FatDett d JOIN FatTest t ON t.Anno = d.Anno AND "
                           "t.NumRif = d.NumRif WHERE d.Anno = ? AND d.Articolo = ? AND COALESCE(t.Stato, '') = '' AND "
                           "(SELECT COUNT(*) FROM FatLiv l WHERE l.Anno = d.Anno AND l.NumRif = d.NumRif AND "
                           "l.RigLiv = d.RigLiv) = ? ORDER BY d.NumRif, d.RigDet"),
            {DettCore::kAnno, articolo, righe});
        if (!q.next())
            return false;
        numRif = q.value(0).toInt();
        rigDet = q.value(1).toInt();
        rigLiv = q.value(2).toString();
        q.finish();
        return true;
    }

    // The detail window on that line (the level matrix chosen for the level entry).
    frmFattDett *apriSullaRiga(const QString &articolo, int righe,
                               const std::function<void(Testata::ContestoDettaglio &)> &adatta = {})
    {
        if (!trovaRiga(articolo, righe))
            return nullptr;
        frmFattDett *w = this->apri(numRif, [&](Testata::ContestoDettaglio &c) {
            c.obLivGestTab = true;
            c.osLiv1VertOriz = QStringLiteral("O");
            if (adatta)
                adatta(c);
        });
        if (!w)
            return nullptr;
        w->PosizionaRiga(rigDet - 1);
        this->attendiAzioni(*w);
        EXPECT_EQ(w->txt(10)->text().toInt(), rigDet);
        return w;
    }

    // The level window (rows or matrix) the line's command `comando` opened ("Livelli" or
    // "LivelliCrea"), active and its load settled.
    void apriLivelliCon(frmFattDett &w, const QString &comando, QPointer<FinestraBase> &f)
    {
        this->premi(w, comando);
        ASSERT_NO_FATAL_FAILURE(livelliAperti(w, f));
    }
    // The level window the line opened (by a command or a key), active and its load settled.
    void livelliAperti(frmFattDett &w, QPointer<FinestraBase> &f)
    {
        ASSERT_TRUE(prova::attendi([&] { return w.mFrmLivelli != nullptr; }, 3000))
            << this->messaggi().join(u'|').toStdString();
        f = w.mFrmLivelli->finestra();
        ASSERT_TRUE(f);
        ASSERT_TRUE(prova::finestraAttiva(f));
        QCoreApplication::sendPostedEvents();
    }
    // The same when the window is the level rows'.
    void apriRigheCon(frmFattDett &w, const QString &comando, QPointer<Documenti::frmFattDeLiv> &righe)
    {
        QPointer<FinestraBase> f;
        ASSERT_NO_FATAL_FAILURE(apriLivelliCon(w, comando, f));
        righe = dynamic_cast<Documenti::frmFattDeLiv *>(f.data());
        ASSERT_TRUE(righe);
    }

    // The matrix opened from the line with the command "LivelliCrea", over the disabled window.
    QPointer<Documenti::frmGestLivelli> matrice(frmFattDett &w)
    {
        this->premi(w, QStringLiteral("LivelliCrea"));
        auto *f = w.mFrmLivelli ? dynamic_cast<Documenti::frmGestLivelli *>(w.mFrmLivelli->finestra()) : nullptr;
        if (f) {
            EXPECT_FALSE(w.isEnabled());
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }

    // "Nuovo", the article typed into the new line and left with Tab, as the clerk does.
    void nuovaRigaDi(frmFattDett &w, const QString &articolo)
    {
        this->premi(w, QStringLiteral("Nuovo"));
        this->attendiAzioni(w);
        this->digita(w, 20, articolo);
        QTest::keyClick(w.txt(20), Qt::Key_Tab);
        this->attendiAzioni(w);
    }

    // A new line of `articolo` typed on the detail window and its matrix opened with creation
    // (Alt+K): the new line is saved first, the matrix opens once that is done. Null (the
    // failure reported) when it did not open.
    QPointer<Documenti::frmGestLivelli> matriceSuNuovaRiga(frmFattDett &w, const QString &articolo)
    {
        nuovaRigaDi(w, articolo);
        this->premi(w, QStringLiteral("LivelliCrea"));
        const bool aperta = prova::attendi([&] { return w.mFrmLivelli != nullptr; }, 3000);
        auto *f = aperta ? dynamic_cast<Documenti::frmGestLivelli *>(w.mFrmLivelli->finestra()) : nullptr;
        EXPECT_NE(f, nullptr) << this->messaggi().join(u'|').toStdString();
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }

    // The cell (h, v) made current and a quantity typed into it as the clerk does, then Enter.
    static void scriviCella(Documenti::frmGestLivelli &f, int h, int v, const QString &testo)
    {
        f.ogGriglia->ImpCellaCorrente(h, v, true);
        for (const QChar c : testo)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        // The editor takes Enter as the end of the entry: its value is written with the next
        // events the program handles.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }
    // A key typed where the focus is.
    static void tasto(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m); }

    // The window has gone from the clerk once its close has returned: hidden, kept by the detail
    // window for the next opening.
    static void chiusa(QPointer<Documenti::frmGestLivelli> &f)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull() || !f->isVisible());
    }

    // The line's level rows of the working copy: "livello1/livello2=qta" by level.
    QStringList righeLivelli(const QString &tab = QStringLiteral("FatLivApp"))
    {
        QStringList out;
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            QStringLiteral("SELECT Livello1, Livello2, Qta FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? "
                           "ORDER BY Livello1, Livello2").arg(tab),
            {DettCore::kAnno, numRif, rigLiv});
        while (q.next())
            out << QStringLiteral("%1/%2=%3").arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble()));
        return out;
    }
    // "livello1/livello2=a:b" of the line's working level rows by level, a and b the figures of
    // the two columns.
    QStringList dueColonne(const QString &a, const QString &b)
    {
        QStringList out;
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave,
            QStringLiteral("SELECT Livello1, Livello2, %1, %2 FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ? "
                           "ORDER BY Livello1, Livello2").arg(a, b),
            {DettCore::kAnno, numRif, rigLiv});
        while (q.next())
            out << QStringLiteral("%1/%2=%3:%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                     QString::number(q.value(2).toDouble()),
                                                     QString::number(q.value(3).toDouble()));
        return out;
    }
    double sommaLivelli(const QString &col)
    {
        return Funzioni::ValDbl(this->valore(
            QStringLiteral("SELECT SUM(%1) FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?").arg(col),
            {DettCore::kAnno, numRif, rigLiv}));
    }
    QVariant colonnaRiga(const QString &col)
    {
        return this->valore(QStringLiteral("SELECT %1 FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND RigDet = ?").arg(col),
                            {DettCore::kAnno, numRif, rigDet});
    }
};

}  // namespace provaliv
