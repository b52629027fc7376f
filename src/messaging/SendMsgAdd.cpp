/*
 * Composes a text message, gathers its recipients in a list and sends it to the ticked rows one by
 * one. Recipients are typed into stList or copied from the contact and file grids, and sbSendClick
 * counts the rows due before SendMsg checks the limits, sends, marks each row handled and has
 * SaveSendMsg record what the service took. Some state lives in widgets: laCount carries the count
 * to SendMsg, laKind the message kind, edLine the row to delete and edPK the history key.
 * m_reservation holds the send time as digits, and sendDate and sendTime fall back to the present
 * when it is short.
 */
#include "messaging/SendMsgAdd.h"
#include "core/ShownText.h"

#include "core/SessionDate.h"
#include "messaging/RecipientFile.h"
#include "messaging/RecipientGrid.h"
#include "messaging/SendMsgCust.h"
#include "messaging/SendMsgFile.h"
#include "messaging/SendMsgTime.h"
#include "messaging/TextMessage.h"

#include "core/AmountText.h"
#include "core/Cp949.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "service/ServiceLibrary.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// A QPointer turns null by itself when the form is destroyed, so test it before use.
QPointer<TfrmSendMsgAdd> frmSendMsgAdd;

using namespace RecipientGrid;

namespace {

// The marks written to ColResult. Each is two Hangul syllables, four bytes in CP949, and toSend
// counts on a mark being at least two bytes long to know that a row has been handled.
const char* const kDone = "전송";
const char* const kFailed = "실패";
const char* const kInvalid = "오류";

// Enter while a cell is being typed takes the text and then moves on as Enter
// in the list does.
class ListEditDelegate : public QStyledItemDelegate {
public:
    // The form is only called back, not owned. The parent owns the delegate, which matters because
    // a view does not take ownership of the delegate it is given.
    ListEditDelegate(TfrmSendMsgAdd* form, QObject* parent) : QStyledItemDelegate(parent), m_form(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class picks the editor. The length cap goes on only when that editor is a
        // QLineEdit; another kind, or none, is passed on as it came.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The history keeps names and numbers in columns of these sizes.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(index.column() == ColPhone ? 40 : index.column() == ColName ? 100 : 200);
        return w;
    }

protected:
    // The view installs the delegate as event filter on the open editor, so keys typed in a cell
    // arrive here and not at the form's own eventFilter.
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = static_cast<QWidget*>(editor);
                // The text must reach the grid before stListEnter runs, because that method reads
                // the cell and would otherwise find the old, perhaps empty, value and ask for it
                // again. NoHint keeps the view from moving the cursor itself, and returning true
                // keeps the base class from handling the same Enter a second time.
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                m_form->stListEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TfrmSendMsgAdd* m_form;
};

QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// A row is due when it is ticked and its result is shorter than two bytes, which a blank cell is.
// Rows marked as sent, failed or invalid are all passed over by a later send while the mark
// stands. The count in sbSendClick, the check before sending and the sending loop all use this
// test, so they agree on the rows.
bool toSend(const StringGrid* list, int row)
{
    return checked(list, row) && Cp949::byteLength(list->cell(ColResult, row).trimmed()) < 2;
}

QString localToday()
{
    return Session::today().toString(QStringLiteral("yyyy-MM-dd"));
}

}

// Builds the widgets first, then the layouts, then fixes the size, and connects the signals last,
// so that no handler runs on a half-built form.
TfrmSendMsgAdd::TfrmSendMsgAdd(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmSendMsgAdd"));
    setWindowTitle(QStringLiteral("문자전송"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    paTop = named(new QWidget(this), "paTop");
    sbExit = namedButton(paTop, "sbExit", QStringLiteral("종료"));
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    top->addWidget(sbExit);

    // The message.
    auto* panel1 = named(new QGroupBox(this), "Panel1");
    edText = named(new QPlainTextEdit(panel1), "edText");
    edText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    laLength = named(label(panel1, QStringLiteral("0")), "laLength");
    laLength->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    laKind = named(label(panel1, QStringLiteral("SMS")), "laKind");
    sbClear = namedButton(panel1, "sbClear", QStringLiteral("새로쓰기"));
    sbClear->setToolTip(QStringLiteral("메시지창 지우기"));
    sbSend = namedButton(panel1, "sbSend", QStringLiteral(" 문자 보내기"));
    edTime = named(new QLineEdit(panel1), "edTime");
    edTime->setReadOnly(true);
    sbSetTime = namedButton(panel1, "sbSetTime", QStringLiteral("..."));
    sbSetTime->setToolTip(QStringLiteral("예약시간 설정"));
    edMyPN = named(new QLineEdit(panel1), "edMyPN");
    edMyPN->setReadOnly(true);
    // The limit also cuts text set by the program, so a longer sender number from the session
    // would be shortened here. The minimum width below is measured on fifteen zeros to match.
    edMyPN->setMaxLength(15);
    edMyPN->setToolTip(QStringLiteral("문자전송을 이용하려면 \r\n홈페이지에 발신번호를  \r\n등록해야 합니다."));
    sbChangeMyPN = namedButton(panel1, "sbChangeMyPN", QStringLiteral("..."));
    sbChangeMyPN->setToolTip(QStringLiteral("발신번호 등록화면으로 이동합니다."));
    edMyPN->setMinimumWidth(edMyPN->fontMetrics().horizontalAdvance(QStringLiteral("000000000000000")) + 12);
    // The reservation is read as a date and time.
    fitWidthTo(edTime, {QStringLiteral("0000-00-00 00:00:00")});
    for (QPushButton* b : {sbSetTime, sbChangeMyPN})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    // Never shown: it only carries the number of rows due from sbSendClick to SendMsg.
    laCount = named(label(this, QStringLiteral("0")), "laCount");
    laCount->hide();
    auto* msg = new QGridLayout(panel1);
    msg->addWidget(edText, 0, 0, 1, 4);
    auto* length = new QHBoxLayout;
    length->addStretch();
    length->addWidget(laLength);
    length->addWidget(label(panel1, QStringLiteral("바이트")));
    length->addSpacing(8);
    length->addWidget(laKind);
    msg->addLayout(length, 1, 0, 1, 4);
    msg->addWidget(sbClear, 2, 0, 1, 2);
    msg->addWidget(sbSend, 2, 2, 1, 2);
    msg->addWidget(label(panel1, QStringLiteral("예약시간")), 3, 0);
    msg->addWidget(edTime, 3, 1, 1, 2);
    msg->addWidget(sbSetTime, 3, 3);
    msg->addWidget(label(panel1, QStringLiteral("발신번호")), 4, 0);
    msg->addWidget(edMyPN, 4, 1, 1, 2);
    msg->addWidget(sbChangeMyPN, 4, 3);
    msg->setRowStretch(0, 1);

    auto* daily = new QGroupBox(this);
    laSendToday = named(label(daily, QStringLiteral("0")), "laSendToday");
    laSendToday->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* day = new QGridLayout(daily);
    day->addWidget(label(daily, QStringLiteral("일일 전송건수")), 0, 0);
    day->addWidget(laSendToday, 0, 1);
    day->addWidget(label(daily, QStringLiteral("건")), 0, 2);
    day->addWidget(label(daily, QStringLiteral("(1일 최대 1,000건)")), 1, 0, 1, 3, Qt::AlignRight);
    day->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(panel1, 1);
    left->addWidget(daily);

    // The recipient list.
    stList = named(new StringGrid(this), "stList");
    setupList(stList);
    // Parented to the list, so it goes when the list goes.
    stList->setItemDelegate(new ListEditDelegate(this, stList));
    // Catches Enter while the list itself has the focus; the delegate above covers the time a cell
    // is being edited.
    stList->installEventFilter(this);
    laList = named(label(this, QString()), "laList");
    chAll = named(new QCheckBox(QStringLiteral("전체 선택"), this), "chAll");
    sbDel = namedButton(this, "sbDel", QStringLiteral(">"));
    sbDel->setToolTip(QStringLiteral("수신목록에서 현재 선택한 줄을 삭제합니다."));
    sbDelList = namedButton(this, "sbDelList", QStringLiteral("삭제"));
    sbDelList->setToolTip(QStringLiteral("수신목록 전체를 삭제합니다."));
    sbSaveFile = namedButton(this, "sbSaveFile", QStringLiteral("저장"));
    sbSaveFile->setToolTip(QStringLiteral("현재 목록 전체를 저장합니다."));
    sbCallCust = namedButton(this, "sbCallCust", QStringLiteral("DB"));
    sbCallFile = namedButton(this, "sbCallFile", QStringLiteral("파일"));
    sbAdd = namedButton(this, "sbAdd", QStringLiteral("<"));
    sbAdd->setToolTip(QStringLiteral("선택한 자료를 수신목록에 추가합니다."));
    edLine = named(new QLineEdit(this), "edLine");
    edPK = named(new QLineEdit(this), "edPK");
    edPK->setReadOnly(true);
    edFile = named(new QLineEdit(this), "edFile");
    // Hidden fields that serve as storage: edLine for the row sbDelClick removes, edPK for the
    // history key and edFile for the path last chosen.
    for (QWidget* w : {static_cast<QWidget*>(edLine), static_cast<QWidget*>(edPK), static_cast<QWidget*>(edFile)})
        w->hide();
    auto* listHead = new QHBoxLayout;
    listHead->addWidget(label(this, QStringLiteral("수신 목록")));
    listHead->addWidget(laList);
    listHead->addStretch();
    listHead->addWidget(chAll);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    for (QPushButton* b : {sbDelList, sbSaveFile, sbCallCust, sbCallFile})
        listButtons->addWidget(b);
    auto* middle = new QVBoxLayout;
    middle->addLayout(listHead);
    middle->addWidget(stList, 1);
    middle->addLayout(listButtons);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    for (QPushButton* b : {sbAdd, sbDel}) {
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<")) + 24);
        arrows->addWidget(b);
    }
    arrows->addStretch();

    // Where recipients come from.
    pcSource = named(new QTabWidget(this), "pcSource");
    auto* custPage = new QWidget;
    pcCust = named(new QTabWidget(custPage), "pcCust");
    auto* listTab = new QWidget;
    sbShowCust = namedButton(listTab, "sbShowCust", QStringLiteral("조회"));
    stCustCp = named(new StringGrid(listTab), "stCustCp");
    laCustCp = named(label(listTab, QString()), "laCustCp");
    auto* listTabLayout = new QVBoxLayout(listTab);
    auto* listTabTop = new QHBoxLayout;
    listTabTop->addWidget(laCustCp);
    listTabTop->addStretch();
    listTabTop->addWidget(sbShowCust);
    listTabLayout->addLayout(listTabTop);
    listTabLayout->addWidget(stCustCp, 1);
    auto* searchTab = new QWidget;
    coRef = named(new QComboBox(searchTab), "coRef");
    coRef->setEditable(true);
    coRef->addItems({QStringLiteral("회사명"), QStringLiteral("거래처 담당자")});
    edRef = named(new QLineEdit(searchTab), "edRef");
    sbRef = namedButton(searchTab, "sbRef", QStringLiteral("검색"));
    stCustR = named(new StringGrid(searchTab), "stCustR");
    laCustR = named(label(searchTab, QString()), "laCustR");
    auto* searchTabLayout = new QVBoxLayout(searchTab);
    auto* searchTop = new QHBoxLayout;
    searchTop->addWidget(coRef);
    searchTop->addWidget(edRef, 1);
    searchTop->addWidget(sbRef);
    searchTabLayout->addLayout(searchTop);
    searchTabLayout->addWidget(stCustR, 1);
    searchTabLayout->addWidget(laCustR);
    pcCust->addTab(listTab, QStringLiteral("목록"));
    pcCust->addTab(searchTab, QStringLiteral("검색"));
    auto* custLayout = new QVBoxLayout(custPage);
    custLayout->setContentsMargins(2, 2, 2, 2);
    custLayout->addWidget(pcCust);
    auto* filePage = new QWidget;
    sbLoad = namedButton(filePage, "sbLoad", QStringLiteral("파일열기"));
    sbLoad->setToolTip(QStringLiteral("저장된 목록을 불러옵니다."));
    sbDelFile = namedButton(filePage, "sbDelFile", QStringLiteral("목록삭제"));
    sbDelFile->setToolTip(QStringLiteral("외부파일에서 조회한 \r\n목록 전체를 삭제합니다."));
    stFile = named(new StringGrid(filePage), "stFile");
    laFile = named(label(filePage, QString()), "laFile");
    auto* fileLayout = new QVBoxLayout(filePage);
    auto* fileTop = new QHBoxLayout;
    fileTop->addWidget(laFile);
    fileTop->addStretch();
    fileTop->addWidget(sbLoad);
    fileTop->addWidget(sbDelFile);
    fileLayout->addLayout(fileTop);
    fileLayout->addWidget(stFile, 1);
    // The order of the tabs matters: sbAddClick takes index 0 as the contacts and FormShow opens
    // index 1, the file page. The same holds for pcCust, where index 0 is the list and the other
    // tab the search.
    pcSource->addTab(custPage, QStringLiteral("거래처"));
    pcSource->addTab(filePage, QStringLiteral("외부 파일"));
    const QStringList contactHeads{QStringLiteral("회사명"), QStringLiteral("담당자"), QStringLiteral("연락처")};
    setupSource(stCustCp, contactHeads);
    setupSource(stCustR, contactHeads);
    setupSource(stFile, {QStringLiteral("그룹"), QStringLiteral("성명"), QStringLiteral("연락처")});

    auto* body = new QHBoxLayout;
    body->addLayout(left, 5);
    body->addLayout(middle, 6);
    body->addLayout(arrows);
    body->addWidget(pcSource, 6);
    auto* root = new QVBoxLayout(this);
    root->addWidget(paTop);
    root->addLayout(body, 1);
    // Room for the three panels in the program's font, never less than the form's own size.
    setFixedSize(sizeHint().expandedTo(QSize(980, 540)));

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(edText, &QPlainTextEdit::textChanged, this, [this] { edTextChange(); });
    onSignal(sbClear, &QPushButton::clicked, this, [this] { sbClearClick(); });
    onSignal(sbSend, &QPushButton::clicked, this, [this] { sbSendClick(); });
    onSignal(sbChangeMyPN, &QPushButton::clicked, this, [this] { sbChangeMyPNClick(); });
    onSignal(sbShowCust, &QPushButton::clicked, this, [this] { sbShowCustClick(); });
    onSignal(sbRef, &QPushButton::clicked, this, [this] { sbRefClick(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });
    onSignal(sbLoad, &QPushButton::clicked, this, [this] { sbLoadClick(); });
    onSignal(sbDelFile, &QPushButton::clicked, this, [this] { sbDelFileClick(); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(stList, &QTableWidget::cellClicked, this, [this](int, int) { stListClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbDelList, &QPushButton::clicked, this, [this] { sbDelListClick(); });
    // Uses clicked, not toggled, so that only the user's own click changes the rows; setting the
    // box from code leaves them alone.
    onSignal(chAll, &QCheckBox::clicked, this, [this] { chAllClick(); });
    onSignal(sbSaveFile, &QPushButton::clicked, this, [this] { sbSaveFileClick(); });
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    onSignal(sbCallFile, &QPushButton::clicked, this, [this] { sbCallFileClick(); });
    onSignal(sbSetTime, &QPushButton::clicked, this, [this] { sbSetTimeClick(); });
}

void TfrmSendMsgAdd::FormShow()
{
    // Sets the list up anew at each show, before the cursor is placed and the rows are counted.
    // setCurrentCell counts data rows from 0 while cell() and row() count the header as 0, so 0
    // here is row 1 there.
    setupList(stList);
    stList->setCurrentCell(0, ColName);
    edFile->clear();
    pcSource->setCurrentIndex(1);
    pcCust->setCurrentIndex(0);
    refreshListCount();
    edMyPN->setText(Session::state().senderNumber);
    // Queries the database, so showing the form needs a working connection.
    laSendToday->setText(FormatAmountText(QString::number(ShowSendToday())));
    edText->setFocus();
}

// Runs on each change of the text: cuts it to the limit first, then shows the byte length and the
// kind of what is left. The kind label is more than display, since SendMsg and SaveSendMsg read it
// back as the kind of the message.
void TfrmSendMsgAdd::edTextChange()
{
    // The limit holds for the message as it goes out and is kept, its line breaks two characters each.
    if (TextMessage::outgoing(edText->toPlainText()).size() > TextMessage::kMaxChars) {
        // A first cut by typed characters leaves at most the limit, but each line break counts
        // double when sent. With three breaks left in a text of exactly the limit, the outgoing
        // form is still three over, so characters come off the end until it fits.
        QString t = edText->toPlainText().left(TextMessage::kMaxChars);
        while (TextMessage::outgoing(t).size() > TextMessage::kMaxChars)
            t.chop(1);
        // Without the blocker, setPlainText would raise textChanged and enter this method again.
        // The cursor goes to the end because replacing the text sends it back to the start.
        QSignalBlocker block(edText);
        edText->setPlainText(t);
        edText->moveCursor(QTextCursor::End);
    }
    const int n = TextMessage::byteLength(edText->toPlainText());
    laLength->setText(FormatAmountText(QString::number(n)));
    laKind->setText(TextMessage::kindOf(n));
}

void TfrmSendMsgAdd::sbClearClick()
{
    // Clearing raises textChanged, so edTextChange also brings the kind label back to that of an
    // empty message.
    edText->clear();
    laLength->setText(QStringLiteral("0"));
}

void TfrmSendMsgAdd::sbSendClick()
{
    // Row 0 is the header, so the data rows run from 1. The count must be in laCount before
    // SendMsg starts, which takes its limits and the progress range from there.
    int n = 0;
    for (int r = 1; r < stList->rowCountWithHeader(); ++r)
        if (toSend(stList, r))
            ++n;
    laCount->setText(QString::number(n));
    if (n == 0) {
        Msg::show(QStringLiteral("수신목록에서 전송할 자료를 선택하십시오."));
        return;
    }
    SendMsg();
}

// The day the message goes out, as yyyy-MM-dd. A reservation of 20250131093000 gives 2025-01-31;
// one with fewer than 14 digits, or none, gives today.
QString TfrmSendMsgAdd::sendDate() const
{
    const QString& t = m_reservation;
    if (t.size() < 14)
        return localToday();
    return t.mid(0, 4) + QLatin1Char('-') + t.mid(4, 2) + QLatin1Char('-') + t.mid(6, 2);
}

// The counterpart of sendDate: 20250131093000 gives 09:30:00. Without a full reservation it reads
// the clock at each call, so the time checked before sending and the time recorded afterwards can
// differ.
QString TfrmSendMsgAdd::sendTime() const
{
    const QString& t = m_reservation;
    if (t.size() < 14)
        return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    return t.mid(8, 2) + QLatin1Char(':') + t.mid(10, 2) + QLatin1Char(':') + t.mid(12, 2);
}

// Reads the day's total from the database and lets DbError through to the caller. It returns the
// number only; putting it in laSendToday is left to the caller.
int TfrmSendMsgAdd::ShowSendToday()
{
    // The service's date when sign-in had it, else this PC's.
    const QString d = Session::state().serviceDate;
    // The service's date counts only when it has exactly eight characters: 20250131 becomes
    // 2025-01-31.
    const QString day = d.size() == 8 ? d.mid(0, 4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2)
                                      : localToday();
    return SendMsgStore::dayTotal(frmDM1->main(), day);
}

// Works in a fixed order: cheap checks, the day's total, the check against the history, then
// sending, recording and the closing message. A refusal on the way returns before the first
// request goes out, so no row has been marked by then.
void TfrmSendMsgAdd::SendMsg()
{
    const int n = laCount->text().toInt();
    if (stList->cell(ColPhone, 1).isEmpty()) {
        Msg::show(QStringLiteral("수신할 전화번호를 확인하십시오."));
        return;
    }
    if (edText->toPlainText().isEmpty()) {
        Msg::show(QStringLiteral("메시지를 입력해주십시오."));
        edText->setFocus();
        return;
    }
    if (n > TextMessage::kMaxPerSend) {
        Msg::show(QStringLiteral("전송할 자료가 200건을 초과했습니다.\r1회 최대 전송량은 200건 입니다."));
        return;
    }
    // Read afresh: another PC may have sent meanwhile. Without the count no send goes out.
    int today = 0;
    try {
        today = ShowSendToday();
    } catch (const DbError& e) {
        showDbError(QStringLiteral("오늘 전송건수를 확인하지 못해 전송하지 않았습니다.\r\r잠시 후 다시 전송해 주십시오."), e,
                    Msg::Kind::Plain);
        return;
    }
    laSendToday->setText(FormatAmountText(QString::number(today)));
    // The new rows count together with those already sent. With 950 sent today and the limit of
    // 1,000 named in the message, 50 more may go and 51 are refused.
    if (today + n > TextMessage::kMaxPerDay) {
        Msg::show(QStringLiteral("스팸메시지 발송 방지정책에 따라 하루 전송량은 1,000건이하로 제한됩니다.\r\r"
                                 "오늘 전송건수와 보낼 목록의 합계가 최대 건수를 초과하는지 확인해주십시오."));
        return;
    }

    // What the history could not keep is refused before anything is sent.
    {
        // Filled as SaveSendMsg will fill the real record, but with every row that is due, since
        // it is not yet known which ones the service will take. A change to the fields there
        // belongs here too, or the check no longer matches what is saved.
        MsgSend planned;
        planned.user = Session::state().userId;
        planned.date = sendDate();
        planned.time = sendTime();
        planned.kind = laKind->text();
        planned.message = TextMessage::outgoing(edText->toPlainText());
        planned.sender = edMyPN->text();
        for (int r = 1; r < stList->rowCountWithHeader(); ++r)
            if (toSend(stList, r))
                planned.accepted.push_back(
                    MsgRecipient{r, stList->cell(ColCompany, r), stList->cell(ColName, r), stList->cell(ColPhone, r)});
        std::optional<SendMsgStore::Unfit> u;
        try {
            u = SendMsgStore::unfit(frmDM1->main(), planned);
        } catch (const DbError& e) {
            showDbError(QStringLiteral("자료를 확인하지 못해 전송하지 않았습니다."), e, Msg::Kind::Plain);
            return;
        }
        if (u) {
            Msg::show(u->message + QStringLiteral("\r\r전송하지 않았습니다."));
            // A row above 0 names the recipient at fault, counted with the header, hence the minus
            // one for setCurrentCell. Otherwise no single recipient is to blame and the focus goes
            // to the message.
            if (u->row > 0) {
                stList->setCurrentCell(u->row - 1, ColName);
                stList->setFocus();
            } else {
                edText->setFocus();
            }
            return;
        }
    }

    const SessionState& s = Session::state();
    // Holds what is the same for all recipients; the loop below changes only receiver, company and
    // contact. The company may be missing from the session, and its phone is then left empty.
    TextMessage::Request req;
    req.account = s.siteId;
    req.kind = laKind->text();
    req.reservation = m_reservation;
    req.sender = edMyPN->text();
    req.companyPhone = s.company ? s.company->pn : QString();
    req.message = edText->toPlainText();

    QProgressDialog progress(QStringLiteral("문자를 전송하고 있습니다."), QStringLiteral("취소"), 0, n, this);
    progress.setWindowTitle(QStringLiteral("문자전송"));
    progress.setWindowModality(Qt::WindowModal);
    // Shows at once for several recipients, but for a single one only when sending takes longer
    // than a second.
    progress.setMinimumDuration(n > 1 ? 0 : 1000);
    // Auto close and auto reset are off so that the dialog does not vanish when the last step is
    // reached; close() after the loop takes it down.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    QVector<MsgRecipient> accepted;
    int failed = 0, invalid = 0, done = 0;
    bool cancelled = false;
    for (int r = 1; r < stList->rowCountWithHeader(); ++r) {
        if (!toSend(stList, r))
            continue;
        // Cancelling takes effect between recipients: the request under way is finished and its
        // result marked, and the rows after it stay unmarked and remain due for a later send.
        if (progress.wasCanceled()) {
            cancelled = true;
            break;
        }
        // A number that yields no digits is marked invalid and never reaches the service, yet it
        // counts as handled in the progress.
        req.receiver = TextMessage::receiverDigits(stList->cell(ColPhone, r));
        if (req.receiver.isEmpty()) {
            stList->setCell(ColResult, r, QString::fromUtf8(kInvalid));
            ++invalid;
        } else {
            req.company = stList->cell(ColCompany, r);
            req.contact = stList->cell(ColName, r);
            QString reply;
            // Only a result above zero counts as taken. Each outcome is written to the row
            // straight away, so that toSend leaves the row out the next time.
            if (service().CustomF01(TextMessage::request(req), reply, 30) > 0) {
                stList->setCell(ColResult, r, QString::fromUtf8(kDone));
                // Keeps the number as it stands in the list, not the bare digits sent to the
                // service.
                accepted.push_back(MsgRecipient{r, req.company, req.contact, stList->cell(ColPhone, r)});
            } else {
                stList->setCell(ColResult, r, QString::fromUtf8(kFailed));
                ++failed;
            }
        }
        progress.setValue(++done);
        // Lets the dialog repaint and a click on cancel get through, since the loop otherwise
        // holds the event loop. The dialog's window modality keeps the user from changing the list
        // meanwhile.
        QApplication::processEvents();
    }
    progress.close();

    // Runs after a cancel too, because the recipients reached before it have been sent to. It
    // comes before the total is read again, so that the label can include this send.
    SaveSendMsg(accepted);
    try {
        laSendToday->setText(FormatAmountText(QString::number(ShowSendToday())));
    } catch (const DbError&) {
        // The count shows again at the next send, which reads it before it goes out.
    }
    QString text = QStringLiteral("메시지 전송이 완료되었습니다.\r\r전송 %1건, 실패 %2건, 오류 %3건")
                       .arg(FormatCount(accepted.size()), FormatCount(failed), FormatCount(invalid));
    // done counts sent, failed and invalid rows alike. If 5 were due and the user cancelled after
    // 3, the text reports 2 as not sent.
    if (cancelled)
        text += QStringLiteral("\r취소하여 보내지 않은 수신자 %1건").arg(FormatCount(n - done));
    Msg::show(text);
}

// Records one history entry for the recipients the service took; with none there is nothing to
// keep and no key is made. Database errors are shown here and do not reach SendMsg, which goes on
// to its closing message.
void TfrmSendMsgAdd::SaveSendMsg(const QVector<MsgRecipient>& accepted)
{
    if (accepted.isEmpty())
        return;
    // A key already in edPK is used again, so a further send, or one after a failed save, goes
    // under the same key as long as the field holds it.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    MsgSend send;
    send.key = edPK->text();
    send.user = Session::state().userId;
    send.date = sendDate();
    send.time = sendTime();
    send.kind = laKind->text();
    send.message = TextMessage::outgoing(edText->toPlainText());
    send.sender = edMyPN->text();
    send.accepted = accepted;
    try {
        SendMsgStore::save(frmDM1->main(), send);
        // Taken from the record after the save. Neither this nor markSaved is reached when the
        // save throws, so the form is not marked as saved in that case.
        edPK->setText(send.key);
        markSaved();
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오."),
                    e, Msg::Kind::Plain);
        // What the service took counts against the day even when its history cannot be kept.
        try {
            // Only on the failure path, with the number of accepted recipients under the same date
            // as the record. This write can fail as well, which gets a message of its own so that
            // the first error is not lost.
            SendMsgStore::addToDay(frmDM1->main(), send.date, static_cast<int>(accepted.size()));
        } catch (const DbError& e2) {
            showDbError(QStringLiteral("전송건수를 기록하는 중에 오류가 발생했습니다."), e2, Msg::Kind::Plain);
        }
    }
}

void TfrmSendMsgAdd::sbChangeMyPNClick()
{
    Msg::show(QStringLiteral("홈페이지에서 발신번호를 등록하거나 변경해주십시오."));
}

// ---- recipients

void TfrmSendMsgAdd::sbShowCustClick()
{
    showContacts(stCustCp, laCustCp);
}

void TfrmSendMsgAdd::sbRefClick()
{
    search(coRef, edRef, stCustR, laCustR);
}

void TfrmSendMsgAdd::sbLoadClick()
{
    // An empty path means the dialog was cancelled, and the grid and edFile stay as they are.
    const QString path = chooseFile(this, QStringLiteral("외부파일 열기"), QStringLiteral("엑셀, CSV파일 (*.xlsx *.xls *.csv)"),
                                    QStringLiteral("xls"), false);
    if (path.isEmpty())
        return;
    edFile->setText(path);
    const QString tail = path.right(3).toLower();
    if (tail != QLatin1String("xls") && tail != QLatin1String("csv")) {
        Msg::show(QStringLiteral("[xls]이나 [csv]를 선택하십시오."));
        return;
    }
    readFile(path, stFile, laFile);
}

void TfrmSendMsgAdd::sbDelFileClick()
{
    askClearFile(stFile);
}

// Copies the ticked rows of the grid in view: the outer tab chooses between contacts and file, the
// inner one between the contact list and the search result. Ticks in the grids out of view are not
// taken.
void TfrmSendMsgAdd::sbAddClick()
{
    if (pcSource->currentIndex() == 0)
        addRecipients(checkedRows(pcCust->currentIndex() == 0 ? stCustCp : stCustR, Source::Contacts));
    else
        addRecipients(checkedRows(stFile, Source::File));
}

// Adding goes together with the recount, so the number above the list stays right.
void TfrmSendMsgAdd::addRecipients(const QVector<MsgRecipient>& rows)
{
    append(stList, rows);
    refreshListCount();
}

void TfrmSendMsgAdd::refreshListCount()
{
    // Counts filled rows, not grid rows, so a blank row left for typing is not included. With none
    // the label is empty instead of showing 0.
    const int n = filledRows(stList);
    laList->setText(n ? QString::number(n) : QString());
}

void TfrmSendMsgAdd::stListClick()
{
    // Remembers the clicked row for sbDelClick, counted from 1 as in the question the user is
    // asked.
    edLine->setText(QString::number(stList->row()));
}

void TfrmSendMsgAdd::sbDelClick()
{
    if (edLine->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 번호를 선택하십시오."));
        return;
    }
    if (Msg::askYesNo(edLine->text() + QStringLiteral("번째 번호를 전송목록에서 삭제합니까?"), Msg::Kind::Information)) {
        deleteRow(stList, edLine->text().toInt());
        // The rows below have moved up, so the field takes the row that is current now and the
        // button can be pressed again without another click.
        edLine->setText(QString::number(stList->row()));
    }
    refreshListCount();
}

void TfrmSendMsgAdd::sbDelListClick()
{
    // Removes the ticked rows only, from the bottom up. Going down, removing row 2 would move row
    // 3 into its place and the loop would step over it.
    for (int r = stList->rowCountWithHeader() - 1; r >= 1; --r)
        if (checked(stList, r))
            deleteRow(stList, r);
    edLine->setText(QString::number(stList->row()));
    refreshListCount();
}

// Gives every data row the state of the box, blank rows included, whatever it was before.
void TfrmSendMsgAdd::chAllClick()
{
    for (int r = 1; r < stList->rowCountWithHeader(); ++r)
        setChecked(stList, r, chAll->isChecked());
}

// Moves the cursor on after Enter, from the list itself or from an open cell editor. Up to the
// phone column it goes one column to the right, and an empty name or phone holds it in place with
// a message; beyond that column it goes to the name cell of the last row.
void TfrmSendMsgAdd::stListEnter()
{
    const int r = stList->row();
    const int c = stList->currentColumn();
    if (r < 1)
        return;
    if (c <= ColPhone) {
        if (c == ColName && stList->cell(ColName, r).isEmpty()) {
            Msg::show(QStringLiteral("이름을 입력하십시오."));
            return;
        }
        if (c == ColPhone && stList->cell(ColPhone, r).isEmpty()) {
            Msg::show(QStringLiteral("연락처를 입력하십시오."));
            return;
        }
        // Columns before the name are skipped: from any of them the cursor lands on ColName. r - 1
        // keeps it on the same row, as setCurrentCell does not count the header.
        stList->setCurrentCell(r - 1, std::max(c + 1, static_cast<int>(ColName)));
        return;
    }
    if (stList->cell(ColName, r).isEmpty() || stList->cell(ColPhone, r).isEmpty()) {
        Msg::show(QStringLiteral("성명, 연락처는 필수 항목입니다."));
        return;
    }
    const int last = stList->rowCountWithHeader() - 1;
    // Only Enter on the last row adds a new one, and unticked. With 3 data rows the count with
    // header is 4 and last is 3; it becomes 5, row 4 is new, and setCurrentCell(3) below lands on
    // it.
    if (r == last) {
        stList->setRowCountWithHeader(last + 2);
        setChecked(stList, last + 1, false);
    }
    stList->setCurrentCell(stList->rowCountWithHeader() - 2, ColName);
    refreshListCount();
}

bool TfrmSendMsgAdd::eventFilter(QObject* watched, QEvent* event)
{
    // The focus test limits this to the list itself; while a cell editor is open it has the focus
    // and the delegate deals with Enter. Returning true stops the table from acting on the key as
    // well.
    if (watched == stList && event->type() == QEvent::KeyPress && stList->hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            stListEnter();
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

void TfrmSendMsgAdd::sbSaveFileClick()
{
    if (stList->cell(ColPhone, 1).isEmpty()) {
        Msg::show(QStringLiteral("저장할 내용이 없습니다."));
        return;
    }
    const QString path =
        chooseFile(this, QStringLiteral("수신목록 파일저장"), QStringLiteral("CSV 파일 (*.csv)"), QStringLiteral("csv"), true);
    if (path.isEmpty())
        return;
    if (!RecipientFile::write(path, rows(stList)))
        Msg::warning(QStringLiteral("파일을 저장하지 못했습니다.\r\r") + path);
}

void TfrmSendMsgAdd::sbCallCustClick()
{
    // A pointer that is set means this dialog is already open, and a second call does nothing. The
    // same guard stands in the two methods below.
    if (frmSendMsgCust)
        return;
    // Lives on the stack and is gone when this method returns, so nothing may hold on to it
    // afterwards. Its fields and both lists are filled before it is run.
    TfrmSendMsgCust dialog(this);
    frmSendMsgCust = &dialog;
    // The offsets are in this form's coordinates, and move() on a window needs screen coordinates.
    dialog.move(mapToGlobal(QPoint(sbDelList->x() + 140, paTop->height() + 100)));
    dialog.edClient->setText(QStringLiteral("SMA"));
    dialog.ShowCustRetail();
    dialog.ShowCustCp();
    execModal(&dialog);
    stList->setFocus();
}

void TfrmSendMsgAdd::sbCallFileClick()
{
    if (frmSendMsgFile)
        return;
    TfrmSendMsgFile dialog(this);
    frmSendMsgFile = &dialog;
    dialog.move(mapToGlobal(QPoint(sbDelList->x() + 140, paTop->height() + 100)));
    dialog.edClient->setText(QStringLiteral("SMA"));
    execModal(&dialog);
    stList->setFocus();
}

void TfrmSendMsgAdd::sbSetTimeClick()
{
    if (frmSendMsgTime)
        return;
    TfrmSendMsgTime dialog(this);
    frmSendMsgTime = &dialog;
    dialog.move(mapToGlobal(QPoint(sbSetTime->x() + 200, paTop->height() + 200)));
    dialog.edClient->setText(QStringLiteral("SMA"));
    execModal(&dialog);
    stList->setFocus();
}

void TfrmSendMsgAdd::setReservation(const QString& yyyymmddhhmmss)
{
    // The service takes the digits; the user reads a date and time.
    m_reservation = yyyymmddhhmmss;
    const QDateTime at = QDateTime::fromString(yyyymmddhhmmss, QStringLiteral("yyyyMMddHHmmss"));
    // 20250131093000 reads as 2025-01-31 09:30:00. Text that does not parse is shown unchanged, so
    // an empty value clears the field, and the send then counts as one for now.
    edTime->setText(at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : yyyymmddhhmmss);
}
