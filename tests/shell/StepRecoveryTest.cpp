#include "ShellFixture.h"
#include "FirebirdServer.h"
#include "KillChild.h"

#include "data/DatabaseHeader.h"
#include "data/DbSettings.h"
#include "data/DM1.h"
#include "data/EngineValidation.h"
#include "data/Query.h"
#include "data/StepNote.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"
#include "setup/BackupEngine.h"
#include "setup/EngineServices.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"
#include "setup/StepRecovery.h"
#include "shell/Backup.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <signal.h>
#include <cstdio>

// A maintenance step stopped midway (killed, power lost) leaves the database
// as the program can work with it: the next start reaches the signed-in state
// with the database online, whole, its figures unchanged, open to another PC,
// and the next backup works.
namespace {

namespace Key = StepRecovery::Key;

QString mainFileOf(const QString& folder)
{
    return QFileInfo(AppPaths::join(folder, QStringLiteral("Data\\QVLData.fdb"))).absoluteFilePath();
}

QString refFileOf(const QString& folder)
{
    return QFileInfo(AppPaths::join(folder, QStringLiteral("Data\\QVLDataSub.fdb"))).absoluteFilePath();
}

// A connection of the test's own to a file, closed and removed when it goes.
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

void exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

QString scalar(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    return q.text(q.record().fieldName(0)).trimmed();
}

// The books' figures the steps must leave as they were.
QString figures(const QSqlDatabase& db)
{
    return scalar(db, "select (select count(*) from StockBook) || ' ' || (select count(*) from TransSale2)"
                      " || ' ' || coalesce((select sum(sbt_qty) from StockTotal), 0) || ' ' || (select count(*) from UserData)"
                      " || ' ' || (select count(*) from Cust) from rdb$database");
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
}

// The file as an END BACKUP that met another attachment's start leaves it (the
// engine says nothing): frozen in its header with the delta beside it, and the
// row the statement needs gone. Written once the engine has let the file go.
void leaveFrozenWithoutItsRow(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    bool free = false;
    for (int i = 0; i < 600 && !free; ++i) {
        free = ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0;
        if (!free)
            QThread::msleep(50);
    }
    ASSERT_TRUE(free) << "the engine still has the file open";
    const QByteArray head = f.read(64);
    ASSERT_EQ(head.size(), 64);
    const quint16 pageSize = qFromLittleEndian<quint16>(head.constData() + 16);
    const quint16 flags = (qFromLittleEndian<quint16>(head.constData() + 42) & ~0x0C00) | 0x0400;
    char word[2];
    qToLittleEndian<quint16>(flags, word);
    ASSERT_TRUE(f.seek(42));
    ASSERT_EQ(f.write(word, 2), 2);
    f.flush();
    // The delta as the engine begins it: an empty allocation page.
    QFile delta(file + ".delta");
    ASSERT_TRUE(delta.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(delta.write(QByteArray(pageSize, '\0')), pageSize);
    ::flock(f.handle(), LOCK_UN);
}

// What a step may leave behind and must not: copies, deltas, unfinished archives, notes.
QStringList leftovers(const QString& folder)
{
    QStringList out;
    const QDir data(QFileInfo(mainFileOf(folder)).absolutePath());
    out << data.entryList({"*.tmp", "*.fbk", "*.delta", "*.before-restore*", "*.step", "QVLData_restore_*"}, QDir::Files);
    out << QDir(Backup::backupFolder()).entryList({"*.part", "*.part.*"}, QDir::Files);
    return out;
}

}

class StepRecoveryTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Own db(mainFileOf(folder()));
        ASSERT_TRUE(db.open());
        for (const char* sql : {
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, pd_price, sb_origin, mg_amt)"
                 " values ('S1', '2024-03-05', '2', 'P1', 2.5, 1000, 'TRS', 700)",
                 "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) values ('B1', '2024-02-01', '1', 'P1', 10, 'TRP')",
                 "insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                 " values ('S1', '001', '2024-03-05', 'P1', 'A-1', '연필', 2.5, 2500, 250)",
                 "insert into Cust (cust_pk, cust_cat1, cust_name) values ('C1', '1', '가나상사')"})
            exec(db.db, QString::fromUtf8(sql));
        before = figures(db.db);
        Backup::ensureBackupFolder();
    }

    // After the start: signed in, online, whole, the same figures, another
    // attachment and the next backup work, nothing left beside the database.
    void expectUsable()
    {
        const QString file = mainFileOf(folder());
        EXPECT_FALSE(frmLogIn) << messages.texts.join(" | ").toStdString();
        EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
        ASSERT_TRUE(dm->main().isOpen());
        for (const QString& f : {file, refFileOf(folder())}) {
            const DatabaseHeader h = DatabaseHeader::of(f);
            EXPECT_TRUE(h.read);
            EXPECT_EQ(h.shutdown, DatabaseHeader::Shutdown::None) << f.toStdString();
            EXPECT_EQ(h.backup, DatabaseHeader::Backup::Normal) << f.toStdString();
        }
        const EngineValidation::Report v = EngineValidation::validate(dm->main());
        EXPECT_TRUE(v.clean()) << v.failure.toStdString() << v.lines.join(" | ").toStdString();
        EXPECT_EQ(figures(dm->main()), before);
        {
            Own other(file);
            EXPECT_TRUE(other.open()) << other.db.lastError().text().toStdString();
        }
        try {
            const QString archive = BackupEngine(dm->main(), file).writeArchive(Backup::backupFolder(), "after");
            EXPECT_TRUE(QFileInfo(archive).isFile());
        } catch (const BackupError& e) {
            ADD_FAILURE() << "next backup: " << e.message().toStdString();
        }
        EXPECT_EQ(leftovers(folder()), QStringList());
    }

    QString before;
};

// A start on a database left in each state by a step of this program (and by
// an earlier version, which noted nothing) puts it right and signs in.
struct LeftState {
    const char* name;
    bool noted;
    std::function<void(const QString& folder, StepNote* note)> make;
    const char* told;
    const char* named = nullptr;   // also said, when set
};

class LeftStateTest : public StepRecoveryTest, public ::testing::WithParamInterface<int> {};

namespace {
const QList<LeftState>& leftStates()
{
    static const QList<LeftState> states = {
        {"shut down single-user with the conversion's copies, noted", true,
         [](const QString& folder, StepNote* note) {
             const QString file = mainFileOf(folder);
             const QString copy = QFileInfo(file).absolutePath() + "/QVLData_4KB_0badc0de.tmp";
             const QString fbk = QFileInfo(file).absolutePath() + "/QVLData_4KB_0badc0de.fbk";
             note->set(Key::kConversionFile, file);
             note->set(Key::kConversionDatabase, file);
             note->set(Key::kConversionCopy, copy);
             note->set(Key::kConversionFbk, fbk);
             touch(copy);
             touch(fbk);
             Own like(file);
             EngineServices(like.db).shut(file);
         },
         "바꾸기 전 상태로 되돌리고"},
        {"shut down single-user with the conversion's copies, by an earlier version", false,
         [](const QString& folder, StepNote*) {
             const QString file = mainFileOf(folder);
             touch(QFileInfo(file).absolutePath() + "/QVLData_4KB_1badc0de.tmp");
             touch(QFileInfo(file).absolutePath() + "/QVLData_4KB_1badc0de.fbk");
             Own like(file);
             EngineServices(like.db).shut(file);
         },
         "바꾸기 전 상태로 되돌리고"},
        {"the conversion's swap cut between its renames", true,
         [](const QString& folder, StepNote* note) {
             const QString file = mainFileOf(folder);
             const QString kept = QFileInfo(file).absolutePath() + "/QVLData_8KB_20240101000000.fdb";
             const QString copy = QFileInfo(file).absolutePath() + "/QVLData_4KB_2badc0de.tmp";
             note->set(Key::kConversionFile, file);
             note->set(Key::kConversionDatabase, file);
             note->set(Key::kConversionCopy, copy);
             note->set(Key::kConversionKept, kept);
             {
                 Own like(file);
                 EngineServices(like.db).shut(file);
             }
             ASSERT_TRUE(QFile::rename(file, kept));
             touch(copy);
         },
         "바꾸기 전 상태로 되돌리고"},
        {"in the backup state with a delta and an unfinished archive, noted", true,
         [](const QString& folder, StepNote* note) {
             const QString file = mainFileOf(folder);
             const QString part = AppPaths::join(Backup::backupFolder(), "QVLData_20240101000000.0badc0de.part");
             note->set(Key::kBackupPart, part);
             note->set(Key::kBackupFrozen, "1");
             // Killed while zipping: the zip library's own file beside the archive's name.
             touch(part + ".Ab12Cd");
             Own db(file);
             ASSERT_TRUE(db.open());
             exec(db.db, "ALTER DATABASE BEGIN BACKUP");
             // Writes go to the delta while the main file is frozen.
             exec(db.db, "insert into UserData (ud_pk, ud_id) values ('delta-row', 'delta')");
             exec(db.db, "delete from UserData where ud_pk = 'delta-row'");
         },
         // The unfinished file named as it was on the disk.
         "백업 상태를 풀었습니다", "QVLData_20240101000000.0badc0de.part.Ab12Cd"},
        {"in the backup state with a delta, by an earlier version", false,
         [](const QString& folder, StepNote*) {
             Own db(mainFileOf(folder));
             ASSERT_TRUE(db.open());
             exec(db.db, "ALTER DATABASE BEGIN BACKUP");
             exec(db.db, "insert into UserData (ud_pk, ud_id) values ('delta-row', 'delta')");
             exec(db.db, "delete from UserData where ud_pk = 'delta-row'");
         },
         "백업 상태를 풀었습니다"},
        {"frozen without the row an end took away, noted", true,
         [](const QString& folder, StepNote* note) {
             note->set(Key::kBackupFrozen, "1");
             leaveFrozenWithoutItsRow(mainFileOf(folder));
         },
         "백업 상태를 풀었습니다"},
        {"a restore's swap cut between its renames", true,
         [](const QString& folder, StepNote* note) {
             const QString file = mainFileOf(folder);
             const QString aside = file + ".before-restore";
             const QString prepared = QFileInfo(file).absolutePath() + "/QVLData_restore_AbCdEf.tmp";
             note->set(Key::kRestoreAside, aside);
             note->set(Key::kRestorePrepared, prepared);
             touch(prepared);
             ASSERT_TRUE(QFile::rename(file, aside));
         },
         "복원하기 전의 데이터베이스를 제자리에 되돌렸습니다"},
    };
    return states;
}
}

TEST_P(LeftStateTest, AStartPutsTheDatabaseRightAndSignsIn)
{
    const LeftState& s = leftStates().at(GetParam());
    SCOPED_TRACE(s.name);
    const QString file = mainFileOf(folder());
    {
        StepNote note(file);
        ASSERT_TRUE(note.held());
        s.make(folder(), &note);
        if (!s.noted)
            for (const QString& key : note.lines().keys())
                note.clear(key);
    }
    if (QFileInfo::exists(file)) {
        const DatabaseHeader h = DatabaseHeader::of(file);
        EXPECT_TRUE(h.shutdown != DatabaseHeader::Shutdown::None || h.backup != DatabaseHeader::Backup::Normal);
    }
    EXPECT_EQ(QFileInfo::exists(StepNote::notePath(file)), s.noted);

    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("정비 작업 도중 끝났습니다"))) << messages.texts.join(" | ").toStdString();
    for (const char* told : {s.told, s.named})
        if (told) {
            EXPECT_TRUE(messages.texts.first().contains(QString::fromUtf8(told))) << messages.texts.join(" | ").toStdString();
        }
    expectUsable();
    EXPECT_FALSE(QFileInfo::exists(file + ".delta"));
}

INSTANTIATE_TEST_SUITE_P(States, LeftStateTest, ::testing::Range(0, 7));

// A conversion that had swapped its files, killed while it took its note's
// lines away one by one (the file's line goes first): what is left of each
// note is still put right and goes, and the old file is named.
TEST_F(StepRecoveryTest, ANoteLeftWithSomeOfAConversionsLinesIsPutRight)
{
    const QString file = mainFileOf(folder());
    const QString dir = QFileInfo(file).absolutePath();
    const QString kept = dir + "/QVLData_8KB_20240101000000.fdb";
    ASSERT_TRUE(QFile::copy(file, kept));
    {
        StepNote note(file);
        ASSERT_TRUE(note.held());
        note.set(Key::kConversionDatabase, file);
        note.set(Key::kConversionCopy, dir + "/QVLData_4KB_3badc0de.tmp");
        note.set(Key::kConversionFbk, dir + "/QVLData_4KB_3badc0de.fbk");
        note.set(Key::kConversionKept, kept);
    }
    const QString ref = refFileOf(folder());
    {
        StepNote note(ref);
        ASSERT_TRUE(note.held());
        note.set(Key::kConversionKept, dir + "/QVLDataSub_8KB_20240101000000.fdb");
    }
    ASSERT_TRUE(QFileInfo::exists(StepNote::notePath(file)));
    ASSERT_TRUE(QFileInfo::exists(StepNote::notePath(ref)));

    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("새 파일은 이미 제자리에 있었습니다"))) << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(messages.texts.first().contains(QDir::toNativeSeparators(kept))) << messages.texts.join(" | ").toStdString();
    expectUsable();
    EXPECT_TRUE(QFileInfo::exists(kept));
}

// A program still in the middle of its step holds the note: another start
// leaves its database alone.
TEST_F(StepRecoveryTest, AStepUnderWayInAnotherProgramIsLeftAlone)
{
    const QString file = mainFileOf(folder());
    QProcess child;
    // The child holds the note while it backs up; it is stopped, not killed, mid-step.
    child.start(QStringLiteral(STEP_CHILD), {folder(), QStringLiteral("exit")});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(StepNote::notePath(file)) && child.state() == QProcess::Running && t.elapsed() < 60000)
        QThread::msleep(1);
    if (child.state() != QProcess::Running)
        GTEST_SKIP() << "the backup ended before it could be caught";
    ::kill(child.processId(), SIGSTOP);
    {
        Own like(file);
        const StepRecovery::Outcome o = StepRecovery::recover(like.db, file, true);
        EXPECT_TRUE(o.busy);
        EXPECT_FALSE(o.found());
    }
    EXPECT_TRUE(QFileInfo::exists(StepNote::notePath(file)));
    ::kill(child.processId(), SIGCONT);
    child.waitForFinished(60000);
}

namespace {
// A step child started and waited for until it says it began.
bool startChild(QProcess& child, const QStringList& args)
{
    child.start(QStringLiteral(STEP_CHILD), args);
    if (!child.waitForStarted(30000))
        return false;
    QByteArray out;
    while (!out.contains("begin\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    return out.contains("begin\n");
}
}

// A program killed while it held the note holds nothing from that moment, even
// when its process id has gone to another live program of the same name (as the
// system may give it out again): the next start undoes the step at once.
TEST_F(StepRecoveryTest, ANoteOfAKilledProgramIsTakenAtOnceWhateverHasItsProcessId)
{
    const QString file = mainFileOf(folder());
    const QString part = AppPaths::join(Backup::backupFolder(), "QVLData_20240101000000.0badc0de.part");
    touch(part);
    QProcess holder, sameName;
    ASSERT_TRUE(startChild(holder, {folder(), "hold", part})) << holder.readAllStandardError().toStdString();
    {
        // Alive, it holds the note.
        Own like(file);
        EXPECT_TRUE(StepRecovery::recover(like.db, file, true).busy);
        EXPECT_TRUE(QFileInfo::exists(part));
    }
    ASSERT_TRUE(startChild(sameName, {folder(), "idle"}));
    KillChild::outsideEngineLocks(holder);
    ASSERT_TRUE(holder.waitForFinished(30000));
    // What a lock written as a process id said after the kill, once the id went
    // to a live program of the holder's name.
    {
        QFile lock(StepNote::lockPath(file));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(QByteArray::number(sameName.processId()) + "\n" + QFileInfo(QStringLiteral(STEP_CHILD)).fileName().toUtf8() + "\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId()
                   + "\n");
    }
    {
        Own like(file);
        const StepRecovery::Outcome o = StepRecovery::recover(like.db, file, true);
        EXPECT_FALSE(o.busy);
        EXPECT_TRUE(o.message().contains(QStringLiteral("끝나지 않은 백업파일을 지웠습니다"))) << o.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_FALSE(QFileInfo::exists(StepNote::notePath(file)));
    KillChild::outsideEngineLocks(sameName);
    sameName.waitForFinished(30000);
}

// A database left shut down by a step killed on the main PC: another PC,
// which cannot tell whether the step still runs there, is told in Korean that
// the main PC puts it right and leaves it shut; the main PC's start opens it,
// and the other PC gets in again.
TEST_F(StepRecoveryTest, AnotherPcMeetingADatabaseLeftShutIsSentToTheMainPc)
{
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    TfrmDM1::setForceEmbedded(false);
    struct Back {
        ~Back()
        {
            HostInfo::setElsewhereForTests(QString());
            TfrmDM1::setForceEmbedded(true);
        }
    } back;
    const QString file = mainFileOf(folder());
    // The shutdown mode another PC's attachment sees (-1: refused).
    const auto otherPcSees = [&file] {
        const DbSettings s = DbSettings::load();
        const QString name = QStringLiteral("other-pc-") + QUuid::createUuid().toString(QUuid::Id128);
        int mode = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(3050);
            db.setDatabaseName(file);
            db.setUserName(s.user);
            db.setPassword(s.password);
            if (db.open())
                mode = scalar(db, "select mon$shutdown_mode from mon$database").toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return mode;
    };

    QProcess mainPc;
    ASSERT_TRUE(startChild(mainPc, {folder(), "shut"})) << mainPc.readAllStandardError().toStdString();
    KillChild::outsideEngineLocks(mainPc);
    ASSERT_TRUE(mainPc.waitForFinished(30000));
    ASSERT_EQ(DatabaseHeader::of(file).shutdown, DatabaseHeader::Shutdown::Single);

    // The other PC reaches the same server from elsewhere.
    HostInfo::setElsewhereForTests(QStringLiteral("127.0.0.1"));
    frmLogIn->edSip->setText(QStringLiteral("127.0.0.1"));
    frmLogIn->edSPath->setText(folder());
    signIn("client1", templateInitialPassword());
    EXPECT_TRUE(frmLogIn);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("서버 PC에서 프로그램을 시작하십시오"))) << messages.last().toStdString();
    EXPECT_FALSE(messages.last().contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}")))) << messages.last().toStdString();
    EXPECT_EQ(DatabaseHeader::of(file).shutdown, DatabaseHeader::Shutdown::Single);
    EXPECT_FALSE(frmDM1->mainConnected());

    // The main PC starts: the step's note is no live program's, the database opens.
    HostInfo::setElsewhereForTests(QString());
    messages.texts.clear();
    frmLogIn->edSip->setText(QStringLiteral("localhost"));
    signIn("client1", templateInitialPassword());
    EXPECT_FALSE(frmLogIn) << messages.texts.join(" | ").toStdString();
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("정비 작업 도중 끝났습니다"))) << messages.texts.join(" | ").toStdString();
    EXPECT_EQ(DatabaseHeader::of(file).shutdown, DatabaseHeader::Shutdown::None);
    EXPECT_EQ(otherPcSees(), 0);
    frmDM1->disconnectAll();
}

// An END BACKUP that met another attachment's start returns without error yet
// leaves the file frozen and the statement's row gone: ending it again puts the
// row back first, merges the delta, and what was written meanwhile stays.
TEST_F(StepRecoveryTest, ABackupStateAnEndLeftWithoutItsRowIsEndedKeepingWhatWasWritten)
{
    const QString file = mainFileOf(folder());
    leaveFrozenWithoutItsRow(file);
    {
        Own db(file);
        ASSERT_TRUE(db.open()) << db.db.lastError().text().toStdString();
        ASSERT_EQ(scalar(db.db, "select mon$backup_state from mon$database"), "1");
        ASSERT_EQ(scalar(db.db, "select count(*) from rdb$files"), "0");
        exec(db.db, "insert into Cust (cust_pk, cust_cat1, cust_name) values ('C2', '1', '다라상사')");
        QString why;
        EXPECT_TRUE(BackupEngine::endBackupState(db.db, &why)) << why.toStdString();
        EXPECT_EQ(scalar(db.db, "select mon$backup_state from mon$database"), "0");
    }
    EXPECT_FALSE(QFileInfo::exists(file + ".delta"));
    Own again(file);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(scalar(again.db, "select count(*) from Cust where cust_pk = 'C2'"), "1");
    // The next backup freezes and ends as usual.
    Backup::ensureBackupFolder();
    EXPECT_NO_THROW(QFile::remove(BackupEngine(again.db, file).writeArchive(Backup::backupFolder(), "after")));
    EXPECT_EQ(leftovers(folder()), QStringList());
}

// The restore's file beside the database is named in the step's note before
// its first byte exists: whatever moment a kill meets, the next start knows
// every file the restore made (it removes what the note names).
TEST_F(StepRecoveryTest, TheRestoresFileIsNamedInTheNoteBeforeItExists)
{
    const QString file = mainFileOf(folder());
    Own db(file);
    ASSERT_TRUE(db.open());
    Backup::ensureBackupFolder();
    const QString archive = BackupEngine(db.db, file).writeArchive(Backup::backupFolder(), "source");
    ASSERT_FALSE(QFileInfo::exists(StepNote::notePath(file)));

    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                                  IN_CREATE | IN_MOVED_TO),
              0);
    const QString prepared = BackupEngine(db.db, file).extractForRestore(archive);
    // The folder's files as they came to be, in order.
    QStringList appeared;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0)
                appeared << QString::fromLocal8Bit(e->name);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    ::close(watch);
    const QString note = QFileInfo(StepNote::notePath(file)).fileName();
    const qsizetype noted = appeared.indexOf(note);
    qsizetype made = -1;
    for (qsizetype i = 0; i < appeared.size() && made < 0; ++i)
        if (appeared[i].startsWith(QLatin1String("QVLData_restore_")))
            made = i;
    ASSERT_GE(made, 0) << appeared.join(' ').toStdString();
    EXPECT_TRUE(noted >= 0 && noted < made) << appeared.join(' ').toStdString();
    EXPECT_EQ(StepNote::read(file).value(QLatin1String(Key::kRestorePrepared)), prepared);

    BackupEngine(db.db, file).discardPrepared(prepared);
    EXPECT_FALSE(QFileInfo::exists(prepared));
    EXPECT_EQ(leftovers(folder()), QStringList());
}

// The sign-in of a folder of an earlier version (steps that make and drop
// tables, add columns and an index still to run, every live object to make
// again, an unclean end noted) killed at a random moment: the next sign-in
// comes back, or says a cause of its own, never the bare refusal. The rounds
// come from QVL_FORWARD_KILLS when the tests are listed (a few by default).
namespace {
int forwardKills()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QVL_FORWARD_KILLS", &ok);
    return ok && n > 0 ? n : 3;
}
}

// The engine probe ends with the program that started it: one left by a
// program killed meanwhile held the database file, and the next sign-in
// found it in use by another engine ("접속할 수 없습니다").
TEST(AttachProbe, EndsWithTheProgramThatStartedIt)
{
    // A starter whose probe waits for the account on its input.
    QProcess starter;
    starter.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 600 | \"$0\" /nonexistent.fdb"),
                                             QStringLiteral(ATTACH_PROBE)});
    ASSERT_TRUE(starter.waitForStarted(30000));
    const QString exe = QFileInfo(QStringLiteral(ATTACH_PROBE)).canonicalFilePath();
    const auto children = [&starter] {
        QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(starter.processId()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(' ', Qt::SkipEmptyParts) : QStringList();
    };
    qint64 probe = 0;
    QList<qint64> others;
    for (int tries = 0; tries < 3000 && probe == 0; ++tries) {
        others.clear();
        for (const QString& pid : children()) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == exe)
                probe = pid.toLongLong();
            else
                others << pid.toLongLong();
        }
        if (probe == 0)
            QThread::msleep(10);
    }
    ASSERT_NE(probe, 0);
    // Once it waits for its input it has set itself up.
    for (int tries = 0; tries < 3000; ++tries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(probe));
        if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") S "))
            break;
        QThread::msleep(10);
    }
    ::kill(pid_t(starter.processId()), SIGKILL);
    starter.waitForFinished(30000);
    const auto cleanUp = qScopeGuard([&] {
        for (const qint64 pid : others)
            ::kill(pid_t(pid), SIGKILL);
    });
    bool gone = false;
    for (int tries = 0; tries < 3000 && !gone; ++tries) {
        // Gone, or a zombie of no one's.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(probe));
        gone = !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        if (!gone)
            QThread::msleep(10);
    }
    QFile last(QStringLiteral("/proc/%1/stat").arg(probe));
    const QByteArray state = last.open(QIODevice::ReadOnly) ? last.readAll() : QByteArray("gone");
    if (!gone)
        ::kill(pid_t(probe), SIGKILL);
    EXPECT_TRUE(gone) << state.toStdString();
}

class ForwardKillTest : public StepRecoveryTest, public ::testing::WithParamInterface<int> {};

TEST_P(ForwardKillTest, ASignInKilledBringingAnOlderFolderForwardLeavesTheNextOneBackOrNamingItsCause)
{
    const QString file = mainFileOf(folder());
    {
        Own db(file);
        ASSERT_TRUE(db.open());
        for (const char* sql : {"delete from SchemaStep where step_no in (136, 140, 141, 142)", "delete from SchemaLive",
                                "drop index ix_saleorgtotal_id", "alter table taxSale1 drop ts_issueUntil",
                                "alter table taxFreeSale1 drop ts_issueUntil", "drop table KeptSumsOwed"})
            exec(db.db, QString::fromLatin1(sql));
    }
    {
        QFile run(file + QStringLiteral(".run"));
        ASSERT_TRUE(run.open(QIODevice::WriteOnly));
    }
    QRandomGenerator rnd(quint32(20261218 + 7919 * GetParam()));
    QProcess child;
    child.start(QStringLiteral(START_CHILD), {folder(), QStringLiteral("client1"), templateInitialPassword(),
                                              QStringLiteral(ATTACH_PROBE), schemaFolder()});
    ASSERT_TRUE(child.waitForStarted(30000));
    const int delayMs = rnd.bounded(5000);
    child.waitForFinished(delayMs);
    const bool finished = child.state() != QProcess::Running;
    EXPECT_TRUE(KillChild::outsideEngineLocks(child)) << "the start was killed inside the engine's shared locks";
    child.waitForFinished(30000);

    // The program's schema, as installed beside it.
    ProgramSetup::setInstalledSchemaDir(schemaFolder());
    const auto shipped = qScopeGuard([] { ProgramSetup::setInstalledSchemaDir(QString()); });
    signIn("client1", templateInitialPassword());
    const QString said = messages.texts.join(QStringLiteral(" | "));
    if (frmLogIn) {
        EXPECT_FALSE(said.isEmpty());
        EXPECT_FALSE(said.contains(QStringLiteral("데이터베이스 엔진이 작업을 거절했습니다"))) << said.toStdString();
        // A kill damages nothing.
        EXPECT_FALSE(said.contains(QStringLiteral("손상"))) << said.toStdString();
    } else {
        expectUsable();
    }
    std::printf("sign-in killed at %d ms %s: the next %s\n", delayMs, finished ? "after it ended" : "inside it",
                frmLogIn ? qPrintable(said.simplified()) : "came back");
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Kills, ForwardKillTest, ::testing::Range(0, forwardKills()));

// The steps killed (SIGKILL) at random points, each followed by a start. The
// rounds per step come from QVL_STEP_KILLS when the tests are listed (a few
// by default; the long count is a manual run).
namespace {

int killRounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QVL_STEP_KILLS", &ok);
    return ok && n > 0 ? n : 2;
}

struct KillKind {
    const char* kind;
    int spanMs;   // the kill falls in 0..spanMs after the step began (about its length here)
};

const KillKind kKinds[] = {{"conversion", 2500}, {"backup", 300}, {"exit", 200}, {"restore", 1200}};

}

class StepKillTest : public StepRecoveryTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(StepKillTest, AStartAfterAKillMidStepSignsInWithTheDatabaseWhole)
{
    const KillKind& k = kKinds[std::get<0>(GetParam())];
    const int round = std::get<1>(GetParam());
    const QString file = mainFileOf(folder());
    QStringList args{folder(), QString::fromLatin1(k.kind)};
    if (QLatin1String(k.kind) == QLatin1String("conversion")) {
        remakeWithPages(file, 8192);
        remakeWithPages(refFileOf(folder()), 8192);
    } else if (QLatin1String(k.kind) == QLatin1String("restore")) {
        // An archive of the same rows: whichever file ends in place, the figures hold.
        Own db(file);
        ASSERT_TRUE(db.open());
        args << BackupEngine(db.db, file).writeArchive(Backup::backupFolder(), "source");
    }
    QRandomGenerator rnd(quint32(20261215 + 7919 * round + 104729 * std::get<0>(GetParam())));
    const int delayMs = rnd.bounded(k.spanMs);

    QProcess child;
    child.start(QStringLiteral(STEP_CHILD), args);
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("begin\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("begin\n")) << child.readAllStandardError().toStdString();
    QThread::msleep(static_cast<unsigned long>(delayMs));
    out += child.readAllStandardOutput();
    const bool finished = out.contains("done\n") || child.state() != QProcess::Running;
    const bool outsideLocks = KillChild::outsideEngineLocks(child);
    child.waitForFinished(30000);
    EXPECT_TRUE(outsideLocks) << "the step was killed inside the engine's shared locks";
    const QString stepNote = QFileInfo::exists(StepNote::notePath(file)) ? QStringLiteral("note") : QStringLiteral("-");
    const DatabaseHeader left = DatabaseHeader::of(file);

    signIn("client1", templateInitialPassword());
    expectUsable();
    // A database of the program's pages is never put to a conversion, whatever state the kill left.
    if (QLatin1String(k.kind) != QLatin1String("conversion")) {
        for (const QString& m : messages.texts)
            EXPECT_FALSE(m.contains(QStringLiteral("저장 형식"))) << m.toStdString();
    }
    std::printf("kill %s round %d at %d ms: %s, left %s shut %d backup %d, start %s\n", k.kind, round, delayMs,
                finished ? "after the step" : "inside the step", qPrintable(stepNote), int(left.shutdown),
                int(left.backup), !frmLogIn && !HasFailure() ? "came back" : "FAILED");
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Kills, StepKillTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, killRounds())),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kKinds[std::get<0>(info.param)].kind) + "_"
                                 + std::to_string(std::get<1>(info.param));
                         });
