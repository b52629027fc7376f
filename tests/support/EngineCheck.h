#pragma once
// The engine's own validation of a test's database, for the tests that kill a
// writer: a torn page shows there (an index that lost entries, a page of the
// wrong type) even while every figure a test compares still agrees.
#include "data/EngineValidation.h"

#include <QSqlDatabase>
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
