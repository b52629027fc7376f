/*
 * Runs the date, phone, e-mail and number checks on one fuzzed text. The repaired date must have
 * the right shape and stay the same when repaired again; several other calls only have to return
 * or throw ConvertError, which is swallowed.
 */
#include "FuzzInput.h"
#include "core/DateRoutines.h"
#include "data/DbError.h"

#include <QRegularExpression>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString s = fuzzText(data, size);
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4,}-[0-9]{2}-[0-9]{2}$"));
    // A day of today that every month has, so that a repaired date repairs to itself.
    const QDate today(2023, 6, 17);
    const QString date = NormaliseDate(s, today);
    FUZZ_CHECK(shape.match(date).hasMatch());
    FUZZ_CHECK(NormaliseDate(date, today) == date);

    (void)LooksLikeIsoDate(s);
    (void)IsPhoneNumber(s);
    (void)IsEmailLike(s);
    // Routines with two arguments get the two halves of the text; an odd length gives the second
    // half the extra character, so 5 splits into 2 and 3.
    const qsizetype half = s.size() / 2;
    const QString a = s.left(half), b = s.mid(half);
    auto quietly = [](auto fn) {
        try {
            fn();
        } catch (const ConvertError&) {
        }
    };
    quietly([&] { (void)DaysBetween(a, b); });
    quietly([&] { (void)PrevMonthText(s); });
    quietly([&] { (void)IsOutsideAmendPeriod(a, b); });
    quietly([&] { (void)YearNotBefore(a, b); });
    quietly([&] { const QString r = CheckBizNo(s); FUZZ_CHECK(r == QLatin1String("T") || r == QLatin1String("F")); });
    quietly([&] { const QString r = CheckResidentNo(s); FUZZ_CHECK(r == QLatin1String("T") || r == QLatin1String("F")); });
    return 0;
}
