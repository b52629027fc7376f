#include "frames/PackedRows.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

// Every kind of value a query gives comes back as it went in, with its type,
// NULLs with theirs; rows keep their values through a reorder and a truncate,
// and a clear leaves nothing.
TEST(PackedRows, ValuesComeBackWithTheirTypes)
{
    const QString longKorean = QString(300, QChar(0xAC00)) + "끝";
    const std::vector<QVariant> row{
        QVariant(),
        QVariant(QMetaType(QMetaType::QString)),
        QVariant(QMetaType(QMetaType::Double)),
        QString(),
        QString(""),
        QString("20240315000000001"),
        QString("거래처 가나 Ünïcode"),
        longKorean,
        QString(256, QLatin1Char('x')),
        42,
        QVariant::fromValue<qlonglong>(-9000000000000LL),
        1234.5678,
        QDate(2024, 3, 15),
        QTime(13, 45, 7, 250),
        QDateTime(QDate(2024, 3, 15), QTime(9, 30)),
        true,
        QByteArray("\x00\x01zip", 5),
    };
    PackedRows rows;
    for (int n = 0; n < 3; ++n)
        rows.append(row.data(), static_cast<int>(row.size()));
    ASSERT_EQ(rows.size(), 3u);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < row.size(); ++f) {
            const QVariant v = rows.value(r, static_cast<int>(f));
            EXPECT_EQ(v.isValid(), row[f].isValid()) << f;
            EXPECT_EQ(v.isNull(), row[f].isNull()) << f;
            EXPECT_EQ(v.typeId(), row[f].typeId()) << f;
            EXPECT_EQ(v, row[f]) << f;
        }

    // Many rows over several blocks, reordered and cut.
    PackedRows many;
    for (int i = 0; i < 50000; ++i) {
        const QVariant v[] = {QString::number(i), QString("상품 %1").arg(i), i};
        many.append(v, 3);
    }
    std::vector<size_t> order(many.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = order.size() - 1 - i;
    many.reorder(order);
    EXPECT_EQ(many.value(0, 1).toString(), QString("상품 49999"));
    EXPECT_EQ(many.value(49999, 2).toInt(), 0);
    many.truncate(10);
    EXPECT_EQ(many.size(), 10u);
    EXPECT_EQ(many.value(9, 0).toString(), QString("49990"));
    many.clear();
    EXPECT_TRUE(many.empty());
}
