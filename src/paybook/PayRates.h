#pragma once
#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One year's edition of the social insurance figures (PayRate): the employee's
// rates in percent and, for the pension and the health insurance, the floor and
// ceiling of the base with the premiums paid there.
struct RateEdition {
    QString year;                       // "yyyy"
    Money np, hi, lc, ei;               // rates, percent
    Money npLow, npLowPremium, npHigh, npHighPremium;
    Money hiLow, hiLowPremium, hiHigh, hiHighPremium;
};

namespace PayRates {
// The edition a month of `year` uses: the latest of that year or before, else
// the earliest there is; nullopt when the table is empty.
std::optional<RateEdition> forYear(const QSqlDatabase& db, int year);
// The years of the editions, newest first.
QStringList years(const QSqlDatabase& db);
// Writes the edition of its year (a new one or a replacement); throws DbError.
void save(const QSqlDatabase& db, const RateEdition& e);
// A year of four digits, and every figure zero or more with the floors below the ceilings.
bool valid(const RateEdition& e);
}

// The employee's monthly premiums, as the pay basics screen computes them:
// base × rate ÷ 100 rounded to the won (a half to the even won), then the last
// digit cut to 0 (원단위절사). Bases and results are amount texts; a rate text
// that is no number throws ConvertError.
namespace Premiums {
// 기준소득월액 from the taxable base pay: cut to full thousands.
QString pensionBase(const QString& basePay);
// National pension: empty base "0"; 0 or less ""; below the floor the floor
// premium; above the ceiling the ceiling premium.
QString CalNp(const QString& base, const QString& rate, const RateEdition& e);
// Health insurance: empty base "0"; 0 or less ""; at or below the floor the
// floor premium; at or above the ceiling the ceiling premium.
QString CalHi(const QString& base, const QString& rate, const RateEdition& e);
// Long-term care on the health premium: empty ""; else the rule.
QString CalLc(const QString& healthPremium, const QString& rate);
// Employment insurance on the total pay: empty ""; else the rule.
QString CalEi(const QString& base, const QString& rate);
}
