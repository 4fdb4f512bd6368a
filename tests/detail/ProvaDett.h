#pragma once
// Fixture of the detail window tests: the demo company on the test's engine, its company
// variables in a fake menu, the message box answered by a script and recorded; an invoice's
// working copy prepared under its lock as the header prepares it, and the detail window opened on
// it, as its child, by a stand-in header that records its callbacks.
#include "detail/FattDett.h"
#include "header/SottoFinestre.h"
#include "suite/core/Domande.h"
#include "RicercaProva.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "support/DbProva.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <tuple>
#include <vector>

namespace provadett {

// The decoding service whose search window answers from a script.
using ServizioProva = RicercaProva;

// The header as the detail window sees it: its invoice kind ("N" unless the test sets another),
// and a record of every callback, with how the window said it ended.
class TestataFinta : public FinestraBase, public Testata::Chiamante {
    Q_OBJECT
public:
    TestataFinta() { osFattAcc = QStringLiteral("N"); }
    struct Ritorno {
        bool pbAgg, pbOk;
    };
    std::vector<Ritorno> ritorni;
};

// The engine of a test whose parameter is the engine, or the engine and a case of a table.
inline Motore motoreDi(Motore m) { return m; }
template <class C>
Motore motoreDi(const std::tuple<Motore, C> &p) { return std::get<0>(p); }

class DettCore {
public:
    virtual ~DettCore() = default;

    // The working date of the tests: in the demo company's year, after its invoices.
    static QDate oggi() { return QDate(2025, 3, 14); }
    static constexpr int kAnno = 2025;

protected:
    prova::StatoProprio statoProprio;
    virtual Motore motore() const = 0;
    void SetUp();
    void TearDown();

    // The demo invoice of the year, not printed, with the most lines (reference number).
    qint32 fatturaConRighe();

    // Prepares the invoice's working copy under its lock (as the header's "Dettaglio" does) and
    // fills the context from its header row. False when the copy could not be made.
    bool prepara(qint32 numRif, Testata::ContestoDettaglio &c);
    // The detail window loaded on invoice `numRif` (default: the one with most lines), shown and
    // active; nullptr when the copy or the load failed.
    frmFattDett *apri(qint32 numRif = 0);
    // The same with a context the test adjusts before the load.
    frmFattDett *apri(qint32 numRif, const std::function<void(Testata::ContestoDettaglio &)> &adatta);
    // Loads window `w` again, on invoice `numRif`, as the header does with the window it keeps.
    bool ricarica(frmFattDett &w, qint32 numRif, const std::function<void(Testata::ContestoDettaglio &)> &adatta = {});

    // Messages shown since the last call, then forgotten.
    QStringList messaggi();
    QVariant valore(const QString &sql, const QVariantList &par = {});
    void esegui(const QString &sql, const QVariantList &par = {});
    // One column of the invoice's rows of `tabella`, by RigDet.
    QStringList colonna(const QString &tabella, const QString &col, qint32 numRif);
    // Counts the invoice's rows of `tabella`.
    int righe(const QString &tabella, qint32 numRif);

    // Types into box txt(indice) of a window as the clerk does (focus, select all, keys).
    void digita(FinestraBase &w, int indice, const QString &testo);
    // Clicks the toolbar button of the key (it must be there and enabled).
    void premi(frmFattDett &w, const QString &chiave);
    // The window's deferred actions have all run.
    static void attendiAzioni(frmFattDett &w);
    // The clerk starts a new goods row on invoice `numRif` open in `w`: its description, a VAT code
    // of the invoice's rows, price 10 and the quantity typed. False when no new row began.
    bool nuovaRigaMerce(frmFattDett &w, qint32 numRif, const QString &descrizione, const QString &qta);

    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;
    TestataFinta testata;
    QString chiaveLock;  // the lock handle of the invoice open in the window
    // Answers of the next messages, in order; when empty a message answers 1.
    std::deque<int> risposte;

private:
    std::vector<std::unique_ptr<frmFattDett>> m_finestre;
    Domande::Interlocutore *m_interlocutore = nullptr;
    QStringList m_testi;
};

template <class P>
class DettDbCon : public ::testing::TestWithParam<P>, public DettCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { DettCore::SetUp(); }
    void TearDown() override { DettCore::TearDown(); }
};
using DettDb = DettDbCon<Motore>;

}  // namespace provadett
