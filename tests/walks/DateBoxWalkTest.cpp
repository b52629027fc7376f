// Every date box of every screen, typed into as a user types: a day that cannot
// be is never kept without the user being told what was kept instead.
#include "EveryScreen.h"
#include "Keys.h"
#include "SignedInFixture.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

// What the date routines make of a day beyond its month or a month beyond the
// year: today's month or day put in.
QString repaired(int year, int month)
{
    const QDate today = QDate::currentDate();
    const int m = month >= 1 && month <= 12 ? month : today.month();
    return QDate(year, m, std::min(today.day(), QDate(year, m, 1).daysInMonth())).toString("yyyy-MM-dd");
}

QString told(const QString& typed, const QString& fixed)
{
    return QStringLiteral("입력한 날짜 %1은(는) 없는 날짜입니다.\r%2(으)로 고쳤으니 확인해 주십시오.").arg(typed, fixed);
}

class DateBoxWalkTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerEveryScreen();
        // A dialog a screen opens on the way is closed unanswered.
        setModalHandler([](QDialog*) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        setModalHandler({});
        SignedInTest::TearDown();
    }

    // The date boxes a user can type into on the screen.
    static QList<MaskEdit*> typedDateBoxes(QWidget* screen)
    {
        QList<MaskEdit*> boxes;
        for (MaskEdit* e : screen->findChildren<MaskEdit*>())
            if (e->isDateBox() && e->isVisible() && e->isEnabled() && !e->isReadOnly())
                boxes << e;
        return boxes;
    }
};

// Typed and then left by the keys that take a date (Tab, Enter) or by a click
// elsewhere: the box shows the repaired date, says so, and keeps the focus.
TEST_F(DateBoxWalkTest, EveryDateBoxSaysWhatItKeptOfADayThatCannotBe)
{
    enum class Leave { Tab, Enter, Click };
    const struct {
        const char* typed;
        const char* shown;
        QString fixed;
        Leave leave;
    } cases[] = {
        {"20260230", "2026-02-30", repaired(2026, 2), Leave::Tab},
        {"20261345", "2026-13-45", repaired(2026, 13), Leave::Enter},
        {"20260431", "2026-04-31", repaired(2026, 4), Leave::Click},
        {"202602", "2026-02-", repaired(2026, 2), Leave::Click},
    };
    int walked = 0;
    for (const QString& name : ScreenRegistry::names()) {
        QPointer<QWidget> screen = ScreenRegistry::open(name);
        QApplication::processEvents();
        if (!screen)
            continue;
        QApplication::setActiveWindow(screen->window());
        for (MaskEdit* box : typedDateBoxes(screen)) {
            const std::string where = (name + "." + box->objectName()).toStdString();
            ++walked;
            for (const auto& c : cases) {
                box->setMaskedText(QStringLiteral("    -  -  "));
                box->setFocus(Qt::MouseFocusReason);
                messages.clear();
                Keys::typeInto(box, QString::fromLatin1(c.typed));
                switch (c.leave) {
                case Leave::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
                case Leave::Enter: QTest::keyClick(box, Qt::Key_Return); break;
                case Leave::Click: box->clearFocus(); break;
                }
                QApplication::processEvents();
                ASSERT_TRUE(screen) << where;
                EXPECT_EQ(box->maskedText(), c.fixed) << where << " " << c.typed;
                EXPECT_EQ(messages.texts, QStringList{told(QString::fromLatin1(c.shown), c.fixed)})
                    << where << " " << c.typed;
                if (c.leave != Leave::Click) {
                    EXPECT_TRUE(box->hasFocus()) << where << " " << c.typed;
                }
            }
            // A real day passes without a word.
            box->setMaskedText(QStringLiteral("    -  -  "));
            box->setFocus(Qt::MouseFocusReason);
            messages.clear();
            Keys::typeInto(box, QStringLiteral("20240229"));
            box->clearFocus();
            EXPECT_EQ(box->maskedText(), QStringLiteral("2024-02-29")) << where;
            EXPECT_TRUE(messages.texts.isEmpty()) << where << " " << messages.last().toStdString();
        }
        if (screen)
            screen->close();
        flushDeletes();
    }
    // The walk reached the document, list, report, pay and message screens.
    EXPECT_GT(walked, 20);
}

}
