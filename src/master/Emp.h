#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The employee list: all employees by number, a search page, and a read-only
// panel with the chosen employee and the current posting. Adds, changes and
// deletes employees and opens the department tree.
class TfrmEmp : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmEmp(QWidget* parent = nullptr);

    enum Page { PageList, PageSearch };

    QPushButton *sbExit, *sbAdd, *sbEdit, *sbDel, *sbCustOrg, *sbRef;
    ListGrid *stEmp, *stEmpR;
    QLabel *laEmp, *laEmpR;
    // The detail panel.
    QLineEdit *edPK, *edCC, *edEmoPK;
    QLineEdit *edEmpCode, *edEmpName, *edDate1, *edLocal, *meSsn;
    QLabel* laSsn;
    QLineEdit *edCountry, *edPassport, *edStayCode, *edStayName;
    QLineEdit *edPn, *edHp, *edMail, *edAn1, *edAn2, *edAn3, *edZip, *edAddr, *edMemo;
    QLineEdit *edDateA, *edOrg, *edPos, *edDate2;

    // Lists all employees again.
    void ShowEmp();
    // The row of a page into the detail panel, with the current posting.
    void showRow(int page, int row);
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbCustOrgClick();

protected:
    void FormShow() override;
    void rowChosen(int page, int row) override;
    void openRow(int page, int row) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void clearDetail();
};

extern QPointer<TfrmEmp> frmEmp;
