#pragma once
// What a user must see whole on a screen: its window inside the main window's
// work area, every button, label and shown value inside the window and not cut,
// and grid columns wide enough for the values they hold.
#include <QString>
#include <QStringList>

class QWidget;
class QTableView;

namespace ScreenFit {

// The widest amount a money column shows (fourteen characters with the minus).
QString widestAmount();
// The product size a 규격 column shows whole.
QString typicalSize();
// The 24-digit approval number of an issued invoice.
QString approvalNumber();

// Puts the widest amount into every shown amount box the program fills (read-only,
// right-aligned), as the largest totals would.
void fillLargest(QWidget* form);
// Every fault found on the open screen `form`, each naming the widget and what
// is cut; empty when everything is seen whole.
QStringList faults(QWidget* form);
// Faults of one grid: an amount column narrower than the amounts grids are sized for, a 규격
// column narrower than a typical size, an approval number column narrower than the number.
QStringList gridFaults(const QTableView* grid, const QString& where);
// The widest values a grid column holds: an amount (a year's sums of fourteen
// digits), a unit price and a quantity with their decimals, a product or
// customer name of forty characters.
QString widestMoney();
QString widestPrice();
QString widestQuantity();
QString longestName();
// What a grid column shows, by its kind and heading: the widest value of it, or
// empty for a column that shows none of these (dates, codes, ticks).
QString widestFor(const QTableView* grid, int col);
// Puts into one row of every shown grid of `form` the widest value each column
// holds, through the grid's model as a search, a load or typing fills it.
void fillGridsWidest(QWidget* form);
// The list columns of `form` drawn at the wrong end: an amount or quantity not
// right-aligned, a text right-aligned, a name not from the left.
QStringList alignmentFaults(QWidget* form);
// The cells of `form`'s grids that show their text cut (elided with "…").
QStringList cutCells(QWidget* form);

// A single line of text cut in a box `width` wide drawn with `widget`'s font.
bool cut(const QWidget* widget, const QString& text, int width);

}
