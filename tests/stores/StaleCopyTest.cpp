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
