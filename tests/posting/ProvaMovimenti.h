#pragma once
// Fixture of the stock-movement runs: the demo company on the test's engine as the program's
// company, its messages answered from a queue, and the line step replaced by a recorder that
// notes every line it is handed and can make chosen lines fail.
#include "common/Ambiente.h"
#include "posting/Movimenti.h"
#include "posting/PassoRigaMov.h"
#include "shell/Avanzamento.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClientFinto.h"
#include "support/DbProva.h"

#include <QDate>
#include <QStringList>
#include <deque>
#include <functional>
#include <tuple>
#include <vector>

namespace provamov {

// One call of the line step as it saw it.
struct Chiamata {
    QString oper;
    bool archivio = false;
    QString tipo;
    QString articolo;
    int rigLiv = 0;
    int livelloTrans = 0;  // transaction depth while the line was posted
    double totMov = 0;
    QString modoRip;
    QString messaggio;     // the progress message at that moment
};

// What the tests share whatever their parameter (see MovimentiCon).
class MovimentiCore {
public:
    virtual ~MovimentiCore() = default;

protected:
    static QDate oggi() { return QDate(2025, 3, 14); }
    static constexpr int16_t kAnno = 2025;

    virtual Motore motore() const = 0;
    void avvia();
    void chiudi();

    QVariant valore(const QString &sql, const QVariantList &par = {});
    void esegui(const QString &sql, const QVariantList &par = {});
    // "RigLiv:FlagStato" of the table's rows of a movement, by RigLiv.
    QStringList stati(const QString &tabella, int numReg);
    qint64 conta(const QString &tabella, int numReg);
    // The movement's lock taken (the caller's, `lockChiamante`) or left to the copy, and its
    // working copy made; the lock key (blank when the copy took the standard lock).
    QString copiaInLavoro(int numReg, bool lockChiamante = true);
    QString statoLock(int numReg);
    // Messages shown since the last call, then forgotten.
    QStringList messaggi();

    // The line step: each call is recorded; `guasto` (when set) runs inside the line's
    // transaction and may write or throw.
    std::vector<Chiamata> chiamate;
    std::function<void(const Chiamata &)> guasto;

    prova::StatoProprio statoProprio;
    GestDb db;
    QString chiave;
    QString sorgente;  // what the company is opened from, for another connection to it
    MenuClientFinto menu;
    std::deque<int> risposte;

private:
    QStringList m_testi;
};

// The engine of a parameter that is the engine, or the engine and a case of a table.
inline Motore motoreDi(Motore m) { return m; }
template <class C>
Motore motoreDi(const std::tuple<Motore, C> &p) { return std::get<0>(p); }

template <class P, class Core = MovimentiCore>
class MovimentiCon : public ::testing::TestWithParam<P>, public Core {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { Core::avvia(); }
    void TearDown() override { Core::chiudi(); }
};

// An error the database would give.
inline ErroreDb errore(int numero) { return ErroreDb(numero, QStringLiteral("errore di prova %1").arg(numero)); }

}  // namespace provamov
