#include "books/UncleanEndCheck.h"

#include "books/KeptTotals.h"
#include "data/DbError.h"
#include "data/EngineReason.h"
#include "data/EngineValidation.h"
#include "data/Query.h"

namespace UncleanEndCheck {

namespace {

// The program's own indexes that are switched off: a rebuild cut short leaves one so.
QStringList inactiveIndexes(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select trim(rdb$index_name) as n from rdb$indices"));
    q.add(QStringLiteral("where rdb$index_inactive = 1 and coalesce(rdb$system_flag, 0) = 0 order by 1"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(QStringLiteral("n"));
    return out;
}

// The tables the indexes belong to, as the engine stores their names.
QStringList tablesOf(const QSqlDatabase& db, const QStringList& indexes)
{
    // Empty, every table: the catalogue could not tell.
    QStringList out;
    try {
        for (const QString& name : indexes) {
            Query q(db, QStringLiteral("select trim(rdb$relation_name) as t from rdb$indices where rdb$index_name = :n"));
            q.param(QStringLiteral("n"), name);
            q.open();
            if (q.eof())
                return {};
            if (!out.contains(q.text(QStringLiteral("t"))))
                out << q.text(QStringLiteral("t"));
        }
    } catch (const DbError&) {
        return {};
    }
    return out;
}

// What an index serves, as the user calls it: the table it finds rows in.
QString indexInKorean(const QSqlDatabase& db, const QString& name)
{
    const QStringList tables = tablesOf(db, {name});
    return tables.isEmpty() ? QStringLiteral("자료를 찾는 색인")
                            : EngineValidation::tableInKorean(tables.first()) + QStringLiteral(" 색인");
}

// The name as the engine stores it, quoted: it comes from the engine's
// catalogue or its validation, never from what a user typed, and an index
// name cannot be a bound parameter.
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Switching an index on rebuilds it from the rows, also when it is on already,
// and also for one that backs a primary, unique or foreign key, which the
// engine never lets be switched off.
void rebuildIndex(const QSqlDatabase& db, const QString& name)
{
    Transaction tx(db);
    Query q(db, QStringLiteral("alter index %1 active").arg(quotedName(name)));
    q.exec();
    tx.commit();
}

}

bool unreadable(const DbError& e)
{
    // A page pointer torn into nonsense sends a read or write past the file:
    // the system refuses it as an invalid argument, or the engine finds the
    // file shorter than the page it looks for; the same damage told another
    // way. Any read of the file that fails is damage too; a write that fails
    // (a full disk, a refused file, the sort's own files) says so in other words.
    const bool io = e.status() == FirebirdStatus::IoError;
    const bool pastTheFile = io && e.message().contains(QLatin1String("Invalid argument"), Qt::CaseInsensitive);
    const bool readFailed = io && !e.message().contains(QLatin1String("\"write\""), Qt::CaseInsensitive);
    return e.status() == FirebirdStatus::BugCheck || e.status() == FirebirdStatus::DatabaseCorrupt || pastTheFile
        || readFailed;
}

namespace {

// Damage met while repairing ends the repair: nothing more is written.
void trip(Outcome& o, const DbError& e, bool wrote)
{
    o.trippedOnRows = true;
    o.sound = false;
    o.wroteBeforeTrip = wrote;
    o.repaired = false;
    o.sumsOwed = false;
    o.repairError = e.message();
}

QString summary(const Outcome& o)
{
    QStringList parts;
    if (o.rebuilt.isEmpty() && o.notMended.isEmpty())
        parts << QStringLiteral("이상 없음");
    if (!o.rebuilt.isEmpty())
        parts << QStringLiteral("색인 %1개 재구성").arg(o.rebuilt.size());
    if (!o.notMended.isEmpty())
        parts << QStringLiteral("색인 %1개 복구 실패").arg(o.notMended.size());
    if (o.sumsOwed)
        parts << QStringLiteral("집계 비교 예정");
    return parts.join(QStringLiteral(", ")).left(40);
}

void writeLog(Transaction& tx, const Outcome& o, const UserLogContext& who)
{
    const QString form = QLatin1String(kLogForm);
    for (const QString& name : o.rebuilt)
        WriteUserLog(tx, who, form, QStringLiteral("색인 재구성"), name.left(40));
    for (const QString& name : o.notMended)
        WriteUserLog(tx, who, form, QStringLiteral("색인 복구 실패"), name.left(40));
    WriteUserLog(tx, who, form, o.asked ? QStringLiteral("요청된 점검") : QStringLiteral("비정상 종료 후 점검"), summary(o));
}

}

QStringList Outcome::damagedTables() const
{
    QStringList out;
    for (const EngineValidation::Finding& f : validation.errors)
        if (f.index.isEmpty()) {
            const QString t = f.table.isEmpty() ? QStringLiteral("(전체)") : f.table;
            if (!out.contains(t))
                out << t;
        }
    return out;
}

Outcome inspect(const QSqlDatabase& db, bool wholeFoundNothing)
{
    Outcome o;
    if (wholeFoundNothing) {
        o.validation.whole = true;
        o.validation.nothingFound = true;
    } else {
        o.validation = EngineValidation::validate(db);
    }
    if (o.validation.ran()) {
        try {
            o.switchedOff = inactiveIndexes(db);
            o.sound = o.validation.clean() && o.switchedOff.isEmpty();
        } catch (const DbError& e) {
            o.repairError = e.message();
        }
    }
    return o;
}

void repair(const QSqlDatabase& db, Outcome& o, const UserLogContext& who, const Progress& progress)
{
    if (o.unchecked() || o.rowsDamaged())
        return;
    const auto tell = [&progress](const QString& step, double done) {
        if (progress)
            progress(step, done);
    };
    o.repaired = true;
    QStringList wanted = o.validation.damagedIndexes();
    for (const QString& name : o.switchedOff)
        if (!wanted.contains(name))
            wanted << name;
    QStringList done;
    for (const QString& name : wanted) {
        tell(QStringLiteral("색인 다시 만들기: ") + indexInKorean(db, name), double(done.size() + o.notMended.size()) / wanted.size());
        try {
            rebuildIndex(db, name);
            done << name;
        } catch (const DbError& e) {
            if (unreadable(e))
                return trip(o, e, !done.isEmpty());
            o.notMended << name;
            o.repairError = e.message();
        }
    }
    if (!done.isEmpty()) {
        // A rebuild is only believed once the engine finds the index sound.
        tell(QStringLiteral("다시 만든 색인 점검"), -1);
        // The rest of the file was found sound just before, both ways where
        // the full check ran: only the tables whose indexes were made again.
        const EngineValidation::Report again = EngineValidation::validate(db, tablesOf(db, done));
        QStringList stillOff;
        try {
            stillOff = inactiveIndexes(db);
        } catch (const DbError& e) {
            o.repairError = e.message();
        }
        if (!again.ran() && o.repairError.isEmpty())
            o.repairError = again.failure;
        const QStringList damaged = again.damagedIndexes();
        for (const QString& name : done)
            (damaged.contains(name) || stillOff.contains(name) ? o.notMended : o.rebuilt) << name;
        o.sound = again.clean() && stillOff.isEmpty() && o.notMended.isEmpty();
    }
    // The kept sums are compared with the rows afterwards (KeptSumsCheck): on
    // a large book that takes minutes, and the user need not wait for it.
    o.sumsOwed = true;
    try {
        // Owed in the database, with the log that notes it: every PC reads the
        // figures from the rows from this commit on.
        Transaction tx(db);
        KeptTotals::oweAll(tx);
        writeLog(tx, o, who);
        tx.commit();
    } catch (const DbError& e) {
        if (unreadable(e))
            return trip(o, e, !done.isEmpty());
        // The message still tells the user; the log is not worth a second failure.
        if (o.repairError.isEmpty())
            o.repairError = e.message();
    }
}

void recordKeptOn(const QSqlDatabase& db, const Outcome& o, const UserLogContext& who)
{
    Transaction tx(db);
    WriteUserLog(tx, who, QLatin1String(kLogForm), QStringLiteral("손상 확인 후 계속 사용"),
                 o.damagedTables().join(QLatin1Char(',')).left(40));
    tx.commit();
}

namespace {
// The tables as the user calls them, once each; the engine's names are in the log.
QString inKorean(const QStringList& tables)
{
    QStringList titles;
    for (const QString& t : tables)
        if (const QString title = EngineValidation::tableInKorean(t); !titles.contains(title))
            titles << title;
    return titles.join(QStringLiteral(", "));
}

// The tables the indexes belong to, where the validation named them: " (재고 자료)".
QString tablesOfIndexes(const Outcome& o, const QStringList& indexes)
{
    QStringList tables;
    for (const EngineValidation::Finding& f : o.validation.errors)
        if (!f.table.isEmpty() && indexes.contains(f.index) && !tables.contains(f.table))
            tables << f.table;
    return tables.isEmpty() ? QString() : QStringLiteral(" (") + inKorean(tables) + QLatin1Char(')');
}
}

QString message(const Outcome& o, bool sumsBehind, const QString& incomplete)
{
    const QString head = o.asked ? QStringLiteral("지난번 실행에서 다음 시작 때 하기로 한 데이터베이스 점검을 했습니다.")
                                 : QStringLiteral("프로그램이 지난번에 정상적으로 종료되지 않아 데이터베이스를 점검했습니다.");
    if (o.unchecked())
        return (o.asked ? QStringLiteral("지난번 실행에서 다음 시작 때 하기로 한 데이터베이스 점검을 이번에도 하지 못했습니다.")
                        : QStringLiteral("프로그램이 지난번에 정상적으로 종료되지 않았으나 데이터베이스를 점검하지 못했습니다."))
            + QStringLiteral("\r\r") + o.validation.reasonInKorean();
    if (o.trippedOnRows)
        return head + QStringLiteral("\r\r")
            + QStringLiteral("자료를 다시 계산하는 중 읽을 수 없는 손상된 부분이 발견되어 프로그램이 복구할 수 없습니다.")
            + QStringLiteral("\r\r") + QStringLiteral("프로그램을 종료한 뒤 다시 시작하여 마지막 백업 파일로 데이터를 복원하시기 바랍니다.")
            + (o.wroteBeforeTrip ? QString()
                                 : QStringLiteral("\r\r") + QStringLiteral("점검 후 데이터베이스에는 아무것도 기록하지 않았습니다."))
            + QStringLiteral("\r\r") + engineReasonInKorean(o.repairError);
    if (o.rowsDamaged())
        return head + QStringLiteral("\r\r") + QStringLiteral("자료가 저장된 부분이 손상되어 프로그램이 복구할 수 없습니다.")
            + QStringLiteral("\r") + QStringLiteral("손상된 자료: ") + inKorean(o.damagedTables())
            + QStringLiteral("\r\r") + QStringLiteral("마지막 백업 파일로 데이터를 복원하시기 바랍니다.")
            + QStringLiteral("\r\r") + QStringLiteral("점검 후 데이터베이스에는 아무것도 기록하지 않았습니다.");
    QString text = head + QStringLiteral("\r\r");
    if (!incomplete.isEmpty())
        text += incomplete + QStringLiteral("\r");
    else if (o.validation.clean() && o.switchedOff.isEmpty())
        text += QStringLiteral("손상된 곳은 없었습니다.");
    if (!o.rebuilt.isEmpty())
        text += QStringLiteral("손상되었거나 꺼져 있던 색인 %1개를 다시 만들었습니다").arg(o.rebuilt.size())
            + tablesOfIndexes(o, o.rebuilt) + QLatin1Char('.');
    if (!o.notMended.isEmpty())
        text += (o.rebuilt.isEmpty() ? QString() : QStringLiteral("\r"))
            + QStringLiteral("색인 %1개를 복구하지 못했습니다").arg(o.notMended.size()) + tablesOfIndexes(o, o.notMended)
            + QLatin1Char('.')
            + QStringLiteral("\r") + QStringLiteral("다른 PC에서 프로그램을 모두 종료한 뒤 이 PC에서 프로그램을 다시 시작해 주십시오.")
            + QStringLiteral("\r") + QStringLiteral("계속 복구되지 않으면 마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
    if (!incomplete.isEmpty())
        ;
    else if (o.sumsOwed && sumsBehind)
        text += QStringLiteral("\r") + QStringLiteral("재고와 잔액 등의 집계는 프로그램을 사용하는 동안 저장된 자료와 비교하여, 다른 것만 다시 계산합니다.")
            + QStringLiteral("\r") + QStringLiteral("비교하는 동안에도 자료는 바로 저장됩니다.");
    else if (o.sumsOwed)
        text += QStringLiteral("\r") + QStringLiteral("이어서 재고와 잔액 등의 집계를 저장된 자료와 비교하여, 다른 것만 다시 계산합니다.");
    if (!o.repairError.isEmpty())
        text += QStringLiteral("\r\r") + engineReasonInKorean(o.repairError);
    return text;
}

QString keepOnQuestion()
{
    return QStringLiteral("손상된 데이터베이스로 계속 진행하시겠습니까?") + QStringLiteral("\r\r")
        + QStringLiteral("[예] 로그인을 계속합니다. 다음 시작 때 다시 점검합니다.") + QStringLiteral("\r")
        + QStringLiteral("[아니요] 로그인하지 않습니다.");
}

}
