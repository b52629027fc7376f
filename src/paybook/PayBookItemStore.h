#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// The pay and deduction items (PayBookItem). Each change is one transaction,
// announced as ("PayBookItem", key). Database errors throw DbError.
struct PayBookItem {
    QString pk;
    bool pay = true;            // pi_class "1" pay item, "0" deduction
    QString code, name;
    bool count = false;         // a quantity item
    QString formula;
    bool tax = true;
    bool use = true;            // offered on new pay slips
    bool basic = false;         // required: never deleted, kind/code/name/count fixed
};

namespace PayBookItemStore {

// The classes as stored.
inline QString classOf(bool pay) { return pay ? QStringLiteral("1") : QStringLiteral("0"); }

// Every item, pay items first, each kind by code.
std::vector<PayBookItem> all(const QSqlDatabase& db);
std::optional<PayBookItem> load(const QSqlDatabase& db, const QString& pk);

// The code the entry screen proposes for the kind: after the highest code
// its first letter and the next two-digit number ("P07" -> "P08"); "P01" or
// "C01" for a kind without items.
struct NextCode {
    enum Kind { Code, Full, NotNumbered } kind = Code;
    QString code;
};
NextCode nextCode(const QSqlDatabase& db, bool pay);

enum class Outcome { Saved, MissingCode, MissingName, DuplicateCode, Gone };
// The Korean text for a refusal (empty for Saved).
QString message(Outcome o);

// Stores a new item under item.pk or the next free key after it (a time key
// when empty); the key stored goes back into item.pk. pi_basic is "0".
Outcome insert(const QSqlDatabase& db, PayBookItem& item);
// Writes every column but the key and pi_basic; Gone when no row has the key.
// A required item keeps its kind, code, name and quantity flag.
Outcome update(const QSqlDatabase& db, const PayBookItem& item);
// Deletes a non-required item; false when none was deleted.
bool remove(const QSqlDatabase& db, const QString& pk);

}
