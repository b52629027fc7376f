#include "shell/Rights.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "shell/SessionState.h"

namespace {
// Only the ASCII letters fold, so no other alphabet's look-alike passes for "admin".
QString asciiLower(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return r;
}
}

QString HasFormRight(const QString& userId, const QString& userKey, const QString& rightName)
{
    if (asciiLower(userId) == QLatin1String("admin"))
        return QStringLiteral("1");
    if (!frmDM1)
        throw DbError(-902, QStringLiteral("Connection is not open."));
    Query q(frmDM1->main());
    q.add(QStringLiteral("select * from UserMenu"));
    q.add(QStringLiteral(" where ud_pk=:ud_pk"));
    q.add(QStringLiteral("   and ml_name=:ml_name"));
    q.param(QStringLiteral("ud_pk"), userKey);
    q.param(QStringLiteral("ml_name"), rightName);
    q.open();
    return q.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
}

bool SignedInUserMay(const QString& rightName)
{
    const SessionState& s = Session::state();
    return HasFormRight(s.userId, s.userPk, rightName) == QLatin1String("1");
}

QString NoRightMessage()
{
    return QStringLiteral("이 화면을 사용할 권한이 없는 사용자입니다.");
}

namespace RestoreRight {
const char* const kRight = "frmDataBackup";
namespace {
bool& granted()
{
    static bool g = false;
    return g;
}
}
void grant()
{
    granted() = true;
}
void forget()
{
    granted() = false;
}
bool held()
{
    return granted();
}
}
