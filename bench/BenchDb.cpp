/*
 * Builds a bench's databases in a folder of its own, fills them and times document saves beside a
 * floor, the same rows written plainly. Control runs from set-up to connection to fill, then to
 * measuring under the program's settings and back to the fill's settings. Cache size and write
 * mode live in the database file's header, so each switch of settings closes the connections,
 * rewrites the header and connects again. EngineCache's page count is shared state that the page
 * remake and the measuring change, and the reconnect reads it. Some failures come back as false or
 * as a text, others print and end the process.
 */
#include "BenchDb.h"

#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/EngineCache.h"
#include "data/Keys.h"
#include "data/Schema.h"
#include "data/ResultColumns.h"
#include "setup/Maintenance.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"
#include "data/DbSettings.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <QSqlResult>
#include <ibase.h>

namespace BenchDb {

// The columns are taken from the query's record, so q must already be executed. The model takes
// over the items made here. Rows are appended after those the model already holds, so a second
// call on the same query carries on where the first stopped.
int appendRows(QStandardItemModel& model, QSqlQuery& q, int most)
{
    const int columns = q.record().count();
    model.setColumnCount(columns);
    int n = 0;
    // The limit is tested before next(), so a capped call does not swallow a row: with most = 2
    // and five rows the query is left on row 2, and the following call begins with row 3.
    while ((most < 0 || n < most) && q.next()) {
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c)
            row << new QStandardItem(q.value(c).toString());
        model.appendRow(row);
        ++n;
    }
    return n;
}

// The second field of statm is the resident size in pages, so 25600 pages of 4096 bytes give 100
// MB. 0 means that it could not be read.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmHWM:   204800 kB": the six characters of the label are cut off, the
    // first word of the rest is taken, and kB become MB, here 200.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The kernel sets the high-water mark back to the present resident size when 5 is written here.
// Where the file cannot be opened, peakMb() goes on telling the peak from before.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

bool prepare(const QString& folder)
{
    QString report;
    TfrmDM1::setForceEmbedded(true);
    if (!ProgramSetup::prepare(folder, QStringLiteral(QVL_SOURCE_DIR "/schema"), ProgramSetup::defaultInitialPassword(),
                               &report)) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(report));
        return false;
    }
    AppPaths::setProgramFolder(folder);
    // QVL_BENCH_PAGE_SIZE=8192 measures the databases as earlier versions made them:
    // remade at that page size, with a cache of the same bytes.
    const int pageSize = qEnvironmentVariableIntValue("QVL_BENCH_PAGE_SIZE");
    // An unset or non-numeric variable reads as 0, which leaves the databases at the size the
    // set-up gave them, as does the schema's own size.
    if (pageSize > 0 && pageSize != Schema::kPageSize) {
        const QString files[] = {mainFile(folder), TfrmDM1::refPath(DbTarget{QStringLiteral("localhost"), folder})};
        for (const QString& file : files) {
            QString error, made;
            {
                // The handle lives in an inner block because Qt wants no QSqlDatabase copy of a
                // connection left when removeDatabase is called. The name is free again for the
                // second file.
                QSqlDatabase like = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench-remake"));
                const DbSettings s = DbSettings::load();
                like.setDatabaseName(file);
                like.setUserName(s.user);
                like.setPassword(s.password);
                like.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                made = PageConversion::copyAtPageSize(like, file, &error, pageSize);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench-remake"));
            // QFile::rename does not overwrite, so the old file has to go before the copy takes
            // its name. An empty name from the copy stops the chain before anything is removed.
            if (made.isEmpty() || !QFile::remove(file) || !QFile::rename(made, file)) {
                std::fprintf(stderr, "cannot remake %s at %d-byte pages: %s\n", qPrintable(file), pageSize, qPrintable(error));
                return false;
            }
        }
        // The page count grows as the page shrinks, which keeps the bytes equal: at half the
        // schema's page size a cache of 2048 pages becomes 4096. The multiplication comes first so
        // that the integer division loses nothing earlier.
        EngineCache::setPages(EngineCache::pages() * Schema::kPageSize / pageSize);
    }
    return true;
}

// The reference database is tried only when asked for and only after the main one has connected,
// so the error printed belongs to the first connection that failed.
bool connect(TfrmDM1& dm, const QString& folder, bool withRef)
{
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    if (!dm.connectMain() || (withRef && !dm.connectRef())) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
        return false;
    }
    return true;
}

bool open(TfrmDM1& dm, const QString& folder, bool withRef)
{
    return prepare(folder) && connect(dm, folder, withRef);
}

QString mainFile(const QString& folder)
{
    return TfrmDM1::mainPath(DbTarget{QStringLiteral("localhost"), folder});
}

// A failed query is told in the returned line itself, so a caller can print the result without a
// check of its own. Two kinds A and B give "kept sums owed: A, B".
QString owedState(const QSqlDatabase& db)
{
    QStringList owed;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select trim(kso_kind) from KeptSumsOwed order by 1")))
        return QStringLiteral("kept sums owed: unknown (%1)").arg(q.lastError().text());
    while (q.next())
        owed << q.value(0).toString();
    return QStringLiteral("kept sums owed: ") + (owed.isEmpty() ? QStringLiteral("none") : owed.join(QStringLiteral(", ")));
}

// Both ways go through Maintenance::run and differ in the target handed over. The comparison that
// may follow is run here to its end, so the state printed last is the one after it. A result that
// is not ready, or a comparison that finds the book unreadable, ends the process, so a caller that
// gets the list back can go on measuring.
QStringList bringForward(const QSqlDatabase& db, Forward how)
{
    const UserLogContext who{QString(), QStringLiteral("bench"), true, {}, {}};
    const QString schemaDir = QStringLiteral(QVL_SOURCE_DIR "/schema");
    const QString file = Maintenance::mainPcFile(db);
    // The settled way needs the database as a local file, both for the target and for the
    // comparison further down. Without a path there is nothing to hand to either.
    if (how == Forward::Settled && file.isEmpty()) {
        std::fprintf(stderr, "the main database is not a file on this PC: %s\n", qPrintable(db.databaseName()));
        std::exit(1);
    }
    // The main PC's target as the sign-in makes it, less what a bench must not
    // do to its book or the machine: the check after an unclean end (the
    // benches that kill a writer run it themselves), the conversion (a book
    // remade at other pages stays so) and the registration (no program folder).
    Maintenance::Target target;
    if (how == Forward::Settled) {
        target = Maintenance::forMainPc(db, QSqlDatabase(), file, QString(), schemaDir, who, QString());
        target.sumsLater = true;
    } else {
        target.main = db;
        target.schemaDir = schemaDir;
        target.who = who;
    }
    target.check = false;
    target.convert = false;
    PrintedReport report(how == Forward::Settled);
    const Maintenance::Result r = Maintenance::run(target, report, [&db](ForwardReport&) { return db.isOpen(); });
    if (!r.ready())
        std::exit(1);
    if (r.comparisonOwed) {
        // What the main window runs behind the user's work, at once: no one
        // works beside it here.
        std::fprintf(stderr, "%s\n", qPrintable(KeptSumsCheck::stepName()));
        // Progress is printed at most once for each ten percent. Integer division makes -1 / 10
        // equal to 0, so nothing is printed below 10%.
        int shown = -1;
        QElapsedTimer t;
        t.start();
        const KeptSumsCheck::Result c = KeptSumsCheck::run(
            db.connectionName(), file, who, nullptr, false,
            [&shown](double done) {
                const int percent = static_cast<int>(done * 100);
                // With calls at 7, 12, 19 and 23 percent, 12 and 23 are printed: 7 / 10 is not
                // above 0, and 19 / 10 is not above 12 / 10.
                if (percent / 10 > shown / 10 || (percent == 100 && shown < 100)) {
                    shown = percent;
                    std::fprintf(stderr, "  %d%%\n", percent);
                }
            },
            &r.findings);
        std::fprintf(stderr, "  compared in %lld ms%s\n", t.elapsed(),
                     c.kind == KeptSumsCheck::Result::Kind::Remade
                         ? qPrintable(QStringLiteral(", made anew: ") + c.tables.join(QStringLiteral(", ")))
                         : "");
        if (!KeptSumsCheck::message(c).isEmpty())
            report.tell(KeptSumsCheck::message(c), ForwardReport::Tone::Info);
        if (!c.engineText.isEmpty())
            std::fprintf(stderr, "  %s\n", qPrintable(c.engineText));
        // This test comes last so that the message and the engine's own text are already out when
        // the process ends.
        if (c.kind == KeptSumsCheck::Result::Kind::Unreadable)
            std::exit(1);
    }
    std::printf("%s (brought forward as %s)\n", qPrintable(owedState(db)),
                how == Forward::Settled ? "the main PC, its comparison done" : "another PC");
    // stdout may be buffered while the progress went to stderr; flushing here keeps the two in
    // order when both go to one log.
    std::fflush(stdout);
    return r.applied;
}

// The tuning has to fall between the two steps: the file must exist before its header can be
// changed, and the engine takes the header's cache size when the connection opens the file.
bool openForFilling(TfrmDM1& dm, const QString& folder)
{
    if (!prepare(folder))
        return false;
    tuneForFilling(mainFile(folder));
    return connect(dm, folder);
}

// The module libraries are looked for beside the built program, and everything lands flat in the
// folder under its own file name. The first file that cannot be put there ends the work with *why
// set, so why must not be null; files copied before it stay.
QString installProgram(const QString& program, const QString& probe, const QString& folder, QString* why)
{
    const QDir built = QFileInfo(program).dir();
    QStringList files{program, probe};
    for (const QString& module : built.entryList({QStringLiteral("qvl_*.so*")}, QDir::Files))
        files << built.filePath(module);
    for (const QString& file : files) {
        const QString to = QDir(folder).filePath(QFileInfo(file).fileName());
        // QFile::copy refuses to overwrite, so what an earlier installation left is removed first.
        // A file that was not there makes this fail harmlessly.
        QFile::remove(to);
        if (!QFile::copy(file, to) || !QFile::setPermissions(to, QFile::permissions(file))) {
            *why = QStringLiteral("cannot put %1 into %2").arg(file, folder);
            return QString();
        }
    }
    return QDir(folder).filePath(QFileInfo(program).fileName());
}

// A variable that is set but empty counts as no choice. Qt reads it while the application object
// is built, so a later call has no effect.
void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The values are fetched and dropped, so that the time covers getting each field out of the driver
// and not only stepping over rows. Reading starts after the query's present position; a fresh
// query is read whole.
int readAll(QSqlQuery& q)
{
    // Names from the statement, not the driver's record: that one asks the
    // system tables about every scaled numeric column.
    const int fields = resultColumns(q).count();
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

namespace {
// Each entry is an option and its value and becomes one run of fbsvcmgr. QProcess::execute waits
// for the run to end, so the properties are handled in the order given and before the caller
// connects again.
void setProperties(const QString& dbFile, const std::vector<QStringList>& props)
{
    for (const QStringList& prop : props)
        QProcess::execute(QStringLiteral("fbsvcmgr"), QStringList{"service_mgr", "user", "SYSDBA", "action_properties",
                                                                  "dbname", dbFile} + prop);
}
}

// At 8 KB pages 32768 buffers come to 256 MB. reconnect() writes the same two values for its
// filling case, and the two places have to stay alike.
void tuneForFilling(const QString& dbFile)
{
    setProperties(dbFile, {{"prp_page_buffers", "32768"}, {"prp_write_mode", "prp_wm_async"}});
}

namespace {
// Everything is closed first because a file already open would keep the settings it was opened
// with. That closes the reference database too, so a caller that still needs it must pass withRef
// again.
bool reconnect(TfrmDM1& dm, const QString& folder, bool withRef, bool filling)
{
    dm.disconnectAll();
    // The program keeps its cache size in the header (Schema::settleHeader), where
    // the embedded engine takes it from when it opens the file.
    const QString pages = QString::number(EngineCache::pages());
    setProperties(mainFile(folder), filling ? std::vector<QStringList>{{"prp_page_buffers", "32768"}, {"prp_write_mode", "prp_wm_async"}}
                                            : std::vector<QStringList>{{"prp_page_buffers", pages}, {"prp_write_mode", "prp_wm_sync"}});
    return connect(dm, folder, withRef);
}
}

bool useProgramSettings(TfrmDM1& dm, const QString& folder, bool withRef)
{
    return reconnect(dm, folder, withRef, false);
}

bool useFillSettings(TfrmDM1& dm, const QString& folder, bool withRef)
{
    return reconnect(dm, folder, withRef, true);
}

QString engineSettings(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select mon$page_buffers, mon$page_size, mon$forced_writes from mon$database")) || !q.next())
        return QStringLiteral("engine settings unknown");
    // The product is formed in 64 bits: 262144 pages of 8192 bytes are 2147483648 bytes, one more
    // than a 32-bit int holds.
    const qint64 pages = q.value(0).toLongLong(), size = q.value(1).toLongLong();
    return QStringLiteral("cache %1 pages of %2 KB (%3 MB), writes %4")
        .arg(pages)
        .arg(size / 1024)
        .arg(double(pages * size) / (1024.0 * 1024.0), 0, 'f', 1)
        .arg(q.value(2).toInt() ? QStringLiteral("flushed") : QStringLiteral("not flushed"));
}

// The statement is judged by its first word, after leading blanks are trimmed and case is folded.
// A select that begins with a comment would not be recognised, and its rows would stay unread.
bool exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    // A select's rows are made as they are fetched: a floor reads them all.
    // Only a select: the driver calls an execute block one too, and fetching
    // from it crashes.
    const QString head = sql.trimmed().left(6).toLower();
    if (head.startsWith(QLatin1String("select")) || head.startsWith(QLatin1String("with"))) {
        while (q.next()) {
        }
        // next() returns false both at the end of the rows and on an error, so only lastError()
        // tells whether the select was read to its end.
        if (q.lastError().isValid()) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// The body must close its own statements with a semicolon, since the counter's step follows it
// directly: a count of 3 and "X;" give "while (i < 3) do begin X; i = i + 1; end". The count is
// put in before the body, so a %1 inside the body is left alone.
QString serverLoop(int count, const QString& body)
{
    return QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin %2 i = i + 1; end end")
        .arg(count)
        .arg(body);
}

// The caller's %1 must hold 18 values in the order of these columns. The closing semicolon is
// there because the text becomes the body of a server loop.
QString stockBookInsert()
{
    return QStringLiteral(
        "insert into StockBook (sb_pk, sb_date, sb_shipdate, sb_io, sb_memo, pd_pk, pdo_org_pk, pd_code, pd_name, pd_size,"
        " pd_qty, pd_unit, pd_price, sb_origin, hq2_pk, hq2_name, mg_amt, mg_rate) values (%1);");
}

// The old rows go first, so repeated calls leave the same three warehouses. Their order values are
// padded to two digits, '00' to '02'.
bool fillWarehouses(const QSqlDatabase& db)
{
    return exec(db, QStringLiteral("delete from hq2"))
        && exec(db, serverLoop(3, QStringLiteral("insert into hq2 (hq2_pk, hq2_name, hq2_ord) values ('W' || :i, '창고 ' || :i, lpad(:i, 2, '0'));")));
}

// The numbers in the keys are padded with zeros, 'G0000' to 'G0119' and 'C00000' to 'C04999', so
// that they sort as text in number order. Nothing is deleted beforehand, unlike in fillWarehouses,
// so this belongs on a book not yet filled with them. The first failing loop stops the rest.
bool fillPeople(const QSqlDatabase& db)
{
    return exec(db, serverLoop(120, QStringLiteral("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_name)"
                                                   " values ('G' || lpad(:i, 4, '0'), '1', 'G' || lpad(:i, 4, '0'), '그룹 ' || :i);")))
        && exec(db, serverLoop(50, QStringLiteral("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name)"
                                                  " values ('D' || lpad(:i, 4, '0'), '1', 'D' || lpad(:i, 4, '0'), '부서 ' || :i);")))
        && exec(db, serverLoop(200, QStringLiteral("insert into emp (emp_pk, emp_name) values ('E' || lpad(:i, 4, '0'), '사원 ' || :i);")))
        && exec(db, serverLoop(5000, QStringLiteral("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable)"
                                                    " values ('C' || lpad(:i, 5, '0'), 'C', '3', '거래처 ' || :i, 'T');")));
}

// The statement is prepared but not executed, so a costly select or a change can be asked about
// without running it. When preparing fails, the engine's error text is returned in the plan's
// place.
QString planOf(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return q.lastError().text();
    const QVariant h = q.result()->handle();
    // The driver hands out its native statement handle inside a QVariant. It belongs to q and is
    // good only while q lives, so it is used here and not kept.
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(h.constData());
    const char items[] = {isc_info_sql_get_plan};
    char buf[8192];
    ISC_STATUS_ARRAY status;
    // The answer begins with the code of the item asked for, then a two-byte length with the low
    // byte first, then the text. Any other first byte means that the buffer holds no plan.
    if (isc_dsql_sql_info(status, &stmt, sizeof items, items, sizeof buf, buf) || buf[0] != isc_info_sql_get_plan)
        return QStringLiteral("(no plan)");
    // The length bytes 0x2C 0x01 give 44 + 256 = 300 characters of plan from the fourth byte on.
    // The text is not zero-terminated, so this length bounds it.
    const int len = static_cast<int>(isc_vax_integer(buf + 1, 2));
    return QString::fromUtf8(buf + 3, len).simplified();
}

QString load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("load ?");
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? QStringLiteral("load %1 %2 %3").arg(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]),
                                                                   QString::fromLatin1(parts[2]))
                             : QStringLiteral("load ?");
}

void printBeside(const QString& label, double value, double floor, const QString& floorIs, const char* unit)
{
    // Both figures share one number of decimals so that they compare at sight: 12.3 and 10.0 keep
    // one, while 140 beside 95 keeps none. The ratio is worked out from the unrounded values, and
    // a floor of 0 or less prints words in its place.
    const int places = std::max(value, floor) < 100 ? 1 : 0;
    std::printf("  %-46s %9.*f %s   floor %9.*f %s (%s)   %s   (%s)\n", qPrintable(label), places, value, unit, places, floor,
                unit, qPrintable(floorIs),
                floor > 0 ? qPrintable(QStringLiteral("%1x").arg(value / floor, 0, 'f', 2)) : "no floor measured",
                qPrintable(load()));
    std::fflush(stdout);
}

// Statements are kept by table name alone, so the first row's columns fix the text for that table.
// A later row with other columns or another order would bind its values to the wrong places.
// Columns a and b of table t give "insert into t (a,b) values (?,?)".
void PreparedInserts::operator()(const char* table, const Columns& cols)
{
    auto it = m_prepared.find(table);
    if (it == m_prepared.end()) {
        QStringList names, marks;
        for (const auto& c : cols) {
            names << QLatin1String(c.first);
            marks << QStringLiteral("?");
        }
        it = m_prepared.emplace(table, QSqlQuery(m_db)).first;
        if (!it->second.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                    .arg(QLatin1String(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
            std::fprintf(stderr, "%s: %s\n", table, qPrintable(it->second.lastError().text()));
            std::exit(1);
        }
    }
    // A reference, not a copy: the map's own query keeps its prepared state for the next row of
    // the table.
    QSqlQuery& q = it->second;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        q.bindValue(i, cols[static_cast<size_t>(i)].second);
    if (!q.exec()) {
        std::fprintf(stderr, "%s: %s\n", table, qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

namespace {
// One save timed as the program runs it, then the floor: the save, the event
// loop's turn after it (its zero timer hands the fold to its thread), the fold
// on its thread until done (so that the floor runs alone), the floor. The
// engine's work of the save and of the floor is added to the counters given.
struct Turn {
    // Microseconds, made from the timer's nanoseconds.
    double store = 0, loop = 0, fold = 0, plain = 0;
};
// The counters are read outside the timed spans, so their queries cost the figures nothing.
// Without db no reading is made and the work stays zero. The store's work ends before the event
// loop's turn, and the floor's begins only after the fold has finished.
Turn timedTurn(const std::function<void()>& store, const std::function<void()>& plain, const QSqlDatabase* db = nullptr,
               EngineWork* storeWork = nullptr, EngineWork* plainWork = nullptr)
{
    const auto work = [&] { return db ? engineWork(*db) : EngineWork{}; };
    Turn turn;
    const EngineWork w0 = work();
    QElapsedTimer t;
    t.start();
    store();
    turn.store = t.nsecsElapsed() / 1e3;
    const EngineWork w1 = work();
    t.restart();
    QCoreApplication::processEvents();
    turn.loop = t.nsecsElapsed() / 1e3;
    t.restart();
    // Without this wait the fold would still be writing while the floor is timed, and the floor
    // would look slower than it is.
    TotalsFolder::waitForFolds();
    turn.fold = t.nsecsElapsed() / 1e3;
    const EngineWork w2 = work();
    t.restart();
    plain();
    turn.plain = t.nsecsElapsed() / 1e3;
    if (storeWork)
        *storeWork += w1 - w0;
    if (plainWork)
        *plainWork += work() - w2;
    return turn;
}

// The timed turns of a run and their medians.
struct Turns {
    // One entry per turn in each of the four, so they stay equally long. medians() needs at least
    // one turn, because median() takes the middle element of what it gets.
    std::vector<double> store, loop, fold, plain;
    void add(const Turn& t)
    {
        store.push_back(t.store);
        loop.push_back(t.loop);
        fold.push_back(t.fold);
        plain.push_back(t.plain);
    }
    // The order follows SaveFigures, where the loop stands last, and not the order of the vectors
    // above. The bare figure is left at 0, meaning not measured.
    SaveFigures medians() const { return {median(store), median(fold), median(plain), median(loop)}; }
};
}

// The loop runs once more than asked: 20 saves make 21 turns, of which 20 count. saves must be at
// least 1. Both callbacks run again and again on the same book, so each call has to write rows
// with new keys.
SaveFigures measureSaves(int saves, const std::function<void()>& store, const std::function<void()>& plain)
{
    Turns turns;
    for (int i = 0; i <= saves; ++i) {
        const Turn t = timedTurn(store, plain);
        if (i > 0)   // the first is a warm-up
            turns.add(t);
    }
    return turns.medians();
}

QString nextTimeKey()
{
    static qint64 last = 0;
    // Two calls within a millisecond whose clock key is 5000 give 5000 and 5001, and a clock then
    // at 5001 gives 5002. The same rule keeps the keys rising when the clock is set back.
    last = std::max(Keys::timeKey().toLongLong(), last + 1);
    return QString::number(last);
}

// Parts that are not positive numbers are passed over, so "2048, x, 0,256" gives 2048 and 256. The
// list is never empty, which lets the caller use its first element.
std::vector<int> cacheSizes()
{
    std::vector<int> out;
    for (const QString& part : qEnvironmentVariable("QVL_BENCH_CACHE_PAGES").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int pages = part.trimmed().toInt(); pages > 0)
            out.push_back(pages);
    if (out.empty())
        out.push_back(EngineCache::pages());
    return out;
}

// Each pass of the inner loop calls store three times and plain four times, though only one store
// and two plain writes are timed. With 20 saves and 3 rounds that is 63 passes, so 189 saves and
// 252 plain writes for every cache size, and the book grows by them. saves and rounds must be at
// least 1.
SaveFigures measureSavesAsProgram(TfrmDM1& dm, const QString& folder, int saves, int rounds, const char* rows,
                                  const std::function<void(const QSqlDatabase&)>& store,
                                  const std::function<void(const QSqlDatabase&)>& plain)
{
    const int own = EngineCache::pages();
    const std::vector<int> sizes = cacheSizes();
    SaveFigures result;
    for (const int pages : sizes) {
        // This has to come before the reconnect, which reads the count from EngineCache and writes
        // it into the file's header.
        EngineCache::setPages(pages);
        if (!useProgramSettings(dm, folder))
            std::exit(1);
        // Taken anew for each cache size, because the reconnect has closed the connection the last
        // one stood for.
        const QSqlDatabase db = dm.main();
        std::printf("  %s%s\n", qPrintable(engineSettings(db)), pages == own ? " (the program's own)" : "");
        std::vector<SaveFigures> all;
        EngineWork workStore, workPlain, workBare;
        int counted = 0;
        for (int r = 0; r < rounds; ++r) {
            // Save, floor and bare floor take turns save by save, so that the disk's
            // drift over a pass falls on all three alike. The triggers are switched
            // off and on between turns; after each switch one untimed plain write
            // loads the tables' new trigger lists, on both sides alike (the write
            // after it still pays for the switch: without it the timed save did,
            // 2 to 20 page writes a save, and the bare floor did not). Each timed write
            // follows a save and its fold, as a save follows the last one in the
            // program (the fold's garbage and what it left unmerged are what the
            // next writer meets).
            const auto saveAndFold = [&] {
                store(db);
                QCoreApplication::processEvents();
                TotalsFolder::waitForFolds();
            };
            Turns turns;
            std::vector<double> bareFloors;
            for (int i = 0; i <= saves; ++i) {
                saveAndFold();
                EngineWork ws, wp, wb;
                const Turn t = timedTurn([&] { store(db); }, [&] { plain(db); }, &db, &ws, &wp);
                setMonthTriggers(db, false);
                plain(db);
                // The bare floor in the floor's place: right after a save and its fold.
                saveAndFold();
                const EngineWork w4 = engineWork(db);
                QElapsedTimer timer;
                timer.start();
                plain(db);
                const double bare = timer.nsecsElapsed() / 1e3;
                // The difference is taken after the timer has been read and before the triggers
                // are altered, so neither the counter's query nor the alters fall into the bare
                // figure.
                wb = engineWork(db) - w4;
                setMonthTriggers(db, true);
                plain(db);
                // The warm-up leaves only here, after the triggers are active again, so the next
                // pass starts from the same state as the others.
                if (i == 0)
                    continue;   // warm-up
                turns.add(t);
                bareFloors.push_back(bare);
                workStore += ws;
                workPlain += wp;
                workBare += wb;
                ++counted;
            }
            all.push_back(turns.medians());
            all.back().bare = median(bareFloors);
            printSaveFigures(qPrintable(QStringLiteral("%1, round %2").arg(QLatin1String(rows)).arg(r + 1)), all.back());
        }
        // Each figure's median over the rounds.
        const auto mid = [&](double SaveFigures::*f) {
            std::vector<double> v;
            for (const SaveFigures& x : all)
                v.push_back(x.*f);
            return median(v);
        };
        const SaveFigures m{mid(&SaveFigures::store), mid(&SaveFigures::fold), mid(&SaveFigures::plain),
                            mid(&SaveFigures::loop), mid(&SaveFigures::bare)};
        printSaveFigures(qPrintable(QStringLiteral("%1, median").arg(QLatin1String(rows))), m);
        // The first size is taken as a stand-by and the program's own replaces it when listed:
        // with 256,2048 and an own size of 2048 the second one's figures are returned, with
        // 256,512 the first one's.
        if (pages == own || pages == sizes.front())
            result = m;
        // Where the time goes: the engine's work per save of each, averaged over
        // the timed turns (the fold runs on a connection of its own and is not
        // counted; each reading of the counters is one transaction).
        printEngineWork("engine work of a save", workStore, counted);
        printEngineWork("engine work of the floor", workPlain, counted);
        printEngineWork("engine work of the bare floor", workBare, counted);
    }
    // The count is put back before the reconnect, so that whatever reads EngineCache afterwards
    // meets the program's own size and not the last one measured.
    EngineCache::setPages(own);
    if (!useFillSettings(dm, folder))
        std::exit(1);
    return result;
}

// An alter takes effect at its commit, so db should have no transaction open here; each statement
// then commits by itself.
void setMonthTriggers(const QSqlDatabase& db, bool active)
{
    for (const char* name : {"stockbook_month_totals", "transsale2_month_totals", "transpurc2_month_totals"}) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("alter trigger %1 %2").arg(QLatin1String(name), active ? QStringLiteral("active")
                                                                                         : QStringLiteral("inactive")))) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
}

// The order carries the result: triggers off, books written, sums rebuilt and committed, triggers
// on. Rows written while the triggers sleep reach the sums only through the rebuild. With one
// transaction, fill must write through db's connection and neither begin nor commit on its own.
void fillWithoutDeltas(const QSqlDatabase& db, const std::function<void()>& fill, bool oneTransaction)
{
    QStringList names;
    {
        QSqlQuery q(db);
        // The escape makes the underscore literal; without it, it would match any character. Names
        // are trimmed because padding would keep the pattern from meeting their end, and it is in
        // capitals because the engine stores unquoted names so.
        if (!q.exec(QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where rdb$system_flag = 0"
                                   " and trim(rdb$trigger_name) like '%\\_TOTALS' escape '\\'")))
            std::exit(1);
        while (q.next())
            names << q.value(0).toString();
    }
    // An empty list would let the fill run with whatever triggers there are still firing, so it
    // ends the run.
    if (names.isEmpty()) {
        std::fprintf(stderr, "no kept sums' triggers found\n");
        std::exit(1);
    }
    const auto setAll = [&](bool active) {
        for (const QString& name : names) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("alter trigger %1 %2").arg(name, active ? QStringLiteral("active")
                                                                            : QStringLiteral("inactive")))) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(q.lastError().text()));
                std::exit(1);
            }
        }
    };
    setAll(false);
    if (!oneTransaction)
        fill();
    {
        Transaction tx(db);
        if (oneTransaction)
            fill();
        KeptTotals::rebuild(tx);
        tx.commit();
    }
    // Every trigger found is made active, including one that was inactive before the call.
    setAll(true);
}

// The monitoring tables keep one snapshot for a whole transaction, so db must have none open: a
// second reading inside it would repeat the first, and the difference would be zero. The
// transaction number is the database's, so other connections' transactions count in it too. A
// failed reading gives zeros.
EngineWork engineWork(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select i.mon$page_fetches, i.mon$page_reads, i.mon$page_writes, i.mon$page_marks,"
                               " r.mon$record_idx_reads, r.mon$record_seq_reads, d.mon$next_transaction,"
                               " r.mon$record_purges + r.mon$record_expunges + r.mon$record_backouts"
                               " from mon$database d, mon$attachments a"
                               " join mon$io_stats i on i.mon$stat_id = a.mon$stat_id"
                               " join mon$record_stats r on r.mon$stat_id = a.mon$stat_id"
                               " where a.mon$attachment_id = current_connection"))
        || !q.next())
        return {};
    // The values fill the struct by position, so the select's columns must keep the order of
    // EngineWork's members, with the cleaned versions last.
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
            q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong(),
            q.value(7).toLongLong()};
}

void printEngineWork(const char* label, const QSqlDatabase& db, const std::function<void()>& f)
{
    const EngineWork before = engineWork(db);
    f();
    printEngineWork(label, engineWork(db) - before, 1);
}

void printEngineWork(const char* label, const EngineWork& w, int times)
{
    // At least 1, so that no turns counted cannot divide by zero; being a double, it also keeps
    // the fractions. A sum of 60 transactions over 20 turns prints as 60 / 20 - 1 = 2.0.
    const double n = std::max(1, times);
    // One transaction is the reading of the counters.
    std::printf("  %-30s fetches %7.1f, disk reads %6.1f, writes %6.1f, marks %6.1f, index reads %7.1f, in order %7.1f,"
                " old versions cleaned %.1f, transactions %.1f\n", label, w.fetches / n, w.reads / n, w.writes / n, w.marks / n,
                w.idxReads / n, w.seqReads / n, w.cleaned / n, w.transactions / n - 1);
}

void printSaveHeader()
{
    std::printf("  every figure with the program's own database settings and connect path (the fill alone runs\n"
                "  with a large cache and unflushed writes); floor: the same rows written plainly, each table's insert prepared once per save, one transaction,\n"
                "  the same triggers; loop: the event loop's turn right after the save (it hands the running\n"
                "  totals' fold to its own thread); fold: that fold on its thread, until done (typing does not wait)\n");
    std::printf("  bare: the floor with the monthly sums' triggers inactive (the same rows, the other triggers firing);\n"
                "  save, floor and bare take turns save by save, each right after a save and its fold\n");
    // The widths match those of printSaveFigures, and a change to one needs the same in the other.
    std::printf("  %-30s %8s %8s %8s %8s %8s %8s %8s %8s %11s\n", "rows in each book", "save", "loop", "fold", "floor",
                "save/fl", "+loop/fl", "bare", "save/bare", "");
}

void printSaveFigures(const char* label, const SaveFigures& f)
{
    // A bare figure of 0 means not measured, and its two columns are left out instead of dividing
    // by it. With save 900, loop 100 and floor 500 the ratios read 1.80x and 2.00x.
    if (f.bare > 0)
        std::printf("  %-30s %8.0f %8.0f %8.0f %8.0f %7.2fx %7.2fx %8.0f %7.2fx  (%s)\n", label, f.store, f.loop, f.fold,
                    f.plain, f.store / f.plain, (f.store + f.loop) / f.plain, f.bare, f.store / f.bare, qPrintable(load()));
    else
        std::printf("  %-30s %8.0f %8.0f %8.0f %8.0f %7.2fx %7.2fx  (%s)\n", label, f.store, f.loop, f.fold, f.plain,
                    f.store / f.plain, (f.store + f.loop) / f.plain, qPrintable(load()));
    std::fflush(stdout);
}

// The last figure tells whether the save grows faster than its floor: a save from 1000 to 1500 is
// 1.50x, a floor from 500 to 600 is 1.20x, and the ratio goes from 2.0 to 2.5, so 1.25x. All the
// small book's figures must be above 0.
void printSaveGrowth(const SaveFigures& small, const SaveFigures& big)
{
    std::printf("  %-30s %7.2fx %8s %7.2fx %7.2fx %7.2fx   growth from the small book to the large (save, fold, floor, save/fl)\n",
                "growth, median rounds", big.store / small.store, "", big.fold / small.fold, big.plain / small.plain,
                (big.store / big.plain) / (small.store / small.plain));
}

}
