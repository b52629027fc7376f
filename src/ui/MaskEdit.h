#pragma once
#include <QLineEdit>
#include <QPointer>

class QAction;
#include <QCalendarWidget>

// A masked edit with the masks the screens are written with ("!9999-9999-9999;1;_",
// "999-99-99999"): '9' an optional digit, '0' a required digit, 'L' a letter,
// other characters literal. maskedText() is the text as stored: literals kept and
// every empty position a blank, so an empty box reads "    -    -    ".
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    void setEditMask(const QString& mask);
    QString editMask() const { return m_mask; }
    QString maskedText() const;
    void setMaskedText(const QString& text);
    bool isBlank() const;

    static QString dateMask();  // "yyyy-MM-dd" typed as digits
    // A box for a date under dateMask, fixed to a date's width.
    static MaskEdit* dateBox(QWidget* parent = nullptr);

    // A box under dateMask drops down a month calendar from the arrow at its
    // right end (or by Alt+Down, F4); the day picked goes into the box as if typed.
    // The calendar opens on the box's date, or today's when it is empty.
    bool isDateBox() const;
    QAction* calendarAction() const { return m_calendarAction; }
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar && m_calendar->isVisible() ? m_calendar.data() : nullptr; }

    // Where typing goes on in a box: the first position still blank (the
    // end when the box is full).
    int firstFreePosition() const;

    // A date box holding a day that cannot be (2024-13-40) or a part-typed one
    // is refused: the user is told which field, the text stays as typed and is
    // selected for correcting, and the focus stays. False when refused; true
    // for a real date, an empty box, or any other box.
    bool settleDate();
    // Whether the box holds what a date box may be left with: a real date or nothing.
    bool holdsDateOrNothing() const;
    // The field as the screen labels it ("발주일"): the box's "fieldCaption"
    // property, else the label before it on its row, else "날짜".
    QString fieldCaption() const;
    static QString refusalMessage(const QString& field, const QString& typed);

signals:
    // A day was picked in the drop-down calendar (after the box took it).
    void dayPicked(const QDate& day);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void pickDay(const QDate& day);
    void refuseDate();

    QString m_mask;
    QAction* m_calendarAction = nullptr;
    QPointer<QCalendarWidget> m_calendar;
};
