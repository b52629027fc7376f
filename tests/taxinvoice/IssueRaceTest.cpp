// One PC sends invoices through the issuance window while another changes or
// deletes the same rows, meeting the send at each of its points; and sends
// killed midway, settled by the next start. Through the Firebird server: what
// the tax service holds is what is stored, every time.
#include "FirebirdServer.h"
#include "SecondAccount.h"
#include "TestCertificate.h"
#include "TestEnv.h"
#include "TwoPcs.h"

#include "data/DM1.h"
#include "data/Presence.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "platform/AppPaths.h"
#include "service/ServiceLibrary.h"
#include "service/ServiceSimulation.h"
#include "setup/BackupEngine.h"
#include "setup/PageConversion.h"
#include "shell/SignInTasks.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <optional>

namespace {

class IssueRaceTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        installDatabasesInto(folder());
        ASSERT_TRUE(TestCertificate::makeCertificate(file("ca"), file("NPKI"), "1234567890", "HanbitSign"));
        ServiceSimulation().setServiceDate("20240405");
    }
    void TearDown() override
    {
        through.reset();
        server.reset();
        ProgramFolderTest::TearDown();
    }

    // The Firebird server the PCs share, this process connecting through it
    // until the test ends: empty once it runs, else why it could not start.
    QString startServer()
    {
        QString why;
        server.emplace();
        if (!server->start(&why))
            return why.isEmpty() ? QStringLiteral("it did not start") : why;
        through.emplace();
        return {};
    }

    // Invoices of 연필 at 2,500 / 250, not sent, stored over a connection of
    // their own before the server starts; their keys in `keys`.
    void storeInvoices(int n, const QString& stem, QStringList& keys)
    {
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        const QSqlDatabase db = dm.main();
        for (int i = 0; i < n; ++i) {
            TaxInvoice inv;
            inv.pk = stem + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            inv.date = QStringLiteral("2024-04-01");
            inv.hqPk = QStringLiteral("1");
            inv.hqCName = QStringLiteral("한빛상사");
            inv.hqEin = QStringLiteral("123-45-67890");
            inv.custPk = QStringLiteral("C1");
            inv.custName = QStringLiteral("가나상사");
            inv.custEin = QStringLiteral("211-22-33333");
            inv.custCat1 = QStringLiteral("C");
            inv.custCpPn = QStringLiteral("010-2222-3333");
            InvoiceLine l;
            l.date = QStringLiteral("04-01");
            l.name = QStringLiteral("연필");
            l.qty = Money::fromWon(1);
            l.price = QStringLiteral("2,500");
            l.supply = Money::fromWon(2500);
            l.tax = Money::fromWon(250);
            inv.lines.push_back(l);
            EXPECT_EQ(TaxSaleStore::save(db, inv).outcome, TaxSaleStore::Outcome::Saved);
            keys << inv.pk;
        }
    }

    // The sending PC, on the rounds given ("KEY POINT" a line).
    // The second account, made by the database's owner through the server.
    void addSecondAccountAsOwner()
    {
        TfrmDM1 owner;
        owner.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(owner.connectMain()) << owner.lastError().toStdString();
        addSecondAccount(owner.main());
    }

    void startSender(QProcess& pc, const QStringList& rounds, const QString& name, const QString& account = {})
    {
        if (!account.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QVL_CHILD_ACCOUNT"), account);
            pc.setProcessEnvironment(env);
        }
        QFile list(file(name));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(rounds.join('\n').toUtf8());
        list.close();
        pc.setProcessChannelMode(QProcess::SeparateChannels);
        pc.start(QStringLiteral(ISSUE_RACE_CHILD), {folder(), file("NPKI"), file(name), file(name + ".start")});
        ASSERT_TRUE(pc.waitForStarted(10000));
        while (!pc.canReadLine() && pc.state() == QProcess::Running)
            pc.waitForReadyRead(10000);
        ASSERT_EQ(pc.readLine().trimmed(), "ready") << pc.readAllStandardError().toStdString();
        QFile(file(name + ".start")).open(QIODevice::WriteOnly);
    }

    // Waits until the sender stops at round `i`'s point; false when it ended first.
    bool pausedAt(QProcess& pc, const QString& name, int i)
    {
        const QString paused = file(name + ".start") + QStringLiteral(".%1.paused").arg(i);
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(paused)) {
            if (pc.state() != QProcess::Running || t.elapsed() > 120000)
                return false;
            pc.waitForReadyRead(20);
        }
        return true;
    }

    void letGo(const QString& name, int i, const QByteArray& how = "go")
    {
        QFile go(file(name + ".start") + QStringLiteral(".%1.go").arg(i));
        go.open(QIODevice::WriteOnly);
        go.write(how);
    }

    // Every invoice the service accepted, by the key it carries: its approval
    // number and the supply and tax of the document signed.
    struct Held {
        QString issueId, supply, tax;
    };
    QMultiMap<QString, Held> held()
    {
        QMultiMap<QString, Held> out;
        for (const ServiceSimulation::EtaxDoc& d : ServiceSimulation().etaxDocs()) {
            if (d.stage != 2)
                continue;
            const QString key = QRegularExpression(QStringLiteral("_n5=([0-9]+)")).match(d.payload).captured(1);
            QFile f(d.xmlPath);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            const QString xml = QString::fromLatin1(f.readAll());
            auto tag = [&](const char* name) {
                return QRegularExpression(QStringLiteral("<%1>([0-9-]+)</%1>").arg(QLatin1String(name))).match(xml).captured(1);
            };
            out.insert(key, Held{d.issueId, tag("ChargeTotalAmount"), tag("TaxTotalAmount")});
        }
        return out;
    }

    // What the service holds of `key` is what is stored: the invoice issued
    // with the amounts signed, or, not issued or gone, nothing; no mark left.
    void expectServiceHoldsWhatIsStored(const QSqlDatabase& db, const QMultiMap<QString, Held>& service, const QString& key)
    {
        SCOPED_TRACE(key.toStdString());
        Query q(db, QStringLiteral("select ts_issueId, ts_issuing, cast(ts_supply as integer) as s, cast(ts_tax as integer) as t"
                                   " from taxSale1 where ts_pk = :k"));
        q.param(QStringLiteral("k"), key);
        q.open();
        const QList<Held> sent = service.values(key);
        if (q.isEmpty() || q.text(QStringLiteral("ts_issueId")).isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << "the service holds an invoice the program does not";
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].issueId, q.text(QStringLiteral("ts_issueId")));
            EXPECT_EQ(sent[0].supply, q.text(QStringLiteral("s")));
            EXPECT_EQ(sent[0].tax, q.text(QStringLiteral("t")));
        }
        if (!q.isEmpty()) {
            EXPECT_TRUE(q.text(QStringLiteral("ts_issuing")).isEmpty());
        }
    }

    // The other PC's write: line 1 raised to 3,500 / 350, or the row deleted.
    // True when it was stored; the refusal in `why`.
    static bool write(const QSqlDatabase& db, const QString& key, bool remove, QString& why)
    {
        if (remove) {
            const auto done = TaxInvoiceList::remove(db, InvoiceKind::Taxed, {key}, TradeSide::Sale, &why);
            if (why.isEmpty())
                why = QStringLiteral("removal %1").arg(int(done));
            return done == TaxInvoiceList::Removal::Removed;
        }
        std::optional<TaxInvoice> inv = TaxSaleStore::load(db, InvoiceKind::Taxed, key);
        if (!inv) {
            why = QStringLiteral("gone");
            return false;
        }
        inv->lines[0].supply = Money::fromWon(3500);
        inv->lines[0].tax = Money::fromWon(350);
        inv->lines[0].price = QStringLiteral("3,500");
        inv->supply = Money::fromWon(3500);
        inv->tax = Money::fromWon(350);
        inv->total = Money::fromWon(3850);
        const TaxSaleStore::SaveResult r = TaxSaleStore::update(db, *inv);
        why = QStringLiteral("outcome %1 ").arg(int(r.outcome)) + (r.refusal ? r.refusal->message : QString());
        return r.outcome == TaxSaleStore::Outcome::Saved;
    }

    std::optional<FirebirdServer> server;
    std::optional<ThroughServer> through;
};

}

TEST_F(IssueRaceTest, AWriteMeetingTheSendAtAnyPointLeavesTheServiceHoldingWhatIsStored)
{
    const QStringList points{"clear", "id", "code", "xml"};
    const int rounds = 10;
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(int(points.size()) * 2 * rounds, QStringLiteral("202404011010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();

    // Each point in turn, a change then a deletion, ten times over.
    struct Round {
        QString key, point;
        bool remove;
    };
    std::vector<Round> plan;
    QStringList lines;
    for (int i = 0; i < keys.size(); ++i) {
        plan.push_back({keys[i], points[(i / 2) % points.size()], i % 2 == 1});
        lines << keys[i] + QLatin1Char(' ') + plan.back().point;
    }
    QProcess pc;
    ASSERT_NO_FATAL_FAILURE(startSender(pc, lines, "rounds"));
    for (int i = 0; i < int(plan.size()); ++i) {
        const Round& r = plan[size_t(i)];
        SCOPED_TRACE((r.point + (r.remove ? " delete " : " change ") + r.key).toStdString());
        ASSERT_TRUE(pausedAt(pc, "rounds", i)) << pc.readAllStandardError().toStdString();
        QString refusal;
        const bool stored = write(dm.main(), r.key, r.remove, refusal);
        letGo("rounds", i);
        // Before the send reads the row the write is the other PC's to make;
        // from then on the row is the send's until its answer is stored.
        EXPECT_EQ(stored, r.point == QLatin1String("clear")) << refusal.toStdString();
        // Marked and not yet registered, the row is refused as being sent (later
        // its document id refuses it first).
        if (r.point == QLatin1String("id")) {
            EXPECT_TRUE(refusal.contains(IssueState::sendingMessage())) << refusal.toStdString();
        }
    }
    ASSERT_TRUE(pc.waitForFinished(280000));
    EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
    const QString said = QString::fromUtf8(pc.readAllStandardOutput());
    EXPECT_FALSE(said.contains(QLatin1String("\nerror "))) << said.toStdString();

    const QMultiMap<QString, Held> service = held();
    for (const Round& r : plan)
        expectServiceHoldsWhatIsStored(dm.main(), service, r.key);
}

// The same race where the signed document's answer is lost on its line and
// the service takes it late, or not, and where the server's clock is put
// forward (150 s, 600 s) or set back (10 minutes) while the send stands at a
// point: the other PC settles what it finds run out, and changes or deletes
// the row; on the owner's account and on the second one. Whatever came
// first, the service's answer decides: issued = stored, none twice.
TEST_F(IssueRaceTest, ALateAcceptanceOrAClockStepAtAnyPointLeavesTheServiceHoldingWhatIsStored)
{
    const QStringList points{"id", "code", "late", "xml"};
    const int steps[] = {150, 600, -600};
    const int perAccount = int(points.size()) * int(std::size(steps)) * 2;
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(perAccount * 2, QStringLiteral("202404071010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(addSecondAccountAsOwner());
    ServiceSimulation::install();
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    const QString second = kSecondUser + QLatin1Char(':') + kSecondPassword;

    struct Round {
        QString key, point;
        int step;
        bool remove, landsFirst;
    };
    int k = 0;
    for (const bool onSecond : {false, true}) {
        SCOPED_TRACE(onSecond ? "the sender on the second account" : "the sender on the owner's");
        std::vector<Round> plan;
        QStringList lines;
        for (const QString& point : points)
            for (const int step : steps)
                for (const bool remove : {false, true}) {
                    plan.push_back({keys[k++], point, step, remove, (k % 4) < 2});
                    lines << plan.back().key + QLatin1Char(' ') + point;
                }
        const QString name = onSecond ? QStringLiteral("late2") : QStringLiteral("late1");
        QProcess pc;
        ASSERT_NO_FATAL_FAILURE(startSender(pc, lines, name, onSecond ? second : QString()));
        for (int i = 0; i < int(plan.size()); ++i) {
            const Round& r = plan[size_t(i)];
            SCOPED_TRACE((r.point + QStringLiteral(" %1 s").arg(r.step) + (r.remove ? " delete " : " change ")
                          + (r.landsFirst ? "landing first " : "") + r.key)
                             .toStdString());
            ASSERT_TRUE(pausedAt(pc, name, i)) << pc.readAllStandardError().toStdString();
            // The server's clock moved: every moment a mark holds until moves the other way.
            Query step(dm.main(), QStringLiteral("update taxSale1 set ts_issueUntil = dateadd(:s second to ts_issueUntil)"
                                                 " where ts_pk = :k and ts_issueUntil is not null"));
            step.param(QStringLiteral("s"), -r.step);
            step.param(QStringLiteral("k"), r.key);
            step.exec();
            if (r.landsFirst)
                ServiceSimulation().landLate();
            IssueState::settle(dm.main(), service());
            QString refusal;
            write(dm.main(), r.key, r.remove, refusal);
            ServiceSimulation().landLate();
            letGo(name, i);
        }
        ASSERT_TRUE(pc.waitForFinished(280000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
        const QString said = QString::fromUtf8(pc.readAllStandardOutput());
        EXPECT_FALSE(said.contains(QLatin1String("\nerror "))) << said.toStdString();
        EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("sent [0-9]+ [^\n]*[A-Za-z]{4}")))) << said.toStdString();
    }
    // Whatever is still on a line lands, every mark runs out, and a start settles the rest.
    ServiceSimulation().landLate();
    Query age(dm.main(), QStringLiteral("update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp)"
                                        " where ts_issueUntil is not null"));
    age.exec();
    IssueState::settle(dm.main(), service());
    const QMultiMap<QString, Held> service = held();
    for (const QString& key : keys)
        expectServiceHoldsWhatIsStored(dm.main(), service, key);
}

// The sending PC killed at a point of the send; once its mark has run out,
// the next start asks the service how far it got and settles the row.
TEST_F(IssueRaceTest, ASendKilledMidwayIsSettledByTheNextStart)
{
    struct Case {
        const char* point;
        bool issued;        // the service had accepted it: the start stores its approval number
        bool registered;    // the document id stays: the service holds the document
    };
    const Case cases[] = {{"id", false, false}, {"code", false, false}, {"xml", true, true}};
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(int(std::size(cases)), QStringLiteral("202404021010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    ServiceSimulation::install();
    registerTaxInvoiceScreens();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString key = keys[int(i)];
        SCOPED_TRACE(c.point);
        const QString name = QStringLiteral("kill%1").arg(i);
        QProcess pc;
        ASSERT_NO_FATAL_FAILURE(startSender(pc, {key + QLatin1Char(' ') + QLatin1String(c.point)}, name));
        ASSERT_TRUE(pausedAt(pc, name, 0)) << pc.readAllStandardError().toStdString();
        letGo(name, 0, "kill");
        ASSERT_TRUE(pc.waitForFinished(60000));

        auto marked = [&] {
            Query q(dm.main(), QStringLiteral("select coalesce(ts_issuing, '') as m from taxSale1 where ts_pk = :k"));
            q.param(QStringLiteral("k"), key);
            q.open();
            return !q.text(QStringLiteral("m")).isEmpty();
        };
        ASSERT_TRUE(marked()) << "the send left no mark";
        // A start while the mark holds leaves it: nothing here knows the send cannot reach the service.
        messages.clear();
        SignInTasks::run(dm.main());
        EXPECT_TRUE(marked());
        // Once the time it held for has passed, the next start settles it.
        Query age(dm.main(), QStringLiteral("update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp)"
                                            " where ts_pk = :k"));
        age.param(QStringLiteral("k"), key);
        age.exec();
        SignInTasks::run(dm.main());
        EXPECT_FALSE(marked());
        Query q(dm.main(), QStringLiteral("select ts_issueId, ts_refDocId from taxSale1 where ts_pk = :k"));
        q.param(QStringLiteral("k"), key);
        q.open();
        EXPECT_EQ(q.text(QStringLiteral("ts_issueId")).size(), c.issued ? 24 : 0);
        // The sign-in says what became of the send.
        EXPECT_TRUE(messages.texts.join("|").contains(c.issued ? QStringLiteral("승인번호를 저장했습니다")
                                                                : QStringLiteral("접수되지 않았습니다")))
            << messages.texts.join("|").toStdString();
        EXPECT_EQ(!q.text(QStringLiteral("ts_refDocId")).isEmpty(), c.registered);
        expectServiceHoldsWhatIsStored(dm.main(), held(), key);
        // Nothing the service holds: the row is the user's again.
        QString refusal;
        if (!c.registered) {
            EXPECT_TRUE(write(dm.main(), key, false, refusal)) << refusal.toStdString();
        }
    }
}

// The sending PC's connection ends at a point of the send, on either account:
// the server drops it (as a router or the database's owner may), or the
// server restarts. The send goes no further and says so; the row stays held
// while its mark holds, and once the mark has run out a start settles it: the
// service holds what is stored, once, and a row it does not hold is the
// user's again.
TEST_F(IssueRaceTest, ASendWhoseConnectionEndsMidwayLeavesTheServiceHoldingWhatIsStored)
{
    struct Case {
        const char* point;
        bool issued;    // the service had accepted it before the connection ended
    };
    const Case cases[] = {{"id", false}, {"code", false}, {"xml", true}};
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(int(std::size(cases)) * 4, QStringLiteral("202404051010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(addSecondAccountAsOwner());
    ServiceSimulation::install();
    registerTaxInvoiceScreens();
    const QString second = kSecondUser + QLatin1Char(':') + kSecondPassword;
    int n = 0;
    for (const bool restart : {false, true})
        for (const bool onSecond : {false, true})
            for (const Case& c : cases) {
                const QString key = keys[n];
                const QString name = QStringLiteral("cut%1").arg(n++);
                SCOPED_TRACE(std::string(c.point) + (restart ? ", the server restarted" : ", the connection dropped")
                             + (onSecond ? ", on the second account" : ", on the owner's"));
                QProcess pc;
                ASSERT_NO_FATAL_FAILURE(startSender(pc, {key + QLatin1Char(' ') + QLatin1String(c.point)}, name,
                                                    onSecond ? second : QString()));
                ASSERT_TRUE(pausedAt(pc, name, 0)) << pc.readAllStandardError().toStdString();
                if (restart) {
                    ASSERT_TRUE(server->restart());
                } else {
                    TfrmDM1 owner;
                    owner.configure(DbTarget{QStringLiteral("localhost"), folder()});
                    ASSERT_TRUE(owner.connectMain()) << owner.lastError().toStdString();
                    Query cut(owner.main(), QStringLiteral("delete from mon$attachments where mon$remote_pid = :pid"));
                    cut.param(QStringLiteral("pid"), int(pc.processId()));
                    EXPECT_GT(cut.exec(), 0);
                }
                letGo(name, 0);
                ASSERT_TRUE(pc.waitForFinished(60000));
                const QString said = QString::fromUtf8(pc.readAllStandardOutput());
                EXPECT_TRUE(said.contains(QStringLiteral("전송 표시를 데이터베이스에서 확인하지 못해"))) << said.toStdString();

                TfrmDM1 dm;
                dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
                ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
                auto marked = [&] {
                    Query q(dm.main(), QStringLiteral("select coalesce(ts_issuing, '') as m from taxSale1 where ts_pk = :k"));
                    q.param(QStringLiteral("k"), key);
                    q.open();
                    return !q.text(QStringLiteral("m")).isEmpty();
                };
                // Its mark holds: no change is taken, no start settles it.
                QString refusal;
                EXPECT_FALSE(write(dm.main(), key, false, refusal));
                EXPECT_TRUE(refusal.contains(IssueState::sendingMessage())) << refusal.toStdString();
                const IssueState::Settled early = IssueState::settle(dm.main(), service());
                EXPECT_EQ(early.issued + early.cleared, 0);
                EXPECT_TRUE(marked());
                Query age(dm.main(), QStringLiteral("update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp)"
                                                    " where ts_pk = :k"));
                age.param(QStringLiteral("k"), key);
                age.exec();
                const IssueState::Settled settled = IssueState::settle(dm.main(), service());
                EXPECT_EQ(settled.issued, c.issued ? 1 : 0);
                EXPECT_EQ(settled.cleared, c.issued ? 0 : 1);
                EXPECT_FALSE(marked());
                expectServiceHoldsWhatIsStored(dm.main(), held(), key);
                EXPECT_EQ(write(dm.main(), key, false, refusal), !c.issued) << refusal.toStdString();
                expectServiceHoldsWhatIsStored(dm.main(), held(), key);
            }
}

// A second account made by an earlier version, granted every object there
// was: what a later step adds is granted to it when the owner's sign-in
// brings the database forward, so it sends invoices and reads the new table.
TEST_F(IssueRaceTest, WhatALaterStepAddsIsGrantedToTheSecondAccount)
{
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(1, QStringLiteral("202404061010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(addSecondAccountAsOwner());
    {
        TfrmDM1 owner;
        owner.configure(DbTarget{QStringLiteral("localhost"), folder()});
        ASSERT_TRUE(owner.connectMain()) << owner.lastError().toStdString();
        QFile later(file("9990_later.sql"));
        ASSERT_TRUE(later.open(QIODevice::WriteOnly));
        later.write("CREATE TABLE LaterTable (\n  lt_id INTEGER NOT NULL PRIMARY KEY\n);\n");
        later.close();
        QStringList scripts = Schema::mainFiles(schemaFolder());
        const qsizetype live = std::find_if(scripts.begin(), scripts.end(), [](const QString& f) {
                                   return f.contains(QLatin1String("/live/"));
                               }) - scripts.begin();
        scripts.insert(live, file("9990_later.sql"));
        const Schema::Outcome o = Schema::bringForward(owner.main(), scripts);
        ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
        ASSERT_EQ(o.applied, QStringList{"9990_later"});
    }
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
    useSecondAccount(dm);
    ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
    Query q(dm.main(), QStringLiteral("select count(*) as n from LaterTable"));
    EXPECT_NO_THROW(q.open());
    QString refusal;
    EXPECT_TRUE(write(dm.main(), keys[0], false, refusal)) << refusal.toStdString();
}

// The conversion and the restore decide that no other PC is connected only
// from what sees every connection: on an account that cannot, they refuse.
TEST_F(IssueRaceTest, TheConversionAndTheRestoreSeeAPcOnAnotherAccount)
{
    QStringList keys;
    ASSERT_NO_FATAL_FAILURE(storeInvoices(2, QStringLiteral("202404041010"), keys));
    if (const QString why = startServer(); !why.isEmpty())
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(addSecondAccountAsOwner());
    const QString second = kSecondUser + QLatin1Char(':') + kSecondPassword;
    for (const bool thisPcSecond : {true, false}) {
        SCOPED_TRACE(thisPcSecond ? "this PC on the second account" : "the other PC on the second account");
        // The other PC, signed in and standing before a send.
        const QString name = QStringLiteral("held%1").arg(int(thisPcSecond));
        QProcess pc;
        ASSERT_NO_FATAL_FAILURE(startSender(pc, {keys[thisPcSecond ? 0 : 1] + QStringLiteral(" clear")}, name,
                                            thisPcSecond ? QString() : second));
        ASSERT_TRUE(pausedAt(pc, name, 0)) << pc.readAllStandardError().toStdString();
        TfrmDM1 dm;
        dm.configure(DbTarget{QStringLiteral("localhost"), folder()});
        if (thisPcSecond)
            useSecondAccount(dm);
        ASSERT_TRUE(dm.connectMain()) << dm.lastError().toStdString();
        const QString file = AppPaths::join(folder(), QStringLiteral("Data\\QVLData.fdb"));
        PageConversion conversion(dm.main(), file, [] { return QString(); }, false);
        BackupEngine restore(dm.main(), file);
        if (thisPcSecond) {
            EXPECT_EQ(conversion.otherAttachments(), std::nullopt);
            try {
                restore.otherAttachments();
                ADD_FAILURE() << "the restore took no other PC from a partial list";
            } catch (const BackupError& e) {
                EXPECT_EQ(e.message(), Presence::partialViewMessage());
            }
        } else {
            EXPECT_EQ(conversion.otherAttachments(), std::optional<int>(1));
            EXPECT_EQ(restore.otherAttachments(), 1);
        }
        letGo(name, 0);
        ASSERT_TRUE(pc.waitForFinished(60000));
        EXPECT_EQ(pc.exitCode(), 0) << pc.readAllStandardError().toStdString();
    }
}
