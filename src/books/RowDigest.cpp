#include "books/RowDigest.h"

#include "books/MoneySql.h"
#include "data/Query.h"
#include "data/ResultColumns.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QByteArray rowsDigest(const QSqlDatabase& db, std::initializer_list<const char*> reads, const QString& key)
{
    QStringList list;
    for (const char* sql : reads)
        list << QLatin1String(sql);
    return rowsDigest(db, list, key);
}

namespace {

// "select * from T ..." with T's money columns read as their exact text: through
// the driver's double, a change in an amount's sixteenth digit would go unseen.
QString exactly(const QSqlDatabase& db, const QString& sql)
{
    static const QRegularExpression all(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\w+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = all.match(sql);
    if (!m.hasMatch())
        return sql;
    return QStringLiteral("select ") + MoneySql::allColumns(db, m.captured(1)) + QStringLiteral(" from ")
           + m.captured(1) + sql.mid(m.capturedEnd(1));
}

}

QByteArray rowsDigest(const QSqlDatabase& db, const QStringList& reads, const QString& key)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool found = false;
    bool first = true;
    for (const QString& sql : reads) {
        // Read by position as the rows come: the reads are this program's own
        // fixed texts, so a column's place stands for its name, and no layout
        // is asked of the driver.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(exactly(db, sql)))
            throwDbError(q.lastError());
        q.bindValue(QStringLiteral(":k"), key);
        if (!q.exec())
            throwDbError(q.lastError());
        const int columns = resultColumns(q).count();
        bool any = false;
        while (q.next()) {
            any = true;
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                hash.addData(QByteArray::number(i));
                if (v.isNull())
                    hash.addData(QByteArrayView("\x01", 1));
                else if (v.typeId() == QMetaType::Double)
                    hash.addData(QByteArray::number(v.toDouble(), 'g', 17));
                else
                    hash.addData(v.toString().toUtf8());
                hash.addData(QByteArrayView("\x00", 1));
            }
            hash.addData(QByteArrayView("\n", 1));
        }
        if (q.lastError().isValid())
            throwDbError(q.lastError());
        if (first)
            found = any;
        first = false;
        hash.addData(QByteArrayView("\x02", 1));
    }
    return found ? hash.result().toHex() : QByteArray();
}
