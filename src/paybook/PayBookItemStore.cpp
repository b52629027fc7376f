/*
 * Reads, numbers and changes the rows of PayBookItem. Insert and update follow one path: refuse an
 * empty code or name, open a transaction, look for the code within the same kind, write, announce
 * the key, commit. A refusal inside the transaction returns before the commit. The unique index
 * named in kCodeIndex backs the code check, and its violation is reported as the same
 * DuplicateCode; other database errors are thrown on.
 */
#include "paybook/PayBookItemStore.h"
#include "data/Topics.h"

#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"

namespace PayBookItemStore {
namespace {

const char* const kCodeIndex = "UX_PAYBOOKITEM_CODE";

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Flags are stored as text and count as set for exactly "1"; NULL, empty or another value reads as
// false.
PayBookItem fromRow(const Query& q)
{
    PayBookItem i;
    i.pk = q.text(QStringLiteral("pi_pk"));
    i.pay = q.text(QStringLiteral("pi_class")) == QLatin1String("1");
    i.code = q.text(QStringLiteral("pi_code"));
    i.name = q.text(QStringLiteral("pi_name"));
    i.count = q.text(QStringLiteral("pi_count")) == QLatin1String("1");
    i.formula = q.text(QStringLiteral("pi_formula"));
    i.tax = q.text(QStringLiteral("pi_tax")) == QLatin1String("1");
    i.use = q.text(QStringLiteral("pi_use")) == QLatin1String("1");
    i.basic = q.text(QStringLiteral("pi_basic")) == QLatin1String("1");
    return i;
}

// Outcome::Saved means here that nothing is missing, not that a row was written. The code is
// tested first, so with both empty the answer is MissingCode.
Outcome missing(const PayBookItem& i)
{
    if (i.code.trimmed().isEmpty())
        return Outcome::MissingCode;
    if (i.name.trimmed().isEmpty())
        return Outcome::MissingName;
    return Outcome::Saved;
}

// Another item of the kind already has the code (this one's own row aside).
bool codeTaken(const QSqlDatabase& db, const PayBookItem& i)
{
    // The kind is part of the test, so a pay item and a deduction may share a code. An update
    // passes its own key and does not collide with itself; an insert passes a key that is still
    // free.
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from PayBookItem"));
    q.add(QStringLiteral(" where pi_class=:pi_class and pi_code=:pi_code and pi_pk<>:pi_pk"));
    q.param(QStringLiteral("pi_class"), classOf(i.pay)).param(QStringLiteral("pi_code"), i.code);
    q.textParam(QStringLiteral("pi_pk"), i.pk);
    q.open();
    return q.value(QStringLiteral("n")).toInt() > 0;
}

// The columns both the insert and the update write, and the key.
void bindItem(Query& q, const PayBookItem& i)
{
    // pi_basic is not bound: the insert writes it as a literal '0' and the update leaves it out,
    // so a caller's basic flag never reaches the table.
    q.param(QStringLiteral("pi_pk"), i.pk).param(QStringLiteral("pi_class"), classOf(i.pay));
    q.textParam(QStringLiteral("pi_code"), i.code).textParam(QStringLiteral("pi_name"), i.name);
    q.param(QStringLiteral("pi_count"), flag(i.count)).textParam(QStringLiteral("pi_formula"), i.formula);
    q.param(QStringLiteral("pi_tax"), flag(i.tax)).param(QStringLiteral("pi_use"), flag(i.use));
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    // Counts upward from the start until no row has the key: from "100", with 100 and 101 taken,
    // the result is "102". The key is not reserved by this, so another session can still take it
    // before the insert.
    qint64 key = start.isEmpty() ? Keys::timeKey().toLongLong() : start.toLongLong();
    Query q(db);
    q.add(QStringLiteral("select pi_pk from PayBookItem"));
    q.add(QStringLiteral(" where pi_pk=:pi_pk"));
    for (;;) {
        q.param(QStringLiteral("pi_pk"), QString::number(key));
        q.open();
        if (q.isEmpty())
            return QString::number(key);
        ++key;
    }
}
}

QString message(Outcome o)
{
    switch (o) {
    case Outcome::Saved: return {};
    case Outcome::MissingCode: return QStringLiteral("코드를 입력하십시오.");
    case Outcome::MissingName: return QStringLiteral("이름을 입력하십시오.");
    case Outcome::DuplicateCode: return QStringLiteral("같은 구분에 이미 등록된 코드입니다.\r\r다른 코드를 입력하십시오.");
    case Outcome::Gone: return QStringLiteral("수정할 항목이 목록에 없습니다.\r\r다른 컴퓨터에서 삭제되었는지 목록을 확인하십시오.");
    }
    return {};
}

std::vector<PayBookItem> all(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select * from PayBookItem "));
    // Descending, because pay items are stored as "1" and deductions as "0".
    q.add(QStringLiteral(" order by pi_class desc, pi_code "));
    q.open();
    std::vector<PayBookItem> out;
    for (; !q.eof(); q.next())
        out.push_back(fromRow(q));
    return out;
}

std::optional<PayBookItem> load(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("select * from PayBookItem "));
    q.add(QStringLiteral(" where pi_pk=:pi_pk"));
    q.param(QStringLiteral("pi_pk"), pk);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return fromRow(q);
}

// Reads just the highest code in text order, so gaps below it are not filled, and a code with a
// later first letter leads: with "P50" and "Z01" the proposal is "Z02".
NextCode nextCode(const QSqlDatabase& db, bool pay)
{
    Query q(db);
    q.add(QStringLiteral("select pi_code from PayBookItem "));
    q.add(QStringLiteral(" where pi_class=:pi_class "));
    q.add(QStringLiteral(" order by pi_code desc "));
    q.param(QStringLiteral("pi_class"), classOf(pay));
    q.open();
    if (q.isEmpty())
        return {NextCode::Code, pay ? QStringLiteral("P01") : QStringLiteral("C01")};
    const QString top = q.text(QStringLiteral("pi_code"));
    const QString digits = top.mid(1, 2);
    // Both characters have to be digits before toInt is asked, as toInt alone would also accept
    // "+1". A code such as "P1" has one character here and gives NotNumbered.
    bool ok = digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit();
    const int n = ok ? digits.toInt(&ok) : 0;
    if (!ok)
        return {NextCode::NotNumbered, {}};
    // Two digits end at 99, so "P99" gives Full instead of a longer code.
    if (n >= 99)
        return {NextCode::Full, {}};
    // The number is padded to two digits: "P07" gives 7, then 8, then "P08".
    return {NextCode::Code, top.left(1) + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'))};
}

Outcome insert(const QSqlDatabase& db, PayBookItem& item)
{
    if (const Outcome o = missing(item); o != Outcome::Saved)
        return o;
    // Taken before the attempts, so that each run of the function below starts from the key the
    // caller asked for.
    const QString start = item.pk;
    try {
        return KeyRetry::run({QStringLiteral("PI_PK")}, [&] {
            Transaction tx(db);
            // Works on a copy. The caller's item receives its key after the commit, so a run that
            // throws or is refused leaves it unchanged.
            PayBookItem i = item;
            i.pk = freeKey(db, start);
            if (codeTaken(db, i))
                return Outcome::DuplicateCode;
            Query q(db);
            q.add(QStringLiteral("insert into PayBookItem "));
            q.add(QStringLiteral("(pi_pk, pi_class, pi_code, pi_name, pi_count, pi_formula, pi_tax, pi_use, pi_basic) "));
            q.add(QStringLiteral("values(:pi_pk, :pi_class, :pi_code, :pi_name, :pi_count, :pi_formula, :pi_tax, :pi_use, '0')"));
            bindItem(q, i);
            q.exec();
            tx.announce(Topic::PayBookItem, i.pk);
            tx.commit();
            item.pk = i.pk;
            return Outcome::Saved;
        });
    } catch (const DbError& e) {
        // Two sessions can both pass codeTaken before either commits; the index then refuses the
        // later one, which becomes an ordinary refusal.
        if (e.violates(QLatin1String(kCodeIndex)))
            return Outcome::DuplicateCode;
        throw;
    }
}

Outcome update(const QSqlDatabase& db, const PayBookItem& item)
{
    if (const Outcome o = missing(item); o != Outcome::Saved)
        return o;
    try {
        Transaction tx(db);
        const std::optional<PayBookItem> stored = load(db, item.pk);
        if (!stored)
            return Outcome::Gone;
        PayBookItem i = item;
        // The stored row decides whether the item is required, not the flag the caller sends. The
        // four fixed values are put back silently, so a changed name on a required item is dropped
        // while its formula is saved.
        if (stored->basic) {
            i.pay = stored->pay;
            i.code = stored->code;
            i.name = stored->name;
            i.count = stored->count;
        }
        if (codeTaken(db, i))
            return Outcome::DuplicateCode;
        Query q(db);
        q.add(QStringLiteral("update PayBookItem set "));
        q.add(QStringLiteral(" pi_class=:pi_class, pi_code=:pi_code, pi_name=:pi_name, pi_count=:pi_count, "));
        q.add(QStringLiteral(" pi_formula=:pi_formula, pi_tax=:pi_tax, pi_use=:pi_use "));
        q.add(QStringLiteral(" where pi_pk=:pi_pk"));
        bindItem(q, i);
        // No row changed means that the item vanished after it was loaded above.
        if (q.exec() == 0)
            return Outcome::Gone;
        tx.announce(Topic::PayBookItem, i.pk);
        tx.commit();
        return Outcome::Saved;
    } catch (const DbError& e) {
        if (e.violates(QLatin1String(kCodeIndex)))
            return Outcome::DuplicateCode;
        throw;
    }
}

bool remove(const QSqlDatabase& db, const QString& pk)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("delete from PayBookItem where pi_pk=:pi_pk "));
    // NULL has to be named, since NULL<>'1' is not true in SQL and such rows could otherwise not
    // be deleted.
    q.add(QStringLiteral(" and (pi_basic is null or pi_basic<>'1')"));
    q.param(QStringLiteral("pi_pk"), pk);
    const int n = q.exec();
    // Announced and committed even when no row was deleted; the return value alone tells the
    // difference.
    tx.announce(Topic::PayBookItem, pk);
    tx.commit();
    return n > 0;
}

}
