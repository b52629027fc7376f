/*
 * Packs each row of QVariants into one run of tagged bytes and unpacks single cells on demand.
 * append() plans the form and size of the values, then reserves the exact room and writes; value()
 * steps over tags from the row's start to the wanted field. Longer texts that recur in a field are
 * written once and referred to by number. Rows and shared texts are plain pointers into the same
 * heap blocks, so a block must stay in place as long as they are in use.
 */
#include "frames/PackedRows.h"
#include "core/MoneyRange.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

namespace {

enum Tag : unsigned char {
    Invalid,
    Null,        // + int32 type id
    Latin1,      // + length + bytes
    Utf16,       // + length + UTF-16 units
    Int32,
    Int64,
    Double,
    Date,        // + int64 Julian day
    Time,        // + int32 milliseconds since midnight
    DateTime,    // + int64 milliseconds since the epoch
    Bool,        // + one byte
    Bytes,       // + length + bytes
    SharedText,  // + uint32: a text kept once for the field
};

// Texts shorter than this are not worth sharing; a field shares at most this
// many different texts.
constexpr int kShareFrom = 4;
constexpr int kMostShared = 4096;

constexpr size_t kBlock = 256 * 1024;

// Lengths below 255 take one byte, others five.
size_t lengthSize(size_t n)
{
    return n < 255 ? 1 : 5;
}

// The marker 0xFF means that four more bytes follow: 254 is stored as one byte, 300 as 0xFF and
// then a quint32. lengthSize() must agree with this, since plan() counts room by it.
char* putLength(char* p, size_t n)
{
    if (n < 255) {
        *p = static_cast<char>(n);
        return p + 1;
    }
    *p++ = static_cast<char>(0xFF);
    const quint32 v = static_cast<quint32>(n);
    std::memcpy(p, &v, 4);
    return p + 4;
}

const char* getLength(const char* p, size_t& n)
{
    const auto b = static_cast<unsigned char>(*p);
    if (b < 255) {
        n = b;
        return p + 1;
    }
    quint32 v;
    std::memcpy(&v, p + 1, 4);
    n = v;
    return p + 5;
}

// Values lie at any byte offset, so they are copied with memcpy; a cast pointer could be
// misaligned.
template <class T>
char* put(char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}

template <class T>
T get(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool isLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// How a value is stored, and the bytes it takes with its tag.
struct Plan {
    Tag tag;
    size_t bytes;
};

// The size must match what write() produces, as write() does not check the room. For example
// "abcd" takes 1 tag + 1 length + 4 = 6 bytes, four Hangul syllables 1 + 1 + 8 = 10.
Plan plan(const QVariant& v)
{
    // Tested before isNull(), which is also true for an invalid variant.
    if (!v.isValid())
        return {Invalid, 1};
    if (v.isNull())
        return {Null, 5};
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        const size_t n = static_cast<size_t>(s.size());
        return isLatin1(s) ? Plan{Latin1, 1 + lengthSize(n) + n} : Plan{Utf16, 1 + lengthSize(n) + 2 * n};
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {Int32, 5};
    // UInt goes here because its upper half does not fit a qint32.
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return {Int64, 9};
    case QMetaType::Double:
    case QMetaType::Float:
        return {Double, 9};
    case QMetaType::QDate:
        return {Date, 9};
    case QMetaType::QTime:
        return {Time, 5};
    case QMetaType::QDateTime:
        return {DateTime, 9};
    case QMetaType::Bool:
        return {Bool, 2};
    case QMetaType::QByteArray: {
        const size_t n = static_cast<size_t>(v.toByteArray().size());
        return {Bytes, 1 + lengthSize(n) + n};
    }
    default: {
        // Anything else is kept as its text.
        const QString s = v.toString();
        const size_t n = static_cast<size_t>(s.size());
        // Counted as UTF-16 without a Latin-1 test; the value reads back as a QString, not in its
        // first type.
        return {Utf16, 1 + lengthSize(n) + 2 * n};
    }
    }
}

char* write(char* p, const QVariant& v, Tag tag)
{
    *p++ = static_cast<char>(tag);
    switch (tag) {
    case Invalid:
        return p;
    case Null:
        return put<qint32>(p, v.typeId());
    case Latin1: {
        const QString s = v.toString();
        p = putLength(p, static_cast<size_t>(s.size()));
        for (QChar c : s)
            *p++ = static_cast<char>(c.unicode());
        return p;
    }
    case Utf16: {
        const QString s = v.toString();
        p = putLength(p, static_cast<size_t>(s.size()));
        std::memcpy(p, s.utf16(), 2 * static_cast<size_t>(s.size()));
        return p + 2 * s.size();
    }
    case Int32:
        return put<qint32>(p, v.toInt());
    case Int64:
        return put<qint64>(p, v.toLongLong());
    case Double:
        return put<double>(p, v.toDouble());
    case Date:
        return put<qint64>(p, v.toDate().toJulianDay());
    case Time:
        return put<qint32>(p, v.toTime().msecsSinceStartOfDay());
    case DateTime:
        return put<qint64>(p, v.toDateTime().toMSecsSinceEpoch());
    case Bool:
        *p = v.toBool() ? 1 : 0;
        return p + 1;
    case Bytes: {
        const QByteArray b = v.toByteArray();
        p = putLength(p, static_cast<size_t>(b.size()));
        std::memcpy(p, b.constData(), static_cast<size_t>(b.size()));
        return p + b.size();
    }
    case SharedText:
        // Written by the row packer itself, with the field's text number.
        break;
    }
    return p;
}

// The value at p and where the next one starts.
const char* decode(const char* p, QVariant* out, quint32* sharedId = nullptr)
{
    // With out null, as when value() skips fields, nothing is built and only the step to the next
    // value is worked out.
    const auto tag = static_cast<Tag>(*p++);
    size_t n = 0;
    switch (tag) {
    case Invalid:
        if (out)
            *out = QVariant();
        return p;
    case Null:
        if (out)
            *out = QVariant(QMetaType(get<qint32>(p)));
        return p + 4;
    case Latin1:
        p = getLength(p, n);
        if (out)
            *out = QString::fromLatin1(p, static_cast<qsizetype>(n));
        return p + n;
    case Utf16:
        p = getLength(p, n);
        if (out) {
            QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
            std::memcpy(s.data(), p, 2 * n);
            *out = s;
        }
        return p + 2 * n;
    case Int32:
        if (out)
            *out = get<qint32>(p);
        return p + 4;
    case Int64:
        if (out)
            *out = QVariant::fromValue<qlonglong>(get<qint64>(p));
        return p + 8;
    case Double:
        if (out)
            *out = get<double>(p);
        return p + 8;
    case Date:
        if (out)
            *out = QDate::fromJulianDay(get<qint64>(p));
        return p + 8;
    case Time:
        if (out)
            *out = QTime::fromMSecsSinceStartOfDay(get<qint32>(p));
        return p + 4;
    case DateTime:
        if (out)
            *out = QDateTime::fromMSecsSinceEpoch(get<qint64>(p));
        return p + 8;
    case Bool:
        if (out)
            *out = *p != 0;
        return p + 1;
    case Bytes:
        p = getLength(p, n);
        if (out)
            *out = QByteArray(p, static_cast<qsizetype>(n));
        return p + n;
    case SharedText:
        if (sharedId)
            *sharedId = get<quint32>(p);
        return p + 4;
    }
    return p;
}

}

// Bytes already handed out never move: when the last block has too little room, a new one is
// started and the rest of the old one stays unused. Growing m_blocks moves only the owning
// pointers. A request for 300,000 bytes gets a block of just that size, as it exceeds 262,144.
char* PackedRows::reserve(size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        m_blockSize = std::max(kBlock, bytes);
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return p;
}

// Gives the number by which rows refer to the text, or nullopt when the row must hold it itself.
// Numbers index m_texts, common to all fields, but the lookup is per field.
std::optional<quint32> PackedRows::shared(int field, const QString& text)
{
    if (text.size() < kShareFrom)
        return std::nullopt;
    if (m_shared.size() <= static_cast<size_t>(field))
        m_shared.resize(static_cast<size_t>(field) + 1);
    Shared& s = m_shared[static_cast<size_t>(field)];
    if (s.off)
        return std::nullopt;
    // Comes before the limit test: with 4096 texts known, a known one still gets its number, and
    // the next new one ends sharing.
    if (const auto it = s.ids.constFind(text); it != s.ids.constEnd())
        return *it;
    if (s.ids.size() >= kMostShared) {
        // Mostly different texts (keys, memos): kept in the rows themselves.
        s.off = true;
        // Only the lookup is dropped; numbers already in rows still lead through m_texts.
        s.ids = {};
        return std::nullopt;
    }
    const QVariant v(text);
    const Plan pl = plan(v);
    char* at = reserve(pl.bytes);
    write(at, v, pl.tag);
    const auto id = static_cast<quint32>(m_texts.size());
    m_texts.push_back(at);
    s.ids.insert(text, id);
    return id;
}

void PackedRows::append(const QVariant* values, int count)
{
    // Small rows are planned on the stack; a wide query gets a vector.
    Plan local[64];
    quint32 localIds[64];
    std::vector<Plan> wide;
    std::vector<quint32> wideIds;
    Plan* plans = local;
    quint32* ids = localIds;
    if (count > 64) {
        wide.resize(static_cast<size_t>(count));
        wideIds.resize(static_cast<size_t>(count));
        plans = wide.data();
        ids = wideIds.data();
    }
    size_t bytes = 0;
    // The whole row is planned before its room is reserved: shared() decides whether a text takes
    // 5 bytes or its full length, and may itself reserve room for a new one.
    for (int i = 0; i < count; ++i) {
        plans[i] = plan(values[i]);
        if (plans[i].tag == Latin1 || plans[i].tag == Utf16) {
            if (const auto id = shared(i, values[i].toString())) {
                plans[i] = {SharedText, 5};
                ids[i] = *id;
            }
        }
        bytes += plans[i].bytes;
    }
    char* row = reserve(std::max<size_t>(bytes, 1));
    char* p = row;
    for (int i = 0; i < count; ++i) {
        if (plans[i].tag == SharedText) {
            *p++ = static_cast<char>(SharedText);
            p = put<quint32>(p, ids[i]);
        } else {
            p = write(p, values[i], plans[i].tag);
        }
    }
    m_rows.push_back(row);
}

// Neither row nor field is checked, so both must be in range. The cost grows with the field's
// position, since each earlier value is stepped over.
QVariant PackedRows::value(size_t row, int field) const
{
    const char* p = m_rows[row];
    for (int i = 0; i < field; ++i)
        p = decode(p, nullptr);
    QVariant v;
    quint32 id = 0;
    if (static_cast<Tag>(*p) == SharedText) {
        decode(p, nullptr, &id);
        // A shared text is stored as Latin1 or Utf16, never as SharedText, so one more decode is
        // enough.
        decode(m_texts[id], &v);
    } else {
        decode(p, &v);
    }
    return v;
}

// Only row pointers go; the bytes and shared texts stay in their blocks until clear().
void PackedRows::truncate(size_t n)
{
    if (n < m_rows.size())
        m_rows.resize(n);
}

void PackedRows::reorder(const std::vector<size_t>& order)
{
    std::vector<const char*> rows;
    rows.reserve(order.size());
    for (size_t i : order)
        rows.push_back(m_rows[i]);
    m_rows = std::move(rows);
}

void PackedRows::clear()
{
    // Swapping with an empty temporary gives back the capacity too, which the vector's own clear()
    // would keep.
    std::vector<const char*>().swap(m_rows);
    std::vector<const char*>().swap(m_texts);
    std::vector<Shared>().swap(m_shared);
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    m_blockSize = m_blockUsed = 0;
}

// Marks add up over calls: a field once set to 1 stays so and is skipped. The type is tested
// before the cast, as constData() points to a QString only then.
void noteOver(std::vector<char>& over, const std::vector<QVariant>& row)
{
    static const QString text = MoneyRange::overText();
    if (over.size() < row.size())
        over.resize(row.size(), 0);
    for (size_t i = 0; i < row.size(); ++i)
        if (!over[i] && row[i].typeId() == QMetaType::QString && *static_cast<const QString*>(row[i].constData()) == text)
            over[i] = 1;
}
