#include "shell/UserAccountEdit.h"
#include "shell/UserAccount.h"
#include "shell/UserAccountStore.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/Messages.h"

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
    connect(sbUpdate, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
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
    if (!requiredFilled(false))
        return;
    const UserAccountStore::AccountInput in = accountInput();
    try {
        switch (UserAccountStore::change(frmDM1->main(), in)) {
        case UserAccountStore::Outcome::DuplicateId:
            Msg::show(QStringLiteral("동일한 아이디가 이미 존재하고 있습니다.\r\r다른 아이디를 입력하십시오."));
            edId->setFocus();
            return;
        case UserAccountStore::Outcome::Saved:
            break;
        default:
            Msg::show(QString::fromUtf8(saveError()));
            return;
        }
    } catch (const DbError&) {
        Msg::show(QString::fromUtf8(saveError()));
        return;
    }
    edPw->clear();
    if (frmUserAccount)
        frmUserAccount->ShowUser();
    close();
}
