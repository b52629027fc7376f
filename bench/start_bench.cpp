#include "BenchDb.h"
// The start after an unclean end and the conversion from 8 KB pages, on a book
// of 1,000,000 sales and 1,000,000 purchase lines (200,000 statements a side,
// a stock row for every line, a money-book row for every statement, 20,000
// products, 5,000 customers), each beside its floor in the same run:
//   the start after an unclean end (the note of a killed run beside the file):
//     the program's start, from opening the databases to ready, step by step,
//     beside the engine's online validation of the same file alone, and the
//     validation of the tables the comparison reads that a start owing the
//     comparison runs when nothing else in its run validated the file;
//   while the kept sums are compared behind the main window after it, on this
//     PC and again through a server with another PC saving: the first 20-line
//     sales statement saved and those after it, and the statements of the
//     product list and of a month's sales statement list, each beside the same
//     with nothing owed (before it and after it), and beside the same with the
//     comparison's own reads beside and nothing owed (what reading the whole
//     book beside costs whatever the saves do); and the comparison's own time;
//   the conversion of the same book made at 8 KB pages, as the sign-in runs it
//     (the program's backup first, the copy, its check, the swap), beside
//     gbak -b plus gbak -c of the same file, and the comparison after it.
//   start_bench [folder]      (QVL_BENCH_DIR or a temporary folder by default;
//                             QVL_BENCH_NO_SERVER=1 leaves out the run through a server;
//                             QVL_BENCH_PARTS=1 also times the sums' comparison kind by kind,
//                             beside the plainest reads of the same rows, and their remake
//                             part by part; QVL_BENCH_START_ONLY=1 leaves
//                             out the conversion; QVL_BENCH_CACHE_PAGES=N measures with a
//                             page cache of N pages instead of the program's)
// The filled book is kept in the folder and used again by the next run.
#include "books/CollectBook.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/LineMonthTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "documents/SaleStatementStore.h"
#include "reports/StockReports.h"
#include "sales/SaleStatementList.h"
#include "shell/KeptSumsLater.h"
#include "FirebirdServer.h"
#include "PlainSale.h"
#include "StartBook.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/DM1.h"
#include "data/DbSettings.h"
#include "data/BookGate.h"
#include "data/EngineValidation.h"
#include "data/RunMarker.h"
#include "data/EngineCache.h"
#include "data/Schema.h"
#include "setup/CleanEnd.h"
#include "setup/Maintenance.h"
#include "setup/PageConversion.h"
#include "setup/BackupEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <memory>
#include <QDate>
#include <atomic>

namespace {

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(program), qPrintable(args.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

using StartBook::TimedReport;

// The note a killed run leaves beside the database: a process of this PC that is gone.
void leaveNote(const QString& dbFile)
{
    QFile note(RunMarker::notePath(dbFile));
    note.open(QIODevice::WriteOnly | QIODevice::Truncate);
    note.write("4194000\nqvl\n" + QHostInfo::localHostName().toUtf8() + "\n");
}

using StartBook::closeFile;
using StartBook::openFile;

// The kept sums' comparison a conversion left owed, as the program runs it
// behind the main window; ms.
double owedComparison(const QString& name, const QString& file)
{
    if (!KeptSumsCheck::owed(file))
        return 0;
    QElapsedTimer t;
    t.start();
    const KeptSumsCheck::Result r
        = KeptSumsCheck::run(name, file, UserLogContext{QString(), QStringLiteral("bench"), true, {}, {}}, nullptr, true);
    const double ms = t.nsecsElapsed() / 1e6;
    if (r.kind != KeptSumsCheck::Result::Kind::Same)
        std::printf("    the comparison: %s %s\n", qPrintable(r.tables.join(QLatin1Char(' '))), qPrintable(r.engineText));
    return ms;
}

// The start after an unclean end as the sign-in runs it, on the main PC, to
// ready (the main window); ms. The comparison it owes is left for after it.
double uncleanStart(const QString& folder, const QString& mainFile, const QString& refFile)
{
    leaveNote(mainFile);
    TimedReport report;
    const StartBook::Start start = StartBook::signInStart(folder, mainFile, refFile, report);
    if (!start.ready)
        std::printf("    stopped: %s\n", qPrintable(report.m_told.join(QStringLiteral(" | "))));
    return start.ms;
}

// Where the kept sums' remake goes: each book's part made anew (rolled back),
// beside reading the same rows grouped and reading the kept table grouped.
void remakeByPart(const QString& mainFile)
{
    struct Part {
        const char* name;
        void (*remake)(Transaction&);
        const char* rowsGrouped;   // the remake's own grouping, read only
        const char* keptGrouped;   // the kept table added up per key
    };
    const Part parts[] = {
        {"stock (StockTotal, StockTotalWh)", StockBook::rebuildTotals,
         "select count(*) from (select pd_pk || '' as p, coalesce(hq2_pk, '') as w, sum(pd_qty) as q, count(*) as n from StockBook group by 1, 2)",
         "select count(*) from (select pd_pk, hq2_pk, sum(sbw_qty) as q, sum(sbw_rows) as n from StockTotalWh group by 1, 2)"},
        {"balances (CollectTotal)", CollectBook::rebuildTotals, nullptr, nullptr},
        {"department months (SaleOrgTotal)", SaleOrgTotals::rebuild, nullptr, nullptr},
        {"stock months (StockMonthSums)", StockMonths::rebuild,
         "select count(*) from (select sale_total_key(sb_date) as k, pd_pk, count(*) as n, sum(pd_qty) as q, sum(mg_amt) as m from StockBook group by 1, 2)",
         "select count(*) from (select smt_key, pd_pk, sum(smt_rows) as n, sum(smt_qty) as q, sum(smt_sale_amt) as a from StockMonthTotal group by 1, 2)"},
        {"line months (LineMonthSums)", LineMonthTotals::rebuild,
         "select count(*) from (select sale_total_key(ts_date) as k, pd_pk, pd_code, pd_name, count(*) as n, sum(pd_qty) as q,"
         " sum(pd_supply) as s, sum(pd_tax) as t from (select ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax"
         " from TransSale2 union all select ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax from TransPurc2)"
         " where ts_date is not null group by 1, 2, 3, 4)",
         "select count(*) from (select lmt_side, lmt_key, pd_pk, sum(lmt_rows) as n, sum(lmt_qty) as q, sum(lmt_supply) as s,"
         " sum(lmt_tax) as t from LineMonthTotal group by 1, 2, 3)"},
    };
    std::printf("\nthe kept sums made anew, part by part (each rolled back)\n");
    for (const Part& part : parts) {
        const QString name = QStringLiteral("part");
        {
            const QSqlDatabase db = openFile(name, mainFile);
            const auto timed = [&](const char* sql) {
                if (!sql)
                    return -1.0;
                QElapsedTimer t;
                t.start();
                if (!BenchDb::exec(db, QString::fromLatin1(sql)))
                    return -1.0;
                return t.nsecsElapsed() / 1e6;
            };
            const double rows = timed(part.rowsGrouped), kept = timed(part.keptGrouped);
            QElapsedTimer t;
            t.start();
            double made = 0;
            {
                Transaction tx(db);
                part.remake(tx);
                made = t.nsecsElapsed() / 1e6;
            }
            const double undone = t.nsecsElapsed() / 1e6 - made;
            std::printf("  %-36s made %9.0f ms (undone %7.0f ms)", part.name, made, undone);
            if (rows >= 0)
                std::printf("; read grouped: rows %7.0f ms, kept %7.0f ms", rows, kept);
            std::printf("\n");
        }
        closeFile(name);
    }
}

// The comparison of the kept sums with the rows, kind by kind, one after
// another, beside the plainest statements that read the same: each table's
// rows grouped by its keys with their sums, and its kept rows read whole.
void compareByKind(const QString& mainFile)
{
    std::printf("\nthe kept sums compared with the rows, kind by kind (one at a time)\n");
    const QString name = QStringLiteral("compare");
    {
        const QSqlDatabase db = openFile(name, mainFile);
        const auto timed = [&db](const QString& sql) {
            QElapsedTimer t;
            t.start();
            return BenchDb::exec(db, sql) ? t.nsecsElapsed() / 1e6 : -1.0;
        };
        for (const KeptTotals::Kind* kind : KeptTotals::kinds()) {
            QElapsedTimer t;
            t.start();
            const QStringList differ = KeptTotals::differing(db, *kind);
            const qint64 compared = t.elapsed();
            double grouped = 0, kept = 0;
            QStringList read;
            for (const KeptTotals::Fill& f : kind->fills) {
                QStringList sums{QStringLiteral("count(*) as n")};
                for (const QString& m : f.money + f.units)
                    sums << QStringLiteral("sum(%1) as s%2").arg(m).arg(sums.size());
                grouped += timed(QStringLiteral("select count(*) from (select %1, %2 from %3 r group by %1)")
                                     .arg(f.keys.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), f.rows));
                if (!read.contains(f.reads)) {
                    read << f.reads;
                    kept += timed(QStringLiteral("select count(*) from %1").arg(f.reads));
                }
            }
            std::printf("  %-36s %9lld ms   plainly: rows grouped %7.0f ms + kept read %7.0f ms = %.2fx%s\n",
                        qPrintable(kind->name), compared, grouped, kept, compared / (grouped + kept),
                        differ.isEmpty() ? "" : qPrintable(QStringLiteral("  differ: ") + differ.join(QLatin1Char(' '))));
        }
    }
    closeFile(name);
}

// What the user meets while the comparison runs behind the main window.
struct Meets {
    std::vector<double> saves, otherSaves, products, statements, stock;
};

// Each save on keys of its own, drawn as the book was filled (a day of 2024, a
// customer, a department and employee, 20 products): a user's saves reach
// keys of an office's size, and no run makes the next one's keys larger.
SaleStatement spread(const SaleStatement& base)
{
    static int n = 0;
    return PlainSale::spread(base, ++n);
}

double timedSave(const QSqlDatabase& db, const SaleStatement& base)
{
    return PlainSale::storeSaveMillis(db, spread(base));
}

// The product list's statement, every product read.
double productList(const QSqlDatabase& db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select a.*, case b.pdo_level when '1' then b.pdo_cat1_name when '2' then b.pdo_cat2_name"
                             " when '3' then b.pdo_cat3_name else '' end as org_name"
                             " from prod1 a left outer join prod_org b on a.pdo_org_pk = b.pdo_org_pk order by a.pd_code"));
    q.exec();
    BenchDb::readAll(q);
    return t.nsecsElapsed() / 1e6;
}

// The sales statement list's statement for a month, every row read.
double statementList(const QSqlDatabase& db)
{
    Query built(db);
    SaleStatementList::byPeriod(built, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(built.sql());
    q.bindValue(QStringLiteral(":ts_date1"), QStringLiteral("2024-03-01"));
    q.bindValue(QStringLiteral(":ts_date2"), QStringLiteral("2024-03-31"));
    q.exec();
    BenchDb::readAll(q);
    return t.nsecsElapsed() / 1e6;
}

// 재고조회 of every warehouse to a day, every product's row made.
double stockOnHand(const QSqlDatabase& db)
{
    StockReports::StockListFilter f;
    f.date2 = QStringLiteral("2024-06-30");
    QElapsedTimer t;
    t.start();
    const QList<QVariantList> rows = StockReports::stockList(db, f);
    if (rows.isEmpty())
        std::fprintf(stderr, "the stock list is empty\n");
    return t.nsecsElapsed() / 1e6;
}

// A user's pace: a save or a screen every few seconds.
template <typename Going>
void userPace(Going going)
{
    for (int i = 0; i < 20 && going(); ++i) {
        QThread::msleep(100);
        QCoreApplication::processEvents();
    }
}

void meet(Meets& m, const QSqlDatabase& db, const QSqlDatabase& other, const SaleStatement& base)
{
    m.saves.push_back(timedSave(db, base));
    if (other.isValid())
        m.otherSaves.push_back(timedSave(other, base));
    m.products.push_back(productList(db));
    m.statements.push_back(statementList(db));
    m.stock.push_back(stockOnHand(db));
}

double mid(const std::vector<double>& v)
{
    return v.empty() ? 0 : median(v);
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void printMeets(const char* what, const std::vector<double>& normal, const std::vector<double>& during,
                const std::vector<double>& floor)
{
    if (normal.empty())
        return;
    const double n = mid(normal), d = mid(during), f = mid(floor);
    std::printf("  %-44s %9.1f ms   %9.1f ms (worst %.1f)   %.2fx   %9.1f ms   %.2fx\n", what, n, d, worst(during), d / n, f,
                d / f);
}

// After an unclean end the kept sums are owed a comparison, which the main
// window runs behind the user's work (KeptSumsLater): the first save and those
// after it, another PC's saves when through a server, and two screens'
// statements, each beside the same with nothing owed, measured in this run.
void besideTheComparison(const QString& folder, const QString& mainFile, bool server)
{
    FirebirdServer fb;
    std::unique_ptr<ThroughServer> through;
    if (server) {
        QString why;
        if (!fb.start(&why)) {
            std::printf("  no server here: %s\n", qPrintable(why));
            return;
        }
        through = std::make_unique<ThroughServer>();
    }
    const bool owedBefore = KeptSumsCheck::owed(mainFile);
    const QString note = KeptSumsCheck::notePath(mainFile) + QStringLiteral(".aside");
    // Nothing owed for the normal figures.
    if (owedBefore)
        QFile::rename(KeptSumsCheck::notePath(mainFile), note);
    // The start after an unclean end checks the file whole before it connects,
    // and the sign-in hands what it found to the comparison, which then reads
    // no page again (LogIn): so here, before anything is timed.
    std::optional<BookGate::Findings> startFound;
    if (!server) {
        {
            QSqlDatabase like = openFile(QStringLiteral("start-check"), mainFile, false);
            startFound = BookGate::checkWhole(like, mainFile);
            startFound->file = mainFile;
        }
        closeFile(QStringLiteral("start-check"));
    }
    {
        TfrmDM1 dm;
        if (!BenchDb::connect(dm, folder, true))
            std::exit(1);
        // Every PC reads the owed state from the database: the start after the
        // unclean end left it there, and the normal figures are those of kept
        // sums found right.
        TotalsFolder::trust(dm.main());
        const QString otherName = QStringLiteral("other-pc");
        {
            QSqlDatabase other;
            if (server) {
                const DbSettings s = DbSettings::load();
                other = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), otherName);
                other.setHostName(QStringLiteral("127.0.0.1"));
                other.setDatabaseName(mainFile);
                other.setUserName(s.user);
                other.setPassword(s.password);
                other.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                if (!other.open()) {
                    std::fprintf(stderr, "the other PC cannot connect\n");
                    std::exit(1);
                }
            }
            const SaleStatement base = PlainSale::statement(6);
            Meets normal, during;
            timedSave(dm.main(), base);   // the first save of a run reads its statements in
            if (other.isValid())
                timedSave(other, base);
            for (int i = 0; i < 5; ++i)
                meet(normal, dm.main(), other, base);
            std::printf("  nothing owed before (medians of 5): save %.1f ms%s, product list %.1f ms, statement list %.1f ms,"
                        " stock on hand %.1f ms\n",
                        mid(normal.saves),
                        other.isValid() ? qPrintable(QStringLiteral(", another PC's save %1 ms").arg(mid(normal.otherSaves), 0, 'f', 1))
                                        : "",
                        mid(normal.products), mid(normal.statements), mid(normal.stock));

            // The floor: the comparison's own reads beside, with nothing owed,
            // so that every save and screen takes its figures from the kept sums.
            Meets floor;
            double readsMs = 0;
            {
                std::atomic<bool> read{false};
                std::unique_ptr<QThread> reads(QThread::create([&read, &readsMs, likeName = dm.main().connectionName()] {
                    QElapsedTimer t;
                    t.start();
                    try {
                        KeptTotals::differingKinds(likeName, {}, nullptr, true);
                    } catch (const DbError& e) {
                        std::fprintf(stderr, "the comparison's reads: %s\n", qPrintable(e.message()));
                    }
                    readsMs = t.nsecsElapsed() / 1e6;
                    read = true;
                }));
                reads->start();
                while (!read) {
                    meet(floor, dm.main(), other, base);
                    userPace([&read] { return !read; });
                }
                reads->wait();
            }
            std::printf("  nothing owed, the comparison's reads beside (medians of %zu): save %.1f ms%s, product list %.1f ms,"
                        " statement list %.1f ms, stock on hand %.1f ms\n",
                        floor.saves.size(), mid(floor.saves),
                        other.isValid() ? qPrintable(QStringLiteral(", another PC's save %1 ms").arg(mid(floor.otherSaves), 0, 'f', 1))
                                        : "",
                        mid(floor.products), mid(floor.statements), mid(floor.stock));

            if (owedBefore)
                QFile::rename(note, KeptSumsCheck::notePath(mainFile));
            else
                KeptSumsCheck::owe(mainFile);
            QElapsedTimer clock;
            clock.start();
            KeptSumsLater::startIfOwed(dm.main(), mainFile, UserLogContext{QString(), QStringLiteral("bench"), true, {}, {}},
                                       nullptr, startFound);
            const double first = timedSave(dm.main(), base);
            const double otherFirst = other.isValid() ? timedSave(other, base) : 0;
            std::printf("  the first save after it: %.1f ms%s\n", first,
                        other.isValid() ? qPrintable(QStringLiteral(", another PC's %1 ms").arg(otherFirst, 0, 'f', 1)) : "");
            // The comparison's first minute, second by second: 재고조회 read
            // again as each second starts (or as the last read ends, if later).
            std::vector<std::pair<double, double>> firstMinute;
            const double normalStock = mid(normal.stock);
            while (KeptSumsLater::running() && clock.nsecsElapsed() < 60e9) {
                const double at = clock.nsecsElapsed() / 1e9;
                const double ms = stockOnHand(dm.main());
                firstMinute.emplace_back(at, ms);
                // What the comparison had found right when the read started.
                const QString right = KeptTotals::tableRight(dm.main(), StockBook::keptSums(), QStringLiteral("StockTotalWh"))
                    ? QStringLiteral("every warehouse")
                    : KeptTotals::valuesRight(dm.main(), StockBook::keptSums(), QStringLiteral("StockTotalWh")).join(QLatin1Char(' '));
                std::printf("    second %2d: 재고조회 %8.1f ms   %.2fx nothing owed   warehouses found right after it: %s\n",
                            static_cast<int>(at), ms, ms / normalStock, right.isEmpty() ? "none" : qPrintable(right));
                while (KeptSumsLater::running() && clock.nsecsElapsed() / 1e9 < std::floor(at) + 1) {
                    QThread::msleep(20);
                    QCoreApplication::processEvents();
                }
                QCoreApplication::processEvents();
            }
            double compared = 0;
            while (KeptSumsLater::running()) {
                meet(during, dm.main(), other, base);
                // As it goes: a long comparison on a loaded machine may outlast the run.
                std::printf("    at %5.0f s: save %.1f ms%s, product list %.1f ms, statement list %.1f ms, stock on hand %.1f ms\n",
                            clock.nsecsElapsed() / 1e9, during.saves.back(),
                            other.isValid() ? qPrintable(QStringLiteral(", another PC's %1 ms").arg(during.otherSaves.back(), 0, 'f', 1))
                                            : "",
                            during.products.back(), during.statements.back(), during.stock.back());
                userPace([] { return KeptSumsLater::running(); });
            }
            compared = clock.nsecsElapsed() / 1e6;
            // Nothing owed again: as many rounds after as before, for a machine
            // whose disk is slower at one time than at another.
            TotalsFolder::waitForFolds();
            for (int i = 0; i < 5; ++i)
                meet(normal, dm.main(), other, base);
            if (KeptSumsLater::lastResult().kind != KeptSumsCheck::Result::Kind::Same)
                std::printf("  the comparison: %s %s\n", qPrintable(KeptSumsLater::lastResult().tables.join(QLatin1Char(' '))),
                            qPrintable(KeptSumsLater::lastResult().engineText));
            const double normalSave = mid(normal.saves);
            // Beside each: the same with the comparison's reads beside and nothing owed.
            std::printf("  %-44s %12s   %22s           %s\n", "", "nothing owed", "while compared", "its reads beside");
            std::printf("  %-44s %12s   %22s           %s\n", "", "(before, after)", "", "(nothing owed)");
            const auto firstOf = [](const std::vector<double>& v) { return v.empty() ? 0.0 : v.front(); };
            std::printf("  %-44s %9.1f ms   %9.1f ms                %.2fx   %9.1f ms   %.2fx\n",
                        "the first save (20-line sales statement)", normalSave, first, first / normalSave,
                        firstOf(floor.saves), first / firstOf(floor.saves));
            printMeets("the saves after it", normal.saves, during.saves, floor.saves);
            if (other.isValid()) {
                const double otherNormal = mid(normal.otherSaves);
                std::printf("  %-44s %9.1f ms   %9.1f ms                %.2fx   %9.1f ms   %.2fx\n", "another PC's first save",
                            otherNormal, otherFirst, otherFirst / otherNormal, firstOf(floor.otherSaves),
                            otherFirst / firstOf(floor.otherSaves));
                printMeets("another PC's saves after it", normal.otherSaves, during.otherSaves, floor.otherSaves);
            }
            printMeets("the product list's statement (20,000 rows)", normal.products, during.products, floor.products);
            printMeets("a month of the sales statement list", normal.statements, during.statements, floor.statements);
            printMeets("재고조회, every warehouse (20,000 products)", normal.stock, during.stock, floor.stock);
            if (!firstMinute.empty()) {
                QStringList each;
                double worstFirst = 0;
                for (const auto& [at, ms] : firstMinute) {
                    each << QStringLiteral("%1 s %2").arg(static_cast<int>(at)).arg(ms / mid(normal.stock), 0, 'f', 2);
                    worstFirst = std::max(worstFirst, ms);
                }
                std::printf("  재고조회 in the first minute, each read by its second ÷ nothing owed (%zu reads, worst %.1f ms,"
                            " %.2fx):\n    %s\n",
                            firstMinute.size(), worstFirst, worstFirst / mid(normal.stock), qPrintable(each.join(QStringLiteral(", "))));
            }
            std::printf("  the comparison behind the main window      %9.0f ms (%zu rounds beside it); its reads alone %.0f ms\n",
                        compared, during.saves.size(), readsMs);
            other.close();
        }
        QSqlDatabase::removeDatabase(otherName);
        TotalsFolder::waitForFolds();
        dm.disconnectAll();
    }
    std::printf("  %s\n", qPrintable(BenchDb::load()));
}

// The check a start runs before the owed comparison when nothing in its run
// validated the file: the tables the comparison reads and the kept tables.
double pagesBeforeTheComparison(const QString& mainFile)
{
    double ms = 0;
    {
        const QSqlDatabase db = openFile(QStringLiteral("pages"), mainFile);
        QElapsedTimer t;
        t.start();
        const KeptSumsCheck::PageCheck c = KeptSumsCheck::checkPages(db, mainFile);
        ms = t.nsecsElapsed() / 1e6;
        if (c.kind != KeptSumsCheck::PageCheck::Kind::Sound)
            std::printf("    pages: %s\n", qPrintable(c.report.failure + EngineValidation::findingsForLog(c.report).left(300)));
    }
    closeFile(QStringLiteral("pages"));
    return ms;
}

double validationAlone(const QString& mainFile)
{
    double ms = 0;
    {
        const QSqlDatabase db = openFile(QStringLiteral("validate"), mainFile);
        QElapsedTimer t;
        t.start();
        const EngineValidation::Report r = EngineValidation::validate(db);
        ms = t.nsecsElapsed() / 1e6;
        if (!r.clean())
            std::printf("    validation: %s\n", qPrintable(r.failure + r.lines.join(QLatin1Char(' ')).left(300)));
    }
    closeFile(QStringLiteral("validate"));
    return ms;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    EngineCache::setPages(BenchDb::cacheSizes().front());
    const QString kept = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("QVL_BENCH_DIR");
    const QString folder = QDir(kept.isEmpty() ? tmp.path() : kept).absolutePath();
    QDir().mkpath(folder);
    const QString mainFile = BenchDb::mainFile(folder);
    const QString refFile = TfrmDM1::refPath(DbTarget{QStringLiteral("localhost"), folder});
    {
        TfrmDM1 dm;
        if (!StartBook::open(dm, folder))
            return 1;
        // As another PC: the start after an unclean end below owes the comparison it measures.
        BenchDb::bringForward(dm.main(), BenchDb::Forward::Owed);
        if (!BenchDb::useProgramSettings(dm, folder, true))
            return 1;
        std::printf("%s, %.2f GB; %s\n", qPrintable(BenchDb::engineSettings(dm.main())),
                    QFileInfo(mainFile).size() / 1073741824.0, qPrintable(BenchDb::load()));
        dm.disconnectAll();
    }

    std::printf("\nthe start after an unclean end\n");
    const double validation = validationAlone(mainFile);
    std::printf("  floor: the engine's online validation alone  %9.0f ms\n", validation);
    QElapsedTimer wholeClock;
    wholeClock.start();
    {
        const QSqlDatabase like = openFile(QStringLiteral("whole"), mainFile, false);
        const EngineValidation::Report whole = EngineValidation::validateWhole(like, mainFile);
        if (!whole.clean())
            std::printf("    whole: %s\n", qPrintable(whole.failure + EngineValidation::findingsForLog(whole).left(300)));
    }
    closeFile(QStringLiteral("whole"));
    const double wholeMs = wholeClock.nsecsElapsed() / 1e6;
    std::printf("  the engine's full check of the file alone    %9.0f ms   %.2fx the validation\n", wholeMs, wholeMs / validation);
    const double pages = pagesBeforeTheComparison(mainFile);
    std::printf("  the pages' check before an owed comparison   %9.0f ms   %.2fx the validation\n", pages, pages / validation);
    const double start = uncleanStart(folder, mainFile, refFile);
    std::printf("  the start, opened to ready                   %9.0f ms   %.2fx the validation\n", start, start / validation);
    std::printf("\nthen, while the kept sums are compared behind the main window, on this PC\n");
    besideTheComparison(folder, mainFile, false);
    if (!qEnvironmentVariableIsSet("QVL_BENCH_NO_SERVER")) {
        std::printf("\nthe same through a server, with another PC saving beside this one\n");
        besideTheComparison(folder, mainFile, true);
    }
    if (qEnvironmentVariableIsSet("QVL_BENCH_PARTS")) {
        compareByKind(mainFile);
        remakeByPart(mainFile);
    }
    if (qEnvironmentVariableIsSet("QVL_BENCH_START_ONLY"))
        return 0;

    // The same book at 8 KB pages, kept beside it for the next run.
    const QString eightKb = QDir(folder).filePath(QStringLiteral("QVLData-8k.fdb"));
    if (!QFile::exists(eightKb)) {
        QString error;
        QString made;
        {
            const QSqlDatabase like = openFile(QStringLiteral("like"), mainFile);
            made = PageConversion::copyAtPageSize(like, mainFile, &error, 8192);
        }
        closeFile(QStringLiteral("like"));
        if (made.isEmpty() || !QFile::rename(made, eightKb)) {
            std::fprintf(stderr, "cannot make the 8 KB book: %s\n", qPrintable(error));
            return 1;
        }
    }
    const QString work = QDir(folder).filePath(QStringLiteral("conversion"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString file = QDir(work).filePath(QStringLiteral("QVLData.fdb"));
    const QString fbk = QDir(work).filePath(QStringLiteral("plain.fbk"));
    const QString restored = QDir(work).filePath(QStringLiteral("plain.fdb"));

    std::printf("\nthe conversion from 8 KB pages\n");
    if (!QFile::copy(eightKb, file))
        return 1;
    QElapsedTimer t;
    t.start();
    if (!run(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file, fbk}))
        return 1;
    const double gbakB = t.nsecsElapsed() / 1e6;
    t.restart();
    if (!run(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-page_size"), QString::number(Schema::kPageSize),
                                      QStringLiteral("-user"), QStringLiteral("SYSDBA"), fbk, restored}))
        return 1;
    const double gbakC = t.nsecsElapsed() / 1e6;
    QFile::remove(fbk);
    QFile::remove(restored);
    std::printf("  floor: gbak -b %.0f ms + gbak -c %.0f ms     %9.0f ms\n", gbakB, gbakC, gbakB + gbakC);

    double conversion = 0;
    {
        const QSqlDatabase db = openFile(QStringLiteral("convert"), file);
        PageConversion c(db, file,
                         [db, file, work] { return BackupEngine(db, file).writeArchive(work, QStringLiteral("bench")); }, true);
        TimedReport report;
        c.setProgress([&report](const QString& step, double done) { report.step(step, done); });
        t.restart();
        const PageConversion::Result r = c.run();
        report.close();
        conversion = t.nsecsElapsed() / 1e6;
        if (r.kind != PageConversion::Result::Converted)
            std::printf("    not converted: %s\n", qPrintable(r.message().replace(QLatin1Char('\r'), QLatin1Char(' '))));
        const double behind = owedComparison(QStringLiteral("convert"), file);
        std::printf("  then behind the main window: the kept sums compared  %9.0f ms\n", behind);
    }
    closeFile(QStringLiteral("convert"));
    std::printf("  the conversion as the sign-in runs it        %9.0f ms   %.2fx gbak -b + gbak -c\n", conversion,
                conversion / (gbakB + gbakC));
    std::printf("%s\n", qPrintable(BenchDb::load()));
    QDir(work).removeRecursively();
    return 0;
}
