// The kill hunt: a child (kill_hunt_child) writes every kind of document the
// program writes and is killed (SIGKILL) at a random moment, most often inside
// a write; after every kill the engine validates the database. Damage found is
// counted and the database replaced by a fresh copy, so every count is a kill
// of its own. Prints kills, kills inside a write, writes committed and the
// kills after which the validation found errors (the goal is 0). Rows that
// the killed transaction wrote without their index entries are counted apart:
// no reader sees them and the engine clears them away (EngineValidation).
//   kill_hunt [--page-size 4096] [--kills 1000] [--jobs 2] [--seed 1] [--mode sync|thread|mixed|all]
// The database is made by the set-up from the schema, then given the page size
// asked for by the engine's own backup and restore (gbak -c -page_size), so the
// hunt does not depend on the page size the set-up uses. Jobs run side by side,
// each on a database of its own; "all" turns the fold mode with every kill.
#include "BenchDb.h"

#include "data/EngineValidation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

struct Totals {
    int kills = 0, inside = 0, committed = 0, damaged = 0, errorLines = 0, unchecked = 0, leftovers = 0;
    QStringList samples;
    QString failure;
};

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s: %s%s\n", qPrintable(program), qPrintable(args.join(' ')),
                     p.readAllStandardError().constData(), p.readAllStandardOutput().constData());
        return false;
    }
    return true;
}

struct Round {
    int committed = 0;
    bool inside = false;
    QString failure;
};

// Starts the child, lets it begin its k-th write (1 to 3), waits 0 to 24 ms
// and kills it.
Round killOnce(const QString& folder, quint32 seed, const char* mode, QRandomGenerator& rnd)
{
    Round r;
    QProcess child;
    child.start(QStringLiteral(KILL_HUNT_CHILD), {folder, QString::number(seed), QLatin1String(mode)});
    if (!child.waitForStarted(30000)) {
        r.failure = QStringLiteral("not started: ") + child.errorString();
        return r;
    }
    const int k = 1 + rnd.bounded(3);
    const int delayMs = rnd.bounded(25);
    QByteArray buffer;
    int begun = 0;
    bool ready = false;
    const auto take = [&] {
        buffer += child.readAllStandardOutput();
        for (int nl; (nl = buffer.indexOf('\n')) >= 0; buffer.remove(0, nl + 1)) {
            const QByteArray line = buffer.left(nl);
            if (line == "ready")
                ready = true;
            else if (line.startsWith("begin ")) {
                ++begun;
                r.inside = true;
            } else if (line.startsWith("done ")) {
                ++r.committed;
                r.inside = false;
            }
        }
    };
    while (begun < k && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        take();
    }
    if (child.state() == QProcess::Running) {
        QThread::msleep(static_cast<unsigned long>(delayMs));
        child.kill();
    }
    child.waitForFinished(30000);
    take();
    if (child.exitStatus() == QProcess::NormalExit || !ready)
        r.failure = QStringLiteral("child ended by itself: ") + QString::fromLocal8Bit(child.readAllStandardError());
    return r;
}

// The validation runs in a process of its own, as the program's next start
// would: an engine that attached in this process before keeps state that a
// killed writer can leave it waiting on for ever. A validation that does not
// end is told as such.
EngineValidation::Report validateApart(const QString& file)
{
    EngineValidation::Report v;
    QProcess p;
    p.start(QStringLiteral(KILL_HUNT_CHILD), {QStringLiteral("--validate"), file});
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        v.failure = QStringLiteral("the validation did not end in 5 minutes");
        return v;
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || lines.isEmpty()) {
        v.failure = QStringLiteral("the validation ended badly: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return v;
    }
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("failure"))
            v.failure = f.value(1, QStringLiteral("?"));
        else if (f.value(0) == QLatin1String("E"))
            v.errors << EngineValidation::Finding{f.value(1), f.value(2), f.value(3)};
        else if (f.value(0) == QLatin1String("leftovers"))
            for (int i = f.value(1).toInt(); i > 0; --i)
                v.leftovers << EngineValidation::Finding{};
    }
    return v;
}

void hunt(int job, const QString& base, const QString& backup, int pageSize, int kills, quint32 seed,
          const QString& modeOption, Totals& out, QMutex& lock)
{
    static const char* const modes[] = {"sync", "thread", "mixed"};
    const QString folder = QDir(base).filePath(QStringLiteral("job%1").arg(job));
    const QString data = QDir(folder).filePath(QStringLiteral("Data"));
    const QString clean = QDir(folder).filePath(QStringLiteral("clean.fdb"));
    const QString file = QDir(data).filePath(QStringLiteral("QVLData.fdb"));
    QDir().mkpath(data);
    // The engine's restore at the page size asked for; the automatic sweep stays off as the program keeps it.
    if (!run(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-page_size"), QString::number(pageSize),
                                      QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, clean})
        || !run(QStringLiteral("gfix"), {QStringLiteral("-housekeeping"), QStringLiteral("0"), QStringLiteral("-user"),
                                         QStringLiteral("SYSDBA"), clean})) {
        QMutexLocker l(&lock);
        out.failure = QStringLiteral("restore failed");
        return;
    }
    const auto fresh = [&] {
        QFile::remove(file);
        return QFile::copy(clean, file);
    };
    if (!fresh()) {
        QMutexLocker l(&lock);
        out.failure = QStringLiteral("copy failed");
        return;
    }
    QRandomGenerator rnd(seed + quint32(job) * 7919u);
    for (int i = 0; i < kills; ++i) {
        const QByteArray mode = modeOption == QLatin1String("all") ? QByteArray(modes[i % 3]) : modeOption.toLatin1();
        const Round r = killOnce(folder, rnd.generate(), mode.constData(), rnd);
        if (!r.failure.isEmpty()) {
            QMutexLocker l(&lock);
            out.failure = r.failure;
            return;
        }
        const EngineValidation::Report v = validateApart(file);
        QMutexLocker l(&lock);
        out.leftovers += !v.leftovers.isEmpty();
        ++out.kills;
        out.inside += r.inside;
        out.committed += r.committed;
        if (!v.ran()) {
            ++out.unchecked;
            out.samples << QStringLiteral("job %1 kill %2: not validated: %3").arg(job).arg(i).arg(v.failure);
            // Its state is unknown: the next kill starts from a clean copy.
            l.unlock();
            if (!fresh()) {
                l.relock();
                out.failure = QStringLiteral("copy failed");
                return;
            }
        } else if (!v.errors.isEmpty()) {
            ++out.damaged;
            out.errorLines += int(v.errors.size());
            out.samples << QStringLiteral("job %1 kill %2 (%3): %4 errors, first: %5 [%6]")
                               .arg(job).arg(i).arg(QString::fromLatin1(mode)).arg(v.errors.size())
                               .arg(v.errors.first().text, v.errors.first().table);
            l.unlock();
            if (const QString keep = qEnvironmentVariable("QVL_HUNT_KEEP"); !keep.isEmpty())
                QFile::copy(file, QDir(keep).filePath(QStringLiteral("job%1-kill%2.fdb").arg(job).arg(i)));
            if (!fresh()) {
                l.relock();
                out.failure = QStringLiteral("copy failed");
                return;
            }
        }
        if (out.kills % 250 == 0)
            std::printf("  %d kills, %d inside a write, %d writes committed, %d with validation errors (%s)\n",
                        out.kills, out.inside, out.committed, out.damaged, qPrintable(BenchDb::load()));
        std::fflush(stdout);
    }
}

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pageSize = option(args, QStringLiteral("--page-size"), QStringLiteral("4096")).toInt();
    const int kills = option(args, QStringLiteral("--kills"), QStringLiteral("1000")).toInt();
    const int jobs = std::max(1, option(args, QStringLiteral("--jobs"), QStringLiteral("2")).toInt());
    const quint32 seed = option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
    const QString mode = option(args, QStringLiteral("--mode"), QStringLiteral("all"));
    QTemporaryDir base;
    const QString setup = QDir(base.path()).filePath(QStringLiteral("setup"));
    if (!BenchDb::prepare(setup))
        return 1;
    const QString backup = QDir(base.path()).filePath(QStringLiteral("hunt.fbk"));
    if (!run(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                      BenchDb::mainFile(setup), backup}))
        return 1;
    std::printf("kill hunt: pages of %d bytes, %d kills in %d jobs, fold mode %s, seed %u (%s)\n", pageSize, kills,
                jobs, qPrintable(mode), seed, qPrintable(BenchDb::load()));
    std::fflush(stdout);
    Totals totals;
    QMutex lock;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int j = 0; j < jobs; ++j) {
        const int share = kills / jobs + (j < kills % jobs ? 1 : 0);
        threads.emplace_back(QThread::create([&, j, share] {
            hunt(j, base.path(), backup, pageSize, share, seed, mode, totals, lock);
        }));
        threads.back()->start();
    }
    for (auto& t : threads)
        t->wait();
    for (const QString& s : totals.samples)
        std::printf("  %s\n", qPrintable(s));
    std::printf("pages of %d bytes: %d kills, %d inside a write, %d writes committed, %d kills left validation "
                "errors (%d error lines), %d not validated; %d left rows of the killed transaction without their "
                "index entries (not damage); %.0f s (%s)\n",
                pageSize, totals.kills, totals.inside, totals.committed, totals.damaged, totals.errorLines,
                totals.unchecked, totals.leftovers, clock.elapsed() / 1000.0, qPrintable(BenchDb::load()));
    if (!totals.failure.isEmpty()) {
        std::printf("stopped: %s\n", qPrintable(totals.failure));
        return 1;
    }
    return 0;
}
