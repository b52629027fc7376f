#pragma once
#include "master/CallerTargets.h"
#include "frames/ListScreen.h"

// A list screen whose "기간" buttons (ListPage::Period::presets) open the period
// picker. The picker writes the pair of date boxes its caller code names:
// dpDate1/dpDate2, dpCust1/dpCust2, dpRef1/dpRef2 or dpProd1/dpProd2. The screen
// registers itself with CallerRegistry under its form variable, as every caller.
class PeriodListScreen : public ListScreen, public PeriodTarget {
    Q_OBJECT
public:
    explicit PeriodListScreen(QWidget* parent = nullptr) : ListScreen(parent) {}

    void setPeriod(TargetFields pair, const QString& from, const QString& to) override;

protected:
    void choosePeriod(int page, QPushButton* button, const QString& code) override;
};
