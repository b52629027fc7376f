/*
 * Resolves names against one base folder, which is the executable's until setProgramFolder
 * replaces it for the whole process. file, saveFolder and newSaveFile all build on programFolder
 * and join, so they follow that change at once.
 */
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
}

namespace AppPaths {

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder)
{
    // Made absolute here, so a later change of the working directory does not move it.
    overrideFolder() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString join(const QString& folder, const QString& relativeName)
{
    QString rel = relativeName;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = folder;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without this case an empty folder would turn the relative name into a path from the root.
    if (base.isEmpty())
        return QDir::toNativeSeparators(rel);
    return QDir::toNativeSeparators(QDir::cleanPath(base + QLatin1Char('/') + rel));
}

QString file(const QString& relativeName)
{
    return join(programFolder(), relativeName);
}

QString saveFolder()
{
    return file(QStringLiteral("Save"));
}

// Picks a free name but does not create the file, so a name counts as taken only once the caller
// has written it.
QString newSaveFile(const QString& prefix, const QString& suffix)
{
    const QString folder = saveFolder();
    if (!QFileInfo(folder).isDir())
        PrivateFile::makeFolder(folder);   // printouts of the company's data
    const QString stem = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));   // a file name, not today
    QString path = join(folder, stem + QLatin1Char('.') + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = join(folder, stem + QStringLiteral("_%1.").arg(n) + suffix);
    return path;
}

QString newSavePdf(const QString& prefix)
{
    return newSaveFile(prefix, QStringLiteral("pdf"));
}

}
