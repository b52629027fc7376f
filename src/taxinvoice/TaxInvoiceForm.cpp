#include "taxinvoice/TaxInvoiceForm.h"
#include "taxinvoice/TaxDocButtons.h"

#include "books/PriceLog.h"
#include "core/ServiceText.h"
#include "platform/AppPaths.h"
#include "sales/StatementOutput.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"
#include "taxinvoice/InvoicePrint.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "documents/PartyPanels.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "master/FindProd.h"
#include "master/PriceStore.h"
#include "sales/PriceProposal.h"
#include "shell/CompanyStore.h"
#include "shell/DbErrorMessage.h"
#include "taxinvoice/PriceCalc.h"
#include "ui/AmountBox.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"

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

using namespace Panels;

namespace {

QSqlDatabase db()
{
    return frmDM1->main();
}

const char* const kCalcRow = "invoiceRow";

// A payment box: digits, '-' and the editing keys; grouped when left.
QLineEdit* paymentBox(const char* name)
{
    auto* e = box(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitWidthTo(e, {AmountBox::widestText()});
    return e;
}

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

}

TaxInvoiceForm::TaxInvoiceForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                               QWidget* parent, TradeSide side)
    : TradeDocumentForm(mode, side, InvoiceGrid::layout(kind), callerCode, parent),
      m_kind(kind),
      m_cols(InvoiceGrid::columns(kind))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A received purchase invoice is only recorded: no issuance, print or PDF.
    const bool issuing = mode == DocMode::Change && side == TradeSide::Sale;

    // ---- Tool bar
    if (issuing) {
        sbAmend = addButton("sbAmend", taxed() ? QStringLiteral("수정세금계산서 작성") : QStringLiteral("수정계산서 작성"));
        sbAmend->setToolTip(taxed() ? QStringLiteral("수정세금계산서를 \r\n발행합니다.")
                                    : QStringLiteral("수정계산서를 \r\n발행합니다."));
        sbSendMail = addButton("sbSendMail", QStringLiteral("이메일 재전송"));
        sbSendMail->setVisible(false);
        sbSendNTS = addButton("sbSendNTS", taxed() ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서"));
        sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    }
    sbIns = addButton("sbIns", QStringLiteral("저장"));
    addToolStretch();
    sbExit = addExitButton();

    // ---- Invoice
    auto* top = new QHBoxLayout;
    dpTaxDate = maskBox("dpTaxDate", MaskEdit::dateMask());
    edIssueId = box("edIssueId", side == TradeSide::Sale);
    if (side == TradeSide::Purchase) {
        // Typed from the document: any characters; the tax-free screens set no limit of their own.
        edIssueId->setMaxLength(taxed() ? 24 : 100);
        edIssueId->setInputMethodHints(Qt::ImhPreferLatin);
    }
    // A 24-character approval number seen whole.
    edIssueId->setMinimumWidth(edIssueId->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('0'))) + 16);
    edMemo = box("edMemo");
    edMemo->setMaxLength(50);
    top->addWidget(new QLabel(QStringLiteral("작성일자")));
    top->addWidget(dpTaxDate);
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
    if (side == TradeSide::Purchase) {
        coAmendText = listBox("coAmendText");
        for (const InvoiceRules::AmendReason& r : InvoiceRules::amendReasons(kind))
            coAmendText->addItem(r.text, r.code);
        top->addWidget(new QLabel(QStringLiteral("수정사유")));
        top->addWidget(coAmendText);
    }
    top->addWidget(new QLabel(QStringLiteral("승인번호")));
    top->addWidget(edIssueId, 1);
    if (issuing) {
        edSendDate = box("edSendDate", true);
        edSendDate->setFixedWidth(edSendDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
        edResultText = box("edResultText", true);
        edResultText->setMaximumWidth(90);
        edResult = box("edResult", true);
        edResult->setVisible(false);
        edRefDocId = box("edRefDocId", true);
        edRefDocId->setVisible(false);
        top->addWidget(new QLabel(QStringLiteral("전송일자")));
        top->addWidget(edSendDate);
        top->addWidget(new QLabel(QStringLiteral("전송결과")));
        top->addWidget(edResultText);
    }
    top->addWidget(new QLabel(QStringLiteral("비고")));
    top->addWidget(edMemo, 1);
    headerArea()->addLayout(top);

    auto* parties = new QHBoxLayout;
    const CompanyPanel hq = CompanyPanel::statementBlock(this, side);
    hq.exposeTo(*this);
    edHQEmail = box("edHQEmail", true);
    // The block's fields sit in a grid beside its side caption.
    if (auto* g = hq.block->findChild<QGridLayout*>())
        labelled(g, 6, 0, QStringLiteral("이메일"), edHQEmail, 3);
    parties->addWidget(hq.block, 1);

    const PartyPanel cust = PartyPanel::statementBlock(this, side);
    cust.exposeTo(*this);
    sbCallAdd->setVisible(false);   // an invoice adds no customer
    sbCallCust->setToolTip(Trade::partyPickerHint(side));
    edCustCpPn->setReadOnly(true);
    coCustEmail2 = listBox("coCustEmail2");
    if (auto* g = cust.block->findChild<QGridLayout*>()) {
        g->removeWidget(edCustEmail1);
        edCustEmail1->setVisible(true);
        labelled(g, 6, 0, QStringLiteral("이메일"), edCustEmail1, 3);
        labelled(g, 6, 4, QStringLiteral("이메일2"), coCustEmail2);
    }
    // The supplier's block stands first, as on the paper.
    parties->insertWidget(side == TradeSide::Sale ? 1 : 0, cust.block, 1);
    headerArea()->addLayout(parties);

    // ---- Lines: no product buttons on an invoice; the picker opens on Enter.
    sbCallProd->setVisible(false);
    sbProdAdd->setVisible(false);
    laList->setText(QStringLiteral("1 / 1"));

    // ---- Totals, payment split and purpose
    edSupply = amountBox("edSupply");
    if (taxed())
        edTax = amountBox("edTax");
    edTotal = amountBox("edTotal");
    edCash = paymentBox("edCash");
    edCheck = paymentBox("edCheck");
    edDraft = paymentBox("edDraft");
    edReceivable = paymentBox("edReceivable");
    coType = listBox("coType");
    coType->addItems({QStringLiteral("영수"), QStringLiteral("청구")});
    auto* sums = new QGridLayout;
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
    if (issuing) {
        sbSavePdf = namedButton(this, "sbSavePdf", QStringLiteral("PDF저장"));
        purpose->addWidget(sbSavePdf);
    }
    sums->addLayout(purpose, 2, 0, 1, 8);
    totalsArea()->addLayout(sums);
    // On a purchase invoice Enter does nothing in the payment split and the purpose.
    if (side == TradeSide::Sale)
        fieldKeys()->chain({edCash, edCheck, edDraft, edReceivable, coType});

    // ---- Events
    onSignal(sbIns, &QPushButton::clicked, this, [this] {
        if (saveInvoice())
            close();
    });
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    if (mode == DocMode::Change) {
        sbCallHQ->setVisible(true);
        sbCallHQ->setToolTip(Trade::companyCaption(side) + QStringLiteral(" 정보를 갱신합니다."));
        onSignal(sbCallHQ, &QPushButton::clicked, this, [this] { ReCallHQ1(); });
    }
    if (issuing) {
        onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
        onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
        onSignal(sbSendNTS, &QPushButton::clicked, this, [this] { TaxDocButtons::sbSendNTSClick(this); });
        onSignal(sbSendMail, &QPushButton::clicked, this, [this] { TaxDocButtons::sbSendMailClick(this); });
        onSignal(sbAmend, &QPushButton::clicked, this, [this] { TaxDocButtons::sbAmendClick(this); });
    }
    onSignal(coCustCpName, &QComboBox::activated, this, [this] { coCustCpNameChange(); });
    if (taxed()) {
        // Each change of the rate, one way or the other.
        onSignal(raTax0, &QRadioButton::toggled, this, [this] { rateSwitched(); });
    }
    for (QLineEdit* e : {edCash, edCheck, edDraft, edReceivable})
        onSignal(e, &QLineEdit::editingFinished, this, [e] { e->setText(FormatAmountText(e->text())); });
    onSignal(stList, &LineGrid::positionChanged, this, [this] {
        SetRowLabel(std::max(1, stList->currentLine()));
        CalcSum();
    });
    LineModel* rows = stList->lineModel();
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { placeCalcButtons(); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { placeCalcButtons(); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { placeCalcButtons(); });
    // laList follows the current line also where the base counts only lines with a product.
    connect(rows, &QAbstractItemModel::dataChanged, this, [this] { SetRowLabel(std::max(1, stList->currentLine())); });
    for (QWidget* w : {static_cast<QWidget*>(dpTaxDate), static_cast<QWidget*>(coCustCpName),
                       static_cast<QWidget*>(edCustEmail1), static_cast<QWidget*>(coCustEmail2),
                       static_cast<QWidget*>(coType), static_cast<QWidget*>(edCash), static_cast<QWidget*>(edCheck),
                       static_cast<QWidget*>(edDraft), static_cast<QWidget*>(edReceivable),
                       static_cast<QWidget*>(stList), static_cast<QWidget*>(stList->viewport())})
        w->installEventFilter(this);
    onSignal(dpTaxDate, &QLineEdit::editingFinished, this, [this] { dateLeft(); });
    onSignal(dpTaxDate, &MaskEdit::dayPicked, this, [this](const QDate& d) { dayPicked(d); });
    placeCalcButtons();

    CallerRegistry::add(formVar, this);
}

TaxInvoiceForm::~TaxInvoiceForm()
{
    OrgNodes::clearContacts(coCustCpName);
}

TaxRate TaxInvoiceForm::rate() const
{
    return raTax0 && raTax0->isChecked() ? TaxRate::Zero : TaxRate::Normal;
}

QString TaxInvoiceForm::writingDate() const
{
    return dpTaxDate->maskedText();
}

// ---------------------------------------------------------------------------
// Opening

void TaxInvoiceForm::SetNew()
{
    if (m_amendment)
        lockSheet(false, false);
    edPK->clear();
    dpTaxDate->setMaskedText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit* e : {edSupply, edTax, edTotal, edMemo, edIssueId, edCustPK, edCustEin2, edCustCName, edCustCeo,
                         edCustAddr, edCustBiz, edCustBCat, edCustCpPn, edCustCat1, edCustEmail1, edCash, edCheck,
                         edDraft, edReceivable})
        if (e)
            e->clear();
    meCustEin->setMaskedText(QString());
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
    // A window reused for the next invoice starts with the buttons of one not issued.
    if (sbSendMail)
        sbSendMail->setVisible(false);
    if (sbSendNTS)
        sbSendNTS->setEnabled(true);
    if (raTax) {
        const QSignalBlocker b(raTax0);
        raTax->setChecked(true);
    }
    InitGrid();
    SetRowLabel(1);
    dpTaxDate->setFocus();
}

void TaxInvoiceForm::ShowHQ1()
{
    const auto c = CompanyStore::load(db());
    if (!c) {
        for (QLineEdit* e : {edHQPK, edHQEin2, edHQCName, edHQCeo, edHQAddr, edHQBiz, edHQBCat, edHQPn, edHQFax, edHQEmail})
            e->clear();
        meHQEin->setMaskedText(QString());
        SetNew();
        return;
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
}

void TaxInvoiceForm::InitGrid()
{
    stList->clearLines();
    placeCalcButtons();
}

void TaxInvoiceForm::placeCalcButtons()
{
    if (m_cols.calc < 0)
        return;
    LineModel* m = stList->lineModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, m_cols.calc);
        if (auto* b = qobject_cast<QPushButton*>(stList->indexWidget(i))) {
            b->setProperty(kCalcRow, r + 1);
            continue;
        }
        auto* b = new QPushButton(QStringLiteral("계산"));
        b->setObjectName(QStringLiteral("sbCalc"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty(kCalcRow, r + 1);
        onSignal(b, &QPushButton::clicked, this, [this, b] { calcClick(b->property(kCalcRow).toInt()); });
        stList->setIndexWidget(i, b);
    }
}

QPushButton* TaxInvoiceForm::calcButton(int row) const
{
    if (m_cols.calc < 0 || !stList->hasLine(row))
        return nullptr;
    return qobject_cast<QPushButton*>(stList->indexWidget(stList->lineModel()->index(row - 1, m_cols.calc)));
}

void TaxInvoiceForm::SetRowLabel(int row)
{
    laList->setText(QString::number(row) + QStringLiteral(" / ") + QString::number(stList->lineCount()));
}

// ---------------------------------------------------------------------------
// Totals

void TaxInvoiceForm::setTotals(const InvoiceRules::Totals& t)
{
    edSupply->setText(InvoiceGrid::shownWon(t.supply));
    if (edTax)
        edTax->setText(InvoiceGrid::shownWon(t.tax));
    edTotal->setText(InvoiceGrid::shownWon(t.total));
}

void TaxInvoiceForm::CalcSum()
{
    // A cell that is no number goes to the error handler; totals beyond the
    // amounts held are said, never shown wrapped.
    const std::vector<InvoiceLine> lines = InvoiceGrid::lines(*stList, m_kind);
    try {
        setTotals(InvoiceRules::CalcSum(lines, m_kind));
    } catch (const ConvertError&) {
        Msg::show(QStringLiteral("합계금액이 처리할 수 있는 금액을 넘었습니다.\r\r품목의 금액을 확인해 주십시오."));
    }
}

// ---------------------------------------------------------------------------
// Buyer

void TaxInvoiceForm::sbCallCustClick()
{
    // After the picker the lines take the focus, dated on the writing day.
    openFindCust(this, callerCode(), [this] {
        stList->setFocus();
        gridEntered();
    });
}

void TaxInvoiceForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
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
}

void TaxInvoiceForm::ShowCustCp()
{
    if (edCustPK->text().isEmpty()) {
        Msg::show(QStringLiteral("거래처를 선택해 주십시오."));
        return;
    }
    OrgNodes::showContacts(coCustCpName, coCustEmail2, db(), edCustPK->text(), [this] { coCustCpNameChange(); });
    coCustEmail2->setCurrentIndex(-1);
}

void TaxInvoiceForm::coCustCpNameChange()
{
    const auto contact = OrgNodes::contactOf(coCustCpName, coCustCpName->currentIndex());
    if (contact) {
        edCustCpPn->setText(contact->CpHp);
        edCustEmail1->setText(contact->CpMail);
    } else {
        edCustCpPn->clear();
    }
    coCustEmail2->setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------
// Products and prices

void TaxInvoiceForm::pickProduct(int row)
{
    if (m_amendment)
        return;   // an amendment names the amended invoice's products
    // The picker calls ShowProdPrice itself, for the current line.
    openFindProd(this, callerCode() + QString::number(row));
}

void TaxInvoiceForm::ShowProdPrice()
{
    ShowProdPrice(std::max(1, stList->currentLine()));
}

void TaxInvoiceForm::ShowProdPrice(int row)
{
    const QString pdPk = stList->cell(m_cols.pdPk, row);
    if (!stList->hasLine(row) || pdPk.isEmpty())
        return;
    const QString custPk = edCustPK->text();
    if (purchase()) {
        // The price last paid to this supplier, else the product's purchase price.
        if (const auto price = TaxSaleStore::purchasePrice(db(), custPk, pdPk))
            stList->setCell(m_cols.price, row, FormatAmountText(*price));
        return;
    }
    const auto option = PriceStore::saleOption(db(), custPk, pdPk);
    if (!option)
        return;   // the product's own price stays
    QString price = stList->cell(m_cols.price, row);
    if (*option == PriceStore::kLast) {
        if (const auto last = PriceLog::lastPrice(db(), PriceLog::Side::Sale, custPk, pdPk))
            price = last->price;
    } else if (*option != PriceStore::kBasic) {
        const QString special = PriceProposal::ShowSPrice(db(), pdPk, *option);
        if (special != QLatin1String("N"))
            price = special;
    }
    stList->setCell(m_cols.price, row, FormatAmountText(price));
}

// ---------------------------------------------------------------------------
// The grid's keys

EnterMove TaxInvoiceForm::lineEnter(int row, int col, EnterMove planned)
{
    const int next = col + 1;
    EnterMove move = EnterMove::to(next);
    if (col == m_cols.memo || col == m_cols.pdPk) {
        endOfLine(row);
        return EnterMove::stay();
    }
    if (col == m_cols.name) {
        if (stList->cell(col, row).trimmed().isEmpty())
            return EnterMove::pick();
    } else if (col == m_cols.qty || col == m_cols.price) {
        if (!amountEnter(row, col))
            return EnterMove::stay();
        move = EnterMove::to(col == m_cols.qty ? m_cols.price : m_cols.supply);
    } else if (col == m_cols.calc) {
        return EnterMove::stay();
    } else if (col == m_cols.supply) {
        typedSupply(row);
        move = EnterMove::to(next);
    }
    reformatLine(row);
    CalcSum();
    return move;
}

bool TaxInvoiceForm::amountEnter(int row, int col)
{
    const QString qty = stList->cell(m_cols.qty, row).trimmed();
    const QString price = stList->cell(m_cols.price, row).trimmed();
    const bool isQty = col == m_cols.qty;
    if (!InvoiceRules::CheckNumDot(isQty ? qty : price, true)) {
        clearAmounts(row);
        Msg::show(isQty ? QStringLiteral("수량을 확인해 주십시오.") : QStringLiteral("단가를 확인해 주십시오."));
        return false;
    }
    if (InvoiceRules::CheckNumDot2(qty) > 2 || InvoiceRules::CheckNumDot2(price) > 2) {
        clearAmounts(row);
        Msg::show(QStringLiteral("수량, 단가는 소수점 이하 2자리까지 입력할 수 있습니다."));
        return false;
    }
    if (qty.isEmpty() || price.isEmpty())
        return true;
    const Money q = Money::fromAmountText(qty);
    const Money p = Money::fromAmountText(price);
    Money supply;
    try {
        supply = InvoiceRules::lineSupply(q, p);
    } catch (const ConvertError&) {
        clearAmounts(row);
        Msg::show(QStringLiteral("공급가액이 처리할 수 있는 금액을 넘었습니다.\r\r수량, 단가를 확인해 주십시오."));
        return false;
    }
    stList->setCell(m_cols.supply, row, InvoiceGrid::shownWon(supply));
    if (m_cols.tax >= 0)
        stList->setCell(m_cols.tax, row, InvoiceGrid::shownWon(InvoiceRules::computedTax(supply, rate())));
    return true;
}

void TaxInvoiceForm::typedSupply(int row)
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

void TaxInvoiceForm::reformatLine(int row)
{
    // Quantity and price keep the decimals typed; supply and tax are whole won,
    // and a zero stays "0".
    for (int col : {m_cols.qty, m_cols.price}) {
        const QString t = stList->cell(col, row).trimmed();
        if (!t.isEmpty())
            stList->setCell(col, row, FormatAmountText(t));
    }
    for (int col : {m_cols.supply, m_cols.tax}) {
        const QString t = col >= 0 ? stList->cell(col, row).trimmed() : QString();
        if (!t.isEmpty())
            stList->setCell(col, row, InvoiceGrid::shownWon(Money::fromAmountText(t)));
    }
}

void TaxInvoiceForm::clearAmounts(int row)
{
    stList->setCell(m_cols.supply, row, QString());
    if (m_cols.tax >= 0)
        stList->setCell(m_cols.tax, row, QString());
}

void TaxInvoiceForm::endOfLine(int row)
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
    const auto previous = InvoiceRules::CheckDateString5(stList->cell(m_cols.date, row), writingDate());
    const int added = stList->appendLine();
    stList->setCell(m_cols.date, added, previous.value_or(InvoiceRules::monthDay(writingDate())));
    stList->goTo(m_cols.date, added);
}

void TaxInvoiceForm::linesChanged()
{
    SetRowLabel(std::max(1, stList->currentLine()));
    CalcSum();
}

void TaxInvoiceForm::gridEntered()
{
    if (stList->lineCount() != 1)
        return;
    const QString d = stList->cell(m_cols.date, 1);
    if (d.isEmpty() || d.contains(QLatin1Char(' ')))
        stList->setCell(m_cols.date, 1, InvoiceRules::monthDay(writingDate()));
}

void TaxInvoiceForm::rateSwitched()
{
    if (m_linesLocked || m_amendment)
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

void TaxInvoiceForm::calcClick(int row)
{
    if (m_linesLocked)
        return;
    if (rate() == TaxRate::Zero) {
        Msg::show(QStringLiteral("영세율은 계산 기능을 제공하지 않습니다."));
        return;
    }
    if (frmPriceCalc || !stList->hasLine(row))
        return;
    auto* d = new TfrmPriceCalc(this);
    frmPriceCalc = d;
    d->TargetGrid = stList;
    d->edRow->setText(QString::number(row));
    d->edCol->setText(QString::number(m_cols.calc));
    const QString supply = stList->cell(m_cols.supply, row).trimmed();
    const QString tax = stList->cell(m_cols.tax, row).trimmed();
    if (!supply.isEmpty() && !tax.isEmpty()) {
        d->edSupplyPrice->setText(supply);
        d->edTax->setText(tax);
        d->edSum->setText(InvoiceGrid::shownWon(Money::fromAmountText(supply) + Money::fromAmountText(tax)));
    }
    execModal(d);
    delete d;
    frmPriceCalc = nullptr;
    CalcSum();
}

// ---------------------------------------------------------------------------
// Fields

void TaxInvoiceForm::lockSheet(bool lines, bool date)
{
    m_linesLocked = lines;
    stList->setReadOnly(lines);
    sbDelLine->setEnabled(!lines);
    for (int r = 1; r <= stList->lineCount(); ++r)
        if (QPushButton* b = calcButton(r))
            b->setEnabled(!lines);
    dpTaxDate->setReadOnly(date);
}

void TaxInvoiceForm::setAmendmentSheet()
{
    m_amendment = true;
    // The amended invoice's parties and type stand: no company refresh, no
    // buyer, product or rate choice, nothing printed here.
    for (QWidget* w : {static_cast<QWidget*>(sbCallHQ), static_cast<QWidget*>(sbCallCust),
                       static_cast<QWidget*>(sbPrint), static_cast<QWidget*>(sbSavePdf)})
        if (w)
            w->setVisible(false);
    if (paTypeCode)
        paTypeCode->setEnabled(false);
}

void TaxInvoiceForm::dayPicked(const QDate& day)
{
    if (dpTaxDate->isReadOnly() || stList->lineCount() == 0)
        return;
    const QString md = day.toString(QStringLiteral("MM-dd"));
    if (!Msg::askYesNo(QStringLiteral("상품목록의 날짜를 ") + md + QStringLiteral("로 변경하시겠습니까?")))
        return;
    for (int r = 1; r <= stList->lineCount(); ++r)
        stList->setCell(m_cols.date, r, md);
}

bool TaxInvoiceForm::dateLeft()
{
    if (isReadOnly())
        return true;
    const bool settled = dpTaxDate->settleDate();
    // Locked lines cannot be redated by the user: they follow the sheet's date.
    if (m_linesLocked && !dpTaxDate->isReadOnly()) {
        const QString md = InvoiceRules::monthDay(writingDate());
        for (int r = 1; r <= stList->lineCount(); ++r)
            if (!InvoiceRules::CheckDateString5(stList->cell(m_cols.date, r), writingDate()))
                stList->setCell(m_cols.date, r, md);
    }
    return settled;
}

bool TaxInvoiceForm::eventFilter(QObject* watched, QEvent* e)
{
    // The grid's cell editors: what each column lets the user type.
    if (watched == stList->viewport() && e->type() == QEvent::ChildPolished) {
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
        return TradeDocumentForm::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    bool handled = false;
    runGuarded([&] {
        // Tab leaves the grid for the payment split, Shift+Tab for the e-mail before it;
        // a cell being typed is taken as it loses the focus.
        const bool tab = k->key() == Qt::Key_Tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool backTab = k->key() == Qt::Key_Backtab;
        auto* cellEditor = qobject_cast<QLineEdit*>(watched);
        const bool inGrid = watched == stList || (cellEditor && cellEditor->property("invoiceKeys").toBool());
        if (inGrid && (tab || backTab)) {
            (backTab ? static_cast<QWidget*>(coCustEmail2) : edCash)->setFocus(Qt::TabFocusReason);
            handled = true;
            return;
        }
        // Then through the payment split and the purpose to "저장".
        QWidget* const payOrder[] = {edCash, edCheck, edDraft, edReceivable, coType, sbIns};
        for (int i = 0; tab && i < 5; ++i)
            if (watched == payOrder[i]) {
                payOrder[i + 1]->setFocus(Qt::TabFocusReason);
                handled = true;
                return;
            }
        if (auto* editor = qobject_cast<QLineEdit*>(watched); editor && editor->property("invoiceKeys").toBool()) {
            const int col = editor->property("lineCol").toInt();
            const bool zero = rate() == TaxRate::Zero && col == m_cols.tax;
            if (zero && (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)) {
                handled = true;
                return;
            }
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && !InvoiceGrid::accepts(m_kind, col, zero, t[0]))
                handled = true;
            return;
        }
        const bool enter = isEnter(k);
        if (watched == dpTaxDate) {
            if (k->key() == Qt::Key_Delete) {
                handled = true;
            } else if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Down) {
                if (dateLeft()) {
                    sbCallCust->setFocus();
                    sbCallCustClick();
                }
                handled = true;
            }
        } else if (watched == coCustCpName || watched == coType) {
            if (k->key() == Qt::Key_Delete || (!k->text().isEmpty() && k->text()[0].isPrint())) {
                handled = true;
            } else if (enter && (watched == coCustCpName || !purchase())) {
                (watched == coType ? static_cast<QWidget*>(sbIns) : edCustEmail1)->setFocus();
                handled = true;
            }
        } else if (watched == edCustEmail1 && (enter || k->key() == Qt::Key_Down)) {
            coCustEmail2->setFocus();
            handled = true;
        } else if (watched == coCustEmail2) {
            if (enter || k->key() == Qt::Key_Down) {
                focusLines();
                handled = true;
            } else if (k->key() == Qt::Key_Backspace) {
                coCustEmail2->setCurrentIndex(-1);
                handled = true;
            } else if (!k->text().isEmpty()) {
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

void TaxInvoiceForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2)
        return;   // no quick product add on an invoice
    TradeDocumentForm::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// Saving

TaxInvoice TaxInvoiceForm::invoice() const
{
    TaxInvoice inv;
    inv.kind = m_kind;
    inv.side = side();
    inv.rate = rate();
    if (purchase()) {
        inv.issueId = edIssueId->text();
        inv.amendCode = coAmendText->currentData().toString();
    }
    inv.pk = edPK->text();
    inv.date = writingDate();
    inv.cash = edCash->text();
    inv.check = edCheck->text();
    inv.draft = edDraft->text();
    inv.receivable = edReceivable->text();
    inv.memo = edMemo->text();
    inv.type = coType->currentText();
    inv.custPk = edCustPK->text();
    inv.custEin = meCustEin->maskedText();
    inv.custEin2 = edCustEin2->text();
    inv.custName = edCustCName->text();
    inv.custCeo = edCustCeo->text();
    inv.custCat1 = edCustCat1->text();
    inv.custAddr = edCustAddr->text();
    inv.custBiz = edCustBiz->text();
    inv.custBCat = edCustBCat->text();
    // The change screens keep a stored contact name that no contact has any more.
    inv.custCpName = coCustCpName->currentIndex() >= 0 || mode() == DocMode::Change ? coCustCpName->currentText()
                                                                                     : QString();
    inv.custCpPn = edCustCpPn->text();
    inv.custEmail1 = edCustEmail1->text();
    inv.custEmail2 = coCustEmail2->currentText();
    inv.hqPk = edHQPK->text();
    inv.hqEin = meHQEin->maskedText();
    inv.hqEin2 = edHQEin2->text();
    inv.hqCName = edHQCName->text();
    inv.hqCeo = edHQCeo->text();
    inv.hqAddr = edHQAddr->text();
    inv.hqBiz = edHQBiz->text();
    inv.hqBCat = edHQBCat->text();
    inv.hqPn = edHQPn->text();
    inv.hqFax = edHQFax->text();
    inv.hqEmail = edHQEmail->text();
    inv.lines = InvoiceGrid::lines(*stList, m_kind);
    return inv;
}

bool TaxInvoiceForm::savedForIssue()
{
    if (!hasUnsavedInput())
        return true;
    // The issuance sends what is stored: what the screen shows goes first, or nothing goes.
    if (!Msg::askYesNo(QStringLiteral("저장하지 않은 내용이 있습니다.\r\r저장한 다음 전송하시겠습니까?")))
        return false;
    if (!saveInvoice())
        return false;
    markSaved();
    return true;
}

TaxSaleStore::SaveResult TaxInvoiceForm::store(TaxInvoice& inv)
{
    if (mode() == DocMode::Change)
        return TaxSaleStore::update(db(), inv);
    return TaxSaleStore::save(db(), inv);
}

bool TaxInvoiceForm::saveInvoice()
{
    if (!purchase() && edIssueId && (!edIssueId->text().isEmpty() || (edRefDocId && !edRefDocId->text().isEmpty()))) {
        // Handed to the issuance service: printed and shown, never changed here.
        Msg::show(TaxSaleStore::issuedMessage(m_kind));
        return false;
    }
    TaxInvoice inv = invoice();
    TaxSaleStore::SaveResult r;
    try {
        r = store(inv);
    } catch (const DbError& e) {
        // Nothing stored; the key chosen stays for the next try.
        edPK->setText(inv.pk);
        showDbError(TaxSaleStore::saveFailedMessage(), e);
        return false;
    }
    edPK->setText(inv.pk);
    if (r.outcome == TaxSaleStore::Outcome::NotFound) {
        Msg::show(TaxSaleStore::notFoundMessage());
        return false;
    }
    if (r.outcome == TaxSaleStore::Outcome::Issued) {
        Msg::show(TaxSaleStore::issuedMessage(m_kind));
        return false;
    }
    if (r.outcome == TaxSaleStore::Outcome::Refused) {
        using F = TaxSaleStore::Field;
        const TaxSaleStore::Refusal& why = *r.refusal;
        // The line dates checked before the refusal stand rewritten.
        for (int i = 1; i <= stList->lineCount() && i <= static_cast<int>(inv.lines.size()); ++i)
            stList->setCell(m_cols.date, i, inv.lines[static_cast<size_t>(i - 1)].date);
        switch (why.field) {
        case F::Company: refuseAt(nullptr, why.message); break;
        case F::Customer: refuseAt(sbCallCust, why.message); break;
        case F::LineAmounts:
            Msg::show(why.message);
            stList->focusCell(m_cols.supply, why.line);
            break;
        case F::LineDate:
            Msg::show(why.message);
            stList->focusCell(m_cols.date, why.line);
            break;
        case F::Totals: refuseAt(edTotal, why.message); break;
        case F::Chain:
        case F::Amendment: refuseAt(nullptr, why.message); break;
        case F::Payment: {
            CalcSum();
            QLineEdit* first = edCash;
            for (QLineEdit* e : {edCash, edCheck, edDraft, edReceivable})
                if (!e->text().trimmed().isEmpty()) {
                    first = e;
                    break;
                }
            refuseAt(first, why.message);
            break;
        }
        }
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The change screens

void TaxInvoiceForm::ShowData(const QString& key)
{
    if (edPK->text() == key)
        loadDocument(key);
    else
        edPK->setText(key);   // loads
}

void TaxInvoiceForm::loadDocument(const QString& key)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(db(), m_kind, key, side());
    if (!inv) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    showInvoice(*inv);
}

void TaxInvoiceForm::showInvoice(const TaxInvoice& shown)
{
    const TaxInvoice* inv = &shown;
    dpTaxDate->setMaskedText(inv->date);
    if (edSendDate)
        edSendDate->setText(inv->sendDate);
    setTotals({inv->supply, inv->tax, inv->total});
    edCash->setText(inv->cash);
    edCheck->setText(inv->check);
    edDraft->setText(inv->draft);
    edReceivable->setText(inv->receivable);
    edMemo->setText(inv->memo);
    coType->setCurrentIndex(std::max(0, coType->findText(inv->type)));
    edIssueId->setText(inv->issueId);
    if (edResult) {
        edRefDocId->setText(inv->refDocId);
        edResult->setText(inv->result);
        edResultText->setText(inv->result.isEmpty() ? QString() : TaxResultMessage(inv->result));
    }
    if (coAmendText) {
        // A code no reason has keeps the selection.
        const int reason = coAmendText->findData(inv->amendCode);
        if (reason >= 0)
            coAmendText->setCurrentIndex(reason);
    }
    if (raTax) {
        // Loading never recomputes a line's tax.
        const QSignalBlocker b(raTax0);
        (inv->rate == TaxRate::Zero ? raTax0 : raTax)->setChecked(true);
    }

    edHQPK->setText(inv->hqPk);
    meHQEin->setMaskedText(inv->hqEin);
    edHQEin2->setText(inv->hqEin2);
    edHQCName->setText(inv->hqCName);
    edHQCeo->setText(inv->hqCeo);
    edHQAddr->setText(inv->hqAddr);
    edHQBiz->setText(inv->hqBiz);
    edHQBCat->setText(inv->hqBCat);
    edHQPn->setText(inv->hqPn);
    edHQFax->setText(inv->hqFax);
    edHQEmail->setText(inv->hqEmail);

    edCustPK->setText(inv->custPk);
    meCustEin->setMaskedText(inv->custEin);
    edCustEin2->setText(inv->custEin2);
    edCustCName->setText(inv->custName);
    edCustCeo->setText(inv->custCeo);
    edCustCat1->setText(inv->custCat1);
    edCustAddr->setText(inv->custAddr);
    edCustBiz->setText(inv->custBiz);
    edCustBCat->setText(inv->custBCat);
    SetCustCp(inv->custPk, inv->custCpName);
    // The stored contact details win over what the contact brought.
    edCustCpPn->setText(inv->custCpPn);
    edCustEmail1->setText(inv->custEmail1);
    {
        const QSignalBlocker b(coCustEmail2);
        int i = coCustEmail2->findText(inv->custEmail2);
        if (i < 0 && !inv->custEmail2.isEmpty()) {
            coCustEmail2->addItem(inv->custEmail2);
            i = coCustEmail2->count() - 1;
        }
        coCustEmail2->setCurrentIndex(i);
    }

    InvoiceGrid::showLines(*stList, inv->lines, m_kind);
    if (stList->lineCount() == 0)
        InitGrid();
    placeCalcButtons();
    SetRowLabel(1);
    if (sbSendMail && (inv->issueId.size() == 24 || inv->result == QLatin1String("SUC001")))
        sbSendMail->setVisible(true);
}

void TaxInvoiceForm::SetCustCp(const QString& custKey, const QString& cpName)
{
    if (custKey.isEmpty())
        return;
    OrgNodes::setStoredContact(coCustCpName, coCustEmail2, db(), custKey, cpName, [this] { coCustCpNameChange(); });
}

void TaxInvoiceForm::ReCallHQ1()
{
    // The snapshot of the invoice changes only when it is saved.
    if (!CompanyStore::load(db())) {
        for (QLineEdit* e : {edHQPK, edHQEin2, edHQCName, edHQCeo, edHQAddr, edHQBiz, edHQBCat, edHQPn, edHQFax, edHQEmail})
            e->clear();
        meHQEin->setMaskedText(QString());
        return;
    }
    ShowHQ1();
}

void TaxInvoiceForm::sbPrintClick()
{
    const InvoicePrint::Options o = InvoicePrint::optionsFor(db(), Session::state(), m_kind, true);
    const auto r = InvoicePrint::print(db(), edPK->text(), o, TfrmQVMain::chosenPrinter());
    if (r == InvoicePrint::Result::NotFound)
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
    if (r == InvoicePrint::Result::Done)
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

void TaxInvoiceForm::sbSavePdfClick()
{
    const InvoicePrint::Options o = InvoicePrint::optionsFor(db(), Session::state(), m_kind, false);
    const QString path = AppPaths::newSavePdf(InvoicePrint::pdfStem(m_kind));
    const auto r = InvoicePrint::exportPdf(db(), edPK->text(), o, path);
    if (r == InvoicePrint::Result::NotFound)
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
    if (r == InvoicePrint::Result::Done)
        StatementOutput::offerToOpen(path);
}
