/*
 * Does the invoice arithmetic and checks on plain values, without database or widgets and with no
 * state kept between calls. Quantities and prices become whole-won supplies and taxes, CalcSum
 * adds the lines up, and other functions judge typed numbers and dates or give the codes stored
 * with an invoice. Two roundings must stay apart: computedTax cuts, while typedTax rounds to the
 * nearest won.
 */
#include "taxinvoice/TaxInvoice.h"

#include <algorithm>

#include "core/AmountText.h"
#include "core/ConvertError.h"

#include <QDate>

namespace InvoiceRules {

Money lineSupply(Money qty, Money price)
{
    return Money::productToWon(qty, price);
}

Money computedTax(Money supply, TaxRate rate)
{
    if (rate == TaxRate::Zero)
        return Money();
    // Cuts where typedTax rounds: a supply of 12,355 has a tenth of 1,235.5, giving 1,235 here and
    // 1,236 there.
    return supply.mulDiv(1, 10).truncToWon();
}

Money typedTax(Money supply, TaxRate rate)
{
    if (rate == TaxRate::Zero)
        return Money();
    return supply.mulDiv(1, 10).roundToWonHalfEven();
}

namespace {

using i128 = __int128;

// n ÷ d rounded to the nearest whole, a half to the even one.
i128 divHalfEven(i128 n, i128 d)
{
    // Moves the sign to n, so that n alone tells which way to round. Callers must keep d from
    // being zero.
    if (d < 0)
        n = -n, d = -d;
    i128 q = n / d, r = n % d;
    if (r < 0)
        r = -r;
    const i128 twice = 2 * r;
    // 7 ÷ 2 leaves a half on the odd 3 and becomes 4, while 5 ÷ 2 stays 2. The step follows n
    // because q may be 0: -3 ÷ 4 becomes -1.
    if (twice > d || (twice == d && q % 2 != 0))
        q += n < 0 ? -1 : 1;
    return q;
}

Money fromRaw(i128 raw)
{
    // The lowest 64-bit value is refused as well, so a result can be negated without overflow.
    if (raw > INT64_MAX || raw < -INT64_MAX)
        throw ConvertError(QStringLiteral("금액이 처리할 수 있는 범위를 넘었습니다."));
    return Money::fromRaw(int64_t(raw));
}

}

std::optional<Money> unitPriceOf(Money supply, Money goods)
{
    if (goods.isZero())
        return std::nullopt;
    // Cents: supply × 100 ÷ goods, then back to ten-thousandths.
    const i128 cents = divHalfEven(i128(supply.raw()) * 100, i128(goods.raw()));
    // A supply of 10,000 over 3 goods gives 333,333 cents, a price of 3,333.33.
    const i128 raw = cents * (Money::Scale / 100);
    // Past the money type there is no price to show: the line keeps the one it was given.
    if (raw > INT64_MAX || raw < -INT64_MAX)
        return std::nullopt;
    return Money::fromRaw(int64_t(raw));
}

Share shareOf(Money goods, Money supply, Money tax, Money n)
{
    // Taking all the goods returns the exact amounts unrounded. The zero test also keeps the
    // division below from a zero divisor.
    if (n == goods || goods.isZero())
        return {supply, tax};
    const auto part = [&](Money m) {
        // Both factors carry the scale, so dividing by goods and Scale leaves whole won: 1 of 3
        // goods takes 3,333 of 10,000. Shares taken one by one need not add up to the whole (3 ×
        // 3,333 is 9,999).
        return fromRaw(divHalfEven(i128(m.raw()) * n.raw(), i128(goods.raw()) * Money::Scale) * Money::Scale);
    };
    return {part(supply), part(tax)};
}

Split splitTotal(Money total)
{
    const VatSplit s = splitVatIncluded(total);
    return {s.supply, s.tax};
}

bool CheckNumDot(const QString& text, bool dots)
{
    // A sign or a point with no digit is no number.
    if (!text.isEmpty() && !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    const qsizetype minus = text.indexOf(QLatin1Char('-'));
    if (minus > 0 || (minus == 0 && text.indexOf(QLatin1Char('-'), 1) >= 0))
        return false;
    if (dots) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point == 0 || (point > 0 && text.indexOf(QLatin1Char('.'), point + 1) >= 0))
            return false;
    }
    return true;
}

int CheckNumDot2(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

std::optional<QString> CheckDateString5(const QString& lineDate, const QString& writingDate)
{
    const QDate w = QDate::fromString(writingDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!w.isValid())
        return std::nullopt;
    QString t = lineDate;
    t.remove(QLatin1Char(' '));
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    // A bare day such as "7" gets month 0 and fails the range check below.
    QString monthText = dash >= 1 ? t.left(dash) : QStringLiteral("0");
    QString dayText = dash >= 0 ? t.mid(dash + 1) : t;
    if (dayText.isEmpty())
        dayText = QStringLiteral("0");
    bool okMonth = false, okDay = false;
    const int month = monthText.toInt(&okMonth);
    const int day = dayText.toInt(&okDay);
    if (!okMonth || !okDay || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // The month is known to be 1 to 12 by now. The writing date's year decides whether 2-29
    // exists.
    if (day > QDate(w.year(), month, 1).daysInMonth())
        return std::nullopt;
    // For a writing date of 2024-03-15, "3-7" gives "03-07" and "3-16" gives none.
    if (month != w.month() || day > w.day())
        return std::nullopt;
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

bool isMonthDayForm(const QString& lineDate)
{
    QString t = lineDate;
    t.remove(QLatin1Char(' '));
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() || parts[1].size() > 2)
        return false;
    bool okMonth = false, okDay = false;
    const int month = parts[0].toInt(&okMonth), day = parts[1].toInt(&okDay);
    // Only the form counts, so "2-31" passes here though CheckDateString5 refuses it.
    return okMonth && okDay && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

QString monthDay(const QString& writingDate)
{
    const QDate w = QDate::fromString(writingDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return w.isValid() ? w.toString(QStringLiteral("MM-dd")) : QString();
}

Totals CalcSum(const std::vector<InvoiceLine>& lines, InvoiceKind kind)
{
    Totals t;
    for (const InvoiceLine& l : lines) {
        if (l.supply)
            t.supply += *l.supply;
        // A tax left on a line of a tax-free invoice is not counted.
        if (kind == InvoiceKind::Taxed && l.tax)
            t.tax += *l.tax;
    }
    t.total = t.supply + t.tax;
    return t;
}

bool fitsTotalBox(Money m)
{
    // 99,999,999,999 takes exactly 14 characters and fits; one won more does not.
    return FormatAmountText(m.isNegative() ? -m : m).size() <= kTotalBoxChars;
}

QString typeCode(InvoiceKind kind, TaxRate rate)
{
    if (kind == InvoiceKind::TaxFree)
        return QStringLiteral("0301");
    return rate == TaxRate::Zero ? QStringLiteral("0102") : QStringLiteral("0101");
}

QString amendedTypeCode(InvoiceKind kind, TaxRate rate)
{
    if (kind == InvoiceKind::TaxFree)
        return QStringLiteral("0401");
    return rate == TaxRate::Zero ? QStringLiteral("0202") : QStringLiteral("0201");
}

bool paymentSplitMatches(const TaxInvoice& inv)
{
    const QString parts[] = {inv.cash, inv.check, inv.draft, inv.receivable};
    bool any = false;
    Money sum;
    for (const QString& p : parts) {
        if (p.trimmed().isEmpty())
            continue;
        // A typed 0 counts as filled: "0" as the only part does not match a total of 11,000.
        any = true;
        sum += Money::fromAmountText(p.trimmed());
    }
    return !any || sum == inv.total;
}

QList<AmendReason> amendReasons(InvoiceKind kind)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    QList<AmendReason> r = {{taxed ? QStringLiteral("일반세금계산서") : QStringLiteral("일반계산서"), QString()},
                            {QStringLiteral("기재사항 착오정정 등"), QStringLiteral("01")},
                            {QStringLiteral("착오에 의한 이중발급 등"), QStringLiteral("06")},
                            {QStringLiteral("공급가액 변동"), QStringLiteral("02")},
                            {QStringLiteral("계약의 해제"), QStringLiteral("04")},
                            {QStringLiteral("환입"), QStringLiteral("03")}};
    if (taxed)
        r << AmendReason{QStringLiteral("내국신용장 등 사후개설"), QStringLiteral("05")};
    return r;
}

}
