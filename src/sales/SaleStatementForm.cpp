/*
 * Builds the sales statement screen and carries data between its widgets, its line grid and the
 * statement value m_s. A handler usually takes the screen into m_s, lets a rule or a database read
 * work on that value, shows the messages and writes the value back to the fields. Taking first is
 * essential, as showing overwrites what was typed. Storing works on a copy, and a stored statement
 * read back is merged into m_s by adoptStored. Choosing a customer, department or warehouse fills
 * keys and names together so that they belong to the same party.
 */
#include "sales/SaleStatementForm.h"

#include "core/Money.h"
#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "documents/PartyPanels.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "master/PriceStore.h"
#include "documents/PriceProposal.h"
#include "sales/SaleLineGrid.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementPrint.h"
#include "documents/StatementStock.h"
#include "shell/CompanyStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "shell/UserSettingsStore.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

using namespace Panels;

namespace {

}

SaleStatementForm::SaleStatementForm(DocMode mode, const QString& callerCode, const QString& formVar, QWidget* parent)
    : TradeStatementForm(mode, TradeSide::Sale, SaleGrid::layout(), callerCode, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);

    // ---- Tool bar, after the base's "저장" and "삭제"
    sbSavePdf = addButton("sbSavePdf", QStringLiteral("PDF저장"));
    sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    sbInsTs = addButton("sbInsTs", QStringLiteral("(세금)계산서"));
    sbInsTs->setToolTip(QStringLiteral("현재 거래명세서를 세금계산서로 저장합니다."));
    sbAdd = addButton("sbAdd", QString());
    laAdd = named(new QLabel, "laAdd");
    laAdd->setVisible(false);
    // Over the disabled print and PDF buttons, these carry the hints instead.
    laSavePdf = named(new QLabel(sbSavePdf), "laSavePdf");
    laPrint = named(new QLabel(sbPrint), "laPrint");
    for (QLabel* l : {laSavePdf, laPrint}) {
        // The label has to receive the mouse itself, or its tool tip would not appear.
        l->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        l->setStyleSheet(QStringLiteral("background: transparent"));
        // As large as its button whatever size the tool bar gives it.
        auto* cover = new QHBoxLayout(l->parentWidget());
        cover->setContentsMargins(0, 0, 0, 0);
        cover->addWidget(l);
        l->setVisible(false);
    }
    addToolStretch();
    auto* printCaption = new QLabel(QStringLiteral("인쇄:"));
    laPage = named(new QLabel, "laPage");
    laPage->setToolTip(QStringLiteral("인쇄시 장수 표시"));
    // Counted as printing counts them: the lines that hold a product.
    auto showSheets = [this] {
        int lines = 0;
        for (int r = 1; r <= stList->lineCount(); ++r)
            if (!stList->cell(SaleCol::Pk, r).isEmpty())
                ++lines;
        laPage->setText(QString::number(StatementPrint::sheetCount(lines)));
    };
    LineModel* lineRows = stList->lineModel();
    // Loading resets the model, adding and deleting move rows, and typing a product changes data;
    // each can alter the count. The direct call below sets the first value, before any of these
    // signals has come.
    onSignal(lineRows, &QAbstractItemModel::modelReset, this, showSheets);
    onSignal(lineRows, &QAbstractItemModel::rowsInserted, this, showSheets);
    onSignal(lineRows, &QAbstractItemModel::rowsRemoved, this, showSheets);
    onSignal(lineRows, &QAbstractItemModel::dataChanged, this, showSheets);
    showSheets();
    sbExit = addExitButton();
    // Leaving is logged before the window closes; each screen wires its own.
    QObject::disconnect(sbExit, &QPushButton::clicked, nullptr, nullptr);

    // ---- Statement
    auto* top = new QHBoxLayout;
    dpTransDate = maskBox("dpTransDate", MaskEdit::dateMask());
    sbTodayPrev = namedButton(this, "sbTodayPrev", QStringLiteral("<"));
    sbTodayPrev->setToolTip(QStringLiteral("작성일자 - 1"));
    sbTodayNext = namedButton(this, "sbTodayNext", QStringLiteral(">"));
    sbTodayNext->setToolTip(QStringLiteral("작성일자 + 1"));
    edMemo = box("edMemo");
    edMemo->setMaxLength(100);
    top->addWidget(new QLabel(QStringLiteral("작성일자")));
    top->addWidget(sbTodayPrev);
    top->addWidget(dpTransDate);
    top->addWidget(sbTodayNext);
    top->addWidget(laAdd);
    top->addWidget(new QLabel(QStringLiteral("비고")));
    top->addWidget(edMemo, 1);
    top->addWidget(printCaption);
    top->addWidget(laPage);
    headerArea()->addLayout(top);

    auto* parties = new QHBoxLayout;
    // ---- Supplier
    const CompanyPanel hq = CompanyPanel::statementBlock(this, side());
    hq.exposeTo(*this);
    parties->addWidget(hq.block, 1);

    // ---- Customer
    const PartyPanel cust = PartyPanel::statementBlock(this, side());
    cust.exposeTo(*this);
    parties->addWidget(cust.block, 1);
    headerArea()->addLayout(parties);

    auto* lower = new QHBoxLayout;
    // ---- Sales
    const StaffPanel staff = StaffPanel::statementBlock(side());
    staff.exposeTo(*this);
    lower->addWidget(staff.block, 1);

    // ---- Shipping
    m_warehouse = WarehousePanel::statementBlock(this, side());
    m_warehouse.exposeTo(*this);
    lower->addWidget(m_warehouse.block, 1);

    // ---- Stamp
    imgStamp = named(new QLabel, "imgStamp");
    imgStamp->setToolTip(QStringLiteral("인쇄옵션에서 등록한 도장파일입니다."));
    imgStamp->setFixedSize(60, 60);
    imgStamp->setScaledContents(true);
    imgStamp->setVisible(false);
    edPic = box("edPic", true, false);
    lower->addWidget(imgStamp);
    lower->addWidget(edPic);
    headerArea()->addLayout(lower);

    // ---- Grid, totals and collection
    addVatBox(QStringLiteral("부가세 계산"), &m_s.vatOn);
    edSupply = amountBox("edSupply");
    edTax = amountBox("edTax");
    edDiscount = amountBox("edDiscount", Typing::Typed);
    edTotal = amountBox("edTotal");
    edReceivable = amountBox("edReceivable");
    edSum = amountBox("edSum");
    edSum->setToolTip(QStringLiteral("총합계=(전잔금)+(합계금액)"));
    edRound = amountBox("edRound");
    edCash = amountBox("edCash", Typing::Typed);
    edCard = amountBox("edCard", Typing::Typed);
    edDraft = amountBox("edDraft", Typing::Typed);
    edCTotal = amountBox("edCTotal");
    edCBPK = box("edCBPK", true, false);
    edCBMemo = box("edCBMemo", true, false);
    dpCollectDate = maskBox("dpCollectDate", MaskEdit::dateMask());
    sbDate = namedButton(this, "sbDate", QStringLiteral("="));
    sbDate->setToolTip(QStringLiteral("수금일자를 작성일자와 동일하게 지정합니다."));
    sbInfo = namedButton(this, "sbInfo", QStringLiteral("?"));
    chRound = named(new QCheckBox(QStringLiteral("합계에서 ")), "chRound");
    coRound = named(new QComboBox, "coRound");
    coRound->addItems({QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")});
    auto* sums = new QGridLayout;
    sums->setVerticalSpacing(2);
    const std::pair<const char*, QWidget*> cells[] = {
        {"합계", edSupply},      {"세액", edTax},       {"할인", edDiscount}, {"합계금액", edTotal},
        {"전잔금", edReceivable}, {"총합계", edSum},     {"절사", edRound},    {"현금", edCash},
        {"카드", edCard},        {"어음", edDraft},     {"수금합계", edCTotal}, {"수금일자", dpCollectDate},
    };
    int i = 0;
    for (const auto& [label, w] : cells) {
        // Four label and field pairs go in a row: entry 5 lands in row 1 at columns 2 and 3. The
        // twelve entries fill rows 0 to 2, which leaves row 3 for the rounding controls below.
        sums->addWidget(new QLabel(QString::fromUtf8(label)), i / 4, (i % 4) * 2);
        sums->addWidget(w, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    sums->addWidget(chRound, 3, 0);
    sums->addWidget(coRound, 3, 1);
    sums->addWidget(new QLabel(QStringLiteral("원 단위 절사")), 3, 2);
    sums->addWidget(edCBPK, 3, 3);
    sums->addWidget(edCBMemo, 3, 4);
    sums->addWidget(sbDate, 3, 6);
    sums->addWidget(sbInfo, 3, 7);
    totalsArea()->addLayout(sums);

    // ---- Bindings to the statement
    bindHead(m_s);
    for (auto [b, field] : std::initializer_list<std::pair<QLineEdit*, QString*>>{
             {dpCollectDate, &m_s.collectDate}, {edCBPK, &m_s.cbPk}, {edCBMemo, &m_s.cbMemo}})
        bindText(b, field);
    for (auto [b, field] : {std::pair{edSupply, &m_s.supply}, {edTax, &m_s.tax}, {edTotal, &m_s.total},
                            {edReceivable, &m_s.receivable}, {edSum, &m_s.sum}, {edRound, &m_s.roundOff},
                            {edCTotal, &m_s.collected}})
        bindAmount(b, field);
    // These four are the amounts the user types; the ones above are results of the rules and are
    // only shown.
    for (auto [b, field] :
         {std::pair{edDiscount, &m_s.discount}, {edCash, &m_s.cash}, {edCard, &m_s.card}, {edDraft, &m_s.draft}})
        bindAmount(b, field, Typing::Typed);
    bindUnreadBalance();
    bindCheck(chRound, &m_s.roundOn);
    bind(coRound, [this] { coRound->setCurrentText(m_s.roundUnit); },
         [this] { m_s.roundUnit = coRound->currentText(); });
    // textActivated comes only from a choice by the user. Setting the box from the statement does
    // not raise it, so showing values starts no new calculation.
    onSignal(coRound, &QComboBox::textActivated, this, [this] {
        takeValues();
        fieldChanged(coRound);
    });
    fieldKeys()->chain({edDiscount, edCash, edCard, edDraft, dpCollectDate});

    // ---- Events
    onSignal(sbTodayPrev, &QPushButton::clicked, this, [this] { sbTodayPrevClick(); });
    onSignal(sbTodayNext, &QPushButton::clicked, this, [this] { sbTodayNextClick(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { sbDateClick(); });
    onSignal(sbInfo, &QPushButton::clicked, this, [] {
        Msg::show(QStringLiteral("거래명세서에서 수금 자료를 입력할 수 있습니다.\r\r"
                                 "- 입력한 수금 자료는 [수금관리]에서 조회할 수 있습니다.\r"
                                 "- 수금일자가 작성일자와 같거나 이전이면, 수금자료가 총합계에 반영됩니다.\r"
                                 "- 수금일자가 작성일자 이후면, 수금자료가 다음에 작성하는\r"
                                 "  거래명세서의 전잔금에 반영됩니다."));
    });
    // eventFilter treats Tab in this field specially and only sees the keys of widgets it is
    // installed on.
    dpCollectDate->installEventFilter(this);

    // Done last, so that whoever finds the screen under this name meets its widgets already built.
    CallerRegistry::add(formVar, this);
}

SaleStatementForm::~SaleStatementForm() = default;

void SaleStatementForm::setSaved(bool saved)
{
    // Printing and PDF work only for a saved statement. While the buttons are off, the labels
    // lying over them explain why; once it is saved the labels are hidden and the buttons show
    // their own tips.
    sbSavePdf->setEnabled(saved);
    sbPrint->setEnabled(saved);
    if (saved) {
        sbPrint->setToolTip(QString());
        laPrint->setToolTip(QString());
        laPrint->lower();
        sbSavePdf->setToolTip(QStringLiteral("매출 거래명세서를 PDF로 저장할 수 있습니다."));
        laSavePdf->setToolTip(QString());
        laSavePdf->lower();
    } else {
        const QString pdf = QStringLiteral("자료를 저장한 후에 PDF로 저장할 수 있습니다.");
        const QString print = QStringLiteral("자료를 저장한 후에 인쇄할 수 있습니다.");
        sbSavePdf->setToolTip(pdf);
        laSavePdf->setToolTip(pdf);
        laSavePdf->raise();
        sbPrint->setToolTip(print);
        laPrint->setToolTip(print);
        laPrint->raise();
    }
    laSavePdf->setVisible(!saved);
    laPrint->setVisible(!saved);
}

void SaleStatementForm::coWareHouseChange()
{
    const int i = coWareHouse->currentIndex();
    // An empty or missing choice leaves the warehouse already in the statement alone.
    if (coWareHouse->currentText().isEmpty() || i < 0)
        return;
    // Key and name are set together, so the statement does not pair one warehouse's key with
    // another's name.
    edHQ2PK->setText(coWareHouse->itemData(i).toString());
    m_s.hq2Pk = edHQ2PK->text();
    m_s.hq2Name = coWareHouse->currentText();
    dpShipDate->setFocus();
}

void SaleStatementForm::ShowStamp()
{
    const auto stamp = UserSettingsStore::loadStamp(mainDb(), Session::state().userPk);
    // Without a stored setting the picture and path stay as they are, whereas a setting whose file
    // no longer exists clears the path and hides the picture.
    if (!stamp)
        return;
    if (!stamp->ts.isEmpty() && QFileInfo::exists(stamp->ts)) {
        edPic->setText(stamp->ts);
        imgStamp->setPixmap(QPixmap(stamp->ts));
        imgStamp->setVisible(true);
    } else {
        edPic->clear();
        imgStamp->setVisible(false);
    }
}

// ---------------------------------------------------------------------------
// Customer, department and representative

void SaleStatementForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // Brings typed but not yet taken text into m_s first; showValues below would otherwise
    // overwrite it with older values.
    takeValues();
    const bool quick = fields == TargetFields::CustQuickStatement;
    takeParty(c, quick);
    // The quick choice stops after the party itself: zip, second address line, kind and e-mail are
    // not touched, and the cursor goes to the date.
    if (quick) {
        showValues();
        dpTransDate->setFocus();
        return;
    }
    m_s.custZip = c.zip;
    m_s.custAddr2 = c.address2;
    // A customer without a department or employee of its own must not keep the names of the one
    // chosen before.
    if (c.deptKey.isEmpty())
        m_s.emoName.clear();
    if (c.empKey.isEmpty())
        m_s.empName.clear();
    // These two are written straight to their boxes rather than through m_s.
    edCustCat1->setText(c.kind);
    edCustEmail1->setText(c.email);
    showValues();
    if (c.deptKey.isEmpty())
        tcEmpOrg->setSelectedItem(nullptr);
}

void SaleStatementForm::ReadyCustCp()
{
    // Filling the list changes its selection; with signals blocked this is not taken for a choice
    // made by the user.
    const QSignalBlocker b(coCustCpName);
    OrgNodes::fillContacts(coCustCpName, nullptr, OrgNodes::readContacts(mainDb(), edCustPK->text()));
    // Order matters: clearing the index empties the edit text, so the contact name of the
    // statement is put in afterwards. It may be a name that is not in the list.
    coCustCpName->setCurrentIndex(-1);
    coCustCpName->setEditText(m_s.custCpName);
}

void SaleStatementForm::ShowHQCP()
{
    takeValues();
    {
        // Blocked only for this step, so that choosing the node from code does not run the handler
        // of a user's choice.
        const QSignalBlocker b(tcEmpOrg);
        OrgNodes::chooseByOrgPK(*tcEmpOrg, m_s.emoPk);
    }
    // The department and the employee are the new customer's even where its
    // department has no node: a name left from the customer before would be
    // stored beside this customer's keys.
    m_s.emoName = tcEmpOrg->selectedItem() ? tcEmpOrg->currentText() : QString();
    Query q(mainDb());
    q.add(QStringLiteral("Select emp_name, emp_pn, emp_mail from emp where emp_pk=:emp_pk"));
    q.param(QStringLiteral("emp_pk"), m_s.empPk);
    q.open();
    // With no such employee, name, phone and mail are cleared together, so nothing of the former
    // employee stays beside the new key.
    if (!q.eof()) {
        m_s.empName = q.text(QStringLiteral("emp_name"));
        m_s.empPn = q.text(QStringLiteral("emp_pn"));
        m_s.empMail = q.text(QStringLiteral("emp_mail"));
    } else {
        m_s.empName.clear();
        m_s.empPn.clear();
        m_s.empMail.clear();
    }
    // The customer's department lists its members to choose from.
    if (tcEmpOrg->selectedItem())
        listMembers(m_s.emoPk);
    showValues();
}

void SaleStatementForm::ShowReceivable()
{
    // The balance is looked up from m_s, so the customer and date on the screen must be in it
    // first.
    takeScreen();
    takeBalance([this] { return SaleStatementStore::ShowReceivable(mainDb(), m_s); });
    // Runs after the balance is taken, since the sum is balance plus total. The leading :: picks
    // the rule on the statement; the plain name would be the method of this form.
    showMessages(::ProcSum(m_s));
    showValues();
}

void SaleStatementForm::ProcSum()
{
    takeScreen();
    showMessages(::ProcSum(m_s));
    showValues();
}

// ---------------------------------------------------------------------------
// Lines

void SaleStatementForm::takeScreen()
{
    takeValues();
    // Reading the cells throws when one holds no number, so a handler stops here before anything
    // is computed or shown.
    m_s.lines = SaleGrid::lines(*stList);
    // Renewed each time the screen is taken, so the rules compute with the rate the session holds
    // now and not one left from loading.
    m_s.vatRate = Session::state().vatRate;
}

void SaleStatementForm::showMessages(const RuleResult& r)
{
    Msg::showAll(r.messages);
}

EnterMove SaleStatementForm::lineEnter(int row, int col, EnterMove planned)
{
    // SaleGrid::enter gets the grid and reads the lines itself, so the full takeScreen is not
    // needed here.
    return withValues([&] { return SaleGrid::enter(m_s, *stList, row, col, planned); });
}

void SaleStatementForm::lineEnded(int row)
{
    withValues([&] { SaleGrid::lineEnded(m_s, *stList, row); });
}

void SaleStatementForm::linesChanged()
{
    withValues([&] { SaleGrid::linesChanged(m_s, *stList); });
}

void SaleStatementForm::ShowProdPrice(int row)
{
    // A line without a product key has nothing to look a price up for.
    if (!stList->hasLine(row) || stList->cell(SaleCol::Pk, row).isEmpty())
        return;
    // Works on a copy of this one row and writes the whole row back. m_s.lines is not changed; the
    // next reading of the grid brings the new price in.
    SaleLine line = SaleLine::fromCells(stList->rowCells(row));
    const QString custPk = edCustPK->text();
    PriceProposal::ShowProdPrice(mainDb(), custPk, PriceStore::saleOption(mainDb(), custPk, line.pdPk), line, m_priceRule);
    stList->setRowCells(row, line.cells());
}

void SaleStatementForm::fieldChanged(QWidget* w)
{
    // The changes part here by what they affect: collection fields need the collected sum and its
    // state, the statement date needs a new balance, and the rest needs lines or totals only.
    if (w == edCash || w == edCard || w == edDraft || w == dpCollectDate) {
        collectionLeft(w);
        return;
    }
    if (w == dpTransDate) {
        transDateLeft();
        return;
    }
    takeScreen();
    // The VAT box alters the tax of the lines, so they are recomputed first; discount and rounding
    // touch only the totals. A widget not named here just has its value taken and shown again.
    if (w == chVAT)
        SaleGrid::vatChanged(m_s, *stList);
    else if (w == edDiscount || w == chRound || w == coRound)
        showMessages(::ProcSum(m_s));
    showValues();
}

void SaleStatementForm::collectionLeft(QWidget*)
{
    takeScreen();
    // Cash 3,000 and card 2,000 make 5,000 collected. Whether that lowers the sum depends on the
    // collection date, which is why leaving the date field comes here too.
    showMessages(CollectSum(m_s));
    showValues();
}

void SaleStatementForm::transDateLeft()
{
    takeScreen();
    // Reads the balance anew because the date has changed. The date also decides whether the
    // collection counts, so the totals follow.
    takeBalance([this] { return SaleStatementStore::ShowReceivable(mainDb(), m_s); });
    showMessages(::ProcSum(m_s));
    showValues();
}

void SaleStatementForm::transDateKey()
{
    // The balance is in place before the cursor reaches the lines, so the first totals computed
    // there already include it.
    ShowReceivable();
    focusLines();
}

// ---------------------------------------------------------------------------
// Dates and keys

void SaleStatementForm::moveDate(int days)
{
    // Takes the other fields along, as showValues would put their older contents back.
    takeValues();
    const QDate d = QDate::fromString(m_s.date, QStringLiteral("yyyy-MM-dd"));
    // An incomplete or impossible date is left as typed, and the arrows do nothing.
    if (!d.isValid())
        return;
    // Counting in days carries over month and year: one day after the last of a month is the first
    // of the next.
    m_s.date = d.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    showValues();
    // The balance is not read here. The cursor is put in the date field, whose own handling
    // through fieldChanged or transDateKey reads it for the final date, so stepping over several
    // days does not query each time.
    dpTransDate->setFocus();
}

void SaleStatementForm::sbTodayPrevClick()
{
    moveDate(-1);
}

void SaleStatementForm::sbTodayNextClick()
{
    moveDate(1);
}

void SaleStatementForm::sbDateClick()
{
    takeValues();
    m_s.collectDate = m_s.date;
    showValues();
    // As if the user passed through the collection date on the way to the cash.
    dpCollectDate->setFocus();
    // Called directly so the totals follow at once: with both dates equal, the collection now
    // counts in the sum.
    collectionLeft(dpCollectDate);
    edCash->setFocus();
}

bool SaleStatementForm::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses are of interest; other events go to the base unchanged.
    if (e->type() != QEvent::KeyPress)
        return DocumentScreen::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Returning true keeps the key from the field. It stays false unless a branch has finished its
    // action or headKey reports the key as its own.
    bool handled = false;
    runGuarded([&] {
        if (watched == dpTransDate) {
            // The arrows step the date by a day and therefore do not move the cursor within the
            // mask.
            if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
                moveDate(k->key() == Qt::Key_Left ? -1 : 1);
                handled = true;
            } else if (k->key() == Qt::Key_Tab || enter) {
                transDateKey();
                handled = true;
            }
        } else if (watched == dpCollectDate && k->key() == Qt::Key_Tab) {
            // The change screen moves on only from a complete date.
            if (mode() != DocMode::Change || isCompleteDate(dpCollectDate->maskedText())) {
                edCash->setFocus(Qt::TabFocusReason);
                handled = true;
            }
        } else {
            handled = headKey(watched, k);
        }
    });
    return handled;
}

std::optional<SaleStatementStore::SaveResult>
SaleStatementForm::storeStatement(SaleStatement& work,
                                  const std::function<SaleStatementStore::SaveResult(SaleStatement&)>& store)
{
    takeScreen();
    // The store function gets a copy, so whatever it fills in does not reach m_s when saving is
    // refused or fails. The caller receives the copy and decides what to take over.
    work = m_s;
    // What the screen shows but the statement keeps only as names.
    work.emoName = OrgNodes::chosenOrgPK(*tcEmpOrg).isEmpty() && work.emoPk.isEmpty() ? QString() : tcEmpOrg->currentText();
    std::optional<SaleStatementStore::SaveResult> r;
    // nullopt means the store did not run to its end; a refusal, by contrast, comes back as a
    // result for saveOutcome to explain.
    if (!runStore([&] { r = store(work); }))
        return std::nullopt;
    return r;
}

bool SaleStatementForm::saveOutcome(const SaleStatementStore::SaveResult& r)
{
    Msg::showAll(r.messages);
    // Only a refusal is handled here, because it points at a field of this form; the other
    // outcomes go to the shared handling, which also decides the return value.
    switch (r.outcome) {
    case SaleStatementStore::Outcome::Refused: {
        using F = SaleStatementStore::Field;
        refuseField(r.refusal->field, r.refusal->message,
                    {// As Enter on the line: the cursor on its price.
                     {F::Line, [&] { stList->focusCell(SaleCol::Price, r.refusal->line + 1); }},
                     {F::Company, meHQEin},
                     {F::Customer, sbCallCust},
                     {F::Date, dpTransDate},
                     {F::CollectDate, dpCollectDate}});
        return false;
    }
    default:
        return outcomeShown(r.outcome);
    }
}

bool SaleStatementForm::adoptStored(SaleStatement s)
{
    const bool hasLines = !s.lines.empty();
    if (hasLines) {
        // VAT stays on only if both the screen and the stored statement have it on, so the box a
        // user switched off is not turned on again by loading.
        s.vatOn = m_s.vatOn && s.vatOn;
    } else {
        Msg::show(QStringLiteral("DB에서 매출거래 상세자료를 찾을 수 없습니다."));
        // If no lines were found, those on the screen and their VAT box are kept, so the typed
        // lines are not lost. The false result tells the caller.
        s.lines = m_s.lines;
        s.vatOn = m_s.vatOn;
    }
    // A stored statement without a rounding unit keeps the one chosen on the screen instead of
    // leaving the box without a choice.
    if (s.roundUnit.isEmpty())
        s.roundUnit = m_s.roundUnit;
    // Comes last, since the lines above still read the old m_s. Assigning into the same object
    // keeps the field bindings pointing at valid places.
    m_s = std::move(s);
    return hasLines;
}

void SaleStatementForm::showStatement()
{
    // Nothing is computed here: the lines and totals appear just as m_s holds them, so a loaded
    // statement shows its stored figures.
    SaleGrid::showLines(*stList, m_s.lines);
    showValues();
}


void SaleStatementForm::sbInsTsClick()
{
    const QString key = edPK->text();
    // A key in edPK does not prove that the statement is stored, so the database is asked as well;
    // an empty version means it has none.
    if (key.isEmpty() || SaleStatementStore::version(mainDb(), key).isEmpty()) {
        Msg::show(QStringLiteral("거래명세서를 저장한 후에 세금계산서로 저장할 수 있습니다."));
        return;
    }
    // The invoice is made of the statement as stored, so what the screen shows must be that.
    if (hasUnsavedInput()) {
        Msg::show(QStringLiteral("변경된 내용을 저장한 후에 세금계산서로 저장할 수 있습니다."));
        return;
    }
    // If the registry opens no such screen, nothing further happens.
    if (QWidget* w = ScreenRegistry::open(QStringLiteral("frmSaveTax1"))) {
        // Prepare is called by name, so this form does not need to know the class. Its name and
        // its two text parameters must match there, as the compiler does not check them.
        QMetaObject::invokeMethod(w, "Prepare", Q_ARG(QString, callerCode()), Q_ARG(QString, key));
        // It converts the statement this screen shows: it goes when the screen goes.
        connect(this, &QObject::destroyed, w, &QWidget::close, Qt::UniqueConnection);
    }
}
