/*
 * Keeps the history of sent messages and the number of recipients accepted per day, and reads the
 * contacts a message can go to. A send is one SendMsg1 row with one SendMsg2 row per accepted
 * recipient under the same key, while SendMsgDay holds a running count for each date. save checks
 * the values with unfit, then writes all three tables in one transaction; sends and recipients
 * read the history back. Inserts that may collide with another PC run inside KeyRetry, so their
 * lambdas must be fit to run more than once.
 */
#include "messaging/SendMsgStore.h"
#include "books/ColumnCheck.h"
#include "data/Keys.h"
#include "data/Topics.h"

#include "data/KeyRetry.h"
#include "data/Query.h"
#include "frames/ListScreen.h"

namespace SendMsgStore {

namespace {

QVector<MsgContact> contactRows(Query& q, const char* company, const char* name, const char* phone)
{
    // The query must also select cust_pk, which is read under that fixed name; the other three
    // columns are named by the caller.
    q.open();
    QVector<MsgContact> rows;
    rows.reserve(q.recordCount());
    for (; !q.eof(); q.next())
        rows.push_back(MsgContact{q.text(QStringLiteral("cust_pk")), q.text(QLatin1String(company)),
                                  q.text(QLatin1String(name)), q.text(QLatin1String(phone))});
    return rows;
}

}

int dayTotal(const QSqlDatabase& db, const QString& date)
{
    Query q(db);
    q.add(QStringLiteral("select sd_count from SendMsgDay where sd_date = :d"));
    q.param(QStringLiteral("d"), date);
    q.open();
    // A day without a row has had nothing counted yet and reads as 0.
    return q.isEmpty() ? 0 : q.value(QStringLiteral("sd_count")).toInt();
}

namespace {
// Two PCs may open the day at once: the second insert fails on the key, and the
// caller's retry runs it again as an update.
void countInDay(const QSqlDatabase& db, const QString& date, int n)
{
    // A count of zero or less changes nothing and opens no row for the day.
    if (n <= 0)
        return;
    Query q(db);
    q.add(QStringLiteral("update SendMsgDay set sd_count = sd_count + :n where sd_date = :d"));
    q.param(QStringLiteral("n"), n).param(QStringLiteral("d"), date);
    // exec() gives the number of rows changed, and 0 means the day has no row yet. With 12 stored
    // and n = 3 the update leaves 15; on a new day the insert starts the count at 3.
    if (q.exec() == 0) {
        Query ins(db);
        ins.add(QStringLiteral("insert into SendMsgDay (sd_date, sd_count) values (:d, :n)"));
        ins.param(QStringLiteral("d"), date).param(QStringLiteral("n"), n);
        ins.exec();
    }
}
}

void addToDay(const QSqlDatabase& db, const QString& date, int n)
{
    // The transaction starts inside the lambda, so a retry begins with a fresh one. save calls
    // countInDay directly instead, because its count has to stand or fall with the rows it stores.
    KeyRetry::runAdding({QStringLiteral("SD_DATE")}, [&] {
        Transaction tx(db);
        countInDay(db, date, n);
        tx.commit();
    });
}

std::optional<Unfit> unfit(const QSqlDatabase& db, const MsgSend& send)
{
    // The send's own values come first and are reported as row 0, which no recipient has, since
    // list rows start at 1.
    try {
        ColumnCheck::check(db, QStringLiteral("SendMsg1"),
                           {{QStringLiteral("sm_user"), send.user},
                            {QStringLiteral("sm_date"), send.date},
                            {QStringLiteral("sm_time"), send.time},
                            {QStringLiteral("sm_type"), send.kind},
                            {QStringLiteral("sm_msg"), send.message},
                            {QStringLiteral("sm_phone"), send.sender}});
    } catch (const DbError& e) {
        // Only a refusal of a value becomes a result; other database errors go on to the caller,
        // who would otherwise take a failed check for a bad value.
        if (!ColumnCheck::isRefusal(e))
            throw;
        return Unfit{0, e.message()};
    }
    for (const MsgRecipient& r : send.accepted) {
        try {
            ColumnCheck::check(db, QStringLiteral("SendMsg2"),
                               {{QStringLiteral("sm_custname"), r.company},
                                {QStringLiteral("sm_cpname"), r.name},
                                {QStringLiteral("sm_cphp"), r.phone}});
        } catch (const DbError& e) {
            if (!ColumnCheck::isRefusal(e))
                throw;
            // This is the row in the recipient list, not the position in accepted: if rows 1 and 4
            // were accepted and the second does not fit, the result says 4.
            return Unfit{r.row, e.message()};
        }
    }
    return std::nullopt;
}

void save(const QSqlDatabase& db, MsgSend& send)
{
    // Checked before the transaction opens, so a refused send takes no key and leaves no rows
    // behind.
    if (const auto u = unfit(db, send))
        throw DbError(ColumnCheck::kRefused, u->message);
    // Either key can collide with another PC: SM_PK in SendMsg1 or SD_DATE when both open the day.
    // A retry repeats the whole block, including the search for a free key.
    KeyRetry::runAdding({QStringLiteral("SM_PK"), QStringLiteral("SD_DATE")}, [&] {
        Transaction tx(db);
        const QString key = Keys::freeKeyFrom(db, "SendMsg1", "sm_pk", send.key);
        Query q(db);
        q.add(QStringLiteral("insert into SendMsg1 (sm_pk, sm_user, sm_date, sm_time, sm_type, sm_msg, sm_phone, sm_count)"));
        q.add(QStringLiteral(" values (:pk, :user, :date, :time, :type, :msg, :phone, :count)"));
        q.textParam(QStringLiteral("pk"), key)
            .textParam(QStringLiteral("user"), send.user)
            .textParam(QStringLiteral("date"), send.date)
            .textParam(QStringLiteral("time"), send.time)
            .textParam(QStringLiteral("type"), send.kind)
            .textParam(QStringLiteral("msg"), send.message)
            .textParam(QStringLiteral("phone"), send.sender)
            .param(QStringLiteral("count"), static_cast<int>(send.accepted.size()));
        q.exec();
        // One statement serves all recipients; each pass binds all five parameters anew before it
        // runs.
        Query line(db);
        line.add(QStringLiteral("insert into SendMsg2 (sm_pk, sm_ord, sm_custname, sm_cpname, sm_cphp)"));
        line.add(QStringLiteral(" values (:pk, :ord, :company, :name, :phone)"));
        for (const MsgRecipient& r : send.accepted) {
            // The row is padded to three digits because sm_ord is written as text and recipients()
            // sorts by it: 7 becomes "007" and comes before "012". The order holds up to row 999.
            line.textParam(QStringLiteral("pk"), key)
                .textParam(QStringLiteral("ord"), QStringLiteral("%1").arg(r.row, 3, 10, QLatin1Char('0')))
                .textParam(QStringLiteral("company"), r.company)
                .textParam(QStringLiteral("name"), r.name)
                .textParam(QStringLiteral("phone"), r.phone);
            line.exec();
        }
        // Last, so the day's row is held the shortest time against another PC.
        countInDay(db, send.date, static_cast<int>(send.accepted.size()));
        tx.announce(Topic::SendMsg, key);
        tx.commit();
        // The caller's send changes only after the commit, so a failed attempt leaves send.key as
        // the starting point for the next one.
        send.key = key;
        send.count = static_cast<int>(send.accepted.size());
    });
}

QVector<MsgSend> sends(const QSqlDatabase& db, const QString& from, const QString& to)
{
    Query q(db);
    q.add(QStringLiteral("select * from SendMsg1"));
    if (from == to) {
        q.add(QStringLiteral(" where sm_date = :d"));
        q.param(QStringLiteral("d"), from);
    } else {
        // The bounds are compared as texts, which follows the calendar because "yyyy-mm-dd" puts
        // the year first and pads month and day.
        q.add(QStringLiteral(" where sm_date >= :d1 and sm_date <= :d2"));
        q.param(QStringLiteral("d1"), from).param(QStringLiteral("d2"), to);
    }
    q.add(QStringLiteral(" order by sm_date, sm_time, sm_pk"));
    q.open();
    QVector<MsgSend> rows;
    rows.reserve(q.recordCount());
    for (; !q.eof(); q.next()) {
        // accepted stays empty here; recipients() loads it by key, and count already tells how
        // many there are.
        MsgSend s;
        s.key = q.text(QStringLiteral("sm_pk"));
        s.user = q.text(QStringLiteral("sm_user"));
        s.date = q.text(QStringLiteral("sm_date"));
        s.time = q.text(QStringLiteral("sm_time"));
        s.kind = q.text(QStringLiteral("sm_type"));
        s.message = q.text(QStringLiteral("sm_msg"));
        s.sender = q.text(QStringLiteral("sm_phone"));
        s.count = q.value(QStringLiteral("sm_count")).toInt();
        rows.push_back(s);
    }
    return rows;
}

QVector<MsgRecipient> recipients(const QSqlDatabase& db, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select * from SendMsg2 where sm_pk = :pk order by sm_ord"));
    q.param(QStringLiteral("pk"), key);
    q.open();
    QVector<MsgRecipient> rows;
    // toInt() undoes the padding of save, so "007" is row 7 again.
    for (; !q.eof(); q.next())
        rows.push_back(MsgRecipient{q.text(QStringLiteral("sm_ord")).toInt(), q.text(QStringLiteral("sm_custname")),
                                    q.text(QStringLiteral("sm_cpname")), q.text(QStringLiteral("sm_cphp"))});
    return rows;
}

QVector<MsgContact> contacts(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select cust_pk, cust_name, cust_cp_name, cust_cp_hp from cust_cp order by cust_name"));
    return contactRows(q, "cust_name", "cust_cp_name", "cust_cp_hp");
}

QVector<MsgContact> persons(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select cust_pk, cust_name, cust_pn from cust where cust_cat1 = 'P' order by cust_name"));
    // A person has no separate company, so cust_name fills both the company and the name.
    return contactRows(q, "cust_name", "cust_name", "cust_pn");
}

QVector<MsgContact> searchContacts(const QSqlDatabase& db, bool byContact, const QString& text)
{
    // The column is one of two fixed names; the text is bound.
    const QLatin1String column(byContact ? "cust_cp_name" : "cust_name");
    Query q(db);
    q.add(QStringLiteral("select cust_pk, cust_name, cust_cp_name, cust_cp_hp from cust_cp"));
    // In the SQL the escape character is a single backslash; the doubling is only C++ notation.
    // The cast fixes the type of the bound pattern at varchar(1000).
    q.add(QStringLiteral(" where upper(%1) like cast(:ref as varchar(1000)) escape '\\'").arg(column));
    q.add(QStringLiteral(" order by cust_name"));
    q.param(QStringLiteral("ref"), ListFilter::containsPattern(text));
    return contactRows(q, "cust_name", "cust_cp_name", "cust_cp_hp");
}

}
