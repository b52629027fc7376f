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
