/*
 * Turns Employee and Posting values into rows of emp and emp_log and back, using bound values
 * throughout. Each change opens a Transaction, runs its statements, announces the employee's key
 * and commits last, so an early return or an exception leaves the work uncommitted. The small
 * helpers at the top run on the caller's connection and open no transaction of their own, which
 * lets insert and update combine them with the employee's row. Reads share one column list and one
 * row reader, and the current posting is found by a condition in SQL rather than by comparing rows
 * here.
 */
#include "master/EmpStore.h"
#include "data/Topics.h"

#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"

namespace EmpStore {
namespace {

bool isForeigner(const Employee& e)
{
    // Only the exact text "F" makes a foreigner; an empty or unknown kind is treated as national.
    return e.kind == QLatin1String("F");
}

// The nineteen columns after the key, bound from the employee.
void bindColumns(Query& q, const Employee& e)
{
    // The kind decides which of two columns receives regNo, and the other is bound to an empty
    // text. An employee changed from "L" to "F" thus has the number moved to emp_aliennum and
    // emp_ssn emptied, so the two never both hold one. The key is not bound here; insertOnce and
    // update do that themselves.
    const bool f = isForeigner(e);
    q.textParam(QStringLiteral("emp_code"), e.code)
        .textParam(QStringLiteral("emp_name"), e.name)
        .textParam(QStringLiteral("emp_date1"), e.date1)
        .param(QStringLiteral("emp_local"), f ? QStringLiteral("F") : QStringLiteral("L"))
        .textParam(QStringLiteral("emp_ssn"), f ? QString() : e.regNo)
        .textParam(QStringLiteral("emp_aliennum"), f ? e.regNo : QString())
        .textParam(QStringLiteral("cc_alpha3"), e.country)
        .textParam(QStringLiteral("emp_passport"), e.passport)
        .textParam(QStringLiteral("ess_code"), e.stayStatus)
        .textParam(QStringLiteral("emp_pn"), e.pn)
        .textParam(QStringLiteral("emp_hp"), e.hp)
        .textParam(QStringLiteral("emp_mail"), e.mail)
        .textParam(QStringLiteral("emp_an1"), e.bank)
        .textParam(QStringLiteral("emp_an2"), e.account)
        .textParam(QStringLiteral("emp_an3"), e.holder)
        .textParam(QStringLiteral("emp_zip"), e.zip)
        .textParam(QStringLiteral("emp_addr"), e.addr)
        .textParam(QStringLiteral("emp_memo"), e.memo)
        .textParam(QStringLiteral("emp_date2"), e.date2);
}

// A posting without a date holds the text of an empty date box.
QString postingDate(const QString& date)
{
    return date.isEmpty() ? blankDate() : date;
}

// The owner is the empPk argument; p.empPk is not read, because a new employee's key is only known
// once freeKey has run. emp_log is unique on (emp_pk, emp_pdate), so a second posting of the same
// date fails unless the first is deleted before.
void insertPosting(const QSqlDatabase& db, const QString& empPk, const Posting& p)
{
    Query q(db);
    q.add(QStringLiteral("insert into emp_log"));
    q.add(QStringLiteral("(emp_pk, emp_pdate, emp_pos, emo_pk)"));
    q.add(QStringLiteral("values(:emp_pk, :emp_pdate, :emp_pos, :emo_pk)"));
    q.param(QStringLiteral("emp_pk"), empPk)
        .param(QStringLiteral("emp_pdate"), postingDate(p.date))
        .textParam(QStringLiteral("emp_pos"), p.position)
        .textParam(QStringLiteral("emo_pk"), p.orgPk);
    q.exec();
}

// The date goes through postingDate just as in insertPosting, so an empty date finds the posting
// that was stored with the blank mask. Without that, undated postings could not be replaced or
// deleted.
int deletePosting(const QSqlDatabase& db, const QString& empPk, const QString& date)
{
    Query q(db);
    q.add(QStringLiteral("delete from emp_log where emp_pk=:emp_pk and emp_pdate=:emp_pdate "));
    q.param(QStringLiteral("emp_pk"), empPk).param(QStringLiteral("emp_pdate"), postingDate(date));
    return q.exec();
}

// Reads the current row by column name, so the statement must supply these five names, including
// the alias emo_cat_name. selectPostings and departmentMembers both do.
Posting postingOf(const Query& q)
{
    Posting p;
    p.empPk = q.text(QStringLiteral("emp_pk"));
    p.date = q.text(QStringLiteral("emp_pdate"));
    p.position = q.text(QStringLiteral("emp_pos"));
    p.orgPk = q.text(QStringLiteral("emo_pk"));
    p.orgName = q.text(QStringLiteral("emo_cat_name"));
    return p;
}

// The postings with their department names; the caller adds the condition.
void selectPostings(Query& q)
{
    q.add(QStringLiteral("select el.emp_pk, el.emp_pdate, el.emp_pos, el.emo_pk, ")
          + departmentNameSql(QStringLiteral("eo")) + QStringLiteral(" as emo_cat_name "));
    // The outer join keeps a posting whose department is empty or no longer exists; an inner join
    // would drop it from the history.
    q.add(QStringLiteral(" from emp_log el left outer join emp_org eo on el.emo_pk=eo.emo_pk "));
}

}

QString blankDate()
{
    return QStringLiteral("    -  -  ");
}

std::optional<Problem> check(const Employee& e)
{
    if (e.code.isEmpty())
        return Problem{Field::Code, QStringLiteral("사번을 입력하십시오.")};
    if (e.name.isEmpty())
        return Problem{Field::Name, QStringLiteral("성명을 입력하십시오.")};
    // A masked box leaves blanks at the places not typed, so "123456-12     " is refused although
    // it is not empty. The message follows the kind, the test does not.
    if (e.regNo.isEmpty() || e.regNo.contains(QLatin1Char(' ')))
        return Problem{Field::RegNo, isForeigner(e) ? QStringLiteral("외국인등록번호를 입력하십시오.")
                                                    : QStringLiteral("주민등록번호를 입력하십시오.")};
    return std::nullopt;
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    // Counts upwards from the start until a key has no row in emp: with start 100, and 100 and 101
    // taken, the result is "102". The key is not reserved, so another session can still take it
    // before the insert; insert copes with that by trying again.
    qint64 key = start.isEmpty() ? Keys::timeKey().toLongLong() : start.toLongLong();
    Query q(db);
    q.add(QStringLiteral("select emp_pk from emp "));
    q.add(QStringLiteral(" where emp_pk=:emp_pk "));
    for (;;) {
        // The same statement is bound and opened again on every pass; only the key changes.
        q.param(QStringLiteral("emp_pk"), QString::number(key));
        q.open();
        if (q.isEmpty())
            return QString::number(key);
        ++key;
    }
}

namespace {
QString insertOnce(const QSqlDatabase& db, const Employee& e, const Posting& first)
{
    // One attempt at the insert. The employee and the first posting share this transaction, so
    // neither is stored without the other, and the posting gets the key found here rather than
    // e.pk, which may be empty or taken.
    Transaction tx(db);
    const QString key = freeKey(db, e.pk);
    Query q(db);
    q.add(QStringLiteral("insert into emp"));
    q.add(QStringLiteral("(emp_pk, emp_code, emp_name, emp_date1, emp_local, emp_ssn, emp_aliennum, cc_alpha3, "
                         "emp_passport, ess_code, emp_pn, emp_hp, emp_mail, emp_an1, emp_an2, emp_an3, emp_zip, "
                         "emp_addr, emp_memo, emp_date2)"));
    q.add(QStringLiteral("values(:emp_pk, :emp_code, :emp_name, :emp_date1, :emp_local, :emp_ssn, :emp_aliennum, "
                         ":cc_alpha3, :emp_passport, :ess_code, :emp_pn, :emp_hp, :emp_mail, :emp_an1, :emp_an2, "
                         ":emp_an3, :emp_zip, :emp_addr, :emp_memo, :emp_date2)"));
    q.param(QStringLiteral("emp_pk"), key);
    bindColumns(q, e);
    q.exec();
    insertPosting(db, key, first);
    tx.announce(Topic::Emp, key);
    tx.announce(Topic::EmpLog, key);
    tx.commit();
    return key;
}
}

// The employee's clock key may be taken by another PC at the same moment.
QString insert(const QSqlDatabase& db, const Employee& e, const Posting& first)
{
    // The whole attempt is repeated, not just the failing statement: a new run opens a new
    // transaction and searches for a free key again, whereas repeating the insert alone would meet
    // the same taken key. EMP_PK names the constraint whose violation is a reason to retry.
    return KeyRetry::run({"EMP_PK"}, [&] { return insertOnce(db, e, first); });
}

// The update of emp comes first because its row count tells whether the employee still exists; the
// posting is touched only after that.
Outcome update(const QSqlDatabase& db, const Employee& e, const Posting& posting)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("update emp set"));
    q.add(QStringLiteral(" emp_code=:emp_code, emp_name=:emp_name, emp_date1=:emp_date1, emp_local=:emp_local, "
                         "emp_ssn=:emp_ssn, emp_aliennum=:emp_aliennum, cc_alpha3=:cc_alpha3, "
                         "emp_passport=:emp_passport, ess_code=:ess_code, emp_pn=:emp_pn, emp_hp=:emp_hp, "
                         "emp_mail=:emp_mail, emp_an1=:emp_an1, emp_an2=:emp_an2, emp_an3=:emp_an3, "
                         "emp_zip=:emp_zip, emp_addr=:emp_addr, emp_memo=:emp_memo, emp_date2=:emp_date2"));
    q.add(QStringLiteral(" where emp_pk=:emp_pk"));
    q.param(QStringLiteral("emp_pk"), e.pk);
    bindColumns(q, e);
    // Deleted meanwhile on another screen or PC: a posting now would belong to nobody.
    if (q.exec() == 0)
        return Outcome::Gone;
    // Deleting before inserting replaces a posting of the same date and keeps the unique key
    // satisfied. With postings on days 1 and 5, saving day 5 rewrites the second, while saving day
    // 9 deletes nothing and adds a third.
    deletePosting(db, e.pk, posting.date);
    insertPosting(db, e.pk, posting);
    tx.announce(Topic::Emp, e.pk);
    tx.announce(Topic::EmpLog, e.pk);
    tx.commit();
    return Outcome::Saved;
}

bool remove(const QSqlDatabase& db, const QString& pk)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("delete from emp"));
    q.add(QStringLiteral(" where emp_pk=:emp_pk"));
    q.param(QStringLiteral("emp_pk"), pk);
    // The answer depends on emp alone. The loop below still runs when no employee was found, which
    // clears dependants and postings left behind under that key.
    const bool found = q.exec() > 0;
    for (const char* table : {"emp_fam", "emp_log"}) {
        Query d(db);
        // A table name cannot be a bound parameter, so it is put into the text; it comes only from
        // the fixed list above.
        d.add(QStringLiteral("delete from %1 ").arg(QLatin1String(table)));
        d.add(QStringLiteral(" where emp_pk=:emp_pk "));
        d.param(QStringLiteral("emp_pk"), pk);
        d.exec();
    }
    tx.announce(Topic::Emp, pk);
    tx.announce(Topic::EmpLog, pk);
    tx.commit();
    return found;
}

std::optional<Employee> load(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("Select * from emp"));
    q.add(QStringLiteral(" where emp_pk = :emp_pk"));
    q.param(QStringLiteral("emp_pk"), pk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    auto t = [&q](const char* field) { return q.text(QLatin1String(field)); };
    Employee e;
    e.pk = t("emp_pk");
    e.code = t("emp_code");
    e.name = t("emp_name");
    e.date1 = t("emp_date1");
    // Any stored value but "F" is read as "L". The kind must be set before regNo, since
    // isForeigner reads it from e to choose the column.
    e.kind = t("emp_local") == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("L");
    e.regNo = isForeigner(e) ? t("emp_aliennum") : t("emp_ssn");
    e.country = t("cc_alpha3");
    e.passport = t("emp_passport");
    e.stayStatus = t("ess_code");
    e.pn = t("emp_pn");
    e.hp = t("emp_hp");
    e.mail = t("emp_mail");
    e.bank = t("emp_an1");
    e.account = t("emp_an2");
    e.holder = t("emp_an3");
    e.zip = t("emp_zip");
    e.addr = t("emp_addr");
    e.memo = t("emp_memo");
    e.date2 = t("emp_date2");
    return e;
}

std::vector<Posting> postings(const QSqlDatabase& db, const QString& empPk)
{
    Query q(db);
    selectPostings(q);
    q.add(QStringLiteral(" where el.emp_pk=:emp_pk "));
    // Dates compare as text, so newest first relies on the year-month-day form, and an undated
    // posting comes last.
    q.add(QStringLiteral(" order by el.emp_pdate desc "));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    std::vector<Posting> out;
    for (; !q.eof(); q.next())
        out.push_back(postingOf(q));
    return out;
}

std::optional<Posting> currentPosting(const QSqlDatabase& db, const QString& empPk)
{
    Query q(db);
    selectPostings(q);
    // The condition leaves at most one row, because two postings of one employee cannot share a
    // date; reading the first row is therefore enough.
    q.add(QStringLiteral(" where el.emp_pk=:emp_pk and ") + latestPostingCondition(QStringLiteral("el")));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return postingOf(q);
}

int removePosting(const QSqlDatabase& db, const QString& empPk, const QString& date)
{
    Transaction tx(db);
    const int n = deletePosting(db, empPk, date);
    // Announced even when no row matched, so listeners may reload without a change; the count
    // returned tells the caller which it was.
    tx.announce(Topic::EmpLog, empPk);
    tx.commit();
    return n;
}

std::vector<Member> departmentMembers(const QSqlDatabase& db, const QString& orgPk)
{
    Query q(db);
    q.add(QStringLiteral("select e.emp_pk, e.emp_code, e.emp_name, e.emp_pn, e.emp_hp, e.emp_mail, "
                         "el.emp_pdate, el.emp_pos, el.emo_pk, ")
          + departmentNameSql(QStringLiteral("eo")) + QStringLiteral(" as emo_cat_name "));
    // The inner join leaves out postings whose employee has no row in emp.
    q.add(QStringLiteral(" from emp_log el join emp e on e.emp_pk=el.emp_pk "));
    q.add(QStringLiteral(" left outer join emp_org eo on el.emo_pk=eo.emo_pk "));
    // The test for a later posting ignores the department. Someone posted here on day 1 and
    // elsewhere on day 5 is not listed, because the day 5 row rules out the day 1 row.
    q.add(QStringLiteral(" where el.emo_pk=:emo_pk and ") + latestPostingCondition(QStringLiteral("el")));
    // The key settles the order of employees with equal names, so the list does not shuffle
    // between calls.
    q.add(QStringLiteral(" order by e.emp_name, e.emp_pk "));
    q.textParam(QStringLiteral("emo_pk"), orgPk);
    q.open();
    std::vector<Member> out;
    for (; !q.eof(); q.next()) {
        Member m;
        m.empPk = q.text(QStringLiteral("emp_pk"));
        m.code = q.text(QStringLiteral("emp_code"));
        m.name = q.text(QStringLiteral("emp_name"));
        m.pn = q.text(QStringLiteral("emp_pn"));
        m.hp = q.text(QStringLiteral("emp_hp"));
        m.mail = q.text(QStringLiteral("emp_mail"));
        m.posting = postingOf(q);
        out.push_back(std::move(m));
    }
    return out;
}

QString latestPostingCondition(const QString& alias)
{
    // A later posting of the same employee rules this one out; the unique key
    // on (emp_pk, emp_pdate) answers it by a range of one employee's postings.
    return QStringLiteral("not exists (select 1 from emp_log later_log where later_log.emp_pk=%1.emp_pk "
                          "and later_log.emp_pdate>%1.emp_pdate)")
        .arg(alias);
}

QString departmentNameSql(const QString& alias)
{
    // A row of level '2' yields emo_cat2_name. Any other level, or an outer join without a
    // department, yields null rather than an empty string.
    return QStringLiteral("case %1.emo_level when '1' then %1.emo_cat1_name when '2' then %1.emo_cat2_name "
                          "when '3' then %1.emo_cat3_name end")
        .arg(alias);
}

}
