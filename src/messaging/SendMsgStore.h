#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// One recipient as the lists hold it: the row it had in the recipient list
// (from 1), its company or group, its name and its number as shown.
struct MsgRecipient {
    int row = 0;
    QString company, name, phone;
};

// One send, as the history keeps it.
struct MsgSend {
    QString key;        // "yyyymmddhhmmsszzz"; the save moves it to the next free one
    QString user, date, time, kind, message, sender;
    int count = 0;      // recipients accepted
    QVector<MsgRecipient> accepted;
};

// A contact person or person customer a message can go to.
struct MsgContact {
    QString custPk, company, name, phone;
};

namespace SendMsgStore {
// The recipients accepted on `date` ("yyyy-mm-dd"), as the daily limit counts them.
int dayTotal(const QSqlDatabase& db, const QString& date);
// Adds n accepted recipients to the count of `date`, in a transaction of its own.
void addToDay(const QSqlDatabase& db, const QString& date, int n);
// The first value of the send the history could not keep (books/ColumnCheck.h):
// the Korean refusal naming the field, and the recipient's row in the list
// (0: the send's own message or number). Nothing when all fit.
struct Unfit {
    int row = 0;
    QString message;
};
std::optional<Unfit> unfit(const QSqlDatabase& db, const MsgSend& send);
// Stores the send and its accepted recipients under the first free key from
// send.key on, and adds them to the count of its day, in one transaction;
// send.key holds the key used. A value the history cannot keep is refused
// first (DbError with the refusal of unfit), nothing stored.
void save(const QSqlDatabase& db, MsgSend& send);

// Sends whose day lies between from and to (as texts, both included).
QVector<MsgSend> sends(const QSqlDatabase& db, const QString& from, const QString& to);
QVector<MsgRecipient> recipients(const QSqlDatabase& db, const QString& key);

// Every contact person, by company name.
QVector<MsgContact> contacts(const QSqlDatabase& db);
// Person customers, by name.
QVector<MsgContact> persons(const QSqlDatabase& db);
// Contact persons whose company name (byContact false) or own name holds text,
// ignoring the case of Latin letters; the text is matched as it stands.
QVector<MsgContact> searchContacts(const QSqlDatabase& db, bool byContact, const QString& text);
}
