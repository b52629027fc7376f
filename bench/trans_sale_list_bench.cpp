#include "BenchDb.h"
// The sales statement list on a large table: how long "조회" of one month and
// "전체" take until the rows, the count and the totals are on the screen, next to
// the list's own statement read whole with a plain query in the same run; for
// "전체" also its first rows, its count and totals (read beside the windows)
// next to the plain count, and the longest stop of the windows' thread.
//   trans_sale_list_bench [statements]     (200,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "sales/SaleStatementList.h"
#include "sales/TransSale.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kCustomers = 2000;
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

// Statements over five years, 2,000 customers, full headers as the entry screen
// writes them; one in seven has a collection, one in eleven a discount of 0.5.
bool fill(const QSqlDatabase& db, int statements)
{
    Transaction tx(db);
    const QString loop = QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin %2"
                                        " i = i + 1; end end");
    if (!run(db, loop.arg(kCustomers)
                     .arg("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
                          " values ('C' || lpad(:i, 5, '0'), iif(mod(:i, 5) = 0, 'P', 'C'), '1',"
                          " '거래처 ' || :i, '123-45-' || lpad(:i, 5, '0'), '대표 ' || :i, 'T');")))
        return false;
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 110, 1827) day to date '2020-01-01') as varchar(10))");
    if (!run(db, loop.arg(statements)
                     .arg("insert into TransSale1 (ts_pk, ts_date, hq_pk, hq_ein, hq_cname, hq_ceo, hq_addr, hq_biz,"
                          " hq_bcat, hq_pn, cust_pk, cust_ein, cust_name, cust_ceo, cust_addr, cust_biz, cust_bcat,"
                          " cust_cp_name, cust_cp_pn, pd_name, ts_supply, ts_tax, ts_discount, ts_total, ts_receivable,"
                          " ts_sum, ts_memo, ts_line, hq2_pk, hq2_name, ts_shipdate, emo_pk, emo_name, emp_pk, emp_name,"
                          " cb_pk, cb_date, cb_memo, cb_cash, cb_total, ts_advance, ts_round1, ts_roundoff)"
                          " values ('2' || lpad(:i, 16, '0'), " + date + ", '1', '123-45-67890', '(주)한빛상사',"
                          " '김한빛', '서울특별시 중구 세종대로 110', '도소매', '사무용품', '02-123-4567',"
                          " 'C' || lpad(mod(:i, " + QString::number(kCustomers) + "), 5, '0'),"
                          " '123-45-' || lpad(mod(:i, " + QString::number(kCustomers) + "), 5, '0'),"
                          " '거래처 ' || mod(:i, " + QString::number(kCustomers) + "), '대표', '부산광역시 중구 중앙대로 1',"
                          " '제조', '문구', '담당 ' || mod(:i, 40), '010-1234-5678', '복사용지 A4 ' || mod(:i, 300),"
                          " mod(:i, 997) * 1000, mod(:i, 997) * 100, iif(mod(:i, 11) = 0, 0.5, 0),"
                          " mod(:i, 997) * 1100 - iif(mod(:i, 11) = 0, 0.5, 0), 50000, 50000 + mod(:i, 997) * 1100,"
                          " iif(mod(:i, 13) = 0, '월말 결제', ''), 3, 'W1', '본사 창고', " + date + ", 'E1', '영업부',"
                          " 'P1', '김영업', iif(mod(:i, 7) = 0, '3' || lpad(:i, 16, '0'), ''), " + date + ","
                          " iif(mod(:i, 7) = 0, '1', '0'), iif(mod(:i, 7) = 0, 10000, 0), iif(mod(:i, 7) = 0, 10000, 0),"
                          " '0', '0', 0);")))
        return false;
    tx.commit();
    return true;
}

// The list's own statement for the period (or every statement), read whole.
qint64 plainQuery(const QSqlDatabase& db, const QString& from, const QString& to, int* rows)
{
    Query built(db);
    if (from.isEmpty())
        SaleStatementList::all(built);
    else
        SaleStatementList::byPeriod(built, from, to);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(built.sql());
    if (!from.isEmpty()) {
        q.bindValue(QStringLiteral(":ts_date1"), from);
        q.bindValue(QStringLiteral(":ts_date2"), to);
    }
    if (!q.exec())
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    *rows = BenchDb::readAll(q);
    return t.elapsed();
}

// From the click to the first rows on the screen, to the count and the totals
// shown, and to every row read (or the listing read as shown); and the longest
// the windows' thread stood still meanwhile, as a 10 ms timer on it sees it.
struct Timing {
    qint64 first = 0, counted = 0, all = 0;
    double stop = 0;
    int rows = 0;
};
Timing timed(TfrmTransSale* list, const std::function<void()>& click)
{
    Timing r;
    QElapsedTimer t;
    LongestStop stop;
    t.start();
    stop.start();
    click();
    list->stTransDate->viewport()->repaint();
    r.first = t.elapsed();
    while (list->totalsDue(TfrmTransSale::PageDate))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    r.counted = t.elapsed();
    readToEnd(list, TfrmTransSale::PageDate);
    QApplication::processEvents();
    r.all = t.elapsed();
    r.stop = stop.longest();
    r.rows = list->stTransDate->dataRowCount();
    return r;
}

// The count and totals of every statement as "전체" reads them beside the
// windows, by the list's own statement run plainly and by the plainest one.
qint64 plainCount(const QSqlDatabase& db)
{
    Query built(db);
    SaleStatementList::sums(built, true, QString(), QString());
    QElapsedTimer t;
    t.start();
    built.open();
    return t.elapsed();
}

qint64 plainestCount(const QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*), sum(ts_supply), sum(ts_tax), sum(ts_discount), sum(ts_total), sum(cb_total)"
                               " from TransSale1")))
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    BenchDb::readAll(q);
    return t.elapsed();
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int statements = argc > 1 ? std::max(1, atoi(argv[1])) : 200000;

    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path(), true))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), statements))
        return 1;
    std::printf("%d statements of %d customers stored in %lld ms\n\n", statements, kCustomers, t.elapsed());

    // A month in the middle of the five years (of the first year for small fills).
    const bool large = statements > 100000;
    const QString from = QLatin1String(large ? "2022-03-01" : "2020-02-01");
    const QString to = QLatin1String(large ? "2022-03-31" : "2020-02-29");
    std::vector<qint64> floorMonth, floorAll, floorCount, floorPlainest, month, monthAfterAll, group, allFirst, allCounted, all;
    std::vector<double> allStop;
    int monthRows = 0, allRows = 0;
    Timing last[4];
    QString allTotals;
    auto* list = new TfrmTransSale;
    list->resize(1080, 640);
    list->show();
    QApplication::processEvents();
    const auto period = [&] {
        list->dpDate1->setMaskedText(from);
        list->dpDate2->setMaskedText(to);
        list->sbDate->click();
    };
    for (int r = 0; r < kRuns; ++r) {
        floorMonth.push_back(plainQuery(dm.main(), from, to, &monthRows));
        floorAll.push_back(plainQuery(dm.main(), QString(), QString(), &allRows));
        floorCount.push_back(plainCount(dm.main()));
        floorPlainest.push_back(plainestCount(dm.main()));

        list->chGroup->setChecked(false);
        last[0] = timed(list, [&] { list->sbDateAll->click(); });
        allFirst.push_back(last[0].first);
        allCounted.push_back(last[0].counted);
        allStop.push_back(last[0].stop);
        allTotals = list->laTaxDateTotal->text();
        all.push_back(last[0].all);
        last[1] = timed(list, period);   // the 200,000 rows of "전체" let go first
        monthAfterAll.push_back(last[1].all);
        last[2] = timed(list, period);
        month.push_back(last[2].all);
        list->chGroup->setChecked(true);
        last[3] = timed(list, period);
        group.push_back(last[3].all);
    }
    std::printf("totals of \"전체\": %s\n\n", qPrintable(allTotals));
    delete list;

    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    std::printf("median of %d runs, ms                         statement list   plain SQL (floor)   ratio   (%s)\n", kRuns,
                qPrintable(BenchDb::load()));
    std::printf("one month (%5d rows)                          %10lld   %10lld   %.2fx   (%d rows)\n", last[2].rows,
                median(month), median(floorMonth), ratio(median(month), median(floorMonth)), monthRows);
    std::printf("one month, right after \"전체\"                   %10lld   %10lld   %.2fx\n", median(monthAfterAll),
                median(floorMonth), ratio(median(monthAfterAll), median(floorMonth)));
    std::printf("one month per customer (%4d rows)             %10lld   %10lld   %.2fx   (floor: the month's rows read plainly)\n",
                last[3].rows, median(group), median(floorMonth), ratio(median(group), median(floorMonth)));
    std::printf("전체: first rows on the screen                   %10lld\n", median(allFirst));
    std::printf("전체: count and totals shown                     %10lld   %10lld   %.2fx   (its count and totals alone;"
                " a plain count and SUMs of the headers %lld)\n",
                median(allCounted), median(floorCount), ratio(median(allCounted), median(floorCount)), median(floorPlainest));
    std::printf("전체: longest stop of the windows' thread        %10.1f\n", median(allStop));
    std::printf("전체: all %6d rows, count and totals         %10lld   %10lld   %.2fx   (%d rows)\n", last[0].rows,
                median(all), median(floorAll), ratio(median(all), median(floorAll)), allRows);
    return 0;
}
