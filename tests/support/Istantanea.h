#pragma once
// What a window shows the clerk, written down line by line, so that two windows can be compared:
// a window kept between openings against one newly built and opened on the same thing.
//
// Every widget of the window in the order the window made them, named by its object name (or its
// class and place among its parent's children); for each: whether it shows, whether it takes
// input, its text (boxes, labels, buttons, check boxes, lists), its colours (a box's background
// and text, a label's text), a tab bar's or a page stack's current page; for every grid its
// headings and every cell. Size, place and focus are left out: they follow the clerk's last use.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace prova {

QStringList istantanea(const QWidget &finestra);

// The two windows show the same; otherwise the lines that differ, each with both values.
::testing::AssertionResult mostraCome(const QWidget &tenuta, const QWidget &nuova);
::testing::AssertionResult stessaVista(const QStringList &tenuta, const QStringList &nuova);

}  // namespace prova
