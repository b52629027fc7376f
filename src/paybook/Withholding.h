#pragma once
#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

// Income tax and local income tax of a month's taxable pay from the monthly
// withholding table NTS_TAX of the reference database.
namespace Withholding {

// The brackets above ten million won belong to the table's edition: the 2024
// edition's six, or the three of the editions before it.
enum class Brackets { Before2024, Edition2024 };
Brackets bracketsOf(const QString& edition);
// The edition the reference database's table is (NtsTaxEdition); empty when unknown.
QString edition(const QSqlDatabase& ref);

// Tax before the rate for a pay in won of ten million or more, T being the
// amount of the table's 10,000 row for the family.
Money aboveTenMillion(Money T, Money pay, Brackets brackets);

// The amount for `persons` (the employee counted) from the row's fam_1..fam_11.
// Above eleven the published rule: the 11-person amount less the step from 10
// to 11 persons for every person above 11, not below 0.
Money familyAmount(const std::array<Money, 11>& fam, int persons);

// Applied tax = tax × percent / 100; the income tax is its whole won (cut),
// the local tax a tenth of it cut to ten won.
struct Taxes {
    Money income, local;
};
Taxes applyRate(Money tax, Money percent);

struct Result {
    bool ok = false;
    Taxes taxes;
    QString message;   // why no tax could be worked out (not ok)
};
// The taxes for a taxable pay, the dependants count (employee not counted) and
// the rate in percent, as the slip's boxes hold them. Not ok, with a Korean
// message, when a box cannot be read, the table has no band for the pay, or a
// table amount is no number.
Result compute(const QSqlDatabase& ref, Money taxablePay, const QString& dependants, const QString& percent);

}
