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
// Products with their current stock: each row's cells but the stock cell, and
// the stock by product key (products at 0 left out).
struct ProductRows {
    std::shared_ptr<const PackedRows> rows;
    QHash<QString, Money> stock;
};
// The first `first` products (0: all) by code, name and key; with a column,
// only those whose column holds the text. One statement with each product's
// own stock, so that a few products never cost a sum of the whole book.
ProductRows productsWithStock(const QSqlDatabase& db, const QString& today, const QString& column = {},
                              const QString& text = {}, size_t first = 0);

// The picker's whole product list, its cells as productsWithStock gives them,
// kept between openings: it is read again only when the product master changed
// since (the database counts every change of Prod1, whoever makes it). Any
// thread.
std::shared_ptr<const PackedRows> productList(const QSqlDatabase& db);
// The kept list with the current stock of every product: what the picker
// shows once it is whole.
ProductRows allProducts(const QSqlDatabase& db, const QString& today);
// A row of productList with its stock cell, from current stock.
QStringList productRow(const PackedRows& list, size_t row, const QHash<QString, Money>& stock);

}
