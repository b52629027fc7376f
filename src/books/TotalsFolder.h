#pragma once
#include "books/KeptTotals.h"
#include "books/UserLogBook.h"

#include <QSqlDatabase>
#include <functional>
#include <vector>

// The running totals beside the stock book (StockTotal), the money book
// (CollectTotal) and the sales and purchase lines (SaleOrgTotal, LineMonthTotal, monthly) gain one delta row per write, added by the database's
// triggers so that writers never wait on each other (the monthly ones into
// tables of their own without an index, StockMonthDelta and LineMonthDelta). Readers sum whatever rows
// are there, so figures are exact at any moment; to keep those reads short the
// deltas are merged soon after the writes, here, and never by a reader.
//
// A book writer notes its connection inside its transaction; once the event
// loop runs again (the save is done) the deltas added since the last fold on
// that database are merged in one short transaction of their own, on a thread
// and a connection of their own, so that typing never waits on a fold. A fold
// that meets another PC's fold gives way; the next one picks up what it left.
namespace TotalsFolder {

// A kind of kept sum, as its book describes it (KeptTotals).
using Totals = KeptTotals::Kind;

// Called inside the writer's transaction before it writes.
void noteWrite(const QSqlDatabase& db, const Totals& totals);

// Folds what the writers noted, now, on the writers' own connections (the
// zero timer hands the same work to the background thread instead).
void foldNoted();

// Returns once the background thread has no fold in hand or waiting.
void waitForFolds();

// Merges the deltas of db added since the last call, or since the first noted
// write; everything when neither was in this process. False when another
// transaction's fold was in the way (nothing changed then). A key whose merged
// sums would not fit stays unmerged and is written to the user log, as is a
// fold that fails for any other reason; neither stops the other keys.
bool fold(const QSqlDatabase& db, const Totals& totals, const UserLogContext& who = {});

// Who the user log names for a fold (the signed-in session); read on the
// thread that noted the write.
void setLogContext(std::function<UserLogContext()> who);

// While the comparison with the rows (books/KeptSumsCheck.h) makes the kept
// sums that differed anew, the folds wait until release(): a fold would meet
// the remake. Saves never wait: they only add deltas, which the remake leaves
// standing.
void hold();
void release();
bool held();

// The kept sums of a database that may differ from its rows: every kind owes a
// comparison (KeptTotals::owed), held in the database for every PC; in the
// open transaction when there is one. trust: none owed (tests).
void distrust(const QSqlDatabase& db);
void trust(const QSqlDatabase& db);
// No kind owed, as the open transaction (or a new one) sees it.
bool trusted(const QSqlDatabase& db);

// The room check of a save: every kept sum of a key the transaction wrote, as
// its fold would make it (with what other PCs wrote to that key), must fit its
// columns; else a refusal (DbError with ColumnCheck::kRefused) in Korean. Keys
// the transaction did not write are not its concern, even when another
// transaction left one past its columns. Runs before the commit of a
// transaction that noted a write, for every kind it noted, in one statement.
// While a kind owes a comparison its saves are refused exactly when the rows
// of the keys they wrote pass the columns, whatever its kept sums hold.
void checkRoom(const QSqlDatabase& db, const Totals& totals);
// The refusal's text.
QString roomRefusal();

// Where the last room check on this thread spent its time, step by step
// (benches): recorded only while the environment sets QVL_ROOM_STEPS.
struct RoomStep {
    QString what;
    double ms = 0;
    int rows = 0;
};
std::vector<RoomStep> lastRoomSteps();

}
