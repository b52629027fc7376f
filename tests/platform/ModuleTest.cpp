// The program's modules loaded as the installed program loads them: from a
// folder, by name, through their entry; and refused with the Korean message
// when missing, damaged, of another interface version or not what they say.
#include "platform/FilesModule.h"
#include "platform/Module.h"
#include "platform/NetModule.h"
#include "service/SignModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kBuilt = QStringLiteral(QVL_MODULE_DIR);

QString moduleFile(const char* name)
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(name) + QStringLiteral(".dll");
#else
    return QString::fromLatin1(name) + QStringLiteral(".so");
#endif
}

}

TEST(Module, TheBuiltModulesLoadAndWork)
{
    QString error;
    const auto* files = static_cast<const FilesModule::Functions*>(
        Module::loadFrom(kBuilt, FilesModule::kName, FilesModule::kVersion, &error));
    ASSERT_NE(files, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    // A sheet written and read back through the loaded module: Qt types cross its border.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
    const QList<XlsxSheet::Column> columns{{QStringLiteral("상품명"), 0, false}, {QStringLiteral("금액"), 0, true}};
    const QStringList cells{QStringLiteral("볼펜"), QStringLiteral("1,234")};
    ASSERT_TRUE(files->writeSheet(path, QStringLiteral("목록"), columns, 1,
                                  [&](int, int c) { return cells.at(c); }, &error, {}))
        << error.toStdString();
    SheetReader::Sheet sheet;
    ASSERT_TRUE(files->readSpreadsheet(path, sheet, &error, {})) << error.toStdString();
    EXPECT_EQ(sheet.text(1, 0), QStringLiteral("볼펜"));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("1234"));

    const auto* sign = static_cast<const SignModule::Functions*>(
        Module::loadFrom(kBuilt, SignModule::kName, SignModule::kVersion, &error));
    ASSERT_NE(sign, nullptr) << error.toStdString();
    EXPECT_TRUE(sign->ready());

    const auto* net = static_cast<const NetModule::Functions*>(
        Module::loadFrom(kBuilt, NetModule::kName, NetModule::kVersion, &error));
    ASSERT_NE(net, nullptr) << error.toStdString();
    EXPECT_TRUE(net->ownAddress(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(net->ownAddress(QStringLiteral("192.0.2.1")));   // a documentation address, nobody's
}

TEST(Module, OneThatCannotBeLoadedIsRefusedInKorean)
{
    QTemporaryDir dir;
    QFile damaged(dir.filePath(moduleFile("qvl_damaged")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a shared library");
    damaged.close();
    // The signing module under the files module's name: it loads, but has not the entry asked for.
    ASSERT_TRUE(QFile::copy(QDir(kBuilt).filePath(moduleFile("qvl_sign")), dir.filePath(moduleFile("qvl_other"))));

    const struct {
        const char* what;
        QString folder;
        const char* name;
        int version;
    } cases[] = {
        {"missing", dir.path(), "qvl_files", FilesModule::kVersion},
        {"damaged", dir.path(), "qvl_damaged", 1},
        {"without the entry", dir.path(), "qvl_other", 1},
        {"of another version", kBuilt, "qvl_files", FilesModule::kVersion + 1},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(Module::loadFrom(c.folder, c.name, c.version, &error), nullptr) << c.what;
        EXPECT_EQ(error, Module::missingMessage(c.name)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.name))) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("다시 설치"))) << c.what;
    }
}

TEST(Module, WithNoWayToReportTheNoticeSaysItOnce)
{
    QStringList shown;
    Module::setNotice([&](const QString& m) { shown << m; });
    // Nothing is linked or built under this name.
    EXPECT_EQ(Module::table("qvl_nowhere", 1), nullptr);
    EXPECT_EQ(Module::table("qvl_nowhere", 1), nullptr);
    QString error;
    EXPECT_EQ(Module::table("qvl_nowhere", 1, &error), nullptr);
    Module::setNotice({});
    EXPECT_EQ(shown, QStringList{Module::missingMessage("qvl_nowhere")});
    EXPECT_EQ(error, Module::missingMessage("qvl_nowhere"));
}
