#pragma once
#include <QString>

// Resident and alien registration numbers ("999999-9999999").
namespace RegNo {

// The number in the form "999999-9999999" when it is a valid one, typed with or
// without the dash: 13 digits whose first six are a real date of birth in the
// century the seventh digit tells (1, 2, 5, 6: 1900s; 3, 4, 7, 8: 2000s; 9, 0:
// 1800s; 5 to 8 are foreigners'). Empty when it is not.
QString normalised(const QString& typed);

// The number as lists and printouts show it: the last six digits as '*'
// ("850101-1******"). A text too short to hold them is shown as it is.
QString masked(const QString& number);

}
