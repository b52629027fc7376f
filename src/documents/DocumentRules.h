#pragma once
#include "core/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the statements of both sides share beyond the line arithmetic: the
// blank date text, the stored line order and what a rule has to tell the user.

// A date field left empty.
inline const QString kEmptyDate = QStringLiteral("    -  -  ");

// A date text with a blank in it is not a complete date.
bool isCompleteDate(const QString& date);

// The stored order of line i (0-based) of n lines: three digits, more when n needs
// them, so that text order is line order.
QString lineOrder(int index, int count);

// An amount cell's text (empty for no amount) and the amount a cell holds
// (none when it is blank).
QString moneyCellText(const std::optional<Money>& m);
std::optional<Money> moneyInCell(const QString& text);

// What a line whose quantity × price does not fit its cell is refused with, on
// Enter and at saving.
QString supplyRefusedMessage();

// A document's totals are read in boxes that take 14 characters with their
// separators; a total longer than that is refused at saving. The sign is not
// counted: a return stores the negation of totals that fitted.
inline constexpr int kTotalBoxChars = 14;
bool fitsTotalBox(Money m);
QString totalsTooLongMessage();

// What a line with a product but no quantity is refused with at saving;
// line: 0-based.
QString quantityMissingMessage(int line);

// What a rule has to tell the user, in order, and the grid column the cursor goes
// to when a rule stops on a cell (-1: the caller decides).
struct RuleResult {
    QStringList messages;
    int focusColumn = -1;
    bool ok() const { return messages.isEmpty(); }
};
