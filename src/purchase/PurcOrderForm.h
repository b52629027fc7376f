#pragma once
#include "documents/LetterForm.h"
#include "purchase/PurchaseOrder.h"

class MaskEdit;

// What the purchase order entry and change screens share: the letter's
// addressee (supplier, attention, contact, payment terms) and orderer (own
// company, department and person in charge) blocks, the dates and memo, the
// 14-column grid, the totals and four remarks. The screen copies its widgets
// into a PurchaseOrder and hands it to PurcOrderStore; the pickers write into
// it under its caller code ("POA", "POE").
class PurcOrderForm : public LetterForm, public HasProcSum {
    Q_OBJECT
public:
    PurcOrderForm(DocMode mode, const QString& formVar, const QString& callerCode, QWidget* parent = nullptr);
    ~PurcOrderForm() override;

    QLineEdit* edCon1;
    MaskEdit *dpDate, *dpDate2;
    QLineEdit *edMemo, *edSupply, *edTax, *edTotal;
    QLineEdit *edRemark1, *edRemark2, *edRemark3, *edRemark4;
    QPushButton *sbIns, *sbExit;

    const PurchaseOrder& order() const { return m_o; }

    void ProcSum() override;
    void sbCallCustClick() override;
    // "저장" / "수정".
    virtual void sbInsClick() = 0;

    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    CompanyFields companyFields() override;
    // The widgets into the value, lines included.
    void takeScreen();
    // The value on the screen: header, totals and lines.
    void showOrder();
    // Stores the screen's order: inserted, or rewritten under its key. True
    // once stored; refusals and failures have been shown.
    bool saveOrder(bool insert);

    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void fieldChanged(QWidget* w) override;
    void ShowProdPrice(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    PurchaseOrder m_o;
};
