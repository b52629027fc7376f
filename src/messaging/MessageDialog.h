#pragma once
#include "messaging/SendMsgStore.h"

#include <QDialog>
#include <QVector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the dialogs hand their choice to: the compose screen, which opens them
// over itself. The dialogs know it only by this, so they never include it.
class ComposeTarget {
public:
    virtual QWidget* composeWindow() = 0;
    virtual void addRecipients(const QVector<MsgRecipient>& rows) = 0;
    virtual void setReservation(const QString& yyyymmddhhmmss) = 0;

protected:
    ~ComposeTarget() = default;
};

// The frame of the compose screen's dialogs: "닫기" and "선택완료" on top, the
// caller code the compose screen writes, a fixed size, and the compose screen
// they hand their choice to.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(ComposeTarget* compose, const char* name, const QString& caption, int width, int height);

    QPushButton *sbExit, *sbOK;
    QLineEdit* edClient;

protected:
    QVBoxLayout* body() const { return m_body; }
    ComposeTarget* compose() const { return m_compose; }
    // Fixes the frame at the declared size once the body is laid out.
    void finish();

private:
    ComposeTarget* m_compose;
    QVBoxLayout* m_body;
    QSize m_size;
};
