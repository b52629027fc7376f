#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// The customer list: companies and persons by name on two pages, a search
// page, the chosen customer in a read-only panel with its contact persons.
// Adds, changes and deletes customers and opens the customer groups.
class TfrmCust : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmCust(QWidget* parent = nullptr);

    enum Page { PageCom, PagePer, PageRef };
    // The grid columns.
    enum Col {
        ColPk, ColTick, ColName, ColEin, ColCeo, ColSsn, ColEin2, ColAddr, ColBiz, ColBCat, ColPn, ColFax, ColAddr2,
        ColZip, ColKind, ColSide, ColDeptPk, ColEmpDept, ColEmpPk, ColEmpName, ColOrgPk, ColOrgName, ColMemo,
        ColEnable, ColEmail
    };

    QPushButton *sbCustOrg, *sbAdd, *sbEdit, *sbDel, *sbAddExcel, *sbExit, *sbRef;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;
    QComboBox* coRef;
    QLineEdit* edRef;
    // The detail panel and its hidden keys.
    QLineEdit *edPK, *edEmpOrgPk, *edEmpPk, *edCustOrgPk;
    QLineEdit *edCat1, *edCat2, *edCName, *meEin, *edEin2, *edCeo, *meSsn, *edAddr, *edBiz, *edBCat, *edPn, *edFax,
        *edAddr2, *edZip, *edEmail, *edEmpOrg, *edEmpName, *edCustOrg, *edMemo;
    QLabel* laCName;
    QCheckBox* chEnable;
    StringGrid* stCustCp;
    QLabel* laCustCp;

    // Lists the companies and persons again.
    void ShowCust();
    // The row of a page into the panel, with the customer's contacts.
    void showRow(int page, int row);
    void ShowCustCP();
    void stCustCpClick();
    void sbRefClick();
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbCustOrgClick();
    void sbAddExcelClick();

    // The delete question of a page.
    static QString deleteQuestion(int page, int count);

    // After a change elsewhere: the page again, the same customer chosen.
    void refresh() override;

protected:
    void FormShow() override;
    void rowChosen(int page, int row) override;
    void openRow(int page, int row) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clearDetail();
    // The persons' tab reads its rows when it is first shown: opening the
    // screen reads only the companies it shows.
    bool m_personsRead = false;
};

extern QPointer<TfrmCust> frmCust;
