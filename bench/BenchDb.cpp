#include "BenchDb.h"

#include "data/DM1.h"
#include "data/ProgramSetup.h"
#include "platform/AppPaths.h"

#include <QProcess>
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

void tuneForFilling(const QString& dbFile)
{
    for (const QStringList& prop : {QStringList{"prp_page_buffers", "32768"}, QStringList{"prp_write_mode", "prp_wm_async"}})
        QProcess::execute(QStringLiteral("fbsvcmgr"), QStringList{"service_mgr", "user", "SYSDBA", "action_properties",
                                                                  "dbname", dbFile} + prop);
}

}
