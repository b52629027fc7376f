#pragma once
#include "data/Query.h"

#include <QSqlDatabase>
#include <QStringList>

// What the first reader of tables, on a connection of its own made like
// `like`, has the engine remove of old row versions (its own counters:
// backouts, purges and expunges), and how many rows it read. A write that
// leaves none of that work to a user's first screen leaves removed at 0.
struct FirstReader {
    qint64 removed = 0;
    qint64 reads = 0;

    static FirstReader of(const QSqlDatabase& like, const QStringList& tables)
    {
        const QString name = QStringLiteral("first-reader");
        FirstReader out;
        {
            QSqlDatabase reader = QSqlDatabase::cloneDatabase(like.connectionName(), name);
            if (reader.open()) {
                {
                    Transaction tx(reader);
                    for (const QString& t : tables)
                        Query(reader, QStringLiteral("select count(*) as n from ") + t).open();
                    tx.commit();
                }
                Transaction tx(reader);
                // Only the named tables: the engine's own tables, read at
                // every connect, are cleaned there of what a schema change
                // left whenever nobody else has done it yet.
                QStringList names;
                for (int i = 0; i < tables.size(); ++i)
                    names << QStringLiteral(":t") + QString::number(i);
                Query q(reader, QStringLiteral("select sum(r.mon$record_backouts + r.mon$record_purges + r.mon$record_expunges) as n,"
                                               " sum(r.mon$record_seq_reads) as reads from mon$attachments a"
                                               " join mon$table_stats s on s.mon$stat_id = a.mon$stat_id"
                                               " join mon$record_stats r on r.mon$stat_id = s.mon$record_stat_id"
                                               " where a.mon$attachment_id = current_connection"
                                               " and trim(s.mon$table_name) in (") + names.join(',') + QStringLiteral(")"));
                for (int i = 0; i < tables.size(); ++i)
                    q.param(QStringLiteral("t") + QString::number(i), tables.at(i).toUpper());
                q.open();
                out.removed = q.value(QStringLiteral("n")).toLongLong();
                out.reads = q.value(QStringLiteral("reads")).toLongLong();
                tx.commit();
            } else {
                out.removed = -1;
            }
            reader.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }
};
