#include "TestEnv.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "ui/AmountBox.h"
#include "ui/Checks.h"
#include "frames/LineGrid.h"

#include <QApplication>
#include <limits>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(AmountTyping, TheIntegerPartIsGroupedAsTyped)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"1234567", "1,234,567"}, {"-1234.5", "-1,234.5"}, {"1,2345", "12,345"}, {"12a3", "123"},
        {"1-2", "-12"},           {"-", "-"},              {".", "."},           {"0", "0"},
        {"00", "0"},              {"", ""},
        // Too long to be an amount: left for the rules to refuse.
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupedAsTyped(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;

    QLineEdit box;
    typeAsAmount(&box);
    QTest::keyClicks(&box, "12x34-");
    EXPECT_EQ(box.text(), QString("-1,234"));
    EXPECT_EQ(box.cursorPosition(), box.text().size());
}

// An amount box shows what the program puts in it whole and gives that value
// back, not its text; its length limit is for typing only, and it is wide
// enough for the widest amount there is.
TEST(AmountBoxTest, TheProgramsValueIsShownWholeAndGivenBackTypingIsLimited)
{
    const Money largest = Money::fromRaw(std::numeric_limits<int64_t>::max());
    const Money smallest = Money::fromRaw(std::numeric_limits<int64_t>::min());
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* box = new AmountBox(&window);
    typeAsAmount(box, 14);
    l->addWidget(box);
    window.show();
    for (Money m : {largest, smallest, Money::fromAmountText(u"109,999,999,999"),
                    Money::fromAmountText(u"123,456,789,012.5"), Money::fromAmountText(u"-99,996,264.4322")}) {
        SCOPED_TRACE(m.toString().toStdString());
        box->setAmount(m);
        EXPECT_EQ(box->text(), FormatAmountText(m));
        EXPECT_EQ(box->amount(), m);
        EXPECT_FALSE(box->isTypedOver());
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text()));
    }
    EXPECT_EQ(AmountBox::widestText(), "-922,337,203,685,477.5808");

    // Typing: fourteen characters at most, separators included, the sign not.
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, "123456789012345");
    EXPECT_EQ(box->text(), "12,345,678,901");
    EXPECT_EQ(box->amount(), Money::fromAmountText(u"12,345,678,901"));
    box->clear();
    QTest::keyClicks(box, "-123456789012345");
    EXPECT_EQ(box->text(), "-12,345,678,901");
    EXPECT_EQ(box->amount(), Money::fromAmountText(u"-12,345,678,901"));
    // A longer value the program set is shortened by the user, and typed over.
    box->setAmount(largest);
    box->end(false);
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_EQ(box->text(), FormatAmountText(largest));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->isTypedOver());
    EXPECT_EQ(box->amount(), Money::fromAmountText(u"922,337,203,685,477.580"));
    box->clearAmount();
    EXPECT_EQ(box->amount(), Money());
    box->setText("1.2.3");
    EXPECT_THROW(box->amount(), ConvertError);
}

namespace {
struct Recorder : LineGridHooks {
    QStringList log;
    EnterMove answer = EnterMove::stay();
    bool override = false;
    EnterMove lineEnter(int row, int col, EnterMove planned) override
    {
        log << QString("enter %1:%2 -> %3:%4").arg(row).arg(col).arg(int(planned.kind)).arg(planned.column);
        return override ? answer : planned;
    }
    void lineCellEdited(int row, int col) override { log << QString("edited %1:%2").arg(row).arg(col); }
    void lineEnded(int row) override { log << QString("ended %1").arg(row); }
    void pickProduct(int row) override { log << QString("pick %1").arg(row); }
    void productTypingRefused(int row, int col) override { log << QString("refused %1:%2").arg(row).arg(col); }
};

// Key, code (picked), name, amount, a hidden flag, remark.
LineGridLayout smallLayout()
{
    LineGridLayout l;
    l.columns = {LineColumn::hidden("PK"),           LineColumn::text("코드", 60).picked(),
                 LineColumn::text("이름", 80).input(), LineColumn::money("금액", 80).input(),
                 LineColumn::hidden("표시"),         LineColumn::text("비고", 80).input()};
    l.extraCells = 1;
    l.startColumn = 1;
    l.afterProductColumn = 3;
    return l;
}

class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setHooks(&hooks);
        grid.resize(500, 200);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    // Key by key to whatever has the focus: the cell's editor once the first key opened it.
    static void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(focus(), *c);
    }
    LineGrid grid{smallLayout()};
    Recorder hooks;
    MessageRecorder messages;
};
}

TEST_F(LineGridTest, EnterAsksTheScreenAndMovesWhereItSays)
{
    // An empty product cell plans the picker; it put no product into the line,
    // so the cursor stays on the cell rather than on the line's quantity.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 1);
    grid.setCell(1, 1, "A1");
    grid.goTo(1, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Return);
    // Typing opens the amount cell; Enter takes it, grouped, at once.
    type("12345");
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(grid.cell(3, 1), QString("12,345"));
    // Past the hidden flag to the remark, and from its end to a new line.
    EXPECT_EQ(grid.currentColumn(), 5);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(hooks.log, (QStringList{"enter 1:1 -> 3:-1", "pick 1", "enter 1:1 -> 1:2", "enter 1:2 -> 1:3",
                                      "edited 1:3", "enter 1:3 -> 1:5", "enter 1:5 -> 2:-1", "ended 1"}));
    EXPECT_EQ(grid.lineCount(), 2);
    EXPECT_EQ(grid.currentLine(), 2);
    EXPECT_EQ(grid.currentColumn(), 1);

    // The screen may keep the cursor, or send it elsewhere (a hidden column: the next one shown).
    hooks.override = true;
    hooks.answer = EnterMove::stay();
    grid.goTo(3, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 3);
    hooks.answer = EnterMove::to(4);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 5);
}

TEST_F(LineGridTest, ProductCellsRefuseTypingLinesKeepOneAndReadOnlyTakesNothing)
{
    grid.setCell(1, 1, "A1");
    grid.goTo(1, 1);
    QTest::keyClicks(&grid, "b");
    EXPECT_EQ(hooks.log, QStringList{"refused 1:1"});
    EXPECT_EQ(grid.cell(1, 1), QString("A1"));

    // The extra cells travel with the line but are never shown.
    grid.setRowCells(1, {"K1", "A1", "볼펜", "1,000", "T", "", "kept"});
    EXPECT_EQ(grid.model()->columnCount(), 6);
    EXPECT_EQ(grid.rowCells(1).last(), QString("kept"));
    grid.appendLine();
    grid.setRowCells(2, {"K2", "A2"});
    ASSERT_TRUE(grid.insertLine(2));
    EXPECT_EQ(grid.cell(0, 3), QString("K2"));
    EXPECT_EQ(grid.positionText(), QString());   // the new line holds no product
    grid.goTo(2, 3);
    EXPECT_EQ(grid.positionText(), QString("3 / 3"));
    grid.deleteLine(1);
    grid.deleteLine(1);
    EXPECT_EQ(grid.lineCount(), 1);
    EXPECT_EQ(grid.cell(0, 1), QString("K2"));
    grid.deleteLine(1);
    EXPECT_EQ(grid.lineCount(), 1);
    EXPECT_EQ(grid.rowCells(1), QStringList(7, QString()));

    hooks.log.clear();
    grid.setReadOnly(true);
    grid.goTo(2, 1);
    QTest::keyClicks(&grid, "7");
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_F2);
    grid.goTo(1, 1);
    QTest::keyClicks(&grid, "b");
    EXPECT_EQ(grid.rowCells(1), QStringList(7, QString()));
    EXPECT_TRUE(hooks.log.isEmpty()) << hooks.log.join("|").toStdString();
}

TEST(Checks, TheFirstFailingCheckSpeaksAndTakesTheFocus)
{
    MessageRecorder messages;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    QLineEdit a, b;
    l->addWidget(&a);
    l->addWidget(&b);
    w.show();
    QApplication::setActiveWindow(&w);
    bool laterAsked = false;
    bool cellFocused = false;
    EXPECT_FALSE(passes({
        {[] { return true; }, &a, "가"},
        {[] { return false; }, &b, "나"},
        {[&] { return laterAsked = true; }, &a, "다"},
    }));
    EXPECT_EQ(messages.texts, QStringList{"나"});
    EXPECT_TRUE(b.hasFocus());
    EXPECT_FALSE(laterAsked);   // a later check may rely on the earlier ones

    messages.clear();
    EXPECT_FALSE(passes({Check::at([] { return false; }, [&] { cellFocused = true; }, "라")}));
    EXPECT_TRUE(cellFocused);
    EXPECT_EQ(messages.texts, QStringList{"라"});

    messages.clear();
    EXPECT_TRUE(passes({{[] { return true; }, &a, "가"}}));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A store's refusal reaches the widget the screen maps its field to: a box, a
// place that is more than a widget, or no focus for a field the screen has no
// box for; the message is said first in every case.
TEST(Checks, AStoresRefusalFocusesTheFieldTheScreenMapsItTo)
{
    enum class Field { Name, Line, Company };
    MessageRecorder messages;
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    QLineEdit name, other;
    l->addWidget(&name);
    l->addWidget(&other);
    w.show();
    QApplication::setActiveWindow(&w);
    struct Case {
        Field field;
        QWidget* focused;
        bool lineFocused;
    };
    for (const Case& c : {Case{Field::Name, &name, false}, Case{Field::Line, &other, true}, Case{Field::Company, &other, false}}) {
        messages.clear();
        other.setFocus();
        QStringList order;
        bool lineFocused = false;
        refuseField(c.field, "거절", {{Field::Name, &name}, {Field::Line, [&] {
                                                                 order = messages.texts;
                                                                 lineFocused = true;
                                                             }}});
        EXPECT_EQ(messages.texts, QStringList{"거절"});
        EXPECT_TRUE(c.focused->hasFocus());
        EXPECT_EQ(lineFocused, c.lineFocused);
        if (c.lineFocused) {
            EXPECT_EQ(order, QStringList{"거절"});   // said before the focus moves
        }
    }
}
