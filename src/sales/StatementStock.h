#pragma once
#include "core/Money.h"

#include <QString>
#include <vector>

class Transaction;
struct SaleStatement;

// The stock-book rows of a statement, one per line with a product, and the
// writer the statement store hands them to inside its transaction.

struct StatementStockRow {
    QString sbPk;          // the statement's key, shared by its lines
    QString sbDate;        // the ship date when complete, else the statement date
    QString sbShipDate;    // the ship date as entered
    QString sbIo;          // "2" out for sales
    QString sbMemo;        // empty on statement rows
    QString pdPk, orgPk, code, name, size, unit;
    Money qty;
    Money price;
    QString origin;        // "TRS"
    QString hq2Pk, hq2Name;
    QString purchasePrice; // as shown
    Money margin;
    qint64 marginRate = 0;
    QString duty;
    QString remark;        // the line's remark, as on the statement line
};

// The sales statement's rows, in line order.
std::vector<StatementStockRow> saleStockRows(const SaleStatement& s);

// Writes a statement's stock rows in the caller's transaction.
class StatementStockWriter {
public:
    virtual ~StatementStockWriter() = default;
    // Removes the rows of the document `key` of kind `origin` ("TRS", "TRP").
    virtual void removeDocument(Transaction& tx, const QString& key, const QString& origin) = 0;
    virtual void insert(Transaction& tx, const StatementStockRow& row) = 0;
};

// The stock book behind the statement screens.
StatementStockWriter& stockBookWriter();
