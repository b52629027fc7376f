#pragma once
#include "reportframe/ReportFrame.h"

class ProductLists;
class QComboBox;

// "상품재고 조정": the adjustments of a period (page "기간별 재고조정 이력") and
// every stock row of one product (page "상품별 재고조정 이력"); deletes one
// product's row of an adjustment batch, prints the page in front and opens the entry.
class TfrmStockAdjust : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmStockAdjust(QWidget* parent = nullptr);

    QPushButton *sbAdd, *sbDel, *sbProd;
    QComboBox *coWareHouse, *coWareHouseP;
    QLineEdit *edHQ2PK, *edHq2pkP, *edName, *edEin;
    MaskEdit *dpProd1, *dpProd2;
    ListGrid *stListDate, *stListProd;
    ProductLists* apProd;

    void ShowHQ2();
    void chooseProduct(ListGrid* list, int row);
    void sbDelClick();
    void sbAddClick();
    void PrintList() override;
    std::optional<QString> warehouseOf(const QComboBox* box) const;
    QString productKey() const { return m_pdPk; }

protected:
    void FormShow() override;
    void refresh() override;

private:
    QString m_pdPk;
    void showProductRows();
};

extern QPointer<TfrmStockAdjust> frmStockAdjust;
