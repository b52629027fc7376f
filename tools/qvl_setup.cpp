// qvl-setup PROGRAM_FOLDER [--schema DIR] [--password TEXT]
// Prepares a program folder for a first start; existing databases are kept. The
// schema is the one installed with the program ("schema" beside qvl-setup) unless
// --schema names another.
#include "data/BookGate.h"
#include "data/DbSettings.h"
#include "data/EngineReason.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"
#include "setup/CleanEnd.h"
#include "setup/Maintenance.h"
#include "setup/ProgramSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Says each step as it begins, and how far a long one (the comparison of a large
// book) has come, so that minutes of work do not look like a hang.
class StepsPrinted : public PrintedReport {
public:
    void step(const QString& name, double done) override
    {
        if (name != m_name) {
            m_name = name;
            m_tenth = 0;
            std::fprintf(stderr, "%s\n", qPrintable(name));
        }
        const int tenth = done < 0 ? 0 : static_cast<int>(std::min(done, 1.0) * 10);
        if (tenth > m_tenth) {
            m_tenth = tenth;
            std::fprintf(stderr, "  %d%%\n", tenth * 10);
        }
        std::fflush(stderr);
    }

private:
    QString m_name;
    int m_tenth = 0;
};

// The folder goes through the maintenance as a sign-in on the main PC takes
// it: a step stopped midway recovered before anything is made (a database a
// killed swap moved aside is put back, never made anew), then the folder
// prepared (what it lacks made), checked after an unclean end, brought to this
// version, converted with a backup first, compared.
bool prepareAndBringForward(const QString& folder, const QString& schema, const QString& password, QString* said,
                            QTextStream& err)
{
    AppPaths::setProgramFolder(QDir::cleanPath(folder));
    const DbSettings s = DbSettings::load();
    const QString files[2] = {AppPaths::file(QStringLiteral("Data\\QVLData.fdb")),
                              AppPaths::file(QStringLiteral("Data\\QVLDataSub.fdb"))};
    const QString names[2] = {QStringLiteral("setup-forward-main"), QStringLiteral("setup-forward-ref")};
    bool ok = true, prepared = false;
    {
        QSqlDatabase dbs[2];
        for (int i = 0; i < 2; ++i) {
            dbs[i] = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), names[i]);
            dbs[i].setDatabaseName(files[i]);
            dbs[i].setUserName(s.user);
            dbs[i].setPassword(s.password);
            dbs[i].setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        }
        const Maintenance::Target target =
            Maintenance::forMainPc(dbs[0], dbs[1], files[0], files[1], schema,
                                   UserLogContext{QString(), QStringLiteral("qvl-setup"), true, {}, {}}, folder);
        StepsPrinted report;
        const auto connect = [&](ForwardReport&) {
            prepared = ProgramSetup::prepare(folder, schema, password, said);
            if (!prepared)
                return false;
            for (int i = 0; i < 2; ++i)
                if (!dbs[i].open()) {
                    const QString engine = dbs[i].lastError().text();
                    // Pages the engine cannot read are damage, remembered for the book's file.
                    const QString why = engineSaysDamaged(engine)
                        ? BookGate::damageMet(i == 0 ? files[0] : QString(), engine, QDir(folder).filePath(QStringLiteral("Backup")))
                        : engineReasonInKorean(engine);
                    err << QStringLiteral("%1을(를) 열 수 없습니다: %2").arg(files[i], QString(why).replace(QLatin1Char('\r'), QLatin1Char('\n')))
                        << "\n";
                    return false;
                }
            return true;
        };
        ok = Maintenance::run(target, report, connect).ready();
        for (QSqlDatabase& db : dbs)
            if (db.isOpen())
                db.close();
    }
    for (const QString& n : names)
        QSqlDatabase::removeDatabase(n);
    // The run's note goes only once every connection has let the engine write
    // what it held: a kill before then is an unclean end, checked at the next start.
    if (prepared)
        CleanEnd::atProgramEnd();
    if (!ok && prepared)
        *said += QStringLiteral("\n데이터베이스를 이 버전에서 쓸 수 있게 준비하지 못했습니다.");
    return ok;
}
}

int main(int argc, char** argv)
{
    PrivateFile::keepFromOthersFromNowOn();
    QCoreApplication app(argc, argv);
    // What the set-up has to say is in its Korean report; the program's
    // diagnostics (the engine's own words, in English) are not for this terminal.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg)
            std::abort();
    });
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
        err << QStringLiteral("사용법: qvl-setup 프로그램폴더 [--schema 폴더] [--password 비밀번호]") << "\n";
        return 2;
    }
    folder = QDir(folder).absolutePath();
    schema = schema.isEmpty() ? ProgramSetup::installedSchemaDir() : QDir(schema).absolutePath();
    // A schema folder that lost a script would make a database without its tables.
    const QStringList missing = ProgramSetup::missingScripts(
        schema, QString::fromUtf8(QVL_SHIPPED_SCRIPTS).split(QLatin1Char('|'), Qt::SkipEmptyParts));
    if (!missing.isEmpty()) {
        err << QStringLiteral("데이터베이스 구조 폴더 %1에 %2이(가) 없어 아무것도 만들지 않았습니다.")
                   .arg(schema, missing.join(QStringLiteral(", ")))
            << "\n";
        return 1;
    }
    QString report;
    const bool ok = prepareAndBringForward(folder, schema, password, &report, err);
    if (ok)
        QTextStream(stdout) << report << "\n";
    else
        err << report << "\n";
    return ok ? 0 : 1;
}
