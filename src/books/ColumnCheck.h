#pragma once
#include "books/RowWriter.h"
#include "data/DbError.h"

#include <QSqlDatabase>
#include <QString>

// What a store writes is checked against the column it goes into, as the
// database itself defines it (its metadata: text lengths, number precision and
// scale), before the engine sees it: an over-long text, a figure beyond its
// column or no number at all, a fraction of a won on a whole-won column or an
// impossible date is refused in Korean naming the field, never left to the
// engine's English conversion or truncation error.
namespace ColumnCheck {

// The DbError code of a refused value; its message is the Korean refusal.
inline constexpr int kRefused = 1;
inline bool isRefusal(const DbError& e)
{
    return e.code() == kRefused;
}

// The field as the screens name it ("ts_memo" → "비고"); "table.column" where
// one table's screen labels the column otherwise ("POrder1.po_memo" → "메모").
QString label(const QString& column);

// Throws DbError(kRefused, refusal) at the first value of `cols` that does not
// fit its column of `table`. Empty and NULL values pass; columns the table
// does not have are left to the engine. Text columns named as dates
// ("..._date", "..._date2", ten characters) take only a real "yyyy-mm-dd" or a blank date.
void check(const QSqlDatabase& db, const QString& table, const RowWriter::Columns& cols);

// The refusal of a text longer than `length` characters.
QString tooLongMessage(const QString& column, int length);

}
