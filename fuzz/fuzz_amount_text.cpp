/*
 * Feeds one fuzzed text to the amount formatting and to Money, and aborts when a property of the
 * results does not hold. A ConvertError from formatting or arithmetic is an accepted outcome and
 * ends only its own block.
 */
#include "FuzzInput.h"
#include "core/AmountText.h"
#include "data/DbError.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString s = fuzzText(data, size);
    const QString plain = UnformatAmountText(s);
    FUZZ_CHECK(!plain.contains(QLatin1Char(',')));
    const QString minus = NormaliseMinus(s);
    FUZZ_CHECK(minus.count(QLatin1Char('-')) <= 1);
    try {
        const QString once = FormatAmountText(s);
        // A formatted amount reads back as itself.
        FUZZ_CHECK(FormatAmountText(once) == once);
        FUZZ_CHECK(once.count(QLatin1Char('-')) <= 1);
    } catch (const ConvertError&) {
    }
    if (const auto m = Money::tryParse(s)) {
        // The printed form must parse again, and to an equal value.
        const auto back = Money::tryParse(m->toString());
        FUZZ_CHECK(back && *back == *m);
        try {
            (void)m->roundToWonHalfEven();
            (void)(*m * *m);
            (void)splitVatIncluded(*m);
        } catch (const ConvertError&) {
        }
    }
    return 0;
}
