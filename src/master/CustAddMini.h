#pragma once
#include "master/CallerCodeDialog.h"

#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class MaskEdit;
class TfrmFindCust;

// "거래처 간편추가": a customer with the fields a document needs, refused when
// its name is taken, then written into the document the caller code names
// (CustomerTarget) with that screen's follow-ups.
class TfrmCustAddMini : public CallerCodeDialog {
    Q_OBJECT
public:
    explicit TfrmCustAddMini(QWidget* owner);

    QLineEdit* edPK;
    QComboBox *coCat1, *coCat2;
    QLabel* laCName;
    QLineEdit* edCName;
    MaskEdit* meEin;
    QLineEdit *edCeo, *edAddr, *edPn, *edEmail, *edMemo;
    QLabel *Label7, *Label8;
    QPushButton *sbIns, *sbExit;

    void sbInsClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

extern QPointer<TfrmCustAddMini> frmCustAddMini;

// From a document's own "추가" button: placed below it by the code's screen kind.
bool openCustAddMini(QWidget* screen, QWidget* button, const QString& code, std::function<void()> after = {});
// From the customer picker's "간편 추가"; a save closes the picker too.
bool openCustAddMiniFromPicker(TfrmFindCust* picker, const QString& code);
