/*
 * Loads and saves one user's paper settings in UO_PAPER and moves a shift by half steps. Rows are
 * keyed by UD_PK, and the shifts stay text throughout; only step turns them into Money to
 * calculate.
 */
#include "shell/PaperSettings.h"

#include "core/Money.h"
#include "data/Query.h"

namespace PaperStore {

std::optional<PaperSettings> load(const QSqlDatabase& db, const QString& userKey)
{
    Query q(db);
    q.add(QStringLiteral("SELECT * FROM UO_PAPER"));
    q.add(QStringLiteral(" WHERE UD_PK = :UD_PK"));
    q.param(QStringLiteral("UD_PK"), userKey);
    q.open();
    // No row is reported as nullopt, not as default settings, so the caller can tell a user who
    // never saved from one who saved the defaults.
    if (q.isEmpty())
        return std::nullopt;
    PaperSettings p;
    p.tasUse = q.text(QStringLiteral("UO_TAS_USE"));
    p.tasL = q.text(QStringLiteral("UO_TAS_L"));
    p.tasT = q.text(QStringLiteral("UO_TAS_T"));
    p.tfsUse = q.text(QStringLiteral("UO_TFS_USE"));
    p.trsUse = q.text(QStringLiteral("UO_TRS_USE"));
    p.trsL = q.text(QStringLiteral("UO_TRS_L"));
    p.trsT = q.text(QStringLiteral("UO_TRS_T"));
    return p;
}

void save(const QSqlDatabase& db, const QString& userKey, const PaperSettings& p)
{
    // The delete and the insert share this transaction and are committed together, so a first save
    // and a later one take the same path.
    Transaction tx(db);
    Query del(db);
    del.add(QStringLiteral("DELETE FROM UO_PAPER"));
    del.add(QStringLiteral(" WHERE UD_PK = :UD_PK"));
    del.param(QStringLiteral("UD_PK"), userKey);
    del.exec();

    Query ins(db);
    ins.add(QStringLiteral("INSERT INTO UO_PAPER"));
    ins.add(QStringLiteral(" (UO_TAS_USE, UO_TAS_L, UO_TAS_T,"));
    ins.add(QStringLiteral("  UO_TFS_USE, UO_TFS_L, UO_TFS_T,"));
    ins.add(QStringLiteral("  UO_TRS_USE, UO_TRS_L, UO_TRS_T, UD_PK)"));
    ins.add(QStringLiteral(" VALUES(:UO_TAS_USE, :UO_TAS_L, :UO_TAS_T,"));
    ins.add(QStringLiteral("  :UO_TFS_USE, :UO_TFS_L, :UO_TFS_T,"));
    ins.add(QStringLiteral("  :UO_TRS_USE, :UO_TRS_L, :UO_TRS_T, :UD_PK)"));
    ins.param(QStringLiteral("UO_TAS_USE"), p.tasUse)
        .param(QStringLiteral("UO_TAS_L"), p.tasL)
        .param(QStringLiteral("UO_TAS_T"), p.tasT)
        .param(QStringLiteral("UO_TFS_USE"), p.tfsUse)
        .param(QStringLiteral("UO_TFS_L"), p.tasL)
        .param(QStringLiteral("UO_TFS_T"), p.tasT)
        .param(QStringLiteral("UO_TRS_USE"), p.trsUse)
        .param(QStringLiteral("UO_TRS_L"), p.trsL)
        .param(QStringLiteral("UO_TRS_T"), p.trsT)
        .param(QStringLiteral("UD_PK"), userKey);
    ins.exec();
    tx.commit();
}

QString step(const QString& shift, int halfSteps)
{
    // Half of Money::Scale is 0.5, and decimal arithmetic keeps repeated steps exact. For "0.5"
    // and -4 steps the result is 0.5 - 2.0 = "-1.5"; an empty text and 1 step give "0.5".
    const QString t = shift.trimmed();
    const Money value = t.isEmpty() ? Money() : Money::parse(t);
    return (value + Money::fromRaw(Money::Scale / 2) * halfSteps).toString();
}

}
