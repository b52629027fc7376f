#include "books/ColumnCheck.h"
#include "books/KeptTotals.h"
#include "ProbeFolder.h"
#include "ProbeKind.h"
#include "ScopedKeptKind.h"
#include "books/TotalsFolder.h"
#include "books/UserLogBook.h"
#include "data/DbError.h"
#include "data/Query.h"

// A new kind of kept sum added as docs/adding-a-screen.md says: a step with its
// table, its trigger, fold and room check as live files, its description
// registered, a writer that notes it. The fold, the room check and the rebuild
// take it up with no other change.
namespace {

class KeptKindRecipeTest : public ProbeFolderTest {};

}

TEST_F(KeptKindRecipeTest, ANewKindIsFoldedRoomCheckedAndMadeAnew)
{
    ASSERT_NO_FATAL_FAILURE(makeProbeDatabase());

    // Registered for this test only: a kind registered at start would reach
    // every other test's databases too.
    const ScopedKeptKind registered(ProbeKind::description());
    const KeptTotals::Kind& probe = registered.kind();
    EXPECT_TRUE(KeptTotals::tables().contains("ProbeTotal"));
    int key = 0;
    // The book's writer: notes its kind, then writes.
    const auto write = [&](const QString& k, const QString& amount) {
        Transaction tx(db);
        TotalsFolder::noteWrite(db, probe);
        Query(db, "insert into ProbeBook (pb_pk, pb_key, pb_amt) values (:p, :k, :a)")
            .param("p", QString::number(++key))
            .param("k", k)
            .param("a", amount)
            .exec();
        tx.commit();
    };
    for (const char* k : {"A", "A", "A", "B"})
        write(k, "100");
    EXPECT_EQ(text(db, "select count(*) from ProbeTotal"), "4");

    // Folded: one row a key.
    ASSERT_TRUE(TotalsFolder::fold(db, probe));
    EXPECT_EQ(text(db, "select count(*) from ProbeTotal"), "2");
    EXPECT_EQ(text(db, "select pt_rows || ' ' || cast(pt_amt as integer) from ProbeTotal where pb_key = 'A'"), "3 300");

    // Room-checked: a write past the money type is refused before anything is
    // stored; another key's is not.
    try {
        write("A", "922337203685400");
        ADD_FAILURE() << "a sum past the money type stored";
    } catch (const DbError& e) {
        EXPECT_TRUE(ColumnCheck::isRefusal(e)) << e.message().toStdString();
    }
    EXPECT_EQ(text(db, "select count(*) from ProbeBook"), "4");
    EXPECT_NO_THROW(write("C", "922337203685400"));

    // Made anew from the book: one row a key, a key past its column (rows
    // another program wrote) a row for each book row, named in the user log.
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_THROW(Query(db, "insert into ProbeBook (pb_pk, pb_key, pb_amt) values (:p, 'D', 900000000000000)")
            .param("p", QStringLiteral("D%1").arg(i))
            .exec());
    {
        Transaction tx(db);
        ASSERT_NO_THROW(KeptTotals::rebuild(tx, probe, UserLogContext{"site", "tester", false, {}, {}}));
        tx.commit();
    }
    EXPECT_EQ(text(db, "select list(x, ' ') from (select pb_key || pt_rows as x from ProbeTotal order by pb_key, pt_rows)"),
              "A3 B1 C1 D1 D1");
    EXPECT_EQ(text(db, "select count(*) from UserLog where log_event = '시험 합계 범위 초과' and log_eventobj = 'D'"), "1");
    EXPECT_TRUE(TotalsFolder::fold(db, probe));
}
