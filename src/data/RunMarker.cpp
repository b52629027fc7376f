#include "data/RunMarker.h"

#include "data/DatabaseNote.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr char kCheckOwed[] = "check owed";
}

RunMarker::RunMarker() = default;

RunMarker::~RunMarker()
{
    // Not a clean end by itself: a program that ends without end() keeps its
    // note, as a killed one would.
    if (m_lock)
        (void)m_lock.release();   // neither let go nor removed: the system lets go at the process's end
}

QString RunMarker::notePath(const QString& databaseFile)
{
    return DatabaseNote::path(DatabaseNote::Kind::Run, databaseFile);
}

RunMarker::LastRun RunMarker::begin(const QString& databaseFile)
{
    const QString note = notePath(QFileInfo(databaseFile).absoluteFilePath());
    if (m_lock && m_note == note)
        return LastRun::Clean;
    end();
    const bool leftBehind = QFileInfo::exists(note);
    // Only a gone process lets the note go, never its age (a program may stay
    // open for weeks), and a later process with the same id holds nothing.
    auto lock = std::make_unique<FileLock>(note);
    const FileLock::Got got = lock->lock();
    if (got == FileLock::Got::Locked) {
        m_lock = std::move(lock);
        m_note = note;
        if (!leftBehind)
            return LastRun::Clean;
        // What the last run said goes with this read: a kill in this run is
        // an unclean end, whatever the one before asked.
        QFile f(note);
        const bool asked = f.open(QIODevice::ReadWrite) && f.read(16).startsWith(kCheckOwed);
        if (f.isOpen())
            f.resize(0);
        return asked ? LastRun::CheckOwed : LastRun::Unclean;
    }
    if (got == FileLock::Got::HeldElsewhere)
        return LastRun::StillRunning;
    // No note can be written (a read-only folder): nothing is known either way.
    return LastRun::Clean;
}

void RunMarker::endWithCheckOwed()
{
    if (!m_lock)
        return;
    QFile f(m_note);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(kCheckOwed);
    }
    m_lock.reset();   // lets go, leaving the note
    m_note.clear();
}

void RunMarker::end()
{
    if (m_lock)
        m_lock->releaseAndRemove();
    m_lock.reset();
    m_note.clear();
}

bool RunMarker::noting() const
{
    return m_lock != nullptr;
}
