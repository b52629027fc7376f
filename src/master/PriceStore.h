#pragma once
#include "data/Topics.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class Query;

// Per-customer price options (ProdPrice on the sale side, ProdPrice2 on the
// purchase side) and the names of the ten special sale prices. The document
// screens read an option with saleOption / purchaseOption when a product is put
// on a line; the option screens list and save them. Every value is bound; one
// save is one transaction, announced as ("ProdPrice", customer key) or
// ("ProdPrice2", customer key). Database errors throw DbError.
//
//   const auto option = PriceStore::saleOption(db, custPk, pdPk);
//   PriceProposal::ShowProdPrice(db, custPk, option, line);
namespace PriceStore {

enum class Side { Sale, Purchase };

inline constexpr int SpecialPrices = 10;
inline const QString kBasic = QStringLiteral("00");
inline const QString kLast = QStringLiteral("99");

// The table of a side: "ProdPrice" or "ProdPrice2", and its topic.
QString table(Side side);
ChangeTopic topic(Side side);

// The ten special price names in code order: the k-th row read names special
// price k; missing rows leave empty names.
QStringList priceNames(const QSqlDatabase& db);

// The customer's stored option for the product ("00", "99", "01".."10"); none
// when there is no row.
std::optional<QString> saleOption(const QSqlDatabase& db, const QString& custPk, const QString& pdPk);
// The purchase option, "00" or "99"; none without a row (which reads as "99").
std::optional<QString> purchaseOption(const QSqlDatabase& db, const QString& custPk, const QString& pdPk);

// The captions of the option list in its order, and the code of each:
// "최종단가" "99", "기본단가" "00", then the special price names "01".."10" (sale side only).
struct OptionChoice {
    QString caption, code;
};
QList<OptionChoice> optionChoices(Side side, const QStringList& names);
// The caption the grid shows for a stored option (none: no row).
QString optionCaption(Side side, const std::optional<QString>& code, const QStringList& names);
// The code of the first choice with that caption; "99" for a caption that is none of them.
QString optionCode(Side side, const QString& caption, const QStringList& names);
// The special price number (1..10) of a code, 0 for "00", "99" and anything else.
int specialIndex(const QString& code);

// The products with this customer's option (field prc_type, NULL without a
// row) and, on the sale side, their special prices; every product, or those
// whose column ("pd_code", "pd_name" or "pd_memo"; any other throws) contains
// the text, upper-cased.
// Ordered by code, then name.
void selectProducts(Query& q, Side side, const QString& custPk, const QString& searchColumn = QString(),
                    const QString& searchText = QString());

// One ticked row: the product and the option picked for it.
struct OptionChange {
    QString pdPk, code;
};
struct SaveResult {
    bool saved = false;        // at least one change written
    int written = 0;
    // Indexes into the changes whose option cannot be used: a special price the
    // product has no value for, or a code the side does not know. These are
    // skipped; the others are written.
    QList<int> invalid;
};
// Checks every change against the products as stored, then writes the valid
// ones in one transaction, each matched on (customer, product).
SaveResult save(const QSqlDatabase& db, Side side, const QString& custPk, const QList<OptionChange>& changes);

}
