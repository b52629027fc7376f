#pragma once
#include "documents/TradeSide.h"
#include "frames/DocumentScreen.h"
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceLineGrid.h"
#include "taxinvoice/IssueRequest.h"
#include "taxinvoice/TaxInvoice.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QWidget>
#include <functional>

class FieldChain;
class LineGrid;
class MaskEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The widgets of an invoice sheet under their component names. A window of
// one sheet offers them under the same names (they are the sheet's widgets).
struct InvoiceSheetWidgets {
    MaskEdit* dpTaxDate = nullptr;
    QLineEdit* edIssueId = nullptr;
    QGroupBox* paTypeCode = nullptr;           // tax invoices only
    QRadioButton *raTax = nullptr, *raTax0 = nullptr;
    QComboBox* coAmendText = nullptr;          // purchase invoices only: the reason, its code as item data
    QLineEdit *edSupply = nullptr, *edTax = nullptr, *edTotal = nullptr, *edMemo = nullptr;
    // Supplier.
    QLineEdit* edHQPK = nullptr;
    MaskEdit* meHQEin = nullptr;
    QLineEdit *edHQEin2 = nullptr, *edHQCName = nullptr, *edHQCeo = nullptr, *edHQAddr = nullptr, *edHQBiz = nullptr,
              *edHQBCat = nullptr, *edHQPn = nullptr, *edHQFax = nullptr, *edHQEmail = nullptr;
    QPushButton* sbCallHQ = nullptr;
    // Buyer.
    QLineEdit* edCustPK = nullptr;
    MaskEdit* meCustEin = nullptr;
    QLineEdit *edCustEin2 = nullptr, *edCustCName = nullptr, *edCustCeo = nullptr, *edCustAddr = nullptr,
              *edCustBiz = nullptr, *edCustBCat = nullptr;
    QComboBox *coCustCpName = nullptr, *coCustEmail2 = nullptr;
    QLineEdit *edCustCpPn = nullptr, *edCustCat1 = nullptr, *edCustEmail1 = nullptr;
    QPushButton *sbCallCust = nullptr, *sbCallAdd = nullptr;
    // Lines.
    LineGrid* stList = nullptr;
    QPushButton* sbDelLine = nullptr;
    QLabel* laList = nullptr;
    // Payment split and purpose.
    QLineEdit *edCash = nullptr, *edCheck = nullptr, *edDraft = nullptr, *edReceivable = nullptr;
    QComboBox* coType = nullptr;
    // Issuing sheets only (nullptr otherwise).
    QLineEdit *edSendDate = nullptr, *edResult = nullptr, *edResultText = nullptr, *edRefDocId = nullptr;
    QPushButton* sbSavePdf = nullptr;
};

// One invoice sheet: the writing date, the approval number and memo, the
// supplier and the buyer (contact and two e-mails), up to four lines with
// their arithmetic and calculator, the totals, the payment split and the
// purpose. A window holds it once (invoices, one-sheet amendments) or twice
// (two-sheet amendments: every widget's name then ends in the sheet's letter).
// The sheet knows nothing of saving or issuing: the window takes its value
// (invoice()) and shows a stored one (showInvoice()).
//
// The sheet owns one document: the invoice it shows, stored or started, with
// what no box edits (its key, the stored version, the chain links, the
// issuance ids). Boxes show that document; nothing is read back from a box
// the user cannot type into.
class InvoiceSheet : public QWidget, public LineGridHooks, public InvoiceSheetWidgets {
    Q_OBJECT
public:
    struct Options {
        InvoiceKind kind = InvoiceKind::Taxed;
        TradeSide side = TradeSide::Sale;
        DocMode mode = DocMode::Entry;
        // The customer picker's caller code; the product picker's is it plus the line.
        QString callerCode;
        // The send state boxes (approval number shown, send date, result) and "PDF저장".
        bool issuing = false;
        bool pdf = false;
        // An amended sheet: the company's own record is never read, the
        // supplier stands as the amended invoice has it.
        bool amended = false;
        // The buyer button, the product picker and the rate choice.
        bool buyerPicker = true, products = true, typeChoice = true;
        // The product picker's caller code before the line; empty: callerCode.
        QString productCode;
        // "A" or "B" on a window holding two sheets; appended to every name.
        QString suffix;
    };

    InvoiceSheet(const Options& o, QWidget* parent = nullptr);
    ~InvoiceSheet() override;

    InvoiceKind kind() const { return m_o.kind; }
    bool taxed() const { return m_o.kind == InvoiceKind::Taxed; }
    bool purchase() const { return m_o.side == TradeSide::Purchase; }
    bool amended() const { return m_o.amended; }
    const InvoiceGrid::Columns& cols() const { return m_cols; }


    // Where Tab from the purpose and Enter on it go (the window's "저장").
    void setSaveButton(QPushButton* b) { m_save = b; }
    // The row of the caption above the sheet (the reason of an amendment).
    void insertHeaderRow(QLayout* row);

    TaxRate rate() const;
    QString writingDate() const;

    // Empty, dated today, one empty line, the normal rate.
    void SetNew();
    // The company's record into the supplier; false when there is none (the
    // supplier is then empty). An amended sheet reads nothing and keeps its supplier.
    bool ShowHQ1();
    void ReCallHQ1();
    void InitGrid();
    void CalcSum();
    void SetRowLabel(int row);
    void ShowCustCp();
    void ShowProdPrice();
    void ShowProdPrice(int row);
    void SetCustCp(const QString& custKey, const QString& cpName);
    void sbCallCustClick();
    void setCustomer(TargetFields fields, const CustomerChoice& c);
    void setProductLine(int row, const ProductChoice& p);
    // The sheet as an invoice: the document with what the boxes and lines
    // hold as typed; its type code is the store's to decide.
    TaxInvoice invoice() const;
    // An invoice value onto the sheet, totals as given (never recomputed); it
    // becomes the sheet's document.
    void showInvoice(const TaxInvoice& inv);
    const TaxInvoice& document() const { return m_doc; }
    // What a save stored (key, version, counter, chain) becomes the document;
    // the boxes, which showed what was stored, stay as they are.
    void keepStored(const TaxInvoice& stored) { m_doc = stored; }
    // On a change screen of a sheet that takes goods back: what its part held
    // before the sheet, which a quantity typed takes its share of (a new
    // sheet takes it of the lines it started from).
    void holdBefore(std::vector<InvoiceLine> lines) { m_heldBefore = std::move(lines); }
    // What a send left stored (its ids, result, the stored version) becomes
    // the document and its send boxes show it; what was typed stays.
    void showSendState(const TaxInvoice& stored);
    // Whether the boxes and lines hold anything the document does not.
    bool holdsTyping() const;
    // The key a save chose, kept for the next try also when the save failed.
    void keepKey(const QString& key) { m_doc.pk = key; }
    // Handed to the issuance service (an approval number or a document id):
    // a sales sheet is then printed and shown, never changed.
    bool issued() const;
    // A store's refusal of this sheet: its message (`text`, said as the
    // window words it) and the focus on the field refused; the line dates the
    // checks rewrote (`checked`) stand on the sheet.
    void refuse(const TaxSaleStore::Refusal& why, const QString& text, const TaxInvoice& checked);
    // Lines locked: no typing, recomputation, calculator or deletion; their
    // dates follow the writing date. Date locked: the writing date too.
    void lockSheet(bool lines, bool date);
    bool linesLocked() const { return m_linesLocked; }
    void calcClick(int row);
    QPushButton* calcButton(int row) const;
    // A day picked in the date's calendar: asks to move every line date to it.
    void dayPicked(const QDate& day);
    // The rate choice and the product picker offered or not.
    void setTypeChoice(bool on);
    void setProducts(bool on) { m_o.products = on; }
    // The lines and totals of `inv` onto the sheet, nothing else.
    void showLines(const TaxInvoice& inv);
    // The cursor into the grid at the current line's first column.
    void focusLines();

    // LineGridHooks
    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void linesChanged() override;
    void pickProduct(int row) override;
    void productTypingRefused(int row, int col) override;

signals:
    // The totals were summed again from the lines (a line typed, picked, deleted or calculated).
    void amountsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void endOfLine(int row);
    bool amountEnter(int row, int col);
    // What a quantity typed at the price a take-back line started with takes
    // back of what the line holds; none for any other line or price.
    std::optional<InvoiceRules::Share> takenBack(int row, Money qty, Money price) const;
    void typedSupply(int row);
    void reformatLine(int row);
    void rateSwitched();
    void coCustCpNameChange();
    // The date settled; false when it had to be repaired (the user was told).
    bool dateLeft();
    void gridEntered();
    void placeCalcButtons();
    void setTotals(const InvoiceRules::Totals& t);
    void clearAmounts(int row);
    void linesTouched();

    Options m_o;
    InvoiceGrid::Columns m_cols;
    TaxInvoice m_doc;
    std::vector<InvoiceLine> m_heldBefore;
    // The line amounts whose totals were last said to be too large: said once,
    // not again at every move of the cursor over the same lines.
    QStringList m_totalsRefused;
    QVBoxLayout* m_top;
    FieldChain* m_keys;
    QPushButton* m_save = nullptr;
    bool m_linesLocked = false;
    QString m_custPhone;   // the buyer's phone when no contact gives one
    int m_cpIndex = -1;    // the contact whose details are shown
};
