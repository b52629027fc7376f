/*
 * Builds the statements for the pay slip list and its employee search, and steps the year and
 * month boxes. The query functions only add text and bind parameters; opening the query is left to
 * the caller. Months are compared as joined year and month texts, which works as long as the month
 * has two digits, the form stepMonth writes.
 */
#include "paybook/PaySlipList.h"
#include "books/MoneySql.h"

#include "data/Query.h"
#include "frames/ListScreen.h"

#include <algorithm>

namespace PaySlipList {

QString yearMonth(const QString& year, const QString& month)
{
    return year.trimmed() + month.trimmed();
}

void slips(Query& q, const QString& ym1, const QString& ym2, const QString* empPk)
{
    q.add(QStringLiteral("select pb_pk, pb_year || '.' || pb_month as pb_ym, pb_year, pb_month, pb_date, emp_pk, "
                         "emp_code, emp_name, ")
          + MoneySql::columns({QStringLiteral("pb_paysum"), QStringLiteral("pb_cutsum"), QStringLiteral("pb_final")})
          + QStringLiteral(" from PayBook1"));
    // A null pointer means all employees, while an empty key still adds the condition; this also
    // decides whether the month condition starts with "where" or "and".
    if (empPk) {
        q.add(QStringLiteral(" where emp_pk = :emp_pk"));
        q.param(QStringLiteral("emp_pk"), *empPk);
    }
    const QString joint = empPk ? QStringLiteral("   and ") : QStringLiteral(" where ");
    // A reversed range is the same months, from the earlier to the later.
    if (ym1 == ym2) {
        q.add(joint + QStringLiteral("(pb_year || pb_month = :pb_ym1)"));
        q.param(QStringLiteral("pb_ym1"), ym1);
    } else {
        q.add(joint + QStringLiteral("(pb_year || pb_month >= :pb_ym1)"));
        q.add(QStringLiteral("   and (pb_year || pb_month <= :pb_ym2)"));
        q.param(QStringLiteral("pb_ym1"), std::min(ym1, ym2)).param(QStringLiteral("pb_ym2"), std::max(ym1, ym2));
    }
    q.add(QStringLiteral(" order by pb_year, pb_month, pb_date, emp_code"));
}

QString stepMonth(const QString& text, int direction, const QDate& today)
{
    const QString t = text.trimmed();
    // The month stops at the ends and does not carry into the year: "12" stepped up stays "12". An
    // empty box gives today's month whichever the direction.
    const int m = t.isEmpty() ? today.month() : std::clamp(t.toInt() + direction, 1, 12);
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

QString stepYear(const QString& text, int direction, int lo, int hi, const QDate& today)
{
    const QString t = text.trimmed();
    return QString::number(t.isEmpty() ? today.year() : std::clamp(t.toInt() + direction, lo, hi));
}

void employees(Query& q)
{
    q.add(QStringLiteral("select emp_pk, emp_code, emp_name from emp order by emp_code"));
}

void findEmployees(Query& q, const QString& column, const QString& text)
{
    ListFilter f;
    f.searchColumn = column;
    f.searchText = text;
    q.add(QStringLiteral("select emp_pk, emp_code, emp_name from emp"));
    q.add(QStringLiteral(" where ") + f.searchCondition());
    q.add(QStringLiteral(" order by emp_name"));
    // searchCondition puts the parameter into the text and bindSearch gives it its value, so both
    // must come from the same filter.
    f.bindSearch(q);
}

}
