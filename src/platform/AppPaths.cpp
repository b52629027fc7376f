#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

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
    overrideFolder() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString join(const QString& folder, const QString& relativeName)
{
    QString rel = relativeName;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = folder;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (base.isEmpty())
        return QDir::toNativeSeparators(rel);
    return QDir::toNativeSeparators(QDir::cleanPath(base + QLatin1Char('/') + rel));
}

QString file(const QString& relativeName)
{
    return join(programFolder(), relativeName);
}

}
