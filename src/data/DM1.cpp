/*
 * Sets up two named database connections with the queries bound to them, and chooses for a target
 * between a server and the embedded engine. configure() has to come before the connect calls,
 * since it fills in host, path and account; open() then tries these and may fall back to the file
 * itself when the server is on this PC. disconnectAll() runs the registered hooks before it closes
 * anything.
 */
#include "data/DM1.h"
#include "data/DbSettings.h"
#include "data/DisconnectHook.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"

#include <QFileInfo>
#include <QSqlError>

#include <string>
#include <vector>

TfrmDM1* frmDM1 = nullptr;

namespace {
bool g_forceEmbedded = false;
std::vector<std::pair<std::string, std::function<void()>>>& beforeDisconnect()
{
    static std::vector<std::pair<std::string, std::function<void()>>> hooks;
    return hooks;
}
}

namespace DisconnectHook {
// Each owner has one hook: setting it again replaces the old one in its place, so hooks run in the
// order their owners first came. An empty function switches an owner's hook off, as run() skips
// it.
void set(const char* owner, std::function<void()> hook)
{
    for (auto& [name, f] : beforeDisconnect())
        if (name == owner) {
            f = std::move(hook);
            return;
        }
    beforeDisconnect().emplace_back(owner, std::move(hook));
}
void run()
{
    // A copy: a hook may set another.
    const auto hooks = beforeDisconnect();
    for (const auto& [name, f] : hooks)
        if (f)
            f();
}
}

namespace {

QString joinServerFolder(const QString& folder, const QString& rel, bool local)
{
    if (local)
        return AppPaths::join(folder, rel);
    // A remote server reads the path in its own style: keep the folder's separator.
    QString r = rel;
    // "/srv/app" gives "/srv/app/Data/QVLData.fdb". A folder with backslashes, with both kinds or
    // with none gets backslashes.
    const QChar sep = folder.contains(QLatin1Char('/')) && !folder.contains(QLatin1Char('\\'))
        ? QLatin1Char('/') : QLatin1Char('\\');
    r.replace(QLatin1Char('\\'), sep);
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('\\')) && !f.endsWith(QLatin1Char('/')))
        f += sep;
    return f + r;
}
}

TfrmDM1::TfrmDM1(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmDM1"));
    for (const char* name : {kMainConnection, kRefConnection}) {
        // A connection already registered under the name is kept; adding it again would replace it
        // under whoever uses it.
        if (!QSqlDatabase::contains(QLatin1String(name)))
            QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QLatin1String(name));
    }
    const QSqlDatabase m = main();
    for (Query* q : {&ZQuery1, &ZQuery2, &Query1, &Query2, &ZQueryUD, &ZQueryLog})
        q->setDatabase(m);
    ZQuery3.setDatabase(ref());
    frmDM1 = this;
}

TfrmDM1::~TfrmDM1()
{
    disconnectAll();
    // The queries let go of the connections first, since Qt expects nothing to use a connection
    // when it is removed.
    for (Query* q : {&ZQuery1, &ZQuery2, &Query1, &Query2, &ZQuery3, &ZQueryUD, &ZQueryLog})
        q->setDatabase(QSqlDatabase());
    QSqlDatabase::removeDatabase(QLatin1String(kMainConnection));
    QSqlDatabase::removeDatabase(QLatin1String(kRefConnection));
    if (frmDM1 == this)
        frmDM1 = nullptr;
}

QSqlDatabase TfrmDM1::ZConnection1() const
{
    // The false keeps the lookup from opening the connection, so asking for its state does not
    // connect.
    return QSqlDatabase::database(QLatin1String(kMainConnection), false);
}

QSqlDatabase TfrmDM1::ZConnection2() const
{
    return QSqlDatabase::database(QLatin1String(kRefConnection), false);
}

void TfrmDM1::setForceEmbedded(bool on)
{
    g_forceEmbedded = on;
}

bool TfrmDM1::useEmbedded(const QString& host)
{
    if (g_forceEmbedded)
        return true;
    if (!HostInfo::isThisPc(host))
        return false;
    // A server listening on this PC is preferred; the embedded engine opens the files only when
    // none answers on the port. The answer can change between calls as a server starts or stops.
    return !HostInfo::serverListening(QStringLiteral("127.0.0.1"), 3050);
}

QString TfrmDM1::mainPath(const DbTarget& t)
{
    return joinServerFolder(t.folder, QStringLiteral("Data\\QVLData.fdb"), useEmbedded(t.host));
}

QString TfrmDM1::refPath(const DbTarget& t)
{
    return joinServerFolder(t.folder, QStringLiteral("Data\\QVLDataSub.fdb"), useEmbedded(t.host));
}

void TfrmDM1::configure(const DbTarget& t)
{
    m_target = t;
    const DbSettings s = DbSettings::load();
    const bool embedded = useEmbedded(t.host);
    const QString paths[2] = {mainPath(t), refPath(t)};
    const char* names[2] = {kMainConnection, kRefConnection};
    for (int i = 0; i < 2; ++i) {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(names[i]), false);
        // New parameters take effect only at the next open, so an open connection is closed first.
        // This close does not run the disconnect hooks.
        if (db.isOpen())
            db.close();
        // An empty host and Qt's default port of -1 make the driver take the database name as a
        // local file.
        db.setHostName(embedded ? QString() : t.host);
        db.setPort(embedded ? -1 : 3050);
        db.setDatabaseName(paths[i]);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    }
}

bool TfrmDM1::open(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        return true;
    if (db.open()) {
        m_lastError.clear();
        return true;
    }
    // Kept before the second attempt: if that fails too, lastError() still tells why the server
    // refused.
    m_lastError = db.lastError().text();
    // A server on this PC that cannot serve our files (another installation's
    // server, its own account) must not lock this PC out of its own database.
    if (!db.hostName().isEmpty() && HostInfo::isThisPc(db.hostName())) {
        const DbTarget local{db.hostName(), m_target.folder};
        const QString file = AppPaths::join(local.folder, name == QLatin1String(kMainConnection)
                                                               ? QStringLiteral("Data\\QVLData.fdb")
                                                               : QStringLiteral("Data\\QVLDataSub.fdb"));
        if (QFileInfo::exists(file)) {
            // The connection stays switched to the file, even if this attempt fails. With no host
            // left, a later open() does not come back to this branch until configure() sets one
            // again.
            db.setHostName(QString());
            db.setPort(-1);
            db.setDatabaseName(file);
            if (db.open()) {
                m_lastError.clear();
                return true;
            }
        }
    }
    return false;
}

bool TfrmDM1::connectMain()
{
    return open(QLatin1String(kMainConnection));
}

bool TfrmDM1::connectRef()
{
    return open(QLatin1String(kRefConnection));
}

void TfrmDM1::disconnectAll()
{
    // The hooks run while the connections are still open, so they can finish work that needs them.
    DisconnectHook::run();
    for (const char* name : {kMainConnection, kRefConnection}) {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(name), false);
        if (db.isOpen())
            db.close();
    }
}

bool TfrmDM1::mainConnected() const
{
    return main().isOpen();
}

bool TfrmDM1::refConnected() const
{
    return ref().isOpen();
}
