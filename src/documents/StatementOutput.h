#pragma once
#include "documents/StatementPrint.h"

#include <QString>

// "인쇄" and "PDF저장" of the sales statement screens (entry, change, view): the
// statement stored under the screen's key, with the signed-in user's settings,
// stamp and paper, the user told how it went and the user-log row written.
namespace StatementOutput {

struct Printed {
    bool ok = false;
    bool stamped = false;   // a stamp was printed (the screen hides its own)
};

// Prints every sheet on the shell's printer, no dialog, then "인쇄가 완료되었습니다."
// and the user-log row `formName`/"인쇄" (no row when formName is empty: the view).
// `keepLaterSheetTotals`: the view leaves A20-A22, B20-B22 filled on every sheet.
Printed printStatement(const QString& key, const QString& formName, bool keepLaterSheetTotals = false);

// One PDF of every sheet in the save folder: both copies or the receiver's alone,
// always on the plain templates. Asks whether to open it; the user-log row
// `formName`/"PDF저장" ("PDF저장-Half") is written whatever the answer.
bool savePdf(const QString& key, const QString& formName, StatementPrint::Copies copies);

// Says that the PDF at `path` is in the save folder and asks whether to open
// it; opens it only on Yes. True when it was opened.
bool offerToOpen(const QString& path);
}
