#pragma once
#include "platform/SheetReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The sheet reader's parsers of bytes and text, apart from files and archives
// so that they can be fuzzed on their own.
namespace SheetParse {

enum class Fault {
    None,
    Malformed,
    Doctype,        // a document type declaration: entities or external files
    Source,         // the bytes could not be read (the caller knows why)
    TooManyRows,
    TooManyColumns,
    TooManyCells,
    TooManyStrings,
    CellTooLong,
};

// Fills buf with up to max bytes: the count, 0 at the end, -1 when reading fails.
using Pull = std::function<qint64(char* buf, qint64 max)>;
// Hands out the bytes chunk by chunk.
Pull pullFrom(const QByteArray& bytes, qint64 chunk = 64 * 1024);

// An .xlsx package part of relationships ("_rels/.rels", "xl/_rels/workbook.xml.rels");
// relationships to outside the package are left out.
struct Relationship {
    QString id, type, target;
};
Fault readRelationships(const Pull& pull, QList<Relationship>& out);

struct Workbook {
    bool date1904 = false;
    QStringList sheetIds;   // relationship ids, in the workbook's sheet order
};
Fault readWorkbook(const Pull& pull, Workbook& out);

// One flag per cell format (the cell's "s"): does its number format show a date or time?
Fault readDateStyles(const Pull& pull, QList<bool>& out);

Fault readSharedStrings(const Pull& pull, QStringList& out, const SheetReader::Limits& limits);

Fault readWorksheet(const Pull& pull, const QStringList& strings, const QList<bool>& dateStyles,
                    bool date1904, const SheetReader::Limits& limits, SheetReader::Sheet& out);

// The part a relationship's target names, seen from the part that holds it
// ("" for the package); empty when it leaves the package.
QString resolveTarget(const QString& sourcePart, const QString& target);
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" -> "_rels/.rels".
QString relationshipsPartOf(const QString& part);

bool isDateFormat(int numFmtId, const QString& formatCode);
// Up to 15 significant digits, no grouping, as the spreadsheet keeps the value.
QString numberText(double value);
// A serial day of the 1900 or 1904 date system as "yyyy-mm-dd", with
// " hh:mm:ss" when it has a time of day, "hh:mm:ss" alone for a bare time;
// empty when no calendar day.
QString serialDateText(double serial, bool date1904);

// What must be known of an .xls before the library loads it, and what it leaves
// out. The library takes memory for every cell that each sheet declares, so the
// declared sizes are summed here first; formula results it does not report are
// taken from the first worksheet's records.
struct XlsScan {
    bool workbookFound = false;   // false: a compound file without a workbook (an encrypted .xlsx)
    bool encrypted = false;
    bool date1904 = false;
    qint64 declaredCells = 0;     // rows x columns declared, summed over every sheet
    QString firstSheetName;       // the first worksheet (chart sheets are passed over)
    int rows = 0, columns = 0;    // its declared size
    struct Result {
        int row, column;          // 0-based
        SheetReader::Cell cell;
    };
    QList<Result> formulas;
};
Fault scanXls(const QByteArray& file, const SheetReader::Limits& limits, XlsScan& out);

// A cell of text as every reader stores it: control characters other than tab
// and line ends removed, nothing at all when that leaves it empty.
SheetReader::Cell textCell(QString text, SheetReader::CellKind kind);

// A CSV file's bytes as text: UTF-8 after a byte-order mark or when the bytes are
// valid UTF-8 (code page 949 Korean never is), code page 949 otherwise.
QString decodeCsv(const QByteArray& bytes);
Fault parseCsv(const QString& text, const SheetReader::Limits& limits, SheetReader::Sheet& out);

}
