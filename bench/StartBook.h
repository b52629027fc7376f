#pragma once
#include <QString>

class TfrmDM1;

// The book start_bench and owed_save_bench measure on: 1,000,000 sales and
// 1,000,000 purchase lines (200,000 statements a side, a stock row for every
// line, a money-book row for every statement, 20,000 products, 5,000
// customers); QVL_BENCH_LINES for a smaller one (a walk's).
namespace StartBook {
// Opens the book in `folder`, filled from nothing first where the folder has
// none (a mark beside it tells a finished fill); false when either failed.
bool open(TfrmDM1& dm, const QString& folder);
}
