#pragma once
// The level matrix's rows in the database, without a window: the columns a save writes and the
// bit of each among a row's Nulls, the reading of the line's rows straight from the engine where
// the connection allows it (each value converted once however many rows repeat it), the order of
// rows by their level codes, the statements of a save and how they are run on each engine, and
// the reads of an opening sent together. The matrix window (GestLivelli) decides what is read and
// written; this runs it.
#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/HashTesto.h"
#include "common/LetturaRighe.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Documenti {

// The columns a save writes, in the order of its values.
inline const QString ColonneRiga = u"Anno, NumRif, RigLiv, Livello1, Livello2, RigLivOrig, UM, FatCon, Qta, ValUnitario, "
                            "ValTotale, ScontoTot, FlagStato, ValLire, ValEuro, QtaProv, StatoRiga"_s;
constexpr int NumColonneRiga = 17;
// The place of each column after the line's keys in ColonneRiga: its bit among a row's Nulls.
enum ColonnaRiga : int {
    ColLivello1 = 3,
    ColLivello2,
    ColRigLivOrig,
    ColUM,
    ColFatCon,
    ColQta,
    ColValUnitario,
    ColValTotale,
    ColScontoTot,
    ColFlagStato,
    ColValLire,
    ColValEuro,
    ColQtaProv,
    ColStatoRiga
};
// The largest batch of rows one insert statement takes on PostgreSQL (its values well inside the
// server's limit on bound values), and through the Qt driver.
constexpr int RighePerInsert = 32;
constexpr int RighePerInsertQt = 8;
// Pairs of levels per delete statement of the rows a save replaces.
constexpr int CoppiePerDelete = 16;

using Comune::LetturaRighe;

// A column whose values repeat from row to row (the unit, the conversion factor, a price, a few
// quantities, the flags): each distinct value, known by its bytes, is converted once, whichever
// rows it comes back in. Up to Distinti values are kept; a value past them, or one without bytes
// (Null, a number in SQLite, the Qt driver), is converted where it is read.
class ColonnaRipetuta {
public:
    struct Valore {
        std::optional<QString> testo;
        std::optional<double> numero;
        std::optional<QString> scritto;  // the number as the window writes it in a cell
    };
    // The value of column `i` in the row `q` stands on; until the next call.
    Valore &valore(const LetturaRighe &q, int i)
    {
        const std::optional<QByteArrayView> b = q.grezzo(i);
        if (!b) {
            m_ultimo = nullptr;
            m_sciolto = Valore();
            return m_sciolto;
        }
        // Most columns hold one value for the whole line: the row before's is tried first.
        if (m_ultimo && m_byteUltimo.size() == b->size() &&
            (b->isEmpty() || std::memcmp(m_byteUltimo.constData(), b->data(), static_cast<size_t>(b->size())) == 0))
            return *m_ultimo;
        if (const auto it = m_valori.find(*b); it != m_valori.end())
            m_ultimo = &it->second;
        else if (m_valori.size() < Distinti)
            m_ultimo = &m_valori.try_emplace(QByteArray(b->data(), b->size())).first->second;
        else
            m_ultimo = nullptr;
        if (!m_ultimo) {
            m_sciolto = Valore();
            return m_sciolto;
        }
        m_byteUltimo.resize(b->size());
        if (!b->isEmpty())
            std::memcpy(m_byteUltimo.data(), b->data(), static_cast<size_t>(b->size()));
        return *m_ultimo;
    }

private:
    static constexpr size_t Distinti = 64;
    MappaByte<Valore> m_valori;
    // The value last taken from the table, and its bytes (a value of the table stays where it is
    // until the next one goes in, which becomes the last).
    Valore *m_ultimo = nullptr;
    QByteArray m_byteUltimo;
    Valore m_sciolto;
};

// The values of text column `i` and number column `i` of the row `q` stands on, through the
// column's repeated values: the text (empty for Null) and the number (0 for Null, with no value).
const QString *testoColonna(const LetturaRighe &q, ColonnaRipetuta *colonne, int i);
ColonnaRipetuta::Valore *numeroColonna(const LetturaRighe &q, ColonnaRipetuta *colonne, int i, double &n);

// The stored row `q` stands on (the columns of the opening's statement of the rows) as a save
// writes it: each Null with its bit in `nulli`.
template <class Riga>
void leggiRigaSalvata(const LetturaRighe &q, ColonnaRipetuta *colonne, Riga &r)
{
    const auto testo = [&](int i, int colonna, QString &campo) {
        if (const QString *t = testoColonna(q, colonne, i))
            campo = *t;
        else
            r.nulli |= 1u << colonna;
    };
    const auto numero = [&](int i, int colonna, auto &campo) {
        double n = 0;
        if (!numeroColonna(q, colonne, i, n))
            r.nulli |= 1u << colonna;
        campo = static_cast<std::remove_reference_t<decltype(campo)>>(n);
    };
    testo(0, ColLivello1, r.livello1);
    testo(1, ColLivello2, r.livello2);
    testo(2, ColUM, r.um);
    numero(3, ColFatCon, r.fatCon);
    numero(4, ColQta, r.qta);
    numero(5, ColValUnitario, r.valUnitario);
    numero(6, ColValTotale, r.valTotale);
    testo(7, ColScontoTot, r.scontoTot);
    testo(8, ColFlagStato, r.flagStato);
    numero(9, ColValLire, r.valLire);
    numero(10, ColValEuro, r.valEuro);
    numero(11, ColQtaProv, r.qtaProv);
    numero(12, ColRigLivOrig, r.rigLivOrig);
    testo(13, ColStatoRiga, r.statoRiga);
}

// Puts rows in the order of their two level codes, each pair once (the first of rows with the
// same codes kept). Rows that come in that order already, as a rule, are only checked.
template <class Riga>
void inOrdineDiCodici(std::vector<Riga> &righe)
{
    const auto prima = [](const Riga &a, const Riga &b) { return std::tie(a.livello1, a.livello2) < std::tie(b.livello1, b.livello2); };
    if (!std::is_sorted(righe.begin(), righe.end(), prima))
        std::stable_sort(righe.begin(), righe.end(), prima);
    const auto stesse = [](const Riga &a, const Riga &b) { return a.livello1 == b.livello1 && a.livello2 == b.livello2; };
    righe.erase(std::unique(righe.begin(), righe.end(), stesse), righe.end());
}

// A statement of a save and its values.
using Istruzione = LottoPg::Istruzione;

// What a save runs, in order: the deletes, the inserts of `righe` rows into `tabella` (`valori`
// appends row i's values, in the order of ColonneRiga), and the read of the totals stored.
struct Salvataggio {
    std::vector<Istruzione> cancellazioni;
    QString tabella;
    size_t righe = 0;
    std::function<void(size_t, QVariantList &)> valori;
    Istruzione totali;
};

// Runs a save inside the caller's transaction and reads the totals' row into `leggi`. On
// PostgreSQL the statements go to the server together (one round trip instead of one each); on
// SQLite straight to the engine, through the statements the connection keeps prepared (an insert
// of 32 rows is parsed once per connection, not at every save); otherwise through the Qt driver,
// the inserts as kept prepared statements too.
void eseguiSalvataggio(const Comune::DbDitta &d, Salvataggio &s, const std::function<void(const LetturaRighe &)> &leggi);

// The line's rows a load read, kept for the stored rows a save compares with.
class RigheLette {
public:
    explicit RigheLette(LettorePg &&r) : righe(std::move(r)) {}
    LettorePg righe;
};

// What the opening reads: the levels of both of the article's level groups, the line's rows, the
// levels' descriptions, the captions of the groups and the stock of every pair of levels. All the
// statements are known before the first answer is read: on PostgreSQL they go to the server
// together and are answered in one round trip, each answer read from the connection when it is
// taken (the caller works meanwhile, and on the first answers while the server runs the later
// statements); elsewhere each runs when its answer is taken. A statement the batch did not run
// (one before it failed) runs on its own when taken.
class LettureApertura {
public:
    enum Lettura { Livelli, Righe, Descrizioni, Didascalie, Giacenze, NumLetture };
    explicit LettureApertura(const Comune::DbDitta &d) : m_ditta(d) {}
    void aggiungi(Lettura l, const QString &sql, const QVariantList &valori = {})
    {
        m_posto[l] = static_cast<int>(m_istruzioni.size());
        m_istruzioni.push_back({sql, valori});
    }
    // Sends what was added; nothing is read before.
    void esegui()
    {
        const QSqlDatabase db = m_ditta.db.Database(m_ditta.chiave);
        if (m_istruzioni.size() > 1 && m_ditta.db.Motore(m_ditta.chiave) == ::Motore::PostgreSQL && LettorePg::disponibile(db))
            m_lotto.emplace(db, m_istruzioni, LottoPg::Lettura::ARichiesta);
    }
    bool presente(Lettura l) const { return m_posto[l] >= 0; }
    // The answer of read `l` (added), once; throws the failure of its statement.
    LetturaRighe prendi(Lettura l)
    {
        const int i = m_posto[l];
        if (m_guasto)
            std::rethrow_exception(std::exchange(m_guasto, nullptr));
        if (m_lotto) {
            if (std::optional<LettorePg> r = m_lotto->prendi(i))
                return LetturaRighe(std::move(*r));
            // Not run by the batch: run alone once the batch has left the connection.
            finisci();
            if (m_guasto)
                std::rethrow_exception(std::exchange(m_guasto, nullptr));
        }
        const Istruzione &s = m_istruzioni[static_cast<size_t>(i)];
        return LetturaRighe(m_ditta, s.sql, s.valori);
    }
    // Reads the answers not taken yet, so that the connection is free again for other statements;
    // they are taken later as before. A failure of the batch itself goes to the next taking.
    void finisci()
    {
        if (!m_lotto)
            return;
        try {
            m_lotto->finisci();
        } catch (...) {
            m_guasto = std::current_exception();
        }
    }

private:
    Comune::DbDitta m_ditta;
    std::vector<Istruzione> m_istruzioni;
    int m_posto[NumLetture] = {-1, -1, -1, -1, -1};
    std::optional<LottoPg> m_lotto;
    std::exception_ptr m_guasto;
};

}  // namespace Documenti
