#pragma once
#include "documents/StatementListScreen.h"

#include <QPointer>

// "매출거래": the stored sales statements by period (or summed per customer),
// by customer and by a search; opens the entry and change screens, deletes a
// statement with every row it wrote, and prints the list.
class TfrmTransSale : public StatementListScreen {
    Q_OBJECT
public:
    explicit TfrmTransSale(QWidget* parent = nullptr);

    // Columns of stTransDate and stTransR; stTransCust has no customer columns.
    enum Col {
        ColPk, ColDate, ColCust, ColEin, ColProd, ColSupply, ColTax, ColDiscount, ColTotal, ColCollected, ColSpare,
        ColShipDate, ColWarehouse, ColMemo
    };
    enum CustCol {
        CColPk, CColDate, CColProd, CColSupply, CColTax, CColDiscount, CColTotal, CColCollected, CColSpare,
        CColShipDate, CColWarehouse, CColMemo
    };

    // Tool bar.
    QPushButton *sbInsTs, *sbPreview, *sbPrint, *sbAdd, *sbEdit, *sbDel, *sbExit;
    QCheckBox* chMemo;

    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbExitClick();
    void sbInsTsClick();
    void chMemoClick();

protected:
    void FormShow() override;
    void openRow(int page, int row) override;
    void sbPrintClick() override;
    void sbPreviewClick() override;

private:
    QString selectedKey(int page) const;
    void fillReport(int page, Report& r);

    // The period each tab's rows were listed for; empty dates for "전체".
    QString m_listed1[3], m_listed2[3];
};

extern QPointer<TfrmTransSale> frmTransSale;
