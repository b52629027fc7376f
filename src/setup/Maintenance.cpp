#include "setup/Maintenance.h"

#include "books/KeptSumsCheck.h"
#include "data/DbError.h"
#include "data/EngineProbe.h"
#include "data/EngineReason.h"
#include "data/Query.h"
#include "data/StepNote.h"
#include "platform/AppPaths.h"
#include "platform/HostInfo.h"
#include "setup/BackupEngine.h"
#include "setup/StepRecovery.h"

#include <QFileInfo>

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

Result beforeConnect(const Target& t, ForwardReport& report)
{
    Result r;
    // On the PC that holds the files the engine must answer before anything
    // attaches here: a program killed at the wrong moment can leave it waiting
    // for good. A connection of this program already open has had its answer.
    const QString mainFile = localFile(t.main);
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
        const StepRecovery::Outcome o = StepRecovery::recover(db, file);
        if (o.found())
            told << o.message();
    }
    if (!told.isEmpty())
        report.tell(told.join(QStringLiteral("\r\r")), ForwardReport::Tone::Info);
    r.kind = Result::Kind::Ready;
    return r;
}

namespace {
QString hostOf(const Target& t)
{
    return t.main.isValid() ? t.main.hostName() : QString();
}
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
    if (DatabaseForward::run(t, report, &r.applied) != DatabaseForward::Result::Ready)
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

Result run(const Target& t, ForwardReport& report, const std::function<bool(ForwardReport&)>& connect,
           const std::function<bool()>& admit)
{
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
    return forward(t, report);
}

}
