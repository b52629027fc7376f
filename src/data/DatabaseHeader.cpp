#include "data/DatabaseHeader.h"

#include <QBitArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QSet>
#include <QtEndian>

#include <algorithm>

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

QString DatabaseHeader::inventoryDamage(const QString& file)
{
    const DatabaseHeader h = of(file);
    if (!h.read || h.pageSize < 1024)
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = h.pageSize;
    const qint64 pages = f.size() / size;
    // An inventory page: a page header of 16 bytes, the first free page, the
    // extent, the first page past the last in use, then a bit for each page,
    // set while the page is free.
    constexpr int kBits = 28;
    const qint64 perPage = (size - kBits) * 8;
    // A kill between marking pages and extending the file leaves a few; the
    // engine extends the file before it marks, so more is damage.
    constexpr qint64 kPastTheEnd = 64;
    for (qint64 n = 0;; ++n) {
        const qint64 at = n == 0 ? 1 : n * perPage - 1;
        if (at >= pages)
            return {};
        if (!f.seek(at * size))
            return QStringLiteral("page inventory %1 unreadable").arg(at);
        const QByteArray page = f.read(size);
        if (page.size() != size)
            return QStringLiteral("page inventory %1 unreadable").arg(at);
        const qint64 first = n * perPage;
        // The engine makes the next inventory page when it first needs a page
        // of its range; the file may have grown past the last one before
        // that. Not there yet, no page of its range is either.
        if (n > 0 && page == QByteArray(size, '\0')) {
            for (qint64 p = std::max(first, at + 1); p < std::min(first + perPage, pages); ++p) {
                char type = 0;
                if (!f.seek(p * size) || !f.getChar(&type))
                    return QStringLiteral("page %1 unreadable").arg(p);
                if (type != 0)
                    return QStringLiteral("page %1 is of wrong type (expected page inventory, found 0; page %2 in use)").arg(at).arg(p);
            }
            return {};
        }
        if (page.at(0) != 2)
            return QStringLiteral("page %1 is of wrong type (expected page inventory, found %2)").arg(at).arg(int(uchar(page.at(0))));
        qint64 pastTheEnd = 0;
        for (qint64 i = std::max<qint64>(0, pages - first); i < perPage; ++i)
            if (!((uchar(page.at(kBits + i / 8)) >> (i % 8)) & 1))
                ++pastTheEnd;
        if (pastTheEnd > kPastTheEnd)
            return QStringLiteral("page inventory %1 marks %2 pages past the end of the file in use").arg(at).arg(pastTheEnd);
    }
}

QString DatabaseHeader::transactionDamage(const QString& file)
{
    const DatabaseHeader h = of(file);
    // In the backup state the pages changed since lie in the file kept aside
    // (its .delta), the header's counters in this one: not judged until merged.
    if (!h.read || h.pageSize < 1024 || h.backup != Backup::Normal)
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(128);
    if (head.size() < 128)
        return QStringLiteral("header unreadable");
    const auto u16 = [](const char* at) { return qFromLittleEndian<quint16>(at); };
    const auto u32 = [](const char* at) { return qFromLittleEndian<quint32>(at); };
    // Counters past 32 bits keep their high words at 120, and past 2^30 the
    // writers' map below grows large: such a book is not judged here.
    for (int i = 0; i < 4; ++i)
        if (u16(head.constData() + 120 + 2 * i))
            return {};
    if (u32(head.constData() + 36) > (1u << 30))
        return {};
    // Every transaction below the oldest interesting one had committed when
    // the header was written; from there on a transaction reading as active
    // may be one a kill ended inside (its bits stay so until a reader meets
    // its rows, and the oldest active passes it as soon as no program holds
    // it), or one whose commit's bits were lost.
    const quint32 oldestInteresting = u32(head.constData() + 28), oldestActive = u32(head.constData() + 32),
                  next = u32(head.constData() + 36);
    const qint64 size = h.pageSize;
    // An inventory page: a page header of 16 bytes, the next inventory page,
    // then two bits a transaction (0 active, 1 in limbo, 2 dead, 3 committed).
    constexpr int kStates = 20;
    const qint64 perPage = (size - kStates) * 4;
    constexpr char kInventory = 3, kData = 5;
    // Every record version on a data page names the transaction that wrote
    // it and the older version it stands over: the transaction's low 32 bits
    // at 0, the older version's page at 4 and slot at 8, flags at 10, 13 bytes
    // at least (a blob's header carries no transaction).
    constexpr int kCount = 22, kSlots = 24, kRecordHeader = 13, kBackPage = 4, kBackLine = 8, kFlags = 10, kRelation = 20;
    constexpr quint16 kBlob = 16;
    const auto eachVersion = [&](const char* p, const auto& use) {
        const int count = u16(p + kCount), directoryEnd = kSlots + 4 * count;
        for (int s = 0; s < count && directoryEnd <= size; ++s) {
            const int offset = u16(p + kSlots + 4 * s), length = u16(p + kSlots + 4 * s + 2);
            if (offset < directoryEnd || length < kRecordHeader || offset + length > size)
                continue;
            const char* r = p + offset;
            if (!(u16(r + kFlags) & kBlob))
                use(s, u32(r), u32(r + kBackPage), u16(r + kBackLine));
        }
    };
    const auto eachWriter = [&](const char* p, const auto& use) {
        eachVersion(p, [&](int, quint32 writer, quint32, quint16) { use(writer); });
    };
    const auto slotKey = [](quint32 page, int line) { return (quint64(page) << 16) | quint64(line); };
    // Its pages are wherever the engine found room when it needed one: the
    // file is read once, in large pieces, for the pages of that type and the
    // transactions that wrote rows.
    QHash<quint32, quint32> nextOf;   // page -> the next inventory page
    QSet<quint32> pointedTo;
    QBitArray wrote(qsizetype(next) + 1);
    const qint64 piece = size * 256;
    for (qint64 at = 0; at < f.size(); at += piece) {
        if (!f.seek(at))
            return QStringLiteral("page %1 unreadable").arg(at / size);
        const QByteArray bytes = f.read(piece);
        for (qint64 i = 0; i + size <= bytes.size(); i += size) {
            if (bytes.at(i) == kData) {
                eachWriter(bytes.constData() + i, [&](quint32 t) {
                    if (t <= next)
                        wrote.setBit(qsizetype(t));
                });
                continue;
            }
            if (bytes.at(i) != kInventory)
                continue;
            const quint32 page = quint32((at + i) / size), after = u32(bytes.constData() + i + 16);
            nextOf.insert(page, after);
            if (after)
                pointedTo.insert(after);
        }
    }
    QList<quint32> heads;
    for (auto it = nextOf.cbegin(); it != nextOf.cend(); ++it)
        if (!pointedTo.contains(it.key()))
            heads << it.key();
    // A page a killed program was adding may stand beside the chain, not yet
    // linked: more than one first page is not told apart from that here (the
    // engine's full check reads the inventory by its own list).
    if (heads.size() != 1)
        return {};
    QList<quint32> chain;
    for (quint32 p = heads.first(); p; p = nextOf.value(p)) {
        if (!nextOf.contains(p))
            return QStringLiteral("transaction inventory page %1 is of wrong type").arg(p);
        if (chain.size() > nextOf.size())
            return QStringLiteral("transaction inventory pages chain in a loop");
        chain << p;
    }
    const quint32 ended = std::min(oldestActive, next);
    if (ended && qint64(ended - 1) / perPage >= chain.size())
        return QStringLiteral("transaction inventory lacks pages: %1 for ended transactions up to %2")
            .arg(chain.size()).arg(ended - 1);
    // The transactions reading as active that wrote a record version. One
    // that wrote no row loses nothing by its bits (a killed page conversion
    // has left such bits).
    QSet<quint32> activeWriters;
    QBitArray active(qsizetype(next) + 1);
    for (qint64 n = 0; n < chain.size() && n * perPage <= next; ++n) {
        if (!f.seek(qint64(chain.at(n)) * size))
            return QStringLiteral("transaction inventory page %1 unreadable").arg(chain.at(n));
        const QByteArray page = f.read(size);
        if (page.size() != size)
            return QStringLiteral("transaction inventory page %1 unreadable").arg(chain.at(n));
        for (qint64 i = 0; i < perPage; ++i) {
            const qint64 t = n * perPage + i;
            if (t == 0)
                continue;
            if (t > next)
                break;
            if (((uchar(page.at(kStates + i / 4)) >> (2 * (i % 4))) & 3) != 0)
                continue;
            active.setBit(qsizetype(t));
            if (wrote.testBit(qsizetype(t)))
                activeWriters.insert(quint32(t));
        }
    }
    // Below the oldest interesting transaction, such bits were torn: the
    // engine had read the transaction as committed.
    QList<quint32> lost;
    for (const quint32 t : std::as_const(activeWriters))
        if (t < std::min(oldestInteresting, ended))
            lost << t;
    // A program killed leaves the save it had open reading as active, with
    // the transactions it had open beside it, and the next program's work
    // comes after them. The header's oldest active does not tell them apart:
    // it passes the killed ones at once. Each kill's stretch of transactions
    // reading as active holds one save: a stretch that holds rows of two
    // saves, the header counting both ended, was torn over saves that had
    // committed one after the other.
    {
        QList<quint32> stretch(activeWriters.cbegin(), activeWriters.cend());
        stretch.erase(std::remove_if(stretch.begin(), stretch.end(),
                                    [&](quint32 t) { return t < oldestInteresting || t >= ended; }),
                     stretch.end());
        std::sort(stretch.begin(), stretch.end());
        const auto sameStretch = [&](quint32 a, quint32 b) {
            for (quint32 t = a + 1; t < b; ++t)
                if (!active.testBit(qsizetype(t)))
                    return false;
            return true;
        };
        for (qsizetype i = 0; i < stretch.size(); ++i) {
            const bool withBefore = i > 0 && sameStretch(stretch.at(i - 1), stretch.at(i));
            const bool withAfter = i + 1 < stretch.size() && sameStretch(stretch.at(i), stretch.at(i + 1));
            if (withBefore || withAfter)
                lost << stretch.at(i);
        }
    }
    // Else a transaction's bits reading as active are what a kill leaves, at
    // any number of kills, until its rows are read: the engine then takes it
    // as rolled back, as it was. The rows tell one that had committed:
    // another transaction wrote a version over one of its own
    // (nobody writes over a version of a transaction that did not commit, and
    // a rolled back one's is removed first).
    QHash<quint64, quint32> writerAt;            // a version of those transactions: its place -> its writer
    QList<QPair<quint64, quint32>> over;        // an older version's place, and the writer of the version over it
    for (qint64 at = 0; !activeWriters.isEmpty() && at < f.size(); at += piece) {
        if (!f.seek(at))
            break;
        const QByteArray bytes = f.read(piece);
        for (qint64 i = 0; i + size <= bytes.size(); i += size) {
            if (bytes.at(i) != kData)
                continue;
            const quint32 page = quint32((at + i) / size);
            eachVersion(bytes.constData() + i, [&](int line, quint32 t, quint32 backPage, quint16 backLine) {
                if (activeWriters.contains(t))
                    writerAt.insert(slotKey(page, line), t);
                if (backPage)
                    over << qMakePair(slotKey(backPage, backLine), t);
            });
        }
    }
    {
        QSet<quint32> proven;
        for (const auto& [place, newer] : std::as_const(over))
            if (const quint32 older = writerAt.value(place); older && older != newer)
                proven.insert(older);
        for (const quint32 t : std::as_const(proven))
            if (!lost.contains(t))
                lost << t;
    }
    if (lost.isEmpty())
        return {};
    std::sort(lost.begin(), lost.end());
    // Where their rows stand, for the log: read again, as this is seldom.
    const QSet<quint32> lostSet(lost.cbegin(), lost.cend());
    QMap<int, int> tables;   // table number -> record versions of those transactions
    for (qint64 at = 0; at < f.size(); at += piece) {
        if (!f.seek(at))
            break;
        const QByteArray bytes = f.read(piece);
        for (qint64 i = 0; i + size <= bytes.size(); i += size)
            if (bytes.at(i) == kData)
                eachWriter(bytes.constData() + i, [&](quint32 t) {
                    if (lostSet.contains(t))
                        ++tables[u16(bytes.constData() + i + kRelation)];
                });
    }
    QStringList where;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        where << QStringLiteral("%1 in table %2").arg(it.value()).arg(it.key());
    return QStringLiteral("transaction inventory: %1 transactions from %2 to %3 read as active, yet had committed (the "
                          "oldest interesting %4) or had a newer version written over theirs, and wrote record versions (%5)")
        .arg(lost.size()).arg(lost.first()).arg(lost.last()).arg(oldestInteresting)
        .arg(where.join(QStringLiteral(", ")));
}

bool DatabaseHeader::headerLost(const QString& file)
{
    if (of(file).read)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const qint64 size : {4096, 8192, 16384, 32768}) {
        char type = 0;
        if (f.size() >= 2 * size && f.size() % size == 0 && f.seek(size) && f.getChar(&type) && type == 2)
            return true;
    }
    return false;
}
