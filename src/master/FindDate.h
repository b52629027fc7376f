#pragma once
#include "core/SessionDate.h"
#include "master/CallerCodeDialog.h"
#include "master/PeriodChoice.h"

#include <QDate>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;

// The period picker "기간 선택": fills one pair of date boxes of a list or
// report screen with a ready-made period. The caller code names the screen
// and the pair; "선택 완료" writes both dates through the screen's PeriodTarget
// and closes.
class TfrmFindDate : public CallerCodeDialog {
    Q_OBJECT
public:
    explicit TfrmFindDate(QWidget* owner);

    QPushButton* sbExit;
    QLineEdit *edDate1, *edDate2;
    QPushButton* sbOK;
    QPushButton *sbTodayPrev, *sbToday, *sbTodayNext;
    QPushButton *sbWeekPrev, *sbWeek, *sbWeekNext;
    QPushButton *sbMonthPrev, *sbMonth, *sbMonthNext;
    QPushButton *sbYearPrev, *sbYear, *sbYearNext;
    QPushButton *sb1Q, *sb2Q, *sb3Q, *sb4Q, *sbHalf1, *sbHalf2, *sbAll;
    QLineEdit* edYY;

    // Today's date for the period buttons, read when a button is pressed.
    std::function<QDate()> clock = [] { return Session::today(); };

    void sbOKClick();

private:
    void choose(const std::function<void()>& change);
    void showChoice();

    PeriodChoice m_choice;
};

extern QPointer<TfrmFindDate> frmFindDate;

// The "기간" button of a list or report screen: opens the picker below and to
// the left of the button with the code of its pair of date boxes. after runs
// once the picker has closed (the ledger runs its query). False while a picker
// is already open.
bool openFindDate(QWidget* screen, const QWidget* button, const QString& code,
                  const std::function<void()>& after = {});
