/*
 * Composes the Korean text that tells the user of damage and of the backup to restore. message()
 * takes the wording and the time from DamageMark, hands that time to newestBefore() as the limit
 * for archives, and ends with the way back; with nothing remembered it stops at once with an empty
 * string. messageElsewhere() reads neither note nor folder and works from the wording it is given.
 */
#include "data/DamageNotice.h"

#include "data/DamageMark.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace DamageNotice {

namespace {

QString shown(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString wayBack()
{
    return QStringLiteral("프로그램의 로그인 창에서 아이디와 비밀번호를 입력한 뒤 [환경설정] → [데이터 백업 및 복원]을 열어 "
                          "[데이터 복원]에서 복원합니다. 로그인하지 않은 채로도 이 화면을 열 수 있습니다.");
}

}

QString damagedStemSuffix()
{
    return QStringLiteral("_Damaged");
}

Archive newestBefore(const QString& backupFolder, const QDateTime& before)
{
    // "QVLData_<yyyyMMddHHmmss>" and the safety archives "QVLData_<yyyyMMddHH>_Restore".
    static const QRegularExpression named(QStringLiteral("^QVLData_(\\d{14}|\\d{10})(?:_\\d+)?(?:_Restore(?:_\\d+)?)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    Archive best;
    const QFileInfoList files = QDir(backupFolder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        if (f.completeBaseName().contains(damagedStemSuffix(), Qt::CaseInsensitive))
            continue;
        // The time in the name comes first, the file's own only when the name gives no valid one.
        // "QVLData_20240305101500_2" yields its 14 digits and so 10:15:00;
        // "QVLData_20241305101500" matches too, but month 13 does not parse, so the file's last
        // change counts.
        QDateTime made;
        if (const auto m = named.match(f.completeBaseName()); m.hasMatch())
            made = QDateTime::fromString(m.captured(1), m.captured(1).size() == 14 ? QStringLiteral("yyyyMMddHHmmss")
                                                                                  : QStringLiteral("yyyyMMddHH"));
        if (!made.isValid())
            made = f.lastModified();
        // An archive of the very second of the finding is left out as well. Without a valid limit,
        // every archive not skipped above competes.
        if (before.isValid() && made >= before)
            continue;
        // The list is sorted by name and the comparison is strict, so of equal times the first
        // name wins.
        if (best.path.isEmpty() || made > best.made)
            best = Archive{f.absoluteFilePath(), made};
    }
    return best;
}

QString message(const QString& dbFile, const QString& backupFolder)
{
    QString what;
    if (!DamageMark::remembered(dbFile, &what))
        return {};
    const QDateTime found = DamageMark::foundAt(dbFile);
    QString text = QStringLiteral("데이터베이스 파일에서 손상된 부분을 발견했습니다.\r");
    if (!what.isEmpty())
        text += QStringLiteral("손상된 곳: ") + what + QStringLiteral("\r");
    if (found.isValid())
        text += QStringLiteral("발견한 때: ") + shown(found) + QStringLiteral("\r");
    text += QStringLiteral("\r손상된 자료를 쓰지 않도록 데이터베이스를 사용하지 않으며, 손상된 데이터는 백업하지 않습니다.\r\r");
    const Archive a = newestBefore(backupFolder, found);
    if (a.path.isEmpty())
        text += QStringLiteral("백업 폴더에 손상이 발견되기 전에 만든 백업파일이 없습니다.\r"
                               "다른 곳에 둔 손상되기 전의 백업 파일로 데이터를 복원하십시오.\r");
    else
        text += QStringLiteral("손상이 발견되기 전에 만든 가장 최근의 백업파일:\r") + QFileInfo(a.path).fileName()
            + QStringLiteral(" (") + shown(a.made) + QStringLiteral(")\r") + QStringLiteral("이 백업 파일로 데이터를 복원하십시오.\r");
    return text + wayBack();
}

QString messageElsewhere(const QString& whatInKorean)
{
    QString text = QStringLiteral("데이터베이스 파일에서 손상된 부분을 발견했습니다.\r");
    // Empty wording leaves the line out instead of showing a label with nothing behind it.
    if (!whatInKorean.isEmpty())
        text += QStringLiteral("손상된 곳: ") + whatInKorean + QStringLiteral("\r");
    return text + QStringLiteral("\r손상된 자료를 쓰지 않도록 모든 PC에서 프로그램을 종료하고, 데이터베이스 파일이 있는 PC(서버 PC)에서 "
                                 "손상되기 전의 백업 파일로 데이터를 복원하십시오. [환경설정] → [데이터 백업 및 복원]의 "
                                 "[데이터 복원]에서 복원합니다.");
}

}
