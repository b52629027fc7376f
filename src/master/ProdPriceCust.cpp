/*
 * Sets up the shared price option form for the sale side, and its destructor clears the global
 * pointer to this window.
 */
#include "master/ProdPriceCust.h"

#include "ui/WindowRegistry.h"

QPointer<TfrmProdPriceCust> frmProdPriceCust;

TfrmProdPriceCust::TfrmProdPriceCust(QWidget* parent) : ProdPriceCustForm(PriceStore::Side::Sale, parent)
{
    setObjectName(QStringLiteral("frmProdPriceCust"));
    setWindowTitle(QStringLiteral("거래처별 판매단가 옵션 설정"));
}

TfrmProdPriceCust::~TfrmProdPriceCust()
{
    if (frmProdPriceCust == this)
        frmProdPriceCust = nullptr;
}
