#include "DamagedPages.h"
#include "ShellFixture.h"
#include "FirebirdServer.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"

#include "data/DamageMark.h"
#include "data/DamageNotice.h"
#include "data/DatabaseHeader.h"
#include "data/DbSettings.h"
#include "data/DM1.h"
#include "data/EngineCache.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "platform/AppPaths.h"
#include "setup/EngineServices.h"
#include "setup/PageConversion.h"
#include "shell/Backup.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QUuid>

#include <sys/stat.h>

namespace {

QString mainFileOf(const QString& folder)
{
    return AppPaths::join(folder, QStringLiteral("Data\\QVLData.fdb"));
}

QString refFileOf(const QString& folder)
{
    return AppPaths::join(folder, QStringLiteral("Data\\QVLDataSub.fdb"));
}


QString scalar(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    return q.text(q.record().fieldName(0)).trimmed();
}

int pageSizeOf(const QString& file)
{
    QSqlDatabase db = addDatabaseFile(QStringLiteral("pages-") + QUuid::createUuid().toString(QUuid::Id128), file);
    const QString name = db.connectionName();
    int size = 0;
    if (db.open()) {
        size = scalar(db, QStringLiteral("select mon$page_size from mon$database")).toInt();
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    return size;
}

struct Own {
    QString name = QStringLiteral("own-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    explicit Own(const QString& file) : db(addDatabaseFile(name, file)) {}
    bool open() { return db.open(); }
    ~Own()
    {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

}

class PageSizeTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Rows in the books, and the sums their triggers keep beside them.
        for (const char* sql : {
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin, mg_amt)"
                 " values ('S1', '2024-03-05', '2', 'P1', 2.5, 1000, 'TRS', 700)",
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('B1', '2024-02-01', '1', 'P1', 10, 'TRP')",
                 "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                 " values ('S1', '001', '2024-03-05', 'P1', 'A-1', '연필', 2.5, 2500, 250)"})
            Query(dm->main(), QString::fromUtf8(sql)).exec();
    }
    // The pair as an earlier version left it: pages of 8 KB.
    void makeOld()
    {
        dm->disconnectAll();
        remakeWithPages(mainFileOf(folder()), 8192);
        remakeWithPages(refFileOf(folder()), 8192);
        ASSERT_TRUE(dm->connectMain());
        ASSERT_TRUE(dm->connectRef());
        ASSERT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "8192");
    }
    QString rowsNow()
    {
        return scalar(dm->main(), "select (select count(*) from StockBook) || ' ' || (select count(*) from TransSale2)"
                                  " || ' ' || (select sum(sbt_qty) from StockTotal) || ' ' || (select count(*) from UserData)"
                                  " from rdb$database");
    }
    PageConversion conversion(bool withBackup = true)
    {
        const QString file = mainFileOf(folder());
        PageConversion::BackupRoutine backup;
        if (withBackup)
            backup = [this, file] {
                Backup::ensureBackupFolder();
                return BackupEngine(dm->main(), file).writeArchive(Backup::backupFolder(), Backup::archiveStem());
            };
        return PageConversion(dm->main(), file, backup, true);
    }
    void TearDown() override
    {
        PageConversion::failAt = {};
        DatabaseTest::TearDown();
    }
};

// What the set-up makes (the test template is made by the same code) has 4 KB
// pages and the cache of the same bytes as before; every index was made at that
// size, the longest keys (a customer's kind and name) included.
TEST_F(PageSizeTest, NewDatabasesHaveSmallPagesAndTheirCacheKeepsItsBytes)
{
    for (const QSqlDatabase& db : {dm->main(), dm->ref()}) {
        EXPECT_EQ(scalar(db, "select mon$page_size from mon$database"), "4096");
        EXPECT_EQ(scalar(db, "select mon$page_buffers from mon$database").toInt() * 4096, 512 * 8192);
        EXPECT_EQ(scalar(db, "select count(*) from rdb$indices where rdb$index_inactive = 1"), "0");
    }
    EXPECT_EQ(EngineCache::pages(), 1024);
    // A name of 200 four-byte characters fills the longest key there is.
    const QString longest = QString::fromUtf8("\xF0\x9D\x84\x9E").repeated(200);
    Query ins(dm->main(), "insert into Cust (cust_pk, cust_cat1, cust_name) values ('C-long', '1', :n)");
    ins.param("n", longest).exec();
    Query back(dm->main(), "select cust_name from Cust where cust_cat1 = '1' and cust_name = :n");
    back.param("n", longest).open();
    EXPECT_EQ(back.text("cust_name"), longest);
}

TEST_F(PageSizeTest, AnOldDatabaseIsCopiedToSmallPagesCheckedAndTheOldFileKept)
{
    makeOld();
    const QString before = rowsNow();
    const PageConversion::Result r = conversion().run();
    ASSERT_EQ(r.kind, PageConversion::Result::Converted) << r.message().toStdString();
    ASSERT_TRUE(dm->main().isOpen());
    EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "4096");
    EXPECT_EQ(scalar(dm->main(), "select mon$page_buffers from mon$database"), "1024");
    EXPECT_EQ(scalar(dm->main(), "select mon$sweep_interval from mon$database"), "0");
    EXPECT_EQ(rowsNow(), before);
    // The old file beside the new one, open to anyone who needs it; the backup in Backup.
    EXPECT_EQ(QFileInfo(r.kept).absolutePath(), QFileInfo(mainFileOf(folder())).absolutePath());
    EXPECT_EQ(pageSizeOf(r.kept), 8192);
    EXPECT_TRUE(QFileInfo(r.archive).isFile());
    EXPECT_EQ(QFileInfo(r.archive).absolutePath(), QFileInfo(Backup::backupFolder()).absoluteFilePath());
    // The new file owes its kept sums a comparison with its rows.
    QStringList expected{QFileInfo(r.kept).fileName(), "QVLData.fdb", "QVLData.fdb.sums", "QVLDataSub.fdb"};
    expected.sort();
    EXPECT_EQ(filesIn(QFileInfo(mainFileOf(folder())).absolutePath()), expected);
    EXPECT_TRUE(r.message().startsWith(QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸었습니다."))) << r.message().toStdString();
    // Saves go on in the new file; a second run finds nothing to do.
    Query(dm->main(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('B2', '2024-04-01', '1', 'P1', 1, 'TRP')").exec();
    EXPECT_EQ(scalar(dm->main(), "select sum(sbt_qty) from StockTotal where pd_pk = 'P1'").toDouble(), 85000.0);
    EXPECT_EQ(conversion().run().kind, PageConversion::Result::NotNeeded);
}

// What the conversion writes beside the database holds the whole book or names
// its files: no other account reads it, whatever the umask. The notes and the
// backup are the owner's alone, the copy has the database's mode.
TEST_F(PageSizeTest, WhatTheConversionWritesIsTheOwnersAloneWhateverTheUmask)
{
    makeOld();
    const QString data = QFileInfo(mainFileOf(folder())).absolutePath();
    struct Seen {
        QString file;
        QFile::Permissions mode;
    };
    std::vector<Seen> seen;
    const auto look = [&seen](const QString& dir, const QStringList& names) {
        for (const QFileInfo& fi : QDir(dir).entryInfoList(names, QDir::Files))
            seen.push_back({fi.fileName(), QFile::permissions(fi.filePath())});
    };
    PageConversion c = conversion();
    c.setProgress([&](const QString& step, double) {
        // Before the swap the copy is the engine's new file as it made it.
        if (step.endsWith(PageConversion::stepName(PageConversion::Step::Check)))
            look(data, {"*_4KB_*"});
        look(data, {"*.step", "*.step.lock", "*.sums"});
    });
    const mode_t was = ::umask(022);
    const PageConversion::Result r = c.run();
    ::umask(was);
    ASSERT_EQ(r.kind, PageConversion::Result::Converted) << r.message().toStdString();
    look(data, {"*.sums"});
    look(Backup::backupFolder(), {"*"});
    QStringList names;
    for (const Seen& s : seen)
        names << s.file;
    for (const char* kind : {".tmp", ".step", ".step.lock", ".sums", ".zip"})
        EXPECT_TRUE(names.join(' ').contains(QLatin1String(kind))) << kind << " " << names.join(' ').toStdString();
    // The copy is a database: the engine's group may read it, no one else.
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
    for (const Seen& s : seen)
        EXPECT_EQ(s.mode & (s.file.endsWith(".tmp") ? others : others | group), QFile::Permissions())
            << s.file.toStdString() << " " << std::hex << int(s.mode);
}

// A failure at any step leaves the old file in place, open, unchanged, with nothing
// beside it; the user is told which step failed.
TEST_F(PageSizeTest, AFailureAtAnyStepLeavesTheOldDatabaseInPlace)
{
    makeOld();
    const QString before = rowsNow();
    const QString data = QFileInfo(mainFileOf(folder())).absolutePath();
    const QStringList files = filesIn(data);
    const std::pair<PageConversion::Step, const char*> steps[] = {{PageConversion::Step::Backup, "단계: 백업"},
                                                                  {PageConversion::Step::Copy, "단계: 새 형식으로 복사"},
                                                                  {PageConversion::Step::Check, "단계: 복사본 검사"},
                                                                  {PageConversion::Step::Swap, "단계: 파일 교체"}};
    for (const auto& [step, told] : steps) {
        SCOPED_TRACE(told);
        PageConversion::failAt = [step](PageConversion::Step s) { return s == step; };
        const PageConversion::Result r = conversion().run();
        EXPECT_EQ(r.kind, PageConversion::Result::Failed);
        EXPECT_EQ(r.failedStep, step);
        EXPECT_TRUE(r.message().startsWith(QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸지 못했습니다.\r"
                                                          "기존 데이터베이스를 그대로 사용합니다.")));
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(told))) << r.message().toStdString();
        ASSERT_TRUE(dm->main().isOpen());
        EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "8192");
        EXPECT_EQ(rowsNow(), before);
        EXPECT_EQ(filesIn(data), files);
        // Open to every connection again: another one comes in.
        EXPECT_EQ(pageSizeOf(mainFileOf(folder())), 8192);
    }
}

// Sums kept beside the rows that the rows do not give (what a torn page left):
// the conversion goes on (it is not refused at every start), the new file owes
// a comparison, and the comparison makes them anew from its rows.
TEST_F(PageSizeTest, SumsTheRowsDoNotGiveAreComparedAfterTheConversionAndMadeAnew)
{
    makeOld();
    const QString before = rowsNow();
    Query(dm->main(), "update StockTotal set sbt_qty = sbt_qty + 10000 where pd_pk = 'P1'").exec();
    const PageConversion::Result r = conversion(false).run();
    ASSERT_EQ(r.kind, PageConversion::Result::Converted) << r.message().toStdString();
    EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "4096");
    const QString file = dm->main().databaseName();
    ASSERT_TRUE(KeptSumsCheck::owed(file));
    const KeptSumsCheck::Result sums = KeptSumsCheck::run(dm->main().connectionName(), file, {});
    EXPECT_EQ(sums.kind, KeptSumsCheck::Result::Kind::Remade) << sums.engineText.toStdString();
    EXPECT_TRUE(sums.tables.contains("StockTotal")) << sums.tables.join(' ').toStdString();
    EXPECT_FALSE(KeptSumsCheck::owed(file));
    EXPECT_TRUE(KeptTotals::differingKinds(dm->main()).empty());
    EXPECT_EQ(rowsNow(), before);
}

// The engine's refusals reach the user in Korean; its own words go to the log.
TEST(EngineReasonTest, EngineRefusalsAreSaidInKorean)
{
    const std::pair<const char*, const char*> cases[] = {
        {"I/O error during \"write\" operation for file \"/x/QVLData_4KB_1.tmp\" Error while trying to write to file No space left on device",
         "저장공간이 부족합니다"},
        {"free disk space exhausted", "저장공간이 부족합니다"},
        {"I/O error during \"read\" operation for file \"x\" Error while trying to read from file Input/output error",
         "디스크에 파일을 읽거나 쓰지 못했습니다"},
        {"action cancelled by trigger (3) to preserve data integrity Cannot deactivate index used by a PRIMARY/UNIQUE constraint",
         "색인을 만들지 못했습니다"},
        {"lock time-out on wait transaction object /x/QVLData.fdb is in use", "다른 PC나 프로그램이"},
        {"Database is already in the physical backup mode", "다시 시작하면 정리됩니다"},
        {"트랜잭션을 시작할 수 없음 Error reading data from the connection.", "서버와의 연결이 끊어졌습니다"},
        {"Connection is not open.", "서버와의 연결이 끊어졌습니다"},
        // The engine ended the attachment itself: no server was lost.
        {"Unable to execute query connection shutdown", "데이터베이스 엔진이 작업 도중 연결을 닫았습니다"},
        {"Error writing data to the connection. send_packet/send", "서버와의 연결이 끊어졌습니다"},
        {"database /x/QVLData.fdb shutdown Error opening database", "정비 작업 때문에 닫혀 있습니다"},
        {"database shutdown unsuccessful", "다른 PC나 프로그램이"},
        {"something the engine never said before", "데이터베이스 엔진이 작업을 거절했습니다"},
        // Another process has the file open with an engine of its own.
        {"I/O error during \"lock\" operation for file \"/x/QVLData.fdb\" Database already opened with engine instance, "
         "incompatible with current",
         "다른 프로그램이 데이터베이스 파일을 열어 두고 있어"},
        {"I/O error during \"lock\" operation for file \"/x/QVLData.fdb\" Error while trying to open file "
         "Resource temporarily unavailable",
         "다른 프로그램이 데이터베이스 파일을 열어 두고 있어"},
        {"I/O error during \"lock\" operation for file \"/x/QVLData.fdb\" Error while trying to open file Input/output error",
         "디스크에 파일을 읽거나 쓰지 못했습니다"},
        // A page number torn past the file's end, and the engine's other
        // words for pages it cannot read: damage, not the disk.
        {"I/O error during \"read\" operation for file \"/x/QVLData.fdb\" File size is less than expected", "손상되어"},
        {"page 16 is of wrong type (expected data, found pointer)", "손상되어"},
        {"internal Firebird consistency check (wrong record length (183), file: vio.cpp line: 1466)", "손상되어"},
        {"checksum error on database page 45", "손상되어"},
        {"record 12 is corrupt", "손상되어"},
    };
    for (const auto& [engine, korean] : cases) {
        const QString said = engineReasonInKorean(QString::fromUtf8(engine));
        EXPECT_TRUE(said.contains(QString::fromUtf8(korean))) << engine << " -> " << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();
    }
}

// A connection through a server that went away before the conversion asks
// anything (the server stopped): a file of the program's page size is left
// alone, and one of larger pages is refused with that reason, in Korean.
TEST_F(PageSizeTest, AConnectionLostBeforehandNeverOffersAConversionAndSaysWhy)
{
    const QString file = QFileInfo(mainFileOf(folder())).absoluteFilePath();
    const DbSettings s = DbSettings::load();
    for (const int pages : {4096, 8192}) {
        SCOPED_TRACE(pages);
        if (pages != 4096)
            makeOld();
        dm->disconnectAll();
        FirebirdServer server;
        QString why;
        if (!server.start(&why))
            GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
        const QString name = QStringLiteral("through-server-") + QString::number(pages);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(3050);
            db.setDatabaseName(file);
            db.setUserName(s.user);
            db.setPassword(s.password);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            server.stop();
            const PageConversion::Result r = PageConversion(db, file, {}, false).run();
            if (pages == 4096) {
                EXPECT_EQ(r.kind, PageConversion::Result::NotNeeded) << r.message().toStdString();
            } else {
                EXPECT_EQ(r.kind, PageConversion::Result::Failed);
                EXPECT_TRUE(r.reason.contains(QStringLiteral("연결이 끊어졌습니다"))) << r.reason.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        EXPECT_EQ(pageSizeOf(file), pages);
    }
}

// The engine's restore keeps its new file shut while it works and opens it as
// its last act: a copy still shut when the restore has ended is opened before
// the copy is counted or put in place.
TEST_F(PageSizeTest, ACopyTheRestoreLeftShutIsOpenedBeforeItIsUsed)
{
    const QSqlDatabase like = dm->main();
    EngineServices::restoreEnded = [like](const QString& database) { EngineServices(like).shut(database); };
    QString error;
    const QString copy = PageConversion::copyAtPageSize(like, mainFileOf(folder()), &error);
    EngineServices::restoreEnded = {};
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_EQ(DatabaseHeader::of(copy).shutdown, DatabaseHeader::Shutdown::None);
    EXPECT_EQ(pageSizeOf(copy), 4096);
    QFile::remove(copy);
}

TEST_F(PageSizeTest, AnotherConnectionLeavesTheOldDatabaseAsItIs)
{
    makeOld();
    QSqlDatabase other = addDatabaseFile("other-pc", mainFileOf(folder()));
    ASSERT_TRUE(other.open());
    const PageConversion::Result r = conversion().run();
    EXPECT_EQ(r.kind, PageConversion::Result::OthersConnected);
    EXPECT_TRUE(r.message().contains(QStringLiteral("다른 PC가 접속해 있어 바꾸지 못했습니다."))) << r.message().toStdString();
    EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "8192");
    EXPECT_TRUE(filesIn(Backup::backupFolder()).isEmpty());
    other.close();
}

// A database of 8 KB pages with a garbled record directory reads fewer rows
// with no error, and its copy would hold fewer lines without a trace: it is
// validated first, neither converted nor used, the damage is remembered and
// the user is told the way back as every later start tells it; nothing is
// written, no file but the damage's note is made beside it.
TEST_F(PageSizeTest, ADamagedDatabaseIsNeitherConvertedNorUsed)
{
    {
        Transaction tx(dm->main());
        QSqlQuery q(dm->main());
        ASSERT_TRUE(q.exec(DamagedPages::kStockRows))
            << q.lastError().text().toStdString();
        tx.commit();
    }
    makeOld();
    const int relation = scalar(dm->main(), "select rdb$relation_id from rdb$relations where rdb$relation_name = 'STOCKBOOK'").toInt();
    const QString file = mainFileOf(folder());
    dm->disconnectAll();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(DamagedPages::pageSize(bytes), 8192);
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Data, relation, -1, 2);
        ASSERT_GE(at, 0);
        // The directory follows the data page's header of 24 bytes.
        f.seek(at + 24);
        ASSERT_EQ(f.write(QByteArray(16, '\x7f')), 16);
    }
    ASSERT_TRUE(dm->connectMain());
    const QStringList dataBefore = filesIn(QFileInfo(file).absolutePath());

    const PageConversion::Result r = conversion().run();
    EXPECT_EQ(r.kind, PageConversion::Result::Damaged);
    EXPECT_TRUE(r.message().contains(QStringLiteral("자료가 저장된 부분: 재고 자료"))) << r.message().toStdString();
    EXPECT_TRUE(r.message().contains(DamageNotice::message(file, Backup::backupFolder()))) << r.message().toStdString();
    EXPECT_TRUE(DamageMark::remembered(file));
    EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "8192");
    QStringList made = filesIn(QFileInfo(file).absolutePath());
    made.removeOne(QFileInfo(file).fileName() + QStringLiteral(".damage"));
    EXPECT_EQ(made, dataBefore);
    EXPECT_TRUE(filesIn(Backup::backupFolder()).isEmpty());
}

// An archive of an earlier version holds a database of 8 KB pages: the restore
// puts its copy at 4 KB in place.
TEST_F(PageSizeTest, ARestoredOldArchiveHasSmallPages)
{
    makeOld();
    const QString before = rowsNow();
    BackupEngine engine(dm->main(), mainFileOf(folder()));
    Backup::ensureBackupFolder();
    const QString archive = engine.writeArchive(Backup::backupFolder(), "old");
    Query(dm->main(), "delete from StockBook").exec();
    const QString prepared = engine.extractForRestore(archive);
    engine.replaceDatabase(prepared);
    EXPECT_EQ(scalar(dm->main(), "select mon$page_size from mon$database"), "4096");
    EXPECT_EQ(rowsNow(), before);
    EXPECT_EQ(filesIn(QFileInfo(mainFileOf(folder())).absolutePath()), (QStringList{"QVLData.fdb", "QVLDataSub.fdb"}));
}

// At sign-in on the main PC both databases are brought to 4 KB pages and the user is told.
TEST_F(ShellTest, SignInOnTheMainPcBringsOldDatabasesToSmallPages)
{
    remakeWithPages(mainFileOf(folder()), 8192);
    remakeWithPages(refFileOf(folder()), 8192);
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸었습니다.")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("이전 기준정보 파일: "))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("프로그램이 정상적으로 작동하는 것을 확인한 뒤 지워도 됩니다.")))
        << messages.last().toStdString();
    EXPECT_FALSE(frmLogIn);
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
    for (const QSqlDatabase& db : {dm->main(), dm->ref()}) {
        Query q(db, "select mon$page_size as n from mon$database");
        q.open();
        EXPECT_EQ(q.text("n"), "4096");
    }
}
