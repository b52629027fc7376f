/*
 * Turns text typed in one grid column into an amount written back to the cell. Enter arrives in
 * two ways: as a key press on the grid itself, through the event filter, or as the delegate's
 * closeEditor when a cell editor had the focus. Both ways call take and, when it succeeds,
 * enterDone.
 */
#include "ui/AmountColumn.h"
#include "core/AmountText.h"
#include "core/Money.h"
#include "ui/Messages.h"
#include "ui/StringGrid.h"
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

AmountColumn::AmountColumn(StringGrid* grid, int col, QString wrongText)
    : QObject(grid), m_grid(grid), m_col(col), m_wrongText(std::move(wrongText))
{
    grid->installEventFilter(this);
    connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                const int row = m_grid->row();
                if (m_grid->currentColumn() != m_col || row < 1)
                    return;
                // An editor closed by Escape or a loss of focus has its cell taken too; only Enter
                // closes with SubmitModelCache and so goes on to the next row.
                if (!take(row) || hint != QAbstractItemDelegate::SubmitModelCache)
                    return;
                enterDone(row);
            });
}

void AmountColumn::enterDone(int row)
{
    // With three data rows the count is 4: rows 1 and 2 move on, row 3 stays.
    if (!m_grid->cell(m_col, row).isEmpty() && row < m_grid->rowCountWithHeader() - 1)
        m_grid->setCurrentCell(row, m_col);   // rows of the widget count from 0: the next row
}

bool AmountColumn::eventFilter(QObject* watched, QEvent* e)
{
    // An editor's own keys come up to the grid too: those are the editor's (its
    // Enter commits the cell later, see closeEditor).
    if (watched == m_grid && e->type() == QEvent::KeyPress && QApplication::focusWidget() == m_grid) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int row = m_grid->row();
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_grid->currentColumn() == m_col && row >= 1) {
            if (take(row))
                enterDone(row);
            // Swallowed even when take fails, so the grid does not act on this Enter itself.
            return true;
        }
        if (m_grid->currentColumn() != m_col && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, e);
}

bool AmountColumn::take(int row)
{
    const QString typed = m_grid->cell(m_col, row);
    if (typed.trimmed().isEmpty())
        return true;
    const auto m = Money::tryParse(UnformatAmountText(typed).trimmed());
    if (!m) {
        Msg::show(m_wrongText);
        return false;
    }
    // Keeps the grid's own signals from reporting this rewrite as another change.
    const QSignalBlocker quiet(m_grid);
    m_grid->setCell(m_col, row, FormatAmountText(*m));
    return true;
}
