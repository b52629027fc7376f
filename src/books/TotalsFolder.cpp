#include "books/TotalsFolder.h"

#include "data/DbError.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QTimer>

namespace TotalsFolder {
namespace {

struct Noted {
    QString connection;
    Totals totals;
    bool operator==(const Noted& o) const { return connection == o.connection && totals == o.totals; }
};
size_t qHash(const Noted& n, size_t seed = 0)
{
    return ::qHash(n.connection, seed) ^ static_cast<size_t>(n.totals);
}

QSet<Noted>& noted()
{
    static QSet<Noted> s;
    return s;
}

// The highest delta id folded, per database file and kind of totals.
QHash<QString, qint64>& foldedUpTo()
{
    static QHash<QString, qint64> h;
    return h;
}

bool& scheduled()
{
    static bool s = false;
    return s;
}

void schedule(int ms)
{
    if (scheduled() || !QCoreApplication::instance())
        return;
    scheduled() = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        scheduled() = false;
        foldNoted();
    });
}

const char* tableOf(Totals t)
{
    return t == Totals::Stock ? "StockTotal" : "CollectTotal";
}

QString keyOf(const QSqlDatabase& db, Totals totals)
{
    return db.databaseName() + QLatin1Char('\n') + QLatin1String(tableOf(totals));
}

// The highest delta id; a descending index answers it at once.
qint64 topId(const QSqlDatabase& db, Totals totals)
{
    // Constant texts: the table follows from the kind alone.
    Query top(db, totals == Totals::Stock ? QStringLiteral("select max(sbt_id) as m from StockTotal")
                                          : QStringLiteral("select max(cbt_id) as m from CollectTotal"));
    top.open();
    return top.value(QStringLiteral("m")).toLongLong();
}

}

void noteWrite(const QSqlDatabase& db, Totals totals)
{
    // The first write of this process starts the folds at what was there before
    // it, so that they cost what the writes added and never the whole history.
    // Deltas below that (another process stopped before it folded) are merged
    // whenever a later write adds to the same sums.
    const QString key = keyOf(db, totals);
    if (!foldedUpTo().contains(key))
        foldedUpTo().insert(key, topId(db, totals));
    noted().insert(Noted{db.connectionName(), totals});
    schedule(0);
}

bool fold(const QSqlDatabase& db, Totals totals)
{
    const QString key = keyOf(db, totals);
    const qint64 above = foldedUpTo().value(key, 0);
    Transaction tx(db);
    const qint64 upTo = topId(db, totals);
    if (upTo <= above)
        return true;
    try {
        Query run(db, totals == Totals::Stock ? QStringLiteral("execute procedure fold_stock_totals(:above)")
                                              : QStringLiteral("execute procedure fold_collect_totals(:above)"));
        run.param(QStringLiteral("above"), QVariant::fromValue<qlonglong>(above));
        run.exec();
        tx.commit();
    } catch (const DbError& e) {
        // Another PC folding the same rows at this moment: its fold stands.
        if (e.code() != -913 && e.code() != -901)
            throw;
        return false;
    }
    foldedUpTo().insert(key, upTo);
    return true;
}

void foldNoted()
{
    const QSet<Noted> todo = std::exchange(noted(), {});
    for (const Noted& n : todo) {
        if (!QSqlDatabase::contains(n.connection))
            continue;
        const QSqlDatabase db = QSqlDatabase::database(n.connection, false);
        if (!db.isOpen())
            continue;
        if (Transaction::isOpenOn(db)) {
            // Still inside someone's unit of work: later.
            noted().insert(n);
            continue;
        }
        try {
            fold(db, n.totals);
        } catch (const DbError&) {
            // Only an economy: the figures are exact without it, and the next
            // write folds again.
        }
    }
    if (!noted().isEmpty())
        schedule(200);
}

}
