// The main PC comparing its kept sums behind its work, for the kill test:
// opens the database, puts a kept sum off (what a torn page leaves), owes the
// comparison and starts it as the main window does, then saves stock rows with
// the event loop answering until it is killed.
//   sums_child <program folder>
// Prints "begin" once the comparison runs, "done KEY" once a save committed,
// and "compared" once the comparison has ended.
#include "ChildConnect.h"

#include "books/KeptSumsCheck.h"
#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "shell/KeptSumsLater.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    if (!openFolderWhenFree(dm, folder))
        return 1;
    Msg::setHandler([](const Msg::Request& r) {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(r.text));
        return Msg::ResultOk;
    });
    const QString file = QFileInfo(AppPaths::join(folder, QStringLiteral("Data\\QVLData.fdb"))).absoluteFilePath();
    {
        Transaction tx(dm.main());
        Query(dm.main(), QStringLiteral("insert into StockTotal (pd_pk, sbt_qty) values ('P-NONE', 10000)")).exec();
        tx.commit();
    }
    if (!KeptSumsCheck::owe(file))
        return 1;
    KeptSumsLater::startIfOwed(dm.main(), file, UserLogContext{QString(), QStringLiteral("client1"), true, {}, {}}, nullptr);
    if (!KeptSumsLater::running())
        return 1;
    QElapsedTimer clock;
    clock.start();
    std::printf("begin\n");
    std::fflush(stdout);
    bool told = false;
    for (int n = 0;; ++n) {
        Transaction tx(dm.main());
        StockRow row;
        row.key = QStringLiteral("S%1").arg(n, 6, 10, QLatin1Char('0'));
        row.pdPk = QStringLiteral("P%1").arg(n % 7);
        row.date = QStringLiteral("2024-03-15");
        row.qty = Money::fromWon(1 + n % 5);
        StockBook::insertRows(tx, StockKind::Purchase, {row});
        tx.commit();
        std::printf("done %s\n", qPrintable(row.key));
        std::fflush(stdout);
        app.processEvents();
        if (!told && !KeptSumsLater::running()) {
            told = true;
            std::printf("compared %lld\n", clock.elapsed());
            std::fflush(stdout);
        }
    }
}
