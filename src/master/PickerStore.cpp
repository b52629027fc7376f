/*
 * Reads customers and products for the picker windows and turns each database row into
 * display-ready cells in grid column order. Customer queries are assembled in steps: a shared
 * select, a condition from the caller, an optional sales or purchase filter, then ordering and
 * reading in one place. Products take two routes. A limited or searched list is read together with
 * each product's stock in one statement, while the whole list is kept in memory for the process
 * and read again only when the database's change counter has moved. Stock travels apart from the
 * rows, keyed by product, and joins them when a single row is built for display.
 */
#include "master/PickerStore.h"
#include "core/AmountText.h"
#include "books/StockBook.h"
#include "data/Query.h"
#include "data/DbError.h"
#include "frames/ListScreen.h"
#include "frames/PackedRows.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <mutex>

namespace PickerStore {
namespace {
bool startsWithAny(const QString& code, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (code.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Appends with "and", so the query must already have its where clause. Mixed customers ("3") pass
// either filter. A null cust_cat2 satisfies neither comparison in SQL, so such customers appear
// only under Side::All.
void addSide(Query& q, Side side)
{
    if (side == Side::NotPurchaseOnly)
        q.add(QStringLiteral(" and c.cust_cat2 <> '2' "));
    else if (side == Side::NotSalesOnly)
        q.add(QStringLiteral(" and c.cust_cat2 <> '1' "));
}

// The level tells which of the three joined names applies. A customer without an organisation row
// has no level and gets an empty group.
QString groupName(const Query& q)
{
    const QString level = q.text(QStringLiteral("cso_level"));
    if (level == QLatin1String("1"))
        return q.text(QStringLiteral("cso_cat1_name"));
    if (level == QLatin1String("2"))
        return q.text(QStringLiteral("cso_cat2_name"));
    if (level == QLatin1String("3"))
        return q.text(QStringLiteral("cso_cat3_name"));
    return {};
}

// Finishes a query begun by selectCust: the conditions must be in place, since the ordering goes
// on last. The cells are appended in the order of CustCol, so a new or moved column has to change
// in both places. Kind and side codes other than the known ones become empty cells.
std::vector<QStringList> custRows(Query& q)
{
    q.add(QStringLiteral(" order by c.cust_name "));
    q.open();
    std::vector<QStringList> rows;
    for (; !q.eof(); q.next()) {
        const QString kind = q.text(QStringLiteral("cust_cat1"));
        const QString side = q.text(QStringLiteral("cust_cat2"));
        QStringList r;
        r << q.text("cust_pk") << q.text("cust_name") << q.text("cust_ein") << q.text("cust_ceo")
          << q.text("cust_ssn") << q.text("cust_ein2") << q.text("cust_addr") << q.text("cust_biz")
          << q.text("cust_bcat") << q.text("cust_pn") << q.text("cust_fax") << q.text("cust_addr2")
          << q.text("cust_zip")
          << (kind == QLatin1String("C") ? QStringLiteral("회사") : kind == QLatin1String("P") ? QStringLiteral("개인") : QString())
          << (side == QLatin1String("1")   ? QStringLiteral("매출")
              : side == QLatin1String("2") ? QStringLiteral("매입")
              : side == QLatin1String("3") ? QStringLiteral("혼합")
                                           : QString())
          << q.text("emo_pk") << q.text("emp_pk") << q.text("cust_org_pk") << groupName(q) << q.text("cust_memo")
          << (q.text("cust_enable") == QLatin1String("T") ? QStringLiteral("O") : QStringLiteral("X"))
          << q.text("cust_email");
        rows.push_back(r);
    }
    return rows;
}

void selectCust(Query& q)
{
    q.add(QStringLiteral("select c.*, co.cso_level, co.cso_cat1_name, co.cso_cat2_name, co.cso_cat3_name"));
    // The outer join keeps customers whose cust_org_pk matches no organisation; an inner join
    // would drop them from the picker.
    q.add(QStringLiteral(" from cust c left outer join cust_org co on c.cust_org_pk = co.cust_org_pk "));
}

QString columnOf(const QStringList& captions, const char* const* columns, const QString& caption)
{
    // Pairs the two lists by position: the caption at index 2 takes the column at index 2. Both
    // must keep the same length and order.
    const int i = captions.indexOf(caption);
    return i < 0 ? QString() : QString::fromLatin1(columns[i]);
}
}

Side listSide(const QString& code)
{
    // Matches by prefix, so one entry covers a whole family of screen codes: "PO" takes in every
    // code that begins with those letters. No prefix appears under both sides, so the order of the
    // two tests does not matter.
    if (startsWithAny(code, {"COLA", "COLE", "TRS", "TAS", "TFS", "ESS"}))
        return Side::NotPurchaseOnly;
    if (startsWithAny(code, {"PAYA", "PAYE", "TAP", "TFP", "TRP", "PO"}))
        return Side::NotSalesOnly;
    return Side::All;
}

Side searchSide(const QString& code)
{
    if (startsWithAny(code, {"TRS", "TAS", "TFS"}))
        return Side::NotPurchaseOnly;
    if (startsWithAny(code, {"TRP", "TAP", "TFP"}))
        return Side::NotSalesOnly;
    return Side::All;
}

const QStringList& custSearchCaptions()
{
    static const QStringList c{QStringLiteral("회사명"), QStringLiteral("사업자번호"), QStringLiteral("대표자명"),
                               QStringLiteral("주민번호"), QStringLiteral("전화번호"), QStringLiteral("메모")};
    return c;
}

QString custSearchColumn(const QString& caption)
{
    static const char* const columns[] = {"cust_name", "cust_ein", "cust_ceo", "cust_ssn", "cust_pn", "cust_memo"};
    return columnOf(custSearchCaptions(), columns, caption);
}

std::vector<QStringList> customers(const QSqlDatabase& db, const QString& kind, Side side)
{
    Query q(db);
    selectCust(q);
    q.add(QStringLiteral(" where c.cust_cat1 = :kind and c.cust_enable = 'T' "));
    q.param(QStringLiteral("kind"), kind);
    addSide(q, side);
    return custRows(q);
}

std::vector<QStringList> searchCustomers(const QSqlDatabase& db, const QString& column, const QString& text, Side side)
{
    // The column comes from the fixed list above, never from the user.
    Query q(db);
    selectCust(q);
    // The cast gives the bound pattern a length of its own; otherwise Firebird would size the
    // parameter after the column and refuse a longer pattern. The escape clause names the
    // backslash, written twice for C++, as the character that makes % and _ literal.
    q.add(QStringLiteral(" where upper(c.%1) like cast(:ref as varchar(1000)) escape '\\' and c.cust_enable = 'T' ").arg(column));
    q.param(QStringLiteral("ref"), ListFilter::containsPattern(text));
    addSide(q, side);
    return custRows(q);
}

const QStringList& prodSearchCaptions()
{
    static const QStringList c{QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("메모")};
    return c;
}

QString prodSearchColumn(const QString& caption)
{
    static const char* const columns[] = {"pd_code", "pd_name", "pd_memo"};
    return columnOf(prodSearchCaptions(), columns, caption);
}

namespace {

// With `first`, only the list's first rows; `extra` columns follow the list's own.
void selectProducts(Query& q, const QString& column, const QString& text, size_t first = 0,
                    const QString& extra = {})
{
    // The order of this select list is a contract with appendProduct, which reads by position:
    // pd_pk is 0, pdo_org_pk is 11, and the first extra column lands at 12.
    q.add(first ? QStringLiteral("select first %1").arg(qulonglong(first)) : QStringLiteral("select"));
    q.add(QStringLiteral(" pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_enable, pd_prc_out, pd_prc_in,"));
    q.add(QStringLiteral(" pd_stock, pd_duty, pd_memo, pdo_org_pk"));
    if (!extra.isEmpty())
        q.add(QStringLiteral(", ") + extra);
    q.add(QStringLiteral(" from Prod1"));
    if (!column.isEmpty()) {
        q.add(QStringLiteral(" where upper(%1) like cast(:ref as varchar(1000)) escape '\\' ").arg(column));
        q.param(QStringLiteral("ref"), ListFilter::containsPattern(text));
    }
    // The key last: rows of one code and name keep one order, which leadingStock follows.
    q.add(QStringLiteral(" order by pd_code, pd_name, pd_pk"));
}

QString stockCell(const QHash<QString, Money>& stock, const QString& pk)
{
    // The stock map leaves out products at zero, so a missing key means "0" and not an unknown
    // stock.
    const auto s = stock.constFind(pk);
    return s == stock.constEnd() ? QStringLiteral("0") : FormatAmountText(*s);
}

qint64 productChanges(const QSqlDatabase& db)
{
    // A step of 0 reads the generator without advancing it, so looking at the counter does not
    // itself count as a change.
    Query q(db, QStringLiteral("select gen_id(prod1_changes, 0) as n from rdb$database"));
    q.open();
    return q.value(QStringLiteral("n")).toLongLong();
}

// One product list with the database and counter value it was read under; it may be reused only
// while both still match. The rows are shared and const, so a picker still holding an older list
// keeps it alive after a newer one takes its place.
struct KeptList {
    QString database;
    qint64 changes = -1;
    std::shared_ptr<const PackedRows> rows;
};

// Read and written from the threads that read beside the windows too.
std::mutex g_keptLock;
// Holds a single list: reading the products of another database replaces it.
KeptList g_kept;

// The same file through any connection keeps one list.
QString databaseOf(const QSqlDatabase& db)
{
    return db.hostName() + QLatin1Char('\n') + QString::number(db.port()) + QLatin1Char('\n') + db.databaseName();
}

// The select list of selectProducts, read by position into the list's cells
// (the stock cell left empty).
void appendProduct(PackedRows& out, const QSqlQuery& q)
{
    const auto text = [&q](int i) {
        const QVariant v = q.value(i);
        return v.isNull() ? QString() : v.toString();
    };
    // pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_enable, pd_prc_out, pd_prc_in,
    // pd_stock, pd_duty, pd_memo, pdo_org_pk.
    std::vector<QVariant> cells(PcCount);
    const auto cell = [&cells](ProdCol c) -> QVariant& { return cells[static_cast<size_t>(c)]; };
    // This is pd_stock, shown as the safety stock and not as the current stock. Null or empty
    // counts as "0" before formatting.
    const QString safety = text(8);
    cell(PcKey) = text(0);
    cell(PcCode) = text(1);
    cell(PcName) = text(2);
    cell(PcSize) = text(3);
    cell(PcPrcOut) = text(6);
    cell(PcPrcIn) = text(7);
    cell(PcUnit) = text(4);
    cell(PcSafety) = FormatAmountText(safety.isEmpty() ? QStringLiteral("0") : safety);
    cell(PcDuty) = text(9) == QLatin1String("T") ? QStringLiteral("면세") : QStringLiteral("과세");
    cell(PcOrg) = text(11);
    cell(PcStock) = QString();
    cell(PcMemo) = text(10);
    cell(PcEnable) = text(5) == QLatin1String("T") ? QStringLiteral("O") : QStringLiteral("X");
    out.append(cells.data(), PcCount);
}
}

ProductRows productsWithStock(const QSqlDatabase& db, const QString& today, const QString& column, const QString& text,
                              size_t first)
{
    // One statement, each product with its own running total (or, while the
    // kept sums owe a comparison, its own rows): the whole book is never summed
    // for a few products.
    Query built(db);
    // The stock total is requested as the extra column and so comes back at position 12, behind
    // the twelve list columns.
    selectProducts(built, column, text, first, StockBook::totalUnitsOf(db, QStringLiteral("Prod1.pd_pk")));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    built.openCursor(q);
    auto list = std::make_shared<PackedRows>();
    QHash<QString, int64_t> units;
    while (q.next()) {
        appendProduct(*list, q);
        // Keyed by pd_pk, the same text that appendProduct stores in PcKey, so that productRow can
        // find the stock again.
        units.insert(q.value(0).toString(), q.value(12).toLongLong());
    }
    // next() returns false at the end of the rows and on a failed fetch alike. Without this test a
    // broken read would pass for a short list.
    if (q.lastError().isValid())
        throwDbError(q.lastError());
    ProductRows out;
    out.rows = std::move(list);
    out.stock = StockBook::currentStockFromTotals(db, today, std::move(units));
    return out;
}

std::shared_ptr<const PackedRows> productList(const QSqlDatabase& db)
{
    const QString database = databaseOf(db);
    // Counted before the rows are read: a change made meanwhile makes the next
    // opening read them again.
    const qint64 changes = productChanges(db);
    {
        // The lock covers only the look at the kept list and, further down, its replacement, not
        // the database read between them. Two threads that both find the list outdated may each
        // read it; the one finishing last leaves its copy in place.
        const std::lock_guard held(g_keptLock);
        if (g_kept.rows && g_kept.database == database && g_kept.changes == changes)
            return g_kept.rows;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Query built(db);
    selectProducts(built, {}, {});
    built.openCursor(q);
    auto rows = std::make_shared<PackedRows>();
    // Row by row straight into the packed list: no second copy of the rows.
    while (q.next())
        appendProduct(*rows, q);
    // Thrown before the list is stored, so a partial read never becomes the kept one.
    if (q.lastError().isValid())
        throwDbError(q.lastError());
    const std::lock_guard held(g_keptLock);
    g_kept = KeptList{database, changes, rows};
    return rows;
}

ProductRows allProducts(const QSqlDatabase& db, const QString& today)
{
    // Only the rows come from the kept list. The stock is computed on each call, because the
    // product counter says nothing about movements in the stock book.
    ProductRows out;
    out.rows = productList(db);
    out.stock = StockBook::currentStock(db, today);
    return out;
}

QStringList productRow(const PackedRows& list, size_t row, const QHash<QString, Money>& stock)
{
    QStringList r;
    r.reserve(PcCount);
    for (int c = 0; c < PcCount; ++c)
        r << list.value(row, c).toString();
    // The packed list carries an empty stock cell, since its rows outlive any one stock reading.
    // The cell is filled here, looked up by the row's own key.
    r[PcStock] = stockCell(stock, r[PcKey]);
    return r;
}

}
