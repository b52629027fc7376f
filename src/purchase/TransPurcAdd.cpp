/*
 * Resets the base form to a blank statement dated today when FormShow runs, and stores what was
 * entered when sbIns is clicked. The statement is held in m_s; SetNew and setCustomer change it
 * and then call showValues to bring the widgets in line. A successful store closes the screen.
 */
#include "purchase/TransPurcAdd.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmTransPurcAdd> frmTransPurcAdd;

namespace {
QString today()
{
    return Session::today().toString(QStringLiteral("yyyy-MM-dd"));
}
}

TfrmTransPurcAdd::TfrmTransPurcAdd(QWidget* parent)
    : PurcStatementForm(DocMode::Entry, QStringLiteral("TRPA"), QStringLiteral("frmTransPurcAdd"), parent)
{
    setObjectName(QStringLiteral("frmTransPurcAdd"));
    setWindowTitle(QStringLiteral("매입거래 입력"));
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmTransPurcAdd::FormShow()
{
    SetNew();
    ShowHQ1();
    ShowHQ2();
    ShowEmpOrgList();
    meCustEin->setFocus();
}

void TfrmTransPurcAdd::SetNew()
{
    PurcStatement blank;
    blank.date = today();
    blank.vatRate = Session::state().vatRate;
    m_s = blank;
    clearForNew();
    showValues();
    tcEmpOrg->setSelectedItem(nullptr);
}

void TfrmTransPurcAdd::setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c)
{
    PurcStatementForm::setCustomer(fields, sheet, c);
    // Set after the base call, so a date entered before the supplier was picked gives way to
    // today's.
    m_s.date = today();
    showValues();
}

void TfrmTransPurcAdd::sbInsClick()
{
    // A false result returns before the key is shown and the screen closed, so the user can go on
    // from there.
    if (!storeStatement([](PurcStatement& w) {
            return PurcStatementStore::save(frmDM1->main(), w, stockBookWriter());
        }))
        return;
    edPK->setText(m_s.pk);
    close();
}
