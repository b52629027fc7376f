#pragma once
#include <QList>
#include <QString>

// The cells of a spreadsheet's first sheet (.xlsx, .xls) or of a CSV file, as
// the import screens show them: every cell as text, numbers without grouping,
// date cells as "yyyy-mm-dd" ("yyyy-mm-dd hh:mm:ss" with a time of day), the
// cached result of a formula. Texts are neither trimmed nor changed otherwise.
//
// Files come from outside the office, so everything is bounded: the file size,
// the unpacked size of every part of an .xlsx (declared and actually read), the
// rows, the columns and the cells. A file over a limit, an .xlsx whose XML
// declares a document type (and with it entities or external files) and a
// damaged file are refused with a Korean message; nothing is returned then.
namespace SheetReader {

enum class CellKind : quint8 { Empty, Text, Number, Date, Boolean, Error };

struct Cell {
    QString text;
    CellKind kind = CellKind::Empty;
};

struct Sheet {
    // A spreadsheet: rows 1 to the last row holding a value and columns 1 to the
    // last column holding a value, counted from A1; every row has columnCount
    // cells, empty rows included. A CSV file: one row per record, each with the
    // fields it holds; columnCount is the number of fields of the first record.
    int columnCount = 0;
    QList<QList<Cell>> rows;
    // CSV: the lines (from 1) left out because a quote opened there is never
    // closed; the lines after them are read as they stand.
    QList<int> unclosedQuoteLines;

    int rowCount() const { return static_cast<int>(rows.size()); }
    // 0-based; an empty text outside the row.
    QString text(int row, int column) const;
    CellKind kind(int row, int column) const;
};

// Ten times the largest list an office imports at once; 100,000 rows of ten
// columns are about 40 MB of sheet XML.
struct Limits {
    qint64 maxFileBytes = 50LL * 1024 * 1024;
    qint64 maxPartBytes = 100LL * 1024 * 1024;   // one unpacked part of an .xlsx
    int maxRows = 100000;
    int maxColumns = 1000;
    qint64 maxCells = 2000000;                    // rows x columns of the result
    int maxCellChars = 32767;                     // a spreadsheet program's own limit for one cell
    // CSV: a quoted field may hold line breaks. Where none can, a quote still
    // open at the line's end was never closed: that line is left out
    // (Sheet::unclosedQuoteLines) and the next one read.
    bool quotedLineBreaks = true;
};

enum class Format { Unknown, Xlsx, Xls, Csv };

// By the extension of the file's own name (the text after its last '.'), in any case.
Format formatOf(const QString& path);

// Reads the file by its extension; an .xls or .xlsx is read as whichever of the
// two its content is, since a renamed workbook opens in the spreadsheet program too.
// False with a Korean message (lines separated by "\r") when refused.
bool read(const QString& path, Sheet& out, QString* error = nullptr, const Limits& limits = {});
bool readSpreadsheet(const QString& path, Sheet& out, QString* error = nullptr, const Limits& limits = {});
// Code page 949 (or UTF-8 after a byte-order mark); RFC 4180 quoting.
bool readCsv(const QString& path, Sheet& out, QString* error = nullptr, const Limits& limits = {});

}
