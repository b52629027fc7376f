#pragma once
#include "core/MoneyRange.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CancelSet;
class Query;
class Transaction;
struct UserLogContext;

// The sums the database keeps beside its books (running stock and balances, the
// monthly sums per department, per product of the stock book and of the lines).
// Each kind is described once, here, by the book that writes it, and registered
// when the program starts: the fold (TotalsFolder), a save's room check, the
// rebuild and the list of tables all read the description, so a new kind is one
// description and its live procedures (docs/adding-a-screen.md).
namespace KeptTotals {

// One table of kept rows: where its deltas go besides (`deltas`, when not into
// the table itself), where the readers add both up per key (`reads`: the table
// or a view), and how it is made anew from its book: the book's rows as a
// derived table (`rows`, each with its row_id, the row's db key), grouped by
// `keys`, inserted as `columns` from `values` (aggregates over a group;
// `having` keeps some groups only). `money` and `units` are the rows'
// expressions summed into the kept sums (money NUMERIC(18,4), units BIGINT
// ten-thousandths).
struct Fill {
    QString table;
    QStringList deltas;
    QString reads;
    QString rows;
    QStringList keys;
    QStringList columns;
    QStringList values;
    QString having;
    QStringList money;
    QStringList units;
    // A key of many values (one of `keys`) by which a comparison with the
    // rows may be split into parts, each sorting fewer rows; empty: one part.
    QString spread = {};
    // The rows of the keys the open transaction wrote (its own deltas, above
    // ":above" when it names it), as `rows` gives them, reached by the book's
    // indexes: a save's room check adds them up before it refuses a save
    // while the kept sums are not trusted (TotalsFolder::distrust).
    QString written = {};
    // A key as the user log names it, an expression of `keys` over the rows
    // (as the kind's fold names a key it leaves); empty: the keys in order.
    QString named = {};
    // Instead of `written`: the table of another fill of the kind whose
    // written rows, grouped by its keys (these keys among them) and added up
    // by these keys, give this fill's sums; the room check reads them once.
    QString writtenOf = {};
    // Once this table is found right while its kind is still owed (compared
    // before the kind's other tables): the kept rows of the keys the open
    // transaction wrote, as `rows` gives them; the room check adds them up
    // instead of the book's rows.
    QString writtenKept = {};
    // Compared one value of a key at a time (a warehouse), each value's rows
    // in ranges of another key read through the book's index, so that each
    // value is found right on its own within seconds (valuePassed) while the
    // rest of the table is still compared; the values the kept rows do not
    // list are compared in one part more.
    struct ByValue {
        QString key;        // a text key of `reads`
        QString spread;     // another, whose ranges split a value's keys
        QString weight;     // a column of `reads`: the book rows a kept row stands for
        QString bookKey;    // the key as the book's own column gives it (indexed)
        QString bookSpread; // the spread as the book's own column gives it (indexed)
        std::optional<QString> bookNullAs; // the key's value a null there stands for
        // `rows` of only the book rows `where` keeps (on the book's columns).
        std::function<QString(const QString& where)> rows;
    };
    std::optional<ByValue> byValue = {};
};

// What a fold merges and then reads back, so that the next save does not wait
// for it: a statement listing the keys it is about to merge (":above", the
// deltas folded so far, when it names it) and reads of one key's kept rows in
// each table the fold updates, bound to the key's columns by name.
struct KeptRead {
    QString keys;
    QStringList rows;
};

struct Kind {
    QString name;            // as the code says it ("Stock")
    QString words;           // as the screens say it, for the user log
    QString top;             // the highest delta id, as column m
    QString fold;            // procedure(above) merging the deltas above `above`; gives back `skipped` keys
    QString room;            // procedure(above) whose `fits` is 1 when every key this transaction wrote fits
    QString visit;           // a read after the fold (:above), see KeptRead
    std::vector<KeptRead> kept;
    std::vector<Fill> fills; // its tables, made anew in this order
    // Compared before the others after an unclean end: while it is owed the
    // user's work reads most rows in its stead.
    bool comparedFirst = false;
};

// Registers a kind (a book's unit does, at start); the one returned lives as
// long as the program.
const Kind& add(Kind kind);
// Adds a fill to a registered kind (a unit beside the book's keeps part of it).
void addFill(const Kind& kind, Fill fill);
// Every registered kind, in the order registered.
std::vector<const Kind*> kinds();
// Takes back the kind registered last (a test that registers one of its own);
// the others stay where they are.
void removeLast(const Kind& kind);

// Makes every kind anew from its book; a key whose sums do not fit their
// columns is kept a row for each book row and written to the user log.
void rebuild(Transaction& tx);
// The step's name as a progress window shows it.
QString stepName();
// The tables a remake of the kind's tables named (every one when empty)
// deletes and writes anew, their deltas included; of every kind.
QStringList rewrittenTables(const Kind& kind, const QStringList& only);
QStringList rewrittenTables();
// Reads the tables whole in a transaction of its own, within the step that
// rewrote them: a remake deletes every row of them, and what those deletes
// leave is cleared by the next read of each table. Read here, under the
// step's progress, that wait is not a user's first screen after the remake
// (minutes on an office's book). Every remake calls it after its commit. What
// it read, how long it took and how many deleted rows its reads cleared
// (others may have been cleared meanwhile behind it).
struct CleanUp {
    QStringList tables;
    qint64 removed = 0;
    double ms = 0;
};
CleanUp cleanUp(const QSqlDatabase& db, const QStringList& tables);
// The last one of this process.
CleanUp lastCleanUp();
void rebuild(Transaction& tx, const UserLogContext& who);
// The same for one kind, or for the kind's tables named (its Fill::table).
void rebuild(Transaction& tx, const Kind& kind, const UserLogContext& who);
void rebuildTables(Transaction& tx, const Kind& kind, const QStringList& tables);
void rebuildTables(Transaction& tx, const Kind& kind, const QStringList& tables, const UserLogContext& who);
// A fill's money and units added up over a group exactly, each in two parts
// that never leave the engine's numbers (select-list columns mw<i>, mr<i>,
// uh<i>, ul<i>), and read back from the current row of a query.
QStringList exactSumColumns(const Fill& f);
struct ExactSums {
    std::vector<MoneySum> money;
    std::vector<__int128> units;
    static ExactSums read(const Query& q, const Fill& f);
    ExactSums& operator+=(const ExactSums& o);
    // Whether each fits its kept column (money NUMERIC(18,4), units BIGINT).
    bool fits() const;
};

// The kind's tables (Fill::table) whose kept sums, added up per key as the
// readers add them, differ from what its rows give; reads only. A key whose
// sums are all nothing is as good as none. A key whose sums pass their columns
// (the remake keeps it a row for each book row) is compared a row at a time.
QStringList differing(const QSqlDatabase& db, const Kind& kind);
struct Differing {
    const Kind* kind = nullptr;
    QStringList tables;
};
// Every kind compared, a part at a time on a thread of its own and a
// connection per part made like `like` (by its connection name; to `file`
// instead of its database when given); the kinds with a table that differs.
// Throws the DbError of the first part that fails and starts none after it.
std::vector<Differing> differingKinds(const QSqlDatabase& like, const QString& file = {});
// The same from another thread than like's: like named by its connection name.
// Its connections join `cancel` when given: a cancel there ends the
// comparison with the engine's cancel error. behind: while the user works,
// below the windows' thread.
// same: called on the comparison's thread, with the connection of the kind's
// last part, for each kind found as its rows give it, once its parts are done.
// tableSame: the same for a table with `writtenKept`, once its parts are
// done and the kind's tables before it were found right too.
// progress: on the caller's thread, how far the comparison has come (0 to 1,
// by parts compared) as it goes.
// valueSame: the same for one value of a table compared by value
// (Fill::byValue), once every part of that value is done and found right.
std::vector<Differing> differingKinds(
    const QString& likeName, const QString& file, CancelSet* cancel = nullptr, bool behind = false,
    const std::function<void(const QSqlDatabase&, const Kind&)>& same = {},
    const std::function<void(const QSqlDatabase&, const Kind&, const QString& table)>& tableSame = {},
    const std::function<void(double done)>& progress = {},
    const std::function<void(const QSqlDatabase&, const Kind&, const QString& table, const QString& value)>& valueSame = {});
// How many book rows a part of a table compared by value reads at most, as
// the kept rows count them (a test splits a small book); the one before.
qint64 setRowsPerPart(qint64 rows);
// The comparison's step name as a progress window shows it.
QString compareStepName();

// While one lives, a user's save that writes a kept sum's book runs in this
// process (TotalsFolder holds one for each such transaction from its first
// write of such a book until its room check has run):
// the comparison behind the windows starts none of its reads meanwhile, so
// that the save's room check does not share the engine with them; only the
// saves running when a part would start hold it.
class SaveRunning {
public:
    SaveRunning();
    ~SaveRunning();
    SaveRunning(const SaveRunning&) = delete;
    SaveRunning& operator=(const SaveRunning&) = delete;

private:
    quint64 m_id = 0;
};
// How many times the comparison behind the windows has waited for a save to end.
int comparisonWaits();

// The kinds whose kept sums owe a comparison with their rows, held in the
// database (KeptSumsOwed) so that every PC knows it: while a kind is owed no
// figure is taken from its kept sums, and a save's room check adds up the rows
// of the keys it wrote. Each read in the caller's transaction when one is
// open, so a transaction that sees a kind passed also sees its remake.
bool owed(const QSqlDatabase& db, const Kind& kind);
bool anyOwed(const QSqlDatabase& db);
// Every kind owed, in the caller's transaction (the one that notes the
// comparison owed).
void oweAll(Transaction& tx);
// The kind passed (found as its rows give it, or made so in tx).
void passed(Transaction& tx, const Kind& kind);
// One table of a kind still owed found right (its `writtenKept` then serves
// the room check); the mark goes with the kind's pass or the next oweAll.
void tablePassed(Transaction& tx, const Kind& kind, const QString& table);
// Whether a reader may take the table's kept rows: its kind is not owed, or
// the table was found right while it is (tablePassed).
bool tableRight(const QSqlDatabase& db, const Kind& kind, const QString& table);
// How the kinds owed (KeptTotals' list of KeptSumsOwed) name a table passed.
QString passedMark(const Kind& kind, const QString& table);
// One value of a table compared by value (Fill::byValue) found right while
// its kind is owed; the mark goes as the table's does. A value whose mark
// would not fit the list is left unmarked (read from the rows).
void valuePassed(Transaction& tx, const Kind& kind, const QString& table, const QString& value);
// Whether a reader may take the kept rows of that value: the table is right
// (tableRight) or the value was found right.
bool valueRight(const QSqlDatabase& db, const Kind& kind, const QString& table, const QString& value);
// The values found right while the table is not (empty when it is right, or
// its kind not owed).
QStringList valuesRight(const QSqlDatabase& db, const Kind& kind, const QString& table);

// Where the readers add up every kind's sums (a table or view each): deltas per
// key (text columns) that add up to the sums (number columns).
QStringList tables();

// The tables the comparison and the remake read and write, as the engine
// names them: every kind's books, its kept tables and their deltas, the
// tables behind the views the readers add up, and the kinds owed. A table
// named in a book's rows that the database lacks is left out.
QStringList involvedTables(const QSqlDatabase& db);

}
