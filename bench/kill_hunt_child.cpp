// The kill hunt's child: works on a program folder's database with every kind
// of write the program makes until it is killed: sales and purchase statements
// saved, changed, returned and removed (a sale often with money collected),
// stock adjustments and their deletes, collections entered and deleted, as the
// adjustment and collection screens' stores write them.
//   kill_hunt_child <program folder> <seed> <sync|thread|mixed>
// After each write the running totals are folded as the mode says: at once on
// the writer's connection (sync), by the event loop's turn that hands them to
// the fold thread (thread), or either at random (mixed).
// Prints "ready" once connected, then "begin OP KEY" before every write and
// "done OP KEY" once it committed.
#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DM1.h"
#include "data/DbSettings.h"
#include "data/EngineValidation.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "documents/PurcStatementStore.h"
#include "documents/SaleStatementStore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>
#include <cstdio>

namespace {

// The day runs from 01 to 28, padded to two digits, so a draw of 4 gives 2024-03-05. Everything
// written falls in one month.
QString day(QRandomGenerator& rnd)
{
    return QStringLiteral("2024-03-%1").arg(1 + rnd.bounded(28), 2, 10, QLatin1Char('0'));
}

// Only P0 to P29 can come out, so documents of different kinds keep meeting on the same products.
QString product(QRandomGenerator& rnd)
{
    return QStringLiteral("P%1").arg(rnd.bounded(30));
}

// Builds a new sale in memory only. The pk is left unset, and the main loop reads it from the
// statement once the store has saved it. The sale-change branch also calls this, just for its
// lines.
SaleStatement saleStatement(QRandomGenerator& rnd, int n)
{
    SaleStatement s;
    s.date = day(rnd);
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.custPk = QStringLiteral("C%1").arg(rnd.bounded(5));
    s.custName = QStringLiteral("가나상사");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    s.memo = QStringLiteral("사냥 %1").arg(n);
    const int lines = 1 + rnd.bounded(20);
    // Products are drawn independently, so one statement of 1 to 20 lines can name the same
    // product more than once.
    for (int i = 0; i < lines; ++i) {
        SaleLine l;
        l.pdPk = product(rnd);
        l.code = l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = rnd.bounded(4) == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + rnd.bounded(50));
        // Prices run from 100 to 50,000 won in steps of 100: a draw of 499 gives 100 * 500. The
        // purchase price is drawn on its own, from 50 to 25,000, and can lie above the sale price.
        l.price = Money::fromWon(100 * (1 + rnd.bounded(500)));
        l.purchasePrice = Money::fromWon(50 * (1 + rnd.bounded(500)));
        s.lines.push_back(l);
    }
    // Half of the sales carry cash, 1,000 to 20,000 won, collected on the day of the sale. The
    // others leave both the cash and the collection date at their defaults.
    if (rnd.bounded(2) == 0) {
        s.cash = Money::fromWon(1000 * (1 + rnd.bounded(20)));
        s.collectDate = s.date;
    }
    return s;
}

// The purchase side of saleStatement, with customer keys S0 to S4 instead of C0 to C4, a discount
// of 0, 100 or 200 won, and no money paid with it. Here too the pk is left unset.
PurcStatement purcStatement(QRandomGenerator& rnd, int n)
{
    PurcStatement s;
    s.date = day(rnd);
    s.hqPk = QStringLiteral("1");
    s.hqCName = QStringLiteral("우리상사");
    s.custPk = QStringLiteral("S%1").arg(rnd.bounded(5));
    s.custName = QStringLiteral("가나공업");
    s.hq2Pk = QStringLiteral("W1");
    s.hq2Name = QStringLiteral("본사 창고");
    s.memo = QStringLiteral("사냥 %1").arg(n);
    s.discount = Money::fromWon(rnd.bounded(3) * 100);
    const int lines = 1 + rnd.bounded(20);
    for (int i = 0; i < lines; ++i) {
        PurcLine l;
        l.pdPk = product(rnd);
        l.code = l.pdPk;
        l.name = QStringLiteral("상품 ") + l.pdPk;
        l.unit = QStringLiteral("개");
        l.duty = rnd.bounded(4) == 0 ? QStringLiteral("T") : QStringLiteral("F");
        l.qty = Money::fromWon(1 + rnd.bounded(50));
        l.price = Money::fromWon(100 * (1 + rnd.bounded(500)));
        s.lines.push_back(l);
    }
    return s;
}

// Runs a query and gathers one text column of all its rows. The SQL has to name that column k; no
// rows give an empty list, which the main loop allows for.
QStringList keys(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(QStringLiteral("k"));
    return out;
}

}

// The validation after a kill, in a process of its own as the program's next
// start would be: one line a finding ("E", table, index, text, tab-separated),
// then "leftovers N", or "failure" and why.
int validate(const QString& file)
{
    const DbSettings settings = DbSettings::load();
    EngineValidation::Report v;
    {
        // The handle lives in this inner block so that it is gone before removeDatabase below; Qt
        // warns of a connection still in use when a copy of the handle remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        // Open, so that the rows of the killed transaction are told apart from damage.
        if (!db.open()) {
            v.failure = QStringLiteral("not opened: ") + db.lastError().text();
        } else {
            v = EngineValidation::validate(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // A failure is told in the output and still exits with 0, because validateApart takes any
    // other exit code for a process that ended badly and does not read its lines. simplified()
    // turns tabs and line breaks in the text into single spaces, which keeps one finding on one
    // line with its fields in place.
    if (!v.ran()) {
        std::printf("failure\t%s\n", qPrintable(v.failure.simplified()));
        return 0;
    }
    for (const EngineValidation::Finding& f : v.errors)
        std::printf("E\t%s\t%s\t%s\n", qPrintable(f.table), qPrintable(f.index), qPrintable(f.text.simplified()));
    // Printed even when the count is 0: validateApart takes empty output for a validation that
    // ended badly, so a database without findings must still give one line.
    std::printf("leftovers\t%d\n", int(v.leftovers.size()));
    return 0;
}

// Two uses: one validation, or writing until killed. In the writing use every return counts as a
// failure, since killOnce reports a child that exits normally as ended by itself and the job stops
// there.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the check of the argument count, which would answer these three arguments
    // with the usage text.
    if (argc == 3 && QByteArray(argv[1]) == "--validate")
        return validate(QString::fromLocal8Bit(argv[2]));
    if (argc < 4) {
        std::fprintf(stderr, "usage: kill_hunt_child <program folder> <seed> <sync|thread|mixed>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[3];
    AppPaths::setProgramFolder(folder);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    QElapsedTimer waiting;
    waiting.start();
    // Tries again every 50 ms for up to a minute. killOnce goes on waiting meanwhile, as it only
    // looks for output or for the end of the process.
    while (!dm.connectMain()) {
        if (waiting.elapsed() > 60000) {
            std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
            return 1;
        }
        QThread::msleep(50);
    }
    const QSqlDatabase db = dm.main();
    std::printf("ready\n");
    // Standard output is a pipe here and so buffered in blocks: without the flush the line could
    // be lost with the kill, and killOnce treats a child that never said ready as failed.
    std::fflush(stdout);
    QRandomGenerator rnd(static_cast<quint32>(atoi(argv[2])));
    // The file outlives the child unless the hunt replaces it, so these lists start with what
    // earlier children committed, including a write whose done line was never printed.
    QStringList sales = keys(db, QStringLiteral("select ts_pk as k from TransSale1"));
    QStringList purchases = keys(db, QStringLiteral("select ts_pk as k from TransPurc1"));
    // One entry for each product of a batch, as "batch product", since that pair is what a delete
    // takes. The grouping joins several rows of one product in a batch into one entry.
    QStringList adjustments = keys(db, QStringLiteral("select sb_pk || ' ' || pd_pk as k from StockBook"
                                                      " where sb_origin = 'SAD' group by sb_pk, pd_pk"));
    // Collections that carry a ts_pk are left out, with null and empty both counting as none, so
    // collect-delete does not pick them.
    QStringList collections = keys(db, QStringLiteral("select cb_pk as k from CollectBook where cb_origin = 'CBC'"
                                                      " and coalesce(ts_pk, '') = ''"));
    // killOnce counts lines by their start, "begin " and "done ", so these words and the blank
    // after them must stay. A key not yet known prints as "-", and blanks inside a key become
    // slashes to keep it one word: "begin adjust-delete 123/P7 -".
    const auto say = [](const char* what, const char* op, const QString& key) {
        std::printf("%s %s %s -\n", what, op, key.isEmpty() ? "-" : qPrintable(QString(key).replace(' ', '/')));
        std::fflush(stdout);
    };
    // Runs at the top of each turn, after the previous write's done line, so a kill during the
    // fold is not counted as inside a write. Only mixed mode draws a number here, so the same seed
    // leads to other operations than in sync or thread mode.
    const auto fold = [&] {
        const bool onThread = mode == "thread" || (mode == "mixed" && rnd.bounded(2) == 0);
        if (onThread)
            QCoreApplication::processEvents();
        else
            TotalsFolder::foldNoted();
    };
    // Takes the key out of its list before the delete, so it cannot be picked again. The list must
    // not be empty; each caller is reached only after an earlier branch has checked that.
    const auto take = [&](QStringList& from) { return from.takeAt(rnd.bounded(int(from.size()))); };
    QElapsedTimer alive;
    alive.start();
    // The time is looked at only between operations. The limit also ends a child that nobody
    // kills.
    for (int n = 0; alive.elapsed() < 120000; ++n) {
        fold();
        // The bounds below are cumulative: a pick of 20 to 27 changes a sale, 28 to 35 removes
        // one. An empty list sends all later picks to the branch that fills it, so without sales
        // every pick from 8 up enters a sale.
        const int pick = rnd.bounded(100);
        if (pick < 8) {
            // A read among the writes. It tells no begin or done, so it does not count towards the
            // writes killOnce waits for. The date lies after every day drawn here.
            StockBook::currentStock(db, QStringLiteral("2099-12-31"));
        } else if (pick < 20 || sales.isEmpty()) {
            SaleStatement s = saleStatement(rnd, n);
            say("begin", "sale", {});
            // One in five is saved as a return. This is drawn after the begin line, so "begin
            // sale" can be followed by "done sale-return". Returns join the same list and can
            // later be changed or removed like sales.
            const bool ret = rnd.bounded(5) == 0;
            const auto r = ret ? SaleStatementStore::saveReturn(db, s, stockBookWriter())
                               : SaleStatementStore::save(db, s, stockBookWriter());
            if (r.outcome != SaleStatementStore::Outcome::Saved)
                return 1;
            say("done", ret ? "sale-return" : "sale", s.pk);
            sales << s.pk;
        } else if (pick < 28) {
            const QString key = sales.at(rnd.bounded(int(sales.size())));
            std::optional<SaleStatement> s = SaleStatementStore::load(db, key);
            if (!s)
                return 1;
            // Only the lines are new; date, customer and money stay as loaded. The rest of the
            // drawn statement is thrown away.
            s->lines = saleStatement(rnd, n).lines;
            say("begin", "sale-change", key);
            if (SaleStatementStore::update(db, *s, stockBookWriter()).outcome != SaleStatementStore::Outcome::Saved)
                return 1;
            say("done", "sale-change", key);
        } else if (pick < 36) {
            const QString key = take(sales);
            say("begin", "sale-remove", key);
            if (!SaleStatementStore::remove(db, key, stockBookWriter()))
                return 1;
            say("done", "sale-remove", key);
        } else if (pick < 48 || purchases.isEmpty()) {
            PurcStatement s = purcStatement(rnd, n);
            say("begin", "purchase", {});
            const bool ret = rnd.bounded(5) == 0;
            const auto r = ret ? PurcStatementStore::saveReturn(db, s, stockBookWriter())
                               : PurcStatementStore::save(db, s, stockBookWriter());
            if (r.outcome != PurcStatementStore::Outcome::Saved)
                return 1;
            say("done", ret ? "purchase-return" : "purchase", s.pk);
            purchases << s.pk;
        } else if (pick < 56) {
            const QString key = purchases.at(rnd.bounded(int(purchases.size())));
            std::optional<PurcStatement> s = PurcStatementStore::load(db, key);
            if (!s)
                return 1;
            s->lines = purcStatement(rnd, n).lines;
            say("begin", "purchase-change", key);
            // Unlike a sale, which has its own update call, a changed purchase goes back through
            // the same save as a new one.
            if (PurcStatementStore::save(db, *s, stockBookWriter()).outcome != PurcStatementStore::Outcome::Saved)
                return 1;
            say("done", "purchase-change", key);
        } else if (pick < 64) {
            const QString key = take(purchases);
            say("begin", "purchase-remove", key);
            if (PurcStatementStore::remove(db, key, {}, stockBookWriter()) != PurcStatementStore::Outcome::Saved)
                return 1;
            say("done", "purchase-remove", key);
        } else if (pick < 74 || adjustments.isEmpty()) {
            // As the adjustment screen's store writes a batch: a new batch key and its rows, one transaction.
            std::vector<StockRow> rows;
            const int count = 1 + rnd.bounded(10);
            for (int i = 0; i < count; ++i) {
                StockRow row;
                row.date = day(rnd);
                row.memo = QStringLiteral("조정 %1").arg(n);
                row.pdPk = product(rnd);
                row.code = row.pdPk;
                row.name = QStringLiteral("상품 ") + row.pdPk;
                row.unit = QStringLiteral("개");
                // From -20 to 20, zero included: a draw of 0 gives -20 and a draw of 40 gives 20.
                row.qty = Money::fromWon(rnd.bounded(41) - 20);
                row.price = Money::fromWon(100 * (1 + rnd.bounded(500)));
                row.hq2Pk = QStringLiteral("W1");
                row.hq2Name = QStringLiteral("본사 창고");
                rows.push_back(row);
            }
            say("begin", "adjust", {});
            // The whole transaction stands inside the lambda, so each run of it opens its own,
            // asks for a new batch key and sets that key on every row again.
            const QString key = KeyRetry::run({QStringLiteral("SB_PK")}, [&] {
                Transaction tx(db);
                const QString k = StockBook::newBatch(tx, Keys::timeKey());
                for (StockRow& row : rows)
                    row.key = k;
                StockBook::insertRows(tx, StockKind::Adjustment, rows);
                tx.commit();
                return k;
            });
            say("done", "adjust", key);
            // A batch can hold a product twice: rows P7, P7 and P12 add two entries, not three. A
            // second entry for P7 would lead to a delete of rows already gone.
            for (const StockRow& row : rows)
                if (!adjustments.contains(key + QLatin1Char(' ') + row.pdPk))
                    adjustments << key + QLatin1Char(' ') + row.pdPk;
        } else if (pick < 82) {
            // As the adjustment list deletes one product's rows of a batch.
            const QStringList kp = take(adjustments).split(QLatin1Char(' '));
            say("begin", "adjust-delete", kp.join(QLatin1Char(' ')));
            Transaction tx(db);
            StockBook::removeAdjustment(tx, kp.value(0), kp.value(1));
            // A kill after this commit but before the done line still counts as inside a write.
            tx.commit();
            say("done", "adjust-delete", kp.join(QLatin1Char(' ')));
        } else if (pick < 92 || collections.isEmpty()) {
            // As the collection screen's store enters one: a free key from a clock key, one row.
            CollectBook::Party party;
            party.custPk = QStringLiteral("C%1").arg(rnd.bounded(5));
            party.custName = QStringLiteral("가나상사");
            const CollectBook::Receipt receipt{Money::fromWon(1000 * (1 + rnd.bounded(50))),
                                               Money::fromWon(rnd.bounded(2) * 500), Money(), Money()};
            say("begin", "collect", {});
            // Key, row and commit belong to one run, as for the adjustments. The day is drawn
            // inside as well, so a second run would take another day and move the random sequence
            // on.
            const QString key = KeyRetry::run({QStringLiteral("CB_PK")}, [&] {
                Transaction tx(db);
                const QString k = CollectBook::freeKey(db, Keys::timeKey());
                CollectBook::insert(tx, CollectBook::collectionRow(k, day(rnd), party, receipt,
                                                                   QStringLiteral("수금 %1").arg(n)));
                tx.commit();
                return k;
            });
            say("done", "collect", key);
            collections << key;
        } else {
            const QString key = take(collections);
            say("begin", "collect-delete", key);
            Transaction tx(db);
            CollectBook::remove(tx, key, CollectBook::Origin::Collection);
            tx.commit();
            say("done", "collect-delete", key);
        }
    }
    // Reached only when no kill came within the two minutes, which killOnce reports as a failure.
    return 3;
}
