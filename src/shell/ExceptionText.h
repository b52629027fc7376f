#pragma once
#include <QString>

class DbError;

// The texts the main window shows for database errors that no screen handled.
namespace ExceptionText {
// The part of the message up to and including its first "." (empty without one).
QString firstSentence(const QString& message);
// The Korean explanation for an SQL code, or an empty text when the standard
// message applies. Of -802 only string truncation (over-long input on Firebird 3)
// reads like -303; its numeric overflow and division by zero keep the standard
// message.
QString forDbError(int code, long status, const QString& message);
QString forDbError(const DbError& e);
QString lostConnection();
inline const char* const kConvert = "변환 오류 : 문자/숫자 입력 확인";
inline const char* const kAmountRange = "금액이 허용 범위를 벗어났습니다.\r\r합계가 처리할 수 있는 금액을 넘었습니다.";
}
