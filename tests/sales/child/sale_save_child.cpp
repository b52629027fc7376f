// Works on a program folder's sales statements as users do until it is killed:
// saves new statements, changes and deletes stored ones, saves returns and
// reads the current stock, in a random mix.
//   sale_save_child <program folder> <seed>
// Prints "ready" once connected, then for every write "begin OP KEY" before it
// starts and "done OP KEY VERSION" once it committed (OP save, update, remove,
// return; KEY "-" while a new statement has none; VERSION the stored rows'
// digest, "-" once removed), so the killer knows whether it hit a write.
//
// As one of two PCs saving at the same moment, through the server on this PC:
//   sale_save_child <program folder> <seed> race <count> <start file>
// Prints "ready", waits for the start file, saves count statements for one
// customer as fast as it can and prints "saved KEY", "refused TEXT" or
// "error TEXT" for each.
//
// Sales whose sums reach the money type's limit, one customer each:
//   sale_save_child <program folder> <seed> room <customer prefix> <count> <product> <date> <start file>
// Prints "ready", waits for the start file, saves count one-line statements of
// 99,999,999,999 won (the most a line holds) and prints "saved KEY", "refused TEXT" (the store's
// refusal of a sum that would not fit) or "error TEXT" for each.
#include "ChildConnect.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "books/ColumnCheck.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "platform/AppPaths.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QRandomGenerator>
#include <cstdio>

namespace {

SaleStatement randomStatement(QRandomGenerator& rnd, int n)
{
    SaleStatement s;
    s.date = QStringLiteral("2024-03-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0'));
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.custPk = QStringLiteral("C%1").arg(rnd.bounded(5));
    s.custName = QStringLiteral("가나상사");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    s.memo = QStringLiteral("자식 %1").arg(n);
    const int lines = 1 + rnd.bounded(20);
    for (int i = 0; i < lines; ++i) {
        SaleLine l;
        l.pdPk = QStringLiteral("P%1").arg(rnd.bounded(30));
        l.code = l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = rnd.bounded(4) == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + rnd.bounded(50));
        l.price = Money::fromWon(100 * (1 + rnd.bounded(500)));
        l.purchasePrice = Money::fromWon(50 * (1 + rnd.bounded(500)));
        s.lines.push_back(l);
    }
    if (rnd.bounded(2) == 0) {
        s.cash = Money::fromWon(1000 * (1 + rnd.bounded(20)));
        s.collectDate = s.date;
    }
    return s;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sale_save_child <program folder> <seed>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool room = argc >= 9 && qstrcmp(argv[3], "room") == 0;
    const bool race = room || (argc >= 6 && qstrcmp(argv[3], "race") == 0);
    AppPaths::setProgramFolder(folder);
    TfrmDM1::setForceEmbedded(!race);
    TfrmDM1 dm;
    dm.configure(DbTarget{race ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost"), folder});
    // An automatic sweep the killer's engine started holds the file a while.
    if (!connectWhenFree(dm))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator rnd(static_cast<quint32>(atoi(argv[2])));
    if (room) {
        const QString start = QString::fromLocal8Bit(argv[8]);
        while (!QFileInfo::exists(start))
            QThread::usleep(200);
        for (int n = 0; n < atoi(argv[5]); ++n) {
            SaleStatement s = randomStatement(rnd, n);
            s.custPk = QString::fromLocal8Bit(argv[4]) + QString::number(n);
            s.date = QString::fromLocal8Bit(argv[7]);
            s.cash = Money();
            s.collectDate.clear();
            s.lines.resize(1);
            SaleLine& l = s.lines.front();
            l.pdPk = l.code = QString::fromLocal8Bit(argv[6]);
            l.duty = QStringLiteral("T");
            l.qty = Money::fromWon(1);
            l.price = Money::fromWon(99'999'999'999LL);
            try {
                const auto r = SaleStatementStore::save(dm.main(), s, stockBookWriter());
                if (r.outcome == SaleStatementStore::Outcome::Saved)
                    std::printf("saved %s\n", qPrintable(s.pk));
                else
                    std::printf("error %d %s\n", int(r.outcome), r.refusal ? qPrintable(r.refusal->message) : "");
            } catch (const DbError& e) {
                std::printf("%s %s\n", ColumnCheck::isRefusal(e) ? "refused" : "error",
                            qPrintable(QString(e.message()).replace(QLatin1Char('\r'), QLatin1Char(' '))));
            }
            std::fflush(stdout);
        }
        // The folds the saves started, as the program lets them finish.
        QCoreApplication::processEvents();
        TotalsFolder::waitForFolds();
        return 0;
    }
    if (race) {
        const int count = atoi(argv[4]);
        const QString start = QString::fromLocal8Bit(argv[5]);
        while (!QFileInfo::exists(start))
            QThread::usleep(200);
        for (int n = 0; n < count; ++n) {
            SaleStatement s = randomStatement(rnd, n);
            s.custPk = QStringLiteral("C1");
            s.date = QStringLiteral("2024-03-01");
            s.cash = Money::fromWon(1000);
            s.collectDate = s.date;
            try {
                const auto r = SaleStatementStore::save(dm.main(), s, stockBookWriter());
                if (r.outcome == SaleStatementStore::Outcome::Saved)
                    std::printf("saved %s\n", qPrintable(s.pk));
                else
                    std::printf("refused %s\n", qPrintable(SaleStatementStore::saveFailedMessage()));
            } catch (const DbError& e) {
                std::printf("error %s\n", qPrintable(QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
            }
        }
        std::fflush(stdout);
        return 0;
    }
    // The stored statements the child may change (not returns) or delete.
    QStringList statements, returns;
    {
        Query q(dm.main(), QStringLiteral("select ts_pk from TransSale1"));
        q.open();
        for (; !q.eof(); q.next())
            (q.text("ts_pk").endsWith(QLatin1String("ret")) ? returns : statements) << q.text("ts_pk");
    }
    const auto say = [](const char* what, const char* op, const QString& key, const QByteArray& version) {
        std::printf("%s %s %s %s\n", what, op, key.isEmpty() ? "-" : qPrintable(key),
                    version.isEmpty() ? "-" : version.constData());
        std::fflush(stdout);
    };
    const auto stopped = [](const char* op, const QString& key) {
        std::fprintf(stderr, "%s %s: not written\n", op, qPrintable(key));
        return 1;
    };
    // A child whose killer died stops by itself.
    QElapsedTimer alive;
    alive.start();
    for (int n = 0; alive.elapsed() < 120000; ++n) {
        // Keeps the book small enough to check whole after every kill.
        const int stored = int(statements.size() + returns.size());
        const int pick = rnd.bounded(100);
        if (pick < 15) {
            StockBook::currentStock(dm.main(), QStringLiteral("2099-12-31"));
        } else if (pick < 45 || statements.isEmpty()) {
            SaleStatement s = randomStatement(rnd, n);
            say("begin", "save", {}, {});
            if (SaleStatementStore::save(dm.main(), s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                return stopped("save", s.pk);
            say("done", "save", s.pk, SaleStatementStore::version(dm.main(), s.pk));
            statements << s.pk;
        } else if (pick < 70) {
            const QString key = statements.at(rnd.bounded(int(statements.size())));
            std::optional<SaleStatement> s = SaleStatementStore::load(dm.main(), key);
            if (!s)
                return stopped("load", key);
            // New lines, so a header over the old lines or both sets of rows shows.
            s->lines = randomStatement(rnd, n).lines;
            s->memo = QStringLiteral("변경 %1").arg(n);
            say("begin", "update", key, {});
            if (SaleStatementStore::update(dm.main(), *s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                return stopped("update", key);
            say("done", "update", key, SaleStatementStore::version(dm.main(), key));
        } else if (pick < 85 + (stored > 40 ? 10 : 0)) {
            QStringList& from = returns.isEmpty() || rnd.bounded(3) != 0 ? statements : returns;
            const QString key = from.takeAt(rnd.bounded(int(from.size())));
            say("begin", "remove", key, {});
            if (!SaleStatementStore::remove(dm.main(), key, stockBookWriter()))
                return stopped("remove", key);
            say("done", "remove", key, {});
        } else {
            SaleStatement s = randomStatement(rnd, n);
            say("begin", "return", {}, {});
            if (SaleStatementStore::saveReturn(dm.main(), s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                return stopped("return", s.pk);
            say("done", "return", s.pk, SaleStatementStore::version(dm.main(), s.pk));
            returns << s.pk;
        }
    }
    return 3;
}
