#pragma once
#include <QString>

class Transaction;

// Who writes a user-log row: the state the main window holds for the signed-in session.
struct UserLogContext {
    QString homeId;      // the company's service account id
    QString userId;      // the signed-in user's login id
    bool mainPc = false; // this PC is marked as the main PC
    QString pip, ip;     // public and private address of this PC (nothing fills them yet)
};

// Writes one UserLog row as part of the caller's transaction (a document's save
// logs in the same unit of work). A database error propagates.
void WriteUserLog(Transaction& tx, const UserLogContext& ctx, const QString& form, const QString& event,
                  const QString& obj);
// The same on its own, outside any document's save (printing, sign-in).
void WriteUserLog(const UserLogContext& ctx, const QString& form, const QString& event, const QString& obj);
