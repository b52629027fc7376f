#pragma once
#include "frames/PackedRows.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <list>
#include <memory>

class Query;
#include <QSqlQuery>

// The rows of a listing too long to hold (a whole book): the count is known
// beforehand, and rows are read a page at a time when they are asked for. A few
// pages are kept; reading on from the last page read continues its cursor, a
// jump elsewhere opens the statement again from that row (OFFSET). The rows
// read are those of the statement at the time of that read.
class RowWindow {
public:
    // Fills the statement (ordered; its own parameters bound).
    using Statement = std::function<void(Query& q)>;
    RowWindow(QSqlDatabase db, Statement statement, int count, int pageRows, int keptPages);
    ~RowWindow();

    int count() const { return m_count; }
    // The fields of the statement, read with its first page.
    const QStringList& fields();
    QVariant value(int row, int field);
    // Rows held now (pages kept), for a figure.
    size_t heldRows() const;
    // Per field: a cell past the money type read in some page (MoneyRange::overText()).
    const std::vector<char>& overFields() const { return m_over; }

private:
    struct Page {
        int index;
        PackedRows rows;
    };
    Page& page(int index);
    void open(int firstRow);
    QSqlDatabase m_db;
    Statement m_statement;
    int m_count, m_pageRows, m_keptPages;
    QStringList m_fields;
    std::list<Page> m_pages;              // most recent first
    std::unique_ptr<QSqlQuery> m_cursor;
    int m_cursorRow = 0;                  // the row the cursor gives next
    std::vector<char> m_over;
};
