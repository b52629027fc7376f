#pragma once
#include "messaging/MessageDialog.h"

#include <QPointer>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// "예약시간 설정": the moment a send goes out, at least an hour ahead; a set
// reservation can be cleared to send at once again.
class TfrmSendMsgTime : public MessageDialog {
    Q_OBJECT
public:
    explicit TfrmSendMsgTime(ComposeTarget* compose);

    QPushButton* sbClear;
    QDateTimeEdit* dpTime;

    void sbOKClick();
    void sbClearClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

extern QPointer<TfrmSendMsgTime> frmSendMsgTime;
