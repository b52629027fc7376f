/*
 * Runs SQL statements built from lines and named values, and copies a select's rows into memory so
 * that reading them needs no cursor. open, exec and openCursor all go through run, which demands
 * an open connection used on its own thread; driver errors leave as DbError through throwDbError.
 * The guard for a unit of work registers itself by connection name in a table shared by all
 * threads, so a second one on the same connection is refused. Its commit runs the checks, then the
 * database's commit, then sends out the announcements.
 */
#include "data/Query.h"
#include "data/ResultColumns.h"
#include "data/DbError.h"
#include "data/ChangeBus.h"

#include <QHash>
#include <utility>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>

#include <ibase.h>

#include <memory>
#include <stdexcept>

namespace FirebirdStatus {

// Picks the known text that stands furthest back in the message. With "arithmetic exception,
// numeric overflow, or string truncation" at 0 and "string right truncation" on the next line at
// 61, at moves from 0 to 61 and StringTruncation is returned. No known text gives 0.
long fromMessage(const QString& text)
{
    // Later lines of the engine's message are the more specific ones.
    static const struct {
        const char* text;
        long status;
    } known[] = {
        {"arithmetic exception, numeric overflow, or string truncation", ArithmeticException},
        {"string right truncation", StringTruncation},
        {"numeric value is out of range", NumericOutOfRange},
        {"Integer divide by zero", IntegerDivideByZero},
        {"Integer overflow", IntegerOverflow},
        {"internal Firebird consistency check", BugCheck},
        {"database file appears corrupt", DatabaseCorrupt},
        {"I/O error during", IoError},
        {"operation was cancelled", Cancelled},
    };
    long found = 0;
    qsizetype at = -1;
    for (const auto& k : known) {
        const qsizetype i = text.lastIndexOf(QLatin1String(k.text), -1, Qt::CaseInsensitive);
        if (i > at) {
            at = i;
            found = k.status;
        }
    }
    return found;
}

}

// A native code that is not a number becomes 0. The driver's text is put in front unless the
// message already contains it, and the status is looked up in the joined message.
void throwDbError(const QSqlError& e)
{
    bool ok = false;
    int code = e.nativeErrorCode().toInt(&ok);
    if (!ok)
        code = 0;
    QString msg = e.databaseText();
    if (msg.isEmpty())
        msg = e.text();
    if (!e.driverText().isEmpty() && !msg.contains(e.driverText()))
        msg = e.driverText() + QLatin1Char(' ') + msg;
    throw DbError(code, msg.trimmed(), FirebirdStatus::fromMessage(msg));
}

Query::Query(const QSqlDatabase& db) : m_db(db) {}

Query::Query(const QSqlDatabase& db, const QString& sql) : m_db(db)
{
    m_lines << sql;
}

void Query::close()
{
    m_rows.clear();
    m_record = QSqlRecord();
    m_pos = 0;
    m_open = false;
}

void Query::clear()
{
    close();
    m_lines.clear();
    m_params.clear();
}

Query& Query::add(const QString& line)
{
    m_lines << line;
    return *this;
}

// Names are matched without regard to case or a leading colon, so u and :U set the same entry.
// Setting it again replaces the value, which lets a loop run one statement with changing values.
Query& Query::param(const QString& name, const QVariant& value)
{
    QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto& p : m_params)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return *this;
        }
    m_params.emplace_back(key, value);
    return *this;
}

Query& Query::textParam(const QString& name, const QString& text)
{
    return param(name, text.isNull() ? QString(QLatin1String("")) : text);
}

void Query::fail(const QSqlError& e) const
{
    throwDbError(e);
}

namespace {
// A connection belongs to the thread that made it: the engine answers one
// attachment used from two threads at once with a "request synchronization
// error", or worse. Any other use is a programming error, refused here.
void checkThread(const QSqlDatabase& db)
{
    const QSqlDriver* d = db.driver();
    if (d && d->thread() != QThread::currentThread())
        throw std::logic_error("Connection \"" + db.connectionName().toStdString()
                               + "\" used outside the thread that made it.");
}
}

void Query::run(QSqlQuery& q) const
{
    if (!m_db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    checkThread(m_db);
    // Has to be set before the statement is prepared; it spares the driver from caching rows that
    // are read just once, front to back.
    q.setForwardOnly(true);
    if (!q.prepare(sql()))
        fail(q.lastError());
    for (const auto& p : m_params)
        q.bindValue(p.first, p.second);
    if (!q.exec())
        fail(q.lastError());
}

// From the prepared statement's description, which the client library holds.
QSqlRecord resultColumns(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // A handle of another type cannot be described here, so the driver's own record is used.
    if (h.metaType() != QMetaType::fromType<isc_stmt_handle>())
        return q.record();
    isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(h.constData());
    short n = 64;
    // With 70 columns the first call reports sqld 70 against room for 64, so the second round
    // allocates 70 and gets them all. Columns go by their alias, which is the name value and text
    // look up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<char[]> buf(new char[XSQLDA_LENGTH(n)]());
        auto* da = reinterpret_cast<XSQLDA*>(buf.get());
        da->version = SQLDA_VERSION1;
        da->sqln = n;
        ISC_STATUS_ARRAY status;
        if (isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, da) != 0)
            return q.record();
        if (da->sqld > da->sqln) {
            n = da->sqld;
            continue;
        }
        QSqlRecord rec;
        for (int i = 0; i < da->sqld; ++i) {
            const XSQLVAR& v = da->sqlvar[i];
            rec.append(QSqlField(QString::fromLatin1(v.aliasname, v.aliasname_length).simplified()));
        }
        return rec;
    }
    return q.record();
}

// Rows are copied out completely, so the driver's query is done with when this returns. The error
// check after the loop is needed because next also returns false when a fetch fails.
void Query::open()
{
    close();
    QSqlQuery q(m_db);
    run(q);
    m_record = resultColumns(q);
    const int n = m_record.count();
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(q.value(i));
        m_rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        fail(q.lastError());
    m_open = true;
}

void Query::openCursor(QSqlQuery& q) const
{
    run(q);
}

int Query::exec()
{
    close();
    QSqlQuery q(m_db);
    run(q);
    return q.numRowsAffected();
}

std::vector<std::vector<QVariant>> Query::takeRows()
{
    std::vector<std::vector<QVariant>> rows = std::move(m_rows);
    m_rows.clear();
    m_pos = 0;
    m_open = false;
    return rows;
}

bool Query::hasField(const QString& field) const
{
    return m_record.indexOf(field) >= 0;
}

// An unknown field throws even when there are no rows; a known field past the last row gives an
// invalid value.
QVariant Query::value(const QString& field) const
{
    const int i = m_record.indexOf(field);
    if (i < 0)
        throw DbError(-206, QStringLiteral("Field %1 not found.").arg(field));
    if (eof())
        return {};
    return m_rows[m_pos][static_cast<size_t>(i)];
}

QString Query::text(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    return v.toString();
}

namespace {
// Connection names with an open Transaction. The running totals' fold works on
// a connection of its own in another thread, hence the lock.
QHash<QString, Transaction*>& openTransactions()
{
    static QHash<QString, Transaction*> names;
    return names;
}
QMutex& openTransactionsLock()
{
    static QMutex m;
    return m;
}
}

bool Transaction::isOpenOn(const QSqlDatabase& db)
{
    QMutexLocker held(&openTransactionsLock());
    return openTransactions().contains(db.connectionName());
}

// The refusal is a logic_error and not a DbError, so handlers for database errors don't swallow
// it. Registration comes last: a constructor that throws leaves no name behind.
Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (isOpenOn(m_db))
        throw std::logic_error("A transaction is already open on connection \"" + m_db.connectionName().toStdString()
                               + "\": a book writer must take the caller's Transaction&.");
    if (!m_db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    checkThread(m_db);
    if (!m_db.transaction())
        throwDbError(m_db.lastError());
    m_active = true;
    QMutexLocker held(&openTransactionsLock());
    openTransactions().insert(m_db.connectionName(), this);
}

Transaction* Transaction::openOn(const QSqlDatabase& db)
{
    QMutexLocker held(&openTransactionsLock());
    return openTransactions().value(db.connectionName(), nullptr);
}

void Transaction::beforeCommit(const QString& id, std::function<void()> check)
{
    for (const auto& c : m_checks)
        if (c.first == id)
            return;
    m_checks.emplace_back(id, std::move(check));
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollback();
    end();
}

// May run twice, as after a commit and then in the destructor: with m_active false the second call
// leaves the table alone, where a newer Transaction may by then be registered for the same
// connection.
void Transaction::end()
{
    if (m_active) {
        QMutexLocker held(&openTransactionsLock());
        openTransactions().remove(m_db.connectionName());
    }
    m_active = false;
    m_changes.clear();
    m_checks.clear();
}

void Transaction::announce(ChangeTopic table, const QString& key)
{
    m_changes.emplace_back(table, key);
}

void Transaction::commit()
{
    if (!m_active)
        return;
    // A check that refuses leaves the transaction open: the guard rolls it back.
    for (const auto& c : std::exchange(m_checks, {}))
        c.second();
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        end();
        throwDbError(e);
    }
    // The changes are moved out before end clears them, and the name is released before
    // publishing, so a listener that runs at once can open its own Transaction on this connection.
    const auto changes = std::move(m_changes);
    end();
    for (const auto& c : changes)
        ChangeBus::publish(c.first, c.second);
}

void Transaction::rollback()
{
    if (m_active)
        m_db.rollback();
    end();
}
