/*
 * Builds a running shell for a test and takes it down again. SetUp puts the fake service, the
 * engine check and the server file in place before the main window is shown, because the start
 * makes use of them as events are processed. closeMainWindow goes the other way: windows first,
 * then the data module, then the replacements. The sign-in helpers work the real window through
 * its widgets, so a test passes through the same path as a user.
 */
#include "ShellFixture.h"
#include "shell/SessionState.h"

#include "data/DM1.h"
#include "data/ServerFile.h"
#include "platform/EngineCheck.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/ShellHooks.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

void remakeWithPages(const QString& file, int pageSize)
{
    const QString name = QStringLiteral("remake-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error, made;
    {
        // The handle has to be out of scope before removeDatabase, since Qt warns about a
        // connection still in use.
        const QSqlDatabase like = addDatabaseFile(name, file);
        made = PageConversion::copyAtPageSize(like, file, &error, pageSize);
    }
    QSqlDatabase::removeDatabase(name);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    // QFile::rename does not overwrite, so the old file goes first, and not before a copy is known
    // to exist.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(made, file));
}

qint16 FakeService::customF01Impl(const QString& request, QString& raw, int)
{
    calls << QStringLiteral("CustomF01 ") + request;
    // The first two characters choose the reply: "A1xyz" looks up "A1". A code without a reply
    // gives -1 and leaves raw as it was, yet the call is still recorded.
    const QString code = request.left(2);
    const auto it = replies.find(code);
    if (it == replies.end())
        return -1;
    raw = it->second.second;
    return static_cast<qint16>(it->second.first);
}

void ShellTest::SetUp()
{
    ProgramFolderTest::SetUp();
    installDatabasesInto(folder());
    auto f = std::make_unique<FakeService>();
    // Ownership moves to setService below; fake is a borrowed pointer, to be used until
    // closeMainWindow replaces the service.
    fake = f.get();
    setService(std::move(f));
    EngineCheck::setOverride([](const QString&, const QString&) { return EngineCheck::StateRunning; });
    ServerFile::write(QStringLiteral("localhost"), folder(), QStringLiteral("1234-5678-9012"));
    dm = std::make_unique<TfrmDM1>();
    registerShellScreens();
    TfrmQVMain::SessionSetup = [this] { ++sessionSetups; };
    mainWindow = new TfrmQVMain;
    mainWindow->show();
    QApplication::processEvents();
}

void closeMainWindow(std::unique_ptr<TfrmDM1>& dm)
{
    // A window the test has closed may still await its deferred delete. Flushing first lets
    // frmQVMain become null, so the delete below is skipped.
    flushDeletes();
    if (frmQVMain)
        delete frmQVMain.data();
    flushDeletes();
    dm.reset();
    setService(nullptr);
    EngineCheck::setOverride({});
    Session::setState({});
}

void ShellTest::TearDown()
{
    TfrmQVMain::SessionSetup = {};
    closeMainWindow(dm);
    ProgramFolderTest::TearDown();
}

void ShellTest::signIn(const QString& id, const QString& password)
{
    ASSERT_TRUE(frmLogIn);
    frmLogIn->edUserID->setText(id);
    frmLogIn->edUserPW->clear();
    // keyClicks adds to the text already there, hence the clear before it.
    QTest::keyClicks(frmLogIn->edUserPW, password);
    QTest::mouseClick(frmLogIn->sbOk, Qt::LeftButton);
    flushDeletes();
}

QString ShellTest::signInMeetingDamage()
{
    signIn("client1", templateInitialPassword());
    const QString said = messages.texts.join(" | ");
    // Damage the engine cannot even open, or what a check found (the way to
    // the archive before it).
    EXPECT_TRUE(said.contains(QStringLiteral("마지막 백업 파일로 데이터를 복원하시기 바랍니다."))
                || said.contains(QStringLiteral("[환경설정] → [데이터 백업 및 복원]")))
        << said.toStdString();
    EXPECT_TRUE(frmLogIn);
    EXPECT_FALSE(frmDM1->mainConnected());
    return said;
}

void ShellTest::installBrokenSchema()
{
    const QString schema = file("schema");
    for (const char* sub : {"baseline", "steps"}) {
        const QDir from(QDir(schemaFolder()).filePath(QLatin1String(sub)));
        QDir().mkpath(QDir(schema).filePath(QLatin1String(sub)));
        for (const QString& f : from.entryList({"*.sql"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(f), QDir(schema).filePath(QLatin1String(sub) + '/' + f)));
    }
    QFile broken(schema + "/steps/9999_broken.sql");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("ALTER TABLE NoSuchTable ADD b INTEGER;\n");
    broken.close();
    ProgramSetup::setInstalledSchemaDir(schema);
}
