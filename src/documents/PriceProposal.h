#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct PurcLine;
struct SaleLine;

// The unit price a line proposes for a product put on it: on a sale from the
// customer's price option, the sales price log and the product's special prices;
// on a purchase from the supplier's option and the purchase price log.
namespace PriceProposal {

// What the customer last paid for the product (the sales price log's newest row
// by date, then key) as one text "price_mark"; "N_" when the customer never bought it.
QString ShowLastPrice(const QSqlDatabase& db, const QString& custPk, const QString& pdPk);
// The product's special price of level "01".."10" as shown; "N" when the product
// is missing, the level is none of these or the price is empty.
QString ShowSPrice(const QSqlDatabase& db, const QString& pdPk, const QString& level);

// Which price a line keeps where the customer's option gives none.
enum class Rule {
    // The statement: the customer's last price, else the product's sale price;
    // a customer with an option has the line's VAT-included mark cleared.
    LastPrice,
    // Returns and estimates: the product's sale price, the last price only for
    // the option "99"; the mark is set only by a last price that carries it.
    SalePrice,
};

// Puts the proposed price into the line, whose price the picker has set to the
// product's sale price. `option` is the customer's price option for the product
// ("00" sale price, "99" last price, "01".."10" special price), none without one.
void ShowProdPrice(const QSqlDatabase& db, const QString& custPk, const std::optional<QString>& option,
                   SaleLine& line, Rule rule = Rule::LastPrice);

// The price a picked product proposes for the supplier: the product's purchase
// price the picker wrote when the supplier's option is "00"; otherwise the
// last price paid to the supplier, with its VAT-included mark, where there is one.
void proposePurchasePrice(const QSqlDatabase& db, const QString& custPk, PurcLine& line);

}
