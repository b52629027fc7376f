#pragma once
#include "paybook/PaySlip.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// Pay slips in PayBook1 (header) and PayBook2 (lines). A save is one
// transaction announced as ("PayBook1", key); database errors throw DbError.
namespace PaySlipStore {

// The items in use as the lines a new slip starts with: pay items, then deductions.
std::vector<SlipLine> itemLines(const QSqlDatabase& db, bool pay);

// What the picker writes of an employee (the pay-book columns of emp).
struct EmpPick {
    QString pk, code, name, depfam, tax, basePay;
    QString npy, npp, hiy, hip, lcy, lc, eiy, eip;
};
std::vector<EmpPick> employees(const QSqlDatabase& db);

// Department key, its name at its own level and the position of the latest posting.
struct Posting {
    QString emoPk, orgName, pos;
};
Posting latestPosting(const QSqlDatabase& db, const QString& empPk);

std::optional<PaySlip> load(const QSqlDatabase& db, const QString& pk);
enum class Outcome { Saved, Duplicate, Gone, Changed };
// The slip's header and lines in one transaction, the header held first: Gone
// when it was gone (deleted meanwhile), Changed (nothing removed) when it is
// not the version `loaded` (no check when empty) or another PC is changing it
// now; Saved when removed. Database errors throw (rolled back).
Outcome remove(const QSqlDatabase& db, const QString& pk, const QByteArray& loaded = {});
// A digest of the stored slip's rows; empty when it is gone.
QByteArray version(const QSqlDatabase& db, const QString& pk);
QString removeChangedMessage();
// The employee's slip of the month given (any one of them when several).
std::optional<PaySlip> ofMonth(const QSqlDatabase& db, const QString& empPk, const QString& year, const QString& month);

struct Result {
    Outcome outcome = Outcome::Saved;
    QString key;          // Saved: the key the slip was stored under
    QString message(const PaySlip& slip) const;
};
// A new slip under slip.pk, or the next free key above it. Refused (nothing
// written) when the employee already has a slip of that month.
Result insert(const QSqlDatabase& db, const PaySlip& slip);
// Rewrites the stored slip whole: header updated, lines replaced. Changed,
// with nothing written, when slip.storedVersion is set and the stored slip is
// no longer that version (changed on another PC since, or being changed now).
Result update(const QSqlDatabase& db, const PaySlip& slip);
}
