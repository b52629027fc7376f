/*
 * Writes the rows of the money book and sums customer and supplier balances from them. A builder
 * fills a Row, columnsOf turns it into named columns, and RowWriter stores them in the caller's
 * transaction; the writers also note the write for the kept monthly sums and announce it. Reading
 * runs through exactBalance, to which the public balance rules hand only a date condition and the
 * keys to leave out. Keys are whole numbers held as text, and the key helpers look for free ones
 * without reserving them.
 */
#include "books/CollectBook.h"
#include "books/CollectBalance.h"
#include "books/KeptTotals.h"
#include "data/Topics.h"
#include "books/MoneySql.h"
#include "books/RowWriter.h"
#include "books/TotalsFolder.h"

#include "core/ConvertError.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <QStringList>

namespace CollectBook {

// The outer parentheses matter: callers append this text after "and", and without them the "or"
// would let in rows of other customers and dates.
QString originCondition(Balance b)
{
    return b == Balance::Receivable
        ? QStringLiteral("(cb_origin = 'TRS' or cb_origin = 'CBC' or cb_origin = 'CBI')")
        : QStringLiteral("(cb_origin = 'TRP' or cb_origin = 'CBP')");
}

QString balanceRangeMessage()
{
    return QStringLiteral("잔액이 처리할 수 있는 금액의 범위를 넘어 읽을 수 없습니다.");
}

namespace {

// One balance: the sum of ts_total minus the sum of cb_total over the customer's
// rows of the balance's kinds that the date condition selects. Every condition
// ends at `date`, so the months before date's month come whole from the running
// sums (CollectTotal) and only that month's rows are read: the cost is one
// month of one customer, whatever the customer's history.
MoneySum exactBalance(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date,
                      const QString& dateCondition, const std::vector<std::pair<QString, QString>>& params,
                      const QStringList& leftOut = {})
{
    // Text comparison: a date whose first seven characters sort lower is lower.
    // While the monthly sums owe a comparison with the rows, none is taken:
    // every month comes from the customer's rows (month "" carries nothing).
    const QString month = KeptTotals::owed(db, keptSums()) ? QString(QLatin1String("")) : date.left(7);
    // One statement: the carried monthly sums, the month's rows, and the rows the
    // rule leaves out (a document's own rows) that lie in the carried months
    // taken off again, each by its own index.
    Query q(db);
    // One signed sum in parts: a balance that fits is read even when its sales
    // or its collections alone pass the money type.
    q.add(QStringLiteral("select cast(coalesce(%1, 0) - coalesce(%2, 0) as varchar(40)) as balance_won,"
                         " cast(coalesce(%3, 0) - coalesce(%4, 0) as varchar(40)) as balance_rest")
              .arg(MoneySql::wholeSum(QStringLiteral("t")), MoneySql::wholeSum(QStringLiteral("c")),
                   MoneySql::restSum(QStringLiteral("t")), MoneySql::restSum(QStringLiteral("c"))));
    // For 2024-05-20 the month is "2024-05": CollectTotal gives the months up to 2024-04, and
    // CollectBook gives the rows from "2024-05" on, cut off by the date condition. "2024-05-01"
    // sorts above "2024-05" because it is longer with the same start. With month "" the first part
    // selects nothing and the second takes the customer's rows from the beginning, so both ways
    // reach the same balance.
    q.add(QStringLiteral("  from (select ts_total as t, cb_total as c from CollectTotal"));
    q.add(QStringLiteral("         where cust_pk = :cust_pk and cbt_side = :side and cbt_month < :month"));
    q.add(QStringLiteral("        union all"));
    q.add(QStringLiteral("        select ts_total, cb_total from CollectBook"));
    q.add(QStringLiteral("         where cust_pk = :cust_pk and cb_date >= :month"));
    q.add(QStringLiteral("           and ") + dateCondition);
    q.add(QStringLiteral("           and ") + originCondition(b));
    // Left to itself the optimizer also walks the key index for "cb_pk < k" (the
    // whole book) or the kind index; one customer's date range is all it needs.
    q.add(QStringLiteral("        plan (CollectBook index (ix_collectbook_cust_date))"));
    // A left-out row dated in the month itself is already kept out by the date condition; one in a
    // carried month is inside a sum that cannot skip it, so its amounts are added negated. The
    // customer and kind are tested again because a row stored under another customer or side never
    // entered this sum, and taking it off would falsify the balance. With month "" nothing matches
    // here, as nothing was carried.
    for (int i = 0; i < leftOut.size(); ++i) {
        const QString name = QStringLiteral("left_out%1").arg(i);
        q.add(QStringLiteral("        union all"));
        q.add(QStringLiteral("        select -ts_total, -cb_total from CollectBook"));
        q.add(QStringLiteral("         where cb_pk = :") + name + QStringLiteral(" and cust_pk = :cust_pk and cb_date < :month"));
        q.add(QStringLiteral("           and ") + originCondition(b));
        q.param(name, leftOut[i]);
    }
    q.add(QStringLiteral("       )"));
    q.param(QStringLiteral("cust_pk"), custPk).param(QStringLiteral("side"), sideOf(b));
    q.param(QStringLiteral("month"), month);
    for (const auto& p : params)
        q.param(p.first, p.second);
    q.open();
    if (q.isEmpty())
        return MoneySum();
    return MoneySql::readSum(q.value(QStringLiteral("balance_won")), q.value(QStringLiteral("balance_rest")));
}

// Narrows the exact sum to Money for the rules that return one. The range is tested once, on the
// finished difference, and a balance outside it throws; exactBalanceBefore bypasses this step and
// hands the MoneySum on.
Money sumBalance(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date,
                 const QString& dateCondition, const std::vector<std::pair<QString, QString>>& params,
                 const QStringList& leftOut = {})
{
    const MoneySum balance = exactBalance(db, b, custPk, date, dateCondition, params, leftOut);
    if (!balance.fits())
        throw AmountRangeError(balanceRangeMessage());
    return balance.value();
}

using RowWriter::Column;
using RowWriter::Columns;

// The columns a row carries, in the table's order.
Columns columnsOf(const Row& r)
{
    Columns c;
    c.push_back({QStringLiteral("cb_pk"), r.cbPk});
    // An empty statement key leaves the column out instead of storing an empty text. On an update
    // this means a link stored earlier stays as it is.
    if (!r.tsPk.isEmpty())
        c.push_back({QStringLiteral("ts_pk"), r.tsPk});
    c.push_back({QStringLiteral("cb_date"), r.cbDate});
    c.push_back({QStringLiteral("cb_io"), sideCode(r.origin)});
    c.push_back({QStringLiteral("cust_pk"), r.party.custPk});
    c.push_back({QStringLiteral("cust_name"), r.party.custName});
    // An unset optional adds no column, while a set zero does. So an update with cbCard unset
    // keeps the stored card amount, and one with cbCard at 0 overwrites it.
    const auto money = [&c](const char* name, const std::optional<Money>& m) {
        if (m)
            c.push_back({QLatin1String(name), MoneySql::value(*m), true});
    };
    const auto text = [&c](const char* name, const std::optional<QString>& t) {
        if (t)
            c.push_back({QLatin1String(name), *t});
    };
    money("ts_total", r.tsTotal);
    money("ts_supply", r.tsSupply);
    money("ts_tax", r.tsTax);
    money("ts_receivable", r.tsReceivable);
    money("ts_discount", r.tsDiscount);
    text("ts_memo", r.tsMemo);
    money("ts_roundoff", r.tsRoundOff);
    money("cb_total", r.cbTotal);
    money("cb_cash", r.cbCash);
    money("cb_card", r.cbCard);
    money("cb_draft", r.cbDraft);
    money("cb_discount", r.cbDiscount);
    text("cb_memo", r.cbMemo);
    // initialBalanceRow fills only the customer part of the party, so these four would go in as
    // empty texts; they are left out of the statement instead.
    if (r.origin != Origin::InitialBalance) {
        c.push_back({QStringLiteral("emo_pk"), r.party.emoPk});
        c.push_back({QStringLiteral("emo_name"), r.party.emoName});
        c.push_back({QStringLiteral("emp_pk"), r.party.empPk});
        c.push_back({QStringLiteral("emp_name"), r.party.empName});
    }
    c.push_back({QStringLiteral("cb_origin"), originCode(r.origin)});
    return c;
}

// A row is found by its key and its kind.
Columns keyOf(const QString& cbPk, Origin o)
{
    // The kind is part of the match, so a key held by a row of another kind finds nothing, and
    // update and remove report 0 rows rather than touch that document.
    return {{QStringLiteral("cb_pk"), cbPk}, {QStringLiteral("cb_origin"), originCode(o)}};
}

// Shared by saleRow and purchaseRow. Every amount is set even when it is zero, so the row always
// carries these columns; a round-off passed in for a purchase is ignored.
Row statementRow(Origin o, const QString& key, const QString& date, const Party& party, const StatementAmounts& a)
{
    Row r;
    r.cbPk = key;
    r.origin = o;
    r.cbDate = date;
    r.party = party;
    r.tsTotal = a.total;
    r.tsSupply = a.supply;
    r.tsTax = a.tax;
    r.tsReceivable = a.receivable;
    r.tsDiscount = a.discount;
    r.tsMemo = a.memo;
    if (o == Origin::Sale)
        r.tsRoundOff = a.roundOff;
    return r;
}

Row receiptRow(Origin o, const QString& key, const QString& date, const Party& party, const Receipt& rc)
{
    Row r;
    r.cbPk = key;
    r.origin = o;
    r.cbDate = date;
    r.party = party;
    r.cbCash = rc.cash;
    r.cbCard = rc.card;
    r.cbDraft = rc.draft;
    r.cbDiscount = rc.discount;
    // Cash 70,000, card 30,000 and a discount of 5,000 give 95,000. The parts are stored beside
    // the total, but the balance sums read cb_total alone.
    r.cbTotal = rc.cash + rc.card + rc.draft - rc.discount;
    return r;
}

// A seventeen-digit key fits a 64-bit integer, which holds every eighteen-digit number. An empty
// or non-numeric key throws, so the helpers that count up or down never start from a silent 0.
qint64 keyNumber(const QString& key)
{
    bool ok = false;
    const qint64 n = key.toLongLong(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1'은(는) 올바른 키가 아닙니다.").arg(key));
    return n;
}

}

// These codes are stored in cb_origin and also written out literally in this unit's SQL:
// originCondition, the two bulk deletes and the selects in keptSums. A new or changed kind has to
// be carried into those texts as well.
QString originCode(Origin o)
{
    switch (o) {
    case Origin::Sale: return QStringLiteral("TRS");
    case Origin::Purchase: return QStringLiteral("TRP");
    case Origin::Collection: return QStringLiteral("CBC");
    case Origin::Payment: return QStringLiteral("CBP");
    case Origin::InitialBalance: return QStringLiteral("CBI");
    }
    return {};
}

// This is the code for cb_io in the rows. The monthly sums use the letters of sideOf instead, and
// the two are not interchangeable.
QString sideCode(Origin o)
{
    return o == Origin::Purchase || o == Origin::Payment ? QStringLiteral("1") : QStringLiteral("2");
}

// Compares exactly, so a code in lower case or with padding gives no kind. The list is written out
// by hand: a new enumerator missing from it would be written by originCode but not read back here.
std::optional<Origin> originFromCode(const QString& code)
{
    for (Origin o : {Origin::Sale, Origin::Purchase, Origin::Collection, Origin::Payment, Origin::InitialBalance})
        if (originCode(o) == code)
            return o;
    return std::nullopt;
}

Row saleRow(const QString& key, const QString& date, const Party& party, const StatementAmounts& a)
{
    return statementRow(Origin::Sale, key, date, party, a);
}

Row purchaseRow(const QString& key, const QString& date, const Party& party, const StatementAmounts& a)
{
    return statementRow(Origin::Purchase, key, date, party, a);
}

Row collectionRow(const QString& key, const QString& date, const Party& party, const Receipt& r, const QString& memo)
{
    Row row = receiptRow(Origin::Collection, key, date, party, r);
    row.cbMemo = memo;
    return row;
}

Row statementCollectionRow(const QString& key, const QString& statementKey, const QString& date, const Party& party,
                           const Receipt& r, Money balanceBefore)
{
    // The receipt is rebuilt with an empty discount because receiptRow would otherwise subtract
    // it: 50,000 in cash with a discount of 1,000 is booked as a total of 50,000.
    Row row = receiptRow(Origin::Collection, key, date, party, Receipt{r.cash, r.card, r.draft, Money()});
    row.tsPk = statementKey;
    // A snapshot of the balance passed in by the caller. No balance here reads ts_receivable, so
    // it has no effect on later sums.
    row.tsReceivable = balanceBefore;
    return row;
}

Row paymentRow(const QString& key, const QString& date, const Party& party, const Receipt& r, const QString& memo)
{
    Row row = receiptRow(Origin::Payment, key, date, party, r);
    row.cbMemo = memo;
    return row;
}

Row initialBalanceRow(const QString& key, const QString& date, const QString& custPk, const QString& custName,
                      Money amount)
{
    Row r;
    r.cbPk = key;
    r.origin = Origin::InitialBalance;
    r.cbDate = date;
    r.party.custPk = custPk;
    r.party.custName = custName;
    // The balance subtracts cb_total, so a customer who owes 300,000 is passed as -300,000 and
    // raises the receivable by 300,000 (0 minus -300,000).
    r.cbTotal = amount;
    r.cbMemo = QStringLiteral("초기이월");
    return r;
}

// Every write tells the open money screens once the caller commits, as the stock book does.
void insert(Transaction& tx, const Row& row)
{
    TotalsFolder::noteWrite(tx.db(), keptSums());
    RowWriter::insert(tx, QStringLiteral("CollectBook"), columnsOf(row));
    tx.announce(Topic::CollectBook, row.cbPk);
}

void insertMany(Transaction& tx, const std::vector<Row>& rows)
{
    // An empty batch returns before the note and the announcement, so open screens are not told of
    // a change that did not happen.
    if (rows.empty())
        return;
    // Since one prepared statement serves the batch, the rows must yield the same columns in the
    // same order: one kind, with the same optional fields set.
    std::vector<Columns> all;
    all.reserve(rows.size());
    for (const Row& r : rows)
        all.push_back(columnsOf(r));
    TotalsFolder::noteWrite(tx.db(), keptSums());
    RowWriter::insertMany(tx, QStringLiteral("CollectBook"), all);
    // The batch is announced once, with an empty key, because no single key names it.
    tx.announce(Topic::CollectBook, QString());
}

int update(Transaction& tx, const Row& row)
{
    Columns cols = columnsOf(row);
    // The key selects the row in the where part, so it is dropped from the columns to set. The
    // kind stays in the list but is set to the value it was matched by. Columns missing from the
    // list keep their stored values.
    std::erase_if(cols, [](const Column& c) { return c.name == QLatin1String("cb_pk"); });
    tx.announce(Topic::CollectBook, row.cbPk);
    TotalsFolder::noteWrite(tx.db(), keptSums());
    return RowWriter::update(tx, QStringLiteral("CollectBook"), cols, keyOf(row.cbPk, row.origin));
}

int remove(Transaction& tx, const QString& key, Origin origin)
{
    tx.announce(Topic::CollectBook, key);
    TotalsFolder::noteWrite(tx.db(), keptSums());
    return RowWriter::remove(tx, QStringLiteral("CollectBook"), keyOf(key, origin));
}

// Finds the rows through their link ts_pk, not their own keys. The statement's own row survives,
// since saleRow sets no link; it goes through remove. The announcement carries the statement's
// key.
int removeStatementCollections(Transaction& tx, const QString& statementKey)
{
    Query q(tx.db());
    q.add(QStringLiteral("delete from CollectBook"));
    q.add(QStringLiteral(" where ts_pk = :ts_pk and cb_origin = 'CBC'"));
    q.param(QStringLiteral("ts_pk"), statementKey);
    tx.announce(Topic::CollectBook, statementKey);
    TotalsFolder::noteWrite(tx.db(), keptSums());
    return q.exec();
}

int removeInitialBalances(Transaction& tx)
{
    tx.announce(Topic::CollectBook, QString());
    TotalsFolder::noteWrite(tx.db(), keptSums());
    return Query(tx.db(), QStringLiteral("delete from CollectBook where cb_origin = 'CBI'")).exec();
}

// Tests the constraint by name, so a violation of some other constraint is not mistaken for a
// taken key and answered with a new one.
bool isDuplicateKey(const DbError& e)
{
    return e.violates(QStringLiteral("PK_COLLECTBOOK"));
}

// Looks across all kinds, because statements, collections, payments and initial balances share one
// primary key.
bool keyTaken(const QSqlDatabase& db, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select cb_pk from CollectBook where cb_pk = :cb_pk"));
    q.param(QStringLiteral("cb_pk"), key);
    q.open();
    return !q.isEmpty();
}

// The key found is free only as far as this connection sees. If another writer stores it first,
// insert fails on the primary key and isDuplicateKey recognises the error.
QString freeKey(const QSqlDatabase& db, const QString& start)
{
    qint64 k = keyNumber(start);
    while (keyTaken(db, QString::number(k)))
        ++k;
    return QString::number(k);
}

QStringList freeKeys(const QSqlDatabase& db, const QStringList& wanted)
{
    QStringList out;
    if (wanted.isEmpty())
        return out;
    // The keys held around the batch in one read; past its end, one by one.
    const qint64 last = keyNumber(wanted.last()) + wanted.size();
    // The bounds come from the first and last wanted key, which is why the list must be ascending:
    // a key below the first would be taken for free without having been read. Keys of equal length
    // sort alike as text and as numbers.
    Query q(db);
    q.add(QStringLiteral("select cb_pk from CollectBook where cb_pk >= :lo and cb_pk <= :hi"));
    q.param(QStringLiteral("lo"), wanted.first()).param(QStringLiteral("hi"), QString::number(last));
    q.open();
    QSet<qint64> held;
    for (; !q.eof(); q.next()) {
        bool ok = false;
        const qint64 n = q.text(QStringLiteral("cb_pk")).toLongLong(&ok);
        // A stored key that is not a number cannot equal a numeric candidate, so it is passed over
        // rather than refused.
        if (ok)
            held.insert(n);
    }
    const auto taken = [&](qint64 k) { return k <= last ? held.contains(k) : keyTaken(db, QString::number(k)); };
    std::optional<qint64> previous;
    for (const QString& w : wanted) {
        // Wanted 10, 11 and 12 with 11 held become 10, 12 and 13: 11 moves up to 12, and the third
        // key must then start at 13 although 12 itself was not held. A key wanted twice is parted
        // the same way.
        qint64 k = previous ? std::max(keyNumber(w), *previous + 1) : keyNumber(w);
        while (taken(k))
            ++k;
        out << QString::number(k);
        previous = k;
    }
    return out;
}

QString statementCollectionKey(const QSqlDatabase& db, const QString& statementKey, bool advance)
{
    // The direction decides on which side of the statement the collection counts, because
    // previousBalance orders the rows of one day by key. The search keeps its direction past taken
    // keys, so it never crosses the statement's own key.
    const qint64 step = advance ? -1 : 1;
    qint64 k = keyNumber(statementKey) + step;
    while (keyTaken(db, QString::number(k)))
        k += step;
    return QString::number(k);
}

QString initialBalanceKey(const QString& stamp, int gridRow)
{
    // Past row 999 the thousands move into the stamp's seconds, so every key keeps
    // the seventeen digits of a clock key and the batch's keys stay in row order.
    if (gridRow < 1000)
        return stamp + QString::asprintf("%03d", gridRow);
    const QString fmt = QStringLiteral("yyyyMMddHHmmss");
    const QDateTime t = QDateTime::fromString(stamp, fmt);
    // Stamp 20240131235959 with row 2005 gives 20240201000001 followed by 005: two seconds are
    // added as time, so they carry into the next day. The stamp must be a valid fourteen-digit
    // time, because an invalid one formats as empty text and leaves only the last three digits.
    return t.addSecs(gridRow / 1000).toString(fmt) + QString::asprintf("%03d", gridRow % 1000);
}

Money balanceAsOf(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date)
{
    return sumBalance(db, b, custPk, date, QStringLiteral("cb_date <= :cb_date"), {{QStringLiteral("cb_date"), date}});
}

Money previousBalance(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date,
                      const QString& key, const QString& otherKey)
{
    // "cb_date <= d" repeats what the disjunction says, so the index range ends at d.
    QString cond = QStringLiteral("cb_date <= :cb_date and (cb_date < :cb_date or cb_pk < :cb_pk) and cb_pk <> :cb_pk");
    std::vector<std::pair<QString, QString>> params{{QStringLiteral("cb_date"), date}, {QStringLiteral("cb_pk"), key}};
    // When a document's date is being moved, its stored row may lie on an earlier day, where the
    // date test alone would count it. The inequality on cb_pk removes it from the month's rows,
    // and this list removes it from the carried months.
    QStringList leftOut{key};
    // An otherKey equal to key must not be listed again: exactBalance takes off each listed key
    // once per entry, so the same row in a carried month would be subtracted twice.
    if (!otherKey.isEmpty() && otherKey != key) {
        cond += QStringLiteral(" and cb_pk <> :other_pk");
        params.emplace_back(QStringLiteral("other_pk"), otherKey);
        leftOut << otherKey;
    }
    return sumBalance(db, b, custPk, date, cond, params, leftOut);
}

Money balanceBefore(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date)
{
    // For 2024-05-01 no dated row of May qualifies, so the result is the carried sums up to April.
    return sumBalance(db, b, custPk, date, QStringLiteral("cb_date < :cb_date"), {{QStringLiteral("cb_date"), date}});
}

MoneySum exactBalanceBefore(const QSqlDatabase& db, Balance b, const QString& custPk, const QString& date)
{
    return exactBalance(db, b, custPk, date, QStringLiteral("cb_date < :cb_date"), {{QStringLiteral("cb_date"), date}});
}

// These letters must agree with the ones the selects in keptSums produce, or exactBalance would
// find no carried months.
QString sideOf(Balance b)
{
    return b == Balance::Receivable ? QStringLiteral("R") : QStringLiteral("P");
}

// Each name stands for a column in CollectBook and for two in CollectTotal, the sum and its "_n"
// count, so a name added here needs both of those in the table.
const QStringList& summedColumns()
{
    static const QStringList columns{QStringLiteral("ts_total"), QStringLiteral("ts_supply"), QStringLiteral("ts_tax"),
                                     QStringLiteral("ts_discount"), QStringLiteral("cb_total"), QStringLiteral("cb_cash"),
                                     QStringLiteral("cb_card"), QStringLiteral("cb_draft"), QStringLiteral("cb_discount")};
    return columns;
}

const KeptTotals::Kind& keptSums()
{
    // The static initialiser registers the kind once, at the first call, and later calls return
    // the same reference.
    static const KeptTotals::Kind& kind = [] () -> const KeptTotals::Kind& {
        // The fields are positional. The first select covers the whole book, grouped by customer,
        // name, side and month. The second reads again only the months for which the current
        // transaction wrote sum rows above a given id. There "is not distinct from" also matches
        // two missing names, which "=" would not, and "starting with" can use the date index while
        // the comparison with left() keeps the month exact.
        KeptTotals::Fill fill{QStringLiteral("CollectTotal"),
                              {},
                              QStringLiteral("CollectTotal"),
                              QStringLiteral("(select cust_pk, cust_name, left(cb_date, 7) as m, rdb$db_key as row_id, %1,"
                                             " case when cb_origin in ('TRS', 'CBC', 'CBI') then 'R'"
                                             " when cb_origin in ('TRP', 'CBP') then 'P' end as side"
                                             // Every row read as it lies, never through an index that
                                             // damage could cut short without an error.
                                             " from CollectBook where cust_pk is not null and cb_date is not null"
                                             " and cb_origin || '' in ('TRS', 'CBC', 'CBI', 'TRP', 'CBP'))")
                                  .arg(summedColumns().join(QStringLiteral(", "))),
                              {QStringLiteral("cust_pk"), QStringLiteral("cust_name"), QStringLiteral("side"),
                               QStringLiteral("m")},
                              {QStringLiteral("cust_pk"), QStringLiteral("cust_name"), QStringLiteral("cbt_side"),
                               QStringLiteral("cbt_month"), QStringLiteral("cbt_rows")},
                              {QStringLiteral("cust_pk"), QStringLiteral("cust_name"), QStringLiteral("side"),
                               QStringLiteral("m"), QStringLiteral("count(*)")},
                              QString(),
                              summedColumns(),
                              {},
                              {},
                              QStringLiteral("(select b.cust_pk, b.cust_name, left(cb_date, 7) as m, %1, d.d_side as side"
                                             " from (select distinct cust_pk as d_cust, cust_name as d_name, cbt_side as d_side,"
                                             " cbt_month as d_month from CollectTotal where cbt_id > :above"
                                             " and rdb$record_version = current_transaction) d"
                                             " join CollectBook b on b.cust_pk = d.d_cust and b.cust_name is not distinct from d.d_name"
                                             " and b.cb_date starting with d.d_month and left(b.cb_date, 7) = d.d_month"
                                             " where (d.d_side = 'R' and b.cb_origin in ('TRS', 'CBC', 'CBI'))"
                                             " or (d.d_side = 'P' and b.cb_origin in ('TRP', 'CBP'))"
                                             // The customer's month, not the month of every customer.
                                             " plan join (sort (d CollectTotal index (ix_collecttotal_id_desc)),"
                                             " b index (ix_collectbook_cust_date)))")
                                  .arg(summedColumns().join(QStringLiteral(", "))),
                              QStringLiteral("cust_pk || ' ' || side || ' ' || m")};
        // Columns and values grow in step, since they are paired by position after the five fixed
        // entries. For amounts 1,000, null and 500 the sum is 1,500 and the count 2, as
        // count(column) skips nulls; coalesce turns the null sum of a group without values into 0.
        for (const QString& c : summedColumns()) {
            fill.columns << c << c + QStringLiteral("_n");
            fill.values << QStringLiteral("coalesce(sum(%1), 0)").arg(c) << QStringLiteral("count(%1)").arg(c);
        }
        return KeptTotals::add(KeptTotals::Kind{
            QStringLiteral("Collect"),
            QStringLiteral("거래처 잔액 합계"),
            QStringLiteral("select max(cbt_id) as m from CollectTotal"),
            QStringLiteral("fold_collect_totals"),
            QStringLiteral("room_collect"),
            QStringLiteral("select count(*) as n from CollectTotal where cbt_id > :above"),
            {{QStringLiteral("select distinct cust_pk, cbt_side, cbt_month from CollectTotal where cbt_id > :above"),
              {QStringLiteral("select count(*) as n from CollectTotal where cust_pk = :cust_pk"
                              " and cbt_side = :cbt_side and cbt_month = :cbt_month")}}},
            {fill}});
    }();
    return kind;
}

void rebuildTotals(Transaction& tx)
{
    KeptTotals::rebuild(tx, keptSums(), UserLogContext{});
}

namespace {
// Known from the start, whether this program writes the money book or only rebuilds its sums.
const bool collectSumsKnown = (keptSums(), true);
}

}
