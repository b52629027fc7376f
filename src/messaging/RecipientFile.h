#pragma once
#include "messaging/SendMsgStore.h"

#include <QString>
#include <QVector>

// Recipient files: one recipient a row, group (or company), name and phone.
// A spreadsheet is read from its first worksheet, columns A to C from row 1;
// a CSV file in code page 949, where a record of one field is a phone alone,
// of two a group and a phone, and fields after the third belong to the phone
// (a number typed as 010,1234 stays whole); a CSV file in UTF-8 is read as such.
namespace RecipientFile {
enum class Kind { Spreadsheet, Csv, Other };
// By the extension of the file's own name, in any case.
Kind kindOf(const QString& path);
// False with a Korean message when the file cannot be read; row numbers from 1.
// A CSV line whose quote is never closed is left out, the others read, and
// `skipped` says which (empty when none was).
bool read(const QString& path, QVector<MsgRecipient>& rows, QString* error, QString* skipped = nullptr);
// Writes the rows as CSV (quoted where a field needs it), code page 949, CR LF.
bool write(const QString& path, const QVector<MsgRecipient>& rows);
}
