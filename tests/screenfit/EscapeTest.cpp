// Escape on a screen window, and the product quick-add on a 768-pixel screen.
#include "EveryScreen.h"
#include "Keys.h"
#include "SignedInFixture.h"

#include "data/DM1.h"

#include "frames/LineGrid.h"
#include "master/ProdAddMini.h"
#include "sales/SaleLineGrid.h"
#include "sales/TransSaleAdd.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/ChildForm.h"
#include "ui/InputGuard.h"
#include "ui/Modal.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTest>

namespace {

class EscapeTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerEveryScreen();
        mainWindow->resize(1366, 768 - 40 - 30);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        setModalHandler({});
        WindowRegistry::closeAll();
        flushDeletes();
        SignedInTest::TearDown();
    }
    QWidget* open(const QString& name)
    {
        QWidget* w = ScreenRegistry::open(name);
        QApplication::processEvents();
        if (w)
            QApplication::setActiveWindow(w->window());
        // What the screen sets up after it is shown is no typing.
        QApplication::processEvents();
        messages.clear();
        return w;
    }
    static void escape(QWidget* form)
    {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && form->isAncestorOf(at) ? at : form, Qt::Key_Escape);
        QApplication::processEvents();
    }
};

// The first box of the screen a user can type into.
QLineEdit* firstBox(QWidget* form)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isVisibleTo(form) && e->isEnabled() && !e->isReadOnly() && e->width() > 20)
            return e;
    return nullptr;
}

struct EscapeCase {
    const char* form;
    bool guards;   // typing there is a record's input, asked about before it is lost
};

}

// Escape closes every kind of screen window as its 종료 does: at once when
// nothing typed would be lost; after "아니요" to the question it stays with
// the typing, after "예" it closes.
TEST_F(EscapeTest, EscapeClosesAScreenAndAsksFirstWhenTypingWouldBeLost)
{
    const EscapeCase cases[] = {
        {"frmHQ", true},             // 회사정보
        {"frmTransSaleAdd", true},   // a document entry
        {"frmProd", false},          // 상품정보, a list: only a search text
        {"frmReportProfit", false},  // 매출이익 조회
        {"frmStockList", false},     // 재고조회
        {"frmShowPost", false},      // "알림", a window of its own kind
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.form);
        // Untouched: closes at once.
        QPointer<QWidget> f = open(c.form);
        ASSERT_TRUE(f);
        escape(f);
        flushDeletes();
        EXPECT_FALSE(f) << "not closed";
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        WindowRegistry::closeAll();
        flushDeletes();

        if (!c.guards)
            continue;
        // Typed into: asked; 아니요 keeps the screen and what was typed.
        f = open(c.form);
        ASSERT_TRUE(f);
        QLineEdit* box = firstBox(f);
        ASSERT_TRUE(box);
        box->setFocus();
        box->selectAll();
        Keys::type(QStringLiteral("가나다"));
        const QString typed = box->text();
        messages.answer(Msg::ResultNo);
        escape(f);
        flushDeletes();
        ASSERT_TRUE(f) << "closed over the typing";
        EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});
        EXPECT_EQ(box->text(), typed);
        // 예 closes.
        messages.clear();
        messages.answer(Msg::ResultYes);
        escape(f);
        flushDeletes();
        EXPECT_FALSE(f);
        EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});
        WindowRegistry::closeAll();
        flushDeletes();
    }
}

// Escape in an open cell of a line grid closes the cell and keeps what was
// typed; only the next Escape concerns the window.
TEST_F(EscapeTest, EscapeInAnOpenCellClosesTheCellFirst)
{
    QPointer<QWidget> w = open("frmTransSaleAdd");
    auto* f = qobject_cast<TfrmTransSaleAdd*>(w.data());
    ASSERT_TRUE(f);
    f->stList->focusCell(SaleCol::Remark, 1);
    Keys::type(QStringLiteral("메모"));
    ASSERT_NE(QApplication::focusWidget(), f->stList);   // the cell's editor is open
    messages.answer(Msg::ResultNo);
    Keys::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->stList);
    EXPECT_EQ(f->stList->cell(SaleCol::Remark, 1), QStringLiteral("메모"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    ASSERT_TRUE(w);
    // Now the window: the typed remark is asked about.
    Keys::press(Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(w);
    EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});
}

// The product quick-add (F2) opens below its button, but never so low that its
// frame, title bar included, leaves the screen.
TEST_F(EscapeTest, TheProductQuickAddIsSeenWholeOnTheScreen)
{
    // The main window low on the screen: below its button the quick add meets
    // the screen's bottom, as it does on a screen 768 pixels high.
    if (const QScreen* s = mainWindow->screen())
        mainWindow->move(mainWindow->x(), s->availableGeometry().bottom() - 500);
    QApplication::processEvents();
    auto* f = qobject_cast<TfrmTransSaleAdd*>(open("frmTransSaleAdd"));
    ASSERT_TRUE(f);
    QRect frame;
    QRect area;
    setModalHandler([&](QDialog* d) {
        const int title = mainWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mainWindow);
        // Where the frame's corner goes, and the dialog under its title bar.
        const QSize size = d->testAttribute(Qt::WA_Resized) ? d->size() : d->sizeHint();
        frame = QRect(d->pos(), size).adjusted(0, 0, 0, title);
        area = d->screen() ? d->screen()->availableGeometry() : QRect();
        return int(QDialog::Rejected);
    });
    f->stList->setFocus();
    QTest::keyClick(f->stList, Qt::Key_F2);
    ASSERT_TRUE(frame.isValid());
    ASSERT_TRUE(area.isValid());
    EXPECT_TRUE(area.contains(frame)) << frame.bottom() << " below " << area.bottom();
}
