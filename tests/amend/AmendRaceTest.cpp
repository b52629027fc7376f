// Two PCs cancel the same issued invoices at the same moment, through the
// server: each invoice is cancelled once, the other PC is told in Korean.
#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "amend/Amendment.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QFile>
#include <QProcess>
#include <map>

namespace {

using AmendRaceTest = ProgramFolderTest;

}

TEST_F(AmendRaceTest, TwoPcsCancellingOneInvoiceStoreOneCancellation)
{
    installDatabasesInto(folder());
    const int invoices = 20;
    QStringList keys;
    {
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        for (int i = 0; i < invoices; ++i) {
            TaxInvoice inv;
            inv.pk = QStringLiteral("202403101010%1").arg(i, 5, 10, QLatin1Char('0'));
            inv.date = QStringLiteral("2024-03-10");
            inv.hqPk = QStringLiteral("1");
            inv.custPk = QStringLiteral("C1");
            InvoiceLine l;
            l.date = QStringLiteral("03-10");
            l.name = QStringLiteral("연필");
            l.qty = Money::fromWon(3);
            l.price = QStringLiteral("833");
            l.supply = Money::fromWon(2500);
            l.tax = Money::fromWon(250);
            inv.lines.push_back(l);
            ASSERT_EQ(TaxSaleStore::save(dm.main(), inv).outcome, TaxSaleStore::Outcome::Saved);
            Transaction tx(dm.main());
            Query q(dm.main(), QStringLiteral("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k"));
            q.param(QStringLiteral("id"), QStringLiteral("2024031041000000%1").arg(i, 8, 10, QLatin1Char('0')));
            q.param(QStringLiteral("k"), inv.pk);
            q.exec();
            tx.commit();
            keys << inv.pk;
        }
        QFile list(file("keys"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(keys.join('\n').toUtf8());
    }
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(AMEND_RACE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(i), file("keys"), start}; }, start));

    std::map<QString, QStringList> saved, refused;
    QStringList errors;
    for (QProcess& pc : pcs) {
        ASSERT_TRUE(pc.waitForFinished(280000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        for (const QByteArray& raw : pc.readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw.trimmed());
            const QString key = line.section(QLatin1Char(' '), 1, 1);
            if (line.startsWith(QLatin1String("saved ")))
                saved[key] << line;
            else if (line.startsWith(QLatin1String("refused ")))
                refused[key] << line.section(QLatin1Char(' '), 2);
            else if (!line.isEmpty())
                errors << line;
        }
    }
    server.stop();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(saved[key].size(), 1);
        ASSERT_EQ(refused[key].size(), 1);
        EXPECT_TRUE(refused[key][0].startsWith(QStringLiteral("이 세금계산서는 이미 수정세금계산서로 취소되었습니다.")))
            << refused[key][0].toStdString();
        Query q(dm.main(), QStringLiteral("select count(*) as n, cast(sum(ts_total) as integer) as t from taxSale1"
                                          " where ts_pk = :k or ts_oriPk = :k"));
        q.param(QStringLiteral("k"), key);
        q.open();
        EXPECT_EQ(q.text(QStringLiteral("n")), QStringLiteral("2"));   // the invoice and one cancellation
        EXPECT_EQ(q.text(QStringLiteral("t")), QStringLiteral("0"));
    }
}
