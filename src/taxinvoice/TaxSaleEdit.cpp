#include "taxinvoice/TaxSaleEdit.h"

#include "taxinvoice/TaxFreePurcEdit.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxPurcEdit.h"
#include "ui/WindowRegistry.h"

QPointer<TfrmTaxSaleEdit> frmTaxSaleEdit;

TfrmTaxSaleEdit::TfrmTaxSaleEdit(QWidget* parent)
    : TaxInvoiceForm(DocMode::Change, InvoiceKind::Taxed, QStringLiteral("TASE"), QStringLiteral("frmTaxSaleEdit"),
                     parent)
{
    setObjectName(QStringLiteral("frmTaxSaleEdit"));
    setWindowTitle(QStringLiteral("매출 세금계산서 수정"));
}

void TfrmTaxSaleEdit::FormShow()
{
    SetNew();
}

namespace {
template <class T>
TaxInvoiceForm* open(QPointer<T>& var, const QString& key)
{
    if (var && var->edPK->text() != key && !var->mayShowAnother())
        return nullptr;
    T* w = WindowRegistry::showChild(var, [] { return new T; });
    w->SetNew();
    w->ShowData(key);
    w->markSaved();
    return w;
}
}

TaxInvoiceForm* openTaxInvoiceEdit(InvoiceKind kind, const QString& key, TradeSide side)
{
    if (side == TradeSide::Purchase)
        return kind == InvoiceKind::Taxed ? open(frmTaxPurcEdit, key) : open(frmTaxFreePurcEdit, key);
    return kind == InvoiceKind::Taxed ? open(frmTaxSaleEdit, key) : open(frmTaxFreeSaleEdit, key);
}
