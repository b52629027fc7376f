#pragma once
#include "paybook/PayBookForm.h"

#include <QPointer>

// "급여명세서 입력": a new slip from the items in use and the chosen employee's
// pay basics, or from the employee's slip of the month before.
class TfrmPayBookAdd : public PayBookForm {
    Q_OBJECT
public:
    explicit TfrmPayBookAdd(QWidget* parent = nullptr);
    ~TfrmPayBookAdd() override;

    void FormShow() override;
    void sbCallPastClick();
    void ShowPast();

protected:
    QString dependantsHint() const override;
    PaySlipStore::Result save(const PaySlip& s) override;
};

extern QPointer<TfrmPayBookAdd> frmPayBookAdd;
