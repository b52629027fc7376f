#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's own sign-in accounts and their rights. Every change is one
// transaction that announces ("UserData", key) to open lists; passwords are
// stored as hashes and never read back. The account list declares its own query.
namespace UserAccountStore {

inline constexpr int kMaxAccounts = 5;

// What a save asks for. newPassword empty on a change keeps the stored one.
struct AccountInput {
    QString pk;            // empty on add: a free time key is made
    QString id, newPassword, hp, email, memo;
    QString cls;           // "1" administrator, "0" user
    QStringList rights;    // right names to grant
};

struct MenuRight {
    QString name, info;
};

enum class Outcome { Saved, DuplicateId, TooManyAccounts, MissingId, MissingPassword, NotFound, AdminAccount };

int count(const QSqlDatabase& db);
// True when another account (not exceptPk) has this id, whatever its case.
bool idTaken(const QSqlDatabase& db, const QString& id, const QString& exceptPk = QString());
// The rights granted to an account.
QStringList rights(const QSqlDatabase& db, const QString& pk);
// The rights offered for granting (reference database), in display order.
QList<MenuRight> offeredRights(const QSqlDatabase& refDb);

// Adds an account; on Saved input.pk holds its key. Database errors throw DbError.
Outcome add(const QSqlDatabase& db, AccountInput& input);
// Changes an account and replaces its rights.
Outcome change(const QSqlDatabase& db, const AccountInput& input);
// Deletes a user account; administrator accounts stay.
Outcome remove(const QSqlDatabase& db, const QString& pk);

// The preset lists of the rights grid.
const QStringList& defaultRights();
const QStringList& allRights();

// local@domain as the screens compose it: a chosen domain wins over the typed one;
// with no domain the address is empty; a bare "@" is stored empty.
QString composeEmail(const QString& local, const QString& chosenDomain, const QString& typedDomain);
QString classText(const QString& cls);

}
