/*
 * Asks three times in a row for a name to save a PDF under, creating each file before the next
 * request, and expects three different names.
 */
#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Exports made in quick succession must not overwrite each other.
TEST(AppPathsTest, PdfsSavedInTheSameSecondGetDistinctNames)
{
    QTemporaryDir dir;
    AppPaths::setProgramFolder(dir.path());
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        const QString p = AppPaths::newSavePdf(QStringLiteral("거래명세서_"));
        ASSERT_FALSE(QFileInfo::exists(p)) << p.toStdString();
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        paths << p;
    }
    EXPECT_EQ(paths.removeDuplicates(), 0);
    EXPECT_TRUE(QFileInfo(paths[0]).fileName().startsWith(QStringLiteral("거래명세서_")));
    EXPECT_TRUE(paths[0].endsWith(QStringLiteral(".pdf")));
    // The folder is shared by the whole process, so it is reset before the temporary one
    // disappears.
    AppPaths::setProgramFolder(QString());
}
