/*
 * Answers small questions through the main connection of the shared data module: whether a table
 * has rows, and which name belongs to a code. Each query is built from fixed text, with the code
 * bound as a parameter. Whatever reaches a query needs frmDM1 to exist, else DbError -902 is
 * thrown.
 */
#include "data/Lookups.h"
#include "data/DM1.h"
#include "data/DbError.h"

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
    // Comes before the data module is asked for, so a four-letter country code gives an empty name
    // without any query.
    if (code.size() > width)
        return QString();
    Query q(dataModule().main());
    q.add(QLatin1String(select));
    q.add(QLatin1String(where));
    q.param(QLatin1String(param), code);
    q.open();
    return q.eof() ? QString() : q.text(QLatin1String(field));
}
}

QString IsTableEmpty(KnownTable table)
{
    const char* sql = nullptr;
    // A value added to KnownTable needs its own case here, or sql stays null.
    switch (table) {
    case KnownTable::HQ1: sql = "select first 1 hq_pk from hq1"; break;
    }
    Query q(dataModule().main());
    q.add(QLatin1String(sql));
    q.open();
    return q.isEmpty() ? QStringLiteral("T") : QStringLiteral("F");
}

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
