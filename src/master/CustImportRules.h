#pragma once
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// The customer import's own checks of the business number: its form, and a
// customer that is stored already or stands twice in the file. A customer is
// known by its business number with its sub-business number.
namespace CustImportRules {

// The business number as the screens store it ("123-45-67890"), from ten digits
// written with or without those dashes; empty when the text is neither.
QString einForm(const QString& cell);

// One row of the file to look at: its screen row number and its two numbers as in the file.
struct EinRow {
    int row = 0;
    QString ein, ein2;
};
// The rows whose customer is already stored, or is on an earlier row of the
// file. Rows whose number has no valid form are left out.
QSet<int> duplicateRows(const QSqlDatabase& db, const QList<EinRow>& rows);

}
