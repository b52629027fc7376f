#include "books/KeptSumsCheck.h"

#include "books/TotalsFolder.h"
#include "books/UncleanEndCheck.h"
#include "data/CancelSet.h"
#include "data/DatabaseNote.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <mutex>
#include <set>

namespace KeptSumsCheck {

namespace {


// Opens a connection of its own made like likeName (any thread), joined to
// cancel, and runs f on it.
template <class F>
auto onOwn(const QString& likeName, CancelSet* cancel, const F& f)
{
    const QString name = QStringLiteral("qvl-sums-") + QUuid::createUuid().toString(QUuid::Id128);
    const auto removed = qScopeGuard([&name] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase c = QSqlDatabase::cloneDatabase(likeName, name);
    const auto closed = qScopeGuard([&c] { c.close(); });
    if (!c.open())
        throwDbError(c.lastError());
    if (cancel && !cancel->enter(c))
        throw DbError(-901, QStringLiteral("operation was cancelled"), FirebirdStatus::Cancelled);
    const auto left = qScopeGuard([&] {
        if (cancel)
            cancel->leave(c);
    });
    return f(c);
}

// The tables that differ made anew, and their kinds passed, in one
// transaction: a transaction that sees them passed sees the remake.
void remake(const QString& likeName, const std::vector<KeptTotals::Differing>& differ, const UserLogContext& who,
            CancelSet* cancel)
{
    onOwn(likeName, cancel, [&](QSqlDatabase& c) {
        for (int attempt = 1;; ++attempt) {
            try {
                Transaction tx(c);
                QStringList tables;
                for (const KeptTotals::Differing& d : differ) {
                    KeptTotals::rebuildTables(tx, *d.kind, d.tables, who);
                    KeptTotals::passed(tx, *d.kind);
                    tables << d.tables;
                }
                WriteUserLog(tx, who, QString::fromLatin1(UncleanEndCheck::kLogForm), QStringLiteral("집계 다시 만듦"),
                             tables.join(QLatin1Char(',')).left(40));
                tx.commit();
                QStringList rewritten;
                for (const KeptTotals::Differing& d : differ)
                    rewritten << KeptTotals::rewrittenTables(*d.kind, d.tables);
                KeptTotals::cleanUp(c, rewritten);
                return;
            } catch (const DbError& e) {
                if (attempt >= 5 || !isConcurrentWrite(e) || (cancel && cancel->cancelled()))
                    throw;
                QThread::msleep(200 * attempt);
            }
        }
    });
}

}

PageCheck checkPages(const QSqlDatabase& db, const QString& databaseFile)
{
    Q_UNUSED(databaseFile);
    PageCheck c;
    QStringList tables;
    try {
        tables = KeptTotals::involvedTables(db);
    } catch (const DbError& e) {
        // The catalogue itself cannot be read: damage, or no engine to ask.
        c.kind = UncleanEndCheck::unreadable(e) ? PageCheck::Kind::Damaged : PageCheck::Kind::Unchecked;
        if (c.damaged())
            c.report.errors << EngineValidation::Finding{{}, {}, e.message()};
        else
            c.report.failure = e.message();
        return c;
    }
    c.report = EngineValidation::validate(db, tables);
    if (!c.report.ran())
        c.kind = PageCheck::Kind::Unchecked;
    else if (!c.report.errors.isEmpty())
        c.kind = PageCheck::Kind::Damaged;
    return c;
}

QString damageMessage(const EngineValidation::Report& r)
{
    const QString found = EngineValidation::findingsInKorean(r);
    const QString head = QStringLiteral("데이터베이스 엔진이 재고와 잔액 등의 집계와 그 자료를 점검하여 손상된 부분을 발견했습니다.")
        + (found.isEmpty() ? QString() : QStringLiteral("\r") + found) + QStringLiteral("\r\r")
        + QStringLiteral("손상된 자료로 집계를 다시 계산하지 않도록 집계는 그대로 두고 데이터베이스에는 아무것도 기록하지 않았습니다.")
        + QStringLiteral("\r\r");
    // An index is made again from the rows: the next start's check after an
    // unclean end does it (this run leaves its note for that) and validates
    // it before the comparison. Only damaged rows need the backup.
    if (!r.errors.isEmpty() && !r.rowsDamaged())
        return head + QStringLiteral("손상된 곳은 자료를 찾는 색인뿐이며, 색인은 저장된 자료로 다시 만들 수 있습니다.")
            + QStringLiteral("\r") + QStringLiteral("프로그램을 다시 시작하면 데이터베이스를 점검하여 색인을 다시 만든 뒤 집계를 비교합니다.")
            + QStringLiteral("\r") + QStringLiteral("그 뒤에도 이 메시지가 나오면 마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
    return head + QStringLiteral("마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
}

QString pageCheckStep()
{
    return QStringLiteral("데이터베이스 점검 (집계와 그 자료)");
}

QString notePath(const QString& databaseFile)
{
    return DatabaseNote::path(DatabaseNote::Kind::Sums, databaseFile);
}

bool owed(const QString& databaseFile)
{
    return DatabaseNote::exists(DatabaseNote::Kind::Sums, databaseFile);
}

bool owe(const QString& databaseFile)
{
    return DatabaseNote::write(DatabaseNote::Kind::Sums, databaseFile, {{QStringLiteral("owed"), QStringLiteral("compare the kept sums with the rows")}});
}

void settle(const QString& databaseFile)
{
    if (!DatabaseNote::remove(DatabaseNote::Kind::Sums, databaseFile))
        qWarning("kept sums settled, but the note stays: %s", qUtf8Printable(notePath(databaseFile)));
}

Result run(const QString& likeName, const QString& noteFile, const UserLogContext& who, CancelSet* cancel, bool behind,
           const std::function<void(double done)>& progress, const BookGate::Findings* findings)
{
    Result r;
    if (findings) {
        switch (BookGate::answer(*findings, BookGate::Purpose::Compare)) {
        case BookGate::Answer::Sound:
            break;
        case BookGate::Answer::Damaged:
            qWarning("kept sums not compared: %s", qUtf8Printable(BookGate::forLog(*findings)));
            r.kind = Result::Kind::Unreadable;
            r.gateSaid = BookGate::damagedInKorean(*findings);
            return r;
        case BookGate::Answer::Unknown:
            qWarning("kept sums not compared, the file not checked whole: %s", qUtf8Printable(BookGate::forLog(*findings)));
            r.kind = Result::Kind::Failed;
            r.gateSaid = BookGate::unknownInKorean(*findings);
            return r;
        }
    }
    try {
        // Pages the engine has not found sound in this run are not read as
        // rows: the check comes before anything is written.
        const PageCheck pages = findings ? PageCheck{}
                                         : onOwn(likeName, cancel, [&noteFile](QSqlDatabase& c) { return checkPages(c, noteFile); });
        if (pages.damaged()) {
            qWarning("kept sums not compared: %s", qUtf8Printable(EngineValidation::findingsForLog(pages.report)));
            r.kind = Result::Kind::Unreadable;
            r.damage = pages.report;
            return r;
        }
        if (pages.kind == PageCheck::Kind::Unchecked) {
            qWarning("kept sums not compared, pages not checked: %s", qUtf8Printable(pages.report.failure));
            r.kind = Result::Kind::Failed;
            r.engineText = pages.report.failure;
            return r;
        }
        // Every PC reads the kept sums' state from the database: while a kind
        // is owed its figures come from the rows. A run owes them all again,
        // whatever a run cut short had passed.
        onOwn(likeName, cancel, [](QSqlDatabase& c) { TotalsFolder::distrust(c); });
        // Every write adds to the sums exactly what it adds to the rows, so
        // what the comparison finds has stood since the unclean end: a kind
        // found right is right for every transaction after, and passes at once.
        const std::vector<KeptTotals::Differing> differ = KeptTotals::differingKinds(
            likeName, {}, cancel, behind,
            [](const QSqlDatabase& c, const KeptTotals::Kind& kind) {
                Transaction tx(c);
                KeptTotals::passed(tx, kind);
                tx.commit();
            },
            [](const QSqlDatabase& c, const KeptTotals::Kind& kind, const QString& table) {
                Transaction tx(c);
                KeptTotals::tablePassed(tx, kind, table);
                tx.commit();
            },
            progress,
            [](const QSqlDatabase& c, const KeptTotals::Kind& kind, const QString& table, const QString& value) {
                Transaction tx(c);
                KeptTotals::valuePassed(tx, kind, table, value);
                tx.commit();
            });
        if (!differ.empty()) {
            // This PC's folds wait while the remake refills the kept rows they
            // would update; the comparison itself reads one snapshot a part,
            // which a fold changes nothing in.
            TotalsFolder::hold();
            const auto released = qScopeGuard([] { TotalsFolder::release(); });
            TotalsFolder::waitForFolds();
            remake(likeName, differ, who, cancel);
            r.kind = Result::Kind::Remade;
            for (const KeptTotals::Differing& d : differ) {
                r.tables << d.tables;
                r.words << d.kind->words;
            }
        }
    } catch (const DbError& e) {
        r.engineText = e.message();
        r.kind = (cancel && cancel->cancelled()) || e.status() == FirebirdStatus::Cancelled ? Result::Kind::Cancelled
            : UncleanEndCheck::unreadable(e)                                                                    ? Result::Kind::Unreadable
                                                                                               : Result::Kind::Failed;
        if (r.kind != Result::Kind::Cancelled)
            qWarning("kept sums not compared: %s", qUtf8Printable(e.message()));
        return r;
    }
    settle(noteFile);
    return r;
}

QString message(const Result& r)
{
    if (!r.gateSaid.isEmpty())
        return r.gateSaid;
    switch (r.kind) {
    case Result::Kind::Same:
    case Result::Kind::Cancelled:
        return {};
    case Result::Kind::Remade:
        return QStringLiteral("재고와 잔액 등의 집계를 저장된 자료와 비교하여, 자료와 다른 집계를 다시 계산했습니다.")
            + QStringLiteral("\r") + QStringLiteral("다시 계산한 집계: ") + r.words.join(QStringLiteral(", "));
    case Result::Kind::Unreadable:
        if (r.damage)
            return damageMessage(*r.damage);
        return QStringLiteral("재고와 잔액 등의 집계를 저장된 자료와 비교하는 중 읽을 수 없는 손상된 부분이 발견되었습니다.")
            + QStringLiteral("\r\r") + QStringLiteral("프로그램을 종료한 뒤 다시 시작하여 마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
    case Result::Kind::Failed:
        return QStringLiteral("재고와 잔액 등의 집계를 저장된 자료와 비교하지 못했습니다.") + QStringLiteral("\r")
            + QStringLiteral("다음에 프로그램을 시작할 때 다시 비교합니다.");
    }
    return {};
}

QString stepName()
{
    return KeptTotals::compareStepName();
}

}
