#pragma once
#include <QString>
#include <QStringList>

// The service mails an issued invoice again at the user's request or after
// a send; each address is said to the user as sent or failed.
namespace IssuedMail {
// One address, already checked: the service's request and the answer said.
void send(const QString& address, const QString& issueId);
// Each address that is not empty; one that is not a plain address fails
// without a request (it would go into a blank-separated request).
void sendEach(const QStringList& addresses, const QString& issueId);
}
