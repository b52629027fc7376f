#pragma once
#include "documents/LetterParties.h"
#include "sales/Estimate.h"

#include "books/StaleCopy.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Estimates in the database: the header (Estim1) and its lines (Estim2),
// always written and removed together in one transaction. Nothing else is
// written with an estimate.
namespace EstimStore {

// The fields a save checks, in the order it checks them.
// Line: a line whose supply does not fit, refused as on Enter; checked first.
enum class Field { Line, Company, Customer, Date };
struct Refusal {
    Field field;
    QString message;
    int line = -1;   // Line: the line's index (0-based, empty lines counted)
};
std::optional<Refusal> validate(const Estimate& e);

// Changed: the stored one is no longer the version loaded (changed on another PC
// since, or being changed now); nothing written.
enum class Outcome { Saved, Refused, NotFound, Changed };
struct SaveResult {
    Outcome outcome = Outcome::Saved;
    std::optional<Refusal> refusal;
    QStringList messages;   // what the recomputation had to say
};

// Recomputes the lines and totals, checks the fields, drops the lines without
// a product and stores the estimate: inserted under a new key (`insert`), or
// rewritten under its key (NotFound when it is gone). On success `e` holds
// what was stored (key, compacted lines); a database error leaves nothing
// stored and `e` as it was, and propagates.
SaveResult save(const QSqlDatabase& db, Estimate& e, bool insert);

// Held first, then removed with its lines: NotFound when it was gone, Changed
// (nothing removed) when it is not the version `loaded` (no check when empty)
// or another PC is changing it now; Saved when removed.
Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& loaded = {});
// The refusals of Changed.
inline QString changedMessage() { return StaleCopy::changedMessage(QStringLiteral("견적서")); }
inline QString removeChangedMessage() { return StaleCopy::removeChangedMessage(QStringLiteral("견적서")); }

bool exists(const QSqlDatabase& db, const QString& key);

// The stored estimate, lines in their order, amounts as stored; the VAT box as
// the loaded lines say.
std::optional<Estimate> load(const QSqlDatabase& db, const QString& key);

// The lines' tax-free flags from the products they name, read by key; returns
// the names of the lines whose product no longer exists (their flag stays).
QStringList refreshTaxFree(const QSqlDatabase& db, std::vector<SaleLine>& lines);

// The remark lines a new estimate starts with: the shared texts or the user's.
std::array<QString, 4> remarks(const QSqlDatabase& db, const QString& userKey, bool shared);

// The stamp picture of the user's estimates: the path, or empty when none is set
// or it names no picture file (by its extension; a path without one is kept).
QString stampPath(const QSqlDatabase& db, const QString& userKey);

using LetterRows::notFoundMessage;
using LetterRows::removeFailedMessage;
using LetterRows::saveFailedMessage;

}
