#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "platform/XlsxSheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <functional>
#include <vector>

namespace {
constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr QFile::Permissions kFolder = kFile | QFile::ExeOwner | QFile::ExeUser;

QFile::Permissions mode(const QString& path)
{
    return QFile::permissions(path) & QFile::Permissions(0x7777);
}
}

// What the program writes holds the company's data: another account on the PC
// reads none of it, whether the file is new or was there readable before.
TEST(PrivateFileTest, WrittenFilesAndFoldersAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Save/2024"));
    ASSERT_TRUE(PrivateFile::makeFolder(folder));
    EXPECT_EQ(mode(folder), kFolder);

    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> writers = {
        {"list.csv", [](const QString& p) { return AnsiFile::writeLines(p, {QStringLiteral("가나,010-1234-5678")}); }},
        {"list.xlsx",
         [](const QString& p) {
             return XlsxSheet::write(p, QStringLiteral("목록"), {{QStringLiteral("이름")}}, 1,
                                     [](int, int) { return QStringLiteral("가나"); });
         }},
        {"xdata.qv", [](const QString& p) { return PrivateFile::write(p, "<?xml?>"); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const QString path = QDir(folder).filePath(QLatin1String(name));
        ASSERT_TRUE(write(path));
        EXPECT_EQ(mode(path), kFile);
        // Made readable by an earlier version, then written again.
        ASSERT_TRUE(QFile::setPermissions(path, kFile | QFile::ReadGroup | QFile::ReadOther));
        ASSERT_TRUE(write(path));
        EXPECT_EQ(mode(path), kFile);
        EXPECT_GT(QFile(path).size(), 0);
    }

    // A settings file a settings writer rewrites keeps what it had.
    const QString ini = dir.filePath(QStringLiteral("Service/etax.ini"));
    ASSERT_TRUE(PrivateFile::keep(ini));
    EXPECT_EQ(mode(ini), kFile);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("Service"))), kFolder);
    ASSERT_TRUE(PrivateFile::write(ini, "[Next]\r\nDoc=1\r\n"));
    ASSERT_TRUE(PrivateFile::keep(ini));
    EXPECT_EQ(QFile(ini).size(), 15);
}

// A writer that makes a file of its own by name (a zip library's unfinished
// archive, the engine's backup) makes it the owner's alone inside the scope,
// whatever the umask, nested or not; outside it the umask is the one before.
TEST(PrivateFileTest, FilesMadeInsideTheScopeAreTheOwnersAlone)
{
    QTemporaryDir dir;
    const auto make = [&dir](const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        return mode(path);
    };
    const mode_t was = ::umask(022);
    {
        const PrivateFile::MadePrivate outer;
        {
            const PrivateFile::MadePrivate inner;
            EXPECT_EQ(make("inner"), kFile);
        }
        EXPECT_EQ(make("outer"), kFile);
    }
    EXPECT_EQ(make("after"), kFile | QFile::ReadGroup | QFile::ReadOther);
    ::umask(was);
}

// From the program's start every file it makes (the engine's own, by name, at
// any moment) is kept from other accounts, whatever mask it was started with;
// a scope that makes files the owner's alone puts that back at its end, also
// when the program's mask was set while the scope lived.
TEST(PrivateFileTest, FromTheProgramsStartFilesAreKeptFromOthers)
{
    QTemporaryDir dir;
    const auto make = [&dir](const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        return mode(path);
    };
    const QFile::Permissions group = kFile | QFile::ReadGroup | QFile::WriteGroup;
    const mode_t was = ::umask(022);
    PrivateFile::keepFromOthersFromNowOn();
    EXPECT_EQ(make("started"), group);
    {
        const PrivateFile::MadePrivate scope;
        EXPECT_EQ(make("scope"), kFile);
    }
    EXPECT_EQ(make("after"), group);
    ::umask(022);
    {
        const PrivateFile::MadePrivate scope;
        PrivateFile::keepFromOthersFromNowOn();
        EXPECT_EQ(make("inside"), kFile);
    }
    EXPECT_EQ(make("set inside"), group);
    ::umask(was);
}
