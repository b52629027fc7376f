// Two PCs amend the same issued invoices at the same moment, through the
// server: each invoice is cancelled once, the other PC is told in Korean; a
// link changed or deleted meanwhile never leaves a chain off what it holds.
#include "ChainModel.h"
#include "FirebirdServer.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "amend/Amendment.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <array>
#include <map>
#include <tuple>

namespace {

using AmendRaceTest = ProgramFolderTest;

// An invoice of 연필 × pencils at 1,000 and 지우개 1 × 500 on 2024-03-<day>,
// stored and marked issued under issueId.
void saveIssued(const QSqlDatabase& db, TaxInvoice& inv, int day, int pencils, const QString& issueId)
{
    const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    inv.date = QStringLiteral("2024-03-") + dd;
    inv.hqPk = QStringLiteral("1");
    inv.custPk = QStringLiteral("C1");
    for (auto [name, qty, price, supply] : {std::tuple{"연필", pencils, "1,000", pencils * 1000}, std::tuple{"지우개", 1, "500", 500}}) {
        InvoiceLine l;
        l.date = QStringLiteral("03-") + dd;
        l.name = QString::fromUtf8(name);
        l.qty = Money::fromWon(qty);
        l.price = QString::fromUtf8(price);
        l.supply = Money::fromWon(supply);
        l.tax = Money::fromWon(supply / 10);
        inv.lines.push_back(l);
    }
    ASSERT_EQ(TaxSaleStore::save(db, inv).outcome, TaxSaleStore::Outcome::Saved);
    Transaction tx(db);
    Query q(db, QStringLiteral("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k"));
    q.param(QStringLiteral("id"), issueId);
    q.param(QStringLiteral("k"), inv.pk);
    q.exec();
    tx.commit();
}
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

// One PC changes or deletes the newest amendment of a chain (an unissued
// supply change) while the other cancels the invoice: whichever comes first,
// the chain nets line by line to what it still supplies, nothing once cancelled.
TEST_F(AmendRaceTest, ALinkChangedOrDeletedWhileTheChainIsCancelledKeepsItWhole)
{
    installDatabasesInto(folder());
    const int invoices = 16;
    QStringList keys;
    {
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        QStringList lines;
        for (int i = 0; i < invoices; ++i) {
            TaxInvoice inv;
            inv.pk = QStringLiteral("202403111010%1").arg(i, 5, 10, QLatin1Char('0'));
            ASSERT_NO_FATAL_FAILURE(saveIssued(dm.main(), inv, 11, 2,
                                               QStringLiteral("2024031141000000%1").arg(i, 8, 10, QLatin1Char('0'))));
            // A supply change of +100 on the first line, not issued: the chain's newest link.
            const std::optional<TaxInvoice> original = TaxSaleStore::load(dm.main(), InvoiceKind::Taxed, inv.pk);
            ASSERT_TRUE(original);
            TaxInvoice change = Amendment::startSheet(*original, Amendment::kSupplyChange, QDate(2024, 3, 20)).inv;
            change.lines.resize(1);
            change.lines[0].supply = Money::fromWon(100);
            change.lines[0].tax = Money::fromWon(10);
            const TaxSaleStore::SaveResult r = Amendment::save(dm.main(), change);
            ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved) << (r.refusal ? r.refusal->message.toStdString() : "");
            keys << inv.pk;
            lines << inv.pk + QLatin1Char(' ') + change.pk;
        }
        QFile list(file("keys"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(lines.join('\n').toUtf8());
    }
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(AMEND_RACE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(i), file("keys"), start, QStringLiteral("links")}; }, start));
    QStringList said, errors;
    for (QProcess& pc : pcs) {
        ASSERT_TRUE(pc.waitForFinished(280000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        for (const QByteArray& raw : pc.readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw.trimmed());
            if (line.startsWith(QLatin1String("error ")))
                errors << line;
            else if (!line.isEmpty())
                said << line;
        }
    }
    server.stop();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    int cancelled = 0;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        Query c(dm.main(), QStringLiteral("select count(*) as n from taxSale1 where ts_oriPk = :k and ts_amendCode in ('04', '06')"));
        c.param(QStringLiteral("k"), key);
        c.open();
        const int cancels = c.value(QStringLiteral("n")).toInt();
        EXPECT_LE(cancels, 1);
        cancelled += cancels;
        // What the chain holds line by line: nothing once cancelled, else the
        // invoice with its supply change as it stands, never below zero.
        // A line by the price it was first given: a cancellation shows what remains a unit.
        Query q(dm.main(), QStringLiteral("select l.pd_name, coalesce(f.pd_price, l.pd_price) as pd_price,"
                                          " cast(sum(l.pd_supply) as bigint) as s, cast(sum(l.pd_tax) as bigint) as t"
                                          " from taxSale2 l join taxSale1 h on h.ts_pk = l.ts_pk"
                                          " left join taxSale2 f on f.ts_pk = l.pd_refPk and f.ts_ord = l.pd_refOrd"
                                          " where h.ts_pk = :k or h.ts_oriPk = :k"
                                          " group by l.pd_name, coalesce(f.pd_price, l.pd_price) having sum(l.pd_supply) <> 0 or sum(l.pd_tax) <> 0"));
        q.param(QStringLiteral("k"), key);
        q.open();
        QStringList held;
        for (; !q.eof(); q.next()) {
            held << q.text(QStringLiteral("pd_name")) + QLatin1Char(':') + q.text(QStringLiteral("s"));
            EXPECT_GT(q.value(QStringLiteral("s")).toLongLong(), 0);
        }
        if (cancels)
            EXPECT_TRUE(held.isEmpty()) << held.join(' ').toStdString();
        else
            EXPECT_EQ(held.size(), 2) << held.join(' ').toStdString();
    }
    // Both orders came: some cancellations stored, some changes refused for them.
    EXPECT_GT(cancelled, 0) << said.join('\n').toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("이후에 작성된 수정세금계산서")).size() > 0) << said.join('\n').toStdString();
}

// Two PCs amend one chain at the same moment, each from a screen it opened
// before the other saved: one changes or deletes the newest link, or both add. Where the
// two writes conflict (each is allowed alone, not both), exactly one is stored,
// the other PC is told in Korean, and the chain keeps its rules as the plain
// model sees them.
TEST_F(AmendRaceTest, RacesOnOneChainStoreOneWriteAndKeepTheChainWhole)
{
    installDatabasesInto(folder());
    struct RaceCase {
        const char* setup;   // the newest link before the race: "02" (+100 on line 1), "03" (one unit back), "" none
        const char* pc0;
        const char* pc1;
    };
    // Invoice: 연필 3 × 1,000 = 3,000 / 300 and 지우개 1 × 500 = 500 / 50.
    const RaceCase races[] = {
        {"02", "change02:50", "add02:-3100"},   // the change leaves too little for the other's cut
        {"02", "delete", "add04"},              // the cancellation counted the deleted +100
        {"02", "delete", "add03:all"},          // so did the return of everything
        {"03", "change03:-2", "add03:-2"},      // four units back of the three sold
        {"", "add03:-2", "add03:-2"},
        {"", "add04", "add02:100"},             // a cancelled invoice takes no change; a changed one no stale cancellation
    };
    const int perRace = 9;
    std::vector<std::pair<QString, int>> chains;   // root, race
    {
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        QStringList lines;
        int n = 0;
        for (int i = 0; i < perRace; ++i)
            for (int race = 0; race < int(std::size(races)); ++race, ++n) {
                TaxInvoice inv;
                inv.pk = QStringLiteral("202403121010%1").arg(n, 5, 10, QLatin1Char('0'));
                ASSERT_NO_FATAL_FAILURE(saveIssued(dm.main(), inv, 12, 3,
                                                   QStringLiteral("2024031241000000%1").arg(n, 8, 10, QLatin1Char('0'))));
                QString newest = QStringLiteral("-");
                const QString setup = QString::fromLatin1(races[race].setup);
                if (!setup.isEmpty()) {
                    const std::optional<TaxInvoice> original = TaxSaleStore::load(dm.main(), InvoiceKind::Taxed, inv.pk);
                    ASSERT_TRUE(original);
                    TaxInvoice link = Amendment::startSheet(*original, setup, QDate(2024, 3, 20)).inv;
                    link.lines.resize(1);
                    const qint64 supply = setup == "02" ? 100 : -1000;
                    if (setup == "03")
                        link.lines[0].qty = Money::fromWon(-1);
                    link.lines[0].supply = Money::fromWon(supply);
                    link.lines[0].tax = Money::fromWon(supply / 10);
                    const InvoiceRules::Totals t = InvoiceRules::CalcSum(link.lines, link.kind);
                    link.supply = t.supply;
                    link.tax = t.tax;
                    link.total = t.total;
                    const TaxSaleStore::SaveResult r = Amendment::save(dm.main(), link);
                    ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved) << (r.refusal ? r.refusal->message.toStdString() : "");
                    newest = link.pk;
                }
                chains.emplace_back(inv.pk, race);
                // Each PC first in some chains of every race, both at once in the rest.
                const char* order[] = {"first0", "first1", "step"};
                lines << QString::fromLatin1(races[race].pc0) + ' ' + QString::fromLatin1(races[race].pc1) + ' ' + inv.pk + ' ' + newest
                             + ' ' + order[i % 3];
            }
        QFile list(file("keys"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(lines.join('\n').toUtf8());
    }
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();

    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(AMEND_RACE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(i), file("keys"), start, QStringLiteral("races")}; }, start));
    std::map<QString, QStringList> won, lost;
    QStringList errors;
    for (int pc = 0; pc < 2; ++pc) {
        ASSERT_TRUE(pcs[pc].waitForFinished(280000));
        EXPECT_EQ(pcs[pc].exitCode(), 0) << pcs[pc].readAllStandardError().toStdString();
        for (const QByteArray& raw : pcs[pc].readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw.trimmed());
            const QString key = line.section(QLatin1Char(' '), 1, 1);
            if (line.startsWith(QLatin1String("won ")))
                won[key] << QString::number(pc);
            else if (line.startsWith(QLatin1String("lost ")))
                lost[key] << line.section(QLatin1Char(' '), 2);
            else if (!line.isEmpty())
                errors << line;
        }
    }
    server.stop();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    std::map<int, std::array<int, 2>> wins;   // race → wins of PC 0, PC 1
    for (const auto& [root, race] : chains) {
        SCOPED_TRACE(std::string(races[race].pc0) + " vs " + races[race].pc1 + " on " + root.toStdString());
        ASSERT_EQ(won[root].size(), 1u) << lost[root].join('\n').toStdString();
        ASSERT_EQ(lost[root].size(), 1u);
        const int winner = won[root][0].toInt();
        ++wins[race][size_t(winner)];
        // The loser is told why, in Korean (an update conflict is told by its screen).
        const QString told = lost[root][0];
        EXPECT_TRUE(told.startsWith(QLatin1String("changed")) || told.contains(QRegularExpression(QStringLiteral("[가-힣]"))))
            << told.toStdString();
        const std::vector<ChainModel::MRow> rows = ChainModel::stored(dm.main(), InvoiceKind::Taxed, root);
        const QString verb = QString::fromLatin1(winner == 0 ? races[race].pc0 : races[race].pc1).section(':', 0, 0);
        const size_t before = *races[race].setup ? 2u : 1u;
        EXPECT_EQ(rows.size(), verb == "delete" ? before - 1 : verb.startsWith("change") ? before : before + 1);
        EXPECT_EQ(ChainModel::brokenRule(rows).toStdString(), "");
    }
    // Both orders came in every race: each PC won some chains.
    for (const auto& [race, w] : wins)
        EXPECT_TRUE(w[0] > 0 && w[1] > 0) << races[race].pc0 << " vs " << races[race].pc1 << ": " << w[0] << " / " << w[1];
}
