#pragma once
#include <QString>

// What a text message is before it goes out: its length as the service counts
// it, its kind, the receiver numbers it accepts and the request "33_" that
// carries it for one receiver.
namespace TextMessage {
inline constexpr int kSmsBytes = 90;      // longer is a long message
inline constexpr int kMaxPerSend = 200;
inline constexpr int kMaxPerDay = 1000;
inline constexpr int kMaxChars = 2000;    // the message box takes no more

// The message as it goes out and is stored: line breaks as CR LF, however the
// box holds them.
QString outgoing(const QString& typed);
// Bytes of the outgoing text in code page 949: Hangul 2, a line break 2.
int byteLength(const QString& typed);
// "SMS" up to 90 bytes, else "LMS".
QString kindOf(int bytes);

// The receiver number without dashes, or empty when it is no number the service
// takes (fewer than ten characters, or anything but digits).
QString receiverDigits(const QString& shown);

struct Request {
    QString account;        // the company's service account
    QString kind;           // "SMS" / "LMS"
    QString reservation;    // "yyyymmddhhmmss", empty to send at once
    QString receiver;       // digits only
    QString sender;         // the registered sender number
    QString companyPhone;
    QString message;        // as typed
    QString company;        // the receiver's company or group
    QString contact;        // the receiver's name
};
// "33_" and the request's fields joined by "_", every text escaped as the
// service reads it, so an "_" inside a field cannot shift the others.
QString request(const Request& r);
}
