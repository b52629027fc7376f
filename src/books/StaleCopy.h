#pragma once
#include "data/DbError.h"

#include <QByteArray>
#include <QString>
#include <functional>

class Transaction;

// A screen changes or removes the copy of a document it loaded. Another PC may
// have changed the stored rows since, or be changing them now; the save must
// then refuse rather than overwrite that change (last save wins) or show the
// engine's English update conflict.
namespace StaleCopy {

// Firebird's "deadlock / update conflicts with concurrent update".
inline constexpr int kUpdateConflict = -913;
inline bool isConflict(const DbError& e)
{
    return e.code() == kUpdateConflict;
}

enum class State { Current, Gone, Changed };

// Locks the document's header row for the transaction (no one else rewrites or
// removes it until the commit), then compares its stored rows with the version
// the screen loaded. Gone when the header row is no longer there; Changed when
// `loaded` is not empty and `version()` differs from it. A change another PC
// committed after this transaction began shows as an update conflict (-913),
// which the caller turns into Changed with `refuseConflict`.
State hold(Transaction& tx, const QString& table, const QString& keyColumn, const QString& key,
           const QByteArray& loaded, const std::function<QByteArray()>& version);

// Runs `write`; an update conflict on the way returns `changed` instead.
template <class Write, class Result>
auto refuseConflict(Write&& write, Result changed) -> decltype(write())
{
    try {
        return write();
    } catch (const DbError& e) {
        if (!isConflict(e))
            throw;
        return changed;
    }
}

// The refusals, naming the document ("견적서", "수금 자료").
QString changedMessage(const QString& document);
QString removeChangedMessage(const QString& document);
// What an update conflict says where no store could name the document.
QString conflictMessage();

}
