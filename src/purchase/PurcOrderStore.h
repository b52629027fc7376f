#pragma once
#include "documents/LetterParties.h"
#include "purchase/PurchaseOrder.h"

#include "books/StaleCopy.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Purchase orders in the database: the header (POrder1) and its lines
// (POrder2), always written and removed together in one transaction. Nothing
// else is written with an order.
namespace PurcOrderStore {

// The fields a save checks, in the order it checks them. Line: a line whose
// supply does not fit its cell, refused as on Enter; checked first. Quantity:
// a line with a product and no quantity. DueDate: a due date typed that is no real
// date (an empty one is kept as the empty mask).
enum class Field { Line, Quantity, Company, Supplier, Date, DueDate, Totals };
struct Refusal {
    Field field;
    QString message;
    int line = -1;   // Line: the line's index (0-based, empty lines counted)
};
std::optional<Refusal> validate(const PurchaseOrder& o);

// Changed: the stored one is no longer the version loaded (changed on another PC
// since, or being changed now); nothing written.
enum class Outcome { Saved, Refused, NotFound, Changed };
struct SaveResult {
    Outcome outcome = Outcome::Saved;
    std::optional<Refusal> refusal;
    QStringList messages;   // what the recomputation had to say
};

// Recomputes the lines and totals, checks the fields, drops the lines without
// a product and stores the order: inserted under a free clock key (`insert`;
// taken again inside the save when another PC took it meanwhile), or rewritten
// under its key (NotFound when it is gone). On success `o` holds what was
// stored. A database error leaves nothing stored and `o` as it was, and propagates.
SaveResult save(const QSqlDatabase& db, PurchaseOrder& o, bool insert);

// Held first, then removed with its lines: NotFound when it was gone, Changed
// (nothing removed) when it is not the version `loaded` (no check when empty)
// or another PC is changing it now; Saved when removed.
Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& loaded = {});
// The refusals of Changed.
inline QString changedMessage() { return StaleCopy::changedMessage(QStringLiteral("발주서")); }
inline QString removeChangedMessage() { return StaleCopy::removeChangedMessage(QStringLiteral("발주서")); }

// The stored order, lines in their order, amounts as stored and not priced
// again; the VAT box as the stored lines say at the company's rate.
std::optional<PurchaseOrder> load(const QSqlDatabase& db, const QString& key, int vatRate);

// The remark lines a new order starts with: the shared texts or the user's.
std::array<QString, 4> remarks(const QSqlDatabase& db, const QString& userKey, bool shared);

using LetterRows::notFoundMessage;
using LetterRows::removeFailedMessage;
using LetterRows::saveFailedMessage;

}
