#include "BenchDb.h"
// What a save's room check costs while the kept sums owe a comparison, with
// nothing running beside it: a 20-line sales statement saved on start_bench's
// book with nothing owed, then with one kind owed at a time (its room check
// adds up the rows of the keys the save wrote), then with every kind owed,
// as at the comparison's first second. Medians of alternating rounds, each
// save on keys of its own.
// With "first": the first save after an unclean end, many times on one book.
// Each round, on the program's connection made anew and one save with nothing
// owed (start_bench's saves before it), owes every kind as the check after an
// unclean end does, starts the comparison behind as the main window does
// (KeptSumsLater) and saves at once, as start_bench's first save, and once
// more, then cancels the comparison and waits for it; beside it, in turns, the
// same two saves with nothing owed and nothing running, and with every kind
// owed and no comparison running (the rows' read without the comparison
// beside), and the same rows by plain statements with nothing owed (the
// floor). With QVL_ROOM_STEPS set, the room check's steps of each case too
// (TotalsFolder::lastRoomSteps).
//   owed_save_bench FOLDER [SAVES]        (FOLDER: start_bench's book, filled here when new)
//   owed_save_bench FOLDER first [ROUNDS] (12 by default)
#include "PlainSale.h"
#include "StartBook.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/EngineCache.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"
#include "books/KeptSumsCheck.h"
#include "shell/KeptSumsLater.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

double timedSave(const QSqlDatabase& db, const SaleStatement& base, int n)
{
    return PlainSale::storeSaveMillis(db, PlainSale::spread(base, n));
}

// Only `kind` owed (every kind when null), as the database tells every PC.
void owe(const QSqlDatabase& db, const KeptTotals::Kind* kind)
{
    TotalsFolder::waitForFolds();
    Transaction tx(db);
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        KeptTotals::passed(tx, *k);
    if (kind) {
        Query q(db, QStringLiteral("insert into KeptSumsOwed (kso_kind) values (:k)"));
        q.param(QStringLiteral("k"), kind->name);
        q.exec();
    }
    tx.commit();
}

struct Figures {
    std::vector<double> ms;
    std::map<QString, std::vector<double>> steps;
    std::map<QString, std::vector<double>> rows;
};

void saved(const QSqlDatabase& db, const SaleStatement& s, Figures& f)
{
    const double ms = PlainSale::storeSaveMillis(db, s);
    f.ms.push_back(ms);
    double room = 0;
    for (const TotalsFolder::RoomStep& step : TotalsFolder::lastRoomSteps()) {
        f.steps[step.what].push_back(step.ms);
        f.rows[step.what].push_back(step.rows);
        room += step.ms;
    }
    if (qEnvironmentVariableIsSet("QVL_ROOM_STEPS")) {
        f.steps[QStringLiteral("~ the rest of the save")].push_back(ms - room);
        f.rows[QStringLiteral("~ the rest of the save")].push_back(0);
    }
}

double at(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * double(v.size() - 1) + 0.5)];
}

QString spreadOf(const std::vector<double>& v)
{
    return QStringLiteral("%1 ms (quartiles %2-%3, min %4, max %5)")
        .arg(median(v), 6, 'f', 1)
        .arg(at(v, 0.25), 0, 'f', 1)
        .arg(at(v, 0.75), 0, 'f', 1)
        .arg(at(v, 0), 0, 'f', 1)
        .arg(at(v, 1), 0, 'f', 1);
}

// The stock rows of the statement's products, read as the room check reads
// them while the stock is owed, before anything of them is in the engine's
// cache: with a save of nothing owed, the floor of a first save while owed.
double coldRead(const QSqlDatabase& db, const SaleStatement& s)
{
    QStringList marks;
    for (size_t i = 0; i < s.lines.size(); ++i)
        marks << QStringLiteral("?");
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select pd_pk || '', sum(cast(case sb_io when '1' then round(pd_qty * 10000)"
                             " when '2' then -round(pd_qty * 10000) else 0 end as bigint)), count(*) from StockBook"
                             " where pd_pk in (%1) group by 1").arg(marks.join(QLatin1Char(','))));
    for (const SaleLine& l : s.lines)
        q.addBindValue(l.pdPk);
    if (!q.exec()) {
        std::fprintf(stderr, "cold read: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    while (q.next()) {
    }
    return t.nsecsElapsed() / 1e6;
}

// The folds the saves noted, handed to their thread and done.
void folded()
{
    QCoreApplication::processEvents();
    TotalsFolder::waitForFolds();
}

// The program's connection anew, as a start makes it (the engine keeps the
// file open through `keeper`), with one save of nothing owed: start_bench's
// saves before the comparison.
void freshConnection(QSqlDatabase db, const QString& file, const SaleStatement& warm)
{
    db.close();
    if (!db.open()) {
        std::fprintf(stderr, "reconnect failed\n");
        std::exit(1);
    }
    TotalsFolder::trust(db);
    KeptSumsCheck::settle(file);
    PlainSale::storeSaveMillis(db, warm);
    folded();
}

void oweEveryKind(const QSqlDatabase& db)
{
    Transaction tx(db);
    KeptTotals::oweAll(tx);
    tx.commit();
}

int firstSaves(TfrmDM1& dm, const QString& folder, int rounds)
{
    const QSqlDatabase db = dm.main();
    const QString file = BenchDb::mainFile(folder);
    const UserLogContext who{QString(), QStringLiteral("bench"), true, {}, {}};
    // Holds the file open in the engine while the program's connection is
    // made anew, as the program's other connections do.
    QSqlDatabase keeper = QSqlDatabase::cloneDatabase(db, QStringLiteral("keeper"));
    if (!keeper.open()) {
        std::fprintf(stderr, "keeper: cannot connect\n");
        return 1;
    }
    // The check after an unclean end validated the whole file in that run.
    BookGate::Findings checked;
    checked.file = file;
    checked.wholeAsked = true;
    checked.whole.nothingFound = true;
    const SaleStatement base = PlainSale::statement(6);
    int n = 1000 + static_cast<int>(QDateTime::currentSecsSinceEpoch() % 5000) * 7;
    std::printf("the first 20-line sales statement after an unclean end, %d rounds (%s, %s)\n", rounds,
                qPrintable(BenchDb::engineSettings(db)), qPrintable(BenchDb::load()));
    std::printf("each on a connection made anew after one save with nothing owed; the second save on it beside\n");
    const char* names[] = {"while compared, saved at its start", "  the next save while compared",
                           "nothing owed, nothing running", "  the next save",
                           "every kind owed, nothing running", "  the next save owed"};
    Figures figures[6];
    std::vector<double> plain;   // the same rows by plain statements, nothing owed
    std::vector<double> honest;  // the floor: a first save of nothing owed and a cold read of its products' rows
    for (int round = 0; round < rounds; ++round) {
        QString line;
        for (int i = 0; i < 3; ++i) {
            // Each case first, middle and last in turn.
            const int c = (round + i) % 3;
            freshConnection(db, file, PlainSale::spread(base, n++));
            const SaleStatement first = PlainSale::spread(base, n++);
            const SaleStatement next = PlainSale::spread(base, n++);
            if (c == 0) {
                oweEveryKind(db);
                KeptSumsCheck::owe(file);
                KeptSumsLater::startIfOwed(db, file, who, nullptr, checked);
                if (!KeptSumsLater::running()) {
                    std::fprintf(stderr, "the comparison did not start\n");
                    return 1;
                }
                saved(db, first, figures[0]);
                folded();
                saved(db, next, figures[1]);
                KeptSumsLater::stop();
            } else {
                if (c == 2)
                    oweEveryKind(db);
                const double read = c == 1 ? coldRead(db, first) : 0;
                saved(db, first, figures[2 * c]);
                if (c == 1)
                    honest.push_back(figures[2].ms.back() + read);
                folded();
                saved(db, next, figures[2 * c + 1]);
                if (c == 1) {
                    folded();
                    QElapsedTimer t;
                    t.start();
                    PlainSale::plainSave(db, PlainSale::spread(base, n++), BenchDb::nextTimeKey());
                    plain.push_back(t.nsecsElapsed() / 1e6);
                }
            }
            folded();
            line += QStringLiteral("   %1: %2 %3").arg(c).arg(figures[2 * c].ms.back(), 6, 'f', 1).arg(figures[2 * c + 1].ms.back(), 6, 'f', 1);
        }
        std::printf("  round %2d:%s\n", round + 1, qPrintable(line));
    }
    TotalsFolder::trust(db);
    KeptSumsCheck::settle(file);
    keeper.close();
    std::printf("a 20-line sales statement, median of %d saves each (%s)\n", rounds, qPrintable(BenchDb::load()));
    for (int c = 0; c < 6; ++c)
        std::printf("  %-36s %s  %.2fx\n", names[c], qPrintable(spreadOf(figures[c].ms)),
                    median(figures[c].ms) / median(figures[2].ms));
    std::printf("  %-36s %s  %.2fx\n", "its plain statements", qPrintable(spreadOf(plain)),
                median(plain) / median(figures[2].ms));
    std::printf("  %-36s %s  %.2fx\n", "floor: first save + its rows read cold", qPrintable(spreadOf(honest)),
                median(honest) / median(figures[2].ms));
    std::printf("  the first save while compared: %.2fx the floor; the next %.2fx\n", median(figures[0].ms) / median(honest),
                median(figures[1].ms) / median(honest));
    std::map<QString, bool> stepNames;
    for (const Figures& f : figures)
        for (const auto& [name, v] : f.steps)
            stepNames[name] = true;
    if (!stepNames.empty()) {
        std::printf("  the room check's steps, medians in ms (groups read), in the order above\n");
        for (const auto& [name, _] : stepNames) {
            QString cells;
            for (const Figures& f : figures) {
                const auto it = f.steps.find(name);
                cells += it == f.steps.end() ? QStringLiteral("%1").arg(QString(), 15)
                                             : QStringLiteral("%1 (%2)")
                                                   .arg(median(it->second), 6, 'f', 1)
                                                   .arg(median(f.rows.at(name)), 5, 'f', 0);
                cells += QLatin1Char(' ');
            }
            std::printf("    %-34s %s\n", qPrintable(name), qPrintable(cells));
        }
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    BenchDb::preferOffscreen();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "owed_save_bench FOLDER [SAVES]\n");
        return 2;
    }
    EngineCache::setPages(BenchDb::cacheSizes().front());
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool first = argc > 2 && qstrcmp(argv[2], "first") == 0;
    const int countAt = first ? 3 : 2;
    const int saves = argc > countAt ? std::max(1, atoi(argv[countAt])) : first ? 12 : 6;
    {
        // start_bench's book, filled here from nothing where the folder has none.
        TfrmDM1 filling;
        if (!StartBook::open(filling, folder))
            return 1;
        BenchDb::bringForward(filling.main());
        if (!BenchDb::useProgramSettings(filling, folder, true))
            return 1;
        filling.disconnectAll();
    }
    TfrmDM1 dm;
    if (!BenchDb::connect(dm, folder, true))
        return 1;
    if (first) {
        const int r = firstSaves(dm, folder, saves);
        TotalsFolder::waitForFolds();
        dm.disconnectAll();
        return r;
    }
    const QSqlDatabase db = dm.main();
    const SaleStatement base = PlainSale::statement(6);
    int n = 1000 + static_cast<int>(QDateTime::currentSecsSinceEpoch() % 5000) * 7;
    owe(db, nullptr);
    timedSave(db, base, n++);   // the first save of a run reads its statements in

    // Rounds of each case in turn, so that a machine busier at one moment
    // than another weighs on every case alike.
    std::vector<const KeptTotals::Kind*> cases{nullptr};
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        cases.push_back(k);
    cases.push_back(nullptr);   // every kind owed
    std::vector<std::vector<double>> ms(cases.size());
    for (int round = 0; round < saves; ++round)
        for (size_t c = 0; c < cases.size(); ++c) {
            if (c + 1 == cases.size()) {
                Transaction tx(db);
                KeptTotals::oweAll(tx);
                tx.commit();
            } else {
                owe(db, cases[c]);
            }
            ms[c].push_back(timedSave(db, base, n++));
        }
    owe(db, nullptr);
    std::printf("a 20-line sales statement, median of %d saves (%s)\n", saves, qPrintable(BenchDb::load()));
    const double normal = median(ms.front());
    std::printf("  %-40s %8.1f ms\n", "nothing owed", normal);
    for (size_t c = 1; c + 1 < cases.size(); ++c)
        std::printf("  %-40s %8.1f ms  %.2fx\n", qPrintable(QStringLiteral("owed: ") + cases[c]->name),
                    median(ms[c]), median(ms[c]) / normal);
    std::printf("  %-40s %8.1f ms  %.2fx\n", "every kind owed", median(ms.back()), median(ms.back()) / normal);
    TotalsFolder::waitForFolds();
    dm.disconnectAll();
    return 0;
}
