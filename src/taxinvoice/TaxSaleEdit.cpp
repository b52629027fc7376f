/*
 * Sets up the change form for taxed sales invoices, and opens the change screen of either kind and
 * side on a stored invoice.
 */
#include "taxinvoice/TaxSaleEdit.h"

#include "shell/ScreenRegistry.h"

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
// The change screen's name in the screen registry.
QString changeScreen(InvoiceKind kind, TradeSide side)
{
    if (side == TradeSide::Purchase)
        return kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxPurcEdit") : QStringLiteral("frmTaxFreePurcEdit");
    return kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxSaleEdit") : QStringLiteral("frmTaxFreeSaleEdit");
}
}

TaxInvoiceForm* openTaxInvoiceEdit(InvoiceKind kind, const QString& key, TradeSide side)
{
    const QString name = changeScreen(kind, side);
    auto* shown = qobject_cast<TaxInvoiceForm*>(ScreenRegistry::window(name));
    // Asked before the window is opened or reset, so that a refusal leaves its contents untouched;
    // a window already on this key is not asked.
    if (shown && shown->sheetKey(0) != key && !shown->mayShowAnother())
        return nullptr;
    auto* w = qobject_cast<TaxInvoiceForm*>(ScreenRegistry::open(name));
    if (!w)
        return nullptr;
    // SetNew has to precede ShowData, and markSaved comes last so that filling the form does not
    // count as an unsaved change.
    w->SetNew();
    w->ShowData(key);
    w->markSaved();
    return w;
}
