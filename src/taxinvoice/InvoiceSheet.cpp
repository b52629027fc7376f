/*
 * Runs the form on which a sales or purchase invoice is typed, loaded and read back. The
 * constructor builds the widgets from the options and wires their signals; SetNew or showInvoice
 * then fills them. m_doc holds the document as loaded, and invoice() merges it with the boxes, so
 * whatever replaces the shown document must replace m_doc too. In the lines, Enter runs through
 * lineEnter, which prices the line, reformats it and calls CalcSum for the totals. Line numbers
 * are counted from 1 here, while the grid's model counts from 0.
 */
#include "taxinvoice/InvoiceSheet.h"
#include "taxinvoice/InvoiceChain.h"

#include "books/PriceLog.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "core/ServiceText.h"
#include "master/ProductLine.h"
#include "documents/PartyPanels.h"
#include "master/FindCust.h"
#include "master/FindProd.h"
#include "master/PriceStore.h"
#include "documents/PriceProposal.h"
#include "shell/CompanyStore.h"
#include "shell/ExceptionText.h"
#include "taxinvoice/PriceCalc.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/AmountBox.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"

#include <algorithm>
#include <QChildEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Panels;

namespace {

// Name of the dynamic property in which a line's calculation button carries its line number.
// placeCalcButtons rewrites it when lines come or go, so a click finds the line the button stands
// on now.
const char* const kCalcRow = "invoiceRow";

// A payment box: digits, '-' and the editing keys; grouped when left.
QLineEdit* paymentBox(const char* name)
{
    auto* e = box(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitWidthTo(e, {AmountBox::widestText()});
    return e;
}

// A total: right-aligned, shown only.
QLineEdit* totalBox(const char* name)
{
    auto* e = named(new AmountBox, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Qt reports the main Enter key and the keypad's as two different keys.
bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

}

// Widgets are made first, then the signals, then the names, since each step needs the one before.
// Which boxes exist depends on kind, side and options: the rate buttons and the tax total need a
// taxed kind, the send state an issuing sheet, the reason list a purchase. Code that uses them
// tests the pointer or the same condition.
InvoiceSheet::InvoiceSheet(const Options& o, QWidget* parent)
    : QWidget(parent), m_o(o), m_cols(InvoiceGrid::columns(o.kind))
{
    const TradeSide side = o.side;
    m_top = new QVBoxLayout(this);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(4);
    m_keys = new FieldChain(this);

    // ---- Invoice
    auto* top = new QHBoxLayout;
    dpTaxDate = maskBox("dpTaxDate", MaskEdit::dateMask());
    edIssueId = box("edIssueId", side == TradeSide::Sale);
    if (side == TradeSide::Purchase) {
        // Typed from the document: any characters; the tax-free screens set no limit of their own.
        edIssueId->setMaxLength(taxed() ? 24 : 100);
        // A hint to the input method alone; it keeps no character out.
        edIssueId->setInputMethodHints(Qt::ImhPreferLatin);
    }
    // A 24-character approval number seen whole.
    edIssueId->setMinimumWidth(edIssueId->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('0'))) + 16);
    edMemo = box("edMemo");
    edMemo->setMaxLength(50);
    top->addWidget(new QLabel(QStringLiteral("작성일자")));
    top->addWidget(dpTaxDate);
    // A tax-free sheet has no rate buttons, so rate() answers Normal there and the rate handler is
    // not connected.
    if (taxed()) {
        paTypeCode = named(new QGroupBox(QStringLiteral("종류")), "paTypeCode");
        auto* h = new QHBoxLayout(paTypeCode);
        raTax = named(new QRadioButton(QStringLiteral("일반")), "raTax");
        raTax0 = named(new QRadioButton(QStringLiteral("영세율")), "raTax0");
        raTax->setChecked(true);
        h->addWidget(raTax);
        h->addWidget(raTax0);
        top->addWidget(paTypeCode);
    }
    // The reason's text is shown and its code travels as item data: invoice() reads it with
    // currentData, and showInvoice finds the row again with findData.
    if (side == TradeSide::Purchase) {
        coAmendText = listBox("coAmendText");
        for (const InvoiceRules::AmendReason& r : InvoiceRules::amendReasons(o.kind))
            coAmendText->addItem(r.text, r.code);
        top->addWidget(new QLabel(QStringLiteral("수정사유")));
        top->addWidget(coAmendText);
    }
    top->addWidget(new QLabel(QStringLiteral("승인번호")));
    // The approval number keeps its 24 digits' width; the memo takes the rest.
    top->addWidget(edIssueId);
    if (o.issuing) {
        edSendDate = box("edSendDate", true);
        edSendDate->setFixedWidth(edSendDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
        edResultText = box("edResultText", true);
        edResultText->setMaximumWidth(90);
        edResult = box("edResult", true);
        // The raw result code and the document id stay hidden; the user sees the message
        // edResultText gets for that code.
        edResult->setVisible(false);
        edRefDocId = box("edRefDocId", true);
        edRefDocId->setVisible(false);
        top->addWidget(new QLabel(QStringLiteral("전송일자")));
        top->addWidget(edSendDate);
        top->addWidget(new QLabel(QStringLiteral("전송결과")));
        top->addWidget(edResultText);
    }
    m_top->addLayout(top);
    if (o.issuing) {
        top->addStretch(1);   // the date keeps its own width
        // The send state fills the date's row: the memo gets a row of its own,
        // so the approval-number text an amendment proposes is seen whole.
        auto* memoRow = new QHBoxLayout;
        memoRow->addWidget(new QLabel(QStringLiteral("비고")));
        memoRow->addWidget(edMemo, 1);
        m_top->addLayout(memoRow);
    } else {
        top->addWidget(new QLabel(QStringLiteral("비고")));
        top->addWidget(edMemo, 1);
    }

    auto* parties = new QHBoxLayout;
    const CompanyPanel hq = CompanyPanel::statementBlock(this, side);
    hq.exposeTo(*this);
    edHQEmail = box("edHQEmail", true);
    // The block's fields sit in a grid beside its side caption.
    if (auto* g = hq.block->findChild<QGridLayout*>())
        labelled(g, 6, 0, QStringLiteral("이메일"), edHQEmail, 3);
    parties->addWidget(hq.block, 1);

    // The company's block already stands at index 0 of the row. Inserting the customer's at 1 puts
    // it second on a sale, and inserting it at 0 puts it first on a purchase.
    const PartyPanel cust = PartyPanel::statementBlock(this, side);
    // The customer boxes and the picker button used from here on are the panel's, so this must
    // come before the first line that touches them.
    cust.exposeTo(*this);
    sbCallAdd->setVisible(false);   // an invoice adds no customer
    sbCallCust->setToolTip(Trade::partyPickerHint(side));
    edCustCpPn->setReadOnly(true);
    coCustEmail2 = listBox("coCustEmail2");
    if (auto* g = cust.block->findChild<QGridLayout*>()) {
        // The e-mail box leaves the cell the panel gave it before it is placed in the row shared
        // with the second address. Taking a widget out of a layout does not delete it or change
        // its parent.
        g->removeWidget(edCustEmail1);
        edCustEmail1->setVisible(true);
        labelled(g, 6, 0, QStringLiteral("이메일"), edCustEmail1, 3);
        labelled(g, 6, 4, QStringLiteral("이메일2"), coCustEmail2);
    }
    // The supplier's block stands first, as on the paper.
    parties->insertWidget(side == TradeSide::Sale ? 1 : 0, cust.block, 1);
    m_top->addLayout(parties);

    // ---- Lines: no product buttons on an invoice; the picker opens on Enter.
    auto* lineBar = new QHBoxLayout;
    sbDelLine = namedButton(this, "sbDelLine", QStringLiteral("선택행 삭제"));
    laList = named(new QLabel(QStringLiteral("1 / 1"), this), "laList");
    lineBar->addWidget(sbDelLine);
    lineBar->addWidget(laList);
    lineBar->addStretch();
    m_top->addLayout(lineBar);
    stList = named(new LineGrid(InvoiceGrid::layout(o.kind), this), "stList");
    // The grid calls back into the sheet through these hooks, for Enter in a cell among others, so
    // the destructor has to clear them before the grid goes.
    stList->setHooks(this);
    m_top->addWidget(stList, 1);

    // ---- Totals, payment split and purpose
    edSupply = totalBox("edSupply");
    if (taxed())
        edTax = totalBox("edTax");
    edTotal = totalBox("edTotal");
    edCash = paymentBox("edCash");
    edCheck = paymentBox("edCheck");
    edDraft = paymentBox("edDraft");
    edReceivable = paymentBox("edReceivable");
    coType = listBox("coType");
    coType->addItems({QStringLiteral("영수"), QStringLiteral("청구")});
    auto* sums = new QGridLayout;
    // Counts the label and box pairs in a row: pair c takes columns 2c and 2c + 1. On a taxed
    // sheet the grand total is the third pair, c = 2, in columns 4 and 5; without the tax box it
    // moves up to 2 and 3.
    int c = 0;
    const auto add = [&](const QString& label, QWidget* w, int row) {
        sums->addWidget(new QLabel(label), row, c * 2);
        sums->addWidget(w, row, c * 2 + 1);
        ++c;
    };
    add(QStringLiteral("공급가액"), edSupply, 0);
    if (edTax)
        add(QStringLiteral("세액"), edTax, 0);
    add(QStringLiteral("합계금액"), edTotal, 0);
    // The payment split starts again at the left edge of its own row.
    c = 0;
    add(QStringLiteral("현금"), edCash, 1);
    add(QStringLiteral("수표"), edCheck, 1);
    add(QStringLiteral("어음"), edDraft, 1);
    add(QStringLiteral("외상미수금"), edReceivable, 1);
    auto* purpose = new QHBoxLayout;
    purpose->addWidget(new QLabel(QStringLiteral("이 금액을")));
    purpose->addWidget(coType);
    purpose->addWidget(new QLabel(QStringLiteral("함")));
    purpose->addStretch();
    if (o.pdf) {
        sbSavePdf = namedButton(this, "sbSavePdf", QStringLiteral("PDF저장"));
        purpose->addWidget(sbSavePdf);
    }
    // Four payment pairs make eight columns, and the purpose row spans them all.
    sums->addLayout(purpose, 2, 0, 1, 8);
    m_top->addLayout(sums);
    // On a purchase invoice Enter does nothing in the payment split and the purpose.
    if (side == TradeSide::Sale)
        m_keys->chain({edCash, edCheck, edDraft, edReceivable, coType});

    // ---- Events
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    // With no current line the first one is meant. Label and totals are refreshed only when a line
    // really went.
    onSignal(sbDelLine, &QPushButton::clicked, this, [this] {
        if (!m_linesLocked && stList->deleteLine(std::max(1, stList->currentLine())))
            linesChanged();
    });
    // Refreshing the company's details is offered when an ordinary stored invoice is changed. An
    // amendment hides the button, and ShowHQ1 refuses to overwrite the supplier there as well.
    if (o.mode == DocMode::Change && !o.amended) {
        sbCallHQ->setVisible(true);
        sbCallHQ->setToolTip(Trade::companyCaption(side) + QStringLiteral(" 정보를 갱신합니다."));
        onSignal(sbCallHQ, &QPushButton::clicked, this, [this] { ReCallHQ1(); });
    }
    // An amended sheet keeps the supplier the amended invoice names.
    if (o.amended)
        sbCallHQ->setVisible(false);
    sbCallCust->setVisible(o.buyerPicker);
    setTypeChoice(o.typeChoice);
    // Qt emits activated for the user's choices and not for an index set by code, so loading a
    // document does not come through here. It is also emitted when the same entry is picked again,
    // hence the comparison with m_cpIndex, which coCustCpNameChange keeps.
    onSignal(coCustCpName, &QComboBox::activated, this, [this](int index) {
        // The shown contact chosen again keeps the phone and e-mail as they stand.
        if (index != m_cpIndex)
            coCustCpNameChange();
    });
    // One button of the pair is enough: the two exclude each other, so raTax0 toggles once per
    // switch in either direction. Connecting both would ask and recompute twice.
    if (taxed()) {
        // Each change of the rate, one way or the other.
        onSignal(raTax0, &QRadioButton::toggled, this, [this] { rateSwitched(); });
    }
    // Grouping waits until the box is left, so the text does not shift under the cursor while it
    // is typed.
    for (QLineEdit* e : {edCash, edCheck, edDraft, edReceivable})
        onSignal(e, &QLineEdit::editingFinished, this, [e] { e->setText(FormatAmountText(e->text())); });
    // Moving between cells also recomputes the totals, which picks up amounts that were typed
    // without Enter.
    onSignal(stList, &LineGrid::positionChanged, this, [this] {
        SetRowLabel(std::max(1, stList->currentLine()));
        CalcSum();
    });
    LineModel* rows = stList->lineModel();
    // A model reset drops the widgets a Qt view holds for its cells, so the buttons have to be
    // made again. Unlike the row and data signals below, a reset does not count as input.
    onSignal(rows, &QAbstractItemModel::modelReset, this, [this] { placeCalcButtons(); });
    onSignal(rows, &QAbstractItemModel::rowsInserted, this, [this] { placeCalcButtons(); });
    onSignal(rows, &QAbstractItemModel::rowsRemoved, this, [this] { placeCalcButtons(); });
    onSignal(rows, &QAbstractItemModel::dataChanged, this, [this] { SetRowLabel(std::max(1, stList->currentLine())); });
    // Lines count as input however they came; a load or a save marks what then shows as saved.
    onSignal(rows, &QAbstractItemModel::dataChanged, this, [this] { linesTouched(); });
    onSignal(rows, &QAbstractItemModel::rowsInserted, this, [this] { linesTouched(); });
    onSignal(rows, &QAbstractItemModel::rowsRemoved, this, [this] { linesTouched(); });
    // The filter sees keys before these widgets do. The grid itself is watched for keys and for
    // receiving the focus, its viewport for the cell editors created inside it.
    for (QWidget* w : {static_cast<QWidget*>(dpTaxDate), static_cast<QWidget*>(coCustCpName),
                       static_cast<QWidget*>(edCustEmail1), static_cast<QWidget*>(coCustEmail2),
                       static_cast<QWidget*>(coType), static_cast<QWidget*>(edCash), static_cast<QWidget*>(edCheck),
                       static_cast<QWidget*>(edDraft), static_cast<QWidget*>(edReceivable),
                       static_cast<QWidget*>(stList), static_cast<QWidget*>(stList->viewport())})
        w->installEventFilter(this);
    onSignal(dpTaxDate, &QLineEdit::editingFinished, this, [this] { dateLeft(); });
    onSignal(dpTaxDate, &MaskEdit::dayPicked, this, [this](const QDate& d) { dayPicked(d); });
    // Lines the grid may already hold came before the connections above and get their buttons
    // here.
    placeCalcButtons();

    // Comes last in the constructor, when the widgets built above exist. Names starting with "qt_"
    // belong to Qt's own inner widgets, such as a scroll area's viewport, and are left as they
    // are.
    if (!o.suffix.isEmpty()) {
        // Two sheets in one window: each name carries its sheet's letter.
        for (QObject* w : findChildren<QObject*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                w->setObjectName(w->objectName() + o.suffix);
    }
}

// Child widgets are destroyed by the base class, after this body has run and the sheet's own
// members are gone. A signal or a filtered event arriving then would work on members that no
// longer exist, so the links are cut here while everything still stands.
InvoiceSheet::~InvoiceSheet()
{
    // The widgets go after the sheet: what they signal or filter on the way (a
    // box losing the focus as it goes) must not reach it.
    stList->setHooks(nullptr);
    disconnect(stList->lineModel(), nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
    OrgNodes::clearContacts(coCustCpName);
}

// The option is stored as well as shown, because rateSwitched tests it: while the choice is off, a
// toggled rate leaves the lines alone.
void InvoiceSheet::setTypeChoice(bool on)
{
    m_o.typeChoice = on;
    if (paTypeCode)
        paTypeCode->setEnabled(on);
}

// The row goes above the invoice's own first row, and the sheet's layout takes ownership of it.
void InvoiceSheet::insertHeaderRow(QLayout* row)
{
    m_top->insertLayout(0, row);
}

// A sheet in a window without a guard has nothing to mark, and the call does nothing.
void InvoiceSheet::linesTouched()
{
    if (InputGuard* g = InputGuard::of(this))
        g->setDirty();
}

// Zero needs both the button and its check mark, so a tax-free sheet, which has no such button,
// counts as Normal.
TaxRate InvoiceSheet::rate() const
{
    return raTax0 && raTax0->isChecked() ? TaxRate::Zero : TaxRate::Normal;
}

QString InvoiceSheet::writingDate() const
{
    return dpTaxDate->maskedText();
}

// ---------------------------------------------------------------------------
// Opening

void InvoiceSheet::SetNew()
{
    m_doc = TaxInvoice{};
    m_doc.kind = m_o.kind;
    m_doc.side = m_o.side;
    // An amended sheet may still be locked from the invoice it showed before.
    if (m_o.amended)
        lockSheet(false, false);
    dpTaxDate->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    // The list names the tax box too, which a tax-free sheet does not have; the null test skips
    // it.
    for (QLineEdit* e : {edSupply, edTax, edTotal, edMemo, edIssueId, edCustPK, edCustEin2, edCustCName, edCustCeo,
                         edCustAddr, edCustBiz, edCustBCat, edCustCpPn, edCustCat1, edCustEmail1, edCash, edCheck,
                         edDraft, edReceivable})
        if (e)
            e->clear();
    meCustEin->setMaskedText(QString());
    m_custPhone.clear();
    // No contact is chosen, so the first one picked, even at index 0, differs from this and is
    // taken.
    m_cpIndex = -1;
    {
        const QSignalBlocker b1(coCustCpName), b2(coCustEmail2);
        OrgNodes::clearContacts(coCustCpName);
        coCustEmail2->clear();
        coCustEmail2->setCurrentIndex(-1);
    }
    coType->setCurrentIndex(0);
    for (QLineEdit* e : {edResult, edResultText, edRefDocId, edSendDate})
        if (e)
            e->clear();
    if (raTax) {
        // Checking raTax unchecks raTax0, whose signal would bring up the message about changed
        // amounts on an empty sheet.
        const QSignalBlocker b(raTax0);
        raTax->setChecked(true);
    }
    // The date box is set before this, and the first line takes its date from it once the grid is
    // entered.
    InitGrid();
    SetRowLabel(1);
    dpTaxDate->setFocus();
}

// Fills the company's boxes from the stored company record. False means there is none; the boxes
// are then emptied, so nothing of an earlier document stays in them. An amendment answers true
// without loading.
bool InvoiceSheet::ShowHQ1()
{
    if (m_o.amended)
        return true;   // the amended invoice's supplier stands
    const auto c = CompanyStore::load(mainDb());
    if (!c) {
        for (QLineEdit* e : {edHQPK, edHQEin2, edHQCName, edHQCeo, edHQAddr, edHQBiz, edHQBCat, edHQPn, edHQFax, edHQEmail})
            e->clear();
        meHQEin->setMaskedText(QString());
        return false;
    }
    edHQPK->setText(c->pk);
    meHQEin->setMaskedText(c->ein);
    edHQEin2->setText(c->ein2);
    edHQCName->setText(c->cname);
    edHQCeo->setText(c->ceo);
    edHQAddr->setText(c->addr);
    edHQBiz->setText(c->biz);
    edHQBCat->setText(c->bcat);
    edHQPn->setText(c->pn);
    edHQFax->setText(c->fax);
    edHQEmail->setText(c->cpMail);
    return true;
}

void InvoiceSheet::ReCallHQ1()
{
    // The snapshot of the invoice changes only when it is saved.
    if (!m_o.amended)
        ShowHQ1();
}

void InvoiceSheet::InitGrid()
{
    stList->clearLines();
    placeCalcButtons();
}

void InvoiceSheet::placeCalcButtons()
{
    // A negative index means that this kind of grid has no such column; the tax column is tested
    // the same way.
    if (m_cols.calc < 0)
        return;
    LineModel* m = stList->lineModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, m_cols.calc);
        if (auto* b = qobject_cast<QPushButton*>(stList->indexWidget(i))) {
            b->setProperty(kCalcRow, r + 1);
            b->setEnabled(!m_linesLocked);
            continue;
        }
        auto* b = new QPushButton(QStringLiteral("계산"));
        b->setObjectName(QStringLiteral("sbCalc"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty(kCalcRow, r + 1);
        b->setEnabled(!m_linesLocked);
        // The number is read when the button is clicked, not fixed here, because lines above may
        // have been deleted since.
        onSignal(b, &QPushButton::clicked, this, [this, b] { calcClick(b->property(kCalcRow).toInt()); });
        // The view takes ownership of the button and deletes it along with its row.
        stList->setIndexWidget(i, b);
    }
}

// Takes a line number from 1 and turns it into the model's row. Null is the answer for a grid
// without the column or a line that does not exist.
QPushButton* InvoiceSheet::calcButton(int row) const
{
    if (m_cols.calc < 0 || !stList->hasLine(row))
        return nullptr;
    return qobject_cast<QPushButton*>(stList->indexWidget(stList->lineModel()->index(row - 1, m_cols.calc)));
}

// Shows position and count, as "2 / 5".
void InvoiceSheet::SetRowLabel(int row)
{
    laList->setText(QString::number(row) + QStringLiteral(" / ") + QString::number(stList->lineCount()));
}

void InvoiceSheet::focusLines()
{
    stList->focusCell(stList->gridLayout().startColumn, std::max(1, stList->currentLine()));
}

// ---------------------------------------------------------------------------
// Totals

void InvoiceSheet::setTotals(const InvoiceRules::Totals& t)
{
    edSupply->setText(InvoiceGrid::shownWon(t.supply));
    if (edTax)
        edTax->setText(InvoiceGrid::shownWon(t.tax));
    edTotal->setText(InvoiceGrid::shownWon(t.total));
}

// Adds up the lines as the grid shows them at this moment, so a caller that changes cells must do
// so first. When the sum is refused, the totals shown before stay and amountsChanged is not
// emitted.
void InvoiceSheet::CalcSum()
{
    // A cell that is no number goes to the error handler; totals beyond the
    // amounts held are said, never shown wrapped.
    const std::vector<InvoiceLine> lines = InvoiceGrid::lines(*stList, m_o.kind);
    try {
        setTotals(InvoiceRules::CalcSum(lines, m_o.kind));
    } catch (const AmountRangeError&) {
        // This runs on every move in the grid, so the message would come back with each step. The
        // supply and tax of the lines are remembered as text, and the message is shown again only
        // when one of them has changed.
        QStringList amounts;
        for (const InvoiceLine& l : lines)
            amounts << (l.supply ? l.supply->toString() : QString()) << (l.tax ? l.tax->toString() : QString());
        if (amounts != m_totalsRefused)
            Msg::show(QStringLiteral("합계금액이 처리할 수 있는 금액을 넘었습니다.\r\r품목의 금액을 확인해 주십시오."));
        m_totalsRefused = amounts;
        return;
    }
    // After a sum that worked, the same excessive amounts count as new and are reported again.
    m_totalsRefused.clear();
    emit amountsChanged();
}

// ---------------------------------------------------------------------------
// Buyer

void InvoiceSheet::sbCallCustClick()
{
    // After the picker the lines take the focus, dated on the writing day.
    openFindCust(window(), m_o.callerCode, [this] {
        stList->setFocus();
        gridEntered();
    });
}

// Writes the chosen customer into the boxes, the key among them. ShowCustCp reads that key, so
// contacts can be listed only after this has run.
void InvoiceSheet::setCustomer(TargetFields fields, const CustomerChoice& c)
{
    edCustPK->setText(c.key);
    meCustEin->setMaskedText(c.regNo);
    edCustEin2->setText(c.ein2);
    edCustCName->setText(c.name);
    edCustCeo->setText(c.ceo);
    edCustCat1->setText(c.kind);
    edCustAddr->setText(c.address);
    edCustBiz->setText(c.business);
    edCustBCat->setText(c.item);
    // A supplier's e-mail comes from its contacts alone.
    if (fields != TargetFields::CustPurchaseInvoice)
        edCustEmail1->setText(c.email);
    // The buyer's phone is the customer's until a contact brings its own, as
    // on a converted statement: an invoice is not sent without one.
    if (!purchase()) {
        // Kept apart from the box, because a contact may replace the number shown and
        // coCustCpNameChange needs the customer's own to fall back on.
        m_custPhone = c.phone;
        edCustCpPn->setText(c.phone);
    }
}

void InvoiceSheet::ShowCustCp()
{
    if (edCustPK->text().isEmpty()) {
        Msg::show(QStringLiteral("거래처를 선택해 주십시오."));
        return;
    }
    // The list reports its selection through the callback, so phone and e-mail follow the contact
    // by the same route as when the user picks one.
    OrgNodes::showContacts(coCustCpName, coCustEmail2, mainDb(), edCustPK->text(), [this] { coCustCpNameChange(); });
    coCustEmail2->setCurrentIndex(-1);
}

// A contact brings its phone and e-mail. Without a number of its own the customer's is shown,
// while its e-mail is taken even when empty. If the index belongs to no contact, the phone returns
// to the customer's and the first e-mail stays as it is. The second e-mail is deselected either
// way.
void InvoiceSheet::coCustCpNameChange()
{
    // Remembered so that choosing the same entry again can be told from a real change.
    m_cpIndex = coCustCpName->currentIndex();
    const auto contact = OrgNodes::contactOf(coCustCpName, m_cpIndex);
    if (contact) {
        edCustCpPn->setText(contact->CpHp.isEmpty() ? m_custPhone : contact->CpHp);
        edCustEmail1->setText(contact->CpMail);
    } else {
        edCustCpPn->setText(m_custPhone);
    }
    coCustEmail2->setCurrentIndex(-1);
}

// Selects the contact stored with an invoice. Through the callback this can overwrite phone and
// e-mail, so a caller that has stored values for them must write those afterwards.
void InvoiceSheet::SetCustCp(const QString& custKey, const QString& cpName)
{
    if (custKey.isEmpty())
        return;
    OrgNodes::setStoredContact(coCustCpName, coCustEmail2, mainDb(), custKey, cpName, [this] { coCustCpNameChange(); });
}

// ---------------------------------------------------------------------------
// Products and prices

void InvoiceSheet::pickProduct(int row)
{
    if (!m_o.products)
        return;   // an amendment names the amended invoice's products, unless it is typed anew
    // The picker calls ShowProdPrice itself, for the current line.
    openFindProd(window(), (m_o.productCode.isEmpty() ? m_o.callerCode : m_o.productCode) + QString::number(row));
}

void InvoiceSheet::productTypingRefused(int, int)
{
    Msg::show(DocumentScreen::productTypingMessage());
}

void InvoiceSheet::setProductLine(int row, const ProductChoice& p)
{
    writeProductLine(*stList, row, p, Trade::linePrice(m_o.side));
}

void InvoiceSheet::ShowProdPrice()
{
    ShowProdPrice(std::max(1, stList->currentLine()));
}

// Finds the price for this customer and product and writes just the price cell. Supply and tax
// follow when Enter is pressed on quantity or price. A line without a product key has nothing to
// look up and is left alone.
void InvoiceSheet::ShowProdPrice(int row)
{
    const QString pdPk = stList->cell(m_cols.pdPk, row);
    if (!stList->hasLine(row) || pdPk.isEmpty())
        return;
    const QString custPk = edCustPK->text();
    if (purchase()) {
        // The price last paid to this supplier, else the product's purchase price.
        if (const auto price = TaxSaleStore::purchasePrice(mainDb(), custPk, pdPk))
            stList->setCell(m_cols.price, row, FormatAmountText(*price));
        return;
    }
    const auto option = PriceStore::saleOption(mainDb(), custPk, pdPk);
    if (!option)
        return;   // the product's own price stays
    // Starts from the price the product brought, which stands unless one of the cases below finds
    // another. With the basic option it is merely reformatted.
    QString price = stList->cell(m_cols.price, row);
    // A product never sold to this customer has no last price, and the product's own stays.
    if (*option == PriceStore::kLast) {
        if (const auto last = PriceLog::lastPrice(mainDb(), PriceLog::Side::Sale, custPk, pdPk))
            price = last->price;
    } else if (*option != PriceStore::kBasic) {
        // The answer "N" stands for no special price under this option.
        const QString special = PriceProposal::ShowSPrice(mainDb(), pdPk, *option);
        if (special != QLatin1String("N"))
            price = special;
    }
    stList->setCell(m_cols.price, row, FormatAmountText(price));
}

// ---------------------------------------------------------------------------
// The grid's keys

EnterMove InvoiceSheet::lineEnter(int row, int col, EnterMove planned)
{
    const int next = col + 1;
    EnterMove move = EnterMove::to(next);
    // The memo is the last cell to fill in, and Enter on the product key ends the line too.
    // endOfLine moves the cursor itself, so the grid is told to stay.
    if (col == m_cols.memo || col == m_cols.pdPk) {
        endOfLine(row);
        return EnterMove::stay();
    }
    // Enter on an empty name asks the grid to open the product picker; a name already there lets
    // the cursor move on.
    if (col == m_cols.name) {
        if (stList->cell(col, row).trimmed().isEmpty())
            return EnterMove::pick();
    } else if (col == m_cols.qty || col == m_cols.price) {
        // A refusal has already shown its message and cleared the amounts, and the cursor stays on
        // the cell to be corrected.
        if (!amountEnter(row, col))
            return EnterMove::stay();
        // Quantity leads to price and price to supply, whatever columns lie between them, such as
        // the calculation button.
        move = EnterMove::to(col == m_cols.qty ? m_cols.price : m_cols.supply);
    } else if (col == m_cols.calc) {
        return EnterMove::stay();
    } else if (col == m_cols.supply) {
        typedSupply(row);
        move = EnterMove::to(next);
    }
    // The cells are brought into their shown form first, so the totals are taken from the whole
    // won the user sees.
    reformatLine(row);
    CalcSum();
    return move;
}

// Checks quantity and price, then writes supply and tax. A refusal returns false with both amounts
// cleared, so a line never keeps amounts that belong to other figures. True does not mean the line
// was priced: with one of the two still empty, the amounts stay as they were and Enter moves on.
bool InvoiceSheet::amountEnter(int row, int col)
{
    const QString qty = stList->cell(m_cols.qty, row).trimmed();
    const QString price = stList->cell(m_cols.price, row).trimmed();
    const bool isQty = col == m_cols.qty;
    // Just the cell being left is tested here, so the message names the right one. The other cell
    // is caught by the conversion below if it is no number.
    if (!InvoiceRules::CheckNumDot(isQty ? qty : price, true)) {
        clearAmounts(row);
        Msg::show(isQty ? QStringLiteral("수량을 확인해 주십시오.") : QStringLiteral("단가를 확인해 주십시오."));
        return false;
    }
    // Both cells are tested whichever was left: 1.25 passes, 1.255 does not.
    if (InvoiceRules::CheckNumDot2(qty) > 2 || InvoiceRules::CheckNumDot2(price) > 2) {
        clearAmounts(row);
        Msg::show(QStringLiteral("수량, 단가는 소수점 이하 2자리까지 입력할 수 있습니다."));
        return false;
    }
    if (qty.isEmpty() || price.isEmpty())
        return true;
    Money q, p;
    try {
        q = Money::fromAmountText(qty);
        p = Money::fromAmountText(price);
    } catch (const ConvertError&) {
        // A quantity refused before and left as typed: said once, the line unpriced.
        clearAmounts(row);
        Msg::show(QString::fromUtf8(ExceptionText::kConvert));
        return false;
    }
    // Both amounts are worked out before a cell is written, so an overflow cannot leave a new
    // supply beside an old tax.
    Money supply;
    std::optional<Money> tax;
    try {
        supply = InvoiceRules::lineSupply(q, p);
        // When goods of an amended invoice are taken back, the amounts are a share of what the
        // line holds and replace the product of quantity and price.
        if (const std::optional<InvoiceRules::Share> share = takenBack(row, q, p)) {
            supply = share->supply;
            tax = share->tax;
        }
    } catch (const ConvertError&) {
        clearAmounts(row);
        Msg::show(QStringLiteral("공급가액이 처리할 수 있는 금액을 넘었습니다.\r\r수량, 단가를 확인해 주십시오."));
        return false;
    }
    // A share brings its own tax; otherwise the tax is computed from the supply at the chosen
    // rate.
    stList->setCell(m_cols.supply, row, InvoiceGrid::shownWon(supply));
    if (m_cols.tax >= 0)
        stList->setCell(m_cols.tax, row, InvoiceGrid::shownWon(tax ? *tax : InvoiceRules::computedTax(supply, rate())));
    return true;
}

// Quantity times price can miss what a line really holds. Three units held for 10,000 at a price
// of 3,333 multiply to 9,999, one won short, so the held supply and tax are divided by quantity
// instead. No value means that the ordinary calculation applies.
std::optional<InvoiceRules::Share> InvoiceSheet::takenBack(int row, Money qty, Money price) const
{
    // A new sheet that takes goods back (a return, the part a letter of
    // credit covers) starts from what each line still holds; a supply change
    // moves amounts only, and a second sheet gives goods again.
    // On its change screen it takes the share of what the part held before it.
    if (!amended() || m_doc.amendCode.isEmpty() || m_doc.amendCode == QLatin1String("02")
        || m_doc.amendOrd.trimmed() == QLatin1String("2"))
        return std::nullopt;
    // Lines are matched by the reference they carry to the amended invoice's line. One typed in
    // freely has none and is priced as usual.
    const InvoiceLine typed = InvoiceGrid::lineOf(stList->rowCells(row), kind());
    if (typed.refPk.isEmpty())
        return std::nullopt;
    // On entry the lines loaded into m_doc are what remains to be taken back. On a change screen
    // those are the part's own lines, so m_heldBefore supplies the earlier state.
    for (const InvoiceLine& held : m_o.mode == DocMode::Entry ? m_doc.lines : m_heldBefore) {
        // A held line without a supply, or with no quantity or a zero one, has nothing to divide
        // by units and is passed over.
        if (held.refPk != typed.refPk || held.refOrd != typed.refOrd || !held.qty || held.qty->isZero() || !held.supply)
            continue;
        // The price it started with: its share of what remains, the last unit all of the rest.
        if (held.price.isEmpty() || Money::fromAmountText(held.price) != price)
            return std::nullopt;
        const InvoiceRules::Share s = InvoiceRules::shareOf(*held.qty, *held.supply, held.tax.value_or(Money()), qty);
        // At the zero rate the share carries no tax, whatever the held line had.
        return InvoiceRules::Share{s.supply, rate() == TaxRate::Zero ? Money() : s.tax};
    }
    return std::nullopt;
}

// Enter on the supply makes the typed amount the basis of the tax and replaces the tax that stood
// there. An empty supply is written as 0 in both cells, so the line has amounts to add up.
void InvoiceSheet::typedSupply(int row)
{
    const QString text = stList->cell(m_cols.supply, row).trimmed();
    if (text.isEmpty()) {
        stList->setCell(m_cols.supply, row, QStringLiteral("0"));
        if (m_cols.tax >= 0)
            stList->setCell(m_cols.tax, row, QStringLiteral("0"));
        return;
    }
    if (m_cols.tax >= 0)
        stList->setCell(m_cols.tax, row,
                        InvoiceGrid::shownWon(InvoiceRules::typedTax(Money::fromAmountText(text), rate())));
}

void InvoiceSheet::reformatLine(int row)
{
    // Quantity and price keep the decimals typed; supply and tax are whole won,
    // and a zero stays "0".
    for (int col : {m_cols.qty, m_cols.price}) {
        const QString t = stList->cell(col, row).trimmed();
        if (!t.isEmpty())
            stList->setCell(col, row, FormatAmountText(t));
    }
    for (int col : {m_cols.supply, m_cols.tax}) {
        // Without a tax column the index is negative; it is read here as an empty text and so
        // skipped.
        const QString t = col >= 0 ? stList->cell(col, row).trimmed() : QString();
        if (!t.isEmpty())
            stList->setCell(col, row, InvoiceGrid::shownWon(Money::fromAmountText(t)));
    }
}

// Empty cells show that the line has no valid amounts, where zeros would look like a calculated
// result.
void InvoiceSheet::clearAmounts(int row)
{
    stList->setCell(m_cols.supply, row, QString());
    if (m_cols.tax >= 0)
        stList->setCell(m_cols.tax, row, QString());
}

// A line needs a name before it can be left. From a line further up the cursor goes to the next
// one; only from the last is a line added, up to the limit of kMaxLines.
void InvoiceSheet::endOfLine(int row)
{
    if (stList->cell(m_cols.name, row).trimmed().isEmpty()) {
        Msg::show(QStringLiteral("품목을 입력하십시오."));
        stList->goTo(m_cols.name, row);
        return;
    }
    if (row < stList->lineCount()) {
        stList->goTo(m_cols.date, row + 1);
        return;
    }
    if (stList->lineCount() >= InvoiceRules::kMaxLines) {
        Msg::show(QStringLiteral("목록은 ") + QString::number(InvoiceRules::kMaxLines)
                  + QStringLiteral("줄까지 작성할 수 있습니다."));
        return;
    }
    // The new line repeats the date of the one just finished, as far as that is a valid date for
    // the writing day. Otherwise it gets the writing day's own month and day.
    const auto previous = InvoiceRules::CheckDateString5(stList->cell(m_cols.date, row), writingDate());
    const int added = stList->appendLine();
    stList->setCell(m_cols.date, added, previous.value_or(InvoiceRules::monthDay(writingDate())));
    stList->goTo(m_cols.date, added);
}

void InvoiceSheet::linesChanged()
{
    SetRowLabel(std::max(1, stList->currentLine()));
    CalcSum();
}

// Dates the line of a sheet that has just one, when the cell is empty or holds a space, as a date
// not fully typed does. A date already complete is kept, and sheets with more lines are left
// alone.
void InvoiceSheet::gridEntered()
{
    if (stList->lineCount() != 1)
        return;
    const QString d = stList->cell(m_cols.date, 1);
    if (d.isEmpty() || d.contains(QLatin1Char(' ')))
        stList->setCell(m_cols.date, 1, InvoiceRules::monthDay(writingDate()));
}

// Recomputes the tax of the lines from their supply at the new rate, which also replaces taxes
// typed by hand. Lines without a supply are skipped. Locked lines, or a sheet whose type may not
// be chosen, keep their amounts.
void InvoiceSheet::rateSwitched()
{
    if (m_linesLocked || !m_o.typeChoice)
        return;
    Msg::show(QStringLiteral("합계금액과 세액이 변경됩니다.\r\r합계금액과 세액을 확인해 주십시오."));
    for (int r = 1; r <= stList->lineCount(); ++r) {
        const QString supply = stList->cell(m_cols.supply, r).trimmed();
        if (supply.isEmpty())
            continue;
        stList->setCell(m_cols.tax, r,
                        InvoiceGrid::shownWon(InvoiceRules::computedTax(Money::fromAmountText(supply), rate())));
    }
    CalcSum();
}

// Opens the calculator for one line and lets it work on the grid directly. The zero rate is turned
// away first, as there is no tax to split off.
void InvoiceSheet::calcClick(int row)
{
    if (m_linesLocked)
        return;
    if (rate() == TaxRate::Zero) {
        Msg::show(QStringLiteral("영세율은 계산 기능을 제공하지 않습니다."));
        return;
    }
    // The pointer is set while a calculator is open, so a second click cannot start another. The
    // line is tested too, because the button's number may point at one that is gone.
    if (frmPriceCalc || !stList->hasLine(row))
        return;
    auto* d = new TfrmPriceCalc(window());
    frmPriceCalc = d;
    d->TargetGrid = stList;
    d->edRow->setText(QString::number(row));
    d->edCol->setText(QString::number(m_cols.calc));
    const QString supply = stList->cell(m_cols.supply, row).trimmed();
    const QString tax = stList->cell(m_cols.tax, row).trimmed();
    // The calculator starts with figures only when the line has both: 10,000 and 1,000 are shown
    // with the sum 11,000.
    if (!supply.isEmpty() && !tax.isEmpty()) {
        d->edSupplyPrice->setText(supply);
        d->edTax->setText(tax);
        d->edSum->setText(InvoiceGrid::shownWon(Money::fromAmountText(supply) + Money::fromAmountText(tax)));
    }
    // Returns when the dialog is closed. The pointer is cleared after the deletion so the next
    // click can open a new one, and the totals are then taken from whatever the grid holds.
    execModal(d);
    delete d;
    frmPriceCalc = nullptr;
    CalcSum();
}

// ---------------------------------------------------------------------------
// Fields

void InvoiceSheet::lockSheet(bool lines, bool date)
{
    m_linesLocked = lines;
    stList->setReadOnly(lines);
    sbDelLine->setEnabled(!lines);
    for (int r = 1; r <= stList->lineCount(); ++r)
        if (QPushButton* b = calcButton(r))
            b->setEnabled(!lines);
    dpTaxDate->setReadOnly(date);
}

// Offers to give all lines the picked day as month and day, so 2024-03-05 becomes 03-05. If the
// user declines, the lines keep their dates.
void InvoiceSheet::dayPicked(const QDate& day)
{
    if (dpTaxDate->isReadOnly() || stList->lineCount() == 0)
        return;
    const QString md = day.toString(QStringLiteral("MM-dd"));
    if (!Msg::askYesNo(QStringLiteral("상품목록의 날짜를 ") + md + QStringLiteral("로 변경하시겠습니까?")))
        return;
    for (int r = 1; r <= stList->lineCount(); ++r)
        stList->setCell(m_cols.date, r, md);
}

// Settles the typed date and tells whether the box may be left; the key handler moves on only
// after true. A sheet opened for viewing is never held back.
bool InvoiceSheet::dateLeft()
{
    if (m_o.mode == DocMode::View)
        return true;
    const bool settled = dpTaxDate->settleDate();
    // Locked lines cannot be redated by the user: they follow the sheet's date.
    if (m_linesLocked && !dpTaxDate->isReadOnly()) {
        // Dates still valid against the new writing date are kept; the rest get its month and day.
        const QString md = InvoiceRules::monthDay(writingDate());
        for (int r = 1; r <= stList->lineCount(); ++r)
            if (!InvoiceRules::CheckDateString5(stList->cell(m_cols.date, r), writingDate()))
                stList->setCell(m_cols.date, r, md);
    }
    return settled;
}

// Sees the keys of the sheet and of its cell editors first and returns true for those it has dealt
// with, which then do not reach the widget. Other events are passed on.
bool InvoiceSheet::eventFilter(QObject* watched, QEvent* e)
{
    // The grid's cell editors: what each column lets the user type.
    if (watched == stList->viewport() && e->type() == QEvent::ChildPolished) {
        // The grid creates an editor when a cell is opened. ChildPolished arrives once the widget
        // is fully built, whereas at ChildAdded the cast to a line edit could still fail. The
        // property marks it as a cell editor for the key code below and keeps the filter from
        // being installed twice.
        auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(e)->child());
        if (editor && !editor->property("invoiceKeys").toBool()) {
            editor->setProperty("invoiceKeys", true);
            editor->installEventFilter(this);
        }
        return false;
    }
    if (watched == stList && e->type() == QEvent::FocusIn) {
        gridEntered();
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    bool handled = false;
    // Qt does not allow exceptions to leave an event handler, so all the work on keys is done
    // inside runGuarded.
    runGuarded([&] {
        // Tab leaves the grid for the payment split, Shift+Tab for the e-mail before it;
        // a cell being typed is taken as it loses the focus.
        const bool tab = k->key() == Qt::Key_Tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Qt delivers Shift+Tab as a key of its own, so the modifiers need no test here.
        const bool backTab = k->key() == Qt::Key_Backtab;
        auto* cellEditor = qobject_cast<QLineEdit*>(watched);
        const bool inGrid = watched == stList || (cellEditor && cellEditor->property("invoiceKeys").toBool());
        if (inGrid && (tab || backTab)) {
            (backTab ? static_cast<QWidget*>(coCustEmail2) : edCash)->setFocus(Qt::TabFocusReason);
            handled = true;
            return;
        }
        // Then through the payment split and the purpose to "저장".
        QWidget* const payOrder[] = {edCash, edCheck, edDraft, edReceivable, coType, m_save};
        // Tab goes from entry i to entry i + 1: from edReceivable, 3, to coType, 4, and from there
        // to the save button, 5. If the sheet has been given no save button, the key is left to
        // the ordinary handling.
        for (int i = 0; tab && i < 5; ++i)
            if (watched == payOrder[i] && payOrder[i + 1]) {
                payOrder[i + 1]->setFocus(Qt::TabFocusReason);
                handled = true;
                return;
            }
        if (auto* editor = qobject_cast<QLineEdit*>(watched); editor && editor->property("invoiceKeys").toBool()) {
            const int col = editor->property("lineCol").toInt();
            // At the zero rate the tax cell is not to be altered, so the deleting keys are
            // swallowed as well as what accepts turns down.
            const bool zero = rate() == TaxRate::Zero && col == m_cols.tax;
            if (zero && (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)) {
                handled = true;
                return;
            }
            const QString t = k->text();
            // Keys that yield no printable character, such as Enter or the arrows, pass through to
            // the editor.
            if (t.size() == 1 && t[0].isPrint() && !InvoiceGrid::accepts(m_o.kind, col, zero, t[0]))
                handled = true;
            // The branches below are for the sheet's own boxes, so a cell editor stops here.
            return;
        }
        const bool enter = isEnter(k);
        if (watched == dpTaxDate) {
            if (k->key() == Qt::Key_Delete) {
                handled = true;
            } else if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Down) {
                // Tab only moves on: a picker opens when asked for (Down, Enter or a click).
                if (dateLeft()) {
                    // With the picker button hidden there is no buyer to choose, and the date
                    // leads straight to the lines.
                    if (!sbCallCust->isVisibleTo(this))
                        stList->setFocus(Qt::TabFocusReason);
                    else if (k->key() == Qt::Key_Tab)
                        sbCallCust->setFocus(Qt::TabFocusReason);
                    else {
                        sbCallCust->setFocus();
                        sbCallCustClick();
                    }
                }
                // Taken even when the date was refused; otherwise Tab would leave the box with a
                // wrong date in it.
                handled = true;
            }
        } else if (watched == coCustCpName || watched == coType) {
            // Typed letters would make a combo box jump to a matching entry and change the choice
            // unnoticed.
            if (k->key() == Qt::Key_Delete || (!k->text().isEmpty() && k->text()[0].isPrint())) {
                handled = true;
            } else if (enter && (watched == coCustCpName || !purchase())) {
                // Enter goes from the contact to its e-mail and from the purpose to the save
                // button. Without a save button the key is still swallowed.
                QWidget* to = watched == coType ? static_cast<QWidget*>(m_save) : edCustEmail1;
                if (to)
                    to->setFocus();
                handled = true;
            }
        } else if (watched == edCustEmail1 && (enter || k->key() == Qt::Key_Down)) {
            coCustEmail2->setFocus();
            handled = true;
        } else if (watched == coCustEmail2) {
            // Tab goes on to the lines as Enter does; only typed letters are kept out.
            if (enter || tab || k->key() == Qt::Key_Down) {
                focusLines();
                handled = true;
            } else if (k->key() == Qt::Key_Backspace) {
                // Backspace is the way to have no second e-mail, since the list itself offers no
                // blank choice.
                coCustEmail2->setCurrentIndex(-1);
                handled = true;
            } else if (!k->text().isEmpty() && k->text()[0].isPrint()) {
                handled = true;
            }
        } else if (watched == edCash && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Left)) {
            focusLines();
            handled = true;
        } else if (auto* pay = qobject_cast<QLineEdit*>(watched);
                   pay && (pay == edCash || pay == edCheck || pay == edDraft || pay == edReceivable)) {
            if (k->key() == Qt::Key_Left) {
                // Back one field, as Up.
                QLineEdit* const order[] = {edCash, edCheck, edDraft, edReceivable};
                // Starts at 1 because Left in edCash went back to the lines above. From edDraft,
                // index 2, the focus moves to edCheck, index 1.
                for (int i = 1; i < 4; ++i)
                    if (order[i] == pay)
                        order[i - 1]->setFocus();
                handled = true;
                return;
            }
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t[0] != QLatin1Char('-'))
                handled = true;
        }
    });
    return handled;
}

// ---------------------------------------------------------------------------
// Values

TaxInvoice InvoiceSheet::invoice() const
{
    TaxInvoice inv;
    inv.kind = m_o.kind;
    inv.side = m_o.side;
    inv.rate = rate();
    // Key and stored version go along unchanged, so the result still refers to the document that
    // was loaded.
    inv.pk = m_doc.pk;
    inv.storedVersion = m_doc.storedVersion;
    if (purchase()) {
        // A received invoice's approval number and reason are typed.
        inv.issueId = edIssueId->text();
        inv.amendCode = coAmendText->currentData().toString();
    } else {
        // On a sale nothing in these fields can be typed, so they come from the loaded document.
        // After sending, m_doc must therefore be renewed, or the old state would be written back.
        inv.amendCode = m_doc.amendCode;
        inv.oriIssueId = m_doc.oriIssueId;
        inv.oriPk = m_doc.oriPk;
        inv.prePk = m_doc.prePk;
        inv.amendCnt = m_doc.amendCnt;
        inv.amendOrd = m_doc.amendOrd;
        inv.local = m_doc.local;
        inv.refDocId = m_doc.refDocId;
        inv.issueId = m_doc.issueId;
        inv.refDocState = m_doc.refDocState;
        inv.sendDate = m_doc.sendDate;
        inv.result = m_doc.result;
        inv.otherCom = m_doc.otherCom;
    }
    // A stored document's text shown empty is written back as stored (a
    // conversion or an earlier version left it missing, not empty).
    const bool stored = !m_doc.pk.isEmpty();
    // In Qt a null text and an empty one compare equal but are stored differently. A memo missing
    // in the database shows as "", equals the stored null and goes back as null, so an untouched
    // document does not count as changed.
    const auto kept = [stored](const QString& shown, const QString& was) { return stored && shown == was ? was : shown; };
    // A registration number's box shows a missing one as its blank mask.
    const auto keptMask = [stored](const QString& shown, const QString& was) {
        // With dashes and spaces removed, an unfilled mask is empty and matches a number that was
        // never stored.
        const auto blank = [](const QString& t) { return QString(t).remove(QLatin1Char('-')).trimmed().isEmpty(); };
        return stored && (shown == was || (blank(shown) && blank(was))) ? was : shown;
    };
    inv.date = writingDate();
    inv.cash = kept(edCash->text(), m_doc.cash);
    inv.check = kept(edCheck->text(), m_doc.check);
    inv.draft = kept(edDraft->text(), m_doc.draft);
    inv.receivable = kept(edReceivable->text(), m_doc.receivable);
    inv.memo = kept(edMemo->text(), m_doc.memo);
    inv.type = kept(coType->currentText(), m_doc.type);
    inv.custPk = kept(edCustPK->text(), m_doc.custPk);
    inv.custEin = keptMask(meCustEin->maskedText(), m_doc.custEin);
    inv.custEin2 = kept(edCustEin2->text(), m_doc.custEin2);
    inv.custName = kept(edCustCName->text(), m_doc.custName);
    inv.custCeo = kept(edCustCeo->text(), m_doc.custCeo);
    inv.custCat1 = kept(edCustCat1->text(), m_doc.custCat1);
    inv.custAddr = kept(edCustAddr->text(), m_doc.custAddr);
    inv.custBiz = kept(edCustBiz->text(), m_doc.custBiz);
    inv.custBCat = kept(edCustBCat->text(), m_doc.custBCat);
    // The change screens and the amendments keep a stored contact name that no contact has any more.
    // Without one it is stored empty, as the change screen saves it again.
    inv.custCpName = kept(coCustCpName->currentIndex() >= 0 || m_o.mode == DocMode::Change || m_o.amended
                              ? coCustCpName->currentText()
                              : QStringLiteral(""),
                          m_doc.custCpName);
    inv.custCpPn = kept(edCustCpPn->text(), m_doc.custCpPn);
    inv.custEmail1 = kept(edCustEmail1->text(), m_doc.custEmail1);
    inv.custEmail2 = kept(coCustEmail2->currentText(), m_doc.custEmail2);
    inv.hqPk = kept(edHQPK->text(), m_doc.hqPk);
    inv.hqEin = keptMask(meHQEin->maskedText(), m_doc.hqEin);
    inv.hqEin2 = kept(edHQEin2->text(), m_doc.hqEin2);
    inv.hqCName = kept(edHQCName->text(), m_doc.hqCName);
    inv.hqCeo = kept(edHQCeo->text(), m_doc.hqCeo);
    inv.hqAddr = kept(edHQAddr->text(), m_doc.hqAddr);
    inv.hqBiz = kept(edHQBiz->text(), m_doc.hqBiz);
    inv.hqBCat = kept(edHQBCat->text(), m_doc.hqBCat);
    inv.hqPn = kept(edHQPn->text(), m_doc.hqPn);
    inv.hqFax = kept(edHQFax->text(), m_doc.hqFax);
    inv.hqEmail = kept(edHQEmail->text(), m_doc.hqEmail);
    inv.lines = InvoiceGrid::lines(*stList, m_o.kind);
    if (stored)
        for (size_t i = 0; i < std::min(inv.lines.size(), m_doc.lines.size()); ++i) {
            // Lines are paired by position, which shifts after a deletion. That does no harm: the
            // stored text is taken only where it equals the one shown, so no value can pass from
            // one line to another.
            InvoiceLine& l = inv.lines[i];
            const InvoiceLine& was = m_doc.lines[i];
            for (auto f : {&InvoiceLine::date, &InvoiceLine::pdPk, &InvoiceLine::name, &InvoiceLine::size,
                           &InvoiceLine::price, &InvoiceLine::memo, &InvoiceLine::refPk, &InvoiceLine::refOrd})
                l.*f = kept(l.*f, was.*f);
        }
    // The header's product name as stored (a conversion's first product) while line 1 keeps its name.
    if (stored && !inv.lines.empty() && !m_doc.lines.empty() && inv.lines.front().name == m_doc.lines.front().name)
        inv.headerName = m_doc.headerName;
    return inv;
}

// Takes over a newly stored state and refreshes just the sending boxes. What the user has typed
// elsewhere stays, and is from now on compared with this document.
void InvoiceSheet::showSendState(const TaxInvoice& stored)
{
    m_doc = stored;
    edIssueId->setText(stored.issueId);
    if (edSendDate)
        edSendDate->setText(stored.sendDate);
    if (edResult) {
        edRefDocId->setText(stored.refDocId);
        edResult->setText(stored.result);
        edResultText->setText(stored.result.isEmpty() ? QString() : TaxResultMessage(stored.result));
    }
}

// Compares what would be saved now with the document as loaded, so typing that was undone again
// does not count.
bool InvoiceSheet::holdsTyping() const
{
    return !InvoiceChain::sheetAsStored(m_doc, invoice());
}

// Shows a document as it was stored: totals, taxes and company details come from the invoice, not
// from a new calculation or today's records. The contact is selected before phone and e-mail are
// written, because selecting it may overwrite both.
void InvoiceSheet::showInvoice(const TaxInvoice& inv)
{
    m_doc = inv;
    // Left from a document shown earlier, these lines would give wrong shares in takenBack.
    // Whoever needs them has to set them after this call.
    m_heldBefore.clear();
    dpTaxDate->setMaskedText(inv.date);
    if (edSendDate)
        edSendDate->setText(inv.sendDate);
    setTotals({inv.supply, inv.tax, inv.total});
    edCash->setText(inv.cash);
    edCheck->setText(inv.check);
    edDraft->setText(inv.draft);
    edReceivable->setText(inv.receivable);
    edMemo->setText(inv.memo);
    // A purpose the list does not know gives -1 and falls back to the first entry.
    coType->setCurrentIndex(std::max(0, coType->findText(inv.type)));
    edIssueId->setText(inv.issueId);
    if (edResult) {
        edRefDocId->setText(inv.refDocId);
        edResult->setText(inv.result);
        edResultText->setText(inv.result.isEmpty() ? QString() : TaxResultMessage(inv.result));
    }
    if (coAmendText) {
        // A code no reason has keeps the selection.
        const int reason = coAmendText->findData(inv.amendCode);
        if (reason >= 0)
            coAmendText->setCurrentIndex(reason);
    }
    if (raTax) {
        // Loading never recomputes a line's tax.
        const QSignalBlocker b(raTax0);
        (inv.rate == TaxRate::Zero ? raTax0 : raTax)->setChecked(true);
    }

    edHQPK->setText(inv.hqPk);
    meHQEin->setMaskedText(inv.hqEin);
    edHQEin2->setText(inv.hqEin2);
    edHQCName->setText(inv.hqCName);
    edHQCeo->setText(inv.hqCeo);
    edHQAddr->setText(inv.hqAddr);
    edHQBiz->setText(inv.hqBiz);
    edHQBCat->setText(inv.hqBCat);
    edHQPn->setText(inv.hqPn);
    edHQFax->setText(inv.hqFax);
    edHQEmail->setText(inv.hqEmail);

    edCustPK->setText(inv.custPk);
    meCustEin->setMaskedText(inv.custEin);
    edCustEin2->setText(inv.custEin2);
    edCustCName->setText(inv.custName);
    edCustCeo->setText(inv.custCeo);
    edCustCat1->setText(inv.custCat1);
    edCustAddr->setText(inv.custAddr);
    edCustBiz->setText(inv.custBiz);
    edCustBCat->setText(inv.custBCat);
    // Without a contact the stored phone is the customer's own.
    m_custPhone = inv.custCpName.isEmpty() ? inv.custCpPn : QString();
    SetCustCp(inv.custPk, inv.custCpName);
    // The stored contact details win over what the contact brought.
    edCustCpPn->setText(inv.custCpPn);
    edCustEmail1->setText(inv.custEmail1);
    {
        const QSignalBlocker b(coCustEmail2);
        // An address that is no longer among the contacts is added to the list, so it is still
        // shown and saved. With no address, nothing found leaves the selection empty.
        int i = coCustEmail2->findText(inv.custEmail2);
        if (i < 0 && !inv.custEmail2.isEmpty()) {
            coCustEmail2->addItem(inv.custEmail2);
            i = coCustEmail2->count() - 1;
        }
        coCustEmail2->setCurrentIndex(i);
    }

    showLines(inv);
}

// Can also be used alone to exchange the lines, so it sets the totals itself, again as stored. An
// invoice without lines gets the grid of a new sheet.
void InvoiceSheet::showLines(const TaxInvoice& inv)
{
    setTotals({inv.supply, inv.tax, inv.total});
    InvoiceGrid::showLines(*stList, inv.lines, m_o.kind);
    if (stList->lineCount() == 0)
        InitGrid();
    placeCalcButtons();
    SetRowLabel(1);
}

// A received invoice is never issued from here. For a sale the loaded document decides, not what
// the boxes show.
bool InvoiceSheet::issued() const
{
    return !purchase() && m_doc.handedToService();
}

// Explains why a save was refused and puts the cursor where the cause lies. The dates of the
// checked copy are written back first, so the grid shows them as they were judged; the loop ends
// with the shorter of the two lists.
void InvoiceSheet::refuse(const TaxSaleStore::Refusal& why, const QString& text, const TaxInvoice& checked)
{
    using F = TaxSaleStore::Field;
    for (int i = 1; i <= stList->lineCount() && i <= static_cast<int>(checked.lines.size()); ++i)
        stList->setCell(m_cols.date, i, checked.lines[static_cast<size_t>(i - 1)].date);
    // The payment split is measured against the totals, so those are renewed before the user
    // compares them.
    if (why.field == F::Payment)
        CalcSum();
    // A refusal that names no line points at the first. The actions below hold this variable by
    // reference and so must run before this method returns.
    const int row = std::max(1, why.line);
    refuseField(why.field, text,
                {{F::Customer, sbCallCust},
                 {F::LineAmounts, [&] { stList->focusCell(m_cols.supply, row); }},
                 {F::LineDate, [&] { stList->focusCell(m_cols.date, row); }},
                 {F::Totals, edTotal},
                 // The first part of the split given.
                 {F::Payment, [&] {
                      // If the whole split is empty, the cursor goes to the cash box.
                      QLineEdit* first = edCash;
                      for (QLineEdit* e : {edCash, edCheck, edDraft, edReceivable})
                          if (!e->text().trimmed().isEmpty()) {
                              first = e;
                              break;
                          }
                      first->setFocus();
                  }}});
}
