// A document loaded on two screens (two PCs): the copy saved second no longer
// matches what is stored and is refused, for every kind of document.
#include "DocumentKinds.h"
#include "TestEnv.h"

#include "data/DM1.h"

namespace {

using DocumentKinds::Done;
using StaleCopyTest = DatabaseTest;

}

TEST_F(StaleCopyTest, ACopyChangedElsewhereIsNeitherSavedNorRemoved)
{
    const QSqlDatabase db = dm->main();
    for (const DocumentKinds::Kind& kind : DocumentKinds::all()) {
        if (!kind.load)
            continue;
        SCOPED_TRACE(kind.name);
        const QString key = kind.create(db, QStringLiteral("처음"));
        ASSERT_FALSE(key.isEmpty());
        std::any first = kind.load(db, key);
        std::any second = kind.load(db, key);
        ASSERT_TRUE(first.has_value());
        EXPECT_FALSE(kind.version(first).isEmpty());

        EXPECT_EQ(kind.change(db, second, QStringLiteral("나중")), Done::Saved);
        // The first copy was loaded before that change: saving it would undo it.
        EXPECT_EQ(kind.change(db, first, QStringLiteral("먼저")), Done::Changed);
        EXPECT_EQ(DocumentKinds::storedMark(db, kind, key), QStringLiteral("나중"));
        // The copy that saved last goes on saving.
        EXPECT_EQ(kind.change(db, second, QStringLiteral("또")), Done::Saved);
        EXPECT_EQ(DocumentKinds::storedMark(db, kind, key), QStringLiteral("또"));

        if (!kind.remove)
            continue;
        // A removal from a screen whose copy is stale is refused too.
        EXPECT_EQ(kind.remove(db, first), Done::Changed);
        EXPECT_EQ(DocumentKinds::storedMark(db, kind, key), QStringLiteral("또"));
        EXPECT_EQ(kind.remove(db, second), Done::Saved);
        EXPECT_FALSE(kind.load(db, key).has_value());
        EXPECT_EQ(kind.change(db, second, QStringLiteral("없음")), Done::Gone);
    }
}

// Another PC's change in an amount's last digit, past what a double holds, is a
// change like any other.
TEST_F(StaleCopyTest, AChangeInAnAmountsLastDigitIsSeen)
{
    const QSqlDatabase db = dm->main();
    for (const DocumentKinds::Kind& kind : DocumentKinds::all()) {
        if (!kind.load)
            continue;
        SCOPED_TRACE(kind.name);
        // The header's first money column.
        Query m(db);
        m.add("select first 1 trim(rf.rdb$field_name) as n from rdb$relation_fields rf"
              " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
              " where rf.rdb$relation_name = :t and f.rdb$field_type = 16 and f.rdb$field_scale < 0"
              " order by rf.rdb$field_position");
        m.param("t", QString::fromLatin1(kind.table).toUpper());
        m.open();
        const QString column = m.text("n");
        if (column.isEmpty())
            continue;
        const QString key = kind.create(db, QStringLiteral("처음"));
        const auto setAmount = [&](const char* amount) {
            Query u(db, QStringLiteral("update %1 set %2 = cast(cast(:a as varchar(40)) as numeric(18,4)) where %3 = :k")
                            .arg(QLatin1String(kind.table), column, QLatin1String(kind.keyColumn)));
            u.param("a", QString::fromLatin1(amount)).param("k", key);
            u.exec();
        };
        setAmount("12345678901234.5678");
        std::any copy = kind.load(db, key);
        ASSERT_TRUE(copy.has_value());
        setAmount("12345678901234.5679");
        EXPECT_EQ(kind.change(db, copy, QStringLiteral("먼저")), Done::Changed) << column.toStdString();
        EXPECT_EQ(DocumentKinds::storedMark(db, kind, key), QStringLiteral("처음"));
    }
}
