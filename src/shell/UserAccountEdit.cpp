/*
 * Changes an existing account. The constructor locks the class buttons and wires the save button
 * but loads nothing: edPK and the fields must be filled and ShowMenuList run before ShowUserMenu,
 * which can only tick rows that exist. sbUpdateClick saves through the store's change and closes
 * on success.
 */
#include "shell/UserAccountEdit.h"
#include "shell/UserAccountStore.h"

#include "data/DM1.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QPointer<TfrmUserAccountEdit> frmUserAccountEdit;

TfrmUserAccountEdit::TfrmUserAccountEdit(QWidget* parent)
    : UserAccountForm(QStringLiteral("사용자 계정 및 사용권한 - 수정"), QStringLiteral("수정"),
                      QStringLiteral("사용권한 목록을 모두 해제합니다.\r사용자의 사용권한을 다시 선택해야 합니다.\r\r"
                                     "진행하시겠습니까?"),
                      parent)
{
    setObjectName(QStringLiteral("frmUserAccountEdit"));
    raAdmin->setEnabled(false);
    raClient->setEnabled(false);
    // Passwords are kept as hashes: this box sets a new one and never shows the old.
    edPw->setPlaceholderText(QStringLiteral("변경할 때만 입력"));
    onSignal(sbUpdate, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
}

TfrmUserAccountEdit::~TfrmUserAccountEdit()
{
    if (frmUserAccountEdit == this)
        frmUserAccountEdit = nullptr;
}

void TfrmUserAccountEdit::ShowUserMenu()
{
    if (raAdmin->isChecked())
        return;
    // Rights are matched to rows by name, and a granted name without a row is passed over.
    const QStringList granted = UserAccountStore::rights(frmDM1->main(), edPK->text());
    for (const QString& name : granted)
        for (int r = 0; r < rightCount(); ++r)
            if (rightName(r) == name) {
                setTicked(r, true);
                break;
            }
}

void TfrmUserAccountEdit::sbUpdateClick()
{
    // An empty password is let through, because change then keeps the stored hash.
    if (!requiredFilled(false))
        return;
    const UserAccountStore::AccountInput in = accountInput();
    if (!save([&] { return UserAccountStore::change(frmDM1->main(), in); }))
        return;
    edPw->clear();
    close();
}
