#pragma once
#include "master/ProdPriceCustForm.h"

#include <QPointer>

// Which unit price the purchase documents propose, per supplier and product.
class TfrmProdPriceCust2 : public ProdPriceCustForm {
    Q_OBJECT
public:
    explicit TfrmProdPriceCust2(QWidget* parent = nullptr);
    ~TfrmProdPriceCust2() override;

protected:
    QString editTag() const override { return QStringLiteral("PPC2"); }
};

extern QPointer<TfrmProdPriceCust2> frmProdPriceCust2;
