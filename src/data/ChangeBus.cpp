/*
 * Passes each published change to all subscriptions through one signal; each subscription filters
 * by table itself and calls its handler only on a match. What a handler throws is caught there and
 * goes to the error sink, or to the log while no sink is set.
 */
#include "data/ChangeBus.h"

#include <QDebug>
#include <algorithm>

namespace {
ChangeBus::ErrorSink& sink()
{
    static ChangeBus::ErrorSink s;
    return s;
}

void report(std::exception_ptr e)
{
    if (sink()) {
        sink()(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        qWarning() << "change subscriber failed:" << ex.what();
    } catch (...) {
        qWarning() << "change subscriber failed";
    }
}
}

ChangeBus& ChangeBus::instance()
{
    static ChangeBus bus;
    return bus;
}

QMetaObject::Connection ChangeBus::subscribe(QObject* context, const ChangeTopics& tables, Handler handler)
{
    return connect(&instance(), &ChangeBus::changed, context,
                   [tables, handler = std::move(handler)](const QString& table, const QString& key) {
                       if (std::none_of(tables.begin(), tables.end(), [&](ChangeTopic t) { return t.is(table); }))
                           return;
                       try {
                           // Caught inside the slot, because an exception leaving it would break
                           // off the emit and reach the publisher.
                           handler(table, key);
                       } catch (...) {
                           report(std::current_exception());
                       }
                   });
}

void ChangeBus::publish(ChangeTopic table, const QString& key)
{
    emit instance().changed(table.toString(), key);
}

void ChangeBus::setErrorSink(ErrorSink s)
{
    // An empty function brings the logging back.
    sink() = std::move(s);
}
