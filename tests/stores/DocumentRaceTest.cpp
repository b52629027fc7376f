#include "DocumentKinds.h"
#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "books/LineMonthTotals.h"
#include "books/StockMonths.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "reports/StockReports.h"
#include <QSqlRecord>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <map>

namespace {

using DocumentRaceTest = ProgramFolderTest;

struct Lines {
    QStringList errors;
    std::map<int, QStringList> made;                   // kind: keys made
    std::map<int, QStringList> marks;                  // kind: marks of what was made
    std::map<std::pair<int, QString>, QStringList> from;   // (kind, key): versions changes started from
    std::map<std::pair<int, QString>, QSet<QString>> saved; // (kind, key): marks saved
    std::map<std::pair<int, QString>, int> removed;
    std::map<int, int> balances;                        // round: initial balances stored after it
    QList<std::pair<QString, QString>> adjusted;        // batch key, mark
};

void read(Lines& out, const QByteArray& output)
{
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw.trimmed());
        const QStringList f = line.split(QLatin1Char(' '));
        if (line.isEmpty())
            continue;
        if (f[0] == QLatin1String("error")) {
            out.errors << line;
        } else if (f[0] == QLatin1String("new") && f.size() == 4) {
            out.made[f[1].toInt()] << f[2];
            out.marks[f[1].toInt()] << f[3];
        } else if (f[0] == QLatin1String("change") && f.size() == 5) {
            out.from[{f[1].toInt(), f[2]}] << f[3];
            out.saved[{f[1].toInt(), f[2]}] << f[4];
        } else if (f[0] == QLatin1String("removed") && f.size() == 3) {
            ++out.removed[{f[1].toInt(), f[2]}];
        } else if (f[0] == QLatin1String("balances") && f.size() == 3) {
            out.balances[f[1].toInt()] = f[2].toInt();
        } else if (f[0] == QLatin1String("adjusted") && f.size() == 3) {
            out.adjusted.push_back({f[1], f[2]});
        } else if (f[0] == QLatin1String("saved") && f.size() == 3) {
            out.saved[{f[1].toInt(), f[2]}] << QString();
        }
    }
}

}

// Two PCs make, change and remove every kind of document at once through the
// server: keys chosen in the same millisecond are taken again later, a copy
// another PC changed meanwhile is refused in Korean rather than saved over,
// and nothing reaches a PC as the engine's English. Then both replace the same
// sets at the same moment (a warehouse's first initial stock, the initial
// balances) and save adjustment batches: one save's set stored whole, never
// two; every batch under a key of its own, so a delete takes only its own row.
TEST_F(DocumentRaceTest, TwoPcsOnEveryKindLoseNothingAndDuplicateNothing)
{
    installDatabasesInto(folder());
    const std::vector<DocumentKinds::Kind> kinds = DocumentKinds::all();
    // The documents both PCs change, and those one removes while the other changes them.
    std::map<int, QStringList> shared, doomed;
    {
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        QFile list(file("shared"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        for (int k = 0; k < int(kinds.size()); ++k) {
            if (!kinds[size_t(k)].load)
                continue;
            for (int i = 0; i < 3; ++i) {
                shared[k] << kinds[size_t(k)].create(dm.main(), QStringLiteral("s%1").arg(i));
                list.write(QStringLiteral("shared %1 %2\n").arg(k).arg(shared[k].last()).toUtf8());
            }
            for (int i = 0; kinds[size_t(k)].remove && i < 2; ++i) {
                doomed[k] << kinds[size_t(k)].create(dm.main(), QStringLiteral("x%1").arg(i));
                list.write(QStringLiteral("doomed %1 %2\n").arg(k).arg(doomed[k].last()).toUtf8());
            }
        }
    }
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const int rounds = 25;
    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(DOCUMENT_RACE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(i), QString::number(rounds), file("shared"), start}; },
        start));

    Lines lines;
    for (QProcess& pc : pcs) {
        ASSERT_TRUE(pc.waitForFinished(280000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        read(lines, pc.readAllStandardOutput());
    }
    server.stop();
    EXPECT_TRUE(lines.errors.isEmpty()) << lines.errors.join('\n').toStdString();

    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const QSqlDatabase db = dm.main();
    for (int k = 0; k < int(kinds.size()); ++k) {
        const DocumentKinds::Kind& kind = kinds[size_t(k)];
        SCOPED_TRACE(kind.name);
        // Every new document stored once, under a key of its own.
        const QStringList& made = lines.made[k];
        EXPECT_EQ(made.size(), 2 * rounds);
        EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), made.size());
        for (const QString& mark : lines.marks[k])
            EXPECT_EQ(DocumentKinds::marked(db, kind, mark), 1) << mark.toStdString();
        for (const QString& key : shared[k]) {
            // No two saves began from the same stored version: none overwrote the other.
            const QStringList& from = lines.from[{k, key}];
            EXPECT_EQ(QSet<QString>(from.begin(), from.end()).size(), from.size()) << key.toStdString();
            // What is stored is what one of the saves that succeeded wrote.
            const QSet<QString>& saved = lines.saved[{k, key}];
            const QString stored = DocumentKinds::storedMark(db, kind, key);
            EXPECT_TRUE(saved.contains(stored) || (saved.isEmpty() && stored.startsWith('s')))
                << key.toStdString() << " " << stored.toStdString();
        }
        for (const QString& key : doomed[k]) {
            const int times = lines.removed[{k, key}];
            EXPECT_LE(times, 1);
            EXPECT_EQ(DocumentKinds::storedMark(db, kind, key).isEmpty(), times == 1) << key.toStdString();
        }
    }

    for (int n = 0; n < rounds; ++n) {
        Query q(db, QStringLiteral("select count(*) as n, count(distinct pd_pk) as p, min(pd_qty) as lo, max(pd_qty) as hi"
                                   " from StockBook where sb_origin = 'SAI' and hq2_pk = :w"));
        q.param(QStringLiteral("w"), QStringLiteral("R%1").arg(n));
        q.open();
        EXPECT_EQ(q.value(QStringLiteral("n")).toInt(), 20) << "initial stock of R" << n;
        EXPECT_EQ(q.value(QStringLiteral("p")).toInt(), 20) << "initial stock of R" << n;
        EXPECT_EQ(q.value(QStringLiteral("lo")).toDouble(), q.value(QStringLiteral("hi")).toDouble()) << "R" << n;
    }
    EXPECT_EQ(int(lines.balances.size()), rounds);
    for (const auto& [round, stored] : lines.balances)
        EXPECT_EQ(stored, 10) << "initial balances after round " << round;

    ASSERT_EQ(int(lines.adjusted.size()), 2 * rounds);
    QSet<QString> batches;
    for (const auto& [key, mark] : lines.adjusted)
        batches.insert(key);
    EXPECT_EQ(int(batches.size()), 2 * rounds);
    QStringList kept;
    for (const auto& [key, mark] : lines.adjusted) {
        if (mark.startsWith(QLatin1String("a0-"))) {
            EXPECT_EQ(StockReports::deleteAdjustment(db, key, QStringLiteral("P01"), QStringLiteral("SAD")),
                      StockReports::DeleteOutcome::Deleted) << key.toStdString();
        } else {
            kept << mark;
        }
    }
    Query left(db, QStringLiteral("select sb_memo from StockBook where sb_origin = 'SAD' order by sb_memo"));
    left.open();
    QStringList stored;
    for (; !left.eof(); left.next())
        stored << left.text(QStringLiteral("sb_memo"));
    kept.sort();
    EXPECT_EQ(stored, kept);

    // The monthly sums the triggers kept while both PCs wrote and after the deletes, and as the folds
    // left them, are the sums made from the rows.
    auto sums = [&](const char* sql) {
        Query q(db, QString::fromLatin1(sql));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.text(q.record().fieldName(i));
            out << cells.join(' ');
        }
        return out;
    };
    const char* const stockSql = "select smt_key, pd_pk, sum(smt_rows) as r, sum(smt_qty) as q, sum(smt_sale_rows) as sr,"
                                 " sum(smt_sale_qty) as sq, sum(smt_sale_qty_n) as sqn, cast(sum(smt_sale_amt) as varchar(30)) as sa,"
                                 " sum(smt_sale_amt_n) as san, cast(sum(smt_sale_mg) as varchar(30)) as sm from StockMonthSums"
                                 " group by 1, 2 having sum(smt_rows) <> 0 order by 1, 2";
    const char* const lineSql = "select lmt_side, lmt_key, pd_pk, pd_code, pd_name, sum(lmt_rows) as r, sum(lmt_qty) as q,"
                                " sum(lmt_qty_n) as qn, cast(sum(lmt_supply) as varchar(30)) as s, sum(lmt_supply_n) as sn,"
                                " cast(sum(lmt_tax) as varchar(30)) as t, sum(lmt_tax_n) as tn from LineMonthSums"
                                " group by 1, 2, 3, 4, 5 having sum(lmt_rows) <> 0 order by 1, 2, 3, 4, 5";
    const QStringList keptStock = sums(stockSql), keptLines = sums(lineSql);
    EXPECT_FALSE(keptStock.isEmpty());
    EXPECT_FALSE(keptLines.isEmpty());
    Transaction made(db);
    StockMonths::rebuild(made);
    LineMonthTotals::rebuild(made);
    EXPECT_EQ(sums(stockSql), keptStock);
    EXPECT_EQ(sums(lineSql), keptLines);
}
