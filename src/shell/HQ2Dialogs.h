#pragma once
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

// The warehouse line dialogs of the company window; both write straight into
// frmHQ->stHQ2 (the add dialog a new last line, the change dialog the row in edClient).
class HQ2Dialog : public QDialog {
    Q_OBJECT
public:
    HQ2Dialog(bool change, QWidget* owner);
    QLineEdit *edHQ2Name, *edHQ2Emp, *edHQ2Pn, *edHQ2Addr, *edHQ2Memo, *edClient, *edPK;
    QPushButton *sbOK, *sbExit;
    void sbOKClick();

private:
    bool m_change;
};

class TfrmHQ2Add : public HQ2Dialog {
    Q_OBJECT
public:
    explicit TfrmHQ2Add(QWidget* owner = nullptr) : HQ2Dialog(false, owner) {}
};

class TfrmHQ2Edit : public HQ2Dialog {
    Q_OBJECT
public:
    explicit TfrmHQ2Edit(QWidget* owner = nullptr) : HQ2Dialog(true, owner) {}
};

extern QPointer<TfrmHQ2Add> frmHQ2Add;
extern QPointer<TfrmHQ2Edit> frmHQ2Edit;
