// The main of every test executable: a QApplication (offscreen) around GoogleTest.
#include "data/EngineProbe.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The embedded engine's lock folder is this process's own, shared only with
    // the processes it starts (which inherit it): a child killed in the middle of
    // an attachment can leave the folder's lock table held, and every other
    // process on that folder would wait for it.
    QTemporaryDir lockFolder(QDir::temp().filePath(QStringLiteral("qvl-fblock-XXXXXX")));
    if (lockFolder.isValid())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder.path()));
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    EngineProbe::setProgramForTests(QStringLiteral(ATTACH_PROBE));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
