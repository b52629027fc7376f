#pragma once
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
void forget();
bool held();
}
