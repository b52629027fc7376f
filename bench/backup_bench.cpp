#include "BenchDb.h"
// The backup of a filled database (the program's own: frozen, compressed
// straight into the archive, read back) beside copy + zip + test of the same
// file, at zip's own level and at its fastest (-1), and beside gbak -b alone,
// each the median of 3 runs in one run. Then the restore's own part (the
// archive's database taken out beside the data and validated whole by the
// engine before it may replace anything) beside its floor: unzip of the same
// archive + the engine's full validation of the unzipped file (gfix -v
// -full), and unzip alone; the runs of each take turns.
//   backup_bench DATABASE --restore    the restore's figures alone
//   backup_bench DATABASE     (a filled database file, such as the one
//                              stock_report_bench leaves in its folder's Data)
#include "data/DbSettings.h"
#include "data/EngineCache.h"
#include "setup/BackupEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <functional>

namespace {

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return false;
    }
    return true;
}

double medianOf3(const std::function<void()>& f)
{
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "backup_bench FOLDER\n");
        return 1;
    }
    const QString dbFile = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString work = QFileInfo(dbFile).absolutePath() + QStringLiteral("/backup-bench");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    // The program's own cache size and flushed writes, in the header the engine reads.
    // One property a call: the service refuses the two together.
    for (const QStringList& prop : {QStringList{"prp_page_buffers", QString::number(EngineCache::pages())},
                                    QStringList{"prp_write_mode", "prp_wm_sync"}})
        QProcess::execute(QStringLiteral("fbsvcmgr"),
                          QStringList{"service_mgr", "user", "SYSDBA", "action_properties", "dbname", dbFile} + prop);
    const DbSettings settings = DbSettings::load();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench"));
    db.setDatabaseName(dbFile);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbFile));
        return 1;
    }
    std::printf("%s, %.2f GB; %s\n", qPrintable(BenchDb::engineSettings(db)), QFileInfo(dbFile).size() / 1073741824.0,
                qPrintable(BenchDb::load()));

    const auto restoreFigures = [&] {
        // The restore's part before the swap, on an archive of this database.
        const QString kept = BackupEngine(db, dbFile).writeArchive(work, QStringLiteral("restore"));
        const QString unzipped = work + QStringLiteral("/unzipped/") + QLatin1String(Backup::kEntryName);
        const auto unzip = [&] {
            QDir(work + QStringLiteral("/unzipped")).removeRecursively();
            if (!run(QStringLiteral("unzip"), {QStringLiteral("-q"), kept, QStringLiteral("-d"), work + QStringLiteral("/unzipped")}))
                std::exit(1);
        };
        std::vector<double> restores, floors, unzips;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            QString prepared;
            try {
                prepared = BackupEngine(db, dbFile).extractForRestore(kept);
            } catch (const BackupError& e) {
                std::fprintf(stderr, "restore refused: %s\n", qPrintable(e.message()));
                std::exit(1);
            }
            restores.push_back(t.nsecsElapsed() / 1e6);
            BackupEngine(db, dbFile).discardPrepared(prepared);
            t.restart();
            unzip();
            unzips.push_back(t.nsecsElapsed() / 1e6);
            QDir(work + QStringLiteral("/unzipped")).removeRecursively();
            t.restart();
            unzip();
            // gfix's full validation: fbsvcmgr's embedded service ends in a crash on this engine's build.
            if (!run(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                             QStringLiteral("SYSDBA"), unzipped}))
                std::exit(1);
            floors.push_back(t.nsecsElapsed() / 1e6);
            QDir(work + QStringLiteral("/unzipped")).removeRecursively();
        }
        QFile::remove(kept);
        const double restore = median(restores), floor = median(floors), unzipOnly = median(unzips);
        std::printf("restore: archive taken out and validated %7.0f ms  (runs %.0f, %.0f, %.0f)\n", restore, restores[0],
                    restores[1], restores[2]);
        std::printf("floor: unzip + the engine's validation %9.0f ms  (runs %.0f, %.0f, %.0f)   ours %.2fx\n", floor, floors[0],
                    floors[1], floors[2], restore / floor);
        std::printf("unzip alone                            %9.0f ms                  ours %.2fx\n", unzipOnly,
                    restore / unzipOnly);
    };
    if (argc > 2 && QByteArray(argv[2]) == "--restore") {
        restoreFigures();
        std::printf("%s\n", qPrintable(BenchDb::load()));
        QDir(work).removeRecursively();
        return 0;
    }

    qint64 archiveSize = 0;
    const double ours = medianOf3([&] {
        const QString archive = BackupEngine(db, dbFile).writeArchive(work, QStringLiteral("bench"));
        archiveSize = QFileInfo(archive).size();
        QFile::remove(archive);
    });
    // The floors: the file copied, zipped (zip's own level, then its fastest) and tested.
    const QString copy = work + QStringLiteral("/QVLData.FDB");
    const QString zip = work + QStringLiteral("/plain.zip");
    const auto zipped = [&](const QStringList& level, qint64* size) {
        return medianOf3([&] {
            QFile::remove(copy);
            QFile::remove(zip);
            if (!QFile::copy(dbFile, copy)
                || !run(QStringLiteral("zip"), level + QStringList{QStringLiteral("-q"), QStringLiteral("-j"), zip, copy})
                || !run(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}))
                std::exit(1);
            *size = QFileInfo(zip).size();
            QFile::remove(copy);
            QFile::remove(zip);
        });
    };
    qint64 zipSize = 0, fastSize = 0;
    const double plain = zipped({}, &zipSize);
    const double fast = zipped({QStringLiteral("-1")}, &fastSize);
    // The restore's figures need the connection (they print first).
    restoreFigures();
    // gbak needs the file to itself (the embedded engine holds it).
    db.close();
    const QString fbk = work + QStringLiteral("/plain.fbk");
    const double gbak = medianOf3([&] {
        QFile::remove(fbk);
        if (!run(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), dbFile, fbk}))
            std::exit(1);
        QFile::remove(fbk);
    });
    std::printf("backup (frozen, compressed, read back)  %9.0f ms  archive %.0f MB\n", ours, archiveSize / 1048576.0);
    std::printf("floor: copy + zip + unzip -t           %9.0f ms  archive %.0f MB   ours %.2fx\n", plain,
                zipSize / 1048576.0, ours / plain);
    std::printf("floor: copy + zip -1 + unzip -t        %9.0f ms  archive %.0f MB   ours %.2fx\n", fast,
                fastSize / 1048576.0, ours / fast);
    std::printf("gbak -b alone                          %9.0f ms                  ours %.2fx\n", gbak, ours / gbak);
    std::printf("%s\n", qPrintable(BenchDb::load()));
    QDir(work).removeRecursively();
    return 0;
}
