#pragma once
#include "paybook/PayRates.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "연금, 보험료 요율표": one year's rates and the floors and ceilings of the
// bases, entered from the published notices. A new year starts from the
// figures shown.
class TfrmPayRate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPayRate(QWidget* parent = nullptr);

    QComboBox* coYear;
    QLineEdit *edNp, *edHi, *edLc, *edEi;
    QLineEdit *edNpLow, *edNpLowP, *edNpHigh, *edNpHighP;
    QLineEdit *edHiLow, *edHiLowP, *edHiHigh, *edHiHighP;
    QPushButton *sbSave, *sbClose;

    // The edition of `year` (or the one it uses) into the boxes.
    void ShowYear(const QString& year);
    void sbSaveClick();

private:
    RateEdition typed() const;
};
