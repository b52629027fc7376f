#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The saves of the two quick-add dialogs: a customer or a product with only
// the fields a document needs, refused when its name (and a product's code)
// is taken. Each save is one transaction; the checks against the table run
// inside it. Database errors throw DbError.
namespace QuickAddStore {

struct NewCustomer {
    QString key;                 // a time key; moved on while another customer has it
    QString kind;                // "C" company, "P" person; empty: not chosen
    QString side;                // "1" sales, "2" purchases, "3" both; empty: not chosen
    QString name, ein, ceo, addr, pn, email, memo;
    bool incomplete = false;     // a company without representative or full number
};

enum class CustField { Kind, Side, Name, Ein };
struct CustProblem {
    CustField field;
    QString message;
};

// The checks before anything is read: kind, side, name. A company whose
// number is not typed in full gets the placeholder "999-99-99999"; it and a
// company without representative are marked incomplete.
std::optional<CustProblem> checkCustomer(NewCustomer& c);
// A company whose full number fails the check digit (the dialog asks).
bool einFailsCheckDigit(const NewCustomer& c);
QString placeholderEin();   // "999-99-99999"

enum class Outcome { Saved, CodeTaken, NameTaken };
// Saves under c.key or the next free number after it (written back to c.key).
Outcome insertCustomer(const QSqlDatabase& db, NewCustomer& c);
QString customerNameTakenMessage();

struct NewProduct {
    QString key, code, name, size, unit;
    QString prcOut, prcIn;       // as shown; empty boxes are stored as "0"
    QString stock;               // the safety stock as shown
    bool taxFree = false;
    QString memo;
};
enum class ProdField { Code, Name };
struct ProdProblem {
    ProdField field;
    QString message;
};
// Code and name typed; the stock a whole number (else ConvertError).
std::optional<ProdProblem> checkProduct(const NewProduct& p);
Outcome insertProduct(const QSqlDatabase& db, NewProduct& p);
QString productCodeTakenMessage();
QString productNameTakenMessage();

// What a failed insert tells the user.
QString saveFailedMessage();

}
