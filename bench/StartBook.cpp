/*
 * Fills a bench database by server-side loops, reopens it on later runs, and times the sign-in
 * maintenance over a main and a reference file. open() trusts a marker file in the folder: without
 * it the filling runs from the start, and the marker comes last. signInStart() registers two
 * closed connections, lets Maintenance::run open them through a callback, and drops them by name
 * once its own handles are gone. TimedReport receives the steps and prints a step when the next
 * one begins, so the last needs a close().
 */
#include "StartBook.h"
#include "BenchDb.h"

#include "data/DM1.h"
#include "data/DbSettings.h"
#include "books/UserLogBook.h"
#include "setup/CleanEnd.h"
#include "setup/Maintenance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace StartBook {

namespace {

// Lines a side; QVL_BENCH_LINES for a smaller book (a walk's).
const int kLines = qEnvironmentVariableIntValue("QVL_BENCH_LINES") > 0 ? qEnvironmentVariableIntValue("QVL_BENCH_LINES") : 1000000;

// A loop run by the engine in blocks of 50,000 rounds, each block committed on
// its own (:i counts on over the blocks).
bool chunked(const QSqlDatabase& db, int count, const QString& body)
{
    // A count of 200,000 makes four statements, the last with i from 150,000 to 199,999; a count
    // of 20,000 fits in one.
    const int block = 50000;
    for (int from = 0; from < count; from += block) {
        // The body goes in by the last arg(), so no later one can replace a percent mark inside
        // it. It must end with its own semicolon, because the step of i follows it directly.
        const QString sql = QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin %3 i = i + 1; end end")
                                .arg(from)
                                .arg(std::min(count, from + block))
                                .arg(body);
        // Blocks that ran before a failure stay stored, so a false here means a part-filled table.
        if (!BenchDb::exec(db, sql))
            return false;
    }
    return true;
}

// Keys are computed from :i on both sides instead of being looked up, so the expressions for
// statements, lines, stock and money rows must change together.
bool fill(const QSqlDatabase& db)
{
    const QString date = QStringLiteral("cast(dateadd(mod(:i / 5, 731) day to date '2023-01-01') as varchar(10))");
    const QString stock = BenchDb::stockBookInsert();
    // The multipliers given for %4, 7 and 11, share no factor with 20,000, so any 20,000 lines in
    // a row touch each product once. The inner mod repeats the product number, which gives the
    // line the same group key as the product's own row.
    const QString line = QStringLiteral(
        "insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty,"
        " pd_price, pd_supply, pd_tax, pdo_org_pk, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
        " values ('%2' || lpad(:i / 5, 16, '0'), lpad(mod(:i, 5), 3, '0'), %3,"
        " 'P' || lpad(mod(:i * %4, 20000), 6, '0'), 'A-' || mod(:i * %4, 20000), '상품 ' || mod(:i * %4, 20000),"
        " '규격', '개', mod(:i, 9) + 1, '%5', (mod(:i, 9) + 1) * %5, (mod(:i, 9) + 1) * %6,"
        " 'G' || lpad(mod(mod(:i * %4, 20000), 120), 4, '0'), 'C' || lpad(mod(:i / 5, 5000), 5, '0'),"
        " '거래처', 'D' || lpad(mod(:i / 5, 50), 4, '0'), 'E' || lpad(mod(:i / 5, 200), 4, '0'), '사원');");
    const QString head = QStringLiteral(
        "insert into %1 (ts_pk, ts_date, cust_pk, cust_name) values ('%2' || lpad(:i, 16, '0'),"
        " cast(dateadd(mod(:i, 731) day to date '2023-01-01') as varchar(10)), 'C' || lpad(mod(:i, 5000), 5, '0'), '거래처');");
    // Amounts run from 1,000 to 100,600 by the statement's number; they are not summed from its
    // lines.
    const QString money = QStringLiteral(
        "insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total, cb_total)"
        " values ('%1' || lpad(:i, 16, '0'), cast(dateadd(mod(:i, 731) day to date '2023-01-01') as varchar(10)),"
        " '%2', '%3', 'C' || lpad(mod(:i, 5000), 5, '0'), '거래처', mod(:i, 997) * 100 + 1000, null);");
    // The callback returns nothing, so the result leaves through this variable; the chain stops at
    // the first step that fails.
    bool ok = true;
    BenchDb::fillWithoutDeltas(db, [&] {
        ok = BenchDb::fillWarehouses(db)
            && BenchDb::fillPeople(db)
            && chunked(db, 20000, "insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pdo_org_pk)"
                                                           " values ('P' || lpad(:i, 6, '0'), 'A-' || :i, '상품 ' || :i, '1000', '500',"
                                                           " 'G' || lpad(mod(:i, 120), 4, '0'));")
            && chunked(db, kLines / 5, head.arg(QStringLiteral("TransSale1"), QStringLiteral("2")))
            && chunked(db, kLines / 5, head.arg(QStringLiteral("TransPurc1"), QStringLiteral("1")))
            && chunked(db, kLines, line.arg(QStringLiteral("TransSale2"), QStringLiteral("2"), date,
                                                                      QStringLiteral("7"), QStringLiteral("1000"), QStringLiteral("100")))
            && chunked(db, kLines, line.arg(QStringLiteral("TransPurc2"), QStringLiteral("1"), date,
                                                                      QStringLiteral("11"), QStringLiteral("500"), QStringLiteral("50")))
            && chunked(db, kLines, stock.arg(
                   "'2' || lpad(:i / 5, 16, '0'), " + date + ", '    -  -  ', '2', '', 'P' || lpad(mod(:i * 7, 20000), 6, '0'),"
                   " '', 'A-1', '상품', '', mod(:i, 9) + 1, '개', 1000, 'TRS', 'W' || mod(:i / 5, 3), '창고',"
                   " (mod(:i, 9) + 1) * 100, 10"))
            && chunked(db, kLines, stock.arg(
                   "'1' || lpad(:i / 5, 16, '0'), " + date + ", '    -  -  ', '1', '', 'P' || lpad(mod(:i * 11, 20000), 6, '0'),"
                   " '', 'A-1', '상품', '', mod(:i, 9) + 5, '개', 500, 'TRP', 'W' || mod(:i / 5, 3), '창고', null, null"))
            && chunked(db, kLines / 5, money.arg(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("TRS")))
            && chunked(db, kLines / 5, money.arg(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("TRP")));
    }, false);
    return ok;
}

}

// A false can come from opening, filling or writing the marker.
bool open(TfrmDM1& dm, const QString& folder)
{
    // The line count is part of the name, so a folder filled with another QVL_BENCH_LINES does not
    // pass for this size.
    const QString marker = QDir(folder).filePath(QStringLiteral("filled-start-%1").arg(kLines));
    if (QFile::exists(marker))
        return BenchDb::open(dm, folder);
    // A fill that stops halfway leaves no marker, and the next call comes through here again.
    if (!BenchDb::openForFilling(dm, folder))
        return false;
    QElapsedTimer t;
    t.start();
    if (!fill(dm.main()))
        return false;
    std::printf("book filled and its kept sums made in %lld ms\n", t.elapsed());
    // Opening for writing is enough to create the empty file; only its existence is tested.
    QFile m(marker);
    return m.open(QIODevice::WriteOnly);
}

}

namespace StartBook {

// With open false the connection is only configured and registered under its name, for a caller
// that must decide when the file is attached.
QSqlDatabase openFile(const QString& name, const QString& file, bool open)
{
    const DbSettings s = DbSettings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(file);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (open && !db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(1);
    }
    return db;
}

// Qt wants no QSqlDatabase handle left on a connection when it is removed; the inner block ends
// this one first.
void closeFile(const QString& name)
{
    {
        // The false keeps Qt from opening a closed connection just to fetch its handle.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A repeated name counts as progress within the same step and keeps its start time; the progress
// number is not used.
void TimedReport::step(const QString& name, double)
{
    if (name == m_name)
        return;
    close();
    m_name = name;
    // The clock runs on from the constructor, so a step's time is the difference from this mark.
    m_at = m_clock.elapsed();
}

void TimedReport::tell(const QString& text, Tone)
{
    // Carriage returns become spaces so that a kept text cannot overwrite its own line on a
    // terminal.
    QString t = text.left(m_cut);
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    m_told << t;
}

// The name is emptied after printing, so a second call prints nothing.
void TimedReport::close()
{
    if (!m_name.isEmpty())
        std::printf("%*s%-*s %9lld ms\n", m_indent, "", m_width, qPrintable(m_name), m_clock.elapsed() - m_at);
    m_name.clear();
}

}

namespace StartBook {
Start signInStart(const QString& folder, const QString& mainFile, const QString& refFile, TimedReport& report)
{
    QElapsedTimer t;
    t.start();
    Start out;
    {
        // Both stay closed here, since the check of the whole file has to run before anything
        // attaches to it.
        QSqlDatabase main = openFile(QStringLiteral("start-main"), mainFile, false);
        QSqlDatabase ref = openFile(QStringLiteral("start-ref"), refFile, false);
        Maintenance::Target target = Maintenance::forMainPc(
            main, ref, mainFile, refFile, QStringLiteral(QVL_SOURCE_DIR "/schema"),
            UserLogContext{QString(), QStringLiteral("bench"), true, {}, {}}, folder);
        target.sumsLater = true;
        // The callback attaches main first and does not try the reference file when that fails.
        const Maintenance::Result r =
            Maintenance::run(target, report, [&](ForwardReport&) { return main.open() && ref.open(); });
        // Prints the last step, which no later step would close.
        report.close();
        out.ms = t.nsecsElapsed() / 1e6;
        out.ready = r.ready();
        out.applied = r.applied;
        // Runs after the time is taken and while the connections are still registered.
        CleanEnd::atProgramEnd();
    }
    // Only here, outside the block, are the local handles gone, as closeFile() needs.
    closeFile(QStringLiteral("start-main"));
    closeFile(QStringLiteral("start-ref"));
    return out;
}
}
