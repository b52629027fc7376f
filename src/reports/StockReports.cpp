#include "reports/StockReports.h"

#include "books/ColumnCheck.h"
#include "books/MoneySql.h"
#include "core/MoneyRange.h"
#include "books/MonthSplit.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "core/AmountText.h"
#include "core/SessionDate.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "data/SetLock.h"
#include "reports/ReceivableBook.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace StockReports {

const char* const kAllChoice = "[전체]";
const char* const kUnassignedChoice = "[미지정]";

namespace {

// A double of the book as an exact four-decimal text, read through the server.
QString quantityColumn(const QString& expr, const QString& alias)
{
    return MoneySql::column(QStringLiteral("cast(%1 as numeric(18,4))").arg(expr), alias);
}

QString blankText(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The period on a date column as the report screens read it.
void addPeriod(Query& q, const QString& date1, const QString& date2, const QString& column = QStringLiteral("sb_date"))
{
    ReceivableBook::addPeriod(q, date1, date2, column, QStringLiteral("sb_date"));
}

Money moneyOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    return Money::tryParse(v.toString().trimmed()).value_or(Money());
}

void addWarehouse(Query& q, const std::optional<QString>& warehouse, const QString& column = QStringLiteral("hq2_pk"))
{
    if (!warehouse)
        return;
    q.add(QStringLiteral(" and %1 = :hq2_pk").arg(column));
    q.param(QStringLiteral("hq2_pk"), blankText(*warehouse));
}

bool isBlankDate(const QString& d)
{
    return d.trimmed().isEmpty() || d.contains(QLatin1Char(' '));
}

// The stock of one warehouse up to a date, and the products that moved there
// by then: the warehouse's running totals less its rows dated later. Summed in
// parts: one product's kept stock may pass the money type (two PCs each adding
// what fits alone) and leaves only its own cell empty.
void warehouseStock(const QSqlDatabase& db, const QString& warehouse, const QString& upTo, QHash<QString, MoneySum>& stock,
                    QSet<QString>& moved)
{
    Query t(db);
    t.add(QStringLiteral("select pd_pk, sum(sbw_qty / 10000) as units_w, sum(mod(sbw_qty, 10000)) as units_r,"
                         " sum(sbw_rows) as n from StockTotalWh"));
    t.add(QStringLiteral(" where hq2_pk = :hq2_pk group by pd_pk"));
    t.param(QStringLiteral("hq2_pk"), blankText(warehouse));
    t.open();
    QHash<QString, std::pair<MoneySum, int64_t>> units;
    for (; !t.eof(); t.next()) {
        auto& u = units[t.text(QStringLiteral("pd_pk"))];
        u.first += MoneySum::ofParts(t.value(QStringLiteral("units_w")).toLongLong(),
                                     Money::fromRaw(t.value(QStringLiteral("units_r")).toLongLong()));
        u.second = t.value(QStringLiteral("n")).toLongLong();
    }
    Query later(db);
    later.add(QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where hq2_pk = :hq2_pk and sb_date > :sb_date"));
    later.param(QStringLiteral("hq2_pk"), blankText(warehouse)).param(QStringLiteral("sb_date"), upTo);
    later.open();
    for (; !later.eof(); later.next()) {
        auto& u = units[later.text(QStringLiteral("pd_pk"))];
        const QString io = later.text(QStringLiteral("sb_io"));
        const int64_t q = std::llround(later.value(QStringLiteral("pd_qty")).toDouble() * Money::Scale);
        u.first -= Money::fromRaw(io == QLatin1String("1") ? q : io == QLatin1String("2") ? -q : 0);
        u.second -= 1;
    }
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        if (it.value().second > 0) {
            stock.insert(it.key(), it.value().first);
            moved.insert(it.key());
        }
}

// Each product's stock over the period from its rows, in ten-thousandths and
// exact however far it passes the money type (StockMonths::unitsOfRows), so
// that one product past it leaves only its own cell empty.
void rowsStock(const QSqlDatabase& db, const StockListFilter& f, QHash<QString, MoneySum>& stock, QSet<QString>& moved)
{
    const QHash<QString, MoneySum> units = StockMonths::unitsOfRows(db, [&](Query& q) {
        q.add(QStringLiteral(" where 1 = 1"));
        if (!(f.date1.isEmpty() && f.date2.isEmpty()))
            addPeriod(q, f.date1, f.date2);
        addWarehouse(q, f.warehouse);
        if (!f.pdPk.isEmpty()) {
            q.add(QStringLiteral(" and pd_pk = :pd_pk"));
            q.param(QStringLiteral("pd_pk"), f.pdPk);
        }
    });
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        stock[it.key()] += it.value();
        moved.insert(it.key());
    }
}

} // namespace

QList<Warehouse> warehouses(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select hq2_pk, hq2_name from hq2 order by hq2_ord"));
    q.open();
    QList<Warehouse> out;
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("hq2_pk")), q.text(QStringLiteral("hq2_name"))});
    return out;
}

namespace {
struct Kind {
    const char* origin;
    const char* shown;
};
constexpr Kind kKinds[] = {{"TRP", "입고"}, {"TRS", "출고"}, {"SAD", "재고조정"}, {"SAI", "초기이월"}};
constexpr const char* kOtherKind = "기타";
}

QString kindOf(const QString& origin)
{
    for (const Kind& k : kKinds)
        if (origin == QLatin1String(k.origin))
            return QString::fromUtf8(k.shown);
    return QString::fromUtf8(kOtherKind);
}

QString kindOrder(const QString& column)
{
    // The program's own constants, as kindOf shows them.
    QString sql = QStringLiteral("case %1").arg(column);
    for (const Kind& k : kKinds)
        sql += QStringLiteral(" when '%1' then '%2'").arg(QLatin1String(k.origin), QString::fromUtf8(k.shown));
    return sql + QStringLiteral(" else '%1' end").arg(QString::fromUtf8(kOtherKind));
}

QString quantityText(const QVariant& v)
{
    if (v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.toString();
    return Money::parse(QString::number(d, 'f', 4)).toString();
}

// ---- Stock on hand

QStringList stockListFields()
{
    return {QStringLiteral("pd_pk"),   QStringLiteral("no"),       QStringLiteral("pd_code"),
            QStringLiteral("pd_name"), QStringLiteral("pd_size"),  QStringLiteral("pd_unit"),
            QStringLiteral("pd_prc_out"), QStringLiteral("pd_amt"), QStringLiteral("pd_stock")};
}

QList<QVariantList> stockList(const QSqlDatabase& db, const StockListFilter& f)
{
    const bool every = f.pdPk.isEmpty();
    // The Part's joins: every product, but one warehouse over several days lists
    // the products moved there, and one product is listed when it moved.
    const bool allProducts = every && (!f.warehouse || f.date1 == f.date2);

    QHash<QString, MoneySum> stock;
    QSet<QString> moved;
    if (every && !f.warehouse && !isBlankDate(f.date2)) {
        // Every warehouse: whole months from their sums, up to a date from the nearer end.
        stock = StockMonths::stockOfPeriod(db, isBlankDate(f.date1) ? QStringLiteral("") : f.date1, f.date2,
                                           f.today.isEmpty() ? Session::today().toString(QStringLiteral("yyyy-MM-dd")) : f.today);
    } else if (every && f.warehouse && isBlankDate(f.date1) && !isBlankDate(f.date2)
               && KeptTotals::valueRight(db, StockBook::keptSums(), QStringLiteral("StockTotalWh"), blankText(*f.warehouse))) {
        warehouseStock(db, *f.warehouse, f.date2, stock, moved);
    } else {
        rowsStock(db, f, stock, moved);
    }

    Query p(db);
    p.add(QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_stock from Prod1"));
    if (!every) {
        p.add(QStringLiteral(" where pd_pk = :pd_pk"));
        p.param(QStringLiteral("pd_pk"), f.pdPk);
    }
    p.add(QStringLiteral(" order by pd_code, pd_name"));
    // The whole master is read for every search: taken as it comes, by position,
    // not buffered first and then looked up by name.
    QSqlQuery r(db);
    p.openCursor(r);
    QList<QVariantList> rows;
    if (allProducts)
        rows.reserve(stock.size());
    const QVariant zero = QStringLiteral("0");
    const QVariant over = MoneyRange::overText();
    while (r.next()) {
        QVariant key = r.value(0);
        const auto found = stock.constFind(key.toString());
        if (!allProducts && found == stock.constEnd() && !moved.contains(key.toString()))
            continue;
        // A stock past the money type: its cell empty and told, the other rows as they are.
        const QVariant amount = found == stock.constEnd() ? zero
                                : found.value().fits() ? QVariant(found.value().value().toString())
                                                       : over;
        rows.push_back({std::move(key), rows.size() + 1, r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), amount,
                        r.value(6)});
    }
    if (r.lastError().isValid())
        throwDbError(r.lastError());
    return rows;
}

bool belowSafety(const QString& stock, const QString& safety)
{
    const auto s = Money::tryParse(UnformatAmountText(stock).trimmed());
    const auto min = Money::tryParse(UnformatAmountText(safety).trimmed());
    return s.value_or(Money()) < min.value_or(Money());
}

void movements(Query& q, const QString& pdPk, const QString& date1, const QString& date2,
               const std::optional<QString>& warehouse)
{
    q.add(QStringLiteral("select sb_pk, sb_origin, sb_date, pd_code, pd_name, pd_size, pd_unit, hq2_name,"));
    q.add(MoneySql::column(QStringLiteral("pd_price"), QStringLiteral("pd_price")) + QStringLiteral(","));
    q.add(quantityColumn(QStringLiteral("pd_qty"), QStringLiteral("pd_qty")));
    q.add(QStringLiteral(" from StockBook where pd_pk = :pd_pk"));
    q.param(QStringLiteral("pd_pk"), pdPk);
    addPeriod(q, date1, date2);
    addWarehouse(q, warehouse);
    q.add(QStringLiteral(" order by sb_date, sb_pk"));
}

// ---- Stock ledger

void LedgerSums::add(const QString& origin, Money qty)
{
    if (origin == QLatin1String("TRP"))
        receipts += qty;
    else if (origin == QLatin1String("TRS"))
        issues += qty;
    else if (origin == QLatin1String("SAD"))
        adjustments += qty;
    else if (origin == QLatin1String("SAI"))
        carried += qty;
}

QStringList ledgerFields()
{
    return {QStringLiteral("sb_pk"),   QStringLiteral("sb_origin"), QStringLiteral("sb_date"), QStringLiteral("col3"),
            QStringLiteral("col4"),    QStringLiteral("pd_size"),   QStringLiteral("pd_unit"), QStringLiteral("pd_price"),
            QStringLiteral("pd_qty"),  QStringLiteral("kind")};
}

namespace {
// The ledger's period: equal dates that day, otherwise start to end (the screen
// refuses a start after the end).
void ledgerPeriod(Query& q, const QString& date1, const QString& date2, const QString& column)
{
    addPeriod(q, date1, date2, column);
}
}

Ledger productLedger(const QSqlDatabase& db, const QString& pdPk, const QString& date1, const QString& date2)
{
    Ledger l;
    const QString from = std::min(date1, date2);
    if (!isBlankDate(from)) {
        // Everything before the period, by kind, so that the closing stock is the stock at the end date.
        Query o(db);
        o.add(QStringLiteral("select sb_origin, ") + quantityColumn(QStringLiteral("sum(pd_qty)"), QStringLiteral("qty")));
        o.add(QStringLiteral(" from StockBook where pd_pk = :pd_pk and sb_date < :sb_from group by sb_origin"));
        o.param(QStringLiteral("pd_pk"), pdPk).param(QStringLiteral("sb_from"), from);
        o.open();
        LedgerSums before;
        for (; !o.eof(); o.next())
            before.add(o.text(QStringLiteral("sb_origin")), moneyOf(o.value(QStringLiteral("qty"))));
        l.sums.opening = before.closing();
        l.rows.push_back({QString(), QString(), from, QString(), QStringLiteral("기초재고"), QString(), QString(), QString(),
                          l.sums.opening.toString(), QStringLiteral("기초재고")});
    }
    Query q(db);
    q.add(QStringLiteral("select a.sb_pk, a.sb_origin, a.sb_date, a.pd_size, a.pd_unit,"));
    q.add(MoneySql::column(QStringLiteral("a.pd_price"), QStringLiteral("pd_price")) + QStringLiteral(","));
    q.add(quantityColumn(QStringLiteral("a.pd_qty"), QStringLiteral("pd_qty")) + QStringLiteral(","));
    q.add(QStringLiteral(" t.cust_ein t_ein, t.cust_name t_name, p.cust_ein p_ein, p.cust_name p_name"));
    q.add(QStringLiteral(" from StockBook a"));
    // A row reaches its statement by key and origin: a batch key that happens to equal a statement's names none.
    q.add(QStringLiteral(" left join TransSale1 t on a.sb_pk = t.ts_pk and a.sb_origin = 'TRS'"));
    q.add(QStringLiteral(" left join TransPurc1 p on a.sb_pk = p.ts_pk and a.sb_origin = 'TRP'"));
    q.add(QStringLiteral(" where a.pd_pk = :pd_pk"));
    q.param(QStringLiteral("pd_pk"), pdPk);
    ledgerPeriod(q, date1, date2, QStringLiteral("a.sb_date"));
    q.add(QStringLiteral(" order by a.sb_date, a.sb_pk"));
    q.open();
    for (; !q.eof(); q.next()) {
        const QString origin = q.text(QStringLiteral("sb_origin"));
        const Money qty = moneyOf(q.value(QStringLiteral("pd_qty")));
        const bool sale = origin == QLatin1String("TRS"), purchase = origin == QLatin1String("TRP");
        l.rows.push_back({q.value(QStringLiteral("sb_pk")), origin, q.value(QStringLiteral("sb_date")),
                          sale ? q.value(QStringLiteral("t_ein")) : purchase ? q.value(QStringLiteral("p_ein")) : QVariant(),
                          sale ? q.value(QStringLiteral("t_name")) : purchase ? q.value(QStringLiteral("p_name")) : QVariant(),
                          q.value(QStringLiteral("pd_size")), q.value(QStringLiteral("pd_unit")),
                          q.value(QStringLiteral("pd_price")), qty.toString(), kindOf(origin)});
        l.sums.add(origin, qty);
    }
    return l;
}

void customerLedgerRows(Query& q, const QString& custPk, const QString& date1, const QString& date2)
{
    const QString cols = QStringLiteral("a.sb_pk, a.sb_origin, a.sb_date, a.pd_code, a.pd_name, a.pd_size, a.pd_unit, ")
                         + MoneySql::column(QStringLiteral("a.pd_price"), QStringLiteral("pd_price"))
                         + QStringLiteral(", a.pd_qty, a.pd_pk");
    q.add(QStringLiteral("select * from ("));
    q.add(QStringLiteral(" select %1 from TransSale1 t join StockBook a on a.sb_pk = t.ts_pk and a.sb_origin || '' = 'TRS'").arg(cols));
    // The period is tested on the rows found, not used to find them: the
    // customer's statements (by customer) lead to their rows (by key and origin).
    q.add(QStringLiteral(" where t.cust_pk = :cust_pk"));
    ledgerPeriod(q, date1, date2, QStringLiteral("a.sb_date || ''"));
    q.add(QStringLiteral(" union all"));
    q.add(QStringLiteral(" select %1 from TransPurc1 p join StockBook a on a.sb_pk = p.ts_pk and a.sb_origin || '' = 'TRP'").arg(cols));
    q.add(QStringLiteral(" where p.cust_pk = :cust_pk"));
    ledgerPeriod(q, date1, date2, QStringLiteral("a.sb_date || ''"));
    q.add(QStringLiteral(") order by sb_date, sb_pk"));
    q.param(QStringLiteral("cust_pk"), custPk);
}

Ledger customerLedger(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2)
{
    Ledger l;
    Query q(db);
    customerLedgerRows(q, custPk, date1, date2);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString origin = q.text(QStringLiteral("sb_origin"));
        const Money qty = Money::parse(quantityText(q.value(QStringLiteral("pd_qty"))));
        l.rows.push_back({q.value(QStringLiteral("sb_pk")), origin, q.value(QStringLiteral("sb_date")),
                          q.value(QStringLiteral("pd_code")), q.value(QStringLiteral("pd_name")),
                          q.value(QStringLiteral("pd_size")), q.value(QStringLiteral("pd_unit")),
                          MoneySql::read(q.value(QStringLiteral("pd_price"))).toString(), qty.toString(), kindOf(origin)});
        l.sums.add(origin, qty);
    }
    return l;
}

QString productTotalsLine(const LedgerSums& s)
{
    return QStringLiteral("기초재고: ") + FormatAmountText(s.opening) + QStringLiteral(" / 초기이월: ")
        + FormatAmountText(s.carried) + QStringLiteral(" / 입고: ") + FormatAmountText(s.receipts)
        + QStringLiteral(" / 출고: ") + FormatAmountText(s.issues) + QStringLiteral(" / 재고조정: ")
        + FormatAmountText(s.adjustments) + QStringLiteral(" / 재고: ") + FormatAmountText(s.closing());
}

QString customerTotalsLine(const LedgerSums& s)
{
    return QStringLiteral("초기이월: ") + FormatAmountText(s.carried) + QStringLiteral("   입고: ")
        + FormatAmountText(s.receipts) + QStringLiteral("   출고: ") + FormatAmountText(s.issues)
        + QStringLiteral("   재고조정: ") + FormatAmountText(s.adjustments);
}

// ---- Initial stock

void initialList(Query& q, const InitialChoice& c)
{
    q.add(QStringLiteral("select a.pd_pk, a.pdo_org_pk, a.pd_code, a.pd_name, a.pd_size, a.pd_unit, a.pd_prc_out,"));
    q.add(QStringLiteral(" b.hq2_name, b.hq2_pk, b.sb_date, ") + quantityColumn(QStringLiteral("b.pd_qty"), QStringLiteral("pd_qty")));
    q.add(QStringLiteral(" from Prod1 a left outer join"));
    q.add(QStringLiteral(" (select pd_pk, hq2_pk, hq2_name, pd_qty, sb_date from StockBook where sb_origin = :sb_origin"));
    if (c.kind != InitialChoice::All) {
        q.add(QStringLiteral(" and hq2_pk = :hq2_pk"));
        q.param(QStringLiteral("hq2_pk"), c.kind == InitialChoice::One ? c.key : QStringLiteral(""));
    }
    q.add(QStringLiteral(" ) b on a.pd_pk = b.pd_pk"));
    q.add(QStringLiteral(" order by a.pd_code, a.pd_name, b.hq2_name"));
    q.param(QStringLiteral("sb_origin"), QStringLiteral("SAI"));
}

namespace {
std::optional<QString> initialWarehouse(const InitialChoice& c)
{
    if (c.kind == InitialChoice::All)
        return std::nullopt;
    return c.kind == InitialChoice::One ? c.key : QStringLiteral("");
}

// A typed amount ("1,234", "-3") or nothing.
std::optional<Money> amountOf(const QString& typed)
{
    return Money::tryParse(UnformatAmountText(typed).trimmed());
}

// The book keeps a quantity to four decimals, and the stock columns show no
// more: a finer one would be stored as another quantity than the one typed.
bool finerThanKept(const QString& typed)
{
    const QString plain = UnformatAmountText(typed).trimmed();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    QString fraction = plain.mid(point + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.size() > kQuantityDecimals;
}

QString finerMessage(const QString& column)
{
    return QStringLiteral("'%1'은 소수점 이하 %2자리까지 입력할 수 있습니다.").arg(column).arg(kQuantityDecimals);
}

// What the user sets in an initial-stock row: which product, how many. The
// product's other columns are the master's as listed at the save, so a set
// saved unchanged after the master changed would otherwise differ from what
// is stored and be written again under a new key.
QString initialSignature(const StockRow& r)
{
    return QStringList{blankText(r.pdPk), r.qty.toString()}.join(QChar(0x1f));
}

struct StoredInitial {
    QString date;         // the warehouse's carry-forward date: its earliest row's
    QStringList rows;     // signatures
};

// The stored initial stock of the choice, by warehouse key.
QHash<QString, StoredInitial> storedInitial(const QSqlDatabase& db, const std::optional<QString>& warehouse)
{
    Query q(db);
    q.add(QStringLiteral("select sb_date, pd_pk, pdo_org_pk, pd_code, pd_name, pd_size, pd_unit, hq2_pk, hq2_name, "));
    q.add(quantityColumn(QStringLiteral("pd_qty"), QStringLiteral("pd_qty")) + QStringLiteral(", ")
          + MoneySql::column(QStringLiteral("pd_price"), QStringLiteral("pd_price")));
    q.add(QStringLiteral(" from StockBook where sb_origin = :sb_origin"));
    q.param(QStringLiteral("sb_origin"), QStringLiteral("SAI"));
    if (warehouse) {
        q.add(QStringLiteral(" and hq2_pk = :hq2_pk"));
        q.param(QStringLiteral("hq2_pk"), *warehouse);
    }
    q.open();
    QHash<QString, StoredInitial> out;
    for (; !q.eof(); q.next()) {
        StockRow r;
        r.pdPk = q.text(QStringLiteral("pd_pk"));
        r.orgPk = q.text(QStringLiteral("pdo_org_pk"));
        r.code = q.text(QStringLiteral("pd_code"));
        r.name = q.text(QStringLiteral("pd_name"));
        r.size = q.text(QStringLiteral("pd_size"));
        r.unit = q.text(QStringLiteral("pd_unit"));
        r.qty = moneyOf(q.value(QStringLiteral("pd_qty")));
        r.price = MoneySql::read(q.value(QStringLiteral("pd_price")));
        r.hq2Name = q.text(QStringLiteral("hq2_name"));
        StoredInitial& s = out[blankText(q.text(QStringLiteral("hq2_pk")))];
        const QString date = q.text(QStringLiteral("sb_date"));
        if (s.date.isEmpty() || date < s.date)
            s.date = date;
        s.rows << initialSignature(r);
    }
    return out;
}
}

InitialResult saveInitial(const QSqlDatabase& db, const InitialChoice& c, const QList<InitialLine>& lines,
                          const QString& today)
{
    InitialResult r;
    std::vector<StockRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const InitialLine& l = lines[i];
        if (l.pdPk.isEmpty() || l.qty.isEmpty() || l.qty == QLatin1String("0"))
            continue;
        const auto qty = amountOf(l.qty);
        const auto price = l.price.trimmed().isEmpty() ? std::optional<Money>(Money()) : amountOf(l.price);
        if (!qty || !price) {
            r.badRow = i;
            return r;
        }
        if (finerThanKept(l.qty)) {
            r.badRow = i;
            r.refusal = finerMessage(QStringLiteral("초기 재고량"));
            return r;
        }
        StockRow row;
        row.pdPk = l.pdPk;
        row.orgPk = l.orgPk;
        row.code = l.code;
        row.name = l.name;
        row.size = l.size;
        row.unit = l.unit;
        row.qty = *qty;
        row.price = *price;
        if (c.kind == InitialChoice::All) {
            row.hq2Pk = l.hq2Pk;
            row.hq2Name = l.hq2Name;
        } else {
            row.hq2Pk = c.kind == InitialChoice::One ? c.key : QString();
            row.hq2Name = c.kind == InitialChoice::One ? c.name : QString::fromUtf8(kUnassignedChoice);
        }
        row.key = Keys::timeKey();
        row.date = today;
        try {
            StockBook::checkRows(db, StockKind::Initial, {row});
        } catch (const DbError& e) {
            if (!ColumnCheck::isRefusal(e))
                throw;
            r.badRow = i;
            r.refusal = e.message();
            return r;
        }
        rows.push_back(row);
    }

    const std::optional<QString> chosen = initialWarehouse(c);
    SetLock::replace({}, [&] {
        Transaction tx(db);
        // A save of initial stock on another PC is waited for here; this one then replaces what it stored.
        SetLock::hold(tx, SetLock::kInitialStock);
        const QHash<QString, StoredInitial> stored = storedInitial(db, chosen);
        QMap<QString, std::vector<StockRow>> wanted;
        for (const StockRow& row : rows)
            wanted[blankText(row.hq2Pk)].push_back(row);
        QStringList warehouses = wanted.keys();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!wanted.contains(it.key()))
                warehouses << it.key();
        const QString key = Keys::timeKey();
        r.written = 0;
        r.date.clear();
        for (const QString& w : std::as_const(warehouses)) {
            const StoredInitial before = stored.value(w);
            std::vector<StockRow>& now = wanted[w];
            // Each warehouse keeps its own carry-forward date: a correction made
            // later must not take its initial stock out of the months before it,
            // nor give it another warehouse's date.
            const QString date = before.date.isEmpty() ? today : before.date;
            if (!now.empty() && (r.date.isEmpty() || date < r.date))
                r.date = date;
            r.written += static_cast<int>(now.size());
            QStringList after;
            for (const StockRow& row : now)
                after << initialSignature(row);
            QStringList was = before.rows;
            std::sort(after.begin(), after.end());
            std::sort(was.begin(), was.end());
            if (after == was)
                continue;   // unchanged: left as stored, key and date alike
            for (StockRow& row : now) {
                row.key = key;
                row.date = date;
            }
            StockBook::removeInitial(tx, w);
            StockBook::insertRows(tx, StockKind::Initial, now);
        }
        tx.commit();
    });
    if (r.date.isEmpty())
        r.date = today;
    return r;
}

void removeAllInitial(const QSqlDatabase& db)
{
    SetLock::replace({}, [&] {
        Transaction tx(db);
        SetLock::hold(tx, SetLock::kInitialStock);
        StockBook::removeInitial(tx, std::nullopt);
        tx.commit();
    });
}

// ---- Stock adjustments

void adjustEntryList(Query& q, const std::optional<QString>& warehouse, bool fromRows)
{
    // In ten-thousandths summed in two parts, as the kept sums hold them: a
    // product whose stock passes the type leaves its own cell empty, never the list.
    if (!fromRows) {
        // The master walked in the list's order by its index, each product's
        // kept rows looked up by key: the first rows come before the last is
        // read. The deltas not folded yet are rows of their own; a product
        // whose rows were all removed keeps a kept row of none.
        const QString wh = warehouse ? QStringLiteral(" and w.hq2_pk = :hq2_pk") : QString();
        const auto kept = [&wh](const char* what) {
            return QStringLiteral("(select %1 from StockTotalWh w where w.pd_pk = p.pd_pk%2)").arg(QLatin1String(what), wh);
        };
        q.add(QStringLiteral("select p.pd_pk, p.pdo_org_pk, %1 as units_w, %2 as units_r, p.pd_code, p.pd_name, p.pd_size,"
                             " p.pd_unit, p.pd_prc_out from Prod1 p where %3 > 0 order by p.pd_code, p.pd_name")
                  .arg(kept("sum(w.sbw_qty / 10000)"), kept("sum(mod(w.sbw_qty, 10000))"), kept("sum(w.sbw_rows)")));
        if (warehouse)
            q.param(QStringLiteral("hq2_pk"), blankText(*warehouse));
        return;
    }
    q.add(QStringLiteral("select a.pd_pk, p.pdo_org_pk, a.units_w, a.units_r, p.pd_code, p.pd_name, p.pd_size, p.pd_unit,"
                         " p.pd_prc_out from (select pd_pk, sum(u / 10000) as units_w, sum(mod(u, 10000)) as units_r"));
    // Grouped by pd_pk || '', so that the engine sorts the rows rather than walk an index over the book.
    q.add(QStringLiteral(" from (select pd_pk || '' as pd_pk, cast(case sb_io when '1' then round(coalesce(pd_qty, 0) * 10000)"
                         " when '2' then -round(coalesce(pd_qty, 0) * 10000) else 0 end as bigint) as u"
                         " from StockBook where 1 = 1"));
    addWarehouse(q, warehouse);
    q.add(QStringLiteral(") group by 1) a inner join Prod1 p on a.pd_pk = p.pd_pk"));
    q.add(QStringLiteral(" order by p.pd_code, p.pd_name"));
}

bool adjustEntriesFromKept(const QSqlDatabase& db)
{
    return TotalsFolder::trusted(db);
}

std::vector<AdjustEntry> adjustEntries(const QSqlDatabase& db, const std::optional<QString>& warehouse, bool fromRows)
{
    std::vector<AdjustEntry> out;
    if (!fromRows) {
        readAdjustEntries(db, warehouse, false, [&out](AdjustEntry&& e) { out.push_back(std::move(e)); });
        return out;
    }
    // As the screen reads them while owed: the products, then each one's stock.
    QStringList keys;
    readAdjustProducts(db, warehouse, [&](AdjustEntry&& e) {
        keys << e.pdPk;
        out.push_back(std::move(e));
    });
    readAdjustStocks(db, warehouse, keys, [&out](int at, const QString& stock, bool over) {
        out[static_cast<size_t>(at)].stock = stock;
        out[static_cast<size_t>(at)].over = over;
    });
    return out;
}

namespace {
// The warehouse as a filter of the stock rows that no index serves: each
// product's rows are reached by the product's index alone, never by the
// warehouse's, which would walk a third of the book for every product.
QString adjustWarehouse(const std::optional<QString>& warehouse, const QString& alias)
{
    return warehouse ? QStringLiteral(" and %1hq2_pk || '' = :hq2_pk").arg(alias) : QString();
}

AdjustEntry adjustEntryOf(const QSqlQuery& q, const QSqlRecord& r)
{
    const auto text = [&](const char* column) { return q.value(r.indexOf(QLatin1String(column))).toString(); };
    return AdjustEntry{text("pd_pk"), text("pdo_org_pk"), text("pd_code"), text("pd_name"), text("pd_size"), text("pd_unit"),
                       FormatAmountText(UnformatAmountText(text("pd_prc_out"))), QString(), false};
}
}

void readAdjustProducts(const QSqlDatabase& db, const std::optional<QString>& warehouse,
                        const std::function<void(AdjustEntry&&)>& each)
{
    Query built(db);
    built.add(QStringLiteral("select p.pd_pk, p.pdo_org_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_prc_out"
                             " from Prod1 p where exists (select 1 from StockBook s where s.pd_pk = p.pd_pk%1)"
                             " order by p.pd_code, p.pd_name")
                  .arg(adjustWarehouse(warehouse, QStringLiteral("s."))));
    if (warehouse)
        built.param(QStringLiteral("hq2_pk"), blankText(*warehouse));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    built.openCursor(q);
    const QSqlRecord r = q.record();
    while (q.next())
        each(adjustEntryOf(q, r));
    if (q.lastError().isValid())
        throwDbError(q.lastError());
}

void readAdjustStocks(const QSqlDatabase& db, const std::optional<QString>& warehouse, const QStringList& pdPks,
                      const std::function<void(int at, const QString& stock, bool over)>& each,
                      const std::function<bool()>& more, int byProduct)
{
    if (pdPks.isEmpty())
        return;
    // One snapshot for every product, and one transaction: a read-only commit
    // a product would write the engine's transaction pages thousands of times.
    Transaction tx(db);
    const auto hand = [&each](int at, qint64 whole, qint64 rest) {
        const MoneySum stock = MoneySum::ofParts(whole, Money::fromRaw(rest));
        const bool over = !stock.fits();
        each(at, over ? QString() : FormatAmountText(stock.value()), over);
    };
    // In ten-thousandths summed in two parts, as the kept sums hold them.
    const QString units = QStringLiteral("cast(case sb_io when '1' then round(coalesce(pd_qty, 0) * 10000)"
                                         " when '2' then -round(coalesce(pd_qty, 0) * 10000) else 0 end as bigint)");
    const int first = std::min<int>(static_cast<int>(pdPks.size()), std::max(0, byProduct));
    if (first > 0) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("select sum(u / 10000) as units_w, sum(mod(u, 10000)) as units_r from (select %1 as u"
                                      " from StockBook where pd_pk = :pd_pk%2)")
                           .arg(units, adjustWarehouse(warehouse, QString()))))
            throwDbError(q.lastError());
        for (int at = 0; at < first; ++at) {
            if (more && !more())
                return;
            q.bindValue(QStringLiteral(":pd_pk"), pdPks[at]);
            if (warehouse)
                q.bindValue(QStringLiteral(":hq2_pk"), blankText(*warehouse));
            if (!q.exec() || !q.next())
                throwDbError(q.lastError());
            hand(at, q.value(0).toLongLong(), q.value(1).toLongLong());
            q.finish();
        }
    }
    if (first < pdPks.size()) {
        // The rest at once: the book's rows sorted and grouped cost a fifth of
        // each product's rows reached by the index.
        QHash<QString, int> place;
        place.reserve(pdPks.size() - first);
        for (int at = first; at < pdPks.size(); ++at)
            place.insert(pdPks[at], at);
        Query built(db);
        // Grouped by pd_pk || '', so that the engine sorts the rows rather than walk an index over the book.
        built.add(QStringLiteral("select pd_pk, sum(u / 10000) as units_w, sum(mod(u, 10000)) as units_r from"
                                 " (select pd_pk || '' as pd_pk, %1 as u from StockBook where 1 = 1")
                      .arg(units));
        addWarehouse(built, warehouse);
        built.add(QStringLiteral(") group by 1"));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        built.openCursor(q);
        while (q.next()) {
            if (more && !more())
                return;
            const auto it = place.constFind(q.value(0).toString());
            if (it != place.constEnd())
                hand(it.value(), q.value(1).toLongLong(), q.value(2).toLongLong());
        }
        if (q.lastError().isValid())
            throwDbError(q.lastError());
    }
    tx.commit();
}

void readAdjustEntries(const QSqlDatabase& db, const std::optional<QString>& warehouse, bool fromRows,
                       const std::function<void(AdjustEntry&&)>& each)
{
    Query built(db);
    adjustEntryList(built, warehouse, fromRows);
    // A forward cursor: each row goes on as soon as it is fetched.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    built.openCursor(q);
    const QSqlRecord r = q.record();
    const int pk = r.indexOf(QStringLiteral("pd_pk")), org = r.indexOf(QStringLiteral("pdo_org_pk")),
              code = r.indexOf(QStringLiteral("pd_code")), name = r.indexOf(QStringLiteral("pd_name")),
              size = r.indexOf(QStringLiteral("pd_size")), unit = r.indexOf(QStringLiteral("pd_unit")),
              price = r.indexOf(QStringLiteral("pd_prc_out")), whole = r.indexOf(QStringLiteral("units_w")),
              rest = r.indexOf(QStringLiteral("units_r"));
    while (q.next()) {
        AdjustEntry e{q.value(pk).toString(), q.value(org).toString(), q.value(code).toString(), q.value(name).toString(),
                      q.value(size).toString(), q.value(unit).toString(),
                      FormatAmountText(UnformatAmountText(q.value(price).toString())), QString(), false};
        const MoneySum stock = MoneySum::ofParts(q.value(whole).toLongLong(), Money::fromRaw(q.value(rest).toLongLong()));
        e.over = !stock.fits();
        if (!e.over)
            e.stock = FormatAmountText(stock.value());
        each(std::move(e));
    }
    if (q.lastError().isValid())
        throwDbError(q.lastError());
}

AdjustResult saveAdjustment(const QSqlDatabase& db, const QString& batchKey, const QString& date,
                            const Warehouse& warehouse, const QList<AdjustLine>& lines)
{
    AdjustResult r;
    std::vector<StockRow> rows;
    const auto refuse = [&r](int line, AdjustField field, const QString& why) {
        r.badRow = line;
        r.badField = field;
        r.refusal = why;
        return r;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const AdjustLine& l = lines[i];
        const QString typed = l.qty.trimmed();
        if (l.pdPk.isEmpty() || typed.isEmpty() || typed == QLatin1String("-") || typed == QLatin1String("0"))
            continue;
        const auto qty = amountOf(typed);
        const auto price = l.price.trimmed().isEmpty() ? std::optional<Money>(Money()) : amountOf(l.price);
        if (!qty || !price) {
            r.badRow = i;
            return r;
        }
        if (finerThanKept(typed))
            return refuse(i, AdjustField::Quantity, finerMessage(QStringLiteral("조정수량")));
        StockRow row;
        row.key = batchKey;
        row.date = date;
        row.memo = l.memo;
        row.pdPk = l.pdPk;
        row.orgPk = l.orgPk;
        row.code = l.code;
        row.name = l.name;
        row.size = l.size;
        row.unit = l.unit;
        row.qty = *qty;
        row.price = *price;
        row.hq2Pk = warehouse.key;
        row.hq2Name = warehouse.name;
        // Checked before anything is written, the remark first: it is the typed text.
        try {
            ColumnCheck::check(db, QStringLiteral("StockBook"), {{QStringLiteral("sb_memo"), row.memo}});
        } catch (const DbError& e) {
            if (!ColumnCheck::isRefusal(e))
                throw;
            return refuse(i, AdjustField::Memo, e.message());
        }
        try {
            StockBook::checkRows(db, StockKind::Adjustment, {row});
        } catch (const DbError& e) {
            if (!ColumnCheck::isRefusal(e))
                throw;
            return refuse(i, AdjustField::Quantity, e.message());
        }
        rows.push_back(row);
    }
    if (rows.empty())
        return r;
    r.key = KeyRetry::run({QStringLiteral("SB_PK")}, [&] {
        Transaction tx(db);
        const QString key = StockBook::newBatch(tx, batchKey);
        for (StockRow& row : rows)
            row.key = key;
        StockBook::insertRows(tx, StockKind::Adjustment, rows);
        tx.commit();
        return key;
    });
    r.written = static_cast<int>(rows.size());
    return r;
}

namespace {
void historyColumns(Query& q)
{
    q.add(QStringLiteral("select sb_pk, pd_pk, sb_origin, sb_date, pd_code, pd_name, pd_size, pd_unit, sb_memo, hq2_name,"));
    q.add(MoneySql::column(QStringLiteral("pd_price"), QStringLiteral("pd_price")) + QStringLiteral(","));
    q.add(quantityColumn(QStringLiteral("pd_qty"), QStringLiteral("pd_qty")));
}
}

void adjustmentsOfPeriod(Query& q, const QString& date1, const QString& date2, const std::optional<QString>& warehouse)
{
    historyColumns(q);
    q.add(QStringLiteral(" from StockBook where sb_origin = :sb_origin"));
    q.param(QStringLiteral("sb_origin"), QStringLiteral("SAD"));
    addPeriod(q, date1, date2);
    addWarehouse(q, warehouse);
    q.add(QStringLiteral(" order by sb_date, sb_pk"));
}

void rowsOfProduct(Query& q, const QString& pdPk, const QString& date1, const QString& date2,
                   const std::optional<QString>& warehouse)
{
    historyColumns(q);
    q.add(QStringLiteral(" from StockBook where pd_pk = :pd_pk"));
    q.param(QStringLiteral("pd_pk"), pdPk);
    addPeriod(q, date1, date2);
    addWarehouse(q, warehouse);
    q.add(QStringLiteral(" order by sb_date, sb_pk"));
}

DeleteOutcome deleteAdjustment(const QSqlDatabase& db, const QString& key, const QString& pdPk, const QString& origin)
{
    if (origin == QLatin1String("SAI"))
        return DeleteOutcome::InitialRefused;
    if (origin != QLatin1String("SAD"))
        return DeleteOutcome::StatementRefused;
    Transaction tx(db);
    const int n = StockBook::removeAdjustment(tx, key, pdPk);
    if (n == 0)
        return DeleteOutcome::NotFound;
    tx.commit();
    return DeleteOutcome::Deleted;
}

bool adjustmentStored(const QSqlDatabase& db, const QString& key, const QString& pdPk)
{
    Query q(db);
    q.add(QStringLiteral("select first 1 sb_pk from StockBook where sb_pk = :sb_pk and pd_pk = :pd_pk and sb_origin = 'SAD'"));
    q.textParam(QStringLiteral("sb_pk"), key);
    q.textParam(QStringLiteral("pd_pk"), pdPk);
    q.open();
    return !q.eof();
}

// ---- Sales profit

namespace {

QString lineSupply(const QString& alias)
{
    return StockMonths::rowAmount(alias);
}

// One member of the profit's union over the sales rows of a condition.
QString profitRowsMember(const QString& condition)
{
    return QStringLiteral("select pd_pk || '' as pd_pk, 1 as n, cast(round(pd_qty * 10000) as bigint) as q, iif(pd_qty is null, 0, 1) as qn,"
                          " coalesce(%1, 0) as a,"
                          " iif(pd_price is null or pd_qty is null, 0, 1) as an, coalesce(mg_amt, 0) as mg"
                          " from StockBook where sb_origin = 'TRS' and ").arg(lineSupply(QString()))
        + condition;
}

QString profitMonthsMember(const QString& condition)
{
    return QStringLiteral("select pd_pk, smt_sale_rows as n, smt_sale_qty as q, smt_sale_qty_n as qn, smt_sale_amt as a,"
                          " smt_sale_amt_n as an, smt_sale_mg as mg from StockMonthSums where ")
        + condition;
}

// The book's own code or name of a product gone from the master, over the period's sales rows.
QString bookText(const QString& column)
{
    return QStringLiteral("(select max(s.%1) from StockBook s where s.pd_pk = a.pd_pk and s.sb_origin = 'TRS'"
                          " and s.sb_date >= :book_from and s.sb_date <= :book_to)").arg(column);
}

}

namespace {

// The period's sales rows, each product's whole months from its monthly sums.
void profitMembers(Query& q, const QString& date1, const QString& date2, bool months)
{
    const MonthSplit m = splitByMonth(date1, date2, KeptTotals::owed(q.database(), StockBook::keptSums()));
    if (months && m.whole) {
        addMonthsAndEnds(q, m, QStringLiteral("p_"), QStringLiteral("smt_key"), QStringLiteral("sb_date"), profitMonthsMember,
                         profitRowsMember);
    } else {
        q.add(profitRowsMember(QStringLiteral("1 = 1")));
        addPeriod(q, date1, date2);
    }
}

void profitStatement(Query& q, const QString& date1, const QString& date2, bool months)
{
    q.add(QStringLiteral("select a.pd_pk, coalesce(p.pd_code, %1) as pd_code,").arg(bookText(QStringLiteral("pd_code"))));
    q.add(QStringLiteral(" coalesce(p.pd_name, %1) as pd_name,").arg(bookText(QStringLiteral("pd_name"))));
    q.add(QStringLiteral(" p.pd_size, p.pd_unit, p.pd_prc_in, p.pd_prc_out,"));
    q.add(MoneySql::column(QStringLiteral("a.sum_qty"), QStringLiteral("sum_qty")) + QStringLiteral(", a.sum_supply, a.sum_mg,"));
    // The rate of a total is its margin over its sales, not the mean of the rows' rates;
    // divided first, as a margin times 100 can pass what the engine's numbers hold.
    // A sum past the money type is not shown, its rate is (from its parts).
    // From the parts, not from the texts shown: each text named here would be
    // made again for every row read.
    const QString sales = MoneySql::value(QStringLiteral("a.a_w"), QStringLiteral("a.a_r"));
    const QString margin = MoneySql::value(QStringLiteral("a.mg_w"), QStringLiteral("a.mg_r"));
    q.add(MoneySql::column(QStringLiteral("case when (a.a_w is not null and not %1) or (a.mg_w is not null and not %2) then"
                                          " iif(cast(a.a_w as double precision) + a.a_r = 0, 0,"
                                          " cast(round((cast(a.mg_w as double precision) + a.mg_r)"
                                          " / (cast(a.a_w as double precision) + a.a_r) * 100, 1) as numeric(18,1)))"
                                          " when %3 = 0 then 0 else"
                                          " cast(round(%4 / %3 * 100, 1) as numeric(18,1)) end")
                               .arg(MoneySql::fits(QStringLiteral("a.a_w"), QStringLiteral("a.a_r")),
                                    MoneySql::fits(QStringLiteral("a.mg_w"), QStringLiteral("a.mg_r")), sales, margin),
                           QStringLiteral("avg_mgr")));
    // Quantities and amounts summed as the monthly sums keep them: each row's in
    // ten-thousandths, so the whole months and the broken ends add up exactly;
    // amounts in parts, so that one product past the money type leaves its cell empty.
    q.add(QStringLiteral(" from (select pd_pk, sum_qty, a_w, a_r, mg_w, mg_r, ")
          + MoneySql::shown(QStringLiteral("a_w"), QStringLiteral("a_r")) + QStringLiteral(" as sum_supply, ")
          + MoneySql::shown(QStringLiteral("mg_w"), QStringLiteral("mg_r")) + QStringLiteral(" as sum_mg"));
    q.add(QStringLiteral(" from (select pd_pk, iif(sum(qn) = 0, null, cast(sum(q) as numeric(18,4)) / 10000) as sum_qty,"));
    q.add(QStringLiteral("  iif(sum(an) = 0, null, %1) as a_w, %2 as a_r, %3 as mg_w, %4 as mg_r from (")
              .arg(MoneySql::wholeSum(QStringLiteral("a")), MoneySql::restSum(QStringLiteral("a")),
                   MoneySql::wholeSum(QStringLiteral("mg")), MoneySql::restSum(QStringLiteral("mg"))));
    profitMembers(q, date1, date2, months);
    q.add(QStringLiteral("  ) group by pd_pk having sum(n) > 0) g) a"));
    // Products deleted since keep their rows, by the book's own code and name.
    q.add(QStringLiteral(" left join Prod1 p on a.pd_pk = p.pd_pk"));
    q.add(QStringLiteral(" order by 2, 3"));
    q.param(QStringLiteral("book_from"), std::min(date1, date2)).param(QStringLiteral("book_to"), std::max(date1, date2));
}

}

void profitList(Query& q, const QString& date1, const QString& date2)
{
    profitStatement(q, date1, date2, true);
}

void profitListFromRows(Query& q, const QString& date1, const QString& date2)
{
    profitStatement(q, date1, date2, false);
}

void profitCount(Query& q, const QString& date1, const QString& date2)
{
    // The products alone: neither the master joined, nor the names, nor the order.
    q.add(QStringLiteral("select count(*) as counted_rows from (select pd_pk from ("));
    profitMembers(q, date1, date2, true);
    q.add(QStringLiteral("  ) group by pd_pk having sum(n) > 0)"));
}

void profitRows(Query& q, const QString& pdPk, const QString& date1, const QString& date2)
{
    q.add(QStringLiteral("select a.pd_pk, a.sb_date, coalesce(p.pd_name, a.pd_name) as pd_name,"));
    q.add(QStringLiteral(" coalesce(p.pd_size, a.pd_size) as pd_size, coalesce(p.pd_unit, a.pd_unit) as pd_unit,"));
    q.add(QStringLiteral(" p.pd_prc_in, p.pd_prc_out,"));
    q.add(quantityColumn(QStringLiteral("a.pd_qty"), QStringLiteral("pd_qty")) + QStringLiteral(","));
    q.add(MoneySql::column(lineSupply(QStringLiteral("a.")), QStringLiteral("sb_supply")) + QStringLiteral(","));
    q.add(MoneySql::column(QStringLiteral("coalesce(a.mg_amt, 0)"), QStringLiteral("mg_amt")) + QStringLiteral(","));
    q.add(quantityColumn(QStringLiteral("coalesce(a.mg_rate, 0)"), QStringLiteral("mg_rate")) + QStringLiteral(","));
    q.add(QStringLiteral(" a.sb_origin, a.sb_pk"));
    q.add(QStringLiteral(" from StockBook a left join Prod1 p on a.pd_pk = p.pd_pk"));
    q.add(QStringLiteral(" where a.sb_origin = :sb_origin and a.pd_pk = :pd_pk"));
    addPeriod(q, date1, date2, QStringLiteral("a.sb_date"));
    q.add(QStringLiteral(" order by a.sb_date, a.sb_pk"));
    q.param(QStringLiteral("sb_origin"), QStringLiteral("TRS")).param(QStringLiteral("pd_pk"), pdPk);
}

QString rateText(Money margin, Money sales)
{
    if (sales.isZero())
        return QStringLiteral("0");
    // margin × 100 ÷ sales to one decimal, half to even.
    const long double r = static_cast<long double>(margin.raw()) * 100.0L / static_cast<long double>(sales.raw());
    return Money::parse(QString::number(static_cast<double>(r), 'f', 6)).roundToDecimalsHalfEven(1).toString();
}

} // namespace StockReports
