#pragma once
#include "master/PickerGrids.h"

#include <QPointer>
#include <functional>

// "거래처 선택": browse companies and persons or search by one field; every row
// selected is written into the screen the caller code names, through its
// CustomerTarget, and that screen's follow-ups run.
//
//   openFindCust(this, "TRSA", [this] { dpTransDate->setFocus(); });
class TfrmFindCust : public PickerGrids {
    Q_OBJECT
public:
    explicit TfrmFindCust(QWidget* owner);

    QLabel* laRef;
    StringGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;

protected:
    void showEvent(QShowEvent* e) override;
    void choose(StringGrid* grid, int row) override;
    void search() override;
    void quickAdd() override;

private:
    void load();
    bool m_loaded = false;
};

extern QPointer<TfrmFindCust> frmFindCust;

// Opens the picker for the calling screen with its caller code, centred on the
// main window; after runs once it has closed. False when one is already open.
bool openFindCust(QWidget* screen, const QString& code, std::function<void()> after = {});
