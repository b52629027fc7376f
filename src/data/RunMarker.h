#pragma once
#include <QString>
#include <memory>

class FileLock;

// A note beside a database file, kept while this program works on it and
// removed at its clean end. A run that was killed, crashed or lost its power
// leaves the note behind, and the next start knows that the engine may have
// left a page half written. The program holds a lock the system keeps on the
// note while it runs, so a second program still working on the file is told
// apart from one that is gone.
class RunMarker {
public:
    // CheckOwed: the last run ended cleanly but asked the next start to
    // check the file (damage met, a check it could not complete).
    enum class LastRun { Clean, Unclean, CheckOwed, StillRunning };

    RunMarker();
    ~RunMarker();   // leaves the note: only end() is a clean end
    RunMarker(const RunMarker&) = delete;
    RunMarker& operator=(const RunMarker&) = delete;

    // "QVLData.fdb" -> "QVLData.fdb.run", in the same folder.
    static QString notePath(const QString& databaseFile);

    // Reads what the last run on the file left and notes this one. Again for
    // the file this marker notes already: Clean. When another live program
    // holds the note it stays that program's (StillRunning).
    LastRun begin(const QString& databaseFile);
    // The clean end: the note goes.
    void end();
    // A clean end that owes the next start a check: the note stays and says so.
    void endWithCheckOwed();
    bool noting() const;

private:
    std::unique_ptr<FileLock> m_lock;
    QString m_note;
};
