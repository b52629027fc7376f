#include "ui/MaskEdit.h"
#include "ui/StringGrid.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MaskEdit, EmptyBoxReadsAsBlanksAndTypedDigitsKeepTheDashes)
{
    MaskEdit e;
    e.setEditMask("!9999-9999-9999;1;_");
    EXPECT_EQ(e.maskedText(), QString("    -    -    "));
    EXPECT_TRUE(e.isBlank());
    QTest::keyClicks(&e, "12345");
    EXPECT_EQ(e.maskedText(), QString("1234-5   -    "));
    QTest::keyClicks(&e, "abc6789012");
    EXPECT_EQ(e.maskedText(), QString("1234-5678-9012"));
    e.setMaskedText("");
    EXPECT_TRUE(e.isBlank());
}

TEST(MaskEdit, DateBoxTakesEightDigitsAndKeepsItsWidth)
{
    QWidget parent;
    MaskEdit* e = MaskEdit::dateBox(&parent);
    EXPECT_EQ(e->parent(), &parent);
    EXPECT_EQ(e->editMask(), MaskEdit::dateMask());
    EXPECT_EQ(e->maskedText(), QString("    -  -  "));
    QTest::keyClicks(e, "20240305");
    EXPECT_EQ(e->maskedText(), QString("2024-03-05"));
    EXPECT_EQ(e->minimumWidth(), e->maximumWidth());
    EXPECT_GT(e->width(), e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")));
}

TEST(StringGrid, CellsAreColumnFirstWithTheHeaderAsRowZero)
{
    StringGrid g;
    g.setColCount(3);
    g.setHeaders({"", "창고명", "주소"});
    g.setColWidth(0, 0);
    EXPECT_TRUE(g.isColumnHidden(0));
    EXPECT_EQ(g.cell(1, 0), QString("창고명"));
    EXPECT_EQ(g.rowCountWithHeader(), 2);   // one empty data row
    g.setCell(0, 1, "k1");
    g.setCell(0, 3, "k3");   // grows
    EXPECT_EQ(g.rowCountWithHeader(), 4);
    g.setCell(0, 2, "k2");
    g.deleteRow(2);
    EXPECT_EQ(g.cell(0, 2), QString("k3"));
    EXPECT_EQ(g.rowCountWithHeader(), 3);
    g.deleteRow(1);
    g.deleteRow(1);   // the last data row is emptied, not removed
    EXPECT_EQ(g.rowCountWithHeader(), 2);
    EXPECT_EQ(g.cell(0, 1), QString());
}

#include "ui/FieldChain.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

TEST(FieldChain, EnterAndDownMoveOnUpMovesBackGuardHolds)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    QLineEdit a, b, c;
    for (QLineEdit* e : {&a, &b, &c})
        l->addWidget(e);
    w.show();
    QApplication::setActiveWindow(&w);
    FieldChain keys;
    keys.chain({&a, &b, &c});
    bool bComplete = false;
    keys.setLeaveGuard(&b, [&] { return bComplete; });
    a.setFocus();
    QTest::keyClick(&a, Qt::Key_Return);
    EXPECT_TRUE(b.hasFocus());
    QTest::keyClick(&b, Qt::Key_Down);
    EXPECT_TRUE(b.hasFocus());   // held: incomplete
    bComplete = true;
    QTest::keyClick(&b, Qt::Key_Down);
    EXPECT_TRUE(c.hasFocus());
    QTest::keyClick(&c, Qt::Key_Up);
    EXPECT_TRUE(b.hasFocus());
}

#include "ui/ChildForm.h"

#include <QPointer>
#include <QShowEvent>

namespace {
class FailingLoad : public ChildForm {
public:
    QLineEdit* box = new QLineEdit(this);
    void FormShow() override
    {
        box->setText(QStringLiteral("상호"));
        throw std::runtime_error("connection lost");
    }
    void showNow()
    {
        QShowEvent e;
        showEvent(&e);
    }
};
}

// A lost connection while a screen loads leaves it half filled; it must go
// rather than be saved over the stored record.
TEST(ChildForm, AScreenThatCannotLoadClosesInsteadOfStayingHalfFilled)
{
    QPointer<FailingLoad> f = new FailingLoad;
    f->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_THROW(f->showNow(), std::runtime_error);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

#include "ui/WindowRegistry.h"

#include <QEventLoop>
#include <functional>
#include <QMdiArea>
#include <QTimer>

namespace {
// What the program's application object does with an exception that escapes
// an event handler: it is handed to the handler inside the event's delivery.
class CatchesAsTheProgram : public QObject {
public:
    std::function<void()> handler;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        try {
            static_cast<QWidget*>(o)->removeEventFilter(this);
            QCoreApplication::sendEvent(o, e);
        } catch (...) {
            handler();
        }
        return true;
    }
};
}

// The error that stopped the loading is told by a message with a loop of its
// own, while the screen's window is still being shown: the window must
// outlive its showing, and go once the message is answered.
TEST(ChildForm, AScreenThatCannotLoadOutlivesItsShowingAndTheMessageThatTellsWhy)
{
    QMdiArea area;
    WindowRegistry::setMdiArea(&area);
    area.show();
    QPointer<FailingLoad> f = new FailingLoad;
    bool told = false, aliveAfterMessage = false;
    CatchesAsTheProgram app;
    app.handler = [&] {
        told = true;
        // A message box: the program's timers and posted events run meanwhile.
        QEventLoop message;
        QTimer::singleShot(0, &message, [&message] { QTimer::singleShot(0, &message, &QEventLoop::quit); });
        message.exec();
        aliveAfterMessage = !f.isNull();
    };
    f->installEventFilter(&app);
    WindowRegistry::addChild(f);
    EXPECT_TRUE(told);
    EXPECT_TRUE(aliveAfterMessage);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    WindowRegistry::setMdiArea(nullptr);
}
