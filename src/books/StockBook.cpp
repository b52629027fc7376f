#include "books/StockBook.h"
#include "books/KeptTotals.h"
#include "books/ColumnCheck.h"
#include "books/TotalsFolder.h"
#include "core/MoneyRange.h"
#include "data/Topics.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

namespace StockBook {

const char* const kInitialMemo = "상품재고 초기이월";

namespace {

bool isSale(StockKind k) { return k == StockKind::Sale; }
bool isStatement(StockKind k) { return k == StockKind::Sale || k == StockKind::Purchase; }

// One row's signed quantity in ten-thousandths; 0 for another direction.
int64_t signedUnits(const Query& row)
{
    const QString io = row.text(QStringLiteral("sb_io"));
    if (io != QLatin1String("1") && io != QLatin1String("2"))
        return 0;
    const QVariant q = row.value(QStringLiteral("pd_qty"));
    const int64_t units = q.isNull() ? 0 : std::llround(q.toDouble() * Money::Scale);
    return io == QLatin1String("1") ? units : -units;
}

// A text column is never left null by a writer: an empty field is stored as
// empty text, so that conditions such as hq2_pk = '' find it.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

double toDouble(Money m)
{
    return static_cast<double>(m.raw()) / Money::Scale;
}

// A sum of PD_QTY as the database gives it (a double), to four decimals.
Money quantityOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    return Money::parse(QString::number(v.toDouble(), 'f', 8));
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        throwDbError(q.lastError());
}

void prepare(const QSqlDatabase& db, QSqlQuery& q, const QString& sql)
{
    if (!db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    if (!q.prepare(sql))
        throwDbError(q.lastError());
}

QString insertSql(StockKind kind)
{
    QString cols = QStringLiteral(
        "SB_PK, SB_DATE, SB_SHIPDATE, SB_IO, SB_MEMO, PD_PK, PDO_ORG_PK, PD_CODE, PD_NAME, PD_SIZE, PD_QTY, PD_UNIT, "
        "PD_PRICE, SB_ORIGIN, HQ2_PK, HQ2_NAME");
    QString vals = QStringLiteral(
        ":SB_PK, :SB_DATE, :SB_SHIPDATE, :SB_IO, :SB_MEMO, :PD_PK, :PDO_ORG_PK, :PD_CODE, :PD_NAME, :PD_SIZE, "
        ":PD_QTY, :PD_UNIT, :PD_PRICE, :SB_ORIGIN, :HQ2_PK, :HQ2_NAME");
    if (isSale(kind)) {
        cols += QStringLiteral(", PD_PRC_IN, MG_AMT, MG_RATE");
        vals += QStringLiteral(", :PD_PRC_IN, :MG_AMT, :MG_RATE");
    }
    if (isStatement(kind)) {
        cols += QStringLiteral(", PD_DUTY, TS_ETC");
        vals += QStringLiteral(", :PD_DUTY, :TS_ETC");
    }
    return QStringLiteral("insert into StockBook (%1) values (%2)").arg(cols, vals);
}

// The delete of the rows where selects; the database's trigger moves the totals.
// where is this unit's own text; the values are bound.
int removeWhere(Transaction& tx, const QString& where, const std::vector<std::pair<QString, QVariant>>& params,
                const QString& announceKey)
{
    Query del(tx.db());
    del.add(QStringLiteral("delete from StockBook"));
    del.add(where);
    for (const auto& p : params)
        del.param(p.first, p.second);
    TotalsFolder::noteWrite(tx.db(), keptSums());
    const int n = del.exec();
    if (n > 0)
        tx.announce(Topic::StockBook, announceKey);
    return n;
}

} // namespace

const char* originOf(StockKind kind)
{
    switch (kind) {
    case StockKind::Sale: return "TRS";
    case StockKind::Purchase: return "TRP";
    case StockKind::Initial: return "SAI";
    case StockKind::Adjustment: return "SAD";
    }
    return "";
}

const char* directionOf(StockKind kind)
{
    return isSale(kind) ? "2" : "1";
}

QString stockDate(const QString& statementDate, const QString& shipDateText)
{
    const bool complete = !shipDateText.isEmpty() && !shipDateText.contains(QLatin1Char(' '));
    return complete ? shipDateText : statementDate;
}

void checkRows(const QSqlDatabase& db, StockKind kind, const std::vector<StockRow>& rows)
{
    const QString table = QStringLiteral("StockBook");
    for (const StockRow& r : rows) {
        if (r.pdPk.isEmpty())
            continue;
        RowWriter::Columns cols{{QStringLiteral("sb_pk"), r.key},      {QStringLiteral("sb_date"), r.date},
                                {QStringLiteral("pd_pk"), r.pdPk},     {QStringLiteral("pdo_org_pk"), r.orgPk},
                                {QStringLiteral("pd_code"), r.code},   {QStringLiteral("pd_name"), r.name},
                                {QStringLiteral("pd_size"), r.size},   {QStringLiteral("pd_unit"), r.unit},
                                {QStringLiteral("pd_qty"), toDouble(r.qty)},
                                {QStringLiteral("pd_price"), r.price.toString(), true},
                                {QStringLiteral("hq2_pk"), r.hq2Pk},   {QStringLiteral("hq2_name"), r.hq2Name}};
        if (kind == StockKind::Adjustment)
            cols.push_back({QStringLiteral("sb_memo"), r.memo});
        if (isStatement(kind)) {
            cols.push_back({QStringLiteral("sb_shipdate"), r.shipDate});
            cols.push_back({QStringLiteral("pd_duty"), r.duty});
            cols.push_back({QStringLiteral("ts_etc"), r.remark});
        }
        if (isSale(kind)) {
            cols.push_back({QStringLiteral("pd_prc_in"), r.prcIn});
            cols.push_back({QStringLiteral("mg_amt"), r.mgAmt.toString(), true});
        }
        ColumnCheck::check(db, table, cols);
    }
}

void insertRows(Transaction& tx, StockKind kind, const std::vector<StockRow>& rows)
{
    const QString origin = QLatin1String(originOf(kind));
    const QString io = QLatin1String(directionOf(kind));

    if (std::any_of(rows.begin(), rows.end(), [](const StockRow& r) { return !r.pdPk.isEmpty(); }))
        TotalsFolder::noteWrite(tx.db(), keptSums());
    // Amounts the book cannot carry are refused before the engine sees any row.
    for (const StockRow& r : rows) {
        if (!MoneyRange::fits(r.price))
            throw DbError(ColumnCheck::kRefused, MoneyRange::refusal(ColumnCheck::label(QStringLiteral("pd_price"))));
        if (!MoneyRange::fits(r.mgAmt))
            throw DbError(ColumnCheck::kRefused, MoneyRange::refusal(ColumnCheck::label(QStringLiteral("mg_amt"))));
    }
    QSqlQuery q(tx.db());
    prepare(tx.db(), q, insertSql(kind));
    QString firstKey;
    bool oneKey = true;
    for (const StockRow& r : rows) {
        if (r.pdPk.isEmpty())
            continue;
        q.bindValue(QStringLiteral(":SB_PK"), text(r.key));
        q.bindValue(QStringLiteral(":SB_DATE"), text(r.date));
        q.bindValue(QStringLiteral(":SB_SHIPDATE"), isStatement(kind) ? text(r.shipDate) : QStringLiteral(""));
        q.bindValue(QStringLiteral(":SB_IO"), io);
        q.bindValue(QStringLiteral(":SB_MEMO"), kind == StockKind::Initial      ? QString::fromUtf8(kInitialMemo)
                                                : kind == StockKind::Adjustment ? text(r.memo)
                                                                                : QStringLiteral(""));
        q.bindValue(QStringLiteral(":PD_PK"), text(r.pdPk));
        q.bindValue(QStringLiteral(":PDO_ORG_PK"), text(r.orgPk));
        q.bindValue(QStringLiteral(":PD_CODE"), text(r.code));
        q.bindValue(QStringLiteral(":PD_NAME"), text(r.name));
        q.bindValue(QStringLiteral(":PD_SIZE"), text(r.size));
        q.bindValue(QStringLiteral(":PD_QTY"), toDouble(r.qty));
        q.bindValue(QStringLiteral(":PD_UNIT"), text(r.unit));
        q.bindValue(QStringLiteral(":PD_PRICE"), r.price.toString());
        q.bindValue(QStringLiteral(":SB_ORIGIN"), origin);
        q.bindValue(QStringLiteral(":HQ2_PK"), text(r.hq2Pk));
        q.bindValue(QStringLiteral(":HQ2_NAME"), text(r.hq2Name));
        if (isSale(kind)) {
            q.bindValue(QStringLiteral(":PD_PRC_IN"), text(r.prcIn));
            q.bindValue(QStringLiteral(":MG_AMT"), r.mgAmt.toString());
            q.bindValue(QStringLiteral(":MG_RATE"), toDouble(r.mgRate));
        }
        if (isStatement(kind)) {
            q.bindValue(QStringLiteral(":PD_DUTY"), text(r.duty));
            q.bindValue(QStringLiteral(":TS_ETC"), text(r.remark));
        }
        run(q);
        if (firstKey.isNull())
            firstKey = r.key;
        else if (r.key != firstKey)
            oneKey = false;
    }
    if (!firstKey.isNull())
        tx.announce(Topic::StockBook, oneKey ? firstKey : QString());
}

QString newBatch(Transaction& tx, const QString& start)
{
    bool numeric = false;
    qint64 key = start.toLongLong(&numeric);
    if (!numeric || start.size() != 17)
        key = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLongLong();   // a key, not today
    // Batches stored before the keys were kept count too.
    Query taken(tx.db());
    taken.add(QStringLiteral("select (select count(*) from StockBatch where sb_pk = :k)"));
    taken.add(QStringLiteral("     + (select count(*) from StockBook where sb_pk = :k and sb_origin = 'SAD') as n"));
    taken.add(QStringLiteral("  from rdb$database"));
    for (;; ++key) {
        taken.param(QStringLiteral("k"), QString::number(key));
        taken.open();
        if (taken.value(QStringLiteral("n")).toInt() == 0)
            break;
    }
    Query keep(tx.db(), QStringLiteral("insert into StockBatch (sb_pk) values (:k)"));
    keep.param(QStringLiteral("k"), QString::number(key));
    keep.exec();
    return QString::number(key);
}

int removeDocument(Transaction& tx, StockKind kind, const QString& key)
{
    return removeWhere(tx, QStringLiteral("where sb_pk = :sb_pk and sb_origin = :sb_origin"),
                       {{QStringLiteral("sb_pk"), key}, {QStringLiteral("sb_origin"), QLatin1String(originOf(kind))}},
                       key);
}

int removeAdjustment(Transaction& tx, const QString& key, const QString& pdPk)
{
    return removeWhere(tx, QStringLiteral("where sb_pk = :sb_pk and pd_pk = :pd_pk and sb_origin = :sb_origin"),
                       {{QStringLiteral("sb_pk"), key},
                        {QStringLiteral("pd_pk"), pdPk},
                        {QStringLiteral("sb_origin"), QLatin1String(originOf(StockKind::Adjustment))}},
                       key);
}

int removeInitial(Transaction& tx, const std::optional<QString>& warehouse)
{
    const QString origin = QLatin1String(originOf(StockKind::Initial));
    if (!warehouse)
        return removeWhere(tx, QStringLiteral("where sb_origin = :sb_origin"), {{QStringLiteral("sb_origin"), origin}},
                           QString());
    return removeWhere(tx, QStringLiteral("where sb_origin = :sb_origin and hq2_pk = :hq2_pk"),
                       {{QStringLiteral("sb_origin"), origin}, {QStringLiteral("hq2_pk"), text(*warehouse)}}, QString());
}

void addStockSum(Query& q, const StockFilter& f)
{
    QString from = f.from, to = f.to;
    if (!from.isEmpty() && !to.isEmpty() && from > to)
        std::swap(from, to);
    QStringList conds;
    if (!from.isEmpty()) {
        conds << QStringLiteral("sb_date >= :sb_date1");
        q.param(QStringLiteral("sb_date1"), from);
    }
    if (!to.isEmpty()) {
        conds << QStringLiteral("sb_date <= :sb_date2");
        q.param(QStringLiteral("sb_date2"), to);
    }
    if (f.warehouse) {
        conds << QStringLiteral("hq2_pk = :hq2_pk");
        q.param(QStringLiteral("hq2_pk"), text(*f.warehouse));
    }
    if (!f.pdPk.isEmpty()) {
        conds << QStringLiteral("pd_pk = :pd_pk");
        q.param(QStringLiteral("pd_pk"), f.pdPk);
    }
    q.add(QStringLiteral("select pd_pk, sum(qty) as pd_amt from"));
    q.add(QStringLiteral("("));
    q.add(QStringLiteral("select pd_pk, sb_io, case sb_io when '1' then pd_qty"));
    q.add(QStringLiteral("when '2' then -pd_qty end as qty"));
    q.add(QStringLiteral("from StockBook"));
    for (int i = 0; i < conds.size(); ++i)
        q.add((i == 0 ? QStringLiteral("where ") : QStringLiteral("and ")) + conds[i]);
    q.add(QStringLiteral(")"));
    q.add(QStringLiteral("group by pd_pk"));
}

QHash<QString, Money> stockSum(const QSqlDatabase& db, const StockFilter& f)
{
    Query q(db);
    addStockSum(q, f);
    q.open();
    QHash<QString, Money> out;
    out.reserve(q.recordCount());
    for (; !q.eof(); q.next())
        out.insert(q.text(QStringLiteral("pd_pk")), quantityOf(q.value(QStringLiteral("pd_amt"))));
    return out;
}

int foldThreshold(int products)
{
    return std::max(1000, products / 20);
}

namespace {
// Takes the rows dated after today off the totals (they are in the totals but
// not in today's stock), for the products in `units` or, with every, all; the
// products left at 0 are dropped.
QHash<QString, Money> stockOnDay(const QSqlDatabase& db, const QString& today, QHash<QString, int64_t>& units,
                                 bool every)
{
    Query later(db);
    later.add(QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where sb_date > :sb_date"));
    later.param(QStringLiteral("sb_date"), today);
    later.open();
    for (; !later.eof(); later.next()) {
        const QString product = later.text(QStringLiteral("pd_pk"));
        if (every || units.contains(product))
            units[product] -= signedUnits(later);
    }

    return nonZeroStock(units);
}
}

QHash<QString, Money> currentStock(const QSqlDatabase& db, const QString& today)
{
    if (KeptTotals::owed(db, keptSums()))
        return plainCurrentStock(db, today);
    // Summed here: a natural read of the small table beats the engine's sort.
    QSqlQuery t(db);
    t.setForwardOnly(true);
    prepare(db, t, QStringLiteral("select pd_pk, sbt_qty from StockTotal"));
    run(t);
    // The deltas not folded yet are summed with the rest: the reader never folds.
    QHash<QString, int64_t> units;
    while (t.next())
        units[t.value(0).toString()] += t.value(1).toLongLong();
    if (t.lastError().isValid())
        throwDbError(t.lastError());
    return stockOnDay(db, today, units, true);
}

namespace {
// A product's units from its rows, as its kept total holds them.
const char* const kRowUnits = "(select sum(cast(case sb_io when '1' then round(pd_qty * 10000)"
                              " when '2' then -round(pd_qty * 10000) end as bigint)) from StockBook"
                              " where StockBook.pd_pk = %1)";
}

QHash<QString, Money> currentStockOf(const QSqlDatabase& db, const QString& today, const QStringList& products)
{
    QSqlQuery t(db);
    t.setForwardOnly(true);
    if (KeptTotals::owed(db, keptSums()))
        prepare(db, t, QStringLiteral("select ") + QString::fromLatin1(kRowUnits).arg(QStringLiteral("cast(? as varchar(50))"))
                           + QStringLiteral(" from rdb$database"));
    else
        prepare(db, t, QStringLiteral("select sum(sbt_qty) from StockTotal where pd_pk = ?"));
    QHash<QString, int64_t> units;
    for (const QString& p : products) {
        t.bindValue(0, p);
        run(t);
        units[p] = t.next() ? t.value(0).toLongLong() : 0;
    }
    return stockOnDay(db, today, units, false);
}

QString totalUnitsOf(const QSqlDatabase& db, const QString& productColumn)
{
    // The column comes from the caller's own statement, never from the user.
    if (KeptTotals::owed(db, keptSums()))
        return QString::fromLatin1(kRowUnits).arg(productColumn);
    return QStringLiteral("(select sum(sbt_qty) from StockTotal where StockTotal.pd_pk = %1)").arg(productColumn);
}

QHash<QString, Money> currentStockFromTotals(const QSqlDatabase& db, const QString& today,
                                             QHash<QString, int64_t> units)
{
    return stockOnDay(db, today, units, false);
}

QHash<QString, Money> plainCurrentStock(const QSqlDatabase& db, const QString& today)
{
    StockFilter f;
    f.to = today;
    QHash<QString, Money> out = stockSum(db, f);
    for (auto it = out.begin(); it != out.end();)
        it = it.value().isZero() ? out.erase(it) : std::next(it);
    return out;
}

void foldTotals(Transaction& tx)
{
    // Rows other PCs add meanwhile are not seen here and stay as they are; two
    // folds at once collide on the rows both change and the later one rolls back.
    const QSqlDatabase db = tx.db();
    QSqlQuery read(db);
    read.setForwardOnly(true);
    prepare(db, read, QStringLiteral("select sbt_id, pd_pk, sbt_qty from StockTotal"));
    run(read);
    struct Product {
        qint64 keep = 0;
        int64_t units = 0;
        std::vector<qint64> others;
    };
    QHash<QString, Product> products;
    qint64 last = 0;
    size_t deltas = 0;
    while (read.next()) {
        const qint64 id = read.value(0).toLongLong();
        last = std::max(last, id);
        Product& p = products[read.value(1).toString()];
        p.units += read.value(2).toLongLong();
        if (p.keep == 0) {
            p.keep = id;
        } else {
            p.others.push_back(std::max(id, p.keep));
            p.keep = std::min(id, p.keep);
            ++deltas;
        }
    }
    if (read.lastError().isValid())
        throwDbError(read.lastError());
    read.finish();
    if (deltas == 0)
        return;

    // A pile far beyond what reads let gather (a bulk load, a book nobody read
    // for months) is cheaper rewritten whole by two statements.
    if (deltas > std::max<size_t>(10000, static_cast<size_t>(products.size()))) {
        Query merge(db);
        merge.add(QStringLiteral("insert into StockTotal (pd_pk, sbt_qty)"));
        merge.add(QStringLiteral("select pd_pk, sum(sbt_qty) from StockTotal where sbt_id <= :m"));
        merge.add(QStringLiteral("group by pd_pk having sum(sbt_qty) <> 0"));
        merge.param(QStringLiteral("m"), QVariant::fromValue<qlonglong>(last));
        merge.exec();
        Query drop(db, QStringLiteral("delete from StockTotal where sbt_id <= :m"));
        drop.param(QStringLiteral("m"), QVariant::fromValue<qlonglong>(last));
        drop.exec();
        return;
    }

    // Each product with several rows keeps its first row, set to the sum, and
    // loses the others: the work follows the number of deltas, not of products,
    // so that a fold (and the garbage it leaves for the next reader) stays small.
    QSqlQuery update(db);
    prepare(db, update, QStringLiteral("update StockTotal set sbt_qty = ? where sbt_id = ?"));
    std::vector<qint64> gone;
    for (const Product& p : std::as_const(products)) {
        if (p.others.empty())
            continue;
        update.addBindValue(QVariant::fromValue<qlonglong>(p.units));
        update.addBindValue(QVariant::fromValue<qlonglong>(p.keep));
        run(update);
        gone.insert(gone.end(), p.others.begin(), p.others.end());
    }

    // Deleted by lists of keys, a few hundred a statement.
    constexpr size_t chunk = 200;
    auto deleteSql = [](size_t n) {
        QStringList marks;
        for (size_t i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("delete from StockTotal where sbt_id in (%1)").arg(marks.join(QLatin1Char(',')));
    };
    QSqlQuery full(db);
    if (gone.size() >= chunk)
        prepare(db, full, deleteSql(chunk));
    for (size_t at = 0; at < gone.size(); at += chunk) {
        const size_t n = std::min(chunk, gone.size() - at);
        QSqlQuery rest(db);
        QSqlQuery& del = n == chunk ? full : rest;
        if (n != chunk)
            prepare(db, rest, deleteSql(n));
        for (size_t i = 0; i < n; ++i)
            del.addBindValue(QVariant::fromValue<qlonglong>(gone[at + i]));
        run(del);
    }
}

const KeptTotals::Kind& keptSums()
{
    // Every row's quantity in ten-thousandths, a bigint, before it is summed, so that the
    // sums are exact integers whatever the order of the rows. Grouped by
    // pd_pk || '': Firebird 3 answers a plain "group by pd_pk" by walking the
    // (pd_pk, sb_date) index over the whole book, five times slower than a sort.
    // Per warehouse with the number of rows: a warehouse's product with rows
    // that add up to nothing is still one that moved there.
    static const KeptTotals::Kind& kind = KeptTotals::add(KeptTotals::Kind{
        QStringLiteral("Stock"),
        QStringLiteral("재고 합계"),
        QStringLiteral("select max(sbt_id) as m from StockTotal"),
        QStringLiteral("fold_stock_totals"),
        QStringLiteral("room_stock"),
        QStringLiteral("select (select count(*) from StockTotal where sbt_id > :above)"
                       " + (select count(*) from StockMonthDelta) as n from rdb$database"),
        {{QStringLiteral("select distinct pd_pk from StockTotal where sbt_id > :above"),
          {QStringLiteral("select count(*) as n from StockTotal where pd_pk = :pd_pk"),
           QStringLiteral("select count(*) as n from StockTotalWh where pd_pk = :pd_pk")}},
         {QStringLiteral("select distinct pd_pk, smt_key from StockMonthDelta"),
          {QStringLiteral("select count(*) as n from StockMonthTotal where smt_kept_pd = :pd_pk and smt_kept_key = :smt_key")}}},
        {KeptTotals::Fill{QStringLiteral("StockTotal"),
                          {},
                          QStringLiteral("StockTotal"),
                          QStringLiteral("(select pd_pk || '' as pd_pk, cast(case sb_io when '1' then round(pd_qty * 10000)"
                                         " when '2' then -round(pd_qty * 10000) end as bigint) as u, rdb$db_key as row_id"
                                         " from StockBook)"),
                          {QStringLiteral("pd_pk")},
                          {QStringLiteral("pd_pk"), QStringLiteral("sbt_qty")},
                          {QStringLiteral("pd_pk"), QStringLiteral("cast(sum(u) as bigint)")},
                          QStringLiteral("cast(sum(u) as bigint) <> 0"),
                          {},
                          {QStringLiteral("u")},
                          {},
                          // A product's stock is its warehouses' added up: the
                          // room check reads the rows once, for both.
                          QString(),
                          // As the stock fold names a product it leaves.
                          QStringLiteral("pd_pk"),
                          QStringLiteral("StockTotalWh")},
         KeptTotals::Fill{QStringLiteral("StockTotalWh"),
                          {},
                          QStringLiteral("StockTotalWh"),
                          QStringLiteral("(select pd_pk || '' as pd_pk, coalesce(hq2_pk, '') as hq2_pk,"
                                         " cast(case sb_io when '1' then round(pd_qty * 10000)"
                                         " when '2' then -round(pd_qty * 10000) else 0 end as bigint) as u,"
                                         " rdb$db_key as row_id from StockBook)"),
                          {QStringLiteral("pd_pk"), QStringLiteral("hq2_pk")},
                          {QStringLiteral("pd_pk"), QStringLiteral("hq2_pk"), QStringLiteral("sbw_qty"),
                           QStringLiteral("sbw_rows")},
                          {QStringLiteral("pd_pk"), QStringLiteral("hq2_pk"), QStringLiteral("cast(sum(u) as bigint)"),
                           QStringLiteral("count(*)")},
                          QString(),
                          {},
                          {QStringLiteral("u")},
                          {},
                          // Every warehouse of a product the transaction moved.
                          QStringLiteral("(select pd_pk || '' as pd_pk, coalesce(hq2_pk, '') as hq2_pk,"
                                         " cast(case sb_io when '1' then round(pd_qty * 10000)"
                                         " when '2' then -round(pd_qty * 10000) else 0 end as bigint) as u from (select distinct pd_pk"
                                         " as d_pd from StockTotal where sbt_id > :above and rdb$record_version = current_transaction) d"
                                         " join StockBook b on b.pd_pk = d.d_pd)"),
                          QStringLiteral("pd_pk"),
                          QString(),
                          // Once found right: the kept warehouse rows of those
                          // products, a few per product instead of every row.
                          QStringLiteral("(select w.pd_pk, w.hq2_pk, w.sbw_qty as u from (select distinct pd_pk as d_pd"
                                         " from StockTotal where sbt_id > :above and rdb$record_version = current_transaction) d"
                                         " join StockTotalWh w on w.pd_pk = d.d_pd)"),
                          // Compared a warehouse at a time through its index
                          // (a large one in ranges of its products): 재고조회
                          // takes each warehouse's kept total as soon as it is
                          // found right.
                          KeptTotals::Fill::ByValue{
                              QStringLiteral("hq2_pk"), QStringLiteral("pd_pk"), QStringLiteral("sbw_rows"),
                              QStringLiteral("hq2_pk"), QStringLiteral("pd_pk"), QStringLiteral(""),
                              [](const QString& where) {
                                  return QStringLiteral("(select pd_pk || '' as pd_pk, coalesce(hq2_pk, '') as hq2_pk,"
                                                        " cast(case sb_io when '1' then round(pd_qty * 10000)"
                                                        " when '2' then -round(pd_qty * 10000) else 0 end as bigint) as u,"
                                                        " rdb$db_key as row_id from StockBook where ")
                                         + where + QLatin1Char(')');
                              }}}},
        // While owed, 재고조회 reads every stock row and each save every row
        // of its products, until the warehouses' sums are found right.
        true});
    return kind;
}

void rebuildTotals(Transaction& tx)
{
    KeptTotals::rebuildTables(tx, keptSums(), {QStringLiteral("StockTotal"), QStringLiteral("StockTotalWh")});
}

QHash<QString, Money> nonZeroStock(const QHash<QString, int64_t>& units)
{
    QHash<QString, Money> out;
    out.reserve(units.size());
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        if (it.value() != 0)
            out.insert(it.key(), Money::fromRaw(it.value()));
    return out;
}

} // namespace StockBook

namespace {
// Known from the start, whether this program writes stock or only rebuilds it.
const bool stockSumsKnown = (StockBook::keptSums(), true);
}

namespace {

class StockBookWriter : public StatementStockWriter {
public:
    void removeDocument(Transaction& tx, StockKind kind, const QString& key) override
    {
        StockBook::removeDocument(tx, kind, key);
    }
    void insert(Transaction& tx, StockKind kind, const StockRow& row) override
    {
        StockBook::insertRows(tx, kind, {row});
    }
    // One statement prepared for the whole document.
    void insertAll(Transaction& tx, StockKind kind, const std::vector<StockRow>& rows) override
    {
        StockBook::insertRows(tx, kind, rows);
    }
};

}

StatementStockWriter& stockBookWriter()
{
    static StockBookWriter writer;
    return writer;
}
