#pragma once
#include <QString>

// What a statement store's save or removal came to, and what the screens say
// about it; the same for sales and purchases.
namespace TradeStatementStore {

// Changed: the stored statement is no longer what the screen loaded (another PC
// changed it since, or is changing it now); nothing was written.
enum class Outcome { Saved, Refused, NotFound, Changed };

// The message for a failed save.
QString saveFailedMessage();
// The message for a rewrite of a statement that is gone.
QString notFoundMessage();
// The message for a rewrite of a statement someone else changed since it was loaded.
QString changedMessage();
// The message for a refused removal.
QString removeChangedMessage();
// What the screen says when the previous balance passes the money type, and
// the refusal of a save without it.
QString unreadBalanceMessage();
QString unreadBalanceRefusal();

}
