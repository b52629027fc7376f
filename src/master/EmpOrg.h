/*
 * Binds the shared tree form and node dialog to departments: the form hands OrgTrees::department()
 * to its base and overrides makeDialog, which picks between two dialog classes that differ only in
 * the mode they pass on.
 */
#pragma once
#include "master/OrgTreeForm.h"

#include <QPointer>

// The tree of departments (emp_org) and its add and rename dialogs.
class TfrmEmpOrgAdd : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmEmpOrgAdd(OrgTreeForm* owner) : OrgNodeDialog(Add, owner) {}
};

class TfrmEmpOrgEdit : public OrgNodeDialog {
    Q_OBJECT
public:
    explicit TfrmEmpOrgEdit(OrgTreeForm* owner) : OrgNodeDialog(Rename, owner) {}
};

class TfrmEmpOrg : public OrgTreeForm {
    Q_OBJECT
public:
    explicit TfrmEmpOrg(QWidget* parent = nullptr) : OrgTreeForm(OrgTrees::department(), parent) {}

protected:
    OrgNodeDialog* makeDialog(OrgNodeDialog::Mode mode) override;
};

extern QPointer<TfrmEmpOrg> frmEmpOrg;
extern QPointer<TfrmEmpOrgAdd> frmEmpOrgAdd;
extern QPointer<TfrmEmpOrgEdit> frmEmpOrgEdit;
