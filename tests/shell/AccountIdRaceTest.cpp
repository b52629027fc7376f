#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "shell/UserAccountStore.h"

#include <QSqlError>
#include <QThread>

using AccountIdRaceTest = DatabaseTest;

// Another PC adds "U5" while this one has inserted "u5" and not yet committed:
// the other's check cannot see the row, so the database must refuse it.
TEST_F(AccountIdRaceTest, TwoPcsAddingOneIdEndWithOneAccount)
{
    UserAccountStore::Outcome other = UserAccountStore::Outcome::Saved;
    QString otherError;
    std::unique_ptr<QThread> otherPc;
    {
        Transaction tx(dm->main());
        Query ins(dm->main());
        ins.add("insert into UserData (ud_pk, ud_id, ud_class) values ('K5', 'u5', '0')");
        ins.exec();

        otherPc.reset(QThread::create([&] {
            const QString name = "otherPc";
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(kMainConnection), name);
                if (!db.open()) {
                    otherError = db.lastError().text();
                    return;
                }
                UserAccountStore::AccountInput in;
                in.id = "U5";
                in.newPassword = "pw5";
                in.cls = "0";
                try {
                    other = UserAccountStore::add(db, in);
                } catch (const std::exception& e) {
                    otherError = e.what();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        otherPc->start();
        // Give the other PC time to pass its check and wait on our row; if it is
        // slower, it sees the committed row instead and the outcome is the same.
        otherPc->wait(700);
        tx.commit();
    }
    ASSERT_TRUE(otherPc->wait(30000));
    EXPECT_EQ(otherError, QString());
    EXPECT_EQ(other, UserAccountStore::Outcome::DuplicateId);
    Query q(dm->main(), "select count(*) as n from UserData where upper(ud_id) = 'U5'");
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 1);
}
