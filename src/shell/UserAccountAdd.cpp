/*
 * Registers a new account. The constructor wires the save button and calls FormShow, which resets
 * the entry boxes and loads the rights grid. sbUpdateClick checks the required fields, hands the
 * typed account to the store's add through the shared save step, and closes the window only when
 * that step reports success.
 */
#include "shell/UserAccountAdd.h"
#include "shell/UserAccountStore.h"

#include "data/DM1.h"
#include "data/Keys.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QPointer<TfrmUserAccountAdd> frmUserAccountAdd;

TfrmUserAccountAdd::TfrmUserAccountAdd(QWidget* parent)
    : UserAccountForm(QStringLiteral("사용자 계정 및 사용권한 - 등록"), QStringLiteral("저장"),
                      QStringLiteral("사용권한 목록을  모두 해제합니다.\r사용자의 사용권한을 다시 선택해야 합니다.\r\r"
                                     "진행하시겠습니까?"),
                      parent)
{
    setObjectName(QStringLiteral("frmUserAccountAdd"));
    onSignal(sbUpdate, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
    FormShow();
}

TfrmUserAccountAdd::~TfrmUserAccountAdd()
{
    if (frmUserAccountAdd == this)
        frmUserAccountAdd = nullptr;
}

void TfrmUserAccountAdd::FormShow()
{
    for (QLineEdit* e : {edPK, edId, edPw, edMemo})
        e->clear();
    raClient->setChecked(true);
    edId->setFocus();
    ShowMenuList();
}

void TfrmUserAccountAdd::sbUpdateClick()
{
    edPK->setText(Keys::timeKey());
    if (!requiredFilled(true))
        return;
    UserAccountStore::AccountInput in = accountInput();
    in.pk.clear();   // the store makes a free key
    if (!save([&] { return UserAccountStore::add(frmDM1->main(), in); }))
        return;
    // The lambda holds in by reference, so after a successful save it carries the key that add
    // wrote into it.
    edPK->setText(in.pk);
    edPw->clear();
    close();
}
