/*
 * Checks the arithmetic behind a Korean pay slip, first as bare rules and then against the
 * reference database. The plain tests feed hand-worked amounts to the Withholding and PaySlipCalc
 * functions and need no database. The WithholdingTableTest cases go through NTS_TAX, where the pay
 * picks a band, the family size picks a column and the rate scales the amount found. The shipped
 * CSV is the yardstick for that table: two helpers read it directly, so a stored or computed tax
 * is compared with its source and not with the code under test.
 */
#include "Print.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "paybook/Formula.h"
#include "paybook/PaySlip.h"
#include "paybook/Withholding.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {
using Withholding::Brackets;

// The shipped table file, as the reference database should hold it.
QList<QStringList> shippedRows()
{
    QFile f(QDir(schemaFolder()).filePath(QStringLiteral("../data/withholding-2024.csv")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QTextStream in(&f);
    QList<QStringList> rows;
    // The first line is read and dropped, so it is neither compared with a stored row nor counted
    // among the 647 bands.
    in.readLine();
    while (!in.atEnd()) {
        // The rows are later compared as text, so a stray blank at either end of a line would make
        // its first or last field differ.
        const QString line = in.readLine().trimmed();
        // A blank line would split into a single field, and the band lookup reads at least two.
        if (!line.isEmpty())
            rows << line.split(QLatin1Char(','));
    }
    return rows;
}

// fam_n of the shipped band holding pay (won).
Money shippedTax(qint64 pay, int persons)
{
    // Band limits are in thousands of won and the upper one is exclusive: 3,000,000 belongs to the
    // band starting at 3000, not to one ending there. Fields 0 and 1 are the limits, so 1 person
    // reads r[2], which is fam_1. The argument must stay within 1 to 11, the columns a row has.
    for (const QStringList& r : shippedRows())
        if (r[0].toLongLong() * 1000 <= pay && pay < r[1].toLongLong() * 1000)
            return won(r[1 + persons].toLongLong());
    // A pay outside the bands fails the test here, and the default amount lets the caller finish
    // its own comparison.
    ADD_FAILURE() << "no band for " << pay;
    return {};
}
}

TEST(WithholdingRules, BracketsAboveTenMillionFollowTheEdition)
{
    // The tax for exactly ten million won. The rule takes it as an input and adds to it, so the
    // cases below need no table.
    const Money T = won(1'507'400);
    struct Case {
        Brackets b;
        // What the pay adds to T, zero at exactly 10,000,000. The older figures follow from 98 %
        // of the excess: 2,000,000 × 0.98 × 35 % = 686,000 for 12,000,000. The 2024 figure for the
        // same pay is 25,000 higher, and those 25,000 carry on into the higher brackets.
        qint64 pay, above;
    } cases[] = {
        // The older editions' three brackets.
        {Brackets::Before2024, 10'000'000, 0},
        {Brackets::Before2024, 12'000'000, 686'000},
        {Brackets::Before2024, 14'000'000, 1'372'000},
        {Brackets::Before2024, 20'000'000, 3'606'400},
        {Brackets::Before2024, 45'000'000, 12'916'400},
        {Brackets::Before2024, 50'000'000, 14'876'400},
        // 2024: six brackets meeting without a step.
        {Brackets::Edition2024, 10'000'000, 0},
        {Brackets::Edition2024, 12'000'000, 711'000},
        {Brackets::Edition2024, 14'000'000, 1'397'000},
        {Brackets::Edition2024, 28'000'000, 6'610'600},
        {Brackets::Edition2024, 30'000'000, 7'394'600},
        {Brackets::Edition2024, 45'000'000, 13'394'600},
        {Brackets::Edition2024, 87'000'000, 31'034'600},
        {Brackets::Edition2024, 100'000'000, 36'884'600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Withholding::aboveTenMillion(T, won(c.pay), c.b), T + won(c.above)) << c.pay;
    EXPECT_EQ(Withholding::bracketsOf("2024"), Brackets::Edition2024);
    EXPECT_EQ(Withholding::bracketsOf("2019"), Brackets::Before2024);
    // An empty edition text falls back to the older brackets instead of failing.
    EXPECT_EQ(Withholding::bracketsOf(""), Brackets::Before2024);
}

TEST(WithholdingRules, RateCutsAndFamiliesAboveEleven)
{
    // Rate 80: 12,345 → 9,876, local 987.6 cut to 980; rate 120: 10,005 → 12,006, 1,200.
    Withholding::Taxes t = Withholding::applyRate(won(12'345), won(80));
    EXPECT_EQ(t.income, won(9'876));
    EXPECT_EQ(t.local, won(980));
    t = Withholding::applyRate(won(10'005), won(120));
    EXPECT_EQ(t.income, won(12'006));
    EXPECT_EQ(t.local, won(1'200));
    // The local tax is a tenth cut down to whole tens of won, so 95 gives 9.5 and ends at 0.
    t = Withholding::applyRate(won(95), won(100));
    EXPECT_EQ(t.local, won(0));

    std::array<Money, 11> fam;
    for (int i = 0; i < 11; ++i)
        fam[size_t(i)] = won(1'200'000 - 30'000 * i);   // 10 persons 930,000, 11 persons 900,000
    EXPECT_EQ(Withholding::familyAmount(fam, 1), won(1'200'000));
    EXPECT_EQ(Withholding::familyAmount(fam, 11), won(900'000));
    // The table stops at 11 persons. Each further one takes off the step between the last two
    // columns: 930,000 − 900,000 = 30,000, so 12 persons pay 870,000 and 14 pay 900,000 − 3 ×
    // 30,000 = 810,000.
    EXPECT_EQ(Withholding::familyAmount(fam, 12), won(870'000));
    EXPECT_EQ(Withholding::familyAmount(fam, 14), won(810'000));
    // 49 persons beyond the eleventh would take off 1,470,000 from 900,000. The result stops at
    // zero and does not turn negative.
    EXPECT_EQ(Withholding::familyAmount(fam, 60), won(0));
}

TEST(PaySlipRules, NonTaxableCapsApplyPerSlipAndCode)
{
    auto line = [](const char* code, const char* amount, const char* tax) {
        SlipLine l;
        l.code = QString::fromLatin1(code);
        l.amount = QString::fromLatin1(amount);
        // "1" makes the whole line taxable, whatever its code. "0" makes it free up to the cap of
        // its code, and the excess becomes taxable.
        l.tax = QString::fromLatin1(tax);
        return l;
    };
    struct Case {
        std::vector<SlipLine> lines;
        // In won. A meal line P02 is free up to 100,000, so 150,000 splits into 100,000 free and
        // 50,000 taxable. P03 is free up to 200,000, and 300,000 on P04 stays wholly free. Caps
        // are not pooled across codes: 80,000 on P02 and 150,000 on P03 are free together, and a
        // line with an empty amount adds nothing.
        qint64 taxable, free;
    } cases[] = {
        {{line("P01", "2,000,000", "1"), line("P02", "150,000", "0")}, 2'050'000, 100'000},
        {{line("P03", "200,000", "0")}, 0, 200'000},
        {{line("P03", "250,000", "0")}, 50'000, 200'000},
        {{line("P04", "300,000", "0")}, 0, 300'000},
        {{line("P02", "150,000", "1")}, 150'000, 0},
        // Two meal lines share the one monthly cap.
        {{line("P02", "60,000", "0"), line("P02", "70,000", "0")}, 30'000, 100'000},
        {{line("P02", "80,000", "0"), line("P03", "150,000", "0"), line("P03", "", "0")}, 0, 230'000},
    };
    for (const Case& c : cases) {
        const PaySlipCalc::PayTotals t = PaySlipCalc::payTotals(c.lines);
        EXPECT_EQ(t.taxable, won(c.taxable)) << c.lines.front().code.toStdString();
        EXPECT_EQ(t.free, won(c.free)) << c.lines.front().code.toStdString();
    }
}

TEST(PaySlipRules, CountLinesAreCountTimesTheirFormulaRoundedHalfToEven)
{
    std::vector<SlipLine> lines(3);
    lines[0].code = "P01";
    lines[0].amount = "2,090,000";
    lines[1].code = "P04";
    lines[2].code = "P05";
    struct Case {
        const char* count;
        const char* formula;
        // Half a won goes to the even neighbour: 0.5 × 5 = 2.5 becomes 2, while 0.5 × 7 = 3.5
        // becomes 4. In the first case 2,090,000 / 209 = 10,000, times 1.5. An empty formula gives
        // 0.
        qint64 amount;
    } cases[] = {
        {"1.5", "[P01]/209", 15'000},
        {"0.5", "5", 2},
        {"0.5", "7", 4},
        {"3", "", 0},
        {"2", "[P05]+100", 200},
    };
    for (const Case& c : cases) {
        lines[1].count = c.count;
        lines[1].formula = c.formula;
        // countAmount writes into a line its formula refers to, so the amount is emptied again to
        // start each case alike.
        lines[2].amount.clear();
        EXPECT_EQ(PaySlipCalc::countAmount(lines, 1), won(c.amount)) << c.formula;
    }
    // The referred line without an amount now holds "0".
    EXPECT_EQ(lines[2].amount, "0");
    // No line carries P09. A reference to a missing line throws, unlike one to a line whose amount
    // is merely empty, which counts as 0.
    lines[1].formula = "[P09]*2";
    EXPECT_THROW(PaySlipCalc::countAmount(lines, 1), FormulaError);
}

TEST(PaySlipRules, DependantsCountAddsTheYoungOnceMoreLessOne)
{
    const QDate today(2021, 6, 1);   // limit 2001.01.01
    struct Case {
        QStringList numbers;
        // The length of the list plus the number of young, less one when there is at least one
        // young: three numbers with two young give 3 + 2 − 1 = 4. Without young it is the plain
        // length. A number that is too short or has a letter among its digits makes the whole
        // count nullopt, not a smaller count.
        std::optional<int> count;
    } cases[] = {
        {{}, 0},
        {{"700101-1234567"}, 1},
        {{"700101-2234567", "100101-3234567"}, 2},
        {{"700101-2234567", "100101-3234567", "120505-4234567"}, 4},
        {{"010101-3234567"}, 1},
        {{"700101-1234567", "010101-3234567"}, 2},
        {{"700101-1234567", "001231-3234567"}, 2},   // 20001231: not young
        {{"700101-1234567", "001231-4234567", "010101-4000000"}, 3},
        // Foreigners' numbers tell the century the same way.
        {{"800101-6234567", "150101-8234567"}, 2},
        // Numbers stored without their dash read the same.
        {{"7001012234567", "1001013234567"}, 2},
        {{"700101-1234567", "0101014234567"}, 2},
        {{"700101-A234567"}, std::nullopt},
        {{"700101A234567"}, std::nullopt},
        {{"7001"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaySlipCalc::dependantsCount(c.numbers, today), c.count) << c.numbers.join(' ').toStdString();
}

TEST(PaySlipRules, PreviousMonthOfJanuaryIsDecember)
{
    EXPECT_EQ(PaySlipCalc::previousMonth("2021", "01"), std::make_pair(QString("2020"), QString("12")));
    // The month keeps its leading zero, as months are handled as two-character text.
    EXPECT_EQ(PaySlipCalc::previousMonth("2024", "10"), std::make_pair(QString("2024"), QString("09")));
}

class WithholdingTableTest : public DatabaseTest {};

TEST_F(WithholdingTableTest, TheReferenceDatabaseHoldsTheShippedEdition)
{
    const QList<QStringList> shipped = shippedRows();
    ASSERT_EQ(shipped.size(), 647);
    // The limits are cast to integers so that their text matches the CSV fields. The family
    // columns are taken as stored, so a thousands separator in one of them would fail the
    // comparison. The order matters too, because the lists are compared position by position.
    Query q(dm->ref(), "select cast(pay1 as integer) as p1, cast(pay2 as integer) as p2, fam_1, fam_2, fam_3, fam_4, "
                       "fam_5, fam_6, fam_7, fam_8, fam_9, fam_10, fam_11 from NTS_TAX order by pay1");
    q.open();
    QList<QStringList> stored;
    for (; !q.eof(); q.next()) {
        QStringList r{q.text("p1"), q.text("p2")};
        for (int i = 1; i <= 11; ++i)
            r << q.text(QStringLiteral("fam_%1").arg(i));
        stored << r;
    }
    EXPECT_EQ(stored, shipped);
    EXPECT_EQ(Withholding::edition(dm->ref()), "2024");
}

TEST_F(WithholdingTableTest, TaxesComeFromTheTableRowForThePayAndFamily)
{
    const QSqlDatabase ref = dm->ref();
    struct Case {
        qint64 pay;
        const char* deps;
        const char* rate;
        // The dependants exclude the employee, so "2" reads fam_3 and "10" reads fam_11. Above ten
        // million the bracket amount is added first: 1,507,400 + 711,000 = 2,218,400. The rate
        // comes after it: 80 % gives 1,774,720, whose tenth 177,472 is cut to 177,470. A pay of
        // 769,999 lies below the first band and is a valid result of zero, not a failure.
        qint64 income, local;
    } cases[] = {
        {769'999, "0", "100", 0, 0},
        {3'000'000, "0", "100", 74'350, 7'430},
        {3'000'000, "1", "100", 56'850, 5'680},
        {3'000'000, "2", "100", 31'940, 3'190},
        {10'000'000, "0", "100", 1'507'400, 150'740},
        {12'000'000, "0", "100", 2'218'400, 221'840},
        {12'000'000, "0", "80", 1'774'720, 177'470},
        {10'000'000, "10", "100", 960'840, 96'080},
        {10'000'000, "11", "100", 930'840, 93'080},
    };
    for (const Case& c : cases) {
        const Withholding::Result r = Withholding::compute(ref, won(c.pay), c.deps, c.rate);
        ASSERT_TRUE(r.ok) << c.pay << " " << r.message.toStdString();
        EXPECT_EQ(r.taxes.income, won(c.income)) << c.pay << " " << c.deps;
        EXPECT_EQ(r.taxes.local, won(c.local)) << c.pay << " " << c.deps;
    }
    // 770,000 won is the first band.
    const Withholding::Result first = Withholding::compute(ref, won(770'000), "0", "100");
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.taxes.income, shippedTax(770'000, 1));
    const Withholding::Result mid = Withholding::compute(ref, won(2'345'678), "3", "100");
    ASSERT_TRUE(mid.ok);
    // Three dependants and the employee make four persons.
    EXPECT_EQ(mid.taxes.income, shippedTax(2'345'678, 4));
}

TEST_F(WithholdingTableTest, WhatCannotBeReadIsRefusedWithAMessage)
{
    const QSqlDatabase ref = dm->ref();
    struct Case {
        const char* deps;
        const char* rate;
        // A piece of the message naming the input at fault: the dependants or the income tax rate.
        const char* says;
    } cases[] = {
        {"", "100", "부양가족"},
        {"x", "100", "부양가족"},
        {"0", "", "소득세 적용률"},
    };
    for (const Case& c : cases) {
        const Withholding::Result r = Withholding::compute(ref, won(3'000'000), c.deps, c.rate);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
    }
    // Commits each change, so the damage adds up through the rest of this test. Each step
    // therefore uses a band the earlier ones left alone.
    auto run = [&](const QString& sql) {
        Transaction tx(ref);
        Query(ref, sql).exec();
        tx.commit();
    };
    // The damaged cell is the one for a single person in the band from 2,000,000 won, which is
    // what a pay of 2,005,000 with no dependants reads. It must be refused, not read up to the
    // first bad character.
    run("update NTS_TAX set fam_1 = '12,3a0' where pay1 = 2000");
    Withholding::Result r = Withholding::compute(ref, won(2'005'000), "0", "100");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("숫자")) << r.message.toStdString();
    run("delete from NTS_TAX where pay1 = 3000");
    r = Withholding::compute(ref, won(3'005'000), "0", "100");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("3,005,000")) << r.message.toStdString();
    // A pay above ten million builds on the row starting at 10000, so without that row 12,000,000
    // cannot be worked out although its brackets need no row of their own.
    run("delete from NTS_TAX where pay1 = 10000");
    r = Withholding::compute(ref, won(12'000'000), "0", "100");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "DB에서 1천만원에 해당하는 세액을 조회할 수 없습니다.");
}
