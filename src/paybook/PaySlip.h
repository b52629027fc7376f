#pragma once
#include "core/Money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// One line of a pay slip as its grid row holds it (texts, amounts formatted).
struct SlipLine {
    QString pk, code, name;
    QString count;      // the count of a count item
    QString amount;     // the line's amount
    QString unit;       // base amount (기준금액)
    QString formula;
    QString tax;        // pay line: "1" taxable; deduction line: empty
    QString countFlag;  // "1": amount = count × formula
};

// A pay slip: header boxes and the two kinds of lines.
struct PaySlip {
    QString pk, empPk, empCode, empName, depFam, tax, emoPk, emoName, pos;
    QByteArray storedVersion;    // the stored rows' digest as loaded (a change must find it unchanged)
    QString year, month, date;   // "yyyy", "01".."12", "yyyy-mm-dd"
    Money payTax, payFree, paySum, cutSum, final;
    std::vector<SlipLine> pay, cut;
};

// The rules of the slip's lines and totals, on plain values.
namespace PaySlipCalc {

// The value of a line's formula, rounded to the won (half to even); references
// name lines of the same kind by code, and a referred line without an amount
// is given "0". Throws FormulaError.
Money formulaValue(std::vector<SlipLine>& lines, size_t row);
// Enter on the count of a count item: the amount = round(count × formula).
Money countAmount(std::vector<SlipLine>& lines, size_t row);

struct PayTotals {
    Money taxable, free;
};
// Non-taxable P02 is free up to 100,000 won a month and P03 up to 200,000,
// counted over all lines of that code on the slip; the rest is taxable.
PayTotals payTotals(const std::vector<SlipLine>& pay);

// The totals step: pay totals, the income tax lines (C05, C06) from the
// reference database's table, the deduction total and the net pay. Empty when
// done; otherwise the Korean reason the tax could not be worked out, with the
// tax lines emptied and the deduction total and net pay left unknown (0).
QString recompute(PaySlip& slip, const QSqlDatabase& ref);

// The dependants count shown on the slip (employee not counted): every
// dependant, and when any is young (born on or after 1 January twenty years
// before `today`'s year) the young ones once more less one. Empty when a
// dependant's registration number tells no century.
std::optional<int> dependantsCount(const QSqlDatabase& db, const QString& empPk, const QDate& today);
// The same rule on the numbers themselves.
std::optional<int> dependantsCount(const QStringList& numbers, const QDate& today);

// The month before: "2021","01" gives "2020","12".
std::pair<QString, QString> previousMonth(const QString& year, const QString& month);
}
