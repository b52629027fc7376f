#pragma once
#include "sales/PdfTs.h"
#include "sales/SaleStatementForm.h"

#include <QPointer>

// "매출거래 수정": a stored sales statement, loaded by writing its key into edPK,
// changed ("수정") or deleted ("삭제") through SaleStatementStore. The pickers and
// quick-add dialogs write into it under "TRSE".
class TfrmTransSaleEdit : public SaleStatementForm, public StatementPdfSource {
    Q_OBJECT
public:
    explicit TfrmTransSaleEdit(QWidget* parent = nullptr);

    // The balance before the statement, the statement's own collection left out.
    QLineEdit* edReceivable1;
    QCheckBox* chAdvance;   // "선수금", carried from the stored statement

    void FormShow() override;
    // Reads the statement stored under `key` into the screen.
    void ShowTransSale(const QString& key);
    // Previous balance without the statement's sale row, then ProcSum; the second
    // leaves its collection row out too and ends with ProcSum2.
    void ShowReceivable() override;
    void ShowReceivable2();
    void ProcSum2();
    void CollectSum();
    void ReCallHQ1();
    void ReCallHQ2();

    void sbInsClick();
    void sbDelClick();
    void sbExitClick();
    // "인쇄", "PDF저장" and "반품" of the statement stored under edPK.
    void sbPrintClick();
    void sbSavePdfClick();
    void SavePdf() override;
    void SavePdfHalf() override;
    void sbAddClick();

protected:
    void loadDocument(const QString& key) override;
    void transDateLeft() override;
    void transDateKey() override;
    void collectionLeft(QWidget* w) override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The balance query by the collection date: ShowReceivable2 once it is dated.
    void showBalance();
    // receivable1 read now when a collection dated before the statement needs it.
    void needReceivable1();
    void focusGrid();
};

extern QPointer<TfrmTransSaleEdit> frmTransSaleEdit;
