/*
 * Builds the purchase statement screen and keeps three things in step: the boxes, the line grid
 * and the statement value m_s. Handlers follow one path: take what is typed into m_s, change or
 * compute there, then show m_s again. Taking first matters, because showing writes the boxes from
 * m_s and would wipe out input not yet taken. Storing works on a copy of m_s that is adopted only
 * when the store succeeds. The arithmetic itself lies in the free rule functions and in PurcGrid.
 */
#include "purchase/PurcStatementForm.h"

#include "documents/PriceProposal.h"
#include "books/PriceLog.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "master/PriceStore.h"
#include "purchase/PurcLineGrid.h"
#include "shell/CompanyStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/AmountBox.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Panels;

PurcStatementForm::PurcStatementForm(DocMode mode, const QString& callerCode, const QString& formVar, QWidget* parent)
    : TradeStatementForm(mode, TradeSide::Purchase, PurcGrid::layout(), callerCode, parent)
{
    // Closing the form deletes it, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    // ---- Tool bar, after the base's "저장" and "삭제"
    sbAdd = addButton("sbAdd", QStringLiteral("반품"));
    sbAdd->setVisible(false);
    addToolStretch();
    sbExit = addExitButton();
    // Each screen wires its own leaving.
    QObject::disconnect(sbExit, &QPushButton::clicked, nullptr, nullptr);

    // ---- Statement
    auto* top = new QHBoxLayout;
    dpTransDate = maskBox("dpTransDate", MaskEdit::dateMask());
    edMemo = box("edMemo");
    edMemo->setMaxLength(100);
    laAdd = named(new QLabel(QStringLiteral("[반품 자료]")), "laAdd");
    laAdd->setVisible(false);
    top->addWidget(new QLabel(QStringLiteral("작성일자")));
    top->addWidget(dpTransDate);
    top->addWidget(laAdd);
    top->addWidget(new QLabel(QStringLiteral("비고")));
    top->addWidget(edMemo, 1);
    headerArea()->addLayout(top);

    auto* parties = new QHBoxLayout;
    const CompanyPanel hq = CompanyPanel::statementBlock(this, side());
    hq.exposeTo(*this);
    const PartyPanel cust = PartyPanel::statementBlock(this, side());
    cust.exposeTo(*this);
    // The supplier first, as the paper reads.
    parties->addWidget(cust.block, 1);
    parties->addWidget(hq.block, 1);
    headerArea()->addLayout(parties);

    auto* lower = new QHBoxLayout;
    const StaffPanel staff = StaffPanel::statementBlock(side());
    staff.exposeTo(*this);
    lower->addWidget(staff.block, 1);
    m_warehouse = WarehousePanel::statementBlock(this, side());
    m_warehouse.exposeTo(*this);
    lower->addWidget(m_warehouse.block, 1);
    headerArea()->addLayout(lower);

    // ---- Totals
    addVatBox(QStringLiteral("부가세를 계산합니다."), &m_s.vatOn);
    chVAT->setToolTip(QStringLiteral("부가세 계산 여부 선택"));
    edSupply = amountBox("edSupply");
    edTax = amountBox("edTax");
    edDiscount = amountBox("edDiscount", Typing::Typed);
    edTotal = amountBox("edTotal");
    edReceivable = amountBox("edReceivable", Typing::Typed);
    edSum = amountBox("edSum");
    edSum->setToolTip(QStringLiteral("총합계=(전잔금)+(합계금액)"));
    auto* sums = new QGridLayout;
    sums->setVerticalSpacing(2);
    const std::pair<const char*, QWidget*> cells[] = {
        {"합계", edSupply}, {"세액", edTax}, {"할인", edDiscount},
        {"합계금액", edTotal}, {"전잔금", edReceivable}, {"총합계", edSum},
    };
    // Three label and box pairs to a row: entry 4, the earlier balance, gets row 1 with its label
    // in column 2 and its box in column 3.
    int i = 0;
    for (const auto& [label, w] : cells) {
        sums->addWidget(new QLabel(QString::fromUtf8(label)), i / 3, (i % 3) * 2);
        sums->addWidget(w, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    totalsArea()->addLayout(sums);

    // ---- Bindings
    bindHead(m_s);
    // These four are results of ProcSum and are bound without Typing::Typed; discount and
    // receivable are its inputs and are typed.
    for (auto [b, field] : {std::pair{edSupply, &m_s.supply}, {edTax, &m_s.tax}, {edTotal, &m_s.total},
                            {edSum, &m_s.sum}})
        bindAmount(b, field);
    bindAmount(edDiscount, &m_s.discount, Typing::Typed);
    bindAmount(edReceivable, &m_s.receivable, Typing::Typed);
    bindUnreadBalance();
    fieldKeys()->chain({edReceivable, edDiscount});

    CallerRegistry::add(formVar, this);
}

PurcStatementForm::~PurcStatementForm() = default;

void PurcStatementForm::coWareHouseChange()
{
    const int i = coWareHouse->currentIndex();
    // The key comes from the item's data, so text that matches no chosen item has none to give and
    // changes nothing.
    if (coWareHouse->currentText().isEmpty() || i < 0)
        return;
    // Keeps what was typed in the other boxes, which showValues below fills again from m_s.
    takeValues();
    m_s.hq2Pk = coWareHouse->itemData(i).toString();
    m_s.hq2Name = coWareHouse->currentText();
    // The warehouse's address is where the goods are delivered.
    Query q(mainDb());
    q.add(QStringLiteral("select hq2_addr from hq2 where hq2_pk = :hq2_pk"));
    q.param(QStringLiteral("hq2_pk"), m_s.hq2Pk);
    q.open();
    // A warehouse key that finds no row leaves the delivery address as it was.
    if (!q.isEmpty())
        m_s.custAddr2 = q.text(QStringLiteral("hq2_addr"));
    showValues();
    dpShipDate->setFocus();
}

// ---------------------------------------------------------------------------
// Supplier, department and employee

void PurcStatementForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // Typed values are taken before the supplier is filled in, so that the choice wins over what
    // the boxes held.
    takeValues();
    const bool quick = fields == TargetFields::CustQuickStatement;
    takeParty(c, quick);
    // The quick choice leaves the department and employee names alone.
    if (!quick)
        namesOfStaffKeys();
    showValues();
    // Reads the contacts by m_s.custPk, so it has to come after takeParty.
    ReadyCustCp();
    dpTransDate->setFocus();
}

// Works from the two keys in m_s: the department's name comes from the tree, the employee's name,
// phone and mail from the database. A key that finds nothing stays, with empty names beside it.
void PurcStatementForm::namesOfStaffKeys()
{
    // The names stored beside the keys are the keys' own, never those of the
    // supplier chosen before.
    {
        // Signals are held back so that setting the department here does not run the handlers
        // meant for a user's choice.
        const QSignalBlocker b(tcEmpOrg);
        OrgNodes::chooseByOrgPK(*tcEmpOrg, m_s.emoPk);
    }
    // Both a key and a selected node are required: for a key missing from the tree the combo's
    // text would belong to something else.
    m_s.emoName = !m_s.emoPk.isEmpty() && tcEmpOrg->selectedItem() ? tcEmpOrg->currentText() : QString();
    if (m_s.emoPk.isEmpty())
        tcEmpOrg->setSelectedItem(nullptr);
    listMembers(m_s.emoPk);
    // Emptied before the lookup, so both early returns below leave no details of the previous
    // employee.
    m_s.empName.clear();
    m_s.empPn.clear();
    m_s.empMail.clear();
    if (m_s.empPk.isEmpty())
        return;
    Query q(mainDb());
    q.add(QStringLiteral("select emp_name, emp_pn, emp_mail from emp where emp_pk = :emp_pk"));
    q.param(QStringLiteral("emp_pk"), m_s.empPk);
    q.open();
    if (q.isEmpty())
        return;
    m_s.empName = q.text(QStringLiteral("emp_name"));
    m_s.empPn = q.text(QStringLiteral("emp_pn"));
    m_s.empMail = q.text(QStringLiteral("emp_mail"));
}

void PurcStatementForm::ReadyCustCp()
{
    // Refilling the list would otherwise report changes the user never made.
    const QSignalBlocker b(coCustCpName);
    OrgNodes::fillContacts(coCustCpName, nullptr, OrgNodes::readContacts(mainDb(), m_s.custPk));
    // No entry is picked after filling; the edit text then shows the statement's own contact, even
    // one who is not in the list.
    coCustCpName->setCurrentIndex(-1);
    coCustCpName->setEditText(m_s.custCpName);
}

void PurcStatementForm::ShowReceivable()
{
    // The lines and boxes are taken first because the lookup gets the whole statement and the sums
    // after it need current lines.
    takeScreen();
    std::optional<Money> r;
    // The result is also kept in r, so that the code below can tell a balance of zero from none
    // found. The grand total contains the receivable, hence the summing that follows.
    takeBalance([&] { return r = PurcStatementStore::ShowReceivable(mainDb(), m_s); });
    ::ProcSum(m_s);
    showValues();
    // The balance found is shown even when it is nothing owed: "0", not a blank.
    if (r)
        if (auto* box = dynamic_cast<AmountBox*>(edReceivable))
            box->setAmount(*r);
}

void PurcStatementForm::ProcSum()
{
    // Inside the class the plain name means this method, which hides the rule function; the
    // leading colons reach the rule.
    takeScreen();
    ::ProcSum(m_s);
    showValues();
}

// ---------------------------------------------------------------------------
// Lines

void PurcStatementForm::takeScreen()
{
    takeValues();
    // The grid is the source for the lines: whatever m_s.lines held is replaced, so changes made
    // only there must be shown before the next take.
    m_s.lines = PurcGrid::lines(*stList);
    // Read from the session each time, so a rate changed while the screen is open applies to the
    // next computation.
    m_s.vatRate = Session::state().vatRate;
}

void PurcStatementForm::showStatement()
{
    // Needed wherever m_s.lines may differ from the grid, as after a save; showValues alone leaves
    // the grid as it is.
    PurcGrid::showLines(*stList, m_s.lines);
    showValues();
}

EnterMove PurcStatementForm::lineEnter(int row, int col, EnterMove planned)
{
    return withValues([&] {
        // This path does not go through takeScreen, so the rate has to be refreshed here before
        // the line is priced.
        m_s.vatRate = Session::state().vatRate;
        return PurcGrid::enter(m_s, *stList, row, col, planned);
    });
}

void PurcStatementForm::lineEnded(int row)
{
    withValues([&] { PurcGrid::lineEnded(m_s, *stList, row); });
}

void PurcStatementForm::linesChanged()
{
    withValues([&] { PurcGrid::linesChanged(m_s, *stList); });
}

void PurcStatementForm::ShowProdPrice(int row)
{
    // A row without a product has nothing to look a price up for.
    if (!stList->hasLine(row) || stList->cell(PurcCol::Pk, row).isEmpty())
        return;
    // The row goes through PurcLine and back as a whole, so the hidden typed total survives the
    // rewrite along with the shown cells. The statement's totals are not summed here.
    PurcLine line = PurcLine::fromCells(stList->rowCells(row));
    PriceProposal::proposePurchasePrice(mainDb(), edCustPK->text(), line);
    stList->setRowCells(row, line.cells());
}

void PurcStatementForm::fieldChanged(QWidget* w)
{
    // The date is handled first and alone: ShowReceivable takes and shows the screen itself, and
    // an unfinished date changes nothing.
    if (w == dpTransDate) {
        transDateLeft();
        return;
    }
    // Must come before the branches, which compute from m_s; showValues at the end then displays
    // their result.
    takeScreen();
    if (w == chVAT)
        PurcGrid::vatChanged(m_s, *stList);
    // Left for 저장: the save sums and says what is wrong itself, once.
    else if ((w == edDiscount || w == edReceivable) && QApplication::focusWidget() != sbIns)
        ::ProcSum(m_s);
    showValues();
}

void PurcStatementForm::transDateLeft()
{
    // A half-typed date would look up a balance for no real day, so the one shown stays.
    if (!isCompleteDate(dpTransDate->maskedText()))
        return;
    ShowReceivable();
}

void PurcStatementForm::transDateKey()
{
    // The balance is brought up to date before the focus moves on to the lines.
    transDateLeft();
    focusLines();
}

bool PurcStatementForm::eventFilter(QObject* watched, QEvent* e)
{
    // Other events go straight to the base class. Key presses are decided here, and the base
    // filter is not called for them.
    if (e->type() != QEvent::KeyPress)
        return DocumentScreen::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    bool handled = false;
    runGuarded([&] {
        // Tab is caught along with Enter, because Qt would otherwise move the focus by its own tab
        // order instead of to the lines.
        if (watched == dpTransDate && (k->key() == Qt::Key_Tab || enter)) {
            transDateKey();
            handled = true;
        } else {
            // Keys in the other header boxes, and other keys in the date box, are left to headKey,
            // whose answer decides whether the event goes on to the widget.
            handled = headKey(watched, k);
        }
    });
    return handled;
}

// ---------------------------------------------------------------------------
// Loading and saving

void PurcStatementForm::adoptStored(PurcStatement s)
{
    // The rate comes first, because the VAT box is inferred by asking what tax each stored line
    // would carry at it.
    s.vatRate = Session::state().vatRate;
    s.vatOn = vatOnForStoredLines(s.lines, s.vatRate);
    if (s.lines.empty()) {
        Msg::show(QStringLiteral("DB에서 매입거래 상세자료를 찾을 수 없습니다."));
        // The lines already held in m_s are kept, so a header that comes without lines does not
        // empty them.
        s.lines = m_s.lines;
    }
    // The whole value is replaced, storedVersion included, so a later rewrite is compared with the
    // rows just loaded.
    m_s = std::move(s);
    // A warehouse no longer in the list still shows, and is stored again as it was.
    if (!m_s.hq2Name.isEmpty() && coWareHouse->findText(m_s.hq2Name) < 0)
        coWareHouse->addItem(m_s.hq2Name, m_s.hq2Pk);
}

bool PurcStatementForm::storeStatement(const std::function<PurcStatementStore::SaveResult(PurcStatement&)>& store)
{
    takeScreen();
    // The store may change the statement it is given; until it succeeds, those changes stay in
    // this copy and the screen keeps the user's input.
    PurcStatement work = m_s;
    PurcStatementStore::SaveResult r;
    // When the store could not be run to its end, r says nothing useful, so it is not looked at.
    if (!runStore([&] { r = store(work); }))
        return false;
    switch (r.outcome) {
    case PurcStatementStore::Outcome::Refused: {
        using F = PurcStatementStore::Field;
        // The refusal counts lines from 0 and the grid from 1: index 3 puts the focus on row 4. A
        // Refused outcome must carry a refusal, since it is read without a check.
        const int row = r.refusal->line + 1;
        // Each field is paired with the place to correct it: a cell of the refused row for the two
        // line errors, a single widget for the others.
        refuseField(r.refusal->field, r.refusal->message,
                    {{F::Line, [&] { stList->focusCell(PurcCol::Price, row); }},
                     {F::Quantity, [&] { stList->focusCell(PurcCol::Qty, row); }},
                     {F::Discount, edDiscount},
                     {F::Totals, edTotal},
                     {F::Company, meHQEin},
                     {F::Supplier, sbCallCust},
                     {F::Receivable, edReceivable},
                     {F::Date, dpTransDate}});
        return false;
    }
    default:
        // An outcome that is not accepted here leaves m_s as taken from the screen, so the user
        // can go on from there.
        if (!outcomeShown(r.outcome))
            return false;
    }
    // From here on the screen works with what was stored, including whatever the store changed in
    // the copy.
    m_s = std::move(work);
    showStatement();
    // Comes last, so that the state marked as saved is the one now shown.
    markSaved();
    return true;
}
