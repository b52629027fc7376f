#include "TestEnv.h"

#include "books/StaleCopy.h"
#include "shell/DbErrorMessage.h"
#include "ui/Application.h"

using DbErrorMessageTest = ProgramFolderTest;

// A screen's own catch keeps the database's text, but a lost connection still
// reaches the handler that reconnects.
TEST_F(DbErrorMessageTest, KeepsTheDatabaseTextAndHandsALostConnectionOn)
{
    int handed = 0;
    QvlApplication::setExceptionHandler([&](std::exception_ptr p) {
        try {
            std::rethrow_exception(p);
        } catch (const DbError& e) {
            if (e.code() == -902)
                ++handed;
        }
    });
    showDbError("저장하지 못했습니다.", DbError(-803, "attempt to store duplicate value"));
    EXPECT_EQ(messages.texts, QStringList({"저장하지 못했습니다.\r\rattempt to store duplicate value"}));
    showDbError("저장하지 못했습니다.", DbError(-902, "connection lost"));
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(messages.texts.size(), 1);
    // An update conflict is a refusal in Korean, without the engine's English.
    showDbError("저장하지 못했습니다.", DbError(-913, "deadlock update conflicts with concurrent update"));
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts.last(), StaleCopy::conflictMessage());
    QvlApplication::setExceptionHandler({});
}
