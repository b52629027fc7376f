#include "taxinvoice/TaxInvoiceForm.h"
#include "taxinvoice/TaxDocButtons.h"

#include "books/PriceLog.h"
#include "core/ServiceText.h"
#include "platform/AppPaths.h"
#include "documents/StatementOutput.h"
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
#include "documents/PriceProposal.h"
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

}

TaxInvoiceForm::TaxInvoiceForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                               QWidget* parent, TradeSide side, bool amended)
    : TradeDocumentForm(mode, side, InvoiceGrid::layout(kind), callerCode, parent),
      m_kind(kind)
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
        // An amendment is not printed here.
        sbPrint->setVisible(!amended);
    }
    sbIns = addButton("sbIns", QStringLiteral("저장"));
    addToolStretch();
    sbExit = addExitButton();

    // ---- The sheet
    InvoiceSheet::Options o;
    o.kind = kind;
    o.side = side;
    o.mode = mode;
    o.callerCode = callerCode;
    o.issuing = issuing;
    o.pdf = issuing;
    o.amended = amended;
    // A one-sheet amendment keeps the amended invoice's buyer, products and type.
    o.buyerPicker = o.products = o.typeChoice = !amended;
    m_sheet = new InvoiceSheet(o, this);
    m_sheet->setSaveButton(sbIns);
    adoptBody(m_sheet, m_sheet->stList, m_sheet->sbDelLine, m_sheet->laList);
    InvoiceSheet* s = m_sheet;
    dpTaxDate = s->dpTaxDate;
    edIssueId = s->edIssueId;
    paTypeCode = s->paTypeCode;
    raTax = s->raTax;
    raTax0 = s->raTax0;
    coAmendText = s->coAmendText;
    edSupply = s->edSupply;
    edTax = s->edTax;
    edTotal = s->edTotal;
    edMemo = s->edMemo;
    edHQPK = s->edHQPK;
    meHQEin = s->meHQEin;
    edHQEin2 = s->edHQEin2;
    edHQCName = s->edHQCName;
    edHQCeo = s->edHQCeo;
    edHQAddr = s->edHQAddr;
    edHQBiz = s->edHQBiz;
    edHQBCat = s->edHQBCat;
    edHQPn = s->edHQPn;
    edHQFax = s->edHQFax;
    edHQEmail = s->edHQEmail;
    sbCallHQ = s->sbCallHQ;
    edCustPK = s->edCustPK;
    meCustEin = s->meCustEin;
    edCustEin2 = s->edCustEin2;
    edCustCName = s->edCustCName;
    edCustCeo = s->edCustCeo;
    edCustAddr = s->edCustAddr;
    edCustBiz = s->edCustBiz;
    edCustBCat = s->edCustBCat;
    coCustCpName = s->coCustCpName;
    coCustEmail2 = s->coCustEmail2;
    edCustCpPn = s->edCustCpPn;
    edCustCat1 = s->edCustCat1;
    edCustEmail1 = s->edCustEmail1;
    sbCallCust = s->sbCallCust;
    sbCallAdd = s->sbCallAdd;
    edCash = s->edCash;
    edCheck = s->edCheck;
    edDraft = s->edDraft;
    edReceivable = s->edReceivable;
    coType = s->coType;
    edSendDate = s->edSendDate;
    edResult = s->edResult;
    edResultText = s->edResultText;
    edRefDocId = s->edRefDocId;
    sbSavePdf = s->sbSavePdf;
    if (sbSavePdf)
        sbSavePdf->setVisible(!amended);

    // ---- Events
    onSignal(sbIns, &QPushButton::clicked, this, [this] {
        if (saveInvoice())
            close();
    });
    if (issuing) {
        onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
        onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
        onSignal(sbSendNTS, &QPushButton::clicked, this, [this] { TaxDocButtons::sbSendNTSClick(this); });
        onSignal(sbSendMail, &QPushButton::clicked, this, [this] { TaxDocButtons::sbSendMailClick(this); });
        onSignal(sbAmend, &QPushButton::clicked, this, [this] { TaxDocButtons::sbAmendClick(this); });
    }

    CallerRegistry::add(formVar, this);
}

TaxInvoiceForm::~TaxInvoiceForm() = default;

TaxRate TaxInvoiceForm::rate() const
{
    return m_sheet->rate();
}

// ---------------------------------------------------------------------------
// Opening

void TaxInvoiceForm::SetNew()
{
    edPK->clear();
    m_sheet->SetNew();
    // A window reused for the next invoice starts with the buttons of one not issued.
    if (sbSendMail)
        sbSendMail->setVisible(false);
    if (sbSendNTS)
        sbSendNTS->setEnabled(true);
    dpTaxDate->setFocus();
}

void TaxInvoiceForm::ShowHQ1()
{
    if (!m_sheet->ShowHQ1())
        SetNew();
}

void TaxInvoiceForm::ReCallHQ1()
{
    m_sheet->ReCallHQ1();
}

void TaxInvoiceForm::InitGrid()
{
    m_sheet->InitGrid();
}

QPushButton* TaxInvoiceForm::calcButton(int row) const
{
    return m_sheet->calcButton(row);
}

void TaxInvoiceForm::calcClick(int row)
{
    m_sheet->calcClick(row);
}

void TaxInvoiceForm::SetRowLabel(int row)
{
    m_sheet->SetRowLabel(row);
}

void TaxInvoiceForm::CalcSum()
{
    m_sheet->CalcSum();
}

void TaxInvoiceForm::sbCallCustClick()
{
    m_sheet->sbCallCustClick();
}

void TaxInvoiceForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    m_sheet->setCustomer(fields, c);
}

void TaxInvoiceForm::setProductLine(int row, Sheet, const ProductChoice& p)
{
    m_sheet->setProductLine(row, p);
}

void TaxInvoiceForm::ShowCustCp()
{
    m_sheet->ShowCustCp();
}

void TaxInvoiceForm::SetCustCp(const QString& custKey, const QString& cpName)
{
    m_sheet->SetCustCp(custKey, cpName);
}

void TaxInvoiceForm::ShowProdPrice()
{
    m_sheet->ShowProdPrice();
}

void TaxInvoiceForm::ShowProdPrice(int row)
{
    m_sheet->ShowProdPrice(row);
}

void TaxInvoiceForm::pickProduct(int row)
{
    m_sheet->pickProduct(row);
}

EnterMove TaxInvoiceForm::lineEnter(int row, int col, EnterMove planned)
{
    return m_sheet->lineEnter(row, col, planned);
}

void TaxInvoiceForm::linesChanged()
{
    m_sheet->linesChanged();
}

void TaxInvoiceForm::lockSheet(bool lines, bool date)
{
    m_sheet->lockSheet(lines, date);
}

void TaxInvoiceForm::dayPicked(const QDate& day)
{
    m_sheet->dayPicked(day);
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
    TaxInvoice inv = m_sheet->invoice();
    inv.pk = edPK->text();
    inv.storedVersion = m_storedVersion;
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
    if (r.outcome == TaxSaleStore::Outcome::Changed) {
        Msg::show(TaxSaleStore::changedMessage(m_kind));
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
            stList->setCell(cols().date, i, inv.lines[static_cast<size_t>(i - 1)].date);
        switch (why.field) {
        case F::Company: refuseAt(nullptr, why.message); break;
        case F::Customer: refuseAt(sbCallCust, why.message); break;
        case F::LineAmounts:
            Msg::show(why.message);
            stList->focusCell(cols().supply, why.line);
            break;
        case F::LineDate:
            Msg::show(why.message);
            stList->focusCell(cols().date, why.line);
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
    m_storedVersion = inv.storedVersion;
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
    m_storedVersion = inv->storedVersion;
    showInvoice(*inv);
}

void TaxInvoiceForm::showInvoice(const TaxInvoice& inv)
{
    m_sheet->showInvoice(inv);
    if (sbSendMail && (inv.issueId.size() == 24 || inv.result == QLatin1String("SUC001")))
        sbSendMail->setVisible(true);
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
