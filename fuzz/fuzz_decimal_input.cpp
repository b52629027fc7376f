/*
 * Checks that tidied decimal input holds at most one point, with none at either end, and that
 * tidying it again changes nothing. A ConvertError counts as a valid refusal.
 */
#include "FuzzInput.h"
#include "core/AmountText.h"
#include "data/DbError.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString s = fuzzText(data, size);
    try {
        const QString tidy = NormaliseDecimalInput(s);
        FUZZ_CHECK(tidy.count(QLatin1Char('.')) <= 1);
        FUZZ_CHECK(!tidy.endsWith(QLatin1Char('.')));
        FUZZ_CHECK(!tidy.startsWith(QLatin1Char('.')));
        FUZZ_CHECK(NormaliseDecimalInput(tidy) == tidy);
    } catch (const ConvertError&) {
    }
    return 0;
}
