#pragma once
#include "reportframe/ReportFrame.h"

class QCheckBox;
class QComboBox;

// "재고조회": every product's stock over a period, of every warehouse or one, of
// every product or one chosen by the picker; a stock below the safety stock is
// highlighted. A double click shows the product's movements.
class TfrmStockList : public ReportFrame {
    Q_OBJECT
public:
    explicit TfrmStockList(QWidget* parent = nullptr);

    QLineEdit *edHQCName, *edHQPK, *edHQ2PK, *edPdCode, *edPdName;
    QComboBox* coWareHouse;
    QCheckBox* chAll;

    // The warehouse chosen: nullopt for "전체".
    std::optional<QString> chosenWarehouse() const;
    void ShowHQ2();
    void sbCallProdClick();
    void setProduct(const ProductChoice& p) override;
    // The row's stock is below its safety stock.
    static bool highlighted(const ListModel& m, int row);
    QString SaveXls() override;
    void PrintList() override;

protected:
    void FormShow() override;
    void drillDown(int row) override;
};

extern QPointer<TfrmStockList> frmStockList;
