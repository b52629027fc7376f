#pragma once
#include "ui/Modal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QWidget>
#include <functional>

// Opening a picker or quick-add dialog for one use, as every calling screen
// does: one dialog of a kind at a time, held in its form variable exactly while
// it is shown, told the caller code in its edClient, shown modally and freed
// afterwards, also when something fails on the way.

// The frame a window manager puts around a dialog of `owner`'s: the one around
// the owner's own window, and at least a title bar where none is known yet.
inline QMargins dialogFrame(const QWidget* owner)
{
    const QWidget* top = owner->window();
    const QRect f = top->frameGeometry(), g = top->geometry();
    QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    m.setTop(qMax(m.top(), top->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, top)));
    return m;
}

// `at` for the corner of a dialog's frame, moved so that the dialog of client
// size `size` with `frame` around it lies whole inside `area`.
inline QPoint keptInArea(QPoint at, QSize size, QMargins frame, QRect area)
{
    const QSize whole = size.grownBy(frame);
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - whole.width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - whole.height())));
    return at;
}

// Top := the screen's top + the button's height + top; Left := the screen's
// left + the button's left + left (a negative left places it to the left).
// A dialog that would leave the desktop there, its frame and title bar
// included, is moved back onto it.
inline void placeBelowButton(QWidget* dialog, const QWidget* screen, const QWidget* button, int top, int left)
{
    const QPoint origin = screen->isWindow() ? screen->pos() : screen->mapToGlobal(QPoint(0, 0));
    QPoint at(origin.x() + button->x() + left, origin.y() + button->height() + top);
    if (const QScreen* desktop = screen->screen()) {
        const QSize size = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
        at = keptInArea(at, size, dialogFrame(screen), desktop->availableGeometry());
    }
    dialog->move(at);
}

struct CallerDialogSteps {
    std::function<void(QDialog*)> prepare{};  // placing, further fields: after the code is written
    std::function<void()> after{};            // the caller's own follow-up once the dialog has closed
};

// Returns false when the dialog is already open (the request is ignored).
// make creates the dialog with the calling screen as owner.
template <class D, class Make>
bool openCallerDialog(QPointer<D>& var, Make make, const QString& code, const CallerDialogSteps& steps = {})
{
    if (var)
        return false;
    struct Release {
        QPointer<D>& var;
        ~Release()
        {
            delete var.data();
            var = nullptr;
        }
    } release{var};
    var = make();
    var->edClient->setText(code);
    if (steps.prepare)
        steps.prepare(var.data());
    if (var)
        execModal(var.data());
    if (steps.after)
        steps.after();
    return true;
}
