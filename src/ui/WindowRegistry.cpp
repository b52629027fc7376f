#include "ui/WindowRegistry.h"
#include "ui/MainWindow.h"

#include "ui/ChildForm.h"
#include "ui/GridWidth.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace WindowRegistry {
namespace {
QPointer<QMdiArea>& area()
{
    static QPointer<QMdiArea> a;
    return a;
}

const char* const kPlacement = "qvlPlacement";
const char* const kTitleOnly = "qvlTitleOnlyFrame";

// The size a window needs to hold its screen whole: the screen and the frame's
// margins around it (its title bar above).
QSize frameAround(QMdiSubWindow* sub)
{
    QMargins m = sub->contentsMargins();
    if (const QLayout* l = sub->layout())
        m += l->contentsMargins();
    return sub->widget()->size().grownBy(m);
}

// A fixed window sized to hold its screen whole, kept inside the work area.
void fitFrame(QMdiSubWindow* sub)
{
    const QSize want = frameAround(sub);
    sub->setFixedSize(want);
    if (QMdiArea* a = sub->mdiArea()) {
        const QRect r = a->viewport()->rect();
        sub->move(qMax(0, qMin(sub->x(), r.width() - want.width())), qMax(0, qMin(sub->y(), r.height() - want.height())));
    }
}

// A fixed screen that grows or shrinks (a button or note shown on loading) takes
// its fixed frame along, kept inside the work area.
class FrameFollower : public QObject {
public:
    FrameFollower(QMdiSubWindow* sub, QWidget* form) : QObject(sub), m_sub(sub) { form->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && o == m_sub->widget())
            fitFrame(m_sub);
        return false;
    }

private:
    QMdiSubWindow* m_sub;
};

QMdiSubWindow* subWindowOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// The sub-window's top-left corner that puts it where the placement says.
QPoint centredCorner(QMdiSubWindow* sub, Placement placement)
{
    QWidget* viewport = sub->mdiArea()->viewport();
    const QRect area = viewport->rect();
    const QSize size = sub->size();
    QPoint corner((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    if (placement == Placement::CentreOnDesktop) {
        QScreen* screen = viewport->screen() ? viewport->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect desktop = screen->availableGeometry();
            corner = viewport->mapFromGlobal(QPoint(desktop.x() + (desktop.width() - size.width()) / 2,
                                                    desktop.y() + (desktop.height() - size.height()) / 2));
        }
    }
    int x = corner.x();
    int y = corner.y();
    // Kept inside the work area, the title bar first.
    x = qMax(0, qMin(x, area.width() - size.width()));
    y = qMax(0, qMin(y, area.height() - size.height()));
    return {x, y};
}
}

void setPlacement(QWidget* form, Placement placement)
{
    form->setProperty(kPlacement, static_cast<int>(placement));
}

void fixedWindowFrame(QWidget* window)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    if (flags != window->windowFlags())
        window->setWindowFlags(flags);
}

void setTitleOnlyFrame(QWidget* form)
{
    form->setProperty(kTitleOnly, true);
}


void centre(QWidget* form, Placement placement)
{
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub || !sub->mdiArea() || placement == Placement::Cascade)
        return;
    const QPoint corner = centredCorner(sub, placement);
    sub->move(corner);
    // The main window may still be laying itself out (at start-up it is being
    // shown): centre once more when that is done, unless the window was moved.
    QPointer<QMdiSubWindow> guard(sub);
    QTimer::singleShot(0, sub, [guard, corner, placement] {
        if (guard && guard->mdiArea() && guard->pos() == corner)
            guard->move(centredCorner(guard, placement));
    });
}

void setMdiArea(QMdiArea* a)
{
    area() = a;
    // A maximised window stays so while another opens beside it; Qt would
    // restore it to a sliver and maximise the new one (a fixed-size one too).
    if (a) {
        a->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        // A closed screen hands the focus back to the one it was opened from,
        // not to whichever was opened first.
        a->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    }
}

QMdiArea* mdiArea()
{
    return area().data();
}

void addChild(QWidget* form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Every screen window, whatever it is built on, closes on Escape as on 종료.
    closeOnEscape(form);
    if (area()) {
        const bool titleOnly = form->property(kTitleOnly).toBool();
        // A screen of a fixed size can be neither maximised nor resized: no such
        // button and no such entries in its window menu.
        const bool fixed = form->minimumSize() == form->maximumSize()
            || form->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
        // A window form that took its maximise box away (a list kept to its size) gets none.
        const bool noMaximise = fixed
            || (form->windowType() == Qt::Window && !form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        Qt::WindowFlags flags = Qt::SubWindow;
        if (titleOnly)
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        else if (noMaximise)
            flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                | Qt::WindowCloseButtonHint;
        // (Qt would give a title-only frame a close box with this hint.)
        if (fixed && !titleOnly)
            flags |= Qt::MSWindowsFixedSizeDialogHint;
        QMdiSubWindow* sub = titleOnly || noMaximise ? area()->addSubWindow(form, flags) : area()->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        QObject::connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        if (!fixed) {
            // Never smaller than the screen's layout needs: its parts would be drawn over each other.
            const QSize short_ = (form->minimumSizeHint() - form->size()).expandedTo(QSize(0, 0));
            if (!short_.isNull())
                sub->resize(sub->size() + short_);
        }
        if (fixed) {
            // Qt sizes the frame before its title bar's font is known: sized again from the screen.
            fitFrame(sub);
            new FrameFollower(sub, form);
        }
        const QVariant placement = form->property(kPlacement);
        if (placement.isValid())
            centre(form, static_cast<Placement>(placement.toInt()));
        area()->setActiveSubWindow(sub);
    } else {
        form->show();
    }
    // The field the screen chose when it was shown keeps the focus.
    QWidget* chosen = form->focusWidget();
    (chosen ? chosen : form)->setFocus();
}

void askedAgain(QWidget* form)
{
    if (auto* c = qobject_cast<ChildForm*>(form))
        c->askedAgain();
}

void bringToFront(QWidget* form)
{
    if (!form)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        sub->raise();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void centreChild(QWidget* form, int width, int height)
{
    auto* sub = subWindowOf(form);
    if (!sub || !sub->mdiArea())
        return;
    // A screen asked for larger than the work area (a small display) is given
    // the area: its grids shrink and scroll rather than its edges going out of sight.
    const QSize area = sub->mdiArea()->viewport()->size();
    sub->resize(std::min(width, area.width()), std::min(height, area.height()));
    centre(form, Placement::CentreOnMainWindow);
}

void centreAtNaturalSize(QWidget* form)
{
    if (auto* sub = subWindowOf(form)) {
        sub->adjustSize();
        centreChild(form, sub->width(), sub->height());
    }
}

void widenToShow(QWidget* form, QTableView* grid, bool onlyWhole)
{
    auto* sub = subWindowOf(form);
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->minimumWidth() == sub->maximumWidth()
        || !grid->model())
        return;
    const QSize given = sub->size();
    // The grid may get only its share of what the window gains: widen again.
    for (int pass = 0; pass < 4; ++pass) {
        if (form->layout())
            form->layout()->activate();
        const int missing = wholeWidth(grid) - grid->width();
        const int before = sub->width();
        if (missing <= 0)
            break;
        centreChild(form, before + missing, sub->height());
        if (sub->width() == before)
            break;
    }
    if (form->layout())
        form->layout()->activate();
    if (onlyWhole && grid->horizontalScrollBar()->maximum() > 0)
        centreChild(form, given.width(), given.height());
}

void closeAll()
{
    if (area()) {
        for (QMdiSubWindow* sub : area()->subWindowList()) {
            if (auto* form = qobject_cast<ChildForm*>(sub->widget()))
                form->closeDiscarding();
            sub->close();
        }
    }
    // Screens shown without a main window (no work area) are windows of their own.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<ChildForm*>(w); form && form->isVisible())
            form->closeDiscarding();
}
}

QWidget* mainWindow()
{
    const QMdiArea* a = WindowRegistry::mdiArea();
    return a ? a->window() : nullptr;
}
