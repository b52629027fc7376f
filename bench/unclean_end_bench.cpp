#include "BenchDb.h"
// Two starts that check the book before it is used, on the 1,000,000-line book
// of start_bench (StartBook), each beside the engine's own validation of the
// same file measured in the same round:
//   the start after an unclean end: a child saving sales statements in the
//     program's store, with the program's run note beside the file, killed
//     (SIGKILL) after a few saves; then the sign-in's maintenance on the main
//     PC (the whole file's check, the gate, the check after an unclean end and
//     its repair) to ready, the kept sums' comparison left behind the window;
//   the update's remake: the newest schema step's record removed (as the
//     update finds a book of the version before), then the same maintenance on
//     the main PC with the file alone: the step applied again, the gate asked
//     from the whole file's check, every kept sum made anew.
// Floors: the engine's online validation of the file (the program's connection
// alone on it) and the engine's full validation of the file (no one attached).
// Each program run is printed step by step (where the time goes); the rounds
// take turns with their floors.
//   unclean_end_bench [folder]   (QVL_BENCH_DIR or a temporary folder by default;
//                                 QVL_BENCH_ROUNDS=N rounds, 2 by default;
//                                 QVL_BENCH_LINES for a smaller book)
// The filled book is kept in the folder and used again by the next run.
#include "PlainSale.h"
#include "StartBook.h"
#include "KillChild.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "data/DM1.h"
#include "data/DbSettings.h"
#include "data/EngineCache.h"
#include "data/EngineValidation.h"
#include "data/Query.h"
#include "data/RunMarker.h"
#include "platform/AppPaths.h"
#include "setup/CleanEnd.h"
#include "setup/Maintenance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using StartBook::closeFile;
using StartBook::openFile;

// The steps each with its time, under the round's lines.
struct TimedReport : StartBook::TimedReport {
    TimedReport() : StartBook::TimedReport(6, 46, 200) {}
};

// The engine's online validation of the file, one connection on it; ms.
double onlineValidation(const QString& mainFile)
{
    double ms = 0;
    {
        const QSqlDatabase db = openFile(QStringLiteral("validate"), mainFile);
        QElapsedTimer t;
        t.start();
        const EngineValidation::Report r = EngineValidation::validate(db);
        ms = t.nsecsElapsed() / 1e6;
        if (!r.clean())
            std::printf("    online validation: %s\n", qPrintable(r.failure + r.lines.join(QLatin1Char(' ')).left(300)));
    }
    closeFile(QStringLiteral("validate"));
    return ms;
}

// The engine's full validation of the file, no one attached; ms.
double wholeValidation(const QString& mainFile)
{
    QElapsedTimer t;
    t.start();
    {
        const QSqlDatabase like = openFile(QStringLiteral("whole"), mainFile, false);
        const EngineValidation::Report r = EngineValidation::validateWhole(like, mainFile);
        if (!r.clean())
            std::printf("    full validation: %s\n", qPrintable(r.failure + EngineValidation::findingsForLog(r).left(300)));
    }
    const double ms = t.nsecsElapsed() / 1e6;
    closeFile(QStringLiteral("whole"));
    return ms;
}

// The child: the program's run note beside the file, then sales statements
// saved through the program's store until it is killed; "saved N" after each.
int writer(const QString& folder)
{
    AppPaths::setProgramFolder(folder);
    TfrmDM1::setForceEmbedded(true);
    RunMarker note;
    note.begin(BenchDb::mainFile(folder));
    TfrmDM1 dm;
    if (!BenchDb::connect(dm, folder))
        return 1;
    const SaleStatement base = PlainSale::statement(6);
    for (int n = 1;; ++n) {
        PlainSale::storeSaveMillis(dm.main(), PlainSale::spread(base, 7919 * n));
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

// A writer killed after `saves` saves, inside the next one or between: the note stays.
bool killWriter(const QString& folder, int saves)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), folder});
    if (!child.waitForStarted())
        return false;
    int seen = 0;
    while (seen < saves) {
        if (!child.waitForReadyRead(600000)) {
            std::fprintf(stderr, "the writer stopped: %s\n", child.readAllStandardError().constData());
            return false;
        }
        while (child.canReadLine())
            seen += child.readLine().startsWith("saved");
    }
    const bool outside = KillChild::outsideEngineLocks(child);
    child.waitForFinished(-1);
    if (!outside)
        std::printf("    (the writer was killed inside the engine's locks)\n");
    return QFileInfo::exists(RunMarker::notePath(BenchDb::mainFile(folder)));
}

// The sign-in's maintenance on the main PC, opened to ready; ms. The steps
// printed; what stopped it printed. The comparison is left to the caller.
double maintenance(const QString& folder, const QString& mainFile, const QString& refFile, bool* ready,
                   QStringList* applied = nullptr)
{
    TimedReport report;
    const StartBook::Start start = StartBook::signInStart(folder, mainFile, refFile, report);
    *ready = start.ready;
    if (applied)
        *applied = start.applied;
    if (!report.m_told.isEmpty())
        std::printf("      told: %s\n", qPrintable(report.m_told.join(QStringLiteral(" | "))));
    return start.ms;
}

// The comparison a start left owed, at full speed (the main window runs it
// paced behind the user's work; here it only settles the book between
// figures); ms (0: none owed).
double owedComparison(const QString& mainFile)
{
    if (!KeptSumsCheck::owed(mainFile))
        return 0;
    double ms = 0;
    {
        const QSqlDatabase db = openFile(QStringLiteral("compare"), mainFile);
        QElapsedTimer t;
        t.start();
        const KeptSumsCheck::Result r = KeptSumsCheck::run(
            QStringLiteral("compare"), mainFile, UserLogContext{QString(), QStringLiteral("bench"), true, {}, {}}, nullptr, false);
        ms = t.nsecsElapsed() / 1e6;
        if (r.kind != KeptSumsCheck::Result::Kind::Same)
            std::printf("    the comparison: %s %s\n", qPrintable(r.tables.join(QLatin1Char(' '))), qPrintable(r.engineText));
    }
    closeFile(QStringLiteral("compare"));
    return ms;
}

// The newest schema step's record removed, as the update finds the book; its name.
QString forgetNewestStep(const QString& mainFile)
{
    QString name;
    {
        const QSqlDatabase db = openFile(QStringLiteral("step"), mainFile);
        Transaction tx(db);
        Query q(db, "select first 1 step_name from SchemaStep order by step_no desc");
        q.open();
        name = q.value("step_name").toString();
        Query(db, "delete from SchemaStep where step_name = :s").param("s", name).exec();
        tx.commit();
    }
    closeFile(QStringLiteral("step"));
    return name;
}

// Where the remake's time goes: every kind made anew in a transaction of its
// own, its commit, then the reads that clear what its deletes left
// (KeptTotals::cleanUp, as the program runs it after its remake); ms each.
void remakeByKind(const QString& mainFile)
{
    std::printf("\nwhere the remake's time goes: each kind made anew on its own (%s)\n", qPrintable(BenchDb::load()));
    {
        const QSqlDatabase db = openFile(QStringLiteral("parts"), mainFile);
        const UserLogContext who{QString(), QStringLiteral("bench"), true, {}, {}};
        double total = 0;
        for (const KeptTotals::Kind* kind : KeptTotals::kinds()) {
            // Its floor: the rows each of its tables is made from, read grouped by its keys with their sums.
            QElapsedTimer t;
            t.start();
            for (const KeptTotals::Fill& f : kind->fills) {
                QStringList sums{QStringLiteral("count(*) as n")};
                for (const QString& m : f.money + f.units)
                    sums << QStringLiteral("sum(%1) as s%2").arg(m).arg(sums.size());
                BenchDb::exec(db, QStringLiteral("select count(*) from (select %1, %2 from %3 r group by %1)")
                                      .arg(f.keys.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), f.rows));
            }
            const double grouped = t.nsecsElapsed() / 1e6;
            t.restart();
            Transaction tx(db);
            KeptTotals::rebuild(tx, *kind, who);
            const double made = t.nsecsElapsed() / 1e6;
            tx.commit();
            const double committed = t.nsecsElapsed() / 1e6 - made;
            const KeptTotals::CleanUp c = KeptTotals::cleanUp(db, KeptTotals::rewrittenTables(*kind, {}));
            std::printf("  %-10s made %9.0f ms (its rows read grouped plainly %8.0f ms, %.2fx), commit %7.0f ms, its deletes'"
                        " cleanup %8.0f ms (%lld old rows cleared; %s)\n",
                        qPrintable(kind->name), made, grouped, made / grouped, committed, c.ms, c.removed,
                        qPrintable(c.tables.join(QLatin1Char(' '))));
            total += made + committed + c.ms;
        }
        std::printf("  %-24s %9.0f ms\n", "all kinds", total);
    }
    closeFile(QStringLiteral("parts"));
}

void ratio(const char* what, double ms, double online, double whole)
{
    BenchDb::printBeside(QString::fromUtf8(what), ms, online, QStringLiteral("the engine's online validation"));
    BenchDb::printBeside(QStringLiteral("  the same"), ms, whole, QStringLiteral("the engine's full validation"));
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--writer") {
        QCoreApplication app(argc, argv);
        return writer(QString::fromLocal8Bit(argv[2]));
    }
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
        BenchDb::bringForward(dm.main());
        if (!BenchDb::useProgramSettings(dm, folder, true))
            return 1;
        std::printf("%s, %.2f GB; %s\n", qPrintable(BenchDb::engineSettings(dm.main())),
                    QFileInfo(mainFile).size() / 1073741824.0, qPrintable(BenchDb::load()));
        dm.disconnectAll();
    }
    // A comparison an earlier run left owed is not this run's to measure.
    owedComparison(mainFile);

    const int rounds = qEnvironmentVariableIntValue("QVL_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("QVL_BENCH_ROUNDS") : 2;
    std::vector<double> onlines, wholes, starts, remakes;
    bool allReady = true;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("\nround %d\n", round);
        const double online = onlineValidation(mainFile);
        const double whole = wholeValidation(mainFile);
        std::printf("  floor: the engine's online validation        %9.0f ms\n", online);
        std::printf("  floor: the engine's full validation          %9.0f ms   (%s)\n", whole, qPrintable(BenchDb::load()));

        std::printf("  the start after an unclean end (a writer killed after 5 saves):\n");
        if (!killWriter(folder, 5)) {
            std::fprintf(stderr, "no writer killed with its note left\n");
            return 1;
        }
        bool ready = false;
        const double start = maintenance(folder, mainFile, refFile, &ready);
        allReady = allReady && ready;
        ratio(ready ? "the start, opened to ready" : "the start, opened to STOPPED", start, online, whole);
        const double compared = owedComparison(mainFile);
        std::printf("  then the kept sums compared (not paced)       %8.0f ms\n", compared);

        const QString step = forgetNewestStep(mainFile);
        std::printf("  the update's remake (step %s to apply again), the main PC with the file alone:\n", qPrintable(step));
        QStringList applied;
        const double remake = maintenance(folder, mainFile, refFile, &ready, &applied);
        allReady = allReady && ready && applied.size() == 1;
        if (applied.size() != 1)
            std::printf("    steps applied: %s\n", qPrintable(applied.join(QLatin1Char(' '))));
        ratio(ready ? "the update's remake, opened to ready" : "the update's remake, opened to STOPPED", remake, online, whole);
        const KeptTotals::CleanUp c = KeptTotals::lastCleanUp();
        std::printf("    of which the reads clearing what the remake's deletes left %.0f ms (%lld old rows cleared)\n", c.ms,
                    c.removed);
        if (KeptSumsCheck::owed(mainFile))
            std::printf("  then the kept sums compared (not paced)       %8.0f ms\n", owedComparison(mainFile));
        onlines.push_back(online);
        wholes.push_back(whole);
        starts.push_back(start);
        remakes.push_back(remake);
    }
    remakeByKind(mainFile);
    std::printf("\nmedians of %d rounds (%s)\n", rounds, qPrintable(BenchDb::load()));
    ratio("the start after an unclean end", median(starts), median(onlines), median(wholes));
    ratio("the update's remake", median(remakes), median(onlines), median(wholes));
    return allReady ? 0 : 1;
}
