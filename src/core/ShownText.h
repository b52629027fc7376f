#pragma once
#include <QString>

// Texts as the screens and printouts show them.

// A count of rows or records as every "건" shows it, grouped like an amount
// ("20,000").
QString FormatCount(qint64 n);

// A masked box's text with nothing typed in it: only the mask's literals and
// blanks ("    -  -  ", "      -       ", "____-__-__"). It is stored so, and
// shown and printed as nothing.
bool IsBareMask(const QString& s);
// The text as shown: nothing for a bare mask, else the text itself.
QString ShownMasked(const QString& s);
