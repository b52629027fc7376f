#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TfrmSendMsgAdd;

// The frame of the compose screen's dialogs: "닫기" and "선택완료" on top, the
// caller code the compose screen writes, a fixed size, and the compose screen
// they hand their choice to.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(TfrmSendMsgAdd* compose, const char* name, const QString& caption, int width, int height);

    QPushButton *sbExit, *sbOK;
    QLineEdit* edClient;

protected:
    QVBoxLayout* body() const { return m_body; }
    TfrmSendMsgAdd* compose() const { return m_compose; }
    // Fixes the frame at the declared size once the body is laid out.
    void finish();

private:
    TfrmSendMsgAdd* m_compose;
    QVBoxLayout* m_body;
    QSize m_size;
};
