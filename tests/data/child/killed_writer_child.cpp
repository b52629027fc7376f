// A writer that never ends its transaction, for a kill to meet inside it: it
// adds a stock row, prints "inside" and waits for good.
//   killed_writer_child <database file> <user> <password> [written]
// With "written", another save of this program commits a stock row first
// while that transaction is open, and the page both rows share goes to the
// disk with the open transaction's row on it, as a save's second
// transaction's commit writes it.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("writer"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setUserName(QString::fromLocal8Bit(argv[2]));
    db.setPassword(QString::fromLocal8Bit(argv[3]));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    db.transaction();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
                               " values ('KILLED', 'SAD', '1', '2024-03-02', 'P1', 5, 'killed')"))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    if (argc > 4 && QByteArray(argv[4]) == "written") {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db, QStringLiteral("other"));
        if (!other.open() || !other.transaction()) {
            std::fprintf(stderr, "%s\n", qPrintable(other.lastError().text()));
            return 1;
        }
        QSqlQuery o(other);
        if (!o.exec(QStringLiteral("insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
                                   " values ('OTHER', 'SAD', '1', '2024-03-02', 'P1', 1, 'other')"))
            || !other.commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(o.lastError().text()));
            return 1;
        }
    }
    std::printf("inside\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}
