/*
 * Saves a newly typed customer with its contact persons: the save button runs sbInsClick, which
 * sets a key, has the shared form collect and check the input, inserts it and closes the window,
 * while a refused check or a database error leaves the window open.
 */
#include "master/CustAdd.h"

#include "master/CallerRegistry.h"
#include "master/CustStore.h"
#include "shell/DbErrorMessage.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmCustAdd> frmCustAdd;

TfrmCustAdd::TfrmCustAdd(QWidget* parent) : CustForm(QStringLiteral("거래처정보 - 추가"), true, QLatin1Char('A'), parent)
{
    setObjectName(QStringLiteral("frmCustAdd"));
    CallerRegistry::add(QStringLiteral("frmCustAdd"), this);
    onSignal(sbSave, &QPushButton::clicked, this, [this] { sbInsClick(); });
}

void TfrmCustAdd::sbInsClick()
{
    // The key is fixed at the first attempt, so a retry after a failure reuses it.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    Customer c;
    std::vector<CustContact> contacts;
    if (!readyToSave(c, contacts, QStringLiteral("담당자명이 입력되지 않은 줄은 저장되지 않습니다.\r\r계속 진행하시겠습니까?")))
        return;
    try {
        // The key that insert returns replaces the one in edPK, so the form holds the key the
        // store reported.
        edPK->setText(CustStore::insert(frmDM1->main(), c, contacts));
    } catch (const DbError& e) {
        showDbError(saveError(), e, Msg::Kind::Plain);
        return;
    }
    close();
}
