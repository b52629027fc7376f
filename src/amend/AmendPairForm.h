#pragma once
#include "amend/Amendment.h"
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceWindow.h"

class MaskEdit;
class QLabel;
class QLineEdit;

// An amended sales invoice made on two sheets (reasons 01 and 05): the invoice
// window with two sheets, sheet A cancelling the amended invoice (or the part
// a letter of credit covers), sheet B giving it again as corrected (or at zero
// rate). Both sheets are checked against the amended invoice and saved in one
// transaction; the chain and the keys are the sheets' documents. Entry mode starts a new pair from an issued invoice; change
// mode shows a stored pair, saves what of it is not issued, and sends it.
class AmendPairForm : public InvoiceWindow,
                      public HasShowCustCpB,
                      public HasShowProdPriceA,
                      public HasShowProdPriceB {
    Q_OBJECT
public:
    AmendPairForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                  QWidget* parent = nullptr);
    ~AmendPairForm() override;

    InvoiceSheet *sheetA, *sheetB;
    // A letter of credit's opening date (the taxed entry screen, reason 05).
    MaskEdit* dpLocalDate = nullptr;
    QLineEdit *edAmendTextA, *edAmendTextB;

    // Entry: both sheets for `reason` of the invoice stored under `key`;
    // whole: a letter of credit for the whole invoice (else for the part
    // typed on sheet A). False, with the message, when the invoice is not stored.
    bool ShowData(const QString& key, const QString& reason, bool whole);
    // Change: the stored pair of which `key` is either sheet. False, with the
    // message, when the pair is not stored whole.
    bool ShowPair(const QString& key);
    // Checks and stores both sheets (the change screen: those not issued);
    // true when stored.
    bool SaveTaxSaleAB();

    void ShowCustCpB() override;
    void ShowProdPriceA() override;
    void ShowProdPriceB() override;
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    bool save() override { return SaveTaxSaleAB(); }
    std::optional<QList<TaxInvoice>> storedSheets() override;
    void showStoredSheets() override;

private:
    // The pair as stored, on the sheets; the results not [성공] told when asked.
    bool showStoredPair(const QString& key, bool tellResults);
    void showPair(const QString& reason, bool whole);
    // 05 of a part: sheet B follows sheet A's lines, signs turned, at zero rate.
    void mirror();
    // The opening date into both memos; false when the user keeps the screen to correct it.
    bool takeOpeningDate();
    void openingDateChanged();
    QLineEdit* sheetBox(InvoiceSheet* s, const char* name, const QString& caption);

    QLabel* laLocalDate = nullptr;
    // The pair as started or loaded; each sheet owns its document from it.
    Amendment::Pair m_pair;
    bool m_letterOfCredit = false;
    bool m_part = false;
    bool m_mirroring = false;
};
