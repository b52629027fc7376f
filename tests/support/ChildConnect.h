#pragma once
// The children of the kill and race tests open the program folder's database
// themselves: a sweep or a killed engine the parent left may hold the file a while.
#include "data/DM1.h"
#include "SecondAccount.h"
#include "platform/AppPaths.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

// False, with the reason on the error output, when no connection came within a minute.
inline bool connectWhenFree(TfrmDM1& dm)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!dm.connectMain()) {
        if (waiting.elapsed() > 60000) {
            std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

// The program folder's database on this PC, opened when free.
inline bool openFolderWhenFree(TfrmDM1& dm, const QString& folder)
{
    AppPaths::setProgramFolder(folder);
    dm.configure(DbTarget{QStringLiteral("localhost"), folder});
    return connectWhenFree(dm);
}

// The children of the race tests are PCs of their own, reaching the program
// folder's database through the server on this PC. False, with the reason on
// the error output, when they cannot.
inline bool connectThroughServer(TfrmDM1& dm, const QString& folder)
{
    AppPaths::setProgramFolder(folder);
    dm.configure(DbTarget{QStringLiteral("127.0.0.1"), folder});
    useChildAccount(dm);
    if (dm.connectMain())
        return true;
    std::fprintf(stderr, "connect: %s\n", qPrintable(dm.lastError()));
    return false;
}
