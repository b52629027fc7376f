#include "TestEnv.h"

#include "data/DM1.h"
#include "data/KeyRetry.h"
#include "data/Query.h"

using KeyRetryTest = DatabaseTest;

namespace {
void exec(const QSqlDatabase& db, const QString& sql)
{
    Query(db, sql).exec();
}
}

// A save whose key another PC took before it committed runs again and picks the
// next free key; a duplicate of a value the user typed goes to the caller.
TEST_F(KeyRetryTest, AKeyTakenMeanwhileIsTakenAgainAndOtherDuplicatesPropagate)
{
    const QSqlDatabase db = dm->main();
    exec(db, "create table KeyTry (k_pk varchar(20) not null primary key, k_id varchar(10) not null unique)");
    exec(db, "insert into KeyTry (k_pk, k_id) values ('100', 'a')");

    // The first run uses the key its look found free before the other PC's commit.
    int runs = 0;
    const QString key = KeyRetry::run({"K_PK"}, [&] {
        Transaction tx(db);
        QString k = QStringLiteral("100");
        if (++runs > 1) {
            Query q(db, "select max(k_pk) as m from KeyTry");
            q.open();
            k = QString::number(q.text("m").toLongLong() + 1);
        }
        Query ins(db, "insert into KeyTry (k_pk, k_id) values (:k, :id)");
        ins.param("k", k).param("id", QStringLiteral("b"));
        ins.exec();
        tx.commit();
        return k;
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(key, QString("101"));

    // The id is the user's: no second run, the duplicate reaches the caller.
    runs = 0;
    EXPECT_THROW(KeyRetry::run({"K_PK"}, [&] {
                     ++runs;
                     Transaction tx(db);
                     exec(db, "insert into KeyTry (k_pk, k_id) values ('200', 'a')");
                     tx.commit();
                 }),
                 DbError);
    EXPECT_EQ(runs, 1);

    // A key that stays taken is given up after a bounded number of runs.
    runs = 0;
    EXPECT_THROW(KeyRetry::run({"K_PK"}, [&] {
                     ++runs;
                     Transaction tx(db);
                     exec(db, "insert into KeyTry (k_pk, k_id) values ('100', 'z')");
                     tx.commit();
                 }),
                 DbError);
    EXPECT_EQ(runs, KeyRetry::kTries);
}
