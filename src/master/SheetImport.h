#pragma once
#include "data/Topics.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace SheetReader {
struct Sheet;
}

// The rules of the product and customer imports, without widgets: which file
// column fills which item, the check of every row, and the save of each row in
// a transaction of its own. The screens copy their grid and choices into these values.
namespace SheetImport {

enum class Target { Products, Customers };

enum class ValueKind {
    Text,
    Amount,     // a price: a number, stored grouped as a typed price is
    Whole,      // the safety stock: a whole number, separators allowed
    Category,   // one of `allowed`, stored as the code of the same index
    BizNumber,  // a business number of ten digits, stored as "999-99-99999"; a customer
                // stored already or twice in the file is refused
};

struct Item {
    QString mapCaption;      // beside the column choice
    QString previewCaption;  // beside the preview box
    QString name;            // in the check report's heading
    QString pieceName;       // in the report's pieces ("상품코드" of "1열-상품코드:필수자료,")
    QString column;          // of the table
    QString component;       // the preview box's name
    int allowed = 0;         // bytes of code page 949; 0 for a fixed format
    bool required = false;
    ValueKind kind = ValueKind::Text;
    QStringList allowedTexts, codes;   // Category
};

struct Layout {
    Target target;
    QString table, keyColumn;
    ChangeTopic topic = Topic::Prod;   // the table's, announced after each row
    QList<Item> items;
    int skipColumns;                  // a row whose columns 1..skipColumns are all empty is skipped
    QList<int> blankColumns;          // after reading a spreadsheet a row blank in all of these is removed
    int extraChoices;                 // column choices offered beyond the file's columns
    QString insertError;              // shown when the save fails
};

const Layout& products();
const Layout& customers();
const Layout& layout(Target t);

// The data rows the grid shows after reading a file (0-based list; row N of the
// screen is rows[N-1]). Spreadsheet rows blank in the layout's blank columns are
// removed; CSV rows are all kept, cut to the first record's number of fields.
QList<QStringList> rowsFromSheet(const Layout& l, const SheetReader::Sheet& sheet, bool spreadsheet);

// Which file column (1-based) fills each item, and the first data row taken.
struct Mapping {
    QList<int> columns;
    int startRow = 2;
};
Mapping defaultMapping(const Layout& l);

struct CheckResult {
    QStringList report;        // the report's lines
    int errors = 0;            // failed tests over all rows
    QList<int> badRows;        // screen row numbers with at least one error
    bool passed() const { return errors == 0; }
};

// Checks every row from the start row on: required items, lengths, and formats
// of categories and numbers. Product codes may repeat, in the file and in the table.
CheckResult check(const QSqlDatabase& db, const Layout& l, const QList<QStringList>& rows, const Mapping& m);

// A row the database refused: its screen row number, its name (product or
// company name) and the database's text.
struct FailedRow {
    int row = 0;
    QString name, reason;
};

struct SaveResult {
    bool saved = false;        // at least one row stored
    int stored = 0;            // rows stored
    int failedRow = 0;         // the first screen row that failed the check or the insert
    QList<FailedRow> failed;   // rows the database refused; the others are stored
    QString message;           // the summary shown to the user, always set
};

// Checks again, and stores nothing when a row fails the check. Then inserts each
// row in a transaction of its own: a row the database refuses is rolled back and
// named in the message, the rows before and after it are stored. Keys are the
// minute stamp of `now` followed by the row number in five digits, moved up while
// taken. A lost connection ends the import at that row (DbError -902).
// `progress` hears after each row how many of the rows to store were tried.
using Progress = std::function<void(int done, int total)>;
SaveResult save(const QSqlDatabase& db, const Layout& l, const QList<QStringList>& rows, const Mapping& m,
                const QDateTime& now = QDateTime::currentDateTime(), const Progress& progress = {});   // keys, not today

// The typed display form of a price cell ("1200.5" gives "1,200.5"); false when
// the cell holds no number.
bool amountForm(const QString& cell, QString* out);

// Texts of the screens.
QString summaryText(int stored);
QString errorQuestion(int errors);
}
