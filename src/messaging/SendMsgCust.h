#pragma once
#include "messaging/MessageDialog.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

// "거래처 담당자 조회": contact persons, person customers or a search, checked
// rows handed to the compose screen with "선택완료".
class TfrmSendMsgCust : public MessageDialog {
    Q_OBJECT
public:
    explicit TfrmSendMsgCust(ComposeTarget* compose);

    QPushButton *sbShowCustCp, *sbShowRetail, *sbRef;
    QTabWidget* pcCust;
    StringGrid *stCustCp, *stRetail, *stCustR;
    QLabel *laCustCp, *laRetail, *laCustR;
    QComboBox* coRef;
    QLineEdit* edRef;

    void ShowCustCp();
    void ShowCustRetail();
    void sbRefClick();
    void sbOKClick();
};

extern QPointer<TfrmSendMsgCust> frmSendMsgCust;
