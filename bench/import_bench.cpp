#include "BenchDb.h"
#include "ProductSheet.h"
// Importing a product list from .xlsx (read, check, save each row in its own transaction, and
// the same through the import screen) against the same rows inserted by plain SQL,
// each row in its own transaction as the import does, measured in one run.
//   import_bench [rows]     (10,000 by default)
#include "data/DM1.h"
#include "master/ProdAddExcel.h"
#include "master/SheetImport.h"
#include "platform/SheetReader.h"
#include "shell/QVMain.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int kRuns = 3;

void emptyTable(const QSqlDatabase& db)
{
    QSqlDatabase conn = db;
    conn.transaction();
    QSqlQuery(conn).exec(QStringLiteral("delete from prod1"));
    conn.commit();
}

// The floor: the rows as the import stores them by one insert each, each row in
// its own transaction as the import saves it (the statement prepared in the
// transaction that runs it, as on this driver it must be); with
// `oneTransaction`, all of them in one, prepared once (what a batch would cost).
bool plainSql(const QSqlDatabase& db, int rows, bool oneTransaction)
{
    QSqlDatabase conn = db;
    const QString sql = QStringLiteral("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in,"
                                       " pd_stock, pd_duty, pd_memo, pd_enable) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::unique_ptr<QSqlQuery> ins;
    for (int i = 0; i < rows; ++i) {
        if (!ins) {
            conn.transaction();
            ins = std::make_unique<QSqlQuery>(conn);
            ins->prepare(sql);
        }
        const QStringList r = productRow(i);
        ins->addBindValue(QString::number(20240101000000000LL + i + 2));
        for (int c = 0; c < 7; ++c)
            ins->addBindValue(c == 6 ? QVariant(r[c].toLongLong()) : QVariant(r[c]));
        ins->addBindValue(r[7]);
        ins->addBindValue(r[8]);
        ins->addBindValue(QStringLiteral("T"));
        if (!ins->exec()) {
            fprintf(stderr, "%s\n", qPrintable(ins->lastError().text()));
            return false;
        }
        if (!oneTransaction || i + 1 == rows) {
            ins.reset();
            if (!conn.commit())
                return false;
        }
    }
    return true;
}

bool rulesImport(const QSqlDatabase& db, const QString& xlsx, int rows)
{
    SheetReader::Sheet sheet;
    QString error;
    if (!SheetReader::read(xlsx, sheet, &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const SheetImport::Layout& l = SheetImport::products();
    const QList<QStringList> data = SheetImport::rowsFromSheet(l, sheet, true);
    if (qEnvironmentVariableIsSet("IMPORT_BENCH_PARTS")) {
        QElapsedTimer t;
        t.start();
        SheetImport::check(db, l, data, SheetImport::defaultMapping(l));
        fprintf(stderr, "check alone %lld ms\n", t.elapsed());
    }
    const SheetImport::SaveResult r = SheetImport::save(db, l, data, SheetImport::defaultMapping(l));
    if (!r.saved || r.stored != rows)
        fprintf(stderr, "%s\n", qPrintable(r.message));
    return r.saved;
}

bool screenImport(const QString& xlsx)
{
    auto* f = new TfrmProdAddExcel;
    const bool ok = f->ReadFile1(xlsx) && f->TestData();
    if (ok)
        f->sbIns->click();
    delete f;
    return ok;
}

double measure(const QSqlDatabase& db, const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        emptyTable(db);
        QElapsedTimer t;
        t.start();
        if (!run()) {
            fprintf(stderr, "run failed\n");
            exit(1);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The product list's statement read whole: its time, and how many old row
// versions the engine removed on the way (this connection's counters).
std::pair<double, qint64> productListRead(const QSqlDatabase& db)
{
    const auto removed = [&db] {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select sum(r.mon$record_purges + r.mon$record_expunges + r.mon$record_backouts)"
                              " from mon$attachments a join mon$record_stats r on r.mon$stat_id = a.mon$stat_id"
                              " where a.mon$attachment_id = current_connection"));
        return q.next() ? q.value(0).toLongLong() : 0;
    };
    const qint64 before = removed();
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_memo"
                          " from prod1 order by pd_code, pd_name"));
    BenchDb::readAll(q);
    const double ms = t.nsecsElapsed() / 1e6;
    return {ms, removed() - before};
}

int count(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("select count(*) from prod1"));
    return q.next() ? q.value(0).toInt() : -1;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    QTemporaryDir dir;
    TfrmDM1 dm;
    if (!BenchDb::open(dm, dir.path(), true))
        return 1;
    const QString xlsx = dir.filePath(QStringLiteral("products.xlsx"));
    // A heading row, then the products.
    if (!writeProductsXlsx(xlsx, rows, {"상품코드", "상품명", "규격", "단위", "판매단가", "구매단가", "안전재고", "면세", "메모"}))
        return 1;
    // The screen's messages and its backup are not what is measured.
    Msg::setHandler([](const Msg::Request&) { return Msg::ResultYes; });
    TfrmQVMain::BackupAuto = [] { return true; };

    const double floor = measure(dm.main(), [&] { return plainSql(dm.main(), rows, false); });
    const int floorRows = count(dm.main());
    const double batch = measure(dm.main(), [&] { return plainSql(dm.main(), rows, true); });
    const double rules = measure(dm.main(), [&] { return rulesImport(dm.main(), xlsx, rows); });
    const int rulesRows = count(dm.main());
    const double screen = measure(dm.main(), [&] { return screenImport(xlsx); });
    const int screenRows = count(dm.main());

    // The first read after an import beside a second one: what the bench's
    // own emptying left is read away before the import.
    emptyTable(dm.main());
    productListRead(dm.main());
    if (!screenImport(xlsx))
        return 1;
    const auto [firstRead, firstRemoved] = productListRead(dm.main());
    const auto [secondRead, secondRemoved] = productListRead(dm.main());

    printf("%d products, median of %d runs\n", rows, kRuns);
    printf("  floor: plain SQL, a transaction per row  %8.1f ms  (%d rows)\n", floor, floorRows);
    printf("  (plain SQL, all rows in one transaction  %8.1f ms, for comparison)\n", batch);
    printf("  import: read .xlsx, check, save          %8.1f ms  (%d rows)  %.2fx\n", rules, rulesRows, rules / floor);
    printf("  import screen: read into grid, check, save %6.1f ms  (%d rows)  %.2fx\n", screen, screenRows,
           screen / floor);
    printf("  the product list read first after an import %8.1f ms (%lld old rows removed), a second read %8.1f ms (%lld)  %.2fx\n",
           firstRead, static_cast<long long>(firstRemoved), secondRead, static_cast<long long>(secondRemoved),
           firstRead / secondRead);
    printf("  %s\n", qPrintable(BenchDb::load()));
    return 0;
}
