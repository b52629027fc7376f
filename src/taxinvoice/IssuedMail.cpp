/*
 * Asks the service to mail an issued invoice and tells the user how it went for each address;
 * sendEach filters the list and hands what passes to send.
 */
#include "taxinvoice/IssuedMail.h"

#include "core/DateRoutines.h"
#include "service/ServiceLibrary.h"
#include "ui/Messages.h"


namespace IssuedMail {

void send(const QString& address, const QString& issueId)
{
    QString reply;
    // A return value above 0 counts as sent; the reply text is not read.
    if (service().CustomF01(QStringLiteral("50 ") + address + QLatin1Char(' ') + issueId, reply, 128) > 0)
        Msg::show(address + QStringLiteral(" (으)로 메일이 전송되었습니다."));
    else
        Msg::show(address + QStringLiteral(" 메일전송이 실패했습니다."));
}

void sendEach(const QStringList& addresses, const QString& issueId)
{
    for (const QString& address : addresses) {
        if (address.isEmpty())
            continue;
        if (!IsStrictEmail(address)) {
            Msg::show(address + QStringLiteral(" 메일전송이 실패했습니다."));
            continue;
        }
        send(address, issueId);
    }
}

}
