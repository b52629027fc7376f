/*
 * Checks three pieces of calculation and text handling without a screen or a database: the
 * evaluator for pay item formulas, the registration number rules and the social insurance
 * premiums. The cases sit in tables that pair an input with the exact text expected back, so a
 * change in rounding, digit grouping or message wording shows as a text difference. errorOf turns
 * a formula's failure into its message, so faults are compared the same way as results. In the
 * premium table the result of one calculation feeds the next, which makes the order of the calls
 * part of the test.
 */
#include "core/ConvertError.h"
#include "core/RegNo.h"
#include "paybook/Formula.h"
#include "paybook/PayRates.h"

#include <gtest/gtest.h>
#include <map>

namespace {
std::string s(const QString& t)
{
    return t.toStdString();
}

// The error text a formula gives, or "" when it evaluates.
QString errorOf(const QString& formula, const Formula::Lookup& lookup = {})
{
    // Only FormulaError becomes text. An exception of another type leaves the helper and fails the
    // test, so a wrong kind of error can't pass for a message.
    try {
        Formula::evaluate(formula, lookup);
    } catch (const FormulaError& e) {
        return e.message();
    }
    return {};
}
}

TEST(FormulaTest, UsualPrecedenceUnaryMinusNestingAndDivision)
{
    // In 100/3*3 the quotient is rounded to 33.3333 before it is multiplied, which gives 99.9999
    // and not 100. 0.0003*0.5 is exactly 0.00015 and goes up to 0.0002, while 0.0005*0.5 is
    // 0.00025 and goes down to 0.0002.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"42", "42"},
        {"  42  ", "42"},
        {"2*3+4*5", "26"},
        {"8/2*2", "8"},             // left to right, not every * before every /
        {"10-2+3", "11"},           // left to right, not every + before every -
        {"2-5*3", "-13"},
        {"1+2-5-1", "-3"},
        {"100/3*3", "99.9999"},     // each quotient to four decimals
        {"2.5*2", "5"},
        {"10/4", "2.5"},
        {"2/3", "0.6667"},
        {"0.0003*0.5", "0.0002"},   // halves to the even neighbour
        {"0.0001*0.5", "0"},
        {"0.0005*0.5", "0.0002"},
        {"200 * 1.5", "300"},
        {"-5", "-5"},
        {"-5*2", "-10"},
        {"10--3", "13"},
        {"-(2+3)*2", "-10"},
        {"(1-5+0)*2", "-8"},
        {"(4+5)*(6+7)", "117"},
        {"((1+2)*3)+(4*5)", "29"},
        {"( 2 + 3 ) * 2", "10"},
        {"2*(3+(4-(1+1))*2)", "14"},
        // A decimal exponent: E followed by digits.
        {"1E3", "1000"},
        {"1.5e2+1", "151"},
        {"(2+3e0)*2", "10"},
        {"0E999999999999", "0"},
    };
    for (const auto& [formula, result] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(s(EvaluateFormula(QString::fromUtf8(formula))), result);
    }
    EXPECT_EQ(s(EvaluateFlat(QStringLiteral("2-5*3"))), "-13");
}

TEST(FormulaTest, ReferencesTakeTheItemsAmounts)
{
    // The deduction is negative so that a minus sign coming from an amount, not from the formula
    // text, is covered too.
    const std::map<QString, Money> amounts{{"P01", Money::fromWon(2000000)},
                                           {"P02", Money::fromWon(100000)},
                                           {"C01", Money::fromWon(-500)}};
    // An unknown code answers nullopt, which evaluate reports by name. The amount is wrapped in an
    // optional because both arms of the conditional need a common type.
    const Formula::Lookup lookup = [&](const QString& code) -> std::optional<Money> {
        const auto it = amounts.find(code);
        return it == amounts.end() ? std::nullopt : std::optional<Money>(it->second);
    };
    const std::pair<const char*, const char*> cases[] = {
        {"[P01]*1.5", "3000000"},
        {"([P01]+[P02])/2", "1050000"},
        {"[P01]/209*8", "76555.024"},
        {"[C01]*2", "-1000"},
        {"-[C01]", "500"},
        {"[ P01 ]", "2000000"},
    };
    for (const auto& [formula, result] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(s(Formula::evaluate(QString::fromUtf8(formula), lookup).toString()), result);
    }
    EXPECT_EQ(s(errorOf("[P09]*2", lookup)), "계산식의 [P09] 항목을 찾을 수 없습니다.");
    EXPECT_EQ(s(errorOf("[]+1", lookup)), "계산식의 [] 항목을 찾을 수 없습니다.");
    // Without the slip's amounts every reference is unknown.
    EXPECT_EQ(s(errorOf("[P01]*2")), "계산식의 [P01] 항목을 찾을 수 없습니다.");
}

TEST(FormulaTest, FaultsAreKoreanMessages)
{
    // Positions in the messages count from 1. A closing bracket where an operand is due is
    // reported by its position, as in ")1+2(", while one left over after a complete formula counts
    // as an unmatched pair, as in "2*(3+4))". An exponent takes digits only, so 1E+3 stops at the
    // plus and names '1E' as the bad number.
    const QString syntax = QStringLiteral("계산식을 확인하십시오.\r\r");
    const std::pair<const char*, QString> cases[] = {
        {"1,000*2", syntax + "2번째 글자 ','을(를) 계산할 수 없습니다."},
        {"5*", syntax + "계산식이 연산자로 끝났습니다."},
        {"*5", syntax + "1번째 글자 '*'을(를) 계산할 수 없습니다."},
        {"5**2", syntax + "3번째 글자 '*'을(를) 계산할 수 없습니다."},
        {"1.2.3", syntax + "'1.2.3'은(는) 올바른 숫자가 아닙니다."},
        {"(2+3", syntax + "'('와 ')'의 짝이 맞지 않습니다."},
        {"2*(3+4))", syntax + "'('와 ')'의 짝이 맞지 않습니다."},
        {")1+2(", syntax + "1번째 글자 ')'을(를) 계산할 수 없습니다."},
        {"()", syntax + "2번째 글자 ')'을(를) 계산할 수 없습니다."},
        {"2*()", syntax + "4번째 글자 ')'을(를) 계산할 수 없습니다."},
        {"abc", syntax + "1번째 글자 'a'을(를) 계산할 수 없습니다."},
        {"[P01", syntax + "'['와 ']'의 짝이 맞지 않습니다."},
        {"5/0", "0으로 나눌 수 없습니다."},
        {"5/(2-2)", "0으로 나눌 수 없습니다."},
        {"922337203685477*10", "금액이 허용 범위를 벗어났습니다."},
        {"1E", syntax + "'1E'은(는) 올바른 숫자가 아닙니다."},
        {"1E+3", syntax + "'1E'은(는) 올바른 숫자가 아닙니다."},
        {"1E20", "금액이 허용 범위를 벗어났습니다."},
    };
    for (const auto& [formula, message] : cases) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(s(errorOf(QString::fromUtf8(formula))), s(message));
    }
    EXPECT_THROW(EvaluateFlat(QStringLiteral("(1+2)")), FormulaError);
    // Deep nesting ends with a message, not a crash.
    EXPECT_FALSE(errorOf(QString(300, QLatin1Char('(')) + "1" + QString(300, QLatin1Char(')'))).isEmpty());
}

TEST(RegNoTest, NumbersAreCheckedAndMasked)
{
    // An empty expected text means the number is refused; accepted ones come back with the dash,
    // typed or not. The digit after the birth date picks the century, so 040229-3 is checked
    // against the leap year 2004.
    const std::pair<const char*, const char*> cases[] = {
        {"850101-1234567", "850101-1234567"},
        {"8501011234567", "850101-1234567"},
        {" 050229-3234567 ", ""},              // 2005 had no 29 February
        {"040229-3234567", "040229-3234567"},
        {"900101-5234567", "900101-5234567"},  // foreigners, 1900s
        {"100101-8234567", "100101-8234567"},  // foreigners, 2000s
        {"991231-9234567", "991231-9234567"},  // 1800s
        {"991231-0234567", "991231-0234567"},
        {"851301-1234567", ""},
        {"850101-123456", ""},
        {"85010A-1234567", ""},
        {"850101_1234567", ""},
        {"", ""},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(s(RegNo::normalised(QString::fromUtf8(typed))), stored);
    }
    // Masking hides the last six digits, adds no dash, and returns text too short to be a number
    // as it is.
    EXPECT_EQ(s(RegNo::masked("850101-1234567")), "850101-1******");
    EXPECT_EQ(s(RegNo::masked("8501011234567")), "8501011******");
    EXPECT_EQ(s(RegNo::masked("")), "");
    EXPECT_EQ(s(RegNo::masked("123")), "123");
}

// The premiums by hand at the floors, inside and at the ceilings of the first
// edition (4.5 %, 3.23 %, 8.51 %, 0.65 %).
TEST(PremiumsTest, HandWorkedTable)
{
    RateEdition e;
    e.npLow = Money::fromWon(300000);
    e.npLowPremium = Money::fromWon(13500);
    e.npHigh = Money::fromWon(4680000);
    e.npHighPremium = Money::fromWon(210600);
    e.hiLow = Money::fromWon(280000);
    e.hiLowPremium = Money::fromWon(9040);
    e.hiHigh = Money::fromWon(99250000);
    e.hiHighPremium = Money::fromWon(3205700);
    struct Row {
        const char *base, *npBase, *np, *hi, *lc, *ei;
    };
    // For 2,345,678 the pension base is cut to 2,345,000; 4.5 % of that is 105,525, cut to
    // 105,520. At 99,250,000 the health rule alone would give 3,205,770, so the expected 3,205,700
    // shows that the ceiling premium of the edition is taken. The last two rows set an empty base
    // apart from a tiny one: 999 gets the health floor, an empty base gets 0.
    const Row rows[] = {
        {"250,000", "250,000", "13,500", "9,040", "760", "1,620"},          // below both floors
        {"280,000", "280,000", "13,500", "9,040", "760", "1,820"},          // health at its floor
        {"300,000", "300,000", "13,500", "9,690", "820", "1,950"},          // pension at its floor: the rule
        {"2,000,000", "2,000,000", "90,000", "64,600", "5,490", "13,000"},
        {"2,345,678", "2,345,000", "105,520", "75,760", "6,440", "15,240"},
        // The exact premium is cut to 10 won, never rounded to the won first:
        // care 46,180 × 8.51 % = 3,929.918 and employment 9,999.6.
        {"1,430,000", "1,430,000", "64,350", "46,180", "3,920", "9,290"},
        {"1,538,400", "1,538,000", "69,210", "49,690", "4,220", "9,990"},
        {"4,680,000", "4,680,000", "210,600", "151,160", "12,860", "30,420"}, // pension at its ceiling: the rule
        {"5,000,000", "5,000,000", "210,600", "161,500", "13,740", "32,500"},
        {"99,250,000", "99,250,000", "210,600", "3,205,700", "272,800", "645,120"},
        {"", "0", "", "0", "0", ""},
        {"999", "0", "", "9,040", "760", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base);
        const QString npBase = Premiums::pensionBase(QString::fromUtf8(r.base));
        EXPECT_EQ(s(npBase), r.npBase);
        EXPECT_EQ(s(Premiums::CalNp(npBase, "4.5", e)), r.np);
        const QString hi = Premiums::CalHi(QString::fromUtf8(r.base), "3.23", e);
        EXPECT_EQ(s(hi), r.hi);
        // Care is a share of the health premium after its cut to 10 won, not of the base, so
        // health has to be worked out first.
        EXPECT_EQ(s(Premiums::CalLc(hi, "8.51")), r.lc);
        EXPECT_EQ(s(Premiums::CalEi(QString::fromUtf8(r.base), "0.65")), r.ei);
    }
    // The floor and ceiling premiums do not follow the rate box.
    EXPECT_EQ(s(Premiums::CalNp("5,000,000", "9", e)), "210,600");
    // A negative base gives an empty premium, whereas a rate that is empty or not a number throws.
    EXPECT_EQ(s(Premiums::CalNp("-1", "4.5", e)), "");
    EXPECT_THROW(Premiums::CalEi("1,000", ""), ConvertError);
    EXPECT_THROW(Premiums::CalEi("1,000", "x"), ConvertError);
}
