#include "data/OrphanPages.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace OrphanPages {

namespace {

// The on-disk layout of Firebird 3 (ODS 12). Every page starts with a header
// of 16 bytes whose first byte is the page's type.
constexpr int kTypeHeader = 1;
constexpr int kTypeInventory = 2;       // page inventory: which pages are in use
constexpr int kTypeTransactions = 3;    // transaction inventory: each transaction's state
constexpr int kTypePointer = 4;         // a table's list of its data pages
constexpr int kTypeData = 5;
constexpr int kTypeIndexRoot = 6;       // a table's list of its indexes
constexpr int kIrtRelation = 16;

// Header page: the page size, the layout's version, the oldest interesting
// and the last transaction started, the high words of the transaction counters.
constexpr int kHdrPageSize = 16;
constexpr int kHdrOds = 18;
constexpr quint16 kOds12 = 0x800C;      // Firebird's flag and major version 12: Firebird 3
constexpr int kHdrOldestInteresting = 28;
constexpr int kHdrNextTransaction = 36;
constexpr int kHdrTraHigh = 120;        // four 16-bit high words; all zero below 2^32 transactions

// Page inventory: a bit per page from byte 28, set while the page is free;
// the first at page 1, the nth at n pages-per-inventory - 1.
constexpr int kPipBits = 28;

// Transaction inventory: the next one's page at 16, two bits per
// transaction from byte 20; 3 is committed.
constexpr int kTipNext = 16;
constexpr int kTipStates = 20;
constexpr int kCommitted = 3;

// Pointer page: slots counted at 24, the table at 26, the data pages' numbers
// from byte 32; after the last slot the page holds room for, a byte of marks
// for each slot. The room: 40 bits a slot, rounded down to whole extents of 8.
constexpr int kPpgCount = 24;
constexpr int kPpgRelation = 26;
constexpr int kPpgSlots = 32;
// The marks, as the pointer page keeps them, and the data page's flags they mirror.
constexpr quint8 kPpFull = 0x01, kPpLarge = 0x02, kPpSwept = 0x04, kPpSecondary = 0x08, kPpEmpty = 0x10;
constexpr quint8 kDpgFull = 0x02, kDpgLarge = 0x04, kDpgSwept = 0x08, kDpgSecondary = 0x10;

// Data page: flags in the page header's second byte, the table at 20, the
// count of record slots at 22, each slot (offset, length) from 24.
constexpr int kPagFlags = 1;
constexpr quint8 kDpgOrphan = 0x01;     // tails of a record too big for one page: never in a pointer page
constexpr int kDpgRelation = 20;
constexpr int kDpgCount = 22;
constexpr int kDpgSlots = 24;

// Record header: the transaction's low 32 bits at 0, flags at 10, 13 bytes
// long; with a long transaction number its high 16 bits at 14.
constexpr int kRhdFlags = 10;
constexpr int kRhdSize = 13;
constexpr int kRhdTraHigh = 14;
constexpr quint16 kRhdDeleted = 1;      // a deletion: no row a reader sees
constexpr quint16 kRhdChain = 2;        // an older version of a row kept elsewhere
constexpr quint16 kRhdFragment = 4;     // a tail whose head holds the row
constexpr quint16 kRhdBlob = 16;        // a blob's header, without a transaction
constexpr quint16 kRhdLongTranum = 1024;

// The users' tables: the engine's own are numbered below.
constexpr int kFirstUserRelation = 128;

quint16 u16(const QByteArray& page, int at)
{
    return qFromLittleEndian<quint16>(page.constData() + at);
}

quint32 u32(const QByteArray& page, int at)
{
    return qFromLittleEndian<quint32>(page.constData() + at);
}

// The marks a pointer page should keep of a data page, as the engine's
// validation derives them from the page's flags and its count of records.
quint8 marksOf(const char* dataPage)
{
    const quint8 flags = uchar(dataPage[kPagFlags]);
    quint8 marks = 0;
    if (flags & kDpgFull)
        marks |= kPpFull;
    if (flags & kDpgLarge)
        marks |= kPpLarge;
    if (flags & kDpgSwept)
        marks |= kPpSwept;
    if (flags & kDpgSecondary)
        marks |= kPpSecondary;
    if (qFromLittleEndian<quint16>(dataPage + kDpgCount) == 0)
        marks |= kPpEmpty;
    return marks;
}

// A pointer page's slots of a users' table: the data pages and the marks kept of each.
struct PointerSlots {
    quint32 number = 0;
    int relation = 0;
    QList<QPair<quint32, quint8>> held;
};

// What a data page of a users' table holds for its pointer page's marks.
struct DataMarks {
    int relation = 0;
    quint8 marks = 0;
};

}

int Found::committedRows() const
{
    int n = 0;
    for (const Page& p : pages)
        n += p.committedRows;
    for (const Page& p : hidden)
        n += p.committedRows;
    return n;
}

QString Found::describe() const
{
    // A torn pointer page hides hundreds: the first few name the tables.
    constexpr int kNamed = 8;
    QStringList out;
    int more = 0;
    for (const Page& p : pages) {
        if (p.committedRows == 0)
            continue;
        if (out.size() == kNamed) {
            ++more;
            continue;
        }
        out << QStringLiteral("orphaned data page %1 of table %2 holds %3 committed rows")
                   .arg(p.number)
                   .arg(p.relation)
                   .arg(p.committedRows);
    }
    if (more > 0)
        out << QStringLiteral("%1 more orphaned data pages hold committed rows").arg(more);
    for (const Page& p : hidden)
        out << QStringLiteral("data page %1 of table %2, which its pointer page marks as holding no rows a scan reads, "
                                  "holds %3 committed rows")
                   .arg(p.number)
                   .arg(p.relation)
                   .arg(p.committedRows);
    return out.join(QStringLiteral("; "));
}

Found read(const QString& file)
{
    Found found;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        found.failure = QStringLiteral("cannot open: ") + f.errorString();
        return found;
    }
    const QByteArray header = f.read(kHdrTraHigh + 8);
    if (header.size() < kHdrTraHigh + 8 || header.at(0) != kTypeHeader || u16(header, kHdrOds) != kOds12) {
        found.failure = QStringLiteral("not a database of Firebird 3's pages");
        return found;
    }
    const qint64 size = u16(header, kHdrPageSize);
    if (size < 1024 || (size & (size - 1))) {
        found.failure = QStringLiteral("page size %1").arg(size);
        return found;
    }
    const qint64 pages = f.size() / size;
    bool lowCounters = true;
    for (int i = 0; i < 4; ++i)
        lowCounters = lowCounters && u16(header, kHdrTraHigh + 2 * i) == 0;
    const quint64 oldestInteresting = lowCounters ? u32(header, kHdrOldestInteresting) : 0;
    const quint64 last = lowCounters ? u32(header, kHdrNextTransaction) : ~quint64(0);

    const auto pageAt = [&](qint64 n) {
        if (!f.seek(n * size))
            return QByteArray();
        QByteArray page = f.read(size);
        return page.size() == size ? page : QByteArray();
    };

    // Which pages are in use, as the page inventory says.
    const qint64 perInventory = (size - kPipBits) * 8;
    QList<bool> inUse(pages, false);
    for (qint64 n = 0;; ++n) {
        const qint64 at = n == 0 ? 1 : n * perInventory - 1;
        if (at >= pages)
            break;
        const QByteArray inv = pageAt(at);
        if (inv.isEmpty()) {
            found.failure = QStringLiteral("page inventory %1 unreadable").arg(at);
            return found;
        }
        // Not made yet: no page of its range is in use.
        if (n > 0 && inv.at(0) == 0)
            break;
        if (inv.at(0) != kTypeInventory) {
            found.failure = QStringLiteral("page %1 is no page inventory").arg(at);
            return found;
        }
        const qint64 first = n * perInventory;
        for (qint64 i = 0; i < perInventory && first + i < pages; ++i)
            inUse[first + i] = !((uchar(inv.at(kPipBits + i / 8)) >> (i % 8)) & 1);
    }

    // One pass over the pages in use: the slots of each table's pointer
    // pages, its data pages, the transaction inventory. A pointer page in use
    // counts whether or not its table's chain still reaches it: a page it
    // names is never called orphaned on that page's word alone.
    QHash<int, QSet<quint32>> named;
    QList<QPair<quint32, int>> dataPages;
    QList<PointerSlots> pointers;
    QHash<quint32, DataMarks> dataMarks;
    // Slots a pointer page holds room for; its marks follow the last of them.
    const int perPointer = int((size - kPpgSlots) * 8 / 40) & ~7;
    QHash<quint32, QByteArray> tips;
    QSet<int> rooted;
    constexpr qint64 kChunk = 256;   // pages read at once
    for (qint64 start = 0; start < pages; start += kChunk) {
        if (!f.seek(start * size)) {
            found.failure = QStringLiteral("page %1 unreadable").arg(start);
            return found;
        }
        const QByteArray chunk = f.read(std::min(kChunk, pages - start) * size);
        for (qint64 i = 0; (i + 1) * size <= chunk.size(); ++i) {
            const qint64 n = start + i;
            if (!inUse[n])
                continue;
            const char* p = chunk.constData() + i * size;
            const int type = uchar(p[0]);
            if (type == kTypePointer) {
                const QByteArray page(p, size);
                const int filled = std::min<int>(u16(page, kPpgCount), perPointer);
                const int relation = u16(page, kPpgRelation);
                QSet<quint32>& mine = named[relation];
                PointerSlots pointer{quint32(n), relation, {}};
                for (int s = 0; s < filled; ++s)
                    if (const quint32 d = u32(page, kPpgSlots + 4 * s)) {
                        mine.insert(d);
                        if (relation >= kFirstUserRelation)
                            pointer.held << qMakePair(d, quint8(page.at(kPpgSlots + 4 * perPointer + s)));
                    }
                if (!pointer.held.isEmpty())
                    pointers << pointer;
            } else if (type == kTypeData) {
                const int relation = qFromLittleEndian<quint16>(p + kDpgRelation);
                if (relation >= kFirstUserRelation && !(uchar(p[kPagFlags]) & kDpgOrphan)) {
                    dataPages << qMakePair(quint32(n), relation);
                    dataMarks.insert(quint32(n), DataMarks{relation, marksOf(p)});
                }
            } else if (type == kTypeTransactions) {
                tips.insert(quint32(n), QByteArray(p, size));
            } else if (type == kTypeIndexRoot) {
                if (const int relation = qFromLittleEndian<quint16>(p + kIrtRelation); relation >= kFirstUserRelation)
                    rooted.insert(relation);
            }
        }
    }

    // The last table made has its list of pages and its index root both, as
    // every table has; one of them missing on the disk is what a table's
    // making killed inside its commit leaves (or a tear of that table).
    {
        int lastListed = 0, lastRooted = 0;
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            lastListed = std::max(lastListed, it.key() >= kFirstUserRelation ? it.key() : 0);
        for (const int r : std::as_const(rooted))
            lastRooted = std::max(lastRooted, r);
        found.lastTableHalfWritten = lastListed != lastRooted;
    }

    // The transaction inventory in its order: the page no other names first.
    QList<QByteArray> tipOrder;
    {
        QSet<quint32> pointedTo;
        for (auto it = tips.cbegin(); it != tips.cend(); ++it)
            if (const quint32 to = u32(it.value(), kTipNext))
                pointedTo.insert(to);
        QList<quint32> heads;
        for (auto it = tips.cbegin(); it != tips.cend(); ++it)
            if (!pointedTo.contains(it.key()))
                heads << it.key();
        if (heads.size() == 1) {
            QSet<quint32> seen;
            for (quint32 at = heads.first(); at && tips.contains(at) && !seen.contains(at); at = u32(tips[at], kTipNext)) {
                seen.insert(at);
                tipOrder << tips[at];
            }
            found.statesKnown = seen.size() == tips.size();
        }
        if (!found.statesKnown)
            tipOrder.clear();
    }
    const quint64 perTip = quint64(size - kTipStates) * 4;
    const auto committed = [&](quint64 tx) {
        if (tx < oldestInteresting)
            return true;
        // The header holds the last transaction started: none is past it.
        if (tx > last)
            return false;
        const quint64 seq = tx / perTip, at = tx % perTip;
        if (seq >= quint64(tipOrder.size()))
            return false;
        const uchar bits = uchar(tipOrder[int(seq)].at(int(kTipStates + at / 4)));
        return ((bits >> ((at % 4) * 2)) & 3) == kCommitted;
    };

    // Each slot's marks against its data page's, as the engine's validation
    // compares them; a page of another table or type is an error of its own.
    QList<quint32> secondaryMarked;
    for (const PointerSlots& ps : std::as_const(pointers)) {
        PointerMarks m{ps.number, ps.relation, 0, 0};
        for (const auto& [page, kept] : ps.held) {
            const auto it = dataMarks.constFind(page);
            if (it == dataMarks.cend() || it->relation != ps.relation)
                continue;
            if ((kept & kPpSecondary) && !(it->marks & kPpSecondary))
                secondaryMarked << page;
            if (it->marks & ~kept)
                ++m.lacking;
            else if (kept & ~it->marks)
                ++m.stale;
        }
        if (m.lacking > 0 || m.stale > 0)
            found.pointerMarks << m;
    }

    // The rows a reader would see on a data page, and of these the rows of a
    // transaction that committed.
    const auto rowsOf = [&](const QByteArray& page, Page& out) {
        const int count = u16(page, kDpgCount);
        const int directoryEnd = kDpgSlots + 4 * count;
        for (int s = 0; s < count && directoryEnd <= size; ++s) {
            const int offset = u16(page, kDpgSlots + 4 * s), length = u16(page, kDpgSlots + 4 * s + 2);
            if (offset < directoryEnd || length < kRhdSize || offset + length > size)
                continue;
            const quint16 flags = u16(page, offset + kRhdFlags);
            if (flags & (kRhdDeleted | kRhdChain | kRhdFragment | kRhdBlob))
                continue;
            quint64 tx = u32(page, offset);
            if ((flags & kRhdLongTranum) && length >= kRhdTraHigh + 2)
                tx |= quint64(u16(page, offset + kRhdTraHigh)) << 32;
            ++out.rows;
            if (committed(tx))
                ++out.committedRows;
        }
    };

    // A data page no pointer page of its table names: its rows, and whose.
    for (const auto& [number, relation] : std::as_const(dataPages)) {
        if (named.value(relation).contains(number) || !named.contains(relation))
            continue;
        const QByteArray page = pageAt(number);
        if (page.isEmpty())
            continue;
        Page orphan;
        orphan.number = number;
        orphan.relation = relation;
        rowsOf(page, orphan);
        found.pages << orphan;
    }
    // A slot marked as leading to secondary records only (back versions, a
    // long row's tails) is passed over by every scan of the table: the rows
    // on its page are out of reach but through an index.
    for (const quint32 number : std::as_const(secondaryMarked)) {
        const QByteArray page = pageAt(number);
        if (page.isEmpty())
            continue;
        Page hidden;
        hidden.number = number;
        hidden.relation = dataMarks.value(number).relation;
        rowsOf(page, hidden);
        if (hidden.committedRows > 0)
            found.hidden << hidden;
    }
    found.read = true;
    return found;
}

}
