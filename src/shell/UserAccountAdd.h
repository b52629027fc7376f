#pragma once
#include "shell/UserAccountForm.h"
#include <QPointer>

// Adds a user account with its rights.
class TfrmUserAccountAdd : public UserAccountForm {
    Q_OBJECT
public:
    explicit TfrmUserAccountAdd(QWidget* parent = nullptr);
    ~TfrmUserAccountAdd() override;
    void FormShow();
    void sbUpdateClick();
};

extern QPointer<TfrmUserAccountAdd> frmUserAccountAdd;
