#include "TestEnv.h"
#include "ProbeBook.h"
#include "ProbeKind.h"

#include "books/KeptSumsCheck.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "setup/Maintenance.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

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

class KeptKindAtStartTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        if (QSqlDatabase::contains("probe")) {
            QSqlDatabase::database("probe", false).close();
            QSqlDatabase::removeDatabase("probe");
        }
        ProgramFolderTest::TearDown();
    }
    static void put(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QString text(const QSqlDatabase& db, const QString& sql)
    {
        Query q(db, sql);
        q.open();
        return q.text(q.record().fieldName(0));
    }
};

}

TEST_F(KeptKindAtStartTest, AKindRegisteredAtStartReachesTheComparisonAndTheRemake)
{
    bool known = false;
    for (const KeptTotals::Kind* k : KeptTotals::kinds())
        known = known || k == &ProbeBook::keptSums();
    ASSERT_TRUE(known) << "the kind was not registered at start";

    const QString root = file("schema");
    for (const char* sub : {"baseline", "steps", "live"}) {
        const QDir from(QDir(schemaFolder()).filePath(QLatin1String(sub)));
        QDir().mkpath(root + '/' + sub);
        for (const QString& f : from.entryList({"*.sql"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(f), root + '/' + sub + '/' + f));
    }
    put(root + "/steps/0990_probe_book.sql", ProbeKind::kStep);
    put(root + "/live/probebook_totals.sql", ProbeKind::kTrigger);
    put(root + "/live/fold_probe_totals.sql", ProbeKind::kFold);
    put(root + "/live/room_probe.sql", ProbeKind::kRoom);
    const QString dbFile = file("probe.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(dbFile, Schema::mainFiles(root), &error)) << error.toStdString();
    QSqlDatabase db = addDatabaseFile("probe", dbFile);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    {
        Transaction tx(db);
        int n = 0;
        for (const char* k : {"A", "A", "B"})
            ProbeBook::write(tx, QString::number(++n), k, "100");
        tx.commit();
    }

    Maintenance::Target target;
    target.main = db;
    target.schemaDir = root;
    target.mainPc = true;
    target.mainFile = dbFile;
    target.check = false;
    target.convert = false;
    const QString rows = "select list(x, ' ') from (select pb_key || count(*) || ' ' || cast(sum(pb_amt) as integer) as x"
                         " from ProbeBook group by pb_key order by pb_key)";
    const QString kept = "select list(x, ' ') from (select pb_key || sum(pt_rows) || ' ' || cast(sum(pt_amt) as integer) as x"
                         " from ProbeTotal group by pb_key having sum(pt_rows) <> 0 order by pb_key)";
    ASSERT_EQ(text(db, kept), text(db, rows));

    // The comparison owed after an unclean end or a conversion.
    Query(db, "update ProbeTotal set pt_amt = pt_amt + 1 where pb_key = 'A'").exec();
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile));
    Said said;
    ASSERT_TRUE(Maintenance::forward(target, said).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_TRUE(said.texts.join(" | ").contains(QStringLiteral("다시 계산한 집계: 시험 합계"))) << said.texts.join(" | ").toStdString();
    EXPECT_FALSE(KeptSumsCheck::owed(dbFile));
    EXPECT_EQ(text(db, kept), text(db, rows));

    // The remake after a restore (or a schema step): every kind made from its rows.
    Query(db, "delete from ProbeTotal where pb_key = 'B'").exec();
    target.remakeSums = true;
    said.texts.clear();
    ASSERT_TRUE(Maintenance::forward(target, said).ready()) << said.texts.join(" | ").toStdString();
    EXPECT_EQ(text(db, kept), text(db, rows));
}
