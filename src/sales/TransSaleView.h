#pragma once
#include "sales/SaleStatementForm.h"

#include <QPointer>

// "매출거래 조회": a stored sales statement (a return included) shown read-only,
// loaded by writing its key into edPK.
class TfrmTransSaleView : public SaleStatementForm {
    Q_OBJECT
public:
    explicit TfrmTransSaleView(QWidget* parent = nullptr);

    // Reads the statement stored under `key` into the screen.
    void ShowTransSale(const QString& key);
    // Completes the grand total of a statement stored without one.
    void ProcSum() override;

protected:
    void loadDocument(const QString& key) override;
};

extern QPointer<TfrmTransSaleView> frmTransSaleView;
