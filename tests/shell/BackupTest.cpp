/*
 * Runs backup and restore of the live Firebird database through the screen, the engine and the
 * program's exit, and checks archives, messages, sign-in state and rows. The fixture signs in and
 * replaces the file choosers and the disk-space question by its own fields, so a test sets
 * chosenFile, presses the buttons and reads messages.last(). Marker rows in UserLog tell which
 * data is in place: one written before the archive has to survive a restore, one written after it
 * has to go. A restore that succeeds ends at the sign-in, with the replaced data in a safety
 * archive; one that is refused leaves the database connected and the screen open.
 */
#include "DamagedPages.h"
#include "ShellFixture.h"
#include "shell/HQ.h"
#include "ui/InputGuard.h"
#include "ui/WindowRegistry.h"

#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DbSettings.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "shell/Backup.h"
#include "setup/ProgramSetup.h"
#include "shell/DataBackup.h"
#include "shell/ForwardProgress.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/SessionState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <atomic>
#include <thread>
#include <zip.h>

namespace {

// Start of the message for a restore refused before anything was replaced; the reason follows
// directly behind it.
const QString kRestoreFailed = QStringLiteral("데이터를 복원하지 못했습니다.\r현재 데이터는 바뀌지 않았습니다.\r\r");

// One file in an archive, under the name exactly as stored, folders included.
struct Entry {
    QByteArray name;
    QByteArray data;
};

// Builds archives the program itself would not write. A failed ASSERT here leaves just this
// helper, and the calling test goes on.
void writeZip(const QString& path, const std::vector<Entry>& entries)
{
    int err = 0;
    // An existing file at the path is replaced, not added to.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(za);
    for (const Entry& e : entries) {
        // With 0 as its last argument the source neither copies nor frees the bytes, and libzip
        // reads them when the archive is closed, so `entries` has to live until then.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        ASSERT_GE(zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_GUESS), 0);
    }
    // The file is written here; the calls before only collect what goes into it.
    ASSERT_EQ(zip_close(za), 0);
}

// Reads an archive without the program's own code. A file that is no archive gives an empty list,
// so callers check the size first.
std::vector<Entry> readZip(const QString& path)
{
    std::vector<Entry> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // The buffer gets the unpacked size from the directory and is filled by the read that
        // follows.
        Entry e{QByteArray(st.name), QByteArray(static_cast<qsizetype>(st.size), Qt::Uninitialized)};
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, e.data.data(), st.size);
        zip_fclose(f);
        out.push_back(std::move(e));
    }
    // Nothing was changed, so the archive is let go without writing.
    zip_discard(za);
    return out;
}

// A file that cannot be opened gives empty bytes rather than a failure.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Looks along the PATH first and then in one fixed place. An empty result means the tool is not
// installed, which expectValid() turns into a failure.
QString gfix()
{
    QString p = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (p.isEmpty() && QFileInfo::exists(QStringLiteral("/usr/bin/gfix")))
        p = QStringLiteral("/usr/bin/gfix");
    return p;
}

// Signs in and routes the program's questions to fields of the fixture. The static hooks it sets
// outlive the object, so TearDown() has to empty them.
class BackupTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Backup::installBackupHooks();
        // The field is read at each question, so a test can change freeBytes while the screen is
        // open.
        TfrmQVMain::FreeDiskBytes = [this] { return freeBytes; };
        // Answers in place of a dialog, which would wait for a user.
        Backup::setFileChooser([this](QWidget*, const QString&, const QString&) { return chosenFile; });
        Backup::setFolderChooser([this](QWidget*, const QString&, const QString&) { return chosenFolder; });
        signIn("client1", templateInitialPassword());
        // Without a signed-in user the tests below would start from the wrong state, so set-up
        // stops here.
        ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON"));
        // Drops what the sign-in said, so that messages.last() belongs to the test.
        messages.clear();
    }
    void TearDown() override
    {
        // A refused restore leaves the screen open, so it may still be there.
        if (frmDataBackup)
            frmDataBackup->close();
        // These hooks hold lambdas that refer to the fixture or to a test's locals; left in place,
        // the next test would call into objects that are gone.
        BackupEngine::whileFrozen = {};
        TfrmQVMain::BackupAuto = {};
        TfrmQVMain::FreeDiskBytes = {};
        Backup::setFileChooser({});
        Backup::setFolderChooser({});
        ShellTest::TearDown();
    }

    QSqlDatabase db() const { return frmDM1->main(); }
    QString backupDir() const { return file("Backup"); }
    // Takes files of any name, not just zip files, so a stray file would upset the counts too. The
    // names come sorted and without their folder.
    QStringList archivesIn(const QString& folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
    }
    // Writes a marker row; the key is what a test later looks for with hasLog().
    void insertLog(const QString& pk)
    {
        Query q(db(), "insert into UserLog (log_pk, log_form) values (:pk, 'test')");
        q.param("pk", pk);
        q.exec();
    }
    // The condition is put directly behind the table name, so it has to begin with a blank, as in
    // " where log_form = 'load'".
    int logRows(const QString& where = QString())
    {
        Query q(db(), "select count(*) as n from UserLog" + where);
        q.open();
        return q.value("n").toInt();
    }
    bool hasLog(const QString& pk)
    {
        Query q(db(), "select count(*) as n from UserLog where log_pk = :pk");
        q.param("pk", pk);
        q.open();
        return q.value("n").toInt() == 1;
    }
    // Firebird's own validation of the main database (the connection is let go meanwhile).
    void expectValid()
    {
        const QString tool = gfix();
        ASSERT_FALSE(tool.isEmpty()) << "gfix (firebird3.0-utils) is needed";
        // Taken while the connection still stands, since it is given up on the next line.
        const QString path = db().databaseName();
        // A full validation needs the database to itself, so the program's own connections must go
        // first.
        frmDM1->disconnectAll();
        const DbSettings s = DbSettings::load();
        QProcess p;
        p.start(tool, {"-v", "-full", "-user", s.user, "-password", s.password, path});
        ASSERT_TRUE(p.waitForFinished(120000));
        // Both streams are read, because findings are told as text. Exit code 0 and no output at
        // all are asked for together.
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        // The test goes on with db() afterwards, so the main and the reference connection are both
        // taken up again.
        ASSERT_TRUE(frmDM1->connectMain()) << frmDM1->lastError().toStdString();
        ASSERT_TRUE(frmDM1->connectRef());
    }
    TfrmDataBackup* screen()
    {
        return showDataBackup();
    }
    // Goes the way a user goes: open the screen, change to the restore part, choose the file,
    // press the button. The result is left in `messages`; whether the screen is still open depends
    // on the outcome.
    void restoreThroughScreen(const QString& archive)
    {
        chosenFile = archive;
        TfrmDataBackup* f = screen();
        QTest::mouseClick(f->pages, Qt::LeftButton);
        QTest::mouseClick(f->sbFind, Qt::LeftButton);
        // The field shows the system's separators, so it is brought to "/" before comparing. If
        // this fails, the restore button is never pressed.
        ASSERT_EQ(QDir::fromNativeSeparators(f->edRestore->text()), QFileInfo(archive).absoluteFilePath());
        QTest::mouseClick(f->sbRestore, Qt::LeftButton);
        // Windows closed on the way have to be deleted before a test asks whether frmDataBackup is
        // still there.
        flushDeletes();
    }
    // Writes an archive through the engine alone, without screen, messages or disk check, and
    // returns its path. The folder is made when missing, and a fixed stem gives a name the test
    // knows.
    QString makeArchive(const QString& folder, const QString& stem)
    {
        QDir().mkpath(folder);
        return BackupEngine(db(), Backup::databaseFile()).writeArchive(folder, stem);
    }
    // Lists working files that may exist during a run but not after it, whether it succeeded or
    // was refused. The database's folder and the backup folder are looked at for different
    // endings.
    QStringList leftovers() const
    {
        QStringList l = QDir(file("Data")).entryList({"*.tmp", "*.before-restore*", "*.delta"}, QDir::Files);
        l += QDir(backupDir()).entryList({"*.tmp", "*.part"}, QDir::Files);
        return l;
    }

    // 10 GB, far above the 500 MB the screen asks for, so the space check stays out of the way
    // unless a test lowers it.
    qint64 freeBytes = 10LL * 1024 * 1024 * 1024;
    QString chosenFile, chosenFolder;
};

}

TEST_F(BackupTest, MainPcIsThePcHoldingTheDatabase)
{
    EXPECT_TRUE(Backup::isMainPc());
    EXPECT_EQ(QFileInfo(Backup::databaseFile()).canonicalFilePath(),
              QFileInfo(file("Data/QVLData.fdb")).canonicalFilePath());
    // A server elsewhere: nothing here to back up.
    QSqlDatabase m = db();
    const QString host = m.hostName();
    // QSqlDatabase objects of one name share the connection, so a host set on this copy is what
    // the program reads as well. The open connection is not moved by it, but the old name has to
    // be put back.
    m.setHostName("192.0.2.7");
    EXPECT_FALSE(Backup::isMainPc());
    m.setHostName(host);
}

// Goes the whole round: back up, change the data, restore, and then restore the safety archive to
// get the change back.
TEST_F(BackupTest, BackupThenRestoreDropsLaterRowsAndValidates)
{
    insertLog("before");
    TfrmDataBackup* f = screen();
    EXPECT_EQ(QDir::fromNativeSeparators(f->edBackup1->text()), backupDir());
    QTest::mouseClick(f->sbBackup, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(messages.last(), QString("백업이 완료되었습니다.")) << messages.last().toStdString();
    EXPECT_FALSE(frmDataBackup);
    const QStringList made = archivesIn(backupDir());
    ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
    // 14 digits carry the time to the second; the safety archive further down has 10 and so stops
    // at the hour.
    EXPECT_TRUE(QRegularExpression("^QVLData_\\d{14}\\.zip$").match(made[0]).hasMatch()) << made[0].toStdString();
    const QString archive = AppPaths::join(backupDir(), made[0]);
    // The whole database is in it: no one but the program's user and group reads it.
    EXPECT_FALSE(QFile::permissions(archive) & (QFile::ReadOther | QFile::WriteOther));
    const auto entries = readZip(archive);
    // Exactly one entry, under a fixed name, is what a restore accepts later.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, QByteArray("QVLData.FDB"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    insertLog("after");
    ASSERT_TRUE(hasLog("after"));
    messages.clear();
    // Kept to see that a good restore sets up the session exactly once more.
    const int setups = sessionSetups;
    restoreThroughScreen(archive);
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.last().toStdString();
    EXPECT_FALSE(frmDataBackup);
    // The accounts come from the restored data, so the user has to sign in again.
    EXPECT_TRUE(frmLogIn);
    EXPECT_EQ(sessionSetups, setups + 1);
    ASSERT_TRUE(frmDM1->mainConnected());
    // This pair is the proof of the restore: the row from before the archive is there, the later
    // one is not.
    EXPECT_TRUE(hasLog("before"));
    EXPECT_FALSE(hasLog("after"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // The data replaced went into a safety archive first; it still holds the later row.
    const QStringList safety = QDir(backupDir()).entryList({"QVLData_*_Restore*.zip"}, QDir::Files);
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(QRegularExpression("^QVLData_\\d{10}_Restore\\.zip$").match(safety[0]).hasMatch());
    EXPECT_FALSE(QFile::permissions(AppPaths::join(backupDir(), safety[0])) & QFile::ReadOther);
    // Row checks do not reach each page of the file, so the engine's own validation is asked as
    // well.
    expectValid();

    // Takes away the sign-in window the first restore left, so the screen can be used again.
    delete frmLogIn.data();
    // Restoring the safety archive undoes the first restore, which is what it is made for.
    restoreThroughScreen(AppPaths::join(backupDir(), safety[0]));
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다."));
    EXPECT_TRUE(hasLog("after"));
    // The second restore in the hour keeps the first safety archive and adds another.
    EXPECT_EQ(QDir(backupDir()).entryList({"QVLData_*_Restore*.zip"}, QDir::Files).size(), 2);
}

// What the open screens show came from the replaced database: they close, the
// typed input of one with it (its save would write the old data back), and the
// restored file is shared with the group as the set-up makes it.
TEST_F(BackupTest, RestoreClosesEveryScreenAndKeepsTheDatabaseFileMode)
{
    // Made before any window opens, so the typed name cannot be in it.
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    TfrmQVMain::ShowCompanyWindow();
    ASSERT_TRUE(frmHQ);
    // A QPointer turns null when the window is deleted, so it can be asked after the restore.
    QPointer<TfrmHQ> company = frmHQ.data();
    QApplication::processEvents();
    company->edCeo->setFocus();
    // Keys are sent rather than a text set, so that the window counts it as a user's input.
    QTest::keyClicks(company->edCeo, "kim");
    ASSERT_TRUE(company->hasUnsavedInput());
    messages.clear();
    restoreThroughScreen(archive);
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다."));
    // Closing a window with unsaved input would normally bring this question. Here nobody may be
    // asked, as saving would carry old data into the restored database.
    EXPECT_FALSE(messages.texts.contains(InputGuard::question()));
    EXPECT_FALSE(company);
    EXPECT_TRUE(frmLogIn);
    const QFile::Permissions mode = QFile::permissions(Backup::databaseFile());
    // Both group bits have to be set, not just one of them, so the masked value is compared as a
    // whole.
    EXPECT_EQ(mode & (QFile::ReadGroup | QFile::WriteGroup), QFile::ReadGroup | QFile::WriteGroup);
    EXPECT_FALSE(mode & (QFile::ReadOther | QFile::WriteOther));
}

// Totals kept beside the stock book are not trusted after a restore: they are
// made anew from the restored rows.
TEST_F(BackupTest, RestoreRebuildsTheStockTotalsFromTheRows)
{
    // Written straight into the table, past the stock book's own functions.
    Query(db(), "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin) "
                "values ('R1', '2024-01-01', '1', 'P1', 5, 'SAI')").exec();
    Query(db(), "delete from StockTotal").exec();
    // Makes sure the kept totals really disagree with the rows. If they agreed, the check at the
    // end would pass without a rebuild.
    ASSERT_NE(StockBook::currentStock(db(), "2099-12-31"), StockBook::plainCurrentStock(db(), "2099-12-31"));
    // The archive takes the disagreement with it, so the right sum can come from a rebuild alone.
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    restoreThroughScreen(archive);
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.last().toStdString();
    ASSERT_TRUE(frmDM1->mainConnected());
    // The single row for P1 moves 5, so the rebuilt total has to be 5.
    EXPECT_EQ(StockBook::currentStock(db(), "2099-12-31").value("P1"), Money::fromWon(5));
}

// A restored archive the program cannot bring to this version (a schema step
// the engine refuses) is not said to be restored: the failure is told, the
// restored file stays in place, and the program is left at the sign-in as a
// sign-in that met the same step leaves it, connected to nothing.
TEST_F(BackupTest, ARestoreWhoseDatabaseCannotBeBroughtForwardSaysSoAndSignsOut)
{
    // Two markers for two states: this row goes into the archive, the one called "replaced" exists
    // in the current data alone.
    insertLog("in-archive");
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    insertLog("replaced");
    // The helper can fail inside with an ASSERT, which would end just the helper; the macro makes
    // the test stop too.
    ASSERT_NO_FATAL_FAILURE(installBrokenSchema());
    const int setups = sessionSetups;
    restoreThroughScreen(archive);
    // The program's own schema comes back at once, so that the sign-in at the end can succeed on
    // the restored file.
    ProgramSetup::setInstalledSchemaDir(QString());

    EXPECT_FALSE(messages.texts.contains(QStringLiteral("복원이 완료되었습니다."))) << messages.texts.join(" | ").toStdString();
    // The failed step is told by its number, so the message can be traced to the schema step.
    EXPECT_TRUE(messages.texts.join(" | ").contains(QStringLiteral("단계: 9999\r"))) << messages.texts.join(" | ").toStdString();
    // The wording differs from a refusal: the data was put in place but could not be made ready.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("백업파일의 데이터를 제자리에 두었으나"))) << messages.last().toStdString();
    // The replaced data is kept even now, and the message names the archive that holds it.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("_Restore.zip"))) << messages.last().toStdString();
    // The message names the way back: the screen, reached from the menu without a sign-in.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("[환경설정] → [데이터 백업 및 복원]을 열어 [데이터 복원]에서 위 백업파일을 복원하십시오.")))
        << messages.last().toStdString();
    EXPECT_FALSE(frmDataBackup);
    EXPECT_TRUE(frmLogIn);
    EXPECT_NE(mainWindow->edLogOn->text(), QString("ON"));
    // No session was set up, unlike after a good restore, where the count rises by one.
    EXPECT_EQ(sessionSetups, setups);
    EXPECT_FALSE(frmDM1->mainConnected());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // The restored file is the one in place; a sign-in with the program's schema uses it.
    messages.clear();
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    // Proves that the archive's data stayed in place through the failure, and that the replaced
    // data did not come back by itself.
    EXPECT_TRUE(hasLog("in-archive"));
    EXPECT_FALSE(hasLog("replaced"));
}

// The restore's own words: its question is about replacing the data, the tab
// names the button by its label, a failure is read with no progress window
// standing over or behind it, and the sign-out it ends in greets nobody.
TEST_F(BackupTest, TheRestoreSpeaksForItselfAndItsFailureIsReadAlone)
{
    // The progress window normally waits before it shows. With 0 it appears at once, so even a
    // quick restore has one that could stand in the way.
    ForwardProgress::setShowAfter(0);
    // Runs on each way out of the test, a failed ASSERT included, so the next test gets the usual
    // delay.
    const auto restored = qScopeGuard([] { ForwardProgress::setShowAfter(400); });
    TfrmDataBackup* f = screen();
    QStringList notes;
    for (QLabel* l : f->findChildren<QLabel*>())
        notes << l->text();
    // The button's label is read from the button, so changing it without the note, or the other
    // way round, fails here.
    EXPECT_TRUE(notes.join('|').contains(QStringLiteral("2. '") + f->sbRestore->text() + QStringLiteral("'을 클릭하십시오.")))
        << notes.join('|').toStdString();
    // The greeting of the one signed in, as the session's set-up shows it.
    mainWindow->setCaption(QStringLiteral("우리상사님의 성공을 응원합니다. - 쿼비아 [추가PC용]"));
    // Checks that the greeting is there to begin with; its absence at the end would otherwise say
    // nothing.
    ASSERT_TRUE(mainWindow->windowTitle().contains(QStringLiteral("님의 성공을 응원합니다.")));

    insertLog("in-archive");
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    ASSERT_NO_FATAL_FAILURE(installBrokenSchema());
    QStringList behindProgress;
    // Takes the place of the fixture's handler and so has to record the messages itself. Questions
    // get a Yes and all else an Ok, which lets the restore run through.
    Msg::setHandler([&](const Msg::Request& r) {
        // Looks at the moment a message is raised: a progress window still visible then would
        // stand over or behind it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmForwardProgress" && w->isVisible())
                behindProgress << r.text;
        messages.texts << r.text;
        messages.requests.push_back(r);
        return r.buttons == Msg::Buttons::YesNo || r.buttons == Msg::Buttons::YesNoCancel ? Msg::ResultYes : Msg::ResultOk;
    });
    restoreThroughScreen(archive);
    ProgramSetup::setInstalledSchemaDir(QString());

    ASSERT_GE(messages.texts.size(), 2);
    // The first message is the question before the restore, and it must not be the one the backup
    // asks.
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("복원하시겠습니까?"))) << messages.texts.first().toStdString();
    EXPECT_FALSE(messages.texts.first().contains(QStringLiteral("백업 도중"))) << messages.texts.first().toStdString();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("백업파일의 데이터를 제자리에 두었으나"))) << messages.last().toStdString();
    EXPECT_TRUE(behindProgress.isEmpty()) << behindProgress.join(" | ").toStdString();
    EXPECT_TRUE(frmLogIn);
    // After the sign-out the title may no longer greet anyone.
    EXPECT_FALSE(mainWindow->windowTitle().contains(QStringLiteral("님의 성공을 응원합니다.")))
        << mainWindow->windowTitle().toStdString();
}

// After a restore the program cannot prepare, no sign-in gets past the step
// that failed, so the one who restored may still open the backup and restore
// screen from the menu while nobody is signed in, and restores the safety
// archive from it; the next sign-in works on that data. An account without the
// right to that screen gets no such way.
TEST_F(BackupTest, TheSafetyArchiveOfARestoreThatCannotBePreparedIsRestoredFromTheMenu)
{
    insertLog("replaced");
    // An archive whose database lost the record of a step that added rows:
    // the step runs again and the engine refuses its rows a second time.
    const QString step = QStringLiteral("0081_set_lock_rows");
    // The step's record is kept aside, because it has to be missing from the archive but present
    // in the current data.
    Query read(db(), "select step_no, applied_at from SchemaStep where step_name = :s");
    read.param("s", step);
    read.open();
    ASSERT_FALSE(read.eof());
    const QVariant no = read.value("step_no"), at = read.value("applied_at");
    // Gone just while the archive is written.
    Query(db(), "delete from SchemaStep where step_name = :s").param("s", step).exec();
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    Query put(db(), "insert into SchemaStep (step_no, step_name, applied_at) values (:n, :s, :a)");
    // Put back with its old number and time. From here the current data is complete, and so will
    // be the safety archive made from it.
    put.param("n", no).param("s", step).param("a", at).exec();
    ProgramSetup::setInstalledSchemaDir(schemaFolder());
    const auto shipped = qScopeGuard([] { ProgramSetup::setInstalledSchemaDir(QString()); });

    restoreThroughScreen(archive);
    ASSERT_TRUE(messages.last().startsWith(QStringLiteral("백업파일의 데이터를 제자리에 두었으나"))) << messages.last().toStdString();
    // The restore ended without a user, which is the state the menu is tried in further down.
    EXPECT_TRUE(mainWindow->edUserID->text().isEmpty());
    signIn("client1", templateInitialPassword());
    // The sign-in runs the same step again and meets the same refusal, so it can never be the way
    // out.
    ASSERT_NE(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_TRUE(messages.texts.join(" | ").contains(QStringLiteral("단계: 0081\r"))) << messages.texts.join(" | ").toStdString();

    messages.clear();
    // The menu entry of the backup and restore screen, pressed with nobody signed in.
    mainWindow->findChild<QAction*>("N750")->trigger();
    ASSERT_TRUE(frmDataBackup) << messages.texts.join(" | ").toStdString();
    // The screen has to open without a word, neither a refusal nor a request to sign in.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    const QStringList safety = QDir(backupDir()).entryList({"QVLData_*_Restore*.zip"}, QDir::Files);
    ASSERT_EQ(safety.size(), 1);
    // This archive still has the record of the step, so the step does not run again and the
    // program can go on.
    restoreThroughScreen(AppPaths::join(backupDir(), safety[0]));
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(frmDataBackup);
    EXPECT_TRUE(frmLogIn);
    signIn("client1", templateInitialPassword());
    ASSERT_EQ(mainWindow->edLogOn->text(), QString("ON")) << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(hasLog("replaced"));

    // Without the right, the failed sign-in keeps no way to the screen.
    Query(db(), "delete from UserMenu where ud_id = 'client1' and ml_name = 'frmDataBackup'").exec();
    // The same damage made in the live data, together with the right to the screen taken away
    // above: the next sign-in fails at the step, but for an account without that right.
    Query(db(), "delete from SchemaStep where step_name = :s").param("s", step).exec();
    // The program started anew: nobody signed in.
    WindowRegistry::closeAll();
    flushDeletes();
    // The failed sign-in earlier left a permission behind that must not help here, so the session
    // is emptied by hand and the main window takes over the empty one.
    Session::edit().userId.clear();
    Session::edit().userPk.clear();
    mainWindow->mirrorSession();
    mainWindow->Run_Step1();
    signIn("client1", templateInitialPassword());
    // The sign-in has to have failed in the expected way before the menu is tried.
    ASSERT_FALSE(frmDM1->mainConnected());
    ASSERT_TRUE(mainWindow->edUserID->text().isEmpty());
    messages.clear();
    mainWindow->findChild<QAction*>("N750")->trigger();
    flushDeletes();
    // Same menu entry and same failure as above; the missing right alone makes the difference.
    EXPECT_FALSE(frmDataBackup);
}

// The totals' fold after a save keeps a connection of its own; a restore right
// after a save must not take it for another PC's.
TEST_F(BackupTest, RestoreRightAfterASaveIsNotRefused)
{
    const QString archive = makeArchive(backupDir(), "QVLData_20240101000000");
    // Reports a write, as a save would, so that the totals' fold has something to do.
    TotalsFolder::noteWrite(db(), StockBook::keptSums());
    QCoreApplication::processEvents();
    // The fold itself is finished before the restore begins. What could still stand in the way is
    // the connection it keeps.
    TotalsFolder::waitForFolds();
    restoreThroughScreen(archive);
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.last().toStdString();
}

// One stem is used three times in a row, which is what two backups within a second amount to. The
// first keeps the plain name, the next get "_2" and "_3", and none overwrites another.
TEST_F(BackupTest, NamesInTheSameSecondDoNotCollide)
{
    const QString stem = Backup::archiveStem();
    const QString a = makeArchive(backupDir(), stem);
    const QString b = makeArchive(backupDir(), stem);
    const QString c = makeArchive(backupDir(), stem);
    EXPECT_EQ(QFileInfo(a).fileName(), stem + ".zip");
    EXPECT_EQ(QFileInfo(b).fileName(), stem + "_2.zip");
    EXPECT_EQ(QFileInfo(c).fileName(), stem + "_3.zip");
    // The stamp depends on the clock, so the length is compared: 8 + 1 + 10 + 8 = 27 characters.
    EXPECT_EQ(Backup::restoreStem().size(), QString("QVLData_yyyymmddhh_Restore").size());
    // A colliding name could also leave a file that exists but is no longer whole, so each one is
    // opened.
    for (const QString& p : {a, b, c})
        EXPECT_EQ(readZip(p).size(), 1u);
}

// Runs a table of unusable archives through the screen. For each the reason must be told, the
// database must stay connected with its rows, and no working file may remain.
TEST_F(BackupTest, BrokenArchivesLeaveTheDatabaseUntouched)
{
    insertLog("marker");
    {
        // Stock rows on many pages, for the archives with a damaged page.
        Transaction tx(db());
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(DamagedPages::kStockRows))
            << q.lastError().text().toStdString();
        tx.commit();
    }
    const auto number = [this](const QString& sql) {
        Query q(db(), sql);
        q.open();
        return q.value("n").toInt();
    };
    // The engine keeps unquoted names in upper case. The id found here is what marks the table's
    // pages in the file.
    const int stockBook = number("select rdb$relation_id as n from rdb$relations where rdb$relation_name = 'STOCKBOOK'");
    // The system table counts a table's indexes from 1 and the pages count them from 0, so the
    // index with id 3 is number 2 on a page.
    const int prodIndex = number("select rdb$index_id - 1 as n from rdb$indices where rdb$index_name = 'IX_STOCKBOOK_PROD'");
    const QString work = file("work");
    const QString good = makeArchive(work, "good");
    // The database out of a good archive is the basis of the cases below, so each one differs from
    // a valid archive in a single thing.
    const QByteArray dbBytes = readZip(good).at(0).data;
    ASSERT_GT(dbBytes.size(), 100000);
    const QByteArray zipBytes = bytesOf(good);

    QByteArray flipped = zipBytes;
    // Changes 256 bytes from a third of the way into the file, which falls into the packed data:
    // the archive still looks like a zip file but does not unpack.
    for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 256; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    // A whole database of the same engine but with other content, to show that being readable is
    // not enough.
    QFile::copy(file("Data/QVLDataSub.fdb"), file("work/sub.fdb"));

    // `make` writes the archive to the path it is given; `reason` is the beginning of the text
    // behind the common start of the message.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;
    };
    // The archive's database with part of one page of the stock book
    // zeroed or turned over: the engine reads past it, its validation does not.
    const auto damaged = [&](DamagedPages::Type type, int index, double from, double to, bool flip) {
        // Each call starts from a new copy, so the damage of one case does not carry over to the
        // next. The index is -1 for pages without one; -5 turns into relation id 5 with no index.
        QByteArray bytes = dbBytes;
        const int size = DamagedPages::pageSize(bytes);
        // The second of its data or index pages, the first of the others.
        const bool single = type == DamagedPages::Pointer || type == DamagedPages::Generators
            || type == DamagedPages::PageInventory || type == DamagedPages::TransactionInventory || type == DamagedPages::Blob;
        // A negative index: a page of the system table of that relation id.
        const qsizetype at = DamagedPages::find(bytes, type, index < -1 ? -index : stockBook, index < -1 ? -1 : index,
                                                single ? 1 : 2);
        // Reported as a failure instead of returning quietly, since an undamaged copy would
        // restore and spoil the cases after it.
        if (at < 0) {
            ADD_FAILURE() << "no page of type " << type;
            return bytes;
        }
        // `from` and `to` are parts of a page: on one of 4096 bytes, 0.5 to 1.0 is byte 2048 up to
        // 4095. Turning the bits over also changes bytes that were zero already.
        for (qsizetype i = at + qsizetype(size * from); i < at + qsizetype(size * to); ++i)
            bytes[i] = flip ? char(~bytes[i]) : '\0';
        return bytes;
    };
    // Shared by the cases that damage a data page of the stock book; the message names the part
    // and the table.
    const char* const damage = "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r자료가 저장된 부분: 재고 자료";
    const Case cases[] = {
        {"data-page.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Data, -1, 0.5, 1.0, false)}}); }, damage},
        {"directory.zip",
         [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Data, -1, 24.0 / 4096, 40.0 / 4096, true)}}); }, damage},
        // Twenty slots of the pointer page lost: the data pages of committed rows they named lie out of reach.
        {"pointer-page.zip",
         [&](const QString& p) {
             // On a page of 4096 bytes this is byte 72 up to 151: slots of four bytes behind the
             // first 32, numbers 10 to 29.
             writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Pointer, -1, (32 + 4 * 10) / 4096.0, (32 + 4 * 30) / 4096.0, false)}});
         },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r자료가 저장된 부분"},
        {"generators.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Generators, -1, 0.0, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r일련번호"},
        // The header lost: a database of this engine all the same, damaged.
        {"header.zip",
         [&](const QString& p) {
             // The first page is replaced by zeros of the same length, so the pages behind it keep
             // their places.
             QByteArray bytes = dbBytes;
             bytes.replace(0, DamagedPages::pageSize(dbBytes), QByteArray(DamagedPages::pageSize(dbBytes), '\0'));
             writeZip(p, {{"QVLData.FDB", bytes}});
         },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r데이터베이스 파일의 관리 정보"},
        {"index-leaf.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::IndexLeaf, prodIndex, 0.5, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r자료를 찾는 색인: 재고 자료"},
        // Pages the online validation never reads.
        {"page-inventory.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::PageInventory, -1, 0.5, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r빈 페이지 목록"},
        {"transaction-inventory.zip",
         [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::TransactionInventory, -1, 0.0, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r트랜잭션 기록"},
        {"system-table.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Data, -5, 0.5, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r자료가 저장된 부분"},
        {"blob-page.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", damaged(DamagedPages::Blob, -1, 0.0, 1.0, false)}}); },
         "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.\r"},
        {"flipped.zip", [&](const QString& p) { writeBytes(p, flipped); }, "백업파일이 손상되었거나 zip 파일이 아닙니다."},
        {"truncated.zip", [&](const QString& p) { writeBytes(p, zipBytes.left(zipBytes.size() / 2)); },
         "백업파일이 손상되었거나 zip 파일이 아닙니다."},
        {"text.zip", [&](const QString& p) { writeBytes(p, "just text"); }, "백업파일이 손상되었거나 zip 파일이 아닙니다."},
        {"extra.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", dbBytes}, {"readme.txt", "hi"}}); },
         "백업파일에는 QVLData.FDB 한 개만 들어 있어야 합니다."},
        {"folder.zip", [&](const QString& p) { writeZip(p, {{"Data/QVLData.FDB", dbBytes}}); },
         "백업파일에는 QVLData.FDB 한 개만 들어 있어야 합니다."},
        {"parent.zip", [&](const QString& p) { writeZip(p, {{"../QVLData.FDB", dbBytes}}); },
         "백업파일에는 QVLData.FDB 한 개만 들어 있어야 합니다."},
        {"other.zip", [&](const QString& p) { writeZip(p, {{"other.fdb", dbBytes}}); },
         "백업파일에는 QVLData.FDB 한 개만 들어 있어야 합니다."},
        {"notdb.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", QByteArray(70000, 'x')}}); },
         "백업파일의 QVLData.FDB가 이 프로그램의 데이터베이스가 아닙니다."},
        {"refdb.zip", [&](const QString& p) { writeZip(p, {{"QVLData.FDB", bytesOf(file("work/sub.fdb"))}}); },
         "백업파일의 QVLData.FDB가 이 프로그램의 데이터베이스가 아닙니다."},
    };
    // A safety archive is made when data is about to be replaced, so the list has to be the same
    // after all the refusals.
    const QStringList archivesBefore = archivesIn(backupDir());
    for (const Case& c : cases) {
        const QString path = AppPaths::join(work, QLatin1String(c.name));
        c.make(path);
        messages.clear();
        restoreThroughScreen(path);
        // Compared from the beginning only, because some reasons go on with details that depend on
        // the page hit.
        EXPECT_TRUE(messages.last().startsWith(kRestoreFailed + QString::fromUtf8(c.reason)))
            << c.name << ": " << messages.last().toStdString();
        // Stops here if the connection is lost, as the later cases would then fail for that reason
        // and hide their own.
        ASSERT_TRUE(frmDM1->mainConnected()) << c.name;
        EXPECT_TRUE(hasLog("marker")) << c.name;
        // The screen stays open after a refusal, so the user can choose another file.
        EXPECT_TRUE(frmDataBackup) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << leftovers().join(' ').toStdString();
    }
    // Nothing was replaced, so no safety archive either.
    EXPECT_EQ(archivesIn(backupDir()), archivesBefore);

    // The good one still restores (upper-case or not, the entry name is the same file).
    restoreThroughScreen(good);
    // The refusals before must not have left anything that stands in the way of a valid archive.
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다."));
}

// The same archive is tried twice; the other connection is the single difference between refusal
// and success.
TEST_F(BackupTest, RestoreIsRefusedWhileOthersAreConnected)
{
    const QString archive = makeArchive(file("work"), "snap");
    insertLog("later");
    const QString name = "other-pc";
    {
        // A connection of its own to the same database, as another PC would have.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), name);
        ASSERT_TRUE(other.open());
        restoreThroughScreen(archive);
        EXPECT_EQ(messages.last(), kRestoreFailed + "다른 PC나 프로그램이 데이터베이스에 접속해 있습니다.\r"
                                                    "모든 PC에서 프로그램을 종료한 뒤 다시 복원하십시오.");
        EXPECT_TRUE(hasLog("later"));
        EXPECT_TRUE(leftovers().isEmpty());
        other.close();
    }
    // Has to come after the inner block: Qt wants no QSqlDatabase object of a name alive when that
    // connection is removed.
    QSqlDatabase::removeDatabase(name);
    restoreThroughScreen(archive);
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다."));
    EXPECT_FALSE(hasLog("later"));
}

// Makes an archive while another thread keeps writing and then shows two things: no write was lost
// from the live database, and the archive holds the rows up to one moment without a gap.
TEST_F(BackupTest, BackupWhileAnotherConnectionInsertsRestoresConsistently)
{
    const QSqlDatabase main = db();
    // Copied out as plain texts, because a connection may be used just in the thread that opened
    // it; the thread below opens its own.
    const QString dbName = main.databaseName(), user = main.userName(), pw = main.password(),
                  options = main.connectOptions();
    // Shared between the two threads, hence atomic. `failed` also ends the waits below, so a
    // broken inserter cannot hang the test.
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::atomic<bool> failed{false};
    std::thread inserter([&] {
        const QString name = "inserter";
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QIBASE", name);
            c.setDatabaseName(dbName);
            c.setUserName(user);
            c.setPassword(pw);
            c.setConnectOptions(options);
            if (!c.open()) {
                failed = true;
                return;
            }
            try {
                for (int i = 1; !stop; ++i) {
                    Query q(c, "insert into UserLog (log_pk, log_form) values (:pk, 'load')");
                    // Padded with zeros to 17 digits, so that the order of the texts is the order
                    // of the numbers: ...09 sorts before ...10. max(log_pk) further down relies on
                    // it.
                    q.param("pk", QString("%1").arg(i, 17, 10, QChar('0')));
                    q.exec();
                    // Raised after the insert, so the counter can be one behind the rows but not
                    // ahead of them.
                    committed = i;
                }
            } catch (...) {
                failed = true;
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Makes sure the load is running before the backup starts.
    while (committed < 20 && !failed)
        QThread::msleep(5);
    // These rows were in the database before the backup began, so the archive cannot have fewer.
    const int before = committed;
    int atFreeze = 0;
    // The engine calls this while the database file is held still for copying; what others write
    // meanwhile goes into a delta file.
    BackupEngine::whileFrozen = [&] {
        // Waits for 40 more rows, but for 4000 times 5 ms, that is about 20 seconds, at most.
        atFreeze = committed;
        // Let the other connection write well into the frozen period.
        for (int i = 0; i < 4000 && committed < atFreeze + 40 && !failed; ++i)
            QThread::msleep(5);
    };
    const QString archive = makeArchive(file("work"), "busy");
    // The lambda refers to locals of this test, and the restore below makes a safety archive that
    // would call it again.
    BackupEngine::whileFrozen = {};
    const int duringFreeze = committed - atFreeze;
    QThread::msleep(50);
    stop = true;
    // After the join the counter no longer moves and can be compared with the rows.
    inserter.join();
    ASSERT_FALSE(failed);
    // Without enough rows written during the freeze the test would not have tried what it is
    // about.
    EXPECT_GE(duringFreeze, 40);

    // The delta file was merged back: every row is in the live database.
    EXPECT_FALSE(QFileInfo::exists(dbName + ".delta"));
    // Equal numbers mean that the rows from the frozen time found their way into the main file.
    EXPECT_EQ(logRows(" where log_form = 'load'"), committed.load());

    restoreThroughScreen(archive);
    ASSERT_EQ(messages.last(), QString("복원이 완료되었습니다."));
    const int k = logRows(" where log_form = 'load'");
    EXPECT_GE(k, before);
    // One more than the counter showed is allowed: a row may have been written when the freeze
    // began, with the counter not yet raised.
    EXPECT_LE(k, atFreeze + 1);
    Query q(db(), "select max(log_pk) as m from UserLog where log_form = 'load'");
    q.open();
    // The inserter numbers its rows from 1 without a break, so the highest number equals the count
    // if none is missing.
    EXPECT_EQ(q.text("m").toInt(), k);   // the rows 1..k, none missing
    expectValid();
}

// Follows the second folder through its life: chosen, forgotten when not used, made and remembered
// when used, and refused when its parent does not exist.
TEST_F(BackupTest, SecondFolderIsMadeUsedAndRemembered)
{
    chosenFolder = file("usb/backup2");
    // Just the parent is made; "backup2" is left to the program.
    QDir().mkpath(file("usb"));
    TfrmDataBackup* f = screen();
    QTest::mouseClick(f->sbSetPath, Qt::LeftButton);
    EXPECT_EQ(QDir::fromNativeSeparators(f->edBackup2->text()), chosenFolder);
    // Chosen but not used: closing forgets it.
    f->close();
    flushDeletes();
    // Choosing alone stores nothing; the file is written by a backup that used the folder.
    EXPECT_FALSE(QFileInfo::exists(file("BPath.ini")));
    // This also opens the new screen that the next line picks up.
    EXPECT_TRUE(screen()->edBackup2->text().isEmpty());

    f = frmDataBackup;
    QTest::mouseClick(f->sbSetPath, Qt::LeftButton);
    QTest::mouseClick(f->sbBackup, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(messages.last(), QString("백업이 완료되었습니다.")) << messages.last().toStdString();
    // One press makes an archive in both places.
    EXPECT_EQ(archivesIn(backupDir()).size(), 1);
    const QStringList second = archivesIn(chosenFolder);
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second[0].startsWith("QVLData_"));
    // The folder is now known in three places: the settings file, the main window and a screen
    // opened later.
    EXPECT_EQ(QDir::fromNativeSeparators(Backup::readSecondFolder()), chosenFolder);
    EXPECT_EQ(QDir::fromNativeSeparators(mainWindow->edBackup2->text()), chosenFolder);
    EXPECT_EQ(QDir::fromNativeSeparators(screen()->edBackup2->text()), chosenFolder);

    // Only the last level is made.
    messages.clear();
    // A screen takes the folder from the main window when it opens, so the one still open is
    // closed before the next is asked for.
    mainWindow->edBackup2->setText(QDir::toNativeSeparators(file("nowhere/deeper")));
    frmDataBackup->close();
    flushDeletes();
    QTest::mouseClick(screen()->sbBackup, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QDir::toNativeSeparators(file("nowhere/deeper"))
                                   + " 폴더를 자동으로 만들 수 없습니다.\r\r두번째 백업위치를 다시 선택하십시오.");
    // Not even the first missing level may be left behind by the refusal.
    EXPECT_FALSE(QFileInfo::exists(file("nowhere")));
}

TEST_F(BackupTest, BackupSettingsFileKeepsOtherEntries)
{
    // Starts with a foreign section in front, which the program has to carry over unread.
    ASSERT_TRUE(AnsiFile::writeLines(file("BPath.ini"), {"[Other]", "Key=1", "[Path]", "Backup2Path=D:\\old"}));
    EXPECT_EQ(Backup::readSecondFolder(), QString("D:\\old"));
    ASSERT_TRUE(Backup::writeSecondFolder("E:\\백업"));
    QStringList lines;
    ASSERT_TRUE(AnsiFile::readLines(file("BPath.ini"), lines));
    // The lines are compared whole and in order: just the value behind "Backup2Path=" may change.
    // The Hangul shows that the text survives the file's code page.
    EXPECT_EQ(lines, (QStringList{"[Other]", "Key=1", "[Path]", "Backup2Path=E:\\백업"}));
    EXPECT_EQ(Backup::readSecondFolder(), QString("E:\\백업"));
    // A missing file means no second folder, and the next write has to make the file from nothing.
    QFile::remove(file("BPath.ini"));
    EXPECT_TRUE(Backup::readSecondFolder().isEmpty());
    ASSERT_TRUE(Backup::writeSecondFolder("F:\\b"));
    EXPECT_EQ(Backup::readSecondFolder(), QString("F:\\b"));
}

TEST_F(BackupTest, ScreenRefusalsLeaveNoArchive)
{
    TfrmDataBackup* f = screen();
    // 500 MB are 524288000 bytes. 104858 bytes are just over a tenth of a megabyte, so the space
    // falls below the limit and shows as 499.9.
    freeBytes = 524288000LL - 104858;   // 499.9 MB
    QTest::mouseClick(f->sbBackup, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("디스크의 남은 저장공간은 499.9MB 입니다.\r\r디스크 저장공간이 충분하지 않습니다.\r"
                                       "500MB 이상의 저장공간을 만들고 다시 실행하십시오."));
    // Enough space again, so that the next press gets as far as the question.
    freeBytes = 10LL << 30;
    // Cancels the warning about clients at work, which has to stop the backup.
    messages.answer(Msg::ResultCancel);
    QTest::mouseClick(f->sbBackup, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("만일 클라이언트가 데이터를 사용중이라면\r\r백업 도중 문제가 발생할 수 있습니다."));
    EXPECT_EQ(messages.requests.back().title, QString("알림"));
    EXPECT_TRUE(archivesIn(backupDir()).isEmpty());

    // No file chosen and a file that is not a zip get the same message, and neither reaches the
    // restore itself.
    for (const char* chosen : {"", "/tmp/archive.rar"}) {
        f->edRestore->setText(chosen);
        QTest::mouseClick(f->sbRestore, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QString("복원할 데이터 파일을 선택해주십시오."));
    }
    EXPECT_TRUE(frmDM1->mainConnected());
}

TEST_F(BackupTest, ExitBackupOnTheMainPc)
{
    // With this box checked the exit makes a backup first; it is what marks the PC as the one with
    // the data.
    mainWindow->chServer->setChecked(true);
    EXPECT_TRUE(mainWindow->close());
    flushDeletes();
    const QStringList made = archivesIn(backupDir());
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(QRegularExpression("^QVLData_\\d{14}\\.zip$").match(made[0]).hasMatch());
    EXPECT_EQ(readZip(AppPaths::join(backupDir(), made[0])).size(), 1u);
}

// The exit backup says what it does in a window with a bar, as its bytes go;
// a close or an end of the program asked meanwhile waits for it, and one
// archive is made, not two.
TEST_F(BackupTest, TheExitBackupShowsItsProgressAndWhatIsAskedMeanwhileWaits)
{
    // A short backup would be over before the window's usual delay has passed, and there would be
    // nothing to see.
    ForwardProgress::setShowAfter(0);
    const auto restored = qScopeGuard([] { ForwardProgress::setShowAfter(400); });
    mainWindow->chServer->setChecked(true);
    QString seen;
    // Queued before the close, it runs when the backup lets events through, and so in the middle
    // of it.
    QTimer::singleShot(0, mainWindow, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmForwardProgress" && w->isVisible())
                seen = w->findChild<QLabel*>("lbTitle")->text() + "|" + w->findChild<QLabel*>("lbStep")->text();
        // Two more ways to end the program, both asked while the archive is being written. Neither
        // may start a second backup or break off the first.
        mainWindow->close();
        mainWindow->EndOnRequest();
    });
    EXPECT_TRUE(mainWindow->close());
    QElapsedTimer waited;
    waited.start();
    // Gives a request that was put off 300 ms to act, so that a second archive, if one were made,
    // would be there to count.
    while (waited.elapsed() < 300)
        QApplication::processEvents();
    flushDeletes();
    // Title and step are joined with "|", so one comparison covers both texts.
    EXPECT_EQ(seen, "데이터를 백업하고 있습니다.\n끝날 때까지 프로그램을 끄지 마십시오.|데이터베이스를 압축하는 중");
    EXPECT_EQ(archivesIn(backupDir()).size(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "frmForwardProgress" && w->isVisible());
}

// A restore says what it does as it unpacks the archive and puts the current
// data into its safety archive, and its window is gone before the result is told.
TEST_F(BackupTest, ARestoreShowsItsStepsAsItGoes)
{
    ForwardProgress::setShowAfter(0);
    const auto restored = qScopeGuard([] { ForwardProgress::setShowAfter(400); });
    const QString archive = makeArchive(file("work"), "steps");
    QStringList seen;
    bool shownAtTheEnd = false;
    QTimer watch;
    // An interval of 0 fires at each turn of the event loop, so even short steps are noticed when
    // the restore lets events through.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmForwardProgress" && w->isVisible()) {
                const QString step = w->findChild<QLabel*>("lbStep")->text();
                // Each step is kept once, however often the timer sees it.
                if (!seen.contains(step))
                    seen << step;
            }
    });
    // Recorded as the fixture does, and whether a progress window stood over the message.
    Msg::setHandler([&](const Msg::Request& r) {
        // Stays true once set, so a progress window over any message counts, not just over the
        // last.
        for (QWidget* w : QApplication::topLevelWidgets())
            shownAtTheEnd = shownAtTheEnd || (w->objectName() == "frmForwardProgress" && w->isVisible());
        messages.texts << r.text;
        messages.requests.push_back(r);
        return r.buttons == Msg::Buttons::YesNo || r.buttons == Msg::Buttons::YesNoCancel ? Msg::ResultYes : Msg::ResultOk;
    });
    watch.start();
    restoreThroughScreen(archive);
    watch.stop();
    EXPECT_EQ(messages.last(), QString("복원이 완료되었습니다.")) << messages.last().toStdString();
    // Checks that both steps were seen, the unpacking of the archive and the packing of the
    // current data, but not their order.
    EXPECT_TRUE(seen.contains("백업파일의 데이터베이스를 꺼내는 중")) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains("데이터베이스를 압축하는 중")) << seen.join('|').toStdString();
    EXPECT_FALSE(shownAtTheEnd);
}

// The archive holds the whole database: the folder the program makes for it
// and the archive itself are the owner's alone.
TEST_F(BackupTest, TheBackupFolderAndItsArchivesAreTheOwnersAlone)
{
    // Removed so that the program has to make the folder itself and its rights can be judged.
    QDir(backupDir()).removeRecursively();
    mainWindow->chServer->setChecked(true);
    EXPECT_TRUE(mainWindow->close());
    flushDeletes();
    const QStringList made = archivesIn(backupDir());
    ASSERT_EQ(made.size(), 1);
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // Qt reports the current user's rights beside the owner's, so those bits are taken out first.
    // What remains must be the owner's alone, with nothing for the group or others.
    EXPECT_EQ(QFile::permissions(backupDir()) & ~user, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFile::permissions(AppPaths::join(backupDir(), made[0])) & ~user, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(BackupTest, ExitIsAbandonedWhenTheBackupFolderCannotBeMade)
{
    QDir(backupDir()).removeRecursively();
    // A plain file under the folder's name makes creating the folder fail, whatever rights the
    // test runs with.
    writeBytes(backupDir(), "a file where the folder should be");
    mainWindow->chServer->setChecked(true);
    // The close is refused rather than carried out without a backup, and the main window stays for
    // the user to act on the message.
    EXPECT_FALSE(mainWindow->close());
    EXPECT_EQ(messages.last(), QDir::toNativeSeparators(backupDir()) + " 폴더를 자동으로 만들 수 없습니다.\r\r"
                                                                       "프로그램 경로 아래 Backup폴더를 만들고 다시 실행하십시오.");
    EXPECT_TRUE(frmQVMain);
}

TEST_F(BackupTest, BackupAutoFailsWithAMessageWhenTheDatabaseIsElsewhere)
{
    QSqlDatabase m = db();
    const QString path = m.databaseName();
    // Changes the name on the shared connection object without reconnecting, so the program looks
    // for a file that is not there. It has to be put back before the second try.
    m.setDatabaseName(file("Data/missing.fdb"));
    EXPECT_FALSE(Backup::BackupAuto());
    EXPECT_TRUE(messages.last().startsWith("데이터를 백업하지 못했습니다.\r\r")) << messages.last().toStdString();
    m.setDatabaseName(path);
    // The failed run may not leave an archive, not even an incomplete one.
    EXPECT_TRUE(archivesIn(backupDir()).isEmpty());
    // The same call succeeds once the name is right, so the failure came from the path and left
    // nothing behind.
    EXPECT_TRUE(Backup::BackupAuto());
    EXPECT_EQ(archivesIn(backupDir()).size(), 1);
}
