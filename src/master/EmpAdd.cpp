#include "master/EmpAdd.h"

#include "master/EmpStore.h"
#include "shell/DbErrorMessage.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"

#include <QLineEdit>

QPointer<TfrmEmpAdd> frmEmpAdd;

TfrmEmpAdd::TfrmEmpAdd(QWidget* parent) : EmpForm(QStringLiteral("사원정보 - 사원추가"), true, parent)
{
    setObjectName(QStringLiteral("frmEmpAdd"));
}

void TfrmEmpAdd::sbInsClick()
{
    // The key is fixed at the first attempt, so a retry after a failure reuses it.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    if (!fieldsPass())
        return;
    try {
        edPK->setText(EmpStore::insert(frmDM1->main(), employee(), posting()));
    } catch (const DbError& e) {
        showDbError(saveError(), e, Msg::Kind::Plain);
        return;
    }
    close();
}
