#pragma once
#include "master/PeriodListScreen.h"

class MaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What the sales and purchase statement lists share on the list base: three
// pages (by period, optionally summed per customer; one customer's statements
// beside the customer lists; a search), their widgets under the names the
// screens use, the keys between the period boxes, and the refresh after a save.
class StatementListScreen : public PeriodListScreen {
    Q_OBJECT
public:
    using PeriodListScreen::PeriodListScreen;

    enum Page { PageDate, PageCust, PageRef };

    QTabWidget* apList = nullptr;
    // Period page.
    MaskEdit *dpDate1 = nullptr, *dpDate2 = nullptr;
    QCheckBox* chGroup = nullptr;
    QPushButton *sbSelDate1 = nullptr, *sbDateAll = nullptr, *sbDate = nullptr;
    ListGrid* stTransDate = nullptr;
    QLabel *laTransDate = nullptr, *laTaxDateTotal = nullptr;
    // Customer page.
    MaskEdit *dpCust1 = nullptr, *dpCust2 = nullptr;
    QPushButton *sbSelDate2 = nullptr, *sbCust = nullptr;
    QTabWidget* apCust = nullptr;
    ListGrid *stCustC = nullptr, *stCustP = nullptr, *stCustR = nullptr;
    QLabel *laCustC = nullptr, *laCustP = nullptr, *laCustR = nullptr;
    QComboBox* coR = nullptr;
    QLineEdit* edR = nullptr;
    QPushButton* sbR = nullptr;
    QLineEdit *edCustPK = nullptr, *edName = nullptr, *edEin = nullptr;
    ListGrid* stTransCust = nullptr;
    QLabel *laTransCust = nullptr, *laTaxCustTotal = nullptr;
    // Search page.
    QComboBox* coRef = nullptr;
    QLineEdit* edRef = nullptr;
    MaskEdit *dpRef1 = nullptr, *dpRef2 = nullptr;
    QPushButton *sbSelDate3 = nullptr, *sbRef = nullptr;
    ListGrid* stTransR = nullptr;
    QLabel *laTransR = nullptr, *laTaxRefTotal = nullptr;

    // True while the period page shows one row per customer (rows with grp).
    bool groupedShown() const;
    // Another screen saved or deleted a statement: the page in front again with
    // the dates and texts as they stand now; a search text emptied since is no
    // request for every statement.
    void refresh() override;

protected:
    // The widgets above, once the three pages are added, and Enter, Down and Up
    // between each page's dates, its "조회" and the search text.
    void takePageWidgets();
};
