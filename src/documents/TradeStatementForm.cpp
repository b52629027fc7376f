/*
 * Runs the header shared by the sales and purchase statement screens, moving values between the
 * bound boxes and one TradeStatementHead. bindHead has to come first, because the handlers that
 * change the statement work through the m_head it sets. Such a handler takes the typed values into
 * the statement, changes some fields and shows the whole again, so typing survives the refresh.
 * Staff choices run down a chain from department to member to that member's phone and mail. Saving
 * and removing come in as callbacks from the side; their outcomes and database errors become
 * messages and a result telling the side how to go on.
 */
#include "documents/TradeStatementForm.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "core/ConvertError.h"
#include "documents/TradeStatement.h"
#include "master/FindCust.h"
#include "shell/CompanyStore.h"
#include "shell/DbErrorMessage.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TradeStatementForm::TradeStatementForm(DocMode mode, TradeSide side, const LineGridLayout& lines,
                                       const QString& callerCode, QWidget* parent)
    : TradeDocumentForm(mode, side, lines, callerCode, parent)
{
    // The tool bar begins alike on both sides; "삭제" shows on the change screens.
    sbIns = addButton("sbIns", QStringLiteral("저장"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    sbDel->setVisible(false);
}

TradeStatementForm::~TradeStatementForm() = default;

void TradeStatementForm::bindUnreadBalance()
{
    // A second binding on edReceivable: one function blanks the boxes, the other clears the unread
    // flag. Registered before the side's own binding, the blanking could be overwritten by the
    // amount that binding shows.
    bind(edReceivable,
         [this] {
             if (!m_head->receivableUnread)
                 return;
             // takeBalance leaves a zero behind an unread balance. Shown as 0 it would pass for a
             // settled account, and the sum built on it would mislead too.
             edReceivable->clear();
             edSum->clear();
         },
         [this] {
             // A read-only box, or one holding only spaces, leaves the balance unread. A typed 0
             // is text like any other amount and counts as read.
             if (m_head->receivableUnread && !edReceivable->isReadOnly() && !edReceivable->text().trimmed().isEmpty())
                 m_head->receivableUnread = false;
         });
}

void TradeStatementForm::takeBalance(const std::function<std::optional<Money>()>& read)
{
    try {
        if (const auto r = read()) {
            m_head->receivable = *r;
            m_head->receivableUnread = false;
        }
    } catch (const AmountRangeError&) {
        // Noted before the flag is set, so the message marks the step from read to unread. Two
        // failures in a row give one message; a failure, a good read and another failure give two.
        const bool told = m_head->receivableUnread;
        // Zeroed so that an earlier customer's balance does not stay in the statement behind an
        // empty box.
        m_head->receivable = Money();
        m_head->receivableUnread = true;
        if (!told)
            Msg::show(TradeStatementStore::unreadBalanceMessage());
    }
}

void TradeStatementForm::bindHead(TradeStatementHead& h)
{
    // Only the address is kept, and the bindings below point at single fields. The statement must
    // stay where it is while the form uses it: assign new content into it rather than replacing
    // the object.
    m_head = &h;
    for (auto [b, field] : std::initializer_list<std::pair<QLineEdit*, QString*>>{
             {dpTransDate, &h.date},     {edMemo, &h.memo},         {edHQPK, &h.hqPk},
             {meHQEin, &h.hqEin},        {edHQEin2, &h.hqEin2},     {edHQCName, &h.hqCName},
             {edHQCeo, &h.hqCeo},        {edHQAddr, &h.hqAddr},     {edHQBiz, &h.hqBiz},
             {edHQBCat, &h.hqBCat},      {edHQPn, &h.hqPn},         {edHQFax, &h.hqFax},
             {edCustPK, &h.custPk},      {meCustEin, &h.custEin},   {edCustEin2, &h.custEin2},
             {edCustCName, &h.custName}, {edCustCeo, &h.custCeo},   {edCustAddr, &h.custAddr},
             {edCustBiz, &h.custBiz},    {edCustBCat, &h.custBCat}, {edCustCpPn, &h.custCpPn},
             {edEmpPn, &h.empPn},        {edEmpMail, &h.empMail},   {edEmoPK, &h.emoPk},
             {edEmpPK, &h.empPk},        {dpShipDate, &h.shipDate}, {edHQ2PK, &h.hq2Pk},
             {edCustAddr2, &h.custAddr2}, {edCustZip, &h.custZip}})
        bindText(b, field);
    bindChoice(coCustCpName, &h.custCpName);
    bindChoice(coEmpList, &h.empName);
    bindChoice(coWareHouse, &h.hq2Name);
    bindStaff({&h.emoPk, &h.emoName, &h.empPk, &h.empName, &h.empPn, &h.empMail});

    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    onSignal(sbCallAdd, &QPushButton::clicked, this, [this] { sbCallAddClick(); });
    onSignal(sbInfo2, &QPushButton::clicked, this, [this] {
        const QString day = Trade::warehouseCaption(side()) + QStringLiteral("날짜");
        Msg::show(QStringLiteral("거래명세서에서 %1를 작성일자와 다르게 입력할 수 있습니다.\r\r"
                                 "- 재고와 관련한 자료는 %1를 기준으로 조회됩니다.")
                      .arg(day));
    });
    // textActivated and activated fire when the user picks an entry, not when code fills or sets
    // the list, so refreshing the screen does not start these handlers.
    onSignal(coWareHouse, &QComboBox::textActivated, this, [this] { coWareHouseChange(); });
    onSignal(coCustCpName, &QComboBox::activated, this, [this] { coCustCpNameChange(); });
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] { SelEmp(); });
    // The department a customer brought, chosen again, lists its members.
    onSignal(tcEmpOrg, &TreeComboBox::chosenAgain, this, [this] { SelEmp(); });
    onSignal(coEmpList, &QComboBox::activated, this, [this] { coEmpListChange(); });
    for (QWidget* w : {static_cast<QWidget*>(dpTransDate), static_cast<QWidget*>(meCustEin),
                       static_cast<QWidget*>(dpShipDate), static_cast<QWidget*>(coWareHouse)})
        w->installEventFilter(this);
}

bool TradeStatementForm::headKey(QObject* watched, QKeyEvent* k)
{
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; both count.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == meCustEin && enter) {
        // A space in the masked text is read as a position not yet filled. An incomplete number
        // with no party name opens the customer search; a complete number, or a name already
        // there, moves on to the lines.
        if (meCustEin->maskedText().contains(QLatin1Char(' ')) && edCustCName->text().isEmpty())
            sbCallCustClick();
        else
            focusLines();
        return true;
    }
    // Tab skips the usual order and lands on the save button. Shift+Tab normally arrives as
    // Key_Backtab and is not caught here.
    if (watched == dpShipDate && k->key() == Qt::Key_Tab) {
        sbIns->setFocus();
        return true;
    }
    // The list takes no typed characters.
    return watched == coWareHouse && !k->text().isEmpty() && k->text().at(0).isPrint();
}

bool TradeStatementForm::outcomeShown(TradeStatementStore::Outcome outcome)
{
    switch (outcome) {
    case TradeStatementStore::Outcome::NotFound:
        Msg::show(TradeStatementStore::notFoundMessage());
        return false;
    case TradeStatementStore::Outcome::Changed:
        Msg::show(TradeStatementStore::changedMessage());
        return false;
    // Neither a message nor markSaved: the screen still counts as unsaved, and the side that
    // refused gives the reason.
    case TradeStatementStore::Outcome::Refused:
        return false;
    case TradeStatementStore::Outcome::Saved:
        break;
    }
    // What the screen holds is stored: closing it now asks nothing.
    markSaved();
    return true;
}

bool TradeStatementForm::runStore(const std::function<void()>& store)
{
    // Only DbError is caught here. True means the callback ran to its end, not that anything was
    // stored: a save answering Changed also returns true, so its outcome has to go through
    // outcomeShown as well.
    try {
        store();
        return true;
    } catch (const DbError& e) {
        showDbError(TradeStatementStore::saveFailedMessage(), e);
        return false;
    }
}

TradeStatementForm::Removal
TradeStatementForm::removeLoaded(const std::function<TradeStatementStore::Outcome(const QString& key)>& stored,
                                 const std::function<TradeStatementStore::Outcome(const QString& key)>& remove,
                                 const std::function<void(const QString& key)>& failed)
{
    // Copied once, so the check, the removal and the failure callback all speak of the same
    // statement.
    const QString key = edPK->text();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("삭제할 자료를 불러오지 않았습니다."));
        return Removal::NotAsked;
    }
    // Gone or changed on another PC: said before anyone is asked to delete it.
    try {
        switch (stored(key)) {
        case TradeStatementStore::Outcome::NotFound:
            Msg::show(QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."));
            return Removal::Done;
        case TradeStatementStore::Outcome::Changed:
            Msg::show(TradeStatementStore::removeChangedMessage());
            return Removal::Kept;
        // Saved means "still as loaded" here and goes on to the question.
        default:
            break;
        }
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        // Nothing has been removed yet, so the screen stays open, unlike after a failed removal
        // further down.
        return Removal::NotAsked;
    }
    if (!Msg::askYesNo(QStringLiteral("이 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"),
                       Msg::Kind::Information))
        return Removal::NotAsked;
    TradeStatementStore::Outcome removed = TradeStatementStore::Outcome::NotFound;
    try {
        // The row can change or vanish while the question is open, so the first check does not
        // settle it; the outcome of the removal itself is examined again below.
        removed = remove(key);
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        // Runs before the close, while the form is still open.
        if (failed)
            failed(key);
        close();
        return Removal::Failed;
    }
    if (removed == TradeStatementStore::Outcome::Changed) {
        // The screen keeps what it shows; the user reloads and decides again.
        Msg::show(TradeStatementStore::removeChangedMessage());
        return Removal::Kept;
    }
    if (removed == TradeStatementStore::Outcome::NotFound)
        Msg::show(QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."));
    return Removal::Done;
}

TradeStatementStore::Outcome TradeStatementForm::standing(const QByteArray& now, const QByteArray& loaded)
{
    if (now.isEmpty())
        return TradeStatementStore::Outcome::NotFound;
    // With no loaded version there is nothing to compare, and a row that exists is enough. Loaded
    // "7" and now "9" gives Changed; loaded empty and now "9" gives Saved.
    return !loaded.isEmpty() && now != loaded ? TradeStatementStore::Outcome::Changed : TradeStatementStore::Outcome::Saved;
}

void TradeStatementForm::takeParty(const CustomerChoice& c, bool quick)
{
    // Changes the statement, not the boxes, so call it within withValues or between takeValues and
    // showValues. Otherwise the next take would put the old box texts back.
    TradeStatementHead& h = *m_head;
    h.custPk = c.key;
    h.custEin = c.regNo;
    h.custName = c.name;
    h.custCeo = c.ceo;
    h.custAddr = c.address;
    if (quick)
        return;
    h.custEin2 = c.ein2;
    h.custBiz = c.business;
    h.custBCat = c.item;
    // The contact belonged to the former party. The phone becomes the party's own until
    // coCustCpNameChange replaces it with a contact's.
    h.custCpName.clear();
    h.custCpPn = c.phone;
    // Only the two keys are set; the staff names, phone and mail are not filled here.
    h.emoPk = c.deptKey;
    h.empPk = c.empKey;
}

void TradeStatementForm::clearForNew()
{
    // An empty key box is what removeLoaded takes as nothing loaded.
    edPK->clear();
    stList->clearLines();
    // Keeps listeners from reacting to lists that are being emptied; the signals come back when
    // the function ends.
    const QSignalBlocker b1(coCustCpName), b2(coEmpList), b3(coWareHouse);
    OrgNodes::clearContacts(coCustCpName);
    coEmpList->clear();
    coWareHouse->clear();
}

void TradeStatementForm::placeBeside(QWidget* opener)
{
    if (!opener)
        return;
    // A form embedded in a frame is placed by that frame, so the frame's position counts; a form
    // that is a window of its own is used directly.
    QWidget* from = opener->parentWidget() && !opener->isWindow() ? opener->parentWidget() : opener;
    QWidget* to = parentWidget() && !isWindow() ? parentWidget() : this;
    QPoint at = from->pos() + QPoint(100, 100);
    // On a small screen the offset would put the totals out of sight.
    if (QWidget* area = to->parentWidget()) {
        // The far edge is limited first and zero applied last. In an area 1000 wide, a window 950
        // wide wanted at 130 goes to 50; one 1100 wide would get -100 and is raised to 0, keeping
        // its left edge in view.
        at.setX(std::max(0, std::min(at.x(), area->width() - to->width())));
        at.setY(std::max(0, std::min(at.y(), area->height() - to->height())));
    }
    to->move(at);
}

void TradeStatementForm::ShowHQ1()
{
    const Company hq = CompanyStore::load(mainDb()).value_or(Company{});
    // Has to precede the fill: taken afterwards, the old box texts would overwrite the fresh
    // company fields, and left out, showValues would drop what was typed elsewhere.
    takeValues();
    TradeStatementHead& h = *m_head;
    CompanyFields{&h.hqPk, &h.hqEin, &h.hqEin2, &h.hqCName, &h.hqCeo, &h.hqAddr, &h.hqBiz, &h.hqBCat, &h.hqPn, &h.hqFax}
        .fill(hq);
    showValues();
}

void TradeStatementForm::ShowHQ2()
{
    m_warehouse.load(mainDb());
}

void TradeStatementForm::ShowEmpOrgList()
{
    loadDepartments();
}

void TradeStatementForm::sbCallCustClick()
{
    openFindCust(this, callerCode(), [this] { dpTransDate->setFocus(); });
}

void TradeStatementForm::coCustCpNameChange()
{
    const auto contact = OrgNodes::contactOf(coCustCpName, coCustCpName->currentIndex());
    takeValues();
    // An entry without contact data changes the name only; the phone keeps its value.
    if (contact)
        m_head->custCpPn = contact->CpPn;
    m_head->custCpName = coCustCpName->currentText();
    showValues();
}

void TradeStatementForm::SelEmp()
{
    // A department taken over goes on as if a member had been picked, so the same path fills the
    // phone and mail.
    if (takeDepartment())
        coEmpListChange();
}

void TradeStatementForm::coEmpListChange()
{
    if (takeMember())
        ShowEmpInfo();
}

void TradeStatementForm::ShowEmpInfo()
{
    Query q(mainDb());
    q.add(QStringLiteral("select emp_pn, emp_mail from emp where emp_pk = :emp_pk"));
    // Looks up by the key in the statement, not by the list's text, so empPk must already be the
    // chosen member's.
    q.param(QStringLiteral("emp_pk"), m_head->empPk);
    q.open();
    // Without an employee row the phone and mail stay as they were; the screen is refreshed either
    // way.
    if (!q.isEmpty()) {
        m_head->empPn = q.text(QStringLiteral("emp_pn"));
        m_head->empMail = q.text(QStringLiteral("emp_mail"));
    }
    showValues();
}
