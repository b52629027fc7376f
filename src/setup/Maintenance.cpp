#include "setup/Maintenance.h"

#include "books/KeptSumsCheck.h"
#include "data/DamageMark.h"
#include "data/DbError.h"
#include "data/DisconnectHook.h"
#include "data/EngineProbe.h"
#include "data/DatabaseHeader.h"
#include "data/EngineReason.h"
#include "data/EngineValidation.h"
#include "data/RunMarker.h"
#include "data/Schema.h"
#include "data/Query.h"
#include "data/StepNote.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"
#include "setup/BackupEngine.h"
#include "setup/CleanEnd.h"
#include "data/DamageNotice.h"
#include "setup/StepRecovery.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <exception>
#include <memory>

namespace Maintenance {

Target forMainPc(const QSqlDatabase& main, const QSqlDatabase& ref, const QString& mainFile, const QString& refFile,
                 const QString& schemaDir, const UserLogContext& who, const QString& programFolder)
{
    Target t;
    t.main = main;
    t.ref = ref;
    t.schemaDir = schemaDir;
    t.who = who;
    t.mainPc = true;
    t.mainFile = mainFile;
    t.refFile = refFile;
    t.programFolder = programFolder;
    // Runs on the thread of the connection it is given.
    t.backup = [mainFile, folder = AppPaths::join(programFolder, QStringLiteral("Backup"))](const QSqlDatabase& db) {
        Backup::ensureBackupFolder(folder);
        return BackupEngine(db, mainFile).writeArchive(folder, Backup::archiveStem());
    };
    return t;
}

Target forProgram(const QSqlDatabase& main, const QSqlDatabase& ref, const QString& schemaDir,
                  const UserLogContext& who, const QString& programFolder)
{
    const QString mainFile = mainPcFile(main);
    if (!mainFile.isEmpty()) {
        const QString refFile = localFile(ref);
        Target t = forMainPc(main, ref, mainFile, QFileInfo(refFile).isFile() ? refFile : QString(), schemaDir, who,
                             programFolder);
        t.sumsLater = true;
        return t;
    }
    Target t;
    t.main = main;
    t.ref = ref;
    t.schemaDir = schemaDir;
    t.who = who;
    return t;
}

QString mainPcFile(const QSqlDatabase& main)
{
    const QString file = localFile(main);
    return QFileInfo(file).isFile() ? file : QString();
}

QString localFile(const QSqlDatabase& db)
{
    if (!db.isValid() || db.databaseName().isEmpty())
        return {};
    if (!db.hostName().isEmpty() && !HostInfo::isThisPc(db.hostName()))
        return {};
    return QFileInfo(db.databaseName()).absoluteFilePath();
}

bool shutDown(const QSqlDatabase& db)
{
    // A database shut for maintenance still lets the database account in,
    // once, when no one else is attached: a connection that got in so must not stay.
    try {
        Query q(db, QStringLiteral("select mon$shutdown_mode as n from mon$database"));
        q.open();
        return q.value(QStringLiteral("n")).toInt() != 0;
    } catch (const DbError& e) {
        return engineSaysShutDown(e.message());
    }
}

QString shutMessage(const QString& host)
{
    // A step of the PC that holds the files shut it (a page conversion, or one
    // stopped midway). Only that PC can tell whether the step is still under way
    // (its note's lock): another PC that opened it could let others in on a copy
    // being made, so it never does, and says where it is put right.
    if (host.isEmpty() || HostInfo::isThisPc(host))
        return QStringLiteral("데이터베이스가 정비 작업(저장 형식 변환) 때문에 닫혀 있어 접속할 수 없습니다.\r"
                              "이 PC의 다른 프로그램이 작업 중이면 끝난 뒤 다시 로그인하십시오.");
    return QStringLiteral("데이터베이스가 정비 작업(저장 형식 변환) 때문에 닫혀 있어 접속할 수 없습니다.\r\r"
                          "데이터베이스 파일이 있는 PC(서버 PC)에서 작업이 진행 중이면 끝난 뒤 다시 로그인하십시오.\r"
                          "작업 도중 프로그램이 끝났다면 서버 PC에서 프로그램을 시작하십시오. 그때 데이터베이스가 다시 열립니다.");
}

namespace {

int g_running = 0;

// Counts a sequence under way on this thread.
struct Running {
    Running() { ++g_running; }
    ~Running() { --g_running; }
};

// Whether this start decides that the file is ready after more than a clean
// end: after an unclean end, with the kept sums owed a comparison, with
// pages to convert, or with damage found before.
bool decidesReady(const QString& file)
{
    // A header the engine cannot read is told as damage when it connects.
    const DatabaseHeader header = DatabaseHeader::of(file);
    return header.read
        && (QFileInfo::exists(RunMarker::notePath(file)) || KeptSumsCheck::owed(file)
            || header.pageSize != Schema::kPageSize || DamageMark::remembered(file));
}

QString backupFolderOf(const Target& t)
{
    return t.programFolder.isEmpty() ? Backup::backupFolder() : AppPaths::join(t.programFolder, QStringLiteral("Backup"));
}

bool damageRemembered(const Target& t, const QString& file, ForwardReport& report)
{
    if (!DamageMark::remembered(file))
        return false;
    report.tell(DamageNotice::message(file, backupFolderOf(t)), ForwardReport::Tone::Error);
    return true;
}

// Before such a start attaches, the whole file is checked where this program
// has it to itself: the pages the online check never reads (the page and
// transaction inventories, the generators, the system tables) decide whether
// anything of the file is to be believed. With anyone attached (another PC,
// another program) the engine refuses: the gate then answers Unknown, and
// whatever this run would make anew or call sound waits for a start that has
// the file alone. False when damage was found: told, nothing written.
bool wholeFileSound(const Target& t, const QString& file, ForwardReport& report, BookGate::Findings& findings)
{
    if (!decidesReady(file))
        return true;
    report.step(wholeCheckStep(), -1);
    findings = BookGate::checkWhole(t.main, file);
    switch (BookGate::answer(findings, BookGate::Purpose::Ready)) {
    case BookGate::Answer::Damaged:
        qWarning("whole file check: %s", qUtf8Printable(BookGate::forLog(findings)));
        report.tell(BookGate::damagedInKorean(findings, backupFolderOf(t)), ForwardReport::Tone::Error);
        return false;
    case BookGate::Answer::Unknown:
        qWarning("whole file check not complete: %s", qUtf8Printable(BookGate::forLog(findings)));
        // Only a whole check that finds the file sound forgets damage found before.
        if (damageRemembered(t, file, report))
            return false;
        // Cut off by its bound: the engine waits on what a killed program
        // left, and an attachment now would wait for good.
        if (EngineProbe::engineStuck()) {
            EngineProbe::Outcome stuck;
            stuck.answered = false;
            stuck.holders = EngineProbe::lockHolders(EngineProbe::lockFolder());
            report.tell(stuck.message(), ForwardReport::Tone::Info);
            return false;
        }
        return true;
    case BookGate::Answer::Sound:
        return true;
    }
    return true;
}

Result beforeConnect(Target& t, ForwardReport& report)
{
    Result r;
    // On the PC that holds the files the engine must answer before anything
    // attaches here: a program killed at the wrong moment can leave it waiting
    // for good. A connection of this program already open has had its answer.
    const QString mainFile = localFile(t.main);
    // A file this program holds open is not checked whole here: damage found
    // before stands.
    if (!mainFile.isEmpty() && t.main.isOpen() && damageRemembered(t, mainFile, report))
        return r;
    // Read from the files before the engine is let near them: a page
    // inventory it cannot trust sends any attachment, the probe's too, off
    // making the file grow.
    for (const QSqlDatabase& db : {t.main, t.ref}) {
        const QString file = localFile(db);
        if (file.isEmpty() || db.isOpen() || !QFileInfo(file).isFile())
            continue;
        if (const QString damage = DatabaseHeader::inventoryDamage(file); !damage.isEmpty()) {
            qWarning("%s: %s", qUtf8Printable(file), qUtf8Printable(damage));
            BookGate::Findings found;
            found.file = file;
            found.wholeAsked = true;
            found.whole.whole = true;
            found.whole.errors << EngineValidation::Finding{{}, {}, damage};
            // The book's own file is remembered damaged; the reference file is only told.
            if (file == mainFile)
                BookGate::answer(found, BookGate::Purpose::Ready);
            report.tell(BookGate::damagedInKorean(found, backupFolderOf(t)), ForwardReport::Tone::Error);
            return r;
        }
    }
    // The engine's first attachment after an unclean end marks every
    // transaction the header counts as possibly running rolled back, torn
    // bits of committed saves alike: the inventory is read before that.
    if (!mainFile.isEmpty() && !t.main.isOpen() && QFileInfo(mainFile).isFile() && decidesReady(mainFile)) {
        if (const QString torn = DatabaseHeader::transactionDamage(mainFile); !torn.isEmpty()) {
            BookGate::Findings found;
            found.file = mainFile;
            found.wholeAsked = true;
            found.transactions = torn;
            qWarning("%s: %s", qUtf8Printable(mainFile), qUtf8Printable(torn));
            BookGate::answer(found, BookGate::Purpose::Ready);
            report.tell(BookGate::damagedInKorean(found, backupFolderOf(t)), ForwardReport::Tone::Error);
            return r;
        }
    }
    if (!mainFile.isEmpty() && t.main.hostName().isEmpty() && !t.main.isOpen() && QFileInfo(mainFile).isFile()) {
        const EngineProbe::Outcome probe = EngineProbe::attach(mainFile, t.main.userName(), t.main.password());
        if (!probe.answered) {
            report.tell(probe.message(), ForwardReport::Tone::Info);
            return r;
        }
    }
    // A step stopped midway is put right before anyone connects: a database it
    // left shut lets no one in. What could not be put right is told; the
    // shutdown check after connecting keeps the database from being used then.
    QStringList told;
    for (const QSqlDatabase& db : {t.main, t.ref}) {
        const QString file = localFile(db);
        if (file.isEmpty() || (!QFileInfo(file).isFile() && !QFileInfo::exists(StepNote::notePath(file))))
            continue;
        const StepRecovery::Outcome o = StepRecovery::recover(db, file, file == mainFile);
        if (o.found())
            told << o.message();
    }
    if (!told.isEmpty())
        report.tell(told.join(QStringLiteral("\r\r")), ForwardReport::Tone::Info);
    if (!mainFile.isEmpty() && !t.main.isOpen() && QFileInfo(mainFile).isFile() && !wholeFileSound(t, mainFile, report, t.findings))
        return r;
    r.kind = Result::Kind::Ready;
    return r;
}

QString hostOf(const Target& t)
{
    return t.main.isValid() ? t.main.hostName() : QString();
}

Result connected(const Target& t, ForwardReport& report)
{
    Result r;
    if (shutDown(t.main) || (t.ref.isValid() && t.ref.isOpen() && shutDown(t.ref))) {
        report.tell(shutMessage(hostOf(t)), ForwardReport::Tone::Info);
        return r;
    }
    r.kind = Result::Kind::Ready;
    return r;
}

Result forward(const Target& t, ForwardReport& report)
{
    Result r;
    if (DatabaseForward::run(t, report, &r.applied, &r.findings) != DatabaseForward::Result::Ready)
        return r;
    // The conversion leaves its database open to everyone; one it could not
    // open again is not used.
    if (t.mainPc && (shutDown(t.main) || (t.ref.isValid() && t.ref.isOpen() && shutDown(t.ref)))) {
        report.tell(shutMessage(hostOf(t)), ForwardReport::Tone::Info);
        return r;
    }
    r.comparisonOwed = t.mainPc && t.sumsLater && KeptSumsCheck::owed(t.mainFile);
    r.kind = Result::Kind::Ready;
    return r;
}

// The work's own connection, made on its thread from one of the caller's by name.
class ThreadConnection {
public:
    explicit ThreadConnection(const QString& like)
    {
        if (like.isEmpty())
            return;
        m_name = QStringLiteral("qvl-forward-") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, m_name);
        c.open();   // one that cannot open fails in the first step, as the caller's would
    }
    ~ThreadConnection()
    {
        if (m_name.isEmpty())
            return;
        {
            QSqlDatabase c = QSqlDatabase::database(m_name, false);
            if (c.isOpen())
                c.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// forward on a thread of its own while this thread's event loop goes on. On
// the main PC the work's connections are the only ones this program holds
// meanwhile: the check's repair and the conversion meet no other attachment
// of its own. Elsewhere the caller's stay open for what its windows do.
Result forwardBehind(const Target& target, ForwardReport& report)
{
    QSqlDatabase main = target.main, ref = target.ref;
    const QString mainName = main.isValid() ? main.connectionName() : QString();
    const QString refName = ref.isValid() ? ref.connectionName() : QString();
    if (target.mainPc && main.isOpen())
        main.close();
    if (target.mainPc && ref.isOpen())
        ref.close();
    Target work = target;
    work.main = QSqlDatabase();
    work.ref = QSqlDatabase();
    Result result;
    std::exception_ptr thrown;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            ThreadConnection m(mainName), r(refName);
            Target t = work;
            t.main = m.db();
            t.ref = r.db();
            result = forward(t, report);
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    report.behindBegins();
    thread->start();
    loop.exec();
    thread->wait();
    report.behindEnds();
    if (thrown)
        std::rethrow_exception(thrown);
    return result;
}

// The connections open before the work are open after it: the conversion and
// the work behind close them. One that does not open again is told; pages
// the engine cannot read are damage, remembered for the book's own file.
bool openAgain(QSqlDatabase db, bool wasOpen, const Target& t, ForwardReport& report)
{
    if (!wasOpen || db.isOpen() || db.open())
        return true;
    const QString why = db.lastError().text();
    qWarning("maintenance: %s: %s", qUtf8Printable(db.connectionName()), qUtf8Printable(why));
    const QString book = db.connectionName() == t.main.connectionName() ? localFile(t.main) : QString();
    report.tell(QStringLiteral("데이터베이스를 준비한 뒤 다시 연결하지 못했습니다.\r\r")
                    + (engineSaysDamaged(why) ? BookGate::damageMet(book, why, backupFolderOf(t)) : engineReasonInKorean(why)),
                ForwardReport::Tone::Error);
    return false;
}

}

QString wholeCheckStep()
{
    return QStringLiteral("데이터베이스 파일 전체 점검");
}

bool running()
{
    return g_running > 0;
}

Result run(const Target& target, ForwardReport& report, const std::function<bool(ForwardReport&)>& connect,
           const std::function<bool()>& admit)
{
    const Running running;
    // What this run finds of the file goes along with it.
    Target t = target;
    Result r = beforeConnect(t, report);
    if (!r.ready())
        return r;
    if (!connect(report))
        return Result{};
    r = connected(t, report);
    if (!r.ready())
        return r;
    if (admit && !admit())
        return Result{};
    // This program's own background connections (the folds, a comparison
    // behind) are no other PC's: none meets the check's repair or the conversion.
    if (t.mainPc)
        DisconnectHook::run();
    const bool mainOpen = t.main.isValid() && t.main.isOpen();
    const bool refOpen = t.ref.isValid() && t.ref.isOpen();
    r = report.behind() ? forwardBehind(t, report) : forward(t, report);
    // Work that stopped leaves its caller connected to nothing: no connection
    // is opened again only to be closed, nor its failure told after the stop.
    if (r.ready() && (!openAgain(t.main, mainOpen, t, report) || !openAgain(t.ref, refOpen, t, report)))
        return Result{};
    return r;
}

Restored restore(const Target& t, const QString& archive, ForwardReport& progress, const BackupEngine::Admit& admit)
{
    const Running running;
    if (!t.mainPc || t.mainFile.isEmpty())
        throw BackupError(QStringLiteral("이 PC에는 데이터베이스 파일이 없습니다.\r"
                                         "백업과 복원은 데이터베이스가 있는 서버 PC에서 실행하십시오."));
    // A book whose damage keeps the engine from attaching it is restored
    // without a connection to it: the copy's check takes the engine's
    // settings from the connection's, and who else has the file is told by
    // the system's locks on it.
    if (!t.main.isOpen() && !DamageMark::remembered(t.mainFile))
        throw BackupError(QStringLiteral("데이터베이스에 접속되어 있지 않습니다."));
    // This program's own background connections are no other PC's.
    DisconnectHook::run();
    Restored out;
    BackupEngine engine(t.main, t.mainFile);
    engine.setProgress([&progress](const QString& step, double done) { progress.working(step, done); });
    QString prepared;
    try {
        prepared = engine.extractForRestore(archive, admit);
        engine.refuseOthers();
        // The current data first goes into a safety archive of its own.
        const QString folder = AppPaths::join(t.programFolder, QStringLiteral("Backup"));
        Backup::ensureBackupFolder(folder);
        // Data known to be damaged is kept too, under a name no one takes for a backup.
        out.safety = DamageMark::remembered(t.mainFile) ? engine.writeDamagedArchive(folder, Backup::restoreStem())
                                                        : engine.writeArchive(folder, Backup::restoreStem());
        engine.replaceDatabase(prepared);
        prepared.clear();
        DamageMark::clear(t.mainFile);
        CleanEnd::bookReplaced();
    } catch (...) {
        if (!prepared.isEmpty())
            engine.discardPrepared(prepared);
        throw;
    }
    // The restored file goes through the sequence as a sign-in's would: an
    // archive of an earlier version is brought to this one; the restored rows
    // are the truth, and the sums kept beside them are made from them anew.
    Target after = t;
    after.remakeSums = true;
    // The file in place was checked whole, alone, before it was put there.
    after.findings = engine.checkedCopy();
    after.findings.file = t.mainFile;
    out.result = run(after, progress, [&t](ForwardReport&) { return t.main.isOpen(); });
    return out;
}

}
