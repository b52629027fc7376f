#pragma once
#include "master/PeriodListScreen.h"

#include <QPointer>

class MaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "매출거래": the stored sales statements by period (or summed per customer),
// by customer and by a search; opens the entry and change screens, deletes a
// statement with every row it wrote, and prints the list.
class TfrmTransSale : public PeriodListScreen {
    Q_OBJECT
public:
    explicit TfrmTransSale(QWidget* parent = nullptr);

    enum Page { PageDate, PageCust, PageRef };
    // Columns of stTransDate and stTransR; stTransCust has no customer columns.
    enum Col {
        ColPk, ColDate, ColCust, ColEin, ColProd, ColSupply, ColTax, ColDiscount, ColTotal, ColCollected, ColSpare,
        ColShipDate, ColWarehouse, ColMemo
    };
    enum CustCol {
        CColPk, CColDate, CColProd, CColSupply, CColTax, CColDiscount, CColTotal, CColCollected, CColSpare,
        CColShipDate, CColWarehouse, CColMemo
    };

    QTabWidget* apList;
    // Period tab.
    MaskEdit *dpDate1, *dpDate2;
    QCheckBox* chGroup;
    QPushButton *sbSelDate1, *sbDateAll, *sbDate;
    ListGrid* stTransDate;
    QLabel *laTransDate, *laTaxDateTotal;
    // Customer tab.
    MaskEdit *dpCust1, *dpCust2;
    QPushButton *sbSelDate2, *sbCust;
    QTabWidget* apCust;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;
    QComboBox* coR;
    QLineEdit* edR;
    QPushButton* sbR;
    QLineEdit *edCustPK, *edName, *edEin;
    ListGrid* stTransCust;
    QLabel *laTransCust, *laTaxCustTotal;
    // Search tab.
    QComboBox* coRef;
    QLineEdit* edRef;
    MaskEdit *dpRef1, *dpRef2;
    QPushButton *sbSelDate3, *sbRef;
    ListGrid* stTransR;
    QLabel *laTransR, *laTaxRefTotal;
    // Tool bar.
    QPushButton *sbInsTs, *sbPreview, *sbPrint, *sbAdd, *sbEdit, *sbDel, *sbExit;
    QCheckBox* chMemo;

    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbExitClick();
    void sbInsTsClick();
    void chMemoClick();

    // True while stTransDate shows one row per customer.
    bool groupedShown() const;

    // Another screen saved or deleted a statement: the current tab again with
    // the dates and texts as they stand now.
    void refresh() override;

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
