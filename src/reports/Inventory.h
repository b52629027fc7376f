#pragma once
#include "reportframe/ReportFrame.h"
#include "reports/StockReports.h"

class ProductLists;

// "재고수불장": the stock movements of one product (page "품목별", with the opening
// stock before the period, so that its closing stock is the stock at the end
// date) or of one customer (page "거래처별"), summed by kind.
class TfrmInventory : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmInventory(QWidget* parent = nullptr);

    ProductLists* apProd;
    QLineEdit *edPdPk, *edPdCode, *edPdName;
    MaskEdit *dpProd1, *dpProd2, *dpCust1, *dpCust2;
    QPushButton *sbProd, *sbCust;
    ListGrid *stListProd, *stListCust;

    // The product of a list row: its ledger is searched.
    void chooseProduct(ListGrid* list, int row);
    void PrintList() override;
    QString SavePdf() override;
    QString SaveXls() override;
    StockReports::LedgerSums sums(int page) const { return m_sums[page]; }
    QString totalsText(int page) const;

protected:
    void FormShow() override;
    void sbDateClick() override;
    void openRow(int page, int row) override;

private:
    QString m_pdPk;
    StockReports::LedgerSums m_sums[2];
    bool refusedEmpty(const QString& text);
};

extern QPointer<TfrmInventory> frmInventory;
