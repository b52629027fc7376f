/*
 * Builds a month's register from two queries, one for slip headers and one for item lines. The
 * lines are read twice: first to find which items occur, which fixes the block height and each
 * item's cell, then, once the slip blocks exist, to fill in the amounts. Two lookups link the
 * passes, from item to cell and from slip key to block. The pay, deduction and net totals come
 * from the stored header sums, while the total under each item is added up from the lines.
 */
#include "paybook/PayrollRegister.h"

#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "data/Query.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace {

const QString kPay = QStringLiteral("P");

// Lines of a class are told apart by class and code: an item renamed during the
// month stays one column, and two items of one name stay two.
QString itemKey(const QString& cls, const QString& code)
{
    return cls + QLatin1Char('\t') + code;
}

}

// Each side needs its items plus its total cells, divided by its columns and rounded up; the
// larger result wins, with 3 as the minimum. For example, 20 pay items make 21 cells and fit 3
// rows, while 21 items make 22 cells and need 4. Deductions need a fourth row from the 17th item,
// as 19 cells exceed 6 columns of 3.
int PayrollRegister::heightFor(int p, int c)
{
    // Seven pay columns less the pay total, six deduction columns less the two totals.
    const auto need = [](int items, int columns) { return (items + columns - 1) / columns; };
    return std::max({3, need(p + 1, 7), need(c + 2, 6)});
}

PayrollRegister PayrollRegister::of(const QSqlDatabase& db, const QString& year, const QString& month)
{
    PayrollRegister r;

    Query slips(db);
    slips.add(QStringLiteral("select pb_pk, emp_code, emp_name, emo_name, emp_pos, emp_tax, %1, %2, %3 from PayBook1")
                  .arg(MoneySql::column(QStringLiteral("pb_paysum"), QStringLiteral("pb_paysum")),
                       MoneySql::column(QStringLiteral("pb_cutsum"), QStringLiteral("pb_cutsum")),
                       MoneySql::column(QStringLiteral("pb_final"), QStringLiteral("pb_final"))));
    slips.add(QStringLiteral(" where pb_year = :pb_year and pb_month = :pb_month"));
    slips.add(QStringLiteral(" order by emp_code, pb_pk"));
    slips.param(QStringLiteral("pb_year"), year).param(QStringLiteral("pb_month"), month);
    slips.open();

    Query lines(db);
    lines.add(QStringLiteral("select a.pb_pk, b.pi_class, b.pi_code, b.pi_name, %1 from PayBook1 a")
                  .arg(MoneySql::column(QStringLiteral("b.pi_paysum"), QStringLiteral("pi_paysum"))));
    lines.add(QStringLiteral("  join PayBook2 b on a.pb_pk = b.pb_pk"));
    lines.add(QStringLiteral(" where a.pb_year = :pb_year and a.pb_month = :pb_month"));
    lines.add(QStringLiteral(" order by a.emp_code, a.pb_pk, b.pi_code"));
    lines.param(QStringLiteral("pb_year"), year).param(QStringLiteral("pb_month"), month);
    lines.open();

    // The items in use: every class and code the month's lines hold, by code.
    QMap<QString, QString> payNames, cutNames;
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool pay = lines.text(QStringLiteral("pi_class")) == kPay;
        // The lookup adds an empty name for a new code, and the first non-empty name in line order
        // is kept. If a code reads A on one slip and B on a later one, the heading shows A.
        QString& name = (pay ? payNames : cutNames)[lines.text(QStringLiteral("pi_code"))];
        if (name.isEmpty())
            name = lines.text(QStringLiteral("pi_name"));
    }
    for (auto it = payNames.cbegin(); it != payNames.cend(); ++it)
        r.pay << Item{it.key(), it.value()};
    for (auto it = cutNames.cbegin(); it != cutNames.cend(); ++it)
        r.cut << Item{it.key(), it.value()};
    // Must be set before payCell and cutCell are used, since both divide by it.
    r.height = heightFor(r.pay.size(), r.cut.size());
    const int h = r.height;

    // Appends h blank rows under one key and returns the index of the first, keeping rows and keys
    // equally long.
    const auto addBlock = [&r, h](const QString& key) {
        for (int i = 0; i < h; ++i) {
            r.rows << QStringList(Columns);
            r.keys << key;
        }
        return r.rows.size() - h;
    };
    // Looks the cell up afresh on each call, because a reference kept across addBlock could dangle
    // when the list grows.
    const auto cell = [&r](int col, int row) -> QString& { return r.rows[row][col]; };

    // The heading.
    addBlock(QString());
    cell(0, 0) = QStringLiteral("사원번호");
    cell(1, 0) = QStringLiteral("성명");
    cell(0, 1) = QStringLiteral("부서");
    cell(1, 1) = QStringLiteral("직책");
    cell(0, 2) = QStringLiteral("세액비율");
    cell(8, h - 1) = QStringLiteral("급여총액");
    cell(14, h - 2) = QStringLiteral("공제총액");
    cell(14, h - 1) = QStringLiteral("차인지급");
    QHash<QString, std::pair<int, int>> place;   // item -> (column, row within a block)
    for (int k = 0; k < r.pay.size(); ++k) {
        const auto [c, row] = r.payCell(k);
        cell(c, row) = r.pay[k].name;
        place.insert(itemKey(kPay, r.pay[k].code), {c, row});
    }
    for (int k = 0; k < r.cut.size(); ++k) {
        const auto [c, row] = r.cutCell(k);
        cell(c, row) = r.cut[k].name;
        place.insert(itemKey(QStringLiteral("C"), r.cut[k].code), {c, row});
    }

    if (slips.isEmpty()) {
        // The added block is cut to one row, so a height of 3 leaves 4 rows in all. The slip count
        // stays 0, which keeps isTotalRow false for them.
        addBlock(QString());
        r.rows.resize(h + 1);
        r.keys.resize(h + 1);
        return r;
    }

    // A block per slip, with its three totals.
    Money paySum, cutSum, finalSum;
    // Holds the index of a block's first row, unlike the member blockOf, which gives a block
    // number. With a height of 3 the first slip starts at row 3 and the second at row 6.
    QHash<QString, int> blockOf;
    for (slips.first(); !slips.eof(); slips.next()) {
        const QString key = slips.text(QStringLiteral("pb_pk"));
        const int b = addBlock(key);
        blockOf.insert(key, b);
        const QString tax = slips.text(QStringLiteral("emp_tax")).trimmed();
        cell(0, b) = slips.text(QStringLiteral("emp_code"));
        cell(1, b) = slips.text(QStringLiteral("emp_name"));
        cell(0, b + 1) = slips.text(QStringLiteral("emo_name"));
        cell(1, b + 1) = slips.text(QStringLiteral("emp_pos"));
        cell(0, b + 2) = (tax.isEmpty() ? QStringLiteral("100") : tax) + QLatin1Char('%');
        const Money pay = MoneySql::read(slips.value(QStringLiteral("pb_paysum")));
        const Money cut = MoneySql::read(slips.value(QStringLiteral("pb_cutsum")));
        const Money fin = MoneySql::read(slips.value(QStringLiteral("pb_final")));
        cell(8, b + h - 1) = FormatAmountText(pay);
        cell(14, b + h - 2) = FormatAmountText(cut);
        cell(14, b + h - 1) = FormatAmountText(fin);
        paySum += pay;
        cutSum += cut;
        finalSum += fin;
        ++r.slips;
    }

    // The item amounts, and the items' totals.
    QHash<QString, Money> amounts;   // "block row \t column" -> amount
    QHash<QString, Money> itemTotals;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString item = itemKey(lines.text(QStringLiteral("pi_class")), lines.text(QStringLiteral("pi_code")));
        const auto at = place.constFind(item);
        const auto b = blockOf.constFind(lines.text(QStringLiteral("pb_pk")));
        // A line is left out when its item has no cell or its slip was not among the headers read.
        if (at == place.constEnd() || b == blockOf.constEnd())
            continue;
        const Money m = MoneySql::read(lines.value(QStringLiteral("pi_paysum")));
        const int row = *b + at->second;
        // Keyed by table row and column, so a repeated item on one slip is summed: lines of 1000
        // and 500 leave 1500 in the cell.
        Money& shown = amounts[QStringLiteral("%1\t%2").arg(row).arg(at->first)];
        shown += m;
        cell(at->first, row) = FormatAmountText(shown);
        itemTotals[item] += m;
        r.lines = true;
    }

    // The total block.
    const int t = addBlock(QString());
    for (int i = 0; i < h; ++i)
        r.keys[t + i].clear();
    cell(0, t) = QStringLiteral("합 계");
    for (auto it = place.cbegin(); it != place.cend(); ++it)
        cell(it->first, t + it->second) = FormatAmountText(itemTotals.value(it.key()));
    cell(8, t + h - 1) = FormatAmountText(paySum);
    cell(14, t + h - 2) = FormatAmountText(cutSum);
    cell(14, t + h - 1) = FormatAmountText(finalSum);
    return r;
}
