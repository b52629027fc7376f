#pragma once
#include "core/Money.h"

#include <QLineEdit>

// Gives a line edit the typing of an amount: digits, '-' and '.' only, and the
// text grouped by thousands as it is typed, with the caret at its end. A
// positive typedChars is the most the user may type (separators included, the
// sign not: −99,999,999,999 fits where 99,999,999,999 does); texts the program
// sets are never cut.
void typeAsAmount(QLineEdit* box, int typedChars = 0);
// Only an amount's characters, kept as typed (a '-' where it was typed), for
// rules that check the typed text itself.
void typeAmountKeys(QLineEdit* box);
// Keeps what an amount may hold and groups its integer part; a text too long
// to be an amount stays as it is, for the rules to refuse.
QString groupedAsTyped(const QString& text);

// The box of one amount. It shows the value the program gives it whole and is
// wide enough for the widest amount there is; it gives that value back, not
// its text, until the user types over it.
class AmountBox : public QLineEdit {
public:
    explicit AmountBox(QWidget* parent = nullptr);

    void setAmount(Money m);
    // Empty; reads as zero.
    void clearAmount();
    // The amount set, or the one the user typed over it (empty: zero). Throws
    // ConvertError for a typed text that is no amount.
    Money amount() const;
    // True when the text is no longer the one the program set.
    bool isTypedOver() const { return text() != m_shown; }

    // The amount text of the widest value the money columns hold.
    static QString widestText();

private:
    Money m_amount;
    QString m_shown;
};
