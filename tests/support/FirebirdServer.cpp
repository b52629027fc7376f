/*
 * Runs a private Firebird 3 server for tests out of a temporary folder. start() takes the shared
 * port lock, fills the folder with links, a copied security database and generated configuration,
 * sets the account through isql-fb, then launches the server and waits until the port answers.
 * restart() reuses that folder and the environment kept in m_process, so it needs an earlier
 * start(). stop() ends the process before it gives up the lock, and the destructor calls it.
 */
#include "FirebirdServer.h"

#include "data/DbSettings.h"
#include "platform/HostInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
const char* const kLibDirs[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0"};
const char* const kSecurityDb = "/var/lib/firebird/3.0/system/security3.fdb";

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

bool FirebirdServer::running() const
{
    return m_process.state() == QProcess::Running;
}

bool FirebirdServer::start(QString* reason, const QString& password)
{
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/firebird")))
        return fail(QStringLiteral("no /usr/sbin/firebird"));
    m_portLock = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("qvl-test-firebird-3050.lock")));
    // Zero means age alone does not make the lock stale, so a long test keeps the port however
    // long it runs.
    m_portLock->setStaleLockTime(0);
    // Blocks until the holder lets go. The port is probed only afterwards, so a listener found
    // then is not a server whose test still holds this lock.
    m_portLock->lock();
    if (HostInfo::serverListening(QStringLiteral("127.0.0.1"), 3050))
        return fail(QStringLiteral("port 3050 is already taken"));
    QString lib;
    for (const char* d : kLibDirs)
        if (QFileInfo::exists(QLatin1String(d)))
            lib = QLatin1String(d);
    if (lib.isEmpty() || !QFileInfo::exists(QLatin1String(kSecurityDb)))
        return fail(QStringLiteral("Firebird 3 files not found"));

    m_root = std::make_unique<QTemporaryDir>();
    const QString root = m_root->path();
    QDir().mkpath(root + QStringLiteral("/lock"));
    for (const char* f : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf", "fbtrace.conf"})
        QFile::link(lib + QLatin1Char('/') + QLatin1String(f), root + QLatin1Char('/') + QLatin1String(f));
    const QString sec = root + QStringLiteral("/security3.fdb");
    if (!QFile::copy(QLatin1String(kSecurityDb), sec))
        return fail(QStringLiteral("cannot copy the security database"));
    // The copy takes over the installed file's permissions; the server and isql-fb must be able to
    // write to it.
    QFile(sec).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    writeFile(root + QStringLiteral("/firebird.conf"),
              QStringLiteral("RemoteBindAddress = 127.0.0.1\nRemoteServicePort = 3050\nServerMode = Super\n"
                             "UdfAccess = None\nSecurityDatabase = %1\n").arg(sec).toUtf8());
    writeFile(root + QStringLiteral("/databases.conf"),
              QStringLiteral("security.db = %1\n{\n  RemoteAccess = false\n}\n").arg(sec).toUtf8());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));

    // The server's database account is the one the program connects with.
    const DbSettings s = DbSettings::load();
    QProcess isql;
    isql.setProcessEnvironment(env);
    // A bare file path with no host makes isql-fb open the database embedded, so the account can
    // be set before any server runs and without its old password.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), s.user, sec});
    if (!isql.waitForStarted(5000))
        return fail(QStringLiteral("isql-fb not found"));
    QString sql = password.isEmpty() ? s.password : password;
    // Doubles quotes for the SQL literal: ab'c is sent as ab''c.
    sql.replace(QLatin1Char('\''), QLatin1String("''"));
    isql.write(QStringLiteral("create or alter user %1 password '%2' using plugin Srp; commit;\n").arg(s.user, sql).toUtf8());
    // End of input is what makes isql-fb finish; without it the wait below would run to its limit.
    isql.closeWriteChannel();
    isql.waitForFinished(20000);
    if (isql.exitCode() != 0)
        return fail(QStringLiteral("cannot set the server account: ") + QString::fromLocal8Bit(isql.readAllStandardError()));

    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_process.waitForStarted(5000))
        return fail(QStringLiteral("the server did not start"));
    // A started process is not yet listening. The pauses add up to 5 seconds over 100 tries, and a
    // server that exits ends the wait early.
    for (int i = 0; i < 100; ++i) {
        if (HostInfo::serverListening(QStringLiteral("127.0.0.1"), 3050, 100))
            return true;
        if (m_process.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    const QString log = QString::fromLocal8Bit(m_process.readAllStandardError());
    stop();
    return fail(QStringLiteral("the server does not listen on 3050: ") + log);
}

bool FirebirdServer::restart()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    m_process.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_process.waitForStarted(5000))
        return false;
    // Twice the tries of start(), 10 seconds of pauses. On failure the port lock stays held until
    // stop().
    for (int i = 0; i < 200; ++i) {
        if (HostInfo::serverListening(QStringLiteral("127.0.0.1"), 3050, 100))
            return true;
        if (m_process.state() != QProcess::Running)
            return false;
        QThread::msleep(50);
    }
    return false;
}

void FirebirdServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    // Released only after the process has ended, so the next test to get the lock does not meet
    // this server on the port.
    m_portLock.reset();
}
