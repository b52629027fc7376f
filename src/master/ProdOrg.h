/*
 * Fits the general group tree screen and its node dialog to product groups. The tree screen asks
 * makeDialog for a dialog by mode, and each dialog class differs only in the mode it passes to
 * OrgNodeDialog.
 */
#pragma once
#include "master/OrgTreeForm.h"

#include <QPointer>

// The tree of product groups (prod_org) and its add and rename dialogs.
class TfrmProdOrgAdd : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmProdOrgAdd(OrgTreeForm* owner) : OrgNodeDialog(Add, owner) {}
};

class TfrmProdOrgEdit : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmProdOrgEdit(OrgTreeForm* owner) : OrgNodeDialog(Rename, owner) {}
};

class TfrmProdOrg : public OrgTreeForm {
    Q_OBJECT
public:
    explicit TfrmProdOrg(QWidget* parent = nullptr) : OrgTreeForm(OrgTrees::product(), parent) {}

protected:
    OrgNodeDialog* makeDialog(OrgNodeDialog::Mode mode) override;
};

extern QPointer<TfrmProdOrg> frmProdOrg;
extern QPointer<TfrmProdOrgAdd> frmProdOrgAdd;
extern QPointer<TfrmProdOrgEdit> frmProdOrgEdit;
