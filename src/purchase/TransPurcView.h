#pragma once
#include "purchase/PurcStatementForm.h"

#include <QPointer>

// "매입거래 조회": a stored purchase statement (a return included) shown
// read-only, as stored, loaded by writing its key into edPK.
class TfrmTransPurcView : public PurcStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransPurcView(QWidget* parent = nullptr);

    void ShowTransPurc(const QString& key);

protected:
    void loadDocument(const QString& key) override;
};

extern QPointer<TfrmTransPurcView> frmTransPurcView;
