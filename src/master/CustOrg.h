/*
 * Fits the shared tree screen and its node dialog to the customer groups. The dialog classes
 * differ only in the mode they pass on. The globals are QPointers, so they turn null when their
 * window is destroyed.
 */
#pragma once
#include "master/OrgTreeForm.h"

#include <QPointer>

// The tree of customer groups (cust_org) and its add and rename dialogs.
class TfrmCustOrgAdd : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmCustOrgAdd(OrgTreeForm* owner) : OrgNodeDialog(Add, owner) {}
};

class TfrmCustOrgEdit : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmCustOrgEdit(OrgTreeForm* owner) : OrgNodeDialog(Rename, owner) {}
};

class TfrmCustOrg : public OrgTreeForm {
    Q_OBJECT
public:
    explicit TfrmCustOrg(QWidget* parent = nullptr) : OrgTreeForm(OrgTrees::customer(), parent) {}

protected:
    OrgNodeDialog* makeDialog(OrgNodeDialog::Mode mode) override;
};

extern QPointer<TfrmCustOrg> frmCustOrg;
extern QPointer<TfrmCustOrgAdd> frmCustOrgAdd;
extern QPointer<TfrmCustOrgEdit> frmCustOrgEdit;
