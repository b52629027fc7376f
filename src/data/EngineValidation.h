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
    // The engine's errors and the warnings that tell damage (a blob page
    // that does not lead back to its blob), and data pages of a table whose
    // pointer page lost their slots while they hold rows a committed
    // transaction wrote (read from the file where it is on this PC).
    QList<Finding> errors;
    // Rows of a transaction that died with its process whose index entries
    // never reached the disk: the validation calls their entries missing, yet
    // no reader will ever see such a row and the engine clears it away later.
    // Told apart from errors only when the connection is open.
    QList<Finding> leftovers;
    // Tables a pointer page of which keeps marks of its data pages that differ
    // from theirs (the online check names them): never damage by itself, yet
    // the sign of a torn pointer page, whose lost slots the file's pages then
    // tell, and of a mark that keeps scans from a page of rows.
    QStringList marksOutOfStep;
    // Found by the full validation (validateWhole), which counts and does not name.
    bool whole = false;
    // The full validation counted something while pages are listed under the
    // next table number, which no table has: a table's making killed inside
    // its commit, whose pages the check may have counted.
    bool halfMadeTable = false;
    // The full validation ran to its end and found nothing at all: no error of
    // any kind (an index's neither), no blob warning, no data page with
    // committed rows that no table holds. An online walk of the same file
    // after it would read the same pages again and find nothing more.
    bool nothingFound = false;
    bool ran() const { return failure.isEmpty(); }
    bool clean() const { return ran() && errors.isEmpty(); }
    // Why it could not run, for the user (Korean); failure, the engine's
    // words, goes to the log.
    QString reasonInKorean() const;
    // The damaged indexes, each once, in the order found.
    QStringList damagedIndexes() const;
    // True when some damage is to the rows' pages (or outside any table).
    bool rowsDamaged() const;
};

// A table that another connection holds locked is waited for this long.
inline constexpr int kTableLockWaitSeconds = 10;

// Validates the database the connection names, through the service manager of
// the same engine (the embedded one for a connection without host) and with
// the connection's account. When the connection is open, an entry said to be
// missing for a row no transaction can see goes to leftovers, not errors.
//
// Unlike the engine's offline validation (gfix -v -full), which needs the
// database to itself and waits for every other attachment to go, this one
// never waits for the database: it waits only for one table at a time, at most
// kTableLockWaitSeconds, and a table passed over makes the report not ran().
// The whole run is bounded too (a minute plus a minute per gigabyte): past
// that the report says so and the caller goes on as after a check that could
// not run.
// tables: only these tables (their data, pointer, blob and index pages),
// named as the engine stores them; empty: every table.
Report validate(const QSqlDatabase& db, const QStringList& tables = {});
// The same for a file no connection has open (a restored or converted copy),
// through the engine and the account of `like`.
Report validateFile(const QSqlDatabase& like, const QString& file);
// The engine's full validation of a file no one has open: besides the tables
// it walks what the online one never reads (the page and transaction
// inventories, the generators' page, the system tables' pages, every
// record and blob). It needs the file to itself: with any attachment (this
// program's own too) it does not run, and the report says so (not ran()).
// Damage is what the engine counts as an error; its warnings are what kills
// leave behind, but for data pages no table holds that carry rows a committed
// transaction wrote (a pointer page lost their slots), read from the file
// itself where it is on this PC (OrphanPages). The engine gives counts only,
// so errors hold one finding outside any table. An answer without every
// count, refused (another attachment) or cut off by its bound is not ran():
// never taken for "nothing found".
Report validateWhole(const QSqlDatabase& like, const QString& file);
// A file no one else knows (a restored or converted copy) checked both ways:
// the full validation first, and the online one, which names tables and
// indexes, only when that found anything or could not run (its finding is
// told before the full one's): one walk of a sound file instead of two. Not
// ran() only when neither could tell.
Report validateFileWholeFirst(const QSqlDatabase& like, const QString& file);
// Tests: the full validation's answer handed back without its counts, as an
// answer cut short is.
void dropWholeCountsForTests(bool drop);
// Tests: the whole run's bound in milliseconds (negative: the default).
void setDeadlineForTests(qint64 ms);

// The engine's output lines made into a report (what validate does with them).
Report parse(const QStringList& engineLines);

// What was found, for the user (Korean): the tables and whether their rows'
// pages or an index; empty for a clean report.
QString findingsInKorean(const Report& r);
// What the whole file's check (validateWhole) found, for the user (Korean):
// what holds the damaged pages, as far as the engine's words tell it.
QString wholeFindingsInKorean(const Report& r);
// What was found, for the user (Korean), whichever validation found it.
QString damageInKorean(const Report& r);
// What a table holds, as the user calls it (its name is for the log).
QString tableInKorean(const QString& table);
// The engine's lines of what it found, for the log.
QString findingsForLog(const Report& r);

}
