#pragma once
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

// The width a grid needs to show every column without scrolling sideways.
inline int wholeWidth(const QTableView* grid)
{
    int whole = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (grid->verticalHeader()->isVisible())
        whole += grid->verticalHeader()->width();
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            whole += grid->columnWidth(c);
    return whole;
}
