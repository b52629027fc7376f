#pragma once
#include <QList>
#include <QString>

// The data pages of a closed database file that no pointer page of their
// table names, read from the file itself (Firebird 3's page layout): the
// engine's full validation counts such pages among its warnings ("Page N is
// an orphan") and names them in its own log only. In the same pass, the marks
// each pointer page keeps of its data pages against the pages' own state,
// which that validation only counts too. It reads; it writes nothing.
//
// A writer killed midway leaves pages it took and never linked, holding rows
// of its own transaction, which never committed. A pointer page that lost
// slots hides data pages whose rows committed long ago: no reader sees those
// rows again, and nothing else tells.
namespace OrphanPages {

struct Page {
    quint32 number = 0;
    int relation = 0;        // the table's number (rdb$relation_id)
    int rows = 0;            // rows a reader would see, were the page linked
    int committedRows = 0;   // of these, rows of a transaction that committed
};

// A pointer page of a users' table whose marks of its data pages (full,
// large object, swept, secondary, empty) differ from what the pages hold.
struct PointerMarks {
    quint32 number = 0;
    int relation = 0;
    int lacking = 0;   // slots whose data page has a mark the pointer page lacks
    int stale = 0;     // slots whose pointer page keeps a mark the data page lost
};

struct Found {
    // The file was read as pages of this engine's layout; else failure says why.
    bool read = false;
    QString failure;
    // Orphaned data pages of the users' tables, in file order.
    QList<Page> pages;
    // Whether a transaction's state could be read for every row: false when
    // the transaction inventory could not be followed (rows are then counted
    // committed only below the oldest transaction the header calls interesting).
    bool statesKnown = false;

    // Pointer pages of the users' tables whose marks are out of step, in file order.
    QList<PointerMarks> pointerMarks;
    // Data pages a pointer page names yet marks as holding secondary records
    // only, which no scan of the table reads, while rows a committed
    // transaction wrote are on them (rows counts what a reader would see).
    QList<Page> hidden;

    // The users' table numbered last has a pointer page in use and no index
    // root, or the other way round.
    bool lastTableHalfWritten = false;

    // Committed rows out of reach: on orphaned pages and on hidden ones.
    int committedRows() const;
    // The pages holding committed rows out of reach, for the log.
    QString describe() const;
};

// A data page of a table number no pointer page in use names is a table's
// that was dropped (its pages went back to the inventory, its rows may stay
// on what the disk holds), or whose making was killed: no reader reaches its
// rows, nor ever will, and it is passed over. A table's first pointer page
// stays in use as long as the table does; one torn away is the full check's
// error of its own.
Found read(const QString& file);

}
