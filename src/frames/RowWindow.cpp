/*
 * Serves single cells of a long listing from a small cache of packed pages. value() turns a row
 * number into a page and an offset; page() answers from the cache or reads from the open cursor,
 * which open() restarts when the wanted row is not the next one. Field names come from the first
 * statement opened.
 */
#include "frames/RowWindow.h"
#include "frames/PackedRows.h"

#include "data/DbError.h"
#include "data/Query.h"
#include "data/ResultColumns.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

// pageRows is at least 1 because value() divides by it.
RowWindow::RowWindow(QSqlDatabase db, Statement statement, int count, int pageRows, int keptPages)
    : m_db(std::move(db)), m_statement(std::move(statement)), m_count(count), m_pageRows(std::max(1, pageRows)),
      m_keptPages(std::max(2, keptPages))
{
}

RowWindow::~RowWindow() = default;

const QStringList& RowWindow::fields()
{
    if (m_fields.isEmpty() && m_count > 0)
        page(0);
    return m_fields;
}

QVariant RowWindow::value(int row, int field)
{
    if (row < 0 || row >= m_count)
        return {};
    Page& p = page(row / m_pageRows);
    const size_t at = static_cast<size_t>(row % m_pageRows);
    // Fewer rows than counted: the book changed since the count.
    return at < p.rows.size() ? p.rows.value(at, field) : QVariant();
}

size_t RowWindow::heldRows() const
{
    size_t n = 0;
    for (const Page& p : m_pages)
        n += p.rows.size();
    return n;
}

void RowWindow::open(int firstRow)
{
    Query q(m_db);
    m_statement(q);
    if (firstRow > 0) {
        q.add(QStringLiteral(" offset :window_skip rows"));
        q.param(QStringLiteral("window_skip"), firstRow);
    }
    auto cursor = std::make_unique<QSqlQuery>(m_db);
    q.openCursor(*cursor);
    // Replaced only after openCursor() returns, so a throw leaves the old cursor and m_cursorRow
    // in step.
    m_cursor = std::move(cursor);
    m_cursorRow = firstRow;
    if (m_fields.isEmpty()) {
        const QSqlRecord rec = resultColumns(*m_cursor);
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i).toLower();
    }
}

RowWindow::Page& RowWindow::page(int index)
{
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        if (it->index == index) {
            // Moves the list node to the front without copying its rows.
            m_pages.splice(m_pages.begin(), m_pages, it);
            return m_pages.front();
        }
    const int first = index * m_pageRows;
    // With 100 rows a page, page 3 read after page 2 finds m_cursorRow at 300 and reads on; page 5
    // would open at 500.
    if (!m_cursor || m_cursorRow != first)
        open(first);
    Page fresh{index, {}};
    const int fields = static_cast<int>(m_fields.size());
    std::vector<QVariant> row(static_cast<size_t>(fields));
    while (static_cast<int>(fresh.rows.size()) < m_pageRows) {
        if (!m_cursor->next()) {
            const QSqlError error = m_cursor->lastError();
            // Dropped before a throw as well, so the next page read opens the statement anew.
            m_cursor.reset();
            if (error.isValid())
                throwDbError(error);
            break;
        }
        for (int i = 0; i < fields; ++i)
            row[static_cast<size_t>(i)] = m_cursor->value(i);
        noteOver(m_over, row);
        fresh.rows.append(row.data(), fields);
        ++m_cursorRow;
    }
    m_pages.push_front(std::move(fresh));
    while (static_cast<int>(m_pages.size()) > m_keptPages)
        m_pages.pop_back();
    return m_pages.front();
}
