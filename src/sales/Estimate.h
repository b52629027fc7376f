#pragma once
#include "documents/LetterParties.h"
#include "documents/SaleStatement.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// An estimate (견적서) as its screens hold it: the header, the lines of the
// 14-column grid and the totals. The lines are sales lines: the estimate's
// rules are the sales statement's line arithmetic and totals, read through the
// estimate's own column map, without round-off, balance or collection.

// The estimate grid's columns, in their order.
namespace EstimCol {
enum : int { Pk, Org, Code, Name, Size, Qty, Unit, Price, Supply, Tax, Sum, Duty, Vat, Remark, Count };
// Not shown: the VAT-included total as typed, kept while the line is marked.
enum : int { TypedTotal = Count };
}

// The parties are snapshots at saving.
struct Estimate : LetterParties {
    QString pk;                 // empty until first saved
    QByteArray storedVersion;   // the stored rows' digest as loaded or saved (a change must find it unchanged)
    QString date;               // "yyyy-mm-dd"
    QString memo, con1, con2;
    std::array<QString, 4> remarks;

    std::vector<SaleLine> lines;

    int vatRate = 10;           // the company's rate, whole percent
    bool vatOn = true;          // "부가세를 계산합니다."

    Money supply, tax, discount, total;

    // What a new estimate starts with.
    static QString defaultTerms() { return QStringLiteral("현금결제"); }
    static QString defaultValidity() { return QStringLiteral("견적일로부터 7일"); }
};

namespace EstimRules {

// A grid row of the estimate (14 cells and the typed total kept after them) as
// a sales line, and back. An amount cell that is no number throws ConvertError.
SaleLine lineFromCells(const QStringList& cells);
QStringList cells(const SaleLine& line);

// The sales statement's rules on the estimate; RuleResult::focusColumn is an
// estimate column.
RuleResult ProcPrice(Estimate& e, int row);
RuleResult ProcPriceAll(Estimate& e);
RuleResult DividePrice(Estimate& e, int row);
RuleResult ProcSum(Estimate& e);

// The stored order of line i (0-based) of n lines: "01", "02", ... and as many
// digits as n needs, so that text order is line order.
QString lineOrder(int index, int count);

// The amount in Korean words as an estimate states it: 1,234,500 gives
// "일백이십삼만사천오백"; 0 gives "영"; a negative amount "마이너스 ..."; decimals dropped.
QString amountInWords(const Money& amount);

}
