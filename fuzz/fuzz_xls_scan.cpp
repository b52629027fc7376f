/*
 * Scans arbitrary bytes as an .xls file and, when the scan reports no fault, checks that its
 * counts and formula positions are not negative, that no formula text is empty and that the
 * formulas stay within the cell limit.
 */
#include "FuzzInput.h"
#include "platform/SheetParse.h"

#include <cstdio>

// The compound-file and record walk that runs before the .xls library sees a file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SheetReader::Limits limits;
    limits.maxCells = 20000;
    SheetParse::XlsScan scan;
    const auto fault = SheetParse::scanXls(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                                           limits, scan);
    if (fault == SheetParse::Fault::None) {
        FUZZ_CHECK(scan.formulas.size() <= limits.maxCells);
        FUZZ_CHECK(scan.declaredCells >= 0 && scan.rows >= 0 && scan.columns >= 0);
        for (const auto& f : scan.formulas)
            FUZZ_CHECK(f.row >= 0 && f.column >= 0 && !f.cell.text.isEmpty());
    }
    return 0;
}
