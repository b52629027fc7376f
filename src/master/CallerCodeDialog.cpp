/*
 * Turns the caller code into a route and hands the user's choice to the calling screen through the
 * target interface that fits it. route() matches the code anew at each call, so nothing is kept
 * from an earlier look-up. The deliver functions differ in the target type and in what they draw
 * from the route.
 */
#include "master/CallerCodeDialog.h"

#include <QLineEdit>

CallerCodeDialog::CallerCodeDialog(DialogKind kind, QWidget* owner, const char* name, const QString& caption)
    : RoutedDialog(owner, name, caption), m_kind(kind)
{
    // Of the quick-adds only the product's closes on Escape.
    setGuardsInput(kind == DialogKind::CustomerQuickAdd);
}

CodeRoute CallerCodeDialog::route() const
{
    return {routeFor(m_kind, callerCode())};
}

bool CallerCodeDialog::deliverCustomer(const CustomerChoice& c)
{
    return deliver<CustomerTarget>([&](CustomerTarget& t, const CodeRoute& r) {
        t.setCustomer(r.route.fields(), r.route.sheet, c);
    });
}

bool CallerCodeDialog::deliverProduct(const ProductChoice& p)
{
    const CodeRoute r = route();
    // matched() is tested first because fields() dereferences the entry, which is null for an
    // unknown code. Such a code falls through to the line delivery, which returns false.
    if (r.route.matched() && r.route.fields() == TargetFields::ProdFilter)
        return deliverTo<ProductTarget>(r, [&](ProductTarget& t) { t.setProduct(p); });
    return deliverTo<ProductLineTarget>(r, [&](ProductLineTarget& t) {
        t.setProductLine(r.route.row, r.route.sheet, p);
    });
}

bool CallerCodeDialog::deliverPeriod(const QString& from, const QString& to)
{
    return deliver<PeriodTarget>([&](PeriodTarget& t, const CodeRoute& r) {
        t.setPeriod(r.route.fields(), from, to);
    });
}

bool CallerCodeDialog::deliverEmployee(const EmployeeChoice& e)
{
    return deliver<EmployeeTarget>([&](EmployeeTarget& t, const CodeRoute&) { t.setEmployee(e); });
}

bool CallerCodeDialog::deliverToStatement(const std::function<void(SaleStatementTarget&)>& call)
{
    return deliver<SaleStatementTarget>([&](SaleStatementTarget& t, const CodeRoute&) { call(t); });
}
