#include "data/ChangeBus.h"

ChangeBus& ChangeBus::instance()
{
    static ChangeBus bus;
    return bus;
}

QMetaObject::Connection ChangeBus::subscribe(QObject* context, const QStringList& tables, Handler handler)
{
    return connect(&instance(), &ChangeBus::changed, context,
                   [tables, handler = std::move(handler)](const QString& table, const QString& key) {
                       if (tables.contains(table, Qt::CaseInsensitive))
                           handler(table, key);
                   });
}

void ChangeBus::publish(const QString& table, const QString& key)
{
    emit instance().changed(table, key);
}
