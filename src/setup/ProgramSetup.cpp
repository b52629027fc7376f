/*
 * Prepares a program folder for first use: settings file, folders, two Firebird databases, the
 * first accounts and the registration with the service simulation. prepare() drives it: it lets
 * problems() look for obstacles, then makes what is missing and notes it in a Made list, from
 * which a later failure undoes this run's work. Accounts are added only to a newly made main
 * database and take their menu rights from the reference database, which therefore has to exist
 * first. registerInstallation() may be repeated, since it keeps a number and a service state
 * already there; prepare() calls it only when it made the main database itself.
 */
#include "setup/ProgramSetup.h"
#include "data/DbError.h"
#include "data/DbSettings.h"
#include "data/Keys.h"
#include "data/PasswordHash.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/ServerFile.h"
#include "platform/AppPaths.h"
#include "platform/EngineCheck.h"
#include "platform/ProgramIni.h"
#include "platform/PrivateFile.h"
#include "service/ServiceSimulation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTemporaryFile>
#include <QUuid>

namespace ProgramSetup {
namespace {
const char* const kMemberCode = "QV01";

// Opens a database file under its own connection name and throws a DbError when that fails. The
// name must be unique, because Qt replaces a connection already registered under the same one; the
// caller removes it after use.
QSqlDatabase openFile(const QString& name, const QString& path)
{
    const DbSettings s = DbSettings::load();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    c.setDatabaseName(path);
    c.setUserName(s.user);
    c.setPassword(s.password);
    // Sets the connection's character set, so that Korean text passes to and from the engine as
    // UTF-8.
    c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!c.open())
        throwDbError(c.lastError());
    return c;
}

// What the set-up made, removed again in reverse order when a later step fails.
class Made {
public:
    // Note a path only once this run has made it: undo() deletes whatever is listed without asking
    // who created it.
    void file(const QString& path) { m_items.push_back({path, false}); }
    void folder(const QString& path) { m_items.push_back({path, true}); }
    // Makes the folder and the missing ones above it, noting each made.
    bool makeFolder(const QString& path)
    {
        QStringList missing;
        for (QDir d(QDir::cleanPath(QDir(path).absolutePath())); !d.exists(); ) {
            missing.prepend(d.absolutePath());
            if (!d.cdUp())
                break;
        }
        for (const QString& f : missing) {
            if (!QDir().mkdir(f))
                return false;
            // Noted after mkdir succeeded and one by one, so a failure further down still leaves
            // the folders made so far on the list for undo().
            folder(f);
        }
        return true;
    }
    // Walks the list backwards, so a file noted after its folder goes before that folder does. A
    // folder is removed with everything in it, including files that were never noted. Clearing the
    // list makes a second call do nothing.
    void undo()
    {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (it->isFolder)
                QDir(it->path).removeRecursively();
            else
                QFile::remove(it->path);
        }
        m_items.clear();
    }

private:
    struct Item {
        QString path;
        bool isFolder;
    };
    std::vector<Item> m_items;
};

// The nearest folder that exists at or above path.
QString existingAncestor(const QString& path)
{
    QDir d(QDir::cleanPath(QDir(path).absolutePath()));
    while (!d.exists() && d.cdUp()) {
    }
    return d.exists() ? d.absolutePath() : QString();
}

// Answers by really creating a file, which tests the actual access instead of reading permission
// flags. The temporary file disappears again when probe goes out of scope.
bool writable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qvl-setup-XXXXXX")));
    return probe.open();
}

// Everything the set-up needs, before anything is made; the reasons it cannot run.
QStringList problems(const QString& folder, const QString& schemaDir, const QString& password, bool needMain,
                     bool needRef)
{
    // Reasons are collected instead of stopping at the first, so the user can mend them all before
    // the next try. An empty list means the set-up may go ahead.
    QStringList out;
    if (password.isEmpty())
        out << QStringLiteral("처음 비밀번호가 비어 있습니다.");
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        out << QStringLiteral("%1은(는) 폴더가 아닙니다.").arg(folder);
    // The folder itself may not exist yet, so the write test runs on the existing folder found for
    // it.
    const QString base = existingAncestor(folder);
    if (base.isEmpty() || !writable(base))
        out << QStringLiteral("%1에 쓸 수 없습니다.").arg(base.isEmpty() ? folder : base);
    // Scripts and engine matter only when a database has to be created; with both databases
    // present, a missing schema folder is no obstacle.
    if (needMain || needRef) {
        if (!QFileInfo(schemaDir).isDir()) {
            out << QStringLiteral("데이터베이스 구조 폴더 %1이(가) 없습니다. (--schema로 지정하십시오.)").arg(schemaDir);
        } else {
            const QStringList mainScripts = Schema::mainFiles(schemaDir);
            const QStringList refScripts = Schema::refFiles(schemaDir);
            if (needMain && mainScripts.isEmpty())
                out << QStringLiteral("%1에 주 데이터베이스 스크립트(baseline/NN_name.sql)가 없습니다.").arg(schemaDir);
            if (needRef && refScripts.isEmpty())
                out << QStringLiteral("%1에 참조 데이터베이스 스크립트(baseline/NN_name.sub.sql)가 없습니다.").arg(schemaDir);
            // Both script sets are checked here and opened below even when just one database is
            // needed, so a fault in either stops the set-up.
            out << Schema::problems(mainScripts) << Schema::problems(refScripts);
            for (const QString& f : mainScripts + refScripts) {
                QFile script(f);
                if (!script.open(QIODevice::ReadOnly))
                    out << QStringLiteral("%1을(를) 읽을 수 없습니다.").arg(f);
            }
        }
        // Creating a database needs the engine, so its Windows service must be running before
        // anything is made.
        if (EngineCheck::serviceState(QString(), QStringLiteral("FirebirdServerDefaultInstance"))
            != EngineCheck::StateRunning)
            out << QStringLiteral("이 PC에서 Firebird 데이터베이스 엔진을 불러올 수 없습니다.");
    }
    return out;
}
}

// prepare() compares the chosen password with this one to decide whether firstSignIn() may print
// it; typing the default by hand therefore counts as the default.
QString defaultInitialPassword()
{
    return QStringLiteral("qvl1234");
}

QString firstSignIn(const QString& programFolder, bool defaultPassword)
{
    // A password the installer chose is theirs: it is never printed.
    const QString password = defaultPassword
        ? QStringLiteral("비밀번호 %1").arg(defaultInitialPassword())
        : QStringLiteral("비밀번호는 설치할 때 --password로 정한 것");
    // Both values go into one arg() call, which fills the places in a single pass: a percent sign
    // in the folder's path is not taken for another place marker.
    return QStringLiteral("처음 로그인: 아이디 client1, %1\n"
                          "로그인한 뒤 [환경설정] → [사용자 계정 및 사용권한 설정]에서 admin과 client1의 비밀번호를 바꾸십시오.\n"
                          "설치 안내서: %2")
        .arg(password, QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("README.md"))));
}

// Single source of the id for both sides: addInitialAccounts() stores it in uo_site and
// registerInstallation() hands it to the service simulation, so the two agree.
QString serviceAccountId()
{
    return QStringLiteral("qvlservice");
}

QString serviceAccountPassword()
{
    return QStringLiteral("qvl1234");
}

namespace {
// Returns a reference to one static string, made on first use, so the setter and the getter below
// share it.
QString& schemaDirOverride()
{
    static QString dir;
    return dir;
}
}

QString installedSchemaDir()
{
    if (!schemaDirOverride().isEmpty())
        return schemaDirOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema"));
}

// An empty dir drops the override, and installedSchemaDir() answers the schema folder beside the
// executable again.
void setInstalledSchemaDir(const QString& dir)
{
    schemaDirOverride() = dir;
}

// Returns the entries of shipped that are not files under schemaDir, as the same relative paths
// and in the same order. An absent folder gives an empty list, just as a complete one does;
// problems() is what reports the absent folder.
QStringList missingScripts(const QString& schemaDir, const QStringList& shipped)
{
    QStringList out;
    if (!QFileInfo(schemaDir).isDir())
        return out;
    for (const QString& rel : shipped)
        if (!QFileInfo(QDir(schemaDir).filePath(rel)).isFile())
            out << rel;
    return out;
}

QString newInstallationNumber()
{
    QRandomGenerator* r = QRandomGenerator::global();
    // Each group is drawn from 0 to 9999 and padded with zeros to four digits, so 42 becomes 0042
    // and a whole number may read 0042-9310-0007. Nothing here checks whether a number was drawn
    // before.
    auto group = [r] { return QStringLiteral("%1").arg(r->bounded(10000), 4, 10, QLatin1Char('0')); };
    return group() + QLatin1Char('-') + group() + QLatin1Char('-') + group();
}

// Fills a newly made main database; both files must exist already. Failures come out as DbError,
// which prepare() catches to undo its work.
void addInitialAccounts(const QString& mainDbPath, const QString& refDbPath, const QString& password)
{
    // A fresh UUID in each name keeps these connections from replacing one the program already has
    // open.
    const QString mainName = QStringLiteral("setup-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString refName = QStringLiteral("setup-ref-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase mainDb = openFile(mainName, mainDbPath);
        QSqlDatabase refDb = openFile(refName, refDbPath);
        // The menu entries in use are read once from the reference database and walked again for
        // each account that needs rights.
        Query rights(refDb);
        rights.add(QStringLiteral("select ml_name from MenuList where ml_use = :u order by ml_order"));
        rights.param(QStringLiteral("u"), QStringLiteral("1"));
        rights.open();

        // Accounts, rights and the service row belong to one transaction, committed at the end, so
        // a database with only some of them is never committed.
        Transaction tx(mainDb);
        struct Account { const char* id; const char* cls; };
        for (const Account a : {Account{"admin", "1"}, Account{"client1", "0"}}) {
            const QString pk = Keys::freeTimeKey(mainDb, "UserData", "ud_pk");
            // Each account's hash has its own salt, even with the same password.
            const QString hash = PasswordHash::make(password);
            // An empty hash means hashing failed; stopping here keeps an account without a usable
            // password out of the table.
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
            // Only class 0, here client1, gets UserMenu rows; admin has class 1 and is given none.
            if (QLatin1String(a.cls) == QLatin1String("0")) {
                Query grant(mainDb);
                grant.add(QStringLiteral("insert into UserMenu (ud_pk, ud_id, ml_name) values (:ud_pk, :ud_id, :ml_name)"));
                // Starts from first() because the result set outlives one account: a second class
                // 0 account would otherwise begin at its end.
                for (rights.first(); !rights.eof(); rights.next()) {
                    grant.param(QStringLiteral("ud_pk"), pk)
                        .param(QStringLiteral("ud_id"), QLatin1String(a.id))
                        .param(QStringLiteral("ml_name"), rights.text(QStringLiteral("ml_name")));
                    grant.exec();
                }
            }
        }
        // The service account the installation is registered with, so that the
        // session reaches the service from the first sign-in on.
        Query site(mainDb);
        site.add(QStringLiteral("insert into uo_site (uo_id, uo_pw) values (:uo_id, :uo_pw)"));
        site.param(QStringLiteral("uo_id"), serviceAccountId()).param(QStringLiteral("uo_pw"), serviceAccountPassword());
        site.exec();
        tx.commit();
        mainDb.close();
        refDb.close();
    }
    // Done after the inner block, because Qt wants no QSqlDatabase or query object left on a
    // connection when its name is removed.
    QSqlDatabase::removeDatabase(mainName);
    QSqlDatabase::removeDatabase(refName);
}

// Gives the folder an installation number and registers it with the service simulation, keeping
// whatever of the two exists. number and error may both be null.
bool registerInstallation(const QString& folder, QString* number, QString* error)
{
    const auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return false;
    };
    // This PC serves the folder; the installation number identifies it to the service.
    QStringList server = ServerFile::exists() ? ServerFile::read() : QStringList();
    if (server.isEmpty())
        server = {QStringLiteral("localhost"), QDir::toNativeSeparators(folder)};
    // The entries are host, folder and number, in that order. value(2) answers an empty string
    // when the list is shorter, so a server file without a number gets a new one while its host
    // and folder stay.
    QString n = server.value(2).trimmed();
    if (n.isEmpty()) {
        n = newInstallationNumber();
        if (!ServerFile::write(server.value(0), server.value(1), n))
            return fail(QStringLiteral("%1에 쓸 수 없습니다.").arg(ServerFile::path()));
    }
    // Handed out before the service step, so the caller has the number even if that step fails.
    if (number)
        *number = n;
    if (!QFileInfo::exists(ServiceSimulation::statePath())) {
        ServiceSimulation().registerInstallation(n, server.value(0), server.value(1), serviceAccountId(),
                                                 serviceAccountPassword(), QLatin1String(kMemberCode));
        // Success is judged by the state file being there after the call.
        if (!QFileInfo::exists(ServiceSimulation::statePath()))
            return fail(QStringLiteral("%1에 쓸 수 없습니다.").arg(ServiceSimulation::statePath()));
    }
    return true;
}

// Returns true when the folder is ready; report, if not null, receives the lines collected so far,
// on success and failure alike.
bool prepare(const QString& programFolder, const QString& schemaDir, const QString& initialPassword,
             QString* report)
{
    QStringList lines;
    auto say = [&](const QString& s) { lines << s; };
    auto finish = [&](bool ok) {
        if (report)
            *report = lines.join(QLatin1Char('\n'));
        return ok;
    };
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    // Must come before the AppPaths::file() calls below, which build their paths on the program
    // folder.
    AppPaths::setProgramFolder(folder);
    const QString mainPath = AppPaths::file(QStringLiteral("Data\\QVLData.fdb"));
    const QString refPath = AppPaths::file(QStringLiteral("Data\\QVLDataSub.fdb"));
    // Both answers are taken before anything is made, since later steps use them to tell a
    // database found from one created in this run.
    const bool haveMain = QFileInfo::exists(mainPath);
    const bool haveRef = QFileInfo::exists(refPath);

    // Nothing has been made at this point, so a refusal ends through finish() and needs no undo.
    const QStringList wrong = problems(folder, schemaDir, initialPassword, !haveMain, !haveRef);
    if (!wrong.isEmpty()) {
        for (const QString& w : wrong)
            say(QStringLiteral("%1을(를) 준비할 수 없습니다: %2").arg(folder, w));
        say(QStringLiteral("아무것도 만들지 않았습니다."));
        return finish(false);
    }

    Made made;
    // From here on every failing step leaves through this, so that the report also says that this
    // run's work was removed.
    auto fail = [&](const QString& why) {
        say(why);
        made.undo();
        say(QStringLiteral("이번 준비에서 만든 것을 지웠습니다."));
        return finish(false);
    };
    if (!made.makeFolder(folder))
        return fail(QStringLiteral("%1을(를) 만들 수 없습니다.").arg(folder));
    if (!QFileInfo::exists(ProgramIni::path())) {
        if (!ProgramIni::writeDefaults(ProgramIni::path()))
            return fail(QStringLiteral("%1에 쓸 수 없습니다.").arg(ProgramIni::path()));
        made.file(ProgramIni::path());
        say(QStringLiteral("%1을(를) 썼습니다.").arg(ProgramIni::path()));
    }
    // The company's data: the databases' folder for the owner and the engine's
    // group, printouts and backups for the owner alone, also where they existed.
    for (const char* sub : {"Data", "Save", "Backup"}) {
        const QString f = AppPaths::file(QLatin1String(sub));
        if (!made.makeFolder(f))
            return fail(QStringLiteral("%1을(를) 만들 수 없습니다.").arg(f));
        const bool data = QLatin1String(sub) == QLatin1String("Data");
        if (!(data ? PrivateFile::groupOnly(f) : PrivateFile::ownerOnly(f)))
            return fail(QStringLiteral("%1의 권한을 제한할 수 없습니다.").arg(f));
    }

    QString err;
    // The reference database comes first: addInitialAccounts() reads the menu names from it while
    // filling the main one. Where only this one is missing, it is made and the accounts in the
    // main database stay untouched.
    if (!haveRef) {
        if (!Schema::createDatabase(refPath, Schema::refFiles(schemaDir), &err))
            return fail(QStringLiteral("%1을(를) 만들 수 없습니다: %2").arg(refPath, err));
        made.file(refPath);
        say(QStringLiteral("%1을(를) 만들었습니다.").arg(refPath));
    }
    if (!haveMain) {
        if (!Schema::createDatabase(mainPath, Schema::mainFiles(schemaDir), &err))
            return fail(QStringLiteral("%1을(를) 만들 수 없습니다: %2").arg(mainPath, err));
        // Noted before the accounts are added, so that a failure there removes the new database
        // too, and the next run starts over instead of finding one without accounts.
        made.file(mainPath);
        say(QStringLiteral("%1을(를) 만들었습니다.").arg(mainPath));
        try {
            addInitialAccounts(mainPath, refPath, initialPassword);
        } catch (const DbError& e) {
            return fail(QStringLiteral("계정을 추가할 수 없습니다: %1").arg(e.message()));
        }
        say(QStringLiteral("계정 admin과 client1을 추가했습니다. 서비스 계정: %1").arg(serviceAccountId()));
        say(firstSignIn(folder, initialPassword == defaultInitialPassword()));
    } else {
        say(QStringLiteral("%1은(는) 그대로 두었습니다.").arg(mainPath));
    }

    // A folder whose database was there already is registered once the
    // database is found ready (setup/DatabaseForward.h), never when its
    // check stops at damage.
    if (haveMain)
        return finish(true);
    // What existed is recorded before registerInstallation(), which may write these files and
    // still fail.
    const bool hadServerFile = ServerFile::exists();
    const bool hadServiceFolder = QFileInfo::exists(QFileInfo(ServiceSimulation::statePath()).absolutePath());
    const bool hadServiceState = QFileInfo::exists(ServiceSimulation::statePath());
    QString number;
    // The result is only kept for now: the files written have to be noted first, or the fail()
    // below would leave them behind.
    const bool registered = registerInstallation(folder, &number, &err);
    if (!hadServerFile && ServerFile::exists())
        made.file(ServerFile::path());
    if (!hadServiceState && QFileInfo::exists(ServiceSimulation::statePath())) {
        // A service folder that is new goes as a whole; in one that existed, only the state file
        // is removed.
        if (!hadServiceFolder)
            made.folder(QFileInfo(ServiceSimulation::statePath()).absolutePath());
        else
            made.file(ServiceSimulation::statePath());
    }
    if (!registered)
        return fail(err);
    say(QStringLiteral("설치 번호 %1을(를) 이 PC의 서비스 시뮬레이션에 등록했습니다.").arg(number));
    return finish(true);
}

}
