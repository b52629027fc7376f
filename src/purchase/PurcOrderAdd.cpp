/*
 * Opens an empty purchase order and fills it in steps on the shared value m_o. The steps take the
 * widgets into m_o before changing it and show it again afterwards, so header text already typed
 * is not overwritten with older values.
 */
#include "purchase/PurcOrderAdd.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "documents/DocumentRules.h"
#include "purchase/PurcOrderStore.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

QPointer<TfrmPurcOrderAdd> frmPurcOrderAdd;

TfrmPurcOrderAdd::TfrmPurcOrderAdd(QWidget* parent)
    : PurcOrderForm(DocMode::Entry, QStringLiteral("frmPurcOrderAdd"), QStringLiteral("POA"), parent)
{
    setWindowTitle(QStringLiteral("발주서 입력"));
    addToolStretch();
    sbExit = addExitButton();
}

void TfrmPurcOrderAdd::FormShow()
{
    // ShowRemark() has to come last of the filling steps: SetNew() drops the remarks, and
    // ShowHQ1() runs SetNew() again when no company is found.
    SetNew();
    ShowEmpOrgList();
    ShowHQ1();
    ShowRemark();
    edCustCName->setFocus();
}

void TfrmPurcOrderAdd::SetNew()
{
    takeValues();
    // Only the VAT choice, the company and the lines are carried over into the blank, along with
    // today's date and the session's rate. Supplier, terms, memo and remarks fall back to an empty
    // order's values.
    PurchaseOrder blank;
    blank.date = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    blank.vatRate = Session::state().vatRate;
    blank.vatOn = m_o.vatOn;
    blank.hqPk = m_o.hqPk;
    blank.hqEin = m_o.hqEin;
    blank.hqCName = m_o.hqCName;
    blank.hqCeo = m_o.hqCeo;
    blank.lines = m_o.lines;
    m_o = blank;
    edPK->clear();
    {
        const QSignalBlocker b(coEmpList);
        coEmpList->clear();
    }
    showValues();
    edCustCName->setFocus();
}

void TfrmPurcOrderAdd::ShowHQ1()
{
    takeValues();
    const bool found = fillCompany();
    showValues();
    if (!found)
        SetNew();
}

void TfrmPurcOrderAdd::ShowRemark()
{
    takeValues();
    const bool shared = Session::state().sw.useText == QLatin1String("G");
    m_o.remarks = PurcOrderStore::remarks(frmDM1->main(), Session::state().userPk, shared);
    showValues();
}

void TfrmPurcOrderAdd::sbInsClick()
{
    // Once stored, a further save rewrites the same order and never inserts another.
    if (!saveOrder(!m_stored))
        return;
    m_stored = true;
    close();
}
