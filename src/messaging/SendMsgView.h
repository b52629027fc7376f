#pragma once
#include "ui/ChildForm.h"

#include <QPointer>

class MaskEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class StringGrid;

// "문자전송 내역": one send with its recipients; nothing here is saved.
class TfrmSendMsgView : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmSendMsgView(QWidget* parent = nullptr);

    QWidget* paTop;
    QPushButton* sbExit;
    MaskEdit *dpDate1, *dpDate2;
    StringGrid* stDate;
    QLabel *laDate, *laKind;
    QLineEdit *edMyPN, *edTime, *edPK;
    QPlainTextEdit* edText;

    // Writing a new key into edPK loads its recipients.
    void ShowMsgList();
};

extern QPointer<TfrmSendMsgView> frmSendMsgView;
