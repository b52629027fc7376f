#pragma once
#include "core/Money.h"
#include "documents/DocumentRules.h"
#include "documents/LineArithmetic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A purchase statement as its screens hold it: the header, the lines of the
// grid and the totals. The rules below work on this value alone, so the entry,
// change, return and view screens and the store compute alike.

// The grid's columns, in their order; 10 to 12 hold nothing on this side.
namespace PurcCol {
enum : int {
    Pk, Org, Code, Name, Size, Qty, Unit, Price, Supply, Tax, Unused10, Unused11, Unused12, Duty, Total, Vat, Remark,
    Count,
    // Not shown: the VAT-included total as typed, kept while the line is marked.
    TypedTotal = Count,
};
}

struct PurcLine {
    QString pdPk, orgPk, code, name, size, unit;
    std::optional<Money> qty, price;
    std::optional<Money> supply, tax, total;
    QString duty;                       // "T" tax-free product, "F" taxable
    bool vatIncluded = false;           // the total is VAT-included
    std::optional<Money> typedTotal;    // that total as typed, while vatIncluded
    QString remark;

    bool hasProduct() const { return !pdPk.isEmpty(); }
    bool isTaxFree() const { return duty.toUpper() == QLatin1String("T"); }

    // The grid row's cells, the typed VAT-included total after the shown ones.
    QStringList cells() const;
    // Reads a grid row; an amount cell that is no number throws ConvertError.
    static PurcLine fromCells(const QStringList& cells);
};

struct PurcStatement {
    QString pk;                 // empty until first saved
    QString date;               // "yyyy-mm-dd"
    QString shipDate = kEmptyDate;

    // Snapshots at saving.
    QString hqPk, hqEin, hqEin2, hqCName, hqCeo, hqAddr, hqBiz, hqBCat, hqPn, hqFax;
    QString custPk, custEin, custEin2, custName, custCeo, custAddr, custBiz, custBCat, custAddr2, custZip,
        custCpPn, custCpName;
    QString hq2Pk, hq2Name;
    QString emoPk, emoName, empPk, empName, empPn, empMail;
    QString memo;

    std::vector<PurcLine> lines;

    int vatRate = 10;           // the company's rate, whole percent
    bool vatOn = true;          // "부가세를 계산합니다."

    Money supply, tax, discount, total, receivable, sum;

    // What the stored rows were when loaded or last saved, so that a rewrite can
    // tell that another PC changed them since; empty for a new statement.
    QByteArray storedVersion;

    bool isReturn() const { return pk.contains(QLatin1String("ret")); }
};

// Line `row` (0-based) from its quantity and unit price, then the totals.
RuleResult ProcPrice(PurcStatement& s, int row);
// Every line, then the totals; nothing at all while the first line has no product.
RuleResult ProcPriceAll(PurcStatement& s);
// Splits the VAT-included total typed into line `row`'s total cell.
RuleResult DividePrice(PurcStatement& s, int row);
// Supply and tax sums, the total (less the discount) and the grand total. The
// discount is a whole number: another throws ConvertError once the sums are set.
RuleResult ProcSum(PurcStatement& s);

// The VAT box of a loaded statement, from its stored lines: off only when a
// taxable line that would carry tax at the rate was stored without any. A line
// of a few won has no tax either way and says nothing.
bool vatOnForStoredLines(const std::vector<PurcLine>& lines, int vatRate);

// The first line (0-based) whose quantity × price does not fit its cell.
std::optional<int> lineBeyondSupply(const std::vector<PurcLine>& lines);

// The first line (0-based) with a product but no quantity.
std::optional<int> lineWithoutQuantity(const std::vector<PurcLine>& lines);

// Lines without a product go; the rest keep their order.
void removeEmptyLines(PurcStatement& s);
