/*
 * Fills a database opened in a temporary directory with generated departments, employees and
 * postings, then times five kinds of read on it and prints average microseconds per call with
 * ratios. fill writes everything in one transaction before any timing starts; main then builds
 * lists of keys and hands each list to perCall with the read to time. Keys are formatted the same
 * way in fill and in main, so a change to one must be made in the other or the lookups match no
 * rows.
 */
#include "BenchDb.h"
// The current posting of an employee and the members of a department, asked as
// a document screen asks them, next to the plain indexed lookups they stand on
// and to the grouping statement that reads every posting.
//   emp_bench [employees]     (default 20000, five postings each, 50 departments)
#include "data/DM1.h"
#include "data/Query.h"
#include "master/EmpStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int kDepartments = 50;

// Microseconds per call of f over the keys.
double perCall(const QStringList& keys, const std::function<void(const QString&)>& f)
{
    QElapsedTimer t;
    t.start();
    for (const QString& k : keys)
        f(k);
    // Nanoseconds become microseconds, then an average: 2,000 keys in 50,000,000 ns give 25.0. The
    // list must hold at least one key.
    return static_cast<double>(t.nsecsElapsed()) / 1000.0 / keys.size();
}

void fill(const QSqlDatabase& db, int employees)
{
    Transaction tx(db);
    // One statement prepared per table and run for every row.
    QSqlQuery org(db), emp(db), log(db);
    org.prepare(QStringLiteral("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values (?, '1', ?, ?)"));
    emp.prepare(QStringLiteral("insert into emp (emp_pk, emp_code, emp_name) values (?, ?, ?)"));
    log.prepare(QStringLiteral("insert into emp_log (emp_pk, emp_pdate, emp_pos, emo_pk) values (?, ?, ?, ?)"));
    for (int d = 0; d < kDepartments; ++d) {
        const QString key = QStringLiteral("D") + QString::number(d);
        org.addBindValue(key);
        org.addBindValue(key);
        org.addBindValue(QStringLiteral("부서") + QString::number(d));
        if (!org.exec())
            throwDbError(org.lastError());
    }
    for (int i = 0; i < employees; ++i) {
        // Zero-padded to 17 characters, so employee 42 is 00000000000000042; main pads its sample
        // the same way.
        const QString key = QString::number(i).rightJustified(17, QLatin1Char('0'));
        emp.addBindValue(key);
        emp.addBindValue(QString::number(i));
        emp.addBindValue(QStringLiteral("사원") + QString::number(i));
        if (!emp.exec())
            throwDbError(emp.lastError());
        for (int j = 0; j < 5; ++j) {
            log.addBindValue(key);
            // The five dates run from 2015-03-01 to 2019-03-01, so j = 4 is the latest posting of
            // every employee.
            log.addBindValue(QString::number(2015 + j) + QStringLiteral("-03-01"));
            log.addBindValue(QStringLiteral("사원"));
            // Steps of 7 put an employee in five different departments: employee 30 passes through
            // D30, D37, D44, D1 and D8. With 20,000 employees each department gets 2,000 postings,
            // of which 400 are the latest ones.
            log.addBindValue(QStringLiteral("D") + QString::number((i + 7 * j) % kDepartments));
            if (!log.exec())
                throwDbError(log.lastError());
        }
    }
    tx.commit();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    // Declared before dm, so the directory is removed only after dm has been destroyed.
    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path()))
        return 1;
    const QSqlDatabase db = dm.main();
    fill(db, employees);

    QStringList people, departments;
    // bounded(employees) stays below employees, so each key exists; a key may be drawn twice, and
    // the sample differs between runs.
    for (int i = 0; i < 2000; ++i)
        people << QString::number(QRandomGenerator::global()->bounded(employees)).rightJustified(17, QLatin1Char('0'));
    for (int d = 0; d < kDepartments; ++d)
        departments << QStringLiteral("D") + QString::number(d);

    const double keyFloor = perCall(people, [&](const QString& k) {
        Query q(db, QStringLiteral("select emp_pk, emp_name from emp where emp_pk = :k"));
        q.param(QStringLiteral("k"), k);
        q.open();
    });
    const double current = perCall(people, [&](const QString& k) { EmpStore::currentPosting(db, k); });
    const double postingsFloor = perCall(departments, [&](const QString& k) {
        Query q(db, QStringLiteral("select emp_pk, emp_pdate from emp_log where emo_pk = :k"));
        q.param(QStringLiteral("k"), k);
        q.open();
    });
    const double members = perCall(departments, [&](const QString& k) { EmpStore::departmentMembers(db, k); });
    // Five departments are enough for an average here, as each call groups the whole posting
    // table.
    const double grouped = perCall(departments.mid(0, 5), [&](const QString& k) {
        Query q(db);
        q.add(QStringLiteral("select e.emp_pk, e.emp_name from emp e"));
        // The latest date is found over all departments before the department filter applies.
        // Filtering first would also return people who have since moved elsewhere.
        q.add(QStringLiteral(" join (select emp_pk, max(emp_pdate) as emp_pdate from emp_log group by emp_pk) m on m.emp_pk = e.emp_pk"));
        q.add(QStringLiteral(" join emp_log el on el.emp_pk = m.emp_pk and el.emp_pdate = m.emp_pdate"));
        q.add(QStringLiteral(" where el.emo_pk = :k"));
        q.param(QStringLiteral("k"), k);
        q.open();
    });

    std::printf("%d employees, %d postings, %d departments\n", employees, employees * 5, kDepartments);
    std::printf("current posting of one employee      %9.1f us   (floor: employee row by key %9.1f us)   %.2fx\n", current,
                keyFloor, current / keyFloor);
    std::printf("members of one department             %9.1f us   (floor: its postings by index  %9.1f us)   %.2fx\n", members,
                postingsFloor, members / postingsFloor);
    std::printf("members by grouping every posting     %9.1f us   %.2fx the postings by index\n", grouped, grouped / postingsFloor);
    return 0;
}
