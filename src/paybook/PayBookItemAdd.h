#pragma once
#include "paybook/PayBookItemForm.h"

#include <QPointer>

// "급여/공제항목 등록": a new pay or deduction item.
class TfrmPayBookItemAdd : public PayBookItemForm {
    Q_OBJECT
public:
    explicit TfrmPayBookItemAdd(QWidget* parent = nullptr);
    ~TfrmPayBookItemAdd() override;

    void FormShow() override;
    // The next free code of the chosen kind into the code box.
    void ShowCode();
    void InsertItem();
};

extern QPointer<TfrmPayBookItemAdd> frmPayBookItemAdd;
