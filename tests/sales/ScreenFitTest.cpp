// The statement and estimate screens on a 1366×768 screen: the main window's
// work area as a window manager leaves it, the screens opened as the menu opens
// them, and what a user must see without scrolling.
#include "SaleFixtures.h"

#include "sales/EstimAdd.h"
#include "sales/SalesScreens.h"
#include "sales/Estim.h"
#include "sales/TransSale.h"
#include "sales/TransSaleAdd.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "frames/LineGrid.h"

#include "data/DM1.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace {

class ScreenFitTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerEstimScreens();
        // 1366×768 less a task bar and the window's title bar.
        mainWindow->resize(1366, 768 - 40 - 30);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(frmTransSaleAdd.data()), static_cast<QWidget*>(frmEstimAdd.data()),
                           static_cast<QWidget*>(frmTransSale.data())})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    // Lines the grid shows without scrolling down.
    static int linesShown(LineGrid* g) { return g->viewport()->height() / g->verticalHeader()->defaultSectionSize(); }
    // The text is seen whole in the box.
    static bool whole(QLineEdit* e, const QString& text)
    {
        return e->fontMetrics().horizontalAdvance(text) <= e->contentsRect().width() - 6;
    }
    void shot(QWidget* w, const char* name)
    {
        if (const QByteArray dir = qgetenv("QVL_SHOT_DIR"); !dir.isEmpty())
            w->window()->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
};

}

TEST_F(ScreenFitTest, TheStatementAndEstimateGridsShowTheirLinesAndColumnsWhole)
{
    const struct Case {
        const char* form;
        int code;
        int supply;
        int lines;
    } cases[] = {
        {"frmTransSaleAdd", SaleCol::Code, SaleCol::Supply, 0},   // its header still takes the height
        {"frmEstimAdd", EstimCol::Code, EstimCol::Supply, 4},
    };
    for (const Case& c : cases) {
        auto* f = qobject_cast<DocumentScreen*>(ScreenRegistry::open(c.form));
        ASSERT_TRUE(f) << c.form;
        QApplication::processEvents();
        shot(f, c.form);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->mdiArea()->viewport()->rect().contains(sub->geometry())) << c.form;
        EXPECT_GE(linesShown(f->stList), c.lines) << c.form;
        // No sideways scrolling: the product code stays in sight.
        EXPECT_EQ(f->stList->horizontalScrollBar()->maximum(), 0) << c.form;
        EXPECT_GE(f->stList->columnViewportPosition(c.code), 0) << c.form;
        // A ten-digit amount with its minus fits the supply column.
        EXPECT_GE(f->stList->columnWidth(c.supply),
                  f->stList->fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999,999")) + 8)
            << c.form;
    }
    ASSERT_TRUE(frmTransSaleAdd);
    EXPECT_TRUE(whole(frmTransSaleAdd->edCustCpPn, QStringLiteral("011-777-8888")));
    EXPECT_TRUE(whole(frmTransSaleAdd->edCustCpPn, QStringLiteral("010-7777-8888")));
}

TEST_F(ScreenFitTest, TheStatementListShowsTenDigitAmountsWhole)
{
    auto* l = qobject_cast<TfrmTransSale*>(ScreenRegistry::open("frmTransSale"));
    ASSERT_TRUE(l);
    QApplication::processEvents();
    const int wide = l->stTransDate->fontMetrics().horizontalAdvance(QStringLiteral("-1,000,000,000")) + 8;
    for (int c : {int(TfrmTransSale::ColSupply), int(TfrmTransSale::ColTax), int(TfrmTransSale::ColTotal),
                  int(TfrmTransSale::ColCollected)}) {
        EXPECT_GE(l->stTransDate->columnWidth(c), wide) << c;
        EXPECT_GE(l->stTransR->columnWidth(c), wide) << c;
    }
    for (int c : {int(TfrmTransSale::CColSupply), int(TfrmTransSale::CColTotal)})
        EXPECT_GE(l->stTransCust->columnWidth(c), wide) << c;
}
