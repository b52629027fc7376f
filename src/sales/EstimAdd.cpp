/*
 * Runs the entry of a new estimate on top of EstimForm: blank values first, then the department
 * list, the company and the user's standing remarks. That order matters, because SetNew resets the
 * remarks that ShowRemark fills in. The first successful save inserts and sets m_stored, which
 * turns later saves into updates.
 */
#include "sales/EstimAdd.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "sales/EstimStore.h"
#include "shell/SessionState.h"
#include "frames/LineGrid.h"
#include "ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmEstimAdd> frmEstimAdd;

TfrmEstimAdd::TfrmEstimAdd(QWidget* parent)
    : EstimForm(DocMode::Entry, QStringLiteral("frmEstimAdd"), QStringLiteral("ESSA"), parent)
{
    setWindowTitle(QStringLiteral("견적서 입력"));
    addToolStretch();
    sbExit = addExitButton();
}

void TfrmEstimAdd::FormShow()
{
    SetNew();
    ShowEmpOrgList();
    ShowHQ1();
    ShowRemark();
    edCustCName->setFocus();
}

// Carries over the VAT switch, the company and the lines held in m_e; customer, amounts, memo and
// remarks go back to their defaults.
void TfrmEstimAdd::SetNew()
{
    takeValues();
    Estimate blank;
    blank.date = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    blank.con1 = Estimate::defaultTerms();
    blank.con2 = Estimate::defaultValidity();
    blank.vatRate = Session::state().vatRate;
    blank.vatOn = m_e.vatOn;
    blank.hqPk = m_e.hqPk;
    blank.hqEin = m_e.hqEin;
    blank.hqCName = m_e.hqCName;
    blank.hqCeo = m_e.hqCeo;
    blank.lines = m_e.lines;
    m_e = blank;
    edPK->clear();
    edDiscount->clear();
    {
        // Emptied without signals, so that no handler takes the clearing for a choice by the user.
        const QSignalBlocker b(coEmpList);
        coEmpList->clear();
    }
    showValues();
    edCustCName->setFocus();
}

void TfrmEstimAdd::ShowHQ1()
{
    takeValues();
    // Without a company the form starts again from blank values.
    if (!fillCompany()) {
        showValues();
        SetNew();
        return;
    }
    showValues();
}

void TfrmEstimAdd::ShowRemark()
{
    takeValues();
    const bool shared = Session::state().sw.useText == QLatin1String("G");
    m_e.remarks = EstimStore::remarks(frmDM1->main(), Session::state().userPk, shared);
    showValues();
}

void TfrmEstimAdd::sbInsClick()
{
    // Once stored, a further save rewrites the same estimate and never inserts another.
    if (!saveEstimate(!m_stored))
        return;
    m_stored = true;
    close();
}
