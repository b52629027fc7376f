#pragma once
#include "reportframe/ReportFrame.h"

// "재고조회 - 상품별 상세보기": the movements of one product over the period of
// the stock list, in the warehouse it showed; opened by its double click.
class TfrmStockListView : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmStockListView(QWidget* parent = nullptr);

    QLineEdit *edProd, *edStock, *edWareHouse;

    // Shows the movements of the product over the period, in the warehouse (nullopt: all).
    void showProduct(const QString& pdPk, const QString& name, const QString& stock, const QString& date1,
                     const QString& date2, const std::optional<QString>& warehouse, const QString& warehouseName);
    QString productKey() const { return m_pdPk; }

    void PrintList() override;

protected:
    void drillDown(int row) override;

private:
    QString m_pdPk;
    std::optional<QString> m_warehouse;
};

extern QPointer<TfrmStockListView> frmStockListView;
