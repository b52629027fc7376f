/*
 * Declares the list screen of pay basics, where opening a row, whatever its row or column, goes
 * straight to sbInsClick; the global QPointer turns null by itself when the screen is destroyed.
 */
#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QLabel;
class QPushButton;

// "사원별 급여계산 기초자료": every employee's pay basics; opens one employee's.
class TfrmPayBookSet : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmPayBookSet(QWidget* parent = nullptr);
    ~TfrmPayBookSet() override;

    QPushButton *sbIns, *sbHint, *sbExit;
    ListGrid* stList;
    QLabel* laList;

    void ShowEmp();
    void sbInsClick();
    void sbHintClick();

protected:
    void FormShow() override;
    void openRow(int, int) override { sbInsClick(); }
};

extern QPointer<TfrmPayBookSet> frmPayBookSet;
