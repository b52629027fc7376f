/*
 * Gives each test its own temporary program folder and, for database tests, private copies of a
 * database pair. The pair is built once under the system's temp folder, keyed by a hash of the
 * schema scripts, the initial password and the test program, and later processes only copy it.
 * Setup goes from folder to databases to connections, and teardown runs the other way. Message
 * boxes and modal dialogs are answered by handlers, so no test waits for a user.
 */
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/DbSettings.h"
#include "setup/ProgramSetup.h"
#include "platform/AppPaths.h"
#include "ui/Modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCryptographicHash>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// The handler keeps a pointer to this recorder. A message is recorded before events or whileShown
// run, so code they trigger already finds it in texts.
MessageRecorder::MessageRecorder()
{
    Msg::setHandler([this](const Msg::Request& r) {
        texts << r.text;
        requests.push_back(r);
        if (runsEventLoop)
            QCoreApplication::processEvents();
        if (whileShown)
            whileShown();
        // A plain notice uses up no answer. With one queued No, a notice followed by two questions
        // gives Ok, No, then Yes, since an empty queue means Yes.
        if (r.buttons == Msg::Buttons::Ok)
            return Msg::ResultOk;
        if (answers.empty())
            return Msg::ResultYes;
        const Msg::Result a = answers.front();
        answers.pop_front();
        return a;
    });
}

// Clears the handler instead of putting an earlier one back, so recorders can't be nested.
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
    // A dialog that a test has set no handler for returns 0 at once, which is QDialog::Rejected.
    setModalHandler([](QDialog*) { return 0; });
}

void ProgramFolderTest::TearDown()
{
    // Objects waiting for deletion go first, while the folder they may use is still on disk;
    // resetting m_dir removes it.
    flushDeletes();
    setModalHandler({});
    m_dir.reset();
}

QString ProgramFolderTest::file(const QString& rel) const
{
    return AppPaths::join(m_dir->path(), rel);
}

bool ProgramFolderTest::copyTemplates(const QStringList& names) const
{
    bool all = true;
    // The copy stands left of && so that every file is tried even after one has failed.
    // QFile::copy never overwrites, so a file already there counts as a failure.
    for (const QString& name : names)
        all = QFile::copy(QStringLiteral(QVL_SOURCE_DIR "/templates/") + name, file(name)) && all;
    return all;
}

// The connection comes back unopened. Reusing a name replaces the connection registered under it.
QSqlDatabase addDatabaseFile(const QString& name, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    const DbSettings s = DbSettings::load();
    db.setDatabaseName(path);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db;
}

QString schemaFolder()
{
    const QString schema = qEnvironmentVariable("QVL_SCHEMA_DIR");
    return schema.isEmpty() ? QStringLiteral(QVL_SOURCE_DIR "/schema") : schema;
}

void makeEarlierSchema(const QString& root, int upTo, const QStringList& leaveOut)
{
    // The steps whose procedures and triggers have since moved to the live
    // folder, as they were shipped.
    const QDir earlier(QStringLiteral(QVL_SOURCE_DIR "/tests/support/earlier-steps"));
    const QDir schema(schemaFolder());
    QDir().mkpath(root + QStringLiteral("/baseline"));
    QDir().mkpath(root + QStringLiteral("/steps"));
    const QDir baseline(schema.filePath(QStringLiteral("baseline")));
    for (const QString& f : baseline.entryList({QStringLiteral("*.sql")}, QDir::Files))
        if (!leaveOut.contains(f))
            QFile::copy(baseline.filePath(f), root + QStringLiteral("/baseline/") + f);
    const QDir steps(schema.filePath(QStringLiteral("steps")));
    QStringList names = steps.entryList({QStringLiteral("*.sql")}, QDir::Files)
                        + earlier.entryList({QStringLiteral("*.sql")}, QDir::Files);
    names.removeDuplicates();
    for (const QString& f : names) {
        // The first four characters are the step number: with upTo 12, a name starting 0012 is
        // copied and one starting 0013 is not. A name without a leading number counts as 0.
        if (f.left(4).toInt() > upTo || leaveOut.contains(f))
            continue;
        // A step found in both folders is taken from the earlier one.
        const QString from = earlier.exists(f) ? earlier.filePath(f) : steps.filePath(f);
        QFile::copy(from, root + QStringLiteral("/steps/") + f);
    }
}

namespace {
// Every test runs in its own process: the template database pair, made by the
// same code as qvl-setup, is kept between processes under a name taken from the
// schema scripts and the test program's build, so it is made once per build and
// only copied per test.
QString templateFolder()
{
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString schema = schemaFolder();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QDir dir(schema);
    QStringList scripts;
    for (QDirIterator it(schema, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        scripts << dir.relativeFilePath(it.next());
    // Directory iteration has no fixed order, so without sorting the same scripts could hash
    // differently in each process.
    scripts.sort();
    for (const QString& f : scripts) {
        QFile in(dir.filePath(f));
        // The relative path is hashed with the content, so renaming a script also changes the key.
        if (in.open(QIODevice::ReadOnly))
            hash.addData(f.toUtf8() + in.readAll());
    }
    hash.addData(ProgramSetup::defaultInitialPassword().toUtf8());
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.fileName().toUtf8() + QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    const QString base = QDir::temp().filePath(QStringLiteral("qvl-test-templates"));
    QDir().mkpath(base);
    const QString target = QDir(base).filePath(QString::fromLatin1(hash.result().toHex().left(16)));
    const auto ready = [&] { return QFileInfo::exists(target + QStringLiteral("/Data/QVLDataSub.fdb")); };
    if (!ready()) {
        QLockFile lock(target + QStringLiteral(".lock"));
        // Zero turns off expiry by age, so a slow build in another process doesn't lose its lock
        // to a waiting one.
        lock.setStaleLockTime(0);
        lock.lock();
        // Checked again because another process may have finished the pair while this one waited
        // for the lock.
        if (!ready()) {
            // Templates of older builds are of no further use; a day's margin
            // leaves those of builds still running.
            const QDateTime stale = QDateTime::currentDateTime().addDays(-1);
            for (const QFileInfo& old : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (old.lastModified() < stale)
                    QDir(old.absoluteFilePath()).removeRecursively();
            // Built beside the target and renamed into place at the end, so other processes don't
            // see a half-made pair under the final name.
            QTemporaryDir work(target + QStringLiteral("-XXXXXX"));
            const QString saved = AppPaths::programFolder();
            QString report;
            const bool ok = ProgramSetup::prepare(work.path(), schema, ProgramSetup::defaultInitialPassword(), &report);
            // The calling test has already set its own program folder, so it is put back whether
            // or not the preparation worked.
            AppPaths::setProgramFolder(saved);
            if (!ok) {
                ADD_FAILURE() << "template databases: " << report.toStdString();
                return {};
            }
            // A leftover target without the finished database would block the rename.
            QDir(target).removeRecursively();
            if (QDir().rename(work.path(), target))
                work.setAutoRemove(false);
        }
    }
    made = target;
    return made;
}
}

// The events processed in between may queue further deletions, which the second pass carries out.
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
        // QFile::copy fails if the target exists, so an earlier copy is removed to let a folder be
        // filled again.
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
    // Releases the data module before the base class deletes the folder holding its database
    // files.
    dm.reset();
    ProgramFolderTest::TearDown();
}
