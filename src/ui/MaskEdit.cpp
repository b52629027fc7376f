#include "ui/MaskEdit.h"
#include "core/DateRoutines.h"
#include "core/SessionDate.h"
#include "ui/Checks.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QCalendarWidget>
#include <QTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

#include <utility>

namespace {
// A small arrow pointing down: the calendar drops from it.
QIcon dropArrow(const QColor& colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(4, 6);
    path.lineTo(12, 6);
    path.lineTo(8, 11);
    path.closeSubpath();
    p.fillPath(path, colour);
    return QIcon(pm);
}

// Room the arrow takes inside the box.
constexpr int kArrowRoom = 22;

const QString kIso = QStringLiteral("yyyy-MM-dd");

bool isRealDate(const QString& t)
{
    return QDate::fromString(t, kIso).isValid();
}

// The date box holding the focus when it holds what it may not be left with.
MaskEdit* focusedBadDate()
{
    auto* box = qobject_cast<MaskEdit*>(QApplication::focusWidget());
    if (!box || !box->isDateBox() || box->isReadOnly() || !box->isVisible() || box->holdsDateOrNothing())
        return nullptr;
    return box;
}

// Whether w lies in the same screen as the box (an MDI child or a window): a
// click there would act on the screen while the date is still wrong. The
// sub-window's own frame (closing, moving it) is no such click.
bool sameScreen(const QWidget* box, const QWidget* w)
{
    const auto screenOf = [](const QWidget* x) -> const QWidget* {
        for (; x; x = x->parentWidget())
            if (x->isWindow() || qobject_cast<const QMdiSubWindow*>(x))
                return x;
        return nullptr;
    };
    return w != screenOf(w) && screenOf(box) == screenOf(w);
}

// The box that refused when a click took the focus from it: the press that
// follows in the same delivery is already answered. Cleared once the delivery
// is done, so it never swallows a later click.
QPointer<MaskEdit> refusedForPress;

// The focus went from the box to another screen (a window opened or brought to
// the front): the date stays as typed in its own screen, as it does for another
// program.
bool toAnotherScreen(const QWidget* box, const QWidget* next)
{
    return next && !sameScreen(box, next);
}

// The keys with which screens take a date and move on, and a click elsewhere on
// the screen (a button that takes no focus included), see a date that cannot be
// refused first. Application-wide, because a screen's own key handling on a box
// runs before the box's.
class DateKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            auto* target = qobject_cast<QWidget*>(watched);
            MaskEdit* box = target ? focusedBadDate() : nullptr;
            if (!box || target == box || box->isAncestorOf(target) || !sameScreen(box, target))
                return false;
            // Refused as the click took the focus (before any filter sees the
            // press): one refusal per click, the press still kept from the target.
            const bool told = std::exchange(refusedForPress, nullptr) == box;
            if (!told && box->settleDate())
                return false;
            // Taken here: not handed on to the parents, which would refuse again.
            e->accept();
            return true;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<MaskEdit*>(watched);
        if (!box || !box->isDateBox())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
            break;
        case Qt::Key_Down:
            if (k->modifiers() & Qt::AltModifier)
                return false;   // the calendar
            break;
        default:
            return false;
        }
        // A part-typed date is the screen's to judge (some ask for a period).
        if (box->maskedText().contains(QLatin1Char(' ')))
            return false;
        return !box->settleDate();
    }
};

void installDateKeys()
{
    static QPointer<DateKeys> filter;
    if (!filter && qApp) {
        filter = new DateKeys(qApp);
        qApp->installEventFilter(filter);
    }
}
}

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

QString MaskEdit::dateMask()
{
    return QStringLiteral("!9999-99-99;1;_");
}

MaskEdit* MaskEdit::dateBox(QWidget* parent)
{
    auto* e = new MaskEdit(parent);
    e->setEditMask(dateMask());
    // One spare digit's room so the cursor never scrolls the date, and the arrow's.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-000")) + 16 + kArrowRoom);
    return e;
}

bool MaskEdit::isDateBox() const
{
    return m_mask == dateMask();
}

void MaskEdit::showCalendar()
{
    if (!isDateBox() || isReadOnly() || !isEnabled())
        return;
    if (m_calendar)
        m_calendar->close();
    auto* cal = new QCalendarWidget(this);
    cal->setObjectName(QStringLiteral("calendar"));
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    // Korean day and month names whatever the system's language.
    cal->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    cal->setFirstDayOfWeek(Qt::Sunday);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal->setGridVisible(true);
    const QDate shown = QDate::fromString(maskedText(), QStringLiteral("yyyy-MM-dd"));
    cal->setSelectedDate(shown.isValid() ? shown : Session::today());
    connect(cal, &QCalendarWidget::clicked, this, &MaskEdit::pickDay);
    connect(cal, &QCalendarWidget::activated, this, &MaskEdit::pickDay);
    m_calendar = cal;
    cal->adjustSize();
    // Below the box, kept on the screen.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (QScreen* sc = screen()) {
        const QRect room = sc->availableGeometry();
        if (at.y() + cal->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - cal->height());
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - cal->width())));
    }
    cal->move(at);
    cal->show();
    cal->setFocus();
}

void MaskEdit::pickDay(const QDate& day)
{
    if (m_calendar)
        m_calendar->close();
    setFocus();
    setMaskedText(day.toString(QStringLiteral("yyyy-MM-dd")));
    // As if the user had typed it: the screen takes and checks it.
    emit textEdited(text());
    emit editingFinished();
    emit dayPicked(day);
}

int MaskEdit::firstFreePosition() const
{
    const QString shown = displayText();
    if (inputMask().isEmpty()) {
        return static_cast<int>(text().size());
    }
    const int blank = static_cast<int>(shown.indexOf(QLatin1Char('_')));
    return blank < 0 ? static_cast<int>(shown.size()) : blank;
}

void MaskEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // A click past what is typed puts the caret where typing goes on, not into
    // the blanks of the mask (where typing would land in the middle or nowhere).
    if (e->button() == Qt::LeftButton && !inputMask().isEmpty() && !hasSelectedText()) {
        const int free = firstFreePosition();
        if (cursorPosition() > free)
            setCursorPosition(free);
    }
}

void MaskEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // A box that takes nothing offers no calendar.
    if (m_calendarAction && (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange))
        m_calendarAction->setVisible(!isReadOnly() && isEnabled());
}

void MaskEdit::keyPressEvent(QKeyEvent* e)
{
    if (isDateBox() && (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MaskEdit::setEditMask(const QString& mask)
{
    m_mask = mask;
    QString body = mask.section(QLatin1Char(';'), 0, 0);
    if (body.startsWith(QLatin1Char('!')))
        body.remove(0, 1);
    QString qt;
    for (const QChar c : body) {
        switch (c.unicode()) {
        // Qt reads '0' as an optional digit and '9' as a required one.
        case '9': qt += QLatin1Char('0'); break;
        case '0': qt += QLatin1Char('9'); break;
        case 'L': qt += QLatin1Char('a'); break;
        default:
            if (QStringLiteral("AaNnXx90#HhBb<>!\\").contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    setInputMask(qt + QStringLiteral(";_"));
    if (isDateBox() && !m_calendarAction) {
        m_calendarAction = new QAction(dropArrow(palette().color(QPalette::Text)), QStringLiteral("달력"), this);
        m_calendarAction->setObjectName(QStringLiteral("calendarAction"));
        m_calendarAction->setToolTip(QStringLiteral("달력에서 날짜를 선택합니다."));
        addAction(m_calendarAction, QLineEdit::TrailingPosition);
        connect(m_calendarAction, &QAction::triggered, this, &MaskEdit::showCalendar);
        m_calendarAction->setVisible(!isReadOnly());
        installDateKeys();
    } else if (!isDateBox() && m_calendarAction) {
        delete m_calendarAction;
        m_calendarAction = nullptr;
    }
}

QString MaskEdit::maskedText() const
{
    QString t = displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

void MaskEdit::setMaskedText(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('-'));
    setText(t.trimmed().isEmpty() ? QString() : text);
    if (isBlank())
        setCursorPosition(0);
}

void MaskEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // An empty box is typed from its first position, wherever the click landed.
    if (isBlank())
        setCursorPosition(0);
}

void MaskEdit::focusOutEvent(QFocusEvent* e)
{
    // Leaving for the box's own calendar, a menu or another program is not
    // leaving the date, nor is a screen closing.
    const bool leaving = isVisible() && e->reason() != Qt::PopupFocusReason
                         && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::MenuBarFocusReason
                         && !toAnotherScreen(this, QApplication::focusWidget());
    if (!isDateBox() || isReadOnly() || holdsDateOrNothing()) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    if (!leaving) {
        // Not left, so not finished either: the screen does not judge it yet.
        const QSignalBlocker quiet(this);
        QLineEdit::focusOutEvent(e);
        return;
    }
    // The screen does not hear of a date that cannot be: the box was not left.
    {
        const QSignalBlocker quiet(this);
        QLineEdit::focusOutEvent(e);
    }
    // A screen opened or brought to the front first takes the focus from this
    // one and gives it to its own field after: refused only once it is clear
    // the focus did not go to another screen.
    if (e->reason() == Qt::OtherFocusReason && !QApplication::focusWidget()) {
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus() && isVisible() && !toAnotherScreen(this, QApplication::focusWidget()) && !holdsDateOrNothing())
                refuseDate();
        });
        return;
    }
    refuseDate();
    if (e->reason() == Qt::MouseFocusReason) {
        refusedForPress = this;
        QTimer::singleShot(0, qApp, [] { refusedForPress = nullptr; });
    }
}

bool MaskEdit::holdsDateOrNothing() const
{
    return isBlank() || isRealDate(maskedText());
}

bool MaskEdit::settleDate()
{
    if (!isDateBox() || isReadOnly() || holdsDateOrNothing())
        return true;
    refuseDate();
    return false;
}

QString MaskEdit::refusalMessage(const QString& field, const QString& typed)
{
    return QStringLiteral("%1에 입력한 %2은(는) 없는 날짜입니다.\r날짜를 바르게 입력해 주십시오.").arg(field, typed);
}

void MaskEdit::refuseDate()
{
    const QString typed = maskedText().trimmed();
    Msg::show(refusalMessage(fieldCaption(), typed));
    if (isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
}

QString MaskEdit::fieldCaption() const
{
    const QString named = ::fieldCaption(this);
    return named.isEmpty() ? QStringLiteral("날짜") : named;
}

bool MaskEdit::isBlank() const
{
    const QString t = maskedText();
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            return false;
    return true;
}
