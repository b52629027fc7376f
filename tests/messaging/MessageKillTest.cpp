/*
 * Lets a child process write to the database, kills it, then opens the same database and compares
 * the sending tables with one another. The test drops its own connections before each child runs,
 * so a round goes kill, connect, check, disconnect. After the last round the whole database is
 * checked for damage, and a last check of the killed file runs with the connections closed again.
 */
#include "EngineCheck.h"
#include "KilledRound.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"

#include <QRandomGenerator>

// A child keeps the history of sent messages and is killed at a random moment,
// most often inside a save; the day's count of recipients must always match
// the history, since the daily limit is checked against it.
class MessageKillTest : public DatabaseTest {};

TEST_F(MessageKillTest, TheDayCountAndTheHistoryAgreeAfterEveryKill)
{
    bool ok = false;
    const int envRounds = qEnvironmentVariableIntValue("QVL_KILL_ROUNDS", &ok);
    // Zero in the variable is taken as it stands: no round runs, and the test then fails because
    // nothing was committed.
    const int rounds = ok ? envRounds : 25;
    dm->disconnectAll();
    QRandomGenerator rnd(20241213);
    int committed = 0;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
        const Round r = killedRound(QStringLiteral(MSG_SAVE_CHILD), rnd.generate(), folder(), rnd);
        ASSERT_TRUE(r.failure.isEmpty()) << "round " << round << ": " << r.failure.toStdString();
        committed += int(r.done.size());
        ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
        {
            // The inner braces end the queries and the transaction before disconnectAll closes the
            // connection under them.
            Transaction reading(dm->main());
            Query q(dm->main());
            q.add("select d.sd_date, d.sd_count,"
                  " (select coalesce(sum(h.sm_count), 0) from SendMsg1 h where h.sm_date = d.sd_date) as history"
                  " from SendMsgDay d");
            q.open();
            for (; !q.eof(); q.next())
                EXPECT_EQ(q.value("sd_count").toInt(), q.value("history").toInt())
                    << "round " << round << ": " << q.text("sd_date").toStdString();
            Query lost(dm->main());
            // The query above starts from the days, so it cannot see a send whose day has no row.
            // This one starts from the sends, and also compares each send's count with its
            // recipient rows.
            lost.add("select count(*) as n from SendMsg1 h where not exists"
                     " (select 1 from SendMsgDay d where d.sd_date = h.sm_date)"
                     " or h.sm_count <> (select count(*) from SendMsg2 l where l.sm_pk = h.sm_pk)");
            lost.open();
            EXPECT_EQ(lost.value("n").toInt(), 0) << "round " << round;
        }
        dm->disconnectAll();
    }
    ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
    EXPECT_TRUE(engineFindsNoDamage(dm->main()));
    EXPECT_GT(committed, 0);
    const QSqlDatabase like = dm->main();
    const QString file = like.databaseName();
    dm->disconnectAll();
    EXPECT_TRUE(killsLeaveNoDamage(like, file));
}
