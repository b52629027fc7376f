#pragma once
#include "taxinvoice/TaxListScreen.h"

#include <QPointer>

// "매입 세금계산서 자료": the tax invoices suppliers sent, of taxPurc1.
class TfrmTaxPurc : public TaxListScreen {
    Q_OBJECT
public:
    explicit TfrmTaxPurc(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxPurc> frmTaxPurc;
