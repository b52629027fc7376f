// The whole file's check cut off under way: this program's engine is shut
// down while the check walks the file, as when the engine ends under a start.
// Prints what the gate answers of it ("Sound", "Damaged", "Unknown", or
// "finished" when the check ended before the engine did), and on a second
// line what the user is told.
//   cut_child <database file> <user> <password>
#include "data/BookGate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>

#include <cstdio>
#include <ibase.h>
#include <thread>

namespace {
// Whether this process has the file open: the engine opens it as the check begins.
bool fileOpenHere(const QString& file)
{
    const QString wanted = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == wanted)
            return true;
    return false;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QSqlDatabase like = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("like"));
    like.setDatabaseName(file);
    like.setUserName(QString::fromLocal8Bit(argv[2]));
    like.setPassword(QString::fromLocal8Bit(argv[3]));
    BookGate::Findings f;
    bool done = false;
    std::thread checking([&] {
        f = BookGate::checkWhole(like, file);
        done = true;
    });
    while (!fileOpenHere(file) && !done)
        QThread::usleep(200);
    fb_shutdown(0, fb_shutrsn_app_stopped);
    checking.join();
    if (f.whole.ran() && f.whole.nothingFound) {
        std::printf("finished\n");
        return 0;
    }
    switch (BookGate::answer(f, BookGate::Purpose::Ready)) {
    case BookGate::Answer::Sound: std::printf("Sound\n"); break;
    case BookGate::Answer::Damaged: std::printf("Damaged\n"); break;
    case BookGate::Answer::Unknown: std::printf("Unknown\n"); break;
    }
    std::printf("%s\n", BookGate::unknownInKorean(f).replace(QLatin1Char('\r'), QLatin1Char(' ')).toUtf8().constData());
    std::fprintf(stderr, "%s\n", qPrintable(BookGate::forLog(f)));
    return 0;
}
