// Every screen the menus open, on a 1366×768 screen: the main window's work area as
// a window manager leaves it and nothing of a screen cut or out of sight.
#include "EveryScreen.h"
#include "ScreenFit.h"
#include "SignedInFixture.h"

#include "data/DM1.h"

#include "sales/Estim.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/Messages.h"
#include "ui/ProgramFont.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTest>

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
            if (a->text().remove(QLatin1Char('&')).contains(QStringLiteral("Maximize")))
                EXPECT_FALSE(a->isVisible() && a->isEnabled()) << name;
        }
        const QPoint title(sub->width() / 2, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) / 2);
        QTest::mouseDClick(sub, Qt::LeftButton, {}, title);
        QApplication::processEvents();
        EXPECT_FALSE(sub->isMaximized()) << name;
        WindowRegistry::closeAll();
        flushDeletes();
    }
}
