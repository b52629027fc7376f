/*
 * Lets the user pick a period by buttons and hands its two dates to the calling screen. m_choice
 * holds the period and does the date arithmetic; the widgets only mirror it. A period button
 * changes m_choice through choose, which then calls showChoice to rewrite the two boxes and switch
 * the arrows. The OK button delivers the text of those boxes, so they must be refreshed after
 * every change. openFindDate places the dialog relative to the button that opened it, by offsets
 * that depend on the caller code.
 */
#include "master/FindDate.h"

#include "core/SessionDate.h"
#include "ui/CallerDialog.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

QPointer<TfrmFindDate> frmFindDate;

namespace {
using Row = PeriodChoice::Row;

QLineEdit* dateBox(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    // Typing is barred, so the text delivered at the end is what showChoice wrote.
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setMaxLength(14);
    return e;
}

// Where the picker opens below a screen's "기간" button: (top, left).
std::pair<int, int> placement(const QString& code)
{
    // The report codes share one position. "RC" gives {150, 300}, which openFindDate passes on as
    // 150 and -300; a code named nowhere here falls through to {180, 290}.
    static const QStringList reports{"LET", "RC", "RCC", "RCO", "RCL", "RP", "RPC", "RP1", "RP2", "RP3",
                                     "RS1", "RS2", "RS3", "RS4", "RPR"};
    if (reports.contains(code))
        return {150, 300};
    if (code == QLatin1String("TP1"))
        return {180, 300};
    if (code == QLatin1String("TP3"))
        return {180, 285};
    return {180, 290};
}
}

TfrmFindDate::TfrmFindDate(QWidget* owner)
    : CallerCodeDialog(DialogKind::PeriodPicker, owner, "frmFindDate", QStringLiteral("기간 선택")),
      m_choice(Session::today())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Creation order matters as well as layout: Qt builds the default tab order from the order in
    // which the child widgets are made.
    auto button = [this](const char* name, const QString& caption) { return namedButton(this, name, caption); };
    sbExit = button("sbExit", QStringLiteral("닫기"));
    edDate1 = dateBox(this, "edDate1");
    edDate2 = dateBox(this, "edDate2");
    sbOK = button("sbOK", QStringLiteral("선택 완료"));
    const QString prev = QStringLiteral("<"), next = QStringLiteral(">");
    sbTodayPrev = button("sbTodayPrev", prev);
    sbToday = button("sbToday", QStringLiteral("오늘"));
    sbTodayNext = button("sbTodayNext", next);
    sbWeekPrev = button("sbWeekPrev", prev);
    sbWeek = button("sbWeek", QStringLiteral("이번 주"));
    sbWeekNext = button("sbWeekNext", next);
    sbMonthPrev = button("sbMonthPrev", prev);
    sbMonth = button("sbMonth", QStringLiteral("이번 달"));
    sbMonthNext = button("sbMonthNext", next);
    sbYearPrev = button("sbYearPrev", prev);
    sbYear = button("sbYear", QStringLiteral("올해"));
    sbYearNext = button("sbYearNext", next);
    sb1Q = button("sb1Q", QStringLiteral("1분기"));
    sb2Q = button("sb2Q", QStringLiteral("2분기"));
    sb3Q = button("sb3Q", QStringLiteral("3분기"));
    sb4Q = button("sb4Q", QStringLiteral("4분기"));
    sbHalf1 = button("sbHalf1", QStringLiteral("상반기"));
    sbHalf2 = button("sbHalf2", QStringLiteral("하반기"));
    sbAll = button("sbAll", QStringLiteral("전체"));
    edYY = named(new QLineEdit(this), "edYY");
    edYY->setReadOnly(true);
    edYY->hide();
    edYY->setText(QString::number(m_choice.year()));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(sbExit);
    auto* dates = new QHBoxLayout;
    dates->addWidget(named(new QLabel(QStringLiteral("기간"), this), "Label1"));
    dates->addWidget(edDate1);
    dates->addWidget(named(new QLabel(QStringLiteral("-"), this), "Label2"));
    dates->addWidget(edDate2);
    dates->addWidget(sbOK);
    auto* rows = new QGridLayout;
    // One table serves both loops below. The middle column must hold the period button and the
    // outer two its arrows, since the width loop treats column 1 differently.
    QPushButton* const rowButtons[4][3] = {{sbTodayPrev, sbToday, sbTodayNext},
                                                 {sbWeekPrev, sbWeek, sbWeekNext},
                                                 {sbMonthPrev, sbMonth, sbMonthNext},
                                                 {sbYearPrev, sbYear, sbYearNext}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            rows->addWidget(rowButtons[r][c], r, c);
    // The arrows take only their own room, so the period captions show whole.
    for (int r = 0; r < 4; ++r) {
        // An arrow is fixed at the width of "<" plus 18 pixels: a sign 8 pixels wide gives 26. The
        // period button gets only a minimum, its caption plus 20, so it can take the space left in
        // the row.
        for (int c : {0, 2})
            rowButtons[r][c]->setFixedWidth(rowButtons[r][c]->fontMetrics().horizontalAdvance(QStringLiteral("<")) + 18);
        QPushButton* period = rowButtons[r][1];
        period->setMinimumWidth(period->fontMetrics().horizontalAdvance(period->text()) + 20);
    }
    auto* fixed = new QGridLayout;
    fixed->addWidget(sb1Q, 0, 0);
    fixed->addWidget(sb2Q, 0, 1);
    fixed->addWidget(sb3Q, 1, 0);
    fixed->addWidget(sb4Q, 1, 1);
    fixed->addWidget(sbHalf1, 2, 0);
    fixed->addWidget(sbHalf2, 2, 1);
    fixed->addWidget(sbAll, 3, 0);
    auto* blocks = new QHBoxLayout;
    blocks->addLayout(rows);
    blocks->addSpacing(12);
    blocks->addLayout(fixed);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(dates);
    all->addLayout(blocks);
    setFixedSize(370, 249);

    // Connects a button to one change of the choice. The change is captured by value because it
    // runs on later clicks, long after the constructor's temporaries are gone. Going through
    // choose ensures that the boxes follow each change.
    auto on = [this](QPushButton* b, std::function<void()> change) {
        onSignal(b, &QPushButton::clicked, this, [this, change] { choose(change); });
    };
    // clock() is called at the click, not when connecting, so a dialog left open still works from
    // the time of the click.
    on(sbToday, [this] { m_choice.today(clock()); });
    on(sbWeek, [this] { m_choice.thisWeek(clock()); });
    on(sbMonth, [this] { m_choice.thisMonth(clock()); });
    on(sbYear, [this] { m_choice.thisYear(clock()); });
    on(sbTodayPrev, [this] { m_choice.prev(Row::Day); });
    on(sbTodayNext, [this] { m_choice.next(Row::Day); });
    on(sbWeekPrev, [this] { m_choice.prev(Row::Week); });
    on(sbWeekNext, [this] { m_choice.next(Row::Week); });
    on(sbMonthPrev, [this] { m_choice.prev(Row::Month); });
    on(sbMonthNext, [this] { m_choice.next(Row::Month); });
    on(sbYearPrev, [this] { m_choice.prev(Row::Year); });
    on(sbYearNext, [this] { m_choice.next(Row::Year); });
    // Quarters and halves are given no clock, so their year can only come from what m_choice
    // already holds.
    on(sb1Q, [this] { m_choice.quarter(1); });
    on(sb2Q, [this] { m_choice.quarter(2); });
    on(sb3Q, [this] { m_choice.quarter(3); });
    on(sb4Q, [this] { m_choice.quarter(4); });
    on(sbHalf1, [this] { m_choice.half(1); });
    on(sbHalf2, [this] { m_choice.half(2); });
    on(sbAll, [this] { m_choice.all(clock()); });
    // Only this button delivers a period; the close button goes straight to reject and leaves the
    // calling screen without one.
    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);

    // The first refresh has to follow the creation of the boxes and all eight arrows, since it
    // writes to each of them.
    showChoice();
    sbToday->setFocus();
}

void TfrmFindDate::choose(const std::function<void()>& change)
{
    // The change must come first: showChoice reads m_choice, and in the other order the boxes
    // would show, and OK would deliver, the previous period.
    change();
    showChoice();
}

// The boxes and the arrows as the choice stands.
void TfrmFindDate::showChoice()
{
    edDate1->setText(m_choice.period().from);
    edDate2->setText(m_choice.period().to);
    // Arrows work only in the row that the choice names. With Row::Week the two week arrows are
    // enabled and the other six disabled, so a step always has the unit of the period shown.
    const Row in = m_choice.arrows();
    for (auto [row, prev, next] : {std::tuple{Row::Day, sbTodayPrev, sbTodayNext},
                                   std::tuple{Row::Week, sbWeekPrev, sbWeekNext},
                                   std::tuple{Row::Month, sbMonthPrev, sbMonthNext},
                                   std::tuple{Row::Year, sbYearPrev, sbYearNext}}) {
        prev->setEnabled(row == in);
        next->setEnabled(row == in);
    }
}

void TfrmFindDate::sbOKClick()
{
    // The dialog closes either way; the result code tells whether the period was delivered.
    if (deliverPeriod(edDate1->text(), edDate2->text()))
        accept();
    else
        reject();
}

bool openFindDate(QWidget* screen, const QWidget* button, const QString& code, const std::function<void()>& after)
{
    const auto [top, left] = placement(code);
    CallerDialogSteps steps;
    // Captured by value, so the step keeps its own copies of the pointers and offsets. The left
    // offset is negated because placement counts it leftwards from the button.
    steps.prepare = [=](QDialog* d) { placeBelowButton(d, screen, button, top, -left); };
    steps.after = after;
    // The factory captures by reference, so it must run before this function returns; it must not
    // be stored for later use.
    return openCallerDialog(frmFindDate, [&] { return new TfrmFindDate(screen); }, code, steps);
}
