/*
 * Fills a temporary database with products and groups, then runs rounds in which the plain
 * readings come first and a newly built list window second. The plain figures all go through one
 * function that holds the list's statement, so a change to the list's SQL has to be made there too
 * or the floors no longer match. Each window is opened, read to its end and then used for a
 * search, so the search is timed on a window already in use. Medians over the rounds are printed
 * with the row counts of both sides.
 */
#include "BenchDb.h"
// The product list on a large table: how long it takes to open and to search,
// next to a plain SQL query of the same rows measured in the same run; the
// first rows on the screen next to a plain model of the same first rows (the
// list's first batch, by the same statement) painted in a plain window.
//   prod_list_bench [products]     (100,000 by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "master/Prod.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kGroups = 40;
const int kRuns = 3;

// Stores everything in one transaction and returns false at the first failed insert, before the
// commit; main then stops without measuring.
bool fill(const QSqlDatabase& db, int products)
{
    // A copy, because transaction() and commit() are not const. It still stands for the same
    // connection, so the inserts below run inside its transaction.
    QSqlDatabase conn = db;
    conn.transaction();
    QSqlQuery org(conn);
    org.prepare("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_code, pdo_cat1_name)"
                " values (?, '1', ?, ?, ?)");
    for (int g = 0; g < kGroups; ++g) {
        // Group 7 gets the key 20240101000000007. It is bound twice, as the row's own key and as
        // its first-level id, since each group here is of level 1.
        const QString pk = QString::asprintf("20240101000000%03d", g);
        for (const QVariant& v : {QVariant(pk), QVariant(pk), QVariant(QString::asprintf("G%02d", g)),
                                  QVariant(QStringLiteral("상품그룹 %1").arg(g))})
            org.addBindValue(v);
        if (!org.exec())
            return false;
    }
    QSqlQuery ins(conn);
    // The values are bound by position, so the array in the loop must keep the order of this
    // column list.
    ins.prepare("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock,"
                " pd_duty, pd_memo, pd_enable, pdo_org_pk, pd_sprc1, pd_sprcmemo1, pd_sprc2, pd_sprcmemo2)"
                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* const kinds[] = {"볼펜", "연필", "공책", "지우개", "파일", "스테이플러", "가위", "테이프"};
    for (int i = 0; i < products; ++i) {
        // Product 99, for example: code P000099, name "지우개 99호", size 19x21, unit BOX, selling
        // price "10,900", stock 99, duty "T" and the group key ending in 019. Each fourth product
        // has no group, and as 40 divides by four, the groups 0, 4, 8 and so on stay without
        // products.
        const QVariant values[] = {
            QString::number(20240101000000000LL + i),
            QString::asprintf("P%06d", i),
            QStringLiteral("%1 %2호").arg(QString::fromUtf8(kinds[i % 8])).arg(i),
            QStringLiteral("%1x%2").arg(10 + i % 90).arg(20 + i % 7),
            i % 3 ? QStringLiteral("EA") : QStringLiteral("BOX"),
            QStringLiteral("%1,%2").arg(1 + i % 90).arg(i % 10 * 100, 3, 10, QLatin1Char('0')),
            QStringLiteral("%1,000").arg(1 + i % 50),
            qint64(i % 500),
            i % 11 ? QStringLiteral("F") : QStringLiteral("T"),
            i % 5 ? QString() : QStringLiteral("창고 %1").arg(i % 13),
            QStringLiteral("T"),
            i % 4 ? QString::asprintf("20240101000000%03d", i % kGroups) : QString(),
            QStringLiteral("11,000"),
            QStringLiteral("도매"),
            i % 2 ? QStringLiteral("10,500") : QString(),
            QString(),
        };
        for (const QVariant& v : values)
            ins.addBindValue(v);
        if (!ins.exec()) {
            fprintf(stderr, "%s\n", qPrintable(ins.lastError().text()));
            return false;
        }
    }
    // The rows count as stored only if the commit succeeds, so its result is the function's.
    return conn.commit();
}

// The statement the list runs, forward-only and executed.
QSqlQuery listStatement(const QSqlDatabase& db, const QString& where, const QString& pattern)
{
    // `where` is put in as it stands, so it needs its own spaces and the alias a. The outer join
    // keeps the products without a group; their level is null, so org_name falls to the empty
    // string.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare("select a.*, case b.pdo_level when '1' then b.pdo_cat1_name when '2' then b.pdo_cat2_name"
              " when '3' then b.pdo_cat3_name else '' end as org_name"
              " from prod1 a left outer join prod_org b on a.pdo_org_pk = b.pdo_org_pk "
              + where + " order by a.pd_code");
    // The text has a :ref only when there is a condition, so `where` and `pattern` must be given
    // together or both left empty.
    if (!pattern.isEmpty())
        q.bindValue(":ref", pattern);
    q.exec();
    return q;
}

// The statement the list runs, read whole with a plain forward-only query.
qint64 plainQuery(const QSqlDatabase& db, const QString& where, const QString& pattern, int* rows)
{
    // Started before the statement is prepared, so the floor includes the preparing and running
    // done in listStatement.
    QElapsedTimer t;
    t.start();
    QSqlQuery q = listStatement(db, where, pattern);
    *rows = BenchDb::readAll(q);
    return t.elapsed();
}

// The floor of the first rows on the screen: a plain window's table over a
// plain model of the statement's first `first` rows, painted.
qint64 plainFirstRows(const QSqlDatabase& db, const QString& where, const QString& pattern, int first)
{
    // The clock covers the making of the table, as the list's figure covers the making of its
    // window. The window has the list's size, so both paint about the same area.
    QElapsedTimer t;
    t.start();
    QTableView view;
    view.resize(1100, 650);
    QStandardItemModel model;
    QSqlQuery q = listStatement(db, where, pattern);
    // The rows go into the model before the view knows it, so the view takes them over at once and
    // does no work per row.
    BenchDb::appendRows(model, q, first);
    view.setModel(&model);
    view.show();
    // The painting happens here; without it the time would end before any row was drawn.
    QApplication::processEvents();
    return t.elapsed();
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int products = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    // Outlives the data module declared after it, so the folder is removed last.
    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path(), true))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main(), products))
        return 1;
    printf("%d products in %d groups stored in %lld ms\n\n", products, kGroups, t.elapsed());

    // Found in the number inside the product names: of the numbers 0 to 99,999, 3,691 contain
    // "99". That is more than the first batch of 1,000, so reading on to the end has work to do in
    // the search as well.
    const QString term = QStringLiteral("99");
    const QString pattern = ListFilter::containsPattern(term);
    // The doubled backslash is one in the SQL, where it becomes the escape character of the
    // pattern. As the name is put in upper case, a term with letters would have to be upper case
    // in the pattern too.
    const QString where = QStringLiteral(" where upper(a.pd_name) like :ref escape '\\' ");
    std::vector<qint64> floorOpen, floorSearch, listOpen, listAll, searchFirst, searchAll, floorFirst, floorSearchFirst;
    int allRows = 0, foundRows = 0, listRows = 0, listFound = 0;
    for (int run = 0; run < kRuns; ++run) {
        floorOpen.push_back(plainQuery(dm.main(), QString(), QString(), &allRows));
        floorSearch.push_back(plainQuery(dm.main(), where, pattern, &foundRows));
        // The list's first batch: 1,000 rows.
        floorFirst.push_back(plainFirstRows(dm.main(), QString(), QString(), 1000));
        floorSearchFirst.push_back(plainFirstRows(dm.main(), where, pattern, 1000));

        // Opening: from the menu's "new" to the first rows on the screen.
        t.restart();
        // Built anew in each round and deleted at its end, so each opening starts without rows or
        // state from the last.
        auto* list = new TfrmProd;
        list->resize(1100, 650);
        list->show();
        QApplication::processEvents();
        listOpen.push_back(t.elapsed());
        readToEnd(list, TfrmProd::PageCom);
        listAll.push_back(t.elapsed());
        listRows = list->model(TfrmProd::PageCom)->rowCount();

        list->setCurrentPage(TfrmProd::PageRef);
        // The entry at index 1 has to be the product name, the column that `where` tests;
        // otherwise the two found counts would differ.
        list->coRef->setCurrentIndex(1);
        list->edRef->setText(term);
        // Works off the events of the page change and the typed term before the clock restarts, so
        // they are not charged to the search.
        QApplication::processEvents();
        t.restart();
        list->SearchProd();
        QApplication::processEvents();
        searchFirst.push_back(t.elapsed());
        readToEnd(list, TfrmProd::PageRef);
        searchAll.push_back(t.elapsed());
        listFound = list->model(TfrmProd::PageRef)->rowCount();
        delete list;
    }

    const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    printf("median of %d runs, ms             product list   plain SQL (floor)   ratio   %s\n", kRuns, qPrintable(BenchDb::load()));
    printf("open: first rows on the screen     %10lld   %10lld   %.2fx   (floor: a plain model of the first 1,000 painted)\n",
           median(listOpen), median(floorFirst), ratio(median(listOpen), median(floorFirst)));
    // The first count is the list's, the one in brackets the plain query's; the ratio is fair only
    // when they are equal.
    printf("open: all %6d rows read         %10lld   %10lld   %.2fx   (%d rows)\n", listRows, median(listAll),
           median(floorOpen), ratio(median(listAll), median(floorOpen)), allRows);
    printf("search \"%s\" in 상품명: first rows  %10lld   %10lld   %.2fx   (floor: the same, its first 1,000)\n",
           qPrintable(term), median(searchFirst), median(floorSearchFirst), ratio(median(searchFirst), median(floorSearchFirst)));
    printf("search: all %6d rows read       %10lld   %10lld   %.2fx   (%d rows)\n", listFound, median(searchAll),
           median(floorSearch), ratio(median(searchAll), median(floorSearch)), foundRows);
    return 0;
}
