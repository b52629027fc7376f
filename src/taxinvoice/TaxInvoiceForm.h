#pragma once
#include "documents/TradeDocumentForm.h"
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceLineGrid.h"
#include "taxinvoice/InvoiceSheet.h"
#include "taxinvoice/TaxSaleStore.h"

class MaskEdit;
class QComboBox;
class QGroupBox;
class QRadioButton;

// The sales invoice screen, taxed (세금계산서) or tax-free (계산서): one
// invoice sheet (InvoiceSheet: the writing date, the supplier and the buyer,
// up to four lines with their arithmetic, the totals, the payment split and
// the purpose) under the buttons that save, issue and print it; the sheet's
// widgets are the screen's members of the same names. The entry screens
// are this form in entry mode under "TASA" / "TFSA"; the change screens use
// the same form, grid and rules under their own codes. The pickers write into
// it through the caller targets and call ShowCustCp and ShowProdPrice.
// On the purchase side the same form records an invoice a supplier sent: the
// supplier is the customer picked, the own company the buyer; the approval
// number and the amendment reason are typed, and nothing is issued or printed.
class TaxInvoiceForm : public TradeDocumentForm, public HasShowCustCp, public HasShowProdPrice {
    Q_OBJECT
public:
    TaxInvoiceForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                   QWidget* parent = nullptr, TradeSide side = TradeSide::Sale, bool amended = false);
    ~TaxInvoiceForm() override;

    InvoiceSheet* sheet() const { return m_sheet; }
    InvoiceKind kind() const { return m_kind; }
    bool taxed() const { return m_kind == InvoiceKind::Taxed; }
    bool purchase() const { return side() == TradeSide::Purchase; }
    const InvoiceGrid::Columns& cols() const { return m_sheet->cols(); }

    MaskEdit* dpTaxDate;
    QLineEdit* edIssueId;
    QGroupBox* paTypeCode = nullptr;           // tax invoices only
    QRadioButton *raTax = nullptr, *raTax0 = nullptr;
    QComboBox* coAmendText = nullptr;          // purchase invoices only: the reason, its code as item data
    QLineEdit *edSupply, *edTax = nullptr, *edTotal, *edMemo;
    // Supplier.
    QLineEdit* edHQPK;
    MaskEdit* meHQEin;
    QLineEdit *edHQEin2, *edHQCName, *edHQCeo, *edHQAddr, *edHQBiz, *edHQBCat, *edHQPn, *edHQFax, *edHQEmail;
    QPushButton* sbCallHQ;
    // Buyer.
    QLineEdit* edCustPK;
    MaskEdit* meCustEin;
    QLineEdit *edCustEin2, *edCustCName, *edCustCeo, *edCustAddr, *edCustBiz, *edCustBCat;
    QComboBox *coCustCpName, *coCustEmail2;
    QLineEdit *edCustCpPn, *edCustCat1, *edCustEmail1;
    QPushButton* sbCallCust;
    // Payment split and purpose.
    QLineEdit *edCash, *edCheck, *edDraft, *edReceivable;
    QComboBox* coType;
    QPushButton *sbIns, *sbExit;
    // The change screens only (nullptr on the entry screens).
    QLineEdit *edSendDate = nullptr, *edResult = nullptr, *edResultText = nullptr, *edRefDocId = nullptr;
    QPushButton *sbAmend = nullptr, *sbSendMail = nullptr, *sbSendNTS = nullptr, *sbPrint = nullptr,
                *sbSavePdf = nullptr;

    TaxRate rate() const;

    // The published steps.
    void SetNew();
    void ShowHQ1();
    void InitGrid();
    void CalcSum();
    void SetRowLabel(int row);
    void ShowCustCp() override;
    void ShowProdPrice() override;
    void sbCallCustClick();
    // The change screens: the stored invoice under `key` onto the screen (blank,
    // with a message, when it is not stored); the contacts with the stored name
    // chosen; the supplier refreshed from the company's record.
    void ShowData(const QString& key);
    // An invoice value onto the screen, totals as given (never recomputed).
    void showInvoice(const TaxInvoice& inv);
    // Lines locked: no typing, recomputation, calculator or deletion; their
    // dates follow the writing date. Date locked: the writing date too.
    void lockSheet(bool lines, bool date);
    bool linesLocked() const { return m_sheet->linesLocked(); }
    void SetCustCp(const QString& custKey, const QString& cpName);
    void ReCallHQ1();
    // "인쇄" and "PDF저장": the invoice stored under edPK.
    void sbPrintClick();
    void sbSavePdfClick();
    // The "계산" button of line `row`: the price calculator for it.
    void calcClick(int row);
    QPushButton* calcButton(int row) const;
    // The screen as an invoice: header fields and the grid's lines.
    TaxInvoice invoice() const;
    // Before the issuance takes the stored invoice: true when the screen holds
    // nothing unsaved, or the user agreed to save it and it was saved.
    bool savedForIssue();
    // A day picked in the date's calendar: asks to move every line date to it.
    void dayPicked(const QDate& day);

    // Caller targets.
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

protected:
    // Checks and stores the screen's invoice; true when it was stored. A
    // refusal focuses its field; a database error is shown and the screen,
    // its key included, stays as it was.
    bool saveInvoice();
    // What the save does with the checked invoice (the entry: insert).
    virtual TaxSaleStore::SaveResult store(TaxInvoice& inv);

    void loadDocument(const QString& key) override;
    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void linesChanged() override;
    void pickProduct(int row) override;
    void quickAddProduct(int) override {}
    void quickAddKey() override {}
    void ShowProdPrice(int row) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    InvoiceKind m_kind;
    InvoiceSheet* m_sheet;
    // The stored rows as loaded or last saved here: a change must still find them.
    QByteArray m_storedVersion;
};
