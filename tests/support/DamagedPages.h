#pragma once
#include <QByteArray>
#include <QtEndian>

// A database file's pages, found by what they hold, for tests that damage one.
namespace DamagedPages {

// 3,000 stock rows with a memo of 60 characters: the stock book on many pages.
inline constexpr const char* kStockRows =
    "execute block as declare i int = 0; begin while (i < 3000) do begin"
    " insert into StockBook (sb_pk, sb_origin, sb_io, sb_date, pd_pk, pd_qty, sb_memo)"
    " values ('K' || lpad(:i, 8, '0'), 'SAD', '1', '2024-03-01', 'P' || mod(:i, 30), 1,"
    " lpad('', 60, 'x')); i = i + 1; end end";

enum Type { PageInventory = 2, TransactionInventory = 3, Pointer = 4, Data = 5, IndexLeaf = 7, Blob = 8, Generators = 9 };

// The page size the file's header gives.
inline int pageSize(const QByteArray& bytes)
{
    return qFromLittleEndian<quint16>(bytes.constData() + 16);
}

// Where the nth page of the type belonging to the table (relation id) starts,
// for an index leaf of the table's index (rdb$index_id - 1); -1 if there is none.
inline qsizetype find(const QByteArray& bytes, Type type, int relation, int index = -1, int nth = 1)
{
    const int size = pageSize(bytes);
    int found = 0;
    for (qsizetype n = 0; (n + 1) * qsizetype(size) <= bytes.size(); ++n) {
        const char* p = bytes.constData() + n * size;
        const bool mine = p[0] == type
            && (type == Generators || type == PageInventory || type == TransactionInventory || type == Blob ? true
                : type == IndexLeaf ? qFromLittleEndian<quint16>(p + 28) == relation && uchar(p[32]) == index && p[33] == 0
                : type == Pointer   ? qFromLittleEndian<quint16>(p + 26) == relation
                                    : qFromLittleEndian<quint16>(p + 20) == relation);
        if (mine && ++found == nth)
            return n * size;
    }
    return -1;
}

}
