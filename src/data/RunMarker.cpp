#include "data/RunMarker.h"

#include <QFileInfo>
#include <QLockFile>

RunMarker::RunMarker() = default;

RunMarker::~RunMarker()
{
    // Not a clean end by itself: a program that ends without end() keeps its
    // note, as a killed one would.
    if (m_lock)
        (void)m_lock.release();
}

QString RunMarker::notePath(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".run");
}

RunMarker::LastRun RunMarker::begin(const QString& databaseFile)
{
    const QString note = notePath(QFileInfo(databaseFile).absoluteFilePath());
    if (m_lock && m_note == note)
        return LastRun::Clean;
    end();
    const bool leftBehind = QFileInfo::exists(note);
    auto lock = std::make_unique<QLockFile>(note);
    // Only a gone process makes a note stale, never its age: a program may
    // stay open for weeks.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        m_note = note;
        return leftBehind ? LastRun::Unclean : LastRun::Clean;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return LastRun::StillRunning;
    // No note can be written (a read-only folder): nothing is known either way.
    return LastRun::Clean;
}

void RunMarker::end()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_note.clear();
}

bool RunMarker::noting() const
{
    return m_lock != nullptr;
}
