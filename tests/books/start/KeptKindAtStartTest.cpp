#include "ProbeBook.h"
#include "ProbeFolder.h"

#include "books/KeptSumsCheck.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "setup/Maintenance.h"

// A kind registered the way the guide says is known before the program does
// anything, so the maintenance's comparison and its remake after a schema step
// or a restore reach it with no other change.
namespace {

// Remembers what the maintenance says.
class Said : public SilentReport {
public:
    void tell(const QString& text, Tone) override { texts << text; }
    QStringList texts;
};

class KeptKindAtStartTest : public ProbeFolderTest {
protected:
    // The book's rows and its kept sums, key by key, as text to compare.
    QString rowsByKey() const
    {
        return text(db, "select list(x, ' ') from (select pb_key || count(*) || ' ' || cast(sum(pb_amt) as integer) as x"
                        " from ProbeBook group by pb_key order by pb_key)");
    }
    QString keptByKey() const
    {
        return text(db, "select list(x, ' ') from (select pb_key || sum(pt_rows) || ' ' || cast(sum(pt_amt) as integer)"
                        " as x from ProbeTotal group by pb_key having sum(pt_rows) <> 0 order by pb_key)");
    }
    // Three rows of 100: two under A, one under B.
    void writeRows(Transaction& tx)
    {
        int n = 0;
        for (const char* k : {"A", "A", "B"})
            ProbeBook::write(tx, QString::number(++n), k, "100");
    }
    // The start on the main PC, with neither the check after an unclean end
    // nor a conversion.
    Maintenance::Target mainPcStart()
    {
        Maintenance::Target target;
        target.main = db;
        target.schemaDir = root;
        target.mainPc = true;
        target.mainFile = file("probe.fdb");
        target.check = false;
        target.convert = false;
        return target;
    }
};

// The test's connection is open before the maintenance runs.
bool opened(ForwardReport&)
{
    return true;
}

}

TEST_F(KeptKindAtStartTest, AKindRegisteredAtStartReachesTheComparisonAndTheRemake)
{
    bool known = false;
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        known = known || k == &ProbeBook::keptSums();
    ASSERT_TRUE(known) << "the kind was not registered at start";

    ASSERT_NO_FATAL_FAILURE(makeProbeDatabase());
    const QString dbFile = file("probe.fdb");
    {
        Transaction tx(db);
        writeRows(tx);
        tx.commit();
    }

    Maintenance::Target target = mainPcStart();
    ASSERT_EQ(keptByKey(), rowsByKey());

    // The comparison owed after an unclean end or a conversion.
    Query(db, "update ProbeTotal set pt_amt = pt_amt + 1 where pb_key = 'A'").exec();
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile));
    Said said;
    ASSERT_TRUE(Maintenance::run(target, said, opened).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_TRUE(said.texts.join(" | ").contains(QStringLiteral("다시 계산한 집계: 시험 합계"))) << said.texts.join(" | ").toStdString();
    EXPECT_FALSE(KeptSumsCheck::owed(dbFile));
    EXPECT_EQ(keptByKey(), rowsByKey());

    // The remake after a restore: every kind made from its rows.
    Query(db, "delete from ProbeTotal where pb_key = 'B'").exec();
    target.remakeSums = true;
    said.texts.clear();
    ASSERT_TRUE(Maintenance::run(target, said, opened).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_EQ(keptByKey(), rowsByKey());
}

// A kept sum's trigger mended in a later version: the kept rows the old
// trigger wrote are compared with the rows and made anew at the first start
// of the new version, as after a schema step.
TEST_F(KeptKindAtStartTest, AChangedTriggerFileLeavesNoKeptRowOfTheOldRule)
{
    ASSERT_NO_FATAL_FAILURE(makeProbeDatabase());
    const QString trigger = root + "/live/probebook_totals.sql";
    const auto version = [&](const QString& text) {
        put(trigger, text.toUtf8().constData());
    };
    // The earlier version's trigger kept twice each amount.
    version(QString::fromUtf8(ProbeKind::kTrigger).replace("NEW.pb_amt)", "NEW.pb_amt * 2)"));
    const Schema::Outcome earlier = Schema::bringForward(db, Schema::mainFiles(root));
    ASSERT_TRUE(earlier.ok) << earlier.error.toStdString();
    ASSERT_EQ(earlier.live, QStringList({"probebook_totals"}));
    {
        Transaction tx(db);
        writeRows(tx);
        tx.commit();
    }
    ASSERT_EQ(keptByKey(), "A2 400 B1 200");

    // The mended version starts: its live file differs, no step is new.
    version(QString::fromUtf8(ProbeKind::kTrigger));
    Maintenance::Target target = mainPcStart();
    Said said;
    ASSERT_TRUE(Maintenance::run(target, said, opened).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_EQ(keptByKey(), rowsByKey());
    EXPECT_EQ(keptByKey(), "A2 200 B1 100");
    EXPECT_TRUE(KeptTotals::differing(db, ProbeBook::keptSums()).isEmpty());
}

// The same mended trigger applied by a PC that is killed before its remake
// commits: the new trigger commits with the kinds owed, so every PC reads the
// figures from the rows and the main PC's next start compares and remakes.
TEST_F(KeptKindAtStartTest, AChangedTriggerOwesTheKeptSumsInItsOwnCommit)
{
    ASSERT_NO_FATAL_FAILURE(makeProbeDatabase());
    const QString trigger = root + "/live/probebook_totals.sql";
    put(trigger, QString::fromUtf8(ProbeKind::kTrigger).replace("NEW.pb_amt)", "NEW.pb_amt * 2)").toUtf8().constData());
    ASSERT_TRUE(Schema::bringForward(db, Schema::mainFiles(root)).ok);
    {
        Transaction tx(db);
        KeptTotals::passed(tx, ProbeBook::keptSums());
        writeRows(tx);
        tx.commit();
    }
    ASSERT_FALSE(KeptTotals::owed(db, ProbeBook::keptSums()));

    // Another PC brings the mended trigger in, and ends before its remake.
    put(trigger, ProbeKind::kTrigger);
    const Schema::Outcome applied = Schema::bringForward(db, Schema::mainFiles(root));
    ASSERT_EQ(applied.live, QStringList({"probebook_totals"}));
    EXPECT_TRUE(KeptTotals::owed(db, ProbeBook::keptSums()));

    // The main PC's next start finds it owed, compares and remakes.
    Maintenance::Target target = mainPcStart();
    Said said;
    ASSERT_TRUE(Maintenance::run(target, said, opened).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_TRUE(said.texts.join(" | ").contains(QStringLiteral("다시 계산한 집계: 시험 합계"))) << said.texts.join(" | ").toStdString();
    EXPECT_EQ(keptByKey(), rowsByKey());
    EXPECT_FALSE(KeptTotals::owed(db, ProbeBook::keptSums()));
}

// A step that only adds a column, over a kept sum an earlier rule left wrong:
// the start is ready without remaking anything, the kind owed so that readers
// take its figures from the rows, and the comparison the program runs behind
// the window then remakes the part that differs.
TEST_F(KeptKindAtStartTest, AStepOwesTheKeptSumsAndTheComparisonBehindTheWindowMendsThem)
{
    ASSERT_NO_FATAL_FAILURE(makeProbeDatabase());
    const QString dbFile = file("probe.fdb");
    {
        Transaction tx(db);
        writeRows(tx);
        tx.commit();
    }
    ASSERT_FALSE(KeptTotals::owed(db, ProbeBook::keptSums()));
    Query(db, "update ProbeTotal set pt_amt = pt_amt + 1 where pb_key = 'A'").exec();
    const QString wrong = keptByKey();
    ASSERT_NE(wrong, rowsByKey());

    put(root + "/steps/0991_probe_note.sql", "ALTER TABLE ProbeBook ADD PB_NOTE VARCHAR(20);\n");
    Maintenance::Target target = mainPcStart();
    target.sumsLater = true;
    Said said;
    const Maintenance::Result started = Maintenance::run(target, said, opened);
    ASSERT_TRUE(started.ready()) << said.texts.join(" | ").toStdString();
    ASSERT_EQ(started.applied, QStringList({"0991_probe_note"}));
    EXPECT_TRUE(started.comparisonOwed);
    EXPECT_TRUE(KeptTotals::owed(db, ProbeBook::keptSums()));
    EXPECT_TRUE(KeptSumsCheck::owed(dbFile));
    EXPECT_EQ(keptByKey().toStdString(), wrong.toStdString());
    EXPECT_TRUE(said.texts.join(" | ").contains(
        QStringLiteral("재고와 잔액 등의 집계는 프로그램을 사용하는 동안 저장된 자료와 비교하여, 다른 것만 다시 계산합니다.")))
        << said.texts.join(" | ").toStdString();

    const KeptSumsCheck::Result compared =
        KeptSumsCheck::run(db.connectionName(), dbFile, {}, nullptr, true, {}, &started.findings);
    EXPECT_TRUE(KeptSumsCheck::message(compared).contains(QStringLiteral("다시 계산한 집계: 시험 합계")))
        << KeptSumsCheck::message(compared).toStdString();
    EXPECT_EQ(keptByKey(), rowsByKey());
    EXPECT_FALSE(KeptTotals::owed(db, ProbeBook::keptSums()));
    EXPECT_FALSE(KeptSumsCheck::owed(dbFile));
}
