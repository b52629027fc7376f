#include "BenchDb.h"
// Current stock of every product, as the product picker reads it, next to the
// plain sum over the stock book, at 10,000 and at 1,000,000 stock rows over
// 20,000 products, in one run on a fresh database.
//   stock_bench [products] [small rows] [large rows]
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <random>


namespace {

const QString kToday = QStringLiteral("2024-06-30");

void addProducts(const QSqlDatabase& db, int products)
{
    Transaction tx(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, "
                             "pd_stock, pd_duty, pd_memo, pd_enable, pdo_org_pk) values (:pk, :code, :name, '10x20', "
                             "'EA', '12,000', '9,500', 10, 'F', '', 'T', '')"));
    for (int i = 0; i < products; ++i) {
        q.bindValue(QStringLiteral(":pk"), QStringLiteral("2024010100%1").arg(i, 7, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":code"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')));
        q.bindValue(QStringLiteral(":name"), QStringLiteral("무선 마우스 M-%1").arg(i));
        if (!q.exec())
            throwDbError(q.lastError());
    }
    tx.commit();
}

// Adds rows in documents of `perDoc` lines, all in one transaction: sales,
// purchases and adjustments over three years up to today, one in a thousand
// dated after today.
void addRows(const QSqlDatabase& db, int products, int rows, int perDoc, std::mt19937& rng, qint64& keyNo)
{
    const QDate first(2021, 7, 1);
    const int days = static_cast<int>(first.daysTo(QDate::fromString(kToday, Qt::ISODate)));
    Transaction tx(db);
    std::vector<StockRow> doc;
    for (int written = 0; written < rows; written += perDoc) {
        const unsigned kind = rng() % 10;   // 6 sales, 3 purchases, 1 adjustment in ten
        const StockKind k = kind < 6 ? StockKind::Sale : kind < 9 ? StockKind::Purchase : StockKind::Adjustment;
        const bool later = rng() % 1000 == 0;
        const QString date = first.addDays(later ? days + 1 + rng() % 30 : rng() % (days + 1)).toString(Qt::ISODate);
        const QString key = QString::number(20240101000000000LL + keyNo++);
        doc.clear();
        for (int i = 0; i < perDoc && written + i < rows; ++i) {
            const int p = static_cast<int>(rng() % static_cast<unsigned>(products));
            StockRow r;
            r.key = key;
            r.date = date;
            r.shipDate = QStringLiteral("    -  -  ");
            r.pdPk = QStringLiteral("2024010100%1").arg(p, 7, 10, QLatin1Char('0'));
            r.code = QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'));
            r.name = QStringLiteral("무선 마우스 M-%1").arg(p);
            r.size = QStringLiteral("10x20");
            r.unit = QStringLiteral("EA");
            r.qty = Money::fromWon(1 + static_cast<int64_t>(rng() % 20));
            if (k == StockKind::Adjustment && rng() % 2)
                r.qty = -r.qty;
            r.price = Money::fromWon(12000);
            r.prcIn = QStringLiteral("9,500");
            r.mgAmt = Money::fromWon(2500);
            r.mgRate = Money::fromWon(20);
            r.duty = QStringLiteral("F");
            doc.push_back(r);
        }
        StockBook::insertRows(tx, k, doc);
    }
    tx.commit();
}

int scalar(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

// The product list with every product's stock, read the way the picker's
// statement reads it: one statement, the sum joined to the product master.
int pickerStatement(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select a.pd_amt, p.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_enable,"));
    q.add(QStringLiteral("p.pd_prc_out, p.pd_prc_in, p.pd_stock, p.pd_duty, p.pd_memo, p.pdo_org_pk from ("));
    StockBook::StockFilter f;
    f.to = kToday;
    StockBook::addStockSum(q, f);
    q.add(QStringLiteral(") a right join Prod1 p on a.pd_pk = p.pd_pk"));
    q.add(QStringLiteral("order by pd_code, pd_name"));
    q.open();
    return q.recordCount();
}

// The same list from the product master alone, stock merged from the totals.
void productList(Query& q)
{
    q.add(QStringLiteral("select p.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_unit, p.pd_enable,"));
    q.add(QStringLiteral("p.pd_prc_out, p.pd_prc_in, p.pd_stock, p.pd_duty, p.pd_memo, p.pdo_org_pk from Prod1 p"));
    q.add(QStringLiteral("order by pd_code, pd_name"));
    q.open();
}

void productList(const QSqlDatabase& db)
{
    Query q(db);
    productList(q);
}

int pickerFromTotals(const QSqlDatabase& db)
{
    Query q(db);
    productList(q);
    const QHash<QString, Money> stock = StockBook::currentStock(db, kToday);
    int withStock = 0;
    for (; !q.eof(); q.next())
        withStock += stock.contains(q.text(QStringLiteral("pd_pk")));
    return withStock;
}

// The plain sum grouped by a sort instead of the walk along ix_stockbook_prod
// that Firebird chooses by itself for "group by pd_pk".
QString plainSortedSql()
{
    return QStringLiteral("select pd_pk, sum(qty) as pd_amt from ("
                          "select pd_pk || '' as pd_pk, case sb_io when '1' then pd_qty when '2' then -pd_qty end as qty "
                          "from StockBook where sb_date <= :sb_date) group by 1");
}

QHash<QString, Money> plainSorted(const QSqlDatabase& db)
{
    Query q(db, plainSortedSql());
    q.param(QStringLiteral("sb_date"), kToday);
    q.open();
    QHash<QString, Money> out;
    for (; !q.eof(); q.next()) {
        const Money m = Money::parse(QString::number(q.value(QStringLiteral("pd_amt")).toDouble(), 'f', 8));
        if (!m.isZero())
            out.insert(q.text(QStringLiteral("pd_pk")), m);
    }
    return out;
}

void printPlans(const QSqlDatabase& db)
{
    StockBook::StockFilter f;
    f.to = kToday;
    Query sum(db);
    StockBook::addStockSum(sum, f);
    Query picker(db);
    picker.add(QStringLiteral("select a.pd_amt, p.pd_pk from ("));
    StockBook::addStockSum(picker, f);
    picker.add(QStringLiteral(") a right join Prod1 p on a.pd_pk = p.pd_pk order by pd_code, pd_name"));
    // The statements the unit runs for current stock and for a document's delete.
    const std::pair<const char*, QString> plans[] = {
        {"plain sum", sum.sql()},
        {"plain sum, sorted", plainSortedSql()},
        {"picker statement", picker.sql()},
        {"totals", QStringLiteral("select pd_pk, sbt_qty from StockTotal")},
        {"rows after today", QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where sb_date > :sb_date")},
        {"rows of a document",
         QStringLiteral("select pd_pk, sb_io, pd_qty from StockBook where sb_pk = :sb_pk and sb_origin = :sb_origin")},
    };
    for (const auto& [what, sql] : plans)
        std::printf("  plan of the %-18s %s\n", what, qPrintable(BenchDb::planOf(db, sql)));
}

void measure(const QSqlDatabase& db, int products)
{
    const int rows = scalar(db, QStringLiteral("select count(*) as n from StockBook"));
    const int later = scalar(db, QStringLiteral("select count(*) as n from StockBook where sb_date > '2024-06-30'"));
    const int deltas = scalar(db, QStringLiteral("select count(*) as n from StockTotal"));
    std::printf("\n%d stock rows over %d products, %d of them dated after today (%s)\n", rows, products, later,
                qPrintable(BenchDb::load()));

    // The writes' deltas folded as the program folds them once its event loop
    // runs after the writer's commit; readers then find one row per product.
    const double foldMs = bestMillis(1, [] { TotalsFolder::foldNoted(); });
    const int left = scalar(db, QStringLiteral("select count(*) as n from StockTotal"));
    QHash<QString, Money> totals;
    const double first = bestMillis(1, [&] { totals = StockBook::currentStock(db, kToday); });
    const double steady = bestMillis(5, [&] { totals = StockBook::currentStock(db, kToday); });
    const int slowRuns = rows > 100000 ? 2 : 5;
    QHash<QString, Money> plain, sorted;
    const double plainMs = bestMillis(slowRuns, [&] { plain = StockBook::plainCurrentStock(db, kToday); });
    const double sortedMs = bestMillis(slowRuns, [&] { sorted = plainSorted(db); });
    const double productsMs = bestMillis(5, [&] { productList(db); });
    const double pickerMs = bestMillis(5, [&] { pickerFromTotals(db); });
    // The floor of a read from the totals: the kept totals read plainly.
    const double keptPlainMs = bestMillis(5, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select pd_pk, sbt_qty from StockTotal"));
        BenchDb::readAll(q);
    });

    std::printf("  %d products with stock; totals equal the plain aggregate: %s\n", static_cast<int>(totals.size()),
                totals == plain && plain == sorted ? "yes" : "NO");
    BenchDb::printBeside(QStringLiteral("current stock from the totals"), steady, keptPlainMs,
                         QStringLiteral("the kept totals read plainly"));
    BenchDb::printBeside(QStringLiteral("  the same"), steady, plainMs, QStringLiteral("plain aggregate over the book"));
    BenchDb::printBeside(QStringLiteral("  the same"), steady, sortedMs, QStringLiteral("plain aggregate grouped by a sort"));
    BenchDb::printBeside(QStringLiteral("picker open: product list + totals"), pickerMs, productsMs + keptPlainMs,
                         QStringLiteral("the product list + the kept totals read plainly"));
    std::printf("  the writes' fold, %7d deltas     %9.1f ms  (%d rows left)\n", deltas, foldMs, left);
    BenchDb::printBeside(QStringLiteral("first read after it"), first, steady, QStringLiteral("the reads after it"));
    if (rows <= 100000) {
        int listed = 0;
        const double joined = bestMillis(1, [&] { listed = pickerStatement(db); });
        std::printf("  picker as one statement (plain sum joined to the products) %.1f ms (%d products)\n", joined,
                    listed);
    }
    std::fflush(stdout);

    // The worst case between folds: as many deltas as a read lets pile up.
    std::mt19937 rng(7);
    qint64 keyNo = 900000000;
    const int pending = StockBook::foldThreshold(products);
    addRows(db, products, pending, 1, rng, keyNo);
    double unfolded = 0;
    {
        Transaction hold(db);   // the fold waits while a transaction is open
        unfolded = bestMillis(3, [&] { StockBook::currentStock(db, kToday); });
    }
    const double fold = bestMillis(1, [] { TotalsFolder::foldNoted(); });
    BenchDb::printBeside(QStringLiteral("current stock with %1 deltas").arg(pending), unfolded, steady,
                         QStringLiteral("with the deltas folded"));
    std::printf("  their fold %.1f ms\n", fold);
    std::fflush(stdout);
}

}

int run(int argc, char** argv);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const DbError& e) {
        std::fprintf(stderr, "stock_bench: %s (%d)\n", qPrintable(e.message()), e.code());
    }
    return 1;
}

int run(int argc, char** argv)
{
    const int products = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const int small = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;
    const int large = argc > 3 ? std::max(small, atoi(argv[3])) : 1000000;

    QTemporaryDir dir;
    QElapsedTimer setup;
    setup.start();
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path()))
        return 1;
    const QSqlDatabase db = dm.main();
    std::printf("stock_bench: new database in %.1f s\n", setup.nsecsElapsed() / 1e9);

    std::mt19937 rng(1);
    qint64 keyNo = 0;
    QElapsedTimer t;
    t.start();
    addProducts(db, products);
    addRows(db, products, small, 10, rng, keyNo);
    std::printf("stock_bench: %d products and %d stock rows written in %.1f s\n", products, small,
                t.nsecsElapsed() / 1e9);
    printPlans(db);
    measure(db, products);

    t.restart();
    addRows(db, products, large - scalar(db, QStringLiteral("select count(*) as n from StockBook")), 10, rng, keyNo);
    std::printf("\nstock_bench: stock rows up to %d written in %.1f s (one transaction, prepared inserts)\n", large,
                t.nsecsElapsed() / 1e9);
    measure(db, products);
    return 0;
}
