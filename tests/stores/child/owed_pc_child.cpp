// Another PC while the main PC owes the comparison of its kept sums: reaches
// the program folder's database through the server, knowing nothing of the
// comparison but what the database says, and for each customer given reads
// its previous balance on a day and saves a collection of 1,000 won as the
// collection screen's store does; for each "stock:WAREHOUSE:QUANTITY" saves
// an incoming stock row of product P1 in that warehouse (W1 in May, others in
// June):
//   owed_pc_child <program folder> <customer>|stock:<warehouse>:<quantity>...
// Prints "CUSTOMER BALANCE stored|refused" or "stock WAREHOUSE stored|refused"
// a line each.
#include "ChildConnect.h"

#include "books/CollectBook.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// "stored", or "refused" when the room check refused the save; any other
// failure ends the child.
QString outcomeOf(const std::function<void()>& save)
{
    try {
        save();
        return QStringLiteral("stored");
    } catch (const DbError& e) {
        if (e.message() != TotalsFolder::roomRefusal()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
            std::exit(1);
        }
        return QStringLiteral("refused");
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: owed_pc_child <program folder> <customer>...\n");
        return 2;
    }
    TfrmDM1 dm;
    if (!connectThroughServer(dm, QString::fromLocal8Bit(argv[1])))
        return 1;
    const QSqlDatabase db = dm.main();
    for (int i = 2; i < argc; ++i) {
        const QString cust = QString::fromLocal8Bit(argv[i]);
        if (cust.startsWith(QLatin1String("stock:"))) {
            const QStringList parts = cust.split(QLatin1Char(':'));
            const QString outcome = outcomeOf([&] {
                Transaction tx(db);
                TotalsFolder::noteWrite(db, StockBook::keptSums());
                Query q(db, QStringLiteral("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                                           " values (:k, iif(:w2 = 'W1', '2024-05-10', '2024-06-10'), '1', 'P1',"
                                           " cast(:v as double precision), 'SAD', :w)"));
                q.param(QStringLiteral("k"), QStringLiteral("PC2-%1").arg(i)).param(QStringLiteral("v"), parts.value(2));
                q.param(QStringLiteral("w"), parts.value(1)).param(QStringLiteral("w2"), parts.value(1));
                q.exec();
                tx.commit();
            });
            std::printf("stock %s %s\n", qUtf8Printable(parts.value(1)), qUtf8Printable(outcome));
            std::fflush(stdout);
            continue;
        }
        QString balance;
        try {
            balance = CollectBook::previousBalance(db, CollectBook::Balance::Receivable, cust, QStringLiteral("2024-04-10"),
                                                   QStringLiteral("99999999999999999"))
                          .toString();
        } catch (const std::exception& e) {
            balance = QStringLiteral("unread");
        }
        const QString outcome = outcomeOf([&] {
            Transaction tx(db);
            TotalsFolder::noteWrite(db, CollectBook::keptSums());
            CollectBook::Party party;
            party.custPk = cust;
            party.custName = QStringLiteral("거래처");
            CollectBook::insert(tx, CollectBook::collectionRow(CollectBook::freeKey(db, QStringLiteral("20240320000000000")),
                                                               QStringLiteral("2024-03-20"), party,
                                                               CollectBook::Receipt{Money::fromWon(1000), {}, {}, {}},
                                                               QString()));
            tx.commit();
        });
        std::printf("%s %s %s\n", qUtf8Printable(cust), qUtf8Printable(balance), qUtf8Printable(outcome));
        std::fflush(stdout);
    }
    return 0;
}
