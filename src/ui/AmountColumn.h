#pragma once
#include <QObject>
#include <QString>

class StringGrid;

// A list whose one typed column holds an amount, the other columns coming from
// the masters: typing into those is dropped; Enter on the amount (in the cell or
// in its editor) takes it, written back with thousands marks, and goes one row down.
// A text that is no number is answered with `wrongText` and stays in the cell.
class AmountColumn : public QObject {
public:
    AmountColumn(StringGrid* grid, int col, QString wrongText);

    // Takes the amount of data row `row`; false when it is no number.
    bool take(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void enterDone(int row);

    StringGrid* m_grid;
    int m_col;
    QString m_wrongText;
};
