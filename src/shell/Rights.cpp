/*
 * Decides whether an account may open a screen, by looking for its row in the UserMenu table of
 * the main database, and keeps a restore permission in process memory that does not depend on
 * anybody being signed in. SignedInUserMay feeds the session's user into the same test that
 * HasFormRight runs for any user. In RestoreRight, grant sets the permission alone, while
 * grantOnArchive also keeps the typed account, which admitCopy later checks against the archive's
 * copy; forget drops both.
 */
#include "shell/Rights.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/UserAuth.h"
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
    // Answered before the connection is looked at, so this account gets "1" even when the database
    // is closed or unreadable.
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
    // The row's existence is the right; none of its columns are read.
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
// Typed at a sign-in whose book could not be attached; memory only, until
// the restore or the next sign-in attempt.
struct Typed {
    QString user, password;
};
Typed& typed()
{
    static Typed t;
    return t;
}
}
void grant()
{
    granted() = true;
}
void grantOnArchive(const QString& userId, const QString& password)
{
    granted() = true;
    typed() = {userId, password};
}
void forget()
{
    granted() = false;
    typed() = {};
}
bool held()
{
    return granted();
}
bool onArchive()
{
    // The typed user tells the two grants apart: after grant alone it is empty.
    return granted() && !typed().user.isEmpty();
}
QString admitCopy(const QSqlDatabase& copy)
{
    const Typed& t = typed();
    const QString refused = QStringLiteral("선택한 백업파일의 데이터에는 로그인 창에서 입력한 아이디와 비밀번호로 "
                                           "데이터 백업 및 복원을 쓸 수 있는 사용자가 없어 복원하지 않았습니다.");
    // The key comes from the copy's own accounts, so the UserMenu query below must run on that
    // same copy.
    const QString pk = UserAuth::verify(copy, t.user, t.password, QStringLiteral("0"));
    if (pk.isEmpty())
        return refused;
    if (asciiLower(t.user) == QLatin1String("admin"))
        return {};
    Query q(copy);
    q.add(QStringLiteral("select ud_pk from UserMenu where ud_pk=:ud_pk and ml_name=:ml_name"));
    q.param(QStringLiteral("ud_pk"), pk);
    q.param(QStringLiteral("ml_name"), QLatin1String(kRight));
    q.open();
    return q.isEmpty() ? refused : QString();
}
}
