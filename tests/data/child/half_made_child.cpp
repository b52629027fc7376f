// A step's commit that never ends, for a kill to meet inside it: one
// connection keeps a row it added to a table uncommitted, a second makes a new table and an index on
// the one in use in one transaction, prints "commit" and commits. The engine
// makes the new table's pages first and then, building the index, waits for
// the row's transaction, for good; the test kills this program there.
//   half_made_child <database file> <user> <password>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QSqlDatabase dbs[2];
    for (int i = 0; i < 2; ++i) {
        dbs[i] = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("c%1").arg(i));
        dbs[i].setDatabaseName(QString::fromLocal8Bit(argv[1]));
        dbs[i].setUserName(QString::fromLocal8Bit(argv[2]));
        dbs[i].setPassword(QString::fromLocal8Bit(argv[3]));
        dbs[i].setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!dbs[i].open()) {
            std::fprintf(stderr, "%s\n", qPrintable(dbs[i].lastError().text()));
            return 1;
        }
    }
    dbs[0].transaction();
    QSqlQuery reader(dbs[0]);
    if (!reader.exec(QStringLiteral("insert into ProdPriceName (PriceCode, PriceName) values ('99', 'half')")))
        return 1;
    dbs[1].transaction();
    for (const char* sql : {"CREATE TABLE StepKilled (a INTEGER NOT NULL PRIMARY KEY)",
                            "CREATE INDEX ix_stepkilled_wait ON ProdPriceName (PriceName)"}) {
        QSqlQuery q(dbs[1]);
        if (!q.exec(QString::fromLatin1(sql))) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    std::printf("commit\n");
    std::fflush(stdout);
    const bool committed = dbs[1].commit();
    std::printf("%s\n", committed ? "committed" : qPrintable(dbs[1].lastError().text()));
    std::fflush(stdout);
    return 0;
}
