#pragma once
#include "documents/TradeStatement.h"

// A sales statement as its screens hold it: the header, the lines of the grid,
// the totals and the money taken with it. The rules below (line arithmetic,
// totals, round-off, collection) work on this value alone, so the entry, change,
// return and view screens and the store compute alike.

namespace SaleCol = TradeCol;

struct SaleLine : TradeLine {
    // The purchase price shown beside the price, and the margin the rules fill.
    std::optional<Money> purchasePrice, margin;
    std::optional<qint64> marginRate;   // whole percent

    QStringList cells() const;
    // Reads a grid row; an amount cell that is no number throws ConvertError.
    static SaleLine fromCells(const QStringList& cells);
};

struct SaleStatement : TradeStatement<SaleLine> {
    bool roundOn = false;       // "합계에서 ... 원 단위 절사"
    QString roundUnit;          // "1", "10", "100" or "1000"
    Money roundOff;

    // Money taken with the statement.
    Money cash, card, draft, collected;
    QString collectDate = kEmptyDate;
    QString cbMemo = QStringLiteral("0");   // "0" nothing, "1" less than the total, "2" all of it
    QString cbPk;                           // key of the collection row, once saved
    bool advance = false;

    // The change screen: the balance before the statement with the statement and
    // its own collection left out, as last read from the money book; none until read.
    std::optional<Money> receivable1;
};

// Recomputes line `row` from its quantity and unit price (Enter on quantity,
// price or supply), then the totals.
RuleResult ProcPrice(SaleStatement& s, int row);
// Recomputes every line (saving, the VAT box), then the totals; nothing at all
// while the first line has no product.
RuleResult ProcPriceAll(SaleStatement& s);
// Splits the VAT-included total typed into line `row`'s total cell.
RuleResult DividePrice(SaleStatement& s, int row);
// The totals, the round-off and the grand total. May switch the VAT box off
// (a statement without taxable lines), recomputing the lines.
RuleResult ProcSum(SaleStatement& s);
// The collected total and its state, then the totals.
RuleResult CollectSum(SaleStatement& s);
// The change screen's totals: those of ProcSum, except that a collection dated
// before the statement goes into the previous balance (receivable1 less the
// collection, when receivable1 was read) instead of coming off the grand total.
RuleResult ProcSum2(SaleStatement& s);
// The change screen's collection sum: ends with ProcSum2 once the collection is dated.
RuleResult CollectSum2(SaleStatement& s);
// The balance before the statement's collection, as its money-book row carries it:
// the grand total plus the collection wherever the totals took it off.
Money balanceBeforeCollection(const SaleStatement& s);

// Digits a round-off unit cuts ("1" → 1 ... "1000" → 4); 0 for any other text.
int roundOffDigits(const QString& unit);
// The unit's code stored with the statement ("1" → "1", "10" → "2", ...), and back.
QString roundUnitCode(const QString& unit);
QString roundUnitFromCode(const QString& code);
// The part of `amount` below 10^digits, cut toward zero: −5,555 with 1 digit gives −5.
Money roundOffCut(Money amount, int digits);

// The grand total counts the collection only when it is dated on or before the statement.
bool collectionCountsInSum(const SaleStatement& s);
// The VAT box of a loaded statement or estimate: off only when a taxable line
// that would carry tax at the rate was stored without any. A line priced 0, or
// of a few won, has no tax either way and says nothing (first or last).
bool vatOnForLoadedLines(const std::vector<SaleLine>& lines, int vatRate = 10);

