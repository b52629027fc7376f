#include "BenchDb.h"
#include "PlainSale.h"
#include "ProcessLaunch.h"
// The program's speed figures, each next to its floor, in one run on one
// database with the program's ordinary settings (the fill alone runs with the
// books' indexes and triggers off, rebuilt afterwards):
//   launch -> sign-in window shown: the program started as a process on the X
//     display of DISPLAY (under a window manager, e.g. Xvfb and openbox), next to
//     a plain process doing what the start-up must (launch_floor) and a bare Qt
//     window's process;
//   a 20-line statement saved through the store vs the same inserts as plain SQL,
//     at 10,000 rows in each book and at N;
//   current stock from the running totals at 10,000 and at N stock rows;
//   one customer's previous balance, the customer with a tenth of the money
//     book's rows, vs the plain sum over those rows;
//   the statement list "전체" over N/5 statements: resident memory, and a month
//     listed right after it;
//   the real product picker over N/10 products and N stock rows, open -> first rows
//     shown and open -> every product in the grid.
//
//   speed_bench [N] [launch] [books] [picker] [keep=FOLDER]
//     N = 100,000 by default (the sizes with 1000000); naming parts runs
//     only those. keep=FOLDER keeps the picker's filled database there and uses
//     it again on the next run of the same N, so that the picker is measured in
//     seconds.
#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/ServerFile.h"
#include "platform/AppPaths.h"
#include "frames/PackedRows.h"
#include "master/FindProd.h"
#include "master/PickerStore.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "sales/TransSale.h"
#include "setup/ProgramSetup.h"
#include "shell/QVMain.h"
#include "shell/SessionPc.h"
#include "shell/UserAuth.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const QString kToday = QStringLiteral("2026-06-30");

void run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}


// The password check of the sign-in: resident before it and the peak during it.
std::pair<double, double> signInMemory(const QSqlDatabase& db)
{
    BenchDb::resetPeak();
    const double before = BenchDb::residentMb();
    if (UserAuth::verify(db, QStringLiteral("client1"), ProgramSetup::defaultInitialPassword(), QStringLiteral("0"))
            .isEmpty())
        std::exit(1);
    return {before, BenchDb::peakMb()};
}

// ---- launch

// The program as a new process from a program folder of its own (the built
// executable beside fresh databases), until its sign-in window is shown; beside
// it the floor, a plain process doing what the start-up must (splash, its busy
// loop, the main window with its menus and the sign-in form), and a bare Qt
// window's process, each measured the same way, in turns. Medians of `runs`,
// with the lowest and highest.
struct Launches {
    std::vector<double> program, floor, bare;
};

bool launches(int runs, Launches* out, QString* why)
{
    *why = ProcessLaunch::unavailable();
    if (!why->isEmpty())
        return false;
    QTemporaryDir folder;
    if (!BenchDb::prepare(folder.path()))
        return false;
    ServerFile::write(QStringLiteral("localhost"), folder.path(), QStringLiteral("1234-5678-9012"));
    // The program whole, as installed: its module libraries and its engine probe beside it.
    const QString exe = BenchDb::installProgram(QStringLiteral(QVL_PROGRAM), QStringLiteral(QVL_ATTACH_PROBE), folder.path(), why);
    if (exe.isEmpty())
        return false;
    for (int i = 0; i <= runs; ++i) {
        // The splash comes first, under the program's name; the sign-in is a
        // child drawn inside the main window, whose caption names no company
        // until someone has signed in.
        const double x = ProcessLaunch::millisUntilShown(exe, {}, QStringLiteral("쿼비아 : (상호)"));
        const double y = ProcessLaunch::millisUntilShown(QStringLiteral(QVL_LAUNCH_FLOOR), {}, QStringLiteral("floor : (상호)"));
        const double z = ProcessLaunch::millisUntilShown(QStringLiteral(QVL_BARE_WINDOW), {}, QStringLiteral("bare"));
        if (x < 0 || y < 0 || z < 0) {
            *why = x < 0 ? QStringLiteral("the program's sign-in did not show")
                         : y < 0 ? QStringLiteral("the launch floor did not show") : QStringLiteral("the bare window did not show");
            return false;
        }
        if (i > 0) {   // the first of each fills the disk cache
            out->program.push_back(x);
            out->floor.push_back(y);
            out->bare.push_back(z);
        }
    }
    return true;
}

// ---- the books

constexpr int kCustomers = 5000;
// The books' stock rows move 2,000 products, every one already at 10,000 rows,
// so that the stock figures of both sizes read the same totals.
constexpr int kStockProducts = 2000;

// Book rows [from, to) as one server-side loop per table: money book over 5,000
// customers (every tenth row on the customer CBIG), stock book over `products`
// products (the first 20 rows dated after today: documents shipped later),
// statement lines, a header for every fifth line (full headers, as the entry
// screen writes them) and the price log.
void fillBooks(const QSqlDatabase& db, int from, int to, int products)
{
    const QString head = QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin ")
                             .arg(from)
                             .arg(to);
    const QString tail = QStringLiteral(" i = i + 1; end end");
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 20, 1800) day to date '2020-01-01') as varchar(10))");
    const QString key = QStringLiteral("'1' || lpad(:i / 5, 16, '0')");
    const QString cust = QStringLiteral("iif(mod(:i, 10) = 0, 'CBIG', 'C' || lpad(mod(:i, %1), 5, '0'))").arg(kCustomers);
    const QString prod = QStringLiteral("'P' || lpad(mod(:i * 7, %1), 6, '0')").arg(products);
    Transaction tx(db);
    run(db, head
                + QStringLiteral("insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total,"
                                 " cb_total) values ('1' || lpad(:i, 16, '0'), %1, '2', iif(mod(:i, 4) = 0, 'CBC', 'TRS'),"
                                 " %2, '거래처', iif(mod(:i, 4) = 0, null, mod(:i, 997) * 100),"
                                 " iif(mod(:i, 4) = 0, mod(:i, 503) * 100, null));")
                      .arg(date, cust)
                + tail);
    run(db, head
                + QStringLiteral("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
                                 " values (%1, iif(:i < 20, '2026-12-31', %2), iif(mod(:i, 3) = 0, '1', '2'),"
                                 " %3, mod(:i, 9) + 1, 1000, iif(mod(:i, 3) = 0, 'TRP', 'TRS'));")
                      .arg(key, date, prod)
                + tail);
    run(db, head
                + QStringLiteral("insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_qty, pd_price, pd_supply,"
                                 " pd_tax, pd_sum, cust_pk) values (%1, lpad(mod(:i, 5), 3, '0'), %2, %3, 1, '1,000',"
                                 " 1000, 100, 1100, %4);"
                                 " if (mod(:i, 20) = 0) then insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk,"
                                 " pd_code, cp_price, pd_vat) values (%1, %2, %4, %3, 'A', '1,000', '');"
                                 " if (mod(:i, 5) = 0) then"
                                 " insert into TransSale1 (ts_pk, ts_date, hq_pk, hq_ein, hq_cname, hq_ceo, hq_addr,"
                                 " cust_pk, cust_ein, cust_name, cust_ceo, cust_addr, pd_name, ts_supply, ts_tax,"
                                 " ts_discount, ts_total, ts_memo, ts_line, hq2_pk, hq2_name, ts_shipdate, emo_pk,"
                                 " emo_name, emp_pk, emp_name, cb_total, ts_advance, ts_round1, ts_roundoff)"
                                 " values (%1, %2, '1', '123-45-67890', '(주)한빛상사', '김한빛',"
                                 " '서울특별시 중구 세종대로 110', %4, '123-45-' || lpad(mod(:i, 5000), 5, '0'),"
                                 " '거래처 ' || mod(:i, 5000), '대표', '부산광역시 중구 중앙대로 1',"
                                 " '복사용지 A4 ' || mod(:i, 300), mod(:i, 997) * 1000, mod(:i, 997) * 100, 0,"
                                 " mod(:i, 997) * 1100, iif(mod(:i, 13) = 0, '월말 결제', ''), 5, 'W1', '본사 창고',"
                                 " '    -  -  ', 'E1', '영업부', 'P1', '김영업', 0, '0', '0', 0);")
                      .arg(key, date, prod, cust)
                + tail);
    tx.commit();
}

void addProducts(const QSqlDatabase& db, int from, int to)
{
    Transaction tx(db);
    run(db, QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin"
                           " insert into Prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in,"
                           " pd_stock, pd_duty, pd_memo, pd_enable, pdo_org_pk) values ('P' || lpad(:i, 6, '0'),"
                           " 'A' || lpad(:i, 6, '0'), '무선 마우스 M-' || :i, '10x20', 'EA', '12,000', '9,500', 10,"
                           " 'F', '', 'T', ''); i = i + 1; end end")
                .arg(from)
                .arg(to));
    tx.commit();
}

// The books' own indexes and the totals' triggers off while a large fill runs;
// afterwards the indexes are rebuilt in one sort each and the totals made from
// the rows, which is quicker than keeping them up row by row.
void setBulk(const QSqlDatabase& db, bool bulk)
{
    QStringList names;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$index_name starting with 'IX_'"
                              " and trim(rdb$relation_name) in ('COLLECTBOOK', 'STOCKBOOK', 'TRANSSALE1', 'TRANSSALE2',"
                              " 'CPO_LOG')"));
        while (q.next())
            names << q.value(0).toString();
    }
    const QString state = bulk ? QStringLiteral("inactive") : QStringLiteral("active");
    for (const QString& n : names)
        run(db, QStringLiteral("alter index %1 %2").arg(n, state));
    for (const char* trigger : {"stockbook_totals", "collectbook_totals"})
        run(db, QStringLiteral("alter trigger %1 %2").arg(QLatin1String(trigger), state));
    if (!bulk) {
        Transaction tx(db);
        StockBook::rebuildTotals(tx);
        CollectBook::rebuildTotals(tx);
        tx.commit();
    }
}

// ---- the statement save


struct Pair {
    double value = 0, floor = 0;
};

// Microseconds per save and per fold after it, next to the plain save.
BenchDb::SaveFigures saves(const QSqlDatabase& db, int count)
{
    static int plainKey = 0;
    const SaleStatement base = PlainSale::statement(6);
    return BenchDb::measureSaves(
        count,
        [&] {
            SaleStatement s = base;
            if (SaleStatementStore::save(db, s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                std::exit(1);
        },
        [&] { PlainSale::plainSave(db, base, QStringLiteral("9%1").arg(++plainKey, 16, 10, QLatin1Char('0'))); });
}

// ---- current stock and a customer's balance

// Current stock through the totals, and the floor: the totals table alone, read.
Pair stock(const QSqlDatabase& db)
{
    Pair p;
    p.value = medianMicros(9, [&] { StockBook::currentStock(db, kToday); }) / 1e3;
    p.floor = medianMicros(9, [&] {
                  QSqlQuery q(db);
                  q.setForwardOnly(true);
                  q.exec(QStringLiteral("select pd_pk, sbt_qty from StockTotal"));
                  BenchDb::readAll(q);
              })
        / 1e3;
    return p;
}

// The balance before a statement of the customer's last month, and the plain
// sum of the same rows in one statement.
QString bigKey;
Money plainBalance(const QSqlDatabase& db, const QString& date, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select cast(sum(ts_total) as varchar(40)) as t, cast(sum(cb_total) as varchar(40)) as c"));
    q.add(QStringLiteral("  from CollectBook where cust_pk = 'CBIG' and cb_date <= :d and (cb_date < :d or cb_pk < :k)"));
    q.add(QStringLiteral("   and cb_pk <> :k and cb_origin in ('TRS', 'CBC', 'CBI')"));
    q.add(QStringLiteral(" plan (CollectBook index (ix_collectbook_cust_date))"));
    q.param(QStringLiteral("d"), date).param(QStringLiteral("k"), key);
    q.open();
    return Money::parse(q.text(QStringLiteral("t")).trimmed()) - Money::parse(q.text(QStringLiteral("c")).trimmed());
}

Pair balance(const QSqlDatabase& db, int* rows, bool* equal)
{
    Query last(db, QStringLiteral("select max(cb_date) as d, count(*) as n from CollectBook where cust_pk = 'CBIG'"));
    last.open();
    const QString date = last.text(QStringLiteral("d"));
    *rows = last.value(QStringLiteral("n")).toInt();
    const QString key = QStringLiteral("1") + QString(16, QLatin1Char('9'));
    Money kept, plain;
    Pair p;
    p.value = medianMicros(15, [&] {
                  kept = CollectBook::previousBalance(db, CollectBook::Balance::Receivable, QStringLiteral("CBIG"), date, key);
              })
        / 1e3;
    p.floor = medianMicros(15, [&] { plain = plainBalance(db, date, key); }) / 1e3;
    *equal = kept == plain;
    return p;
}

// ---- the statement list

struct ListFigures {
    double before = 0, afterAll = 0, afterMonth = 0;
    double month = 0, monthAfterAll = 0, all = 0;
    int rows = 0;
};

ListFigures statementList()
{
    ListFigures f;
    auto* list = new TfrmTransSale;
    list->resize(1080, 640);
    list->show();
    QApplication::processEvents();
    const auto month = [&] {
        QElapsedTimer t;
        t.start();
        list->dpDate1->setMaskedText(QStringLiteral("2022-03-01"));
        list->dpDate2->setMaskedText(QStringLiteral("2022-03-31"));
        list->sbDate->click();
        readToEnd(list, TfrmTransSale::PageDate);
        QApplication::processEvents();
        return t.nsecsElapsed() / 1e6;
    };
    list->chGroup->setChecked(false);
    f.month = month();
    f.before = BenchDb::residentMb();
    QElapsedTimer t;
    t.start();
    list->sbDateAll->click();
    readToEnd(list, TfrmTransSale::PageDate);
    QApplication::processEvents();
    f.all = t.nsecsElapsed() / 1e6;
    f.rows = list->stTransDate->dataRowCount();
    f.afterAll = BenchDb::residentMb();
    f.monthAfterAll = month();
    f.afterMonth = BenchDb::residentMb();
    delete list;
    return f;
}

// ---- the product picker

struct PickerFigures {
    double first = 0, again = 0, floor = 0, floorFirst = 0, wholeFloor = 0;
    double firstWhole = 0, againWhole = 0;   // until every product is in the grid
    int rows = 0;                            // shown at first
};

// Stock rows [from, to) over `products` products, every product moved.
void fillStock(const QSqlDatabase& db, int from, int to, int products)
{
    Transaction tx(db);
    run(db, QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin"
                           " insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin)"
                           " values ('1' || lpad(:i / 10, 16, '0'),"
                           " cast(dateadd(mod(:i / 50, 1800) day to date '2020-01-01') as varchar(10)),"
                           " iif(mod(:i, 3) = 0, '1', '2'), 'P' || lpad(mod(:i, %3), 6, '0'), mod(:i, 9) + 1, 1000,"
                           " iif(mod(:i, 3) = 0, 'TRP', 'TRS')); i = i + 1; end end")
                .arg(from)
                .arg(to)
                .arg(products));
    tx.commit();
}

PickerFigures picker(const QSqlDatabase& db, int products)
{
    PickerFigures f;
    // The calling screen, shown and painted before the first opening: in the
    // program the main window and a statement screen are up by then, so the
    // widgets' style and the Korean glyphs are loaded already (the floor, run
    // after the picker, finds them so too).
    QWidget host;
    host.resize(1000, 600);
    {
        auto* lay = new QVBoxLayout(&host);
        auto* tabs = new QTabWidget(&host);
        auto* grid = new StringGrid(tabs);
        grid->setColCount(13);
        grid->setRowCountWithHeader(21);
        for (int r = 1; r <= 20; ++r)
            for (int c = 0; c < 13; ++c)
                grid->setCell(c, r, c % 2 ? QStringLiteral("무선 마우스 M-%1").arg(r) : QStringLiteral("12,%1").arg(r));
        tabs->addTab(grid, QStringLiteral("거래명세서"));
        auto* bar = new QHBoxLayout;
        auto* combo = new QComboBox(&host);
        combo->addItems({QStringLiteral("상품명"), QStringLiteral("상품코드")});
        bar->addWidget(combo);
        bar->addWidget(new QLineEdit(QStringLiteral("무선 마우스"), &host));
        bar->addWidget(new QPushButton(QStringLiteral("검색"), &host));
        bar->addWidget(new QLabel(QStringLiteral("1 / 20"), &host));
        lay->addLayout(bar);
        lay->addWidget(tabs);
        host.show();
        QApplication::processEvents();
    }
    double shown = 0, whole = 0;
    QElapsedTimer t;
    setModalHandler([&](QDialog* d) {
        auto* picker = static_cast<TfrmFindProd*>(d);
        d->show();
        QApplication::processEvents();
        shown = t.nsecsElapsed() / 1e6;
        f.rows = picker->stProd->rowCountWithHeader() - 1;
        while (picker->stProd->rowCountWithHeader() - 1 < products)
            QApplication::processEvents();
        whole = t.nsecsElapsed() / 1e6;
        d->hide();
        return int(QDialog::Rejected);
    });
    const auto open = [&] {
        t.start();
        openFindProd(&host, QStringLiteral("STLI"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::pair{shown, whole};
    };
    // The floor: the rows the picker shows at first, the first 300 products in
    // its order with their stock up to today (the running totals less the rows
    // dated later), read by one plain statement into a plain model, in a plain
    // window painted.
    const auto floorOnce = [&db] {
        QElapsedTimer w;
        w.start();
        QTableView view;
        view.resize(722, 491);
        QStandardItemModel model;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "select first 300 p.pd_pk, p.pd_code, p.pd_name, p.pd_size, p.pd_prc_out, p.pd_prc_in,"
            " p.pd_unit, p.pd_stock, p.pd_duty, p.pdo_org_pk,"
            " coalesce((select sum(sbt_qty) from StockTotal s where s.pd_pk = p.pd_pk), 0)"
            " - coalesce((select sum(iif(b.sb_io = '1', b.pd_qty, iif(b.sb_io = '2', -b.pd_qty, 0))) * 10000"
            "   from StockBook b where b.pd_pk = p.pd_pk and b.sb_date > ?), 0),"
            " p.pd_memo, p.pd_enable"
            " from Prod1 p order by p.pd_code, p.pd_name, p.pd_pk"));
        q.addBindValue(kToday);
        q.exec();
        BenchDb::appendRows(model, q);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
        return w.nsecsElapsed() / 1e6;
    };
    std::tie(f.first, f.firstWhole) = open();
    std::vector<double> again, againWhole;
    for (int i = 0; i < 3; ++i) {
        const auto [a, w] = open();
        again.push_back(a);
        againWhole.push_back(w);
    }
    f.again = median(again);
    f.againWhole = median(againWhole);
    {
        // The first open meets the floor's own first run: the connection opened
        // again, so that the engine reads the tables and their pages afresh for
        // it as it did for the picker's first open.
        QSqlDatabase again = db;
        again.close();
        if (!again.open()) {
            std::fprintf(stderr, "reconnect: %s\n", qPrintable(again.lastError().text()));
            std::exit(1);
        }
        f.floorFirst = floorOnce();
        std::vector<double> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(floorOnce());
        f.floor = median(times);
    }
    // The whole list's floor: the product list and the running totals read by plain queries.
    f.wholeFloor = medianMicros(3, [&] {
                  QSqlQuery q(db);
                  q.setForwardOnly(true);
                  q.exec(QStringLiteral("select pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_enable, pd_prc_out,"
                                        " pd_prc_in, pd_stock, pd_duty, pd_memo, pdo_org_pk from Prod1"
                                        " order by pd_code, pd_name"));
                  BenchDb::readAll(q);
                  QSqlQuery s(db);
                  s.setForwardOnly(true);
                  s.exec(QStringLiteral("select pd_pk, sbt_qty from StockTotal"));
                  BenchDb::readAll(s);
              })
        / 1e3;
    setModalHandler({});
    return f;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    int big = 100000;
    QStringList parts;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        bool number = false;
        const int n = a.toInt(&number);
        if (number)
            big = std::max(20000, n);
        else if (a == QLatin1String("launch") || a == QLatin1String("books") || a == QLatin1String("picker"))
            parts << a;
        else if (a.startsWith(QLatin1String("keep=")))
            keep = a.mid(5);
        else {
            std::fprintf(stderr, "usage: speed_bench [N] [launch] [books] [picker] [keep=FOLDER]\n");
            return 2;
        }
    }
    const auto runs = [&parts](const char* part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    const int small = 10000;
    const int products = big / 10;
    const int saveCount = 15;
    Session::localToday = [] { return QDate::fromString(kToday, Qt::ISODate); };

    std::printf("speed_bench: N = %d (products %d, statements %d, the big customer %d money-book rows)\n", big,
                products, big / 5, big / 10);

    // 1. Launch: the program started as a process of its own.
    Launches launch;
    QString noLaunch, launchLoad;
    bool launched = false;
    if (runs("launch")) {
        launched = launches(15, &launch, &noLaunch);
        launchLoad = BenchDb::load();
        std::fflush(stdout);
    }

    std::pair<double, double> signIn;
    BenchDb::SaveFigures saveSmall, saveBig;
    QString saveSmallLoad, saveBigLoad;
    Pair stockSmall, stockBig, balanceSmall, balanceBig;
    int balanceRowsSmall = 0, balanceRowsBig = 0;
    bool balanceEqualSmall = false, balanceEqualBig = false;
    ListFigures list;
    QElapsedTimer fill;
    if (runs("books")) {
        QTemporaryDir dir;
        auto dm = std::make_unique<TfrmDM1>();
        if (!BenchDb::open(*dm, dir.path()))
            return 1;
        const QSqlDatabase db = dm->main();
        signIn = signInMemory(db);
        fill.start();
        addProducts(db, 0, kStockProducts);
        setBulk(db, true);
        fillBooks(db, 0, small, kStockProducts);
        setBulk(db, false);
        std::printf("filled to %d rows in each book in %.1f s\n", small, fill.nsecsElapsed() / 1e9);
        std::fflush(stdout);

        saveSmall = saves(db, saveCount);
        saveSmallLoad = BenchDb::load();
        stockSmall = stock(db);
        balanceSmall = balance(db, &balanceRowsSmall, &balanceEqualSmall);

        fill.restart();
        setBulk(db, true);
        for (int from = small; from < big; from += 250000)
            fillBooks(db, from, std::min(big, from + 250000), kStockProducts);
        setBulk(db, false);
        std::printf("filled to %d rows in each book in %.1f s\n\n", big, fill.nsecsElapsed() / 1e9);
        std::fflush(stdout);

        saveBig = saves(db, saveCount);
        saveBigLoad = BenchDb::load();
        stockBig = stock(db);
        balanceBig = balance(db, &balanceRowsBig, &balanceEqualBig);
        list = statementList();
    }

    // The picker on a database of its own: N/10 products, every one moved, N stock rows.
    PickerFigures pick;
    QString pickLoad;
    QTemporaryDir pickerDir;
    auto pickerDm = std::make_unique<TfrmDM1>();
    if (runs("picker")) {
        const QString folder = keep.isEmpty() ? pickerDir.path() : keep;
        // A kept database is used again only once its fill for this N was whole.
        const QString filled = QDir(folder).filePath(QStringLiteral("picker-filled-%1").arg(big));
        if (!keep.isEmpty() && QFile::exists(filled) && QFile::exists(BenchDb::mainFile(folder))) {
            TfrmDM1::setForceEmbedded(true);
            AppPaths::setProgramFolder(folder);
            if (!BenchDb::connect(*pickerDm, folder))
                return 1;
            std::printf("picker database: kept in %s\n\n", qPrintable(folder));
        } else {
            if (!keep.isEmpty() && QDir(folder).exists() && !QDir(folder).isEmpty()) {
                std::fprintf(stderr, "keep=%s: not a kept picker database of N = %d; give a new or empty folder\n",
                             qPrintable(folder), big);
                return 2;
            }
            if (!QDir().mkpath(folder) || !BenchDb::open(*pickerDm, folder))
                return 1;
            const QSqlDatabase pdb = pickerDm->main();
            fill.restart();
            addProducts(pdb, 0, products);
            setBulk(pdb, true);
            for (int from = 0; from < big; from += 250000)
                fillStock(pdb, from, std::min(big, from + 250000), products);
            setBulk(pdb, false);
            std::printf("picker database: %d products, %d stock rows in %.1f s\n\n", products, big,
                        fill.nsecsElapsed() / 1e9);
            QFile marker(filled);
            if (!keep.isEmpty())
                marker.open(QIODevice::WriteOnly);
        }
        pick = picker(pickerDm->main(), products);
        pickLoad = BenchDb::load();
    }

    std::printf("%-58s %10s %10s %8s\n", "figure", "measured", "floor", "ratio");
    if (launched) {
        const double program = median(launch.program), floor = median(launch.floor), bare = median(launch.bare);
        const auto spread = [](const std::vector<double>& v) {
            return QStringLiteral("%1-%2").arg(*std::min_element(v.begin(), v.end()), 0, 'f', 0)
                .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 0);
        };
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx  (program %s, floor %s ms; %s)\n",
                    "launch -> sign-in shown (floor: splash, loop, menus)", program, floor, program / floor,
                    qPrintable(spread(launch.program)), qPrintable(spread(launch.floor)), qPrintable(launchLoad));
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx  (bare %s ms)\n", "  the same beside a bare window's process", program,
                    bare, program / bare, qPrintable(spread(launch.bare)));
    }
    else if (runs("launch"))
        std::printf("%-58s not measured: %s\n", "launch -> sign-in shown", qPrintable(noLaunch));
    // The floor: the same rows written plainly, each table's insert prepared once
    // per save, in one transaction, through the same triggers.
    char label[120];
    if (runs("books")) {
        const auto save = [](const char* label, const BenchDb::SaveFigures& p, const QString& load) {
            std::printf("%-58s %8.2f ms %8.2f ms %7.2fx  (%s)\n", label, p.store / 1e3, p.plain / 1e3, p.store / p.plain,
                        qPrintable(load));
            std::printf("%-58s %8.2f ms %8.2f ms %7.2fx\n", "  with the event loop's turn after it", (p.store + p.loop) / 1e3,
                        p.plain / 1e3, (p.store + p.loop) / p.plain);
            std::printf("%-58s %8.2f ms\n", "  the fold on its own thread, until done", p.fold / 1e3);
        };
        save("statement save, store vs plain (prepared once), 10,000", saveSmall, saveSmallLoad);
        std::snprintf(label, sizeof label, "statement save, store vs plain (prepared once), %d", big);
        save(label, saveBig, saveBigLoad);
        std::printf("%-58s %8.2fx %8.2fx\n", "  growth of the save from 10,000", saveBig.store / saveSmall.store,
                    saveBig.plain / saveSmall.plain);
        std::printf("%-58s %8.2fx\n", "  growth of the fold from 10,000", saveBig.fold / saveSmall.fold);
        const auto two = [](const char* l, const Pair& p) {
            std::printf("%-58s %8.2f ms %8.2f ms %7.2fx\n", l, p.value, p.floor, p.value / p.floor);
        };
        two("current stock from the totals, 10,000 stock rows", stockSmall);
        std::snprintf(label, sizeof label, "current stock from the totals, %d stock rows", big);
        two(label, stockBig);
        std::printf("%-58s %8.2fx %8.2fx\n", "  growth of the read from 10,000", stockBig.value / stockSmall.value,
                    stockBig.floor / stockSmall.floor);
        std::snprintf(label, sizeof label, "previous balance, customer of %d rows (floor: plain sum)", balanceRowsSmall);
        two(label, balanceSmall);
        std::snprintf(label, sizeof label, "previous balance, customer of %d rows (floor: plain sum)", balanceRowsBig);
        two(label, balanceBig);
        std::printf("%-58s %s\n", "  kept balance equals the plain sum", balanceEqualSmall && balanceEqualBig ? "yes" : "NO");
        std::printf("%-58s %7.1f MB %7.1f MB   +%.1f MB\n", "sign-in's password check: peak (floor: before it)",
                    signIn.second, signIn.first, signIn.second - signIn.first);
        std::snprintf(label, sizeof label, "statement list \"전체\", %d rows: resident (floor: before)", list.rows);
        std::printf("%-58s %7.1f MB %7.1f MB   +%.1f MB\n", label, list.afterAll, list.before, list.afterAll - list.before);
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx\n", "  a month listed right after \"전체\" (floor: before it)",
                    list.monthAfterAll, list.month, list.monthAfterAll / list.month);
        std::printf("%-58s %7.1f MB\n", "  resident after that month", list.afterMonth);
        std::printf("%-58s %8.1f ms\n", "  \"전체\" until every row, count and total are in", list.all);
    }
    if (runs("picker")) {
        std::snprintf(label, sizeof label, "picker, %d products: first open -> %d rows (floor: its first)", products,
                      pick.rows);
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx  (%s)\n", label, pick.first, pick.floorFirst,
                    pick.first / pick.floorFirst, qPrintable(pickLoad));
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx\n", "  first open -> every product in (floor: list + totals read)",
                    pick.firstWhole, pick.wholeFloor, pick.firstWhole / pick.wholeFloor);
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx\n", "  later opens -> rows shown", pick.again, pick.floor,
                    pick.again / pick.floor);
        std::printf("%-58s %8.1f ms %8.1f ms %7.2fx\n", "  later opens -> every product in", pick.againWhole, pick.wholeFloor,
                    pick.againWhole / pick.wholeFloor);
    }
    return 0;
}
