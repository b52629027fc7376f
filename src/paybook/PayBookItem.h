#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "급여/공제항목 관리": the pay and deduction items, with entry, change and delete.
class TfrmPayBookItem : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmPayBookItem(QWidget* parent = nullptr);
    ~TfrmPayBookItem() override;

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbExit;
    ListGrid* stList;
    QLabel* laLine;
    // The read-only panel of the clicked item.
    QLineEdit *edPK, *edCode, *edName, *edFormula;
    QRadioButton *raAdd, *raCut;
    QCheckBox *chCount, *chUse, *chBasic, *chTax;

    void ShowItem();
    void stListClick(int row);
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

    void refresh() override { ShowItem(); }

protected:
    void FormShow() override;
    void rowChosen(int, int row) override;
    void openRow(int, int) override { sbEditClick(); }
    void closeEvent(QCloseEvent* e) override;
};

extern QPointer<TfrmPayBookItem> frmPayBookItem;
