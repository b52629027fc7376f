#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class MaskEdit;
class QLabel;
class QPushButton;
class StringGrid;

// "문자전송 결과": the sends of a period with their count and total.
class TfrmSendMsg : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmSendMsg(QWidget* parent = nullptr);

    QWidget* paTop;
    QPushButton *sbExit, *sbAdd, *sbDate;
    MaskEdit *dpDate1, *dpDate2;
    StringGrid* stDate;
    QLabel* laDate;

    void FormShow() override;
    void sbDateClick();
    void ShowSendMsg();
    // A double click on a data row (1-based).
    void stDateDblClick(int row);
    void sbAddClick();

protected:
    // The compose screen closes first, asking when it holds a message.
    void closeEvent(QCloseEvent* e) override;
};

extern QPointer<TfrmSendMsg> frmSendMsg;
