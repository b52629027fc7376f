#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// "테스트용 계산기": a formula typed and evaluated as the pay slip would.
class TfrmTestCalc : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmTestCalc(QWidget* parent = nullptr);
    ~TfrmTestCalc() override;

    QLineEdit *edTest1, *edTest2;
    QPushButton *Button1, *sbExit;

    void Button1Click();
};

extern QPointer<TfrmTestCalc> frmTestCalc;
