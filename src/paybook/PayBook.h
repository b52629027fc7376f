#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class ArrowPair;
class QComboBox;
class QTabWidget;

// "급여명세서": the stored slips of a range of months, of all employees or of one,
// the door to the slip entry and change screens, the delete and the two printouts.
class TfrmPayBook : public ListScreen {
    Q_OBJECT
public:
    enum Page { PageDate, PageEmp };
    explicit TfrmPayBook(QWidget* parent = nullptr);

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbPrint, *sbExit;
    QTabWidget *apList, *apEmp;
    QLineEdit *edPayYear1, *edPayMonth1, *edPayYear2, *edPayMonth2;
    QLineEdit *edPayYearEmp1, *edPayMonthEmp1, *edPayYearEmp2, *edPayMonthEmp2;
    ArrowPair *sbYear, *sbMonth, *UpDown1, *UpDown2, *UpDown3, *UpDown4, *UpDown5, *UpDown6;
    QPushButton *sbDate, *sbEmp, *sbRef;
    QLineEdit *edName, *edEmpPK, *edCName, *edRef;
    QComboBox* coRef;
    ListGrid *stPBDate, *stPBEmp, *stEmp, *stEmpR;
    QLabel *laPBDate, *laPBEmp, *laEmp, *laEmpR;

    void ShowEmp();
    void sbRefClick();
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    // A click in an employee grid: that employee's slips at once.
    void chooseEmployee(ListGrid* grid, int row);
    // A slip saved: the page in front searches again with what it shows.
    void refresh() override;

protected:
    void FormShow() override;
    void openRow(int page, int row) override;

private:
    QString selectedKey() const;
    void fillReport(int page, class Report& r) const;
    void showEmployees(ListGrid* grid, QLabel* label, Query& q);
};

extern QPointer<TfrmPayBook> frmPayBook;
