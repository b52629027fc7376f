#pragma once
#include "sales/Estimate.h"
#include "documents/LetterForm.h"

class MaskEdit;

// The controls and rules the estimate entry and change screens share: the
// addressee, terms, supplier and manager panels, the 14-column grid, the totals
// and remarks. The screen copies its widgets into an Estimate and hands it to
// EstimStore; the pickers write into it under its caller code ("ESSA", "ESSE").
class EstimForm : public LetterForm, public HasFindOrgInfo, public HasProcSum {
    Q_OBJECT
public:
    EstimForm(DocMode mode, const QString& formVar, const QString& callerCode, QWidget* parent = nullptr);
    ~EstimForm() override;

    MaskEdit* dpDate;
    QLineEdit *edCon1, *edCon2;
    QLineEdit *edSupply, *edTax, *edTotal, *edDiscount, *edMemo;
    QLineEdit* edRemark[4];
    QPushButton *sbIns, *sbInsTs, *sbExit;

    const Estimate& estimate() const { return m_e; }

    void FindOrgInfo() override;
    void ProcSum() override;
    void sbCallCustClick() override;
    void sbInsTsClick();
    // "저장" / "수정".
    virtual void sbInsClick() = 0;

    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    CompanyFields companyFields() override;
    // The widgets into the value (lines included).
    void takeScreen();
    // Shows the value: header, totals and lines.
    void showEstimate();
    // Saves the screen's estimate: inserted, or rewritten under its key. True
    // once it is stored; refusals and failures have been shown.
    bool saveEstimate(bool insert);

    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    Estimate m_e;

private:
    void ShowProdPrice(int row) override;
};
