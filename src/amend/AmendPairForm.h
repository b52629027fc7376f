#pragma once
#include "amend/Amendment.h"
#include "master/CallerTargets.h"
#include "taxinvoice/InvoiceSheet.h"
#include "ui/ChildForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// An amended sales invoice made on two sheets (reasons 01 and 05), one under
// the other in a scroll box: sheet A cancels the amended invoice (or the part
// a letter of credit covers), sheet B gives it again as corrected (or at zero
// rate). Both sheets are checked against the amended invoice and saved in one
// transaction under one counter.
class AmendPairForm : public ChildForm,
                      public CustomerTarget,
                      public ProductLineTarget,
                      public HasShowCustCpB,
                      public HasShowProdPriceA,
                      public HasShowProdPriceB {
    Q_OBJECT
public:
    AmendPairForm(InvoiceKind kind, const QString& callerCode, const QString& formVar, QWidget* parent = nullptr);

    InvoiceKind kind() const { return m_kind; }

    InvoiceSheet *sheetA, *sheetB;
    QScrollArea* ScrollBox1;
    QLabel *laInfoTextA, *laInfoTextB;
    QPushButton *sbIns, *sbExit, *sbGoDown, *sbGoUp;
    QLineEdit *edOriPk, *edPrePk, *edPKA, *edPKB;
    QLineEdit *edAmendTextA, *edAmendTextB, *edAmendCodeA, *edAmendCodeB, *edOriIssueIdA, *edOriIssueIdB;

    // Both sheets for `reason` of the invoice stored under `key`; whole: a
    // letter of credit for the whole invoice (else for the part typed on
    // sheet A). False, with the message, when the invoice is not stored.
    bool ShowData(const QString& key, const QString& reason, bool whole);
    // Checks and stores both sheets; true when both were stored.
    bool SaveTaxSaleAB();
    void sbGoUpClick();
    void sbGoDownClick();

    void ShowCustCpB() override;
    void ShowProdPriceA() override;
    void ShowProdPriceB() override;
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

private:
    // 05 of a part: sheet B follows sheet A's lines, signs turned, at zero rate.
    void mirror();
    QLineEdit* sheetBox(InvoiceSheet* s, const char* name, const QString& caption);

    InvoiceKind m_kind;
    Amendment::Pair m_pair;
    bool m_part = false;
    bool m_mirroring = false;
};

// Brings the entry screen to the front or creates it and fills it; a screen
// holding unsaved input asks first. nullptr when it was kept or nothing was found.
AmendPairForm* openAmendPairEntry(InvoiceKind kind, const QString& originalKey, const QString& reason, bool whole);
