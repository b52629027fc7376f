#pragma once
#include "books/KeptTotals.h"
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Query;
class Transaction;

// The stock book: every stock movement is one row of StockBook, and every
// writer (sales and purchase statements and returns, initial stock,
// adjustments) and reader (pickers, stock lists, ledger, profit) goes through
// this unit. Writers pass their own Transaction: the rows commit or roll back
// with the rest of the document, and the unit never opens one for a write.
//
// Stock of a product = Σ PD_QTY of its rows with SB_IO "1" − Σ PD_QTY of its
// rows with SB_IO "2"; rows with any other direction add nothing.
//
// Beside the rows the database keeps StockTotal, every product's stock over all
// its rows, by a trigger on the book (schema step 0012): whoever writes the
// rows, the totals follow in the same transaction, so that current stock (the
// product picker, opened for every document line) is read without summing the book.
// Quantities are the program's four-decimal type; sums are given in it too.

// The kind of a row decides its origin and direction; the quantity is written
// with the sign the writer gives it.
//   kind            SB_ORIGIN  SB_IO
//   Sale            "TRS"      "2"
//   Purchase        "TRP"      "1"
//   Initial         "SAI"      "1"
//   Adjustment      "SAD"      "1"
// A return is a statement of its side whose lines were turned by the return
// rule (books/ReturnRule.h): its rows are Sale or Purchase rows with the
// quantity, margin and rate already negated.
enum class StockKind { Sale, Purchase, Initial, Adjustment };

// One movement as a writer hands it over.
struct StockRow {
    QString key;        // SB_PK: the document's key (initial stock: the row's own key)
    QString date;       // SB_DATE "yyyy-mm-dd" (statements: see stockDate)
    QString shipDate;   // statement rows: the ship-date field's text; ignored on other kinds
    QString memo;       // adjustments: the line's remark; ignored on other kinds
    QString pdPk, orgPk, code, name, size, unit;
    Money qty;          // as on the line, written with its sign
    Money price;        // unit price, never negated
    QString hq2Pk, hq2Name;   // empty: no warehouse
    // Sale rows only.
    QString prcIn;      // the line's purchase price as shown ("12,500")
    Money mgAmt;        // the line's margin
    Money mgRate;       // the line's margin rate in percent
    // Statement rows only.
    QString duty;       // "T" tax-free, "F" taxed
    QString remark;     // TS_ETC: the line's remark
};

namespace StockBook {

extern const char* const kInitialMemo;   // SB_MEMO of every initial-stock row

const char* originOf(StockKind kind);     // "TRS", "TRP", "SAI", "SAD"
const char* directionOf(StockKind kind);  // "1" in, "2" out

// The stock date of a statement line: the ship date when its field holds a
// complete date (no blank in the text), else the statement date.
QString stockDate(const QString& statementDate, const QString& shipDateText);

// Checks every value the rows would write against its column (books/ColumnCheck.h)
// and throws the Korean refusal naming the field for the first that does not fit.
void checkRows(const QSqlDatabase& db, StockKind kind, const std::vector<StockRow>& rows);

// Inserts the rows in their order, all of one kind. Rows without a product
// key are skipped; a quantity of 0 still writes a row.
void insertRows(Transaction& tx, StockKind kind, const std::vector<StockRow>& rows);

// A new adjustment batch: the first key from start (a clock key) on that no
// batch holds, kept in StockBatch, whose key refuses a second batch under it
// (DbError -803 on "SB_PK"); the caller runs its save again then.
QString newBatch(Transaction& tx, const QString& start);

// Every delete names the origin with the key, so one document's delete never
// removes another's rows that happen to share the key text. Each returns the
// number of rows removed.
// The rows of one document: key and the kind's origin (a sale and a sales
// return are both Sale rows; an adjustment key removes the whole batch).
int removeDocument(Transaction& tx, StockKind kind, const QString& key);
// One product's rows of one adjustment batch.
int removeAdjustment(Transaction& tx, const QString& key, const QString& pdPk);
// Initial stock of one warehouse (an empty key: the rows without warehouse),
// or of every warehouse when warehouse is nullopt.
int removeInitial(Transaction& tx, const std::optional<QString>& warehouse);

// The rows a stock sum reads. Dates are compared as text, as the date boxes
// show them (the blank mask "    -  -  " sorts before every date, so it reaches
// back to the first row); a reversed pair is searched from the earlier to the
// later date; an empty text sets no bound.
struct StockFilter {
    QString from, to;
    std::optional<QString> warehouse;   // nullopt: every warehouse, rows without one included
    QString pdPk;                       // empty: every product
};

// Appends the grouped stock sum to q, one row per product with rows in the
// selection: "select pd_pk, sum(qty) as pd_amt from (...) group by pd_pk",
// its parameters bound. Readers wrap it to join the product master:
//   q.add("select a.pd_amt, p.* from ("); StockBook::addStockSum(q, f);
//   q.add(") a right join Prod1 p on a.pd_pk = p.pd_pk");
void addStockSum(Query& q, const StockFilter& f);
// The same sum per product key; products without rows are absent.
QHash<QString, Money> stockSum(const QSqlDatabase& db, const StockFilter& f);

// Current stock (rows dated today or earlier, every warehouse) of every
// product that has rows; a product absent from the map has stock 0. Read from
// the running totals with the rows dated after today taken off, so its cost
// follows the number of products, not of rows. Equal to plainCurrentStock.
// Stock in ten-thousandths per product as amounts, the products at zero left out.
QHash<QString, Money> nonZeroStock(const QHash<QString, int64_t>& units);
QHash<QString, Money> currentStock(const QSqlDatabase& db, const QString& today);
// The same for the products named only, each read by its key: what a screen
// showing a few products needs, whatever the number of products.
QHash<QString, Money> currentStockOf(const QSqlDatabase& db, const QString& today, const QStringList& products);
// For a statement that lists products with their stock in one read: the
// running total of the product in `productColumn` as a subquery (its value in
// ten-thousandths, null for a product never moved), and current stock made
// from what such a statement read, by product. While the kept stock owes a
// comparison with its rows (KeptTotals::owed) every figure here is the rows'.
QString totalUnitsOf(const QSqlDatabase& db, const QString& productColumn);
QHash<QString, Money> currentStockFromTotals(const QSqlDatabase& db, const QString& today,
                                             QHash<QString, int64_t> units);
// The same figure summed from the whole book (the reference).
QHash<QString, Money> plainCurrentStock(const QSqlDatabase& db, const QString& today);

// Merges the running totals into one row per product. Safe beside writers on
// other PCs (they only add rows). The writers' own deltas are merged soon after
// their commit (books/TotalsFolder.h); a reader never folds.
void foldTotals(Transaction& tx);
// The stock book's kept sums: the running totals per product (StockTotal) and
// per warehouse (StockTotalWh), and the monthly sums (StockMonths), written by
// the book's triggers and noted by its writers here.
const KeptTotals::Kind& keptSums();
// Recomputes the running totals from the rows of the book: after a restore and
// after schema steps, when the trigger was not there for every row.
void rebuildTotals(Transaction& tx);

// A pile of deltas that a read may meet between folds (the benchmarks' worst case).
int foldThreshold(int products);

}

// The stock book as a statement store writes it, line by line inside the
// store's transaction. A seam, so that a test can record the rows a store hands
// over or make a write fail; stockBookWriter() is the stock book itself.
class StatementStockWriter {
public:
    virtual ~StatementStockWriter() = default;
    virtual void removeDocument(Transaction& tx, StockKind kind, const QString& key) = 0;
    virtual void insert(Transaction& tx, StockKind kind, const StockRow& row) = 0;
    // A document's rows in their order; one insert each unless the writer does better.
    virtual void insertAll(Transaction& tx, StockKind kind, const std::vector<StockRow>& rows)
    {
        for (const StockRow& r : rows)
            insert(tx, kind, r);
    }
};
StatementStockWriter& stockBookWriter();
