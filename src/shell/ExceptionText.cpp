#include "shell/ExceptionText.h"

#include "books/StaleCopy.h"
#include "data/DbError.h"

namespace ExceptionText {

QString firstSentence(const QString& message)
{
    const int dot = message.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : message.left(dot + 1);
}

QString forDbError(int code, long status, const QString& message)
{
    // Another PC holds the same rows: a refusal, not a fault, and no English.
    if (code == StaleCopy::kUpdateConflict)
        return StaleCopy::conflictMessage();
    // A sum or a figure past what the engine's numbers hold: said in Korean alone,
    // whichever code the engine gave it (a fetch reports no SQL code).
    if (FirebirdStatus::isOverflow(status))
        return QString::fromUtf8(kAmountRange);
    const QString head = firstSentence(message) + QStringLiteral("\r");
    switch (code) {
    case -204: return head + QStringLiteral(": 정의되지 않은 테이블");
    case -206: return head + QStringLiteral(": 정의되지 않은 필드");
    case -303: return head + QStringLiteral(": 입력 길이 초과");
    case -802:
        if (status == FirebirdStatus::StringTruncation)
            return head + QStringLiteral(": 입력 길이 초과");
        return {};
    default: return {};
    }
}

QString forDbError(const DbError& e)
{
    return forDbError(e.code(), e.status(), e.message());
}

// The engine's own words for a lost connection are English: said in Korean.
QString lostConnection()
{
    return QStringLiteral("데이터베이스 서버와의 연결이 끊어졌습니다.\r: 데이터베이스 접속 중...");
}

}
