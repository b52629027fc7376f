#pragma once
#include <QSqlDatabase>
#include <QString>

// The rights test: "1" when the user may open the screen of `rightName`, else "0".
// The account "admin" (any case) may open every screen; every other account the
// screens named in its UserMenu rows. A database error propagates.
QString HasFormRight(const QString& userId, const QString& userKey, const QString& rightName);
// The rights test for the signed-in user.
bool SignedInUserMay(const QString& rightName);
// What a user without the right is told.
QString NoRightMessage();

// The backup and restore screen for an account whose password a sign-in
// accepted when the maintenance then could not prepare the database (a restore
// of an archive it cannot bring forward, damage it cannot mend): with its right
// to that screen, the one way out that needs no prepared database, it may still
// open it while nobody is signed in. Held until the next sign-in attempt.
namespace RestoreRight {
extern const char* const kRight;   // the screen's right name
void grant();
// A sign-in whose book damage kept the engine from attaching: nothing there
// can check the password, so the archive chosen for the restore does (its
// accounts and their rights), on its copy before anything is swapped.
void grantOnArchive(const QString& userId, const QString& password);
void forget();
bool held();
// Held by grantOnArchive: the restore asks admitCopy of the archive's copy.
bool onArchive();
// Why the one who signed in may not restore this copy (Korean), or empty.
QString admitCopy(const QSqlDatabase& copy);
}
