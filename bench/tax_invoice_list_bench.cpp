/*
 * Fills a fresh temporary database with invoices, then times the real list window and the result
 * functions against plain Qt SQL. In each round the bare statement runs before the window's button
 * is clicked, and the rest of the list is read after the clock stops. The rows loaded that way
 * become the input of the second part, so the list rounds must come first. There each round clears
 * the stored results before either side writes them. Medians and ratios are printed at the end.
 */
#include "BenchDb.h"
// The sales tax invoice list on a large table: from "조회" to the first rows
// on the screen for every invoice, and the result query applying its results
// (reply read, rows matched, results stored), each next to a plain-SQL floor
// measured in the same run.
//   tax_invoice_list_bench [invoices] [results]     (100,000 and 1,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSale.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

const int kRuns = 3;

bool run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Must build the same text as ts_issueId in fill(), or the reply would name invoices the table
// lacks: 99000 gives "202403010000000000099000".
QString issueId(int i)
{
    return QStringLiteral("20240301%1").arg(i, 16, 10, QLatin1Char('0'));
}

// Invoices over three years; the last `results` carry an approval number.
bool fill(const QSqlDatabase& db, int invoices, int results)
{
    Transaction tx(db);
    // The loop runs inside the engine, so the fill is one statement rather than a round trip per
    // row. Integer division puts 90 invoices on each day, and the day wraps after 1,096: invoice
    // 99,999 gives 1111, then 15, so 2021-01-16.
    const QString sql = QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %1) do begin"
        " insert into taxSale1 (ts_pk, ts_date, cust_pk, cust_name, cust_ein, cust_ceo, pd_name, ts_supply, ts_tax,"
        " ts_total, ts_issueId, ts_memo)"
        " values ('1' || lpad(:i, 16, '0'), cast(dateadd(mod(:i / 90, 1096) day to date '2021-01-01') as varchar(10)),"
        " 'C' || mod(:i, 500), '거래처 ' || mod(:i, 500), '123-45-' || lpad(mod(:i, 500), 5, '0'), '대표',"
        " '사무용품 ' || mod(:i, 300), mod(:i, 997) * 1000, mod(:i, 997) * 100, mod(:i, 997) * 1100,"
        " iif(:i >= %2, '20240301' || lpad(:i, 16, '0'), null), '비고');"
        " i = i + 1; end end");
    // The second value is the first invoice with an approval number: with 100,000 and 1,000 it is
    // 99,000.
    if (!run(db, sql.arg(invoices).arg(invoices - results)))
        return false;
    tx.commit();
    return true;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    // Capped at the invoice count so that invoices - results, the start of the later loops, can't
    // go below zero.
    const int results = std::min(invoices, argc > 2 ? std::max(1, atoi(argv[2])) : 1000);

    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path(), true))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), invoices, results))
        return 1;
    std::printf("%d invoices stored in %lld ms\n\n", invoices, t.elapsed());

    std::vector<qint64> first, floorFirst;
    auto* list = new TfrmTaxSale;
    list->resize(1340, 640);
    list->show();
    // Lets the window's first showing finish here, so it isn't counted in the first click.
    QApplication::processEvents();
    for (int r = 0; r < kRuns; ++r) {
        // Floor: the list's own statement, its first 1,000 rows.
        Query built(dm.main());
        TaxInvoiceList::byPeriod(built, InvoiceKind::Taxed, QString(), QString());
        t.restart();
        QSqlQuery q(dm.main());
        // Has to be set before exec(); it spares Qt from caching rows that are read once.
        q.setForwardOnly(true);
        q.exec(built.sql());
        for (int n = 0; n < 1000 && q.next(); ++n)
            q.value(0);
        floorFirst.push_back(t.elapsed());
        q.finish();

        list->dpDate1->setMaskedText(QString());
        list->dpDate2->setMaskedText(QString());
        t.restart();
        list->sbDate->click();
        QApplication::processEvents();
        first.push_back(t.elapsed());
        // Outside the timed part. After the last round the model holds the whole list, which the
        // result rows are built from.
        readToEnd(list, TfrmTaxSale::PageDate);
    }

    // The reply of the result query for the listed invoices with an approval number.
    QStringList lines;
    for (int i = invoices - results; i < invoices; ++i)
        lines << issueId(i) + QStringLiteral("_100_SUC001");
    const QString reply = lines.join(QStringLiteral("\r\n"));
    ListModel* m = list->model(TfrmTaxSale::PageDate);
    QList<TaxInvoiceList::ResultRow> rows;
    for (int r = 0; r < m->rowCount(); ++r)
        rows << TaxInvoiceList::ResultRow{m->text(r, 0), m->text(r, list->issueIdColumn()), QString()};
    std::vector<qint64> apply, floorApply;
    for (int r = 0; r < kRuns; ++r) {
        // Both sides start from empty results, so neither rewrites values that are already there.
        run(dm.main(), QStringLiteral("update taxSale1 set ts_result = null"));
        t.restart();
        const QStringList texts = TaxInvoiceList::applyResults(rows, TaxInvoiceList::parseResults(reply));
        TaxInvoiceList::storeResults(dm.main(), InvoiceKind::Taxed, TaxInvoiceList::resultsToStore(rows, texts));
        apply.push_back(t.elapsed());

        // Floor: the same updates, prepared once, in one transaction.
        run(dm.main(), QStringLiteral("update taxSale1 set ts_result = null"));
        t.restart();
        {
            Transaction tx(dm.main());
            QSqlQuery u(dm.main());
            u.prepare(QStringLiteral("update taxSale1 set ts_result = ? where ts_pk = ?"));
            for (int i = invoices - results; i < invoices; ++i) {
                u.addBindValue(QStringLiteral("SUC001"));
                // The key as fill() writes it: "1" and sixteen digits.
                u.addBindValue(QStringLiteral("1%1").arg(i, 16, 10, QLatin1Char('0')));
                u.exec();
            }
            // Committed before the clock is read, so the floor includes the cost of the commit.
            tx.commit();
        }
        floorApply.push_back(t.elapsed());
    }
    delete list;

    // Times are whole milliseconds, so a small fill can give a floor of 0; the ratio then prints
    // as 0.00.
    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("median of %d runs, ms                          tax invoice list   plain SQL (floor)   ratio\n", kRuns);
    std::printf("every invoice: first rows on the screen          %10lld   %10lld   %.2fx\n", median(first), median(floorFirst),
                ratio(median(first), median(floorFirst)));
    std::printf("result query: %5d results applied and stored    %10lld   %10lld   %.2fx\n", results, median(apply),
                median(floorApply), ratio(median(apply), median(floorApply)));
    return 0;
}
