#pragma once
#include <QString>

// The rules of the product entry and change screens that are more than wiring:
// the VAT-included price split, the safety stock as typed, and what the change
// screen lets its opener change.
namespace ProdRules {

// A VAT-included sale price split into supply and tax, each as amount text.
struct PriceSplit {
    QString origin;         // the price before the split, formatted
    QString supply, tax;
    bool warn = false;      // the supply does not end in 0: the tax may come out wrong
};
// supply = price x 10/11 rounded to the won (halves to even), tax = the rest,
// whatever the company's rate. Throws ConvertError when the text holds no number.
PriceSplit splitSalePrice(const QString& priceText);
// The caution shown after a split whose supply does not end in 0.
QString splitWarning(const QString& newPrice);

// The safety stock as typed ("" is 0, "1,000" is 1000). Throws ConvertError for
// anything but a whole number (1.5, a lone "-").
qint64 stockFromText(const QString& text);

// The change screen's opener, told by the tag it writes into edClient.
enum class Opener {
    List,                   // "": the product list
    PriceTable,             // "PP": the product price table
    SalePriceOptions,       // "PPC": the per-customer sale price options
    PurchasePriceOptions,   // "PPC2": the per-customer purchase price options
};
// The whole tag decides: "PPC" is not "PP". An unknown tag counts as the list's.
Opener openerOf(const QString& tag);
bool isPriceScreen(Opener o);

// What the change screen lets the user do for an opener.
struct EditAccess {
    bool basicFields = true;        // code, name, size, unit, prices, stock, flags, group, memo
    bool helperButtons = true;      // "자동", "단위", "분리" (they write into basic fields)
    bool focusSpecialPrices = false;   // the focus starts on "단가 1)"
};
// hasProductRight: the user's "frmProd" right. Opened from a price screen without
// it, only the special prices may be changed, whatever the opener.
EditAccess editAccess(Opener o, bool hasProductRight);

}
