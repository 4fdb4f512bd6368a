#pragma once
// Fixture of the header window tests: the demo company on the test's engine, its company
// variables in a fake menu, the program's state pointing at both, the message box answered by a
// script and recorded; header windows opened as the shell opens them (kind set, then loaded).
#include "header/api/CancellazioneTestata.h"
#include "header/FattTest.h"
#include "shell/MsgCom.h"
#include "suite/core/Domande.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "support/DbProva.h"

#include <QDate>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>
#include <memory>

namespace provatestata {

// The decoding service of the program on the test's company, with its search window replaced by
// a scripted choice (none: the user closes it) and a record of every search opened: a test never
// waits on a window nobody will close.
class ZedOvoroProva : public ZedOvoroDb {
public:
    struct Ricerca {
        QString tipo;
        QVariantList selettore;
        QVariant valore;
    };
    int ApriAiuto(const QString &tipo, QWidget *codice, QWidget *descrizione, int, QWidget *, const QVariantList &selettore,
                  int &scelto, const QVariant &valore, const QString &, const Filtro &) override;
    std::vector<Ricerca> ricerche;
    std::pair<QString, QString> scelta;  // code and description the user picks
    // The program's own search window opens instead of the scripted choice; the test drives it
    // from ZedOvoroDb::primaDiMostrare and must close it there.
    bool finestraVera = false;
};

// The engine of a test whose parameter is the engine, or the engine and a case of a table.
inline Motore motoreDi(Motore m) { return m; }
template <class C>
Motore motoreDi(const std::tuple<Motore, C> &p) { return std::get<0>(p); }

// What the header tests share, whatever their parameter (see TestataDbCon).
class TestataCore {
public:
    virtual ~TestataCore() = default;

protected:
    // Every test on an engine runs on a program state of its own.
    prova::StatoProprio statoProprio;

    virtual Motore motore() const = 0;

    // The working date of the tests: in the demo company's year, after its invoices.
    static QDate oggi() { return QDate(2025, 3, 14); }

    void SetUp();
    void TearDown();

    // A header window of the kind, loaded, shown and (unless told) the active window; nullptr when
    // the load failed.
    frmFattTest *apri(const QString &tipo, bool attendiAttiva = true);

    // Messages shown since the last call, then forgotten.
    QStringList messaggi();

    // The first value of the first row.
    QVariant valore(const QString &sql, const QVariantList &par = {});
    void esegui(const QString &sql, const QVariantList &par = {});

    // Types into box txt(indice) of a window as the user does (focus, select all, keys).
    void digita(FinestraBase &w, int indice, const QString &testo);
    // Clicks the toolbar button of the key.
    void premi(frmFattTest &w, const QString &chiave);
    // The command's end, which gives the boxes back to the clerk, has come: the next key a clerk
    // types comes after it.
    static void comandoFinito(frmFattTest &w);
    // Invoice 2025/`numRif` of the demo company shown in a new window of the kind, for a change;
    // the messages of its search forgotten.
    frmFattTest *mostra(const QString &tipo = QStringLiteral("S"), int numRif = 4);
    // A blank invoice of the kind being inserted.
    frmFattTest *nuova(const QString &tipo = QStringLiteral("S"));

public:
    // Types into the box after bringing up its page.
    void scrivi(frmFattTest &w, int indice, const QString &testo);

protected:

    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    // Answers of the next messages, in order; when empty a message answers 1.
    std::deque<int> risposte;
    // The decoding service on the test's company: the header decodes the codes it is given
    // (a test may put a fake in its place).
    ZedOvoroProva decodifica;

private:
    QList<QPointer<frmFattTest>> m_finestre;
    QStringList m_testi;
};

// For the life of a test: only the delete steps `installa` installs, and questions through the
// window's message box as in the program; what was installed before comes back afterwards.
class SoloPassiCancellazione {
public:
    explicit SoloPassiCancellazione(const std::function<void()> &installa)
        : m_passi(Testata::passiCancellazione()), m_interlocutore(Domande::imposta(&InterlocutoreMsgCom()))
    {
        Testata::passiCancellazione().clear();
        installa();
    }
    ~SoloPassiCancellazione()
    {
        Testata::passiCancellazione() = m_passi;
        Domande::imposta(m_interlocutore);
    }
    SoloPassiCancellazione(const SoloPassiCancellazione &) = delete;
    SoloPassiCancellazione &operator=(const SoloPassiCancellazione &) = delete;

private:
    std::vector<Testata::PassoInstallato> m_passi;
    Domande::Interlocutore *m_interlocutore;
};

// The fixture: parameter the engine (TestataDb), or the engine and a case of a table.
template <class P>
class TestataDbCon : public ::testing::TestWithParam<P>, public TestataCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { TestataCore::SetUp(); }
    void TearDown() override { TestataCore::TearDown(); }
};
using TestataDb = TestataDbCon<Motore>;

}  // namespace provatestata
