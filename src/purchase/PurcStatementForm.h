#pragma once
#include "documents/PartyPanels.h"
#include "documents/TradeDocumentForm.h"
#include "purchase/PurcStatement.h"
#include "purchase/PurcStatementStore.h"

#include <functional>

class MaskEdit;
class QLabel;

// The purchase statement's screen: its panels, line grid and totals, and the
// field behaviour the entry, change, return and view screens share. A screen on
// it is the form with its mode and caller code ("TRPA", "TRPE", "TRPR") under
// which the pickers and quick-add dialogs write into it, found by its form
// variable name.
class PurcStatementForm : public TradeDocumentForm,
                          public HasReadyCustCp,
                          public HasShowReceivable,
                          public HasProcSum {
    Q_OBJECT
public:
    PurcStatementForm(DocMode mode, const QString& callerCode, const QString& formVar, QWidget* parent = nullptr);
    ~PurcStatementForm() override;

    MaskEdit* dpTransDate;
    QLineEdit* edMemo;
    // Receiver (own company), read-only.
    QLineEdit* edHQPK;
    MaskEdit* meHQEin;
    QLineEdit *edHQEin2, *edHQCName, *edHQCeo, *edHQAddr, *edHQBiz, *edHQBCat, *edHQPn, *edHQFax;
    QPushButton* sbCallHQ;
    // Supplier.
    QLineEdit* edCustPK;
    MaskEdit* meCustEin;
    QLineEdit *edCustEin2, *edCustCName, *edCustCeo, *edCustAddr, *edCustBiz, *edCustBCat;
    QComboBox* coCustCpName;
    QLineEdit *edCustCpPn, *edCustCat1, *edCustEmail1;
    QPushButton* sbCallCust;
    // Department (tcEmpOrg) and employee (coEmpList).
    QLineEdit *edEmpPn, *edEmpMail, *edEmoPK, *edEmpPK;
    // Receiving.
    MaskEdit* dpShipDate;
    QComboBox* coWareHouse;
    QLineEdit *edHQ2PK, *edCustAddr2, *edCustZip;
    QPushButton* sbInfo2;
    // Tool bar; each screen captions, shows and wires its own.
    QPushButton *sbIns, *sbDel, *sbAdd, *sbExit;
    QLabel* laAdd;
    // Totals.
    QLineEdit *edSupply, *edTax, *edDiscount, *edTotal, *edReceivable, *edSum;

    const PurcStatement& statement() const { return m_s; }

    void ShowHQ1();
    void ShowHQ2();
    void ShowEmpOrgList();
    void ReadyCustCp() override;
    void ShowReceivable() override;
    void ProcSum() override;
    void sbCallCustClick();

    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    // Leaving the statement date, and Tab or Enter in it.
    virtual void transDateLeft();
    virtual void transDateKey();

    void takeScreen();
    void showStatement();
    // The stored statement `s` becomes the screen's, its VAT box from its lines;
    // without stored lines the grid keeps its line and the user is told.
    void adoptStored(PurcStatement s);
    // Takes the screen into a copy and hands it to `store`; a database error is
    // shown and gives nothing (nothing stored, the screen keeps what was typed).
    // On success the screen holds what was stored.
    bool storeStatement(const std::function<PurcStatementStore::SaveResult(PurcStatement&)>& store);
    void SelEmp();

    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void ShowProdPrice(int row) override;

    PurcStatement m_s;

private:
    WarehousePanel m_warehouse;
    void coWareHouseChange();
    void coCustCpNameChange();
    void coEmpListChange();
    void ShowEmpInfo();
    // The department and employee names (and the employee's phone and mail)
    // of the keys the statement holds.
    void namesOfStaffKeys();
};
