#include "data/Schema.h"
#include "data/DbSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUuid>

#include <ibase.h>

namespace Schema {
namespace {
QStringList filesMatching(const QString& dir, bool ref)
{
    QStringList out;
    const QStringList all = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& f : all) {
        const bool isRef = f.endsWith(QLatin1String(".sub.sql"));
        if (isRef == ref)
            out << QDir(dir).filePath(f);
    }
    return out;
}

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buf[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromUtf8(buf);
    }
    return text;
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}
}

QStringList mainFiles(const QString& schemaDir) { return filesMatching(schemaDir, false); }
QStringList refFiles(const QString& schemaDir) { return filesMatching(schemaDir, true); }

QStringList splitStatements(const QString& script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        const QString t = line.trimmed();
        if (current.isEmpty() && (t.isEmpty() || t.startsWith(QLatin1String("--"))))
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool createDatabase(const QString& path, const QStringList& scripts, QString* error)
{
    auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());

    const DbSettings s = DbSettings::load();
    const QByteArray ddl = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                               .arg(quoted(path), quoted(s.user), quoted(s.password))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, ddl.constData(), 3, nullptr))
        return fail(statusText(status));
    isc_detach_database(status, &db);

    const QString conn = QStringLiteral("schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    QString err;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        c.setDatabaseName(path);
        c.setUserName(s.user);
        c.setPassword(s.password);
        c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!c.open()) {
            ok = false;
            err = c.lastError().text();
        }
        for (const QString& file : scripts) {
            if (!ok)
                break;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                ok = false;
                err = QStringLiteral("cannot read %1").arg(file);
                break;
            }
            for (const QString& stmt : splitStatements(QString::fromUtf8(f.readAll()))) {
                QSqlQuery q(c);
                if (!q.exec(stmt)) {
                    ok = false;
                    err = QStringLiteral("%1: %2\n%3").arg(QFileInfo(file).fileName(), q.lastError().text(), stmt);
                    break;
                }
            }
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (!ok) {
        QFile::remove(path);
        return fail(err);
    }
    return true;
}

namespace {
// The object a CREATE TABLE or CREATE [UNIQUE] INDEX statement makes, upper case.
bool createdObject(const QString& stmt, QString& kind, QString& name, QString& table)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|DESC)[A-Z]*\s+)?(TABLE|INDEX)\s+(\w+)(?:\s+ON\s+(\w+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(stmt);
    if (!m.hasMatch())
        return false;
    kind = m.captured(1).toUpper();
    name = m.captured(2).toUpper();
    table = kind == QLatin1String("TABLE") ? name : m.captured(3).toUpper();
    return true;
}

bool exists(const QSqlDatabase& db, const QString& kind, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(kind == QLatin1String("TABLE")
                  ? QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :n")
                  : QStringLiteral("select 1 from rdb$indices where rdb$index_name = :n"));
    q.bindValue(QStringLiteral(":n"), name);
    return q.exec() && q.next();
}
}

bool upgrade(const QSqlDatabase& db, const QStringList& scripts, QString* error)
{
    for (const QString& file : scripts) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(file);
            return false;
        }
        const QStringList statements = splitStatements(QString::fromUtf8(f.readAll()));
        // A script whose tables are all missing is new to this database.
        bool hasTables = false, anyTable = false;
        for (const QString& stmt : statements) {
            QString kind, name, table;
            if (createdObject(stmt, kind, name, table) && kind == QLatin1String("TABLE")) {
                hasTables = true;
                anyTable = anyTable || exists(db, kind, name);
            }
        }
        const bool fresh = hasTables && !anyTable;
        for (const QString& stmt : statements) {
            QString kind, name, table;
            const bool creates = createdObject(stmt, kind, name, table);
            if (!fresh && (!creates || exists(db, kind, name)))
                continue;
            QSqlQuery q(db);
            if (!q.exec(stmt)) {
                if (error)
                    *error = QStringLiteral("%1: %2\n%3").arg(QFileInfo(file).fileName(), q.lastError().text(), stmt);
                return false;
            }
        }
    }
    return true;
}

}
