#pragma once
// Whether a window the program opened over another is tied to it as the window manager sees it:
// the opener's window is its transient parent, so it stays above the opener and a click on the
// greyed opener brings it back to the front.
#include <gtest/gtest.h>

class QWidget;

namespace prova {

::testing::AssertionResult finestraDi(const QWidget &figlia, const QWidget &proprietario);

}  // namespace prova
