/*
 * Finds, reads and writes the small server settings file through AnsiFile, asking AppPaths for its
 * location at each call and keeping no state of its own.
 */
#include "data/ServerFile.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

namespace ServerFile {

QString path()
{
    return AppPaths::file(QStringLiteral("SvrDat.fdb"));
}

bool exists()
{
    return QFileInfo::exists(path());
}

QStringList read()
{
    QStringList lines;
    AnsiFile::readLines(path(), lines);
    return lines;
}

bool write(const QString& host, const QString& folder, const QString& serialNo)
{
    return AnsiFile::writeLines(path(), {host, folder, serialNo});
}

}
