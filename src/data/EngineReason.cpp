#include "data/EngineReason.h"

#include "data/DbError.h"
#include "data/EngineProbe.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

bool engineSaysShutDown(const QString& engineText)
{
    // "database <file> shutdown" (not "database shutdown unsuccessful", the
    // refusal to shut one that is in use).
    static const QRegularExpression shut(QStringLiteral("\\bdatabase\\s+\\S.*\\s+shutdown\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return shut.match(engineText).hasMatch();
}

bool engineSaysDamaged(const QString& engineText)
{
    const QString t = engineText.toLower();
    // A page number torn into nonsense sends the engine's read past the
    // file's end: "I/O error during "read"" with "File size is less than
    // expected", where a disk that fails says "Input/output error".
    return t.contains(QLatin1String("appears corrupt")) || t.contains(QLatin1String("is not a valid database"))
        || t.contains(QLatin1String("wrong page type")) || t.contains(QLatin1String("consistency check"))
        || t.contains(QLatin1String("bugcheck")) || t.contains(QLatin1String("unsupported on-disk structure"))
        || t.contains(QLatin1String("page type")) || t.contains(QLatin1String("page appears encrypted"))
        || t.contains(QLatin1String("is of wrong type")) || t.contains(QLatin1String("file size is less than expected"))
        || t.contains(QLatin1String("checksum error")) || t.contains(QRegularExpression(QStringLiteral("record \\d+ is corrupt")));
}

bool errorMeansDamage(const DbError& e)
{
    return e.status() == FirebirdStatus::BugCheck || e.status() == FirebirdStatus::DatabaseCorrupt
        || engineSaysDamaged(e.message());
}

QString damagedFileInKorean()
{
    return QStringLiteral("데이터베이스 파일이 손상되어 데이터베이스 엔진이 읽을 수 없습니다.\r"
                          "마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
}

bool engineSaysFileHeld(const QString& engineText)
{
    // The engine's own lock on the file refused (another process has it open
    // with an engine of its own): "I/O error during "lock" operation for file
    // "…"", then "Database already opened with engine instance, incompatible
    // with current" or the system's "Resource temporarily unavailable".
    const QString t = engineText.toLower();
    return t.contains(QLatin1String("already opened with engine instance"))
        || (t.contains(QLatin1String("\"lock\" operation")) && t.contains(QLatin1String("resource temporarily unavailable")));
}

namespace {
QString heldFileInKorean(const QString& engineText)
{
    static const QRegularExpression file(QStringLiteral("for file \"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    QStringList who;
    if (const QRegularExpressionMatch m = file.match(engineText); m.hasMatch())
        for (const EngineProbe::Holder& h : EngineProbe::fileHolders(QFileInfo(m.captured(1)).absoluteFilePath()))
            who << QStringLiteral("%1 (프로세스 번호 %2)").arg(h.name.isEmpty() ? QStringLiteral("이름 모름") : h.name).arg(h.pid);
    if (who.isEmpty())
        return QStringLiteral("이 PC의 다른 프로그램이 데이터베이스 파일을 열어 두고 있어 열 수 없습니다. "
                              "데이터베이스 파일을 여는 다른 프로그램을 모두 종료한 뒤 다시 실행하십시오.");
    return QStringLiteral("이 PC의 다른 프로그램이 데이터베이스 파일을 열어 두고 있어 열 수 없습니다: %1. "
                          "그 프로그램을 종료한 뒤 다시 실행하십시오.")
        .arg(who.join(QStringLiteral(", ")));
}
}

QString engineReasonInKorean(const QString& engineText)
{
    if (engineSaysDamaged(engineText))
        return damagedFileInKorean();
    const QString t = engineText.toLower();
    const auto has = [&t](const char* s) { return t.contains(QLatin1String(s)); };
    if (has("no space left") || has("disk space exhausted") || has("disk full") || has("not enough space")
        || has("could not expand") || has("quota"))
        return QStringLiteral("디스크의 저장공간이 부족합니다. 저장공간을 확보한 뒤 다시 실행하십시오.");
    if (has("physical backup"))
        return QStringLiteral("데이터베이스가 이전 백업 도중의 상태로 남아 있습니다. 프로그램을 다시 시작하면 정리됩니다.");
    if (has("cannot deactivate index") || has("preserve data integrity"))
        return QStringLiteral("복사본의 색인을 만들지 못했습니다. 디스크의 저장공간을 확인한 뒤 다시 실행하십시오.");
    if (engineSaysFileHeld(engineText))
        return heldFileInKorean(engineText);
    if (has("i/o error") || has("error while trying to") || has("input/output"))
        return QStringLiteral("디스크에 파일을 읽거나 쓰지 못했습니다. 디스크와 저장공간을 확인하십시오.");
    // The connection itself went (a server stopped, the network cut): nothing
    // was refused, the database was out of reach.
    // The engine itself ended the attachment: at a page it could not go on
    // from, a shutdown, a server stopping. An embedded book says it too,
    // where no server was ever lost.
    if (has("connection shutdown"))
        return QStringLiteral("데이터베이스 엔진이 작업 도중 연결을 닫았습니다. 데이터베이스 파일이 손상되었거나, "
                              "정비 작업이 데이터베이스를 닫았거나, 서버가 멈추었을 수 있습니다. 프로그램을 다시 시작하십시오.");
    if (has("error reading data from the connection") || has("error writing data to the connection")
        || has("connection lost") || has("connection is not open")
        || has("unable to complete network request") || has("connection rejected"))
        return QStringLiteral("데이터베이스 서버와의 연결이 끊어졌습니다. 네트워크와 서버 PC를 확인한 뒤 프로그램을 다시 시작하십시오.");
    if (engineSaysShutDown(engineText))
        return QStringLiteral("데이터베이스가 정비 작업 때문에 닫혀 있습니다. 데이터베이스 파일이 있는 PC에서 프로그램을 시작하면 다시 열립니다.");
    if (has("lock time-out") || has("lock conflict") || has("object in use") || has("is in use") || has("shutdown")
        || has("deadlock") || has("locked") || has("single-user"))
        return QStringLiteral("다른 PC나 프로그램이 데이터베이스를 사용하고 있습니다. 모든 PC에서 프로그램을 종료한 뒤 다시 실행하십시오.");
    if (has("permission denied") || has("access denied") || has("read-only") || has("read only"))
        return QStringLiteral("파일에 쓸 권한이 없습니다. 데이터 폴더의 권한을 확인하십시오.");
    return QStringLiteral("데이터베이스 엔진이 작업을 거절했습니다.");
}
