#include "data/Presence.h"

#include "data/DbError.h"
#include "data/DisconnectHook.h"
#include "data/Query.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <ibase.h>
#include <map>
#include <mutex>
#include <vector>

namespace Presence {
namespace {

struct Hold {
    QString place;          // the database, as its connections name it
    QString connection, id;
};

std::mutex g_lock;
std::map<QString, Hold> g_holds;   // by the connection it stands for
int g_made = 0;

QString place(const QSqlDatabase& db)
{
    return db.hostName() + QLatin1Char('|') + QString::number(db.port()) + QLatin1Char('|') + db.databaseName();
}

void check(QSqlQuery& q, bool ok)
{
    if (!ok)
        throwDbError(q.lastError());
}

isc_db_handle handleOf(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    return v.isValid() && v.metaType().sizeOf() == sizeof(isc_db_handle) ? *static_cast<const isc_db_handle*>(v.constData())
                                                                         : 0;
}

bool lockConflict(const ISC_STATUS* status)
{
    for (const ISC_STATUS* s = status; s[0] != isc_arg_end;) {
        if (s[0] == isc_arg_gds && (s[1] == isc_deadlock || s[1] == isc_lock_conflict || s[1] == isc_update_conflict))
            return true;
        s += s[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

[[noreturn]] void fail(const ISC_STATUS* status)
{
    QString text;
    char line[512];
    const ISC_STATUS* s = status;
    while (fb_interpret(line, sizeof line, &s) > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromUtf8(line);
    throw DbError(int(isc_sqlcode(status)), text, status[1]);
}

void leave(const Hold& h)
{
    {
        QSqlDatabase c = QSqlDatabase::database(h.connection, false);
        if (c.isOpen()) {
            c.rollback();
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(h.connection);
}

// A hold goes with the connection it stands for: a send whose connection
// closed is over.
void reap()
{
    for (auto it = g_holds.begin(); it != g_holds.end();) {
        if (QSqlDatabase::contains(it->first) && QSqlDatabase::database(it->first, false).isOpen()
            && QSqlDatabase::database(it->second.connection, false).isOpen()) {
            ++it;
            continue;
        }
        leave(it->second);
        it = g_holds.erase(it);
    }
}

}

QString mine(const QSqlDatabase& db)
{
    const std::lock_guard held(g_lock);
    reap();
    const QString owner = db.connectionName();
    if (const auto it = g_holds.find(owner); it != g_holds.end())
        return it->second.id;
    if (g_holds.empty())
        DisconnectHook::set("Presence", [] { leaveAll(); });
    const QString name = QStringLiteral("qvl-attached-%1").arg(++g_made);
    Hold h{place(db), name, {}};
    try {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(db, name);
        if (!c.open())
            throwDbError(c.lastError());
        // The row first, committed, so that every PC finds it; then held by a
        // transaction that ends only with this connection.
        QSqlQuery q(c);
        c.transaction();
        check(q, q.exec(QStringLiteral("select cast(current_connection as varchar(20)) as id from rdb$database")) && q.next());
        h.id = q.value(0).toString().trimmed();
        // An id a restored database still names is this connection's now.
        check(q, q.prepare(QStringLiteral("update or insert into Attachment (at_id, at_since) values (:id, current_timestamp)"
                                          " matching (at_id)")));
        q.bindValue(QStringLiteral(":id"), h.id);
        check(q, q.exec());
        c.commit();
        c.transaction();
        check(q, q.prepare(QStringLiteral("update Attachment set at_since = at_since where at_id = :id")));
        q.bindValue(QStringLiteral(":id"), h.id);
        check(q, q.exec());
    } catch (...) {
        leave(h);
        throw;
    }
    g_holds[owner] = h;
    return h.id;
}

void leaveAll()
{
    const std::lock_guard held(g_lock);
    for (const auto& [owner, h] : g_holds)
        leave(h);
    g_holds.clear();
}

bool alive(const QSqlDatabase& db, const QString& id)
{
    if (id.trimmed().isEmpty())
        return false;
    {
        const std::lock_guard held(g_lock);
        reap();
        for (const auto& [owner, h] : g_holds)
            if (h.id == id)
                return true;
    }
    isc_db_handle handle = handleOf(db);
    if (!handle)
        throw DbError(-902, QStringLiteral("데이터베이스에 연결되어 있지 않습니다."));
    // A rewrite that does not wait: the row's lock answers, whoever asks.
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    if (isc_start_transaction(status, &tr, 1, &handle, short(sizeof tpb), tpb))
        fail(status);
    QByteArray key = id.trimmed().toUtf8();
    std::vector<char> area(XSQLDA_LENGTH(1));
    auto* in = reinterpret_cast<XSQLDA*>(area.data());
    in->version = SQLDA_VERSION1;
    in->sqln = in->sqld = 1;
    XSQLVAR& v = in->sqlvar[0];
    v = {};
    v.sqltype = SQL_TEXT;
    v.sqllen = short(key.size());
    v.sqldata = key.data();
    static const char sql[] = "update Attachment set at_since = at_since where at_id = ?";
    const bool failed = isc_dsql_execute_immediate(status, &handle, &tr, 0, sql, SQL_DIALECT_V6, in) != 0;
    const bool held = failed && lockConflict(status);
    ISC_STATUS_ARRAY ended{};
    isc_rollback_transaction(ended, &tr);
    if (failed && !held)
        fail(status);
    return held;
}

std::optional<int> others(const QSqlDatabase& db)
{
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    Query who(db, QStringLiteral("select current_user as u, current_role as r, d.mon$owner as o from mon$database d"));
    who.open();
    const QString user = who.text(QStringLiteral("u")).trimmed().toUpper();
    if (user != QLatin1String("SYSDBA") && user != who.text(QStringLiteral("o")).trimmed().toUpper()
        && who.text(QStringLiteral("r")).trimmed().toUpper() != QLatin1String("RDB$ADMIN"))
        return std::nullopt;
    QStringList own;
    {
        const std::lock_guard held(g_lock);
        reap();
        for (const auto& [owner, h] : g_holds)
            if (h.place == place(db))
                own << h.id;
    }
    Query q(db);
    q.add(QStringLiteral("select cast(mon$attachment_id as varchar(20)) as id from mon$attachments"));
    q.add(QStringLiteral(" where mon$attachment_id <> current_connection and mon$system_flag = 0"));
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        if (!own.contains(q.text(QStringLiteral("id")).trimmed()))
            ++n;
    return n;
}

QString partialViewMessage()
{
    return QStringLiteral("이 데이터베이스 계정으로는 다른 PC의 접속을 모두 확인할 수 없어 작업을 진행하지 않았습니다.\r\r"
                          "qvl.ini의 [Database] User를 SYSDBA 또는 데이터베이스 소유자 계정으로 바꾼 뒤 다시 시도해 주십시오.");
}

}
