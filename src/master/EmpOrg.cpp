/*
 * Chooses the add or the rename dialog for the department tree and remembers it in a global
 * guarded pointer.
 */
#include "master/EmpOrg.h"

QPointer<TfrmEmpOrg> frmEmpOrg;
QPointer<TfrmEmpOrgAdd> frmEmpOrgAdd;
QPointer<TfrmEmpOrgEdit> frmEmpOrgEdit;

OrgNodeDialog* TfrmEmpOrg::makeDialog(OrgNodeDialog::Mode mode)
{
    if (mode == OrgNodeDialog::Add)
        return frmEmpOrgAdd = new TfrmEmpOrgAdd(this);
    return frmEmpOrgEdit = new TfrmEmpOrgEdit(this);
}
