#pragma once
#include "report/Report.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

struct SaleStatement;
struct SessionState;

// Printing a stored sales statement (거래명세서): a sheet holds at most 15 lines
// in two copies, the supplier's ("A" objects) and the receiver's ("B" objects),
// or the receiver's copy alone on a half sheet. The sheets are filled from the
// statement as stored under its key, never from a screen's grid, so unsaved
// typing never reaches the paper and every stored line prints once.
namespace StatementPrint {

constexpr int kLinesPerSheet = 15;
// Sheets for a statement of `lines` lines: at least one.
int sheetCount(int lines);

// The signed-in user's statement print settings (UO_TEXT); defaults without a row.
struct Settings {
    QString text1, text2;       // printed in A25 and B25
    bool printBalance = true;   // UO_PRT_REC "Y"
    bool printPrices = true;    // UO_PRT_PRC "Y"
};
Settings loadSettings(const QSqlDatabase& db, const QString& userPk);

// The stamp file when it can be printed: it exists and is a BMP, JPG or JPEG
// picture (by the extension of the file name itself, so a dot in a folder name
// does not matter). Empty otherwise.
QString usableStamp(const QString& path);
// The user's statement stamp (uo_stamp.UO_StampTs) when usable, or empty.
QString userStamp(const QSqlDatabase& db, const QString& userPk);

enum class Copies {
    Both,       // "TransSales.fr3" (or "TransSalesL.fr3" on pre-printed paper)
    Receiver,   // "TransSalesExp.fr3": the receiver's copy on a half sheet
};

struct Options {
    Copies copies = Copies::Both;
    bool prePrinted = false;            // "TransSalesL.fr3", moved by the offsets below
    double offsetLeftMm = 0, offsetTopMm = 0;
    bool emptyLaterSheetTotals = true;  // entry and change screens; the view keeps them
    Settings settings;
    QString stamp;                      // a usable stamp file, or empty
};
// What the signed-in user prints with: settings and stamp from the database, the
// paper from the session. `usePaper` false for PDFs, which are always plain.
Options optionsFor(const QSqlDatabase& db, const SessionState& session, Copies copies, bool usePaper);

QString templateName(const Options& o);

// Moves the objects of a pre-printed form by the user's offsets in millimetres:
// every object named A1..A99, B1..B99, MePage, totalpage, Subreport or Picture
// with 1..99. Other objects (AA6, BB7, ...) stay; they ride in the subreports.
void ApplyPos(Report& r, double leftMm, double topMm);

// The report data "frxDB" of a statement: one row per line in stored order, the
// header's columns repeated on each; a statement without lines gives one row of
// its header alone. Amounts are grouped texts with their stored decimals;
// "ts_sum_label" names the grand total as it was computed.
Report::Rows rows(const SaleStatement& s);

enum class Result { Done, NotFound, Failed };

// Loads the template and fills the sheets of the statement stored under `key`
// into `r`. With `separate` each sheet is prepared as a document of its own and
// `sheetReady(n, sheets)` is called after each (a print job per sheet); otherwise
// the sheets are appended into one document and `sheetReady` runs once at the end
// with n = sheets. A false from `sheetReady` stops (Failed).
using SheetReady = std::function<bool(int sheet, int sheets)>;
Result fill(Report& r, const QSqlDatabase& db, const QString& key, const Options& o, bool separate,
            const SheetReady& sheetReady);

// Each sheet a print job on the named printer, no dialog.
Result print(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName);
// All sheets in one PDF file, fonts embedded.
Result exportPdf(const QSqlDatabase& db, const QString& key, const Options& o, const QString& path);
// All sheets in the preview window.
Result preview(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName);

// The message for a key whose statement is gone.
QString notFoundMessage();
}
