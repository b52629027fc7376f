#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Query;

// Customers (cust) and their contact persons (cust_cp). Every value is bound;
// a customer is saved with all its contacts in one transaction, announced as
// ("cust", key) and ("cust_cp", key) after the commit. Database errors throw
// DbError.
//
//   Customer c; c.kind = "C"; c.name = "(주)가람"; ...
//   std::vector<CustContact> contacts{{"", "영업부", "김민수", "02-1", ...}};
//   CustStore::prepareContacts(contacts);           // keys, no nameless rows
//   const QString key = CustStore::insert(db, c, contacts);
//
//   if (auto c = CustStore::load(db, key)) ...; CustStore::contacts(db, key);
//
// Lists and pickers read customers with their group, managing department and
// managing employee through selectList (a select with its joins; the caller
// adds the condition and the order).

// One customer as the entry and change screens hold it.
struct Customer {
    QString pk;
    QString kind = QStringLiteral("C");    // cust_cat1: "C" company, "P" person
    QString side = QStringLiteral("1");    // cust_cat2: "1" sales, "2" purchases, "3" both
    QString name, ein, ein2, ceo, ssn;    // ein "999-99-99999", ssn "999999-9999999" as masked
    QString addr, biz, bcat, pn, fax, addr2, zip, email, memo;
    bool enabled = true;                   // cust_enable "T"
    QString deptPk;                        // emo_pk: the managing department, empty for none
    QString empPk;                         // the managing employee, empty for none
    QString orgPk;                         // cust_org_pk: the customer's group, empty for none
    QString incomplete;                    // cust_td as stored (written only by the quick add)
};

// One contact person in the order of the contacts grid's columns.
struct CustContact {
    QString pk, org, name, pn, mail, hp, memo, fax, date1, date2;
    bool operator==(const CustContact&) const = default;
};

namespace CustStore {

// The empty texts of the two registration-number masks.
QString blankEin();   // "   -  -     "
QString blankSsn();   // "      -       "

// Why a customer cannot be saved: the field to go back to and the message.
enum class Field { Name, Ceo, Ein };
struct Problem {
    Field field;
    QString message;
};
// The first failing check: a person needs a name; a company a name, a
// representative and all ten digits of its business number. No check digit.
std::optional<Problem> check(const Customer& c);
// A company whose complete business number fails the check digit (the
// screens ask whether to go on).
bool einFailsCheckDigit(const Customer& c);
QString einQuestion();   // "올바른 사업자번호가 아닙니다. ..."

// Contacts: the first row that has a key but no name, or -1 (the screens ask
// before such rows are dropped).
int firstKeyedWithoutName(const std::vector<CustContact>& rows);
// Drops the rows without a name.
void dropNameless(std::vector<CustContact>& rows);
// A key for a new contact: the time key, counted up while one of taken has it.
QString newContactKey(const QStringList& taken);
// What the save writes: the named rows, each with a key unique among them.
void prepareContacts(std::vector<CustContact>& rows);

// `start` (a time key; empty: now), or the next number not taken by a customer.
QString freeKey(const QSqlDatabase& db, const QString& start);

// Writes the customer and its contacts (rows with a key, in order, numbered
// "01", "02", ...). The key is c.pk or the next free one after it (a fresh
// time key when empty); a key another PC stores at the same moment is met by
// the table's constraint, and the next one is taken. Returns the key stored.
QString insert(const QSqlDatabase& db, const Customer& c, const std::vector<CustContact>& contacts);

enum class Outcome { Saved, Gone };
// Writes every column but the key (cust_td emptied) and replaces the contacts.
// Gone when the customer no longer exists: then nothing is written.
Outcome update(const QSqlDatabase& db, const Customer& c, const std::vector<CustContact>& contacts);

// Deletes the customer with its contacts; false when there was no such customer.
bool remove(const QSqlDatabase& db, const QString& pk);

std::optional<Customer> load(const QSqlDatabase& db, const QString& pk);
// The customer's contacts in their order.
std::vector<CustContact> contacts(const QSqlDatabase& db, const QString& pk);

// The customers with their joins: every cust column, and
//   emp_name      the managing employee's name (empty when the employee has no posting)
//   emp_org_name  the department of that employee's current posting, at its level
//   emo_name      the customer's own managing department, at its level
//   cso_name      the customer's group, at its level
// The caller adds " where ..." and " order by ..." (the customer is "c").
void selectList(Query& q);
// The search page's choices: caption and the column of selectList it searches.
struct SearchField {
    QString caption, column;
};
const std::vector<SearchField>& searchFields();

// The words of the codes, as the lists show them.
QString kindText(const QString& kind);   // "회사", "개인"
QString sideText(const QString& side);   // "매출", "매입", "혼합"

}
