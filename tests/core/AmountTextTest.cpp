/*
 * Pins down how typed amount text is grouped, cleaned or refused, and how text passes through the
 * Cp949 code page. Most tests feed a table of literals to one function and name the failing input.
 * No state is shared between the tests, so they can run in any order, and a new edge case is
 * usually one more row.
 */
#include "core/AmountText.h"
#include "core/Cp949.h"
#include "data/DbError.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* in;
    const char* out;
};

// Gives gtest a type it prints readably and compares with a plain literal.
std::string s(const QString& q) { return q.toStdString(); }
}

TEST(AmountText, FormatGroupsIntegerPartAndKeepsDecimalsAsTyped)
{
    // An integer part of several digits loses its leading zeros, even down to nothing: 00 gives an
    // empty text and 00.5 gives .5, while a lone 0 stays. Commas go from the whole text before
    // regrouping, so 1,234.5,6 ends as 1,234.56. A minus at the end moves to the front.
    const Case cases[] = {
        {"", ""},
        {"0", "0"},
        {"00", ""},
        {"-", "-"},
        {"-0", "-0"},
        {"-00", "-"},
        {"1234567", "1,234,567"},
        {"0012", "12"},
        {"1,2,3,4", "1,234"},
        {"-1234567.891", "-1,234,567.891"},
        {"5-", "-5"},
        {"--5", "-5"},
        {".5", ".5"},
        {"0.50", "0.50"},
        {"-0.5", "-0.5"},
        {"12.3.4", "12.3.4"},
        {"1,234.5,6", "1,234.56"},
        {"00.5", ".5"},
        {"1000", "1,000"},
        {"999", "999"},
        {"100000", "100,000"},
        {"922337203685477", "922,337,203,685,477"},
        {"-922337203685477.9999", "-922,337,203,685,477.9999"},
        {"1.a", "1.a"},   // decimals are not examined
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(FormatAmountText(QString::fromUtf8(c.in))), c.out) << "input: " << c.in;
}

TEST(AmountText, FormatRefusesIntegerPartsThatAreNoNumber)
{
    // 922337203685478 is one won above the largest integer part accepted in the table above.
    // Digits of another script are refused too.
    for (const char* in : {"12a", "1 2", "922337203685478", "99999999999999999999999", "가", "1e3", "++5",
                           "5+", " ", "١٢"}) {
        EXPECT_THROW(FormatAmountText(QString::fromUtf8(in)), ConvertError) << "input: " << in;
        EXPECT_THROW(NormaliseDecimalInput(QString::fromUtf8(in)), ConvertError) << "input: " << in;
    }
}

TEST(AmountText, FormatOfMoneyUsesOnlyNeededDecimals)
{
    EXPECT_EQ(s(FormatAmountText(Money::parse(u"-1234567.5"))), "-1,234,567.5");
    EXPECT_EQ(s(FormatAmountText(Money::fromWon(0))), "0");
    EXPECT_EQ(s(FormatAmountText(Money::parse(u"0.25"))), "0.25");
}

TEST(AmountText, UnformatMinusAndDashes)
{
    const Case unformat[] = {{"", ""}, {"-1,234.5", "-1234.5"}, {"1,2-3", "12-3"}};
    for (const Case& c : unformat)
        EXPECT_EQ(s(UnformatAmountText(c.in)), c.out) << c.in;

    // A minus counts wherever it stands, so 1-2 becomes -12. Minus signs without a digit give 0,
    // but an empty text stays empty.
    const Case minus[] = {{"15", "15"}, {"-15", "-15"}, {"15-", "-15"}, {"--3", "-3"},
                          {"1-2", "-12"}, {"-", "0"}, {"--", "0"}, {"", ""}};
    for (const Case& c : minus)
        EXPECT_EQ(s(NormaliseMinus(c.in)), c.out) << c.in;

    EXPECT_EQ(s(StripDashes("123-45-67890")), "1234567890");
    EXPECT_EQ(s(StripDashes("")), "");
}

TEST(AmountText, NormaliseDecimalInputKeepsOnePoint)
{
    // Later points are dropped and the first stays: 1234.5.6 becomes 1,234.56. A bare .5 gains its
    // zero, while -.5 is left as it is.
    const Case cases[] = {
        {"", ""},
        {".", "0"},
        {".5", "0.5"},
        {"12.", "12"},
        {"1234.5.6", "1,234.56"},
        {"1,,2", "12"},
        {"-3.5", "-3.5"},
        {"-.5", "-.5"},
        {"0012.30", "12.30"},
        {"..", "0"},
        {"1234567", "1,234,567"},
        {"-", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(NormaliseDecimalInput(c.in)), c.out) << "input: " << c.in;
}

TEST(Cp949, ByteLengthCountsHangulTwice)
{
    struct L { const char* text; int bytes; };
    const L cases[] = {
        {"", 0}, {"abc", 3}, {"한글", 4}, {"상품A-1", 7}, {"똠방각하", 8},   // 똠: an extended syllable, still two
        {"│", 2}, {"é", 1},                                                  // not in the code page: one '?'
    };
    for (const L& c : cases)
        EXPECT_EQ(Cp949::byteLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
    EXPECT_EQ(Cp949::encode(QStringLiteral("│")).toHex().toStdString(), "a6a2");
    EXPECT_EQ(Cp949::encode(QStringLiteral("C:\\Data")), QByteArray("C:\\Data"));
}

TEST(Cp949, PlainTextDecodesAsTheConverterDoes)
{
    QStringDecoder table(Cp949::kCodePage, QStringConverter::Flag::Stateless);
    ASSERT_TRUE(table.isValid());
    QByteArray every;
    // The 128 single-byte values, control characters included, must come out just as Qt's own
    // converter gives them.
    for (int b = 0; b < 0x80; ++b)
        every.append(char(b));
    EXPECT_EQ(Cp949::decode(every), table.decode(every));
    const QByteArray mixed = Cp949::encode(QStringLiteral("C:\\Data\\거래처"));
    EXPECT_EQ(s(Cp949::decode(mixed)), "C:\\Data\\거래처");
}

TEST(Cp949, AnsiRoundTripKeepsKoreanAndDropsTrailingBlanks)
{
    // The emoji takes two QChars yet becomes one question mark. Only the end is trimmed, and
    // control characters count as blank there.
    const Case cases[] = {
        {"", ""},
        {"거래처 (주)한국", "거래처 (주)한국"},
        {"품목  \t\r\n ", "품목"},
        {"  앞 공백", "  앞 공백"},
        {"café", "caf?"},
        {"a😀b", "a?b"},
        {"\x01\x02", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(AnsiRoundTrip(QString::fromUtf8(c.in))), c.out) << c.in;
}
