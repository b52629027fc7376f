#include "ui/ContentWidths.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace ContentWidths {
namespace {

// Rows measured at once when a model is filled or grows; those beyond are
// measured when they scroll into view.
constexpr int kRowsAtOnce = 500;

class Follower : public QObject {
public:
    explicit Follower(QTableView* grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("contentWidths"));
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitShown(); });
        // A grid being destroyed deletes its headers before its models, whose
        // going then signals a reset: measured then, the grid reads a deleted header.
        for (QHeaderView* h : {grid->horizontalHeader(), grid->verticalHeader()})
            connect(h, &QObject::destroyed, this, [this] {
                m_gone = true;
                watch(nullptr);
            });
    }

    void watch(QAbstractItemModel* m)
    {
        if (m == m_model && m)
            return;
        for (const auto& c : m_connections)
            disconnect(c);
        m_connections.clear();
        m_model = m;
        if (!m)
            return;
        m_connections << connect(m, &QAbstractItemModel::modelReset, this, [this] { fitFirst(0); })
                      << connect(m, &QAbstractItemModel::layoutChanged, this, [this] { fitFirst(0); })
                      << connect(m, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex& parent, int first, int last) {
                                     if (!parent.isValid() && !m_gone)
                                         fitChanged(first, last, 0, m_model->columnCount() - 1);
                                 })
                      << connect(m, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& tl, const QModelIndex& br) {
                                     if (tl.isValid() && br.isValid() && !m_gone)
                                         fitChanged(tl.row(), br.row(), tl.column(), br.column());
                                 });
        fitFirst(0);
    }

private:
    void fitFirst(int first)
    {
        if (m_model && !m_gone)
            fit(m_grid, first, std::min(m_model->rowCount(), first + kRowsAtOnce) - 1);
    }
    // The rows in view, or false when none is.
    bool shownRows(int* top, int* bottom) const
    {
        *top = m_grid->rowAt(0);
        if (*top < 0)
            return false;
        *bottom = m_grid->rowAt(m_grid->viewport()->height() - 1);
        if (*bottom < 0)
            *bottom = m_model ? m_model->rowCount() - 1 : *top;
        return true;
    }
    void fitShown()
    {
        int top, bottom;
        if (!m_gone && shownRows(&top, &bottom))
            fit(m_grid, top, bottom);
    }
    // Rows added or cells set into a long grid (a list read or filled a batch
    // at a time) are measured as they come only when among the leading rows or
    // in view now, the rest as they scroll into view; only the columns that
    // changed. A batch measured whole would cost more than reading it.
    void fitChanged(int first, int last, int left, int right)
    {
        const auto fitColumns = [&](int from, int to) {
            if (from > to)
                return;
            for (int c = left; c <= right; ++c)
                fit(m_grid, from, to, c);
        };
        fitColumns(first, std::min(last, kRowsAtOnce - 1));
        int top, bottom;
        if (shownRows(&top, &bottom))
            fitColumns(std::max({first, top, kRowsAtOnce}), std::min(last, bottom));
    }

    QTableView* m_grid;
    bool m_gone = false;
    QPointer<QAbstractItemModel> m_model;
    QList<QMetaObject::Connection> m_connections;
};

}

// The item's text is drawn inside a margin on either side of the cell, and a
// grid line takes a pixel of the column; two more spare the last digit.
static int spareOf(const QTableView* grid)
{
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return 2 * margin + (grid->showGrid() ? 1 : 0) + 2;
}

int widthFor(const QTableView* grid, const QString& text)
{
    return grid->fontMetrics().horizontalAdvance(text) + spareOf(grid);
}

void fit(QTableView* grid, int first, int last, int column)
{
    const QAbstractItemModel* m = grid->model();
    if (!m || first < 0)
        return;
    last = std::min(last, m->rowCount() - 1);
    const int columns = m->columnCount();
    const QFontMetrics fm = grid->fontMetrics();
    const int spare = spareOf(grid);
    for (int c = column < 0 ? 0 : column; c < (column < 0 ? columns : std::min(column + 1, columns)); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0
            || grid->horizontalHeader()->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        int need = 0;
        for (int r = first; r <= last; ++r) {
            const QModelIndex i = m->index(r, c);
            const QString t = i.data(Qt::DisplayRole).toString();
            if (t.isEmpty())
                continue;
            // A row in its own font (a bold total) is measured in it.
            const QVariant font = i.data(Qt::FontRole);
            need = std::max(need, (font.isValid() ? QFontMetrics(font.value<QFont>()) : fm).horizontalAdvance(t) + spare);
        }
        if (need > grid->columnWidth(c))
            grid->setColumnWidth(c, need);
    }
}

void follow(QTableView* grid)
{
    auto* f = static_cast<Follower*>(
        grid->findChild<QObject*>(QStringLiteral("contentWidths"), Qt::FindDirectChildrenOnly));
    if (!f)
        f = new Follower(grid);
    f->watch(grid->model());
}

}
