// Another PC while the main PC owes the comparison of its kept sums: reaches
// the program folder's database through the server, knowing nothing of the
// comparison but what the database says, and for each customer given reads
// its previous balance on a day and saves a collection of 1,000 won as the
// collection screen's store does:
//   owed_pc_child <program folder> <customer>...
// Prints "CUSTOMER BALANCE stored|refused" a line each.
#include "ChildConnect.h"

#include "books/CollectBook.h"
#include "books/TotalsFolder.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QCoreApplication>
#include <cstdio>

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
        QString balance;
        try {
            balance = CollectBook::previousBalance(db, CollectBook::Balance::Receivable, cust, QStringLiteral("2024-04-10"),
                                                   QStringLiteral("99999999999999999"))
                          .toString();
        } catch (const std::exception& e) {
            balance = QStringLiteral("unread");
        }
        QString outcome = QStringLiteral("stored");
        try {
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
        } catch (const DbError& e) {
            if (e.message() != TotalsFolder::roomRefusal()) {
                std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
                return 1;
            }
            outcome = QStringLiteral("refused");
        }
        std::printf("%s %s %s\n", qUtf8Printable(cust), qUtf8Printable(balance), qUtf8Printable(outcome));
        std::fflush(stdout);
    }
    return 0;
}
