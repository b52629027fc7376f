#include "data/DatabaseHeader.h"

#include <QFile>
#include <QtEndian>

DatabaseHeader DatabaseHeader::of(const QString& file)
{
    DatabaseHeader h;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray head = f.read(64);
    if (head.size() < 64 || head.at(0) != 1)   // the header page's type
        return h;
    const auto u16 = [&head](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const quint16 ods = u16(18);
    if (!(ods & 0x8000))
        return h;
    h.read = true;
    h.pageSize = u16(16);
    const quint16 flags = u16(42);
    switch (flags & 0x1080) {
    case 0x0080: h.shutdown = Shutdown::Multi; break;
    case 0x1000: h.shutdown = Shutdown::Full; break;
    case 0x1080: h.shutdown = Shutdown::Single; break;
    default: break;
    }
    switch (flags & 0x0C00) {
    case 0x0400: h.backup = Backup::Stalled; break;
    case 0x0800: h.backup = Backup::Merge; break;
    default: break;
    }
    return h;
}

namespace {
bool setBackupBits(const QString& file, quint16 bits)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray head = f.read(64);
    if (head.size() < 64 || head.at(0) != 1)
        return false;
    quint16 flags = qFromLittleEndian<quint16>(head.constData() + 42);
    flags = quint16((flags & ~0x0C00) | bits);
    char bytes[2];
    qToLittleEndian<quint16>(flags, bytes);
    return f.seek(42) && f.write(bytes, 2) == 2 && f.flush();
}
}

bool DatabaseHeader::markMergeCutShort(const QString& file)
{
    return setBackupBits(file, 0x0800);
}

bool DatabaseHeader::clearBackupState(const QString& file)
{
    return setBackupBits(file, 0);
}
