#pragma once
// Column widths of the grids.
//
// The windows' tables give a column's width in twips, laid out for the 8-point sans-serif of
// the old screens: 15 twips to a pixel at 96 dpi, with an average character (digits and Latin
// letters) 6 pixels wide. Our fonts are wider, so a twip count read at 15 to a pixel cuts dates
// and headings. Here a width in twips keeps the number of characters it was drawn for: it
// becomes pixels in proportion to the average character of the grid's own font against those
// 6 pixels. A visible column is never made narrower than its heading (its text and the header's
// margins), nor than 8 pixels; a width of 0 twips or less stays 0 (a column shown with no width
// is hidden).
#include <QString>

class QTableView;

namespace Funzioni {

// Twips to a pixel and the average character width (pixels) of the font the tables were drawn for.
inline constexpr double TwipPerPixelRif = 15.0;
inline constexpr double CarattereMedioRif = 6.0;

// The average width (pixels) of a digit or Latin letter in the grid's font.
double CarattereMedio(const QTableView &griglia);
// Pixels of `twips` for the grid's font (0 for 0 twips or less), before the heading's minimum.
int PixelDaTwip(const QTableView &griglia, double twips);
// The width the column's heading needs to show in full (text and the header's margins).
int LarghezzaTitolo(const QTableView &griglia, int colonna);

// Sets the column to `twips` converted for the grid's font, never narrower than its heading;
// nothing for 0 twips or less (the column keeps its width).
void ImpLarghezzaColonna(QTableView &griglia, int colonna, double twips);
// Sets the column to `pixel` (a width already in pixels, e.g. the header's default), never
// narrower than its heading; 0 pixels or less sets 0.
void ImpLarghezzaColonnaPx(QTableView &griglia, int colonna, int pixel);
// Widens a visible column with a width to its heading when the heading no longer fits (after
// its caption changed).
void AllargaAlTitolo(QTableView &griglia, int colonna);
// Keeps every heading of the grid whole from now on: when the grid's or the header's font
// changes (a window scaled to the screen), a caption changes or columns come, the widths set in
// twips are converted again for the new font and every visible column with a width is widened
// to its heading. ImpLarghezzaColonna turns it on by itself; a grid whose columns take the
// header's default width (a lookup window) turns it on with this.
void TitoliSempreInteri(QTableView &griglia);

}  // namespace Funzioni
