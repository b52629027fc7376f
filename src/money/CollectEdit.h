#pragma once
#include "money/MoneyForm.h"

#include <QPointer>

// "수금 수정": a stored collection changed or deleted; one typed into a sales statement can only be deleted.
class TfrmCollectEdit : public MoneyForm {
    Q_OBJECT
public:
    explicit TfrmCollectEdit(QWidget* parent = nullptr);
};

extern QPointer<TfrmCollectEdit> frmCollectEdit;
