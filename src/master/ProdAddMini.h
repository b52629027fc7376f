#pragma once
#include "master/CallerCodeDialog.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class TfrmFindProd;

// "상품 간편추가": a product with the fields a document line needs, refused
// when its code or name is taken, then written into the line the caller code
// names (ProductLineTarget). The route is settled before the save, so a code
// that leads nowhere never leaves a product stored with nothing delivered.
class TfrmProdAddMini : public CallerCodeDialog {
    Q_OBJECT
public:
    explicit TfrmProdAddMini(QWidget* owner);

    QLineEdit *edPK, *edCode;
    QPushButton* sbCode;
    QLineEdit *edName, *edSize;
    QComboBox* coUnit;
    QLineEdit *edPrcOut, *edPrcIn, *edStock;
    QCheckBox* chDuty;
    QLineEdit* edMemo;
    QPushButton *sbIns, *sbExit;

    void sbCodeClick();
    void sbInsClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern QPointer<TfrmProdAddMini> frmProdAddMini;

// From a document's own product "추가" button (the code carries the row).
bool openProdAddMini(QWidget* screen, QWidget* button, const QString& code, std::function<void()> after = {});
// From the product picker's "간편 추가"; a save closes the picker too.
bool openProdAddMiniFromPicker(TfrmFindProd* picker, const QString& code);
