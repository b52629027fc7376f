#pragma once
#include "master/ProdStore.h"
#include "frames/ListScreen.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The product list: every product with its group, a search by code, name or
// memo, the chosen product's details, and deleting the ticked products. It opens
// the entry and change screens and the product groups, and closes them with it.
class TfrmProd : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmProd(QWidget* parent = nullptr);
    ~TfrmProd() override;

    enum Page { PageCom, PageRef };
    // Grid columns: key, tick, code, name, size, unit, prices, safety stock, then
    // hidden: tax-free, group key, group name, memo, sellable, special prices.
    enum Col {
        ColPk, ColTick, ColCode, ColName, ColSize, ColUnit, ColPrcOut, ColPrcIn, ColStock,
        ColDuty, ColOrgPk, ColOrgName, ColMemo, ColEnable, ColSpecial
    };

    QPushButton *sbProdOrg, *sbAddExcel, *sbAdd, *sbEdit, *sbDel, *sbExit, *sbRef, *sbProdPrice;
    ListGrid *stProd, *stProdR;
    QLabel *laLine, *laLineR;
    QCheckBox *chAllP, *chAllR;
    QComboBox* coRef;
    QLineEdit* edRef;
    // The chosen product, read-only.
    QLineEdit *edPK, *edOrgPk, *edCode, *edName, *edSize, *edUnit, *edPrcOut, *edPrcIn, *edStock, *edOrgName, *edMemo;
    QCheckBox *chDuty, *chEnable;
    QLineEdit *edSPrc[Product::SpecialPrices], *edSPrcMemo[Product::SpecialPrices];

    void FormShow() override;
    void ShowProd();
    void SearchProd();
    // The row's product into the detail panel.
    void showRow(int page, int row);
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbProdOrgClick();
    void sbProdPriceClick();
    void sbAddExcelClick();

    // The product the detail panel shows, as shown.
    Product shownProduct() const;

protected:
    void rowChosen(int page, int row) override;
    void openRow(int page, int row) override;
    void loaded(int page) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_savedKey;   // the product the entry screen saved last
    void updateLaterScreens();
    bool m_placed = false;
};

extern QPointer<TfrmProd> frmProd;
