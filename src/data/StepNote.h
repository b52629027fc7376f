#pragma once
#include <QMap>
#include <QString>

// A note beside a database file ("QVLData.fdb.step"), written before a step
// that leaves the database in a state the program cannot work in or puts files
// beside it (the page conversion's shutdown and copies, the backup state, a
// restore's swap), each thing to undo a line of its own, taken away again as
// the step undoes or finishes it. A step stopped midway (killed, power lost)
// leaves its lines, and the next start undoes what they name (setup/StepRecovery).
// While a process works through a step it holds the note (a lock the system
// keeps on the file beside it, let go when the process ends, killed or not), so
// that a start in another program leaves a step under way alone; steps nested
// in one process (a restore's backup) share it.
class StepNote {
public:
    explicit StepNote(const QString& databaseFile);
    ~StepNote();   // the note goes once nothing is left in it
    StepNote(const StepNote&) = delete;
    StepNote& operator=(const StepNote&) = delete;

    // False when another live program holds the note: its step is under way.
    bool held() const { return m_held; }
    // Written to the disk before it returns: the line is there if the step is
    // killed right after.
    void set(const QString& key, const QString& value);
    void clear(const QString& key);
    QString value(const QString& key) const;
    QMap<QString, QString> lines() const;

    static QString notePath(const QString& databaseFile);
    // The file whose lock says a live program holds the note.
    static QString lockPath(const QString& databaseFile);
    // What a note left behind holds (empty when none).
    static QMap<QString, QString> read(const QString& databaseFile);

private:
    QString m_file, m_note;
    bool m_held = false;
};
