// Damage remembered until a restore, and what damage is: committed rows out
// of reach, never a count of the marks kills leave.
#include "DamagedPages.h"
#include "EngineCheck.h"
#include "KilledRound.h"
#include "ShellFixture.h"

#include "data/BookGate.h"
#include "data/DamageMark.h"
#include "data/DamageNotice.h"
#include "data/EngineProbe.h"
#include "data/StepNote.h"
#include "setup/EngineServices.h"
#include "setup/PageConversion.h"
#include "setup/StepRecovery.h"
#include "data/EngineValidation.h"
#include "data/DbError.h"
#include "data/DisconnectHook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/RunMarker.h"
#include "platform/AppPaths.h"
#include "setup/CleanEnd.h"
#include "shell/Backup.h"
#include "shell/DataBackup.h"
#include "shell/DbErrorMessage.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/Rights.h"
#include "shell/SessionState.h"
#include "ui/Application.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>
#include <QTest>
#include <QtEndian>
#include <QToolButton>

#include <optional>
#include <zip.h>

namespace {

constexpr int kStatements = 1500;

class DamageRememberedTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Backup::installBackupHooks();
        Backup::setFileChooser([this](QWidget*, const QString&, const QString&) { return chosenFile; });
    }
    void TearDown() override
    {
        if (frmDataBackup)
            frmDataBackup->close();
        TfrmQVMain::BackupAuto = {};
        Backup::setFileChooser({});
        ShellTest::TearDown();
    }
    QString dbFile() const { return file("Data/QVLData.fdb"); }
    QString backupDir() const { return file("Backup"); }
    QStringList archives() const { return QDir(backupDir()).entryList({"*.zip"}, QDir::Files, QDir::Name); }

    // The sales statements on many pages; the table's relation id. Written
    // into a copy put in place after: the engine of this process keeps a file
    // it had open a while, and would not read the pages damaged below.
    int fillStatements()
    {
        int relation = 0;
        const QString copy = file("Data/filling.fdb");
        EXPECT_TRUE(QFile::copy(dbFile(), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        {
            QSqlDatabase c = addDatabaseFile("fill-sales", copy);
            EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
            QSqlQuery q(c);
            EXPECT_TRUE(q.exec(QStringLiteral(
                "execute block as declare i int = 0; begin while (i < %1) do begin"
                " insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name, ts_memo)"
                " values ('S' || lpad(:i, 8, '0'), '2024-03-01', 'C1', '가나상사', lpad('', 80, 'x'));"
                " i = i + 1; end end").arg(kStatements)))
                << q.lastError().text().toStdString();
            if (q.exec("select rdb$relation_id from rdb$relations where rdb$relation_name = 'TRANSSALE1'") && q.next())
                relation = q.value(0).toInt();
            q.finish();
            c.close();
        }
        QSqlDatabase::removeDatabase("fill-sales");
        EXPECT_TRUE(QFile::remove(dbFile()));
        EXPECT_TRUE(QFile::copy(copy, dbFile()));
        QFile(dbFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        return relation;
    }
    // The program ended cleanly and started again, at the sign-in.
    void endAndStartAgain()
    {
        WindowRegistry::closeAll();
        flushDeletes();
        DisconnectHook::run();
        frmDM1->disconnectAll();
        CleanEnd::atProgramEnd();
        Session::edit().userId.clear();
        Session::edit().userPk.clear();
        mainWindow->mirrorSession();
        mainWindow->edLogOn->setText("OFF");
        RestoreRight::forget();
        mainWindow->Run_Step1();
        flushDeletes();
    }
    // The second data page of the table zeroed, as a disk that lost it leaves
    // it. Put in place as a file of its own: the engine of this process keeps
    // what it read of the file it had open.
    void zeroDataPage(int relation)
    {
        QByteArray bytes;
        {
            QFile f(dbFile());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Data, relation, -1, 2);
        ASSERT_GE(at, 0);
        const int size = DamagedPages::pageSize(bytes);
        bytes.replace(at, size, QByteArray(size, '\0'));
        ASSERT_NO_FATAL_FAILURE(putInPlace(bytes));
    }
    // The file's bytes replaced by a file of their own, as the program's
    // folder keeps it.
    void putInPlace(const QByteArray& bytes)
    {
        const QString damaged = dbFile() + ".damaged";
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        QFile(damaged).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        ASSERT_TRUE(QFile::remove(dbFile()));
        ASSERT_TRUE(QFile::rename(damaged, dbFile()));
    }

    // An archive of the file as it stands, as the backup writes one.
    void archiveAs(const QString& path)
    {
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_TRUE(za);
        zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(za, "QVLData.FDB", src, ZIP_FL_ENC_GUESS), 0);
        ASSERT_EQ(zip_close(za), 0);
    }

    QString chosenFile;
};

}

// Damage met while the program is used, after a clean end: told as damage and
// remembered beside the database, every later start refuses with the newest
// archive made before it and the way to it, no backup is made of it, and a
// restore of that archive brings the book back and forgets the damage.
TEST_F(DamageRememberedTest, DamageMetAtWorkIsRememberedUntilARestore)
{
    const int relation = fillStatements();
    ASSERT_GT(relation, 0);
    // The archive made before the damage, and one of the day before.
    QDir().mkpath(backupDir());
    const QString before = AppPaths::join(
        backupDir(), QStringLiteral("QVLData_") + QDateTime::currentDateTime().addSecs(-120).toString("yyyyMMddHHmmss") + ".zip");
    ASSERT_NO_FATAL_FAILURE(archiveAs(before));
    ASSERT_NO_FATAL_FAILURE(archiveAs(AppPaths::join(backupDir(), "QVLData_20240101000000.zip")));
    ASSERT_NO_FATAL_FAILURE(zeroDataPage(relation));

    // After a clean end the sign-in checks nothing; the list's read meets the page.
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    messages.clear();
    std::optional<DbError> met;
    try {
        Query q(frmDM1->main(), QStringLiteral("select ts_pk, cust_name, ts_memo from TransSale1 order by ts_date"));
        q.open();
    } catch (const DbError& e) {
        met = e;
        QvlApplication::handleException(std::current_exception());
    }
    ASSERT_TRUE(met) << "the read met no damage";
    QString said = messages.texts.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString() << met->message().toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("연결이 끊어졌습니다"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QFileInfo(before).fileName())) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("[환경설정] → [데이터 백업 및 복원]"))) << said.toStdString();
    EXPECT_TRUE(DamageMark::remembered(dbFile()));
    // Nothing more goes into the damaged book: the sign-in ends.
    EXPECT_TRUE(said.contains(QStringLiteral("로그인을 끝냈습니다"))) << said.toStdString();
    flushDeletes();
    EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_FALSE(frmDM1->mainConnected());
    EXPECT_TRUE(frmLogIn);

    // A save that meets it is told the same way, by the screens' one door.
    messages.clear();
    showDbError(QStringLiteral("저장하지 못했습니다."), *met);
    said = messages.texts.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("연결이 끊어졌습니다"))) << said.toStdString();

    // The exit's backup makes no copy of it, and the newest archive stays the one before.
    messages.clear();
    const QStringList kept = archives();
    EXPECT_FALSE(Backup::BackupAuto());
    EXPECT_EQ(archives(), kept);
    EXPECT_TRUE(messages.texts.join(" | ").contains(QStringLiteral("손상된 데이터는 백업하지 않습니다")))
        << messages.texts.join(" | ").toStdString();

    // Every later start refuses with the same message, and the one who may
    // restore reaches the restore from the sign-in. Before a sign-in the menu
    // says how, and blames no connection.
    endAndStartAgain();
    messages.clear();
    mainWindow->findChild<QAction*>("N750")->trigger();
    flushDeletes();
    EXPECT_FALSE(frmDataBackup);
    said = messages.texts.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("로그인 창에서"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("연결이 끊어졌습니다"))) << said.toStdString();
    for (int start = 0; start < 2; ++start) {
        messages.clear();
        signIn("client1", templateInitialPassword());
        said = messages.texts.join(" | ");
        EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
        EXPECT_TRUE(frmLogIn);
        EXPECT_FALSE(frmDM1->mainConnected());
        EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(before).fileName())) << said.toStdString();
        EXPECT_TRUE(DamageMark::remembered(dbFile()));
    }
    messages.clear();
    mainWindow->findChild<QAction*>("N750")->trigger();
    ASSERT_TRUE(frmDataBackup) << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();

    chosenFile = before;
    QTest::mouseClick(frmDataBackup->pages, Qt::LeftButton);
    QTest::mouseClick(frmDataBackup->sbFind, Qt::LeftButton);
    QTest::mouseClick(frmDataBackup->sbRestore, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.texts.join(" | ").toStdString();
    // The last run ended cleanly: the check it asked for is not told as an unclean end.
    EXPECT_FALSE(messages.texts.join(" | ").contains(QStringLiteral("정상적으로 종료되지 않"))) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(DamageMark::remembered(dbFile()));
    // The damaged data is kept aside under a name no one takes for a backup.
    EXPECT_EQ(QDir(backupDir()).entryList({"*_Damaged*.zip"}, QDir::Files).size(), 1) << archives().join(' ').toStdString();

    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    {
        Query q(frmDM1->main(), QStringLiteral("select count(*) as n from TransSale1"));
        q.open();
        EXPECT_EQ(q.value("n").toInt(), kStatements);
    }

    // The restore put a copy checked whole and sound in place of the damaged
    // book: this run's clean end owes the next start no check for it.
    endAndStartAgain();
    EXPECT_FALSE(QFileInfo::exists(RunMarker::notePath(dbFile())));
    messages.clear();
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(messages.texts.join(" | ").contains(QStringLiteral("점검"))) << messages.texts.join(" | ").toStdString();
}

// A book after real kills inside saves of the stock book: what the kills
// left is no damage, and neither are a pointer page's marks lacking on many
// more slots than a kill leaves; one slot lost over a page of committed rows is.
TEST_F(DamageRememberedTest, MarksAfterKillsAreNeverDamageARowOutOfReachIs)
{
    // The stock book on many pages, written in a copy put in place (the
    // children cannot open a file this process's engine still holds).
    const QString filling = file("Data/filling.fdb");
    ASSERT_TRUE(QFile::copy(dbFile(), filling));
    QFile(filling).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    int relation = 0;
    {
        QSqlDatabase c = addDatabaseFile("fill-stock", filling);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(DamagedPages::kStockRows)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("select rdb$relation_id from rdb$relations where rdb$relation_name = 'STOCKBOOK'") && q.next());
        relation = q.value(0).toInt();
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase("fill-stock");
    ASSERT_TRUE(QFile::remove(dbFile()));
    ASSERT_TRUE(QFile::copy(filling, dbFile()));
    QFile(dbFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

    QRandomGenerator rnd(20261218);
    int begun = 0;
    for (quint32 round = 1; round <= 12; ++round) {
        const Round r = killedRound(QStringLiteral(UNCLEAN_CHILD), round, folder(), rnd);
        ASSERT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        begun += r.begun;
    }
    ASSERT_GT(begun, 0);

    const QString killed = file("Data/killed.fdb");
    ASSERT_TRUE(QFile::copy(dbFile(), killed));
    const QSqlDatabase like = addDatabaseFile("killed-like", killed);
    ASSERT_TRUE(killsLeaveNoDamage(like, killed));

    QByteArray bytes;
    {
        QFile f(killed);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    const int size = DamagedPages::pageSize(bytes);
    const qsizetype pointerAt = DamagedPages::find(bytes, DamagedPages::Pointer, relation);
    ASSERT_GE(pointerAt, 0);
    const int perPointer = (size - 32) * 8 / 40 & ~7;
    const int count = qFromLittleEndian<quint16>(bytes.constData() + pointerAt + 24);
    const auto slotAt = [&](int s) { return pointerAt + 32 + 4 * s; };
    const auto markAt = [&](int s) { return pointerAt + 32 + 4 * perPointer + s; };
    // Full data pages, their pointer page saying so.
    QList<int> full;
    for (int s = 0; s < count; ++s) {
        const quint32 page = qFromLittleEndian<quint32>(bytes.constData() + slotAt(s));
        if (page && (bytes.at(qsizetype(page) * size + 1) & 0x02) && (bytes.at(markAt(s)) & 0x01))
            full << s;
    }
    ASSERT_GE(full.size(), 16);
    const auto check = [&](const QByteArray& damaged) {
        QFile f(killed);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(damaged), damaged.size());
        f.close();
        return EngineValidation::validateWhole(like, killed);
    };
    // Fifteen full marks lacking: every row is still reached through its slot.
    QByteArray lacking = bytes;
    for (int s : full.mid(0, 15))
        lacking[markAt(s)] = char(lacking.at(markAt(s)) & ~0x01);
    const EngineValidation::Report marks = check(lacking);
    ASSERT_TRUE(marks.ran()) << marks.failure.toStdString();
    EXPECT_TRUE(marks.clean()) << EngineValidation::findingsForLog(marks).toStdString();
    // The same with one more slot lost: its page's committed rows are out of reach.
    QByteArray lost = lacking;
    const quint32 page = qFromLittleEndian<quint32>(bytes.constData() + slotAt(full.at(15)));
    lost.replace(slotAt(full.at(15)), 4, QByteArray(4, '\0'));
    const EngineValidation::Report slot = check(lost);
    ASSERT_TRUE(slot.ran()) << slot.failure.toStdString();
    EXPECT_FALSE(slot.clean());
    EXPECT_TRUE(EngineValidation::findingsForLog(slot).contains(QStringLiteral("orphaned data page %1 ").arg(page)))
        << EngineValidation::findingsForLog(slot).toStdString();
}


namespace {

// A connection of the test's own, let go when it goes.
struct Own {
    QString name = QStringLiteral("own-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    explicit Own(const QString& file) : db(addDatabaseFile(name, file)) {}
    ~Own()
    {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};
}

// Damage of the book's own file met by the backup, by the recovery of a step
// a kill stopped, or by the conversion's check is remembered through the one
// gate and told in its one wording: the next start refuses with the same
// message, and the exit's backup makes no archive of it.
TEST_F(DamageRememberedTest, DamageMetByBackupStepRecoveryOrConversionIsRemembered)
{
    enum class Path { ExitBackup, BackupScreen, StepBackupState, StepConversionShut, ConversionCheck, ConversionCopy };
    struct Case {
        const char* name;
        Path path;
    };
    const Case cases[] = {
        {"the exit's backup connecting again", Path::ExitBackup},
        {"DB백업 on the backup screen connecting again", Path::BackupScreen},
        {"the recovery of a backup state a kill left", Path::StepBackupState},
        {"the recovery of a conversion a kill left shut", Path::StepConversionShut},
        {"the conversion's check before it converts", Path::ConversionCheck},
        {"the conversion's copy reading a page the book lost after its whole check", Path::ConversionCopy},
    };
    const QString pristine = file("Data/pristine.fdb");
    ASSERT_TRUE(QFile::copy(dbFile(), pristine));
    QDir().mkpath(backupDir());
    const QString before = AppPaths::join(
        backupDir(), QStringLiteral("QVLData_") + QDateTime::currentDateTime().addSecs(-120).toString("yyyyMMddHHmmss") + ".zip");
    ASSERT_NO_FATAL_FAILURE(archiveAs(before));
    const auto readFile = [&] {
        QFile f(dbFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // The engine reads its table of the database's files at every attachment.
    const auto zeroFilesTable = [&] {
        QByteArray bytes = readFile();
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Pointer, 10);
        ASSERT_GE(at, 0);
        const int size = DamagedPages::pageSize(bytes);
        bytes.replace(at, size, QByteArray(size, '\0'));
        ASSERT_NO_FATAL_FAILURE(putInPlace(bytes));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(file("Data")).entryList({"QVLData.fdb*"}, QDir::Files))
            QFile::remove(QDir(file("Data")).filePath(f));
        ASSERT_TRUE(QFile::copy(pristine, dbFile()));
        QFile(dbFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        const QStringList kept = archives();
        messages.clear();
        QString said;
        switch (c.path) {
        case Path::ExitBackup:
        case Path::BackupScreen: {
            // The connection went while the program was used, and the page
            // with it; the backup connects again.
            signIn("client1", templateInitialPassword());
            ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
            if (c.path == Path::BackupScreen) {
                showDataBackup();
                ASSERT_TRUE(frmDataBackup) << messages.texts.join(" | ").toStdString();
            }
            DisconnectHook::run();
            frmDM1->disconnectAll();
            ASSERT_NO_FATAL_FAILURE(zeroFilesTable());
            messages.clear();
            if (c.path == Path::ExitBackup) {
                EXPECT_FALSE(Backup::BackupAuto());
            } else {
                QTest::mouseClick(frmDataBackup->sbBackup, Qt::LeftButton);
            }
            said = messages.texts.join(" | ");
            flushDeletes();
            // Nothing more goes into the damaged book: the sign-in ends.
            EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
            EXPECT_TRUE(said.contains(QStringLiteral("로그인을 끝냈습니다"))) << said.toStdString();
            break;
        }
        case Path::StepBackupState:
        case Path::StepConversionShut: {
            {
                Own own(dbFile());
                ASSERT_TRUE(own.db.open()) << own.db.lastError().text().toStdString();
                StepNote note(dbFile());
                if (c.path == Path::StepBackupState) {
                    note.set(StepRecovery::Key::kBackupFrozen, "1");
                    QSqlQuery q(own.db);
                    ASSERT_TRUE(q.exec("ALTER DATABASE BEGIN BACKUP")) << q.lastError().text().toStdString();
                } else {
                    note.set(StepRecovery::Key::kConversionFile, dbFile());
                    note.set(StepRecovery::Key::kConversionDatabase, dbFile());
                    own.db.close();
                    EngineServices(own.db).shut(dbFile());
                }
            }
            ASSERT_NO_FATAL_FAILURE(zeroFilesTable());
            Own like(dbFile());
            const StepRecovery::Outcome o = StepRecovery::recover(like.db, dbFile(), true);
            said = o.message();
            break;
        }
        case Path::ConversionCheck:
        case Path::ConversionCopy: {
            // A book of 8 KB pages as an earlier version left it, its stock
            // book's record directory garbled (fewer rows read, no error), or
            // a page of it lost after the start's whole check found nothing.
            {
                Own own(dbFile());
                ASSERT_TRUE(own.db.open());
                QSqlQuery q(own.db);
                ASSERT_TRUE(q.exec(DamagedPages::kStockRows)) << q.lastError().text().toStdString();
            }
            ASSERT_NO_FATAL_FAILURE(remakeWithPages(dbFile(), 8192));
            QByteArray bytes = readFile();
            const int relation = [&] {
                Own own(dbFile());
                EXPECT_TRUE(own.db.open());
                QSqlQuery q(own.db);
                EXPECT_TRUE(q.exec("select rdb$relation_id from rdb$relations where rdb$relation_name = 'STOCKBOOK'") && q.next());
                return q.value(0).toInt();
            }();
            const qsizetype at = DamagedPages::find(bytes, DamagedPages::Data, relation, -1, 2);
            ASSERT_GE(at, 0);
            BookGate::Findings checked;
            if (c.path == Path::ConversionCheck) {
                bytes.replace(at + 24, 16, QByteArray(16, '\x7f'));
            } else {
                Own like(dbFile());
                checked = BookGate::checkWhole(like.db, dbFile());
                ASSERT_TRUE(checked.wholeFoundNothing()) << BookGate::forLog(checked).toStdString();
                bytes.replace(at, 8192, QByteArray(8192, '\0'));
            }
            ASSERT_NO_FATAL_FAILURE(putInPlace(bytes));
            Own own(dbFile());
            ASSERT_TRUE(own.db.open());
            PageConversion conversion(own.db, dbFile(), {}, true);
            conversion.setFindings(checked);
            const PageConversion::Result r = conversion.run();
            EXPECT_EQ(r.kind, PageConversion::Result::Damaged);
            said = r.message();
            break;
        }
        }
        // Remembered, and told in the words every later start gives.
        ASSERT_TRUE(DamageMark::remembered(dbFile())) << said.toStdString();
        const QString notice = DamageNotice::message(dbFile(), backupDir());
        EXPECT_TRUE(said.contains(notice)) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(before).fileName())) << said.toStdString();
        EXPECT_FALSE(QString(said).remove(QFileInfo(before).fileName()).contains(QRegularExpression("[A-Za-z]{3,}")))
            << said.toStdString();

        // The next start refuses with the same message.
        messages.clear();
        signIn("client1", templateInitialPassword());
        EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
        EXPECT_TRUE(messages.texts.join(" | ").contains(notice)) << messages.texts.join(" | ").toStdString();
        // The exit's backup makes no archive of it.
        messages.clear();
        EXPECT_FALSE(Backup::BackupAuto());
        EXPECT_EQ(archives(), kept);
        EXPECT_TRUE(messages.texts.join(" | ").contains(QStringLiteral("손상된 데이터는 백업하지 않습니다")))
            << messages.texts.join(" | ").toStdString();
        endAndStartAgain();
    }
}

namespace {
// The one entry of an archive, read whole.
QByteArray archived(const QString& path)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    zip_stat_t st;
    QByteArray out;
    if (zip_stat_index(za, 0, 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(za, 0, 0);
        if (!f || zip_fread(f, out.data(), st.size) != zip_int64_t(st.size))
            out.clear();
        if (f)
            zip_fclose(f);
    }
    zip_close(za);
    return out;
}
}

// Damage in pages the engine reads at every attachment (its table of the
// database's files): the book cannot even be opened, and the way back the
// notice names still works. The sign-in refuses; DB복원 from the screen the
// sign-in reaches restores without a connection to the damaged file, keeps
// that file as it stands under the damaged archive's name, checks the one
// restoring against the archive's own accounts, and the next sign-in reaches
// the main window on the archive's rows. Another program holding the file
// refuses it, named.
TEST_F(DamageRememberedTest, RestoreWorksWhenTheDamagedBookCannotBeOpened)
{
    ASSERT_GT(fillStatements(), 0);
    QDir().mkpath(backupDir());
    const QString before = AppPaths::join(
        backupDir(), QStringLiteral("QVLData_") + QDateTime::currentDateTime().addSecs(-120).toString("yyyyMMddHHmmss") + ".zip");
    ASSERT_NO_FATAL_FAILURE(archiveAs(before));
    const QString pristine = file("Data/pristine.fdb");
    ASSERT_TRUE(QFile::copy(dbFile(), pristine));
    const auto readFile = [&] {
        QFile f(dbFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // The engine reads its table of the database's files at every attachment.
    // Put in place as a file of its own: the engine of this process keeps
    // what it read of a file it had open.
    const auto damageInPlace = [&] {
        for (const QString& f : QDir(file("Data")).entryList({"QVLData.fdb*"}, QDir::Files))
            QFile::remove(QDir(file("Data")).filePath(f));
        QFile p(pristine);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        QByteArray bytes = p.readAll();
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Pointer, 10);
        ASSERT_GE(at, 0);
        const int size = DamagedPages::pageSize(bytes);
        bytes.replace(at, size, QByteArray(size, '\0'));
        QFile f(dbFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    };
    const auto signInRefused = [&](const QString& password) {
        messages.clear();
        signIn("client1", password);
        const QString said = messages.texts.join(" | ");
        EXPECT_NE(mainWindow->edLogOn->text(), QString("ON")) << said.toStdString();
        EXPECT_FALSE(frmDM1->mainConnected());
        ASSERT_TRUE(DamageMark::remembered(dbFile())) << said.toStdString();
        EXPECT_TRUE(said.contains(DamageNotice::message(dbFile(), backupDir()))) << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(before).fileName())) << said.toStdString();
        // The screen the notice names opens from the sign-in.
        messages.clear();
        mainWindow->findChild<QAction*>("N750")->trigger();
        ASSERT_TRUE(frmDataBackup) << messages.texts.join(" | ").toStdString();
        chosenFile = before;
        QTest::mouseClick(frmDataBackup->sbFind, Qt::LeftButton);
    };
    const auto damagedArchives = [&] { return QDir(backupDir()).entryList({"*_Damaged*.zip"}, QDir::Files); };

    // Another program holding the file: refused, naming it, nothing changed.
    ASSERT_NO_FATAL_FAILURE(damageInPlace());
    const QByteArray damaged = readFile();
    ASSERT_NO_FATAL_FAILURE(signInRefused(templateInitialPassword()));
    {
        QProcess holder;
        holder.start("flock", {"-o", "-x", dbFile(), "cat"});
        ASSERT_TRUE(holder.waitForStarted(30000));
        const auto holds = [&] {
            for (const EngineProbe::Holder& h : EngineProbe::fileHolders(dbFile()))
                if (h.pid == holder.processId())
                    return true;
            return false;
        };
        while (!holds() && holder.state() == QProcess::Running)
            holder.waitForFinished(20);
        ASSERT_TRUE(holds());
        const QString named = QStringLiteral("flock (프로세스 번호 %1)").arg(holder.processId());
        messages.clear();
        QTest::mouseClick(frmDataBackup->sbRestore, Qt::LeftButton);
        flushDeletes();
        const QString said = messages.texts.join(" | ");
        EXPECT_TRUE(said.contains(QStringLiteral("데이터를 복원하지 못했습니다."))) << said.toStdString();
        EXPECT_TRUE(said.contains(named)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("복원이 완료되었습니다"))) << said.toStdString();
        // Without a connection to the file, who holds it is read from its locks.
        {
            BackupEngine closed(QSqlDatabase::database(frmDM1->main().connectionName(), false), dbFile());
            ASSERT_FALSE(frmDM1->mainConnected());
            try {
                closed.refuseOthers();
                ADD_FAILURE() << "another program holding the file was not seen";
            } catch (const BackupError& e) {
                EXPECT_TRUE(e.message().contains(named)) << e.message().toStdString();
            }
        }
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(60000));
        EXPECT_EQ(readFile(), damaged);
        EXPECT_TRUE(DamageMark::remembered(dbFile()));
        EXPECT_TRUE(damagedArchives().isEmpty()) << archives().join(' ').toStdString();
        if (frmDataBackup)
            frmDataBackup->close();
        flushDeletes();
    }

    // Nobody else: restored. The one restoring is checked against the
    // archive's accounts; a wrong password there restores nothing.
    endAndStartAgain();
    ASSERT_NO_FATAL_FAILURE(damageInPlace());
    ASSERT_EQ(readFile(), damaged);
    ASSERT_NO_FATAL_FAILURE(signInRefused(templateInitialPassword() + "x"));
    messages.clear();
    QTest::mouseClick(frmDataBackup->sbRestore, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(messages.texts.join(" | ").contains(QStringLiteral("사용자가 없어 복원하지 않았습니다")))
        << messages.texts.join(" | ").toStdString();
    EXPECT_EQ(readFile(), damaged);
    EXPECT_TRUE(DamageMark::remembered(dbFile()));
    EXPECT_TRUE(damagedArchives().isEmpty()) << archives().join(' ').toStdString();
    if (frmDataBackup)
        frmDataBackup->close();
    flushDeletes();

    ASSERT_NO_FATAL_FAILURE(signInRefused(templateInitialPassword()));
    messages.clear();
    QTest::mouseClick(frmDataBackup->sbRestore, Qt::LeftButton);
    flushDeletes();
    QString said = messages.texts.join(" | ");
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << said.toStdString();
    EXPECT_FALSE(DamageMark::remembered(dbFile()));
    // The damaged file is kept as it stood, under a name no one takes for a backup.
    const QStringList kept = damagedArchives();
    ASSERT_EQ(kept.size(), 1) << archives().join(' ').toStdString();
    EXPECT_TRUE(archived(QDir(backupDir()).filePath(kept.first())) == damaged);
    EXPECT_FALSE(DamageNotice::newestBefore(backupDir(), QDateTime::currentDateTime().addSecs(60)).path.contains("Damaged"));

    messages.clear();
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    {
        Query q(frmDM1->main(), QStringLiteral("select count(*) as n from TransSale1"));
        q.open();
        EXPECT_EQ(q.value("n").toInt(), kStatements);
    }
}
