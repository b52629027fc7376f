#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The engine's own check of a database's pages: the online validation of the
// service manager, which walks every table's pages and every index while the
// database stays in use. It reads and reports; it changes nothing.
//
// An index damaged by a torn page is rebuilt from the rows it indexes; damage
// to the pages that hold the rows is not mended by anything the program can do.
namespace EngineValidation {

struct Finding {
    QString table;   // the table being checked, empty outside any
    QString index;   // the damaged index; empty when the damage is to the rows' pages
    QString text;    // the engine's line, without its time
};

struct Report {
    QString failure;          // the validation could not run, and why
    QStringList lines;        // everything the engine said, without times
    QList<Finding> errors;
    // Rows of a transaction that died with its process whose index entries
    // never reached the disk: the validation calls their entries missing, yet
    // no reader will ever see such a row and the engine clears it away later.
    // Told apart from errors only when the connection is open.
    QList<Finding> leftovers;
    bool ran() const { return failure.isEmpty(); }
    bool clean() const { return ran() && errors.isEmpty(); }
    // The damaged indexes, each once, in the order found.
    QStringList damagedIndexes() const;
    // True when some damage is to the rows' pages (or outside any table).
    bool rowsDamaged() const;
};

// Validates the database the connection names, through the service manager of
// the same engine (the embedded one for a connection without host) and with
// the connection's account. When the connection is open, an entry said to be
// missing for a row no transaction can see goes to leftovers, not errors.
Report validate(const QSqlDatabase& db);

// The engine's output lines made into a report (what validate does with them).
Report parse(const QStringList& engineLines);

}
