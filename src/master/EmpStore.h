#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// Employees (emp), their postings (emp_log) and the pay book's dependants
// (emp_fam). Every value is bound; each change is one transaction, announced
// as ("emp", key) and ("emp_log", key) after the commit. Database errors throw
// DbError.
//
// The current posting
// -------------------
// An employee's department and position are those of the employee's posting
// with the greatest emp_pdate, compared as text ("yyyy-mm-dd"; a posting saved
// without a date holds blankDate(), which sorts before every real date). No
// other table stores an employee's department. Screens that need it ask here;
// each question is one statement through the indexes of emp_log, never a pass
// over all postings, so a document screen may ask on every department change:
//
//   // the department shown beside a document's responsible employee
//   if (auto p = EmpStore::currentPosting(db, empPk)) { p->orgPk; p->orgName; p->position; }
//
//   // the employees list of a department box (tcEmpOrg -> coEmpList)
//   for (const EmpStore::Member& m : EmpStore::departmentMembers(db, OrgNodes::chosenOrgPK(*tcEmpOrg)))
//       coEmpList->addItem(m.name, m.empPk);
//
//   // a list or report that joins each row's employee with its department
//   q.add("select c.*, e.emp_name, " + EmpStore::departmentNameSql("eo") + " as emo_cat_name");
//   q.add(" from cust c left join emp e on e.emp_pk = c.emp_pk");
//   q.add(" left join emp_log l on l.emp_pk = c.emp_pk and " + EmpStore::latestPostingCondition("l"));
//   q.add(" left join emp_org eo on eo.emo_pk = l.emo_pk");

// One employee as the entry and change screens hold it.
struct Employee {
    QString pk;
    QString code, name;
    QString date1;              // joined, "yyyy-mm-dd"
    QString kind = QStringLiteral("L");   // "L" national, "F" foreigner
    QString regNo;              // "999999-9999999": emp_ssn for "L", emp_aliennum for "F"
    QString country;            // cc_alpha3, or empty
    QString passport;
    QString stayStatus;         // ess_code, or empty
    QString pn, hp, mail;
    QString bank, account, holder;   // emp_an1..3
    QString zip, addr, memo;
    QString date2;              // left; blankDate() when not
};

// One posting: from `date` the employee is in department orgPk as position.
struct Posting {
    QString empPk;
    QString date;               // emp_pdate; empty is stored as blankDate()
    QString position;           // emp_pos
    QString orgPk;              // emo_pk; empty: no department (or deleted)
    QString orgName;            // the department's name at its level; empty without one
};

namespace EmpStore {

// The text of a masked date box left empty: "    -  -  ".
QString blankDate();

// Why an employee cannot be saved: the field to go back to and the message.
enum class Field { Code, Name, RegNo };
struct Problem {
    Field field;
    QString message;
};
// The first failing check, in the screens' order: number, name, then a
// registration number that is incomplete (a blank in it). No check digit.
std::optional<Problem> check(const Employee& e);

// `start` (a time key), or the next number not taken by an employee.
QString freeKey(const QSqlDatabase& db, const QString& start);

// Writes the employee and the first posting (its empPk is ignored) together.
// The key is e.pk, or the next free one after it (a fresh time key when
// empty); returns the key stored.
QString insert(const QSqlDatabase& db, const Employee& e, const Posting& first);

enum class Outcome { Saved, Gone };
// Writes every column but the key and replaces the employee's posting of
// posting.date with posting. Gone when the employee no longer exists: then
// nothing is written, no posting either.
Outcome update(const QSqlDatabase& db, const Employee& e, const Posting& posting);

// Deletes the employee with its postings and dependants; false when there
// was no such employee (the others are deleted anyway).
bool remove(const QSqlDatabase& db, const QString& pk);

std::optional<Employee> load(const QSqlDatabase& db, const QString& pk);

// The employee's postings, newest date first, with their department names.
std::vector<Posting> postings(const QSqlDatabase& db, const QString& empPk);
// The posting with the greatest date; nullopt for an employee without postings.
std::optional<Posting> currentPosting(const QSqlDatabase& db, const QString& empPk);
// Deletes the employee's posting of that date; the number deleted (0 or 1).
int removePosting(const QSqlDatabase& db, const QString& empPk, const QString& date);

// An employee whose current posting is in a department.
struct Member {
    QString empPk, code, name;
    QString pn, hp, mail;
    Posting posting;
};
// The employees whose current posting names orgPk, by name; an empty orgPk
// gives those whose current posting has no department. Employees without
// postings are in no department.
std::vector<Member> departmentMembers(const QSqlDatabase& db, const QString& orgPk);

// For statements of other screens: the condition that keeps, of the postings
// named by alias, only each employee's current one (alias.emp_pk and
// alias.emp_pdate; answered by the (emp_pk, emp_pdate) key).
QString latestPostingCondition(const QString& alias);
// The name of the emp_org row named by alias at its own level.
QString departmentNameSql(const QString& alias);

}
