/*
 * Chooses the customer tree's add or rename dialog and keeps it in the matching global pointer.
 */
#include "master/CustOrg.h"

QPointer<TfrmCustOrg> frmCustOrg;
QPointer<TfrmCustOrgAdd> frmCustOrgAdd;
QPointer<TfrmCustOrgEdit> frmCustOrgEdit;

OrgNodeDialog* TfrmCustOrg::makeDialog(OrgNodeDialog::Mode mode)
{
    if (mode == OrgNodeDialog::Add)
        return frmCustOrgAdd = new TfrmCustOrgAdd(this);
    return frmCustOrgEdit = new TfrmCustOrgEdit(this);
}
