#pragma once
#include "sales/PdfTs.h"
#include "sales/SaleStatementForm.h"

#include <QPointer>

// "매출거래 입력": a new sales statement. The screen copies its widgets into a
// SaleStatement and hands it to SaleStatementStore; the pickers and quick-add
// dialogs write into it through the caller targets under "TRSA".
class TfrmTransSaleAdd : public SaleStatementForm, public StatementPdfSource {
    Q_OBJECT
public:
    explicit TfrmTransSaleAdd(QWidget* parent = nullptr);

    void FormShow() override;
    void ReadyForm();
    void SetNew();

    void sbInsClick();
    void sbAddClick();
    void sbExitClick();
    // "인쇄" and "PDF저장": the statement stored under edPK.
    void sbPrintClick();
    void sbSavePdfClick();
    void SavePdf() override;
    void SavePdfHalf() override;

protected:
    void startNewDocument() override { ReadyForm(); }
};

extern QPointer<TfrmTransSaleAdd> frmTransSaleAdd;
