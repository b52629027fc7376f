// qvl-setup PROGRAM_FOLDER [--schema DIR] [--password TEXT]
// Prepares a program folder for a first start; existing databases are kept. The
// schema is the one installed with the program ("schema" beside qvl-setup) unless
// --schema names another.
#include "data/DbSettings.h"
#include "platform/AppPaths.h"
#include "setup/CleanEnd.h"
#include "setup/DatabaseForward.h"
#include "setup/ProgramSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

namespace {
// Databases the folder kept are brought to this version as a sign-in brings them.
bool bringForward(const QString& schema, QTextStream& err)
{
    const DbSettings s = DbSettings::load();
    const QString files[2] = {AppPaths::file(QStringLiteral("Data\\QVLData.fdb")),
                              AppPaths::file(QStringLiteral("Data\\QVLDataSub.fdb"))};
    const QString names[2] = {QStringLiteral("setup-forward-main"), QStringLiteral("setup-forward-ref")};
    bool ok = true;
    {
        QSqlDatabase dbs[2];
        for (int i = 0; i < 2 && ok; ++i) {
            dbs[i] = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), names[i]);
            dbs[i].setDatabaseName(files[i]);
            dbs[i].setUserName(s.user);
            dbs[i].setPassword(s.password);
            dbs[i].setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (!dbs[i].open()) {
                err << "cannot open " << files[i] << ": " << dbs[i].lastError().text() << "\n";
                ok = false;
            }
        }
        if (ok) {
            DatabaseForward::Target target;
            target.main = dbs[0];
            target.ref = dbs[1];
            target.schemaDir = schema;
            target.who = UserLogContext{QString(), QStringLiteral("qvl-setup"), true, {}, {}};
            target.mainPc = true;
            target.mainFile = files[0];
            target.refFile = files[1];
            PrintedReport report;
            ok = DatabaseForward::run(target, report) == DatabaseForward::Result::Ready;
            CleanEnd::atProgramEnd();
        }
        for (QSqlDatabase& db : dbs)
            if (db.isOpen())
                db.close();
    }
    for (const QString& n : names)
        QSqlDatabase::removeDatabase(n);
    return ok;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder, schema, password = ProgramSetup::defaultInitialPassword();
    bool usage = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--schema") && i + 1 < args.size())
            schema = args[++i];
        else if (args[i] == QLatin1String("--password") && i + 1 < args.size())
            password = args[++i];
        else if (args[i].startsWith(QLatin1String("--")) || !folder.isEmpty())
            usage = true;
        else
            folder = args[i];
    }
    QTextStream err(stderr);
    if (folder.isEmpty() || usage) {
        err << "usage: qvl-setup PROGRAM_FOLDER [--schema DIR] [--password TEXT]\n";
        return 2;
    }
    folder = QDir(folder).absolutePath();
    schema = schema.isEmpty() ? ProgramSetup::installedSchemaDir() : QDir(schema).absolutePath();
    // A schema folder that lost a script would make a database without its tables.
    const QStringList missing = ProgramSetup::missingScripts(
        schema, QString::fromUtf8(QVL_SHIPPED_SCRIPTS).split(QLatin1Char('|'), Qt::SkipEmptyParts));
    if (!missing.isEmpty()) {
        err << "the schema folder " << schema << " lacks " << missing.join(QStringLiteral(", "))
            << ": nothing was made\n";
        return 1;
    }
    QString report;
    bool ok = ProgramSetup::prepare(folder, schema, password, &report);
    if (ok && !bringForward(schema, err)) {
        report += QStringLiteral("\nthe databases could not be brought to this version");
        ok = false;
    }
    if (ok)
        QTextStream(stdout) << report << "\n";
    else
        err << report << "\n";
    return ok ? 0 : 1;
}
