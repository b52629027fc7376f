#pragma once
#include "master/PeriodListScreen.h"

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
class TfrmEstim : public PeriodListScreen {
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
    // A save or a deletion elsewhere: the tab in front runs again with its dates
    // and texts as they stand, as its "조회" would, pressed before or not.
    void refresh() override;
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

protected:
    void openRow(int page, int row) override;
    void sbPrintClick() override;

private:
    // The key of the selected estimate of the page in front, or empty.
    QString selectedKey() const;
};

extern QPointer<TfrmEstim> frmEstim;

// Registers the estimate screens with the main menu.
void registerEstimScreens();
