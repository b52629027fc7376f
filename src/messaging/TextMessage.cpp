/*
 * Turns typed text and numbers into the form the message service takes, measures the text to
 * choose between SMS and LMS, and joins the fields of one request.
 */
#include "messaging/TextMessage.h"

#include "core/AmountText.h"
#include "core/Cp949.h"
#include "core/DateRoutines.h"
#include "core/ServiceText.h"

#include <QStringList>

namespace TextMessage {

QString outgoing(const QString& typed)
{
    QString t = typed;
    // Pairs are reduced first; otherwise "\r\n" would count as two breaks and go out as
    // "\r\n\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

int byteLength(const QString& typed)
{
    // Measured on the outgoing form, so each line break counts as two bytes.
    return Cp949::byteLength(outgoing(typed));
}

QString kindOf(int bytes)
{
    // A text of exactly kSmsBytes is still an SMS.
    return bytes > kSmsBytes ? QStringLiteral("LMS") : QStringLiteral("SMS");
}

QString receiverDigits(const QString& shown)
{
    const QString digits = StripDashes(shown);
    // An empty result means the number cannot be used.
    return digits.size() >= 10 && IsPhoneNumber(digits) ? digits : QString();
}

QString request(const Request& r)
{
    const QStringList fields{
        QStringLiteral("33"),
        EscapeForService(r.account),
        r.kind.left(1),
        r.reservation.isEmpty() ? QStringLiteral("0") : r.reservation,
        r.receiver,
        EscapeForService(r.sender),
        EscapeForService(r.companyPhone),
        EscapeForService(outgoing(r.message)),
        EscapeForService(r.company),
        EscapeForService(r.contact),
    };
    return fields.join(QLatin1Char('_'));
}

}
