/*
 * Moves customers and their contact persons between memory and the cust and cust_cp tables, and
 * holds the checks to run before a save. insert and update share bindColumns and replace the
 * contacts wholesale, inside the transaction that writes the customer. prepareContacts has to run
 * before either of them, because a contact without a key is skipped on writing. load and contacts
 * read one customer back, while selectList and searchFields supply the joined select and its
 * searchable columns for lists.
 */
#include "master/CustStore.h"
#include "data/Topics.h"

#include "core/DateRoutines.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/KeyRetry.h"
#include "data/Query.h"
#include "master/EmpStore.h"

namespace CustStore {
namespace {

// The managing employee's name is shown only while the employee has a posting.
const char* const kEmpName = "iif(l.emp_pk is null, '', e.emp_name)";

// Whatever is not "P" counts as a company, so an empty or unknown kind gets the stricter company
// checks and is stored as "C".
bool isCompany(const Customer& c)
{
    return c.kind != QLatin1String("P");
}

// Binds the cust columns that insert and update have in common; the caller binds cust_pk itself.
// The names must match the placeholders of both statements, so a new column belongs here, in both
// SQL texts and in load.
void bindColumns(Query& q, const Customer& c)
{
    q.param(QStringLiteral("cust_cat1"), isCompany(c) ? QStringLiteral("C") : QStringLiteral("P"))
        .textParam(QStringLiteral("cust_cat2"), c.side)
        .textParam(QStringLiteral("cust_name"), c.name)
        .textParam(QStringLiteral("cust_ein"), c.ein)
        .textParam(QStringLiteral("cust_ein2"), c.ein2)
        .textParam(QStringLiteral("cust_ceo"), c.ceo)
        .textParam(QStringLiteral("cust_ssn"), c.ssn)
        .textParam(QStringLiteral("cust_addr"), c.addr)
        .textParam(QStringLiteral("cust_biz"), c.biz)
        .textParam(QStringLiteral("cust_bcat"), c.bcat)
        .textParam(QStringLiteral("cust_pn"), c.pn)
        .textParam(QStringLiteral("cust_fax"), c.fax)
        .textParam(QStringLiteral("cust_addr2"), c.addr2)
        .textParam(QStringLiteral("cust_zip"), c.zip)
        .textParam(QStringLiteral("cust_email"), c.email)
        .textParam(QStringLiteral("cust_memo"), c.memo)
        .param(QStringLiteral("cust_enable"), c.enabled ? QStringLiteral("T") : QStringLiteral("F"))
        .textParam(QStringLiteral("emo_pk"), c.deptPk)
        .textParam(QStringLiteral("emp_pk"), c.empPk)
        .textParam(QStringLiteral("cust_org_pk"), c.orgPk);
}

// Opens no transaction of its own: it runs inside the caller's, so the contacts come back if the
// save or delete is not committed.
void deleteContacts(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("delete from cust_cp where cust_pk=:cust_pk "));
    q.param(QStringLiteral("cust_pk"), pk);
    q.exec();
}

// The grid's keyed rows in order, with the customer's number and name as saved now.
void insertContacts(const QSqlDatabase& db, const Customer& c, const QString& pk,
                    const std::vector<CustContact>& contacts)
{
    Query q(db);
    q.add(QStringLiteral("insert into cust_cp (cust_cp_pk, cust_pk, cust_ein, cust_name, cust_cp_org, cust_cp_name, "
                         "cust_cp_pn, cust_cp_mail, cust_cp_hp, cust_cp_fax, cust_cp_date1, cust_cp_date2, "
                         "cust_cp_ord, cust_cp_memo)"));
    q.add(QStringLiteral(" values (:cust_cp_pk, :cust_pk, :cust_ein, :cust_name, :cust_cp_org, :cust_cp_name, "
                         ":cust_cp_pn, :cust_cp_mail, :cust_cp_hp, :cust_cp_fax, :cust_cp_date1, :cust_cp_date2, "
                         ":cust_cp_ord, :cust_cp_memo)"));
    int row = 0;
    for (const CustContact& cp : contacts) {
        // Counted before the skip, so the stored order follows the position in the list: with the
        // second of three rows lacking a key, "01" and "03" are written.
        ++row;
        if (cp.pk.isEmpty())
            continue;
        // The one statement is reused for each row, so all of its parameters are bound again here;
        // one left out could carry over the previous contact's value.
        q.param(QStringLiteral("cust_cp_pk"), cp.pk)
            .param(QStringLiteral("cust_pk"), pk)
            .textParam(QStringLiteral("cust_ein"), c.ein)
            .textParam(QStringLiteral("cust_name"), c.name)
            .textParam(QStringLiteral("cust_cp_org"), cp.org)
            .textParam(QStringLiteral("cust_cp_name"), cp.name)
            .textParam(QStringLiteral("cust_cp_pn"), cp.pn)
            .textParam(QStringLiteral("cust_cp_mail"), cp.mail)
            .textParam(QStringLiteral("cust_cp_hp"), cp.hp)
            .textParam(QStringLiteral("cust_cp_fax"), cp.fax)
            .textParam(QStringLiteral("cust_cp_date1"), cp.date1)
            .textParam(QStringLiteral("cust_cp_date2"), cp.date2)
            .param(QStringLiteral("cust_cp_ord"), QString::asprintf("%02d", row))
            .textParam(QStringLiteral("cust_cp_memo"), cp.memo);
        q.exec();
    }
}

// Builds an SQL expression that picks the name column for a node's own level. With alias "g" and
// prefix "cso", level '2' yields g.cso_cat2_name. Another level, or the null of an unmatched left
// join, yields ''.
QString levelName(const QString& alias, const QString& prefix)
{
    return QStringLiteral("case %1.%2_level when '1' then %1.%2_cat1_name when '2' then %1.%2_cat2_name "
                          "when '3' then %1.%2_cat3_name else '' end")
        .arg(alias, prefix);
}

}

// Three, two and five blanks around the dashes, 12 characters in all; check compares the length of
// a typed number with this text.
QString blankEin()
{
    return QStringLiteral("   -  -     ");
}

QString blankSsn()
{
    return QStringLiteral("      -       ");
}

// The order of the tests decides which message comes first when several fields are empty. For a
// person the name alone is tested; the business number is not looked at.
std::optional<Problem> check(const Customer& c)
{
    if (!isCompany(c)) {
        if (c.name.isEmpty())
            return Problem{Field::Name, QStringLiteral("성명을 입력하십시오.\r\r성명은 개인 거래처의 필수 정보입니다.")};
        return std::nullopt;
    }
    if (c.name.isEmpty())
        return Problem{Field::Name, QStringLiteral("회사명을 입력하십시오.")};
    if (c.ceo.isEmpty())
        return Problem{Field::Ceo, QStringLiteral("대표자성명을 입력하십시오.")};
    // A blank left anywhere means the mask was not filled: "123-45-678  " has the right 12
    // characters but is refused. Letters would pass here and are caught in einFailsCheckDigit.
    if (c.ein.size() != blankEin().size() || c.ein.contains(QLatin1Char(' ')))
        return Problem{Field::Ein, QStringLiteral("사업자등록번호를 입력하십시오.")};
    return std::nullopt;
}

// False also for a customer that check already refuses, so the question about going on is not
// asked on top of a missing field. Call check as well; false here does not mean the customer can
// be saved.
bool einFailsCheckDigit(const Customer& c)
{
    if (!isCompany(c) || check(c))
        return false;
    try {
        return CheckBizNo(c.ein) == QLatin1String("F");
    } catch (const ConvertError&) {
        return true;   // not ten digits after all
    }
}

QString einQuestion()
{
    return QStringLiteral("올바른 사업자번호가 아닙니다.\r\r계속 진행하시겠습니까?");
}

int firstKeyedWithoutName(const std::vector<CustContact>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].pk.isEmpty() && rows[i].name.isEmpty())
            return static_cast<int>(i);
    return -1;
}

// Only the name counts: a row with a phone number or a key but no name goes too.
void dropNameless(std::vector<CustContact>& rows)
{
    std::erase_if(rows, [](const CustContact& c) { return c.name.isEmpty(); });
}

// With a time key of 500 and both 500 and 501 in taken, the result is 502. Only the given list is
// searched, not the database.
QString newContactKey(const QStringList& taken)
{
    qint64 key = Keys::timeKey().toLongLong();
    while (taken.contains(QString::number(key)))
        ++key;
    return QString::number(key);
}

// Nameless rows go first so that they use up no key. Of two rows with the same key the earlier
// keeps it and the later gets a new one. A new key may equal that of a row further down; that row
// is then the one to change, since seen holds the rows already passed.
void prepareContacts(std::vector<CustContact>& rows)
{
    dropNameless(rows);
    QStringList seen;
    for (CustContact& c : rows) {
        if (c.pk.isEmpty() || seen.contains(c.pk))
            c.pk = newContactKey(seen);
        seen << c.pk;
    }
}

// Tries one number after another until no customer has it: with 500 and 501 stored, a start of 500
// gives 502. Nothing is reserved, so another PC can still take the number before the insert;
// insert handles that by trying again. start must be numeric, since other text converts to 0.
QString freeKey(const QSqlDatabase& db, const QString& start)
{
    qint64 key = start.isEmpty() ? Keys::timeKey().toLongLong() : start.toLongLong();
    Query q(db);
    q.add(QStringLiteral("select cust_pk from cust where cust_pk=:cust_pk "));
    for (;;) {
        q.param(QStringLiteral("cust_pk"), QString::number(key));
        q.open();
        if (q.isEmpty())
            return QString::number(key);
        ++key;
    }
}

QString insert(const QSqlDatabase& db, const Customer& c, const std::vector<CustContact>& contacts)
{
    // Kept outside the lambda so that a repeated attempt remembers how far the earlier one got.
    QString start = c.pk;
    // A key another PC took at the same moment is looked up again from the next number.
    return KeyRetry::run({"CUST_PK"}, [&] {
        // Created inside the lambda, so each attempt has a transaction of its own and a refused
        // insert leaves nothing behind for the next.
        Transaction tx(db);
        const QString key = freeKey(db, start);
        // Moved on before the insert can throw: if 500 is refused as a duplicate, the next attempt
        // starts looking at 501.
        start = QString::number(key.toLongLong() + 1);
        Query q(db);
        q.add(QStringLiteral("insert into cust (cust_pk, cust_ein, cust_ein2, cust_name, cust_ceo, cust_ssn, cust_addr, "
                             "cust_biz, cust_bcat, cust_pn, cust_fax, cust_memo, cust_addr2, cust_zip, cust_email, "
                             "cust_cat1, cust_cat2, cust_enable, emo_pk, emp_pk, cust_org_pk)"));
        q.add(QStringLiteral(" values (:cust_pk, :cust_ein, :cust_ein2, :cust_name, :cust_ceo, :cust_ssn, :cust_addr, "
                             ":cust_biz, :cust_bcat, :cust_pn, :cust_fax, :cust_memo, :cust_addr2, :cust_zip, "
                             ":cust_email, :cust_cat1, :cust_cat2, :cust_enable, :emo_pk, :emp_pk, :cust_org_pk)"));
        q.param(QStringLiteral("cust_pk"), key);
        bindColumns(q, c);
        q.exec();
        // Contact rows still stored under this number would otherwise show up as the new
        // customer's.
        deleteContacts(db, key);
        insertContacts(db, c, key, contacts);
        tx.announce(Topic::Cust, key);
        tx.announce(Topic::CustCp, key);
        tx.commit();
        return key;
    });
}

// Writes the customer first and touches the contacts only when that row was found. The key itself
// cannot be changed here, as c.pk serves only to find the row.
Outcome update(const QSqlDatabase& db, const Customer& c, const std::vector<CustContact>& contacts)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("update cust set cust_name=:cust_name, cust_ein=:cust_ein, cust_ein2=:cust_ein2, "
                         "cust_ceo=:cust_ceo, cust_ssn=:cust_ssn, cust_addr=:cust_addr, cust_biz=:cust_biz, "
                         "cust_bcat=:cust_bcat, cust_pn=:cust_pn, cust_fax=:cust_fax, cust_addr2=:cust_addr2, "
                         "cust_zip=:cust_zip, cust_email=:cust_email, cust_cat1=:cust_cat1, cust_cat2=:cust_cat2, "
                         "emo_pk=:emo_pk, emp_pk=:emp_pk, cust_org_pk=:cust_org_pk, cust_memo=:cust_memo, "
                         "cust_td='', cust_enable=:cust_enable"));
    q.add(QStringLiteral(" where cust_pk=:cust_pk "));
    q.param(QStringLiteral("cust_pk"), c.pk);
    bindColumns(q, c);
    // Deleted meanwhile: contacts written now would belong to nobody. The
    // update also holds the row, so a delete on another PC waits or fails.
    if (q.exec() == 0)
        return Outcome::Gone;
    // Contacts are not compared with the stored ones but written anew, which also brings the
    // copies of the customer's number and name in cust_cp up to date. A contact missing from the
    // list is thereby deleted.
    deleteContacts(db, c.pk);
    insertContacts(db, c, c.pk, contacts);
    tx.announce(Topic::Cust, c.pk);
    tx.announce(Topic::CustCp, c.pk);
    tx.commit();
    return Outcome::Saved;
}

// The contacts are deleted and both topics announced even when the customer row was already gone,
// so leftover contacts go as well. The result tells the caller which case it was.
bool remove(const QSqlDatabase& db, const QString& pk)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("delete from cust where cust_pk=:cust_pk "));
    q.param(QStringLiteral("cust_pk"), pk);
    const bool found = q.exec() > 0;
    deleteContacts(db, pk);
    tx.announce(Topic::Cust, pk);
    tx.announce(Topic::CustCp, pk);
    tx.commit();
    return found;
}

std::optional<Customer> load(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("select * from cust where cust_pk=:cust_pk "));
    q.param(QStringLiteral("cust_pk"), pk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    auto t = [&q](const char* field) { return q.text(QLatin1String(field)); };
    Customer c;
    c.pk = t("cust_pk");
    // Reads the kind by the same rule as isCompany: anything but "P" becomes "C". The side is
    // taken over as stored.
    c.kind = t("cust_cat1") == QLatin1String("P") ? QStringLiteral("P") : QStringLiteral("C");
    c.side = t("cust_cat2");
    c.name = t("cust_name");
    c.ein = t("cust_ein");
    c.ein2 = t("cust_ein2");
    c.ceo = t("cust_ceo");
    c.ssn = t("cust_ssn");
    c.addr = t("cust_addr");
    c.biz = t("cust_biz");
    c.bcat = t("cust_bcat");
    c.pn = t("cust_pn");
    c.fax = t("cust_fax");
    c.addr2 = t("cust_addr2");
    c.zip = t("cust_zip");
    c.email = t("cust_email");
    c.memo = t("cust_memo");
    // Only "T" counts as enabled; any other stored value loads as disabled and is written back as
    // "F" on the next save.
    c.enabled = t("cust_enable") == QLatin1String("T");
    c.deptPk = t("emo_pk");
    c.empPk = t("emp_pk");
    c.orgPk = t("cust_org_pk");
    c.incomplete = t("cust_td");
    return c;
}

std::vector<CustContact> contacts(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("select * from cust_cp where cust_pk=:cust_pk order by cust_cp_ord "));
    q.param(QStringLiteral("cust_pk"), pk);
    q.open();
    std::vector<CustContact> out;
    out.reserve(q.recordCount());
    auto t = [&q](const char* field) { return q.text(QLatin1String(field)); };
    // The values are matched by position to the members of CustContact, where memo stands before
    // fax and the dates. All members are strings, so a swapped pair would still compile.
    for (; !q.eof(); q.next())
        out.push_back({t("cust_cp_pk"), t("cust_cp_org"), t("cust_cp_name"), t("cust_cp_pn"), t("cust_cp_mail"),
                       t("cust_cp_hp"), t("cust_cp_memo"), t("cust_cp_fax"), t("cust_cp_date1"), t("cust_cp_date2")});
    return out;
}

// Leaves the statement open at its end, so the caller's where and order by can follow directly.
// Outer joins keep a customer in the list when its group, department or employee is empty or no
// longer exists.
void selectList(Query& q)
{
    q.add(QStringLiteral("select c.*, %1 as emp_name, %2 as emp_org_name, %3 as emo_name, %4 as cso_name")
              .arg(QLatin1String(kEmpName), EmpStore::departmentNameSql(QStringLiteral("lo")),
                   levelName(QStringLiteral("co"), QStringLiteral("emo")),
                   levelName(QStringLiteral("g"), QStringLiteral("cso"))));
    q.add(QStringLiteral(" from cust c"));
    q.add(QStringLiteral(" left outer join cust_org g on g.cust_org_pk = c.cust_org_pk"));
    q.add(QStringLiteral(" left outer join emp_org co on co.emo_pk = c.emo_pk"));
    q.add(QStringLiteral(" left outer join emp e on e.emp_pk = c.emp_pk"));
    // The condition for the latest posting stands in the join, not in a where, so a customer whose
    // employee has no posting stays listed. l.emp_pk is then null, which is what blanks the name
    // in kEmpName.
    q.add(QStringLiteral(" left outer join emp_log l on l.emp_pk = c.emp_pk and ")
          + EmpStore::latestPostingCondition(QStringLiteral("l")));
    // Follows the employee's posting, so it must come after l; co above is the department set on
    // the customer itself.
    q.add(QStringLiteral(" left outer join emp_org lo on lo.emo_pk = l.emo_pk"));
}

const std::vector<SearchField>& searchFields()
{
    // These texts go into a where clause, which cannot see the select's aliases. The employee
    // entry therefore repeats the expression behind emp_name, and a search finds just the names
    // the list shows.
    static const std::vector<SearchField> fields{
        {QStringLiteral("회사명"), QStringLiteral("c.cust_name")},
        {QStringLiteral("사업자번호"), QStringLiteral("c.cust_ein")},
        {QStringLiteral("대표자명"), QStringLiteral("c.cust_ceo")},
        {QStringLiteral("주민번호"), QStringLiteral("c.cust_ssn")},
        {QStringLiteral("관리담당자"), QLatin1String(kEmpName)},
        {QStringLiteral("전화번호"), QStringLiteral("c.cust_pn")},
        {QStringLiteral("메모"), QStringLiteral("c.cust_memo")},
    };
    return fields;
}

// An unknown or empty code gives an empty text, as in sideText, so a list shows a blank cell for
// it.
QString kindText(const QString& kind)
{
    if (kind == QLatin1String("C"))
        return QStringLiteral("회사");
    if (kind == QLatin1String("P"))
        return QStringLiteral("개인");
    return {};
}

QString sideText(const QString& side)
{
    if (side == QLatin1String("1"))
        return QStringLiteral("매출");
    if (side == QLatin1String("2"))
        return QStringLiteral("매입");
    if (side == QLatin1String("3"))
        return QStringLiteral("혼합");
    return {};
}

}
