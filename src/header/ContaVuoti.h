#pragma once
// The returnable containers an invoice's article lines travel in, and the deposit lines that
// charge them: which stored lines are deposit lines a recalculation replaces, and how many
// containers of each container article the other lines need.
#include <QString>
#include <QVariant>
#include <vector>

namespace Vuoti {

// One article line of the invoice, with what its article says about containers and deposits.
struct RigaArticolo {
    double qta = 0;
    bool cauzione = false;  // the article is a deposit article (Articoli.Cauzione "S")
    QString artImballo;     // the container article it travels in; blank: none
    QVariant pezziPerConf;  // pieces per container; 0 or none: the quantity counts containers
};

// A container article and the number of containers the lines need.
struct Vuoto {
    QString articolo;
    double qta = 0;
};

struct Piano {
    // Deposit lines with a positive quantity: a recalculation replaces them. Deposit lines of
    // zero or negative quantity are the clerk's own (returns, corrections) and stay.
    int daSostituire = 0;
    // One entry per container article, in the order its code is first met among the lines
    // (codes compared without regard to case or surrounding blanks); an article whose lines
    // add up to 0 still has its entry.
    std::vector<Vuoto> vuoti;
};

// Whether the line is a deposit line that a recalculation replaces.
bool DaSostituire(const RigaArticolo &riga);

// The containers one line needs: its quantity over the pieces per container, or the quantity
// itself when there are none, rounded up to a whole container (each line by itself).
double ContenitoriRiga(const RigaArticolo &riga);

// What a recalculation does with the invoice's article lines, taken in display order.
Piano PianoVuoti(const std::vector<RigaArticolo> &righe);

}  // namespace Vuoti
