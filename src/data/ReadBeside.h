#pragma once
#include "data/DbError.h"

#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// Long reads on a thread and a connection of their own, so that the windows
// never stand still while the engine reads. What was read reaches the windows'
// thread only while the object that asked for it lives; its end cancels the
// read. Closing the data module's connections (sign-out, backup, restore, the
// exit) cancels every read still running and waits for it.
namespace ReadBeside {

// Hands f to the windows' thread, where it runs while the read's owner lives.
using Post = std::function<void(std::function<void()> f)>;

// Runs work on a connection made like `like`; then done runs on the windows'
// thread with the error the work ended on, unless the owner is gone or the
// read was cancelled.
void run(QObject* owner, const QSqlDatabase& like, std::function<void(const QSqlDatabase& db, const Post& post)> work,
         std::function<void(const std::optional<DbError>& error)> done);

// The same for a read giving one value: done gets it, failed the error.
template <class T>
void read(QObject* owner, const QSqlDatabase& like, std::function<T(const QSqlDatabase& db)> work,
          std::function<void(T&& value)> done, std::function<void(const DbError& error)> failed)
{
    auto value = std::make_shared<std::optional<T>>();
    run(owner, like, [value, work = std::move(work)](const QSqlDatabase& db, const Post&) { value->emplace(work(db)); },
        [value, done = std::move(done), failed = std::move(failed)](const std::optional<DbError>& error) {
            if (error)
                failed(*error);
            else if (*value)
                done(std::move(**value));
        });
}

// While one lives, reads wait before they begin (tests: what a screen shows
// before its rest comes).
class Hold {
public:
    Hold();
    ~Hold();
    void release();
    // The next read to begin (one waiting now, or the next one started) does
    // so; the hold stays for the others.
    void letOneBegin();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    bool m_held = true;
};

// Cancels every read still running and waits for its thread to end.
void stopAll();
// Reads whose thread has not ended yet.
int running();

}
