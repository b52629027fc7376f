/*
 * Exercises openCallerDialog and placeBelowButton: a screen opens one modal picker at a time, and
 * the picker's global pointer is cleared once it is gone. A modal handler stands in for the user,
 * so whatever happens while the dialog is up runs inside that handler. The expected sequence is
 * create, prepare, show, after, free, and an exception at one of the later steps must still end in
 * the freeing.
 */
#include "ui/CallerDialog.h"
#include "Print.h"
#include "TestEnv.h"

#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// openCallerDialog puts the caller code into edClient, so a picker needs a member of that name.
class TfrmFakePicker : public QDialog {
public:
    explicit TfrmFakePicker(QWidget* owner) : QDialog(owner), edClient(new QLineEdit(this)) { edClient->hide(); }
    QLineEdit* edClient;
};

QPointer<TfrmFakePicker> frmFakePicker;

class CallerDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The handlers capture a test's locals by reference and must not outlive them.
        setModalHandler({});
        flushDeletes();
    }
    // Opens the picker as a calling screen's button does; counts the dialogs made.
    bool open(const QString& code, const CallerDialogSteps& steps = {})
    {
        // The factory runs only when no picker is open, so made counts dialogs and not requests.
        return openCallerDialog(
            frmFakePicker, [&] { ++made; return new TfrmFakePicker(&screen); }, code, steps);
    }
    QWidget screen;
    int made = 0;
    QStringList order;
};
}

TEST_F(CallerDialogTest, ASecondRequestWhileOpenIsIgnoredAndTheVariableIsClearedAfterClose)
{
    QPointer<QDialog> shown;
    bool secondOpened = true;
    setModalHandler([&](QDialog* d) {
        shown = d;
        EXPECT_EQ(frmFakePicker.data(), d);
        EXPECT_EQ(d->parentWidget(), &screen);
        EXPECT_EQ(frmFakePicker->edClient->text(), QString("TRSA3"));
        order << "shown";
        // Asks again while the first picker is still up; the call must return false and create
        // nothing.
        secondOpened = open("TRSA");
        return QDialog::Accepted;
    });
    CallerDialogSteps steps;
    steps.prepare = [&](QDialog*) { order << "prepared"; };
    steps.after = [&] {
        EXPECT_TRUE(frmFakePicker);   // the caller's follow-up runs before the dialog is freed
        order << "after";
    };
    EXPECT_TRUE(open("TRSA3", steps));
    EXPECT_FALSE(secondOpened);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(order, (QStringList{"prepared", "shown", "after"}));
    EXPECT_FALSE(frmFakePicker);
    EXPECT_FALSE(shown);   // freed, not just hidden

    // The next request opens a new one.
    setModalHandler([](QDialog*) { return 0; });
    EXPECT_TRUE(open("TRSA"));
    EXPECT_EQ(made, 2);
}

TEST_F(CallerDialogTest, AFailureOnTheWayFreesTheDialogAndClearsTheVariable)
{
    QPointer<QDialog> shown;
    setModalHandler([&](QDialog* d) -> int {
        shown = d;
        throw std::runtime_error("while shown");
    });
    CallerDialogSteps steps;
    steps.after = [&] { order << "after"; };
    EXPECT_THROW(open("LET", steps), std::runtime_error);
    EXPECT_FALSE(frmFakePicker);
    EXPECT_FALSE(shown);
    // The caller's follow-up is skipped when showing the dialog failed.
    EXPECT_TRUE(order.isEmpty());

    // Failing before the dialog is shown: never shown, freed all the same.
    int shownCount = 0;
    setModalHandler([&](QDialog*) { ++shownCount; return 0; });
    steps.prepare = [](QDialog*) { throw std::runtime_error("while placing"); };
    EXPECT_THROW(open("LET", steps), std::runtime_error);
    EXPECT_EQ(shownCount, 0);
    EXPECT_FALSE(frmFakePicker);

    // A failing follow-up of the caller also leaves nothing behind.
    steps.prepare = {};
    steps.after = [] { throw std::runtime_error("in the follow-up"); };
    EXPECT_THROW(open("LET", steps), std::runtime_error);
    EXPECT_FALSE(frmFakePicker);
    EXPECT_TRUE(open("LET"));
}

TEST_F(CallerDialogTest, ADialogThatReleasesItselfOnCloseIsFreedOnce)
{
    QPointer<QDialog> shown;
    setModalHandler([&](QDialog* d) {
        shown = d;
        d->setAttribute(Qt::WA_DeleteOnClose);
        // With WA_DeleteOnClose, closing already schedules the deletion, so the opener's own
        // clean-up must not free the dialog a second time.
        d->close();
        return 0;
    });
    EXPECT_TRUE(open("POA7"));
    EXPECT_FALSE(frmFakePicker);
    EXPECT_FALSE(shown);
    flushDeletes();
}

TEST(PlaceBelowButton, OffsetsFromTheScreenAndItsButton)
{
    QWidget screen;
    screen.move(100, 50);
    QPushButton button(&screen);
    button.setGeometry(30, 5, 80, 20);
    QDialog dialog(&screen);
    dialog.resize(100, 50);
    placeBelowButton(&dialog, &screen, &button, 230, 420);
    // x is 100 + 30 + 420 = 550. y is 50 + 20 + 230 = 300: the button's height counts, but its top
    // of 5 does not.
    EXPECT_EQ(dialog.pos(), QPoint(100 + 30 + 420, 50 + 20 + 230));
    screen.move(400, 50);
    placeBelowButton(&dialog, &screen, &button, 180, -290);   // the period picker goes left
    EXPECT_EQ(dialog.pos(), QPoint(400 + 30 - 290, 50 + 20 + 180));

    // Where the offsets would leave the desktop, the dialog stays on its edge,
    // its frame and title bar included.
    const QRect area = screen.screen()->availableGeometry();
    const QMargins frame = dialogFrame(&screen);
    EXPECT_GT(frame.top(), 0);
    placeBelowButton(&dialog, &screen, &button, 5000, 5000);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. The dialog's 100 by
    // 50 and its frame are then subtracted.
    EXPECT_EQ(dialog.pos(), QPoint(area.right() + 1 - 100 - frame.left() - frame.right(),
                                   area.bottom() + 1 - 50 - frame.top() - frame.bottom()));
    placeBelowButton(&dialog, &screen, &button, 0, -5000);
    EXPECT_EQ(dialog.pos().x(), area.left());
}
