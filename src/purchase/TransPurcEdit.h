#pragma once
#include "purchase/PurcStatementForm.h"

#include <QPointer>

// "매입거래 수정": a stored purchase statement, loaded by writing its key into
// edPK, changed ("수정"), deleted ("삭제") or returned ("반품"). The pickers
// write into it under "TRPE".
class TfrmTransPurcEdit : public PurcStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransPurcEdit(QWidget* parent = nullptr);

    void ShowTransPurc(const QString& key);
    void sbInsClick();
    void sbDelClick();
    void sbAddClick();

protected:
    void loadDocument(const QString& key) override;
};

extern QPointer<TfrmTransPurcEdit> frmTransPurcEdit;
