#include "data/Query.h"
#include "data/DbError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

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
    throw DbError(code, msg.trimmed());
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

void Query::fail(const QSqlError& e) const
{
    throwDbError(e);
}

void Query::run(QSqlQuery& q) const
{
    if (!m_db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    q.setForwardOnly(true);
    if (!q.prepare(sql()))
        fail(q.lastError());
    for (const auto& p : m_params)
        q.bindValue(p.first, p.second);
    if (!q.exec())
        fail(q.lastError());
}

void Query::open()
{
    close();
    QSqlQuery q(m_db);
    run(q);
    m_record = q.record();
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

int Query::exec()
{
    close();
    QSqlQuery q(m_db);
    run(q);
    return q.numRowsAffected();
}

bool Query::hasField(const QString& field) const
{
    return m_record.indexOf(field) >= 0;
}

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

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.isOpen())
        throw DbError(-902, QStringLiteral("Connection is not open."));
    if (!m_db.transaction())
        throwDbError(m_db.lastError());
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        m_db.rollback();
        m_active = false;
        throwDbError(e);
    }
    m_active = false;
}

void Transaction::rollback()
{
    if (m_active)
        m_db.rollback();
    m_active = false;
}
