#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class MaskEdit;
class QLabel;
class QPushButton;
class StringGrid;

// "수금정보 초기이월": every customer with the receivable carried forward, typed
// per customer and saved as one batch under one base date.
class TfrmCollectInitial : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmCollectInitial(QWidget* parent = nullptr);

    enum Col { ColPk, ColName, ColEin, ColCeo, ColAmount };

    QPushButton *sbIns, *sbZero, *sbExit;
    MaskEdit* dpDate1;
    QPushButton *sbInfo, *sbDate;
    QLabel* laList;
    StringGrid* stList;
    QLabel* laInfo;

    void ShowCust();
    void DelAll();
    void sbInsClick();
    void sbInfoClick();

private:
    QString m_storedDate;   // the base date of the balances in the database
};

extern QPointer<TfrmCollectInitial> frmCollectInitial;
