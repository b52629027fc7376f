#pragma once
#include "core/Money.h"

#include <QString>

// Amount texts: digits grouped by ',' in threes, an optional leading '-' and an
// optional decimal part from the first '.'. The three characters are fixed,
// whatever the user's regional settings.

// A run of digits grouped by ',' in threes ("1234567" gives "1,234,567"), any length.
QString GroupDigits(const QString& digits);
// Groups the integer part; the decimal part is kept exactly as typed.
// Throws ConvertError when the integer part is not a number of at most
// 922,337,203,685,477.
QString FormatAmountText(const QString& s);
// A money value as amount text (its decimals as far as they are needed).
QString FormatAmountText(const Money& m);
// Removes every ','.
QString UnformatAmountText(const QString& s);
// At most one '-', in front ("1-2" gives "-12"; dashes alone give "0").
QString NormaliseMinus(const QString& s);
// Tidies a typed quantity or price: one decimal point, grouped integer part,
// "0" before a bare point, no trailing point. Throws as FormatAmountText.
QString NormaliseDecimalInput(const QString& s);
// Removes every '-'.
QString StripDashes(const QString& s);
