// Every date box of every screen, typed into as a user types: a day that cannot
// be is refused, naming the field, and stays as typed for the user to correct.
#include "EveryScreen.h"
#include "Keys.h"
#include "SignedInFixture.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "ui/ChildForm.h"
#include "ui/MaskEdit.h"
#include "ui/WindowRegistry.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QMdiArea>
#include <QPointer>

namespace {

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
// elsewhere: the box keeps the text, says which field holds no date, and keeps
// the focus with the text selected.
TEST_F(DateBoxWalkTest, EveryDateBoxRefusesADayThatCannotBeNamingItsField)
{
    enum class Leave { Tab, Enter, Click };
    const struct {
        const char* typed;
        const char* shown;
        Leave leave;
    } cases[] = {
        {"20260230", "2026-02-30", Leave::Tab},
        {"20261345", "2026-13-45", Leave::Enter},
        {"20260431", "2026-04-31", Leave::Click},
        {"202602", "2026-02-", Leave::Click},
    };
    QStringList unnamed;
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
                EXPECT_EQ(box->maskedText().trimmed(), QString::fromLatin1(c.shown)) << where << " " << c.typed;
                EXPECT_EQ(messages.texts, QStringList{MaskEdit::refusalMessage(box->fieldCaption(), QString::fromLatin1(c.shown))})
                    << where << " " << c.typed;
                EXPECT_TRUE(box->hasFocus()) << where << " " << c.typed;
                // Selected whole, the mask's blanks of a part-typed date too.
                EXPECT_EQ(box->selectedText(), box->displayText()) << where << " " << c.typed;
            }
            if (box->fieldCaption() == QStringLiteral("날짜"))
                unnamed << QString::fromStdString(where);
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
    // Each box is named as its screen labels it.
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}


// A date half typed on a report while another screen opens from the menu, or
// is brought to the front, stays as typed without a word: the user went to
// another screen, not on to another field. Back on the report, leaving the box
// for another field of it refuses the date once.
TEST_F(DateBoxWalkTest, ADateHalfTypedStaysWhileAnotherScreenOpensAndIsRefusedOnceBack)
{
    QMdiArea area;
    area.resize(1366, 768);
    WindowRegistry::setMdiArea(&area);
    area.show();
    QApplication::setActiveWindow(&area);
    QPointer<QWidget> report = ScreenRegistry::open(QStringLiteral("frmReportCollectOrg"));
    QApplication::processEvents();
    ASSERT_TRUE(report);
    auto* box = report->findChild<MaskEdit*>(QStringLiteral("dpDate1"));
    ASSERT_TRUE(box);
    box->setFocus(Qt::MouseFocusReason);
    Keys::typeInto(box, QStringLiteral("2026"));
    messages.clear();
    // The menu opened over the box on the way.
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &toMenu);
    EXPECT_EQ(messages.texts, QStringList());
    for (const char* other : {"frmTransSale", "frmCollect"}) {
        QPointer<QWidget> screen = ScreenRegistry::open(QLatin1String(other));
        QApplication::processEvents();
        ASSERT_TRUE(screen) << other;
        EXPECT_EQ(messages.texts, QStringList()) << other;
        EXPECT_EQ(box->maskedText(), QStringLiteral("2026-  -  ")) << other;
    }
    ScreenRegistry::open(QStringLiteral("frmReportCollectOrg"));
    QApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList());
    box->setFocus(Qt::MouseFocusReason);
    report->findChild<MaskEdit*>(QStringLiteral("dpDate2"))->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList{MaskEdit::refusalMessage(box->fieldCaption(), QStringLiteral("2026-  -"))});
    EXPECT_TRUE(box->hasFocus());
    for (const QString& name : ScreenRegistry::names())
        if (auto* form = qobject_cast<ChildForm*>(ScreenRegistry::window(name)))
            form->closeDiscarding();
    flushDeletes();
    WindowRegistry::setMdiArea(nullptr);
}

}
