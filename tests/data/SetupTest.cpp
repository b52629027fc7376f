#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "data/DamageMark.h"
#include "data/Query.h"
#include "data/EngineValidation.h"
#include "TestEnv.h"

#include "DamagedPages.h"
#include "KillChild.h"
#include "data/DamageMark.h"
#include "FirebirdServer.h"
#include "EngineCheck.h"
#include "setup/DatabaseForward.h"
#include "setup/EngineServices.h"
#include "setup/Maintenance.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"
#include "setup/StepRecovery.h"
#include "data/StepNote.h"
#include "data/ServerFile.h"
#include "data/DbSettings.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/ProgramIni.h"
#include "service/ServiceSimulation.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtEndian>

#include <cstdio>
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
    struct Books {
        QString tool, folder, file;
    };
    // qvl-setup installed and run once on a new folder, taken as the
    // program's; all empty when that failed (the failure is reported).
    Books madeBooks()
    {
        Books b{installTool(path("install"), true), path("books"), {}};
        QString out;
        const int rc = run(b.tool, {b.folder}, &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        if (rc != 0)
            return {};
        AppPaths::setProgramFolder(b.folder);
        b.file = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
        return b;
    }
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

// A new folder's first sign-in is told where the user runs the set-up: the
// account, the default password (never one the installer chose) and the guide.
TEST_F(SetupTest, ToolSaysTheFirstAccountAndWhereItsPasswordIs)
{
    const QString tool = installTool(path("install"), true);
    QString out;
    ASSERT_EQ(run(tool, {path("plain")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("처음 로그인: 아이디 client1, 비밀번호 ") + ProgramSetup::defaultInitialPassword()))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QDir::toNativeSeparators(path("plain/README.md")))) << out.toStdString();

    ASSERT_EQ(run(tool, {path("chosen"), QStringLiteral("--password"), QStringLiteral("Chosen-7x")}, &out), 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("아이디 client1"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Chosen-7x"))) << out.toStdString();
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

namespace {
// Pages of a closed database file as the engine lays them out: the page size
// in the header page, every page's type in its first byte; a data and a
// pointer page name their table, an index page its table and index.
struct FilePages {
    QByteArray bytes;
    int size = 0;
    explicit FilePages(const QString& file)
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        size = bytes.size() > 18 ? qFromLittleEndian<quint16>(bytes.constData() + 16) : 0;
    }
    QList<int> of(int type, int relation = -1, int index = -1) const
    {
        QList<int> out;
        for (int n = 0; size && (n + 1) * qsizetype(size) <= bytes.size(); ++n) {
            const char* p = bytes.constData() + qsizetype(n) * size;
            if (p[0] != type)
                continue;
            if (type == 5 && qFromLittleEndian<quint16>(p + 20) != relation)
                continue;
            if (type == 4 && qFromLittleEndian<quint16>(p + 26) != relation)
                continue;
            // A leaf of the index (level 0).
            if (type == 7 && (qFromLittleEndian<quint16>(p + 28) != relation || uchar(p[32]) != index || p[33] != 0))
                continue;
            if (type == 6 && qFromLittleEndian<quint16>(p + 16) != relation)
                continue;
            out << n;
        }
        return out;
    }
};

// What a run stopped at damage writes: no page but the header's counters
// and the transaction inventory that any attachment moves on.
QList<int> pagesWritten(const FilePages& before, const QString& file)
{
    const FilePages after(file);
    QList<int> out;
    for (qsizetype n = 1; n * before.size < std::min(before.bytes.size(), after.bytes.size()); ++n)
        if (before.bytes.at(n * before.size) != 3
            && before.bytes.mid(n * before.size, before.size) != after.bytes.mid(n * after.size, after.size))
            out << int(n);
    if (after.bytes.size() != before.bytes.size())
        out << -1;
    return out;
}

// What a damage does to the bytes of one page: from `from` to `to` (parts of
// the page) zeroed, or every bit there turned over.
void damagePage(const QString& file, int pageSize, int page, double from, double to, bool flip)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 start = qint64(page) * pageSize + qint64(pageSize * from), length = qint64(pageSize * (to - from));
    f.seek(start);
    QByteArray part = f.read(length);
    for (char& c : part)
        c = flip ? char(~c) : '\0';
    f.seek(start);
    ASSERT_EQ(f.write(part), length);
}
}

// Damage the engine does not report as an error is never read as data. With
// the kept sums owing their comparison, after an unclean end, and on a
// database of 8 KB pages to convert, a damaged page of a book the comparison
// reads, of its indexes, of its kept sums, of the generators or of the header
// stops qvl-setup before anything is written. It says so in Korean, tells to
// restore the last backup, and leaves the kept sums as they were; a damaged
// 8 KB database is not converted.
TEST_F(SetupTest, ToolStopsAtDamagedPagesAndWritesNoKeptSum)
{
    const QString tool = installTool(path("install"), true);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QVL_FILES_MODULE),
                            path("install/") + QFileInfo(QStringLiteral(QVL_FILES_MODULE)).fileName()));
    const QString folder = path("books");
    QString out;
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    AppPaths::setProgramFolder(folder);
    const QString file = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
    // 3,000 rows in each of the stock book, the money book and the sales
    // lines; the triggers keep their sums as the rows give them.
    execOn(file, "execute block as declare i int = 0; begin while (i < 3000) do begin"
                 " insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
                 " values ('K' || lpad(:i, 8, '0'), 'SAD', '1', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'),"
                 " 'P' || mod(:i, 30), mod(:i, 7) + 1, lpad('', 60, 'x'));"
                 " insert into CollectBook (cb_pk, cust_pk, cust_name, cb_date, cb_origin, ts_total, cb_total)"
                 " values ('C' || lpad(:i, 8, '0'), 'CU' || mod(:i, 300), '거래처', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'),"
                 " 'TRS', 1000, 0);"
                 " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                 " values ('T' || lpad(:i, 8, '0'), '001', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'), 'P' || mod(:i, 30),"
                 " 'A-1', '연필', 1, 1000, 100);"
                 " i = i + 1; end end");
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const auto relation = [&](const char* name) {
        return scalarOf(file, QStringLiteral("select rdb$relation_id from rdb$relations where rdb$relation_name = '%1'")
                                  .arg(QLatin1String(name))).toInt();
    };
    const auto index = [&](const char* name) {
        return scalarOf(file, QStringLiteral("select rdb$index_id - 1 from rdb$indices where rdb$index_name = '%1'")
                                  .arg(QLatin1String(name))).toInt();
    };
    const int stockBook = relation("STOCKBOOK"), stockTotal = relation("STOCKTOTAL"),
              collectBook = relation("COLLECTBOOK"), sales = relation("TRANSSALE2");
    const QString sums = "select (select count(*) || ' ' || sum(sbt_qty) from StockTotal)"
                         " || ' ' || (select count(*) || ' ' || sum(ts_total) from CollectTotal) from rdb$database";
    const QString keptBefore = scalarOf(file, sums);
    ASSERT_FALSE(keptBefore.startsWith("cannot")) << keptBefore.toStdString();
    const QString pristine = path("pristine.fdb"), pristineOld = path("pristine-8k.fdb");
    ASSERT_TRUE(QFile::copy(file, pristine));
    {
        QString error, copy;
        {
            Attached like(file);
            copy = PageConversion::copyAtPageSize(like.db, file, &error, 8192);
        }
        ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
        ASSERT_TRUE(QFile::rename(copy, pristineOld));
    }

    struct Case {
        const char* name;
        int type, relation, index = -1;
        double from = 0.5, to = 1.0;   // of the page
        bool flip = false;
        int nth = 1;                   // which of the pages found
        bool directory = false;        // the record directory after the data page's header of 24 bytes
        bool marksOnly = false;        // a pointer page's marks lost, every slot kept: no row out of reach
    };
    const Case cases[] = {
        {"stock book index leaf, second half zeroed", 7, stockBook, index("IX_STOCKBOOK_PROD")},
        {"stock book index leaf, flipped", 7, stockBook, index("IX_STOCKBOOK_PROD"), 0.25, 1.0, true},
        {"money book index leaf, second half zeroed", 7, collectBook, index("IX_COLLECTBOOK_CUST_DATE")},
        {"stock book pointer page, second half zeroed", 4, stockBook, -1, 0.5, 1.0, false, 0, false, true},
        {"stock book pointer page, flipped", 4, stockBook, -1, 0.0, 1.0, true, 0},
        {"sales lines pointer page, second half zeroed", 4, sales, -1, 0.5, 1.0, false, 0, false, true},
        // Slots of data pages lost, their marks at the page's end kept: the
        // full check of 8 KB pages counts the pages it hides as orphans only.
        {"stock book pointer page, slots zeroed", 4, stockBook, -1, 0.02, 0.1, false, 0},
        {"stock book data page, zeroed", 5, stockBook, -1, 0.0, 1.0},
        {"stock book data page, second half zeroed", 5, stockBook},
        {"stock book data page, flipped", 5, stockBook, -1, 0.5, 1.0, true},
        {"money book data page, second half zeroed", 5, collectBook},
        {"stock book record directory, turned over", 5, stockBook, -1, 0, 0, true, 1, true},
        {"sales lines record directory, turned over", 5, sales, -1, 0, 0, true, 1, true},
        {"kept stock data page, flipped", 5, stockTotal, -1, 0.0, 1.0, true, 0},
        {"kept stock rows, zeroed", 5, stockTotal, -1, 0.5, 1.0, false, 0},
        {"generator page, zeroed", 9, -1, -1, 0.0, 1.0, false, 0},
        {"generator page, flipped", 9, -1, -1, 0.0, 1.0, true, 0},
        {"header page, flipped", 1, -1, -1, 0.0, 1.0, true, 0},
        {"header page, zeroed", 1, -1, -1, 0.0, 1.0, false, 0},
        // Pages the online validation never reads.
        {"page inventory, zeroed", 2, -1, -1, 0.0, 1.0, false, 0},
        {"page inventory, second half zeroed", 2, -1, -1, 0.5, 1.0, false, 0},
        {"page inventory, flipped", 2, -1, -1, 0.0, 1.0, true, 0},
        {"transaction inventory, zeroed", 3, -1, -1, 0.0, 1.0, false, 0},
        {"transaction inventory, flipped", 3, -1, -1, 0.0, 1.0, true, 0},
        {"system table's rows, second half zeroed", 5, 5, -1, 0.5, 1.0, false, 1},
        {"system table's index root, zeroed", 6, 3, -1, 0.0, 1.0, false, 0},
        {"blob page, zeroed", 8, -1, -1, 0.0, 1.0, false, 0},
    };
    const QString dataDir = QFileInfo(file).absolutePath();
    // The comparison owed (a conversion or a comparison cut short), a run
    // that never ended, or a database of 8 KB pages to convert.
    for (const char* note : {".sums", ".run", "8 KB"}) {
        const bool old = QLatin1String(note) == QLatin1String("8 KB");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with " + note);
            for (const QString& f : QDir(dataDir).entryList({"QVLData.fdb*", "QVLData_*"}, QDir::Files))
                QFile::remove(QDir(dataDir).filePath(f));
            QDir(folder + "/Backup").removeRecursively();
            ASSERT_TRUE(QFile::copy(old ? pristineOld : pristine, file));
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
            const FilePages pages(file);
            const QList<int> found = c.type == 2 ? QList<int>{1} : pages.of(c.type, c.relation, c.index);
            // 8 KB pages hold every blob of this book whole: no blob page.
            if (old && c.type == 8 && found.isEmpty())
                continue;
            ASSERT_GT(found.size(), c.nth);
            QFile::remove(ServiceSimulation::statePath());
            if (c.directory)
                damagePage(file, pages.size, found.at(c.nth), 24.0 / pages.size, 40.0 / pages.size, c.flip);
            else
                damagePage(file, pages.size, found.at(c.nth), c.from, c.to, c.flip);
            const FilePages damaged(file);
            if (!old) {
                QFile n(file + note);
                ASSERT_TRUE(n.open(QIODevice::WriteOnly));
                n.write("owed=compare the kept sums with the rows\n");
            }

            const int code = run(tool, {folder}, &out);
            // The marks at the page's end lost with the slots' half the table
            // never filled: every row is reached through its slot, and the
            // marks are the engine's to set again. Not damage, at any count.
            if (c.marksOnly) {
                EXPECT_EQ(code, 0) << out.toStdString();
                EXPECT_FALSE(out.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << out.toStdString();
                EXPECT_EQ(scalarOf(file, sums), keptBefore);
                continue;
            }
            // Kept rows zeroed where the engine sees nothing amiss read as
            // rows of nothing: the comparison makes them anew from the sound book.
            if (c.relation == stockTotal && !c.flip) {
                EXPECT_EQ(code, 0) << out.toStdString();
                EXPECT_TRUE(out.contains(QStringLiteral("다시 계산한 집계: 재고 합계"))) << out.toStdString();
                EXPECT_EQ(scalarOf(file, sums), scalarOf(file, sums).section(' ', 0, 0) + ' ' + keptBefore.section(' ', 1));
                continue;
            }
            // After an unclean end a damaged index is rebuilt from the rows
            // and validated again; the comparison then reads sound pages.
            if (QLatin1String(note) == QLatin1String(".run") && c.type == 7) {
                EXPECT_EQ(code, 0) << out.toStdString();
                EXPECT_TRUE(out.contains(QStringLiteral("색인 1개를 다시 만들었습니다"))) << out.toStdString();
                // The step names what the index serves, not the index.
                EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("색인 다시 만들기: (재고 자료|거래처 잔액 자료) 색인"))))
                    << out.toStdString();
                EXPECT_FALSE(out.contains(QStringLiteral("IX_"))) << out.toStdString();
                EXPECT_EQ(scalarOf(file, sums), keptBefore);
                continue;
            }
            EXPECT_EQ(code, 1) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("백업 파일로 데이터를 복원"))) << out.toStdString();
            EXPECT_FALSE(out.contains(QStringLiteral("다시 계산한 집계"))) << out.toStdString();
            EXPECT_FALSE(out.contains(QRegularExpression("Error|Warning|database|page|corrupt", QRegularExpression::CaseInsensitiveOption)))
                << out.toStdString();
            // Not registered either: the folder is not ready.
            EXPECT_FALSE(QFile::exists(ServiceSimulation::statePath()));
            if (c.type == 1)
                continue;
            // The full check only reads: a torn pointer page's marks stay as
            // found, so every run, and a second asking within one, sees them.
            if (c.type == 4) {
                EXPECT_EQ(pagesWritten(damaged, file), QList<int>());
            }
            // Outside the books the engine cannot be asked (a page inventory it
            // trusts grows the file without end): the file tells what was written.
            if (c.type == 2 || c.type == 3 || c.type == 6 || c.type == 8 || (c.type == 5 && c.relation < 128)) {
                EXPECT_EQ(pagesWritten(damaged, file), QList<int>());
                continue;
            }
            // An index alone is made again from its rows by the next run's check.
            if (c.type == 7 && !old) {
                EXPECT_TRUE(out.contains(QStringLiteral("색인을 다시 만든 뒤 집계를 비교합니다"))) << out.toStdString();
                EXPECT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
                EXPECT_TRUE(out.contains(QStringLiteral("색인 1개를 다시 만들었습니다"))) << out.toStdString();
                EXPECT_EQ(scalarOf(file, sums), keptBefore);
                continue;
            }
            if (c.relation != stockTotal) {
                EXPECT_EQ(scalarOf(file, sums), keptBefore);
            }
            EXPECT_EQ(scalarOf(file, "select count(*) from UserLog where log_event = '집계 다시 만듦'"), QString("0"));
            if (old) {
                EXPECT_EQ(scalarOf(file, "select mon$page_size from mon$database"), QString("8192"));
                EXPECT_EQ(QDir(dataDir).entryList({"QVLData_*"}, QDir::Files), QStringList());
                EXPECT_EQ(QDir(folder + "/Backup").entryList({"*.zip"}, QDir::Files), QStringList());
            }
        }
    }
}

namespace {
// What the maintenance says, kept.
struct Told : SilentReport {
    QStringList texts;
    void tell(const QString& text, Tone) override { texts << text; }
    QString all() const { return texts.join(QStringLiteral(" | ")); }
};
}

// Nothing is made anew, compared or called sound unless the gate says Sound
// in this run. Each path meets a book whose damage only the whole file's
// check sees, or meets it where that check cannot run: the kept sums stay as
// they were, the kinds stay owed and the notes stay, the user is told that
// the check is not complete or what holds the damage and the way back, and
// the main PC's next start with the file alone stops at the damage.
TEST_F(SetupTest, NothingIsRemadeOrCalledSoundUnlessTheGateSaysSound)
{
    const auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    execOn(file, DamagedPages::kStockRows);
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const int stockBook = scalarOf(file, "select rdb$relation_id from rdb$relations where rdb$relation_name = 'STOCKBOOK'").toInt();
    const QString sums = "select count(*) || ' ' || sum(sbt_qty) from StockTotal";
    const QString keptBefore = scalarOf(file, sums);
    ASSERT_FALSE(keptBefore.startsWith("cannot")) << keptBefore.toStdString();
    const QString pristine = path("pristine.fdb");
    ASSERT_TRUE(QFile::copy(file, pristine));
    const QString dataDir = QFileInfo(file).absolutePath();
    const auto owedMarks = [&] { return scalarOf(file, "select count(*) from KeptSumsOwed").toInt(); };

    enum class Path { OtherPc, MainPcTableHeld, MainPcAlone, AttachedAfterUncleanEnd, CountsLost, TornInventorySetup, TornInventorySignIn,
                      TornRunningSetup };
    struct Case {
        const char* name;
        Path path;
        int type, relation;
        double from, to;
        bool directory = false;
    };
    const Case cases[] = {
        {"the update's remake first from another PC, pointer slots zeroed with their marks kept", Path::OtherPc, 4, stockBook, 0.02, 0.1},
        {"the update's remake first from another PC, record directory turned over", Path::OtherPc, 5, stockBook, 0, 0, true},
        {"the update's remake on the main PC, another PC holding the stock book", Path::MainPcTableHeld, 4, stockBook, 0.02, 0.1},
        {"the update's remake on the main PC alone, pointer slots zeroed with their marks kept", Path::MainPcAlone, 4, stockBook, 0.02, 0.1},
        {"after an unclean end with another PC attached, system rows half zeroed", Path::AttachedAfterUncleanEnd, 5, 5, 0.5, 1.0},
        {"after an unclean end with another PC attached, a blob page zeroed", Path::AttachedAfterUncleanEnd, 8, -1, 0.0, 1.0},
        {"the comparison owed, the whole check's answer without its counts", Path::CountsLost, 5, 5, 0.5, 1.0},
        {"qvl-setup after an unclean end, the transaction inventory torn over the saves since", Path::TornInventorySetup, 3, -1, 0, 0},
        {"the sign-in after an unclean end, the transaction inventory torn over the saves since", Path::TornInventorySignIn, 3, -1, 0, 0},
        {"qvl-setup after an unclean end, the inventory torn over saves the header counts as possibly running", Path::TornRunningSetup, 3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(dataDir).entryList({"QVLData.fdb*"}, QDir::Files))
            QFile::remove(QDir(dataDir).filePath(f));
        ASSERT_TRUE(QFile::copy(pristine, file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const bool torn = c.path == Path::TornInventorySetup || c.path == Path::TornInventorySignIn
            || c.path == Path::TornRunningSetup;
        if (torn) {
            // A writer killed inside its transaction: the oldest interesting
            // transaction stays at it (the sweep is off), and every later
            // save's visibility rests on its bits alone.
            const Attached account(file);
            QProcess writer;
            writer.start(QStringLiteral(KILLED_WRITER_CHILD), {file, account.db.userName(), account.db.password()});
            ASSERT_TRUE(writer.waitForStarted(30000));
            QByteArray said;
            while (!said.contains("inside\n") && writer.state() == QProcess::Running && writer.waitForReadyRead(60000))
                said += writer.readAllStandardOutput();
            ASSERT_TRUE(said.contains("inside\n")) << writer.readAllStandardError().toStdString();
            EXPECT_TRUE(KillChild::outsideEngineLocks(writer));
            writer.waitForFinished(30000);
            // 100 saves since, each its own transaction: a row added and a
            // row changed, as a statement's save and change write them.
            quint32 firstSave = 0;
            {
                // A reader that stays through them keeps the header's oldest
                // active transaction before the saves.
                Attached holder(file);
                if (c.path == Path::TornRunningSetup) {
                    ASSERT_TRUE(holder.db.open());
                    ASSERT_TRUE(holder.db.transaction());
                    QSqlQuery held(holder.db);
                    ASSERT_TRUE(held.exec("select count(*) from StockBook") && held.next());
                }
                Attached saves(file);
                ASSERT_TRUE(saves.db.open()) << saves.db.lastError().text().toStdString();
                for (int i = 0; i < 100; ++i) {
                    ASSERT_TRUE(saves.db.transaction());
                    QSqlQuery q(saves.db);
                    ASSERT_TRUE(q.exec(QStringLiteral("insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
                                                      " values ('S%1', 'SAD', '1', '2024-03-03', 'P%2', 1, 'since')")
                                           .arg(i, 8, 10, QLatin1Char('0')).arg(i % 30)))
                        << q.lastError().text().toStdString();
                    ASSERT_TRUE(q.exec(QStringLiteral("update StockBook set sb_memo = 'changed %1' where sb_pk = 'K%2'")
                                           .arg(i).arg(i % 10, 8, 10, QLatin1Char('0'))))
                        << q.lastError().text().toStdString();
                    if (i == 0) {
                        ASSERT_TRUE(q.exec("select current_transaction from rdb$database") && q.next());
                        firstSave = q.value(0).toUInt();
                    }
                    ASSERT_TRUE(saves.db.commit());
                }
                // The work goes on after them, as a user's does.
                ASSERT_TRUE(saves.db.transaction());
                QSqlQuery read(saves.db);
                ASSERT_TRUE(read.exec("select count(*) from StockBook") && read.next());
                read.finish();
                ASSERT_TRUE(saves.db.commit());
                if (holder.db.isOpen()) {
                    ASSERT_TRUE(holder.db.commit());
                }
            }
            // The header counts the saves as ended; their bits, to the
            // inventory page's end, torn away.
            const FilePages pages(file);
            const quint32 oldestInteresting = qFromLittleEndian<quint32>(pages.bytes.constData() + 28);
            const quint32 oldestActive = qFromLittleEndian<quint32>(pages.bytes.constData() + 32);
            ASSERT_LT(oldestInteresting, firstSave);
            if (c.path == Path::TornRunningSetup)
                ASSERT_LE(oldestActive, firstSave);
            else
                ASSERT_GT(oldestActive, firstSave + 99);
            const QList<int> inventory = pages.of(3);
            ASSERT_EQ(inventory.size(), 1);
            const double at = 20 + firstSave / 4;
            damagePage(file, pages.size, inventory.first(), at / pages.size, 1.0, false);
        } else {
            const FilePages pages(file);
            const QList<int> found = pages.of(c.type, c.relation);
            ASSERT_GT(found.size(), c.directory ? 1 : 0);
            if (c.directory)
                damagePage(file, pages.size, found.at(1), 24.0 / pages.size, 40.0 / pages.size, true);
            else
                damagePage(file, pages.size, found.at(c.type == 4 || c.type == 8 ? 0 : 1), c.from, c.to, false);
        }
        const FilePages damaged(file);
        const auto note = [&](const char* suffix) {
            QFile n(file + QLatin1String(suffix));
            ASSERT_TRUE(n.open(QIODevice::WriteOnly));
            n.write("owed=compare the kept sums with the rows\n");
        };
        Told told;
        switch (c.path) {
        case Path::OtherPc:
        case Path::MainPcTableHeld:
        case Path::MainPcAlone: {
            Attached holder(file);
            if (c.path == Path::MainPcTableHeld) {
                ASSERT_TRUE(holder.db.open());
                ASSERT_TRUE(holder.db.transaction());
                QSqlQuery holding(holder.db);
                ASSERT_TRUE(holding.exec("update StockBook set sb_memo = sb_memo where sb_pk = 'K00000001'"))
                    << holding.lastError().text().toStdString();
            }
            Attached main(file);
            ASSERT_TRUE(main.db.open());
            DatabaseForward::Target t;
            t.main = main.db;
            t.schemaDir = schemaFolder();
            t.mainPc = c.path != Path::OtherPc;
            t.mainFile = t.mainPc ? file : QString();
            t.check = false;
            t.convert = false;
            t.remakeSums = true;
            const DatabaseForward::Result r = DatabaseForward::run(t, told);
            if (holder.db.isOpen())
                holder.db.rollback();
            if (c.path == Path::MainPcAlone) {
                EXPECT_EQ(r, DatabaseForward::Result::Stopped) << told.all().toStdString();
                EXPECT_TRUE(told.all().contains(QStringLiteral("백업 파일로 데이터를 복원"))) << told.all().toStdString();
            } else {
                // The book is used meanwhile, its figures read from the rows.
                EXPECT_EQ(r, DatabaseForward::Result::Ready) << told.all().toStdString();
                EXPECT_GT(owedMarks(), 0);
            }
            if (c.path == Path::MainPcTableHeld) {
                EXPECT_TRUE(KeptSumsCheck::owed(file));
                EXPECT_TRUE(told.all().contains(QStringLiteral("데이터베이스 점검을 끝내지 못했습니다"))) << told.all().toStdString();
                EXPECT_TRUE(told.all().contains(QStringLiteral("다른 PC나 프로그램이 데이터베이스에 접속해 있어"))) << told.all().toStdString();
            }
            break;
        }
        case Path::AttachedAfterUncleanEnd: {
            note(".run");
            Attached other(file);
            ASSERT_TRUE(other.db.open());
            // Where the engine cannot even attach past those rows the tool stops.
            const int code = run(tool, {folder}, &out);
            told.texts << out;
            EXPECT_TRUE(code == 1 || out.contains(QStringLiteral("데이터베이스 점검을 끝내지 못했습니다"))) << out.toStdString();
            EXPECT_TRUE(QFile::exists(file + ".run"));
            break;
        }
        case Path::CountsLost: {
            note(".sums");
            EngineValidation::dropWholeCountsForTests(true);
            const auto restored = qScopeGuard([] { EngineValidation::dropWholeCountsForTests(false); });
            Attached main(file);
            const Maintenance::Target t = Maintenance::forMainPc(main.db, QSqlDatabase(), file, QString(), schemaFolder(),
                                                                 UserLogContext{}, folder);
            EXPECT_TRUE(Maintenance::run(t, told, [&](ForwardReport&) { return main.db.open(); }).ready()) << told.all().toStdString();
            EXPECT_TRUE(KeptSumsCheck::owed(file));
            EXPECT_TRUE(told.all().contains(QStringLiteral("데이터베이스 엔진의 점검 결과를 온전히 받지 못했습니다"))) << told.all().toStdString();
            break;
        }
        case Path::TornInventorySetup:
        case Path::TornInventorySignIn:
        case Path::TornRunningSetup: {
            note(".run");
            note(".sums");
            // The engine's first attachment, the probe's as installed, marks
            // the transactions the header counts as possibly running rolled back.
            const QString probe = QFileInfo(tool).absoluteDir().filePath(QStringLiteral("qvl-attach-probe"));
            const auto noProbe = qScopeGuard([&] { QFile::remove(probe); });
            if (c.path == Path::TornRunningSetup) {
                ASSERT_TRUE(QFile::copy(QStringLiteral(ATTACH_PROBE), probe));
            }
            if (c.path != Path::TornInventorySignIn) {
                EXPECT_EQ(run(tool, {folder}, &out), 1) << out.toStdString();
                told.texts << out;
            } else {
                Attached main(file);
                const Maintenance::Target t = Maintenance::forMainPc(main.db, QSqlDatabase(), file, QString(), schemaFolder(),
                                                                     UserLogContext{}, folder);
                EXPECT_FALSE(Maintenance::run(t, told, [&](ForwardReport&) { return main.db.open(); }).ready())
                    << told.all().toStdString();
            }
            EXPECT_TRUE(told.all().contains(QStringLiteral("손상된 곳: 트랜잭션 기록"))) << told.all().toStdString();
            EXPECT_TRUE(told.all().contains(QStringLiteral("백업 파일로 데이터를 복원"))) << told.all().toStdString();
            EXPECT_TRUE(told.all().contains(QStringLiteral("데이터 백업 및 복원"))) << told.all().toStdString();
            EXPECT_FALSE(told.all().contains(QRegularExpression("transaction|inventory|page", QRegularExpression::CaseInsensitiveOption)))
                << told.all().toStdString();
            // Nothing written but the counters any attachment moves on.
            EXPECT_EQ(pagesWritten(damaged, file), QList<int>());
            EXPECT_TRUE(QFile::exists(file + ".run"));
            EXPECT_TRUE(KeptSumsCheck::owed(file));
            EXPECT_TRUE(DamageMark::remembered(file));
            // Every later start refuses the same way until a restore.
            EXPECT_EQ(run(tool, {folder}, &out), 1) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("백업 파일로 데이터를 복원"))) << out.toStdString();
            break;
        }
        }
        EXPECT_FALSE(told.all().contains(QStringLiteral("손상된 곳은 없었습니다"))) << told.all().toStdString();
        EXPECT_FALSE(told.all().contains(QStringLiteral("다시 계산한 집계"))) << told.all().toStdString();
        // The torn saves' kept stock reads through the same lost bits: what
        // was written is told by the pages above.
        if (torn)
            continue;
        EXPECT_EQ(scalarOf(file, sums), keptBefore);
        EXPECT_EQ(scalarOf(file, "select count(*) from UserLog where log_event = '집계 다시 만듦'"), QString("0"));
        if (c.path == Path::OtherPc || c.path == Path::MainPcTableHeld) {
            // The main PC's next start with the file alone checks it whole,
            // and stops at the damage with the kinds still owed.
            EXPECT_EQ(run(tool, {folder}, &out), 1) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("백업 파일로 데이터를 복원"))) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("데이터 백업 및 복원"))) << out.toStdString();
            EXPECT_EQ(scalarOf(file, sums), keptBefore);
            EXPECT_GT(owedMarks(), 0);
        }
    }
}

// The update's remake on the main PC with the file alone asks the whole
// file's check, not only the online one: tears that leave every page the
// online check walks in step (slots of a pointer page zeroed, the marks at
// its end kept or lost with them) hide committed rows the remake would leave
// out. On a book whose tables fill several data pages each, every such tear
// stops the remake before anything is written: the kept sums, the owed marks
// and the note stay, and the user reads which table and the way back.
TEST_F(SetupTest, TheUpdatesRemakeOnTheMainPcStopsAtTearsOnlyTheWholeCheckSees)
{
    const auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    // 1,545 stock rows of 20 products, the money book of 10 customers, sales
    // lines of 10 products over 12 months (120 monthly keys).
    execOn(file, "execute block as declare i int = 0; begin while (i < 1545) do begin"
                 " insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
                 " values ('K' || lpad(:i, 8, '0'), 'SAD', '1', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'),"
                 " 'P' || mod(:i, 20), mod(:i, 7) + 1, lpad('', 60, 'x'));"
                 " insert into CollectBook (cb_pk, cust_pk, cust_name, cb_date, cb_origin, ts_total, cb_total)"
                 " values ('C' || lpad(:i, 8, '0'), 'CU' || mod(:i, 10), '거래처', '2024-03-' || lpad(mod(:i, 28) + 1, 2, '0'),"
                 " 'TRS', 10000 + :i, 0);"
                 " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                 " values ('T' || lpad(:i, 8, '0'), '001', '2024-' || lpad(mod(:i, 12) + 1, 2, '0') || '-15',"
                 " 'P' || mod(:i / 12, 10), 'A-1', '연필', 1, 45600 + :i, 4560);"
                 " i = i + 1; end end");
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const auto relation = [&](const char* name) {
        return scalarOf(file, QStringLiteral("select rdb$relation_id from rdb$relations where rdb$relation_name = '%1'")
                                  .arg(QLatin1String(name))).toInt();
    };
    const QString kept = "select (select count(*) || ' ' || sum(sbt_qty) from StockTotal)"
                         " || ' ' || (select count(*) || ' ' || sum(ts_total) from CollectTotal)"
                         " || ' ' || (select count(*) || ' ' || sum(lmt_supply) from LineMonthTotal)"
                         " || ' ' || (select count(*) || ' ' || coalesce(sum(lmt_supply), 0) from LineMonthDelta)"
                         " from rdb$database";
    ASSERT_EQ(scalarOf(file, "select count(distinct lmt_key || pd_pk) from LineMonthDelta"), QString("120"));
    const QString dataDir = QFileInfo(file).absolutePath();
    const QString pristine = path("pristine.fdb");
    ASSERT_TRUE(QFile::copy(file, pristine));
    const auto owedMarks = [&] { return scalarOf(file, "select count(*) from KeptSumsOwed"); };

    // A pointer page's slots begin after its header of 32 bytes, four bytes
    // each; a byte of marks for each slot follows the last slot a 4 KB page
    // has room for (40 bits a slot, in whole extents of 8).
    constexpr int kSlots = (4096 - 32) * 8 / (32 + 8) / 8 * 8;
    struct Case {
        const char* name;
        const char* table;
        const char* told;      // what the user reads holds the damage
        double firstSlot, lastSlot;   // of the slots in use, the part zeroed
        bool marksToo;         // eight slots from the first lost with their marks
    };
    const Case cases[] = {
        {"stock book, slots zeroed with their marks kept", "STOCKBOOK", "재고 자료", 0.1, 0.9, false},
        {"money book, a few slots torn with their marks", "COLLECTBOOK", "거래처 잔액 자료", 0.3, 0.0, true},
        {"sales lines, the second half of the slots zeroed", "TRANSSALE2", "거래명세서 품목", 0.5, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(dataDir).entryList({"QVLData.fdb*"}, QDir::Files))
            QFile::remove(QDir(dataDir).filePath(f));
        ASSERT_TRUE(QFile::copy(pristine, file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        // The kinds owed and the note, as a comparison cut short leaves them.
        {
            Attached a(file);
            ASSERT_TRUE(a.db.open());
            Transaction tx(a.db);
            KeptTotals::oweAll(tx);
            tx.commit();
        }
        ASSERT_TRUE(KeptSumsCheck::owe(file));
        const QString keptBefore = scalarOf(file, kept), owedBefore = owedMarks();
        ASSERT_NE(owedBefore, QString("0"));

        const FilePages pages(file);
        const QList<int> pointers = pages.of(4, relation(c.table));
        ASSERT_EQ(pointers.size(), 1);
        const char* pp = pages.bytes.constData() + qsizetype(pointers.first()) * pages.size;
        const int used = qFromLittleEndian<quint16>(pp + 24);
        ASSERT_GE(used, 8) << "the table fills several data pages";
        const int first = std::max(1, int(used * c.firstSlot));
        const int last = c.marksToo ? std::min(used, first + 8) : std::min(used, int(used * c.lastSlot + 0.5));
        ASSERT_LT(first, last);
        ASSERT_LE(last - first, c.marksToo ? 8 : used);
        damagePage(file, pages.size, pointers.first(), (32.0 + 4 * first) / pages.size, (32.0 + 4 * last) / pages.size, false);
        if (c.marksToo)
            damagePage(file, pages.size, pointers.first(), (32.0 + 4 * kSlots + first) / pages.size,
                       (32.0 + 4 * kSlots + last) / pages.size, false);

        Told told;
        DatabaseForward::Result r;
        {
            Attached main(file);
            ASSERT_TRUE(main.db.open());
            DatabaseForward::Target t;
            t.main = main.db;
            t.schemaDir = schemaFolder();
            t.mainPc = true;
            t.mainFile = file;
            t.programFolder = folder;
            t.check = false;
            t.convert = false;
            t.remakeSums = true;
            r = DatabaseForward::run(t, told);
        }
        EXPECT_EQ(r, DatabaseForward::Result::Stopped) << told.all().toStdString();
        EXPECT_TRUE(told.all().contains(QStringLiteral("손상된 곳: "))) << told.all().toStdString();
        EXPECT_TRUE(told.all().contains(QString::fromUtf8(c.told))) << told.all().toStdString();
        EXPECT_TRUE(told.all().contains(QStringLiteral("데이터 백업 및 복원"))) << told.all().toStdString();
        EXPECT_FALSE(told.all().contains(QRegularExpression("[A-Za-z]{3,}"))) << told.all().toStdString();
        EXPECT_EQ(scalarOf(file, kept), keptBefore);
        EXPECT_EQ(owedMarks(), owedBefore);
        EXPECT_TRUE(KeptSumsCheck::owed(file));
    }
}

// With another PC attached the engine refuses the whole file's check, and
// the online one never reads the system tables nor follows a blob: what
// only the whole check sees (system rows half zeroed, a blob page zeroed)
// is not known. After an unclean end and with the comparison owed alike,
// qvl-setup then never says there was no damage and remakes nothing: it says
// the check is not complete and that the main PC's next start with the file
// alone checks it whole, and keeps the notes and the owed marks for that
// start, which then stops at the damage.
TEST_F(SetupTest, WithAnotherPcAttachedTheCheckIsIncompleteNeverSound)
{
    auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    execOn(file, DamagedPages::kStockRows);
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const QString sums = "select count(*) || ' ' || sum(sbt_qty) from StockTotal";
    const QString keptBefore = scalarOf(file, sums);
    ASSERT_FALSE(keptBefore.startsWith("cannot")) << keptBefore.toStdString();
    // Each case a folder of its own: a start in this process notes the
    // file's run once, as a program does.
    const QString pristine = path("pristine");
    copyFolder(folder, pristine);
    int round = 0;
    const auto owedMarks = [&] { return scalarOf(file, "select count(*) from KeptSumsOwed"); };
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    const DbSettings settings = DbSettings::load();

    struct Case {
        const char* name;
        int type, relation;
        double from, to;
    };
    const Case cases[] = {
        {"system rows half zeroed", 5, 5, 0.5, 1.0},
        {"a blob page zeroed", 8, -1, 0.0, 1.0},
    };
    for (const char* note : {".run", ".sums"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with " + note);
            const QString caseFolder = path(QStringLiteral("case-%1").arg(++round));
            copyFolder(pristine, caseFolder);
            AppPaths::setProgramFolder(caseFolder);
            file = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
            if (QLatin1String(note) == QLatin1String(".sums")) {
                Attached a(file);
                ASSERT_TRUE(a.db.open());
                Transaction tx(a.db);
                KeptTotals::oweAll(tx);
                tx.commit();
            }
            const QString owedBefore = owedMarks();
            const FilePages pages(file);
            const QList<int> found = pages.of(c.type, c.relation);
            ASSERT_GT(found.size(), c.type == 8 ? 0 : 1);
            damagePage(file, pages.size, found.at(c.type == 8 ? 0 : 1), c.from, c.to, false);
            {
                QFile n(file + QLatin1String(note));
                ASSERT_TRUE(n.open(QIODevice::WriteOnly));
                n.write("owed=compare the kept sums with the rows\n");
            }
            // The main PC's start and another PC's program both reach the
            // file through the server on this PC, as a sign-in does while one listens.
            const auto throughServer = [&](const QString& name) {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                db.setHostName(QStringLiteral("127.0.0.1"));
                db.setPort(3050);
                db.setDatabaseName(file);
                db.setUserName(settings.user);
                db.setPassword(settings.password);
                db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                return db;
            };
            const auto start = [&](Told& told) {
                bool ready = false;
                {
                    QSqlDatabase main = throughServer(QStringLiteral("main-pc"));
                    const Maintenance::Target t = Maintenance::forMainPc(main, QSqlDatabase(), file, QString(), schemaFolder(),
                                                                         UserLogContext{}, caseFolder);
                    ready = Maintenance::run(t, told, [&](ForwardReport&) { return main.open(); }).ready();
                    main.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("main-pc"));
                return ready;
            };
            {
                Told told;
                {
                    QSqlDatabase other = throughServer(QStringLiteral("other-pc"));
                    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
                    const bool ready = start(told);
                    other.close();
                    const QString said = told.all();
                    EXPECT_FALSE(said.contains(QStringLiteral("손상된 곳은 없었습니다"))) << said.toStdString();
                    EXPECT_FALSE(said.contains(QStringLiteral("다시 계산한 집계"))) << said.toStdString();
                    EXPECT_FALSE(said.contains(QStringLiteral("디스크에 파일을 읽거나 쓰지"))) << said.toStdString();
                    if (ready) {
                        EXPECT_TRUE(said.contains(QStringLiteral("데이터베이스 점검을 끝내지 못했습니다"))) << said.toStdString();
                        EXPECT_TRUE(said.contains(QStringLiteral("다른 PC나 프로그램이 데이터베이스에 접속해 있어"))) << said.toStdString();
                        EXPECT_TRUE(said.contains(QStringLiteral("서버 PC)에서 프로그램을 시작하면 전체를 점검합니다")))
                            << said.toStdString();
                    } else {
                        // Where the engine cannot read past those rows, that is damage.
                        EXPECT_TRUE(said.contains(QStringLiteral("데이터 백업 및 복원"))) << said.toStdString();
                    }
                }
                QSqlDatabase::removeDatabase(QStringLiteral("other-pc"));
            }
            // Owed stays owed (after an unclean end every kind becomes owed).
            const QString owedAfter = owedMarks();
            EXPECT_GE(owedAfter.toInt(), owedBefore.toInt());
            EXPECT_GT(owedAfter.toInt(), 0);
            EXPECT_TRUE(QFile::exists(file + QLatin1String(note)));
            EXPECT_EQ(scalarOf(file, sums), keptBefore);
            // The next start with the file alone checks it whole.
            Told next;
            EXPECT_FALSE(start(next)) << next.all().toStdString();
            EXPECT_TRUE(next.all().contains(QStringLiteral("백업 파일로 데이터를 복원"))) << next.all().toStdString();
            EXPECT_TRUE(next.all().contains(QStringLiteral("데이터 백업 및 복원"))) << next.all().toStdString();
            EXPECT_TRUE(QFile::exists(file + QLatin1String(note)));
            EXPECT_EQ(owedMarks(), owedAfter);
        }
    }
}

// A whole file's check the engine did not finish (its server stopped under
// it, the connection cut) found nothing either way: Unknown, never damage,
// and nothing is remembered as damage; the user reads that the check is not
// complete and when it will be.
TEST_F(SetupTest, AWholeCheckCutOffIsNotKnownNeverDamage)
{
    const auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    // A book the engine takes a while to walk.
    for (int i = 0; i < 10; ++i)
        execOn(file, QString::fromLatin1(DamagedPages::kStockRows).replace(QStringLiteral("'K' ||"), QStringLiteral("'K%1' ||").arg(i)));
    const DbSettings settings = DbSettings::load();
    int cut = 0;
    for (int round = 0; round < 10 && cut < 2; ++round) {
        // The check runs in a program of its own, whose engine is shut down under it.
        QProcess p;
        p.start(QStringLiteral(CUT_CHILD), {file, settings.user, settings.password});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList said = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (said.value(0) == QLatin1String("finished"))
            continue;   // it ended before the engine did
        ++cut;
        SCOPED_TRACE(p.readAllStandardError().toStdString());
        EXPECT_EQ(said.value(0), QString("Unknown"));
        EXPECT_FALSE(DamageMark::remembered(file));
        EXPECT_TRUE(said.value(1).contains(QStringLiteral("데이터베이스 점검을 끝내지 못했습니다"))) << said.value(1).toStdString();
        EXPECT_TRUE(said.value(1).contains(QStringLiteral("점검이 도중에 끊겼습니다"))) << said.value(1).toStdString();
        EXPECT_TRUE(said.value(1).contains(QStringLiteral("전체를 점검합니다"))) << said.value(1).toStdString();
        DamageMark::clear(file);
    }
    EXPECT_GT(cut, 0);
}

// Pages of the engine's own tables that it meets as it opens the file (a
// page number torn past the file's end, a page of the wrong type, rows it
// cannot read) are damage, never a disk that failed: qvl-setup says what the
// checks say of damage and the way back, remembers it beside the file, and
// every later run refuses the same way.
TEST_F(SetupTest, DamagedSystemPagesMetOpeningTheFileAreToldAsDamageAndRemembered)
{
    const auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    const QString pristine = path("pristine.fdb");
    ASSERT_TRUE(QFile::copy(file, pristine));
    const QString dataDir = QFileInfo(file).absolutePath();
    // The engine's numbers of its own tables: 1 the database's row, 4 the
    // indexes, 6 the tables.
    struct Case {
        const char* name;
        int type, relation;
        bool pastTheEnd;   // the first slot names a page past the file's end
        double from, to;
    };
    const Case cases[] = {
        {"the tables' pointer page names a page past the end", 4, 6, true, 0, 0},
        {"the indexes' pointer page names a page past the end", 4, 4, true, 0, 0},
        {"the tables' pointer page zeroed", 4, 6, false, 0.0, 1.0},
        {"the database's row, its page half zeroed", 5, 1, false, 0.5, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(dataDir).entryList({"QVLData.fdb*"}, QDir::Files))
            QFile::remove(QDir(dataDir).filePath(f));
        ASSERT_TRUE(QFile::copy(pristine, file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const FilePages pages(file);
        const QList<int> found = pages.of(c.type, c.relation);
        ASSERT_FALSE(found.isEmpty());
        if (c.pastTheEnd) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(qint64(found.first()) * pages.size + 32);
            const quint32 past = quint32(pages.bytes.size() / pages.size + 5000);
            char bytes[4];
            qToLittleEndian(past, bytes);
            ASSERT_EQ(f.write(bytes, 4), 4);
        } else {
            damagePage(file, pages.size, found.first(), c.from, c.to, false);
        }
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(run(tool, {folder}, &out), 1) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << out.toStdString();
            EXPECT_TRUE(out.contains(QStringLiteral("데이터 백업 및 복원"))) << out.toStdString();
            EXPECT_FALSE(out.contains(QStringLiteral("디스크에 파일을 읽거나 쓰지"))) << out.toStdString();
            EXPECT_TRUE(DamageMark::remembered(file));
        }
    }
}

// qvl-setup killed while the engine checks the whole file (after an unclean
// end, with the comparison owed) leaves its notes as they were: the next run
// checks again and the book comes out ready, its kept sums as the rows give them.
TEST_F(SetupTest, AKillDuringTheWholeFileCheckLeavesTheNextRunToCheckAgain)
{
    const auto [tool, folder, file] = madeBooks();
    ASSERT_FALSE(file.isEmpty());
    QString out;
    execOn(file, DamagedPages::kStockRows);
    const QString sums = "select count(*) || ' ' || sum(sbt_qty) from StockTotal";
    const QString keptBefore = scalarOf(file, sums);
    const QString runNote = file + ".run", sumsNote = file + ".sums";
    QRandomGenerator rnd(20261217);
    const QString locks = path("locks");
    ASSERT_TRUE(QDir().mkpath(locks));
    int during = 0;
    for (int round = 0; round < 6; ++round) {
        for (const QString& n : {runNote, sumsNote}) {
            QFile f(n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The runs share an engine lock folder of their own: this test's own
        // engine keeps its folder's files mapped, and the engine does not set
        // up anew a file a live process maps, whatever a killed run left held
        // (data/EngineProbe.h).
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD_LOCK", locks);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, {folder});
        ASSERT_TRUE(p.waitForStarted(30000));
        QByteArray said;
        const QByteArray step = Maintenance::wholeCheckStep().toUtf8();
        while (!said.contains(step) && p.state() == QProcess::Running && p.waitForReadyRead(60000))
            said += p.readAll();
        QThread::msleep(static_cast<unsigned long>(rnd.bounded(30)));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(30000));
        said += p.readAll();
        if (!said.contains(DatabaseForward::schemaStep().toUtf8()))
            ++during;
        EXPECT_TRUE(QFile::exists(runNote)) << said.toStdString();
        EXPECT_TRUE(QFile::exists(sumsNote) || said.contains(KeptSumsCheck::stepName().toUtf8())) << said.toStdString();
    }
    EXPECT_GT(during, 0);
    QProcess last;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD_LOCK", locks);
    last.setProcessEnvironment(env);
    last.setProcessChannelMode(QProcess::MergedChannels);
    last.start(tool, {folder});
    ASSERT_TRUE(last.waitForFinished(300000));
    out = QString::fromUtf8(last.readAll());
    ASSERT_EQ(last.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("손상된 곳은 없었습니다."))) << out.toStdString();
    EXPECT_EQ(scalarOf(file, sums), keptBefore);
    EXPECT_FALSE(QFile::exists(runNote));
    EXPECT_FALSE(QFile::exists(sumsNote));
}

namespace {
QProcessEnvironment withLocks(const QString& locks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD_LOCK", locks);
    return env;
}

int runWith(const QString& tool, const QStringList& args, const QProcessEnvironment& env, QString* output)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    p.waitForFinished(-1);
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The mask a running process makes its files with ("0007"), from the system.
QString umaskOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Umask:"))
            return QString::fromLatin1(line.mid(6)).trimmed();
    return {};
}

// The rounds of the kill test below: QVL_FORWARD_KILLS when set (the long count
// is a manual run), a few by default.
int forwardKills()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QVL_FORWARD_KILLS", &ok);
    return ok && n > 0 ? n : 5;
}
}

// Another program that has the database open through an engine of its own
// (the engine's lock on the file refused) is named as that, with its name,
// never taken for a disk fault.
TEST_F(SetupTest, ToolNamesAnotherProgramHoldingTheDatabase)
{
    const QString tool = installTool(path("install"), true);
    const QString folder = path("held");
    QString out;
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const QString locks = path("locks");
    ASSERT_TRUE(QDir().mkpath(locks));
    const DbSettings s = DbSettings::load();
    QProcess isql;
    isql.setProcessEnvironment(withLocks(locks));
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start("isql-fb", {"-q", "-user", s.user, "-password", s.password, QDir(folder).filePath("Data/QVLData.fdb")});
    ASSERT_TRUE(isql.waitForStarted(30000));
    isql.write("select 'at' || 'tached' from rdb$database;\n");
    QByteArray said;
    while (!said.contains("attached") && isql.state() == QProcess::Running && isql.waitForReadyRead(60000))
        said += isql.readAll();
    ASSERT_TRUE(said.contains("attached")) << said.toStdString();

    EXPECT_EQ(runWith(tool, {folder}, withLocks(locks), &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("다른 프로그램이 데이터베이스 파일을 열어 두고 있어"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("isql-fb (프로세스 번호 %1)").arg(isql.processId()))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("디스크"))) << out.toStdString();

    isql.write("quit;\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    EXPECT_EQ(runWith(tool, {folder}, withLocks(locks), &out), 0) << out.toStdString();
}

// A folder of an earlier version (steps that make and drop tables, add
// columns and an index still to run, every live object to make again, an
// unclean end noted), its bringing forward killed at random moments: every
// next run comes back, or says a cause of its own, never the bare refusal.
TEST_F(SetupTest, KillsWhileAnOlderFolderIsBroughtForwardLeaveEveryNextRunBackOrNamingItsCause)
{
    const QString tool = installTool(path("install"), true);
    const QString older = path("older");
    QString out;
    ASSERT_EQ(run(tool, {older}, &out), 0) << out.toStdString();
    const QString olderFile = QDir(older).filePath("Data/QVLData.fdb");
    for (const char* sql : {"delete from SchemaStep where step_no in (136, 140, 141, 142)", "delete from SchemaLive",
                            "drop index ix_saleorgtotal_id", "alter table taxSale1 drop ts_issueUntil",
                            "alter table taxFreeSale1 drop ts_issueUntil", "drop table KeptSumsOwed"})
        execOn(olderFile, sql);
    const QString locks = path("locks");
    ASSERT_TRUE(QDir().mkpath(locks));
    // The kills fall inside a whole run's length, measured on a copy.
    qint64 lengthMs = 0;
    {
        const QString folder = path("measured");
        copyFolder(older, folder);
        QFile run(QDir(folder).filePath("Data/QVLData.fdb.run"));
        ASSERT_TRUE(run.open(QIODevice::WriteOnly));
        run.close();
        QElapsedTimer took;
        took.start();
        ASSERT_EQ(runWith(tool, {folder}, withLocks(locks), &out), 0) << out.toStdString();
        lengthMs = std::max<qint64>(took.elapsed(), 500);
        QDir(folder).removeRecursively();
    }
    QRandomGenerator rnd(20261218);
    const int rounds = forwardKills();
    int inside = 0, back = 0, named = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString folder = path(QStringLiteral("round%1").arg(round));
        copyFolder(older, folder);
        {
            QFile run(QDir(folder).filePath("Data/QVLData.fdb.run"));
            ASSERT_TRUE(run.open(QIODevice::WriteOnly));
        }
        QProcess p;
        p.setProcessEnvironment(withLocks(locks));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, {folder});
        ASSERT_TRUE(p.waitForStarted(30000));
        // Once it speaks, whatever mask it was started with, it makes its
        // files (the engine's too) kept from others.
        ASSERT_TRUE(p.waitForReadyRead(60000));
        EXPECT_EQ(umaskOf(p.processId()), QString("0007"));
        const int delayMs = int(rnd.bounded(lengthMs));
        p.waitForFinished(delayMs);
        const bool finished = p.state() != QProcess::Running;
        p.kill();
        p.waitForFinished(30000);
        const QString killed = QString::fromUtf8(p.readAll());
        inside += finished ? 0 : 1;
        QString next;
        const int rc = runWith(tool, {folder}, withLocks(locks), &next);
        // A kill damages nothing: a run that does not come back names a cause
        // of its own, never damage, never the bare refusal.
        EXPECT_TRUE(rc == 0
                    || (!next.contains(QStringLiteral("데이터베이스 엔진이 작업을 거절했습니다"))
                        && !next.contains(QStringLiteral("손상"))))
            << "round " << round << " killed at " << delayMs << " ms:\n" << killed.toStdString() << "\nnext run:\n"
            << next.toStdString();
        (rc == 0 ? back : named) += 1;
        if (rc == 0) {
            const QString file = QDir(folder).filePath("Data/QVLData.fdb");
            EXPECT_EQ(scalarOf(file, "select count(*) from SchemaStep where step_no in (136, 140, 141, 142)"), QString("4"));
            Attached like(file);
            EXPECT_TRUE(killsLeaveNoDamage(like.db, file)) << "round " << round << " killed at " << delayMs << " ms";
        }
        std::printf("round %d killed at %d ms %s: next run %s\n", round, delayMs,
                    finished ? "after the run" : "inside it", rc == 0 ? "came back" : qPrintable(next.simplified()));
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    std::printf("kills %d (inside a run %d): came back %d, named a cause %d\n", rounds, inside, back, named);
    EXPECT_GT(inside, 0);
}

// A table's making killed inside its commit, the index root the engine gave
// it never written (the disk keeps what that page held before): the pages
// listed under the next table number, which no table has, are what the kill
// left, not damage. The next run comes back, and the engine's full check of
// the file afterwards finds nothing the kill left but pages nothing holds.
TEST_F(SetupTest, ATableKilledInsideItsCommitIsNoDamageAndTheNextRunComesBack)
{
    const QString tool = installTool(path("install"), true);
    const QString folder = path("killed");
    QString out;
    ASSERT_EQ(run(tool, {folder}, &out), 0) << out.toStdString();
    const QString file = QDir(folder).filePath("Data/QVLData.fdb");
    // Pages a dropped table freed, which the engine gives again: what the
    // disk holds there is that table's rows (its first two pages a table
    // made since took).
    execOn(file, "create table Dropped (a integer not null, b varchar(200))");
    execOn(file, "execute block as declare i int = 0; begin while (i < 2000) do begin"
                 " insert into Dropped (a, b) values (:i, lpad('', 200, 'x')); i = i + 1; end end");
    execOn(file, "drop table Dropped");
    execOn(file, "create table MadeSince (a integer)");
    QByteArray before;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    const QString locks = path("locks");
    ASSERT_TRUE(QDir().mkpath(locks));
    const DbSettings s = DbSettings::load();
    QProcess child;
    child.setProcessEnvironment(withLocks(locks));
    child.start(QStringLiteral(HALF_MADE_CHILD), {file, s.user, s.password});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("commit\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("commit\n")) << child.readAllStandardError().toStdString();
    ASSERT_TRUE(KillChild::killOnceAsleep(child)) << child.readAllStandardOutput().toStdString();

    // The index root the engine gave the new table, found in the file (a
    // page of type 6 names its table at 16), not through the engine: a
    // reader would take the killed transaction's rows away.
    constexpr qint64 kPage = 4096;
    QByteArray killed;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        killed = f.readAll();
    }
    QSet<quint16> tables;
    for (qint64 n = 0; (n + 1) * kPage <= before.size(); ++n)
        if (uchar(before.at(n * kPage)) == 6)
            tables.insert(qFromLittleEndian<quint16>(before.constData() + n * kPage + 16));
    QList<qint64> roots;
    for (qint64 n = 0; (n + 1) * kPage <= killed.size(); ++n)
        if (uchar(killed.at(n * kPage)) == 6 && !tables.contains(qFromLittleEndian<quint16>(killed.constData() + n * kPage + 16)))
            roots << n;
    ASSERT_EQ(roots.size(), 1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(roots.first() * kPage));
        const QByteArray old = before.mid(roots.first() * kPage, kPage);
        f.write(old.size() == kPage ? old : QByteArray(kPage, '\0'));
    }
    {
        QFile run(file + ".run");
        ASSERT_TRUE(run.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(runWith(tool, {folder}, withLocks(locks), &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("손상된 곳은 없었습니다."))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(file + ".damage"));
    EXPECT_EQ(scalarOf(file, "select count(*) from rdb$pages p where not exists (select 1 from rdb$relations r"
                             " where r.rdb$relation_id = p.rdb$relation_id)"),
              QString("0"));
    Attached like(file);
    EXPECT_TRUE(killsLeaveNoDamage(like.db, file));
}
