#pragma once
#include "reports/StockReports.h"
#include "ui/ChildForm.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// "상품재고 초기이월": every product with its initial stock of a warehouse (or of
// every warehouse, or of none), typed per product and saved as the warehouse's
// initial stock in one transaction.
class TfrmStockAdjustInitial : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmStockAdjustInitial(QWidget* parent = nullptr);

    enum Col { ColPk, ColOrg, ColCode, ColName, ColSize, ColUnit, ColPrice, ColWareHouse, ColQty, ColWareHousePk };

    QPushButton *sbExit, *sbIns, *sbZero, *sbDate;
    QComboBox* coWareHouse;
    QLineEdit* edHQ2PK;
    QLabel* laList;
    StringGrid* stList;

    void ShowHQ2();
    void ShowProd();
    void sbInsClick();
    void DelAll();
    StockReports::InitialChoice choice() const;

protected:
    void FormShow() override;

private:
    // The choice the grid was listed for; none before the first listing.
    std::optional<StockReports::InitialChoice> m_listed;
};

extern QPointer<TfrmStockAdjustInitial> frmStockAdjustInitial;
