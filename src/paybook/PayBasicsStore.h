#pragma once
#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// An employee's pay basics (the pay-book columns of emp) and dependants
// (emp_fam). A save is one transaction announced as ("emp", key); database
// errors throw DbError.
struct PayBasics {
    QString empPk;
    QString tax;                        // "80", "100", "120"; empty when never saved
    Money basePay, basePayFree;
    bool npy = false, hiy = false, lcy = false, eiy = false;
    Money np, npp;                      // pension base and premium
    Money hi, hip;                      // health base and premium
    Money lc;                           // care premium
    Money ei, eip;                      // employment base and premium
    QString depfam;                     // the number of dependants as text
    QString pbdate;                     // "yyyy-mm-dd" of the last save; empty when never saved
    bool saved = false;                 // the pay basics were saved at least once
};

struct Dependant {
    QString name, ssn, rel;
};

namespace PayBasicsStore {

std::optional<PayBasics> load(const QSqlDatabase& db, const QString& empPk);
std::vector<Dependant> dependants(const QSqlDatabase& db, const QString& empPk);

enum class Outcome { Saved, MissingKey, BadNumber, Gone };
struct Result {
    Outcome outcome = Outcome::Saved;
    int row = -1;                       // BadNumber: the dependant's index in the list handed in
    QString message() const;
};

// Writes the pay basics and replaces the dependants by the named ones, in
// order ("01", "02", ...), their numbers stored as "999999-9999999"; emp_depfam
// is their count and emp_pbdate `today`. A named dependant whose resident
// number is missing or no valid number refuses the save (BadNumber) and writes
// nothing; Gone when the employee no longer exists.
Result save(const QSqlDatabase& db, const PayBasics& basics, const std::vector<Dependant>& dependants,
            const QString& today);

}
