// Every grid a user types into, on every screen: Escape in a cell being typed
// closes the cell and keeps what was typed there; the screen stays open.
#include "EveryScreen.h"
#include "SignedInFixture.h"
#include "frames/LineGrid.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "ui/ChildForm.h"
#include "ui/Modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class GridEscapeWalkTest : public SignedInTest {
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

    // The first cell of the first row the grid lets the user type into.
    static QModelIndex typedCell(QAbstractItemView* grid)
    {
        QAbstractItemModel* m = grid->model();
        if (!m || m->rowCount() == 0)
            return {};
        const auto* lines = qobject_cast<LineGrid*>(grid);
        for (int c = 0; c < m->columnCount(); ++c) {
            // A line's product cell takes only a code it looks up, never a text of its own.
            if (lines && lines->gridLayout().columns[c].product)
                continue;
            const QModelIndex i = m->index(0, c);
            if ((m->flags(i) & Qt::ItemIsEditable) && grid->visualRect(i).width() > 0)
                return i;
        }
        return {};
    }
};

TEST_F(GridEscapeWalkTest, EscapeInACellKeepsWhatWasTyped)
{
    QStringList walked, lost;
    for (const QString& name : ScreenRegistry::names()) {
        QPointer<QWidget> screen = ScreenRegistry::open(name);
        QApplication::processEvents();
        if (!screen)
            continue;
        QApplication::setActiveWindow(screen->window());
        for (QAbstractItemView* grid : screen->findChildren<QAbstractItemView*>()) {
            if (!grid->isVisible() || !grid->isEnabled() || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                continue;
            const QModelIndex cell = typedCell(grid);
            if (!cell.isValid())
                continue;
            grid->setFocus();
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            QApplication::processEvents();
            QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
            if (!editor)
                continue;
            const QString where = name + "." + grid->objectName();
            walked << where;
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("7"));
            const QString typed = editor->text();
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
            ASSERT_TRUE(screen) << where.toStdString() << " closed on Escape";
            if (grid->indexWidget(cell) || grid->model()->data(cell).toString() != typed)
                lost << where;
        }
        if (auto* form = qobject_cast<ChildForm*>(screen.data()))
            form->closeDiscarding();
        else if (screen)
            screen->close();
        flushDeletes();
    }
    // The walk reached the statement, invoice, stock and pay grids.
    EXPECT_GT(walked.size(), 10) << walked.join(", ").toStdString();
    EXPECT_TRUE(lost.isEmpty()) << lost.join(", ").toStdString();
}

}
