#include "data/Schema.h"
#include "data/DbSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

}
