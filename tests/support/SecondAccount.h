#pragma once
// A second database account, as a company may set one in qvl.ini's [Database]:
// made on the tests' server and granted every object of the database, as its
// administrator would. The engine lists to it only its own connections.
#include "data/DM1.h"
#include "data/Query.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdlib>

inline const QString kSecondUser = QStringLiteral("QVLTWO");
inline const QString kSecondPassword = QStringLiteral("two-pass");

// Made through `owner`, a connection of the database's owner through the server.
inline void addSecondAccount(const QSqlDatabase& owner)
{
    {
        Transaction tx(owner);
        Query(owner, QStringLiteral("create or alter user %1 password '%2'").arg(kSecondUser, kSecondPassword)).exec();
        tx.commit();
    }
    QStringList grants;
    Transaction tx(owner);
    const struct {
        const char* table;
        const char* what;
    } kinds[] = {{"rdb$relations where coalesce(rdb$system_flag, 0) = 0", "all on \"%1\""},
                 {"rdb$procedures where coalesce(rdb$system_flag, 0) = 0", "execute on procedure \"%1\""},
                 {"rdb$functions where coalesce(rdb$system_flag, 0) = 0", "execute on function \"%1\""},
                 {"rdb$generators where coalesce(rdb$system_flag, 0) = 0", "usage on sequence \"%1\""},
                 {"rdb$exceptions where coalesce(rdb$system_flag, 0) = 0", "usage on exception \"%1\""}};
    for (const auto& k : kinds) {
        const QString column = QLatin1String(k.table).startsWith(QLatin1String("rdb$relations")) ? QStringLiteral("rdb$relation_name")
                               : QLatin1String(k.table).startsWith(QLatin1String("rdb$procedures")) ? QStringLiteral("rdb$procedure_name")
                               : QLatin1String(k.table).startsWith(QLatin1String("rdb$functions"))  ? QStringLiteral("rdb$function_name")
                               : QLatin1String(k.table).startsWith(QLatin1String("rdb$generators")) ? QStringLiteral("rdb$generator_name")
                                                                                                   : QStringLiteral("rdb$exception_name");
        Query q(owner, QStringLiteral("select trim(%1) as n from %2").arg(column, QLatin1String(k.table)));
        q.open();
        for (; !q.eof(); q.next())
            grants << QStringLiteral("grant ") + QString::fromLatin1(k.what).arg(q.text(QStringLiteral("n"))) + QStringLiteral(" to ")
                          + kSecondUser;
    }
    for (const QString& g : grants)
        Query(owner, g).exec();
    tx.commit();
}

// The main connection of `dm` signs in with the second account from now on.
inline void useSecondAccount(TfrmDM1& dm)
{
    QSqlDatabase db = dm.main();
    db.setUserName(kSecondUser);
    db.setPassword(kSecondPassword);
}

// A child started with QVL_CHILD_ACCOUNT=user:password in its environment
// connects with that account.
inline void useChildAccount(TfrmDM1& dm)
{
    const QString account = QString::fromLocal8Bit(std::getenv("QVL_CHILD_ACCOUNT"));
    const qsizetype colon = account.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return;
    QSqlDatabase db = dm.main();
    db.setUserName(account.left(colon));
    db.setPassword(account.mid(colon + 1));
}
