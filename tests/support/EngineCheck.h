#pragma once
// The engine's own validation of a test's database, for the tests that kill a
// writer: a torn page shows there (an index that lost entries, a page of the
// wrong type) even while every figure a test compares still agrees.
#include "data/EngineValidation.h"
#include "data/OrphanPages.h"

#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

inline ::testing::AssertionResult engineFindsNoDamage(const QSqlDatabase& db)
{
    const EngineValidation::Report r = EngineValidation::validate(db);
    if (!r.ran())
        return ::testing::AssertionFailure() << "the validation did not run: " << r.failure.toStdString();
    if (r.errors.isEmpty())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the engine's validation found " << r.errors.size() << " errors:";
    for (const EngineValidation::Finding& f : r.errors.mid(0, 20))
        failure << "\n  " << f.table.toStdString() << (f.index.isEmpty() ? "" : " / ") << f.index.toStdString()
                << ": " << f.text.toStdString();
    return failure;
}

// The engine's full validation of a file no one has open, after the kills:
// the pages killed writers took and never linked are counted there and stay
// until a repair frees them, and so do the pointer pages' stale marks, so one
// run after all rounds meets every kill's. None of it is told as damage: no
// data page no table holds carries a row a committed transaction wrote, and
// the pointer pages' marks out of step, however many, tell nothing
// (printed: what the kills left).
inline ::testing::AssertionResult killsLeaveNoDamage(const QSqlDatabase& like, const QString& file)
{
    const EngineValidation::Report r = EngineValidation::validateWhole(like, file);
    const OrphanPages::Found left = OrphanPages::read(file);
    int rows = 0, lacking = 0, stale = 0, mostLacking = 0;
    for (const OrphanPages::Page& p : left.pages)
        rows += p.rows;
    for (const OrphanPages::PointerMarks& m : left.pointerMarks) {
        lacking += m.lacking;
        stale += m.stale;
        mostLacking = std::max(mostLacking, m.lacking);
    }
    std::printf("full validation: %s\norphaned data pages %lld, rows on them %d, of committed transactions %d\n"
                "pointer pages' marks out of step: %d lacking (at most %d on one pointer page), %d stale\n",
                qUtf8Printable(r.lines.join(QLatin1Char(' ')).simplified()), static_cast<long long>(left.pages.size()),
                rows, left.committedRows(), lacking, mostLacking, stale);
    if (!r.ran())
        return ::testing::AssertionFailure() << "the full validation did not run: " << r.failure.toStdString();
    if (!left.read)
        return ::testing::AssertionFailure() << "the file's pages were not read: " << left.failure.toStdString();
    if (left.committedRows() > 0 || EngineValidation::findingsForLog(r).contains(QLatin1String("orphaned data page")))
        return ::testing::AssertionFailure() << "orphaned data pages hold committed rows: " << left.describe().toStdString();
    if (!r.clean())
        return ::testing::AssertionFailure() << "the full validation found damage: "
                                             << EngineValidation::findingsForLog(r).toStdString();
    return ::testing::AssertionSuccess();
}
