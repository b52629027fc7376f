#pragma once
#include "paybook/PayBookItemForm.h"

#include <QPointer>

// "급여/공제항목 수정": the item whose key is written into edPK.
class TfrmPayBookItemEdit : public PayBookItemForm {
    Q_OBJECT
public:
    explicit TfrmPayBookItemEdit(QWidget* parent = nullptr);
    ~TfrmPayBookItemEdit() override;

    void ShowItem();
    void UpdateItem();
};

extern QPointer<TfrmPayBookItemEdit> frmPayBookItemEdit;
