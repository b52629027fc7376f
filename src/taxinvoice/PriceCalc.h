#pragma once
#include <QDialog>
#include <QPointer>

class LineGrid;
class QLineEdit;
class QPushButton;

// "금액계산": splits an amount that includes VAT into supply and tax (a tenth
// of the total in eleven parts, whatever the company's rate) and writes both
// into the line of the invoice grid that opened it: supply into column
// edCol + 1, tax into edCol + 2 of line edRow. The caller sets TargetGrid,
// edRow, edCol and, for a line that has them, the three amounts.
class TfrmPriceCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPriceCalc(QWidget* owner);

    QLineEdit *edSum, *edSupplyPrice, *edTax;
    QLineEdit *edRow, *edCol;   // hidden
    QPushButton *sbCalc, *sbOk, *sbCancel;
    LineGrid* TargetGrid = nullptr;

    void sbCalcClick();
    void sbOkClick();
    void sbCancelClick();

    // Where a dialog at `dialog` stands once kept 10 pixels inside `main`; the
    // right and bottom limits win when it does not fit.
    static QPoint keptInside(const QRect& dialog, const QRect& main);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    bool m_moving = false;
};

extern QPointer<TfrmPriceCalc> frmPriceCalc;
