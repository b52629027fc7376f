#pragma once
#include "messaging/MessageDialog.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// "파일에서 조회": recipients read from a spreadsheet or CSV file, checked rows
// handed to the compose screen with "선택완료".
class TfrmSendMsgFile : public MessageDialog {
    Q_OBJECT
public:
    explicit TfrmSendMsgFile(ComposeTarget* compose);

    QPushButton *sbLoad, *sbDelFile;
    StringGrid* stFile;
    QLabel* laFile;
    QLineEdit* edFile;

    void sbLoadClick();
    // Reads a chosen file by its name's extension.
    void ReadChosen(const QString& path);
    void sbDelFileClick();
    void sbOKClick();
};

extern QPointer<TfrmSendMsgFile> frmSendMsgFile;
