#include "books/KeptSumsCheck.h"
#include "TestEnv.h"

#include "setup/EngineServices.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"
#include "setup/StepRecovery.h"
#include "data/StepNote.h"
#include "data/ServerFile.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/ProgramIni.h"
#include "service/ServiceSimulation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace {
// Every file and folder under root, relative to it.
QStringList contents(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f))) << f.toStdString();
    for (const QString& d : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyFolder(QDir(from).filePath(d), QDir(to).filePath(d));
}

// The set-up tool copied into `folder` (with the schema beside it when asked), as an
// installation lays it out.
QString installTool(const QString& folder, bool withSchema)
{
    QDir().mkpath(folder);
    const QString tool = QDir(folder).filePath(QStringLiteral("qvl-setup"));
    QFile::copy(QStringLiteral(QVL_SETUP_BINARY), tool);
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (withSchema)
        copyFolder(QStringLiteral(QVL_SCHEMA_SOURCE), QDir(folder).filePath(QStringLiteral("schema")));
    return tool;
}

int run(const QString& tool, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = AppPaths::programFolder(); }
    void TearDown() override { AppPaths::setProgramFolder(m_saved); }
    QString path(const QString& rel) const { return QDir(m_dir.path()).filePath(rel); }
    QTemporaryDir m_dir;
    QString m_saved;
};
}

TEST_F(SetupTest, ToolFindsTheSchemaInstalledBesideItAndPreparesTheFolder)
{
    const QString tool = installTool(path("install"), true);
    QString out;
    ASSERT_EQ(run(tool, {path("folder")}, &out), 0) << out.toStdString();
    // Each step is said as it begins: a long one is not taken for a hang.
    EXPECT_TRUE(out.contains(QStringLiteral("데이터베이스를 새 버전으로 바꾸는 중\n"))) << out.toStdString();
    for (const char* f : {"Data/QVLData.fdb", "Data/QVLDataSub.fdb", "Save", "Backup", "qvl.ini", "SvrDat.fdb"})
        EXPECT_TRUE(QFileInfo::exists(path("folder/") + QLatin1String(f))) << f;

    QStringList server;
    ASSERT_TRUE(AnsiFile::readLines(path("folder/SvrDat.fdb"), server));
    ASSERT_EQ(server.size(), 3);
    EXPECT_EQ(server[0], QString("localhost"));
    EXPECT_EQ(server[1], path("folder"));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{4}-\\d{4}$").match(server[2]).hasMatch()) << server[2].toStdString();

    // The local service knows the installation by that number.
    AppPaths::setProgramFolder(path("folder"));
    EXPECT_EQ(ServiceSimulation().installationNumber(), server[2]);
}

TEST_F(SetupTest, ToolRefusesASchemaThatLostAScript)
{
    // A baseline table script, a later step and a live procedure, each missing in turn.
    for (const char* lost : {"baseline/08_customers.sql", "steps/0014_stock_fold_and_product_changes.sql",
                             "live/fold_stock_totals.sql"}) {
        const QString install = path(QStringLiteral("install-") + QString::number(qHash(QLatin1String(lost))));
        const QString tool = installTool(install, true);
        ASSERT_TRUE(QFile::remove(QDir(install).filePath(QStringLiteral("schema/") + QLatin1String(lost)))) << lost;
        const QString target = path(QStringLiteral("folder-") + QString::number(qHash(QLatin1String(lost))));
        QString out;
        EXPECT_EQ(run(tool, {target}, &out), 1) << lost;
        EXPECT_TRUE(out.contains(QLatin1String(lost))) << out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target)) << lost;
    }
}

TEST_F(SetupTest, ToolWithoutSchemaMakesNothing)
{
    const QString tool = installTool(path("install"), false);
    struct Case { const char* target; bool exists; };
    for (const Case c : {Case{"new/folder", false}, Case{"empty", true}}) {
        const QString target = path(QLatin1String(c.target));
        if (c.exists)
            QDir().mkpath(target);
        QString out;
        EXPECT_EQ(run(tool, {target}, &out), 1) << c.target;
        EXPECT_TRUE(out.contains("schema")) << out.toStdString();
        EXPECT_EQ(QFileInfo::exists(target), c.exists) << c.target;
        if (c.exists) {
            EXPECT_TRUE(contents(target).isEmpty()) << contents(target).join(' ').toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path("new")));
}

TEST_F(SetupTest, LaterFailureRemovesWhatTheSetUpMade)
{
    // Each schema fails at another step: the main script itself, or the accounts
    // (a main database without the account tables).
    struct Case { const char* name; const char* mainScript; };
    const Case cases[] = {
        {"broken", "CREATE TABLE x (a VARCHAR(10));\nCREATE TABLE broken (;\n"},
        {"noaccounts", "CREATE TABLE x (a VARCHAR(10));\n"},
    };
    for (const Case& c : cases) {
        const QString schema = path(QStringLiteral("schema-") + QLatin1String(c.name));
        copyFolder(QStringLiteral(QVL_SCHEMA_SOURCE), schema);
        for (const char* sub : {"baseline", "steps"}) {
            const QDir dir(QDir(schema).filePath(QLatin1String(sub)));
            for (const QString& f : dir.entryList({"*.sql"}, QDir::Files))
                if (!f.endsWith(".sub.sql"))
                    QFile::remove(dir.filePath(f));
        }
        QFile main(QDir(schema).filePath("baseline/01_main.sql"));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write(c.mainScript);
        main.close();

        const QString folder = path(QStringLiteral("folder-") + QLatin1String(c.name));
        QDir().mkpath(folder);
        QFile keep(QDir(folder).filePath("keep.txt"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.close();
        QString report;
        EXPECT_FALSE(ProgramSetup::prepare(folder, schema, ProgramSetup::defaultInitialPassword(), &report)) << c.name;
        EXPECT_EQ(contents(folder), QStringList{"keep.txt"}) << c.name << "\n" << report.toStdString();
    }
}

TEST_F(SetupTest, WritesQvlIniWithTheDefaultsAndKeepsAnExistingOne)
{
    QString report;
    ASSERT_TRUE(ProgramSetup::prepare(path("a"), QStringLiteral(QVL_SCHEMA_SOURCE), "pw", &report)) << report.toStdString();
    QSettings ini(path("a/qvl.ini"), QSettings::IniFormat);
    for (const ProgramIni::Key& k : ProgramIni::keys())
        EXPECT_EQ(ini.value(QLatin1String(k.key)).toString(), QLatin1String(k.fallback)) << k.key;
    // It holds the database password.
    EXPECT_FALSE(QFile::permissions(path("a/qvl.ini")) & (QFile::ReadOther | QFile::WriteOther));

    QDir().mkpath(path("b"));
    QFile own(path("b/qvl.ini"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[Web]\nHome=https://example.kr/\n");
    own.close();
    ASSERT_TRUE(ProgramSetup::prepare(path("b"), QStringLiteral(QVL_SCHEMA_SOURCE), "pw", &report)) << report.toStdString();
    QFile again(path("b/qvl.ini"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("[Web]\nHome=https://example.kr/\n"));
    AppPaths::setProgramFolder(path("b"));
    EXPECT_EQ(ProgramIni::value("Web/Home"), QString("https://example.kr/"));
    EXPECT_EQ(ProgramIni::value("Database/User"), QString("SYSDBA"));
}

// The company's data and the database password are no other account's: the
// folders the set-up makes or finds are the owner's (the databases' folder also
// its group's, for the engine), qvl.ini read and written by the owner alone.
TEST_F(SetupTest, FoldersAndSettingsAreTheOwnersAlone)
{
    // A Save folder left open by an earlier version is closed too.
    ASSERT_TRUE(QDir().mkpath(path("p/Save")));
    ASSERT_TRUE(QFile::setPermissions(path("p/Save"), QFile::Permissions(0x7755)));
    QString report;
    ASSERT_TRUE(ProgramSetup::prepare(path("p"), QStringLiteral(QVL_SCHEMA_SOURCE), "pw", &report)) << report.toStdString();
    constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const struct {
        const char* name;
        QFile::Permissions mode;
    } cases[] = {
        {"Data", kOwnerFolder | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup},
        {"Save", kOwnerFolder},
        {"Backup", kOwnerFolder},
        {"qvl.ini", QFile::ReadOwner | QFile::WriteOwner},
    };
    // The bits of the running account (ReadUser ...) repeat the owner's.
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    for (const auto& c : cases)
        EXPECT_EQ(QFile::permissions(path("p/") + QLatin1String(c.name)) & ~user, c.mode) << c.name;
}

namespace {
// A connection of the test's own to a database file, let go when it goes.
struct Attached {
    QString name = QStringLiteral("setup-own-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    explicit Attached(const QString& file) : db(addDatabaseFile(name, file)) {}
    ~Attached()
    {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

QString scalarOf(const QString& file, const QString& sql)
{
    Attached a(file);
    if (!a.db.open())
        return QStringLiteral("cannot open: ") + a.db.lastError().text();
    QSqlQuery q(a.db);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("cannot read: ") + q.lastError().text();
    return q.value(0).toString().trimmed();
}

void execOn(const QString& file, const QString& sql)
{
    Attached a(file);
    ASSERT_TRUE(a.db.open()) << a.db.lastError().text().toStdString();
    QSqlQuery q(a.db);
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
}

void shutFile(const QString& file)
{
    Attached a(file);
    EngineServices(a.db).shut(file);
}

void fill(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
}
}

// qvl-setup on a folder the program already uses runs the maintenance a sign-in
// on the main PC runs: a conversion killed midway is put right before anything
// is made (a database its swap moved aside is put back, never made anew), and
// a database of 8 KB pages is backed up before it is converted.
TEST_F(SetupTest, ToolOnAnExistingFolderRecoversAStoppedStepAndBacksUpBeforeConverting)
{
    using namespace StepRecovery;
    struct Case {
        const char* name;
        std::function<void(const QString& file)> leave;
        const char* told;
    };
    const Case cases[] = {
        {"killed during the conversion's copy",
         [](const QString& file) {
             const QString dir = QFileInfo(file).absolutePath();
             StepNote note(file);
             note.set(Key::kConversionFile, file);
             note.set(Key::kConversionDatabase, file);
             note.set(Key::kConversionCopy, dir + "/QVLData_4KB_0badc0de.tmp");
             note.set(Key::kConversionFbk, dir + "/QVLData_4KB_0badc0de.fbk");
             fill(dir + "/QVLData_4KB_0badc0de.tmp");
             fill(dir + "/QVLData_4KB_0badc0de.fbk");
             shutFile(file);
         },
         "정비 작업 도중 끝났습니다"},
        {"killed between the swap's renames",
         [](const QString& file) {
             const QString dir = QFileInfo(file).absolutePath();
             const QString kept = dir + "/QVLData_8KB_20240101000000.fdb";
             StepNote note(file);
             note.set(Key::kConversionFile, file);
             note.set(Key::kConversionDatabase, file);
             note.set(Key::kConversionCopy, dir + "/QVLData_4KB_1badc0de.tmp");
             note.set(Key::kConversionKept, kept);
             shutFile(file);
             ASSERT_TRUE(QFile::rename(file, kept));
             fill(dir + "/QVLData_4KB_1badc0de.tmp");
         },
         "정비 작업 도중 끝났습니다"},
        {"8 KB pages",
         [](const QString& file) {
             QString error, copy;
             {
                 Attached like(file);
                 copy = PageConversion::copyAtPageSize(like.db, file, &error, 8192);
             }
             ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::rename(copy, file));
         },
         "백업파일: "},
    };
    const QString tool = installTool(path("install"), true);
    // The zip module is installed beside the tool, as beside the program.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QVL_FILES_MODULE),
                            path("install/") + QFileInfo(QStringLiteral(QVL_FILES_MODULE)).fileName()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("f%1").arg(qHash(QLatin1String(c.name))));
        QString out;
        ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
        AppPaths::setProgramFolder(folder);
        const QString file = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
        execOn(file, "insert into UserData (ud_pk, ud_id) values ('kept-row', 'kept')");
        c.leave(file);

        ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.told))) << out.toStdString();
        EXPECT_EQ(scalarOf(file, "select count(*) from UserData where ud_pk = 'kept-row'"), QString("1"));
        EXPECT_EQ(scalarOf(file, "select mon$page_size from mon$database"), QString("4096"));
        EXPECT_EQ(scalarOf(file, "select mon$shutdown_mode from mon$database"), QString("0"));
        const QDir data(QFileInfo(file).absolutePath());
        EXPECT_EQ(data.entryList({"*_4KB_*", "*.step"}, QDir::Files), QStringList());
        if (QLatin1String(c.name) == QLatin1String("8 KB pages")) {
            // The backup first, the old file kept beside the new one.
            const QStringList archives = QDir(folder + "/Backup").entryList({"QVLData_*.zip"}, QDir::Files);
            EXPECT_EQ(archives.size(), 1) << out.toStdString();
            EXPECT_EQ(data.entryList({"QVLData_8KB_*.fdb"}, QDir::Files).size(), 1);
            // The converted copy's sums are compared, and the comparison says how
            // far it has come as the other long steps do.
            const QString compare = KeptSumsCheck::stepName() + "\n";
            const qsizetype at = out.indexOf(compare);
            ASSERT_GE(at, 0) << out.toStdString();
            const QString after = out.mid(at + compare.size());
            EXPECT_TRUE(after.contains(QRegularExpression("^  \\d+%\n"))) << out.toStdString();
            EXPECT_TRUE(after.contains("  100%\n")) << out.toStdString();
        }
    }
}
