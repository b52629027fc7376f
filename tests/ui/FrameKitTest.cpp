// The widget kit as the user meets it: masked boxes clicked into, the date
// box's calendar, Enter on buttons, and hints.
#include "ui/Application.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFont>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
struct Window {
    QWidget w;
    QVBoxLayout* l = new QVBoxLayout(&w);
    void show()
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
};
}

// Wherever the click falls, typing starts at the first blank position.
TEST(MaskEdit, ClickIntoAnEmptyOrPartlyTypedBoxTypesFromTheFirstBlank)
{
    struct Case {
        const char* mask;   // empty: the date box
        const char* before;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"999-99-99999", "", "1058112345", "105-81-12345"},
        {"999999-9999999", "", "1101111234567", "110111-1234567"},
        {"!9999-9999-9999;1;_", "", "023456789", "0234-5678-9   "},
        {"", "", "20240315", "2024-03-15"},
        {"999-99-99999", "105", "81", "105-81-     "},
    };
    for (const Case& c : cases) {
        Window win;
        MaskEdit* e = *c.mask ? new MaskEdit : MaskEdit::dateBox();
        if (*c.mask) {
            e->setEditMask(QString::fromLatin1(c.mask));
            e->setFixedWidth(260);
        }
        win.l->addWidget(e);
        win.l->addWidget(new QLineEdit);
        win.show();
        QTest::keyClicks(e, c.before);
        e->clearFocus();
        // Into the blanks, left of the date box's arrow.
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() * 3 / 5, e->height() / 2));
        ASSERT_TRUE(e->hasFocus()) << c.typed;
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->maskedText(), QString::fromLatin1(c.shown)) << c.mask << " " << c.typed;
    }
}

TEST(MaskEdit, DateBoxDropsDownACalendarWhoseDayIsTyped)
{
    Window win;
    MaskEdit* e = MaskEdit::dateBox();
    win.l->addWidget(e);
    win.show();
    QSignalSpy typed(e, &QLineEdit::textEdited);
    ASSERT_TRUE(e->calendarAction());
    EXPECT_TRUE(e->calendarAction()->isVisible());

    // An empty box opens on today and stays empty until a day is picked.
    e->calendarAction()->trigger();
    QCalendarWidget* cal = e->calendar();
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->selectedDate(), QDate::currentDate());
    EXPECT_EQ(cal->locale().language(), QLocale::Korean);
    EXPECT_TRUE(e->isBlank());
    cal->setSelectedDate(QDate(2024, 3, 15));
    QTest::keyClick(cal->findChild<QTableView*>(), Qt::Key_Return);
    EXPECT_EQ(e->maskedText(), QString("2024-03-15"));
    EXPECT_EQ(typed.count(), 1);
    QApplication::processEvents();
    EXPECT_FALSE(e->calendar());

    // A filled box opens on its own day; F4 opens it too.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_F4);
    ASSERT_TRUE(e->calendar());
    EXPECT_EQ(e->calendar()->selectedDate(), QDate(2024, 3, 15));
    e->calendar()->close();

    // A box that takes nothing offers none.
    e->setReadOnly(true);
    EXPECT_FALSE(e->calendarAction()->isVisible());
    e->showCalendar();
    EXPECT_FALSE(e->calendar());
}

// Enter leads to a button and presses it, the focus frame shown on the way.
TEST(FieldChain, EnterReachesAButtonAndPressesIt)
{
    Window win;
    auto* edit = new QLineEdit;
    auto* query = new QPushButton("조회");
    auto* other = new QPushButton("전체");
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(query), static_cast<QWidget*>(other)})
        win.l->addWidget(w);
    FieldChain keys;
    keys.chain({edit, query});
    win.show();
    QSignalSpy queried(query, &QPushButton::clicked);
    QSignalSpy others(other, &QPushButton::clicked);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(query->hasFocus());
    EXPECT_TRUE(win.w.testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(queried.count(), 0);
    QTest::keyClick(query, Qt::Key_Return);
    EXPECT_EQ(queried.count(), 1);
    // Any focused button, chained or not.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(others.count(), 1);
    other->setEnabled(false);
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(others.count(), 1);
}

// A hint over a transparent label is shown in the hints' own colours, not the label's.
TEST(Application, HintsKeepTheirOwnColoursAndQtSpeaksKorean)
{
    QvlApplication::installToolTips();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xff, 0xff, 0xe1));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(Qt::black));
    Window win;
    auto* button = new QPushButton("인쇄");
    button->setEnabled(false);
    win.l->addWidget(button);
    auto* over = new QLabel(button);
    over->setStyleSheet("background: transparent");
    over->setToolTip("인쇄할 수 없습니다.");
    over->resize(80, 20);
    win.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), over->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(over, &help);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    ASSERT_TRUE(tip);
    EXPECT_EQ(static_cast<QLabel*>(tip)->text(), QString("인쇄할 수 없습니다."));
    EXPECT_NE(tip->property("_q_stylesheet_parent").value<QWidget*>(), over);
    QToolTip::hideText();

    ASSERT_TRUE(QvlApplication::installKoreanTranslations());
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QString("폴더"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString("다음에서 찾기:"));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

// A file picker opens wide enough for a backup archive's dated name, its size
// and its type, whatever the font (a larger one here), and stays on the screen.
TEST(Application, AFilePickerShowsAnArchiveNameWhole)
{
    QvlApplication::installToolTips();
    QTemporaryDir dir;
    const QString name = QStringLiteral("QVLData_2026121607_Restore_2.zip");
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(30000, 'x'));
    f.close();
    // What an earlier picker left in Qt's own settings (its sizes) is no part of this.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QFileDialog d(nullptr, QString(), dir.path(), QStringLiteral("백업파일 (*.zip)"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    QFont larger = d.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.1);
    d.setFont(larger);
    d.show();
    auto* tree = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree);
    QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) == 1);
    QCoreApplication::processEvents();
    const QRect room = d.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(d.frameGeometry()) || room.contains(d.geometry())) << d.geometry().width();
    EXPECT_GE(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance(name) + 24) << tree->columnWidth(0);
    for (int i = 1; i < tree->header()->count(); ++i) {
        const QModelIndex cell = tree->model()->index(0, i, tree->rootIndex());
        EXPECT_GE(tree->columnWidth(i), tree->fontMetrics().horizontalAdvance(cell.data().toString())) << i;
    }
}
