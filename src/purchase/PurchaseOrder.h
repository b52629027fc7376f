#pragma once
#include "documents/LetterParties.h"
#include "documents/PurcStatement.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// A purchase order (발주서) as its screens hold it: the letter's header, the
// lines of the 14-column grid and the totals. The lines are purchase lines and
// are computed by the purchase statement's rules, read through the order's
// own column map; an order has no discount, balance or books.

// The order grid's columns, in their order.
namespace OrderCol {
enum : int { Pk, Org, Code, Name, Size, Qty, Unit, Price, Supply, Tax, Sum, Duty, Vat, Remark, Count };
// A cell kept after the columns, never shown: the VAT-included total as typed,
// so that switching the VAT box off and on keeps it.
enum : int { TypedTotal = Count };
}

// The parties are snapshots at saving.
struct PurchaseOrder : LetterParties {
    QString pk;                 // empty until first saved
    QByteArray storedVersion;   // the stored rows' digest as loaded or saved (a change must find it unchanged)
    QString date;               // 발주일 "yyyy-mm-dd"
    QString date2 = kEmptyDate; // 납기일: may stay the empty mask; otherwise a real date
    QString memo, con1;
    std::array<QString, 4> remarks;

    std::vector<PurcLine> lines;

    int vatRate = 10;           // the company's rate, whole percent
    bool vatOn = true;          // "부가세를 계산합니다."

    Money supply, tax, total;
};

namespace OrderRules {

// A grid row of the order (14 cells and the typed total) as a purchase line, and back. An amount
// cell that is no number throws ConvertError.
PurcLine lineFromCells(const QStringList& cells);
QStringList cells(const PurcLine& line);

// The statement's rules on the order; RuleResult::focusColumn is an order column.
RuleResult ProcPrice(PurchaseOrder& o, int row);
RuleResult ProcPriceAll(PurchaseOrder& o);
RuleResult DividePrice(PurchaseOrder& o, int row);
RuleResult ProcSum(PurchaseOrder& o);
// Lines whose quantity × price is no longer their supply (a quantity or price
// changed without Enter) are priced again, then the totals; a VAT-included
// line keeps its typed total and a line without a price its typed supply.
RuleResult repriceChanged(PurchaseOrder& o);

// The stored order of line i (0-based) of n lines: "01", "02", ... "100".
QString lineOrder(int index, int count);

}
