/*
 * Keeps one record in memory for each note path, shared by the StepNote objects of this process,
 * and copies its lines to the file beside the database. The first object takes the file lock and
 * loads the lines; later ones only raise the user count. set and clear change the record and
 * rewrite the note from it, and the last object to go removes an empty note, releases the lock and
 * drops the record.
 */
#include "data/StepNote.h"

#include "data/DatabaseNote.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <memory>
#include <mutex>


namespace {

// Lives in the map while users is above zero. A null lock means none could be made; the note still
// counts as held.
struct Held {
    std::unique_ptr<FileLock> lock;   // the holder is told by the system's lock, not a process id
    QMap<QString, QString> lines;
    int users = 0;
};

// Steps run on the sign-in's work thread as well as on the main thread.
std::recursive_mutex& heldMutex()
{
    static std::recursive_mutex m;
    return m;
}

std::map<QString, Held>& heldNotes()
{
    static std::map<QString, Held> h;
    return h;
}

QMap<QString, QString> readNote(const QString& databaseFile)
{
    return DatabaseNote::read(DatabaseNote::Kind::Step, databaseFile);
}

void writeNote(const QString& databaseFile, const QMap<QString, QString>& lines)
{
    if (!DatabaseNote::write(DatabaseNote::Kind::Step, databaseFile, lines))
        qWarning("cannot write %s", qUtf8Printable(DatabaseNote::path(DatabaseNote::Kind::Step, databaseFile)));
}

}

QString StepNote::notePath(const QString& databaseFile)
{
    return DatabaseNote::path(DatabaseNote::Kind::Step, databaseFile);
}

QString StepNote::lockPath(const QString& databaseFile)
{
    return notePath(databaseFile) + QStringLiteral(".lock");
}

QMap<QString, QString> StepNote::read(const QString& databaseFile)
{
    return readNote(databaseFile);
}

StepNote::StepNote(const QString& databaseFile) : m_file(QFileInfo(databaseFile).absoluteFilePath()), m_note(notePath(databaseFile))
{
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    auto& notes = heldNotes();
    auto it = notes.find(m_note);
    if (it == notes.end()) {
        auto lock = std::make_unique<FileLock>(lockPath(databaseFile));
        const FileLock::Got got = lock->lock();
        // Leaving before a record exists keeps m_held false, which turns set, clear and the
        // destructor into no-ops.
        if (got == FileLock::Got::HeldElsewhere)
            return;
        // No lock can be made where the database is (a read-only folder): no
        // step there can write its files either; the step finds that out.
        Held h;
        if (got == FileLock::Got::Locked)
            h.lock = std::move(lock);
        // Lines a stopped step left stay until someone undoes them.
        h.lines = readNote(m_file);
        it = notes.emplace(m_note, std::move(h)).first;
    }
    // A backup nested in a restore raises this to 2; its end brings it back to 1, so lock and
    // lines stay.
    ++it->second.users;
    m_held = true;
}

StepNote::~StepNote()
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    auto& notes = heldNotes();
    auto it = notes.find(m_note);
    if (it == notes.end() || --it->second.users > 0)
        return;
    // The file goes while the lock is still held, so a note written by the next holder cannot be
    // the one removed. Lines still present keep the file.
    if (it->second.lines.isEmpty())
        DatabaseNote::remove(DatabaseNote::Kind::Step, m_file);
    if (it->second.lock)
        it->second.lock->releaseAndRemove();
    notes.erase(it);
}

void StepNote::set(const QString& key, const QString& value)
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    Held& h = heldNotes()[m_note];
    h.lines.insert(key, value);
    writeNote(m_file, h.lines);
}

void StepNote::clear(const QString& key)
{
    if (!m_held)
        return;
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    Held& h = heldNotes()[m_note];
    // A key that was not there costs no write.
    if (h.lines.remove(key))
        writeNote(m_file, h.lines);
}

QString StepNote::value(const QString& key) const
{
    return lines().value(key);
}

QMap<QString, QString> StepNote::lines() const
{
    const std::lock_guard<std::recursive_mutex> guard(heldMutex());
    const auto it = heldNotes().find(m_note);
    // An object that was refused the note sees no lines, even when a later one in this process
    // obtained it.
    return m_held && it != heldNotes().end() ? it->second.lines : QMap<QString, QString>();
}
