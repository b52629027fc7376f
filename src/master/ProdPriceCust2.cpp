/*
 * Sets up the shared price option form for the purchase side, and its destructor clears the global
 * pointer to itself.
 */
#include "master/ProdPriceCust2.h"

QPointer<TfrmProdPriceCust2> frmProdPriceCust2;

TfrmProdPriceCust2::TfrmProdPriceCust2(QWidget* parent) : ProdPriceCustForm(PriceStore::Side::Purchase, parent)
{
    setObjectName(QStringLiteral("frmProdPriceCust2"));
    setWindowTitle(QStringLiteral("거래처별 구매단가 옵션 설정"));
}

TfrmProdPriceCust2::~TfrmProdPriceCust2()
{
    if (frmProdPriceCust2 == this)
        frmProdPriceCust2 = nullptr;
}
