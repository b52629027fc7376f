/*
 * Reads and writes an employee's pay basics in emp and the dependants in emp_fam, turning amounts
 * and flags into the text forms the columns hold. A save checks each named dependant before it
 * opens the transaction, then updates emp, replaces the emp_fam rows, announces and commits. Any
 * earlier return or DbError leaves before the commit is reached.
 */
#include "paybook/PayBasicsStore.h"

#include "core/RegNo.h"
#include "data/Query.h"
#include "data/Topics.h"

namespace PayBasicsStore {
namespace {
Money amount(const Query& q, const char* field)
{
    // Text that does not parse gives a default Money and no error, so a caller cannot tell an
    // empty column from an unreadable one.
    const QString t = q.text(QLatin1String(field));
    return Money::tryParse(t).value_or(Money());
}

bool yes(const Query& q, const char* field)
{
    // Only an exact capital "Y" counts as on; an empty column reads as off.
    return q.text(QLatin1String(field)) == QLatin1String("Y");
}

QString yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}
}

QString Result::message() const
{
    switch (outcome) {
    case Outcome::Saved: return {};
    case Outcome::MissingKey: return QStringLiteral("PK를 찾을 수 없습니다.");
    case Outcome::BadNumber:
        return QStringLiteral("[부양가족] %1번째 줄의 주민번호를 확인하십시오.\r\r예) 850101-1234567 또는 8501011234567")
            .arg(row + 1);
    case Outcome::Gone:
        return QStringLiteral("사원정보를 찾을 수 없습니다.\r\r다른 컴퓨터에서 삭제되었는지 목록을 확인하십시오.");
    }
    return {};
}

std::optional<PayBasics> load(const QSqlDatabase& db, const QString& empPk)
{
    Query q(db);
    q.add(QStringLiteral("Select * from emp"));
    q.add(QStringLiteral(" where emp_pk=:emp_pk"));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PayBasics b;
    b.empPk = empPk;
    b.tax = q.text(QStringLiteral("emp_tax"));
    b.basePay = amount(q, "emp_basepay");
    b.basePayFree = amount(q, "emp_basepayfree");
    b.npy = yes(q, "emp_npy");
    b.np = amount(q, "emp_np");
    b.npp = amount(q, "emp_npp");
    b.hiy = yes(q, "emp_hiy");
    b.hi = amount(q, "emp_hi");
    b.hip = amount(q, "emp_hip");
    b.lcy = yes(q, "emp_lcy");
    b.lc = amount(q, "emp_lc");
    b.eiy = yes(q, "emp_eiy");
    b.ei = amount(q, "emp_ei");
    b.eip = amount(q, "emp_eip");
    b.depfam = q.text(QStringLiteral("emp_depfam"));
    b.pbdate = q.text(QStringLiteral("emp_pbdate"));
    // There is no column for this flag: it follows from emp_pbdate, which save() writes each time.
    b.saved = !b.pbdate.isEmpty();
    return b;
}

std::vector<Dependant> dependants(const QSqlDatabase& db, const QString& empPk)
{
    Query q(db);
    q.add(QStringLiteral("select * from emp_fam"));
    q.add(QStringLiteral(" where emp_pk=:emp_pk"));
    q.add(QStringLiteral(" order by emf_ord"));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    std::vector<Dependant> out;
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("emf_name")), q.text(QStringLiteral("emf_ssn")),
                       q.text(QStringLiteral("emf_rel"))});
    return out;
}

Result save(const QSqlDatabase& db, const PayBasics& b, const std::vector<Dependant>& deps, const QString& today)
{
    if (b.empPk.isEmpty())
        return {Outcome::MissingKey};
    std::vector<Dependant> named;
    // Rows with a blank name are skipped, but i still counts them, so the reported row is the one
    // in the caller's list. With a name, a blank and a bad number in the third row, the result is
    // row 2. The number is normalised in a copy, which leaves the caller's list as it was.
    for (size_t i = 0; i < deps.size(); ++i) {
        if (deps[i].name.trimmed().isEmpty())
            continue;
        Dependant d = deps[i];
        d.ssn = RegNo::normalised(d.ssn);
        if (d.ssn.isEmpty())
            return {Outcome::BadNumber, int(i)};
        named.push_back(d);
    }
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("update emp set"));
    q.add(QStringLiteral(" emp_tax=:emp_tax, emp_basepay=:emp_basepay, emp_basepayfree=:emp_basepayfree, emp_npy=:emp_npy, "
                         "emp_np=:emp_np, emp_npp=:emp_npp,"));
    q.add(QStringLiteral(" emp_hiy=:emp_hiy, emp_hi=:emp_hi, emp_hip=:emp_hip, emp_lcy=:emp_lcy, emp_lc=:emp_lc,"));
    q.add(QStringLiteral(" emp_eiy=:emp_eiy, emp_ei=:emp_ei, emp_eip=:emp_eip, emp_depfam=:emp_depfam, emp_pbdate=:emp_pbdate"));
    q.add(QStringLiteral(" where emp_pk=:emp_pk"));
    q.textParam(QStringLiteral("emp_tax"), b.tax);
    const std::pair<const char*, Money> amounts[] = {
        {"emp_basepay", b.basePay}, {"emp_basepayfree", b.basePayFree}, {"emp_np", b.np}, {"emp_npp", b.npp},
        {"emp_hi", b.hi},           {"emp_hip", b.hip},                 {"emp_lc", b.lc}, {"emp_ei", b.ei},
        {"emp_eip", b.eip}};
    for (const auto& [name, m] : amounts)
        q.param(QLatin1String(name), m.toString());
    q.param(QStringLiteral("emp_npy"), yn(b.npy)).param(QStringLiteral("emp_hiy"), yn(b.hiy));
    q.param(QStringLiteral("emp_lcy"), yn(b.lcy)).param(QStringLiteral("emp_eiy"), yn(b.eiy));
    // The count comes from the rows kept above; b.depfam, b.pbdate and b.saved are not read by a
    // save.
    q.param(QStringLiteral("emp_depfam"), QString::number(named.size()));
    q.param(QStringLiteral("emp_pbdate"), today);
    q.param(QStringLiteral("emp_pk"), b.empPk);
    // An update that touches no row means the employee is gone. Leaving here keeps dependants from
    // being written for a missing employee.
    if (q.exec() == 0)
        return {Outcome::Gone};
    // The old rows are dropped as a whole and written anew, so removed dependants vanish and the
    // order has no gaps. With no named dependants the loop below does not run and none remain.
    Query del(db);
    del.add(QStringLiteral("delete from emp_fam"));
    del.add(QStringLiteral(" where emp_pk=:emp_pk"));
    del.param(QStringLiteral("emp_pk"), b.empPk);
    del.exec();
    Query ins(db);
    ins.add(QStringLiteral("insert into emp_fam"));
    ins.add(QStringLiteral("(emp_pk, emf_ord, emf_name, emf_ssn, emf_rel)"));
    ins.add(QStringLiteral("values(:emp_pk, :emf_ord, :emf_name, :emf_ssn, :emf_rel)"));
    for (size_t i = 0; i < named.size(); ++i) {
        ins.param(QStringLiteral("emp_pk"), b.empPk);
        // The padding to two digits makes text order equal list order up to 99: index 0 gives "01"
        // and index 11 gives "12". dependants() sorts by this column.
        ins.param(QStringLiteral("emf_ord"), QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0')));
        ins.textParam(QStringLiteral("emf_name"), named[i].name);
        ins.param(QStringLiteral("emf_ssn"), named[i].ssn);
        ins.textParam(QStringLiteral("emf_rel"), named[i].rel);
        ins.exec();
    }
    tx.announce(Topic::Emp, b.empPk);
    tx.commit();
    return {};
}

}
