// Works on a program folder's purchase statements as users do until it is
// killed: saves new statements, changes and removes stored ones, saves returns
// and reads the current stock, in a random mix; after every write it folds the
// running totals the write added to, as the program does once a save is done,
// so that kills land inside folds too.
//   purc_save_child <program folder> <seed>
// Prints "ready" once connected, then for every write "begin OP KEY -" before
// it starts and "done OP KEY VERSION" once it committed (OP save, update,
// remove, return; VERSION the stored rows' digest, "-" once removed).
#include "ChildConnect.h"

#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "documents/PurcStatementStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

PurcStatement randomStatement(QRandomGenerator& rnd, int n)
{
    PurcStatement s;
    s.date = QStringLiteral("2024-03-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0'));
    if (rnd.bounded(3) == 0)
        s.shipDate = QStringLiteral("2024-04-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0'));
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.custPk = QStringLiteral("S%1").arg(rnd.bounded(5));
    s.custName = QStringLiteral("가나공업");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    s.memo = QStringLiteral("자식 %1").arg(n);
    s.discount = Money::fromWon(rnd.bounded(3) * 100);
    const int lines = 1 + rnd.bounded(20);
    for (int i = 0; i < lines; ++i) {
        PurcLine l;
        l.pdPk = QStringLiteral("P%1").arg(rnd.bounded(30));
        l.code = l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = rnd.bounded(4) == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + rnd.bounded(50));
        l.price = Money::fromWon(100 * (1 + rnd.bounded(500)));
        l.remark = QStringLiteral("줄 %1").arg(i + 1);
        s.lines.push_back(l);
    }
    return s;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: purc_save_child <program folder> <seed>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    if (!openFolderWhenFree(dm, folder))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator rnd(static_cast<quint32>(atoi(argv[2])));
    QStringList statements, returns;
    {
        Query q(dm.main(), QStringLiteral("select ts_pk from TransPurc1"));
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
    using PurcStatementStore::Outcome;
    QElapsedTimer alive;
    alive.start();
    for (int n = 0; alive.elapsed() < 120000; ++n) {
        TotalsFolder::foldNoted();
        const int stored = int(statements.size() + returns.size());
        const int pick = rnd.bounded(100);
        if (pick < 15) {
            StockBook::currentStock(dm.main(), QStringLiteral("2099-12-31"));
        } else if (pick < 45 || statements.isEmpty()) {
            PurcStatement s = randomStatement(rnd, n);
            say("begin", "save", {}, {});
            if (PurcStatementStore::save(dm.main(), s, stockBookWriter()).outcome != Outcome::Saved)
                return stopped("save", s.pk);
            say("done", "save", s.pk, PurcStatementStore::version(dm.main(), s.pk));
            statements << s.pk;
        } else if (pick < 70) {
            const QString key = statements.at(rnd.bounded(int(statements.size())));
            std::optional<PurcStatement> s = PurcStatementStore::load(dm.main(), key);
            if (!s)
                return stopped("load", key);
            // New lines, so a header over the old lines or both sets of rows shows.
            s->lines = randomStatement(rnd, n).lines;
            s->memo = QStringLiteral("변경 %1").arg(n);
            say("begin", "update", key, {});
            if (PurcStatementStore::save(dm.main(), *s, stockBookWriter()).outcome != Outcome::Saved)
                return stopped("update", key);
            say("done", "update", key, PurcStatementStore::version(dm.main(), key));
        } else if (pick < 85 + (stored > 40 ? 10 : 0)) {
            QStringList& from = returns.isEmpty() || rnd.bounded(3) != 0 ? statements : returns;
            const QString key = from.takeAt(rnd.bounded(int(from.size())));
            say("begin", "remove", key, {});
            if (PurcStatementStore::remove(dm.main(), key, {}, stockBookWriter()) != Outcome::Saved)
                return stopped("remove", key);
            say("done", "remove", key, {});
        } else {
            PurcStatement s = randomStatement(rnd, n);
            say("begin", "return", {}, {});
            if (PurcStatementStore::saveReturn(dm.main(), s, stockBookWriter()).outcome != Outcome::Saved)
                return stopped("return", s.pk);
            say("done", "return", s.pk, PurcStatementStore::version(dm.main(), s.pk));
            returns << s.pk;
        }
    }
    return 3;
}
