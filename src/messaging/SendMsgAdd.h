#pragma once
#include "messaging/MessageDialog.h"
#include "messaging/SendMsgStore.h"
#include "ui/ChildForm.h"

#include <QPointer>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class StringGrid;

// "문자전송": one message, its recipients and their results; each send goes to
// the service once per recipient and is kept in the history.
class TfrmSendMsgAdd : public ChildForm, public ComposeTarget {
    Q_OBJECT
public:
    explicit TfrmSendMsgAdd(QWidget* parent = nullptr);

    QWidget* paTop;
    QPushButton* sbExit;
    QPlainTextEdit* edText;
    QLabel *laLength, *laKind, *laCount, *laList, *laSendToday;
    QPushButton *sbClear, *sbSend, *sbSetTime, *sbChangeMyPN;
    QLineEdit *edTime, *edMyPN, *edPK, *edLine, *edFile;
    StringGrid* stList;
    QCheckBox* chAll;
    QPushButton *sbAdd, *sbDel, *sbDelList, *sbSaveFile, *sbCallCust, *sbCallFile;
    QTabWidget *pcSource, *pcCust;
    QPushButton *sbShowCust, *sbRef, *sbLoad, *sbDelFile;
    StringGrid *stCustCp, *stCustR, *stFile;
    QLabel *laCustCp, *laCustR, *laFile;
    QComboBox* coRef;
    QLineEdit* edRef;

    void FormShow() override;
    void edTextChange();
    void sbClearClick();
    void sbSendClick();
    void SendMsg();
    // Today's accepted recipients; a database error propagates.
    int ShowSendToday();
    void sbChangeMyPNClick();

    void sbShowCustClick();
    void sbRefClick();
    void sbLoadClick();
    void sbDelFileClick();
    void sbAddClick();
    void stListClick();
    void sbDelClick();
    void sbDelListClick();
    void chAllClick();
    // Enter in the recipient list at the current cell.
    void stListEnter();
    void sbSaveFileClick();
    void sbCallCustClick();
    void sbCallFileClick();
    void sbSetTimeClick();

    // What the recipient dialogs hand over.
    QWidget* composeWindow() override { return this; }
    void addRecipients(const QVector<MsgRecipient>& rows) override;
    void setReservation(const QString& yyyymmddhhmmss) override;
    void refreshListCount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_reservation;   // "yyyymmddhhnnss" as the service takes it, empty to send now
    void SaveSendMsg(const QVector<MsgRecipient>& accepted);
    // The day a send counts on: the reserved day, else today.
    QString sendDate() const;
    QString sendTime() const;
};

extern QPointer<TfrmSendMsgAdd> frmSendMsgAdd;
