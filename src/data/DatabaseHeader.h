#pragma once
#include <QString>

// What a database file's first page says about its state, read from the file
// without attaching to it (a database shut down lets no one in to ask).
struct DatabaseHeader {
    enum class Shutdown { None, Multi, Full, Single };
    enum class Backup { Normal, Stalled, Merge };

    bool read = false;   // the file could be read as a database of this engine
    int pageSize = 0;
    Shutdown shutdown = Shutdown::None;
    Backup backup = Backup::Normal;

    static DatabaseHeader of(const QString& file);
};
