#pragma once
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class PackedRows;
class QSqlQuery;

// The rows the customer and product pickers show, read with bound values only.
// Each row is the grid's cells in column order.
namespace PickerStore {

// Which customers a calling screen may pick: sales screens leave out
// purchase-only customers, purchase screens sales-only ones.
enum class Side { All, NotPurchaseOnly, NotSalesOnly };
// The company and person tabs.
Side listSide(const QString& callerCode);
// The search tab filters fewer screens (estimates, orders, collections and
// payments search every side).
Side searchSide(const QString& callerCode);

// The search choices of the customer picker and their columns.
const QStringList& custSearchCaptions();
QString custSearchColumn(const QString& caption);   // empty: not a choice

// The 22 cells of the customer grids.
enum CustCol { CcKey = 0, CcName, CcEin, CcCeo, CcSsn, CcEin2, CcAddr, CcBiz, CcBCat, CcPn, CcFax, CcAddr2,
               CcZip, CcKind, CcSide, CcDept, CcEmp, CcOrg, CcGroup, CcMemo, CcEnable, CcEmail, CcCount };
// Enabled customers of one kind ("C", "P"), by name.
std::vector<QStringList> customers(const QSqlDatabase& db, const QString& kind, Side side);
// Enabled customers of both kinds whose column holds the typed text anywhere
// (case of Latin letters ignored; % and _ are plain characters).
std::vector<QStringList> searchCustomers(const QSqlDatabase& db, const QString& column, const QString& text,
                                         Side side);

const QStringList& prodSearchCaptions();
QString prodSearchColumn(const QString& caption);

// The 13 cells of the product grids; the stock is the product's current
// stock (rows dated today or earlier) as an amount text.
enum ProdCol { PcKey = 0, PcCode, PcName, PcSize, PcPrcOut, PcPrcIn, PcUnit, PcSafety, PcDuty, PcOrg, PcStock,
               PcMemo, PcEnable, PcCount };
// Every product by code and name; with a column, only those holding the text.
std::vector<QStringList> products(const QSqlDatabase& db, const QString& today, const QString& column = {},
                                  const QString& text = {});

// The picker's whole product list, its cells as products() gives them but the
// stock cell, kept between openings: it is read again only when the product
// master changed since (the database counts every change of Prod1, whoever
// makes it), so opening the picker reads current stock and nothing else.
std::shared_ptr<const PackedRows> productList(const QSqlDatabase& db);

// The same list a slice at a time, so that a screen shows its first rows
// while the rest is read; the kept list when the products did not change.
// Read whole, the list is the one productList() keeps.
class ProductListReader {
public:
    explicit ProductListReader(const QSqlDatabase& db);
    ~ProductListReader();
    // Reads up to `rows` more rows; true once the list is whole.
    bool read(size_t rows);
    // The rows read so far, in the list's order.
    std::shared_ptr<const PackedRows> rows() const { return m_rows; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_cursor;   // from the first read until the list is whole
    std::shared_ptr<PackedRows> m_building;
    std::shared_ptr<const PackedRows> m_rows;
    QString m_database;
    qint64 m_changes = -1;
};

// The list's first `rows` products with their current stock, read by one
// statement: what the picker shows while the whole list is read.
struct LeadingProducts {
    std::shared_ptr<const PackedRows> rows;
    QHash<QString, Money> stock;
};
LeadingProducts leadingProducts(const QSqlDatabase& db, const QString& today, size_t rows);
// A row of productList with its stock cell, from current stock.
QStringList productRow(const PackedRows& list, size_t row, const QHash<QString, Money>& stock);

}
