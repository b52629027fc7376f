#pragma once
#include "master/CallerCode.h"
#include "frames/PickerDialog.h"

#include <functional>

// The route of a caller-code dialog: the code matched by the dialog's own rule
// and the calling screen as it is registered now.
struct CodeRoute {
    CallerRoute route;
    QObject* receiver() const { return route.matched() ? route.caller.data() : nullptr; }
    void finish() const { route.runFollowUps(); }
};

// What the pickers and quick-add dialogs of the master data stand on. The
// choice goes to the screen the caller code names, through the target of
// CallerTargets.h that the code's fields ask for, and the code's follow-ups run
// after it. Every deliver returns false, writing and calling nothing, when the
// code matches nothing, its screen is not open or does not offer the target.
// A line code whose row is not a number throws ConvertError before anything
// is written.
class CallerCodeDialog : public RoutedDialog<CodeRoute> {
    Q_OBJECT
public:
    CallerCodeDialog(DialogKind kind, QWidget* owner, const char* name, const QString& caption);
    DialogKind kind() const { return m_kind; }
    CodeRoute route() const override;

    // The customer fields the code names (pickers and the customer quick-add).
    bool deliverCustomer(const CustomerChoice& c);
    // A line code: the line of its row (and sheet); a filter code: the screen's product boxes.
    bool deliverProduct(const ProductChoice& p);
    // The pair of date boxes the code names; from may be empty.
    bool deliverPeriod(const QString& from, const QString& to);
    bool deliverEmployee(const EmployeeChoice& e);
    // The statement-to-invoice and PDF windows call the statement instead of writing.
    bool deliverToStatement(const std::function<void(SaleStatementTarget&)>& call);

private:
    DialogKind m_kind;
};
