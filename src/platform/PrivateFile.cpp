#include "platform/PrivateFile.h"

#include <QFile>

namespace PrivateFile {

bool restrict(const QString& path)
{
    return QFile::exists(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                           | QFile::ReadGroup | QFile::WriteGroup);
}

}
