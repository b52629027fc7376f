#pragma once
#include "master/CallerTargets.h"
#include "sales/SaleStatement.h"
#include "ui/DocumentScreen.h"

#include <QPointer>

class MaskEdit;
class QComboBox;
class QLabel;
class TreeComboBox;

// "매출거래 입력": a new sales statement. The screen copies its widgets into a
// SaleStatement and hands it to SaleStatementStore; the pickers and quick-add
// dialogs write into it through the caller targets under "TRSA".
class TfrmTransSaleAdd : public DocumentScreen,
                         public CustomerTarget,
                         public ProductLineTarget,
                         public HasReadyCustCp,
                         public HasShowHQCP,
                         public HasShowReceivable,
                         public HasProcSum {
    Q_OBJECT
public:
    explicit TfrmTransSaleAdd(QWidget* parent = nullptr);
    ~TfrmTransSaleAdd() override;

    // Statement.
    MaskEdit* dpTransDate;
    QPushButton *sbTodayPrev, *sbTodayNext;
    QLineEdit* edMemo;
    // Supplier (own company), read-only.
    QLineEdit* edHQPK;
    MaskEdit* meHQEin;
    QLineEdit *edHQEin2, *edHQCName, *edHQCeo, *edHQAddr, *edHQBiz, *edHQBCat, *edHQPn, *edHQFax;
    // Customer.
    QLineEdit* edCustPK;
    MaskEdit* meCustEin;
    QLineEdit *edCustEin2, *edCustCName, *edCustCeo, *edCustAddr, *edCustBiz, *edCustBCat;
    QComboBox* coCustCpName;
    QLineEdit *edCustCpPn, *edCustCat1, *edCustEmail1;
    QPushButton *sbCallCust, *sbCallAdd;
    // Sales department and representative.
    TreeComboBox* tcEmpOrg;
    QComboBox* coEmpList;
    QLineEdit *edEmpPn, *edEmpMail, *edEmoPK, *edEmpPK;
    // Shipping.
    MaskEdit* dpShipDate;
    QComboBox* coWareHouse;
    QLineEdit *edHQ2PK, *edCustAddr2, *edCustZip;
    QPushButton* sbInfo2;
    // Stamp and pages.
    QLabel* imgStamp;
    QLineEdit* edPic;
    QLabel* laPage;
    // Tool bar.
    QPushButton *sbIns, *sbSavePdf, *sbPrint, *sbInsTs, *sbAdd, *sbExit;
    QLabel *laSavePdf, *laPrint;
    // Totals and collection.
    QLineEdit *edSupply, *edTax, *edDiscount, *edTotal, *edReceivable, *edSum, *edRound;
    QLineEdit *edCash, *edCard, *edDraft, *edCTotal, *edCBPK, *edCBMemo;
    MaskEdit* dpCollectDate;
    QCheckBox* chRound;
    QComboBox* coRound;

    // The statement as the screen holds it.
    const SaleStatement& statement() const { return m_s; }

    void FormShow() override;
    void ReadyForm();
    void SetNew();
    void ShowHQ1();
    void ShowHQ2();
    void ShowStamp();
    void ShowEmpOrgList();

    // Follow-ups of the pickers and quick-add dialogs.
    void ReadyCustCp() override;
    void ShowHQCP() override;
    void ShowReceivable() override;
    void ProcSum() override;

    void sbCallCustClick();
    void sbCallAddClick();
    void sbInsClick();
    void sbAddClick();
    void sbExitClick();
    void sbTodayPrevClick();
    void sbTodayNextClick();

    // Caller targets.
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

protected:
    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void pickProduct(int row) override;
    void quickAddProduct(int row) override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void takeScreen();
    void showMessages(const RuleResult& r);
    void setSaved(bool saved);
    void coWareHouseChange();
    void coCustCpNameChange();
    void SelEmp();
    void coEmpListChange();
    void ShowEmpInfo();
    void moveDate(int days);
    void ShowProdPrice(int row);

    SaleStatement m_s;
};

extern QPointer<TfrmTransSaleAdd> frmTransSaleAdd;

// Registers the sales screens with the main menu.
void registerSalesScreens();
