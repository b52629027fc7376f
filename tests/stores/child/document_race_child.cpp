// One of two PCs working on every kind of document at once, through the
// Firebird server on this PC:
//   document_race_child <program folder> <pc> <rounds> <shared file> <start file>
// Prints "ready", waits for the start file, then, kind after kind in turn:
//   makes `rounds` new documents:   "new KIND KEY MARK"
//   changes the shared documents:   "change KIND KEY LOADED-VERSION MARK" when saved,
//                                   "RESULT KIND KEY" otherwise (changed, gone, refused)
//   removes or changes the doomed:  "removed KIND KEY" or "RESULT KIND KEY"
// and "error KIND TEXT" for anything that escaped a store. The shared file
// lists "shared KIND KEY" and "doomed KIND KEY" lines. Then the sets and the
// adjustment batches, both PCs let go together each round (files "bar-PC-STEP"
// in the program folder):
//   the first initial stock of warehouse R<round>, 20 products at PC + 1 each;
//   every initial balance, 10 customers; PC 0 then says "balances ROUND ROWS";
//   one adjustment batch of product P01: "adjusted KEY MARK".
// A failure there is "error set TEXT".
#include "ChildConnect.h"
#include "DocumentKinds.h"

#include "core/ConvertError.h"
#include "data/DM1.h"
#include "money/InitialBalances.h"
#include "reports/StockReports.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <map>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

template <class Work>
void guarded(int kind, Work&& work)
{
    try {
        work();
    } catch (const DbError& e) {
        say(QStringLiteral("error %1 %2").arg(kind).arg(QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    } catch (const ConvertError& e) {
        say(QStringLiteral("error %1 %2").arg(kind).arg(QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        say(QStringLiteral("error %1 %2").arg(kind).arg(QString::fromUtf8(e.what())));
    }
}

// Both PCs go on from step together: each leaves its mark, then waits for the other's.
void together(const QString& folder, int pc, int step)
{
    QFile mine(QStringLiteral("%1/bar-%2-%3").arg(folder).arg(pc).arg(step));
    mine.open(QIODevice::WriteOnly);
    mine.close();
    const QString other = QStringLiteral("%1/bar-%2-%3").arg(folder).arg(1 - pc).arg(step);
    while (!QFileInfo::exists(other))
        QThread::usleep(100);
}

void sets(const QSqlDatabase& db, const QString& folder, int pc, int rounds)
{
    QList<StockReports::InitialLine> stock;
    for (int p = 1; p <= 20; ++p) {
        const QString key = QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
        stock.push_back({key, QString(), key, QStringLiteral("품목"), QString(), QStringLiteral("개"), QStringLiteral("1,000"),
                         QString(), QString(), QString::number(pc + 1)});
    }
    QList<InitialBalances::Line> balances;
    for (int c = 1; c <= 10; ++c)
        balances.push_back({QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("거래처"), QString(), QString(),
                            QString::number(-1000 * (pc + 1))});
    for (int n = 0; n < rounds; ++n) {
        together(folder, pc, 4 * n);
        guarded(-1, [&] {
            const StockReports::InitialChoice c{StockReports::InitialChoice::One, QStringLiteral("R%1").arg(n),
                                                QStringLiteral("창고%1").arg(n)};
            StockReports::saveInitial(db, c, stock, QStringLiteral("2024-01-01"));
        });
        together(folder, pc, 4 * n + 1);
        guarded(-1, [&] {
            InitialBalances::save(db, QStringLiteral("2024-01-01"), balances,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
        });
        together(folder, pc, 4 * n + 2);
        if (pc == 0)
            guarded(-1, [&] {
                Query q(db, QStringLiteral("select count(*) as n from CollectBook where cb_origin = 'CBI'"));
                q.open();
                say(QStringLiteral("balances %1 %2").arg(n).arg(q.value(QStringLiteral("n")).toInt()));
            });
        together(folder, pc, 4 * n + 3);
        guarded(-1, [&] {
            const QString mark = QStringLiteral("a%1-%2").arg(pc).arg(n);
            const StockReports::AdjustLine line{QStringLiteral("P01"), QString(), QStringLiteral("P01"), QStringLiteral("품목"),
                                                QString(), QStringLiteral("개"), QStringLiteral("1,000"), QStringLiteral("1"), mark};
            const auto r = StockReports::saveAdjustment(db, Keys::timeKey(), QStringLiteral("2024-03-05"),
                                                        {QStringLiteral("W1"), QStringLiteral("본점")}, {line});
            say(QStringLiteral("adjusted %1 %2").arg(r.key, mark));
        });
    }
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: document_race_child <program folder> <pc> <rounds> <shared file> <start file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int pc = atoi(argv[2]);
    const int rounds = atoi(argv[3]);
    TfrmDM1 dm;
    if (!connectThroughServer(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();

    std::map<int, QStringList> shared, doomed;
    QFile list(QString::fromLocal8Bit(argv[4]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char(' '));
        if (f.size() == 3)
            (f[0] == QLatin1String("shared") ? shared : doomed)[f[1].toInt()] << f[2];
    }
    say(QStringLiteral("ready"));
    const QString start = QString::fromLocal8Bit(argv[5]);
    while (!QFileInfo::exists(start))
        QThread::usleep(200);

    const std::vector<DocumentKinds::Kind> kinds = DocumentKinds::all();
    QRandomGenerator rnd(static_cast<quint32>(17 + pc));
    for (int k = 0; k < int(kinds.size()); ++k) {
        const DocumentKinds::Kind& kind = kinds[size_t(k)];
        for (int n = 0; n < rounds; ++n) {
            // The kind in the mark too: collections and payments share one table.
            const QString mark = QStringLiteral("n%1-%2-%3").arg(pc).arg(k).arg(n);
            guarded(k, [&] { say(QStringLiteral("new %1 %2 %3").arg(k).arg(kind.create(db, mark), mark)); });
        }
        if (!kind.load)
            continue;
        for (int n = 0; n < 2 * rounds; ++n) {
            const QStringList& keys = shared[k];
            const QString key = keys.at(rnd.bounded(int(keys.size())));
            const QString mark = QStringLiteral("c%1-%2").arg(pc).arg(n);
            guarded(k, [&] {
                std::any copy = kind.load(db, key);
                if (!copy.has_value()) {
                    say(QStringLiteral("gone %1 %2").arg(k).arg(key));
                    return;
                }
                const QByteArray loaded = kind.version(copy);
                const DocumentKinds::Done done = kind.change(db, copy, mark);
                if (done == DocumentKinds::Done::Saved)
                    say(QStringLiteral("change %1 %2 %3 %4").arg(k).arg(key, QString::fromLatin1(loaded), mark));
                else
                    say(QStringLiteral("%1 %2 %3").arg(QLatin1String(DocumentKinds::doneName(done))).arg(k).arg(key));
            });
        }
        if (!kind.remove)
            continue;
        // The first PC removes what the second keeps changing.
        for (const QString& key : doomed[k]) {
            for (int n = 0; n < 3; ++n) {
                const QString mark = QStringLiteral("d%1-%2").arg(pc).arg(n);
                guarded(k, [&] {
                    std::any copy = kind.load(db, key);
                    if (!copy.has_value())
                        return;
                    const DocumentKinds::Done done = pc == 0 ? kind.remove(db, copy) : kind.change(db, copy, mark);
                    if (pc == 0 && done == DocumentKinds::Done::Saved)
                        say(QStringLiteral("removed %1 %2").arg(k).arg(key));
                    else
                        say(QStringLiteral("%1 %2 %3").arg(QLatin1String(DocumentKinds::doneName(done))).arg(k).arg(key));
                });
            }
        }
    }
    sets(db, folder, pc, rounds);
    return 0;
}
