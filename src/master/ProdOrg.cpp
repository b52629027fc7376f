/*
 * Creates the add or rename dialog for product groups and records it in the matching global
 * pointer.
 */
#include "master/ProdOrg.h"

QPointer<TfrmProdOrg> frmProdOrg;
QPointer<TfrmProdOrgAdd> frmProdOrgAdd;
QPointer<TfrmProdOrgEdit> frmProdOrgEdit;

OrgNodeDialog* TfrmProdOrg::makeDialog(OrgNodeDialog::Mode mode)
{
    if (mode == OrgNodeDialog::Add)
        return frmProdOrgAdd = new TfrmProdOrgAdd(this);
    return frmProdOrgEdit = new TfrmProdOrgEdit(this);
}
