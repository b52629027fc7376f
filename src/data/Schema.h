#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The database as numbered steps, each run once and recorded in the database's
// table SchemaStep (STEP_NO, STEP_NAME, APPLIED_AT). A schema folder holds
// baseline/ (the tables of the first versions, "NN_name.sql") and steps/ (every
// change since, "NNNN_name.sql"); "*.sub.sql" files are the reference database's.
// A step's name is its file name without ".sql" ("0011_sales_indexes",
// "01_shell.sub"); the record is kept by name. The live code (procedures,
// functions, triggers, views) is live/, one object a file named as the object
// ("fold_stock_totals.sql"), each CREATE OR ALTER: made after the steps, in
// an order where an object follows the live objects it names, and again only
// when its file changed (table SchemaLive keeps each file's digest).
namespace Schema {
// The page size of every database the program makes. The engine writes a page
// with one buffered write, and a process killed inside it can leave a larger
// page half new: the system's file cache is cut into pieces of 4 KB. An index
// key holds at most about a quarter of a page (a single UTF8 column of 253
// characters).
inline constexpr int kPageSize = 4096;

// The scripts of the main and of the reference database: baseline, steps, then
// (the main database's) live code.
QStringList mainFiles(const QString& schemaDir);
QStringList refFiles(const QString& schemaDir);
QString stepName(const QString& file);
// Why these scripts cannot be one database's steps (a name without its leading
// number, a number used twice or out of order); empty when they can.
QStringList problems(const QStringList& scripts);
// Statements of a script: each ends with ';' at the end of a line; "--" lines are comments.
QStringList splitStatements(const QString& script);

// Creates the database file (never over an existing one) with the automatic sweep
// off, applies the scripts and records each as a step.
bool createDatabase(const QString& path, const QStringList& scripts, QString* error);

struct Outcome {
    bool ok = true;
    QString failedStep;   // the step that failed (or "sweep" for the sweep setting)
    QString error;        // the database's text, then the failing statement
    QStringList applied;  // the steps this run recorded, in order
    QStringList live;     // the live objects this run made or changed, in order
};
// Brings a database to the scripts: turns the automatic sweep off, then runs every
// step not yet recorded, in order, stopping at the first that fails. A baseline
// script (one in a folder named "baseline") not yet recorded comes from a database
// of an earlier version, made before steps were recorded: it runs whole when none
// of its tables exist, otherwise only its missing tables and indexes are created
// (rows are never touched). Any other step runs whole, in one transaction with its
// record: a failing step leaves the database as it was before it. Firebird does
// not let a statement use a table or column made earlier in the same transaction,
// so such a step is two steps. When every step ran, the live code whose files
// changed is made, each object in a transaction of its own, and each object
// an account the program connects with (one that may read SchemaStep, other
// than the owner) holds no right on is granted to it, as the earlier ones were.
Outcome bringForward(const QSqlDatabase& db, const QStringList& scripts);
// The same, with the failure as "step: text" in error.
bool upgrade(const QSqlDatabase& db, const QStringList& scripts, QString* error);

// Work that must follow a change of tables (rebuilding the running totals): called
// by bringForward with the steps it applied, when it applied any (a later step may
// have failed; those applied stay). An empty function removes it.
using AfterSteps = std::function<void(const QSqlDatabase& db, const QStringList& applied)>;
void setAfterSteps(AfterSteps hook);
// Work that must commit with each live object bringForward makes anew (the
// kept sums owed their comparison: a changed trigger or fold may have kept
// them by another rule), in the object's own transaction on db.
using LiveChanged = std::function<void(const QSqlDatabase& db)>;
void setLiveChanged(LiveChanged hook);

// A table made in a transaction killed inside its commit leaves the pages the
// engine gave it listed under the next table number, which no table has. The
// engine's full check walks them as a table's and counts what the kill never
// wrote there; the next table made meets them. halfMadeTables says whether
// such pages are listed; clearHalfMadeTables takes them away (a table made
// and dropped at that number), unless the disk holds another table's page
// where one of them is listed (then false, with why in error).
int halfMadeTables(const QSqlDatabase& db);
bool clearHalfMadeTables(const QSqlDatabase& db, QString* error);

// Keeps the program's settings in the open database's header (the database
// account owns it): the automatic sweep off (with the embedded engine a process
// killed inside a save is an engine crash, and a sweep after a crash can make
// rows of the killed transaction visible) and, on a connection through the
// embedded engine, its page cache (EngineCache), used from the next time the
// database is opened.
bool settleHeader(const QSqlDatabase& db, QString* error);
}
