#pragma once
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceLineGrid.h"
#include "taxinvoice/InvoiceSheet.h"
#include "taxinvoice/InvoiceWindow.h"
#include "taxinvoice/TaxSaleStore.h"

class QLineEdit;

// The sales invoice screen, taxed (세금계산서) or tax-free (계산서): the invoice
// window with one sheet (InvoiceSheet: the writing date, the supplier and the
// buyer, up to four lines with their arithmetic, the totals, the payment split
// and the purpose) under the buttons that save, issue and print it; the
// sheet's widgets go by their names on the screen too. The entry screens are
// this form in entry mode under "TASA" / "TFSA"; the change screens use the
// same form, grid and rules under their own codes. The pickers write into it
// through the caller targets and call ShowCustCp and ShowProdPrice.
// On the purchase side the same form records an invoice a supplier sent: the
// supplier is the customer picked, the own company the buyer; the approval
// number and the amendment reason are typed, and nothing is issued or printed.
class TaxInvoiceForm : public InvoiceWindow,
                       public InvoiceSheetWidgets,
                       public HasShowCustCp,
                       public HasShowProdPrice {
    Q_OBJECT
public:
    TaxInvoiceForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                   QWidget* parent = nullptr, TradeSide side = TradeSide::Sale, bool amended = false);
    ~TaxInvoiceForm() override;

    // The invoice's key, never shown and never read back: on the change
    // screens writing a key into it loads that invoice. It shows the key of
    // the sheet's document.
    QLineEdit* edPK;

    InvoiceSheet* sheet() const { return m_sheet; }
    const InvoiceGrid::Columns& cols() const { return m_sheet->cols(); }
    TaxRate rate() const { return m_sheet->rate(); }

    // The published steps.
    void SetNew();
    void ShowHQ1();
    void ReCallHQ1() { m_sheet->ReCallHQ1(); }
    void InitGrid() { m_sheet->InitGrid(); }
    void CalcSum() { m_sheet->CalcSum(); }
    void SetRowLabel(int row) { m_sheet->SetRowLabel(row); }
    void ShowCustCp() override { m_sheet->ShowCustCp(); }
    void ShowProdPrice() override { m_sheet->ShowProdPrice(); }
    void sbCallCustClick() { m_sheet->sbCallCustClick(); }
    void SetCustCp(const QString& custKey, const QString& cpName) { m_sheet->SetCustCp(custKey, cpName); }
    // The change screens: the stored invoice under `key` onto the screen (blank,
    // with a message, when it is not stored); the contacts with the stored name
    // chosen; the supplier refreshed from the company's record.
    void ShowData(const QString& key);
    // An invoice value onto the screen, totals as given (never recomputed); it
    // becomes the sheet's document.
    void showInvoice(const TaxInvoice& inv);
    // Lines locked: no typing, recomputation, calculator or deletion; their
    // dates follow the writing date. Date locked: the writing date too.
    void lockSheet(bool lines, bool date) { m_sheet->lockSheet(lines, date); }
    bool linesLocked() const { return m_sheet->linesLocked(); }
    // The "계산" button of line `row`: the price calculator for it.
    void calcClick(int row) { m_sheet->calcClick(row); }
    QPushButton* calcButton(int row) const { return m_sheet->calcButton(row); }
    // A day picked in the date's calendar: asks to move every line date to it.
    void dayPicked(const QDate& day) { m_sheet->dayPicked(day); }
    // The screen as an invoice: the sheet's document as edited.
    TaxInvoice invoice() const { return m_sheet->invoice(); }

protected:
    // Checks and stores the screen's invoice; true when it was stored. What
    // came of it is shown as for every invoice window (storeSheets).
    bool saveInvoice();
    // What the save does with the checked invoice (the entry: insert).
    virtual TaxSaleStore::SaveResult store(TaxInvoice& inv);
    // Loads the invoice whose key was written into edPK (the change screens).
    virtual void loadDocument(const QString& key);

    bool save() override { return saveInvoice(); }
    std::optional<QList<TaxInvoice>> storedSheets() override;

private:
    // The document's key into edPK, loading nothing.
    void showKey();

    InvoiceSheet* m_sheet;
};
