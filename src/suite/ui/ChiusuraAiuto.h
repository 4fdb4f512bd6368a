#pragma once
// What the program's close sweep asks of a help window (caption "Aiuto"), which it closes after
// every other window: to close without a choice, as the clerk's cancel would. A help window that
// does not implement it stays open, and the sweep reports that not every window went.
class ChiusuraAiuto {
public:
    virtual ~ChiusuraAiuto() = default;
    virtual void ChiudiAiuto() = 0;
};
