/*
 * Opens the date picker the way a list screen or the ledger does, clicks its buttons and checks
 * which period comes back through PeriodTarget. One fake screen is registered under two caller
 * names; openFindDate takes a code, and that code decides which pair of boxes is written. The
 * dialog runs inside the modal handler that pick installs, so the clicks happen while openFindDate
 * is still on the stack. setPeriod and ShowReceivable write to one shared log, which lets the
 * tests compare the order of the calls as well as their contents.
 */
#include "master/CallerRegistry.h"
#include "master/FindDate.h"
#include "Print.h"
#include "TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A list screen with its pairs of date boxes, and the ledger's follow-up.
class FakeListScreen : public QWidget, public PeriodTarget, public HasShowReceivable {
public:
    QStringList log;
    void setPeriod(TargetFields pair, const QString& from, const QString& to) override
    {
        // A pair other than the first three falls through to dpProd.
        const char* boxes = pair == TargetFields::PeriodDate   ? "dpDate"
                            : pair == TargetFields::PeriodCust ? "dpCust"
                            : pair == TargetFields::PeriodRef  ? "dpRef"
                                                               : "dpProd";
        log << QString("%1 [%2] [%3]").arg(boxes, from, to);
    }
    void ShowReceivable() override { log << "ShowReceivable"; }
};

QDate day(const char* iso)
{
    // Text that is not an ISO date gives an invalid QDate rather than an error.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class FindDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.setGeometry(100, 20, 900, 600);
        button = new QPushButton(QStringLiteral("기간"), &screen);
        button->setGeometry(420, 10, 60, 24);
        CallerRegistry::add("frmTransSale", &screen);
        CallerRegistry::add("frmLedger", &screen);
    }
    void TearDown() override
    {
        // The handler set by pick captures that call's locals by reference, so it is dropped
        // before another test could run it.
        setModalHandler({});
        flushDeletes();
    }
    // Opens the picker from the screen's button; inside, today is `today`, the
    // buttons named are clicked in order, and the last one closes it.
    void pick(const QString& code, const char* today, const QStringList& clicks, const std::function<void()>& after = {})
    {
        setModalHandler([&](QDialog* d) {
            auto* dlg = static_cast<TfrmFindDate*>(d);
            EXPECT_EQ(dlg->edClient->text(), code);
            // The clock is replaced after the dialog has been built, so anything worked out while
            // building it still comes from the real date.
            dlg->clock = [&] { return day(today); };
            dlg->show();
            for (const QString& name : clicks) {
                auto* b = dlg->findChild<QPushButton*>(name);
                // A fatal ASSERT cannot be used in a lambda that returns a value, hence EXPECT and
                // the separate check before the click.
                EXPECT_TRUE(b) << name.toStdString();
                if (b)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            return dlg->result();
        });
        EXPECT_TRUE(openFindDate(&screen, button, code, after));
        EXPECT_FALSE(frmFindDate);
    }
    MessageRecorder messages;
    FakeListScreen screen;
    // Owned by screen as its child.
    QPushButton* button = nullptr;
};
}

TEST_F(FindDateTest, TheChosenPeriodReachesTheCallersBoxes)
{
    const int year = QDate::currentDate().year();
    auto yy = [&](int y, const char* md) { return QString("%1-%2").arg(y).arg(md); };
    struct Case { const char* what; const char* today; QStringList clicks; QString from, to; };
    // A week runs Monday to Sunday: 2021-01-03 is a Sunday, so its week began on 2020-12-28. The
    // week arrow steps from the start of the period shown: the first quarter starts on 01-01, and
    // one step back gives the seven days 12-25 to 12-31 of the year before. Quarters and halves
    // expect the real year although the clock says 2020 or 2024.
    const Case cases[] = {
        {"a week across a year end", "2021-01-03", {"sbWeek", "sbOK"}, "2020-12-28", "2021-01-03"},
        {"February of a leap year", "2024-02-10", {"sbMonth", "sbOK"}, "2024-02-01", "2024-02-29"},
        {"month on from December", "2021-12-15", {"sbMonth", "sbMonthNext", "sbOK"}, "2022-01-01", "2022-01-31"},
        {"day back", "2024-03-01", {"sbToday", "sbTodayPrev", "sbTodayPrev", "sbOK"}, "2024-02-28", "2024-02-28"},
        {"year back", "2024-03-01", {"sbYear", "sbYearPrev", "sbOK"}, "2023-01-01", "2023-12-31"},
        {"the quarters of this year", "2020-06-06", {"sbYear", "sbYearNext", "sb3Q", "sbOK"}, yy(year, "07-01"),
         yy(year, "09-30")},
        {"halves", "2020-06-06", {"sbHalf2", "sbOK"}, yy(year, "07-01"), yy(year, "12-31")},
        {"week arrows on a quarter", "2020-06-06", {"sbWeek", "sb1Q", "sbWeekPrev", "sbOK"}, yy(year - 1, "12-25"),
         yy(year - 1, "12-31")},
        {"everything up to today", "2024-05-05", {"sbAll", "sbOK"}, "", "2024-05-05"},
        {"arrows left on after 전체 do nothing", "2024-05-05",
         {"sbMonth", "sbAll", "sbMonthPrev", "sbMonthNext", "sbOK"}, "", "2024-05-05"},
        {"arrows before any period button are off", "2024-05-05", {"sbTodayNext", "sbYearPrev", "sb4Q", "sbOK"},
         yy(year, "10-01"), yy(year, "12-31")},
    };
    for (const Case& c : cases) {
        screen.log.clear();
        pick("TS1", c.today, c.clicks);
        EXPECT_EQ(screen.log, QStringList{QString("dpDate [%1] [%2]").arg(c.from, c.to)}) << c.what;
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
}

TEST_F(FindDateTest, TakingThePeriodBeforeChoosingOneGivesToday)
{
    // The real date is expected, not 2024-05-05: the period is already filled in when pick
    // replaces the clock.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    pick("TS2", "2024-05-05", {"sbOK"});
    EXPECT_EQ(screen.log, QStringList{QString("dpCust [%1] [%1]").arg(today)});
}

TEST_F(FindDateTest, EachCodeWritesItsOwnPairAndTheLedgerRecomputes)
{
    QStringList order;
    pick("TS3", "2024-05-05", {"sbToday", "sbOK"});
    // The callback reads the last log entry at the moment it runs; finding ShowReceivable there
    // proves that it comes after the ledger's recompute.
    pick("LET", "2024-05-05", {"sbToday", "sbOK"}, [&] { order << screen.log.last(); });
    EXPECT_EQ(screen.log, (QStringList{"dpRef [2024-05-05] [2024-05-05]", "dpDate [2024-05-05] [2024-05-05]",
                                       "ShowReceivable"}));
    EXPECT_EQ(order, QStringList{"ShowReceivable"});   // the ledger's own query runs after the dialog's follow-up
}

TEST_F(FindDateTest, NothingIsWrittenWithoutAChoiceOrForAnUnknownCode)
{
    // pick expects openFindDate to return true in these four cases too, so the return value does
    // not tell whether a period was written; the empty log does.
    pick("TS1", "2024-05-05", {"sbWeek", "sbExit"});
    pick("ts1", "2024-05-05", {"sbWeek", "sbOK"});   // compared exactly
    pick("ZZ9", "2024-05-05", {"sbWeek", "sbOK"});
    pick("TXS1", "2024-05-05", {"sbWeek", "sbOK"});   // a known code whose screen is not open
    EXPECT_TRUE(screen.log.isEmpty());
}

TEST_F(FindDateTest, OnlyTheChosenRowsArrowsAreOnAndThePickerOpensBelowTheButton)
{
    setModalHandler([&](QDialog* d) {
        auto* dlg = static_cast<TfrmFindDate*>(d);
        // Ledger and reports: 150 below, 300 to the left.
        EXPECT_EQ(dlg->pos(), QPoint(100 + 420 - 300, 20 + 24 + 150));
        EXPECT_EQ(dlg->windowTitle(), QString("기간 선택"));
        EXPECT_EQ(dlg->edYY->text(), QString::number(QDate::currentDate().year()));
        EXPECT_TRUE(dlg->edDate1->isReadOnly());
        EXPECT_EQ(dlg->focusWidget(), dlg->sbToday);
        // Gives one digit per arrow, in the pairs day, week, month, year; "00110000" means that
        // just the two week arrows are on.
        auto enabled = [&] {
            QString s;
            for (QPushButton* b : {dlg->sbTodayPrev, dlg->sbTodayNext, dlg->sbWeekPrev, dlg->sbWeekNext,
                                   dlg->sbMonthPrev, dlg->sbMonthNext, dlg->sbYearPrev, dlg->sbYearNext})
                s += b->isEnabled() ? "1" : "0";
            return s;
        };
        EXPECT_EQ(enabled(), QString("00000000"));
        dlg->sbWeek->click();
        EXPECT_EQ(enabled(), QString("00110000"));
        dlg->sb2Q->click();
        dlg->sbAll->click();
        // Neither a quarter nor sbAll changes the arrows, so the week pair stays on until another
        // row is chosen.
        EXPECT_EQ(enabled(), QString("00110000"));
        dlg->sbYear->click();
        EXPECT_EQ(enabled(), QString("00000011"));
        return 0;
    });
    EXPECT_TRUE(openFindDate(&screen, button, "RPC"));

    setModalHandler([&](QDialog* d) {
        EXPECT_EQ(d->pos(), QPoint(100 + 420 - 290, 20 + 24 + 180));   // list screens
        return 0;
    });
    EXPECT_TRUE(openFindDate(&screen, button, "TS1"));
}
