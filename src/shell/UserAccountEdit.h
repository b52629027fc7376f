#pragma once
#include "shell/UserAccountForm.h"
#include <QPointer>

// Changes an account: its fields, a new password, its rights.
class TfrmUserAccountEdit : public UserAccountForm {
    Q_OBJECT
public:
    explicit TfrmUserAccountEdit(QWidget* parent = nullptr);
    ~TfrmUserAccountEdit() override;
    // Ticks the rights the account holds (none for an administrator).
    void ShowUserMenu();
    void sbUpdateClick();
};

extern QPointer<TfrmUserAccountEdit> frmUserAccountEdit;
