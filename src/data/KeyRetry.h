#pragma once
#include "data/DbError.h"

#include <QStringList>
#include <type_traits>
#include <utility>

// Keys the program chooses itself (clock keys, next numbers) are looked up
// free before they are used, but another PC can take the same key before this
// save commits, and the database then refuses the second one as a duplicate.
// Such a save is simply run again: its new transaction sees the other PC's
// row, so the key it picks is the next free one. A duplicate of anything else
// (a value the user typed, such as an account id) is no clash of keys and goes
// to the caller, who reports it in Korean.
namespace KeyRetry {

// How often one save is tried before the clash goes to the caller. Between
// tries the save waits a little, longer each time and by chance, so that two
// PCs that keep choosing in the same millisecond draw apart and each takes a
// later key; a clash then never reaches the user.
inline constexpr int kTries = 100;
// Firebird's "update conflicts with concurrent update".
inline constexpr int kUpdateConflict = -913;
// The wait before try `attempt` + 1.
void pause(int attempt);

// A duplicate (-803) whose refused value is in one of the named key columns
// ("TS_PK"); the engine names the column with the value it refused.
bool isKeyClash(const DbError& e, const QStringList& keyColumns);

// Runs save until it does not fail on a key clash. save opens its own
// Transaction and picks its keys inside it, so every run starts afresh. A save
// that takes an int is told which try it is (1 first).
template <class Save>
decltype(auto) run(const QStringList& keyColumns, Save&& save, bool onlyAdds = false)
{
    for (int attempt = 1;; ++attempt) {
        try {
            if constexpr (std::is_invocable_v<Save&, int>)
                return save(attempt);
            else
                return save();
        } catch (const DbError& e) {
            if (attempt >= kTries || !(isKeyClash(e, keyColumns) || (onlyAdds && e.code() == kUpdateConflict)))
                throw;
        }
        pause(attempt);
    }
}

// A save that only adds: rows of its own under keys it chose, and increments of
// shared counts. Another PC's insert of the same key or increment of the same
// count can reach it as an update conflict; running it again loses nothing.
template <class Save>
decltype(auto) runAdding(const QStringList& keyColumns, Save&& save)
{
    return run(keyColumns, std::forward<Save>(save), true);
}

}
