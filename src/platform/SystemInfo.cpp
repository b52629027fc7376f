/*
 * Answers questions about the machine and reads the version number out of a Windows executable.
 * The caption and IPv4 queries ask an override first, then the real source. fileVersion walks the
 * file's own bytes, from the headers through the section table to the resource tree, so it needs
 * no Windows call. What can't be determined comes back as an empty string.
 */
#include "platform/SystemInfo.h"

#include "platform/NetModule.h"

#include <QFile>
#include <QSysInfo>

namespace SystemInfo {
namespace {
std::function<QString()>& captionOverride()
{
    static std::function<QString()> fn;
    return fn;
}

std::function<QString()>& ipv4Override()
{
    static std::function<QString()> fn;
    return fn;
}

// Bounds-checked little-endian reads over a file image.
struct Image {
    QByteArray data;
    // Once a read falls outside the data this stays false, and such reads give 0. A run of reads
    // can therefore be checked once, before its values are relied on.
    bool ok = true;
    quint32 u16(qint64 at)
    {
        if (at < 0 || at + 2 > data.size()) { ok = false; return 0; }
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        return p[0] | (p[1] << 8);
    }
    quint32 u32(qint64 at)
    {
        if (at < 0 || at + 4 > data.size()) { ok = false; return 0; }
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        // The top byte is widened first because shifting a value of 0x80 or more by 24 would
        // overflow int.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
    }
};

// The whole file is loaded into memory, so larger ones are turned away before reading.
constexpr qint64 kMaxImage = 256LL * 1024 * 1024;
constexpr quint32 kRtVersion = 16;
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// Set in a resource entry that leads to another directory; the other 31 bits are an offset from
// the start of the resource section's tree.
constexpr quint32 kSubdirectory = 0x80000000u;
}

QString osCaption()
{
    if (captionOverride())
        return captionOverride()();
    return QSysInfo::prettyProductName();
}

QString firstIPv4()
{
    if (ipv4Override())
        return ipv4Override()();
    const NetModule::Functions* net = NetModule::get();
    return net ? net->firstIPv4() : QString();
}

QString fileVersion(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxImage)
        return QString();
    Image img{f.readAll()};
    if (img.u16(0) != 0x5A4D)   // "MZ"
        return QString();
    const qint64 pe = img.u32(0x3C);
    if (img.u32(pe) != 0x00004550)   // "PE\0\0"
        return QString();
    const quint32 sections = img.u16(pe + 6);
    const quint32 optSize = img.u16(pe + 20);
    const qint64 opt = pe + 24;
    const quint32 magic = img.u16(opt);
    qint64 dirs = 0, count = 0;
    // The 64-bit header (0x20B) has wider fields, which puts the directory count and table 16
    // bytes further on than in the 32-bit one.
    if (magic == 0x10B) { count = img.u32(opt + 92); dirs = opt + 96; }
    else if (magic == 0x20B) { count = img.u32(opt + 108); dirs = opt + 112; }
    else return QString();
    // Resources are the third directory, index 2 at 8 bytes each, so at least three must be
    // present.
    if (!img.ok || count < 3)
        return QString();
    const quint32 resRva = img.u32(dirs + 2 * 8);
    const qint64 sectionTable = opt + optSize;

    // Turns an address in the loaded image into a file offset through the section holding it. With
    // va 0x3000 and raw 0x1800, address 0x3010 gives 0x1810; an address in no section gives -1.
    auto toOffset = [&](quint32 rva) -> qint64 {
        for (quint32 i = 0; i < sections && i < 96; ++i) {
            const qint64 s = sectionTable + i * 40;
            const quint32 vsize = img.u32(s + 8), va = img.u32(s + 12);
            const quint32 rawSize = img.u32(s + 16), raw = img.u32(s + 20);
            const quint32 span = std::max(vsize, rawSize);
            if (rva >= va && rva - va < span)
                return qint64(raw) + (rva - va);
        }
        return -1;
    };

    const qint64 base = toOffset(resRva);
    if (!img.ok || resRva == 0 || base < 0)
        return QString();
    // Type RT_VERSION, then its first name, then its first language.
    auto entryOf = [&](qint64 dir, bool byType) -> quint32 {
        // Named entries come before numbered ones in a single run of 8-byte records after a
        // 16-byte header. The cap keeps a damaged count from causing a long scan.
        const quint32 named = img.u16(dir + 12), ids = img.u16(dir + 14);
        const quint32 n = std::min<quint32>(named + ids, 4096);
        for (quint32 i = 0; i < n; ++i) {
            const qint64 e = dir + 16 + i * 8;
            const quint32 name = img.u32(e);
            if (!byType || name == kRtVersion)
                return img.u32(e + 4);
        }
        // Finding no entry is reported like a bad read, so the steps below test ok for both.
        img.ok = false;
        return 0;
    };
    // The tree has three levels: the first two entries must lead to directories and the third to
    // data, hence the reversed test on the last.
    quint32 e = entryOf(base, true);
    if (!img.ok || !(e & kSubdirectory)) return QString();
    e = entryOf(base + (e & ~kSubdirectory), false);
    if (!img.ok || !(e & kSubdirectory)) return QString();
    e = entryOf(base + (e & ~kSubdirectory), false);
    if (!img.ok || (e & kSubdirectory)) return QString();
    const qint64 dataEntry = base + e;
    // Unlike the entries' offsets, which count from base, the data's own location is an image
    // address and needs converting.
    const qint64 block = toOffset(img.u32(dataEntry));
    const quint32 blockSize = img.u32(dataEntry + 4);
    if (!img.ok || block < 0 || blockSize < 92)
        return QString();
    // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" in UTF-16, padding to 4 bytes.
    const qint64 fixed = block + ((6 + 32 + 3) & ~3);
    // The 38 bytes of words and key round up to 40; the 52-byte fixed part after them makes the 92
    // required above.
    if (img.u16(block + 2) < 52 || img.u32(fixed) != kFixedInfoSignature || !img.ok)
        return QString();
    const quint32 ms = img.u32(fixed + 8), ls = img.u32(fixed + 12);
    if (!img.ok)
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

QString systemDriveLetter()
{
#ifdef Q_OS_WIN
    const QString root = qEnvironmentVariable("SystemRoot");
    // "C:\Windows" gives "C"; a value without a drive, or an unset one, falls through to the empty
    // string.
    if (root.size() >= 2 && root.at(1) == QLatin1Char(':'))
        return root.left(1);
#endif
    return QString();
}

void setCaptionOverride(std::function<QString()> fn)
{
    // An empty function brings back the real caption, as osCaption tests it before calling.
    captionOverride() = std::move(fn);
}

void setIPv4Override(std::function<QString()> fn)
{
    ipv4Override() = std::move(fn);
}

}
