#pragma once
#include "master/ProdPriceCustForm.h"

#include <QPointer>

// Which unit price the sale documents propose, per customer and product.
class TfrmProdPriceCust : public ProdPriceCustForm {
    Q_OBJECT
public:
    explicit TfrmProdPriceCust(QWidget* parent = nullptr);
    ~TfrmProdPriceCust() override;

protected:
    QString editTag() const override { return QStringLiteral("PPC"); }
};

extern QPointer<TfrmProdPriceCust> frmProdPriceCust;
