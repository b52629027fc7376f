#pragma once
#include "data/Topics.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// What changed in the database, told after the change committed. A store
// announces (table, key) on its Transaction; the transaction delivers the
// announcements here once the commit succeeded, and drops them on rollback.
// Open screens subscribe by table and reload what they show.
class ChangeBus : public QObject {
    Q_OBJECT
public:
    static ChangeBus& instance();

    // Tables are compared without regard to case. The subscription ends with context.
    using Handler = std::function<void(const QString& table, const QString& key)>;
    static QMetaObject::Connection subscribe(QObject* context, const ChangeTopics& tables, Handler handler);

    // Delivers one change now (transactions call this after commit).
    static void publish(ChangeTopic table, const QString& key);

    // A subscriber that fails must not make a committed change look failed, nor
    // keep the others from hearing of it: what it throws goes to the sink (the
    // program's error handler once the main window runs; logged before that).
    using ErrorSink = std::function<void(std::exception_ptr)>;
    static void setErrorSink(ErrorSink sink);

signals:
    void changed(const QString& table, const QString& key);

private:
    ChangeBus() = default;
};
