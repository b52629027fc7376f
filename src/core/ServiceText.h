#pragma once
#include <QChar>
#include <QString>

// The Korean text of an e-tax result code ("SUC001" gives "성공"); empty for a
// code not in the table. The comparison is exact.
QString TaxResultMessage(const QString& code);
// Replaces the characters the service reserves, '%' before the escapes that
// bring a '%' of their own.
QString EscapeForService(const QString& s);
// The text as it was before EscapeForService ("%25" back last).
QString UnescapeFromService(const QString& s);
// Replaces every occurrence of c by r.
QString ReplaceToken(const QString& s, QChar c, const QString& r);
