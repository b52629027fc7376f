#include "BenchDb.h"

#include "data/DM1.h"
#include "setup/ProgramSetup.h"
#include "platform/AppPaths.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cstdio>

namespace BenchDb {

bool prepare(const QString& folder)
{
    QString report;
    TfrmDM1::setForceEmbedded(true);
    if (!ProgramSetup::prepare(folder, QStringLiteral(QVL_SOURCE_DIR "/schema"), ProgramSetup::defaultInitialPassword(),
                               &report)) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(report));
        return false;
    }
    AppPaths::setProgramFolder(folder);
    return true;
}

bool connect(TfrmDM1& dm, const QString& folder, bool withRef)
{
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    if (!dm.connectMain() || (withRef && !dm.connectRef())) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
        return false;
    }
    return true;
}

bool open(TfrmDM1& dm, const QString& folder, bool withRef)
{
    return prepare(folder) && connect(dm, folder, withRef);
}

QString mainFile(const QString& folder)
{
    return TfrmDM1::mainPath(DbTarget{QStringLiteral("localhost"), folder});
}

bool openForFilling(TfrmDM1& dm, const QString& folder)
{
    if (!prepare(folder))
        return false;
    tuneForFilling(mainFile(folder));
    return connect(dm, folder);
}

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int readAll(QSqlQuery& q)
{
    const int fields = q.record().count();
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

void tuneForFilling(const QString& dbFile)
{
    for (const QStringList& prop : {QStringList{"prp_page_buffers", "32768"}, QStringList{"prp_write_mode", "prp_wm_async"}})
        QProcess::execute(QStringLiteral("fbsvcmgr"), QStringList{"service_mgr", "user", "SYSDBA", "action_properties",
                                                                  "dbname", dbFile} + prop);
}

}
