#pragma once
#include <QString>
class QTableView;

// A grid's shown columns grow to hold the texts they show, never shrinking
// below what the screen gave them: an amount, a quantity or a name is seen
// whole rather than ending in "…", and a grid grown wider than its window
// scrolls sideways. The leading rows and those in view are measured as they
// arrive or change, the others as they scroll into view (a long listing is
// not read through to be measured, nor each batch of it as it comes).
namespace ContentWidths {

// Follows the grid's model from now on; call again after the model is replaced.
void follow(QTableView* grid);
// Widens the columns (or only `column`) to the texts of rows first..last (0-based, inclusive).
void fit(QTableView* grid, int first, int last, int column = -1);
// The width a column needs to show `text` whole in the grid's font.
int widthFor(const QTableView* grid, const QString& text);

}
