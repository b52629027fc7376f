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

    // The page inventory as the file holds it: each of its pages where the
    // engine looks for it, of its type, and no page past the file's end
    // marked in use. The engine trusts it without checking: with pages marked
    // in use that are not there, every attachment, a validation's too, makes
    // the file grow without end. Empty when sound (or not a database of this
    // engine's pages); else what is wrong, for the log.
    static QString inventoryDamage(const QString& file);

    // The transaction inventory as the file holds it, against the header's
    // counters and the rows, read before anything trusts it. A transaction
    // reading as active that wrote a record version lost its commit's bits
    // (a torn page: its saves vanish, and the engine's validation does not
    // read them) when it is older than the oldest interesting one (the engine
    // had read it as committed), when another transaction wrote a version
    // over one of its own (it had committed), or when the header counts it
    // ended and the stretch of transactions reading as active around it holds
    // another such save (a kill leaves one). Else its bits are what a kill
    // inside it leaves, however many kills and however old: the engine takes
    // it as rolled back when it meets its rows (the header's oldest active
    // passes a killed one at once). Bits no row depends on lose nothing.
    // Its pages must chain, one for each stretch of transactions up to the
    // oldest active. Empty when sound (or not a database of this engine's
    // pages); else what is wrong, for the log.
    static QString transactionDamage(const QString& file);

    // A file of this engine's pages whose first page is lost (zeroed or torn):
    // its own header cannot be read, yet the page inventory stands where a
    // header of a page size the engine writes would put it.
    static bool headerLost(const QString& file);

    // Marks a file no one has open, left frozen in the backup state, as one
    // whose merge was cut short: the engine's next attachment merges the
    // changes kept aside back into it and ends the backup state, as it does
    // after a merge cut short. False when the file could not be written.
    static bool markMergeCutShort(const QString& file);
    // Clears the backup state of a file no one has open (the engine's own
    // fix-up of a copy). What was kept aside while frozen is not merged.
    static bool clearBackupState(const QString& file);
};
