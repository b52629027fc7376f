/*
 * Fills the books to 10,000 rows, measures, fills the same books on to 1,000,000 and measures
 * again, so the difference between the two figures is the effect of the books' size. Each
 * measurement hands two callbacks to the shared timing code, one saving through the store and one
 * writing the same statement by plain inserts. The first measurement must be done before the
 * second fill, and the indexes must be active again before the second measurement. A failed fill
 * statement or a save that is not stored ends the process.
 */
#include "BenchDb.h"
// The save of a 20-line purchase statement through the purchase store next to
// the same rows inserted as plain SQL in one transaction (header, lines, price
// log, the money book's row, the stock rows), with 10,000 and with 1,000,000
// rows already in the books.
//   purc_save_bench [saves per figure]
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/PurcStatementStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Rows [from, to) of every book the purchase side writes, each in one
// server-side loop: 5,000 suppliers and 2,000 products over five years.
void fillBooks(const QSqlDatabase& db, int from, int to)
{
    // The loop starts at `from` and stops before `to`, so 0 to 10,000 and then 10,000 to 1,000,000
    // join without a gap or a repeated key. Both bounds should divide by 20, or a statement would
    // be split between two fills.
    const QString head = QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin ")
                             .arg(from)
                             .arg(to);
    const QString tail = QStringLiteral(" i = i + 1; end end");
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 20, 1827) day to date '2020-01-01') as varchar(10))");
    // The whole-number division gives 20 rows in a row one key, date and supplier, as the lines of
    // one statement. Row 45 belongs to statement 2 with supplier C00002; its header was written at
    // row 40 and its line number is '005'.
    const QString key = QStringLiteral("'1' || lpad(:i / 20, 16, '0')");
    const QString cust = QStringLiteral("'C' || lpad(mod(:i / 20, 5000), 5, '0')");
    // 7 and 2,000 have no common divisor, so any 2,000 rows in a row touch each product once. Row
    // 45 gives P0315.
    const QString prod = QStringLiteral("'P' || lpad(mod(:i * 7, 2000), 4, '0')");
    BenchDb::fillWithoutDeltas(db, [&] {
        // The money book is keyed by the row and not by the statement, so it gets a row per turn
        // of the loop, as the stock book does, and not one per 20.
        run(db, head
                    + QStringLiteral("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
                                     " values ('1' || lpad(:i, 16, '0'), %1, '1', 'TRP', %2, '거래처', mod(:i, 997) * 100);")
                          .arg(date, cust)
                    + tail);
        // Each third row goes out ('2', 'TRS'), the others come in ('1', 'TRP'), so a product's
        // stock is made up of both directions.
        run(db, head
                    + QStringLiteral("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
                                     " values (%1, %2, iif(mod(:i, 3) = 0, '2', '1'), %3, mod(:i, 9) + 1, 1000,"
                                     " iif(mod(:i, 3) = 0, 'TRS', 'TRP'));")
                          .arg(key, date, prod)
                    + tail);
        // The `if` governs only the first insert, which ends at its semicolon: one header per 20
        // turns, but a statement line and a price-log row in each. From 1,000,000 turns come
        // 50,000 headers.
        run(db, head
                    + QStringLiteral("if (mod(:i, 20) = 0) then insert into TransPurc1 (ts_pk, ts_date, cust_pk, cust_name,"
                                     " ts_total, ts_line) values (%1, %2, %3, '거래처', 20000, 20);"
                                     " insert into TransPurc2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_price, pd_supply,"
                                     " pd_tax, pd_sum, cust_pk) values (%1, lpad(mod(:i, 20), 3, '0'), %2, %4, 1, '1,000',"
                                     " 1000, 100, 1100, %3);"
                                     " insert into CPI_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
                                     " values (%1, %2, %3, %4, 'A', '1,000', '');")
                          .arg(key, date, cust, prod)
                    + tail);
    });
}

// Switching the indexes off spares the large fill their upkeep row by row; switching them on
// builds each once from the finished table. Only names that start with IX_ are touched, so the
// indexes of primary keys, which Firebird does not let be switched off, must not be named so.
void setIndexes(const QSqlDatabase& db, bool active)
{
    QStringList names;
    {
        // This block ends the catalogue query before the first ALTER INDEX, so no cursor is open
        // on the catalogue while it changes. The names are trimmed because the catalogue pads them
        // with blanks, and the table names are in capitals because it stores unquoted names that
        // way.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$index_name starting with 'IX_'"
                                 " and trim(rdb$relation_name) in ('COLLECTBOOK', 'STOCKBOOK', 'TRANSPURC1', 'TRANSPURC2',"
                                 " 'CPI_LOG')"));
        q.exec();
        while (q.next())
            names << q.value(0).toString();
    }
    for (const QString& n : names)
        run(db, QStringLiteral("alter index %1 %2").arg(n, active ? QStringLiteral("active") : QStringLiteral("inactive")));
}

// Supplier and products are among those the fill uses, so the save meets keys that already have
// rows in the books.
PurcStatement statement()
{
    PurcStatement s;
    s.date = QStringLiteral("2024-06-30");
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.hqEin = QStringLiteral("123-45-67890");
    s.custPk = QStringLiteral("C00042");
    s.custName = QStringLiteral("가나공업");
    s.emoPk = QStringLiteral("E1");
    s.emoName = QStringLiteral("구매부");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    for (int i = 0; i < 20; ++i) {
        PurcLine l;
        // Steps of 37 give 20 different products, P0000, P0037 and on to P0703, so no two lines
        // share a product. Line i = 2 is P0074 with quantity 3 at 700 won.
        l.pdPk = QStringLiteral("P%1").arg(i * 37, 4, 10, QLatin1Char('0'));
        l.code = QStringLiteral("A-") + l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = i % 5 == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + i);
        l.price = Money::fromWon(600 + 50 * i);
        s.lines.push_back(l);
    }
    // Runs after the last line is added, since it works on the whole statement. It is done here
    // once, outside any timing.
    ProcPriceAll(s);
    return s;
}

// Writes 62 rows under one key in one transaction: the header, the money-book row, and for each of
// the 20 lines a statement line, a stock row and a price-log row. The statement must have at least
// one line, because the header takes its product name from the first.
void plainSave(const QSqlDatabase& db, const PurcStatement& s, const QString& key)
{
    // Money goes in as text. An empty optional amount is written as zero by `om`, but an empty
    // price becomes an empty text by `price`, and a quantity becomes a number.
    const auto m = [](Money v) { return QVariant(v.toString()); };
    const auto om = [](const std::optional<Money>& v) { return QVariant(v.value_or(Money()).toString()); };
    const auto price = [](const std::optional<Money>& v) { return QVariant(v ? FormatAmountText(*v) : QString()); };
    const auto qty = [](const std::optional<Money>& v) { return QVariant(v ? v->toString().toDouble() : 0.0); };
    Transaction tx(db);
    BenchDb::PreparedInserts insert(db);
    insert("TransPurc1",
           {{"ts_pk", key}, {"ts_date", s.date}, {"hq_pk", s.hqPk}, {"hq_ein", s.hqEin}, {"hq_ein2", s.hqEin2},
            {"hq_cname", s.hqCName}, {"hq_ceo", s.hqCeo}, {"hq_addr", s.hqAddr}, {"hq_biz", s.hqBiz},
            {"hq_bcat", s.hqBCat}, {"hq_pn", s.hqPn}, {"hq_fax", s.hqFax}, {"cust_pk", s.custPk},
            {"cust_ein", s.custEin}, {"cust_ein2", s.custEin2}, {"cust_name", s.custName}, {"cust_ceo", s.custCeo},
            {"cust_addr", s.custAddr}, {"cust_biz", s.custBiz}, {"cust_bcat", s.custBCat},
            {"cust_addr2", s.custAddr2}, {"cust_zip", s.custZip}, {"cust_cp_pn", s.custCpPn},
            {"cust_cp_name", s.custCpName}, {"ts_memo", s.memo}, {"hq2_pk", s.hq2Pk}, {"hq2_name", s.hq2Name},
            {"ts_shipdate", s.shipDate}, {"emo_pk", s.emoPk}, {"emo_name", s.emoName}, {"emp_pk", s.empPk},
            {"emp_name", s.empName}, {"emp_pn", s.empPn}, {"emp_mail", s.empMail}, {"ts_total", m(s.total)},
            {"ts_supply", m(s.supply)}, {"ts_tax", m(s.tax)}, {"ts_receivable", m(s.receivable)},
            {"ts_sum", m(s.sum)}, {"ts_discount", m(s.discount)}, {"pd_name", s.lines.front().name},
            {"ts_line", int(s.lines.size())}});
    insert("CollectBook",
           {{"cb_pk", key}, {"cb_date", s.date}, {"cb_io", "1"}, {"cb_origin", "TRP"}, {"cust_pk", s.custPk},
            {"cust_name", s.custName}, {"ts_total", m(s.total)}, {"ts_supply", m(s.supply)}, {"ts_tax", m(s.tax)},
            {"ts_receivable", m(s.receivable)}, {"ts_discount", m(s.discount)}, {"ts_memo", s.memo},
            {"emo_pk", s.emoPk}, {"emo_name", s.emoName}, {"emp_pk", s.empPk}, {"emp_name", s.empName}});
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const PurcLine& l = s.lines[i];
        insert("TransPurc2",
               {{"ts_pk", key}, {"ts_ord", QStringLiteral("%1").arg(int(i) + 1, 3, 10, QLatin1Char('0'))},
                {"ts_date", s.date}, {"pd_pk", l.pdPk}, {"pd_code", l.code}, {"pd_name", l.name}, {"pd_size", l.size},
                {"pd_qty", qty(l.qty)}, {"pd_unit", l.unit}, {"pd_price", price(l.price)}, {"pd_supply", om(l.supply)},
                {"pd_tax", om(l.tax)}, {"pdo_org_pk", l.orgPk}, {"hq_pk", s.hqPk}, {"hq_ein", s.hqEin},
                {"cust_pk", s.custPk}, {"cust_name", s.custName}, {"emo_pk", s.emoPk}, {"emp_pk", s.empPk},
                {"emp_name", s.empName}, {"pd_duty", l.duty}, {"ts_etc", l.remark}, {"pd_sum", om(l.total)},
                {"pd_vat", ""}});
        // The stock row takes the price as a plain amount, while the statement line and the price
        // log take the formatted text. Keep the two apart when changing a column.
        insert("StockBook",
               {{"sb_pk", key}, {"sb_date", s.date}, {"sb_shipdate", s.shipDate}, {"sb_io", "1"}, {"sb_memo", ""},
                {"pd_pk", l.pdPk}, {"pdo_org_pk", l.orgPk}, {"pd_code", l.code}, {"pd_name", l.name},
                {"pd_size", l.size}, {"pd_qty", qty(l.qty)}, {"pd_unit", l.unit}, {"pd_price", om(l.price)},
                {"sb_origin", "TRP"}, {"hq2_pk", s.hq2Pk}, {"hq2_name", s.hq2Name}, {"pd_duty", l.duty},
                {"ts_etc", l.remark}});
        insert("CPI_Log",
               {{"ts_pk", key}, {"cp_date", s.date}, {"cust_pk", s.custPk}, {"pd_pk", l.pdPk}, {"pd_code", l.code},
                {"cp_price", price(l.price)}, {"pd_vat", ""}});
    }
    tx.commit();
}

// `rows` is only the label of the printed figure. The 3 is the number of rounds, which the heading
// printed in main repeats in words, so the two have to change together.
BenchDb::SaveFigures measure(TfrmDM1& dm, const QString& folder, int saves, const char* rows)
{
    const PurcStatement base = statement();
    return BenchDb::measureSavesAsProgram(
        dm, folder, saves, 3, rows,
        [&](const QSqlDatabase& db) {
            // A new copy for each save, so nothing a save may write into its statement carries
            // over to the next.
            PurcStatement s = base;
            // A save that was refused or failed would give a time for work not done, so the run
            // ends here.
            if (PurcStatementStore::save(db, s, stockBookWriter()).outcome != PurcStatementStore::Outcome::Saved)
                std::exit(1);
        },
        [&](const QSqlDatabase& db) { plainSave(db, base, BenchDb::nextTimeKey()); });
}

}

int main(int argc, char** argv)
{
    // No window is shown, so the core application is enough; it has to exist before the database
    // driver is loaded as a plugin.
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    // Declared before the data module and so removed after it, when the module no longer uses the
    // files.
    QTemporaryDir dir;
    auto dm = std::make_unique<TfrmDM1>();
    if (!BenchDb::openForFilling(*dm, dir.path()))
        return 1;

    std::printf("purc_save_bench: 20-line purchase statement, median of %d saves in each of 3 rounds, microseconds per save\n", saves);
    BenchDb::printSaveHeader();
    fillBooks(dm->main(), 0, 10000);
    const BenchDb::SaveFigures small = measure(*dm, dir.path(), saves, "10,000");

    QElapsedTimer fill;
    // The time printed at the end covers switching the indexes off, the rows themselves and the
    // rebuilding of the indexes.
    fill.start();
    setIndexes(dm->main(), false);
    // Adds to the books just measured, so the rows written by the first round of saves stay in
    // them; against a million rows they hardly count.
    fillBooks(dm->main(), 10000, 1000000);
    setIndexes(dm->main(), true);
    const double fillSeconds = fill.elapsed() / 1000.0;
    const BenchDb::SaveFigures big = measure(*dm, dir.path(), saves, "1,000,000");
    BenchDb::printSaveGrowth(small, big);
    std::printf("  (990,000 rows appended to each book, indexes rebuilt, in %.1f s)\n", fillSeconds);
    return 0;
}
