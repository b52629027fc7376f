#pragma once
#include "master/CustStore.h"
#include "frames/PickerDialog.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// What the customer entry and change screens offer the contact dialogs: their
// contacts grid, which holds every change until the customer is saved.
class CustContactTarget {
public:
    virtual ~CustContactTarget() = default;
    // Into the last row when it has no key yet, else into a new row below it;
    // the contact gets a new key of its own.
    virtual void addContact(const CustContact& c) = 0;
    // Row counted from 1 below the title row; the contact keeps c.pk. A row the
    // grid does not have is left alone.
    virtual void setContact(int row, const CustContact& c) = 0;
};

// The caller code is a letter for the screen ("A" the entry screen, "E" the
// change screen) followed by the grid row.
struct CustContactRoute {
    QPointer<QObject> screen;
    int row = 0;
    QObject* receiver() const { return screen.data(); }
    void finish() const {}
};

// The add and change dialogs of a contact person.
class CustCpDialog : public RoutedDialog<CustContactRoute> {
    Q_OBJECT
public:
    CustCpDialog(bool change, QWidget* owner);
    QLineEdit* edPK;   // the contact's key (change dialog), never shown
    QLineEdit *edCustCpOrg, *edCustCpName, *edCustCpPn, *edCustCpMail, *edCustCpHp, *edCustCpMemo, *edCustCpFax,
        *edCustCpDate1, *edCustCpDate2;
    QPushButton *sbOK, *sbExit;

    CustContactRoute route() const override;
    // The fields as a contact, and back.
    CustContact contact() const;
    void setContact(const CustContact& c);
    void sbOKClick();

    static QString requiredMessage();

private:
    bool m_change;
};

class TfrmCustCpAdd : public CustCpDialog {
    Q_OBJECT
public:
    explicit TfrmCustCpAdd(QWidget* owner = nullptr) : CustCpDialog(false, owner) {}
};

class TfrmCustCpEdit : public CustCpDialog {
    Q_OBJECT
public:
    explicit TfrmCustCpEdit(QWidget* owner = nullptr) : CustCpDialog(true, owner) {}
};

extern QPointer<TfrmCustCpAdd> frmCustCpAdd;
extern QPointer<TfrmCustCpEdit> frmCustCpEdit;
