#pragma once
// The warehouse totals recomputed from the posted movement lines, and compared with ArticoliProg.
//
// For every (Anno, Magazzino, Articolo, Livello1, Livello2) the load and unload quantities and
// values, the unload valuation and the auxiliary quantity counters must equal what the posted
// lines add up to. The sum is worked out by the database from the lines and their causals' flags
// alone: a line is posted when it is in the archive and not marked "2" (un-posted); lines of the
// working tables count nothing. Initial-stock lines replace the opening columns instead of adding
// to them, so the opening columns (and the lines that set them) are left out.
//
//   prova::OracoloGiacenze oracolo(db, chiave);
//   oracolo.fotografa();                    // after the fixture seeded its rows
//   ... posting, un-posting, restore ...
//   EXPECT_TRUE(oracolo.coerente());        // every gap as it was: the scenario kept the totals
//
// A fixture may seed totals that no line explains: the photograph keeps those gaps, and a
// scenario must leave each of them as it found it.
#include "suite/core/GestDb.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace prova {

// The key of a row of totals.
struct ChiaveGiacenza {
    int anno = 0;
    QString magazzino, articolo, livello1, livello2;
    auto tupla() const { return std::tie(anno, magazzino, articolo, livello1, livello2); }
    bool operator<(const ChiaveGiacenza &o) const { return tupla() < o.tupla(); }
};

// One column of one row whose stored value is not what the lines add up to.
struct DifferenzaGiacenza {
    ChiaveGiacenza chiave;
    QString colonna;
    double archiviato = 0;  // in ArticoliProg (0 when the row is missing)
    double righe = 0;       // from the posted lines
};

class OracoloGiacenze {
public:
    // The columns compared, in ArticoliProg's order.
    static const QStringList &colonne();

    // Level rows post under their own levels when the company keeps its totals by level (the
    // menu's "Mag.GesTaglie" = "S" in the program's state when each sum is made); otherwise
    // they are never posted and count nothing.
    OracoloGiacenze(GestDb &db, const QString &chiave);

    // Every difference between the stored totals and the posted lines, now.
    std::vector<DifferenzaGiacenza> differenze() const;
    // Remembers the gaps of now as the starting point.
    void fotografa();
    // The differences whose gap is not the one photographed (every difference without a
    // photograph).
    std::vector<DifferenzaGiacenza> differenzeNuove() const;
    // Success when no gap changed; otherwise the rows and columns that differ, one a line.
    ::testing::AssertionResult coerente() const;

    // One line per difference: "2025 01 ART ~ç~ ~ç~ QtaCarico: archivio 8, righe 4".
    static QString descrivi(const std::vector<DifferenzaGiacenza> &differenze);

private:
    using Valori = std::map<ChiaveGiacenza, std::vector<double>>;
    struct Confronto {
        Valori archivio, righe;  // stored and computed, each with every key of the two
    };
    Valori leggi(const QString &sql) const;
    Confronto confronta() const;
    // Differences of the stored minus computed gap from `base` (none: from 0).
    std::vector<DifferenzaGiacenza> differenzeDa(const Valori *base) const;
    QString sqlRighe() const;

    GestDb &m_db;
    QString m_chiave;
    std::optional<Valori> m_foto;  // stored minus computed when photographed
};

// A fixture's check of its scenario: photographed when the scenario starts, checked (a failure
// of the test when a gap changed) when the test ends, before its database closes.
class ControlloGiacenze {
public:
    void inizio(GestDb &db, const QString &chiave)
    {
        m_oracolo.emplace(db, chiave);
        m_oracolo->fotografa();
    }
    void fine()
    {
        if (m_oracolo) {
            EXPECT_TRUE(m_oracolo->coerente());
        }
        m_oracolo.reset();
    }

private:
    std::optional<OracoloGiacenze> m_oracolo;
};

}  // namespace prova
