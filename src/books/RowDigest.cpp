#include "books/RowDigest.h"

#include "data/Query.h"

#include <QCryptographicHash>
#include <QSqlRecord>

QByteArray rowsDigest(const QSqlDatabase& db, std::initializer_list<const char*> reads, const QString& key)
{
    QStringList list;
    for (const char* sql : reads)
        list << QLatin1String(sql);
    return rowsDigest(db, list, key);
}

QByteArray rowsDigest(const QSqlDatabase& db, const QStringList& reads, const QString& key)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool found = false;
    bool first = true;
    for (const QString& sql : reads) {
        Query q(db, sql);
        q.param(QStringLiteral("k"), key);
        q.open();
        if (first)
            found = !q.isEmpty();
        first = false;
        const QSqlRecord rec = q.record();
        for (; !q.eof(); q.next()) {
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = q.value(rec.fieldName(i));
                hash.addData(rec.fieldName(i).toUtf8());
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
        hash.addData(QByteArrayView("\x02", 1));
    }
    return found ? hash.result().toHex() : QByteArray();
}
