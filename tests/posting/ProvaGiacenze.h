#pragma once
// Fixture of the scenarios run by the real posting engine on a test article of its own: the
// demo company, causals and movements made to measure, the posting runs as the program calls
// them, and the stock-totals oracle photographed once the rows are seeded and checked when the
// test ends.
#include "ProvaMovimenti.h"

#include "suite/core/Domande.h"
#include "suite/core/SondaIstruzioni.h"
#include "support/OracoloGiacenze.h"

#include <QProcess>
#include <initializer_list>
#include <memory>
#include <optional>

namespace provamov {

// The flags of a causal of the tests (MagCausali).
struct FlagCausale {
    const char16_t *carScar = u"C";
    const char16_t *segno = u"+";
    const char16_t *prov = u"F";
    const char16_t *dest = u"M";
    const char16_t *qualeProgrQta = u"0";
    const char16_t *valorizzScarico = u"N";
};

class GiacenzeCore : public MovimentiCore {
public:
    static inline const QString kArt = QStringLiteral("ORA-1");     // without levels
    static inline const QString kArtLiv = QStringLiteral("ORA-L");  // held by levels

protected:
    // The demo company with the real line step, the test articles and the warehouse "02".
    void avviaGiacenze();
    // The oracle checked (against its photograph) and the company closed.
    void chiudiGiacenze();

    // The causal `codice` with these flags (replaced when it exists).
    void causale(const QString &codice, const FlagCausale &f);
    // Movement `numReg` of causal `codice` from warehouse "01" (source) to "02" (destination),
    // with `righe` detail lines of kArt (line n: n units worth 2.5 each) in state `flagStato`;
    // with `livelli`, each line is of kArtLiv with two level rows (S and M).
    void movimento(int numReg, const QString &codice, int righe, const QString &flagStato, bool livelli = false);
    // The oracle's starting point: the totals as the seeded rows leave them.
    void fotografa();

    // The runs, with the error mode the program's windows use. 0 when done.
    int posta(int numReg);
    int disposta(int numReg);
    int riposta(int numReg, QString &lock);

    // A trigger on `tabella` that refuses its writes `evento` (INSERT, UPDATE, DELETE), when the
    // condition `quando` holds, as the engine refuses a statement; togliGuasto drops it again.
    void guasto(const QString &tabella, const QString &evento, const QString &quando = QString());
    void togliGuasto();
    // The balances of lots K3 and K4 of kArtLiv (supplier 40-01-0001) in warehouses "01" and
    // "02", and kArtLiv's warehouse totals: one text to compare before and after.
    QString saldiLotti();
    // How many rows of movement `numReg` each of `tabelle` holds, joined by "/".
    QString contaRighe(std::initializer_list<QString> tabelle, int numReg);

    // The movement's detail and level rows in the archive (RigLiv:FlagStato) and in the working tables.
    QStringList righeArchivio(int numReg);
    qint64 righeLavoro(int numReg);

    // A clerk's program (prova_posta) on this company, ready to post the archive lines of
    // `numReg` still to post (or, with `modo`, to run that operation on document `numReg`) and
    // waiting for the word to start ("via").
    std::unique_ptr<QProcess> impiegato(const QString &utente, int numReg, const QString &modo = QString());
    // The same in two halves, so that several clerks start side by side: the program started,
    // then its word that it is ready.
    std::unique_ptr<QProcess> avviaImpiegato(const QString &utente, int numReg, const QString &modo = QString());
    static void pronto(QProcess &p);
    // Reads what the clerk says until it says `riga`; false when it ended first.
    static bool finoAllaRiga(QProcess &p, const QByteArray &riga);
    // Tells the clerk to start.
    static void via(QProcess &p);

    std::optional<prova::OracoloGiacenze> oracolo;

private:
    QString m_tabellaGuasta;  // the table a trigger of guasto() stands on

    // Both kinds of rows (levels first) posted or un-posted; the first error of the two runs.
    int corsa(int numReg, bool posting);
};

// The re-posting of a posted movement with serial numbers and lots, run by this program with the
// movement's lock in hand and its notices shown through the message box as the program does.
class RipostaCore : public GiacenzeCore {
protected:
    static constexpr int kRighe = 3;

    void avviaRiposta();
    // Any fault of the test dropped, the lock released, the company closed.
    void chiudiRiposta();

    // Movement `numReg` posted: kRighe lines of kArtLiv, a serial number on line 1, and on each
    // line n a lot row of n units of lot K3 (lines 1 and 2) or K4 (the last); the oracle
    // photographed; its lock taken by this program at "0" (in m_lock).
    void movimentoBloccato(int numReg);
    // Its copy into the working tables for a re-posting, the lock held by the caller.
    bool copia(int numReg);
    // The movement's rows, lines/levels/serials/lots: in the working tables, in the archive.
    QString lavoro(int numReg);
    QString archivio(int numReg);

    // What `op` did with the database failing the k-th statement it asks, as the engine fails
    // one: whether that statement came, whether the failure got out of `op`, and the answer of
    // `op` (`nessuna` when it gave none).
    template <class R>
    struct Guasto {
        bool scattato = false, lanciato = false;
        R esito;
    };
    template <class R, class F>
    Guasto<R> guastoAllIstruzione(int k, R nessuna, F op)
    {
        Guasto<R> g{false, false, nessuna};
        int contate = 0;
        SondaIstruzioni::imposta([&] {
            if (++contate != k)
                return;
            g.scattato = true;
            throw errore(NumErr::ErroreMotore);
        });
        try {
            g.esito = op();
        } catch (const std::exception &) {
            g.lanciato = true;
        }
        SondaIstruzioni::imposta({});
        return g;
    }

    QString m_lock;

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

template <class P>
class GiacenzeCon : public ::testing::TestWithParam<P>, public GiacenzeCore {
protected:
    Motore motore() const override { return motoreDi(this->GetParam()); }
    void SetUp() override { avviaGiacenze(); }
    void TearDown() override { chiudiGiacenze(); }
};

}  // namespace provamov
