#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QPushButton;

// The product price table: every product with its basic sale price and its
// ten special prices; printed on "ListProdPrice.fr3", saved as a CSV file, and
// a double click opens the product's change screen.
class TfrmProdPrice : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmProdPrice(QWidget* parent = nullptr);
    ~TfrmProdPrice() override;

    // Grid columns: key, code, name, size, unit, basic price, special prices
    // 1..10, a hidden spare.
    enum Col { ColPk, ColCode, ColName, ColSize, ColUnit, ColPrcOut, ColSpecial, ColSpare = ColSpecial + 10 };

    QPushButton *sbPrint, *sbSaveFile, *sbExit;
    ListGrid* stProd;
    QLabel* laLine;

    void ShowProd();
    void sbSaveFileClick();
    // The CSV file's lines: the headings, then one line per row, fields quoted
    // where they need it.
    QStringList csvLines() const;

    void FormShow() override;

protected:
    void openRow(int page, int row) override;
    // An empty table prints nothing.
    void sbPrintClick() override;

private:
    bool fitColumns();
};

extern QPointer<TfrmProdPrice> frmProdPrice;
