#include "data/EngineProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QElapsedTimer>

#include <algorithm>

#include <cstring>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace EngineProbe {

namespace {

QString g_program;
int g_timeoutMs = -1;

QString probeProgram()
{
    if (!g_program.isEmpty())
        return g_program;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("qvl-attach-probe.exe");
#else
    const QString name = QStringLiteral("qvl-attach-probe");
#endif
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// An attachment normally takes well under a second, even on a big book.
int timeoutMs()
{
    return g_timeoutMs >= 0 ? g_timeoutMs : 15000;
}

enum class Try { Answered, Silent };

QMap<QString, qint32> heldByTheDead(const QString& folder);

// A lock file's mutex held by a dead thread while a live process keeps the
// file: what makes an attachment wait for good.
bool deadLockKept()
{
    const QMap<QString, qint32> dead = heldByTheDead(lockFolder());
    return !dead.isEmpty() && !lockHolders(lockFolder(), dead.keys()).isEmpty();
}

// How long a probe that sees nothing keeping it waits at most: a busy PC can
// take longer than the limit to start an engine that is not stuck at all.
int unseenBoundMs()
{
    return std::max(4 * timeoutMs(), 60000);
}

Try tryOnce(const QString& program, const QString& file, const QString& user, const QString& password)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(program, {file});
    if (!probe.waitForStarted(10000)) {
        qWarning("engine probe: %s did not start: %s", qUtf8Printable(program), qUtf8Printable(probe.errorString()));
        return Try::Answered;   // nothing learnt: the sign-in attaches as it did before
    }
    probe.write(user.toUtf8() + '\n' + password.toUtf8() + '\n');
    probe.closeWriteChannel();
    // The sign-in window keeps painting; what the user types waits.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&probe, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Past the limit it is told as stuck only when a lock a dead thread holds
    // is kept alive (or after a bound for what cannot be seen): a start that is
    // only slow, right after another program let go, signs in.
    QElapsedTimer waited;
    waited.start();
    while (probe.state() != QProcess::NotRunning) {
        limit.start(timeoutMs());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (probe.state() == QProcess::NotRunning || deadLockKept() || waited.elapsed() >= unseenBoundMs())
            break;
    }
    if (probe.state() == QProcess::NotRunning) {
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            qWarning("engine probe: %s", probe.readAll().trimmed().constData());
        return Try::Answered;
    }
    probe.kill();
    probe.waitForFinished(10000);
    return Try::Silent;
}

// The lock files whose mutex a thread that no longer runs holds, with that thread.
QMap<QString, qint32> heldByTheDead(const QString& folder)
{
    QMap<QString, qint32> out;
    const QMap<QString, qint32> held = heldMutexes(folder);
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (it.value() > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(it.value())))
            out.insert(it.key(), it.value());
    return out;
}

}

QString Outcome::message() const
{
    if (answered)
        return {};
    const QString head = QStringLiteral("데이터베이스 엔진이 응답하지 않아 로그인할 수 없습니다.\r");
    if (!holders.isEmpty())
        return head
            + QStringLiteral("이 PC에서 데이터베이스 엔진을 쓰는 다른 프로그램이 엔진을 붙잡고 있습니다.\r")
            + (thisProgramHolds ? QStringLiteral("그 프로그램(이 프로그램의 다른 창 포함)을 모두 닫고, 이 프로그램도 닫은 뒤 다시 시작하십시오.\r")
                                : QStringLiteral("그 프로그램(이 프로그램의 다른 창 포함)을 모두 닫은 뒤 다시 로그인하십시오.\r"))
            + QStringLiteral("닫히지 않으면 PC를 다시 시작하십시오.");
    if (thisProgramHolds)
        return head
            + QStringLiteral("비정상적으로 끝난 프로그램이 남긴 엔진의 잠금을 이 프로그램이 함께 쥐고 있습니다.\r"
                             "이 프로그램을 닫고 다시 시작하십시오. 그래도 같으면 PC를 다시 시작하십시오.");
    return head + QStringLiteral("잠시 뒤 다시 로그인하십시오. 그래도 같으면 PC를 다시 시작하십시오.");
}

namespace {
bool g_engineStuck = false;
}

void setEngineStuck()
{
    g_engineStuck = true;
}

bool engineStuck()
{
    return g_engineStuck;
}

QString lockFolder()
{
    const QString set = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!set.isEmpty())
        return set;
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("/tmp/firebird");
#endif
}

// The engine keeps the mutex after three 16-bit fields and a time stamp; a
// held glibc mutex has a non-zero lock word and its holder's thread id (the
// word after next marks it shared between processes).
QMap<QString, qint32> heldMutexes(const QString& folder)
{
    QMap<QString, qint32> out;
#ifdef Q_OS_LINUX
    static const QRegularExpression shared(QStringLiteral("^(fb_lock_|fb12_|fb_user_mapping|fb_event_)"));
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(fi.absoluteFilePath());
        if (!shared.match(fi.fileName()).hasMatch() || fi.size() < 64 || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray head = f.read(40);
        if (head.size() < 40)
            continue;
        qint32 lock = 0, owner = 0, kind = 0;
        memcpy(&lock, head.constData() + 16, sizeof lock);
        memcpy(&owner, head.constData() + 24, sizeof owner);
        memcpy(&kind, head.constData() + 32, sizeof kind);
        const bool processShared = (kind & 0x80) != 0;
        if (processShared && lock != 0)
            out.insert(fi.fileName(), std::max(owner, 0));
    }
#else
    Q_UNUSED(folder);
#endif
    return out;
}

namespace {
// Live processes holding a lock the system keeps on one of the files (by
// device and inode), read from /proc/locks.
QList<Holder> holdersOf(const QStringList& paths)
{
    QList<Holder> out;
#ifdef Q_OS_LINUX
    QSet<QPair<quint64, quint64>> files;
    for (const QString& path : paths) {
        struct stat st{};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            files.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    // Every lock of the system, one a line: "1: FLOCK  ADVISORY  READ 2460 fe:00:11019384 0 EOF"
    // (a waiter's line has "->" after the number).
    QFile locks(QStringLiteral("/proc/locks"));
    if (files.isEmpty() || !locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    static const QRegularExpression device(QStringLiteral("^([0-9a-fA-F]+):([0-9a-fA-F]+):(\\d+)$"));
    QSet<qint64> pids;
    for (const QByteArray& raw : locks.readAll().split('\n')) {
        const QStringList t = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 1; i < t.size(); ++i) {
            const auto m = device.match(t.at(i));
            if (!m.hasMatch())
                continue;
            const quint64 dev = makedev(m.captured(1).toUInt(nullptr, 16), m.captured(2).toUInt(nullptr, 16));
            const qint64 pid = t.at(i - 1).toLongLong();
            if (pid > 0 && files.contains({dev, m.captured(3).toULongLong()}))
                pids.insert(pid);
            break;
        }
    }
    QList<qint64> sorted(pids.cbegin(), pids.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const qint64 pid : sorted) {
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        Holder h{pid, {}};
        if (comm.open(QIODevice::ReadOnly))
            h.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        out << h;
    }
#else
    Q_UNUSED(paths);
#endif
    return out;
}
}

QList<Holder> lockHolders(const QString& folder, const QStringList& only)
{
    if (folder.isEmpty())
        return {};
    QStringList paths;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (only.isEmpty() || only.contains(fi.fileName()))
            paths << fi.absoluteFilePath();
    return holdersOf(paths);
}

QList<Holder> fileHolders(const QString& file)
{
    QList<Holder> out;
    for (const Holder& h : holdersOf({file}))
        if (h.pid != QCoreApplication::applicationPid())
            out << h;
    return out;
}

bool fileHoldersKnown()
{
#ifdef Q_OS_LINUX
    QFile locks(QStringLiteral("/proc/locks"));
    return locks.open(QIODevice::ReadOnly | QIODevice::Text);
#else
    return false;
#endif
}

Outcome attach(const QString& databaseFile, const QString& user, const QString& password)
{
    Outcome o;
    const QString program = probeProgram();
    if (program.isEmpty()) {
        qWarning("engine probe: no qvl-attach-probe beside the program; the sign-in attaches without a limit");
        return o;
    }
    for (int round = 0; round < 2; ++round) {
        // A held mutex some live process still keeps can stop an attachment the
        // probe's own does not need (this program's next ones): told at once.
        const QMap<QString, qint32> before = heldByTheDead(lockFolder());
        const bool kept = !before.isEmpty() && !lockHolders(lockFolder(), before.keys()).isEmpty();
        if (!kept && tryOnce(program, databaseFile, user, password) == Try::Answered)
            return o;
        o.holders.clear();
        o.thisProgramHolds = false;
        // What keeps a held mutex alive is whoever still maps its file; when no
        // held one is seen, anyone using the folder may be the one.
        const QMap<QString, qint32> dead = heldByTheDead(lockFolder());
        QStringList named, deadNamed;
        for (const Holder& h : lockHolders(lockFolder(), dead.keys())) {
            if (h.pid == QCoreApplication::applicationPid())
                o.thisProgramHolds = true;
            else
                o.holders << h;
            named << QStringLiteral("%1 (%2)").arg(h.name).arg(h.pid);
        }
        for (auto it = dead.cbegin(); it != dead.cend(); ++it)
            deadNamed << QStringLiteral("%1 (thread %2)").arg(it.key()).arg(it.value());
        qWarning("engine probe: %s; lock folder %s; locks held by a dead thread: %s; kept by: %s",
                 kept ? "not tried" : qUtf8Printable(QStringLiteral("no answer from the engine in %1 ms").arg(timeoutMs())),
                 qUtf8Printable(lockFolder()),
                 deadNamed.isEmpty() ? "none seen" : qUtf8Printable(deadNamed.join(QStringLiteral(", "))),
                 named.isEmpty() ? "nobody" : qUtf8Printable(named.join(QStringLiteral(", "))));
        // Kept by no live process any more: the next process sets the files up anew.
        if (!o.holders.isEmpty() || o.thisProgramHolds)
            break;
    }
    o.answered = false;
    // This program's own engine maps what the killed one left: its end would wait on it.
    if (o.thisProgramHolds)
        setEngineStuck();
    return o;
}

void setProgramForTests(const QString& path)
{
    g_program = path;
}

void setTimeoutForTests(int ms)
{
    g_timeoutMs = ms;
}

}
