/*
 * Lists the messages sent in a chosen period and leads on to the detail and compose windows.
 * FormShow puts today in both dates, sbDateClick checks their order, and ShowSendMsg queries the
 * store, fills the grid and adds up the counts. A double click copies the row's cells into the
 * detail window. Closing this window first closes the compose window.
 */
#include "messaging/SendMsg.h"
#include "core/SessionDate.h"
#include "ui/FieldChain.h"

#include "messaging/SendMsgAdd.h"
#include "messaging/SendMsgStore.h"
#include "messaging/SendMsgView.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "shell/Rights.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/ShortDate.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Turns null by itself when the window is deleted, so it can be tested before use.
QPointer<TfrmSendMsg> frmSendMsg;

namespace {

// The order must match the headings and widths set in the constructor. ColCount is the column of
// message counts, index 6, not the number of columns, which is 7.
enum Col { ColPk, ColDate, ColTime, ColKind, ColMsg, ColPhone, ColCount };

// The count column sorts by its number, separators and all.
class CountItem : public QTableWidgetItem {
public:
    explicit CountItem(const QString& text) : QTableWidgetItem(text) {}
    // As text "1,000" would come before "20"; compared as 1000 and 20 it comes after.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return UnformatAmountText(text()).toLongLong() < UnformatAmountText(other.text()).toLongLong();
    }
};

}

TfrmSendMsg::TfrmSendMsg(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmSendMsg"));
    setWindowTitle(QStringLiteral("문자전송 결과"));
    setGuardsInput(false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    paTop = named(new QWidget(this), "paTop");
    sbAdd = namedButton(paTop, "sbAdd", QStringLiteral("문자전송"));
    sbExit = namedButton(paTop, "sbExit", QStringLiteral("종료"));
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(sbAdd);
    top->addWidget(sbExit);

    dpDate1 = named(MaskEdit::dateBox(this), "dpDate1");
    dpDate2 = named(MaskEdit::dateBox(this), "dpDate2");
    sbDate = namedButton(this, "sbDate", QStringLiteral("조회"));
    stDate = named(new StringGrid(this), "stDate");
    stDate->setColCount(7);
    stDate->setHeaders({QStringLiteral("PK"), QStringLiteral("날짜"), QStringLiteral("시간"), QStringLiteral("종류"),
                        QStringLiteral("메시지"), QStringLiteral("발신번호"), QStringLiteral("건수")});
    const QFontMetrics fm = fontMetrics();
    const int widths[] = {0,
                          fm.horizontalAdvance(QStringLiteral("0000-00-00")) + 16,
                          fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16,
                          fm.horizontalAdvance(QStringLiteral("LMS")) + 24,
                          440,
                          fm.horizontalAdvance(QStringLiteral("010-0000-0000")) + 16,
                          fm.horizontalAdvance(QStringLiteral("1,000")) + 24};
    for (int c = 0; c < 7; ++c)
        stDate->setColWidth(c, widths[c]);
    stDate->setColAlignment(ColCount, Qt::AlignRight | Qt::AlignVCenter);
    stDate->horizontalHeader()->setStretchLastSection(true);
    stDate->setRowCountWithHeader(20);
    // Enabling sorting sorts at once by the column the indicator marks, so the date is chosen
    // first.
    stDate->sortByColumn(ColDate, Qt::AscendingOrder);
    stDate->setSortingEnabled(true);
    laDate = named(new QLabel(this), "laDate");

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("조회기간"), this));
    period->addWidget(dpDate1);
    period->addWidget(new QLabel(QStringLiteral("-"), this));
    period->addWidget(dpDate2);
    period->addWidget(sbDate);
    period->addStretch();
    auto* root = new QVBoxLayout(this);
    root->addWidget(paTop);
    root->addLayout(period);
    root->addWidget(stDate, 1);
    root->addWidget(laDate);
    setFixedSize(969, 513);

    (new FieldChain(this))->chainPeriod(dpDate1, dpDate2, sbDate);
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { sbDateClick(); });
    // The signal counts rows from 0, the grid's cell() from 1.
    onSignal(stDate, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { stDateDblClick(row + 1); });
}

// Runs no query; the grid is filled when the search is asked for.
void TfrmSendMsg::FormShow()
{
    const QString today = ShortDate::text(Session::today());
    dpDate1->setMaskedText(today);
    dpDate2->setMaskedText(today);
    // Enter from the first date leads to the search, not to the compose button.
    dpDate1->setFocus();
}

void TfrmSendMsg::sbDateClick()
{
    // This is a text comparison, which follows the calendar only while both dates have the same
    // zero-padded form with the year first. Equal dates pass and search a single day.
    if (dpDate1->maskedText() > dpDate2->maskedText()) {
        Msg::show(QStringLiteral(" 조회기간을 확인해주십시오."));
        return;
    }
    ShowSendMsg();
}

void TfrmSendMsg::ShowSendMsg()
{
    const QVector<MsgSend> rows = SendMsgStore::sends(frmDM1->main(), dpDate1->maskedText(), dpDate2->maskedText());
    // With sorting on, writing a cell of the sorted column could move the row in the middle of the
    // fill, and its remaining cells would land in another row.
    stDate->setSortingEnabled(false);
    stDate->clearData();
    if (rows.isEmpty()) {
        laDate->clear();
        // The early return has to turn sorting back on too, or the headings would stay dead after
        // an empty search.
        stDate->setSortingEnabled(true);
        return;
    }
    stDate->setRowCountWithHeader(static_cast<int>(rows.size()) + 1);
    qint64 total = 0;
    int r = 1;
    for (const MsgSend& s : rows) {
        stDate->setCell(ColPk, r, s.key);
        stDate->setCell(ColDate, r, s.date);
        stDate->setCell(ColTime, r, s.time);
        stDate->setCell(ColKind, r, s.kind);
        stDate->setCell(ColMsg, r, s.message);
        stDate->setCell(ColPhone, r, s.sender);
        // Set as an item of its own, not through setCell, so that sorting uses CountItem's
        // comparison. The table takes ownership, and setItem counts rows from 0, hence r - 1.
        auto* count = new CountItem(FormatAmountText(QString::number(s.count)));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        stDate->setItem(r - 1, ColCount, count);
        total += s.count;
        ++r;
    }
    // The query's order stands until a heading is clicked.
    stDate->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Must follow the reset of the indicator to -1: enabling would otherwise re-sort by the
    // heading marked last.
    stDate->setSortingEnabled(true);
    // The first figure counts the sends, the second sums their messages: sends of 10, 20 and 1,000
    // show 3 and 1,030.
    laDate->setText(QStringLiteral("자료수: ") + FormatAmountText(QString::number(rows.size())) + QStringLiteral("   ")
                    + QStringLiteral("전송합계: ") + FormatAmountText(QString::number(total)));
}

// Reads from the grid and not from the query's list, so the row is the right one after a heading
// has re-sorted it. Blank filler rows have no key and end in the message.
void TfrmSendMsg::stDateDblClick(int row)
{
    const QString key = stDate->cell(ColPk, row);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("자료를 선택하십시오."));
        return;
    }
    TfrmSendMsgView* view = WindowRegistry::showChild(frmSendMsgView, [] { return new TfrmSendMsgView; });
    view->dpDate1->setMaskedText(dpDate1->maskedText());
    view->dpDate2->setMaskedText(dpDate2->maskedText());
    view->edTime->setText(stDate->cell(ColDate, row) + QLatin1Char(' ') + stDate->cell(ColTime, row));
    view->laKind->setText(stDate->cell(ColKind, row));
    QString text = stDate->cell(ColMsg, row);
    // CR LF pairs become single line feeds for the text box; the change is made on a local copy,
    // so the grid keeps its text.
    view->edText->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    view->edMyPN->setText(stDate->cell(ColPhone, row));
    view->edPK->setText(key);
}

// The right is looked up under the compose screen's name, not this one's, so a user may see the
// results without being allowed to send.
void TfrmSendMsg::sbAddClick()
{
    if (!SignedInUserMay(QStringLiteral("frmSendMsgAdd"))) {
        Msg::show(NoRightMessage());
        return;
    }
    WindowRegistry::showChild(frmSendMsgAdd, [] { return new TfrmSendMsgAdd; });
}

void TfrmSendMsg::closeEvent(QCloseEvent* e)
{
    // close() returns false when the compose window refuses, and then this window stays open as
    // well. The pointer test covers the case where it was not opened or is already gone.
    if (frmSendMsgAdd && !frmSendMsgAdd->close()) {
        e->ignore();
        return;
    }
    ChildForm::closeEvent(e);
}
