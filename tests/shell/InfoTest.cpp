/*
 * Drives the notice window, the product information window and the items that lead to a web page.
 * Dates are passed in, so due days don't depend on the clock, and a hook at Shell records what
 * would be launched. The hook's return value stands for success: true ends the matter, false leads
 * to the message that names the address. The hook is shared state, so a test that sets it clears
 * it again.
 */
#include "ShellFixture.h"

#include "platform/Shell.h"
#include "shell/QVInfo.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "shell/ShowPost.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

TEST_F(ShellTest, NoticeShowsUntilHiddenForTheDayOrPastItsLastDay)
{
    const QDate day(2021, 9, 20);
    Notice::showIfDue(day);
    ASSERT_TRUE(frmShowPost);

    QTest::mouseClick(frmShowPost->chHide, Qt::LeftButton);
    // The click stores the real current date, not the day given to showIfDue, so the hidden day
    // further down has to be written into post.ini by hand.
    EXPECT_EQ(Notice::hiddenOn(), QDate::currentDate().toString("yyyy-MM-dd"));
    QTest::mouseClick(frmShowPost->chHide, Qt::LeftButton);
    EXPECT_EQ(Notice::hiddenOn(), QString());
    frmShowPost->close();
    flushDeletes();

    QSettings(file("post.ini"), QSettings::IniFormat).setValue("POST/Hide", "2021-09-20");
    Notice::showIfDue(day);
    EXPECT_FALSE(frmShowPost);
    Notice::showIfDue(day.addDays(1));
    EXPECT_TRUE(frmShowPost);
    frmShowPost->close();
    flushDeletes();
    // The stored hidden day is still 2021-09-20, so it is the notice's last day that keeps the
    // window closed here.
    Notice::showIfDue(QDate(2021, 10, 1));
    EXPECT_FALSE(frmShowPost);
    Notice::open();   // the menu item opens it whatever the day
    EXPECT_TRUE(frmShowPost);

    Shell::Launch launched;
    Shell::setHook([&](const Shell::Launch& l) { launched = l; return true; });
    QTest::mouseClick(frmShowPost->AdvGlowButton1, Qt::LeftButton);
    // The hook holds a reference to the local launched, so it must be gone before the test
    // returns.
    Shell::setHook({});
    EXPECT_EQ(launched.kind, Shell::Launch::Url);
    EXPECT_FALSE(launched.target.isEmpty());
}

TEST_F(ShellTest, ProductInformationDiffersOnTheMainPc)
{
    mainWindow->edSN->setText("1234-5678-9012");
    mainWindow->edHost->setText("192.168.0.7");
    WindowRegistry::showChild(frmQVInfo, [] { return new TfrmQVInfo; });
    ASSERT_TRUE(frmQVInfo);
    EXPECT_EQ(frmQVInfo->laVersion->text(), QString("버전: 2021.11.1.3 (추가PC용)"));
    EXPECT_TRUE(frmQVInfo->laNumber->isHidden());
    EXPECT_TRUE(frmQVInfo->mePath->toPlainText().contains("서버 PC의 네트워크 주소(LAN) : \n192.168.0.7\n"));
    EXPECT_TRUE(frmQVInfo->mePath->toPlainText().contains("프로그램이 설치된 폴더 : "));

    mainWindow->chServer->setChecked(true);
    // The window is already open; FormShow fills it again from the main window's fields, now with
    // chServer ticked.
    frmQVInfo->FormShow();
    EXPECT_EQ(frmQVInfo->laVersion->text(), QString("버전: 2021.11.1.3 (메인PC용)"));
    EXPECT_FALSE(frmQVInfo->laNumber->isHidden());
    EXPECT_EQ(frmQVInfo->laNumber->text(), QString("제품번호: 1234-5678-9012"));
    EXPECT_TRUE(frmQVInfo->mePath->toPlainText().contains("서버 프로그램의 네트워크 주소(LAN) : "));
}

// Where no browser can be started the user learns so, with the address.
TEST_F(ShellTest, WebItemsWithoutABrowserSaySoWithTheAddress)
{
    QStringList tried;
    Shell::setHook([&](const Shell::Launch& l) {
        tried << l.target;
        return false;
    });
    signIn("client1", templateInitialPassword());
    Company loaded;   // a company is loaded
    loaded.pk = "20240101000000000";
    Session::setCompany(loaded);
    Notice::open();
    ASSERT_TRUE(frmShowPost);
    messages.clear();
    const std::function<void()> items[] = {
        [&] { mainWindow->findChild<QAction*>("N810")->trigger(); },
        [&] { mainWindow->findChild<QAction*>("N111")->trigger(); },
        [&] { QTest::mouseClick(frmShowPost->AdvGlowButton1, Qt::LeftButton); },
    };
    for (const auto& item : items) {
        const qsizetype before = messages.texts.size();
        item();
        // Exactly one new message per item; its end is compared with the address the hook has just
        // recorded, whichever page the item leads to.
        ASSERT_EQ(messages.texts.size(), before + 1);
        ASSERT_FALSE(tried.isEmpty());
        EXPECT_TRUE(messages.last().startsWith("웹 브라우저를 열 수 없습니다.")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().endsWith("\r" + tried.last())) << messages.last().toStdString();
    }
    Shell::setHook({});
}
