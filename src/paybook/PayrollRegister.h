#pragma once
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// The payroll register of one month as a table of texts: a heading block,
// one block per slip and a total block, each `height` rows of 15 cells.
// Columns 0-1 the employee, 2-8 the pay items (the pay total in the last cell
// of column 8), 9-14 the deductions (the deduction total and the net pay in
// the last two cells of column 14). An item keeps one cell of each block, the
// k-th pay item at column 2 + k / height, row k % height. The blocks grow
// taller when the month holds more items than three rows have room for.
struct PayrollRegister {
    static constexpr int Columns = 15;
    struct Item {
        QString code, name;
    };
    QList<Item> pay, cut;       // the items of the month's slips, in code order
    int height = 3;
    int slips = 0;
    bool lines = false;         // the slips hold any item line
    QList<QStringList> rows;    // Columns texts each
    QStringList keys;           // the slip key of each row's block (empty outside blocks)

    // The heading only (no slip): the heading rows and one empty row.
    static PayrollRegister of(const QSqlDatabase& db, const QString& year, const QString& month);

    int firstTotalRow() const { return rows.size() - height; }
    bool isTotalRow(int row) const { return slips > 0 && row >= firstTotalRow(); }
    // The block of a row: 0 the heading, 1.. the slips (also the totals' block number).
    int blockOf(int row) const { return row / height; }

    // Where item k of a class stands within a block: (column, row).
    std::pair<int, int> payCell(int k) const { return {2 + k / height, k % height}; }
    std::pair<int, int> cutCell(int k) const { return {9 + k / height, k % height}; }
    // The rows a block needs for p pay and c deduction items.
    static int heightFor(int p, int c);
};
