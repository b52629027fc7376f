/*
 * Reads and writes the yearly rate editions and works out an employee's premiums from them. Money
 * columns pass through MoneySql in both directions, and the premium functions take and return
 * amount texts. For the pension and the health insurance the edition supplies only the floor, the
 * ceiling and the premiums paid there; the rate arrives as a separate text. What lies between
 * those bounds, and the other two premiums altogether, goes through the one shared rule.
 */
#include "paybook/PayRates.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "books/MoneySql.h"
#include "data/Query.h"

namespace {
// save pairs these names by position with its own list of figures, so both must keep the same
// order and length.
const char* const kFigures[] = {"pr_np",     "pr_hi",      "pr_lc",      "pr_ei",     "pr_np_low",  "pr_np_lowp",
                                "pr_np_high", "pr_np_highp", "pr_hi_low", "pr_hi_lowp", "pr_hi_high", "pr_hi_highp"};

// The figures read as text, so no double rounds them on the way.
QString selectList()
{
    QString list = QStringLiteral("pr_year");
    for (const char* f : kFigures)
        list += QStringLiteral(", ") + MoneySql::column(QLatin1String(f), QLatin1String(f));
    return list;
}

Money money(const Query& q, const char* field)
{
    return MoneySql::read(q.value(QLatin1String(field)));
}

// base × rate ÷ 100, exactly, cut to 10 won towards zero (never rounded first).
QString rule(Money base, const QString& rate)
{
    const Money r = Money::parse(UnformatAmountText(rate));
    // raw × raw holds Scale² per won; ÷ 100 for the percent, ÷ 10 for the tens.
    const __int128 tens = static_cast<__int128>(base.raw()) * r.raw() / (__int128(Money::Scale) * Money::Scale * 1000);
    // tens counts units of ten won, hence the limit of MaxWon / 10. The test has to come before
    // the cast to int64_t, which could cut off a larger value.
    if (tens > Money::MaxWon / 10 || tens < -(Money::MaxWon / 10))
        throw ConvertError(QStringLiteral("금액이 너무 큽니다."));
    // For example, 2,345,000 won at 4.5 percent is 105,525 won; tens becomes 10,552 and the result
    // 105,520 won.
    return FormatAmountText(Money::fromWon(static_cast<int64_t>(tens) * 10));
}
}

namespace PayRates {

std::optional<RateEdition> forYear(const QSqlDatabase& db, int year)
{
    Query q(db);
    q.add(QStringLiteral("select first 1 ") + selectList() + QStringLiteral(" from PayRate where pr_year <= :y order by pr_year desc"));
    q.param(QStringLiteral("y"), QString::number(year));
    q.open();
    if (q.isEmpty()) {
        // The first statement and its parameter are cleared so that the same query can ask for the
        // earliest edition instead.
        q.clear();
        q.add(QStringLiteral("select first 1 ") + selectList() + QStringLiteral(" from PayRate order by pr_year"));
        q.open();
        if (q.isEmpty())
            return std::nullopt;
    }
    RateEdition e;
    e.year = q.text(QStringLiteral("pr_year"));
    e.np = money(q, "pr_np");
    e.hi = money(q, "pr_hi");
    e.lc = money(q, "pr_lc");
    e.ei = money(q, "pr_ei");
    e.npLow = money(q, "pr_np_low");
    e.npLowPremium = money(q, "pr_np_lowp");
    e.npHigh = money(q, "pr_np_high");
    e.npHighPremium = money(q, "pr_np_highp");
    e.hiLow = money(q, "pr_hi_low");
    e.hiLowPremium = money(q, "pr_hi_lowp");
    e.hiHigh = money(q, "pr_hi_high");
    e.hiHighPremium = money(q, "pr_hi_highp");
    return e;
}

QStringList years(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select pr_year from PayRate order by pr_year desc"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(QStringLiteral("pr_year"));
    return out;
}

// Zero is allowed for each rate and amount, but a floor must be strictly below its ceiling, so
// leaving both at 0 is refused.
bool valid(const RateEdition& e)
{
    bool ok = e.year.size() == 4;
    for (QChar c : e.year)
        ok = ok && c.isDigit();
    for (Money m : {e.np, e.hi, e.lc, e.ei, e.npLow, e.npLowPremium, e.npHigh, e.npHighPremium, e.hiLow,
                    e.hiLowPremium, e.hiHigh, e.hiHighPremium})
        ok = ok && !m.isNegative();
    return ok && e.npLow < e.npHigh && e.hiLow < e.hiHigh;
}

void save(const QSqlDatabase& db, const RateEdition& e)
{
    // The old row is deleted and the new one inserted before the single commit, so a replacement
    // never becomes visible as a missing year.
    Transaction tx(db);
    Query del(db);
    del.add(QStringLiteral("delete from PayRate where pr_year=:pr_year"));
    del.param(QStringLiteral("pr_year"), e.year);
    del.exec();
    Query q(db);
    QString columns = QStringLiteral("pr_year"), values = QStringLiteral(":pr_year");
    // Each parameter carries the name of its column, which lets the loop below bind the values
    // from the same list.
    for (const char* f : kFigures) {
        columns += QStringLiteral(", ") + QLatin1String(f);
        values += QStringLiteral(", ") + MoneySql::param(QLatin1String(f));
    }
    q.add(QStringLiteral("insert into PayRate (") + columns + QStringLiteral(")"));
    q.add(QStringLiteral(" values(") + values + QStringLiteral(")"));
    q.param(QStringLiteral("pr_year"), e.year);
    const Money figures[] = {e.np,     e.hi,          e.lc,    e.ei,         e.npLow,  e.npLowPremium,
                             e.npHigh, e.npHighPremium, e.hiLow, e.hiLowPremium, e.hiHigh, e.hiHighPremium};
    for (size_t i = 0; i < std::size(kFigures); ++i)
        q.param(QLatin1String(kFigures[i]), MoneySql::value(figures[i]));
    q.exec();
    tx.announce(Topic::PayRate, e.year);
    tx.commit();
}

}

namespace Premiums {

QString pensionBase(const QString& basePay)
{
    const Money b = Money::fromAmountText(basePay);
    // Fractions of a won go first, then integer division drops the rest: 2,345,678 becomes
    // 2,345,000.
    return FormatAmountText(Money::fromWon(b.truncToWon().won() / 1000 * 1000));
}

QString CalNp(const QString& base, const QString& rate, const RateEdition& e)
{
    if (base.trimmed().isEmpty())
        return QStringLiteral("0");
    const Money b = Money::fromAmountText(base);
    if (b <= Money())
        return {};
    // Both comparisons are strict: a base exactly on the floor or the ceiling still goes through
    // the rule. The rate text is read only there, so outside the bounds a faulty rate raises no
    // error.
    if (b < e.npLow)
        return FormatAmountText(e.npLowPremium);
    if (b > e.npHigh)
        return FormatAmountText(e.npHighPremium);
    return rule(b, rate);
}

QString CalHi(const QString& base, const QString& rate, const RateEdition& e)
{
    if (base.trimmed().isEmpty())
        return QStringLiteral("0");
    const Money b = Money::fromAmountText(base);
    if (b <= Money())
        return {};
    // Unlike the pension, the bounds themselves belong to the fixed premiums: a base equal to
    // hiLow already pays hiLowPremium.
    if (b <= e.hiLow)
        return FormatAmountText(e.hiLowPremium);
    if (b >= e.hiHigh)
        return FormatAmountText(e.hiHighPremium);
    return rule(b, rate);
}

QString CalLc(const QString& healthPremium, const QString& rate)
{
    if (healthPremium.trimmed().isEmpty())
        return {};
    // The percentage is taken of the health premium and not of the pay, so the health premium has
    // to be worked out first.
    return rule(Money::fromAmountText(healthPremium), rate);
}

QString CalEi(const QString& base, const QString& rate)
{
    if (base.trimmed().isEmpty())
        return {};
    // There is no floor, ceiling or test for zero here; a negative base gives a negative amount.
    return rule(Money::fromAmountText(base), rate);
}

}
