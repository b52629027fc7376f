#pragma once
#include "master/CallerTargets.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

// The caller code: the short text a screen writes into a dialog's edClient to
// say who calls and where the choice goes ("TRSA", "TRSA3" for row 3,
// "TSA2EB3" for row 3 of sheet B). Each dialog matches it by its own rule
// against its own table; the first entry that matches wins.

enum class DialogKind {
    CustomerPicker,     // the whole code, upper-cased
    ProductPicker,      // the entry's own length (4; 5 for two-sheet codes; 3 for "POA", "POE")
    CustomerQuickAdd,   // the whole code, exactly
    ProductQuickAdd,    // as the product picker
    PeriodPicker,       // the whole code, exactly
    EmployeePicker,     // the whole code, upper-cased
    StatementToInvoice, // the whole code, exactly
    PdfChoice,          // the whole code, exactly
};

// How the code goes on after the entry's own characters.
enum class CodeTail {
    None,       // nothing is read
    Row,        // the row number
    SheetRow,   // the sheet letter ("A" is sheet A, anything else sheet B), then the row
};

struct CallerEntry {
    QString code;
    QString formVar;                  // the calling screen's form variable
    TargetFields fields;
    std::vector<FollowUp> followUps;  // in the order the dialog calls them; sheet lines list
                                      // sheet A's, and sheet B calls the B twin
    CodeTail tail = CodeTail::None;
    Sheet sheet = Sheet::None;        // fixed sheet of a header code (customer of sheet B)
};

// Where one choice goes: the matched entry, the row and sheet read from the
// code, and the calling screen as it is registered now.
class CallerRoute {
public:
    DialogKind dialog = DialogKind::CustomerPicker;
    const CallerEntry* entry = nullptr;   // nullptr: the code matched nothing
    int row = 0;
    Sheet sheet = Sheet::None;
    std::vector<FollowUp> followUps;     // for this sheet
    QPointer<QObject> caller;

    bool matched() const { return entry != nullptr; }
    TargetFields fields() const { return entry->fields; }   // matched routes only

    // The caller as the interface the dialog writes through; nullptr when the
    // code matched nothing, the screen is not open or does not offer T.
    template <class T>
    T* target() const
    {
        return entry && caller ? dynamic_cast<T*>(caller.data()) : nullptr;
    }

    // Calls the follow-ups in order. A screen that lacks one its code needs is
    // a programming error (std::logic_error).
    void runFollowUps() const;
};

// Matches a code by the dialog's rule. A line code whose row is not a number
// throws ConvertError (before anything is written); a code that matches
// nothing gives a route that selects nothing.
CallerRoute routeFor(DialogKind dialog, const QString& code);

// The dialog's codes, in the order it tests them.
const std::vector<CallerEntry>& callerTable(DialogKind dialog);

// The "간편 추가" button of the customer and product pickers serves only the
// sales statement, estimate and purchase order codes.
bool quickAddAllowed(const QString& code);
// The same, telling the user when it refuses.
bool checkQuickAdd(const QString& code);
extern const char* const kQuickAddRefused;

// The sides the customer quick-add offers for a code.
enum class CustomerSides { None, Sales, Purchase };
CustomerSides quickAddSides(const QString& code);
