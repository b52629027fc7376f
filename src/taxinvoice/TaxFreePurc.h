#pragma once
#include "taxinvoice/TaxListScreen.h"

#include <QPointer>

// "매입 계산서 자료": the tax-free invoices suppliers sent, of taxFreePurc1.
class TfrmTaxFreePurc : public TaxListScreen {
    Q_OBJECT
public:
    explicit TfrmTaxFreePurc(QWidget* parent = nullptr);
};

extern QPointer<TfrmTaxFreePurc> frmTaxFreePurc;
