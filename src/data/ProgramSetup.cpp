/*
 * Sets up a program folder in an order that matters: the folders, the reference database, the main
 * database with its accounts, and the server file last. Files found in place are kept, so a second
 * run creates just those that are lacking. A failed step turns ok false and the later creating
 * steps are skipped, while the lines gathered on the way go to the caller's report. Filling in the
 * accounts needs both databases at once, because the menu names granted in the main one are read
 * from the reference one.
 */
#include "data/ProgramSetup.h"
#include "data/DbError.h"
#include "data/DbSettings.h"
#include "data/Keys.h"
#include "data/PasswordHash.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/ServerFile.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace ProgramSetup {
namespace {
// Opens one database file with the user and password of the stored settings. The connection stays
// in Qt's list under name after the returned handle is gone, so the caller has to remove it there.
QSqlDatabase openFile(const QString& name, const QString& path)
{
    const DbSettings s = DbSettings::load();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    c.setDatabaseName(path);
    c.setUserName(s.user);
    c.setPassword(s.password);
    c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!c.open())
        throwDbError(c.lastError());
    return c;
}
}

QString defaultInitialPassword()
{
    return QStringLiteral("qvl1234");
}

void addInitialAccounts(const QString& mainDbPath, const QString& refDbPath, const QString& password)
{
    // addDatabase replaces a connection that already has the name, so each call makes fresh ones.
    const QString mainName = QStringLiteral("setup-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString refName = QStringLiteral("setup-ref-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The handles and queries live in this block only: Qt wants no QSqlDatabase copy or query
        // left on a connection when removeDatabase is called.
        QSqlDatabase mainDb = openFile(mainName, mainDbPath);
        QSqlDatabase refDb = openFile(refName, refDbPath);
        Query rights(refDb);
        rights.add(QStringLiteral("select ml_name from MenuList where ml_use = :u order by ml_order"));
        rights.param(QStringLiteral("u"), QStringLiteral("1"));
        rights.open();

        // One transaction covers both accounts and their rights, so a failure at any row leaves
        // none of them behind.
        Transaction tx(mainDb);
        struct Account { const char* id; const char* cls; };
        for (const Account a : {Account{"admin", "1"}, Account{"client1", "0"}}) {
            const QString pk = Keys::freeTimeKey(mainDb, "UserData", "ud_pk");
            // Each account's hash has its own salt, even with the same password.
            const QString hash = PasswordHash::make(password);
            if (hash.isEmpty())
                throw DbError(0, QStringLiteral("password hash failed"));
            Query ins(mainDb);
            ins.add(QStringLiteral("insert into UserData (ud_pk, ud_id, ud_pw, ud_hp, ud_email, ud_memo, ud_class)"));
            ins.add(QStringLiteral(" values (:ud_pk, :ud_id, :ud_pw, '', '', '', :ud_class)"));
            ins.param(QStringLiteral("ud_pk"), pk)
                .param(QStringLiteral("ud_id"), QLatin1String(a.id))
                .param(QStringLiteral("ud_pw"), hash)
                .param(QStringLiteral("ud_class"), QLatin1String(a.cls));
            ins.exec();
            // Only class 0 gets rows in UserMenu. With three names in use in MenuList, client1
            // ends up with three rows and admin with none.
            if (QLatin1String(a.cls) == QLatin1String("0")) {
                Query grant(mainDb);
                grant.add(QStringLiteral("insert into UserMenu (ud_pk, ud_id, ml_name) values (:ud_pk, :ud_id, :ml_name)"));
                // The names were buffered by open, so first rewinds them without another select.
                for (rights.first(); !rights.eof(); rights.next()) {
                    grant.param(QStringLiteral("ud_pk"), pk)
                        .param(QStringLiteral("ud_id"), QLatin1String(a.id))
                        .param(QStringLiteral("ml_name"), rights.text(QStringLiteral("ml_name")));
                    grant.exec();
                }
            }
        }
        tx.commit();
        mainDb.close();
        refDb.close();
    }
    QSqlDatabase::removeDatabase(mainName);
    QSqlDatabase::removeDatabase(refName);
}

bool prepare(const QString& programFolder, const QString& schemaDir, const QString& initialPassword,
             QString* report)
{
    QStringList lines;
    auto say = [&](const QString& s) { lines << s; };
    AppPaths::setProgramFolder(programFolder);
    for (const char* sub : {"Data", "Save", "Backup"})
        QDir().mkpath(AppPaths::file(QLatin1String(sub)));

    const QString mainPath = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
    const QString refPath = AppPaths::file(QStringLiteral("Data\\QVLDataSub.fdb"));
    // Both are looked up before anything is created: haveMain is what later tells a database that
    // was kept from one made in this run.
    const bool haveMain = QFileInfo::exists(mainPath);
    const bool haveRef = QFileInfo::exists(refPath);
    QString err;
    bool ok = true;
    if (!haveRef) {
        ok = Schema::createDatabase(refPath, Schema::refFiles(schemaDir), &err);
        say(ok ? QStringLiteral("created %1").arg(refPath) : QStringLiteral("cannot create %1: %2").arg(refPath, err));
    }
    if (ok && !haveMain) {
        ok = Schema::createDatabase(mainPath, Schema::mainFiles(schemaDir), &err);
        say(ok ? QStringLiteral("created %1").arg(mainPath) : QStringLiteral("cannot create %1: %2").arg(mainPath, err));
        if (ok) {
            try {
                addInitialAccounts(mainPath, refPath, initialPassword);
                say(QStringLiteral("accounts admin and client1 added"));
            } catch (const DbError& e) {
                ok = false;
                say(QStringLiteral("cannot add the accounts: %1").arg(e.message()));
                QFile::remove(mainPath);
            }
        }
    }
    if (haveMain)
        say(QStringLiteral("kept %1").arg(mainPath));
    if (ok && !ServerFile::exists()) {
        ServerFile::write(QStringLiteral("localhost"), QDir::toNativeSeparators(programFolder), QString());
        say(QStringLiteral("wrote %1").arg(ServerFile::path()));
    }
    if (report)
        *report = lines.join(QLatin1Char('\n'));
    return ok;
}

}
