#include "books/KeptTotals.h"

#include "books/MoneySql.h"
#include "books/UserLogBook.h"
#include "books/UserLogOnce.h"
#include "data/CancelSet.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "platform/ThreadPriority.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <deque>
#include <set>
#include <exception>
#include <memory>

namespace KeptTotals {

QStringList exactSumColumns(const Fill& f)
{
    QStringList columns;
    for (int i = 0; i < f.money.size(); ++i)
        columns << MoneySql::wholeSum(f.money[i]) + QStringLiteral(" as mw%1").arg(i)
                << QStringLiteral("cast(%1 as varchar(40)) as mr%2").arg(MoneySql::restSum(f.money[i])).arg(i);
    for (int i = 0; i < f.units.size(); ++i)
        columns << QStringLiteral("sum(cast(%1 as bigint) / 100000000) as uh%2").arg(f.units[i]).arg(i)
                << QStringLiteral("sum(mod(cast(%1 as bigint), 100000000)) as ul%2").arg(f.units[i]).arg(i);
    return columns;
}

ExactSums ExactSums::read(const Query& q, const Fill& f)
{
    ExactSums s;
    for (int i = 0; i < f.money.size(); ++i)
        s.money.push_back(MoneySql::readSum(q.value(QStringLiteral("mw%1").arg(i)), q.value(QStringLiteral("mr%1").arg(i))));
    for (int i = 0; i < f.units.size(); ++i)
        s.units.push_back(static_cast<__int128>(q.value(QStringLiteral("uh%1").arg(i)).toLongLong()) * 100000000
                          + q.value(QStringLiteral("ul%1").arg(i)).toLongLong());
    return s;
}

ExactSums& ExactSums::operator+=(const ExactSums& o)
{
    money.resize(std::max(money.size(), o.money.size()));
    units.resize(std::max(units.size(), o.units.size()));
    for (size_t i = 0; i < o.money.size(); ++i)
        money[i] += o.money[i];
    for (size_t i = 0; i < o.units.size(); ++i)
        units[i] += o.units[i];
    return *this;
}

bool ExactSums::fits() const
{
    for (const MoneySum& m : money)
        if (!m.fits())
            return false;
    for (const __int128 u : units)
        if (u < INT64_MIN || u > INT64_MAX)
            return false;
    return true;
}
namespace {

std::deque<Kind>& registry()
{
    static std::deque<Kind> kinds;
    return kinds;
}

// The rebuild's keys that do not fit, one a row as text (KeptRebuildKey, a
// table of the transaction's own).
constexpr int kMostKeys = 5;

QString keyMatch(const Fill& f)
{
    QStringList same;
    for (int i = 0; i < f.keys.size(); ++i)
        same << QStringLiteral("x.k%1 is not distinct from cast(r.%2 as varchar(254))").arg(i).arg(f.keys[i]);
    return QStringLiteral("exists (select 1 from KeptRebuildKey x where ") + same.join(QStringLiteral(" and "))
           + QLatin1Char(')');
}

QString namedKey(const Fill& f)
{
    if (!f.named.isEmpty())
        return f.named;
    QStringList parts;
    for (const QString& k : f.keys)
        parts << QStringLiteral("coalesce(cast(%1 as varchar(254)), '')").arg(k);
    return parts.join(QStringLiteral(" || ' ' || "));
}

void fill(Transaction& tx, const Fill& f, bool byRow, const QString& where)
{
    Query q(tx.db());
    q.add(QStringLiteral("insert into %1 (%2)").arg(f.table, f.columns.join(QStringLiteral(", "))));
    // Each value under its column's name: a key may fill two columns (its kept copy).
    QStringList values;
    for (int i = 0; i < f.values.size(); ++i)
        values << f.values[i] + QStringLiteral(" as ") + f.columns.value(i);
    q.add(QStringLiteral(" select %1 from %2 r").arg(values.join(QStringLiteral(", ")), f.rows));
    if (!where.isEmpty())
        q.add(QStringLiteral(" where ") + where);
    q.add(QStringLiteral(" group by ") + f.keys.join(QStringLiteral(", ")) + (byRow ? QStringLiteral(", row_id") : QString()));
    if (!f.having.isEmpty())
        q.add(QStringLiteral(" having ") + f.having);
    q.exec();
}

// The keys whose rows could leave a sum's column on the way, each with whether
// its sums themselves pass their columns. A key's rows can leave a column on
// the way only when their absolute values added up (in floating point, which
// never overflows, with a margin for its rounding) come near the column's
// limit; whether its sums pass is then decided exactly, each sum added up in
// two parts that never leave the engine's numbers (books/MoneySql).
struct PastKey {
    QStringList key;
    QString named;   // as the user log names it
    bool past = false;
};
QList<PastKey> keysNearTheirColumns(Transaction& tx, const Fill& f)
{
    QStringList columns, near;
    for (int i = 0; i < f.keys.size(); ++i)
        columns << QStringLiteral("cast(%1 as varchar(254)) as k%2").arg(f.keys[i]).arg(i);
    columns << QStringLiteral("cast(%1 as varchar(254)) as named").arg(namedKey(f));
    for (const QString& m : f.money)
        near << QStringLiteral("sum(abs(cast(%1 as double precision))) >= 9.22e14").arg(m);
    for (const QString& u : f.units)
        near << QStringLiteral("sum(abs(cast(%1 as double precision))) >= 9.22e18").arg(u);
    columns << exactSumColumns(f);
    QList<PastKey> out;
    if (near.isEmpty())
        return out;
    Query q(tx.db());
    q.add(QStringLiteral("select %1 from %2 r group by %3 having %4")
              .arg(columns.join(QStringLiteral(", ")), f.rows, f.keys.join(QStringLiteral(", ")),
                   near.join(QStringLiteral(" or "))));
    for (q.open(); !q.eof(); q.next()) {
        PastKey k;
        for (int i = 0; i < f.keys.size(); ++i)
            k.key << q.text(QStringLiteral("k%1").arg(i));
        k.named = q.text(QStringLiteral("named")).simplified().left(40);
        k.past = !ExactSums::read(q, f).fits();
        out << k;
    }
    return out;
}

void noteKeys(Transaction& tx, const QList<PastKey>& keys)
{
    Query(tx.db(), QStringLiteral("delete from KeptRebuildKey")).exec();
    for (const PastKey& k : keys) {
        Query put(tx.db());
        QStringList columns, marks;
        for (int i = 0; i < k.key.size() && i < kMostKeys; ++i) {
            columns << QStringLiteral("k%1").arg(i);
            marks << QStringLiteral(":k%1").arg(i);
            put.param(QStringLiteral("k%1").arg(i), k.key[i]);
        }
        put.add(QStringLiteral("insert into KeptRebuildKey (%1) values (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        put.exec();
    }
}

bool fillOrOverflow(Transaction& tx, const Fill& f, bool byRow, const QString& where)
{
    try {
        fill(tx, f, byRow, where);
        return true;
    } catch (const DbError& e) {
        if (!FirebirdStatus::isOverflow(e.status()))
            throw;
        // The refused statement wrote nothing; the transaction goes on.
        return false;
    }
}

// Fills a kept table grouped by its keys. When one key's sum leaves its
// column the engine refuses the whole statement: the keys whose sums pass
// their columns are then kept a row for each book row, which the readers add
// up as they add up deltas, and written to the user log; every other key is
// grouped as before. A key whose sums fit but whose rows' running sum left
// the column on the way is kept a row for each book row too, unlogged.
void fillKept(Transaction& tx, const Kind& kind, const Fill& f, const UserLogContext& who)
{
    if (fillOrOverflow(tx, f, false, QString()))
        return;
    const QList<PastKey> near = keysNearTheirColumns(tx, f);
    QList<PastKey> past;
    for (const PastKey& k : near)
        if (k.past)
            past << k;
    noteKeys(tx, past);
    fill(tx, f, true, keyMatch(f));
    if (!fillOrOverflow(tx, f, false, QStringLiteral("not ") + keyMatch(f))) {
        // A sum that fits left its column on the way: the other keys near
        // their columns a row for each book row, then; and when floating
        // point missed one, every key left too.
        QList<PastKey> fitting;
        for (const PastKey& k : near)
            if (!k.past)
                fitting << k;
        noteKeys(tx, fitting);
        fill(tx, f, true, keyMatch(f));
        noteKeys(tx, near);
        if (!fillOrOverflow(tx, f, false, QStringLiteral("not ") + keyMatch(f)))
            fill(tx, f, true, QStringLiteral("not ") + keyMatch(f));
    }
    Query(tx.db(), QStringLiteral("delete from KeptRebuildKey")).exec();
    for (const PastKey& k : past)
        WriteUserLogOnce(tx, who, QStringLiteral("합계정리"), kind.words + QStringLiteral(" 범위 초과"), k.named);
}
}

const Kind& add(Kind kind)
{
    registry().push_back(std::move(kind));
    return registry().back();
}

void addFill(const Kind& kind, Fill fill)
{
    for (Kind& k : registry())
        if (&k == &kind)
            k.fills.push_back(std::move(fill));
}

void removeLast(const Kind& kind)
{
    if (!registry().empty() && &registry().back() == &kind)
        registry().pop_back();
}

std::vector<const Kind*> kinds()
{
    std::vector<const Kind*> out;
    for (const Kind& k : registry())
        out.push_back(&k);
    return out;
}

namespace {
void rebuildFills(Transaction& tx, const Kind& kind, const QStringList& only, const UserLogContext& who)
{
    const auto chosen = [&only](const Fill& f) { return only.isEmpty() || only.contains(f.table); };
    for (const QString& table : rewrittenTables(kind, only))
        Query(tx.db(), QStringLiteral("delete from ") + table).exec();
    for (const Fill& f : kind.fills)
        if (chosen(f))
            fillKept(tx, kind, f, who);
}
}

QStringList rewrittenTables(const Kind& kind, const QStringList& only)
{
    QStringList tables;
    for (const Fill& f : kind.fills)
        if (only.isEmpty() || only.contains(f.table))
            tables << f.deltas << f.table;
    tables.removeDuplicates();
    return tables;
}

QStringList rewrittenTables()
{
    QStringList tables;
    for (const Kind* kind : kinds())
        tables << rewrittenTables(*kind, {});
    tables.removeDuplicates();
    return tables;
}

namespace {
std::mutex g_cleanUpLock;
CleanUp g_lastCleanUp;

// The old rows the engine removed on this connection's reads so far.
qint64 removedSoFar(const QSqlDatabase& db)
{
    Transaction tx(db);
    Query q(db, QStringLiteral("select sum(r.mon$record_purges + r.mon$record_expunges + r.mon$record_backouts) as n"
                               " from mon$attachments a join mon$record_stats r on r.mon$stat_id = a.mon$stat_id"
                               " where a.mon$attachment_id = current_connection"));
    q.open();
    const qint64 n = q.value(QStringLiteral("n")).toLongLong();
    tx.commit();
    return n;
}
}

CleanUp cleanUp(const QSqlDatabase& db, const QStringList& tables)
{
    CleanUp c;
    c.tables = tables;
    try {
        QElapsedTimer t;
        t.start();
        const qint64 before = removedSoFar(db);
        {
            Transaction tx(db);
            for (const QString& table : tables)
                Query(db, QStringLiteral("select count(*) as n from ") + table).open();
            tx.commit();
        }
        c.removed = removedSoFar(db) - before;
        c.ms = t.nsecsElapsed() / 1e6;
    } catch (const DbError& e) {
        // The remake stands; a later reader is left the rest.
        qWarning("kept sums' old rows not cleaned up: %s", qUtf8Printable(e.message()));
    }
    const std::lock_guard<std::mutex> held(g_cleanUpLock);
    g_lastCleanUp = c;
    return c;
}

CleanUp lastCleanUp()
{
    const std::lock_guard<std::mutex> held(g_cleanUpLock);
    return g_lastCleanUp;
}

void rebuild(Transaction& tx, const Kind& kind, const UserLogContext& who)
{
    rebuildFills(tx, kind, {}, who);
    // Made whole from the rows: nothing of it is owed a comparison.
    passed(tx, kind);
}

void rebuildTables(Transaction& tx, const Kind& kind, const QStringList& tables)
{
    rebuildFills(tx, kind, tables, UserLogContext{});
}

void rebuildTables(Transaction& tx, const Kind& kind, const QStringList& tables, const UserLogContext& who)
{
    if (!tables.isEmpty())
        rebuildFills(tx, kind, tables, who);
}

namespace {

// The columns a reader sees (upper case), each with whether it is text: a key.
QHash<QString, bool> readColumns(const QSqlDatabase& db, const QString& relation)
{
    Query q(db);
    q.add(QStringLiteral("select trim(rf.rdb$field_name) as n, f.rdb$field_type as t from rdb$relation_fields rf"));
    q.add(QStringLiteral(" join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :r"));
    q.param(QStringLiteral("r"), relation.toUpper());
    QHash<QString, bool> out;
    for (q.open(); !q.eof(); q.next()) {
        const int type = q.value(QStringLiteral("t")).toInt();
        out.insert(q.text(QStringLiteral("n")), type == 14 || type == 37);
    }
    return out;
}

// The parts a table with a spread key is compared in: each sorts a quarter of
// the rows, the sorts of a large book being most of the time.
constexpr int kParts = 4;

// One value's keys in a range of the spread key ([lo, hi), null: open), or
// every value but those listed (rest): a part of a table compared by value.
struct Slice {
    bool on = false;
    bool rest = false;
    QString value;
    QStringList others;
    QVariant lo, hi;
    bool last = false;   // the value's last range
};

// The slice's condition on a key and a spread (the book's or the kept
// rows'), its values bound as parameters named from prefix.
// nullAs: the value a null key stands for (the book's), when one does.
QString sliceWhere(const Slice& s, const QString& key, const QString& spread, const QString& prefix,
                   QList<std::pair<QString, QVariant>>& params, const std::optional<QString>& nullAs = {})
{
    const auto bind = [&](const QVariant& v) {
        const QString name = prefix + QString::number(params.size());
        params.push_back({name, v});
        return QLatin1Char(':') + name;
    };
    QStringList where;
    if (s.rest) {
        if (s.others.isEmpty())
            return QStringLiteral("1 = 1");
        QStringList marks;
        for (const QString& o : s.others)
            marks << bind(o);
        // A null key is among the others when its value is.
        return (nullAs && s.others.contains(*nullAs) ? QStringLiteral("%1 not in (%2)") : QStringLiteral("(%1 is null or %1 not in (%2))"))
            .arg(key, marks.join(QStringLiteral(", ")));
    }
    where << (nullAs && s.value == *nullAs ? QStringLiteral("(%1 = %2 or %1 is null)") : QStringLiteral("%1 = %2")).arg(key, bind(s.value));
    if (!s.lo.isNull())
        where << QStringLiteral("%1 >= %2").arg(spread, bind(s.lo));
    if (!s.hi.isNull())
        where << QStringLiteral("%1 < %2").arg(spread, bind(s.hi));
    return where.join(QStringLiteral(" and "));
}

// The rows grouped as the remake groups them and the kept rows negated, added
// up per key in one sort: a key left with any sum is one that differs. The
// engine reads both once; a join of the two would walk one per key of the other.

// exact: the rows taken one by one (as the remake keeps a key past its
// columns) and each sum added up in two parts, so that a key whose sums pass
// their columns is compared all the same.
bool tableDiffers(const QSqlDatabase& db, const std::vector<const Fill*>& fills, int part = 0, int parts = 1,
                  bool exact = false, const Slice& slice = {})
{
    const Fill& first = *fills.front();
    const QHash<QString, bool> seen = readColumns(db, first.reads);
    QStringList keys, sums;
    for (const QString& c : first.columns) {
        const auto it = seen.constFind(c.toUpper());
        if (it != seen.cend())
            (it.value() ? keys : sums) << c;
    }
    if (sums.isEmpty())
        return false;
    // The part's rows: the spread key's hash (a number, the same for a key's
    // rows and its kept rows) taken modulo the number of parts.
    const auto inPart = [part, parts](const QString& key) {
        return QStringLiteral(" where mod(coalesce(hash(%1), 0), %2) in (%3, -%3)").arg(key).arg(parts).arg(part);
    };
    const QString spreadColumn = first.columns.value(first.values.indexOf(first.spread));
    const bool split = !slice.on && parts > 1 && !first.spread.isEmpty() && keys.contains(spreadColumn);
    QList<std::pair<QString, QVariant>> params;
    QStringList selects;
    for (const Fill* f : fills) {
        QStringList values;
        for (const QString& c : keys + sums)
            values << f->values.value(f->columns.indexOf(c)) + QStringLiteral(" as ") + c;
        const QString rows = slice.on ? f->byValue->rows(sliceWhere(slice, f->byValue->bookKey, f->byValue->bookSpread,
                                                                    QStringLiteral("b%1_").arg(selects.size()), params,
                                                                    f->byValue->bookNullAs))
                                      : f->rows;
        QString select = QStringLiteral("select %1 from %2 r").arg(values.join(QStringLiteral(", ")), rows);
        if (split)
            select += inPart(QStringLiteral("r.") + f->spread);
        select += QStringLiteral(" group by ") + f->keys.join(QStringLiteral(", "))
                  + (exact ? QStringLiteral(", row_id") : QString());
        if (!f->having.isEmpty())
            select += QStringLiteral(" having ") + f->having;
        selects << select;
    }
    QStringList kept = keys, any;
    for (const QString& c : sums) {
        kept << QStringLiteral("-") + c;
        any << QStringLiteral("coalesce(sum(%1), 0) <> 0").arg(c);
    }
    selects << QStringLiteral("select %1 from %2").arg(kept.join(QStringLiteral(", ")), first.reads)
                   + (split ? inPart(spreadColumn) : QString())
                   + (slice.on ? QStringLiteral(" where ")
                                     + sliceWhere(slice, first.byValue->key, first.byValue->spread, QStringLiteral("k"), params)
                               : QString());
    QString from = QStringLiteral("(") + selects.join(QStringLiteral(" union all ")) + QStringLiteral(") x");
    if (exact) {
        // Each value as millions and the rest: the millions add up as a
        // bigint, the rests stay small; a key differs unless millions and rests
        // cancel (looked at only once the millions are near nothing).
        QStringList parted = keys;
        any.clear();
        for (const QString& c : sums) {
            const QString millions = QStringLiteral("cast(trunc(%1 / 1000000) as bigint)").arg(c);
            parted << millions + QStringLiteral(" as ") + c + QStringLiteral("_m")
                   << QStringLiteral("%1 - %2 * 1000000 as %1_r").arg(c, millions);
            any << QStringLiteral("case when abs(coalesce(sum(%1_m), 0)) > 1000000 then 1"
                                  " when coalesce(sum(%1_r), 0) + coalesce(sum(%1_m), 0) * 1000000 <> 0 then 1 else 0 end = 1")
                       .arg(c);
        }
        from = QStringLiteral("(select %1 from %2) y").arg(parted.join(QStringLiteral(", ")), from);
    }
    Query q(db);
    q.add(QStringLiteral("select first 1 1 as d from ") + from);
    if (!keys.isEmpty())
        q.add(QStringLiteral(" group by ") + keys.join(QStringLiteral(", ")));
    q.add(QStringLiteral(" having ") + any.join(QStringLiteral(" or ")));
    for (const auto& [name, value] : params)
        q.param(name, value);
    try {
        q.open();
    } catch (const DbError& e) {
        // Sums past their columns: compared again a row at a time, in parts.
        if (FirebirdStatus::isOverflow(e.status()))
            return exact || tableDiffers(db, fills, part, parts, true, slice);
        throw;
    }
    return !q.eof();
}

}

namespace {
QStringList tablesOf(const Kind& kind)
{
    QStringList tables;
    for (const Fill& f : kind.fills)
        if (!tables.contains(f.table))
            tables << f.table;
    return tables;
}

std::vector<const Fill*> fillsOf(const Kind& kind, const QString& table)
{
    std::vector<const Fill*> fills;
    for (const Fill& f : kind.fills)
        if (f.table == table)
            fills.push_back(&f);
    return fills;
}
}

QStringList differing(const QSqlDatabase& db, const Kind& kind)
{
    QStringList out;
    for (const QString& table : tablesOf(kind))
        if (tableDiffers(db, fillsOf(kind, table)))
            out << table;
    return out;
}

std::vector<Differing> differingKinds(const QSqlDatabase& like, const QString& file)
{
    return differingKinds(like.connectionName(), file);
}

namespace {
std::mutex g_savingLock;
std::condition_variable g_savingEnded;
std::set<quint64> g_saving;   // the saves running, by the order they started in
quint64 g_nextSave = 1;
std::atomic<int> g_waits{0};

// Behind the windows, a part starts once the saves of this process running
// when it came have ended; a save started later does not hold it (saves back
// to back would otherwise hold it for good).
void waitForSaves(CancelSet* cancel)
{
    std::unique_lock<std::mutex> held(g_savingLock);
    const quint64 upTo = g_nextSave - 1;
    const auto waiting = [upTo] { return !g_saving.empty() && *g_saving.begin() <= upTo; };
    if (!waiting())
        return;
    ++g_waits;
    // Woken by a save's end; a cancel is looked at now and then.
    while (waiting() && !(cancel && cancel->cancelled()))
        g_savingEnded.wait_for(held, std::chrono::milliseconds(50));
}
}

SaveRunning::SaveRunning()
{
    const std::lock_guard<std::mutex> held(g_savingLock);
    m_id = g_nextSave++;
    g_saving.insert(m_id);
}

SaveRunning::~SaveRunning()
{
    {
        const std::lock_guard<std::mutex> held(g_savingLock);
        g_saving.erase(m_id);
    }
    g_savingEnded.notify_all();
}

int comparisonWaits()
{
    return g_waits;
}

namespace {
std::atomic<qint64> g_rowsPerPart{500000};
// More values than this: the table is compared whole (a value list of
// bound parameters stays short).
constexpr int kMostValues = 200;

struct Job {
    const Kind* kind;
    QString table;
    int part = 0, parts = 1;
    bool plan = false;    // a table compared by value, its parts not yet known
    Slice slice{};
    bool differs = false;
};

// The parts of a table compared by value: each value's keys in ranges of the
// spread that hold about g_rowsPerPart book rows by the kept rows' count
// (only a size: ranges open at both ends cover every key whatever the kept
// rows hold), and the values the kept rows lack in one part.
std::vector<Job> plannedParts(const QSqlDatabase& c, const Job& job)
{
    const Fill& f = *fillsOf(*job.kind, job.table).front();
    const Fill::ByValue& by = *f.byValue;
    Query q(c, QStringLiteral("select %1 as g, %2 as s, %3 as w from %4 group by 1, 2 order by 1, 2")
                   .arg(by.key, by.spread, by.weight.isEmpty() ? QStringLiteral("count(*)") : QStringLiteral("sum(%1)").arg(by.weight),
                        f.reads));
    struct Value {
        QString value;
        QVariantList bounds;
    };
    std::vector<Value> values;
    const qint64 perPart = std::max<qint64>(1, g_rowsPerPart);
    qint64 held = 0;
    for (q.open(); !q.eof(); q.next()) {
        const QVariant g = q.value(QStringLiteral("g"));
        if (g.isNull())
            continue;
        if (values.empty() || values.back().value != g.toString()) {
            values.push_back(Value{g.toString(), {}});
            held = 0;
        } else if (held >= perPart) {
            values.back().bounds << q.value(QStringLiteral("s"));
            held = 0;
        }
        held += std::max<qint64>(1, q.value(QStringLiteral("w")).toLongLong());
    }
    std::vector<Job> out;
    if (values.size() > static_cast<size_t>(kMostValues)) {
        out.push_back(Job{job.kind, job.table});
        return out;
    }
    Slice rest;
    rest.on = rest.rest = true;
    for (const Value& v : values) {
        rest.others << v.value;
        for (int i = 0; i <= v.bounds.size(); ++i) {
            Job part{job.kind, job.table};
            part.slice.on = true;
            part.slice.value = v.value;
            part.slice.lo = i == 0 ? QVariant() : v.bounds[i - 1];
            part.slice.hi = i == v.bounds.size() ? QVariant() : v.bounds[i];
            part.slice.last = i == v.bounds.size();
            out.push_back(std::move(part));
        }
    }
    Job last{job.kind, job.table};
    last.slice = rest;
    out.push_back(std::move(last));
    return out;
}
}

qint64 setRowsPerPart(qint64 rows)
{
    return g_rowsPerPart.exchange(rows);
}

std::vector<Differing> differingKinds(
    const QString& likeName, const QString& file, CancelSet* cancel, bool behind,
    const std::function<void(const QSqlDatabase&, const Kind&)>& same,
    const std::function<void(const QSqlDatabase&, const Kind&, const QString& table)>& tableSame,
    const std::function<void(double done)>& progress,
    const std::function<void(const QSqlDatabase&, const Kind&, const QString& table, const QString& value)>& valueSame)
{
    std::vector<Job> jobs;
    std::vector<const Kind*> order = kinds();
    std::stable_partition(order.begin(), order.end(), [](const Kind* k) { return k->comparedFirst; });
    for (const Kind* kind : order) {
        // A table whose kept rows serve the room check once found right comes
        // first: the saves meanwhile read fewer rows sooner.
        QStringList tables = tablesOf(*kind);
        std::stable_partition(tables.begin(), tables.end(), [kind](const QString& t) {
            return !fillsOf(*kind, t).front()->writtenKept.isEmpty();
        });
        for (const QString& table : tables) {
            const std::vector<const Fill*> fills = fillsOf(*kind, table);
            if (fills.size() == 1 && fills.front()->byValue) {
                Job job{kind, table};
                job.plan = true;
                jobs.push_back(job);
                continue;
            }
            const int parts = fills.front()->spread.isEmpty() ? 1 : kParts;
            for (int part = 0; part < parts; ++part)
                jobs.push_back(Job{kind, table, part, parts});
        }
    }
    // One part at a time, and none after one failed: a page the engine cannot
    // read stops the database for the whole process ("can't continue after
    // bugcheck"), and a part still reading beside it could then hang or crash
    // inside the engine. Behind the user's work a second part at once also
    // slowed the saves and the screens by half again (bench/start_bench).
    std::exception_ptr failed;
    std::atomic<size_t> partsDone{0};
    std::atomic<size_t> partsAll{jobs.size()};
    std::unique_ptr<QThread> thread(QThread::create([&jobs, &failed, &partsDone, &partsAll, &likeName, &file, cancel, behind,
                                                     &same, &tableSame, &valueSame] {
        if (behind)
            ThreadPriority::lower();
        bool kindDiffers = false, valueDiffers = false;
        for (size_t j = 0; j < jobs.size(); ++j) {
            if (j == 0 || jobs[j - 1].kind != jobs[j].kind)
                kindDiffers = false;
            if (behind)
                waitForSaves(cancel);
            // A connection serves only the thread that opened it.
            const QString name = QStringLiteral("qvl-compare-") + QUuid::createUuid().toString(QUuid::Id128);
            try {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(likeName, name);
                if (!file.isEmpty())
                    c.setDatabaseName(file);
                if (!c.open())
                    throwDbError(c.lastError());
                if (cancel && !cancel->enter(c))
                    throw DbError(-901, QStringLiteral("operation was cancelled"), FirebirdStatus::Cancelled);
                const auto left = qScopeGuard([&] {
                    if (cancel)
                        cancel->leave(c);
                });
                if (jobs[j].plan) {
                    std::vector<Job> parts = plannedParts(c, jobs[j]);
                    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(j));
                    jobs.insert(jobs.begin() + static_cast<std::ptrdiff_t>(j), parts.begin(), parts.end());
                    partsAll = jobs.size();
                }
                Job& job = jobs[j];
                if (job.slice.on && !job.slice.rest && job.slice.lo.isNull())
                    valueDiffers = false;
                job.differs = tableDiffers(c, fillsOf(*job.kind, job.table), job.part, job.parts, false, job.slice);
                kindDiffers = kindDiffers || job.differs;
                valueDiffers = valueDiffers || job.differs;
                if (valueSame && job.slice.on && !job.slice.rest && job.slice.last && !valueDiffers)
                    valueSame(c, *job.kind, job.table, job.slice.value);
                const bool tableDone = j + 1 == jobs.size() || jobs[j + 1].kind != job.kind || jobs[j + 1].table != job.table;
                if (tableSame && !kindDiffers && tableDone && !fillsOf(*job.kind, job.table).front()->writtenKept.isEmpty())
                    tableSame(c, *job.kind, job.table);
                if (same && !kindDiffers && (j + 1 == jobs.size() || jobs[j + 1].kind != job.kind))
                    same(c, *job.kind);
            } catch (...) {
                failed = std::current_exception();
            }
            QSqlDatabase::removeDatabase(name);
            if (failed)
                return;
            partsDone = j + 1;
        }
    }));
    thread->start();
    // The caller hears how far it has come on its own thread, between waits.
    size_t told = 0;
    const auto tell = [&] {
        const size_t done = partsDone;
        const size_t all = partsAll;
        if (progress && done != told && all > 0) {
            told = done;
            progress(static_cast<double>(done) / static_cast<double>(all));
        }
    };
    if (progress)
        progress(0.0);
    while (!thread->wait(QDeadlineTimer(200)))
        tell();
    tell();
    if (failed)
        std::rethrow_exception(failed);
    std::vector<Differing> out;
    for (const Job& job : jobs) {
        if (!job.differs)
            continue;
        if (out.empty() || out.back().kind != job.kind)
            out.push_back(Differing{job.kind, {}});
        if (!out.back().tables.contains(job.table))
            out.back().tables << job.table;
    }
    return out;
}

bool owed(const QSqlDatabase& db, const Kind& kind)
{
    Query q(db, QStringLiteral("select count(*) as n from KeptSumsOwed where kso_kind = :k"));
    q.param(QStringLiteral("k"), kind.name);
    q.open();
    return q.value(QStringLiteral("n")).toInt() > 0;
}

bool anyOwed(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select count(*) as n from KeptSumsOwed"));
    q.open();
    return q.value(QStringLiteral("n")).toInt() > 0;
}

void oweAll(Transaction& tx)
{
    // A table found right before this end is owed again with its kind.
    Query(tx.db(), QStringLiteral("delete from KeptSumsOwed where kso_kind containing '/'")).exec();
    for (const Kind* kind : kinds()) {
        Query q(tx.db(), QStringLiteral("update or insert into KeptSumsOwed (kso_kind) values (:k) matching (kso_kind)"));
        q.param(QStringLiteral("k"), kind->name);
        q.exec();
    }
}

void passed(Transaction& tx, const Kind& kind)
{
    Query q(tx.db(), QStringLiteral("delete from KeptSumsOwed where kso_kind = :k or kso_kind starting with :m"));
    q.param(QStringLiteral("k"), kind.name);
    q.param(QStringLiteral("m"), kind.name + QLatin1Char('/'));
    q.exec();
}

QString passedMark(const Kind& kind, const QString& table)
{
    return kind.name + QLatin1Char('/') + table;
}

void tablePassed(Transaction& tx, const Kind& kind, const QString& table)
{
    // Only while the kind is owed: a kind passed meanwhile keeps no mark.
    Query q(tx.db(), QStringLiteral("insert into KeptSumsOwed (kso_kind) select cast(:m as varchar(40)) from rdb$database"
                                    " where exists (select 1 from KeptSumsOwed where kso_kind = :k)"
                                    " and not exists (select 1 from KeptSumsOwed where kso_kind = :m2)"));
    q.param(QStringLiteral("m"), passedMark(kind, table));
    q.param(QStringLiteral("m2"), passedMark(kind, table));
    q.param(QStringLiteral("k"), kind.name);
    q.exec();
}

namespace {
constexpr int kMarkChars = 40;   // KeptSumsOwed.kso_kind
QString valueMark(const Kind& kind, const QString& table, const QString& value)
{
    return passedMark(kind, table) + QLatin1Char('/') + value;
}
}

void valuePassed(Transaction& tx, const Kind& kind, const QString& table, const QString& value)
{
    const QString mark = valueMark(kind, table, value);
    if (mark.size() > kMarkChars)
        return;
    Query q(tx.db(), QStringLiteral("insert into KeptSumsOwed (kso_kind) select cast(:m as varchar(40)) from rdb$database"
                                    " where exists (select 1 from KeptSumsOwed where kso_kind = :k)"
                                    " and not exists (select 1 from KeptSumsOwed where kso_kind = :m2)"));
    q.param(QStringLiteral("m"), mark);
    q.param(QStringLiteral("m2"), mark);
    q.param(QStringLiteral("k"), kind.name);
    q.exec();
}

bool valueRight(const QSqlDatabase& db, const Kind& kind, const QString& table, const QString& value)
{
    Query q(db, QStringLiteral("select count(*) as n from KeptSumsOwed where kso_kind = :k"
                               " and not exists (select 1 from KeptSumsOwed where kso_kind = :m)"
                               " and not exists (select 1 from KeptSumsOwed where kso_kind = :v)"));
    q.param(QStringLiteral("k"), kind.name);
    q.param(QStringLiteral("m"), passedMark(kind, table));
    q.param(QStringLiteral("v"), valueMark(kind, table, value));
    q.open();
    return q.value(QStringLiteral("n")).toInt() == 0;
}

QStringList valuesRight(const QSqlDatabase& db, const Kind& kind, const QString& table)
{
    const QString prefix = valueMark(kind, table, QString());
    Query q(db, QStringLiteral("select substring(kso_kind from char_length(cast(:p as varchar(40))) + 1) as v from KeptSumsOwed"
                               " where kso_kind starting with :p2"
                               " and exists (select 1 from KeptSumsOwed where kso_kind = :k)"
                               " and not exists (select 1 from KeptSumsOwed where kso_kind = :m)"));
    q.param(QStringLiteral("p"), prefix).param(QStringLiteral("p2"), prefix);
    q.param(QStringLiteral("k"), kind.name).param(QStringLiteral("m"), passedMark(kind, table));
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.value(QStringLiteral("v")).toString();
    return out;
}

bool tableRight(const QSqlDatabase& db, const Kind& kind, const QString& table)
{
    Query q(db, QStringLiteral("select count(*) as n from KeptSumsOwed where kso_kind = :k"
                               " and not exists (select 1 from KeptSumsOwed where kso_kind = :m)"));
    q.param(QStringLiteral("k"), kind.name);
    q.param(QStringLiteral("m"), passedMark(kind, table));
    q.open();
    return q.value(QStringLiteral("n")).toInt() == 0;
}

QString compareStepName()
{
    return QStringLiteral("재고와 잔액 등의 집계 점검");
}

void rebuild(Transaction& tx, const UserLogContext& who)
{
    for (const Kind* kind : kinds())
        rebuild(tx, *kind, who);
}

void rebuild(Transaction& tx)
{
    rebuild(tx, UserLogContext{});
}

QString stepName()
{
    return QStringLiteral("재고와 잔액 등의 집계 다시 계산");
}

QStringList tables()
{
    QStringList out;
    for (const Kind* kind : kinds())
        for (const Fill& f : kind->fills)
            if (!out.contains(f.reads))
                out << f.reads;
    return out;
}

QStringList involvedTables(const QSqlDatabase& db)
{
    static const QRegularExpression named(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList wanted{QStringLiteral("KEPTSUMSOWED")};
    const auto want = [&wanted](const QString& name) {
        if (!name.isEmpty() && !wanted.contains(name.toUpper()))
            wanted << name.toUpper();
    };
    for (const Kind* kind : kinds())
        for (const Fill& f : kind->fills) {
            want(f.table);
            want(f.reads);
            for (const QString& d : f.deltas)
                want(d);
            for (auto it = named.globalMatch(f.rows); it.hasNext();)
                want(it.next().captured(1));
        }
    // A view stands for the tables it reads; the catalogue's own tables are
    // read by every statement and told apart from the books' pages elsewhere.
    QStringList out;
    for (int i = 0; i < wanted.size(); ++i) {
        Query q(db, QStringLiteral("select trim(r.rdb$relation_name) as n, iif(r.rdb$view_blr is null, 0, 1) as v"
                                   " from rdb$relations r where r.rdb$relation_name = :n"));
        q.param(QStringLiteral("n"), wanted.at(i));
        q.open();
        if (q.eof())
            continue;
        if (q.value(QStringLiteral("v")).toInt() == 0) {
            out << wanted.at(i);
            continue;
        }
        Query v(db, QStringLiteral("select distinct trim(rdb$relation_name) as n from rdb$view_relations"
                                   " where rdb$view_name = :n"));
        v.param(QStringLiteral("n"), wanted.at(i));
        for (v.open(); !v.eof(); v.next())
            want(v.text(QStringLiteral("n")));
    }
    return out;
}

namespace {
// A live object made anew may be a kind's trigger or fold: its sums are owed
// in the same transaction, so that whatever PC applies it and however that
// PC's remake ends, every PC reads the figures from the rows until the
// comparison or a remake passes them.
const bool oweOnLiveChange = (Schema::setLiveChanged([](const QSqlDatabase& db) {
                                  if (Transaction* tx = Transaction::openOn(db); tx && !kinds().empty())
                                      oweAll(*tx);
                              }),
                              true);
}

}
