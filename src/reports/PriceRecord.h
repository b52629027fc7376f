#pragma once
#include "reports/StatusReports.h"

class QComboBox;
class ProductLists;

// The unit price histories (판매단가 / 구매단가 변동이력 조회): the prices of one
// product in a period from the price log, with VAT treatment and customer. The
// products are listed left (all, or found by a bound search); a click on one
// chooses it and searches. The side is the twin: CPO_Log or CPI_Log.
class PriceRecord : public ReportFrame {
    Q_OBJECT
public:
    PriceRecord(ReportSide side, QWidget* parent = nullptr);

    ListGrid *stProd, *stProdR;
    QLabel *laLine, *laLineR;
    QComboBox* coRef;
    QLineEdit *edRef, *edProdCode, *edProdName, *edPK;
    QPushButton* sbRef;

    // The product lists: every product, and those the search text finds.
    void ShowProdList();
    bool sbRefClick();
    // A product of a list chosen: its code and name shown, its history searched.
    void chooseProduct(ListGrid* list, int row);
    void PrintList() override;
    ReportFilter reportFilter(int mode) const override;

protected:
    void FormShow() override;
    void sbDateClick() override;

private:
    ReportSide m_side;
    ProductLists* m_lists;
};
