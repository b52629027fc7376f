#pragma once
#include <QList>
#include <QString>
#include <functional>

// One worksheet written as an .xlsx file, row by row, so a long list is never
// copied whole for it: a bold heading row, then the rows as the screen shows
// them. Cells of number columns that read as amounts ("-1,234.5") become numbers
// with digit grouping and the decimals they show; all else is text.
namespace XlsxSheet {

struct Column {
    QString heading;
    int widthPixels = 0;   // 0: the spreadsheet's default width
    bool number = false;
};

using CellReader = std::function<QString(int row, int column)>;

// Cells around the table (a report's heading and its totals): rows and
// columns from 0; `before` rows lie above headingRow, `after` rows below the
// table's last row. Text unless marked a number.
struct Cell {
    int row = 0, column = 0;
    QString text;
    bool number = false;   // an amount: a number cell as the table's amounts
};
struct Frame {
    int headingRow = 0;
    QList<Cell> before, after;
};

// False with a reason when the file cannot be written (nothing is left behind).
bool write(const QString& path, const QString& sheetName, const QList<Column>& columns, int rowCount,
           const CellReader& cell, QString* error = nullptr, const Frame& frame = {});

}
