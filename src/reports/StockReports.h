#pragma once
#include "books/StockBook.h"
#include "core/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Query;

// The statements of the stock screens and the sales profit over the stock book:
// stock on hand and a product's movements, the stock ledger by product and by
// customer, initial stock, stock adjustments and the profit of sales. Plain
// functions on the database, so tests and benches call them without widgets.
// Dates are the boxes' texts ("yyyy-mm-dd"; the blank mask "    -  -  " sorts
// before every date); equal dates mean that day, otherwise the earlier to the
// later. Quantities come back rounded to four decimals (the book keeps doubles).
namespace StockReports {

// A warehouse as the choices list it: by key, since two may share a name.
struct Warehouse {
    QString key, name;
};
QList<Warehouse> warehouses(const QSqlDatabase& db);

// The kind shown for a row's origin: "입고", "출고", "재고조정", "초기이월", "기타".
QString kindOf(const QString& origin);
// kindOf as an SQL expression of the origin column, for ordering rows by it.
QString kindOrder(const QString& column);
// A quantity or amount of the book (a double) to four decimals, as text.
QString quantityText(const QVariant& v);

// ---- Stock on hand (재고조회)

struct StockListFilter {
    QString date1, date2;
    std::optional<QString> warehouse;   // nullopt: every warehouse
    QString pdPk;                       // empty: every product
    QString today = {};                 // yyyy-MM-dd; empty: the session's
};
// pd_pk, no, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_amt, pd_stock.
QStringList stockListFields();
// One row per product in code order. All products: every product of the master
// (stock "0" without rows), except for one warehouse over a range of days, which
// lists the products with rows in it; one product: listed when it has rows in
// the selection. Stock up to a date over every warehouse comes from the running
// totals, the rest from the book.
QList<QVariantList> stockList(const QSqlDatabase& db, const StockListFilter& f);
// The highlight: stock below the product's safety stock (both as amounts).
bool belowSafety(const QString& stock, const QString& safety);

// The rows of one product in a period, of one warehouse or all, by date and key.
void movements(Query& q, const QString& pdPk, const QString& date1, const QString& date2,
               const std::optional<QString>& warehouse);

// ---- Stock ledger (재고수불장)

struct LedgerSums {
    Money opening;          // every movement before the period
    Money carried, receipts, issues, adjustments;
    Money closing() const { return opening + carried + receipts - issues + adjustments; }
    void add(const QString& origin, Money qty);
};
// Fields of a ledger row: sb_pk, sb_origin, sb_date, col3, col4, pd_size,
// pd_unit, pd_price, pd_qty, kind (col3/col4: the statement's customer by
// product, the product's code and name by customer).
QStringList ledgerFields();
struct Ledger {
    QList<QVariantList> rows;
    LedgerSums sums;
};
// One product: the opening stock before the period as its first row (when the
// period has a start), then the period's movements with their statement's customer.
Ledger productLedger(const QSqlDatabase& db, const QString& pdPk, const QString& date1, const QString& date2);
// One customer: the rows of its sales and purchase statements in the period.
Ledger customerLedger(const QSqlDatabase& db, const QString& custPk, const QString& date1, const QString& date2);
// The customer ledger's statement: the customer's statements by customer, their
// rows by key and origin (two indexed joins).
void customerLedgerRows(Query& q, const QString& custPk, const QString& date1, const QString& date2);
QString productTotalsLine(const LedgerSums& s);
QString customerTotalsLine(const LedgerSums& s);

// ---- Initial stock (상품재고 초기이월)

// The warehouse choice: every warehouse, the rows without one, or one by key.
struct InitialChoice {
    enum Kind { All, Unassigned, One } kind = All;
    QString key, name;
};
extern const char* const kAllChoice;        // "[전체]"
extern const char* const kUnassignedChoice; // "[미지정]"
// Every product with its initial stock of the choice (a product with initial
// stock in several warehouses once per warehouse under "[전체]"), in code order:
// pd_pk, pdo_org_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, hq2_name, pd_qty, hq2_pk.
void initialList(Query& q, const InitialChoice& c);

struct InitialLine {
    QString pdPk, orgPk, code, name, size, unit, price;   // price as shown ("1,500")
    QString hq2Pk, hq2Name;                               // the row's own (used under "[전체]")
    QString qty;                                          // as typed
};
// The decimals a stock quantity is kept and shown with; a finer one typed is refused.
inline constexpr int kQuantityDecimals = 4;

struct InitialResult {
    int badRow = -1;        // the index of a line whose quantity or price is no number; -1: saved
    QString refusal;        // with badRow: why, in Korean (empty: no number)
    int written = 0;        // the rows of the choice after the save
    QString date;           // the earliest carry-forward date of the rows kept or written
};
// Replaces the initial stock of the choice by the lines with a quantity other
// than "" and "0", in one transaction, under one batch key, after any other
// PC's save of initial stock (it waits for it, then replaces what it stored).
// Warehouse by warehouse: a warehouse whose rows would be the same is left as
// stored; the others' rows keep their warehouse's own carry-forward date
// (today when it had none).
InitialResult saveInitial(const QSqlDatabase& db, const InitialChoice& c, const QList<InitialLine>& lines,
                          const QString& today);
void removeAllInitial(const QSqlDatabase& db);

// ---- Stock adjustments (상품재고 조정)

// One product of 상품 재고조정 입력's list, as the grid shows it.
struct AdjustEntry {
    QString pdPk, orgPk, code, name, size, unit;
    QString price;          // the master's sale price as shown ("1,000")
    QString stock;          // the stock over all dates as shown; empty past what the type holds
    bool over = false;      // the stock passes the money type
};
// The products with rows (in the warehouse; nullopt: every warehouse) and
// their stock over all dates, by code and name. From the kept sums per
// warehouse (a read that follows the number of products), or with fromRows
// from the book's rows, which takes seconds on a large book: while the kept
// sums owe a comparison (adjustEntriesFromKept false) the screen reads the rows
// beside the windows. Both give the same rows and figures.
std::vector<AdjustEntry> adjustEntries(const QSqlDatabase& db, const std::optional<QString>& warehouse, bool fromRows);
// The same rows handed one by one as they are read.
void readAdjustEntries(const QSqlDatabase& db, const std::optional<QString>& warehouse, bool fromRows,
                       const std::function<void(AdjustEntry&&)>& each);
bool adjustEntriesFromKept(const QSqlDatabase& db);
// While the kept sums owe a comparison the screen reads in two steps, so that
// the products show before the book's rows are summed: the products with rows
// (each by the book's index, the first one found enough), their stock empty...
void readAdjustProducts(const QSqlDatabase& db, const std::optional<QString>& warehouse,
                        const std::function<void(AdjustEntry&&)>& each);
// ...then the stock of each, handed with its place in `pdPks`: the first
// `byProduct` (the screenful in sight) each from its own rows by the book's
// index, in the list's order; the rest from the book's rows grouped at once.
// `more` asked before each figure (false: stop). In one snapshot.
void readAdjustStocks(const QSqlDatabase& db, const std::optional<QString>& warehouse, const QStringList& pdPks,
                      const std::function<void(int at, const QString& stock, bool over)>& each,
                      const std::function<bool()>& more = {}, int byProduct = 200);
// Its statements, for the benchmarks: pd_pk, pdo_org_pk, units_w and units_r
// (the stock in whole units and the rest in ten-thousandths), pd_code, pd_name,
// pd_size, pd_unit, pd_prc_out.
void adjustEntryList(Query& q, const std::optional<QString>& warehouse, bool fromRows);
struct AdjustLine {
    QString pdPk, orgPk, code, name, size, unit, price, qty, memo;
};
enum class AdjustField { Quantity, Memo };
struct AdjustResult {
    int badRow = -1;
    AdjustField badField = AdjustField::Quantity;
    QString refusal;        // with badRow: why, in Korean naming the field (empty: no number)
    int written = 0;
    QString key;            // the batch's key
};
// The lines with a quantity other than "", "-" and "0" as one batch, under the
// first batch key from batchKey on that no other batch holds (taken again when
// another PC takes it meanwhile).
AdjustResult saveAdjustment(const QSqlDatabase& db, const QString& batchKey, const QString& date,
                            const Warehouse& warehouse, const QList<AdjustLine>& lines);
// Adjustment rows of a period (of a warehouse), by date and key.
void adjustmentsOfPeriod(Query& q, const QString& date1, const QString& date2, const std::optional<QString>& warehouse);
// Every row of one product in a period (of a warehouse), by date and key.
void rowsOfProduct(Query& q, const QString& pdPk, const QString& date1, const QString& date2,
                   const std::optional<QString>& warehouse);
enum class DeleteOutcome { Deleted, InitialRefused, StatementRefused, NotFound };
// One product's row of one adjustment batch; rows of other origins are refused.
DeleteOutcome deleteAdjustment(const QSqlDatabase& db, const QString& key, const QString& pdPk, const QString& origin);
// Whether that product's row of the adjustment batch is stored.
bool adjustmentStored(const QSqlDatabase& db, const QString& key, const QString& pdPk);

// ---- Sales profit (매출이익)

// One row per product sold in the period (a product deleted since by the book's
// own code and name): pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_in,
// pd_prc_out, sum_qty, sum_supply, sum_mg, avg_mgr (Σ margin ÷ Σ sales × 100,
// one decimal; 0 without sales).
void profitList(Query& q, const QString& date1, const QString& date2);
// The same from the rows alone (the reference the monthly sums are held to).
void profitListFromRows(Query& q, const QString& date1, const QString& date2);
// The number of rows profitList lists (counted_rows), without reading them.
void profitCount(Query& q, const QString& date1, const QString& date2);
// The sale rows of one product: pd_pk, sb_date, pd_name, pd_size, pd_unit,
// pd_prc_in, pd_prc_out, pd_qty, sb_supply, mg_amt, mg_rate, sb_origin, sb_pk.
void profitRows(Query& q, const QString& pdPk, const QString& date1, const QString& date2);
// The rate of a total: margin ÷ sales × 100 to one decimal, "0" without sales.
QString rateText(Money margin, Money sales);

}
