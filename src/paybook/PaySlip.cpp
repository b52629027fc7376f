/*
 * Works out the amounts and totals of a pay slip held in memory, along with the dependants count
 * and the month before. Formulas read the amounts that other lines hold at that moment, so the
 * lines they refer to must be filled first. recompute comes after the line amounts are settled: it
 * derives the pay totals, has the tax computed from them, writes the tax lines and then sums the
 * deductions.
 */
#include "paybook/PaySlip.h"
#include "paybook/Formula.h"
#include "paybook/Withholding.h"

#include "core/AmountText.h"
#include "data/Query.h"

namespace PaySlipCalc {

Money formulaValue(std::vector<SlipLine>& lines, size_t row)
{
    const Money v = Formula::evaluate(lines[row].formula, [&lines](const QString& code) -> std::optional<Money> {
        for (SlipLine& l : lines) {
            if (l.code != code)
                continue;
            // The "0" is written into the referred line itself, which is why the lines are passed
            // as changeable. Where a code occurs twice, the first line is used.
            if (l.amount.trimmed().isEmpty())
                l.amount = QStringLiteral("0");
            return Money::fromAmountText(l.amount);
        }
        return std::nullopt;
    });
    return v.roundToWonHalfEven();
}

Money countAmount(std::vector<SlipLine>& lines, size_t row)
{
    const Money count = Money::fromAmountText(lines[row].count);
    // The formula's value is already rounded before it is multiplied: 3,333.33 with a count of 3
    // gives 9,999, not 10,000. Without a formula the amount is 0.
    const Money value = lines[row].formula.trimmed().isEmpty() ? Money() : formulaValue(lines, row);
    return (count * value).roundToWonHalfEven();
}

PayTotals payTotals(const std::vector<SlipLine>& pay)
{
    PayTotals t;
    Money p02, p03;
    for (const SlipLine& l : pay) {
        const Money amount = Money::fromAmountText(l.amount);
        // The tax mark is tested before the codes, so a P02 or P03 line marked "1" is taxable in
        // full and uses up none of its allowance.
        if (l.tax == QLatin1String("1"))
            t.taxable += amount;
        else if (l.code == QLatin1String("P02"))
            p02 += amount;
        else if (l.code == QLatin1String("P03"))
            p03 += amount;
        else
            t.free += amount;
    }
    auto capped = [&t](Money amount, qint64 cap) {
        const Money c = Money::fromWon(cap);
        if (amount > c) {
            t.free += c;
            t.taxable += amount - c;
        } else {
            t.free += amount;
        }
    };
    // The cap applies to the sum of the lines: two P02 lines of 70,000 make 140,000, of which
    // 100,000 is free and 40,000 taxable.
    capped(p02, 100'000);
    capped(p03, 200'000);
    return t;
}

QString recompute(PaySlip& slip, const QSqlDatabase& ref)
{
    const PayTotals t = payTotals(slip.pay);
    slip.payTax = t.taxable;
    slip.payFree = t.free;
    slip.paySum = t.taxable + t.free;
    const Withholding::Result r = Withholding::compute(ref, slip.payTax, slip.depFam, slip.tax);
    // The tax lines are replaced before the deductions are added up, so the total holds the new
    // tax and not the previous one.
    for (SlipLine& l : slip.cut) {
        if (l.code == QLatin1String("C05"))
            l.amount = r.ok ? FormatAmountText(r.taxes.income) : QString();
        else if (l.code == QLatin1String("C06"))
            l.amount = r.ok ? FormatAmountText(r.taxes.local) : QString();
    }
    if (!r.ok) {
        slip.cutSum = Money();
        slip.final = Money();
        return r.message;
    }
    Money cut;
    for (const SlipLine& l : slip.cut)
        cut += Money::fromAmountText(l.amount);
    slip.cutSum = cut;
    slip.final = slip.paySum - cut;
    return {};
}

std::optional<int> dependantsCount(const QStringList& numbers, const QDate& today)
{
    // Dates are compared as "yyyy.mm.dd" texts, which sort like dates because each part has a
    // fixed width. In 2025 the limit is "2005.01.01".
    const QString limit = QStringLiteral("%1.01.01").arg(today.year() - 20);
    int all = 0, young = 0;
    for (const QString& number : numbers) {
        // Read with or without the dash (numbers imported from elsewhere).
        QString n = number;
        n.remove(QLatin1Char('-'));
        if (n.size() < 7)
            return std::nullopt;
        QString century;
        switch (n.at(6).unicode()) {
        case '1': case '2': case '5': case '6': century = QStringLiteral("19"); break;
        case '3': case '4': case '7': case '8': century = QStringLiteral("20"); break;
        case '9': case '0': century = QStringLiteral("18"); break;
        default: return std::nullopt;
        }
        const QString born = century + n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 2) + QLatin1Char('.') + n.mid(4, 2);
        ++all;
        if (born >= limit)
            ++young;
    }
    // Three dependants with two young ones give 3 + 2 - 1 = 4; with one young one the count stays
    // 3.
    return young > 0 ? all + young - 1 : all;
}

std::optional<int> dependantsCount(const QSqlDatabase& db, const QString& empPk, const QDate& today)
{
    Query q(db, QStringLiteral("select emf_ssn from emp_fam where emp_pk = :emp_pk"));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    QStringList numbers;
    for (; !q.eof(); q.next())
        numbers << q.text(QStringLiteral("emf_ssn")).trimmed();
    return dependantsCount(numbers, today);
}

std::pair<QString, QString> previousMonth(const QString& year, const QString& month)
{
    int y = year.toInt();
    int m = month.toInt() - 1;
    if (m < 1) {
        m = 12;
        --y;
    }
    return {QString::number(y), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))};
}

}
