#pragma once
#include "master/CallerTargets.h"
#include "frames/ListScreen.h"

#include <QPointer>

class ListGrid;
class ListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// "견적서": the stored estimates by period, by customer and by a search
// condition; the door to the entry and change screens; deletes estimates and
// prints the list shown.
class TfrmEstim : public ListScreen, public PeriodTarget {
    Q_OBJECT
public:
    explicit TfrmEstim(QWidget* parent = nullptr);

    enum Page { DatePage, CustPage, RefPage };

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbExit;
    QPushButton *sbSelDate1, *sbSelDate2, *sbSelDate3, *sbDateAll;
    // The customers of the customer tab: companies, persons and a search.
    QTabWidget* apCust;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;
    QLineEdit* edR;
    QComboBox* coR;
    QPushButton* sbR;

    void FormShow() override;
    void ShowCust();
    void sbRClick();
    void ShowEstDateAll();
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

    void setPeriod(TargetFields pair, const QString& from, const QString& to) override;

protected:
    void openRow(int page, int row) override;
    void sbPrintClick() override;

private:
    // The key of the selected estimate of the page in front, or empty.
    QString selectedKey() const;
    void customerChosen(ListGrid* grid, QLabel* label, int row);
    void fillCustomers(ListGrid* grid, QLabel* label, Query& q);
    bool m_all = false;   // "전체": the period page lists every date
};

extern QPointer<TfrmEstim> frmEstim;

// Registers the estimate screens with the main menu.
void registerEstimScreens();
