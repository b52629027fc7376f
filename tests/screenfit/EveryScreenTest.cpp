// Every screen the menus open, on a 1366×768 screen: the main window's work area as
// a window manager leaves it and nothing of a screen cut or out of sight.
#include "EveryScreen.h"
#include "ScreenFit.h"
#include "SignedInFixture.h"

#include "data/DM1.h"

#include "master/FindCust.h"
#include "master/FindProd.h"
#include "reportframe/ReportFrame.h"

#include "sales/Estim.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/Application.h"
#include "ui/Messages.h"
#include "ui/ProgramFont.h"
#include "ui/WindowRegistry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QHeaderView>
#include <QTableView>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <QAbstractButton>

namespace {

class EveryScreenTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // Screens are built in the program's font, as the program starts.
        m_font = QApplication::font();
        QApplication::setFont(programFont());
        SignedInTest::SetUp();
        registerEveryScreen();
        registerEstimScreens();
        // 1366×768 less a task bar and the window's title bar.
        mainWindow->resize(1366, 768 - 40 - 30);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        flushDeletes();
        SignedInTest::TearDown();
        QApplication::setFont(m_font);
    }
    void shot(QWidget* w, const QString& name)
    {
        if (const QByteArray dir = qgetenv("QVL_SHOT_DIR"); !dir.isEmpty())
            w->window()->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    QFont m_font;
};

// Every page of every tab of `form` in front in turn, `look` called on each.
void eachPage(QWidget* form, const std::function<void()>& look)
{
    look();
    for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(form))
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            look();
        }
        tabs->setCurrentIndex(was);
    }
}

// The grids of `form` filled with the widest values their columns hold, in
// every page and, for a report, every mode; what is shown cut.
QStringList widestCut(QWidget* form)
{
    QStringList cut;
    auto look = [&] {
        ScreenFit::fillGridsWidest(form);
        QApplication::processEvents();
        cut << ScreenFit::cutCells(form);
    };
    eachPage(form, look);
    if (auto* report = qobject_cast<ReportFrame*>(form)) {
        for (int m = 1; m < report->definition().modes.size(); ++m) {
            if (QAbstractButton* option = report->modeOption(m)) {
                option->setChecked(true);
                report->search();
                QApplication::processEvents();
                if (report->searchedMode() == m)
                    look();
            }
        }
    }
    cut.removeDuplicates();
    return cut;
}

}

TEST_F(EveryScreenTest, EveryScreenIsSeenWholeInTheWorkArea)
{
    QStringList faults;
    for (const QString& name : ScreenRegistry::names()) {
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            continue;
        QApplication::processEvents();
        ScreenFit::fillLargest(f);
        QApplication::processEvents();
        shot(f, name);
        faults << ScreenFit::faults(f);
        WindowRegistry::closeAll();
        flushDeletes();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Small screens and the lists kept to their size offer no maximise: not in the
// frame, not in the window menu, not by a double click on the title.
TEST_F(EveryScreenTest, SmallScreensCannotBeMaximised)
{
    for (const char* name : {"frmFindPrinter", "frmCollect", "frmPayment"}) {
        QWidget* f = ScreenRegistry::open(QString::fromLatin1(name));
        ASSERT_TRUE(f) << name;
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_TRUE(sub) << name;
        EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << name;
        EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) << name;
        for (QAction* a : sub->systemMenu()->actions()) {
            if (a->text().remove(QLatin1Char('&')).contains(QStringLiteral("Maximize"))) {
                EXPECT_FALSE(a->isVisible() && a->isEnabled()) << name;
            }
        }
        const QPoint title(sub->width() / 2, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) / 2);
        QTest::mouseDClick(sub, Qt::LeftButton, {}, title);
        QApplication::processEvents();
        EXPECT_FALSE(sub->isMaximized()) << name;
        WindowRegistry::closeAll();
        flushDeletes();
    }
}

// Every list in every page and mode: texts from the left, so that a short name
// in a wide column is seen where the eye starts; amounts and quantities from the
// right, so that their digits line up.
TEST_F(EveryScreenTest, ListColumnsAlignTextsLeftAndNumbersRight)
{
    QStringList faults;
    for (const QString& name : ScreenRegistry::names()) {
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            continue;
        QApplication::processEvents();
        eachPage(f, [&] {
            ScreenFit::fillGridsWidest(f);
            faults << ScreenFit::alignmentFaults(f);
        });
        WindowRegistry::closeAll();
        flushDeletes();
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A search fills a grid with whatever the books hold: the largest sums, prices
// and quantities with decimals, the longest names are seen whole (a grid wider
// than its window scrolls sideways), never ending in "…".
TEST_F(EveryScreenTest, EveryGridShowsTheWidestValuesItsColumnsHoldWhole)
{
    QStringList cut;
    for (const QString& name : ScreenRegistry::names()) {
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            continue;
        QApplication::processEvents();
        cut << widestCut(f);
        shot(f, name + QStringLiteral("-widest"));
        WindowRegistry::closeAll();
        flushDeletes();
    }
    for (QDialog* picker : std::initializer_list<QDialog*>{new TfrmFindProd(mainWindow), new TfrmFindCust(mainWindow)}) {
        picker->show();
        QApplication::processEvents();
        cut << widestCut(picker);
        shot(picker, picker->objectName() + QStringLiteral("-widest"));
        delete picker;
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// A picker's headings are read whole ("관리담당자", not "리담당자").
TEST_F(EveryScreenTest, PickerHeadingsAreSeenWhole)
{
    QStringList cut;
    for (QDialog* picker : std::initializer_list<QDialog*>{new TfrmFindProd(mainWindow), new TfrmFindCust(mainWindow)}) {
        picker->show();
        QApplication::processEvents();
        for (const QTableView* g : picker->findChildren<QTableView*>()) {
            const QHeaderView* h = g->horizontalHeader();
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                const QString heading = g->model()->headerData(c, Qt::Horizontal).toString();
                if (g->isColumnHidden(c) || g->columnWidth(c) <= 0 || heading.isEmpty())
                    continue;
                if (h->fontMetrics().horizontalAdvance(heading) + 2 * margin > g->columnWidth(c))
                    cut << QStringLiteral("%1.%2 \"%3\" (%4 px)")
                               .arg(picker->objectName(), g->objectName(), heading)
                               .arg(g->columnWidth(c));
            }
        }
        delete picker;
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// A box that takes no typing looks it on every screen the menus open (the
// buyer's name and number on an invoice among them): drawn in the window's
// grey, where a box to type into is white.
TEST_F(EveryScreenTest, BoxesThatTakeNoTypingLookIt)
{
    QvlApplication::installReadOnlyLook();
    QStringList wrong;
    for (const QString& name : ScreenRegistry::names()) {
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            continue;
        QApplication::processEvents();
        eachPage(f, [&] {
            for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
                if (!e->isVisible() || !e->isEnabled() || e->width() < 8 || qobject_cast<QComboBox*>(e->parentWidget())
                    || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                    continue;
                // The grey within a shade (a text's edge may blend into it).
                const QColor drawn = e->grab().toImage().pixelColor(3, e->height() / 2);
                const QColor grey = e->palette().color(QPalette::Active, QPalette::Window);
                const bool looksGrey = std::abs(drawn.red() - grey.red()) <= 3 && std::abs(drawn.green() - grey.green()) <= 3
                    && std::abs(drawn.blue() - grey.blue()) <= 3;
                if (looksGrey != e->isReadOnly())
                    wrong << name + QLatin1Char('.') + e->objectName() + (e->isReadOnly() ? QStringLiteral(" (read-only)") : QString());
            }
        });
        WindowRegistry::closeAll();
        flushDeletes();
    }
    wrong.removeDuplicates();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}
