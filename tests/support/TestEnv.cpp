#include "TestEnv.h"

#include "data/DM1.h"
#include "data/ProgramSetup.h"
#include "platform/AppPaths.h"
#include "ui/Modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

MessageRecorder::MessageRecorder()
{
    Msg::setHandler([this](const Msg::Request& r) {
        texts << r.text;
        requests.push_back(r);
        if (r.buttons == Msg::Buttons::Ok)
            return Msg::ResultOk;
        if (answers.empty())
            return Msg::ResultYes;
        const Msg::Result a = answers.front();
        answers.pop_front();
        return a;
    });
}

MessageRecorder::~MessageRecorder()
{
    Msg::setHandler({});
}

void ProgramFolderTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    AppPaths::setProgramFolder(m_dir->path());
    TfrmDM1::setForceEmbedded(true);
    setModalHandler([](QDialog*) { return 0; });
}

void ProgramFolderTest::TearDown()
{
    flushDeletes();
    setModalHandler({});
    m_dir.reset();
}

QString ProgramFolderTest::file(const QString& rel) const
{
    return AppPaths::join(m_dir->path(), rel);
}

QString schemaFolder()
{
    const QString schema = qEnvironmentVariable("QVL_SCHEMA_DIR");
    return schema.isEmpty() ? QStringLiteral(QVL_SOURCE_DIR "/schema") : schema;
}

namespace {
// One template database pair per test run, made by the same code as qvl-setup.
QString templateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString schema = schemaFolder();
        const QString saved = AppPaths::programFolder();
        QString report;
        if (!ProgramSetup::prepare(dir.path(), schema, ProgramSetup::defaultInitialPassword(), &report))
            ADD_FAILURE() << "template databases: " << report.toStdString();
        AppPaths::setProgramFolder(saved);
    }
    return dir.path();
}
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString templateInitialPassword()
{
    return ProgramSetup::defaultInitialPassword();
}

void installDatabasesInto(const QString& programFolder)
{
    const QString from = templateFolder();
    QDir().mkpath(AppPaths::join(programFolder, QStringLiteral("Data")));
    for (const char* f : {"Data\\QVLData.fdb", "Data\\QVLDataSub.fdb"}) {
        const QString target = AppPaths::join(programFolder, QLatin1String(f));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(AppPaths::join(from, QLatin1String(f)), target)) << f;
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

void DatabaseTest::SetUp()
{
    ProgramFolderTest::SetUp();
    installDatabasesInto(folder());
    dm = std::make_unique<TfrmDM1>();
    dm->configure(DbTarget{QStringLiteral("localhost"), folder()});
    ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
    ASSERT_TRUE(dm->connectRef()) << dm->lastError().toStdString();
}

void DatabaseTest::TearDown()
{
    dm.reset();
    ProgramFolderTest::TearDown();
}
