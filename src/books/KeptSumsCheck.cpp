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

namespace KeptSumsCheck {

namespace {


// The first transaction number that sees the remake: one begun after it
// committed.
qint64 remake(const QString& likeName, const std::vector<KeptTotals::Differing>& differ, const UserLogContext& who,
              CancelSet* cancel)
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
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(c);
            QStringList tables;
            for (const KeptTotals::Differing& d : differ) {
                KeptTotals::rebuildTables(tx, *d.kind, d.tables, who);
                tables << d.tables;
            }
            WriteUserLog(tx, who, QString::fromLatin1(UncleanEndCheck::kLogForm), QStringLiteral("집계 다시 만듦"),
                         tables.join(QLatin1Char(',')).left(40));
            tx.commit();
            Transaction after(c);
            Query n(c, QStringLiteral("select current_transaction as t from rdb$database"));
            n.open();
            return n.value(QStringLiteral("t")).toLongLong();
        } catch (const DbError& e) {
            if (attempt >= 5 || !isConcurrentWrite(e) || (cancel && cancel->cancelled()))
                throw;
            QThread::msleep(200 * attempt);
        }
    }
}

// Runs f on a handle to likeName's database as the saves' room checks know it
// (its host and file), from any thread.
template <class F>
void onTarget(const QString& likeName, const F& f)
{
    const QString name = QStringLiteral("qvl-sums-target-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        const QSqlDatabase like = QSqlDatabase::cloneDatabase(likeName, name);
        f(like);
    }
    QSqlDatabase::removeDatabase(name);
}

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

Result run(const QString& likeName, const QString& noteFile, const UserLogContext& who, CancelSet* cancel, bool behind)
{
    Result r;
    onTarget(likeName, [](const QSqlDatabase& like) { TotalsFolder::distrust(like); });
    // Every write adds to the sums exactly what it adds to the rows, so what
    // the comparison finds has stood since the unclean end: with nothing
    // differing, every save's view of the sums is right.
    qint64 trustedFrom = 0;
    try {
        const std::vector<KeptTotals::Differing> differ = KeptTotals::differingKinds(likeName, {}, cancel, behind);
        if (!differ.empty()) {
            // This PC's folds wait while the remake refills the kept rows they
            // would update; the comparison itself reads one snapshot a part,
            // which a fold changes nothing in.
            TotalsFolder::hold();
            const auto released = qScopeGuard([] { TotalsFolder::release(); });
            TotalsFolder::waitForFolds();
            trustedFrom = remake(likeName, differ, who, cancel);
            r.kind = Result::Kind::Remade;
            for (const KeptTotals::Differing& d : differ) {
                r.tables << d.tables;
                r.words << d.kind->words;
            }
            qWarning("kept sums differed from the rows: %s; made anew", qUtf8Printable(r.tables.join(QLatin1String(", "))));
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
    onTarget(likeName, [trustedFrom](const QSqlDatabase& like) { TotalsFolder::trustFrom(like, trustedFrom); });
    return r;
}

QString message(const Result& r)
{
    switch (r.kind) {
    case Result::Kind::Same:
    case Result::Kind::Cancelled:
        return {};
    case Result::Kind::Remade:
        return QStringLiteral("재고와 잔액 등의 집계를 저장된 자료와 비교하여, 자료와 다른 집계를 다시 계산했습니다.")
            + QStringLiteral("\r") + QStringLiteral("다시 계산한 집계: ") + r.words.join(QStringLiteral(", "));
    case Result::Kind::Unreadable:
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
