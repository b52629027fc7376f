// The program on the main PC in one of its maintenance steps, for the kill
// tests: connects and notes its run as the sign-in does, prints "begin", runs
// the step and prints "done" (killed somewhere in between).
//   step_child <program folder> conversion|backup|exit|restore [archive]
//   step_child <program folder> hold <file>|idle|shut|run
// conversion: the page conversion of both databases, as the sign-in runs it;
// backup: the backup screen's button; exit: the exit backup; restore: the
// restore screen's button with the archive given; hold: holds the main
// database's step note, a line naming the file in it, until killed; idle: waits
// until killed, holding nothing.
#include "data/DbSettings.h"
#include "data/DM1.h"
#include "data/StepNote.h"
#include "data/DisconnectHook.h"
#include "platform/AppPaths.h"
#include "setup/EngineServices.h"
#include "setup/PageConversion.h"
#include "setup/StepRecovery.h"
#include "shell/Backup.h"
#include "setup/CleanEnd.h"
#include "shell/DataBackup.h"
#include "shell/QVMain.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {
void convert(TfrmDM1& dm)
{
    DisconnectHook::run();
    const QString mainFile = Backup::databaseFile();
    PageConversion::Result r = PageConversion(
        dm.main(), mainFile,
        [mainFile, &dm] {
            Backup::ensureBackupFolder();
            return BackupEngine(dm.main(), mainFile).writeArchive(Backup::backupFolder(), Backup::archiveStem());
        },
        true)
                                   .run();
    std::fprintf(stderr, "%s\n", qUtf8Printable(r.message()));
    const QFileInfo ref(dm.ref().databaseName());
    r = PageConversion(dm.ref(), ref.absoluteFilePath(), {}, false).run();
    std::fprintf(stderr, "%s\n", qUtf8Printable(r.message()));
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString kind = QString::fromLatin1(argv[2]);
    AppPaths::setProgramFolder(folder);
    if (kind == QLatin1String("hold") || kind == QLatin1String("idle") || kind == QLatin1String("shut")) {
        const QString file = QFileInfo(AppPaths::join(folder, QStringLiteral("Data\\QVLData.fdb"))).absoluteFilePath();
        std::unique_ptr<StepNote> note;
        if (kind != QLatin1String("idle")) {
            note = std::make_unique<StepNote>(file);
            if (!note->held())
                return 1;
        }
        if (kind == QLatin1String("hold"))
            note->set(QLatin1String(StepRecovery::Key::kBackupPart), QString::fromLocal8Bit(argc > 3 ? argv[3] : ""));
        if (kind == QLatin1String("shut")) {
            note->set(QLatin1String(StepRecovery::Key::kConversionFile), file);
            note->set(QLatin1String(StepRecovery::Key::kConversionDatabase), file);
            const DbSettings s = DbSettings::load();
            QSqlDatabase like = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("like"));
            like.setHostName(QStringLiteral("127.0.0.1"));
            like.setPort(3050);
            like.setDatabaseName(file);
            like.setUserName(s.user);
            like.setPassword(s.password);
            try {
                EngineServices(like).shut(file);
            } catch (const EngineServices::Error& e) {
                std::fprintf(stderr, "shut: %s\n", qUtf8Printable(e.text));
                return 1;
            }
        }
        std::printf("begin\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    TfrmDM1::setForceEmbedded(true);
    TfrmDM1 dm;
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    QElapsedTimer waiting;
    waiting.start();
    while (!dm.connectMain() || !dm.connectRef()) {
        if (waiting.elapsed() > 60000) {
            std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
            return 1;
        }
        QThread::msleep(50);
    }
    Msg::setHandler([](const Msg::Request& r) {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(r.text));
        return r.buttons == Msg::Buttons::YesNo || r.buttons == Msg::Buttons::YesNoCancel ? Msg::ResultYes : Msg::ResultOk;
    });
    TfrmQVMain::FreeDiskBytes = [] { return qint64(1) << 40; };
    const UserLogContext who{QString(), QStringLiteral("client1"), true, {}, {}};
    SilentReport report;
    BookGate::Findings findings;
    if (CleanEnd::beforeWrites(dm.main(), Backup::databaseFile(), who, report, findings) != CleanEnd::Go::On)
        return 1;
    std::printf("ready\nbegin\n");
    std::fflush(stdout);
    if (kind == QLatin1String("conversion")) {
        convert(dm);
    } else if (kind == QLatin1String("exit")) {
        if (!Backup::BackupAuto())
            return 1;
    } else if (kind == QLatin1String("backup") || kind == QLatin1String("restore")) {
        auto* form = new TfrmDataBackup;
        if (kind == QLatin1String("backup")) {
            form->sbBackup->click();
        } else {
            form->edRestore->setText(QDir::toNativeSeparators(QString::fromLocal8Bit(argc > 3 ? argv[3] : "")));
            form->sbRestore->click();
        }
        delete form;
    } else if (kind == QLatin1String("run")) {
        for (;;)
            QThread::sleep(60);
    } else {
        return 2;
    }
    std::printf("done\n");
    std::fflush(stdout);
    dm.disconnectAll();
    CleanEnd::atProgramEnd();
    return 0;
}
