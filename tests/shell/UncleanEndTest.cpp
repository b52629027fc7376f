#include "KilledRound.h"
#include "DamagedPages.h"
#include "ShellFixture.h"

#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "data/DamageMark.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/RunMarker.h"
#include "setup/CleanEnd.h"
#include "shell/ForwardProgress.h"
#include "shell/KeptSumsLater.h"
#include "shell/QVMain.h"
#include "shell/LogIn.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QProcess>
#include <QSysInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <optional>

// The program killed in the middle of a save on the main PC: the next sign-in
// finds the note it left, checks the database, says what it checked and
// repaired and writes it into the user log; a clean end takes the note away.
TEST_F(ShellTest, ASignInAfterAKillMidSaveChecksTheDatabaseAndSaysSo)
{
    const QString note = RunMarker::notePath(file("Data/QVLData.fdb"));
    QRandomGenerator rnd(20241214);
    const Round r = killedRound(QStringLiteral(UNCLEAN_CHILD), 7, folder(), rnd);
    ASSERT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    ASSERT_GT(r.begun, 0);
    ASSERT_TRUE(QFileInfo::exists(note));

    signIn("client1", templateInitialPassword());
    EXPECT_FALSE(frmLogIn);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.first().startsWith(
        QStringLiteral("프로그램이 지난번에 정상적으로 종료되지 않아 데이터베이스를 점검했습니다.")))
        << messages.texts.join(" | ").toStdString();
    EXPECT_TRUE(messages.texts.join(' ').contains(QStringLiteral("집계는 프로그램을 사용하는 동안 저장된 자료와 비교하여")))
        << messages.texts.join(" | ").toStdString();
    // The comparison runs behind the main window; a kill mid-save leaves the
    // sums as the rows give them, so it finds nothing and says nothing.
    KeptSumsLater::waitForEnd();
    EXPECT_EQ(KeptSumsLater::lastResult().kind, KeptSumsCheck::Result::Kind::Same) << KeptSumsLater::lastResult().engineText.toStdString();
    EXPECT_FALSE(KeptSumsCheck::owed(file("Data/QVLData.fdb")));
    Query q(frmDM1->main(), QStringLiteral("select count(*) as n from UserLog where log_form = 'DbCheck'"
                                           " and log_event = '비정상 종료 후 점검' and user_id = 'client1'"));
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 1);

    // This run's note, gone at its clean end.
    EXPECT_TRUE(QFileInfo::exists(note));
    CleanEnd::atProgramEnd();
    EXPECT_FALSE(QFileInfo::exists(note));
}

// A note held by a program that still runs is that program's: another start
// on this PC checks nothing; once that program is gone, the note says so.
TEST_F(ShellTest, ANoteOfAProgramStillRunningIsLeftToIt)
{
    const QString dbFile = file("Data/QVLData.fdb");
    QProcess child;
    child.start(QStringLiteral(UNCLEAN_CHILD), {folder(), QStringLiteral("3")});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << child.readAllStandardError().toStdString();

    RunMarker marker;
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::StillRunning);
    EXPECT_FALSE(marker.noting());
    KillChild::outsideEngineLocks(child);
    child.waitForFinished(30000);
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Unclean);
    marker.end();
    EXPECT_FALSE(QFileInfo::exists(RunMarker::notePath(dbFile)));
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Clean);
    marker.end();
}

// A run killed on this PC lets its note go at once, even when its process id
// has gone to another live program of the same name (as the system may give it
// out again): the next start checks the database.
TEST_F(ShellTest, ANoteOfAKilledRunIsUncleanWhateverHasItsProcessIdNow)
{
    const QString dbFile = file("Data/QVLData.fdb");
    const auto started = [this](QProcess& child, const char* kind) {
        child.start(QStringLiteral(STEP_CHILD), {folder(), QString::fromLatin1(kind)});
        QByteArray out;
        while (child.waitForStarted(30000) && !out.contains("begin\n") && child.state() == QProcess::Running
               && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        return out.contains("begin\n");
    };
    QProcess run, sameName;
    ASSERT_TRUE(started(run, "run")) << run.readAllStandardError().toStdString();
    ASSERT_TRUE(started(sameName, "idle"));
    KillChild::outsideEngineLocks(run);
    ASSERT_TRUE(run.waitForFinished(30000));
    // What a note written as a process id said after the kill, once the id went
    // to a live program of the killed one's name.
    {
        QFile note(RunMarker::notePath(dbFile));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        note.write(QByteArray::number(sameName.processId()) + "\n" + QFileInfo(QStringLiteral(STEP_CHILD)).fileName().toUtf8()
                   + "\n" + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n"
                   + QSysInfo::bootUniqueId() + "\n");
    }
    RunMarker marker;
    EXPECT_EQ(marker.begin(dbFile), RunMarker::LastRun::Unclean);
    marker.end();
    EXPECT_FALSE(QFileInfo::exists(RunMarker::notePath(dbFile)));
    KillChild::outsideEngineLocks(sameName);
    sameName.waitForFinished(30000);
}

// The kept sums owed a comparison are compared behind the main window: the
// status bar says so, and a save that comes meanwhile stores at once, with no
// window to wait under; when the comparison and the remake of what differed
// have ended, the user is told what was made anew and the sums, the save's
// rows among them, are what the rows give.
TEST_F(ShellTest, ASaveDuringTheComparisonStoresAtOnce)
{
    const QString data = file("Data/QVLData.fdb");
    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(frmLogIn);
    messages.texts.clear();
    {
        // A kept sum off, as a torn page leaves one.
        Transaction tx(frmDM1->main());
        Query(frmDM1->main(), QStringLiteral("insert into StockTotal (pd_pk, sbt_qty) values ('P-NONE', 10000)")).exec();
        tx.commit();
    }
    ASSERT_TRUE(KeptSumsCheck::owe(data));
    KeptSumsLater::startIfOwed(frmDM1->main(), data, {}, mainWindow->statusBar());
    ASSERT_TRUE(KeptSumsLater::running());
    EXPECT_TRUE(mainWindow->findChild<QLabel*>(QStringLiteral("laSumsCheck")));

    bool waited = false;
    QTimer::singleShot(0, [&waited] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmForwardProgress*>(w) && w->isVisible())
                waited = true;
    });
    for (const char* key : {"T1", "T2"}) {
        Transaction tx(frmDM1->main());
        StockRow r;
        r.key = QString::fromLatin1(key);
        r.pdPk = QStringLiteral("PD1");
        r.date = QStringLiteral("2024-03-15");
        r.qty = Money::parse(QStringLiteral("10"));
        StockBook::insertRows(tx, StockKind::Purchase, {r});
        tx.commit();
    }
    // Stored while the windows' thread has not yet heard the comparison end.
    EXPECT_TRUE(KeptSumsLater::running());
    Query q(frmDM1->main(), QStringLiteral("select count(*) as n from StockBook where sb_pk in ('T1', 'T2')"));
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 2);

    KeptSumsLater::waitForEnd();
    EXPECT_FALSE(waited);
    EXPECT_EQ(KeptSumsLater::lastResult().kind, KeptSumsCheck::Result::Kind::Remade);
    EXPECT_TRUE(messages.texts.join(' ').contains(QStringLiteral("다시 계산한 집계: 재고 합계"))) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(mainWindow->findChild<QLabel*>(QStringLiteral("laSumsCheck")));
    EXPECT_FALSE(KeptSumsCheck::owed(data));
    TotalsFolder::foldNoted();
    EXPECT_TRUE(KeptTotals::differingKinds(frmDM1->main()).empty());
    EXPECT_EQ(StockBook::currentStock(frmDM1->main(), "2099-12-31").value(QStringLiteral("PD1")), Money::parse(QStringLiteral("20")));
}

// Signing out (or a backup, a restore, the exit) stops a comparison midway:
// the writes go on, and the note stays for the next start.
TEST_F(ShellTest, AComparisonStoppedMidwayStaysOwed)
{
    const QString data = file("Data/QVLData.fdb");
    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(frmLogIn);
    ASSERT_TRUE(KeptSumsCheck::owe(data));
    KeptSumsLater::startIfOwed(frmDM1->main(), data, {}, mainWindow->statusBar());
    ASSERT_TRUE(KeptSumsLater::running());
    frmDM1->disconnectAll();
    EXPECT_FALSE(KeptSumsLater::running());
    EXPECT_FALSE(TotalsFolder::held());
    EXPECT_TRUE(KeptSumsCheck::owed(data));
}

// The program killed while it compares the kept sums behind its work, its
// saves going on beside: the note stays, so the next start compares again,
// makes the sum that was off right, and every save the killed run stored is
// there and counted.
TEST_F(ShellTest, AKillDuringTheComparisonLeavesItOwedAndTheNextStartComparesAgain)
{
    const QString data = file("Data/QVLData.fdb");
    QRandomGenerator rnd(20261216);
    QStringList stored;
    bool midway = false;
    // Killed a random time into the comparison, until one kill lands before its end.
    for (int round = 0; round < 8 && !midway; ++round) {
        QProcess child;
        child.start(QStringLiteral(SUMS_CHILD), {folder()});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        while (!out.contains("begin\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("begin\n")) << child.readAllStandardError().toStdString();
        QThread::msleep(static_cast<unsigned long>(rnd.bounded(40)));
        KillChild::outsideEngineLocks(child);
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("done "))
                stored << QString::fromLatin1(line.mid(5));
        // The note goes only once the remake committed.
        midway = KeptSumsCheck::owed(data);
        if (out.contains("compared")) {
            EXPECT_FALSE(midway);
        }
    }
    ASSERT_TRUE(midway) << "no kill landed before the comparison ended";

    signIn("client1", templateInitialPassword());
    ASSERT_FALSE(frmLogIn);
    KeptSumsLater::waitForEnd();
    EXPECT_EQ(KeptSumsLater::lastResult().kind, KeptSumsCheck::Result::Kind::Remade) << KeptSumsLater::lastResult().engineText.toStdString();
    EXPECT_FALSE(KeptSumsCheck::owed(data));
    TotalsFolder::foldNoted();
    EXPECT_TRUE(KeptTotals::differingKinds(frmDM1->main()).empty());
    Query q(frmDM1->main(), QStringLiteral("select sb_pk from StockBook where sb_pk starting with 'S'"));
    QStringList found;
    for (q.open(); !q.eof(); q.next())
        found << q.text("sb_pk");
    for (const QString& key : stored)
        EXPECT_TRUE(found.contains(key)) << key.toStdString();
    EXPECT_EQ(StockBook::currentStock(frmDM1->main(), "2099-12-31"), StockBook::plainCurrentStock(frmDM1->main(), "2099-12-31"));
}

namespace {
// The stock book of the database filled onto many pages: its relation id and
// the id of its index IX_STOCKBOOK_PROD as the pages hold it (0 on failure).
std::pair<int, int> fillStockBook(const QString& dbFile)
{
    std::pair<int, int> ids{0, 0};
    {
        QSqlDatabase c = addDatabaseFile("fill", dbFile);
        EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
        {
            QSqlQuery q(c);
            EXPECT_TRUE(q.exec(DamagedPages::kStockRows)) << q.lastError().text().toStdString();
            if (q.exec("select rdb$relation_id from rdb$relations where rdb$relation_name = 'STOCKBOOK'") && q.next())
                ids.first = q.value(0).toInt();
            if (q.exec("select rdb$index_id - 1 from rdb$indices where rdb$index_name = 'IX_STOCKBOOK_PROD'") && q.next())
                ids.second = q.value(0).toInt();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase("fill");
    return ids;
}
}

// With the kept sums owing their comparison, a stock book index that damage
// cut short would hide rows from the comparison: the sign-in validates the
// tables the comparison reads before the book is ready, tells the damage in
// Korean, and leaves the program at the sign-in connected to nothing, the
// sums still owed and as they were.
TEST_F(ShellTest, DamageFoundBeforeTheComparisonEndsTheSignIn)
{
    const QString dbFile = file("Data/QVLData.fdb");
    const auto [relation, index] = fillStockBook(dbFile);
    ASSERT_GT(relation, 0);
    {
        QFile f(dbFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::IndexLeaf, relation, index);
        ASSERT_GE(at, 0);
        const int half = DamagedPages::pageSize(bytes) / 2;
        f.seek(at + half);
        ASSERT_EQ(f.write(QByteArray(half, '\0')), half);
    }
    ASSERT_TRUE(KeptSumsCheck::owe(dbFile));

    const QString said = signInMeetingDamage();
    EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("자료를 찾는 색인: 재고 자료"))) << said.toStdString();
    EXPECT_FALSE(KeptSumsLater::running());
    EXPECT_TRUE(KeptSumsCheck::owed(dbFile));
}

// A header page the engine cannot read is damage, told as such, not as a
// server out of reach.
TEST_F(ShellTest, ADamagedHeaderIsToldAsDamage)
{
    {
        QFile f(file("Data/QVLData.fdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray header = f.read(4096);
        for (char& c : header)
            c = char(~c);
        f.seek(0);
        ASSERT_EQ(f.write(header), 4096);
    }
    const QString said = signInMeetingDamage();
    EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("방화벽"))) << said.toStdString();
}

// A page of the engine's own tables torn as the sign-in opens the file (the
// tables' pointer page naming a page past the file's end) is damage, not a
// disk that failed: told as the checks tell damage, with the way back, and
// remembered, so that the next sign-in refuses the same way.
TEST_F(ShellTest, TheEnginesOwnTablesTornAtSignInAreDamageRemembered)
{
    const QString dbFile = file("Data/QVLData.fdb");
    {
        QFile f(dbFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        // The pointer page of RDB$RELATIONS (table 6): its first slot.
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Pointer, 6);
        ASSERT_GE(at, 0);
        char past[4];
        qToLittleEndian(quint32(bytes.size() / DamagedPages::pageSize(bytes) + 5000), past);
        f.seek(at + 32);
        ASSERT_EQ(f.write(past, 4), 4);
    }
    for (int again = 0; again < 2; ++again) {
        messages.texts.clear();
        const QString said = signInMeetingDamage();
        EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("[환경설정] → [데이터 백업 및 복원]"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("디스크에 파일을 읽거나 쓰지"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("방화벽"))) << said.toStdString();
        EXPECT_TRUE(DamageMark::remembered(dbFile));
    }
}

// Rows a torn page lost after an unclean end cannot be mended. With another
// PC attached the whole file cannot be checked first; the online check finds
// the rows' damage, and the sign-in tells it by what the table holds and asks
// whether to go on with the damaged database, No the button Enter presses; No
// leaves the program at the sign-in.
TEST_F(ShellTest, DamagedRowsAfterAnUncleanEndAskWithNoAtHand)
{
    const QString dbFile = file("Data/QVLData.fdb");
    const int relation = fillStockBook(dbFile).first;
    ASSERT_GT(relation, 0);
    {
        QFile f(dbFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype at = DamagedPages::find(bytes, DamagedPages::Data, relation, -1, 2);
        ASSERT_GE(at, 0);
        const int half = DamagedPages::pageSize(bytes) / 2;
        f.seek(at + half);
        ASSERT_EQ(f.write(QByteArray(half, '\0')), half);
    }
    // The note a killed program leaves.
    {
        QFile note(RunMarker::notePath(dbFile));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    }

    QSqlDatabase otherPc = addDatabaseFile("other-pc", dbFile);
    ASSERT_TRUE(otherPc.open()) << otherPc.lastError().text().toStdString();
    // No, with the database out of reach meanwhile (a server gone): the sign-in
    // stops there, and opens nothing again only to close it.
    QStringList told;
    std::optional<Msg::Request> asked;
    Msg::setHandler([&](const Msg::Request& r) {
        told << r.text;
        if (r.buttons != Msg::Buttons::YesNo)
            return Msg::ResultOk;
        asked = r;
        EXPECT_TRUE(QFile::rename(dbFile, dbFile + ".away"));
        return Msg::ResultNo;
    });
    signIn("client1", templateInitialPassword());
    // The rest of the test answers as the recorder would, saying nothing.
    Msg::setHandler([](const Msg::Request& r) { return r.buttons == Msg::Buttons::Ok ? Msg::ResultOk : Msg::ResultNo; });
    EXPECT_TRUE(QFile::rename(dbFile + ".away", dbFile));
    otherPc.close();
    otherPc = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-pc");
    const QString said = told.join(" | ");
    EXPECT_TRUE(said.contains(QStringLiteral("손상된 자료: 재고 자료"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("마지막 백업 파일로 데이터를 복원하시기 바랍니다."))) << said.toStdString();
    ASSERT_TRUE(asked) << said.toStdString();
    EXPECT_TRUE(asked->text.contains(QStringLiteral("계속 진행하시겠습니까")));
    // Named as its button says it.
    EXPECT_TRUE(asked->text.contains(QStringLiteral("[아니요] 로그인하지 않습니다."))) << asked->text.toStdString();
    EXPECT_TRUE(asked->noByDefault);
    EXPECT_FALSE(said.contains(QStringLiteral("다시 연결하지 못했습니다"))) << said.toStdString();
    EXPECT_TRUE(frmLogIn);
    EXPECT_FALSE(frmDM1->mainConnected());
}

// Pages the online validation never reads (the page and transaction
// inventories, a system table's rows, a blob page, the generators), damaged
// after an unclean end or with the comparison owed: the sign-in has the engine
// check the whole file before it connects, tells the damage in Korean and
// stays at the sign-in connected to nothing; no page of the file is written.
TEST_F(ShellTest, PagesTheOnlineCheckNeverReadsStopTheSignIn)
{
    const QString dbFile = file("Data/QVLData.fdb");
    ASSERT_GT(fillStockBook(dbFile).first, 0);
    const QString pristine = file("pristine.fdb");
    ASSERT_TRUE(QFile::copy(dbFile, pristine));
    struct Case {
        const char* name;
        DamagedPages::Type type;
        int relation;
        double from, to;
        bool flip;
    };
    const Case cases[] = {
        {"page inventory, second half zeroed", DamagedPages::PageInventory, -1, 0.5, 1.0, false},
        {"page inventory, flipped", DamagedPages::PageInventory, -1, 0.0, 1.0, true},
        {"transaction inventory, zeroed", DamagedPages::TransactionInventory, -1, 0.0, 1.0, false},
        {"system table's rows, second half zeroed", DamagedPages::Data, 5, 0.5, 1.0, false},
        {"blob page, zeroed", DamagedPages::Blob, -1, 0.0, 1.0, false},
        {"generator page, zeroed", DamagedPages::Generators, -1, 0.0, 1.0, false},
    };
    // Every page but the header's counters and the transaction inventory,
    // which any attachment moves on.
    const auto pagesOf = [](const QByteArray& bytes) {
        const int size = DamagedPages::pageSize(bytes);
        QByteArray kept;
        for (qsizetype at = size; at + size <= bytes.size(); at += size)
            if (bytes.at(at) != DamagedPages::TransactionInventory)
                kept += bytes.mid(at, size);
        return kept;
    };
    for (const char* note : {"unclean end", "comparison owed"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + note);
            QFile::remove(RunMarker::notePath(dbFile));
            QFile::remove(KeptSumsCheck::notePath(dbFile));
            QFile::remove(dbFile);
            ASSERT_TRUE(QFile::copy(pristine, dbFile));
            QFile(dbFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
            QByteArray damaged;
            {
                QFile f(dbFile);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                damaged = f.readAll();
                const int size = DamagedPages::pageSize(damaged);
                const qsizetype at = DamagedPages::find(damaged, c.type, c.relation, -1, c.relation > 0 ? 2 : 1);
                ASSERT_GE(at, 0);
                for (qsizetype i = at + qsizetype(size * c.from); i < at + qsizetype(size * c.to); ++i)
                    damaged[i] = c.flip ? char(~damaged[i]) : '\0';
                f.seek(0);
                ASSERT_EQ(f.write(damaged), damaged.size());
            }
            if (QLatin1String(note) == QLatin1String("unclean end")) {
                QFile n(RunMarker::notePath(dbFile));
                ASSERT_TRUE(n.open(QIODevice::WriteOnly));
            } else {
                ASSERT_TRUE(KeptSumsCheck::owe(dbFile));
            }
            messages.clear();
            const QString said = signInMeetingDamage();
            EXPECT_TRUE(said.contains(QStringLiteral("손상된 부분을 발견했습니다"))) << said.toStdString();
            EXPECT_FALSE(said.contains(QRegularExpression("[A-Za-z]{3,}"))) << said.toStdString();
            QFile f(dbFile);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pagesOf(f.readAll()) == pagesOf(damaged));
        }
    }
}
