#include "shell/ExceptionText.h"

namespace ExceptionText {

QString firstSentence(const QString& message)
{
    const int dot = message.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : message.left(dot + 1);
}

QString forDbError(int code, const QString& message)
{
    const QString head = firstSentence(message) + QStringLiteral("\r");
    switch (code) {
    case -204: return head + QStringLiteral(": 정의되지 않은 테이블");
    case -206: return head + QStringLiteral(": 정의되지 않은 필드");
    case -303:
    case -802: return head + QStringLiteral(": 입력 길이 초과");
    default: return {};
    }
}

QString lostConnection(const QString& message)
{
    return firstSentence(message) + QStringLiteral("\r: 데이터베이스 접속 중...");
}

}
