/*
 * Small queries on the data module's main connection: names found by code, a test for an empty
 * table, and inserts into the user log. The name functions differ only in the table, columns and
 * code width they hand to one shared lookup. Each of these paths throws a DbError when there is no
 * data module, except a log row written in a caller's Transaction, which uses that transaction's
 * connection.
 */
#include "common/Lookups.h"
#include "data/DM1.h"
#include "data/DbError.h"

#include <QDateTime>
#include <stdexcept>

namespace {
TfrmDM1& dataModule()
{
    if (!frmDM1)
        throw DbError(-902, QStringLiteral("데이터 모듈이 없습니다."));
    return *frmDM1;
}

// A code longer than its column cannot be in the table; binding it would fail instead.
QString lookup(const char* select, const char* where, const char* param, const QString& code,
               int width, const char* field)
{
    // CountryName passes 3, so a four-letter code returns empty here and no query runs.
    if (code.size() > width)
        return QString();
    Query q(dataModule().main());
    q.add(QLatin1String(select));
    q.add(QLatin1String(where));
    // Only the code is bound; the SQL pieces are joined in as they are, so they must stay literals
    // of the callers below.
    q.param(QLatin1String(param), code);
    q.open();
    // An unknown code and one that is too long look the same to the caller: an empty string.
    return q.eof() ? QString() : q.text(QLatin1String(field));
}
}

namespace {
void writeUserLog(const QSqlDatabase& db, const UserLogContext& ctx, const QString& form, const QString& event,
                  const QString& obj)
{
    // One reading of the clock feeds both log_pk and log_date.
    const QDateTime now = QDateTime::currentDateTime();
    Query q(db);
    q.add(QStringLiteral("Insert into UserLog"));
    q.add(QStringLiteral("(log_pk, log_date, home_id, user_id, user_type, user_pip, user_ip, log_form, log_event, log_eventobj)"));
    q.add(QStringLiteral("values (:log_pk, :log_date, :home_id, :user_id, :user_type, :user_pip, :user_ip, :log_form, :log_event, :log_eventobj)"));
    q.param(QStringLiteral("log_pk"), now.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    q.param(QStringLiteral("log_date"), now.toString(QStringLiteral("yyyy-MM-dd")));
    q.param(QStringLiteral("home_id"), ctx.homeId.trimmed());
    q.param(QStringLiteral("user_id"), ctx.userId.trimmed());
    q.param(QStringLiteral("user_type"), ctx.mainPc ? QStringLiteral("S") : QStringLiteral("C"));
    q.param(QStringLiteral("user_pip"), ctx.pip.trimmed());
    q.param(QStringLiteral("user_ip"), ctx.ip.trimmed());
    q.param(QStringLiteral("log_form"), form);
    q.param(QStringLiteral("log_event"), event);
    q.param(QStringLiteral("log_eventobj"), obj);
    q.exec();
}
}

void WriteUserLog(Transaction& tx, const UserLogContext& ctx, const QString& form, const QString& event,
                  const QString& obj)
{
    writeUserLog(tx.db(), ctx, form, event, obj);
}

void WriteUserLog(const UserLogContext& ctx, const QString& form, const QString& event, const QString& obj)
{
    writeUserLog(dataModule().main(), ctx, form, event, obj);
}

QString IsTableEmpty(KnownTable table)
{
    const char* sql = nullptr;
    // A new KnownTable value needs its own case here, otherwise sql stays null and there is no
    // statement to run.
    switch (table) {
    case KnownTable::HQ1: sql = "select first 1 hq_pk from hq1"; break;
    }
    Query q(dataModule().main());
    q.add(QLatin1String(sql));
    q.open();
    // The answer is text, not a bool: "T" when no row came back, "F" otherwise.
    return q.isEmpty() ? QStringLiteral("T") : QStringLiteral("F");
}

// The name is only compared, never put into SQL. Case does not matter, so "hq1" works; any other
// name throws std::invalid_argument, which a handler for DbError does not catch.
QString IsTableEmpty(const QString& table)
{
    if (table.compare(QLatin1String("HQ1"), Qt::CaseInsensitive) == 0)
        return IsTableEmpty(KnownTable::HQ1);
    throw std::invalid_argument("IsTableEmpty: not a known table: " + table.toStdString());
}

QString CountryName(const QString& code)
{
    return lookup("select cc_name from CountryCode", " where cc_alpha3=:cc_alpha3", "cc_alpha3", code, 3, "cc_name");
}

QString StayStatusName(const QString& code)
{
    return lookup("select ess_name from Emp_StayStatus", " where ess_code=:ess_code", "ess_code", code, 10, "ess_name");
}
