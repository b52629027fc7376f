#include "TestEnv.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "data/DisconnectHook.h"
#include "data/Query.h"
#include "data/ReadBeside.h"

#include <QDeadlineTimer>
#include <QTest>

#include <memory>

// Reads beside the windows: what they hand over, and to whom.
using ReadBesideTest = DatabaseTest;

namespace {
void waitForReads()
{
    for (QDeadlineTimer until(20000); ReadBeside::running() > 0 && !until.hasExpired();)
        QTest::qWait(10);
    QTest::qWait(20);   // the ends queued to the windows' thread
}
}

// A read hands its value, a failed one its error, and one whose owner is
// gone or that the data module's disconnection stopped hands nothing.
TEST_F(ReadBesideTest, OnlyAnOwnerStillThereHearsOfTheRead)
{
    auto owner = std::make_unique<QObject>();
    QStringList heard;
    const auto read = [&](QObject* who, const char* sql) {
        ReadBeside::read<QString>(
            who, dm->main(),
            [sql](const QSqlDatabase& db) {
                Query q(db, QString::fromLatin1(sql));
                q.open();
                return q.text(QStringLiteral("n"));
            },
            [&heard](QString&& n) { heard << "read " + n; },
            [&heard](const DbError&) { heard << "failed"; });
    };
    read(owner.get(), "select count(*) as n from hq2");
    read(owner.get(), "select count(*) as n from no_such_table");
    waitForReads();
    heard.sort();   // the two run side by side: either may end first
    EXPECT_EQ(heard, (QStringList{"failed", "read 0"}));

    heard.clear();
    {
        ReadBeside::Hold hold;
        auto gone = std::make_unique<QObject>();
        read(gone.get(), "select count(*) as n from hq2");
        gone.reset();
        read(owner.get(), "select count(*) as n from hq2");
        // Sign-out, backup, restore or exit: the reads stop before the connections close.
        DisconnectHook::run();
        EXPECT_EQ(ReadBeside::running(), 0);
    }
    waitForReads();
    EXPECT_EQ(heard, QStringList{});
}
