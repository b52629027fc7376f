#include "data/Schema.h"
#include "data/EngineStatus.h"
#include "platform/PrivateFile.h"
#include "data/DbError.h"
#include "data/DbSettings.h"
#include "data/EngineCache.h"
#include "data/Query.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <ibase.h>

#include <algorithm>

namespace EngineCache {
namespace {
// 1,024 pages of 4 KB: 4 MB a database, the bytes the cache held with pages of
// 8 KB. The engine's own default (2,048 pages) is a server's; at 1,000,000 rows
// the smaller cache costs the status report's lists and the statement save
// nothing measurable (the pages come from the system's file cache), and the
// report's "전체" holds 13 MB less (bench/status_report_bench, bench/sale_save_bench
// with QVL_BENCH_CACHE_PAGES).
int g_pages = 1024;
}
int pages()
{
    return g_pages;
}
void setPages(int pages)
{
    g_pages = pages;
}
}

namespace Schema {
namespace {
const char* const kBaselineFolder = "baseline";
const char* const kStepsFolder = "steps";
const char* const kLiveFolder = "live";

QStringList filesMatching(const QString& dir, bool ref)
{
    QStringList out;
    for (const char* sub : {kBaselineFolder, kStepsFolder, ref ? nullptr : kLiveFolder}) {
        if (!sub)
            continue;
        const QDir d(QDir(dir).filePath(QLatin1String(sub)));
        for (const QString& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            const bool isRef = f.endsWith(QLatin1String(".sub.sql"));
            if (isRef == ref)
                out << d.filePath(f);
        }
    }
    return out;
}

// The number a step's name starts with ("0011_sales_indexes" is 11); -1 when none.
int stepNumber(const QString& name)
{
    static const QRegularExpression re(QStringLiteral(R"(^(\d+)_\w)"));
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool isBaseline(const QString& file)
{
    return QFileInfo(file).absoluteDir().dirName() == QLatin1String(kBaselineFolder);
}

bool isLive(const QString& file)
{
    return QFileInfo(file).absoluteDir().dirName() == QLatin1String(kLiveFolder);
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The object a CREATE TABLE or CREATE [UNIQUE] INDEX statement makes, upper case.
bool createdObject(const QString& stmt, QString& kind, QString& name)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|DESC)[A-Z]*\s+)?(TABLE|INDEX)\s+(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(stmt);
    if (!m.hasMatch())
        return false;
    kind = m.captured(1).toUpper();
    name = m.captured(2).toUpper();
    return true;
}

bool isRowChange(const QString& stmt)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(INSERT|UPDATE|DELETE|MERGE|EXECUTE|SELECT)\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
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

// A table's drop killed inside its commit: the engine took the table's pages
// away apart from the transaction (committed at once, as it gave them), the
// rest of the drop died with it. The table is still named, holds no row any
// more, and the engine can neither read nor drop it (its index root is gone);
// its drop is done as far as anything can do it. Only a table kept on pages
// (not a view, an external or a temporary table) is told so.
bool pagesTakenAway(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from rdb$relations r where r.rdb$relation_name = :n and r.rdb$view_blr is null"
                             " and r.rdb$external_file is null and coalesce(r.rdb$relation_type, 0) = 0"
                             " and not exists (select 1 from rdb$pages p where p.rdb$relation_id = r.rdb$relation_id)"));
    q.bindValue(QStringLiteral(":n"), table);
    return q.exec() && q.next();
}

// Whether what a step's statement makes is there already, or what it drops
// gone: an attempt of the same step that was stopped after committing its
// tables (the rows follow in a transaction of their own) left it so. Only
// tables, indexes and added columns are told; anything else runs.
bool alreadyDone(const QSqlDatabase& db, const QString& stmt)
{
    static const QRegularExpression drop(QStringLiteral(R"(^\s*DROP\s+(TABLE|INDEX)\s+(\w+)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression add(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+(?!CONSTRAINT\b|PRIMARY\b|UNIQUE\b|FOREIGN\b|CHECK\b)(\w+)\s)"),
        QRegularExpression::CaseInsensitiveOption);
    QString kind, name;
    if (createdObject(stmt, kind, name))
        return exists(db, kind, name);
    if (const QRegularExpressionMatch m = drop.match(stmt); m.hasMatch()) {
        const QString kind = m.captured(1).toUpper(), name = m.captured(2).toUpper();
        return !exists(db, kind, name) || (kind == QLatin1String("TABLE") && pagesTakenAway(db, name));
    }
    if (const QRegularExpressionMatch m = add.match(stmt); m.hasMatch()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = :t and rdb$field_name = :c"));
        q.bindValue(QStringLiteral(":t"), m.captured(1).toUpper());
        q.bindValue(QStringLiteral(":c"), m.captured(2).toUpper());
        return q.exec() && q.next();
    }
    return false;
}

bool readStatements(const QString& file, QStringList& out, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return false;
    }
    out = splitStatements(QString::fromUtf8(f.readAll()));
    return true;
}

// Runs the statements and then record (if any) in one transaction. False with
// the database's text and the failing statement in error.
bool runRecorded(const QSqlDatabase& db, const QStringList& statements, const std::function<void()>& record,
                 QString* error)
{
    QString current;
    try {
        Transaction tx(db);
        for (const QString& stmt : statements) {
            current = stmt;
            QSqlQuery q(db);
            if (!q.exec(stmt))
                throwDbError(q.lastError());
        }
        current.clear();
        if (record)
            record();
        // A new unique index is built, and can fail, only here.
        tx.commit();
    } catch (const DbError& e) {
        *error = current.isEmpty() ? e.message() : e.message() + QLatin1Char('\n') + current;
        return false;
    }
    return true;
}

// Runs the statements and, when a step is named, its record in one transaction.
bool runTransaction(const QSqlDatabase& db, const QStringList& statements, const QString& step, QString* error)
{
    std::function<void()> record;
    if (!step.isEmpty())
        record = [&db, &step] {
            Query rec(db);
            rec.add(QStringLiteral("insert into SchemaStep (step_no, step_name, applied_at)"));
            rec.add(QStringLiteral(" values (:step_no, :step_name, :applied_at)"));
            rec.param(QStringLiteral("step_no"), stepNumber(step))
                .param(QStringLiteral("step_name"), step)
                .param(QStringLiteral("applied_at"), QDateTime::currentDateTime());   // a moment, not today
            rec.exec();
        };
    return runRecorded(db, statements, record, error);
}

// A script whose tables do not exist yet, run whole: Firebird lets no row into a
// table made in the same transaction, so the tables and indexes are made first,
// then the rows go in with the record. When the rows fail, the tables made for
// them are dropped again, so that the script is new to the database next time.
bool runWhole(const QSqlDatabase& db, const QStringList& statements, const QString& step, QString* error)
{
    QStringList ddl, rows, tables;
    for (const QString& stmt : statements) {
        (isRowChange(stmt) ? rows : ddl) << stmt;
        QString kind, name;
        if (createdObject(stmt, kind, name) && kind == QLatin1String("TABLE"))
            tables.prepend(QStringLiteral("DROP TABLE ") + name);
    }
    if (!runTransaction(db, ddl, QString(), error))
        return false;
    if (runTransaction(db, rows, step, error))
        return true;
    QString ignored;
    runTransaction(db, tables, QString(), &ignored);
    return false;
}

// A table made in a transaction that was killed inside its commit leaves the
// pages the engine gave it, listed in rdb$pages under the number the table
// would have had, with no table of that number. The number is not taken, so
// the next table made gets it and meets those pages: the engine refuses its
// primary key ("cannot create index"), for good. A table made at that number
// and dropped again takes every page listed under it away with its own; its
// name is the program's, and a kill between the two leaves it to drop.
const char* const kPagesPlaceholder = "SCHEMA_HALF_MADE";

const QString& halfMadeQuery()
{
    static const QString q = QStringLiteral(
        "select p.rdb$page_number, p.rdb$page_type, d.rdb$relation_id from rdb$database d"
        " join rdb$pages p on p.rdb$relation_id = d.rdb$relation_id"
        " where not exists (select 1 from rdb$relations r where r.rdb$relation_id = d.rdb$relation_id)");
    return q;
}

// Dropping a table frees what its pointer pages and its index root name. A
// page listed there whose image on the disk is another table's of the same
// kind naming pages of its own (what was there before, the killed commit's
// image never written) would free that table's pages: then nothing is
// dropped. Read from the file where it is on this PC; elsewhere the engine's
// own checks of a page's type stand.
bool safeToDrop(const QString& file, const QList<QPair<quint32, int>>& pages, int relation)
{
    constexpr int kPointer = 4, kIndexRoot = 6;
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return true;
    const auto u16 = [](const QByteArray& page, int at) { return int(uchar(page.at(at)) | (uchar(page.at(at + 1)) << 8)); };
    const auto u32 = [&u16](const QByteArray& page, int at) { return quint32(u16(page, at)) | (quint32(u16(page, at + 2)) << 16); };
    for (const auto& [number, type] : pages) {
        if (type != kPointer && type != kIndexRoot)
            continue;
        if (!f.seek(qint64(number) * kPageSize))
            continue;
        const QByteArray page = f.read(kPageSize);
        if (page.size() < kPageSize || uchar(page.at(0)) != type)
            continue;
        // A pointer page: its table at 26, its slots counted at 24, from 32.
        // An index root: its table at 16, its indexes counted at 18, each
        // 8 bytes from 20 with its root page first.
        const int owner = u16(page, type == kPointer ? 26 : 16);
        if (owner == relation)
            continue;
        const int count = std::min(u16(page, type == kPointer ? 24 : 18), 512);
        for (int i = 0; i < count; ++i) {
            const int at = type == kPointer ? 32 + 4 * i : 20 + 8 * i;
            if (at + 4 <= kPageSize && u32(page, at) != 0)
                return false;
        }
    }
    return true;
}
}

int halfMadeTables(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(halfMadeQuery()))
        return 0;
    return q.next() ? 1 : 0;
}

bool clearHalfMadeTables(const QSqlDatabase& db, QString* error)
{
    const QString placeholder = QLatin1String(kPagesPlaceholder);
    if (exists(db, QStringLiteral("TABLE"), placeholder)
        && !runTransaction(db, {QStringLiteral("DROP TABLE ") + placeholder}, QString(), error))
        return false;
    // Each kill of a table's commit leaves one number so; stopped attempts
    // after it left theirs at the same number.
    for (int round = 0; round < 64; ++round) {
        QList<QPair<quint32, int>> pages;
        int relation = -1;
        {
            QSqlQuery q(db);
            if (!q.exec(halfMadeQuery()))
                return true;
            while (q.next()) {
                pages << qMakePair(quint32(q.value(0).toUInt()), q.value(1).toInt());
                relation = q.value(2).toInt();
            }
        }
        if (pages.isEmpty())
            return true;
        if (!safeToDrop(db.databaseName(), pages, relation)) {
            *error = QStringLiteral("pages listed under table number %1, which no table has, are another table's on the disk")
                         .arg(relation);
            return false;
        }
        qWarning("schema: pages of a table whose making was stopped are listed under the next table number; cleared");
        if (!runTransaction(db, {QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(placeholder)}, QString(), error)
            || !runTransaction(db, {QStringLiteral("DROP TABLE ") + placeholder}, QString(), error))
            return false;
    }
    return true;
}

namespace {
// A change of tables, views or live code killed midway leaves rows of its
// transaction in the engine's own tables whose index entries never reached
// the disk. Every later change finds those tables' rows through the indexes,
// so it never meets them, and the engine's full check counts each as an
// index's missing entry for good. A read of every row meets them, and the
// engine takes a dead transaction's row away where it meets it.
void readEngineTables(const QSqlDatabase& db)
{
    QStringList tables;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations"
                                   " where rdb$system_flag = 1 and coalesce(rdb$relation_type, 0) = 0")))
            return;
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString& table : std::as_const(tables)) {
        // A name from the catalogue, never typed by a user; not a parameter.
        // The rows are read as the count is fetched.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select count(*) from \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")))))
            q.next();
    }
}

bool makesAndFillsTables(const QStringList& statements)
{
    bool makes = false, fills = false;
    for (const QString& stmt : statements) {
        QString kind, name;
        makes = makes || (createdObject(stmt, kind, name) && kind == QLatin1String("TABLE"));
        fills = fills || isRowChange(stmt);
    }
    return makes && fills;
}

bool ensureVersionTable(const QSqlDatabase& db, QString* error)
{
    if (exists(db, QStringLiteral("TABLE"), QStringLiteral("SCHEMASTEP")))
        return true;
    return runTransaction(db,
                          {QStringLiteral("CREATE TABLE SchemaStep (\n"
                                          "  step_no     INTEGER NOT NULL,\n"
                                          "  step_name   VARCHAR(60) NOT NULL PRIMARY KEY,\n"
                                          "  applied_at  TIMESTAMP NOT NULL\n"
                                          ")")},
                          QString(), error);
}

QSet<QString> recordedSteps(const QSqlDatabase& db)
{
    QSet<QString> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select step_name from SchemaStep")))
        while (q.next())
            out.insert(q.value(0).toString());
    return out;
}

// The accounts the program connects with besides the database's owner are
// granted every object (README): those that may read SchemaStep, which the
// sign-in reads. Each object a step or the live code added is granted to them
// as the earlier ones were, so that an account made by an earlier version
// keeps working. Run by an account that may not grant, it grants nothing: the
// owner's next sign-in does.
void grantAdded(const QSqlDatabase& db)
{
    QSqlQuery who(db);
    if (!who.exec(QStringLiteral("select distinct trim(p.rdb$user) from rdb$user_privileges p"
                                 " join rdb$relations r on r.rdb$relation_name = p.rdb$relation_name"
                                 " where p.rdb$relation_name = 'SCHEMASTEP' and p.rdb$user_type = 8 and p.rdb$privilege = 'S'"
                                 " and p.rdb$user not in ('SYSDBA', 'PUBLIC', current_user) and p.rdb$user <> r.rdb$owner_name")))
        return;
    QStringList accounts;
    while (who.next())
        accounts << who.value(0).toString();
    static const struct {
        const char* list;     // the objects of a kind: name, and the privilege's object type
        int type;
        const char* grant;
    } kinds[] = {
        {"select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0", 0, "all on \"%1\""},
        {"select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0", 5,
         "execute on procedure \"%1\""},
        {"select trim(rdb$function_name) from rdb$functions where coalesce(rdb$system_flag, 0) = 0", 15,
         "execute on function \"%1\""},
        {"select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0", 14,
         "usage on sequence \"%1\""},
        {"select trim(rdb$exception_name) from rdb$exceptions where coalesce(rdb$system_flag, 0) = 0", 7,
         "usage on exception \"%1\""},
    };
    for (const QString& account : accounts) {
        QStringList grants;
        for (const auto& k : kinds) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select o.n from (%1) o (n) where not exists (select 1 from rdb$user_privileges p"
                                     " where p.rdb$relation_name = o.n and p.rdb$user = :u and p.rdb$user_type = 8"
                                     " and p.rdb$object_type = %2)")
                          .arg(QLatin1String(k.list))
                          .arg(k.type));
            q.bindValue(QStringLiteral(":u"), account);
            if (!q.exec())
                return;
            while (q.next())
                grants << QStringLiteral("grant ") + QString::fromLatin1(k.grant).arg(q.value(0).toString())
                              + QStringLiteral(" to \"") + account + QLatin1Char('"');
        }
        QString refused;
        if (!grants.isEmpty())
            runTransaction(db, grants, QString(), &refused);
    }
}

LiveChanged& liveChanged()
{
    static LiveChanged hook;
    return hook;
}

AfterSteps& afterSteps()
{
    static AfterSteps hook;
    return hook;
}

// ---- The live code: one procedure, function, trigger or view a file, named
// as its object, made with CREATE OR ALTER after the steps. Each file's digest
// is recorded with its object, so that an unchanged file is not run again (the
// engine would otherwise recompile, and lock, every object at every sign-in).
struct LiveFile {
    QString name;
    QByteArray digest;
    QStringList statements;
    QSet<QString> words;   // upper case, comments left out
};

bool ensureLiveTable(const QSqlDatabase& db, QString* error)
{
    if (exists(db, QStringLiteral("TABLE"), QStringLiteral("SCHEMALIVE")))
        return true;
    return runTransaction(db,
                          {QStringLiteral("CREATE TABLE SchemaLive (\n"
                                          "  obj_name    VARCHAR(63) NOT NULL PRIMARY KEY,\n"
                                          "  digest      CHAR(64) NOT NULL,\n"
                                          "  applied_at  TIMESTAMP NOT NULL\n"
                                          ")")},
                          QString(), error);
}

// The files in an order where each object comes after the live objects its
// text names (a view a procedure reads, a function a trigger calls).
bool readLive(const QStringList& files, std::vector<LiveFile>& out, QString* failed, QString* error)
{
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    std::vector<LiveFile> all;
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            *failed = stepName(file);
            *error = QStringLiteral("cannot read %1").arg(file);
            return false;
        }
        const QByteArray bytes = f.readAll();
        LiveFile live{stepName(file), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
                      splitStatements(QString::fromUtf8(bytes)), {}};
        for (const QString& stmt : live.statements)
            for (const QString& line : stmt.split(QLatin1Char('\n'))) {
                const QString code = line.left(line.indexOf(QLatin1String("--")));
                for (auto it = word.globalMatch(code); it.hasNext();)
                    live.words.insert(it.next().captured().toUpper());
            }
        all.push_back(std::move(live));
    }
    QSet<QString> names, placed;
    for (const LiveFile& l : all)
        names.insert(l.name.toUpper());
    std::vector<bool> done(all.size(), false);
    while (out.size() < all.size()) {
        bool moved = false;
        for (size_t i = 0; i < all.size(); ++i) {
            if (done[i])
                continue;
            const QString self = all[i].name.toUpper();
            bool ready = true;
            for (const QString& w : all[i].words)
                if (w != self && names.contains(w) && !placed.contains(w))
                    ready = false;
            if (!ready)
                continue;
            done[i] = true;
            placed.insert(self);
            out.push_back(all[i]);
            moved = true;
        }
        if (!moved) {
            for (size_t i = 0; i < all.size(); ++i)
                if (!done[i]) {
                    *failed = all[i].name;
                    break;
                }
            *error = QStringLiteral("the live objects name each other in a circle");
            return false;
        }
    }
    return true;
}

// Makes every live object whose file changed since it was last made (or that
// was never made by its file); stops at the first that fails, which stays as it
// was.
bool applyLive(const QSqlDatabase& db, const QStringList& files, QStringList* made, QString* failed, QString* error)
{
    if (files.isEmpty())
        return true;
    std::vector<LiveFile> ordered;
    if (!readLive(files, ordered, failed, error))
        return false;
    if (!ensureLiveTable(db, error)) {
        *failed = QStringLiteral("SchemaLive");
        return false;
    }
    QHash<QString, QByteArray> recorded;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select obj_name, digest from SchemaLive")))
            while (q.next())
                recorded.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed().toLatin1());
    }
    for (const LiveFile& live : ordered) {
        if (recorded.value(live.name.toUpper()) == live.digest)
            continue;
        const auto record = [&db, &live, made] {
            // A database being made has nothing kept yet to owe.
            if (made && liveChanged())
                liveChanged()(db);
            Query rec(db);
            rec.add(QStringLiteral("update or insert into SchemaLive (obj_name, digest, applied_at)"));
            rec.add(QStringLiteral(" values (:obj_name, :digest, :applied_at) matching (obj_name)"));
            rec.param(QStringLiteral("obj_name"), live.name)
                .param(QStringLiteral("digest"), QString::fromLatin1(live.digest))
                .param(QStringLiteral("applied_at"), QDateTime::currentDateTime());   // a moment, not today
            rec.exec();
        };
        if (!runRecorded(db, live.statements, record, error)) {
            *failed = live.name;
            return false;
        }
        if (made)
            *made << live.name;
    }
    return true;
}

QStringList liveOnly(const QStringList& scripts, bool live)
{
    QStringList out;
    for (const QString& f : scripts)
        if (isLive(f) == live)
            out << f;
    return out;
}
}

QStringList mainFiles(const QString& schemaDir) { return filesMatching(schemaDir, false); }
QStringList refFiles(const QString& schemaDir) { return filesMatching(schemaDir, true); }

QString stepName(const QString& file)
{
    QString name = QFileInfo(file).fileName();
    if (name.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QStringList problems(const QStringList& scripts)
{
    QStringList out;
    int last = -1;
    for (const QString& file : scripts) {
        if (isLive(file))
            continue;
        const QString name = stepName(file);
        const int number = stepNumber(name);
        if (number < 0)
            out << QStringLiteral("%1 does not start with its step number (NNNN_name.sql)").arg(file);
        else if (number <= last)
            out << QStringLiteral("%1: step number %2 is not above the one before it").arg(file).arg(number);
        else if (name.size() > 60)
            out << QStringLiteral("%1: the step name is longer than 60 characters").arg(file);
        last = std::max(last, number);
    }
    return out;
}

QStringList splitStatements(const QString& script)
{
    QStringList out;
    QString current;
    // A trigger's body holds ';' of its own: as in isql, "SET TERM ^ ;" makes
    // "^" end a statement until "SET TERM ; ^".
    QString terminator = QStringLiteral(";");
    static const QRegularExpression setTerm(QStringLiteral(R"(^SET\s+TERM\s+(\S+)\s*\S*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        const QString t = line.trimmed();
        if (current.isEmpty() && (t.isEmpty() || t.startsWith(QLatin1String("--"))))
            continue;
        if (current.isEmpty()) {
            const QRegularExpressionMatch m = setTerm.match(t);
            if (m.hasMatch()) {
                terminator = m.captured(1);
                continue;
            }
        }
        current += line + QLatin1Char('\n');
        if (t.endsWith(terminator)) {
            current = current.trimmed();
            current.chop(terminator.size());
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool settleHeader(const QSqlDatabase& db, QString* error)
{
    // Through the embedded engine the header's cache size is the cache this
    // process gets (the engine ignores a connection's request); a server's
    // databases keep what they have.
    const bool embedded = db.hostName().isEmpty();
    const int pages = EngineCache::pages();
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select mon$sweep_interval, mon$page_buffers from mon$database")) && q.next()
            && q.value(0).toInt() == 0 && (!embedded || q.value(1).toInt() == pages))
            return true;
    }
    // Both are properties of the attachment request: a second attachment to the
    // same database, as the connection names it, sets them.
    QByteArray target;
    if (!db.hostName().isEmpty()) {
        target = db.hostName().toLocal8Bit();
        if (db.port() != -1)
            target += '/' + QByteArray::number(db.port());
        target += ':';
    }
    target += db.databaseName().toLocal8Bit();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    const auto number = [](int n) {
        QByteArray v(4, '\0');
        for (int i = 0; i < 4; ++i)
            v[i] = char((n >> (8 * i)) & 0xff);
        return v;
    };
    add(isc_dpb_user_name, db.userName().toUtf8());
    add(isc_dpb_password, db.password().toUtf8());
    add(isc_dpb_sweep_interval, number(0));
    if (embedded)
        add(isc_dpb_set_page_buffers, number(pages));

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, target.constData(), &handle, static_cast<short>(dpb.size()), dpb.constData())) {
        if (error)
            *error = engineStatusText(status);
        return false;
    }
    isc_detach_database(status, &handle);
    return true;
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
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        PrivateFile::makeGroupFolder(folder);

    const DbSettings s = DbSettings::load();
    const QByteArray ddl = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE %4 DEFAULT CHARACTER SET UTF8")
                               .arg(quoted(path), quoted(s.user), quoted(s.password))
                               .arg(kPageSize)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, ddl.constData(), 3, nullptr))
        return fail(engineStatusText(status));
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
        ok = ok && settleHeader(c, &err) && ensureVersionTable(c, &err);
        // Every script is new to an empty database: each runs whole, steps too.
        for (const QString& file : liveOnly(scripts, false)) {
            if (!ok)
                break;
            QStringList statements;
            if (!readStatements(file, statements, &err) || !runWhole(c, statements, stepName(file), &err)) {
                ok = false;
                err = QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), err);
            }
        }
        QString failed;
        if (ok && !applyLive(c, liveOnly(scripts, true), nullptr, &failed, &err)) {
            ok = false;
            err = QStringLiteral("%1: %2").arg(failed, err);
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

Outcome bringForward(const QSqlDatabase& db, const QStringList& scripts)
{
    Outcome out;
    auto fail = [&out](const QString& step, const QString& error) {
        out.ok = false;
        out.failedStep = step;
        out.error = error;
    };
    QString err;
    if (!settleHeader(db, &err)) {
        fail(QStringLiteral("sweep"), err);
        return out;
    }
    if (!clearHalfMadeTables(db, &err) || !ensureVersionTable(db, &err)) {
        fail(QStringLiteral("SchemaStep"), err);
        return out;
    }
    readEngineTables(db);
    const QSet<QString> done = recordedSteps(db);
    for (const QString& file : liveOnly(scripts, false)) {
        const QString step = stepName(file);
        if (done.contains(step))
            continue;
        QStringList statements;
        if (!readStatements(file, statements, &err)) {
            fail(step, err);
            break;
        }
        bool ran = false;
        if (!isBaseline(file)) {
            // What a stopped attempt of this step committed stays; the rest is done.
            const bool filled = makesAndFillsTables(statements);
            statements.erase(std::remove_if(statements.begin(), statements.end(),
                                            [&db](const QString& stmt) { return alreadyDone(db, stmt); }),
                             statements.end());
            if (filled && !makesAndFillsTables(statements))
                qWarning("schema step %s: its tables were made by an attempt that was stopped; the rest follows",
                         qUtf8Printable(step));
            // Rows cannot go into a table of the same transaction: a step that makes
            // tables and fills them commits the tables first (dropped again when the
            // rows fail).
            ran = makesAndFillsTables(statements) ? runWhole(db, statements, step, &err)
                                                  : runTransaction(db, statements, step, &err);
        } else {
            // A script none of whose tables exist is new to this database.
            bool hasTables = false, anyTable = false;
            QStringList missing;
            for (const QString& stmt : statements) {
                QString kind, name;
                if (!createdObject(stmt, kind, name))
                    continue;
                const bool there = exists(db, kind, name);
                if (kind == QLatin1String("TABLE")) {
                    hasTables = true;
                    anyTable = anyTable || there;
                }
                if (!there)
                    missing << stmt;
            }
            ran = hasTables && !anyTable ? runWhole(db, statements, step, &err)
                                         : runTransaction(db, missing, step, &err);
        }
        if (!ran) {
            fail(step, err);
            break;
        }
        out.applied << step;
    }
    // The live code follows the tables it reads, and comes before the work
    // after the steps, which may use it.
    QString failed;
    if (out.ok && !applyLive(db, liveOnly(scripts, true), &out.live, &failed, &err))
        fail(failed, err);
    if (out.ok)
        grantAdded(db);
    if (!out.applied.isEmpty() && afterSteps())
        afterSteps()(db, out.applied);
    return out;
}

bool upgrade(const QSqlDatabase& db, const QStringList& scripts, QString* error)
{
    const Outcome o = bringForward(db, scripts);
    if (!o.ok && error)
        *error = QStringLiteral("%1: %2").arg(o.failedStep, o.error);
    return o.ok;
}

void setAfterSteps(AfterSteps hook)
{
    afterSteps() = std::move(hook);
}

void setLiveChanged(LiveChanged hook)
{
    liveChanged() = std::move(hook);
}

}
