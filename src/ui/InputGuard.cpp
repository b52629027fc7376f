/*
 * Decides whether a window holds user input that closing would lose. Two things must agree: a flag
 * raised by setDirty() or the signals watch() connects, and a difference between the present
 * values() and the snapshot markClean() took. The flag alone would count text typed and taken
 * back, the snapshot alone what the program wrote. An application-wide filter remembers the guard
 * last used, so that a ChangeBus change can mark the window behind the save clean.
 */
#include "ui/InputGuard.h"
#include "data/ChangeBus.h"
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
QList<InputGuard*>& guards()
{
    static QList<InputGuard*> list;
    return list;
}

// The guard whose window last received a key or a click: the window a save
// that commits now was started from.
QPointer<InputGuard>& lastUsed()
{
    static QPointer<InputGuard> g;
    return g;
}

// Only takes note and lets each event pass. Input in a window without a guard leaves lastUsed() as
// it was, which is why followSaves() also looks at the active window.
class UserInput : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ShortcutOverride:
            if (watched->isWidgetType())
                if (InputGuard* g = InputGuard::of(static_cast<QWidget*>(watched)))
                    lastUsed() = g;
            break;
        default:
            break;
        }
        return false;
    }
};

void followSaves()
{
    static bool done = false;
    if (done || !qApp)
        return;
    // Set only once qApp exists, so a guard made earlier leaves the setup to a later one.
    done = true;
    qApp->installEventFilter(new UserInput(qApp));
    QObject::connect(&ChangeBus::instance(), &ChangeBus::changed, qApp, [] {
        // Only while its window is still the one in front: a save committed
        // from a dialog over it (a quick add) leaves its unsaved input alone.
        QWidget* front = QApplication::activeWindow();
        if (InputGuard* g = lastUsed(); g && (!front || front == g->window()->window()))
            g->markCleanAfterwards();
        if (InputGuard* g = InputGuard::of(QApplication::focusWidget()))
            g->markCleanAfterwards();
    });
}
}

InputGuard::InputGuard(QWidget* window) : QObject(window), m_window(window)
{
    guards().append(this);
    followSaves();
}

InputGuard::~InputGuard()
{
    guards().removeAll(this);
}

InputGuard* InputGuard::of(const QWidget* w)
{
    // The innermost guarded window wins (a dialog inside a screen).
    InputGuard* found = nullptr;
    for (InputGuard* g : guards()) {
        // isAncestorOf() stops at a window's edge, so a widget in a separate dialog is not taken
        // for part of the screen that owns the dialog. A null w matches no guard.
        if (!w || !(g->m_window == w || g->m_window->isAncestorOf(w)))
            continue;
        if (!found || found->m_window->isAncestorOf(g->m_window))
            found = g;
    }
    return found;
}

void InputGuard::markClean()
{
    m_dirty = false;
    m_clean = values();
}

void InputGuard::markCleanAfterwards()
{
    markClean();
    // With the guard as context, this call is dropped if the window, and the guard with it, is
    // deleted first.
    QTimer::singleShot(0, this, [this] { markClean(); });
}

bool InputGuard::isDirty() const
{
    // The flag is tested first, so an untouched window costs no reading of its grids.
    return m_dirty && !(values() == m_clean);
}

namespace {
void modelValues(const QAbstractItemModel* m, const QModelIndex& parent, QStringList& out);

// One row's cells, and the rows under it in a tree.
QString rowValues(const QAbstractItemModel* m, int r, const QModelIndex& parent)
{
    QStringList out;
    const int cols = m->columnCount(parent);
    for (int c = 0; c < cols; ++c)
        out << m->data(m->index(r, c, parent)).toString();
    const QModelIndex first = m->index(r, 0, parent);
    if (m->hasChildren(first))
        modelValues(m, first, out);
    // The control character keeps cells apart: "ab", "c" and "a", "bc" would otherwise join to the
    // same text.
    return out.join(QChar(0x1f));
}

void modelValues(const QAbstractItemModel* m, const QModelIndex& parent, QStringList& out)
{
    const int rows = m->rowCount(parent);
    for (int r = 0; r < rows; ++r)
        out << rowValues(m, r, parent);
    // Closes a level. Under a, siblings b and c give a b c |, while c below b gives a b c | |;
    // without the mark both would read the same.
    out << QStringLiteral("|");
}

// Entry r is row r and the last entry is the column count, so 3 rows of 4 columns give four
// entries ending in "4". rowsCameIn() relies on this layout.
std::vector<QString> gridValues(const QAbstractItemModel* m)
{
    std::vector<QString> rows;
    const int n = m->rowCount();
    rows.reserve(static_cast<size_t>(n) + 1);
    for (int r = 0; r < n; ++r)
        rows.push_back(rowValues(m, r, {}));
    // The columns too: a grid that lost them is no longer the same.
    rows.push_back(QString::number(m->columnCount()));
    return rows;
}
}

InputGuard::Values InputGuard::values() const
{
    // The window's own widgets: not those of a dialog or drop-down over it.
    const QWidget* top = m_window->window();
    const auto own = [top](const QWidget* w) { return w->window() == top; };
    Values out;
    for (const QLineEdit* e : m_window->findChildren<QLineEdit*>())
        if (own(e))
            out.fields << e->text();
    for (const QComboBox* c : m_window->findChildren<QComboBox*>())
        if (own(c))
            out.fields << c->currentText() << QString::number(c->currentIndex());
    for (const QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
        if (b->isCheckable() && own(b))
            out.fields << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QPlainTextEdit* t : m_window->findChildren<QPlainTextEdit*>())
        if (own(t))
            out.fields << t->toPlainText();
    for (const QTextEdit* t : m_window->findChildren<QTextEdit*>())
        if (own(t))
            out.fields << t->toPlainText();
    // The view's address only serves as a key to match grids; nothing is read through it later.
    for (const QAbstractItemView* v : m_window->findChildren<QAbstractItemView*>())
        if (v->model() && own(v))
            out.grids.emplace_back(v, gridValues(v->model()));
    return out;
}

void InputGuard::rowsCameIn(const QAbstractItemView* view, int first, int last)
{
    // Once something was typed, the rows count with the rest at the next look.
    if (m_dirty || !view || !view->model())
        return;
    const QAbstractItemModel* m = view->model();
    for (auto& [v, rows] : m_clean.grids) {
        if (v != view)
            continue;
        // An unchanged shape means the rows were filled in place: with 100 rows stored as 101
        // entries, filling 20 to 39 rereads just those. Growing to 120 rows breaks the match and
        // the grid is read whole.
        if (static_cast<int>(rows.size()) != m->rowCount() + 1 || rows.back() != QString::number(m->columnCount())) {
            rows = gridValues(m);
            return;
        }
        for (int r = std::max(first, 0); r <= last && r < m->rowCount(); ++r)
            rows[static_cast<size_t>(r)] = rowValues(m, r, {});
        return;
    }
}

void InputGuard::watch()
{
    auto once = [this](QObject* o) {
        if (m_watched.contains(o))
            return false;
        m_watched.insert(o);
        // A new widget may get a dead one's address; were that still in the set, the new one would
        // go unwatched.
        connect(o, &QObject::destroyed, this, [this, o] { m_watched.remove(o); });
        return true;
    };
    // textEdited, activated and clicked stay quiet for setText(), setCurrentIndex() and
    // setChecked(), so the program's own writing raises no flag.
    for (QLineEdit* e : m_window->findChildren<QLineEdit*>())
        if (once(e))
            connect(e, &QLineEdit::textEdited, this, [this] { m_dirty = true; });
    for (QComboBox* c : m_window->findChildren<QComboBox*>())
        if (once(c))
            connect(c, &QComboBox::activated, this, [this] { m_dirty = true; });
    for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
        if (b->isCheckable() && once(b))
            connect(b, &QAbstractButton::clicked, this, [this] { m_dirty = true; });
    // textChanged also fires when the program writes, so focus and editability stand in for the
    // user.
    for (QPlainTextEdit* t : m_window->findChildren<QPlainTextEdit*>())
        if (once(t))
            connect(t, &QPlainTextEdit::textChanged, this, [this, t] {
                if (t->hasFocus() && !t->isReadOnly())
                    m_dirty = true;
            });
    for (QTextEdit* t : m_window->findChildren<QTextEdit*>())
        if (once(t))
            connect(t, &QTextEdit::textChanged, this, [this, t] {
                if (t->hasFocus() && !t->isReadOnly())
                    m_dirty = true;
            });
    for (QAbstractItemView* v : m_window->findChildren<QAbstractItemView*>())
        if (v->itemDelegate() && once(v))
            connect(v->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] { m_dirty = true; });
}

QString InputGuard::question()
{
    return QStringLiteral("입력한 내용이 저장되지 않았습니다.\r\r저장하지 않고 닫으시겠습니까?");
}

bool InputGuard::mayClose()
{
    if (!isDirty())
        return true;
    if (!Msg::askYesNo(question()))
        return false;
    // The answer is kept: a second close request does not ask again unless new input came.
    m_dirty = false;
    return true;
}
